#pragma once
// Splitting a line of separated fields from the front.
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

} // namespace pelkarun
