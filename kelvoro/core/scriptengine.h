#pragma once
// The click-script engine: runs the script of the editor one line per tick of the step timer.
// It holds the whole run state (busy flag, run token, switches, waits, registers) and reaches
// the window, the editor and the page only through ScriptHost, so that it runs without a window.
#include "kelvoro/core/scriptlogic.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTimer;

namespace kelvoro {

// Which register display a command asks for after it changed registers.
enum class RegisterDisplay {
    Texts,   // all four registers, then the title from the opened script
    Numbers, // the two numbers
};

// How a page command ended.
struct PageCommandOutcome {
    enum class Ending {
        Resume,          // consume (the listed lines) and switch the timer on
        ResumeIfRunning, // the same, then the timer gate: on only while a run is active
        CatchAll,        // the step failed: "Fehler in Timerfunktion!", line 0 stays
    };
    Ending ending = Ending::Resume;
    // Indexes into the script lines given to the command (0 = the command line), ascending.
    QList<int> deleteLines;
};
using PageCommandDone = std::function<void(const PageCommandOutcome &)>;

// What the engine needs of the window around it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // The script editor and the source view.
    virtual QString scriptText() const = 0;
    virtual void setScriptText(const QString &text) = 0;
    // Line i of the script (as ScriptLines counts them); nullopt when there is none. An editor may
    // read, remove or replace just that line instead of taking the whole text apart.
    virtual std::optional<QString> scriptLine(int i) const
    {
        const ScriptLines lines(scriptText());
        if (i < 0 || i >= lines.count())
            return std::nullopt;
        return lines.line(i);
    }
    // Removes line i; false when there is none.
    virtual bool removeScriptLine(int i)
    {
        ScriptLines lines(scriptText());
        if (!lines.removeLine(i))
            return false;
        setScriptText(lines.toText());
        return true;
    }
    // Replaces line i with text (no line break in it); false when there is none.
    virtual bool replaceScriptLine(int i, const QString &text)
    {
        ScriptLines lines(scriptText());
        if (i < 0 || i >= lines.count())
            return false;
        lines.setLine(i, text);
        setScriptText(lines.toText());
        return true;
    }
    virtual void setScriptVisible(bool visible) = 0;
    virtual void setSourceViewVisible(bool visible) = 0;
    virtual void setSourceViewText(const QString &text) = 0;

    // Status texts and the run controls.
    virtual void setStatus(const QString &text) = 0; // the status panel
    virtual void
    setStatusBarMessage(const QString &text) = 0; // the message panel of the status bar
    virtual void setRegisterDisplay(const QString &text) = 0;
    virtual void setTitle(const QString &text) = 0;
    // The program's name as the desktop shows it (task bar), beside the window title.
    virtual void setApplicationTitle(const QString &text) { Q_UNUSED(text); }
    virtual void showRunning(bool running) = 0;  // the Execute button is off while a run is active
    virtual void showStopCaption(bool stop) = 0; // the test button reads "STOPP" instead of "TEST"

    // The step timer.
    virtual bool stepTimerActive() const = 0;
    virtual void setStepTimerActive(bool active) = 0; // start only restarts a stopped timer
    virtual void setStepInterval(int ms) = 0;
    virtual bool pageLoadInFlight() const = 0;

    // Mouse, switches and layout of the window.
    virtual QPoint cursorPosition() const = 0;
    virtual bool mouseBreakArmed() const = 0; // moving the mouse ends the run
    virtual void setMouseBreakArmed(bool armed) = 0;
    virtual void setPopupsBlocked(bool blocked) = 0;
    virtual void setRightButtonClicks(bool right) = 0;
    virtual void setPresentation(bool on) = 0;
    virtual QSize browserSize() const = 0;
    virtual int scriptPanelWidth() const = 0;
    virtual int elementPanelWidth() const = 0;
    virtual void setScriptPanelWidth(int width) = 0;
    virtual void setElementPanelWidth(int width) = 0;
    virtual void minimizeWindows() = 0;
    virtual void bringToFront() = 0;
    virtual void showRemoteBrowser(bool on) = 0;
    virtual void closeWindow() = 0;

