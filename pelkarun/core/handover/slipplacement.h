#pragma once
// Placing tips as marks onto a paper slip: the slip layout (where the number cells lie), its
// derivation from reference views of a template, the tip lines and the placement slip by slip.
#include "pelkarun/core/handover/sliptemplate.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace pelkarun {

namespace slipmessages {
inline const QString kPrintQuestion = QStringLiteral("Diesen Schein Drucken?");
inline const QString kPrintCaption = QStringLiteral("Drucken");
// %1: the view's name, such as "Zahl3_7" or "Stern1_2".
inline const QString kMissingView = QStringLiteral("Fehler kann Feld %1 nicht finden");
// %1: template, %2: reference view.
inline const QString kMissingReferenceView = QStringLiteral(
    "Die Scheinvorlage „%1“ hat kein Feld %2; die Einstellungen können nicht eingelesen werden.");
inline const QString kTemplateMissing =
    QStringLiteral("Die Scheinvorlage „%1“ wurde nicht gefunden, auch nicht im Programmordner.");
inline const QString kTemplateUnreadable =
    QStringLiteral("Die Scheinvorlage „%1“ kann nicht gelesen werden: %2");
inline const QString kTemplateWithoutPage =
    QStringLiteral("Die Scheinvorlage „%1“ hat keine Seite „Page1“.");
// %1: line number, %2: the line, %3: the field.
inline const QString kNotAWholeNumber =
    QStringLiteral("Zeile %1 („%2“): „%3“ ist keine ganze Zahl.");
// %1: line number, %2: the line, %3: the number, %4: the highest number.
inline const QString kNumberOutOfRange =
    QStringLiteral("Zeile %1 („%2“): die Zahl %3 liegt nicht zwischen 1 und %4.");
inline const QString kEuroOutOfRange =
    QStringLiteral("Zeile %1 („%2“): die Eurozahl %3 liegt nicht zwischen 1 und %4.");
// %1: line number, %2: the line, %3: the number, %4 × %5: the block's cells.
inline const QString kNumberWithoutCell = QStringLiteral(
    "Zeile %1 („%2“): die Zahl %3 hat im Zahlenblock mit %4 × %5 Feldern keinen Platz.");
inline const QString kEuroWithoutCell = QStringLiteral(
    "Zeile %1 („%2“): die Eurozahl %3 hat im Eurozahlenblock mit %4 × %5 Feldern keinen Platz.");
// %1: the field's label, %2: its text.
inline const QString kNotANumber = QStringLiteral("%1 „%2“ ist keine gültige Zahl.");
inline const QString kPrinterFailed = QStringLiteral("Der Drucker kann nicht benutzt werden.");
} // namespace slipmessages

// How many cells and blocks a slip has.
struct SlipGrid {
    int blockRows = 5;     // cells of a number block, down
    int blockColumns = 10; // and across
    int euroRows = 2;      // cells of a euro block
    int euroColumns = 6;
    int slipRows = 5;    // blocks of a slip, down
    int slipColumns = 2; // and across
    int blocksPerSlip() const { return std::max(slipRows, 1) * std::max(slipColumns, 1); }
};

// Where the cells lie, in the template's layout units.
struct SlipLayout {
    double firstLeft = 5; // number 1 of block 1
    double firstTop = 5;
    double cellWidth = 14; // distance of neighbouring number cells
    double cellHeight = 14;
    double blockLeft = 5; // distance of neighbouring blocks
    double blockTop = 5;
    double euroLeft = 0; // euro number 1, relative to number 1 of the same block
    double euroTop = 14;
    double euroWidth = 14; // distance of neighbouring euro cells
    double euroHeight = 14;
};

// The reference views the derivation reads.
inline const QStringList kReferenceViews = {QStringLiteral("Zahl1_1"), QStringLiteral("Zahl2_1"),
                                            QStringLiteral("Zahl4_1"), QStringLiteral("Zahl1_2"),
                                            QStringLiteral("Zahl1_3"), QStringLiteral("Stern1_1"),
                                            QStringLiteral("Stern2_1")};

// The layout from the reference views: "Zahl1_1" on number 1 of block 1, "Zahl2_1" on the last
// cell of its first row, "Zahl4_1" on the first cell of its last row, "Zahl1_2" and "Zahl1_3" on
// number 1 of blocks 2 and 3, "Stern1_1" on euro number 1 and "Stern2_1" on the last euro cell.
// nullopt, with the first missing view in *missing, when the report lacks one.
std::optional<SlipLayout> deriveSlipLayout(const SlipReport &report, const SlipGrid &grid,
                                           QString *missing = nullptr);

// Top left of the cell of a number or euro number in block 1..blocksPerSlip (row by row from the
// top left, whatever numbering the preview grids show).
QPointF numberCellPosition(const SlipLayout &layout, const SlipGrid &grid, int block, int number);
QPointF euroCellPosition(const SlipLayout &layout, const SlipGrid &grid, int block, int euro);

// The tip text as the dialog takes it: lines trimmed, blanks and tabs folded into single commas,
// so a tip-list line (tabs, three before the euro numbers) becomes seven comma-separated numbers.
QString normaliseSlipText(const QString &text);
// The lines of the tip text; a final line break starts no line.
QStringList slipTipLines(const QString &text);

struct SlipTip {
    std::array<int, 5> numbers{};
    std::array<int, 2> euros{};
};

struct SlipTipLimits {
    int maxNumber = 50;
    int maxEuro = 12;
};

// One line: five fields each up to the next ",", the sixth up to the next ",", the rest trimmed.
// A field that is no whole number, a number out of range, or one without a cell in its block
// gives nullopt and the message naming the line (lineNumber counts from 1).
std::optional<SlipTip> parseSlipTip(const QString &line, int lineNumber,
                                    const SlipTipLimits &limits, const SlipGrid &grid,
                                    QString *error);

struct SlipMarkStyle {
    QString text = QStringLiteral("x");
    double fontSize = 10;
};

struct SlipPlacement {
    enum class End {
        NoTips,
        AllPlaced,
        FirstSlipShown,
        Stopped
    };
    End end = End::NoTips;
    int tipsPlaced = 0;
    int slipsHandedOn = 0; // full slips given to onFullSlip
    QString error;         // the message when Stopped
};

// Moves the mark views of block 1, 2, ... onto the cells of each tip's numbers and writes the mark
// into them. When a slip is full: with previewOnly the placement ends there; otherwise, when more
// tips follow, onFullSlip runs (it may print the report as it stands) and all marks are cleared
// before the next slip. A missing view or a bad line stops the placement; marks placed stay.
SlipPlacement placeSlipTips(SlipReport &report, const QStringList &lines, const SlipGrid &grid,
                            const SlipLayout &layout, const SlipMarkStyle &style,
                            const SlipTipLimits &limits, bool previewOnly,
                            const std::function<void()> &onFullSlip);

// The numbering the preview grids show: rows × columns cells, numbered 1..maxNumber (0 beyond),
// across each row (horizontal) or down each column, starting at the bottom when fromBottom.
std::vector<std::vector<int>> slipGridNumbering(int rows, int columns, int maxNumber,
                                                bool horizontal, bool fromBottom);

} // namespace pelkarun
