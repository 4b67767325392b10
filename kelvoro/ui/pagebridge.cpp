/*
 * Connects native code with the loaded page. Each call to the helper library is a runJavaScript
 * round trip in an isolated world. A Pending record holds the callback until the answer comes or
 * its timer fires, whichever is first. A call first sends a short script that uses the library if
 * the document already has it; only an answer of {missing:true} makes it resend the call with the
 * whole library in front. BridgePage takes marker lines out of the console, reports main-frame
 * navigation requests, and answers a file chooser from an offer made beforehand. fillFileField
 * combines such an offer with a posted click and a timer that withdraws the offer.
 */
#include "kelvoro/ui/pagebridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <memory>

namespace kelvoro {

namespace {

// javaScriptConsoleMessage tells markers from ordinary console output by this prefix; newMarker
// appends a UUID to it.
constexpr char kMarkerPrefix[] = "kelvoro-marker:";

// Makes sure the callback runs exactly once: the answer or the time-out, whichever is first.
// The answer ends the time-out, so that a fast script leaves no timers waiting behind it.
struct Pending {
    BridgeCallback done;
    // QPointer turns null once the timer is deleted, so finish never touches a deleted timer.
    QPointer<QTimer> timeout;
    bool finished = false;
    void finish(const BridgeResult &r)
    {
        // A late answer after the time-out, or a time-out after the answer, returns here, so done
        // sees a single result.
        if (finished)
            return;
        // Set before done runs, so a finish reached again from inside done does nothing.
        finished = true;
        if (timeout) {
            timeout->stop();
            timeout->deleteLater(); // with it goes its hold on this
        }
        if (done)
            done(r);
    }
};

// The timer is parented to the application object, so it outlives the caller. Its lambda holds the
// shared_ptr, which keeps pending alive until the timer is deleted. The clock starts before any
// script is sent, so timeoutMs covers the whole round trip, including a second run that carries
// the full library.
std::shared_ptr<Pending> startPending(BridgeCallback done, int timeoutMs)
{
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    // The time-out keeps the call alive until one end comes, also when the page drops the answer.
    QObject::connect(timer, &QTimer::timeout, timer, [pending] {
        pending->finish({false, {}, QStringLiteral("no answer from the page")});
    });
    pending->timeout = timer;
    timer->start(timeoutMs);
    return pending;
}

// The page answers with a map {ok, value, error}. A non-map answer or one without "ok" becomes a
// failure; {ok:true,value:3} gives ok true, value 3 and an empty error.
BridgeResult fromAnswer(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    if (!map.contains(QStringLiteral("ok")))
        return {false, {}, QStringLiteral("the page gave no answer")};
    return {map.value(QStringLiteral("ok")).toBool(), map.value(QStringLiteral("value")),
            map.value(QStringLiteral("error")).toString()};
}

// Compact JSON of the array, spliced into script text as a JavaScript array literal: [1,"a"]
// becomes [1,"a"].
QString jsonLiteral(const QJsonArray &args)
{
    return QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
}

QString jsonString(const QString &s)
{
    // A one-element array gives a correctly escaped string literal.
    const QString a = jsonLiteral(QJsonArray{s});
    // Drops the brackets. For s = ab"c the array text is ["ab\"c"], and the result "ab\"c" keeps
    // its quotes.
    return a.mid(1, a.size() - 2);
}

QWidget *inputTarget(QWebEngineView *view)
{
    if (!view)
        return nullptr;
    // Events go to the view's focusProxy() when it has one, otherwise to the view itself.
    return view->focusProxy() ? view->focusProxy() : view;
}

} // namespace

QStringList BridgePage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                    const QStringList &acceptedMimeTypes)
{
    // Without an offer the base class shows the usual dialog. With an offer, the mode and MIME
    // types are not consulted.
    if (!m_offerPending)
        return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    const QStringList files = m_offered;
    // The offer is used up before the signal, so a chooser opened later gets the dialog again.
    withdrawOffer();
    emit filesChosen(files);
    return files;
}

bool BridgePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // Navigations the base class refuses and subframe navigations emit nothing.
    if (accepted && isMainFrame)
        emit mainFrameNavigationRequested();
    return accepted;
}