    // The page.
    virtual void navigate(const QString &address) = 0;
    virtual bool hasDocument() const = 0;
    virtual QString documentDomain() const = 0;
    // Runs a command on the loaded page; done is called once, also after the engine stopped.
    // scriptLines: line 0 is the command; the page searches get the lines after it too.
    virtual void runPageCommand(Command command, const QString &filledLine,
                                const QStringList &scriptLines, PageCommandDone done) = 0;
    // The source index of the first element whose outer text is text; nullopt when none can be
    // searched.
    virtual void findElementIndex(const QString &text,
                                  std::function<void(std::optional<int>)> done) = 0;
    // Reads the inner or outer text of element index into the engine's element text.
    virtual void readElementText(const QString &index, bool inner, std::function<void()> done) = 0;
    virtual void showElementReport() = 0;

    // Input as the user's own: a click at a screen point, a key press (message 256) or release.
    virtual void click(const QPoint &global) = 0;
    virtual void sendKey(int message, int key) = 0;

    // The script file the user opened last (titles), and a data file just written (save proposal).
    virtual QString openedScriptPath() const = 0;
    virtual void dataFileWritten(const QString &path) = 0;
};

class ScriptEngine : public QObject {
    Q_OBJECT
public:
    enum class Register {
        Text1,
        Text2,
        Zahl1,
        Zahl2
    };

    explicit ScriptEngine(ScriptHost &host, QObject *parent = nullptr);
    ~ScriptEngine() override;

    // One step of the running script (the tick of the step timer).
    void step();

    // Run control.
    // Starts the loaded editor text with the given first interval.
    void startRun(int firstIntervalMs);
    // Starts without touching the interval (the scheduled start).
    void startKeepingInterval();
    // Stops a run: timer off, buttons idle; a late page answer of the stopped run is ignored.
    void stopRun();
    // The editor got a new script: a page step of the old one is dropped.
    void dropPendingPageStep();
    // The mouse-break reference is taken now; resample: again at the first step.
    void resetMouseReference(bool resample);
    bool running() const { return m_running; }
    bool busy() const { return m_busy; }
    // How long a step waits for the page before it fails as the catch-all does.
    void setPageStepTimeout(int ms) { m_pageStepTimeoutMs = ms; }

    // The step timer gate: on is refused while a page loads under READYON.
    void setStepTimerEnabled(bool on);
    // The timer on only while a run is active.
    void resumeIfRunning();

    // Remote mode: the second browser window over the embedded one.
    void setRemoteMode(bool on);
    void enterRemoteMode(); // the REMOTE button
    bool remoteMode() const { return m_remoteMode; }

    // Switches and settings of the run.
    int timerTempo() const { return m_timerTempo; }
    bool readyMode() const { return m_ready; }
    bool testMode() const { return m_testMode; }
    bool quitAtEnd() const { return m_quitAtEnd; }
    void setQuitAtEnd(bool on) { m_quitAtEnd = on; }
    QString frame() const { return m_frame; }
    // Whether the value of the page command being handed to the host came from a placeholder:
    // such a value may fill a field but never choose a file for a file field.
    bool pageValueFromPlaceholder() const { return m_pageValueFromPlaceholder; }
    // The element lists chooses the frame too.
    void setFrame(const QString &frame) { m_frame = frame; }
    bool designMode() const { return m_draft; }
    // The element report replaces the next step (the window sets that step's delay).
    void requestElementReport() { m_elementReportDue = true; }
    bool elementReportDue() const { return m_elementReportDue; }
    QString elementText() const { return m_elementText; }
    void setElementText(const QString &text) { m_elementText = text; }
    QString domain() const { return m_domain; }
    int runtimeVersion() const { return m_runtimeVersion; }

    // Shared with the recorder: the mouse watch and the start of the last dialog.
    QPoint mouseReference() const { return m_mouseReference; }
    void setMouseReference(const QPoint &p) { m_mouseReference = p; }
    QPoint mousePosition() const { return m_mousePosition; }
    void setMousePosition(const QPoint &p) { m_mousePosition = p; }
    QDateTime dialogStart() const { return m_dialogStart; }
    void setDialogStart(const QDateTime &t) { m_dialogStart = t; }

    // The registers. Every change by a script command emits registersChanged().
    QString text1() const { return m_text1; }
    QString text2() const { return m_text2; }
    double zahl1() const { return m_zahl1; }
    double zahl2() const { return m_zahl2; }
    QString registerText(int n) const { return n == 1 ? m_text1 : m_text2; }
    double registerNumber(int n) const { return n == 1 ? m_zahl1 : m_zahl2; }
    void setTextRegister(Register r, const QString &value);
    void setNumberRegister(Register r, double value);
    // Start values from outside (command line): no signal.
    void setRegistersQuietly(const std::optional<QString> &text1,
                             const std::optional<double> &zahl1,
                             const std::optional<QString> &text2,
                             const std::optional<double> &zahl2);
    // Shows the registers in the register display (TEXT2 masked).
    void showRegisters(RegisterDisplay display);
    // The same after a command changed them; the texts also title the window with the opened
    // script.
    void registersUpdated(RegisterDisplay display);

