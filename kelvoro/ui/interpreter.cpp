// The step handler of TMainForm: one line of the script per tick of Timer1.
#include "kelvoro/ui/remotebrowser.h"
#include "kelvoro/ui/tmainform.h"

#include "platform/prompter.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QComboBox>

#include <stdexcept>

namespace kelvoro {

namespace {
// A command that cannot do its job: caught by the step's catch-all.
struct StepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws StepFailure, which derives from std::runtime_error. That lets both the catch in
// Timer1Timer and the one in the page-step callback route it to catchAll. The message text itself
// is never shown, because catchAll writes a fixed text.
[[noreturn]] void fail(const char *what) { throw StepFailure(what); }

// The status text that passElementGate sets when there is no document to work on.
const char kNoDocument[] = "Laden Sie zuerst ein Seite oder verwenden Sie ein anderes Script";

// Builds the key for m_pageValues from the numeric kind and the argument, joined by the character
// 0x1F. Two placeholders of the same kind with different arguments therefore get separate entries:
// kind 5 with argument "x" gives "5", 0x1F, "x".
QString pageValueKey(const PlaceholderSpan &s) { return QString::number(int(s.kind)) + QLatin1Char('\x1f') + s.argument; }

// What the classic key lookup gives for a character: the key code, 0x100 for shift.
int virtualKeyForChar(QChar c)
{
    // Lower-case letters map to the code of their upper-case letter: 'a' (97) gives 65.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return c.unicode() - 32;
    // Upper-case letters get their own code plus the 0x100 flag: 'A' gives 0x100 | 65 = 321.
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return 0x100 | c.unicode();
    // Digits keep their character code: '7' gives 55.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode();
    // Only space and these four punctuation characters have fixed codes. Every other character
    // gives -1.
    switch (c.unicode()) {
    case ' ': return 0x20;
    case ',': return 0xBC;
    case '.': return 0xBE;
    case '-': return 0xBD;
    case '+': return 0xBB;
    default: return -1;
    }
}
} // namespace

// ---------------------------------------------------------------- timer gate and endings

bool TMainForm::loadInFlight() const
{
    // Gives true as soon as one entry is still non-null. An empty list, or one whose entries are
    // all null, gives false.
    for (const auto &view : m_loadsInFlight)
        if (view)
            return true;
    return false;
}

// The one place that starts or stops Timer1, so the READYON load check applies to every resume
// path.
void TMainForm::setTimer1Enabled(bool on)
{
    // Qt restarts a running timer on start(): only start one that is off. While a page loads
    // under READYON nothing restarts the steps; the end of the load does.
    if (on && FReady && loadInFlight())
        on = false;
    if (on) {
        if (!Timer1->isActive())
            Timer1->start();
    } else {
        // Stopping an inactive QTimer does nothing, so this branch needs no isActive check.
        Timer1->stop();
    }
}

// endOfScript re-enables BitBtn2. While BitBtn2 is enabled the timer stays off; while it is
// disabled the steps resume, still subject to the load check in setTimer1Enabled.
void TMainForm::applyTimerGate() { setTimer1Enabled(!BitBtn2->isEnabled()); }

// The script lives only as Memo1's text. Each call parses it afresh, so edits made between ticks
// are seen by the next step.
ScriptLines TMainForm::scriptLines() const { return ScriptLines(Memo1->toPlainText()); }

void TMainForm::setScriptLines(const ScriptLines &lines) { Memo1->setPlainText(lines.toText()); }

// Memo1 is rewritten only when removeLine returns true.
void TMainForm::deleteLine(int i)
{
    ScriptLines l = scriptLines();
    if (l.removeLine(i))
        setScriptLines(l);
}

void TMainForm::endStep(End end)
{
    if (m_stepToken != m_runToken) {
        // The run was stopped or replaced while this step ran: leave script and timer alone.
        FSchrittAktiv = false;
        return;
    }
    switch (end) {
    // The line is done: drop it and resume without looking at BitBtn2.
    case End::ConsumeResume:
        deleteLine(0);
        setTimer1Enabled(true);
        break;
    case End::KeepResume:
        setTimer1Enabled(true);
        break;
    // These two variants resume only if applyTimerGate finds the script still running.
    case End::ConsumeResumeIfRunning:
        deleteLine(0);
        applyTimerGate();
        break;
    case End::KeepResumeIfRunning:
        applyTimerGate();
        break;
    // Script and timer are left as the command left them. Timer1Timer already stopped the timer.
    case End::Done:
        break;
    }
    FSchrittAktiv = false;
}

void TMainForm::catchAll()
{
    // If the failing step had started a page step, clearing its token makes a late answer return
    // early in the callback. Stopping the time-out timer ends the wait.
    if (m_pageStepToken == m_stepToken) {
        m_pageStepToken = 0;
        m_pageStepTimer->stop();
    }
    m_panel1->setText(QStringLiteral("Fehler in Timerfunktion!"));
    // The failing line is kept, so a still-running script retries the same line at the next tick.
    endStep(End::KeepResumeIfRunning);
}

void TMainForm::endOfScript()
{
    // Raising the run token makes any step or page answer that captured the old value leave the
    // script and timer alone.
    ++m_runToken;
    setTimer1Enabled(false);
    BitBtn2->setEnabled(true);
    Button5->setText(QStringLiteral("TEST"));
    setWindowTitle(FDomain);
    FSchrittAktiv = false;
    emit scriptEnded();
    // Closing happens only after scriptEnded has been emitted.
    if (FBeendenAmScriptende)
        close();
}

// ---------------------------------------------------------------- the step

void TMainForm::Timer1Timer()
{
    // Guards against re-entry. A tick arriving while a step still waits, for page values or inside
    // processEvents or a message box, returns at once.
    if (FSchrittAktiv)
        return;
    FSchrittAktiv = true;
    // Snapshot of the run, so endStep can tell whether endOfScript or a new run came in meanwhile.
    m_stepToken = m_runToken;
    // Timer1 is off for the whole step. Each ending turns it back on as needed.
    setTimer1Enabled(false);
    // A changed FTimerTempo takes effect from the next start of Timer1.
    Timer1->setInterval(FTimerTempo);
    // Page values belong to one line only. Clearing them keeps placeholderValue from reusing
    // values fetched for an earlier line.
    m_pageValues.clear();
    try {
        runStep();
    } catch (const std::exception &) {
        catchAll();
    }
}

void TMainForm::runStep()
{
    // A pending element-report request takes a whole step and leaves the script line untouched.
    if (FElementAnMaus) {
        FElementAnMaus = false;
        elementReport();
        endStep(End::KeepResumeIfRunning);
        return;
    }
    const QPoint sample = QCursor::pos();
    // An x of -10 in FMausPosition makes this sample the reference.
    if (FMausPosition.x() == -10)
        FMausReferenz = sample;
    FMausPosition = sample;
    // A cursor away from the reference, with flat(3) false, clears Memo1. The script read a few
    // lines below then comes from the emptied memo.
    if (sample != FMausReferenz && !flat(3)) {
        Memo1->clear();
        Status->setText(QStringLiteral("Abbruch durch Benutzer"));
    }
    // Shows STOPP while steps run; endOfScript sets it back to TEST.
    Button5->setText(QStringLiteral("STOPP"));
    const ScriptLines lines = scriptLines();
    if (lines.isEmpty()) {
        endOfScript();
        return;
    }
    // raw still holds its placeholders. Each command fills only the parts it uses.
    const QString raw = workingLine(lines.line(0));
    runCommand(recogniseCommand(raw), raw);
}

// Handles the commands that need neither the page nor placeholders. A break reaches
// endStep(End::ConsumeResume) at the end.
void TMainForm::runCommand(Command c, const QString &raw)
{
    switch (c) {
    case Command::Comment: break;
    // Counts down in place. With WARTEZEIT:3 the line becomes WARTEZEIT:2, then WARTEZEIT:1, and
    // at the third tick left is 0 and the line is consumed. A value of 1 or less is consumed at
    // once.
    case Command::Wartezeit: {
        const auto n = scriptInteger(cutThrough(raw, QLatin1Char(':')));
        if (!n)
            fail("WARTEZEIT");
        const int left = *n - 1;
        if (left > 0) {
            ScriptLines l = scriptLines();
            l.setLine(0, QStringLiteral("WARTEZEIT:%1").arg(left));
            setScriptLines(l);
            endStep(End::KeepResume);
            return;
        }
        break;
    }
    case Command::KeinAbbruch: SpeedButton3->setChecked(false); break;
    // The reference becomes the cursor position now, so only later moves count.
    case Command::MausAbbruch:
        FMausReferenz = QCursor::pos();
        SpeedButton3->setChecked(true);
        break;
    // Consumes its line and re-enables Timer1 itself before minimizing. The remote window is
    // minimized too in remote mode.
    case Command::WaMinimize:
        deleteLine(0);
        setTimer1Enabled(true);
        FSchrittAktiv = false;
        showMinimized();
        if (FRemoteModus && m_remote)
            m_remote->showMinimized();
        return;
    case Command::ReadyOn: FReady = true; break;
    case Command::ReadyOff: FReady = false; break;
    // Shrinks both side panels and the top panel to 5 pixels.
    case Command::PraesentationOn:
        Panel2->setFixedWidth(5);
        Panel6->setFixedWidth(5);
        Panel->setFixedHeight(5);
        SpeedButton1->setText(QString());
        SpeedButton3->setChecked(false);
        FormResize();
        break;
    case Command::PraesentationOff:
        Panel2->setFixedWidth(200);
        Panel6->setFixedWidth(200);
        // Only a top panel still exactly 5 pixels high triggers SpeedButton1Click.
        if (Panel->height() == 5)
            SpeedButton1Click();
        SpeedButton3->setChecked(false);
        break;
    case Command::EntwurfOn: FEntwurf = true; break;
    case Command::EntwurfOff: FEntwurf = false; break;
    case Command::InFrontOn: FImVordergrund = true; break;
    case Command::InFrontOff: FImVordergrund = false; break;
    case Command::TestOn: FTestModus = true; break;
    case Command::TestOff: FTestModus = false; break;
    case Command::MemoOn: Memo1->setVisible(true); break;
    case Command::MemoOff: Memo1->setVisible(false); break;
    case Command::Memo2On: Memo2->setVisible(true); break;
    case Command::Memo2Off: Memo2->setVisible(false); break;
    // The line is consumed before Button24Click. End::Done leaves Timer1 as Timer1Timer left it,
    // that is off, unless Button24Click starts it.
    case Command::RemoteModeOn:
        deleteLine(0);
        Button24Click();
        endStep(End::Done);
        return;
    case Command::RemoteModeOff:
        if (FRemoteModus)
            setRemoteMode(false);
        break;
    // SpeedButton4 is checked for POPUP OFF and unchecked for POPUP ON.
    case Command::PopupOn: SpeedButton4->setChecked(false); break;
    case Command::PopupOff: SpeedButton4->setChecked(true); break;
    case Command::RightButtonOn: SpeedButton5->setChecked(true); break;
    case Command::RightButtonOff: SpeedButton5->setChecked(false); break;
    default: {
        // Page placeholders need the page; their values are fetched before the command runs.
        QList<PlaceholderSpan> page;
        for (const PlaceholderSpan &s : findPlaceholders(raw))
            if (isPagePlaceholder(s.kind))
                page.append(s);
        if (page.isEmpty()) {
            runFilledCommand(c, raw);
            return;
        }
        // A page step: busy flag set and Timer1 off until the values are there or the time-out.
        const quint64 token = beginPageStep();
        // c and raw are captured by value because this step returns before the page values arrive.
        resolvePagePlaceholders(page, [this, c, raw, token] {
            // Returns for a zero token, for a page step cleared by catchAll or the time-out, and
            // for a run ended by endOfScript.
            if (token == 0 || token != m_pageStepToken || token != m_runToken)
                return; // stopped, replaced or timed out meanwhile
            // Clears the page step before the command runs, so a second answer with the same token
            // is ignored.
            m_pageStepToken = 0;
            m_pageStepTimer->stop();
            // The callback runs outside Timer1Timer's try block, so it needs its own catch.
            try {
                runFilledCommand(c, raw);
            } catch (const std::exception &) {
                catchAll();
            }
        });
        return;
    }
    }
    endStep(End::ConsumeResume);
}

// Registers and widget sizes are read at fill time. Only Index, InnerText and OuterText come from
// m_pageValues.
QString TMainForm::placeholderValue(const PlaceholderSpan &s) const
{
    switch (s.kind) {
    case PlaceholderKind::NetVersion: return QString::number(FNetVersion);
    case PlaceholderKind::Text1: return FText1;
    case PlaceholderKind::Text2: return FText2;
    case PlaceholderKind::Zahl1: return numberText(FZahl1);
    case PlaceholderKind::Zahl2: return numberText(FZahl2);
    case PlaceholderKind::Index:
    case PlaceholderKind::InnerText:
    case PlaceholderKind::OuterText: {
        const auto it = m_pageValues.constFind(pageValueKey(s));
        if (it != m_pageValues.constEnd())
            return it.value();
        // Without a fetched value, Index gives empty text while InnerText and OuterText fall back
        // to FElementText.
        return s.kind == PlaceholderKind::Index ? QString() : FElementText;
    }
    case PlaceholderKind::BrowserHeight: return QString::number(Browser->height());
    case PlaceholderKind::BrowserWidth: return QString::number(Browser->width());
    case PlaceholderKind::ScriptWidth: return QString::number(Panel6->width());
    case PlaceholderKind::ElementWidth: return QString::number(Panel2->width());
    }
    // Reached only for a kind value outside the listed cases.
    return QString();
}

QString TMainForm::fill(const QString &text) const
{
    // Replaces each placeholder found in the text by placeholderValue's result for it.
    return applyPlaceholders(text, findPlaceholders(text), [this](const PlaceholderSpan &s) { return placeholderValue(s); });
}

QString TMainForm::RechneAusdruck(const QString &text)
{
    const QString r = rechneAusdruck(text);
    // In test mode each computed number is shown in a box before it is used, which holds the step
    // until the box is closed.
    if (FTestModus)
        platform::prompter().message(r + QStringLiteral(" => diese Zahl wurde berechnet!"));
    return r;
}

// Runs a command once its page placeholders are in m_pageValues. A break consumes the line; the
// cases that return end the step themselves.
void TMainForm::runFilledCommand(Command c, const QString &raw)
{
    switch (c) {
    case Command::ScrollH:
    case Command::ScrollV:
        // Scrolling goes to pageCommand without the element gate's document check.
        pageCommand(c, raw);
        return;
    case Command::SetScriptW:
    case Command::SetElementW: {
        const QString arg = fill(cutThrough(raw, QLatin1Char('=')));
        // An empty argument leaves the width as it is. A non-number fails the step, and a negative
        // width is clamped: -30 gives 0.
        if (!arg.isEmpty()) {
            const auto w = scriptInteger(arg);
            if (!w)
                fail("width");
            (c == Command::SetScriptW ? Panel6 : Panel2)->setFixedWidth(std::max(0, *w));
        }
        break;
    }
    case Command::TimerTempo: {
        // Below 1 ms a timer would spin: it counts as 1 ms.
        FTimerTempo = std::max(1, scriptInteger(fill(cutThrough(raw, QLatin1Char(':')))).value_or(100));
        Timer1->setInterval(FTimerTempo);
        break;
    }
    case Command::Frame: {
        const QString arg = fill(cutThrough(raw, QLatin1Char(':')));
        // An empty argument keeps the previous FFrame.
        if (!arg.isEmpty())
            FFrame = arg;
        break;
    }
    case Command::Meldung: {
        // The unfilled argument is both the message text and a possible file name.
        const QString rawArg = cutThrough(raw, QLatin1Char(':'));
        QString text = fill(rawArg);
        // Only a name written in the script itself may open a file, never one filled in.
        if (findPlaceholders(rawArg).isEmpty() && QFileInfo(rawArg).isFile()) {
            if (const auto t = platform::readTextFile(rawArg))
                text = *t;
        }
        if (!text.isEmpty())
            platform::prompter().message(text, QStringLiteral("Meldung"));
        break;
    }
    case Command::Error: {
        const QString arg = fill(cutThrough(raw, QLatin1Char(':')));
        if (!arg.isEmpty())
            platform::prompter().message(arg);
        // Emptying Memo1 leaves nothing to run, so the next tick finds an empty script and ends
        // the run.
        Memo1->clear();
        endStep(End::KeepResume);
        return;
    }
    case Command::SaveDaten:
    case Command::SaveDatenZeile:
    case Command::AddDatenZeile:
        runDataFile(c, raw);
        return;
    case Command::ReplText1:
    case Command::ReplText2: {
        // The register first takes f.text; replResult(f) then overwrites it with the result of the
        // replacement.
        const Register r = c == Command::ReplText1 ? Register::Text1 : Register::Text2;
        const QString arg = fill(cutFixed(raw, 10));
        const ReplFields f = replFields(arg);
        setTextRegister(r, f.text);
        if (FTestModus) {
            // TEXT2 may be a password: the box never shows it.
            const QString shown = r == Register::Text2 ? QStringLiteral("********") : f.text;
            platform::prompter().message(QStringLiteral("Alt:%1  Neues:%2  Text:%3").arg(f.oldText, f.newText, shown));
        }
        if (arg.isEmpty())
            fail("REPLTEXT");
        setTextRegister(r, replResult(f));
        showRegisters(true);
        break;
    }
    case Command::SetText1:
    case Command::SetText2:
        // cutFixed drops the fixed-length command prefix. The window title returns to the opened
        // script's file name when one was opened.
        setTextRegister(c == Command::SetText1 ? Register::Text1 : Register::Text2, fill(cutFixed(raw, 9)));
        showRegisters(true);
        if (!m_openDialogFileName.isEmpty())
            setWindowTitle(QFileInfo(m_openDialogFileName).fileName());
        break;
    case Command::SetZahl1:
    case Command::SetZahl2: {
        QString converted;
        // A failed read stores 0. The converted text is shown only for SETZAHL1 in test mode.
        const auto v = readSetZahlArgument(fill(cutFixed(raw, 9)), &converted,
                                           [this](const QString &t) { return RechneAusdruck(t); });
        if (!v && c == Command::SetZahl1 && FTestModus)
            platform::prompter().message(converted);
        setNumberRegister(c == Command::SetZahl1 ? Register::Zahl1 : Register::Zahl2, v.value_or(0));
        showRegisters(false);
        break;
    }
    case Command::Quit:
        // Ends without endStep: close() is called with the line still in place.
        FSchrittAktiv = false;
        close();
        return;
    case Command::Bedingung:
        // Numeric and text conditions differ only in the prefix length cut off and in which
        // registers are compared.
        runCondition(true, fill(cutFixed(raw, 10)).trimmed());
        return;
    case Command::BedingungText:
        runCondition(false, fill(cutFixed(raw, 14)).trimmed());
        return;
    case Command::Url:
        // The whole line is filled, so a register may carry the address.
        runUrlLine(fill(raw));
        return;
    case Command::WaitClick:
        // Wait/click lines come after the element stage: they pass its gate, and run without a page.
        passElementGate();
        runWaitClick(raw);
        return;
    case Command::Nothing:
        // A line of nothing but placeholders may become an address or a jump once filled;
        // any other filled value stays data.
        if (onlyPlaceholders(raw)) {
            const QString filled = fill(raw);
            if (isUrlLine(filled)) {
                runUrlLine(filled);
                return;
            }
            if (isJumpLine(filled)) {
                // raw is passed unfilled; runJump fills it again.
                runElementStage(Command::Jump, raw);
                return;
            }
        }
        // With a document, this refreshes FDomain. The line is kept.
        passElementGate();
        endStep(End::KeepResume);
        return;
    default:
        if (isElementStage(c)) {
            runElementStage(c, raw);
            return;
        }
        // A command not handled here keeps its line.
        endStep(End::KeepResume);
        return;
    }
    endStep(End::ConsumeResume);
}

// Without a document, sets the status text and returns false. With one, FDomain becomes the host
// of the current view's URL, which endOfScript uses as the window title.
bool TMainForm::passElementGate()
{
    if (!hasDocument()) {
        Status->setText(QString::fromLatin1(kNoDocument));
        return false;
    }
    FDomain = currentView()->url().host();
    return true;
}

void TMainForm::runElementStage(Command c, const QString &raw)
{
    if (!passElementGate()) {
        // Without a page, a line containing ';' is run as a wait/click line, which needs no
        // document. Other lines stay and are retried each tick.
        if (raw.contains(QLatin1Char(';')))
            runWaitClick(raw);
        else
            endStep(End::KeepResume);
        return;
    }
    switch (c) {
    case Command::InputBoxT1:
    case Command::InputBoxT2:
    case Command::InputBoxZ1:
    case Command::InputBoxZ2:
        runInputBox(c, raw);
        return;
    case Command::Eingabe:
        runKeyLine(raw);
        return;
    case Command::Datum1:
    case Command::Datum2: {
        // Shifts today's date by the filled argument, using the default locale. An unreadable
        // argument fails the step.
        const auto text = shiftedDate(fill(cutThrough(raw, QLatin1Char(':'))), QDate::currentDate(), QLocale());
        if (!text)
            fail("DATUM");
        setTextRegister(c == Command::Datum1 ? Register::Text1 : Register::Text2, *text);
        endStep(End::ConsumeResume);
        return;
    }
    case Command::Jump:
        runJump(fill(raw));
        return;
    default:
        pageCommand(c, raw);
        return;
    }
}

void TMainForm::runUrlLine(const QString &filled)
{
    // FDialogBeginn is stamped when the navigation starts, and the line is consumed before
    // GoClick.
    FDialogBeginn = QDateTime::currentDateTime();
    deleteLine(0);
    QString address = filled;
    // Repeats until no "&amp;" remains, so "&amp;amp;" becomes "&amp;" and then "&".
    while (address.contains(QLatin1String("&amp;")))
        address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    Address->setEditText(address);
    // With READYON the page-load events resume the steps; with READYOFF they go on at once.
    setTimer1Enabled(!FReady);
    GoClick();
    // Ends without endStep: FSchrittAktiv is cleared directly and the timer follows FReady.
    FSchrittAktiv = false;
}

void TMainForm::runJump(const QString &path)
{
    // A path that is not an existing file leaves the line, to be tried again at the next tick.
    if (!QFileInfo(path).isFile()) {
        endStep(End::KeepResume);
        return;
    }
    const auto text = platform::readTextFile(path);
    if (!text)
        fail("jump");
    // The read file replaces the whole script, so its first line runs at the next tick.
    setScriptLines(ScriptLines(*text));
    endStep(End::KeepResume);
}

void TMainForm::runCondition(bool numbers, const QString &op)
{
    deleteLine(0);
    const bool result = numbers ? conditionNumbers(op, FZahl1, FZahl2) : conditionTexts(op, FText1, FText2);
    // For lines BED, A, B, C: after the first delete they read A, B, C. A true result deletes B
    // and leaves A, C; a false one deletes A and leaves B, C.
    deleteLine(result ? 1 : 0);
    endStep(End::KeepResumeIfRunning);
}

void TMainForm::runWaitClick(const QString &raw)
{
    // The text before the first ';' is the wait in seconds. An unreadable number keeps the line
    // without clicking.
    const auto seconds = readRegionalNumber(fill(raw.left(raw.indexOf(QLatin1Char(';')))));
    if (!seconds) {
        endStep(End::KeepResumeIfRunning);
        return;
    }
    // Measured on the monotonic clock from the start or the last wait/click line.
    if (FLetzterKlick.isValid() && double(FLetzterKlick.elapsed()) < *seconds * 1000.0) {
        // With a 2 s wait and 1500 ms elapsed, 1500 < 2000 keeps the line; the click happens once
        // 2000 ms have passed.
        endStep(End::KeepResumeIfRunning);
        return;
    }
    setTimer1Enabled(false);
    const QString line0 = scriptLines().line(0).trimmed();
    QString rest = line0.mid(line0.indexOf(QLatin1Char(';')) + 1);
    QList<PlaceholderSpan> numbers;
    for (const PlaceholderSpan &s : findPlaceholders(rest))
        if (s.kind == PlaceholderKind::Zahl1 || s.kind == PlaceholderKind::Zahl2)
            numbers.append(s);
    rest = applyPlaceholders(rest, numbers, [this](const PlaceholderSpan &s) { return placeholderValue(s); });
    const QStringList fields = rest.split(QLatin1Char(';'));
    const int x = RechneAusdruck(fields.value(0)).toInt();
    // The clock restarts before the click, so the next wait counts from here. A negative x skips
    // the click but still consumes the line.
    FLetzterKlick.start();
    if (x >= 0) {
        if (FImVordergrund) {
            if (isMinimized())
                showNormal();
            raise();
            activateWindow();
            if (FRemoteModus)
                setRemoteMode(true);
        }
        const int y = RechneAusdruck(fields.value(1)).toInt();
        scriptedClick(QPoint(x, y));
    }
    endStep(End::ConsumeResumeIfRunning);
}

void TMainForm::scriptedClick(const QPoint &global)
{
    QCursor::setPos(global);
    // The reference follows the cursor so that a scripted move never counts as the user's.
    FMausReferenz = QCursor::pos();
    FMausPosition = FMausReferenz;

    // Target choice: the remote view when its visible window contains the point, else the
    // browser's focus proxy for a point over Browser, else the widget under the point.
    QWidget *target = nullptr;
    if (FRemoteModus && m_remote && m_remote->isVisible() && m_remote->geometry().contains(global))
        target = m_remote->view()->focusProxy() ? m_remote->view()->focusProxy() : m_remote->view();
    if (!target) {
        QWidget *w = QApplication::widgetAt(global);
        if (w && (w == Browser || Browser->isAncestorOf(w)))
            target = Browser->focusProxy() ? Browser->focusProxy() : Browser;
        else
            target = w;
    }
    // No widget of this application lies under the point, so nothing is clicked.
    if (!target) {
        m_panel1->setText(QStringLiteral("Klick bei X: %1 Y: %2 nicht m\u00f6glich: au\u00dferhalb des Programms")
                              .arg(global.x())
                              .arg(global.y()));
        return;
    }
    // A real click moves the keyboard focus too, so that key lines reach what was clicked.
    if ((target->focusPolicy() & Qt::ClickFocus) || target == Browser->focusProxy())
        target->setFocus(Qt::MouseFocusReason);
    // Letting events run between the posts delivers the focus change and the press before the
    // release is posted.
    QCoreApplication::processEvents();
    // flat(5) chooses the left button, otherwise the right.
    const Qt::MouseButton button = flat(5) ? Qt::LeftButton : Qt::RightButton;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, local, QPointF(global), Qt::NoButton,
                                                        Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, QPointF(global), button,
                                                        button, Qt::NoModifier));
    QCoreApplication::processEvents();
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, QPointF(global), button,
                                                        Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
}

