#include "kelvoro/core/scriptengine.h"
#include "kelvoro/core/messages.h"
#include "kelvoro/core/scriptstep.h"

#include "platform/prompter.h"

#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace kelvoro {

using step::fail;
using step::pageValueKey;

ScriptEngine::ScriptEngine(ScriptHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // Parented to the engine, so Qt deletes the timer with it. It is single-shot because
    // beginPageStep arms it once for each page step.
    m_pageStepTimer = new QTimer(this);
    m_pageStepTimer->setSingleShot(true);
}

ScriptEngine::~ScriptEngine() = default;

// ---------------------------------------------------------------- timer gate and endings

void ScriptEngine::setStepTimerEnabled(bool on)
{
    // Only a stopped timer is started, so that a running one keeps its phase. While a page
    // loads under READYON nothing restarts the steps; the end of the load does.
    if (on && m_ready && m_host.pageLoadInFlight())
        on = false;
    if (on) {
        if (!m_host.stepTimerActive())
            m_host.setStepTimerActive(true);
    } else {
        // Switching off is never refused, so a stop does not depend on the READYON gate.
        m_host.setStepTimerActive(false);
    }
}

void ScriptEngine::resumeIfRunning()
{
    // A pending element report ticks the timer too: the end of a load must not drop it.
    setStepTimerEnabled(m_running || m_elementReportDue);
}

ScriptLines ScriptEngine::scriptLines() const { return ScriptLines(m_host.scriptText()); }

void ScriptEngine::setScriptLines(const ScriptLines &lines)
{
    m_host.setScriptText(lines.toText());
}

void ScriptEngine::deleteLine(int i) { m_host.removeScriptLine(i); }

// Consume variants remove the line just run before the timer restarts. Keep variants leave it on
// top to run again on the next tick, as the WARTEZEIT countdown needs. Done touches neither, for
// commands that set the timer themselves. The busy flag is cleared on every path, including the
// stale-token return, so a later tick can start a step.
void ScriptEngine::endStep(End end)
{
    if (m_stepToken != m_runToken) {
        // The run was stopped or replaced while this step ran: leave script and timer alone.
        m_busy = false;
        return;
    }
    switch (end) {
    case End::ConsumeResume:
        deleteLine(0);
        setStepTimerEnabled(true);
        break;
    case End::KeepResume: setStepTimerEnabled(true); break;
    case End::ConsumeResumeIfRunning:
        deleteLine(0);
        resumeIfRunning();
        break;
    case End::KeepResumeIfRunning: resumeIfRunning(); break;
    case End::Done: break;
    }
    m_busy = false;
}

void ScriptEngine::catchAll()
{
    if (m_pageStepToken == m_stepToken)
        cancelPageStep();
    m_host.setStatusBarMessage(msg::StepFailed.toString());
    endStep(End::KeepResumeIfRunning);
}

void ScriptEngine::endOfScript()
{
    // The token is incremented first so that a page answer still in flight finds its token stale
    // and is dropped.
    ++m_runToken;
    setStepTimerEnabled(false);
    m_running = false;
    m_host.showRunning(false);
    m_host.showStopCaption(false);
    m_host.setTitle(m_domain);
    m_busy = false;
    emit scriptEnded();
    // The window is closed only after scriptEnded has been emitted, so listeners see the end of
    // the script first.
    if (m_quitAtEnd)
        m_host.closeWindow();
}

// ---------------------------------------------------------------- run control

void ScriptEngine::startRun(int firstIntervalMs)
{
    // A new token and a cancelled page step keep a late page answer of an earlier run from ending
    // a step of this run.
    ++m_runToken;
    cancelPageStep();
    m_busy = false;
    m_lastClick.start();
    m_running = true;
    m_host.showRunning(true);
    // The timer is stopped first because setStepTimerEnabled only starts a stopped timer, so it
    // restarts with the new interval. std::max turns 0 or -5 into 1 ms.
    m_host.setStepTimerActive(false);
    m_host.setStepInterval(std::max(1, firstIntervalMs));
    setStepTimerEnabled(true);
}