    // The text with every occurrence of TEXT2 (a password, as a rule) masked: for whatever is
    // shown, told or logged.
    QString masked(QString text) const;
    static constexpr char kMaskedSecret[] = "********";
    // The filled line of the page command in progress as a box or status may show it: the line
    // with TEXT2 masked before it was filled in; any other line masked.
    QString shownLine(const QString &line) const;

    // The integer expression's value; shown in test mode.
    QString evaluate(const QString &text);

signals:
    void registersChanged();
    // The one register a command changed.
    void registerChanged(kelvoro::ScriptEngine::Register which);
    void scriptEnded();

private:
    enum class End {
        ConsumeResume,
        KeepResume,
        ConsumeResumeIfRunning,
        KeepResumeIfRunning,
        Done
    };
    void endStep(End end);
    void endOfScript();
    void catchAll();
    ScriptLines scriptLines() const;
    void setScriptLines(const ScriptLines &lines);
    void deleteLine(int i);

    void runStep();
    void runCommand(Command c, const QString &raw);
    void runFilledCommand(Command c, const QString &raw);
    bool passElementGate(); // false without a page: the status says so
    void runElementStage(Command c, const QString &raw);
    void runUrlLine(const QString &address);
    void runJump(const QString &path);
    void runWaitClick(const QString &raw);
    void runCondition(bool numbers, const QString &op);
    void runDataFile(Command c, const QString &raw);
    void runInputBox(Command c, const QString &raw);
    void runKeyLine(const QString &raw);
    void runPageCommand(Command c, const QString &raw);
    void dataFileFailed(const QString &path, const QString &error);
    // forShow: TEXT2 goes in masked (a line to be shown).
    QString fill(const QString &text, bool forShow = false) const;
    // An EXECFUNC: line: every value goes in as data of the page code at its spot.
    QString fillPageCode(const QString &raw, bool forShow = false) const;
    // The argument of a page placeholder, with the number placeholders inside it filled.
    QString argumentOf(const PlaceholderSpan &s) const;
    QString placeholderValue(const PlaceholderSpan &s) const;

    // Page placeholders ([INDEX, [INNERTEXT, [OUTERTEXT) are resolved into m_pageValues before
    // the command runs; done checks its token itself.
    void resolvePagePlaceholders(std::shared_ptr<QList<PlaceholderSpan>> spans,
                                 std::function<void()> done);

    // Page steps: a command that waits for the page calls beginPageStep() and returns; the busy
    // flag stays set and the timer off until finishPageStep(token, end). A late answer of a
    // stopped or replaced run, or after the time-out, changes nothing; the time-out ends the
    // step as the catch-all does.
    quint64 beginPageStep();
    bool pageStepCurrent(quint64 token) const;
    bool finishPageStep(quint64 token, End end);
    void pageStepTimedOut(quint64 token);
    void cancelPageStep();

    ScriptHost &m_host;
    QTimer *m_pageStepTimer = nullptr;
    int m_pageStepTimeoutMs = 10000;

    int m_runtimeVersion = 5;
    int m_timerTempo = 100;
    bool m_running = false;
    bool m_busy = false;
    bool m_ready = true;
    bool m_inFront = true;
    bool m_draft = false;
    bool m_quitAtEnd = false;
    bool m_remoteMode = false;
    bool m_testMode = false;
    bool m_elementReportDue = false;
    bool m_pageValueFromPlaceholder = false;
    QPoint m_mouseReference;
    QPoint m_mousePosition;
    QString m_frame;
    QString m_elementText;
    QString m_domain;
    QElapsedTimer m_lastClick; // monotonic
    QDateTime m_dialogStart;
    double m_zahl1 = 0;
    double m_zahl2 = 0;
    QString m_text1;
    QString m_text2;

    quint64 m_runToken = 1;
    quint64 m_stepToken = 0;              // the run token at the start of the current step
    quint64 m_pageStepToken = 0;          // the token of the page step in progress, 0 when none
    QHash<QString, QString> m_pageValues; // resolved page placeholders of the current step
    QString m_pageLine;                   // the filled line of the last page command
    QString m_shownPageLine;              // the same with TEXT2 masked before filling
};

} // namespace kelvoro