void TMainForm::TasteSenden(int message, int key)
{
    // Only the low byte picks the key; bit 0x100 adds shift. Key 321 gives vk 65 with shift.
    const int vk = key & 0xFF;
    const int qtKey = qtKeyForVirtualKey(vk);
    // A message of 256 counts as a press, any other value as a release.
    const bool press = message == 256;
    // A shift press or release is remembered, and applies to every later key until shift is
    // released.
    if (qtKey == Qt::Key_Shift)
        m_shiftDown = press;
    // Without a Qt key for vk, the panel reports the full key value and nothing is sent.
    if (qtKey == 0) {
        m_panel1->setText(QStringLiteral("Taste %1 nicht m\u00f6glich").arg(key));
        return;
    }
    const bool shift = m_shiftDown || (key & 0x100);
    // Keys go to the focused widget. The browser's focus proxy takes them when nothing has focus
    // or focus is inside Browser, and an active remote window overrides both.
    QWidget *target = QApplication::focusWidget();
    if (!target || target == Browser || Browser->isAncestorOf(target))
        target = Browser->focusProxy() ? Browser->focusProxy() : Browser;
    if (FRemoteModus && m_remote && m_remote->isActiveWindow())
        target = m_remote->view()->focusProxy() ? m_remote->view()->focusProxy() : m_remote->view();
    const QString text = textForVirtualKey(vk, shift);
    QCoreApplication::postEvent(target, new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey,
                                                      shift ? Qt::ShiftModifier : Qt::NoModifier, text));
}

