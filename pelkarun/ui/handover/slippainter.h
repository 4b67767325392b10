#pragma once
// Painting a slip template's page: the preview and the printer share this, so what the preview
// shows is what the printer gets.
#include "pelkarun/core/handover/sliptemplate.h"

#include <QImage>
#include <QPageLayout>

class QPainter;

namespace pelkarun {

// The page of the template as a printer page, without margins.
QPageLayout slipPageLayout(const SlipPage &page);
// Takes paper, size code and orientation from a printer page (after the page setup).
void takePageLayout(const QPageLayout &layout, SlipPage &page);

// Paints the page with the paper's top left at the painter's origin, at the device's resolution:
// the background picture scaled to the page, then every view's text centred in its box in the
// view's font.
void paintSlipPage(QPainter &painter, const SlipReport &report, const QImage &background);

} // namespace pelkarun
