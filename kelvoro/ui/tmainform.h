#pragma once
// Kelvoro's main window: the embedded browser, the script editor, the bottom bar with the address
// box and the run buttons, and the status bar. It hosts the click-script engine.
#include "kelvoro/core/commandline.h"
#include "kelvoro/core/drovanik.h"
#include "kelvoro/core/macroscheduler.h"
#include "kelvoro/core/scriptengine.h"
#include "kelvoro/ui/pagecommands.h"
#include "kelvoro/ui/pageloads.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;
class QListWidget;
class QMenu;

namespace platform {
class ScreenSaverBlock;
} // namespace platform

namespace kelvoro {

class RemoteBrowserWindow;
class RepaintPacer;
class DdeServer;
class MainFormPageHost;
class ElementLists;
class TForm1;

class TMainForm : public QMainWindow, private ScriptHost {
    Q_OBJECT
public:
    // hasArguments: the program was started with command-line arguments (no start page then).
    explicit TMainForm(bool hasArguments = false, QWidget *parent = nullptr);
    ~TMainForm() override;

    static QString programFolder();
    static QWebEngineProfile *sharedProfile();

    // The registers.
    double zahl1() const { return m_engine->zahl1(); }
    double zahl2() const { return m_engine->zahl2(); }
    QString text1() const { return m_engine->text1(); }
    QString text2() const { return m_engine->text2(); }
    // Start values from outside (command line): no signal, as the items stay empty until a script
    // command changes a register.
    void setRegistersQuietly(const std::optional<QString> &text1,
                             const std::optional<double> &zahl1,
                             const std::optional<QString> &text2,
                             const std::optional<double> &zahl2);
    ScriptEngine &engine() { return *m_engine; }

    // Status texts.
    QString statusText() const;             // the status panel `Status`
    QString statusBarText(int panel) const; // panels 0 and 1 of `StatusBar1`
    QString registerDisplay() const;        // `Label1`
    bool isRunning() const;                 // `BitBtn2` disabled
    bool isTimer1Active() const;
    bool screenSaverBlocked() const; // the window asked the desktop to keep the screen saver off
    bool isStepActive() const { return m_engine->busy(); }
    int timerTempo() const { return m_engine->timerTempo(); }
    bool ready() const { return m_engine->readyMode(); }
    bool remoteMode() const { return m_engine->remoteMode(); }
    QWebEngineView *browser() const { return Browser; }
    QWebEngineView *currentView() const; // the remote window's view in remote mode
    bool hasDocument() const override;
    const DrovanikSettings &settings() const { return m_settings; }
    DrovanikSettings &settings() { return m_settings; }
    QStringList addresses() const;
    QString userAgent() const { return m_settings.userAgent; }
    void setUserAgent(const QString &ua);

    // One step of the running script (the tick of `Timer1`).
    void Timer1Timer();
    // Returns the integer expression's value and shows it in test mode.
    QString RechneAusdruck(const QString &text);
    // One key event to the window that has the keyboard focus; message 256 presses, others release.
    void TasteSenden(int message, int key);

    // Shell handlers.
    void GoClick();
    void StopClick();
    void StatusClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void Button23Click();
    void Button24Click();
    void FormResize();
    bool flat(int speedButton) const; // 3, 4 or 5

    // == outside control ==
    // Execute: asks for a script file and starts it after 1000 ms.
    void BitBtn2Click();
    // TEST toggle: start from the editor (saved to "Test.zcr") or stop and restore it.
    void Button5Click();
    QString button5Caption() const;
    // Loads a script file into the editor; false (message shown, naming the scheduler's slot
    // when one started it) when it cannot be read.
    bool loadScriptFile(const QString &path, int schedulerSlot = -1);
    // The command line's START and script-file forms: load, values, first step after 1000 ms.
    bool startFromCommandLine(const QString &scriptArgument, const std::optional<double> &zahl1,
                              const std::optional<QString> &text1,
                              const std::optional<double> &zahl2,
                              const std::optional<QString> &text2);
    // The SCRIPT macro of the outside-control service.
    void loadAndStartScript(const QString &path);
    // The command line, taken from argv before QApplication; applied when the window is first
    // shown.
    void setCommandLine(const CommandLine &commandLine) { m_commandLine = commandLine; }
    // The outside-control service on the session bus; false when there is no bus.
    bool startDdeServer();
    DdeServer *ddeServer() const { return m_dde; }
    // The scheduled start: the script named by the Execute dialog's file name, timer interval kept;
    // slot is the scheduler's slot that fell due (none for the demo start).
    void scheduledStart(int slot = -1);
    bool beendenAmScriptende() const { return m_engine->quitAtEnd(); }
    bool loadInFlight() const;
    // How long a load may pause the steps before they go on regardless.
    void setLoadPauseLimit(int ms) { m_loads->setPauseLimit(ms); }
    // Starts the loaded editor text with the given first interval (Execute: 1000, TEST: the tempo).
    void startRun(int firstIntervalMs);
    // Stops a run: timer off, buttons idle; a late page answer of the stopped run is ignored.
    void stopRun();

