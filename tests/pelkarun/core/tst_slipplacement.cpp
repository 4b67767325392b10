// The slip layout, its derivation from reference views, the tip lines and the placement slip by
// slip.
#include "pelkarun/core/handover/slipplacement.h"
#include "pelkarun/core/handover/sliptemplate.h"

#include <QTest>

using namespace pelkarun;

namespace {

// A template with the seven mark views of blocks 1..blocks, all at the page's corner except the
// reference views given; names in `without` are left out.
SlipReport makeReport(int blocks, const QHash<QString, QPointF> &at = {},
                      const QStringList &without = {})
{
    // Each view absent from at gets QHash's default-constructed QPointF, which is the page's
    // corner.
    QByteArray xml = "<r><TfrxReportPage Name=\"Page1\">";
    for (int n = 1; n <= blocks; ++n)
        for (const QString &prefix :
             QStringList{"Zahl1_", "Zahl2_", "Zahl3_", "Zahl4_", "Zahl5_", "Stern1_", "Stern2_"}) {
            const QString name = prefix + QString::number(n);
            if (without.contains(name))
                continue;
            const QPointF p = at.value(name);
            xml +=
                QStringLiteral(
                    "<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"14\" Height=\"14\"/>")
                    .arg(name)
                    .arg(p.x())
                    .arg(p.y())
                    .toUtf8();
        }
    xml += "</TfrxReportPage></r>";
    SlipReport r;
    // A fixture that fails to load aborts the whole run rather than letting later checks fail for
    // the wrong reason.
    if (r.loadXml(xml, QString()) != SlipReport::Load::Loaded)
        qFatal("fixture template does not load");
    return r;
}

// The reference views of the worked example: number 1 of block 1 at (100, 200).
QHash<QString, QPointF> exampleReferences()
{
    // Worked against exampleLayout with a 5 × 10 grid and 2 × 6 euro cells: cellWidth (226 − 100)
    // / 9 = 14, cellHeight (252 − 200) / 4 = 13, blockLeft 260 − 100 = 160, blockTop 340 − 200 =
    // 140, euroLeft 130 − 100 = 30, euroTop 280 − 200 = 80, euroWidth (200 − 130) / 5 = 14,
    // euroHeight (294 − 280) / 1 = 14.
    return {{"Zahl1_1", {100, 200}}, {"Zahl2_1", {226, 200}}, {"Zahl4_1", {100, 252}},
            {"Zahl1_2", {260, 200}}, {"Zahl1_3", {100, 340}}, {"Stern1_1", {130, 280}},
            {"Stern2_1", {200, 294}}};
}

SlipLayout exampleLayout()
{
    // The layout exampleReferences() derives to; tests also pass it straight to placement, so
    // cells there are 14 wide and 13 high.
    SlipLayout l;
    l.firstLeft = 100;
    l.firstTop = 200;
    l.cellWidth = 14;
    l.cellHeight = 13;
    l.blockLeft = 160;
    l.blockTop = 140;
    l.euroLeft = 30;
    l.euroTop = 80;
    l.euroWidth = 14;
    l.euroHeight = 14;
    return l;
}

QString tipLine(int i) // a valid tip, different for every i
{
    // Main number k is 10(k − 1) + i % 10 + 1, so each falls in its own row of a ten-column block;
    // the euros are i % 6 + 1 and i % 6 + 7, so they stay within 1..12.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(i % 10 + 1)
        .arg(i % 10 + 11)
        .arg(i % 10 + 21)
        .arg(i % 10 + 31)
        .arg(i % 10 + 41)
        .arg(i % 6 + 1)
        .arg(i % 6 + 7);
}

QStringList tipLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << tipLine(i);
    return lines;
}

// Counts views with any text, which after a placement is the number of marks set.
int marks(const SlipReport &r)
{
    int count = 0;
    for (const SlipView &v : r.views())
        count += v.text.isEmpty() ? 0 : 1;
    return count;
}

