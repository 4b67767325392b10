// TMainForm as the script engine's host: the editor, the status texts, the step timer, the
// window's switches and layout, the page commands, and clicks and keys as the user's own.
#include "kelvoro/core/messages.h"
#include "kelvoro/ui/browserpage.h"
#include "kelvoro/ui/editorlines.h"
#include "kelvoro/ui/elementlists.h"
#include "kelvoro/ui/pagebridge.h"
#include "kelvoro/ui/remotebrowser.h"
#include "kelvoro/ui/repaintpacer.h"
#include "kelvoro/ui/tmainform.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWebEngineView>

namespace kelvoro {

// ---------------------------------------------------------------- editor and status

ScriptLines TMainForm::scriptLines() const { return ScriptLines(Memo1->toPlainText()); }

void TMainForm::setScriptLines(const ScriptLines &lines) { Memo1->setPlainText(lines.toText()); }

QString TMainForm::scriptText() const { return Memo1->toPlainText(); }

void TMainForm::setScriptText(const QString &text) { Memo1->setPlainText(text); }

// A step reads and changes only its own lines; a text whose blocks are not its lines is taken
// apart as a whole.
std::optional<QString> TMainForm::scriptLine(int i) const
{
    // An engaged result means the document's blocks are the script's lines: exists false marks an
    // index past the end and gives nullopt. An empty result falls back to the base class, which
    // takes the whole text apart.
    if (const auto l = editorlines::line(*Memo1->document(), i))
        return l->exists ? std::optional<QString>(l->text) : std::nullopt;
    return ScriptHost::scriptLine(i);
}

bool TMainForm::removeScriptLine(int i)
{
    // The repaint pacer is told before every edit, including one that falls back to the base
    // class.
    m_editorPacer->aboutToChange();
    // An engaged result carries editorlines' own success. An empty one means the blocks are not
    // the lines, so the base class handles the text as a whole.
    if (const auto removed = editorlines::remove(*Memo1->document(), i))
        return *removed;
    return ScriptHost::removeScriptLine(i);
}

bool TMainForm::replaceScriptLine(int i, const QString &text)
{
    m_editorPacer->aboutToChange();
    if (const auto replaced = editorlines::replace(*Memo1->document(), i, text))
        return *replaced;
    return ScriptHost::replaceScriptLine(i, text);
}

void TMainForm::setScriptVisible(bool visible) { Memo1->setVisible(visible); }

void TMainForm::setSourceViewVisible(bool visible) { Memo2->setVisible(visible); }

void TMainForm::setSourceViewText(const QString &text) { Memo2->setPlainText(text); }

// Status, status bar, register display and title all pass through the engine's masking before they
// appear.
void TMainForm::setStatus(const QString &text) { Status->setText(m_engine->masked(text)); }

void TMainForm::setStatusBarMessage(const QString &text)
{
    m_panel1->setText(m_engine->masked(text));
}

void TMainForm::setRegisterDisplay(const QString &text) { Label1->setText(m_engine->masked(text)); }

void TMainForm::setTitle(const QString &text) { setWindowTitle(m_engine->masked(text)); }

void TMainForm::setApplicationTitle(const QString &text)
{
    // Unlike setTitle, the application name is shown unmasked.
    QGuiApplication::setApplicationDisplayName(text);
}

void TMainForm::showRunning(bool running)
{
    // While a script runs, BitBtn2 is disabled and the editor's repaint pacer is switched on; both
    // are undone when it stops.
    BitBtn2->setEnabled(!running);
    m_editorPacer->setActive(running);
}

void TMainForm::showStopCaption(bool stop)
{
    Button5->setText(stop ? QStringLiteral("STOPP") : QStringLiteral("TEST"));
}

// ---------------------------------------------------------------- step timer

bool TMainForm::stepTimerActive() const { return Timer1->isActive(); }

// QTimer::start restarts a running timer, so switching it on again begins a fresh interval.
void TMainForm::setStepTimerActive(bool active)
{
    if (active)
        Timer1->start();
    else
        Timer1->stop();
}

void TMainForm::setStepInterval(int ms) { Timer1->setInterval(ms); }

bool TMainForm::loadInFlight() const { return m_loads->inFlight(); }

// ---------------------------------------------------------------- switches and layout

QPoint TMainForm::cursorPosition() const { return QCursor::pos(); }

void TMainForm::setMouseBreakArmed(bool armed) { SpeedButton3->setChecked(armed); }

// Inverted: a checked SpeedButton4 means popups are allowed.
void TMainForm::setPopupsBlocked(bool blocked) { SpeedButton4->setChecked(!blocked); }

void TMainForm::setRightButtonClicks(bool right) { SpeedButton5->setChecked(right); }

void TMainForm::setPresentation(bool on)
{
    // Presentation collapses the side panels and Panel to 5 px, clears SpeedButton1's caption,
    // disarms the mouse break and lets FormResize lay out the rest.
    if (on) {
        Panel2->setFixedWidth(5);
        Panel6->setFixedWidth(5);
        Panel->setFixedHeight(5);
        SpeedButton1->setText(QString());
        SpeedButton3->setChecked(false);
        FormResize();
    } else {
        Panel2->setFixedWidth(200);
        Panel6->setFixedWidth(200);
        // 5 px is the collapsed height set above; only then is SpeedButton1Click used to bring
        // Panel back. The mouse break is disarmed in both directions.
        if (Panel->height() == 5)
            SpeedButton1Click();
        SpeedButton3->setChecked(false);
    }
}

QSize TMainForm::browserSize() const { return Browser->size(); }

int TMainForm::scriptPanelWidth() const { return Panel6->width(); }

int TMainForm::elementPanelWidth() const { return Panel2->width(); }

void TMainForm::setScriptPanelWidth(int width) { Panel6->setFixedWidth(width); }

void TMainForm::setElementPanelWidth(int width) { Panel2->setFixedWidth(width); }

void TMainForm::minimizeWindows()
{
    showMinimized();
    // The separate remote window is minimized only in remote mode and only if it exists.
    if (m_engine->remoteMode() && m_remote)
        m_remote->showMinimized();
}

void TMainForm::bringToFront()
{
    // A minimized window is restored first, because raising it alone would leave it minimized.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::showRemoteBrowser(bool on)
{
    if (!on) {
        if (m_remote) {
            // The view's pointer leaves the set of views known to take input before it is deleted.
            // Otherwise a new view allocated at the same address would skip its input wait.
            m_takesInput.remove(m_remote->view());
            m_remote->hide();
            m_remote->deleteLater();
            m_remote = nullptr;
        }
        return;
    }
    if (!m_remote) {
        // Made on first use as a top-level window without a parent and wired once; later calls
        // only show it again.
        m_remote = new RemoteBrowserWindow(nullptr);
        wireView(m_remote->view());
    }
    if (m_remote->isMinimized())
        m_remote->showNormal();
    // Laid over the embedded browser in screen coordinates.
    m_remote->layOver(QRect(Browser->mapToGlobal(QPoint(0, 0)), Browser->size()));
    m_remote->show();
    m_remote->raise();
}

// ---------------------------------------------------------------- the page

void TMainForm::navigate(const QString &address)
{
    // An address filled with TEXT2 shows masked in the address box; the page gets it whole.
    const QString shown = m_engine->masked(address);
    // Equal texts mean nothing was masked, so the ordinary Go path through the address box is
    // used.
    if (shown == address) {
        Address->setEditText(address);
        GoClick();
        return;
    }
    Address->setEditText(shown);
    // The box keeps the masked text while the unmasked address goes straight to the current view.
    currentView()->setUrl(QUrl::fromUserInput(address.trimmed()));
}

// The host of the current view's URL; it is empty for a URL without a host.
QString TMainForm::documentDomain() const { return currentView()->url().host(); }

// The page commands run through the page bridge: one round trip each, finished in the callback;
// the engine drops the answer of a stopped or replaced run.
class MainFormPageHost : public PageCommandHost {
public:
    // Holds the form without owning it. It is created once in pageHost, kept in m_pageHost, and
    // each call forwards to the form's current widgets and engine.
    explicit MainFormPageHost(TMainForm *w) : w(w) {}
    QObject *hostObject() override { return w; }
    QWebEngineView *browserView() override { return w->Browser; }
    QWebEnginePage *documentPage() override
    {
        // There is no page to address while no view is current.
        return w->currentView() ? w->currentView()->page() : nullptr;
    }
    QString frame() const override { return w->m_engine->frame(); }
    bool testMode() const override { return w->m_engine->testMode(); }
    QString elementText() const override { return w->m_engine->elementText(); }
    void setElementText(const QString &text) override { w->m_engine->setElementText(text); }
    QString registerText(int n) const override { return w->m_engine->registerText(n); }
    void setRegisterText(int n, const QString &text) override
    {
        // Register 1 selects Text1; any other number, such as 2 or 0, selects Text2.
        w->m_engine->setTextRegister(
            n == 1 ? ScriptEngine::Register::Text1 : ScriptEngine::Register::Text2, text);
    }
    double registerNumber(int n) const override { return w->m_engine->registerNumber(n); }
    void setRegisterNumber(int n, double value) override
    {
        // Same mapping as the text registers: 1 selects Zahl1, anything else Zahl2.
        w->m_engine->setNumberRegister(
            n == 1 ? ScriptEngine::Register::Zahl1 : ScriptEngine::Register::Zahl2, value);
    }
    void registersUpdated(RegisterDisplay display) override
    {
        w->m_engine->registersUpdated(display);
    }
    void setStatus(const QString &text) override { w->Status->setText(w->m_engine->masked(text)); }
    void setLabel1(const QString &text) override { w->Label1->setText(w->m_engine->masked(text)); }
    void setStatusBarError(const QString &text) override
    {
        w->m_panel1->setText(w->m_engine->masked(text));
    }
    QString shownLine(const QString &line) const override { return w->m_engine->shownLine(line); }
    // A page value may come from a file only when the engine did not take it from a placeholder.
    bool fileValueAllowed() const override { return !w->m_engine->pageValueFromPlaceholder(); }
    bool loadInFlight() const override { return w->loadInFlight(); }
    bool pausesOnLoads() const override { return w->m_engine->readyMode(); }
    int stepInterval() const override { return w->m_engine->timerTempo(); }

private:
    TMainForm *w;
};

PageCommandHost &TMainForm::pageHost()
{
    // Built lazily on the first page command and reused by all later ones.
    if (!m_pageHost)
        m_pageHost = std::make_unique<MainFormPageHost>(this);
    return *m_pageHost;
}

void TMainForm::runPageCommand(Command command, const QString &filledLine,
                               const QStringList &scriptLines, PageCommandDone done)
{
    PageCommands::run(command, filledLine, scriptLines, pageHost(), std::move(done));
}

void TMainForm::findElementIndex(const QString &text, std::function<void(std::optional<int>)> done)
{
    PageCommands::sucheIndex(pageHost(), text, std::move(done));
}

void TMainForm::readElementText(const QString &index, bool inner, std::function<void()> done)
{
    // inner chooses the INNERTEXT action, otherwise OUTERTEXT, for the element found by INDEX. The
    // callback's success flag is dropped, so done runs either way.
    const QString action = inner ? QStringLiteral("INNERTEXT") : QStringLiteral("OUTERTEXT");
    PageCommands::controlSetzen(pageHost(), QStringLiteral("INDEX"), index, action,
                                [done](bool) { done(); });
}

void TMainForm::showElementReport()
{
    // The report comes from the page later; the step goes on meanwhile.
    m_elementLists->elementReport(QCursor::pos(), [] {});
}

// ---------------------------------------------------------------- clicks and keys

void TMainForm::click(const QPoint &global)
{
    // The real pointer is moved there first, so the page and cursorPosition see the click where it
    // lands.
    QCursor::setPos(global);
    QPointer<QWidget> target;
    // The remote window takes the click when it is shown and covers the point, because it lies
    // over the embedded browser. As elsewhere, a view's focus proxy is preferred, since that
    // widget receives the view's input.
    if (m_engine->remoteMode() && m_remote && m_remote->isVisible()
        && m_remote->geometry().contains(global))
        target = m_remote->view()->focusProxy() ? m_remote->view()->focusProxy() : m_remote->view();
    if (!target) {
        QWidget *w = QApplication::widgetAt(global);
        // Any widget inside the embedded browser is replaced by the browser's input widget.
        if (w && (w == Browser || Browser->isAncestorOf(w)))
            target = Browser->focusProxy() ? Browser->focusProxy() : Browser;
        else
            target = w;
    }
    // Nothing lies under the point, so the coordinates are reported and nothing is sent.
    if (!target) {
        m_panel1->setText(msg::ClickOutside.toString().arg(global.x()).arg(global.y()));
        return;
    }
    // A real click moves the keyboard focus too, so that key lines reach what was clicked.
    if ((target->focusPolicy() & Qt::ClickFocus) || target == Browser->focusProxy())
        target->setFocus(Qt::MouseFocusReason);
    // Lets the focus change take effect before the input wait.
    QCoreApplication::processEvents();
    // May wait for the page and may return null if the view went away meanwhile.
    target = afterPageTakesInput(target);
    if (!target)
        return;
    // flat(5) true chooses the left button; otherwise the click is a right click.
    const Qt::MouseButton button = flat(5) ? Qt::LeftButton : Qt::RightButton;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseMove, local, QPointF(global),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    // Events are posted, not sent. Processing them between press and release delivers the press
    // first; target is a QPointer, so a widget destroyed meanwhile reads as null and the release
    // is skipped.
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonPress, local, QPointF(global),
                                                button, button, Qt::NoModifier));
    QCoreApplication::processEvents();
    if (!target)
        return;
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, QPointF(global),
                                                button, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
}

