// Handlers that the shown draw, the start-up and the menu call, whose behaviour belongs to
// later areas. Each block is replaced, whole, by the area named above it; until then a hook
// does nothing, so that no behaviour is pretended.
#include "pelkarun/ui/mainwindow/tform1.h"

namespace pelkarun {

// == languages == Applying the stored language comes first; the built-in texts need nothing.
// It ends by showing the draw of the chosen date and the number-distribution chart.
void TForm1::SpracheSetzen()
{
    SpeedButton5Click(this);
    SpeedButton2Click(this);
}

} // namespace pelkarun