// True when block n shows the tip of the line: each mark on its number's cell.
bool blockShows(const SlipReport &r, const SlipLayout &l, const SlipGrid &g, int block,
                const QString &line)
{
    // Expects a comma row as tipLine() writes it; fields 1..5 map to Zahl1_n..Zahl5_n and fields 6
    // and 7 to Stern1_n and Stern2_n.
    const QStringList f = line.split(QLatin1Char(','));
    for (int m = 1; m <= 7; ++m) {
        const QString name =
            (m <= 5 ? QStringLiteral("Zahl%1_%2").arg(m) : QStringLiteral("Stern%1_%2").arg(m - 5))
                .arg(block);
        const SlipView *v = r.view(name);
        const QPointF cell = m <= 5 ? numberCellPosition(l, g, block, f[m - 1].toInt())
                                    : euroCellPosition(l, g, block, f[m - 1].toInt());
        // A missing view, a text other than "x" or a position off the computed cell each count as
        // not shown.
        if (!v || v->text != QStringLiteral("x") || QPointF(v->left, v->top) != cell)
            return false;
    }
    return true;
}

} // namespace

class TestSlipPlacement : public QObject {
    Q_OBJECT

    SlipGrid grid5x2;
    // grid5x2 is a default SlipGrid, which shippedTemplates describes as 5 × 2 blocks of 5 × 10
    // numbers and 2 × 6 euro cells; style and limits stay default too, and the placement tests
    // rely on that default style writing "x" at font size 10.
    SlipLayout layout = exampleLayout();
    SlipMarkStyle style;
    SlipTipLimits limits;

private slots:
    void derivation_data()
    {
        QTest::addColumn<SlipGrid>("grid");
        QTest::addColumn<SlipLayout>("expected");
        // These values match the default grid and give exactly exampleLayout.
        SlipGrid g;
        g.blockRows = 5;
        g.blockColumns = 10;
        g.euroRows = 2;
        g.euroColumns = 6;
        QTest::newRow("5 x 10 cells") << g << exampleLayout();
        // With a single column or row there is nothing to divide by, so the rows expect the raw
        // distance between references: 126 across, 52 down.
        SlipGrid oneColumn = g;
        oneColumn.blockColumns = 1;
        SlipLayout plain = exampleLayout();
        plain.cellWidth = 126; // the plain difference, no division
        QTest::newRow("one block column") << oneColumn << plain;
        SlipGrid oneRow = g;
        oneRow.blockRows = 1;
        SlipLayout plainDown = exampleLayout();
        plainDown.cellHeight = 52;
        QTest::newRow("one block row") << oneRow << plainDown;
        SlipGrid oneEuro = g;
        oneEuro.euroRows = 1;
        oneEuro.euroColumns = 1;
        // A one-cell euro block has no step between euro cells, so both euro steps come out 0.
        SlipLayout noEuroSteps = exampleLayout();
        noEuroSteps.euroWidth = 0;
        noEuroSteps.euroHeight = 0;
        QTest::newRow("one euro cell") << oneEuro << noEuroSteps;
    }
    void derivation()
    {
        QFETCH(SlipGrid, grid);
        QFETCH(SlipLayout, expected);
        // Three blocks supply Zahl1_2 and Zahl1_3, from which the block steps are measured.
        const auto l = deriveSlipLayout(makeReport(3, exampleReferences()), grid);
        QVERIFY(l);
        QCOMPARE(l->cellWidth, expected.cellWidth);
        QCOMPARE(l->cellHeight, expected.cellHeight);
        QCOMPARE(l->blockLeft, expected.blockLeft);
        QCOMPARE(l->blockTop, expected.blockTop);
        QCOMPARE(l->firstLeft, expected.firstLeft);
        QCOMPARE(l->firstTop, expected.firstTop);
        QCOMPARE(l->euroLeft, expected.euroLeft);
        QCOMPARE(l->euroTop, expected.euroTop);
        QCOMPARE(l->euroWidth, expected.euroWidth);
        QCOMPARE(l->euroHeight, expected.euroHeight);
    }

