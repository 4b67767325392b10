// Click-script text of any kind: command recognition, argument cuts, placeholders, the integer
// expression (against a plain reference evaluation) and the command line.
#include "fuzz/fuzzinput.h"
#include "kelvoro/core/commandline.h"
#include "kelvoro/core/scriptlogic.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <optional>

using namespace kelvoro;

namespace {

// The expression rule written the plain way: the rest's first occurrence of each operator, when
// not at the rest's start, ends a term; terms are read left to right in 32-bit arithmetic.
std::optional<qint64> referenceTerm(const QString &t)
{
    QString s = t;
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
        if (v > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    v = negative ? -v : v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return v;
}

QString referenceExpression(const QString &text)
{
    QString rest = text.trimmed();
    QChar op = QLatin1Char('+');
    qint32 value = 0;
    bool pending = false;
    auto apply = [&](QChar o, const QString &term) -> bool {
        const auto v = referenceTerm(term);
        if (!v)
            return false;
        const qint64 x = *v;
        switch (o.unicode()) {
        case '+': value = qint32(quint32(quint64(qint64(value) + x))); return true;
        case '-': value = qint32(quint32(quint64(qint64(value) - x))); return true;
        case '*': value = qint32(quint32(quint64(qint64(value) * x))); return true;
        default:
            if (x == 0 || (value == INT_MIN && x == -1))
                return false;
            value = o == QLatin1Char('/') ? qint32(value / x) : qint32(value % x);
            return true;
        }
    };
    while (!rest.isEmpty()) {
        qsizetype best = -1;
        for (QChar c : QStringLiteral("+?/*-")) {
            const qsizetype p = rest.indexOf(c);
            if (p >= 1 && (best < 0 || p < best))
                best = p;
        }
        if (best < 0) {
            if (!apply(op, rest))
                return QStringLiteral("0");
            pending = false;
            rest.clear();
            break;
        }
        if (!apply(op, rest.left(best)))
            return QStringLiteral("0");
        op = rest.at(best);
        pending = true;
        rest = rest.mid(best + 1);
    }
    if (pending && !apply(op, QStringLiteral("0")))
        return QStringLiteral("0");
    return QString::number(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const int fieldCount = in.number(1, 8);
    const QString text = in.restAsText();

    if (text.size() <= 4096)
        fuzz::check(evaluateExpression(text) == referenceExpression(text),
                    "expression equals the reference");
    bool isNumber = false;
    evaluateExpression(text).toInt(&isNumber);
    fuzz::check(isNumber, "an expression gives a whole number");

    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // A line's command is decided on the line as written: filling cannot change it.
        const Command c = recogniseCommand(line);
        fuzz::check(!isElementStage(c) || needsPlaceholders(c),
                    "element commands have their placeholders filled");
        (void)isUrlLine(line);
        (void)isJumpLine(line);
        const QStringList fields = cutFields(line, QLatin1Char(','), fieldCount);
        fuzz::check(fields.size() <= fieldCount, "no more fields than asked for");
        (void)cutThrough(line, QLatin1Char(':'));
        (void)cutFixed(line, fieldCount);

        // Spans lie inside the line, one per kind, apart from each other; filling each with its
        // own text gives the line back, and filling is one pass.
        const QList<PlaceholderSpan> spans = findPlaceholders(line);
        QSet<int> kinds;
        for (const PlaceholderSpan &s : spans) {
            fuzz::check(s.start >= 0 && s.length > 0 && s.start + s.length <= line.size(),
                        "span inside the line");
            fuzz::check(!kinds.contains(int(s.kind)), "one span per kind");
            kinds.insert(int(s.kind));
        }
        // Spans lie apart, or one (a number placeholder) stands inside the other's argument.
        auto inside = [](const PlaceholderSpan &a, const PlaceholderSpan &b) {
            return a.start >= b.start && a.start + a.length <= b.start + b.length;
        };
        for (int i = 0; i < spans.size(); ++i)
            for (int j = i + 1; j < spans.size(); ++j)
                fuzz::check(spans[i].start + spans[i].length <= spans[j].start
                                || spans[j].start + spans[j].length <= spans[i].start
                                || inside(spans[i], spans[j]) || inside(spans[j], spans[i]),
                            "spans apart or nested");
        const QString same = applyPlaceholders(
            line, spans, [&](const PlaceholderSpan &s) { return line.mid(s.start, s.length); });
        fuzz::check(same == line, "filling with the spans' own text changes nothing");
        const QString filled = applyPlaceholders(
            line, spans, [](const PlaceholderSpan &) { return QStringLiteral("[TEXT1]"); });
        // Only the outermost spans are replaced; what stands inside one goes with it.
        QList<PlaceholderSpan> outer = spans;
        std::sort(
            outer.begin(), outer.end(),
            [](const PlaceholderSpan &a, const PlaceholderSpan &b) { return a.start < b.start; });
        int expected = int(line.size());
        int end = 0;
        for (const PlaceholderSpan &s : outer) {
            if (s.start < end)
                continue;
            expected += 7 - s.length;
            end = s.start + s.length;
        }
        fuzz::check(filled.size() == expected, "an inserted value is never scanned again");
    }

    // The command line: any argument list gives one form; values only where arguments exist.
    const QStringList args = text.split(QLatin1Char('\n'));
    auto exists = [](const QString &p) { return p.endsWith(QLatin1String(".zcr")); };
    const CommandLine cl = parseCommandLine(args, exists);
    const CommandLine again = parseCommandLine(args, exists);
    fuzz::check(cl.form == again.form && cl.script == again.script && cl.text1 == again.text1
                    && cl.text2 == again.text2 && cl.zahl1 == again.zahl1
                    && cl.zahl2 == again.zahl2,
                "the same arguments give the same command line");
    if (cl.startsScript())
        fuzz::check(exists(cl.script), "a script is started only when its file exists");
    return 0;
}
