#pragma once

namespace pelkarun {
// Creates the application and the windows in their order and runs the event loop.
int runPelkarun(int argc, char *argv[]);
}
