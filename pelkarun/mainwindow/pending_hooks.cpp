// Handlers that the shown draw, the start-up and the menu call, whose behaviour belongs to
// later areas. Each block is replaced, whole, by the area named above it; until then a hook
// does nothing, so that no behaviour is pretended.
#include "pelkarun/mainwindow/tform1.h"

namespace pelkarun {

// == tip rows == (the check of the twelve rows against the shown draw)
int TForm1::Komplettcheck() { return 0; }

// == list view == (the check of the tip list against the shown draw)
int TForm1::Listengewinncheck(QObject *) { return 0; }

// == tip files and hand-over ==
void TForm1::Abgeben1Click(QObject *) {}

// == languages == Applying the stored language comes first; the built-in texts need nothing.
// It ends by showing the draw of the chosen date and the number-distribution chart.
void TForm1::SpracheSetzen()
{
    SpeedButton5Click(this);
    SpeedButton2Click(this);
}

} // namespace pelkarun