void ScriptEngine::startKeepingInterval()
{
    ++m_runToken;
    cancelPageStep();
    m_lastClick.start();
    m_busy = false;
    m_running = true;
    m_host.showRunning(true);
    m_host.showStopCaption(true);
    // Unlike startRun, the interval is left as it is, and a timer that already runs keeps its
    // phase.
    setStepTimerEnabled(true);
}

void ScriptEngine::stopRun()
{
    ++m_runToken;
    // The busy flag is cleared here only for a pending page step. A step that is still running
    // clears its own flag in endStep, which sees the stale token.
    if (m_pageStepToken) {
        // A page step of the stopped run will never finish: its answer is dropped.
        cancelPageStep();
        m_busy = false;
    }
    setStepTimerEnabled(false);
    m_host.showStopCaption(false);
    m_running = false;
    m_host.showRunning(false);
}

void ScriptEngine::dropPendingPageStep()
{
    // Without a pending page step nothing changes. Otherwise the new token voids its callbacks,
    // and the timer resumes if a run is active.
    if (!m_pageStepToken)
        return;
    ++m_runToken;
    cancelPageStep();
    m_busy = false;
    resumeIfRunning();
}

void ScriptEngine::resetMouseReference(bool resample)
{
    m_mouseReference = m_host.cursorPosition();
    // An x of -10 is the mark runStep checks: the reference is then taken from the cursor at the
    // next step.
    if (resample)
        m_mousePosition.setX(-10);
    else
        m_mousePosition = m_mouseReference;
}

void ScriptEngine::setRemoteMode(bool on)
{
    m_host.showRemoteBrowser(on);
    m_remoteMode = on;
}

void ScriptEngine::enterRemoteMode()
{
    // Under READYOFF the timer is stopped and resumeIfRunning starts it afresh with a full
    // interval. Under READYON a running timer keeps its phase.
    if (!m_ready)
        setStepTimerEnabled(false);
    setRemoteMode(true);
    resumeIfRunning();
}

// ---------------------------------------------------------------- registers

void ScriptEngine::setTextRegister(Register r, const QString &value)
{
    if (r == Register::Text1)
        m_text1 = value;
    else if (r == Register::Text2)
        m_text2 = value;
    emit registerChanged(r);
    emit registersChanged();
}

void ScriptEngine::setNumberRegister(Register r, double value)
{
    if (r == Register::Zahl1)
        m_zahl1 = value;
    else if (r == Register::Zahl2)
        m_zahl2 = value;
    emit registerChanged(r);
    emit registersChanged();
}

void ScriptEngine::setRegistersQuietly(const std::optional<QString> &text1,
                                       const std::optional<double> &zahl1,
                                       const std::optional<QString> &text2,
                                       const std::optional<double> &zahl2)
{
    // Only the values given are set, and no signal is emitted.
    if (text1)
        m_text1 = *text1;
    if (zahl1)
        m_zahl1 = *zahl1;
    if (text2)
        m_text2 = *text2;
    if (zahl2)
        m_zahl2 = *zahl2;
}

void ScriptEngine::showRegisters(RegisterDisplay display)
{
    auto oneLine = [](QString s) {
        // CR LF pairs are replaced first so each becomes one space, not two: "a\r\nb" gives "a b".
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    };
    // TEXT2 may carry the broker password: shown masked.
    const QString masked = m_text2.isEmpty() ? QString() : QStringLiteral("********");
    const QString numbers =
        QStringLiteral("Z1:%1  Z2:%2").arg(numberText(m_zahl1), numberText(m_zahl2));
    // Numbers shows only "Z1:…  Z2:…". Texts adds T1 on one line and T2 as the fixed mask, so not
    // even the length of TEXT2 shows.
    m_host.setRegisterDisplay(
        display == RegisterDisplay::Numbers
            ? numbers
            : QStringLiteral("T1:%1  T2:%2  %3").arg(oneLine(m_text1), masked, numbers));
}