    // == recorder and editor ==
    // Record toggle: starts the recorder loop (returns when it ends) or ends a running one.
    void BitBtn1Click();
    bool recording() const { return FAufnahmeLaeuft; }
    // From "Record" until its save dialog is closed: nothing starts a script meanwhile.
    bool recorderBusy() const { return FAufnahmeLaeuft || m_recorderSaving; }
    // Template buttons 8..22: insert their lines in front of the caret line ("Exec" appends).
    void templateClick(int button);
    // Speichern: save dialog (proposing the loaded file), then the editor to the chosen file.
    bool saveScriptWithDialog();
    // recorded: the dialog at the end of a recording, which proposes the last saved file.
    bool saveScriptWithDialog(bool recorded);

    // == element lists and macro scheduler ==
    ElementLists *elementLists() const { return m_elementLists; }
    QString frame() const { return m_engine->frame(); } // FFrame
    // Element report request: served by the next tick of Timer1, two seconds later.
    void Panel1Click();
    void ElementanderMousePosition1Click();
    // "Automat": the dialog; OK arms the scheduler, anything else disarms it.
    void BitBtn3Click();
    // The scheduler's tick (Timer2, every second).
    void Timer2Timer();
    TForm1 *macroDialog() const { return m_makros; }
    MacroScheduler &macroScheduler() { return m_scheduler; }

signals:
    void registersChanged();
    void scriptEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void FormCreate();
    void FormShow();
    void FormClose();
    void wireView(QWebEngineView *view);
    // What every page shown in view needs: the page library, the load gate, the popup switch.
    void wirePage(QWebEngineView *view);
    void updateStatusPanel0();
    void setRemoteMode(bool on) { m_engine->setRemoteMode(on); }

    // The script host.
    QString scriptText() const override;
    void setScriptText(const QString &text) override;
    std::optional<QString> scriptLine(int i) const override;
    bool replaceScriptLine(int i, const QString &text) override;
    void setScriptVisible(bool visible) override;
    void setSourceViewVisible(bool visible) override;
    void setSourceViewText(const QString &text) override;
    void setStatus(const QString &text) override;
    void setStatusBarMessage(const QString &text) override;
    void setRegisterDisplay(const QString &text) override;
    void setTitle(const QString &text) override;
    void setApplicationTitle(const QString &text) override;
    void showRunning(bool running) override;
    void showStopCaption(bool stop) override;
    bool stepTimerActive() const override;
    void setStepTimerActive(bool active) override;
    void setStepInterval(int ms) override;
    bool pageLoadInFlight() const override { return loadInFlight(); }
    QPoint cursorPosition() const override;
    bool mouseBreakArmed() const override { return !flat(3); }
    void setMouseBreakArmed(bool armed) override;
    void setPopupsBlocked(bool blocked) override;
    void setRightButtonClicks(bool right) override;
    void setPresentation(bool on) override;
    QSize browserSize() const override;
    int scriptPanelWidth() const override;
    int elementPanelWidth() const override;
    void setScriptPanelWidth(int width) override;
    void setElementPanelWidth(int width) override;
    void minimizeWindows() override;
    void bringToFront() override;
    void showRemoteBrowser(bool on) override;
    void closeWindow() override { close(); }
    void navigate(const QString &address) override;
    QString documentDomain() const override;
    void runPageCommand(Command command, const QString &filledLine, const QStringList &scriptLines,
                        PageCommandDone done) override;
    void findElementIndex(const QString &text,
                          std::function<void(std::optional<int>)> done) override;
    void readElementText(const QString &index, bool inner, std::function<void()> done) override;
    void showElementReport() override;
    void click(const QPoint &global) override;
    void sendKey(int message, int key) override { TasteSenden(message, key); }
    QString openedScriptPath() const override { return m_openDialogFileName; }
    void dataFileWritten(const QString &path) override { m_saveDialogFileName = path; }

