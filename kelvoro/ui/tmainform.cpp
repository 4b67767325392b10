/*
 * Builds and drives the program's main window: the script editor, the embedded browser, the
 * element lists and a bottom panel of address box, run buttons and switches. Script work is
 * forwarded to a ScriptEngine that calls back into this form. A PageLoadWatch and the views' load
 * signals pause and resume its steps around page loads. FormCreate reads settings and addresses,
 * FormShow runs once at the first show, and FormClose writes them back once. Scripts arrive from
 * buttons, F4, the command line, the scheduler and the DDE hooks, and a start is deferred while a
 * recording runs.
 */
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/core/messages.h"

#include "kelvoro/core/ddeserver.h"
#include "kelvoro/ui/browserpage.h"
#include "kelvoro/ui/elementlists.h"
#include "kelvoro/ui/makros.h"
#include "kelvoro/ui/remotebrowser.h"
#include "kelvoro/ui/repaintpacer.h"
#include "platform/prompter.h"
#include "platform/screensaver.h"
#include "platform/shell.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace kelvoro {

namespace {
// Tooltips of the M switch. The first is used while it is flat (unchecked) and the second while it
// is checked. kHintAutomat is read as UTF-8, the others as Latin-1.
const char kHintNoBreak[] = "kein Abbruch beim Benutzen der Maus / NO Break on Mouse Button move";
const char kHintBreak[] = "Abbruch beim Benutzen der Maus / Break on Mouse Button move";
const char kHintAutomat[] =
    "Einstellung und starten verschiedener Script-Dateien / start script from automat";

// A centred, framed caption strip with a fixed height of 20 pixels, placed above a column's
// content.
QLabel *captionBar(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFixedHeight(20);
    return l;
}

// The button starts unchecked, that is flat. flat(n) reads this check state inverted.
QToolButton *switchButton(const QString &name, const QString &text, const QString &hint,
                          QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true); // checked = not flat
    b->setChecked(false);
    return b;
}
} // namespace

// The per-user writable application data folder, created on each call if missing. Qt derives its
// path from the organisation and application names set after the QApplication exists.
QString TMainForm::programFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

// One profile per process, created on first use with qApp as parent. The QPointer lets a later
// call create a fresh profile if this one was destroyed. The embedded browser's page and the user
// agent setting both go through it.
QWebEngineProfile *TMainForm::sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // A named profile keeps cookies and logins on disk across restarts.
        profile = new QWebEngineProfile(QStringLiteral("Kelvoro"), qApp);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    }
    return profile;
}

TMainForm::TMainForm(bool hasArguments, QWidget *parent)
    : QMainWindow(parent), m_hasArguments(hasArguments)
{
    setObjectName(QStringLiteral("MainForm"));
    // The engine calls back into this form. It must exist before buildWindow, whose handlers and
    // wireView already use it.
    m_engine = new ScriptEngine(*this, this);
    m_loads = new PageLoadWatch(this);
    // In ready mode the step timer stops as soon as a load begins; loadEnded resumes the run.
    connect(m_loads, &PageLoadWatch::loadBegan, this, [this] {
        if (m_engine->readyMode())
            m_engine->setStepTimerEnabled(false);
    });
    connect(m_loads, &PageLoadWatch::loadEnded, m_engine, &ScriptEngine::resumeIfRunning);
    // A page that never finishes loading holds the script no longer; the status bar tells so.
    connect(m_loads, &PageLoadWatch::pauseLimitPassed, this, [this] {
        if (m_engine->running() && m_engine->readyMode())
            setStatusBarMessage(msg::StepFailed.toString());
        m_engine->resumeIfRunning();
    });
    connect(m_engine, &ScriptEngine::registersChanged, this, &TMainForm::registersChanged);
    connect(m_engine, &ScriptEngine::scriptEnded, this, &TMainForm::scriptEnded);
    // The screen saver stays off while this window is the active one.
    m_screenSaver = new platform::ScreenSaverBlock(QStringLiteral("Kelvoro"),
                                                   QStringLiteral("Kelvoro ist aktiv"), this);
    // buildWindow must come first: FormCreate uses SpeedButton5, Address and the browser through
    // GoClick.
    buildWindow();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // The remote window is deleted explicitly here. The QPointer skips it if it has already been
    // destroyed.
    if (m_remote)
        delete m_remote.data();
}

