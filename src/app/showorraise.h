#pragma once

#include <QPointer>
#include <utility>

/// \brief Shows one of the program's windows and brings it to the front. A
/// window that is not open is made anew: one closed a moment ago may still
/// wait for its deletion, and every opening loads afresh.
/// \return the window shown.
template<typename Window, typename... Arguments>
Window *showOrRaise(QPointer<Window> &window, Arguments &&...arguments)
{
    if (!window || !window->isVisible())
        window = new Window(std::forward<Arguments>(arguments)...);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
