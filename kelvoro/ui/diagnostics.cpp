// The main window's element lists, its status-bar menu and the macro scheduler ("Automat").
#include "kelvoro/ui/elementlists.h"
#include "kelvoro/ui/makros.h"
#include "kelvoro/ui/pagecommands.h"
#include "kelvoro/ui/tmainform.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWebEngineView>

namespace kelvoro {

void TMainForm::buildElementLists()
{
    // The hooks let ElementLists reach the browser, the engine's frame and design mode, and the
    // status panel. Each lambda reads the current state when it is called, so a later change of
    // frame is seen.
    ElementListHooks hooks;
    hooks.browserView = [this] { return Browser; };
    hooks.documentView = [this] { return currentView(); };
    hooks.frame = [this] { return m_engine->frame(); };
    hooks.setFrame = [this](const QString &frame) { m_engine->setFrame(frame); };
    hooks.designMode = [this] { return m_engine->designMode(); };
    hooks.focusElement = [this](const QString &form, const QString &element) {
        // A click in a list only moves the focus, and the empty callback drops the result, so an
        // error here ends nothing.
        PageCommands::controlSetzen(pageHost(), form, element, QStringLiteral("SETFOCUS"),
                                    [](bool) {});
    };
    hooks.setStatusBarText = [this](const QString &text) { m_panel1->setText(text); };
    hooks.dataFolder = [] { return programFolder(); };
    hooks.maskSecret = [this](const QString &text) { return maskedText2(text); };
    // The frame list and the three memos are looked up by object name inside Panel2. The
    // ElementLists constructor uses the memos at once, so each one must be found.
    m_elementLists = new ElementLists(Panel2->findChild<QListWidget *>(QStringLiteral("ListBox1")),
                                      Panel2->findChild<QPlainTextEdit *>(QStringLiteral("Memo3")),
                                      Panel2->findChild<QPlainTextEdit *>(QStringLiteral("Memo4")),
                                      Panel2->findChild<QPlainTextEdit *>(QStringLiteral("Memo5")),
                                      Memo1, Memo2, std::move(hooks), this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1
        ->addAction(QStringLiteral("Quelltext HTML Body "), m_elementLists,
                    &ElementLists::Quelltext1Click)
        ->setObjectName(QStringLiteral("Quelltext1"));
    PopupMenu1->addAction(QStringLiteral("Browser"), m_elementLists, &ElementLists::Browser1Click)
        ->setObjectName(QStringLiteral("Browser1"));
    PopupMenu1
        ->addAction(QStringLiteral("Element an der Mouse-Position"), this,
                    &TMainForm::ElementanderMousePosition1Click)
        ->setObjectName(QStringLiteral("ElementanderMousePosition1"));
    PopupMenu1
        ->addAction(QStringLiteral("Alle Emlement nach Elemente.txt"), m_elementLists,
                    &ElementLists::AlleEmlementnachEmementetxt1Click)
        ->setObjectName(QStringLiteral("AlleEmlementnachEmementetxt1"));
    // The same menu opens on a right click on the status panel, Panel1 or the progress bar, at the
    // click point mapped to screen coordinates.
    for (QWidget *w : {static_cast<QWidget *>(Status), static_cast<QWidget *>(Panel1),
                       static_cast<QWidget *>(WebProgress)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
    }
}

QString TMainForm::maskedText2(QString text) const { return m_engine->masked(std::move(text)); }

void TMainForm::Panel1Click() { ElementanderMousePosition1Click(); }

void TMainForm::ElementanderMousePosition1Click()
{
    // The engine is asked for a report of the element under the mouse, and Timer1 is (re)started
    // with a two-second interval.
    m_engine->requestElementReport();
    Timer1->setInterval(2000);
    Timer1->start();
}

void TMainForm::armScheduler()
{
    // Arms the scheduler, starts Timer2, which calls Timer2Timer, and shows the running text;
    // BitBtn3Click calls it when the macro dialog is accepted.
    m_scheduler.arm();
    Timer2->start();
    Status->setText(QString::fromUtf8(kAutomatRunning));
}

// Accepting the macro dialog arms the scheduler; any other ending disarms it, stops Timer2 and
// clears the status panel.
void TMainForm::BitBtn3Click()
{
    if (m_makros->exec() == QDialog::Accepted) {
        armScheduler();
        return;
    }
    m_scheduler.disarm();
    Timer2->stop();
    Status->clear();
}

void TMainForm::Timer2Timer()
{
    // The slots are read again on each tick, so changes made in the dialog take effect at the next
    // tick.
    const MacroSlots slotList = m_makros->macroSlots();
    // A slot that falls due while the recorder is busy stays due, as while a script runs.
    const MacroScheduler::Tick tick =
        m_scheduler.tick(slotList, BitBtn2->isEnabled() && !recorderBusy());
    // The status panel shows the scheduler's text on every tick, whether or not a slot starts.
    Status->setText(tick.status);
    // An idle window needs no step timer; a run that waits for its first step, or a pending
    // element report, keeps it.
    if (Button5->text() == QLatin1String("TEST") && BitBtn2->isEnabled()
        && !m_engine->elementReportDue())
        m_engine->setStepTimerEnabled(false);
    // Only a tick that names a slot starts anything. That slot's path is stored as the file to
    // open, and then the run starts with the same index.
    if (!tick.start)
        return;
    m_openDialogFileName = slotList[std::size_t(*tick.start)].path;
    scheduledStart(*tick.start);
}

} // namespace kelvoro
