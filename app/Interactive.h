#pragma once

/// Starts the GUI with the main dialog and returns the exit status. Only built with the GUI.
int RunInteractive(int argc, char** argv);
