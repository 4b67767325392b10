/*
 * Works out where tip numbers land on a printed slip and moves a template's mark views onto those
 * cells. deriveSlipLayout measures cell and block spacing from seven reference views.
 * numberCellPosition and euroCellPosition turn a block and a number into a point of that layout,
 * and parseSlipTip checks each line of normalised text against the limits and the grid.
 * placeSlipTips fills blocks in order and hands each full slip to a callback before clearing the
 * marks. slipGridNumbering only builds the numbering that preview grids show.
 */
#include "pelkarun/core/handover/slipplacement.h"

#include "pelkarun/core/common/textfields.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cmath>

namespace pelkarun {

namespace {

// The block's column and row (1-based) on the slip.
int blockColumn(const SlipGrid &grid, int block)
{
    // Blocks run across the slip first: with two slip columns, block 3 is column 1, row 2. max(…,
    // 1) avoids a division by zero.
    return (block - 1) % std::max(grid.slipColumns, 1) + 1;
}
int blockRow(const SlipGrid &grid, int block)
{
    return (block - 1) / std::max(grid.slipColumns, 1) + 1;
}

// Row and column of a cell counted row by row; the division truncates toward zero and the
// remainder keeps the sign of value - 1, as for numbers beyond the block.
int cellRow(int value, int columns)
{
    // Example with 10 columns: number 23 gives row 2, column 2, and number 10 gives row 0, column
    // 9 (both 0-based).
    return int(std::trunc(double(value - 1) / std::max(columns, 1)));
}
int cellColumn(int value, int columns) { return (value - 1) % std::max(columns, 1); }

bool placeMark(SlipReport &report, const QString &name, QPointF at, const SlipMarkStyle &style,
               QString *error)
{
    SlipView *v = report.view(name);
    // error is written without a null check, so callers must pass a string.
    if (!v) {
        *error = slipmessages::kMissingView.arg(name);
        return false;
    }
    // Only the position, text and font size change; every other view property stays as the
    // template has it.
    v->left = at.x();
    v->top = at.y();
    v->text = style.text;
    v->fontSize = style.fontSize;
    return true;
}

} // namespace

std::optional<SlipLayout> deriveSlipLayout(const SlipReport &report, const SlipGrid &grid,
                                           QString *missing)
{
    // All seven views are checked first, so the dereferences below never meet a missing view.
    for (const QString &name : kReferenceViews)
        if (!report.view(name)) {
            if (missing)
                *missing = name;
            return std::nullopt;
        }
    const SlipView &z11 = *report.view(QStringLiteral("Zahl1_1"));
    const SlipView &z21 = *report.view(QStringLiteral("Zahl2_1"));
    const SlipView &z41 = *report.view(QStringLiteral("Zahl4_1"));
    const SlipView &z12 = *report.view(QStringLiteral("Zahl1_2"));
    const SlipView &z13 = *report.view(QStringLiteral("Zahl1_3"));
    const SlipView &s11 = *report.view(QStringLiteral("Stern1_1"));
    const SlipView &s21 = *report.view(QStringLiteral("Stern2_1"));
    const int c = grid.blockColumns;
    const int r = grid.blockRows;
    const int ec = grid.euroColumns;
    const int er = grid.euroRows;
    SlipLayout l;
    // Zahl2_1 sits on the last cell of the first row, so the span is divided by columns − 1. With
    // 10 columns and the views 126 apart, cells are 14 apart. With a single column the span itself
    // becomes the width.
    l.cellWidth = c > 1 ? (z21.left - z11.left) / (c - 1) : z21.left - z11.left;
    l.cellHeight = r > 1 ? (z41.top - z11.top) / (r - 1) : z41.top - z11.top;
    l.firstTop = z11.top;
    l.firstLeft = z11.left;
    // blockLeft is read from block 2 and blockTop from block 3, which matches the blocks'
    // across-first order with two slip columns.
    l.blockTop = z13.top - z11.top;
    l.blockLeft = z12.left - z11.left;
    l.euroLeft = s11.left - z11.left;
    l.euroTop = s11.top - z11.top;
    // With one euro column or one euro row the spacing is 0, so all euro cells share that
    // coordinate.
    l.euroWidth = ec > 1 ? (s21.left - s11.left) / (ec - 1) : 0;
    l.euroHeight = er > 1 ? (s21.top - s11.top) / (er - 1) : 0;
    return l;
}

QPointF numberCellPosition(const SlipLayout &l, const SlipGrid &grid, int block, int number)
{
    const int j = blockColumn(grid, block);
    const int k = blockRow(grid, block);
    // Example with the default layout and grid: block 1, number 23 lands at left 5 + 2 × 14 = 33
    // and top 5 + 2 × 14 = 33.
    return {l.firstLeft + (j - 1) * l.blockLeft
                + cellColumn(number, grid.blockColumns) * l.cellWidth,
            l.firstTop + (k - 1) * l.blockTop + cellRow(number, grid.blockColumns) * l.cellHeight};
}

QPointF euroCellPosition(const SlipLayout &l, const SlipGrid &grid, int block, int euro)
{
    const int j = blockColumn(grid, block);
    const int k = blockRow(grid, block);
    return {l.firstLeft + (j - 1) * l.blockLeft + l.euroLeft
                + cellColumn(euro, grid.euroColumns) * l.euroWidth,
            l.firstTop + (k - 1) * l.blockTop + l.euroTop
                + cellRow(euro, grid.euroColumns) * l.euroHeight};
}

QString normaliseSlipText(const QString &text)
{
    QStringList lines = platform::splitLines(text);
    for (QString &line : lines)
        line = trimBlanksAndControls(line);
    QString t = lines.join(QLatin1Char('\n'));
    // Four passes fold up to sixteen blanks into one.
    for (int round = 0; round < 4; ++round)
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    t.replace(QLatin1Char(' '), QLatin1Char(','));
    t.replace(QStringLiteral("\t\t"), QStringLiteral("\t"));
    t.replace(QLatin1Char('\t'), QLatin1Char(','));
    // The single ",," pass removes one doubling left by mixed blanks and TABs or by TAB runs.
    // Three TABs, for example, become two TABs, then ",,", then ",".
    t.replace(QStringLiteral(",,"), QStringLiteral(","));
    return t;
}

QStringList slipTipLines(const QString &text) { return platform::splitLines(text); }

std::optional<SlipTip> parseSlipTip(const QString &line, int lineNumber,
                                    const SlipTipLimits &limits, const SlipGrid &grid,
                                    QString *error)
{
    QString rest = line;
    std::array<QString, 7> fields;
    for (int m = 0; m < 6; ++m)
        fields[size_t(m)] = takeField(rest, QLatin1Char(','));
    // Only the last field is trimmed; the earlier ones must carry no blanks, which the check below
    // enforces.
    fields[6] = rest.trimmed();
    std::array<int, 7> values{};
    for (size_t m = 0; m < 7; ++m) {
        bool ok = false;
        values[m] = fields[m].toInt(&ok, 10);
        // The trim comparison rejects a field with surrounding blanks, whatever toInt makes of it.
        if (!ok || fields[m].isEmpty() || fields[m].trimmed() != fields[m]) {
            if (error)
                *error = slipmessages::kNotAWholeNumber.arg(lineNumber).arg(line, fields[m]);
            return std::nullopt;
        }
    }
    SlipTip tip;
    for (size_t m = 0; m < 7; ++m) {
        const bool euro = m >= 5;
        const int v = values[m];
        const int highest = euro ? limits.maxEuro : limits.maxNumber;
        const int rows = euro ? grid.euroRows : grid.blockRows;
        const int columns = euro ? grid.euroColumns : grid.blockColumns;
        // The range check comes first, so only values inside the limit can report a missing cell.
        // Example: with maxEuro 12 and a 1 × 6 euro block, euro 7 is in range but has no cell.
        if (v < 1 || v > highest) {
            if (error)
                *error = (euro ? slipmessages::kEuroOutOfRange : slipmessages::kNumberOutOfRange)
                             .arg(lineNumber)
                             .arg(line)
                             .arg(v)
                             .arg(highest);
            return std::nullopt;
        }
        if (v > rows * columns) {
            if (error)
                *error = (euro ? slipmessages::kEuroWithoutCell : slipmessages::kNumberWithoutCell)
                             .arg(lineNumber)
                             .arg(line)
                             .arg(v)
                             .arg(rows)
                             .arg(columns);
            return std::nullopt;
        }
        if (euro)
            tip.euros[m - 5] = v;
        else
            tip.numbers[m] = v;
    }
    return tip;
}

SlipPlacement placeSlipTips(SlipReport &report, const QStringList &lines, const SlipGrid &grid,
                            const SlipLayout &layout, const SlipMarkStyle &style,
                            const SlipTipLimits &limits, bool previewOnly,
                            const std::function<void()> &onFullSlip)
{
    SlipPlacement result;
    if (lines.isEmpty())
        return result;
    // Marks are cleared only when there are lines, so empty input leaves the report untouched and
    // ends as NoTips.
    report.clearMarks();
    // stop records the message and ends the placement, leaving the marks already moved where they
    // are.
    const auto stop = [&result](const QString &message) {
        result.end = SlipPlacement::End::Stopped;
        result.error = message;
        return result;
    };
    int block = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString error;
        const auto tip = parseSlipTip(lines.at(i), int(i + 1), limits, grid, &error);
        if (!tip)
            return stop(error);
        for (int m = 1; m <= 5; ++m) {
            const QString name = QStringLiteral("Zahl%1_%2").arg(m).arg(block);
            if (!placeMark(report, name,
                           numberCellPosition(layout, grid, block, tip->numbers[size_t(m - 1)]),
                           style, &error))
                return stop(error);
        }
        for (int m = 1; m <= 2; ++m) {
            const QString name = QStringLiteral("Stern%1_%2").arg(m).arg(block);
            if (!placeMark(report, name,
                           euroCellPosition(layout, grid, block, tip->euros[size_t(m - 1)]), style,
                           &error))
                return stop(error);
        }
        ++result.tipsPlaced;
        // With the default grid a slip holds 10 blocks, so the eleventh tip wraps to block 1 of a
        // new slip.
        if (++block > grid.blocksPerSlip()) {
            block = 1;
            // A preview ends at the first full slip, even when no more lines follow.
            if (previewOnly) {
                result.end = SlipPlacement::End::FirstSlipShown;
                return result;
            }
            // A slip filled by the last line is not handed on: it stays in the report, and the
            // placement ends as AllPlaced. Only slips followed by more tips go to onFullSlip.
            if (i + 1 < lines.size()) {
                ++result.slipsHandedOn;
                if (onFullSlip)
                    onFullSlip();
                report.clearMarks();
            }
        }
    }
    result.end = SlipPlacement::End::AllPlaced;
    return result;
}

std::vector<std::vector<int>> slipGridNumbering(int rows, int columns, int maxNumber,
                                                bool horizontal, bool fromBottom)
{
    // Negative sizes are treated as zero, which gives an empty grid.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    std::vector<std::vector<int>> cells(size_t(rows), std::vector<int>(size_t(columns), 0));
    int n = 0;
    const auto number = [&](int r, int c) {
        ++n;
        // fromBottom mirrors only the row index, so column order is unchanged. Cells numbered past
        // maxNumber hold 0: with a 5 × 10 grid and maxNumber 45, the last five cells in fill order
        // are 0.
        cells[size_t(fromBottom ? rows - 1 - r : r)][size_t(c)] = n <= maxNumber ? n : 0;
    };
    if (horizontal) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                number(r, c);
    } else {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                number(r, c);
    }
    return cells;
}

} // namespace pelkarun
