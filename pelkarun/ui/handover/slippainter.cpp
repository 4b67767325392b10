/*
 * Converts between the slip template's page (millimetres, orientation, a paper-size code) and Qt's
 * QPageLayout, and paints a page onto any painter. slipPageLayout and takePageLayout work in
 * opposite directions around the print and page-setup dialogs. paintSlipPage scales the background
 * and each view's box from millimetres and layout units to the device's dots.
 */
#include "pelkarun/ui/handover/slippainter.h"

#include <QFont>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace pelkarun {

QPageLayout slipPageLayout(const SlipPage &page)
{
    // The paper as it lies unturned; the orientation turns it back to width × height.
    const QSizeF paper = page.landscape ? QSizeF(page.paperHeight, page.paperWidth)
                                        : QSizeF(page.paperWidth, page.paperHeight);
    // A standard size is kept only when the code names one and its size lies within 1 mm of the
    // page in both directions. For example, a 210 × 297 page with an A4 code stays A4, while a 210
    // × 150 page falls through to a custom size.
    QPageSize size;
    const QPageSize::PageSizeId id = QPageSize::id(page.paperSize);
    if (id != QPageSize::Custom) {
        const QPageSize standard(id);
        const QSizeF s = standard.size(QPageSize::Millimeter);
        if (std::abs(s.width() - paper.width()) < 1 && std::abs(s.height() - paper.height()) < 1)
            size = standard;
    }
    // An invalid size here means no standard size matched. ExactMatch stops Qt from snapping the
    // custom size to a nearby standard one.
    if (!size.isValid())
        size = QPageSize(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void takePageLayout(const QPageLayout &layout, SlipPage &page)
{
    // fullRect already reflects the orientation, so width and height are stored turned, as
    // paintSlipPage expects.
    const QSizeF full = layout.fullRect(QPageLayout::Millimeter).size();
    page.landscape = layout.orientation() == QPageLayout::Landscape;
    page.paperWidth = full.width();
    page.paperHeight = full.height();
    // A non-positive code or a custom size stores kCustomPaperSize, so slipPageLayout later
    // rebuilds the size from millimetres.
    const int code = layout.pageSize().windowsId();
    page.paperSize =
        code > 0 && layout.pageSize().id() != QPageSize::Custom ? code : kCustomPaperSize;
}

void paintSlipPage(QPainter &painter, const SlipReport &report, const QImage &background)
{
    const QPaintDevice *device = painter.device();
    // Without a device the scale from layout units to dots is 1.
    const double dotsX = device ? device->logicalDpiX() : kLayoutUnitsPerInch;
    const double dotsY = device ? device->logicalDpiY() : kLayoutUnitsPerInch;
    const SlipPage &page = report.page();
    // Converts millimetres to inches to dots. For example, 210 mm at 1200 dpi gives 210 / 25.4 ×
    // 1200 ≈ 9921.
    const QRectF paper(0, 0, page.paperWidth / 25.4 * dotsX, page.paperHeight / 25.4 * dotsY);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!background.isNull())
        painter.drawImage(paper, background);
    const double perUnitX = dotsX / kLayoutUnitsPerInch;
    const double perUnitY = dotsY / kLayoutUnitsPerInch;
    painter.setPen(Qt::black);
    for (const SlipView &v : report.views()) {
        if (v.text.isEmpty())
            continue;
        QFont font(v.fontName);
        font.setPointSizeF(v.fontSize);
        painter.setFont(font);
        const QRectF box(v.left * perUnitX, v.top * perUnitY, v.width * perUnitX,
                         v.height * perUnitY);
        // TextDontClip lets text larger than its box spill over instead of being cut.
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, v.text);
    }
    painter.restore();
}

} // namespace pelkarun
