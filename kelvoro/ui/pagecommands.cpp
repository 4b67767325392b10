/*
 * Runs the script commands that act on the page: scrolling, running page script, setting form
 * controls, inserting text, and searching the page's HTML to fill registers. Most commands go
 * through PageBridge asynchronously. Their callbacks first check that the host object still
 * exists, then report through done with an Ending and the script lines to delete. controlSetzen
 * reads the status map the helper library returns, moves focus for SETFOCUS and answers file
 * fields. It may hold the step in holdForNavigation until a load starts, the settle marker arrives
 * or kClickLoadWaitMs passes. PageCommandHost supplies the view, frame, registers, status displays
 * and test mode.
 */
#include "kelvoro/ui/pagecommands.h"

#include "kelvoro/core/pagetext.h"
#include "kelvoro/ui/pagebridge.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>

namespace kelvoro {

namespace {

using Ending = PageCommandOutcome::Ending;

// Element and action are appended: element 3 with action CLICK gives the prefix followed by "3 =>
// CLICK".
const QString kIndexErrorPrefix = QStringLiteral("Fehler Script: Index => ");
// Shown in the status bar when the library reports refusedFile; the step still goes on.
constexpr char kFileFromPlaceholder[] =
    "Dateifeld: ein Pfad aus einem Platzhalter w\u00e4hlt keine Datei";

// Lines 0..last that exist in a script of size lines.
QList<int> lineRange(int last, int size)
{
    QList<int> out;
    // lineRange(2, 5) gives [0,1,2], lineRange(2, 2) gives [0,1], and lineRange(0, 0) gives an
    // empty list.
    for (int i = 0; i <= last && i < size; ++i)
        out << i;
    return out;
}

void testBox(PageCommandHost &host, const QString &text)
{
    if (!host.testMode())
        return;
    // TEXT2 never shows in clear, not even in a test box.
    QString shown = text;
    const QString secret = host.registerText(2);
    // An empty register is not searched for.
    if (!secret.isEmpty())
        shown.replace(secret, QStringLiteral("********"));
    platform::prompter().message(shown);
}

// Holds a command that may make the page leave until it is plain whether it does: done once a
// main-frame load is in flight (the page-load gate then holds the next step until the new page is
// there), once the settle marker has come with no navigation asked for (the page's timers up to
// the settle window ran without leaving), or after kClickLoadWaitMs. Without a marker only the
// load or the time ends the hold: the command's default action leaves the page.
void holdForNavigation(PageCommandHost &host, QWebEnginePage *page, const QString &marker,
                       std::function<void()> done)
{
    // Shared by the three lambdas below. finished makes done run once, whichever source comes
    // first.
    struct Hold {
        std::function<void()> done;
        QList<QMetaObject::Connection> connections;
        bool requested = false;
        bool finished = false;
    };
    auto hold = std::make_shared<Hold>();
    hold->done = std::move(done);
    // h is used only while context shows the host object still exists.
    QPointer<QObject> context(host.hostObject());
    PageCommandHost *h = &host;
    auto *bridge = qobject_cast<BridgePage *>(page);
    auto finish = [hold] {
        if (hold->finished)
            return;
        hold->finished = true;
        for (const auto &c : std::as_const(hold->connections))
            QObject::disconnect(c);
        hold->done();
    };
    // False once the host is gone, so a navigation request alone cannot end the hold then.
    auto inFlight = [context, h] { return context && h->loadInFlight(); };
    // Connected after the main window's load watch, so that the gate has seen the load by the
    // time the step ends.
    hold->connections << QObject::connect(
        page, &QWebEnginePage::loadingChanged, page, [finish](const QWebEngineLoadingInfo &info) {
            // Only the start of a load ends the hold; other loading states are ignored.
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                finish();
        });
    if (bridge) {
        // The request comes a little before the load's start; a marker between them must not end
        // the hold.
        hold->connections << QObject::connect(bridge, &BridgePage::mainFrameNavigationRequested,
                                              page, [hold, finish, inFlight] {
                                                  // Recorded even when no load is in flight yet, so a
                                                  // marker arriving before the load start is ignored.
                                                  hold->requested = true;
                                                  if (inFlight())
                                                      finish();
                                              });
        if (!marker.isEmpty())
            hold->connections << QObject::connect(
                bridge, &BridgePage::markerSeen, page,
                [hold, finish, inFlight, marker](const QString &token) {
                    // With no request, the marker ends the hold. After a request, it ends the hold
                    // only once a load is in flight; otherwise the load start or the timer ends
                    // it.
                    if (token == marker && (!hold->requested || inFlight()))
                        finish();
                });
    }
    // The fallback end. If finish already ran, this call does nothing.
    QTimer::singleShot(PageCommands::kClickLoadWaitMs, page, finish);
}

std::optional<int> strictInt(const QString &text)
{
    bool ok = false;
    // " 5 " gives 5; "5a" or an empty string gives nullopt.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

bool PageCommands::hasDocument(const QWebEnginePage *page)
{
    // A page with an empty URL counts as having no document.
    return page && !page->url().isEmpty();
}

QString PageCommands::documentDomain(const QWebEnginePage *page)
{
    return page ? page->url().host() : QString();
}

// ---- ControlSetzen and the placeholders ----------------------------------------------------

void PageCommands::controlSetzen(PageCommandHost &host, const QString &form, const QString &element,
                                 const QString &action, std::function<void(bool)> done)
{
    QWebEngineView *view = host.browserView();
    QWebEnginePage *page = view ? view->page() : nullptr;
    if (!hasDocument(page)) {
        // With no document, the command counts as done and the script moves on.
        done(true);
        return;
    }
    const bool indexMode = form == QLatin1String("INDEX");
    QPointer<QObject> context(host.hostObject());
    PageCommandHost *h = &host;
    QPointer<QWebEngineView> viewGuard(view);
    // Built once here so every failure path in the callback reports the same text.
    const QString indexError = kIndexErrorPrefix + element + QStringLiteral(" => ") + action;
    const bool fileAllowed = host.fileValueAllowed();
    // Under READYON a click whose handlers might still leave the page by a timer is held for the
    // part of the settle window that the step interval does not cover already.
    const bool holds = host.pausesOnLoads();
    // A negative step interval counts as 0. When the step interval is at least kClickSettleMs,
    // settleMs is at most 0 and no marker is made.
    const int settleMs = kClickSettleMs - std::max(0, host.stepInterval());
    // As the page tells a click: in form mode the action is only upper-cased for the test.
    const bool click = (indexMode ? action.trimmed() : action).toUpper() == QLatin1String("CLICK");
    const bool bridgePage = qobject_cast<BridgePage *>(page) != nullptr;
    // A marker is made only for a click under READYON on a BridgePage with a positive settle
    // window; otherwise the library receives no settle request.
    const QString marker =
        click && holds && bridgePage && settleMs > 0 ? BridgePage::newMarker() : QString();
    PageBridge::controlSetzen(
        page, host.frame(), form, element, action,
        [=](const BridgeResult &r) {
            // Once the host is gone, neither done nor any status call runs.
            if (!context)
                return;
            // A failed bridge call is reported in INDEX mode and the script continues there. In
            // form mode it ends as false, which run turns into CatchAll.
            if (!r.ok) {
                if (indexMode)
                    h->setStatus(indexError);
                done(indexMode);
                return;
            }
            const QVariantMap v = r.value.toMap();
            const QString status = v.value(QStringLiteral("status")).toString();
            // A missing frame or form fails in both modes.
            if (status == QLatin1String("noframe") || status == QLatin1String("noform")) {
                done(false);
                return;
            }
            // Same split as a failed call: INDEX mode reports and continues, form mode fails.
            if (status == QLatin1String("unreachable") || status == QLatin1String("indexerror")) {
                if (indexMode)
                    h->setStatus(indexError);
                done(indexMode);
                return;
            }
            if (v.value(QStringLiteral("refusedFile")).toBool())
                h->setStatusBarError(QString::fromUtf8(kFileFromPlaceholder));
            const bool settling = v.value(QStringLiteral("settling")).toBool();
            const QVariant text = v.value(QStringLiteral("text"));
            // An absent or null text leaves the element text as it was.
            if (text.isValid() && !text.isNull())
                h->setElementText(text.toString());
            auto holdThen = [=](const QString &settleMarker) {
                // Only called after viewGuard was checked in the same condition.
                holdForNavigation(*h, viewGuard->page(), settleMarker, [=] {
                    if (context)
                        done(true);
                });
            };
            // If a load is already in flight, the page-load gate holds the next step, so no hold
            // is needed here.
            if (v.value(QStringLiteral("submitted")).toBool() && viewGuard && holds
                && !h->loadInFlight()) {
                // The submit's navigation starts a little later.
                holdThen(QString());
                return;
            }
            // The trimmed action is compared case-insensitively. Focus moves only if the library
            // reports at least one matched element.
            if (action.trimmed().compare(QLatin1String("SETFOCUS"), Qt::CaseInsensitive) == 0
                && viewGuard && v.value(QStringLiteral("matched")).toInt() > 0) {
                // The keys that follow (EINGABE:, EINFUEGEN:) must reach the focused element, not
                // the script editor.
                QWidget *target =
                    viewGuard->focusProxy() ? viewGuard->focusProxy() : viewGuard.data();
                target->setFocus(Qt::OtherFocusReason);
            }
            // A settling click waits for the marker, so a page that stays put ends the hold early.
            // A click that only navigates waits for the load or the time-out.
            if ((v.value(QStringLiteral("navigates")).toBool() || settling) && viewGuard && holds
                && !h->loadInFlight()) {
                holdThen(settling ? marker : QString());
                return;
            }
            const QVariantMap file = v.value(QStringLiteral("file")).toMap();
            // A file map means the library hit a file field and left it for the chooser path.
            if (file.isEmpty() || !viewGuard) {
                done(true);
                return;
            }
            const QPointF point(file.value(QStringLiteral("x")).toDouble(),
                                file.value(QStringLiteral("y")).toDouble());
            // The action text is the file's path. A chooser failure only sets the status in INDEX
            // mode; the step ends as done either way.
            PageBridge::fillFileField(viewGuard, point, action, [=](const BridgeResult &chosen) {
                if (!context)
                    return;
                if (!chosen.ok && indexMode)
                    h->setStatus(indexError);
                done(true);
            });
        },
        fileAllowed, marker, settleMs);
}

void PageCommands::sucheIndex(PageCommandHost &host, const QString &text,
                              std::function<void(std::optional<int>)> done)
{
    // Uses the document page, where controlSetzen uses the browser view's page.
    QWebEnginePage *page = host.documentPage();
    if (!hasDocument(page)) {
        done(std::nullopt);
        return;
    }
    QPointer<QObject> context(host.hostObject());
    PageBridge::sucheIndex(page, text, [=](const BridgeResult &r) {
        if (!context)
            return;
        // A failed call gives nullopt; otherwise the value is read as an int.
        done(r.ok ? std::optional<int>(r.value.toInt()) : std::nullopt);
    });
}

// ---- the commands --------------------------------------------------------------------------

void PageCommands::run(Command command, const QString &line, const QStringList &scriptLines,
                       PageCommandHost &host, PageCommandDone done)
{
    QPointer<QObject> context(host.hostObject());
    PageCommandHost *h = &host;
    const int lineCount = int(scriptLines.size());
    // Every ending goes through done exactly once per command path.
    auto finish = [done](Ending ending, QList<int> deleteLines) {
        done({ending, std::move(deleteLines)});
    };
    // lineRange(0, n) is [0] for any n of at least 1, so only the command line is deleted.
    auto consumed = [=] { finish(Ending::Resume, lineRange(0, lineCount)); };
    // Deletes no lines and hands the line to CatchAll.
    auto catchAll = [=] { finish(Ending::CatchAll, {}); };
    const QString arg = cutThrough(line, QLatin1Char(':'));

    switch (command) {

    case Command::ScrollH:
    case Command::ScrollV: {
        const auto n = strictInt(arg);
        // A non-integer argument goes to CatchAll.
        if (!n) {
            catchAll();
            return;
        }
        QWebEnginePage *page = host.documentPage();
        if (!hasDocument(page)) {
            host.setStatusBarError(QStringLiteral("Fehler beim scrollen"));
            // Without a document the error is shown, but the command still counts as consumed.
            consumed();
            return;
        }
        // Scrolls by n − 1: an argument of 1 scrolls by 0, and 101 by 100.
        const int by = *n - 1;
        const bool horizontal = command == Command::ScrollH;
        PageBridge::scrollBy(page, horizontal ? by : 0, horizontal ? 0 : by,
                             [=](const BridgeResult &r) {
                                 if (!context)
                                     return;
                                 if (!r.ok)
                                     h->setStatusBarError(QStringLiteral("Fehler beim scrollen"));
                                 consumed();
                             });
        return;
    }

    case Command::ExecFunc: {
        // Fields: the code, then its language.
        const QStringList f = cutFields(arg, QLatin1Char(','), 2);
        if (host.testMode()) {
            // The test box shows the fields of host.shownLine(line), not those of the line itself.
            const QStringList shown =
                cutFields(cutThrough(host.shownLine(line), QLatin1Char(':')), QLatin1Char(','), 2);
            testBox(host,
                    QStringLiteral("EXECFUNC:") + shown.at(0) + QStringLiteral("=>") + shown.at(1));
        }
        // An empty language counts as JavaScript.
        static const QStringList languages = {QString(), QStringLiteral("javascript"),
                                              QStringLiteral("jscript"), QStringLiteral("js"),
                                              QStringLiteral("ecmascript")};
        // Trimmed and lower-cased, so "JavaScript " matches.
        if (!languages.contains(f.at(1).trimmed().toLower())) {
            catchAll(); // a language this browser has no engine for
            return;
        }
        // A null document page makes execScript fail with "no page", which ends in CatchAll.
        PageBridge::execScript(host.documentPage(), f.at(0), [=](const BridgeResult &r) {
            if (!context)
                return;
            if (r.ok)
                consumed();
            else
                catchAll();
        });
        return;
    }

    case Command::Index:
    case Command::Form: {
        // Fields: form, element, action.
        const QStringList f = cutFields(arg, QLatin1Char(','), 3);
        controlSetzen(host, f.at(0), f.at(1), f.at(2), [=](bool ok) {
            if (!context)
                return;
            if (ok)
                consumed();
            else
                catchAll();
        });
        return;
    }

    case Command::Einfuegen: {
        // Into the window of "the document": the external one in remote mode. Errors are
        // ignored; the text never passes through the clipboard.
        QWebEngineView *target =
            host.documentPage() ? QWebEngineView::forPage(host.documentPage()) : nullptr;
        // Its result is ignored; the command is consumed either way.
        PageBridge::insertText(target ? target : host.browserView(), arg);
        consumed();
        return;
    }

    case Command::Suche: {
        // The search text is everything after the sixth character.
        const QString search = line.mid(6);
        // Reads the browser view's page, where SUCHEZAHL and SUCHETEXT read the document page.
        QWebEngineView *view = host.browserView();
        PageBridge::bodyHtml(view ? view->page() : nullptr, [=](const BridgeResult &r) {
            if (!context)
                return;
            if (!r.ok || r.value.isNull()) {
                finish(Ending::Resume, lineRange(0, lineCount)); // the command line is gone already
                return;
            }
            const bool found = findText(r.value.toString(), search) >= 0;
            h->setLabel1(
                QStringLiteral("Fehler ") + search
                + (found ? QStringLiteral(" gefunden") : QStringLiteral(" nicht gefunden")));
            QList<int> gone{0};
            const int other = found ? 2 : 1;
            if (other < lineCount)
                gone << other;
            finish(Ending::Resume, gone);
        });
        return;
    }

    case Command::SucheZahl:
    case Command::SucheText: {
        const bool numbers = command == Command::SucheZahl;
        // Skips 11 characters, the length of "SUCHEZAHL1:".
        const QString anchor = line.mid(11);
        // Register 1 when the line holds the "...1:" form, register 2 otherwise.
        const int reg =
            line.contains(numbers ? QLatin1String("SUCHEZAHL1:") : QLatin1String("SUCHETEXT1:"))
                ? 1
                : 2;
        PageBridge::bodyHtml(host.documentPage(), [=](const BridgeResult &r) {
            if (!context)
                return;
            if (!r.ok || r.value.isNull()) {
                // No HTML means no lines are deleted.
                finish(Ending::ResumeIfRunning, {});
                return;
            }
            const QString html = r.value.toString();
            const qsizetype pos = findText(html, anchor);
            if (pos < 0) {
                const QString message = QLatin1Char('"') + anchor + QLatin1Char('"')
                                        + QStringLiteral(" wurde nicht gefunden");
                testBox(*h, message);
                h->setLabel1(message);
                finish(Ending::ResumeIfRunning, lineRange(2, lineCount));
                return;
            }
            // Reading is limited to 2048 characters, starting at the anchor.
            const QString window = html.mid(pos, 2048);
            testBox(*h, window);
            // Reading rules come from the script lines after the command.
            const WindowRead read = readFromWindow(numbers, window, scriptLines.mid(1));
            for (const QString &m : read.testMessages)
                testBox(*h, m);
            if (read.text) {
                if (numbers) {
                    QString t = *read.text;
                    removeFirst(t, QLatin1Char('.'), 2);
                    t = t.trimmed();
                    // A text that does not parse leaves the register unchanged and shows the error
                    // in label 1.
                    if (const auto number = platform::parseNumber(t)) {
                        h->setRegisterNumber(reg, *number);
                        h->registersUpdated(RegisterDisplay::Numbers);
                    } else {
                        h->setLabel1(QStringLiteral("Fehler beim Umwandeln in Zahl: ") + t);
                    }
                } else {
                    h->setRegisterText(reg, *read.text);
                    h->registersUpdated(RegisterDisplay::Texts);
                }
            }
            finish(Ending::ResumeIfRunning, lineRange(read.consumedLines, lineCount));
        });
        return;
    }
    // Commands not handled here go to CatchAll.
    default: catchAll(); return;
    }
}

} // namespace kelvoro
