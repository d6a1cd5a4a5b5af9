#pragma once

/// \brief Runs the program: fixed tables, settings, splash, the main window
/// and the event loop. Returns the process's exit code.
int runProgram();

/// \brief Gives the application object the program's names (settings file,
/// desktop entry). Called right after the application object is made.
void nameProgram();

/// \brief Gives the application the program's widget style and the interface
/// font its windows are laid out for. Called before any window is made.
void useProgramLook();
