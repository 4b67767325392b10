#pragma once
// Text work of the page commands that needs no page: searching, trimming marks, and reading a
// value between two markers of the page's text.
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvoro {

// The position of needle in haystack; an empty needle is never found.
qsizetype findText(const QString &haystack, const QString &needle);
// Removes the first `times` occurrences of c.
void removeFirst(QString &text, QChar c, int times);

// The window reading of SUCHEZAHL/SUCHETEXT after the anchor: followingLines are the raw script
// lines after the command. Tells how many of them are consumed and the value found.
struct WindowRead {
    int consumedLines = 0;
    std::optional<QString> text; // the text between the markers, cleaned of up to two quotes
    QStringList testMessages;    // the boxes shown under TESTON, in order
};
WindowRead readFromWindow(bool numbers, QString window, const QStringList &followingLines);

} // namespace kelvoro