void TMainForm::TasteSenden(int message, int key)
{
    // The low byte is the virtual key, and bit 0x100 requests Shift. For example, key 0x141 gives
    // vk 0x41 with shift true.
    const int vk = key & 0xFF;
    const int qtKey = qtKeyForVirtualKey(vk);
    // Message 256 is a press; any other value is a release.
    const bool press = message == 256;
    // Shift's state is kept across calls, so a Shift press in one line shifts the keys of later
    // lines until its release. This happens before the check below.
    if (qtKey == Qt::Key_Shift)
        m_shiftDown = press;
    // A virtual key without a Qt key is reported with its full value and sent nowhere.
    if (qtKey == 0) {
        m_panel1->setText(msg::KeyNotPossible.toString().arg(key));
        return;
    }
    const bool shift = m_shiftDown || (key & 0x100);
    QWidget *target = QApplication::focusWidget();
    if (!target || target == Browser || Browser->isAncestorOf(target))
        target = Browser->focusProxy() ? Browser->focusProxy() : Browser;
    // When the remote window is active, it overrides whatever has focus in the main window.
    if (m_engine->remoteMode() && m_remote && m_remote->isActiveWindow())
        target = m_remote->view()->focusProxy() ? m_remote->view()->focusProxy() : m_remote->view();
    const QString text = textForVirtualKey(vk, shift);
    // Only presses wait for the page; releases follow their press directly.
    if (press)
        target = afterPageTakesInput(target);
    if (!target)
        return;
    QCoreApplication::postEvent(target,
                                new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey,
                                              shift ? Qt::ShiftModifier : Qt::NoModifier, text));
}

} // namespace kelvoro

