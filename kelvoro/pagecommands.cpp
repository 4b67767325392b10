/*
 * Runs the page-related script commands against the browser's web page. The recognising functions
 * map a script line to a Command by the keyword it contains, and run dispatches on that Command,
 * cuts the argument with throughFirst and fields, and reports through a PageCommandDone an Ending
 * plus the indices of the script lines to delete. Most commands go through PageBridge
 * asynchronously, and each callback first checks a QPointer to the host object, so a host object
 * destroyed meanwhile drops the answer without calling done. Key commands share one static
 * modifier set across calls, and placeholder replacement chains [INDEX, [INNERTEXT and [OUTERTEXT
 * in that order on one shared string.
 */
#include "kelvoro/pagecommands.h"

#include "kelvoro/pagebridge.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

namespace kelvoro {

namespace {

using Ending = PageCommandOutcome::Ending;

// Start of the status text set when an INDEX-mode controlSetzen fails; the element and the action
// are appended to it there.
const QString kIndexErrorPrefix = QStringLiteral("Fehler Script: Index => ");

// Pos of the classic string routines: an empty needle is never found.
qsizetype findText(const QString &haystack, const QString &needle)
{
    // Returns -1 when not found, just as indexOf does; cutSkip adds one to get a one-based
    // position where zero means not found.
    return needle.isEmpty() ? -1 : haystack.indexOf(needle);
}

// Deletes the first times occurrences of c, scanning from the start each time, and stops early
// once none is left; e.g. two quotes removed from a"b leave ab.
void removeFirst(QString &text, QChar c, int times)
{
    for (int i = 0; i < times; ++i) {
        const qsizetype p = text.indexOf(c);
        if (p < 0)
            return;
        text.remove(p, 1);
    }
}

// Lines 0..last that exist in a script of size lines.
QList<int> lineRange(int last, int size)
{
    QList<int> out;
    // For example lineRange(2, 4) gives 0,1,2 and lineRange(5, 3) gives 0,1,2; a negative last
    // gives an empty list.
    for (int i = 0; i <= last && i < size; ++i)
        out << i;
    return out;
}

// Shows the text only while the host is in test mode and does nothing otherwise, so callers can
// call it unconditionally.
void testBox(PageCommandHost &host, const QString &text)
{
    if (host.testMode())
        platform::prompter().message(text);
}

// Modifier keys pressed by earlier key commands, so that a recorded Shift press before a letter
// types the capital.
Qt::KeyboardModifiers &heldModifiers()
{
    // A function-local static, so it lives for the whole process and is shared by every host; a
    // Shift press without its release keeps later letters upper case.
    static Qt::KeyboardModifiers held;
    return held;
}

// Calls done once the page has started a load, or after a while when none starts.
void waitForLoadStart(QWebEnginePage *page, std::function<void()> done)
{
    // State shared by the signal slot and the timer: finished makes done run once even when both
    // fire, and the stored connection lets whichever fires first cut the signal.
    struct Wait {
        std::function<void()> done;
        QMetaObject::Connection connection;
        bool finished = false;
    };
    // Held by a shared pointer that both callbacks capture, so it outlives this function until the
    // connection and the timer release their copies.
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    auto finish = [wait] {
        if (wait->finished)
            return;
        wait->finished = true;
        QObject::disconnect(wait->connection);
        wait->done();
    };
    wait->connection = QObject::connect(page, &QWebEnginePage::loadStarted, page, finish);
    // Fallback after PageBridge::kDefaultTimeoutMs; the timer's context is the application, not
    // the page, so it still fires when the page is destroyed first.
    QTimer::singleShot(PageBridge::kDefaultTimeoutMs, QCoreApplication::instance(), finish);
}

// Parses a base-ten integer after trimming blanks; any other text, including an empty string or
// 12a, gives nullopt rather than zero.
std::optional<int> strictInt(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// ---- recognising the commands ---------------------------------------------------------------

PageCommands::Command PageCommands::scrollCommand(const QString &line)
{
    // Matches anywhere in the line; SCROLLH: is tested first, so a line holding both keywords
    // counts as a horizontal scroll.
    if (line.contains(QLatin1String("SCROLLH:")))
        return Command::ScrollH;
    if (line.contains(QLatin1String("SCROLLV:")))
        return Command::ScrollV;
    return Command::None;
}

PageCommands::Command PageCommands::elementStageCommand(const QString &line)
{
    // Tested in this order and the first contained keyword wins. Both numbered variants of
    // SUCHEZAHL and SUCHETEXT share one command; run tells register 1 from register 2 by looking
    // at the line again.
    static const QList<std::pair<const char *, Command>> rows = {
        {"EXECFUNC:", Command::ExecFunc},     {"INDEX:", Command::Index},
        {"INPUTBOX_T1:", Command::InputBoxT1}, {"INPUTBOX_T2:", Command::InputBoxT2},
        {"INPUTBOX_Z1:", Command::InputBoxZ1}, {"INPUTBOX_Z2:", Command::InputBoxZ2},
        {"EINGABE:", Command::Eingabe},       {"EINFUEGEN:", Command::Einfuegen},
        {"FORM:", Command::Form},             {"DATUM1:", Command::Datum1},
        {"DATUM2:", Command::Datum2},         {"SUCHE:", Command::Suche},
        {"SUCHEZAHL1:", Command::SucheZahl},  {"SUCHEZAHL2:", Command::SucheZahl},
        {"SUCHETEXT1:", Command::SucheText},  {"SUCHETEXT2:", Command::SucheText},
    };
    for (const auto &[keyword, command] : rows)
        if (line.contains(QLatin1String(keyword)))
            return command;
    return Command::None;
}

// A page counts as holding a document once it has any URL; a null page or an empty URL counts as
// none.
bool PageCommands::hasDocument(const QWebEnginePage *page)
{
    return page && !page->url().isEmpty();
}

QString PageCommands::documentDomain(const QWebEnginePage *page)
{
    // Host part of the page URL; empty for a null page or a URL without a host.
    return page ? page->url().host() : QString();
}

// ---- argument cuts -------------------------------------------------------------------------

QString PageCommands::throughFirst(const QString &line, QChar c)
{
    // Text after the first c, e.g. SCROLLV:3 gives 3; a line without c comes back whole, keyword
    // included.
    const qsizetype p = line.indexOf(c);
    return p < 0 ? line : line.mid(p + 1);
}

// For count of one or more it returns count entries: the first count-1 are cut at successive
// separators and the last keeps the remainder. Missing separators leave the middle fields empty
// and push the rest to the last one, e.g. fields("a", ',', 3) gives "", "", a and fields("a,b",
// ',', 3) gives a, "", b.
QStringList PageCommands::fields(const QString &text, QChar sep, int count)
{
    QStringList out;
    QString rest = text;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype p = rest.indexOf(sep);
        if (p < 0) {
            out << QString();
            continue;
        }
        out << rest.left(p);
        rest = rest.mid(p + 1);
    }
    out << rest;
    return out;
}

// ---- reading from the page window ----------------------------------------------------------

PageCommands::WindowRead PageCommands::readFromWindow(bool numbers, QString window, const QStringList &lines)
{
    // Walks the script lines after the search command: optional skip lines holding the mode's
    // keyword, then a begin marker, then an end marker, and returns the window text between begin
    // and end. cur counts the lines used and becomes consumedLines, which run turns into lines to
    // delete.
    WindowRead out;
    int cur = 0;
    // Bounds-checked access: nullopt past the last line, which each stage checks before reading so
    // it can stop early through finish.
    auto line = [&](int i) -> std::optional<QString> {
        return i < lines.size() ? std::optional<QString>(lines.at(i)) : std::nullopt;
    };
    // A skip text cuts the window by its position plus its length minus one, found or not.
    auto cutSkip = [&](const QString &skip) {
        // p is one-based and zero when not found; e.g. skip ab at index 3 gives p 4 and n 5,
        // cutting five characters so the window starts just after ab. A missing skip text still
        // cuts its length minus one leading characters, and an empty one gives n -1 and cuts
        // nothing.
        const qsizetype p = findText(window, skip) + 1;
        const qsizetype n = p + skip.size() - 1;
        if (n > 0)
            window.remove(0, std::min(n, window.size()));
    };
    // Both keywords are ten characters long, which is why skip lines are read from mid(10).
    const QString skipKeyword = numbers ? QStringLiteral("SUCHEZAHL:") : QStringLiteral("SUCHETEXT:");
    // Set when the begin marker is missing; the end search is then skipped and no text is
    // returned.
    bool toEnd = false;
    auto finish = [&] {
        out.consumedLines = cur;
        return out;
    };

    if (!numbers) {
        // Text mode: every skip line cuts the window; the test message shows the line after it,
        // i.e. the next line to be read.
        while (line(cur) && line(cur)->contains(skipKeyword)) {
            cutSkip(line(cur)->mid(10));
            ++cur;
            out.testMessages << QStringLiteral("SCHLEIFE:") + line(cur).value_or(QString()) + QStringLiteral("=>") + window;
        }
        if (!line(cur))
            return finish();
        // The first non-skip line is the begin marker; the window then starts just past it, so the
        // marker is not part of the result.
        const QString begin = *line(cur);
        const qsizetype b = findText(window, begin);
        // The begin marker is counted whether or not it is found.
        ++cur;
        if (b < 0) {
            out.testMessages << begin + QStringLiteral("  nicht gefunden!");
            toEnd = true;
        } else {
            window = window.mid(b + begin.size());
            out.testMessages << window;
        }
    } else {
        if (!line(cur))
            return finish();
        // Number mode without skip lines: the first line is the begin marker; when found, cur is
        // advanced later by the increment after this block.
        if (!line(cur)->contains(skipKeyword)) {
            const QString begin = *line(cur);
            const qsizetype b = findText(window, begin);
            if (b < 0) {
                // Advanced here instead, because toEnd skips the later increment.
                ++cur;
                out.testMessages << begin + QStringLiteral("  nicht gefunden!");
                toEnd = true;
            } else {
                window = window.mid(b + begin.size());
            }
        } else {
            // Number mode with skip lines: they cut the window but no begin marker is searched;
            // the line after them is passed over unread and the next one is the end marker.
            while (line(cur) && line(cur)->contains(skipKeyword) && !line(cur)->isEmpty()) {
                cutSkip(line(cur)->mid(10));
                ++cur;
                out.testMessages << QStringLiteral("SCHLEIF:") + window;
            }
        }
        if (!toEnd) {
            out.testMessages << window;
            if (!line(cur))
                return finish();
            ++cur; // the begin marker, or the unused line after the skip lines
        }
    }

    if (!toEnd) {
        if (!line(cur))
            return finish();
        const QString end = *line(cur);
        if (!numbers)
            out.testMessages << end + QStringLiteral("=>") + window;
        // The result is the window up to the first end marker with its first two double quotes
        // removed, e.g. window "12,50"</td> with end </td> gives 12,50.
        const qsizetype e = findText(window, end);
        if (e >= 0) {
            QString text = window.left(e);
            out.testMessages << text;
            removeFirst(text, QLatin1Char('"'), 2);
            out.testMessages << text;
            out.text = text;
        } else {
            // The end marker is missing, so text stays unset.
            out.testMessages << end + QStringLiteral("  nicht gefunden!");
        }
    }
    // Counted also after a missing begin marker, so cur then covers both begin and end.
    if (line(cur))
        ++cur; // the end marker
    return finish();
}

// ---- dates ---------------------------------------------------------------------------------

std::optional<QDate> PageCommands::parseRegionalDate(const QString &text)
{
    // Tries the locale's short date format as four formats: with a four-digit year, strict and
    // loose, then the original two-digit form, strict and loose; the first valid date wins.
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString longYear = shortFormat;
    // Only widens yy when no yyyy is present, since replacing every yy would otherwise double an
    // existing yyyy.
    if (!longYear.contains(QLatin1String("yyyy")))
        longYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // Single-letter d and M also accept a one-digit day and month, e.g. 1.2.2024.
    auto loose = [](QString f) {
        return f.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    };
    const QString t = text.trimmed();
    for (const QString &f : {longYear, loose(longYear)}) {
        const QDate d = locale.toDate(t, f);
        if (d.isValid())
            return d;
    }
    for (const QString &f : {shortFormat, loose(shortFormat)}) {
        QDate d = locale.toDate(t, f);
        if (!d.isValid())
            continue;
        // Two-digit years lie within fifty years of today.
        const int now = QDate::currentDate().year();
        // The century the parser chose is dropped by % 100. With now at 2040, a parsed 95 becomes
        // 2095, above 2090, and drops to 1995; a parsed 10 becomes 2010, above 1990, and is kept.
        int year = d.year() % 100 + (now / 100) * 100;
        if (year > now + 50)
            year -= 100;
        else if (year <= now - 50)
            year += 100;
        // The rebuilt date can be invalid, e.g. 29 February moved into a non-leap year; the next
        // format is then tried.
        d = QDate(year, d.month(), d.day());
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QString> PageCommands::shiftedDate(const QString &argument, const QDate &today)
{
    // The argument is date,format,days and an empty day count means zero; by fields, a text
    // without commas lands in the day count and leaves the date empty.
    const QStringList f = fields(argument, QLatin1Char(','), 3);
    QString date = f.at(0);
    const QString format = f.at(1);
    const QString daysText = f.at(2).isEmpty() ? QStringLiteral("0") : f.at(2);

    // Only the current month's full local name is handled: under an English locale 5 March 2024
    // loses March, gets .03. at its first blank and loses two blanks, giving 5.03.2024 for the
    // regional parser.
    const QString month = QLocale().monthName(today.month(), QLocale::LongFormat);
    // An empty month name would be contained in every string, hence the guard.
    if (!month.isEmpty() && date.contains(month)) {
        date.remove(date.indexOf(month), month.size());
        const qsizetype blank = date.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            date.insert(blank, QStringLiteral(".%1.").arg(today.month(), 2, 10, QLatin1Char('0')));
            removeFirst(date, QLatin1Char(' '), 2);
        }
    }
    const auto parsed = parseRegionalDate(date);
    const auto days = strictInt(daysText);
    // An unparseable date or day count gives nullopt, which run turns into the catch-all.
    if (!parsed || !days)
        return std::nullopt;
    return platform::formatDate(parsed->addDays(*days), format, QLocale());
}

// ---- keys ----------------------------------------------------------------------------------

int PageCommands::qtKeyForVirtualKey(int vk)
{
    // Maps virtual-key codes to Qt keys: digit and letter codes equal their ASCII values, keypad
    // digits 0x60 to 0x69 give the plain digit keys, and 0x70 to 0x87 cover F1 through F24.
    if (vk >= 0x30 && vk <= 0x39)
        return Qt::Key_0 + (vk - 0x30);
    if (vk >= 0x41 && vk <= 0x5A)
        return Qt::Key_A + (vk - 0x41);
    if (vk >= 0x60 && vk <= 0x69)
        return Qt::Key_0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    // Keypad and main-keyboard minus, period and slash give the same Qt key; every unlisted code
    // is Key_unknown.
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x10: return Qt::Key_Shift;
    case 0x11: return Qt::Key_Control;
    case 0x12: return Qt::Key_Alt;
    case 0x13: return Qt::Key_Pause;
    case 0x14: return Qt::Key_CapsLock;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    case 0x90: return Qt::Key_NumLock;
    case 0x91: return Qt::Key_ScrollLock;
    case 0xBA: return Qt::Key_Semicolon;
    case 0xBB: return Qt::Key_Equal;
    case 0xBC: return Qt::Key_Comma;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    case 0xBF: return Qt::Key_Slash;
    case 0xC0: return Qt::Key_QuoteLeft;
    case 0xDB: return Qt::Key_BracketLeft;
    case 0xDC: return Qt::Key_Backslash;
    case 0xDD: return Qt::Key_BracketRight;
    case 0xDE: return Qt::Key_Apostrophe;
    default: return Qt::Key_unknown;
    }
}

QString PageCommands::textForVirtualKey(int vk, bool shift)
{
    // Letter codes are the upper-case ASCII letters, so adding 0x20 gives lower case, e.g. 0x41
    // gives a, or A with shift.
    if (vk >= 0x41 && vk <= 0x5A)
        return QString(QChar(shift ? vk : vk + 0x20));
    // Shifted digits, like the main-keyboard punctuation codes, give empty text; keypad digits
    // ignore shift.
    if (vk >= 0x30 && vk <= 0x39 && !shift)
        return QString(QChar(vk));
    if (vk >= 0x60 && vk <= 0x69)
        return QString(QChar('0' + (vk - 0x60)));
    switch (vk) {
    case 0x08: return QStringLiteral("\b");
    case 0x09: return QStringLiteral("\t");
    case 0x0D: return QStringLiteral("\r");
    case 0x1B: return QString(QChar(0x1B));
    case 0x20: return QStringLiteral(" ");
    case 0x6A: return QStringLiteral("*");
    case 0x6B: return QStringLiteral("+");
    case 0x6D: return QStringLiteral("-");
    case 0x6E: return QStringLiteral(".");
    case 0x6F: return QStringLiteral("/");
    default: return {};
    }
}

// ---- ControlSetzen and the placeholders ----------------------------------------------------

void PageCommands::controlSetzen(PageCommandHost &host, const QString &form, const QString &element,
                                 const QString &action, std::function<void(bool)> done)
{
    // Asks the bridge to act on element within form and reports through done whether the step may
    // go on; without a document it reports true at once. noframe and noform always give false,
    // while unreachable, indexerror and a failed bridge call give true with a status message in
    // INDEX mode and false otherwise.
    QWebEngineView *view = host.browserView();
    QWebEnginePage *page = view ? view->page() : nullptr;
    if (!hasDocument(page)) {
        done(true);
        return;
    }
    const bool indexMode = form == QLatin1String("INDEX");
    // context and viewGuard turn null when the host object or view is destroyed, and the callback
    // then returns without calling done; h is used only after context is checked.
    QPointer<QObject> context(host.hostObject());
    PageCommandHost *h = &host;
    QPointer<QWebEngineView> viewGuard(view);
    // Built before the asynchronous call so the callback captures the finished text by value.
    const QString indexError = kIndexErrorPrefix + element + QStringLiteral(" => ") + action;
    PageBridge::controlSetzen(page, host.frame(), form, element, action,
                              [=](const BridgeResult &r) {
        if (!context)
            return;
        if (!r.ok) {
            if (indexMode)
                h->setStatus(indexError);
            done(indexMode);
            return;
        }
        const QVariantMap v = r.value.toMap();
        const QString status = v.value(QStringLiteral("status")).toString();
        if (status == QLatin1String("noframe") || status == QLatin1String("noform")) {
            done(false);
            return;
        }
        if (status == QLatin1String("unreachable") || status == QLatin1String("indexerror")) {
            if (indexMode)
                h->setStatus(indexError);
            done(indexMode);
            return;
        }
        // A present, non-null text replaces the host's element text, which replacePagePlaceholders
        // reads afterwards.
        const QVariant text = v.value(QStringLiteral("text"));
        if (text.isValid() && !text.isNull())
            h->setElementText(text.toString());
        if (v.value(QStringLiteral("submitted")).toBool() && viewGuard) {
            // The submit's navigation starts a little later: the command ends once it has begun,
            // so that the page-load gate holds the next step until the answer is there.
            waitForLoadStart(viewGuard->page(), [=] {
                if (context)
                    done(true);
            });
            return;
        }
        // The reply can name a file field by x and y; fillFileField then gets that point with
        // action, and done reports true even when that fails, with only the INDEX status set.
        const QVariantMap file = v.value(QStringLiteral("file")).toMap();
        if (file.isEmpty() || !viewGuard) {
            done(true);
            return;
        }
        const QPointF point(file.value(QStringLiteral("x")).toDouble(), file.value(QStringLiteral("y")).toDouble());
        PageBridge::fillFileField(viewGuard, point, action, [=](const BridgeResult &chosen) {
            if (!context)
                return;
            if (!chosen.ok && indexMode)
                h->setStatus(indexError);
            done(true);
        });
    });
}

namespace {

// Removes the keyword at p and its argument up to the first "]" of the line; returns the argument.
QString takePlaceholderArgument(QString &line, qsizetype p, qsizetype keywordLength)
{
    // After the keyword goes, the argument runs from p to the first ] of the line; a ] before p,
    // or none, gives an empty argument and removes nothing more. E.g. x[INDEX foo]y with p 1 gives
    // argument " foo" and leaves xy.
    line.remove(p, keywordLength);
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < p)
        return {};
    const QString arg = line.mid(p, close - p);
    line.remove(p, close - p + 1);
    return arg;
}

} // namespace

void PageCommands::replacePagePlaceholders(const QString &line, PageCommandHost &host,
                                           std::function<void(const QString &)> done)
{
    // Resolves at most the first [INDEX, the first [INNERTEXT and the first [OUTERTEXT, each after
    // the previous call has answered, and hands the line to done; it lives in a shared string so
    // every callback edits the same copy. A destroyed host object stops the chain without calling
    // done.
    QPointer<QObject> context(host.hostObject());
    PageCommandHost *h = &host;
    auto text = std::make_shared<QString>(line);

    // Runs controlSetzen in INDEX mode with the argument as element, so the answer lands in the
    // host's element text, which goes where the placeholder was.
    auto elementText = [=](const QString &keyword, const QString &action, std::function<void()> next) {
        const qsizetype p = text->indexOf(keyword);
        if (p < 0) {
            next();
            return;
        }
        const QString arg = takePlaceholderArgument(*text, p, keyword.size());
        controlSetzen(*h, QStringLiteral("INDEX"), arg, action, [=](bool) {
            if (!context)
                return;
            // On failure the previous element text goes in; the status panel shows the error.
            text->insert(p, h->elementText());
            next();
        });
    };
    auto outer = [=] {
        elementText(QStringLiteral("[OUTERTEXT"), QStringLiteral("OUTERTEXT"), [=] { done(*text); });
    };
    auto inner = [=] { elementText(QStringLiteral("[INNERTEXT"), QStringLiteral("INNERTEXT"), outer); };

    const qsizetype p = text->indexOf(QLatin1String("[INDEX"));
    if (p < 0) {
        inner();
        return;
    }
    // Six is the length of [INDEX.
    const QString arg = takePlaceholderArgument(*text, p, 6);
    sucheIndex(host, arg, [=](std::optional<int> index) {
        // Without an index the placeholder is simply removed.
        if (index)
            text->insert(p, QString::number(*index));
        inner();
    });
}

void PageCommands::sucheIndex(PageCommandHost &host, const QString &text, std::function<void(std::optional<int>)> done)
{
    // No document gives nullopt at once; a failed bridge call gives nullopt and a destroyed host
    // object means done is never called.
    QWebEnginePage *page = host.documentPage();
    if (!hasDocument(page)) {
        done(std::nullopt);
        return;
    }
    QPointer<QObject> context(host.hostObject());
    PageBridge::sucheIndex(page, text, [=](const BridgeResult &r) {
        if (!context)
            return;
        done(r.ok ? std::optional<int>(r.value.toInt()) : std::nullopt);
    });
}

// ---- the commands --------------------------------------------------------------------------

void PageCommands::run(Command command, const QString &line, const QStringList &scriptLines,
                       PageCommandHost &host, PageCommandDone done)
{
    // consumed resumes and deletes every script line, since lineRange(0, lineCount) covers all of
    // them; catchAll ends in the step's catch-all with nothing deleted. The search commands delete
    // only some lines.
    QPointer<QObject> context(host.hostObject());
    PageCommandHost *h = &host;
    const int lineCount = int(scriptLines.size());
    auto finish = [done](Ending ending, QList<int> deleteLines) { done({ending, std::move(deleteLines)}); };
    auto consumed = [=] { finish(Ending::Resume, lineRange(0, lineCount)); };
    auto catchAll = [=] { finish(Ending::CatchAll, {}); };
    // Text after the first colon, e.g. SCROLLH:5 gives 5.
    const QString arg = throughFirst(line, QLatin1Char(':'));

    switch (command) {
    case Command::None:
        catchAll();
        return;

    case Command::ScrollH:
    case Command::ScrollV: {
        const auto n = strictInt(arg);
        if (!n) {
            catchAll();
            return;
        }
        QWebEnginePage *page = host.documentPage();
        if (!hasDocument(page)) {
            host.setStatusBarError(QStringLiteral("Fehler beim scrollen"));
            consumed();
            return;
        }
        // The argument minus one is scrolled, so SCROLLV:1 scrolls by zero and SCROLLV:101 by 100.
        // A non-integer is the catch-all, while a missing document or failed scroll only sets the
        // status bar and still resumes.
        const int by = *n - 1;
        const bool horizontal = command == Command::ScrollH;
        PageBridge::scrollBy(page, horizontal ? by : 0, horizontal ? 0 : by, [=](const BridgeResult &r) {
            if (!context)
                return;
            if (!r.ok)
                h->setStatusBarError(QStringLiteral("Fehler beim scrollen"));
            consumed();
        });
        return;
    }

    case Command::ExecFunc: {
        // The argument is script,language; an empty language or a JavaScript name in any case runs
        // the script. Without a comma the whole argument lands in the language field, per fields.
        const QStringList f = fields(arg, QLatin1Char(','), 2);
        testBox(host, QStringLiteral("EXECFUNC:") + f.at(0) + QStringLiteral("=>") + f.at(1));
        static const QStringList languages = {QString(), QStringLiteral("javascript"), QStringLiteral("jscript"),
                                              QStringLiteral("js"), QStringLiteral("ecmascript")};
        if (!languages.contains(f.at(1).trimmed().toLower())) {
            catchAll(); // a language this browser has no engine for
            return;
        }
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
        const QStringList f = fields(arg, QLatin1Char(','), 3);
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

    case Command::InputBoxT1:
    case Command::InputBoxT2:
    case Command::InputBoxZ1:
    case Command::InputBoxZ2: {
        // The argument is three fields, the second the prompt and the third the default; a
        // cancelled dialog keeps the default. T variants store text and Z variants parse a number,
        // a non-number ending in the catch-all.
        const QStringList f = fields(arg, QLatin1Char(','), 3);
        QString answer = f.at(2);
        if (!platform::prompter().input(QStringLiteral("Eingabe"), f.at(1), answer))
            answer = f.at(2);
        // Checked after the dialog; if the host object no longer exists nothing is stored and done
        // is not called.
        if (!context)
            return;
        if (command == Command::InputBoxT1 || command == Command::InputBoxT2) {
            host.setRegisterText(command == Command::InputBoxT1 ? 1 : 2, answer);
        } else {
            const auto number = platform::parseNumber(answer);
            if (!number) {
                catchAll();
                return;
            }
            host.setRegisterNumber(command == Command::InputBoxZ1 ? 1 : 2, *number);
        }
        host.registersUpdated(RegisterDisplay::ItemsOnly);
        consumed();
        return;
    }

    case Command::Eingabe: {
        // Message 256 means a press and any other integer a release; the key field is an integer
        // code or a literal character.
        const QStringList f = fields(arg, QLatin1Char(','), 3);
        const auto message = strictInt(f.at(0));
        if (!message) {
            catchAll();
            return;
        }
        const bool press = *message == 256;
        Qt::KeyboardModifiers &held = heldModifiers();
        int key = Qt::Key_unknown;
        QString text;
        if (const auto vk = strictInt(f.at(1))) {
            // Only the low byte picks the key, so 0x141 acts like 0x41.
            const int code = *vk & 0xFFFF;
            key = qtKeyForVirtualKey(code & 0xFF);
            Qt::KeyboardModifier modifier = Qt::NoModifier;
            if (key == Qt::Key_Shift)
                modifier = Qt::ShiftModifier;
            else if (key == Qt::Key_Control)
                modifier = Qt::ControlModifier;
            else if (key == Qt::Key_Alt)
                modifier = Qt::AltModifier;
            // Modifier keys only update held and carry no text; while Control or Alt is held other
            // keys send no text, and held Shift makes letters upper case.
            if (modifier != Qt::NoModifier)
                held.setFlag(modifier, press);
            else if (!(held & (Qt::ControlModifier | Qt::AltModifier)))
                text = textForVirtualKey(code & 0xFF, held & Qt::ShiftModifier);
        } else if (!f.at(1).isEmpty()) {
            // A literal character is sent as text as given and leaves held unchanged; ASCII
            // letters use their upper-case code, which matches Qt::Key_A to Key_Z, other ASCII
            // characters their own code, the rest Key_unknown.
            const QChar c = f.at(1).at(0);
            text = QString(c);
            key = c.isLetter() && c.toUpper().unicode() < 0x80 ? int(c.toUpper().unicode())
                  : c.unicode() < 0x80 ? int(c.unicode()) : int(Qt::Key_unknown);
        }
        // An event is sent in every branch, with Key_unknown and empty text when the key field is
        // empty.
        PageBridge::sendKey(host.browserView(), press, key, held, text);
        consumed();
        return;
    }

    case Command::Einfuegen:
        // Errors are ignored; the text never passes through the clipboard.
        PageBridge::insertText(host.browserView(), arg);
        consumed();
        return;

    case Command::Datum1:
    case Command::Datum2: {
        // Shifts the argument's date by its day count from today's date, e.g. a readable date with
        // format dd.MM.yyyy and 7 stores the date a week later.
        const auto date = shiftedDate(arg, QDate::currentDate());
        if (!date) {
            catchAll();
            return;
        }
        host.setRegisterText(command == Command::Datum1 ? 1 : 2, *date);
        host.registersUpdated(RegisterDisplay::ItemsOnly);
        consumed();
        return;
    }

    case Command::Suche: {
        // mid(6) drops the six characters of SUCHE: and the rest is searched for in the body HTML.
        const QString search = line.mid(6);
        QWebEngineView *view = host.browserView();
        PageBridge::bodyHtml(view ? view->page() : nullptr, [=](const BridgeResult &r) {
            if (!context)
                return;
            if (!r.ok || r.value.isNull()) {
                finish(Ending::Resume, lineRange(0, lineCount)); // the command line is gone already
                return;
            }
            const bool found = findText(r.value.toString(), search) >= 0;
            h->setLabel1(QStringLiteral("Fehler ") + search + (found ? QStringLiteral(" gefunden") : QStringLiteral(" nicht gefunden")));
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
        // mid(11) drops an eleven-character keyword such as SUCHEZAHL1:, leaving the anchor
        // searched for in the body HTML.
        const QString anchor = line.mid(11);
        // A line holding the 1 variant writes register 1, any other line register 2.
        const int reg = line.contains(numbers ? QLatin1String("SUCHEZAHL1:") : QLatin1String("SUCHETEXT1:")) ? 1 : 2;
        PageBridge::bodyHtml(host.documentPage(), [=](const BridgeResult &r) {
            if (!context)
                return;
            if (!r.ok || r.value.isNull()) {
                finish(Ending::ResumeIfRunning, {});
                return;
            }
            const QString html = r.value.toString();
            const qsizetype pos = findText(html, anchor);
            if (pos < 0) {
                const QString message = QLatin1Char('"') + anchor + QLatin1Char('"') + QStringLiteral(" wurde nicht gefunden");
                testBox(*h, message);
                h->setLabel1(message);
                // A missing anchor deletes the command line and the two after it.
                finish(Ending::ResumeIfRunning, lineRange(2, lineCount));
                return;
            }
            const QString window = html.mid(pos, 2048);
            testBox(*h, window);
            const WindowRead read = readFromWindow(numbers, window, scriptLines.mid(1));
            for (const QString &m : read.testMessages)
                testBox(*h, m);
            if (read.text) {
                if (numbers) {
                    QString t = *read.text;
                    // The first two periods go before parsing, e.g. 1.234.567,89 becomes
                    // 1234567,89; a third period would stay.
                    removeFirst(t, QLatin1Char('.'), 2);
                    t = t.trimmed();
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
            // consumedLines counts lines after the command, so lineRange(consumedLines, ...)
            // deletes the command plus every line read, e.g. begin and end markers give 0,1,2.
            finish(Ending::ResumeIfRunning, lineRange(read.consumedLines, lineCount));
        });
        return;
    }
    }
}

} // namespace kelvoro