QString BridgePage::newMarker()
{
    // The whole message, prefix included, is the token, so markerSeen compares equal to the string
    // returned here.
    return QLatin1String(kMarkerPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void BridgePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString &message, int lineNumber,
                                          const QString &sourceId)
{
    // A marker of another page or a forged one matches no one's token: nobody waits on it.
    if (message.startsWith(QLatin1String(kMarkerPrefix))) {
        // Marker lines stop here and never reach the base class's console handling.
        emit markerSeen(message);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
}

// Globals such as window.__kelvoro set in this world are not visible to the page's own scripts.
quint32 PageBridge::world() { return QWebEngineScript::ApplicationWorld; }

QString PageBridge::library()
{
    // Read once, on first use. If the resource cannot be opened, the empty string is cached and
    // used from then on.
    static const QString source = [] {
        QFile f(QStringLiteral(":/kelvoro/pagebridge.js"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }();
    return source;
}

void PageBridge::install(QWebEnginePage *page)
{
    if (!page)
        return;
    const QString name = QStringLiteral("kelvoro-pagebridge");
    // The name lookup keeps a second install on the same page from inserting the script twice.
    if (!page->scripts().find(name).isEmpty())
        return;
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(library());
    script.setWorldId(world());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Subframes get no copy of their own.
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

BridgeResult PageBridge::callAndWait(QWebEnginePage *page, const QString &function,
                                     const QJsonArray &args, int timeoutMs)
{
    // answered covers a callback that ran before call() returned, such as the null-page failure. A
    // quit() before exec() has no effect, so exec() would otherwise wait with nothing left to end
    // it.
    bool answered = false;
    BridgeResult result;
    QEventLoop loop;
    call(
        page, function, args,
        [&](const BridgeResult &r) {
            answered = true;
            result = r;
            loop.quit();
        },
        timeoutMs);
    if (!answered)
        loop.exec();
    return result;
}

void PageBridge::call(QWebEnginePage *page, const QString &function, const QJsonArray &args,
                      BridgeCallback done, int timeoutMs)
{
    // The timer starts before the null check, so even the no-page failure goes through finish,
    // which stops and deletes it.
    auto pending = startPending(std::move(done), timeoutMs);
    if (!page) {
        pending->finish({false, {}, QStringLiteral("no page")});
        return;
    }
    // The library is installed for every document; the call carries it (6.5 KB) only after a
    // short call found it missing, as in a document that was created before the install.
    const QString callText = QStringLiteral("return window.__kelvoro.run(%1,%2);")
                                 .arg(jsonString(function), jsonLiteral(args));
    // For function "bodyHtml" and no arguments, callText is return
    // window.__kelvoro.run("bodyHtml",[]);
    const QString quick =
        QStringLiteral("(function(){if(!window.__kelvoro)return {missing:true};%1})()")
            .arg(callText);
    // The page may be destroyed between the first answer and the retry.
    QPointer<QWebEnginePage> target(page);
    page->runJavaScript(quick, world(), [pending, target, callText](const QVariant &answer) {
        // The time-out already reported a failure, so no retry is sent.
        if (pending->finished)
            return;
        // Any answer other than {missing:true}, including a non-map, goes to fromAnswer.
        if (!answer.toMap().value(QStringLiteral("missing")).toBool()) {
            pending->finish(fromAnswer(answer));
            return;
        }
        if (!target) {
            pending->finish({false, {}, QStringLiteral("no page")});
            return;
        }
        const QString full =
            QStringLiteral("(function(){if(!window.__kelvoro){%1}%2})()").arg(library(), callText);
        target->runJavaScript(full, world(), [pending](const QVariant &again) {
            // This answer is final even if the library is still missing; fromAnswer turns a
            // missing "ok" into a failure.
            pending->finish(fromAnswer(again));
        });
    });
}

void PageBridge::execScript(QWebEnginePage *page, const QString &code, BridgeCallback done,
                            int timeoutMs)
{
    auto pending = startPending(std::move(done), timeoutMs);
    if (!page) {
        pending->finish({false, {}, QStringLiteral("no page")});
        return;
    }
    // Indirect eval runs the code globally in the page's world, as the page's own script would.
    const QString wrapped = QStringLiteral("(function(){try{(0,eval)(%1);return {ok:true};}"
                                           "catch(e){return {ok:false,error:String(e)};}})()")
                                .arg(jsonString(code));
    page->runJavaScript(wrapped, QWebEngineScript::MainWorld,
                        [pending](const QVariant &answer) { pending->finish(fromAnswer(answer)); });
}

void PageBridge::controlSetzen(QWebEnginePage *page, const QString &frame, const QString &form,
                               const QString &element, const QString &action, BridgeCallback done,
                               bool fileAllowed, const QString &settleMarker, int settleMs)
{
    // Only in INDEX mode, and only when the trimmed element parses: " 3 " gives index 3, and
    // anything else stays null.
    QJsonValue index = QJsonValue::Null;
    if (form == QLatin1String("INDEX")) {
        bool ok = false;
        const int n = element.trimmed().toInt(&ok);
        if (ok)
            index = n;
    }
    QJsonValue settle = QJsonValue::Null;
    if (!settleMarker.isEmpty())
        settle = QJsonObject{{QStringLiteral("token"), settleMarker},
                             {QStringLiteral("ms"), std::max(0, settleMs)}};
    // The arguments travel positionally in this order.
    call(page, QStringLiteral("controlSetzen"),
         QJsonArray{frame, form, element, action, index, fileAllowed, settle}, std::move(done));
}

void PageBridge::sucheIndex(QWebEnginePage *page, const QString &text, BridgeCallback done)
{
    call(page, QStringLiteral("sucheIndex"), QJsonArray{text}, std::move(done));
}

void PageBridge::bodyHtml(QWebEnginePage *page, BridgeCallback done)
{
    call(page, QStringLiteral("bodyHtml"), QJsonArray{}, std::move(done));
}

void PageBridge::scrollBy(QWebEnginePage *page, int dx, int dy, BridgeCallback done)
{
    call(page, QStringLiteral("scrollBy"), QJsonArray{dx, dy}, std::move(done));
}

bool PageBridge::insertText(QWebEngineView *view, const QString &text)
{
    QWidget *target = inputTarget(view);
    if (!target)
        return false;
    // An input-method commit inserts the text where the caret is, with the page's input events,
    // and never touches the clipboard.
    auto *event = new QInputMethodEvent;
    event->setCommitString(text);
    QCoreApplication::postEvent(target, event);
    return true;
}

bool PageBridge::clickAt(QWebEngineView *view, const QPointF &cssPoint)
{
    QWidget *target = inputTarget(view);
    if (!target)
        return false;
    const qreal zoom = view->page() ? view->page()->zoomFactor() : 1.0;
    // CSS pixels are scaled by the zoom factor: (100, 40) at zoom 1.5 becomes (150, 60) in widget
    // coordinates.
    const QPointF local = cssPoint * zoom;
    const QPointF global = target->mapToGlobal(local);
    // Press with the left button held, then release with no buttons left, as one user click.
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    return true;
}

void PageBridge::fillFileField(QWebEngineView *view, const QPointF &cssPoint, const QString &path,
                               BridgeCallback done, int timeoutMs)
{
    // Only a BridgePage can answer a chooser; any other page fails at once.
    auto *page = view ? qobject_cast<BridgePage *>(view->page()) : nullptr;
    auto pending = startPending(std::move(done), timeoutMs);
    if (!page) {
        pending->finish({false, {}, QStringLiteral("the page cannot answer a file chooser")});
        return;
    }
    QPointer<BridgePage> guard(page);
    // The offer exists before the click events are posted, so the chooser they open takes it.
    page->offerFiles({path});
    // Kept in a shared_ptr so that the lambda can disconnect itself after the first emission.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Tells the withdrawal timer that the chooser already used this offer, so an offer made later
    // by another call is left alone.
    auto taken = std::make_shared<bool>(false);
    *connection = QObject::connect(page, &BridgePage::filesChosen, page,
                                   [pending, connection, taken](const QStringList &files) {
                                       QObject::disconnect(*connection);
                                       *taken = true;
                                       // Success carries the chosen file list as value. If the
                                       // signal never comes, Pending's own timer reports the
                                       // failure.
                                       pending->finish({true, files, {}});
                                   });
    // Withdraw the offer when the chooser never came, so that the user's next one is a dialog.
    QTimer::singleShot(timeoutMs, page, [guard, connection, taken] {
        QObject::disconnect(*connection);
        if (guard && !*taken)
            guard->withdrawOffer();
    });
    clickAt(view, cssPoint);
}

} // namespace kelvoro
