#pragma once
// The command line run in this process, as the binary would run it: its status and what it
// wrote on stdout and stderr.
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchMode.h"
#include "app/CommandLine.h"

struct BatchRun {
    int status = -1;
    std::string out, err;
};

inline BatchRun RunCommand(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    BatchRun run;
    run.status = RunBatch(ParseCommandLine(args), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}
