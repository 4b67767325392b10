#pragma once

namespace kelvoro {
// Takes the command line, creates the application and its windows and runs the event loop.
int runKelvoro(int argc, char *argv[]);
}
