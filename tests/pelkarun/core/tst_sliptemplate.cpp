// Reading slip templates: the page "Page1" and its text views, damaged files, the shipped
// templates.
#include "pelkarun/core/handover/slipplacement.h"
#include "pelkarun/core/handover/sliptemplate.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace pelkarun;

namespace {

// Exercises the reader's rules: views in a data page or on Page2 are ignored, a view inside a band
// counts with its own Left and Top, a repeated name is kept twice, a line view is no text view,
// and the picture path points into another folder.
const QByteArray kSmallTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Name="r">
  <TfrxDataPage Name="Data"><TfrxMemoView Name="Outside" Left="1"/></TfrxDataPage>
  <TfrxReportPage Name="Page1" PaperSize="256" PaperWidth="100" PaperHeight="210.5" Orientation="poLandscape"
                  BackPicture="../elsewhere/slip.png">
    <TfrxMasterData Name="Band1" Top="40">
      <TfrxMemoView Name="Zahl1_1" Left="34.5" Top="84" Width="14" Height="14" Font.Name="Serif" Font.Height="-16" Text="o"/>
    </TfrxMasterData>
    <TfrxMemoView Name="Stern1_1" Top="7" Font.Size="12"/>
    <TfrxMemoView Name="Zahl1_1" Left="999"/>
    <TfrxLineView Name="Line" Left="5"/>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2"><TfrxMemoView Name="OnPage2"/></TfrxReportPage>
</TfrxReport>
)";

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // Returns an empty path on an open failure or a short write, which callers check with
    // isEmpty().
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// Width and height from a PNG file's header.
QSize pngSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type
    // IHDR at offset 12; width and height follow as big-endian 32-bit values at offsets 16 and 20.
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto be = [&head](int at) {
        return int((uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16)
                   | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]));
    };
    return {be(16), be(20)};
}

// Shipped templates are read from the source tree, whose location the build passes in
// TARVELIN_SOURCE_DIR.
QString shippedFolder() { return QStringLiteral(TARVELIN_SOURCE_DIR "/pelkarun/resources/"); }

} // namespace

class TestSlipTemplate : public QObject {
    Q_OBJECT

private slots:
    void readsThePageAndItsViews()
    {
        QTemporaryDir dir;
        // A picture file is written beside the template; its content is not read here.
        QVERIFY(!writeFile(dir, QStringLiteral("slip.png"), "not looked at here").isEmpty());
        const QString path = writeFile(dir, QStringLiteral("t.fr3"), kSmallTemplate);
        SlipReport r;
        QCOMPARE(r.load(path), SlipReport::Load::Loaded);
        QVERIFY(r.hasPage());
        QCOMPARE(r.page().paperSize, 256);
        QCOMPARE(r.page().paperWidth, 100.0);
        QCOMPARE(r.page().paperHeight, 210.5);
        QVERIFY(r.page().landscape);
        // Only the file name counts, looked for beside the template.
        QCOMPARE(r.page().backgroundPicture,
                 QFileInfo(dir.filePath(QStringLiteral("slip.png"))).absoluteFilePath());
        QStringList names;
        for (const SlipView &v : r.views())
            names << v.name;
        // Views come in document order and include the one inside the band; Outside, OnPage2 and
        // the line view are absent.
        QCOMPARE(names, (QStringList{"Zahl1_1", "Stern1_1", "Zahl1_1"}));
        const SlipView *z = r.view(QStringLiteral("Zahl1_1"));
        QVERIFY(z);
        QCOMPARE(z->left, 34.5); // the first of a name counts
        QCOMPARE(z->top, 84.0);
        QCOMPARE(z->width, 14.0);
        QCOMPARE(z->fontName, QStringLiteral("Serif"));
        // 16 units of 1/96 inch at 72 points per inch is 16 × 72 / 96 = 12 points.
        QCOMPARE(z->fontSize, 12.0); // 16 units of 1/96 inch
        QCOMPARE(z->text, QStringLiteral("o"));
        const SlipView *s = r.view(QStringLiteral("Stern1_1"));
        QVERIFY(s);
        // Missing attributes fall back to Left 0 and font name Arial, while an explicit Font.Size
        // of 12 is kept as it is.
        QCOMPARE(s->left, 0.0);
        QCOMPARE(s->fontSize, 12.0);
        QCOMPARE(s->fontName, QStringLiteral("Arial"));
        QVERIFY(!r.view(QStringLiteral("Outside")));
        QVERIFY(!r.view(QStringLiteral("OnPage2")));

        // clearMarks empties the text of the mark view Zahl1_1, which held "o".
        r.clearMarks();
        QVERIFY(r.view(QStringLiteral("Zahl1_1"))->text.isEmpty());
    }