void TMainForm::buildWindow()
{
    // Creates every widget, layout, timer and connection. The bottom panel's controls get fixed
    // positions, which FormResize later stretches to the panel's width.
    setWindowTitle(QStringLiteral("Valdrix"));
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(2);
    outer->addLayout(middle, 1);

    // Left: the script editor.
    Panel6 = new QWidget(central);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedWidth(185);
    auto *left = new QVBoxLayout(Panel6);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(captionBar(QStringLiteral("Script"), QStringLiteral("Panel7"), Panel6));
    auto *splitter = new QSplitter(Qt::Vertical, Panel6);
    Memo1 = new QPlainTextEdit(splitter);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The pacer is parented to Memo1 and starts inactive; it holds repaints only after
    // setActive(true).
    m_editorPacer = new RepaintPacer(Memo1);
    auto *panel8 = new QWidget(splitter);
    panel8->setObjectName(QStringLiteral("Panel8"));
    panel8->setMinimumHeight(60);
    auto *grid = new QVBoxLayout(panel8);
    grid->setContentsMargins(2, 2, 2, 2);
    auto *laden = new QPushButton(QStringLiteral("Laden"), panel8);
    laden->setObjectName(QStringLiteral("Laden"));
    Button5 = new QPushButton(QStringLiteral("TEST"), panel8);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setToolTip(QStringLiteral("mit F4 dann startet oder gestoppt werden "));
    auto *speichern = new QPushButton(QStringLiteral("Speichern"), panel8);
    speichern->setObjectName(QStringLiteral("Speichern"));
    grid->addStretch(1);
    grid->addWidget(laden);
    grid->addWidget(Button5);
    grid->addWidget(speichern);
    buildEditorButtons(panel8);
    splitter->addWidget(Memo1);
    splitter->addWidget(panel8);
    // Initial split: 400 pixels of editor over 138 pixels of buttons.
    splitter->setSizes({400, 138});
    left->addWidget(splitter, 1);
    middle->addWidget(Panel6);

    // Centre: the browser and the hidden source view.
    auto *centre = new QWidget(central);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    Browser = new QWebEngineView(centre);
    Browser->setObjectName(QStringLiteral("Browser"));
    // The page uses the shared profile, so cookies and logins are the same as in any other view on
    // that profile.
    auto *page = new BrowserPage(sharedProfile(), Browser);
    Browser->setPage(page);
    Memo2 = new QPlainTextEdit(centre);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    // Memo2 shares the centre column with the browser but starts hidden, so the browser fills the
    // column.
    Memo2->setVisible(false);
    centreLayout->addWidget(Browser, 1);
    centreLayout->addWidget(Memo2, 1);
    middle->addWidget(centre, 1);

    // Right: the element lists's lists.
    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(124);
    auto *right = new QVBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(captionBar(QStringLiteral("Frame"), QStringLiteral("Panel9"), Panel2));
    auto *listBox1 = new QListWidget(Panel2);
    listBox1->setObjectName(QStringLiteral("ListBox1"));
    right->addWidget(listBox1, 1);
    // Three caption-and-memo pairs stacked under the frame list: panel object name, caption text
    // and memo object name. Each memo gets an equal stretch.
    const struct {
        const char *panel, *caption, *memo;
    } lists[] = {{"Panel3", "Formulare", "Memo3"},
                 {"Panel5", "Felder", "Memo4"},
                 {"Panel4", "Links", "Memo5"}};
    for (const auto &l : lists) {
        right->addWidget(
            captionBar(QString::fromLatin1(l.caption), QString::fromLatin1(l.panel), Panel2));
        auto *m = new QPlainTextEdit(Panel2);
        m->setObjectName(QString::fromLatin1(l.memo));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        right->addWidget(m, 1);
    }
    Button23 = new QPushButton(QStringLiteral("User Agent"), Panel2);
    Button23->setObjectName(QStringLiteral("Button23"));
    right->addWidget(Button23);
    middle->addWidget(Panel2);

    // Bottom: address box, run buttons, switches and the status panel; placed by FormResize.
    Panel = new QWidget(central);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFixedHeight(60);
    outer->addWidget(Panel);
    SpeedButton1 = new QToolButton(Panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // A 6-pixel strip across the panel's top. Clicking it collapses the panel to 5 pixels or
    // restores it, and FormResize widens the strip to the panel.
    SpeedButton1->setGeometry(4, 0, 100, 6);
    SpeedButton2 = new QToolButton(Panel);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("\u2605"));
    SpeedButton2->setToolTip(QStringLiteral("Favorit speichern"));
    SpeedButton2->setGeometry(4, 9, 24, 23);
    Address = new QComboBox(Panel);
    Address->setObjectName(QStringLiteral("Address"));
    Address->setEditable(true);
    Address->setInsertPolicy(QComboBox::NoInsert);
    Address->setGeometry(32, 9, 300, 23);
    Go = new QPushButton(QStringLiteral("Go"), Panel);
    Go->setObjectName(QStringLiteral("Go"));
    Go->setDefault(true);
    Go->setGeometry(340, 9, 46, 23);
    Stop = new QPushButton(QStringLiteral("Stop"), Panel);
    Stop->setObjectName(QStringLiteral("Stop"));
    Stop->setGeometry(390, 9, 46, 23);
    BitBtn1 = new QPushButton(QStringLiteral("Record"), Panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(4, 34, 70, 23);
    BitBtn2 = new QPushButton(QStringLiteral("Execute"), Panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(78, 34, 70, 23);
    BitBtn3 = new QPushButton(QStringLiteral("Automat"), Panel);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(152, 34, 70, 23);
    BitBtn3->setToolTip(QString::fromUtf8(kHintAutomat));
    SpeedButton3 = switchButton(QStringLiteral("SpeedButton3"), QStringLiteral("M"),
                                QString::fromLatin1(kHintNoBreak), Panel);
    SpeedButton3->setGeometry(226, 34, 23, 23);
    SpeedButton4 = switchButton(
        QStringLiteral("SpeedButton4"), QStringLiteral("P"),
        QStringLiteral("Popup ins aktuelle Fenster laden oder blockeren / allow Popup"), Panel);
    SpeedButton4->setGeometry(251, 34, 23, 23);
    SpeedButton5 = switchButton(QStringLiteral("SpeedButton5"), QStringLiteral("L"),
                                QStringLiteral("Linksh\u00e4nder-Mouse"), Panel);
    SpeedButton5->setGeometry(276, 34, 23, 23);
    Panel1 = new QLabel(Panel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(303, 34, 20, 23);
    // A left click on Status is caught by the event filter and loads the product page.
    Status = new QLabel(Panel);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    Status->setCursor(Qt::PointingHandCursor);
    Status->setGeometry(333, 34, 300, 23);
    Label1 = new QLabel(Panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WebProgress = new QProgressBar(Panel);
    WebProgress->setObjectName(QStringLiteral("WebProgress"));
    WebProgress->setRange(0, 100);
    WebProgress->setValue(0);
    WebProgress->setTextVisible(false);
    WebProgress->setGeometry(640, 36, 100, 19);
    // Created hidden, yet its click is still connected to Button24Click.
    auto *button24 = new QPushButton(QStringLiteral("REMOTE"), Panel);
    button24->setObjectName(QStringLiteral("Button24"));
    button24->setVisible(false);

    setCentralWidget(central);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Shows the cursor position and the run flags, refreshed by m_statusTimer.
    m_panel0 = new QLabel(StatusBar1);
    m_panel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_panel0->setFixedWidth(200);
    m_panel1 = new QLabel(StatusBar1);
    // Page text and HTML land in these labels: shown as text, never rendered.
    for (QLabel *l : {Status, Label1, m_panel1})
        l->setTextFormat(Qt::PlainText);
    m_panel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_panel1->setMinimumWidth(300);
    StatusBar1->addWidget(m_panel0);
    StatusBar1->addWidget(m_panel1, 1);
    setStatusBar(StatusBar1);

    // Each timeout of Timer1 runs one script step through the engine.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    // Scripts may step every millisecond: a coarse timer would let a step come late by up to 5%.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    // Refreshes the cursor and flag panel five times a second.
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(200);

    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    connect(BitBtn3, &QPushButton::clicked, this, &TMainForm::BitBtn3Click);
    connect(m_statusTimer, &QTimer::timeout, this, &TMainForm::updateStatusPanel0);
    m_statusTimer->start();
    connect(Go, &QPushButton::clicked, this, &TMainForm::GoClick);
    // Enter in the edit field navigates like the Go button.
    connect(Address->lineEdit(), &QLineEdit::returnPressed, this, &TMainForm::GoClick);
    // Choosing a list entry copies it into the edit text, which GoClick reads, and navigates at
    // once.
    connect(Address, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) {
            Address->setEditText(Address->itemText(index));
            GoClick();
        }
    });
    connect(Stop, &QPushButton::clicked, this, &TMainForm::StopClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMainForm::SpeedButton2Click);
    // A click toggles the switch's check state (checked = not flat); the handlers do the same.
    connect(SpeedButton3, &QToolButton::toggled, this, [this] {
        SpeedButton3->setToolTip(QString::fromLatin1(flat(3) ? kHintNoBreak : kHintBreak));
    });
    // m_settings.right follows the L switch: it is true while the switch is flat.
    connect(SpeedButton5, &QToolButton::toggled, this, [this] { m_settings.right = flat(5); });
    connect(Button23, &QPushButton::clicked, this, &TMainForm::Button23Click);
    connect(button24, &QPushButton::clicked, this, &TMainForm::Button24Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
    connect(Button5, &QPushButton::clicked, this, &TMainForm::Button5Click);
    // The remembered path changes only when the chosen file actually loads.
    connect(laden, &QPushButton::clicked, this, [this] {
        platform::FileDialogRequest r{QStringLiteral("Script laden"), programFolder(),
                                      m_openDialogFileName, msg::ScriptFilter.toString(),
                                      QStringLiteral("zcr")};
        const QString path = platform::prompter().openFile(r);
        if (!path.isEmpty() && loadScriptFile(path))
            m_openDialogFileName = path;
    });
    connect(speichern, &QPushButton::clicked, this, [this] { saveScriptWithDialog(false); });
    Status->installEventFilter(this);
    Panel1->installEventFilter(this);
    buildElementLists();
    // F4 works anywhere in the window and toggles a test run like the TEST button.
    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, &TMainForm::Button5Click);

    // wireView runs first. The profile's default agent is then read before FormCreate calls
    // setUserAgent, so an empty agent can later restore it.
    wireView(Browser);
    m_defaultUserAgent = sharedProfile()->httpUserAgent();
}

// Hooks one view's page: the page bridge, load watching and popup handling. The popup callback
// runs wirePage again on the same view once a popup has been shown in it.
void TMainForm::wirePage(QWebEngineView *view)
{
    PageBridge::install(view->page());
    // The page-load gate: with READYON the steps pause from the start of a main-frame load until
    // its document is ready, whether the load succeeded or not.
    m_loads->watch(view);
    if (auto *page = qobject_cast<BrowserPage *>(view->page())) {
        // Read at every popup, so toggling the P switch takes effect at once: popups are blocked
        // while it is flat.
        page->popupsBlocked = [this] { return flat(4); };
        page->popupBlocked = [this] { Status->setText(msg::PopupBlocked.toString()); };
        // The view may be destroyed before a popup arrives; the QPointer then turns both callbacks
        // into no-ops.
        QPointer<QWebEngineView> guard(view);
        page->popupOpened = [this, guard](BrowserPage *popup) {
            if (guard)
                BrowserPage::showPopupIn(guard, popup, [this, guard](BrowserPage *) {
                    if (guard)
                        wirePage(guard);
                });
        };
    }
}

// Adds the view-level load signals on top of wirePage. It is called once per view, while the popup
// path repeats only wirePage.
void TMainForm::wireView(QWebEngineView *view)
{
    wirePage(view);
    // A jump to an anchor of the shown page loads nothing: it counts as a finished load.
    auto shown = std::make_shared<QUrl>();
    // shown holds the last URL of this view across calls. Example: going from a.html to a.html#x
    // is the same page; going from a.html#x to b.html is not, because the fragment-free URLs
    // differ.
    connect(view, &QWebEngineView::urlChanged, this, [this, view, shown](const QUrl &url) {
        const bool samePage =
            url.hasFragment() && !shown->isEmpty()
            && url.adjusted(QUrl::RemoveFragment) == shown->adjusted(QUrl::RemoveFragment);
        *shown = url;
        // With a load still in flight, resuming is left to that load's end.
        if (samePage && !m_loads->inFlight(view))
            m_engine->resumeIfRunning();
    });
    connect(view, &QWebEngineView::loadStarted, this, [this, view] {
        m_takesInput.remove(view); // a new document takes input only once it is shown
        // Outside ready mode a script does not wait for pages: each load signal simply resumes it.
        if (!m_engine->readyMode())
            m_engine->resumeIfRunning();
    });
    connect(view, &QWebEngineView::loadProgress, this, [this](int progress) {
        WebProgress->setValue(progress);
        if (m_engine->readyMode()) {
            // Only progress strictly between 0 and the maximum of 100, while a load is in flight,
            // stops the step timer. The values 0 and 100 never stop it.
            if (progress != 0 && progress != WebProgress->maximum() && m_loads->inFlight())
                m_engine->setStepTimerEnabled(false);
        } else {
            m_engine->resumeIfRunning();
        }
    });
    connect(view, &QWebEngineView::loadFinished, this, [this, view](bool ok) {
        // Only the embedded browser sets this, and only once it has a URL. hasDocument reports it.
        if (view == Browser && !Browser->url().isEmpty())
            m_documentLoaded = true;
        // Element lists are refreshed only after a successful load in the embedded browser.
        if (ok && view == Browser && m_elementLists)
            m_elementLists->BrowserDocumentComplete();
        // The bar drops back to empty after every load, whether it succeeded or not.
        WebProgress->setValue(0);
        m_engine->resumeIfRunning();
    });
}

// ---------------------------------------------------------------- start-up and shut-down

void TMainForm::FormCreate()
{
    // Collects the names of settings that could not be read; they are reported together in one
    // warning further down.
    QStringList damaged;
    m_settings = readDrovanikSettings(programFolder(), &damaged);
    setUserAgent(m_settings.userAgent);
    // Checked means not flat, so flat(5) equals m_settings.right from here on.
    SpeedButton5->setChecked(!m_settings.right);
    m_engine->setMouseReference(QPoint(0, 0));
    m_makros = new TForm1(programFolder(), this);
    MacroSlots slotList;
    // Copies the stored file and interval of each macro slot into the dialog.
    for (int k = 0; k < kMacroSlots; ++k)
        slotList[std::size_t(k)] = {m_settings.makroDatei[std::size_t(k)],
                                    m_settings.makro[std::size_t(k)]};
    m_makros->setMacroSlots(slotList);
    // The slots as the dialog was left (OK or not) are the ones stored at shut-down.
    connect(m_makros, &QDialog::finished, this, [this] {
        const MacroSlots chosen = m_makros->macroSlots();
        for (int k = 0; k < kMacroSlots; ++k) {
            m_settings.makroDatei[std::size_t(k)] = chosen[std::size_t(k)].path;
            m_settings.makro[std::size_t(k)] = chosen[std::size_t(k)].intervalMinutes;
        }
    });

    // The defaults come first. A readable address list replaces them entirely, so an empty but
    // readable list leaves the box empty.
    Address->addItems(defaultAddresses());
    bool ok = false;
    const QStringList list = readAddressList(programFolder(), &ok);
    if (ok) {
        Address->clear();
        Address->addItems(list);
    }
    Address->setEditText(QString::fromLatin1(kProductPage));
    if (!damaged.isEmpty())
        platform::prompter().ask(msg::ErrorTitle.toString(),
                                 msg::BadSettingsValue.arg(damaged.join(QStringLiteral(", "))),
                                 platform::Ok, platform::Icon::Warning);
    // Without command-line arguments the start page opens at once. With arguments,
    // applyCommandLine decides after the first show.
    if (!m_hasArguments)
        GoClick();
}

void TMainForm::FormShow()
{
    // From the design state (flat) to not flat: popups let through, mouse abort armed.
    SpeedButton4Click();
    SpeedButton3Click();
    FormResize();
    // The command line is applied only after the switches and the layout are final.
    if (m_commandLine.form != CommandLine::Form::None)
        applyCommandLine();
}

void TMainForm::FormClose()
{
    // Runs only once, even if the window receives more than one close event.
    if (m_closed)
        return;
    m_closed = true;
    m_screenSaver->setBlocked(false);
    // The run is stopped before the settings and addresses are written.
    FAufnahmeLaeuft = false; // a running recorder loop ends, so that the program can end
    stopRun();
    m_settings.right = flat(5);
    // A failed write is only reported; the close goes ahead regardless.
    if (!writeDrovanikSettings(m_settings))
        platform::prompter().ask(msg::ErrorTitle.toString(), msg::SettingsNotSaved.toString(),
                                 platform::Ok, platform::Icon::Critical);
    QString error;
    // Writes the address box's current entries.
    if (!writeAddressList(programFolder(), addresses(), &error))
        platform::prompter().ask(msg::ErrorTitle.toString(), error, platform::Ok,
                                 platform::Icon::Critical);
    if (m_engine->remoteMode())
        setRemoteMode(false);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    // The close is never refused.
    event->accept();
}

bool TMainForm::screenSaverBlocked() const { return m_screenSaver->wanted(); }

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Once closed, activation no longer blocks the screen saver.
    if (event->type() == QEvent::ActivationChange && m_screenSaver)
        m_screenSaver->setBlocked(isActiveWindow() && !m_closed);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only. A later show, for example after minimising, does not
    // flip the switches or apply the command line again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    // The lower-case s reaches the form only while no control holds the focus.
    if (event->text() == QLatin1String("s")
        && (!QApplication::focusWidget() || QApplication::focusWidget() == this)) {
        Button5Click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only left-button releases count as clicks on the two labels.
    if (watched == Status && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        StatusClick();
    if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Panel1Click();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- layout and status

void TMainForm::FormResize()
{
    if (!Panel)
        return;
    const int w = Panel->width();
    // Go and Stop sit at the right edge. Example: on a 1000-pixel panel with 46-pixel buttons, Go
    // moves to x 898 and Stop to 949. The address box then gets 898−32−20 = 846 pixels, and never
    // less than 20.
    Go->move(w - Go->width() - Stop->width() - 10, Go->y());
    Stop->move(Go->x() + Go->width() + 5, Stop->y());
    Address->resize(std::max(20, Go->x() - Address->x() - 20), Address->height());
    SpeedButton1->resize(std::max(0, w - 2 * SpeedButton1->x()), SpeedButton1->height());
    Status->move(Panel1->x() + Panel1->width() + 10, Status->y());
    // Status takes two thirds of the width to its right and the progress bar gets the rest, less
    // 10-pixel gaps. Example: on a 1000-pixel panel Status starts at 333 and is (667/3)×2 = 444
    // wide. WebProgress then sits at 787 and is 203 wide.
    Status->resize(std::max(0, ((w - Status->x()) / 3) * 2), Status->height());
    WebProgress->move(Status->x() + Status->width() + 10, WebProgress->y());
    WebProgress->resize(std::max(0, w - WebProgress->x() - 10), WebProgress->height());
    // The register display sits in the right part of the status panel.
    const int labelWidth = Status->width() / 2;
    // Label1 covers the right half of Status, inset 2 pixels at top and bottom and 4 pixels from
    // its right edge. raise keeps it above Status.
    Label1->setGeometry(Status->x() + Status->width() - labelWidth - 4, Status->y() + 2, labelWidth,
                        Status->height() - 4);
    Label1->raise();
}

void TMainForm::updateStatusPanel0()
{
    const QPoint p = QCursor::pos();
    // Flags after the position: T1 for the step timer, T2 for Timer2, R for remote mode and A
    // while the engine is busy.
    QString s = QStringLiteral("Pos X: %1 Y: %2").arg(p.x()).arg(p.y());
    if (Timer1->isActive())
        s += QStringLiteral(" T1");
    if (Timer2->isActive())
        s += QStringLiteral(" T2");
    if (m_engine->remoteMode())
        s += QStringLiteral(" R");
    if (m_engine->busy())
        s += QStringLiteral(" A");
    m_panel0->setText(s);
}

QString TMainForm::statusText() const { return Status->text(); }

QString TMainForm::statusBarText(int panel) const
{
    // Any panel number other than 0 gives the second panel's text.
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

QString TMainForm::registerDisplay() const { return Label1->text(); }

bool TMainForm::isRunning() const { return m_engine->running(); }

bool TMainForm::isTimer1Active() const { return Timer1->isActive(); }

QString TMainForm::button5Caption() const { return Button5->text(); }

QStringList TMainForm::addresses() const
{
    QStringList out;
    for (int i = 0; i < Address->count(); ++i)
        out.append(Address->itemText(i));
    return out;
}

// A pressed switch is checked, so flat is the inverse. Numbers other than 3, 4 and 5 count as not
// flat.
bool TMainForm::flat(int speedButton) const
{
    switch (speedButton) {
    case 3: return !SpeedButton3->isChecked();
    case 4: return !SpeedButton4->isChecked();
    case 5: return !SpeedButton5->isChecked();
    default: return false;
    }
}

// ---------------------------------------------------------------- navigation and switches

QWebEngineView *TMainForm::currentView() const
{
    // The remote window's view is used only while remote mode is on and that window exists;
    // otherwise the embedded browser.
    return m_engine->remoteMode() && m_remote ? m_remote->view() : Browser;
}

bool TMainForm::hasDocument() const { return m_documentLoaded; }

void TMainForm::GoClick()
{
    // Surrounding spaces are dropped, and an empty box does nothing. QUrl::fromUserInput turns a
    // bare host name into an http URL.
    const QString text = Address->currentText().trimmed();
    if (text.isEmpty())
        return;
    // While the record button reads "Stop Rec", the navigation is also handed to recordNavigation.
    if (BitBtn1->text() == QLatin1String("Stop Rec"))
        recordNavigation(text);
    currentView()->setUrl(QUrl::fromUserInput(text));
}

void TMainForm::StopClick() { currentView()->stop(); }

void TMainForm::StatusClick()
{
    Address->setEditText(QString::fromLatin1(kProductPage));
    GoClick();
}

void TMainForm::SpeedButton1Click()
{
    // Toggles between the full 60-pixel panel and a 5-pixel strip. The strip's own text is cleared
    // each time.
    Panel->setFixedHeight(Panel->height() == 60 ? 5 : 60);
    SpeedButton1->setText(QString());
    FormResize();
}

void TMainForm::SpeedButton2Click()
{
    const QString text = Address->currentText();
    if (text.trimmed().isEmpty())
        return; // nothing to keep

    // Duplicates are compared ignoring case: with "ABC" already listed, "abc" is not added.
    for (int i = 0; i < Address->count(); ++i)
        if (Address->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return;
    Address->addItem(text);
}

// Each switch handler only toggles the check state; the toggled connections do the rest.
void TMainForm::SpeedButton3Click() { SpeedButton3->setChecked(!SpeedButton3->isChecked()); }

void TMainForm::SpeedButton4Click() { SpeedButton4->setChecked(!SpeedButton4->isChecked()); }

void TMainForm::SpeedButton5Click() { SpeedButton5->setChecked(!SpeedButton5->isChecked()); }

void TMainForm::setUserAgent(const QString &ua)
{
    m_settings.userAgent = ua;
    // An empty agent means the browser's own.
    sharedProfile()->setHttpUserAgent(ua.isEmpty() ? m_defaultUserAgent : ua);
}

void TMainForm::Button23Click()
{
    QString value = m_settings.userAgent;
    // The input starts with the stored agent. Cancelling keeps the agent, and an empty answer
    // restores the browser's own.
    if (platform::prompter().input(QStringLiteral("Browser User Agent:"),
                                   QStringLiteral("User Agent:"), value))
        setUserAgent(value);
}

void TMainForm::Button24Click() { m_engine->enterRemoteMode(); }

// ---------------------------------------------------------------- registers

void TMainForm::setRegistersQuietly(const std::optional<QString> &text1,
                                    const std::optional<double> &zahl1,
                                    const std::optional<QString> &text2,
                                    const std::optional<double> &zahl2)
{
    // Values set here are not published through the DDE server.
    m_engine->setRegistersQuietly(text1, zahl1, text2, zahl2);
}

void TMainForm::Timer1Timer() { m_engine->step(); }

QString TMainForm::RechneAusdruck(const QString &text) { return m_engine->evaluate(text); }

// == outside control ==

bool TMainForm::loadScriptFile(const QString &path, int schedulerSlot)
{
    // The file name is shown with the platform's native separators.
    const auto text = platform::readTextFile(path);
    if (!text) {
        // Said in German with the file's name; the system's own reason would be English.
        QString error =
            (QFileInfo::exists(path) ? msg::ScriptFileUnreadable : msg::ScriptFileMissing)
                .arg(QDir::toNativeSeparators(path));
        // schedulerSlot counts from 0 and the message counts from 1, so slot 0 is shown as 1. A
        // negative slot adds no prefix.
        if (schedulerSlot >= 0)
            error = msg::SchedulerSlot.arg(QString::number(schedulerSlot + 1), error);
        platform::prompter().ask(msg::ErrorTitle.toString(), error, platform::Ok,
                                 platform::Icon::Critical);
        return false;
    }
    setScriptLines(ScriptLines(*text));
    return true;
}

void TMainForm::startRun(int firstIntervalMs) { m_engine->startRun(firstIntervalMs); }

void TMainForm::stopRun() { m_engine->stopRun(); }

void TMainForm::BitBtn2Click()
{
    // While a recording runs, the click is replayed once the recording ends.
    if (deferWhileRecording([this] { BitBtn2Click(); }))
        return;
    Memo1->setVisible(true);
    platform::FileDialogRequest r{QStringLiteral("Script ausf\u00fchren"), programFolder(),
                                  m_openDialogFileName, msg::ScriptFilter.toString(),
                                  QStringLiteral("zcr")};
    const QString path = platform::prompter().openFile(r);
    // A cancelled dialog or an unreadable file starts nothing and keeps the remembered path.
    if (path.isEmpty() || !loadScriptFile(path))
        return;
    m_openDialogFileName = path;
    Status->setText(msg::ScriptStarted.arg(path));
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" +++ ") + m_engine->domain());
    m_engine->resetMouseReference(false);
    // The first step comes after 1000 ms.
    startRun(1000);
}

void TMainForm::Button5Click()
{
    // F4, the "TEST" button and the outside control's TEST end up here.
    if (deferWhileRecording([this] { Button5Click(); }))
        return;
    // The caption doubles as the run state: STOPP while a test runs; any other caption starts a
    // test.
    if (Button5->text() != QLatin1String("STOPP")) {
        QString error;
        // The editor's text is first saved to the test script file. If saving fails, nothing
        // starts.
        if (!platform::writeTextFile(msg::TestScriptFile.toString(),
                                     platform::joinLines(scriptLines().lines(), true), &error)) {
            platform::prompter().ask(msg::ErrorTitle.toString(), error, platform::Ok,
                                     platform::Icon::Critical);
            return;
        }
        Memo1->setVisible(true);
        Status->setText(msg::TestScriptSaved.toString());
        Status->setText(msg::TestStarted.toString());
        m_engine->resetMouseReference(true);
        showStopCaption(true);
        // The first step waits the engine's current tempo rather than a full second.
        startRun(m_engine->timerTempo());
        return;
    }
    // After stopping, the saved test file is loaded back into the editor if it still exists.
    stopRun();
    if (QFileInfo::exists(msg::TestScriptFile.toString()))
        loadScriptFile(msg::TestScriptFile.toString());
}

bool TMainForm::startFromCommandLine(const QString &scriptArgument,
                                     const std::optional<double> &zahl1,
                                     const std::optional<QString> &text1,
                                     const std::optional<double> &zahl2,
                                     const std::optional<QString> &text2)
{
    // An unreadable script has already been reported by loadScriptFile; false tells the caller
    // nothing started.
    if (!loadScriptFile(scriptArgument))
        return false;
    Status->setText(msg::ScriptStarted.arg(scriptArgument));
    setWindowTitle(QFileInfo(scriptArgument).fileName() + QStringLiteral(" +++ ")
                   + m_engine->domain());
    // The registers are set quietly before the run, so the script starts with them.
    setRegistersQuietly(text1, zahl1, text2, zahl2);
    m_engine->resetMouseReference(true);
    startRun(1000);
    return true;
}

void TMainForm::loadAndStartScript(const QString &path)
{
    // The recording in the editor may not be replaced: the script waits for its end.
    if (deferWhileRecording([this, path] { loadAndStartScript(path); }))
        return;
    Memo1->setVisible(true);
    // The path is remembered even when loading fails.
    m_openDialogFileName = path;
    if (!loadScriptFile(path))
        return;
    // A new text replaces the run's script: an answer for the old one must not touch it.
    m_engine->dropPendingPageStep();
    Status->setText(msg::ScriptStarted.arg(path));
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" +++ ") + m_engine->domain());
    // When idle (caption TEST, in any case), the script is started as a test. While a test runs,
    // it simply continues with the new text.
    if (Button5->text().toUpper() == QLatin1String("TEST"))
        Button5Click();
}

void TMainForm::scheduledStart(int slot)
{
    // The path is captured now because m_openDialogFileName may change before a deferred call
    // runs; the deferred call puts it back first.
    const QString path = m_openDialogFileName;
    if (deferWhileRecording([this, path, slot] {
            m_openDialogFileName = path;
            scheduledStart(slot);
        }))
        return;
    Memo1->setVisible(true);
    // The slot is passed along so that a load error names it.
    if (!loadScriptFile(m_openDialogFileName, slot))
        return;
    setWindowTitle(QFileInfo(m_openDialogFileName).completeBaseName() + QStringLiteral(" +++ ")
                   + m_engine->domain());
    m_engine->resetMouseReference(false);
    m_engine->startKeepingInterval();
}

void TMainForm::applyCommandLine()
{
    const CommandLine cl = m_commandLine;
    switch (cl.form) {
    case CommandLine::Form::None: return;
    case CommandLine::Form::Brimmoral: {
        const QDir folder(programFolder());
        const QString demo = folder.filePath(QStringLiteral("Brimmoral_demo.zcr"));
        // The demo runs only if both the program file and the demo script are in the program
        // folder; otherwise nothing happens.
        if (!QFileInfo::exists(folder.filePath(QStringLiteral("brimmoral5.exe")))
            || !QFileInfo::exists(demo))
            return;
        m_openDialogFileName = demo;
        // The program quits when this script ends.
        m_engine->setQuitAtEnd(true);
        scheduledStart();
        return;
    }
    case CommandLine::Form::Automat: armScheduler(); return;
    // Both forms start the named script with the values given on the command line.
    case CommandLine::Form::Start:
    case CommandLine::Form::ScriptFile:
        startFromCommandLine(cl.script, cl.zahl1, cl.text1, cl.zahl2, cl.text2);
        return;
    case CommandLine::Form::ValuesOnly:
        setRegistersQuietly(cl.text1, cl.zahl1, cl.text2, cl.zahl2);
        return;
    }
}

bool TMainForm::startDdeServer()
{
    // A server that already exists is kept, so calling this again is harmless.
    if (m_dde)
        return true;
    DdeHooks hooks;
    // The hooks read and act on the form's current state each time they are called.
    hooks.registers = [this] { return DdeRegisters{text1(), text2(), zahl1(), zahl2()}; };
    hooks.testButtonCaption = [this] { return Button5->text(); };
    hooks.testToggle = [this] { Button5Click(); };
    hooks.quit = [this] { close(); };
    hooks.loadAndStartScript = [this](const QString &path) { loadAndStartScript(path); };
    m_dde = new DdeServer(hooks, this);
    // Only the register a command changed is published; values set quietly stay unpublished.
    connect(m_engine, &ScriptEngine::registerChanged, m_dde, [this](ScriptEngine::Register r) {
        // The name is picked by the enum's numeric value.
        static const char *const names[] = {"TEXT1", "TEXT2", "ZAHL1", "ZAHL2"};
        m_dde->registerChanged(QLatin1String(names[int(r)]));
    });
    // A server that fails to start is deleted, so a later call can try again.
    if (!m_dde->start()) {
        delete m_dde;
        m_dde = nullptr;
        return false;
    }
    return true;
}

} // namespace kelvoro
