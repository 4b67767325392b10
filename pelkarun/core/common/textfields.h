#pragma once
// Splitting a line of separated fields from the front, and trimming a line read from a file.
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

// A line trimmed of blanks and control characters at both ends (a tip line from any editor).
inline QString trimBlanksAndControls(const QString &s)
{
    auto blankOrControl = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f; };
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && blankOrControl(s.at(b)))
        ++b;
    while (e > b && blankOrControl(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

} // namespace pelkarun