void ScriptEngine::registersUpdated(RegisterDisplay display)
{
    showRegisters(display);
    if (display != RegisterDisplay::Texts)
        return;
    const QString opened = m_host.openedScriptPath();
    // Only with a known script path: the title becomes the bare file name, so "scripts/login.txt"
    // gives "login.txt".
    if (!opened.isEmpty()) {
        m_host.setTitle(QFileInfo(opened).fileName());
        m_host.setApplicationTitle(QStringLiteral("kelvoro"));
    }
}

QString ScriptEngine::masked(QString text) const
{
    // With TEXT2 empty the text comes back unchanged.
    if (m_text2.isEmpty())
        return text;
    text.replace(m_text2, QString::fromLatin1(kMaskedSecret));
    // Also as it stands in page code.
    const QString escaped = javaScriptStringContent(m_text2);
    // The second replacement runs only when the escaped form differs from the plain one.
    if (escaped != m_text2)
        text.replace(escaped, QString::fromLatin1(kMaskedSecret));
    return text;
}

QString ScriptEngine::shownLine(const QString &line) const
{
    // The filled page line is shown in the form that was masked before filling, as runPageCommand
    // stored it. Any other line is masked after the fact.
    return line == m_pageLine ? m_shownPageLine : masked(line);
}

QString ScriptEngine::evaluate(const QString &text)
{
    const QString r = evaluateExpression(text);
    if (m_testMode)
        platform::prompter().message(masked(msg::ComputedNumber.arg(r)));
    return r;
}

// ---------------------------------------------------------------- the step

void ScriptEngine::step()
{
    // A tick that arrives while a step or page step is pending does nothing.
    if (m_busy)
        return;
    m_busy = true;
    // endStep compares this copy with the run token to find out whether the run was stopped or
    // replaced during the step.
    m_stepToken = m_runToken;
    setStepTimerEnabled(false);
    m_host.setStepInterval(m_timerTempo);
    // Page values of an earlier step must never fill this step's placeholders.
    m_pageValues.clear();
    try {
        runStep();
    } catch (const std::exception &) {
        catchAll();
    }
}

void ScriptEngine::runStep()
{
    // The element report takes a whole step and leaves the script untouched.
    if (m_elementReportDue) {
        m_elementReportDue = false;
        m_host.showElementReport();
        endStep(End::KeepResumeIfRunning);
        return;
    }
    const QPoint sample = m_host.cursorPosition();
    if (m_mousePosition.x() == -10)
        m_mouseReference = sample;
    m_mousePosition = sample;
    // While the break is armed, moving the mouse away from the reference empties the script
    // editor.
    if (sample != m_mouseReference && m_host.mouseBreakArmed()) {
        m_host.setScriptText(QString());
        m_host.setStatus(msg::StoppedByUser.toString());
    }
    m_host.showStopCaption(true);
    const std::optional<QString> line0 = m_host.scriptLine(0);
    if (!line0) {
        endOfScript();
        return;
    }
    const QString raw = workingLine(*line0);
    runCommand(recogniseCommand(raw), raw);
}

