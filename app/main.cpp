#include "app/BatchMode.h"
#include "app/CommandLine.h"
#include "text/TemporaryFiles.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#ifdef GLOSSMITH_WITH_GUI
#include "app/Interactive.h"
#endif

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Past a file-size limit write() then fails with EFBIG, which is reported and cleaned up,
    // instead of the signal killing the process with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Ctrl+C, kill, a closed terminal or a broken pipe during a write leave no temporary file.
    RemoveTemporaryFilesOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Decided before any GUI toolkit starts, so batch mode runs without a display.
    const CommandLine commandLine = ParseCommandLine(args);
    WarnOfEnvironment(std::cerr);
#ifdef GLOSSMITH_WITH_GUI
    if (commandLine.mode == CommandLine::Mode::Interactive)
        return RunInteractive(argc, argv);
#endif
    // A run whose output is renamed into place has succeeded: a signal from then on must not
    // end it with 128 + n.
    KeepSignalsHeldOnceAnOutputIsInPlace();
    // Without the GUI, no argument is a usage error of batch mode.
    return RunBatch(commandLine, std::cout, std::cerr);
}
