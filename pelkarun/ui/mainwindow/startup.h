#pragma once

namespace pelkarun {

// Creates the application and the windows in their order and runs the event loop.
int runPelkarun(int argc, char *argv[]);

// Creates the windows (Form1 with its FormCreate first, then the dialogs in their order, then
// the deferred start-up steps), without showing anything. Needs a QApplication; the program
// folder follows XDG_DATA_HOME, the settings XDG_CONFIG_HOME.
void createWindows();
// The program's start: creates Form1 and shows it; the dialogs and the deferred start-up steps
// follow the first paint, then FormShow.
void createAndShowWindows();
// Deletes the windows in reverse order and clears the global pointers.
void destroyWindows();

} // namespace pelkarun