void ScriptEngine::runCommand(Command c, const QString &raw)
{
    switch (c) {
    case Command::Comment: break;
    case Command::Wartezeit: {
        // Counts down in place. "WARTEZEIT:3" becomes "WARTEZEIT:2" and stays on top. At
        // "WARTEZEIT:1" nothing is left, and the line is consumed at the end of the switch, so n
        // waits n ticks; 0 or less is consumed at once.
        const auto n = scriptInteger(cutThrough(raw, QLatin1Char(':')));
        if (!n)
            fail("WARTEZEIT");
        const int left = *n - 1;
        if (left > 0) {
            m_host.replaceScriptLine(0, QStringLiteral("WARTEZEIT:%1").arg(left));
            endStep(End::KeepResume);
            return;
        }
        break;
    }
    case Command::KeinAbbruch: m_host.setMouseBreakArmed(false); break;
    case Command::MausAbbruch:
        // The reference is taken now, so only movement after this line counts.
        m_mouseReference = m_host.cursorPosition();
        m_host.setMouseBreakArmed(true);
        break;
    case Command::WaMinimize:
        // endStep is bypassed: the line is consumed, the timer started and the busy flag cleared
        // by hand before the windows are minimised.
        deleteLine(0);
        setStepTimerEnabled(true);
        m_busy = false;
        m_host.minimizeWindows();
        return;
    case Command::ReadyOn: m_ready = true; break;
    case Command::ReadyOff: m_ready = false; break;
    case Command::PraesentationOn: m_host.setPresentation(true); break;
    case Command::PraesentationOff: m_host.setPresentation(false); break;
    case Command::EntwurfOn: m_draft = true; break;
    case Command::EntwurfOff: m_draft = false; break;
    case Command::InFrontOn: m_inFront = true; break;
    case Command::InFrontOff: m_inFront = false; break;
    case Command::TestOn: m_testMode = true; break;
    case Command::TestOff: m_testMode = false; break;
    case Command::MemoOn: m_host.setScriptVisible(true); break;
    case Command::MemoOff: m_host.setScriptVisible(false); break;
    case Command::Memo2On: m_host.setSourceViewVisible(true); break;
    case Command::Memo2Off: m_host.setSourceViewVisible(false); break;
    case Command::RemoteModeOn:
        // enterRemoteMode sets the timer itself, so End::Done then only clears the busy flag.
        deleteLine(0);
        enterRemoteMode();
        endStep(End::Done);
        return;
    case Command::RemoteModeOff:
        // The host is told only when remote mode is actually on.
        if (m_remoteMode)
            setRemoteMode(false);
        break;
    case Command::PopupOn: m_host.setPopupsBlocked(true); break;
    case Command::PopupOff: m_host.setPopupsBlocked(false); break;
    case Command::RightButtonOn: m_host.setRightButtonClicks(true); break;
    case Command::RightButtonOff: m_host.setRightButtonClicks(false); break;
    default: {
        // Page placeholders need the page; their values are fetched before the command runs.
        auto page = std::make_shared<QList<PlaceholderSpan>>();
        for (const PlaceholderSpan &s : findPlaceholders(raw))
            if (isPagePlaceholder(s.kind))
                page->append(s);
        if (page->isEmpty()) {
            runFilledCommand(c, raw);
            return;
        }
        // A page step: busy flag set and the timer off until the values are there or the time-out.
        const quint64 token = beginPageStep();
        resolvePagePlaceholders(page, [this, c, raw, token] {
            if (!pageStepCurrent(token))
                return; // stopped, replaced or timed out meanwhile
            // Stopping the timeout first keeps it from firing while the command runs.
            cancelPageStep();
            try {
                runFilledCommand(c, raw);
            } catch (const std::exception &) {
                catchAll();
            }
        });
        return;
    }
    }
    // Every simple command ends here: the line is consumed and the timer switched on.
    endStep(End::ConsumeResume);
}

// ---------------------------------------------------------------- page steps

