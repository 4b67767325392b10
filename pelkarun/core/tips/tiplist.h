#pragma once
// The tip list of the list view without widgets: the line format, its reader, the folding of
// tip-file lines loaded into the list, the list check and the two tip list files.
#include "pelkarun/core/tips/tipcheck.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pelkarun {

inline const QString kTipListFile = QStringLiteral("gewinnzahlen.txt");
inline const QString kTipListTipFile = QStringLiteral("gewinnzahlen.ztp");
// Told when a list file cannot be written: %1 the file, %2 why. The old file stays as it was.
inline constexpr const char *kTipListNotSavedText =
    "Die Tippliste wurde nicht gespeichert (%1): %2";

// main 1..5 separated by TAB, then three TABs, then euro 1 TAB euro 2.
QString tipListLine(const TipTexts &texts);

// Folds each run of three TABs into one (once, left to right), then takes six fields up to the
// next TAB; the seventh field is whatever is left.
TipTexts readTipListLine(const QString &line);

// Lines of a tip file taken into the list: each trimmed of blanks and control characters, runs
// of blanks halved four times, then every blank and comma becomes a TAB.
QStringList foldLoadedTipLines(const QStringList &lines);

struct ListCheck {
    QStringList results; // one result line per tip line: "3", "3+1", "5+2"
    HitStatistics statistik;
    int best = 0;        // the highest list code
    bool anyWin = false; // a line won: the win sound plays once for the check
};

ListCheck checkTipList(DrawView zahl, const QStringList &lines);

// The list file: one line each, CR LF after every line, UTF-8 without a mark. Reading accepts
// any line end and a byte-order mark; nullopt (error set) when the file cannot be read.
std::optional<QStringList> readTipListFile(const QString &path, QString *error = nullptr);
bool writeTipListFile(const QString &path, const QStringList &lines, QString *error = nullptr);

} // namespace pelkarun