    ScriptLines scriptLines() const;
    void setScriptLines(const ScriptLines &lines);

public:
    // Removes line i of the script editor, leaving the other lines as they are.
    bool removeScriptLine(int i) override;

    // Controls (object names as the window's design has them).
    QWebEngineView *Browser = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QWidget *Panel6 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel = nullptr;
    QComboBox *Address = nullptr;
    QPushButton *Go = nullptr;
    QPushButton *Stop = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button23 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QLabel *Panel1 = nullptr;
    QLabel *Status = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *WebProgress = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QMenu *PopupMenu1 = nullptr;

private:
    void buildElementLists();
    void armScheduler();
    QString maskedText2(QString text) const; // TEXT2 never shown in clear
    ElementLists *m_elementLists = nullptr;
    TForm1 *m_makros = nullptr;
    SteadyClock m_steadyClock;
    MacroScheduler m_scheduler{&m_steadyClock};
    QLabel *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr;
    QTimer *m_statusTimer = nullptr;
    platform::ScreenSaverBlock *m_screenSaver = nullptr; // held while the window is active
    RepaintPacer *m_editorPacer = nullptr; // the editor's repaints while a script runs
    ScriptEngine *m_engine = nullptr;
    QPointer<RemoteBrowserWindow> m_remote;
    std::unique_ptr<PageCommandHost> m_pageHost;
    PageCommandHost &pageHost();
    DdeServer *m_dde = nullptr;
    CommandLine m_commandLine;
    // The main-frame loads of the views, for the page-load gate.
    PageLoadWatch *m_loads = nullptr;
    void applyCommandLine();
    QString m_defaultUserAgent;
    DrovanikSettings m_settings;
    bool m_hasArguments = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_documentLoaded = false;
    QString m_openDialogFileName;
    QString m_saveDialogFileName;

    bool m_shiftDown = false;
    // After a load the browser drops key presses and clicks until it has shown the new document
    // (it holds the old picture until then). Input waits for a probe key to reach the page.
    static constexpr int kInputWaitMs = 2000;  // the longest input waits for a new document
    QSet<const QWebEngineView *> m_takesInput; // views whose document has taken a probe
    void waitUntilPageTakesInput(QWebEngineView *view);
    // target, or when it takes a page's input the widget that does so once the page takes
    // input; nullptr when the view went away meanwhile.
    QWidget *afterPageTakesInput(QWidget *target);

    // == recorder and editor ==
    void buildEditorButtons(QWidget *panel);
    void recorderPresses(); // writes the presses and keys seen since the last poll, in order
    struct RecordedPress {
        QPoint global;
        bool intoPage = false; // a press on the page (not a drag, not beside it)
    };
    struct RecordedKey {
        bool press = false;
        int qtKey = 0;
        QString text;
        bool shift = false;
        QPoint cursor;
        bool intoPage = false; // typed into the page: its field's kind is asked first
    };
    struct RecordedEvent {
        std::optional<RecordedPress> press;
        std::optional<RecordedKey> key;
    };
    void recordPress(const RecordedPress &press);
    void recordKey(const RecordedKey &key);
    void recordNavigation(const QString &address);
    void appendRecordedLine(const QString &line);
    QString recordedSeconds() const;
    void addDialogTime();
    bool pageHasTextSelection(bool intoPage); // clears the selection when there is one
    struct KeyField {
        bool password = true; // a field that cannot be told counts as one
        QString field;
    };
    KeyField pageKeyField(); // the kind of field the oldest untaken key went to
    bool FAufnahmeLaeuft = false;
    QDateTime FLetzteAufnahme;
    QList<RecordedEvent> m_recordedEvents; // seen by the filter, not yet written
    QSet<int> m_keysDown;                  // keys whose press was written as EINGABE:
    QString m_passwordField; // the password field whose EINFUEGEN:[TEXT2] is in the script
    QPoint m_recorderCursor; // the cursor as the filter last saw it
    QObject *m_recorderFilter = nullptr;
    bool m_recorderSaving = false; // the save dialog at the end of a recording is open
    // Starts asked for while the recorder was busy, done in order once it has ended.
    QList<std::function<void()>> m_afterRecording;
    // True when the recorder is busy: then start() runs once the recording has ended.
    bool deferWhileRecording(std::function<void()> start);
    void runDeferredStarts();
    friend class RecorderFilter;

    friend class RemoteBrowserWindow;
    friend class MainFormPageHost;
};

} // namespace kelvoro