void TMainForm::runKeyLine(const QString &raw)
{
    // The argument reads "message,key": "256,a" gives message 256 and, via virtualKeyForChar, key
    // 65. An empty key gives 0.
    const QStringList f = cutFields(fill(cutThrough(raw, QLatin1Char(':'))), QLatin1Char(','), 3);
    const auto message = scriptInteger(f.value(0));
    if (!message)
        fail("EINGABE");
    auto key = scriptInteger(f.value(1));
    if (!key)
        key = f.value(1).isEmpty() ? 0 : virtualKeyForChar(f.value(1).at(0));
    TasteSenden(*message, *key);
    endStep(End::ConsumeResume);
}

void TMainForm::runInputBox(Command c, const QString &raw)
{
    const QStringList f = cutFields(fill(cutThrough(raw, QLatin1Char(':'))), QLatin1Char(','), 3);
    QString answer = f.value(2);
    // The second field is the prompt and the third the default. A cancelled box keeps the default.
    if (!platform::prompter().input(QStringLiteral("Eingabe"), f.value(1), answer))
        answer = f.value(2);
    switch (c) {
    case Command::InputBoxT1: setTextRegister(Register::Text1, answer); break;
    case Command::InputBoxT2: setTextRegister(Register::Text2, answer); break;
    default: {
        // Number registers parse the answer as a regional number; an unreadable answer fails the
        // step.
        const auto v = readRegionalNumber(answer);
        if (!v)
            fail("INPUTBOX");
        setNumberRegister(c == Command::InputBoxZ1 ? Register::Zahl1 : Register::Zahl2, *v);
        break;
    }
    }
    endStep(End::ConsumeResume);
}

