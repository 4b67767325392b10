/*
 * Entry point that passes argc and argv to runKelvoro and returns its result.
 */
#include "kelvoro/ui/startup.h"

int main(int argc, char *argv[]) { return kelvoro::runKelvoro(argc, argv); }
