#pragma once

#include <QPointer>
#include <utility>

/// \brief Shows one of the program's windows and brings it to the front. A
/// window that is not open is made anew: one closed a moment ago may still
/// wait for its deletion, and every opening loads afresh. A window made anew
/// is handed to prepare first (to connect its signals), before it is shown.
/// \return the window shown.
template<typename Window, typename Prepare, typename... Arguments>
Window *showOrRaiseWith(QPointer<Window> &window, Prepare &&prepare, Arguments &&...arguments)
{
    if (!window || !window->isVisible()) {
        window = new Window(std::forward<Arguments>(arguments)...);
        prepare(window.data());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

/// The same for a window that tells nobody anything.
template<typename Window, typename... Arguments>
Window *showOrRaise(QPointer<Window> &window, Arguments &&...arguments)
{
    return showOrRaiseWith(
        window, [](Window *) {}, std::forward<Arguments>(arguments)...);
}