void TMainForm::runDataFile(Command c, const QString &raw)
{
    QString path;
    QStringList lines;
    if (c == Command::SaveDaten) {
        path = cutFixed(raw, 10);
        // SAVEDATEN writes the four registers in the order TEXT1, ZAHL1, TEXT2, ZAHL2. The line
        // forms take "path;text".
        lines = {FText1, numberText(FZahl1), FText2, numberText(FZahl2)};
    } else {
        const QStringList f = cutFields(cutThrough(raw, QLatin1Char(':')), QLatin1Char(';'), 2);
        path = f.value(0);
    }
    // The file name is the script's own text: a register value never chooses a file.
    if (!findPlaceholders(path).isEmpty()) {
        dataFileFailed(path, QStringLiteral("Platzhalter im Dateinamen"));
        return;
    }
    if (c != Command::SaveDaten) {
        // ADDDATENZEILE keeps the existing lines. SAVEDATENZEILE starts empty, so its file holds
        // the new line only.
        if (c == Command::AddDatenZeile && QFileInfo::exists(path)) {
            // An existing file that cannot be read would be overwritten by the one new line.
            QString readError;
            const auto old = platform::readTextFile(path, &readError);
            if (!old) {
                dataFileFailed(path, readError.isEmpty() ? QStringLiteral("nicht lesbar") : readError);
                return;
            }
            lines = platform::splitLines(*old);
        }
        // Only the text after ';' is filled; the file name never is.
        lines.append(fill(cutFields(cutThrough(raw, QLatin1Char(':')), QLatin1Char(';'), 2).value(1)));
    }
    QString error;
    if (!writeDataFile(path, lines, &error)) {
        dataFileFailed(path, error);
        return;
    }
    m_saveDialogFileName = path;
    if (c == Command::SaveDaten) {
        QStringList shown = lines;
        // The memo shows TEXT2 as stars. An empty TEXT2 stays empty.
        shown[2] = FText2.isEmpty() ? QString() : QStringLiteral("********");
        Memo2->setPlainText(shown.join(QLatin1Char('\n')));
    } else {
        Memo2->clear();
    }
    Label1->setText(QStringLiteral("Daten gespeichert :") + path);
    endStep(End::ConsumeResume);
}

// Stops the run through stopRun, without endStep, so the failing line remains in the script.
void TMainForm::dataFileFailed(const QString &path, const QString &error)
{
    m_panel1->setText(QStringLiteral("Daten nicht gespeichert: %1 (%2)").arg(path, error));
    Status->setText(QStringLiteral("Script angehalten"));
    stopRun();
    FSchrittAktiv = false;
}

} // namespace kelvoro
