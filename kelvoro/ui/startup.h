#pragma once

namespace kelvoro {

class TMainForm;

// Takes the command line, creates the application and its windows and runs the event loop.
int runKelvoro(int argc, char *argv[]);

// Before the QApplication exists: what Qt WebEngine needs of the application.
void prepareKelvoroApplication();
// After it exists: organisation and application name (settings file, program folder).
void setKelvoroIdentity();
// Creates the program's windows as runKelvoro does, without showing them or running the loop.
// hasArguments: started with command-line arguments (then no start page is opened).
// The caller owns the main window.
TMainForm *createKelvoroWindows(bool hasArguments);

} // namespace kelvoro
