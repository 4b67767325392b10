#include "pelkarun/ui/generation/cachingchartview.h"

#include <QBackingStore>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace pelkarun {

CachingChartView::CachingChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent)
{
    // Any change of an item reaches the scene's signal before the view is told to repaint.
    // Listened to, the signal also keeps the scene from forcing the window's pending paint at
    // once, ahead of the paint requests of a page just shown (which would paint that page twice).
    connect(scene(), &QGraphicsScene::changed, this, [this] { forgetPicture(); });
}

void CachingChartView::paintEvent(QPaintEvent *event)
{
    QWidget *area = viewport();
    if (hasPicture()) {
        const qreal ratio = area->devicePixelRatioF();
        if (m_picture.devicePixelRatio() == ratio && m_picture.size() == area->size() * ratio) {
            QPainter painter(area);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(area->rect(), m_picture);
            return;
        }
        forgetPicture();
    }
    QChartView::paintEvent(event);
    keepPicture(event);
}

// Copies the viewport from the window's image it was just painted on, when that was all of it
// (a paint into anything else, a grab for one, may render text otherwise).
void CachingChartView::keepPicture(const QPaintEvent *event)
{
    QWidget *area = viewport();
    if (!(QRegion(area->rect()) - event->region()).isEmpty())
        return;
    QBackingStore *store = area->backingStore();
    QPainter painter(area);
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!store || !device || device != store->paintDevice()
        || device->devType() != QInternal::Image)
        return;
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = area->devicePixelRatioF();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio)
        return;
    const QRect pixels = toDevice.mapRect(QRectF(area->rect())).toAlignedRect();
    const auto *image = static_cast<const QImage *>(device);
    if (!image->rect().contains(pixels) || pixels.size() != area->size() * ratio)
        return;
    m_picture = image->copy(pixels);
    m_picture.setDevicePixelRatio(ratio);
}

void CachingChartView::resizeEvent(QResizeEvent *event)
{
    forgetPicture();
    QChartView::resizeEvent(event);
}

void CachingChartView::changeEvent(QEvent *event)
{
    forgetPicture(); // style, palette, font, ...
    QChartView::changeEvent(event);
}

void CachingChartView::scrollContentsBy(int dx, int dy)
{
    forgetPicture();
    QChartView::scrollContentsBy(dx, dy);
}

} // namespace pelkarun
