/*
 * Program entry: hands the arguments to runPelkarun and returns its exit code.
 */
#include "pelkarun/ui/mainwindow/startup.h"

int main(int argc, char *argv[]) { return pelkarun::runPelkarun(argc, argv); }