    void derivationNamesTheMissingView_data()
    {
        QTest::addColumn<QString>("view");
        // One row per reference view name, so each name must be reported when it alone is missing.
        for (const QString &v : kReferenceViews)
            QTest::newRow(qPrintable(v)) << v;
    }
    void derivationNamesTheMissingView()
    {
        QFETCH(QString, view);
        QString missing;
        // Dropping the view makes derivation fail and report that name through the out parameter.
        QVERIFY(
            !deriveSlipLayout(makeReport(3, exampleReferences(), {view}), SlipGrid(), &missing));
        QCOMPARE(missing, view);
    }

    // 7, 12, 23, 41, 50 / 1, 10 in block 1, ten cells across and a 1 × 10 euro row.
    void aKnownTipLandsOnItsCells_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("block 1") << 1 << QPointF(0, 0);
        // With two blocks per slip row, block 4 sits in the second block row and second block
        // column, so every cell moves by one blockLeft (160) and one blockTop (140).
        QTest::newRow("block 4: column 2, row 2") << 4 << QPointF(160, 140);
    }
    void aKnownTipLandsOnItsCells()
    {
        QFETCH(int, block);
        QFETCH(QPointF, offset);
        SlipGrid g;
        // One euro row of 10 cells, so euro 1 and euro 10 share a row; the number block keeps the
        // default five rows of ten.
        g.euroRows = 1;
        g.euroColumns = 10;
        SlipReport r = makeReport(10);
        // The block − 1 tips ahead of the known tip fill the blocks before it, so the known tip
        // lands in block number block.
        QStringList lines = tipLines(block - 1);
        lines << QStringLiteral("7,12,23,41,50,1,10");
        // Highest number 50 and highest euro 10, which fits the single row of ten euro cells.
        const SlipTipLimits tenEuros{50, 10};
        QCOMPARE(placeSlipTips(r, lines, g, layout, style, tenEuros, false, {}).end,
                 SlipPlacement::End::AllPlaced);
        // Subtracting the block offset brings every block back to block 1's coordinates, so one
        // set of expected points serves both rows.
        const auto at = [&](const QString &view) {
            const SlipView *v = r.view(view + QString::number(block));
            return QPointF(v->left, v->top) - offset;
        };
        // Numbers run across rows of ten from the top, n − 1 = 10 × row + column: 7 gives row 0
        // column 6, 41 gives row 4 column 0.
        QCOMPARE(at("Zahl1_"), QPointF(100 + 6 * 14, 200));          // row 0, column 6
        QCOMPARE(at("Zahl2_"), QPointF(100 + 1 * 14, 200 + 1 * 13)); // row 1, column 1
        QCOMPARE(at("Zahl3_"), QPointF(100 + 2 * 14, 200 + 2 * 13));
        QCOMPARE(at("Zahl4_"), QPointF(100, 200 + 4 * 13));
        QCOMPARE(at("Zahl5_"), QPointF(100 + 9 * 14, 200 + 4 * 13)); // row 4, column 9
        // Euro cells start euroLeft 30 and euroTop 80 from the first number cell; euro 10 is
        // column 9 of the single euro row.
        QCOMPARE(at("Stern1_"), QPointF(100 + 30, 200 + 80));
        QCOMPARE(at("Stern2_"), QPointF(100 + 30 + 9 * 14, 200 + 80));
        QCOMPARE(r.view(QStringLiteral("Zahl1_%1").arg(block))->text, QStringLiteral("x"));
        QCOMPARE(r.view(QStringLiteral("Zahl1_%1").arg(block))->fontSize, 10.0);
    }

    void normalising_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Tab-separated lines and runs of blanks or tabs become one comma row per line; CR LF ends
        // a line and the final line break is dropped.
        QTest::newRow("list line") << "3\t14\t25\t36\t47\t\t\t2\t9"
                                   << "3,14,25,36,47,2,9";
        QTest::newRow("tip file line") << "1,2,3,4,5,6,7"
                                       << "1,2,3,4,5,6,7";
        QTest::newRow("blanks") << "  1  2 3    4 5\t6  7 \r\n8 9 10 11 12 1 2\r\n"
                                << "1,2,3,4,5,6,7\n8,9,10,11,12,1,2";
        // The two empty euro fields come out as a single trailing comma, which parsingTipLines
        // then rejects as an empty field.
        QTest::newRow("row with empty euro fields") << "1,2,3,4,5,,"
                                                    << "1,2,3,4,5,";
    }
    void normalising()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normaliseSlipText(text), expected);
    }

    void parsingTipLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("maxEuro");
        QTest::addColumn<QString>("error"); // empty: the line is a tip
        // Euros 11 and 12 pass only because maxEuro is 12 here; the later row with maxEuro 10
        // rejects 11.
        QTest::newRow("tip") << "1,2,3,4,50,11,12" << 12 << "";
        QTest::newRow("empty euro fields")
            << "1,2,3,4,5," << 12 << "Zeile 4 („1,2,3,4,5,“): „“ ist keine ganze Zahl.";
        QTest::newRow("letters") << "1,2,x,4,5,6,7" << 12 << "„x“ ist keine ganze Zahl";
        // The seventh field takes the rest of the line, so eight fields fail on "7,8" as one
        // non-integer.
        QTest::newRow("eight fields") << "1,2,3,4,5,6,7,8" << 12 << "„7,8“ ist keine ganze Zahl";
        QTest::newRow("number 0")
            << "0,2,3,4,5,6,7" << 12
            << "Zeile 4 („0,2,3,4,5,6,7“): die Zahl 0 liegt nicht zwischen 1 und 50.";
        QTest::newRow("number 55")
            << "1,2,3,4,55,6,7" << 12 << "die Zahl 55 liegt nicht zwischen 1 und 50";
        QTest::newRow("euro 13") << "1,2,3,4,5,6,13" << 12
                                 << "die Eurozahl 13 liegt nicht zwischen 1 und 12";
        QTest::newRow("euro 11 before the change")
            << "1,2,3,4,5,11,6" << 10 << "die Eurozahl 11 liegt nicht zwischen 1 und 10";
        QTest::newRow("euro 0") << "1,2,3,4,5,0,6" << 12 << "die Eurozahl 0";
    }
    void parsingTipLines()
    {
        QFETCH(QString, line);
        QFETCH(int, maxEuro);
        QFETCH(QString, error);
        QString got;
        // The 4 is the line number the message quotes as "Zeile 4"; the pair is the highest number
        // and highest euro, and the default SlipGrid has cells for every number up to 50 and euro
        // up to 12.
        const auto tip = parseSlipTip(line, 4, {50, maxEuro}, SlipGrid(), &got);
        QCOMPARE(bool(tip), error.isEmpty());
        // For a valid line the expected error is empty and trivially contained, so this only tests
        // the messages of rejected lines.
        QVERIFY2(got.contains(error), qPrintable(got));
        if (tip) {
            QCOMPARE(tip->numbers, (std::array<int, 5>{1, 2, 3, 4, 50}));
            QCOMPARE(tip->euros, (std::array<int, 2>{11, 12}));
        }
    }

    // A number the block has no cell for would be marked beside or below the block.
    void numbersWithoutACell()
    {
        // Four rows of ten give 40 number cells and two rows of five give 10 euro cells, so 40 and
        // euro 10 fit while 41 and euro 11 are refused with a no-room message naming the block's
        // size.
        SlipGrid g;
        g.blockRows = 4;
        g.euroColumns = 5;
        QString error;
        QVERIFY(parseSlipTip(QStringLiteral("1,2,3,4,40,1,10"), 1, limits, g, &error));
        QVERIFY(!parseSlipTip(QStringLiteral("1,2,3,4,41,1,2"), 2, limits, g, &error));
        QCOMPARE(error, QStringLiteral("Zeile 2 („1,2,3,4,41,1,2“): die Zahl 41 hat im Zahlenblock "
                                       "mit 4 × 10 Feldern keinen Platz."));
        QVERIFY(!parseSlipTip(QStringLiteral("1,2,3,4,5,1,11"), 3, limits, g, &error));
        QVERIFY(error.contains(QStringLiteral(
            "die Eurozahl 11 hat im Eurozahlenblock mit 2 × 5 Feldern keinen Platz")));
    }

    void twelveTipsFillASlipAndTwoBlocks()
    {
        // Ten blocks per slip: the first ten tips fill slip 1 and the callback runs once, with
        // that slip still marked in the report, before the slip is cleared for tips 11 and 12.
        SlipReport r = makeReport(10);
        const QStringList lines = tipLines(12);
        int offered = 0;
        bool firstSlipComplete = false;
        const auto result = placeSlipTips(r, lines, grid5x2, layout, style, limits, false, [&] {
            ++offered;
            // 70 marks is 10 blocks × 7 marks, so the check also rules out stray marks.
            firstSlipComplete = marks(r) == 70;
            for (int n = 1; n <= 10; ++n)
                firstSlipComplete =
                    firstSlipComplete && blockShows(r, layout, grid5x2, n, lines[n - 1]);
        });
        QCOMPARE(result.end, SlipPlacement::End::AllPlaced);
        QCOMPARE(offered, 1);
        QCOMPARE(result.slipsHandedOn, 1);
        QVERIFY(firstSlipComplete);
        // Slip 2: tips 11 and 12 in blocks 1 and 2 of a cleared slip.
        QCOMPARE(marks(r), 14);
        QVERIFY(blockShows(r, layout, grid5x2, 1, lines[10]));
        QVERIFY(blockShows(r, layout, grid5x2, 2, lines[11]));
        QCOMPARE(result.tipsPlaced, 12);
    }

    void exactlyTenTipsAskNothing()
    {
        // With exactly one slip's worth of tips the callback never runs; the last slip stays
        // marked in the report instead.
        SlipReport r = makeReport(10);
        int offered = 0;
        const auto result = placeSlipTips(r, tipLines(10), grid5x2, layout, style, limits, false,
                                          [&] { ++offered; });
        QCOMPARE(result.end, SlipPlacement::End::AllPlaced);
        QCOMPARE(offered, 0);
        QCOMPARE(marks(r), 70);
        QVERIFY(blockShows(r, layout, grid5x2, 10, tipLine(9)));
    }

    void thePreviewShowsTheFirstSlipOnly()
    {
        SlipReport r = makeReport(10);
        int offered = 0;
        // The true argument asks for the first slip only: placement stops after ten tips, never
        // calls back and reports FirstSlipShown.
        const auto result = placeSlipTips(r, tipLines(12), grid5x2, layout, style, limits, true,
                                          [&] { ++offered; });
        QCOMPARE(result.end, SlipPlacement::End::FirstSlipShown);
        QCOMPARE(offered, 0);
        QCOMPARE(result.tipsPlaced, 10);
        for (int n = 1; n <= 10; ++n)
            QVERIFY(blockShows(r, layout, grid5x2, n, tipLine(n - 1)));
    }

    // With more than ten blocks a slip is cleared whole: no mark of the slip before stays.
    void slipsOfTwelveBlocksAreClearedWhole()
    {
        // Twelve blocks in the template and six slip rows of two give 12 blocks per slip, so tip
        // 13 starts slip 2 alone in block 1.
        SlipReport r = makeReport(12);
        SlipGrid g = grid5x2;
        g.slipRows = 6;
        QStringList lines = tipLines(13);
        int offered = 0;
        const auto result =
            placeSlipTips(r, lines, g, layout, style, limits, false, [&] { ++offered; });
        QCOMPARE(result.end, SlipPlacement::End::AllPlaced);
        QCOMPARE(offered, 1);
        QCOMPARE(marks(r), 7);
        QVERIFY(blockShows(r, layout, g, 1, lines[12]));

        // A later, smaller slip starts clear too.
        QCOMPARE(placeSlipTips(r, tipLines(12), g, layout, style, limits, false, {}).end,
                 SlipPlacement::End::AllPlaced);
        // 12 tips × 7 marks = 84 on the full 12-block slip.
        QCOMPARE(marks(r), 84);
        QCOMPARE(placeSlipTips(r, tipLines(3), grid5x2, layout, style, limits, false, {}).end,
                 SlipPlacement::End::AllPlaced);
        // The default grid uses only blocks 1..10, yet 21 = 3 × 7 shows that the marks of blocks
        // 11 and 12 from the run before were cleared too.
        QCOMPARE(marks(r), 21);
    }

    void aMissingViewStopsThePlacement_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("marksLeft");
        // Each block is marked in the order Zahl1..Zahl5, Stern1, Stern2: blocks 1 and 2 give 14
        // marks, then block 3 gets 3 marks before Zahl4_3, or 6 before Stern2_3.
        QTest::newRow("Zahl4_3") << "Zahl4_3" << 14 + 3;
        QTest::newRow("Stern2_3") << "Stern2_3" << 14 + 6;
    }
    void aMissingViewStopsThePlacement()
    {
        QFETCH(QString, view);
        QFETCH(int, marksLeft);
        SlipReport r = makeReport(10, {}, {view});
        const auto result =
            placeSlipTips(r, tipLines(5), grid5x2, layout, style, limits, false, {});
        QCOMPARE(result.end, SlipPlacement::End::Stopped);
        QCOMPARE(result.error, QStringLiteral("Fehler kann Feld %1 nicht finden").arg(view));
        QCOMPARE(marks(r), marksLeft); // marks already placed stay
    }

    void aBadLineStopsThePlacement()
    {
        SlipReport r = makeReport(10);
        QStringList lines = tipLines(5);
        lines[2] = QStringLiteral("1,2,3,4,5,");
        const auto result = placeSlipTips(r, lines, grid5x2, layout, style, limits, false, {});
        QCOMPARE(result.end, SlipPlacement::End::Stopped);
        QVERIFY2(result.error.startsWith(QStringLiteral("Zeile 3 ")), qPrintable(result.error));
        QCOMPARE(result.tipsPlaced, 2);
        QCOMPARE(marks(r), 14);
    }

    void noLinesPlaceNothing()
    {
        // A mark set beforehand shows that an empty tip list returns NoTips without clearing the
        // slip.
        SlipReport r = makeReport(1, {{"Zahl1_1", {3, 4}}});
        r.view(QStringLiteral("Zahl1_1"))->text = QStringLiteral("x");
        QCOMPARE(placeSlipTips(r, {}, grid5x2, layout, style, limits, false, {}).end,
                 SlipPlacement::End::NoTips);
        QCOMPARE(r.view(QStringLiteral("Zahl1_1"))->text, QStringLiteral("x"));
        // Empty text gives no line, and a final newline adds no empty line.
        QCOMPARE(slipTipLines(QString()), QStringList());
        QCOMPARE(slipTipLines(QStringLiteral("a\nb\n")), (QStringList{"a", "b"}));
    }

    void gridNumbering_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("fromBottom");
        QTest::addColumn<QString>("expected"); // rows separated by "|"
        // Cells numbered past max come out 0: with max 4 the last two cells of the second row are
        // 0.
        QTest::newRow("across from the top") << 2 << 3 << 50 << true << false << "1 2 3|4 5 6";
        QTest::newRow("across from the bottom") << 2 << 3 << 50 << true << true << "4 5 6|1 2 3";
        // Down from the top numbers each column before the next: 2 × 3 gives columns 1 2, 3 4, 5
        // 6, read row by row as "1 3 5|2 4 6"; from the bottom swaps the rows.
        QTest::newRow("down from the top") << 2 << 3 << 50 << false << false << "1 3 5|2 4 6";
        QTest::newRow("up from the bottom") << 2 << 3 << 50 << false << true << "2 4 6|1 3 5";
        QTest::newRow("beyond the highest") << 2 << 3 << 4 << true << false << "1 2 3|4 0 0";
    }
    void gridNumbering()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, max);
        QFETCH(bool, horizontal);
        QFETCH(bool, fromBottom);
        QFETCH(QString, expected);
        QStringList out;
        for (const auto &row : slipGridNumbering(rows, columns, max, horizontal, fromBottom)) {
            QStringList cells;
            for (int n : row)
                cells << QString::number(n);
            out << cells.join(QLatin1Char(' '));
        }
        QCOMPARE(out.join(QLatin1Char('|')), expected);
    }
};

QTEST_GUILESS_MAIN(TestSlipPlacement)
#include "tst_slipplacement.moc"
