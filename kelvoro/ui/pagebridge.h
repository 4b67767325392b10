#pragma once
// The bridge between the page commands and the loaded page. A helper library runs in an
// isolated world of the page; each page command is one runJavaScript round trip whose answer
// (value and success flag) reaches a callback exactly once: a missing answer ends as a failure
// after a time-out. Keys, clicks and pasted text are Qt events sent to the view's focusProxy(),
// so the page takes them as the user's own.
#include <QJsonArray>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWebEnginePage>
#include <functional>

class QWebEngineView;

namespace kelvoro {

struct BridgeResult {
    bool ok = false;
    QVariant value;
    QString error;
};
using BridgeCallback = std::function<void(const BridgeResult &)>;

// A page whose file chooser is answered by the program while a page command fills a file field,
// and by the user's dialog otherwise. It tells when the page asks to leave its main document and
// when a marker the helper library logs after a delay has come (the page's own timers up to that
// delay have run by then).
class BridgePage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    // The next file chooser gets these files instead of a dialog.
    void offerFiles(const QStringList &files)
    {
        m_offered = files;
        m_offerPending = true;
    }
    void withdrawOffer()
    {
        m_offered.clear();
        m_offerPending = false;
    }
    // A fresh marker: the helper library logs it to the console, and markerSeen tells it.
    static QString newMarker();

signals:
    void filesChosen(const QStringList &files);
    void markerSeen(const QString &token);
    // The main frame is to load another document (same-document moves do not count).
    void mainFrameNavigationRequested();

protected:
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceId) override;

private:
    QStringList m_offered;
    bool m_offerPending = false;
};

class PageBridge {
public:
    static constexpr int kDefaultTimeoutMs = 5000;
    static quint32 world(); // the isolated world of the helper library

    static QString library(); // the helper library's source
    // Installs the library into the page's scripts, for every document the page loads. Calls
    // also carry it when a document lacks it, so installing is an optimisation.
    static void install(QWebEnginePage *page);

    // One call of the helper library: function name and JSON arguments.
    static void call(QWebEnginePage *page, const QString &function, const QJsonArray &args,
                     BridgeCallback done, int timeoutMs = kDefaultTimeoutMs);
    // call(), answered before it returns: the events run meanwhile (a nested event loop).
    static BridgeResult callAndWait(QWebEnginePage *page, const QString &function,
                                    const QJsonArray &args, int timeoutMs = kDefaultTimeoutMs);
    // Runs code in the page's own world (the page's functions are there); a thrown error is a
    // failure. Only JavaScript is understood.
    static void execScript(QWebEnginePage *page, const QString &code, BridgeCallback done,
                           int timeoutMs = kDefaultTimeoutMs);

    // Typed calls.
    // value: map {status: done|noframe|unreachable|noform|indexerror, text, file {x,y}, matched,
    // navigates, settling}. navigates: a click's default action leaves the document. Given a
    // settle marker, a click that does not leave the page by itself has the page log the marker
    // after settleMs (settling).
    static void controlSetzen(QWebEnginePage *page, const QString &frame, const QString &form,
                              const QString &element, const QString &action, BridgeCallback done,
                              bool fileAllowed = true, const QString &settleMarker = QString(),
                              int settleMs = 0);
    static void sucheIndex(QWebEnginePage *page, const QString &text, BridgeCallback done);
    static void bodyHtml(QWebEnginePage *page, BridgeCallback done);
    static void scrollBy(QWebEnginePage *page, int dx, int dy, BridgeCallback done);

    // Input as the user's own, into the view's focusProxy().
    static bool insertText(QWebEngineView *view, const QString &text);
    static bool clickAt(QWebEngineView *view, const QPointF &cssPoint);
    // Clicks the file field at cssPoint and answers its chooser with path; ok once the chooser
    // took the file.
    static void fillFileField(QWebEngineView *view, const QPointF &cssPoint, const QString &path,
                              BridgeCallback done, int timeoutMs = kDefaultTimeoutMs);
};

} // namespace kelvoro