    void aPictureNameCannotLeaveTheTemplateFolder()
    {
        QTemporaryDir dir;
        // The picture exists only in the parent folder; the expected empty path shows that "../"
        // in BackPicture does not reach it.
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        QVERIFY(!writeFile(dir, QStringLiteral("outside.png"), "x").isEmpty());
        const QString path =
            writeFile(dir, QStringLiteral("sub/t.fr3"),
                      R"(<r><TfrxReportPage Name="Page1" BackPicture="../outside.png"/></r>)");
        SlipReport r;
        QCOMPARE(r.load(path), SlipReport::Load::Loaded);
        QVERIFY(r.page().backgroundPicture.isEmpty());
    }

    void damagedTemplatesEndInOrder_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<SlipReport::Load>("expected");
        QTest::addColumn<QString>("detail");
        // Wraps view markup in a Page1 report page, with optional page attributes.
        const auto page = [](const QByteArray &inner, const QByteArray &attributes = {}) {
            return "<r><TfrxReportPage Name=\"Page1\" " + attributes + ">" + inner
                   + "</TfrxReportPage></r>";
        };
        // Each row gives damaged input, the expected load result and text the message must
        // contain; an empty detail is contained in any message.
        QTest::newRow("not well-formed")
            << QByteArray("<r><TfrxReportPage Name=\"Page1\"><TfrxMemoView></r>")
            << SlipReport::Load::Unreadable << "Zeile 1";
        QTest::newRow("empty file") << QByteArray() << SlipReport::Load::Unreadable << "";
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01", 5)
                                << SlipReport::Load::Unreadable << "";
        QTest::newRow("no Page1") << QByteArray("<r><TfrxReportPage Name=\"Page2\"/></r>")
                                  << SlipReport::Load::NoPage << "";
        QTest::newRow("Page1 of another kind")
            << QByteArray("<r><TfrxDataPage Name=\"Page1\"/></r>") << SlipReport::Load::NoPage
            << "";
        // Values that are not numbers, not finite or too large, and a zero paper size, make the
        // template unreadable, with the message naming the view or page and the attribute.
        QTest::newRow("left no number") << page("<TfrxMemoView Name=\"Zahl1_1\" Left=\"abc\"/>")
                                        << SlipReport::Load::Unreadable << "Zahl1_1: Left=\"abc\"";
        QTest::newRow("top not finite") << page("<TfrxMemoView Name=\"Zahl1_1\" Top=\"nan\"/>")
                                        << SlipReport::Load::Unreadable << "Zahl1_1: Top";
        QTest::newRow("giant width") << page("<TfrxMemoView Name=\"A\" Width=\"1e300\"/>")
                                     << SlipReport::Load::Unreadable << "A: Width";
        QTest::newRow("giant font") << page("<TfrxMemoView Name=\"A\" Font.Size=\"100000\"/>")
                                    << SlipReport::Load::Unreadable << "A: Font.Size";
        QTest::newRow("giant paper") << page("", "PaperWidth=\"1e9\"")
                                     << SlipReport::Load::Unreadable << "Page1: PaperWidth";
        QTest::newRow("zero paper") << page("", "PaperHeight=\"0\"") << SlipReport::Load::Unreadable
                                    << "Page1: PaperHeight";
    }
    void damagedTemplatesEndInOrder()
    {
        QFETCH(QByteArray, xml);
        QFETCH(SlipReport::Load, expected);
        QFETCH(QString, detail);
        SlipReport r;
        QString got;
        QCOMPARE(r.loadXml(xml, QString(), &got), expected);
        QVERIFY2(got.contains(detail), qPrintable(got));
        // A failed load leaves no page and no views, so nothing of a half-read template can be
        // used.
        QVERIFY(!r.hasPage());
        QVERIFY(r.views().isEmpty());
        QVERIFY(!r.view(QStringLiteral("Zahl1_1")));
    }

    void aMissingFileIsMissing()
    {
        QTemporaryDir dir;
        SlipReport r;
        QCOMPARE(r.load(dir.filePath(QStringLiteral("nix.fr3"))), SlipReport::Load::Missing);
        // A folder and an empty path both count as Missing, not Unreadable.
        QCOMPARE(r.load(dir.path()), SlipReport::Load::Missing); // a folder is no template
        QCOMPARE(r.load(QString()), SlipReport::Load::Missing);
    }

    // Cut and scrambled templates never crash the reader, and a failed read leaves no views.
    void damagedBytesNeverCrash()
    {
        QFile f(shippedFolder() + QStringLiteral("PN_Sachsen.fr3"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        // The fixed seed makes the 400 rounds repeatable; each keeps a random prefix of none to
        // all bytes and overwrites up to five random bytes.
        QRandomGenerator random(17);
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = good.left(random.bounded(good.size() + 1));
            // The isEmpty check keeps bounded() from getting an upper bound of 0 on an empty
            // prefix.
            for (int flips = random.bounded(6); flips > 0 && !bytes.isEmpty(); --flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            SlipReport r;
            // Only a failed load is checked; a load that still succeeds may keep its views.
            if (r.loadXml(bytes, QString()) != SlipReport::Load::Loaded)
                QVERIFY(r.views().isEmpty());
        }
    }

    void clearingEmptiesEveryMarkViewOfEveryBlock()
    {
        QByteArray views;
        // Twelve blocks check that clearing reaches blocks beyond the ten of the default grid.
        for (int n = 1; n <= 12; ++n)
            views += "<TfrxMemoView Name=\"Zahl5_" + QByteArray::number(n)
                     + "\" Text=\"x\"/><TfrxMemoView Name=\"Stern2_" + QByteArray::number(n)
                     + "\" Text=\"x\"/>";
        // Titel and Zahl6_1 are not mark views and must keep their text.
        views += "<TfrxMemoView Name=\"Titel\" Text=\"Tippschein\"/><TfrxMemoView Name=\"Zahl6_1\" "
                 "Text=\"x\"/>";
        SlipReport r;
        QCOMPARE(r.loadXml("<r><TfrxReportPage Name=\"Page1\">" + views + "</TfrxReportPage></r>",
                           QString()),
                 SlipReport::Load::Loaded);
        r.clearMarks();
        // Each view is empty after clearing exactly when isMarkView() accepts its name.
        for (const SlipView &v : r.views())
            QCOMPARE(v.text.isEmpty(), SlipReport::isMarkView(v.name));
        QVERIFY(r.view(QStringLiteral("Zahl5_12"))->text.isEmpty());
        QCOMPARE(r.view(QStringLiteral("Titel"))->text, QStringLiteral("Tippschein"));
        QCOMPARE(r.view(QStringLiteral("Zahl6_1"))->text, QStringLiteral("x"));
    }

    void shippedTemplates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("paperSize");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QPointF>("slipAt");  // the slip's top left on the page, in layout units
        QTest::addColumn<bool>("plainPaper"); // its picture is printed with the marks
        // slipAt shifts the expected firstLeft and firstTop: the schein.fr3 slip sits 76 units in
        // from the page's top left.
        QTest::newRow("PN_Sachsen.fr3")
            << "PN_Sachsen.fr3" << 256 << QSizeF(100, 210) << QPointF(0, 0) << false;
        QTest::newRow("schein.fr3")
            << "schein.fr3" << 9 << QSizeF(210, 297) << QPointF(76, 76) << true;
    }
    void shippedTemplates()
    {
        QFETCH(QString, name);
        QFETCH(int, paperSize);
        QFETCH(QSizeF, paper);
        QFETCH(QPointF, slipAt);
        QFETCH(bool, plainPaper);
        SlipReport r;
        QCOMPARE(r.load(shippedFolder() + name), SlipReport::Load::Loaded);
        QCOMPARE(r.page().plainPaper, plainPaper);
        QCOMPARE(r.page().paperSize, paperSize);
        QCOMPARE(QSizeF(r.page().paperWidth, r.page().paperHeight), paper);
        QVERIFY(!r.page().landscape);
        // Its own picture, drawn for the page's proportions.
        QVERIFY(!r.page().backgroundPicture.isEmpty());
        // The picture's width-to-height ratio must match the paper's within 0.002.
        const QSize picture = pngSize(r.page().backgroundPicture);
        QVERIFY(picture.isValid());
        QVERIFY(qAbs(double(picture.width()) / picture.height() - paper.width() / paper.height())
                < 0.002);
        for (int n = 1; n <= 10; ++n)
            for (const QString &v : QStringList{"Zahl1_", "Zahl2_", "Zahl3_", "Zahl4_", "Zahl5_",
                                                "Stern1_", "Stern2_"})
                QVERIFY2(r.view(v + QString::number(n)), qPrintable(v + QString::number(n)));
        // 70 views are exactly the seven marks of ten blocks, so these templates have no other
        // text view on Page1.
        QCOMPARE(r.views().size(), 70);

        // The default grid: 5 × 2 blocks of 5 × 10 numbers and 2 × 6 euro numbers.
        const auto l = deriveSlipLayout(r, SlipGrid());
        QVERIFY(l);
        // In both templates the first number cell sits at (34, 84) from the slip's corner, and
        // cells, block steps and euro steps are the same.
        QCOMPARE(l->firstLeft, 34 + slipAt.x());
        QCOMPARE(l->firstTop, 84 + slipAt.y());
        QCOMPARE(l->cellWidth, 14.0);
        QCOMPARE(l->cellHeight, 14.0);
        QCOMPARE(l->blockLeft, 170.0);
        QCOMPARE(l->blockTop, 136.0);
        QCOMPARE(l->euroLeft, 56.0);
        QCOMPARE(l->euroTop, 80.0);
        QCOMPARE(l->euroWidth, 14.0);
        QCOMPARE(l->euroHeight, 14.0);
        // The last cells of the last block stay on the page.
        const QPointF last = numberCellPosition(*l, SlipGrid(), 10, 50) + QPointF(14, 14);
        QVERIFY(layoutUnitsToMillimetres(last.x()) < paper.width());
        QVERIFY(layoutUnitsToMillimetres(euroCellPosition(*l, SlipGrid(), 10, 12).y() + 14)
                < paper.height());
    }
};

QTEST_GUILESS_MAIN(TestSlipTemplate)
#include "tst_sliptemplate.moc"
