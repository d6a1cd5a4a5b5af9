#pragma once

#include <functional>

class QWidget;

/// \brief Calls handler when window loses activation to another window of the
/// program (not to another program, nor to a dialog or message box of its own).
///
/// The handler runs after the switch has settled, so it may bring the window
/// back to the front, close it or rebuild it.
void whenDeactivatedByOwnWindow(QWidget *window, std::function<void()> handler);