void ScriptEngine::resolvePagePlaceholders(std::shared_ptr<QList<PlaceholderSpan>> spans,
                                           std::function<void()> done)
{
    // One span is handled per call, and each answer calls back for the next one. The spans are
    // thus fetched in order, one request at a time, and an empty list runs done.
    if (spans->isEmpty()) {
        done();
        return;
    }
    const PlaceholderSpan s = spans->takeFirst();
    const QString key = pageValueKey(s);
    if (s.kind == PlaceholderKind::Index) {
        // A page that cannot be searched gives nothing.
        m_host.findElementIndex(argumentOf(s), [this, key, spans, done](std::optional<int> index) {
            // An index that cannot be found is stored as an empty string.
            m_pageValues.insert(key, index ? QString::number(*index) : QString());
            resolvePagePlaceholders(spans, done);
        });
        return;
    }
    // On failure the element text read before goes in; the status panel shows the error.
    m_host.readElementText(argumentOf(s), s.kind == PlaceholderKind::InnerText,
                           [this, key, spans, done] {
                               // Whatever readElementText left in the element text is taken as the
                               // value.
                               m_pageValues.insert(key, m_elementText);
                               resolvePagePlaceholders(spans, done);
                           });
}

void ScriptEngine::runPageCommand(Command c, const QString &raw)
{
    const quint64 token = beginPageStep();
    // True only for FORM and INDEX whose third comma field after the colon holds a placeholder.
    // With fewer fields value(2) is empty, so the flag is false.
    m_pageValueFromPlaceholder =
        (c == Command::Form || c == Command::Index)
        && !findPlaceholders(
                cutFields(cutThrough(raw, QLatin1Char(':')), QLatin1Char(','), 3).value(2))
                .isEmpty();
    // Only the search commands read the lines after their own.
    const QStringList scriptLinesForCommand =
        readsFollowingLines(c) ? scriptLines().lines()
                               : QStringList{m_host.scriptLine(0).value_or(QString())};
    const bool code = c == Command::ExecFunc;
    m_pageLine = code ? fillPageCode(raw) : fill(raw);
    // What a box or status shows of the line: TEXT2 masked before it was filled in, so that no
    // escaped form of it can show either.
    m_shownPageLine = masked(code ? fillPageCode(raw, true) : fill(raw, true));
    m_host.runPageCommand(
        c, m_pageLine, scriptLinesForCommand, [this, token](const PageCommandOutcome &o) {
            // The answer counts only for the current page step of the current run.
            if (token != m_pageStepToken || token != m_runToken)
                return;
            if (o.ending == PageCommandOutcome::Ending::CatchAll) {
                catchAll();
                return;
            }
            // from the last to the first, so that the numbers of the others stay
            // valid
            for (auto it = o.deleteLines.crbegin(); it != o.deleteLines.crend(); ++it)
                m_host.removeScriptLine(*it);
            finishPageStep(token, o.ending == PageCommandOutcome::Ending::Resume
                                      ? End::KeepResume
                                      : End::KeepResumeIfRunning);
        });
}

quint64 ScriptEngine::beginPageStep()
{
    m_pageStepToken = m_runToken;
    const quint64 token = m_pageStepToken;
    // Dropping the old connection leaves exactly one timeout handler, bound to this step's token.
    // start() restarts a timer that is still running.
    m_pageStepTimer->disconnect();
    connect(m_pageStepTimer, &QTimer::timeout, this, [this, token] { pageStepTimedOut(token); });
    m_pageStepTimer->start(m_pageStepTimeoutMs);
    return token;
}

bool ScriptEngine::pageStepCurrent(quint64 token) const
{
    // Token 0 means no page step. Also matching the run token means a stop voids the step even
    // when m_pageStepToken was not cleared.
    return token != 0 && token == m_pageStepToken && token == m_runToken;
}

void ScriptEngine::cancelPageStep()
{
    m_pageStepToken = 0;
    m_pageStepTimer->stop();
}

bool ScriptEngine::finishPageStep(quint64 token, End end)
{
    // A stale token changes nothing and returns false.
    if (!pageStepCurrent(token))
        return false;
    cancelPageStep();
    endStep(end);
    return true;
}

void ScriptEngine::pageStepTimedOut(quint64 token)
{
    if (!pageStepCurrent(token))
        return;
    m_pageStepToken = 0;
    m_host.setStatusBarMessage(msg::StepFailed.toString());
    endStep(End::KeepResumeIfRunning);
}

} // namespace kelvoro
