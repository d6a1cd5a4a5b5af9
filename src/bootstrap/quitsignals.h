#pragma once

#include <functional>

/// \brief Turns the requests to end that the system sends (SIGTERM at logout
/// or shutdown, SIGHUP, SIGINT) into an orderly close on the event loop, so
/// the note being typed and the settings are saved as at any other close.
void closeOnQuitSignals(std::function<void()> close);
