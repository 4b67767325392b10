// Writes the shipped paper-slip templates and their background pictures:
//   slipart <folder>
// "PN_Sachsen.fr3" with "PN_Sachsen.png" is the slip itself (100 × 210 mm, ten blocks);
// "schein.fr3" with "schein.png" puts the same slip onto an A4 page for a test print on plain
// paper. Templates and pictures come from one geometry, so every mark view sits on its drawn cell.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamWriter>
#include <cstdio>

namespace {

// The slip in layout units (1/96 inch).
constexpr double kUnitsPerMm = 96.0 / 25.4;
constexpr double kSlipWidthMm = 100;
constexpr double kSlipHeightMm = 210;
constexpr double kCell = 14;      // number and euro cells
constexpr double kFirstLeft = 34; // number 1 of block 1
constexpr double kFirstTop = 84;
constexpr double kBlockLeft = 170; // distance of the two block columns
constexpr double kBlockTop = 136;  // distance of the five block rows
constexpr double kEuroLeft = 56;   // euro number 1 relative to number 1
constexpr double kEuroTop = 80;
constexpr int kColumns = 10, kRows = 5, kEuroColumns = 6, kEuroRows = 2;
constexpr int kSlipColumns = 2, kSlipRows = 5;
constexpr double kDotsPerInch = 150; // the pictures' resolution

const QColor kPaper(255, 251, 238);
const QColor kInk(0, 104, 112);
const QColor kEuroInk(214, 110, 20);
const QString kFont = QStringLiteral("DejaVu Sans");

// Maps block 1..10 to the top left of its number 1, filling two columns left to right and then
// five rows: block 4 gives j = 1, k = 1 and so (34 + 170, 84 + 136) = (204, 220).
QPointF blockOrigin(int block)
{
    const int j = (block - 1) % kSlipColumns;
    const int k = (block - 1) / kSlipColumns;
    return {kFirstLeft + j * kBlockLeft, kFirstTop + k * kBlockTop};
}

// Numbers 1..50 run ten to a row, so number 23 of block 1 sits two cells right and two down at
// (62, 112).
QPointF numberCell(int block, int number)
{
    return blockOrigin(block)
           + QPointF(((number - 1) % kColumns) * kCell, ((number - 1) / kColumns) * kCell);
}

// Euro numbers 1..12 run six to a row below the number grid, which is 5 × 14 = 70 units tall and
// so ends before the offset of 80. Euro 8 of block 1 lands at (34 + 56 + 14, 84 + 80 + 14) = (104,
// 178). Six cells span 84 units, so the euro grid ends at 140, flush with the number grid's right
// edge.
QPointF euroCell(int block, int euro)
{
    return blockOrigin(block)
           + QPointF(kEuroLeft + ((euro - 1) % kEuroColumns) * kCell,
                     kEuroTop + ((euro - 1) / kEuroColumns) * kCell);
}

QFont font(double pixelSize, bool bold = false)
{
    QFont f(kFont);
    // The size is rounded to whole layout units, never below 1; the painter's scale then enlarges
    // the text along with everything else.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

// Draws the slip with its top left at the painter's origin; the painter works in layout units.
void drawSlip(QPainter &p)
{
    const QRectF slip(0, 0, kSlipWidthMm * kUnitsPerMm, kSlipHeightMm * kUnitsPerMm);
    p.fillRect(slip, kPaper);
    p.setPen(QPen(kInk, 1.2));
    // Insetting by half the 1.2 pen width keeps the whole border stroke inside the slip.
    p.drawRect(slip.adjusted(0.6, 0.6, -0.6, -0.6));

    // Heading band.
    const QRectF band(0, 0, slip.width(), 46);
    p.fillRect(band, kInk);
    p.setPen(Qt::white);
    p.setFont(font(17, true));
    p.drawText(band.adjusted(12, 4, -12, -20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tippschein"));
    p.setFont(font(8));
    p.drawText(band.adjusted(12, 26, -12, -4), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("5 aus 50  +  2 aus 12"));
    p.drawText(band.adjusted(12, 4, -12, -4), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Muster"));

    for (int block = 1; block <= kSlipColumns * kSlipRows; ++block) {
        const QPointF o = blockOrigin(block);
        // The frame reaches from 19 units above number 1 to 114 below it, 133 in all. With rows
        // 136 apart, neighbouring frames keep 3 units between them; across, frames 156 wide and
        // 170 apart keep 14.
        const QRectF frame(o.x() - 8, o.y() - 19, kColumns * kCell + 16,
                           kEuroTop + kEuroRows * kCell + 25);
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(frame, 4, 4);
        p.setPen(kInk);
        p.setFont(font(8, true));
        p.drawText(QRectF(o.x(), o.y() - 18, 80, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Feld %1").arg(block));

        p.setFont(font(6));
        for (int n = 1; n <= kColumns * kRows; ++n) {
            const QRectF cell(numberCell(block, n), QSizeF(kCell, kCell));
            p.setPen(QPen(kInk, 0.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(1, 1, -1, -1));
            p.drawText(cell, Qt::AlignCenter, QString::number(n));
        }
        p.setPen(kEuroInk);
        p.setFont(font(7, true));
        p.drawText(QRectF(o.x(), o.y() + kEuroTop, kEuroLeft - 4, kEuroRows * kCell),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Euro"));
        p.setFont(font(6));
        for (int e = 1; e <= kEuroColumns * kEuroRows; ++e) {
            const QRectF cell(euroCell(block, e), QSizeF(kCell, kCell));
            p.setPen(QPen(kEuroInk, 0.6));
            p.drawEllipse(cell.adjusted(1.2, 1.2, -1.2, -1.2));
            p.drawText(cell, Qt::AlignCenter, QString::number(e));
        }
    }

    p.setPen(kInk);
    p.setFont(font(7));
    // This works out to 84 + 4 × 136 + 80 + 28 + 16 = 752, so the two footer lines end at 780,
    // inside the slip's height of about 793.7.
    const double footTop =
        kFirstTop + (kSlipRows - 1) * kBlockTop + kEuroTop + kEuroRows * kCell + 16;
    p.drawText(QRectF(12, footTop, slip.width() - 24, 14), Qt::AlignCenter,
               QStringLiteral("Je Feld 5 Zahlen und 2 Eurozahlen ankreuzen."));
    p.drawText(QRectF(12, footTop + 14, slip.width() - 24, 14), Qt::AlignCenter,
               QStringLiteral("Probedruck – kein gültiger Spielschein"));
}

bool writePicture(const QString &path, double pageWidthMm, double pageHeightMm, QPointF slipAt,
                  bool cutLine)
{
    // At 150 / 96 = 1.5625 pixels per layout unit, scaling the painter lets drawSlip and the
    // template share one set of coordinates.
    const double pixelsPerUnit = kDotsPerInch / 96.0;
    // After rounding, the slip alone becomes 591 × 1240 pixels and the A4 page 1240 × 1754.
    QImage image(qRound(pageWidthMm / 25.4 * kDotsPerInch),
                 qRound(pageHeightMm / 25.4 * kDotsPerInch), QImage::Format_RGB32);
    // 150 dots per inch is about 5905.5 dots per metre, stored as 5906 so the PNG carries its
    // print size.
    image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pixelsPerUnit, pixelsPerUnit);
    // The cut line and the note are drawn before the translation, in page coordinates. The dashed
    // rectangle stands 4 units outside the slip on each side, and the note starts 24 units to its
    // right.
    if (cutLine) {
        p.setPen(QPen(QColor(150, 150, 150), 0.8, Qt::DashLine));
        p.drawRect(QRectF(slipAt, QSizeF(kSlipWidthMm * kUnitsPerMm, kSlipHeightMm * kUnitsPerMm))
                       .adjusted(-4, -4, 4, 4));
        p.setPen(QColor(90, 90, 90));
        p.setFont(font(9));
        p.drawText(QRectF(slipAt.x() + kSlipWidthMm * kUnitsPerMm + 24, slipAt.y(), 300, 80),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Probedruck auf Normalpapier:\nDie Kreuze liegen auf den Feldern "
                                  "des Musterscheins."));
    }
    // Shifting the origin to slipAt lets drawSlip paint as if at (0, 0). writeTemplate adds the
    // same slipAt to every view, which keeps the marks on the drawn cells.
    p.translate(slipAt);
    drawSlip(p);
    p.end();
    return image.save(path, "PNG");
}

bool writeTemplate(const QString &path, const QString &picture, int paperSize, double widthMm,
                   double heightMm, QPointF slipAt, bool plainPaper)
{
    QFile file(path);
    // Truncate drops whatever was at this path before. If the file cannot be opened, the function
    // returns false without writing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("TfrxReport"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Spielschein"));
    xml.writeStartElement(QStringLiteral("TfrxReportPage"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Page1"));
    xml.writeAttribute(QStringLiteral("PaperSize"), QString::number(paperSize));
    xml.writeAttribute(QStringLiteral("PaperWidth"), QString::number(widthMm));
    xml.writeAttribute(QStringLiteral("PaperHeight"), QString::number(heightMm));
    xml.writeAttribute(QStringLiteral("Orientation"), QStringLiteral("poPortrait"));
    xml.writeAttribute(QStringLiteral("BackPicture"), picture);
    if (plainPaper)
        xml.writeAttribute(QStringLiteral("PlainPaper"), QStringLiteral("True"));
    // Each call writes one empty 14 × 14 memo view at the cell's slip position plus slipAt. For
    // example, number 1 of block 1 on A4 lands at (34 + 76, 84 + 76) = (110, 160).
    const auto view = [&](const QString &name, QPointF at) {
        xml.writeEmptyElement(QStringLiteral("TfrxMemoView"));
        xml.writeAttribute(QStringLiteral("Name"), name);
        xml.writeAttribute(QStringLiteral("Left"), QString::number(at.x() + slipAt.x()));
        xml.writeAttribute(QStringLiteral("Top"), QString::number(at.y() + slipAt.y()));
        xml.writeAttribute(QStringLiteral("Width"), QString::number(kCell));
        xml.writeAttribute(QStringLiteral("Height"), QString::number(kCell));
        xml.writeAttribute(QStringLiteral("Font.Name"), kFont);
        xml.writeAttribute(QStringLiteral("Font.Size"), QStringLiteral("10"));
        xml.writeAttribute(QStringLiteral("Text"), QString());
    };
    for (int block = 1; block <= kSlipColumns * kSlipRows; ++block) {
        // Block 1 carries the reference views on the cells the layout derivation reads.
        const int cells[5] = {1, block == 1 ? kColumns : 2, 3,
                              block == 1 ? (kRows - 1) * kColumns + 1 : 4, 5};
        // View names give the mark index first and then the block, so block 3's fourth number view
        // is Zahl4_3.
        for (int m = 1; m <= 5; ++m)
            view(QStringLiteral("Zahl%1_%2").arg(m).arg(block), numberCell(block, cells[m - 1]));
        // Stern1 sits on euro 1 and Stern2 on euro 12, the first and last euro cells.
        view(QStringLiteral("Stern1_%1").arg(block), euroCell(block, 1));
        view(QStringLiteral("Stern2_%1").arg(block), euroCell(block, kEuroColumns * kEuroRows));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // Flushing pushes the buffered XML to the file and reports a failed write; hasError also
    // catches device errors the XML writer met earlier.
    return file.flush() && !xml.hasError();
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform must be chosen before QGuiApplication is built. Offscreen lets QPainter render
    // text without a display, while a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: slipart <folder>\n");
        return 2;
    }
    // The folder is not created here; if it is missing, the first write fails and the tool exits
    // with 1.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // A4 with the slip 20 mm in from the top left, on whole layout units.
    const QPointF onA4(76, 76);
    // The && chain stops at the first failed write: the slip's template and picture come before
    // the A4 pair, and nothing later is attempted after an error. The paper sizes 256 and 9 pass
    // unchanged into the templates.
    const bool ok =
        writeTemplate(dir.filePath(QStringLiteral("PN_Sachsen.fr3")),
                      QStringLiteral("PN_Sachsen.png"), 256, kSlipWidthMm, kSlipHeightMm, QPointF(),
                      false)
        && writePicture(dir.filePath(QStringLiteral("PN_Sachsen.png")), kSlipWidthMm, kSlipHeightMm,
                        QPointF(), false)
        && writeTemplate(dir.filePath(QStringLiteral("schein.fr3")), QStringLiteral("schein.png"),
                         9, 210, 297, onA4, true)
        && writePicture(dir.filePath(QStringLiteral("schein.png")), 210, 297, onA4, true);
    if (!ok) {
        std::fprintf(stderr, "slipart: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
