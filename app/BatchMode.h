#pragma once
#include <iosfwd>

#include "app/CommandLine.h"

/// Runs every non-interactive mode and returns the exit status (0 written, 1 failed, 2 usage).
int RunBatch(const CommandLine& commandLine, std::ostream& out, std::ostream& err);
/// One "glossmith: warning: ..." line on err for each setting of the environment that is not
/// used as given (GLOSSMITH_THREADS); the run goes on.
void WarnOfEnvironment(std::ostream& err);
/// The usage block.
const char* UsageText();
