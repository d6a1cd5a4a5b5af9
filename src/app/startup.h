#pragma once

/// \brief Runs the program: fixed tables, settings, splash, the main window
/// and the event loop. Returns the process's exit code.
int runProgram();
