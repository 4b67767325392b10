#pragma once
// Filling a click-script template with up to twelve tips (the Scriptfuellung of the hand-over).
// Only whole numbers in range reach a script, so a line of a tip file can never become a command.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace pelkarun {

struct Tip {
    std::array<int, 5> main{};
    std::array<int, 2> euro{};
    bool operator==(const Tip &) const = default;
};

constexpr int kTipsPerBatch = 12;

// A line of either tip-file form: blanks, TABs and commas separate the fields as the hand-over
// has always folded them. nullopt (why set) unless all seven fields are whole numbers in range
// (main numbers 1..50, euro numbers 1..euroMax).
std::optional<Tip> parseTipLine(const QString &line, int euroMax, QString *why = nullptr);

struct ParsedTips {
    QList<Tip> tips;
    QStringList rejected; // "line n: text" of each line that is no tip
};
// Empty lines are skipped silently; every other line that is no tip is listed in rejected.
ParsedTips parseTipLines(const QStringList &lines, int euroMax);

// Batches of at most twelve tips; no tips still give one (empty) batch.
QList<QList<Tip>> batchesOf(const QList<Tip> &tips, int size = kTipsPerBatch);

struct FillFlags {
    bool dauer = false;   // standing order
    bool tuesday = false; // the Tuesday draw takes part
    bool friday = false;  // the Friday draw takes part
    QString tipFile;      // "[TIPPDATEI]"
};

// Replaces every placeholder of the tips 1..12 (unused tips by empty texts) and the flags; the
// placeholders of the script registers ([ZAHL1], [TEXT2], ...) stay for Kelvoro.
QString fillTemplate(const QString &templ, const QList<Tip> &batch, const FillFlags &flags);

// The day's script name of batch number (1-based): "yyyymmdd_<batch>.zcr", so no batch can replace
// the script of one that a started Kelvoro may still be reading.
QString batchScriptName(const QDate &today, int batch);

// Tuesday draw (Saturday to Monday) or Friday draw (Tuesday to Friday), as the start sets them.
void drawDayFlagsFor(const QDate &today, bool *tuesday, bool *friday);

} // namespace pelkarun
