/*
 * Implements the page-free text helpers. readFromWindow walks the script lines after a SUCHETEXT
 * or SUCHEZAHL command with a cursor cur. It shrinks a copy of the page text by each skip line and
 * the begin marker, then takes what precedes the end marker. A missing line stops the walk early,
 * and consumedLines reports how far cur got.
 */
#include "kelvoro/core/pagetext.h"

#include <algorithm>

namespace kelvoro {

// A search for an empty text finds nothing, so that an empty marker never matches.
qsizetype findText(const QString &haystack, const QString &needle)
{
    return needle.isEmpty() ? -1 : haystack.indexOf(needle);
}

void removeFirst(QString &text, QChar c, int times)
{
    for (int i = 0; i < times; ++i) {
        const qsizetype p = text.indexOf(c);
        if (p < 0)
            return;
        text.remove(p, 1);
    }
}

WindowRead readFromWindow(bool numbers, QString window, const QStringList &lines)
{
    WindowRead out;
    int cur = 0;
    auto line = [&](int i) -> std::optional<QString> {
        return i < lines.size() ? std::optional<QString>(lines.at(i)) : std::nullopt;
    };
    // A skip text cuts the window by its position plus its length minus one, found or not.
    auto cutSkip = [&](const QString &skip) {
        // Example: window "abXYcd" with skip "XY" gives p 3 and n 4, leaving "cd". A skip that is
        // not found gives p 0 and cuts size minus one characters; an empty skip cuts nothing.
        const qsizetype p = findText(window, skip) + 1;
        const qsizetype n = p + skip.size() - 1;
        if (n > 0)
            window.remove(0, std::min(n, window.size()));
    };
    const QString skipKeyword =
        numbers ? QStringLiteral("SUCHEZAHL:") : QStringLiteral("SUCHETEXT:");
    bool toEnd = false;
    auto finish = [&] {
        out.consumedLines = cur;
        return out;
    };

    if (!numbers) {
        while (line(cur) && line(cur)->contains(skipKeyword)) {
            // The keyword's ten characters are cut from the line's start, so the skip text is what
            // follows a keyword written first.
            cutSkip(line(cur)->mid(10));
            ++cur;
            out.testMessages << QStringLiteral("SCHLEIFE:") + line(cur).value_or(QString())
                                    + QStringLiteral("=>") + window;
        }
        if (!line(cur))
            return finish();
        const QString begin = *line(cur);
        const qsizetype b = findText(window, begin);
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
        // In number mode the first line is either a begin marker or the first of a run of skip
        // lines. Only a begin marker that is not found advances cur here; a found one is counted
        // at the common step below.
        if (!line(cur)->contains(skipKeyword)) {
            const QString begin = *line(cur);
            const qsizetype b = findText(window, begin);
            if (b < 0) {
                ++cur;
                out.testMessages << begin + QStringLiteral("  nicht gefunden!");
                toEnd = true;
            } else {
                window = window.mid(b + begin.size());
            }
        } else {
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
        const qsizetype e = findText(window, end);
        if (e >= 0) {
            QString text = window.left(e);
            out.testMessages << text;
            // Example: window `Preis <b>"12"</b>` with lines "<b>" and "</b>" gives `"12"`, then
            // `12`, with two lines consumed.
            removeFirst(text, QLatin1Char('"'), 2);
            out.testMessages << text;
            out.text = text;
        } else {
            out.testMessages << end + QStringLiteral("  nicht gefunden!");
        }
    }
    // After a missing begin marker this also counts the unread end line, so both marker lines are
    // consumed.
    if (line(cur))
        ++cur; // the end marker
    return finish();
}

} // namespace kelvoro