namespace kelvoro {

// Only the embedded browser, the remote view or their focus proxies wait; any other widget is
// returned unchanged.
QWidget *TMainForm::afterPageTakesInput(QWidget *target)
{
    QPointer<QWebEngineView> view;
    if (target == Browser || target == Browser->focusProxy())
        view = Browser;
    else if (m_remote && (target == m_remote->view() || target == m_remote->view()->focusProxy()))
        view = m_remote->view();
    if (!view)
        return target;
    waitUntilPageTakesInput(view);
    // The wait lets events run: the page, and with it the widget that takes its input, may have
    // been replaced meanwhile.
    if (!view)
        return nullptr;
    // The view's current focus proxy is returned, not the widget passed in, since the page may
    // have replaced it.
    return view->focusProxy() ? view->focusProxy() : view.data();
}

void TMainForm::waitUntilPageTakesInput(QWebEngineView *view)
{
    // Each view is waited on at most once, as it goes into m_takesInput afterwards. Nothing is
    // waited on without a document.
    if (!view || m_takesInput.contains(view) || !hasDocument())
        return;
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    QPointer<QWebEngineView> guard(view);
    // The page counts the probe keys it is given (and hides them from its own scripts); once
    // one has arrived, what follows arrives too. A page that never answers is given up on.
    auto probes = [&guard]() -> int {
        const BridgeResult r =
            PageBridge::callAndWait(guard->page(), QStringLiteral("inputProbes"), {}, 1000);
        const QVariantMap m = r.value.toMap();
        // A focused frame's keys pass this document by: nothing to count there.
        return r.ok && !m.value(QStringLiteral("inFrame")).toBool()
                   ? m.value(QStringLiteral("count"), -1).toInt()
                   : -1;
    };
    // A count below zero (no answer, or a focused frame) skips the loop, and the view is still
    // marked.
    const int before = probes();
    QElapsedTimer waited;
    waited.start();
    // Each round posts one F13 press and release, then polls every 5 ms for up to 100 ms until the
    // count rises above its starting value. Rounds repeat until kInputWaitMs has passed. Each
    // probe call itself may block up to 1000 ms.
    while (guard && before >= 0 && waited.elapsed() < kInputWaitMs) {
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier, QString()));
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F13, Qt::NoModifier, QString()));
        QElapsedTimer probe;
        probe.start();
        bool arrived = false;
        while (guard && probe.elapsed() < 100 && !arrived) {
            QEventLoop pause;
            // A nested event loop ended by a 5 ms timer lets the page handle the probe keys
            // between polls.
            QTimer::singleShot(5, &pause, &QEventLoop::quit);
            pause.exec();
            arrived = guard && probes() > before;
        }
        if (arrived)
            break;
    }
    // A view that was destroyed during the wait is not recorded. A live one is recorded even when
    // the wait gave up.
    if (guard)
        m_takesInput.insert(view);
}

} // namespace kelvoro
