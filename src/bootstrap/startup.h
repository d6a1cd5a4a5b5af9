#pragma once

#include <functional>

class QApplication;

/// \brief The whole program, as main() runs it: makes the application object,
/// gives it the program's names, and runs the program: fixed tables, settings,
/// splash, the main window and the event loop. Returns the process's exit code.
///
/// watch, when given, sees the application object before any window is made;
/// the start-up benchmark installs its paint watch there, so that it measures
/// exactly the steps the program takes.
int startProgram(int &argc, char **argv, const std::function<void(QApplication &)> &watch = {});
