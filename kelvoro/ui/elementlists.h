#pragma once
// The element lists of the main window's right panel: the frame, form, field and link lists of
// the loaded page, read through the page bridge in one round trip per refresh, and the
// diagnostics of the status bar's menu (source view, element dump, element report, and the
// design-mode line with the element under the cursor).
#include "kelvoro/core/elementlines.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QListWidget;
class QPlainTextEdit;
class QTimer;
class QVariant;
class QWebEnginePage;
class QWebEngineView;

namespace kelvoro {

class TAuswahlfenster;

inline constexpr char kFormNotFound[] = "Kann Formular %1 nicht finden";
inline constexpr char kElementsFile[] = "Elemente.txt";
inline constexpr char kElementsSaved[] = "Elemente gespeichert: %1";

struct ElementListHooks {
    std::function<QWebEngineView *()> browserView; // the embedded browser (list refresh)
    std::function<QWebEngineView *()>
        documentView;               // the current document's view (remote mode aware)
    std::function<QString()> frame; // FFrame
    std::function<void(const QString &)> setFrame;
    std::function<bool()> designMode; // FEntwurf
    // Focuses an element by the page command (form or "INDEX", element, "SETFOCUS").
    std::function<void(const QString &form, const QString &element)> focusElement;
    std::function<void(const QString &)> setStatusBarText; // second panel of the status bar
    std::function<QString()> dataFolder;
    std::function<QString(const QString &)> maskSecret; // hides TEXT2 in what is shown or saved
};

class ElementLists : public QObject {
    Q_OBJECT
public:
    ElementLists(QListWidget *listBox1, QPlainTextEdit *memo3, QPlainTextEdit *memo4,
                 QPlainTextEdit *memo5, QPlainTextEdit *editor, QPlainTextEdit *memo2,
                 ElementListHooks hooks, QWidget *dialogParent);
    ~ElementLists() override;

    // A completely loaded page: refresh of the four lists in design mode.
    void BrowserDocumentComplete();
    void refresh();
    void ListBox1Click(int row);
    void Memo3Click(int line);
    void Memo4Click(int line);
    void Memo4DblClick(int line);
    void Memo5Click(int line);
    void Memo5DblClick(int line);
    void Quelltext1Click();
    void Browser1Click();
    void AlleEmlementnachEmementetxt1Click();
    // The element report on the element under the cursor; done runs once, also without a page.
    void elementReport(const QPoint &globalCursor, std::function<void()> done);

    QString formular() const { return m_formular; } // FFormular
    QString elementsPath() const;
    TAuswahlfenster *chooser() const { return m_chooser; }
    // Design-mode status line: the cursor is sampled at most this often.
    static constexpr int kDesignLineMs = 100;

signals:
    void listsChanged(); // a refresh, frame or form choice has filled the lists
    void elementsSaved(const QString &path);
    void reportShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Fill {
        All,
        WithoutFrames
    };
    void fillLists(const QVariant &answer, Fill fill);
    void fillFields(const QVariant &answer);
    void showLists();
    void insertLines(const QStringList &lines);
    void designLineTick();
    QWebEnginePage *documentPage() const;
    QPointF cssPoint(QWebEngineView *view, const QPoint &global) const;

    QListWidget *m_frameList;
    QPlainTextEdit *m_formMemo;
    QPlainTextEdit *m_fieldMemo;
    QPlainTextEdit *m_linkMemo;
    QPlainTextEdit *m_editor;
    QPlainTextEdit *m_sourceMemo;
    ElementListHooks m_hooks;
    TAuswahlfenster *m_chooser;
    QList<InspectedElement> m_frames, m_forms, m_fields, m_links;
    QString m_formular;
    quint64 m_generation = 0; // a late answer of an older request changes nothing
    QTimer *m_designTimer;
    bool m_designRequest = false;
    bool m_skipRelease = false;
    quint64 m_doubleClickTime = 0;
};

} // namespace kelvoro
