/*
 * Turns the application's focus changes into a Deactivate signal for one window. Each change is
 * matched to a top-level widget, and m_wasActive carries over whether the watched window was the
 * last that counted.
 */
#include "app/deactivatewatch.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {

// Marks a window that comes back to the front when left.
const char *const WatchedProperty = "trevokComesBackToFront";

} // namespace

DeactivateWatch::DeactivateWatch(QWidget *window, Response response)
    : QObject(window)
    , m_window(window)
    , m_response(response)
{
    if (m_response == Response::ComesBack)
        m_window->setProperty(WatchedProperty, true);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &DeactivateWatch::focusWindowChanged);
}

void DeactivateWatch::focusWindowChanged(QWindow *focus)
{
    // No window of the program has the focus; m_wasActive is kept for the return.
    if (!focus)
        return;
    QWidget *now = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == focus) {
            now = window;
            break;
        }
    }
    if (!now)
        return;
    if (now == m_window) {
        m_wasActive = true;
        return;
    }
    const Qt::WindowType type = now->windowType();
    if (now->isModal() || now->windowModality() != Qt::NonModal || type == Qt::Popup || type == Qt::ToolTip)
        return;
    // Cleared even when nothing is emitted, so moving on to a third window does not signal again.
    const bool wasActive = m_wasActive;
    m_wasActive = false;
    const bool tugOfWar = m_response == Response::ComesBack && now->property(WatchedProperty).toBool();
    if (wasActive && m_window->isVisible() && !tugOfWar)
        Q_EMIT Deactivate();
}
