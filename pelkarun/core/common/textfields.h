#pragma once
// Splitting a line of separated fields from the front, and trimming a field.
#include <QString>

namespace pelkarun {

// Takes the text up to the next separator off the line, with the separator; empty (line kept) when
// there is none.
inline QString takeField(QString &line, QChar separator)
{
    const qsizetype at = line.indexOf(separator);
    if (at < 0)
        return {};
    const QString field = line.left(at);
    line.remove(0, at + 1);
    return field;
}

// Blanks and control characters (up to U+0020, and U+007F) count as space around a field.
inline bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f; }

// The text without blanks and control characters at either end.
inline QString trimBlanksAndControls(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlankOrControl(s.at(b)))
        ++b;
    while (e > b && isBlankOrControl(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

} // namespace pelkarun
