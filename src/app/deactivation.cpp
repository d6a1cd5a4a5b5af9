#include "app/deactivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class DeactivationWatch : public QObject {
public:
    DeactivationWatch(QWidget *window, std::function<void()> handler)
        : QObject(window), m_window(window), m_handler(std::move(handler))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::ActivationChange && !m_window->isActiveWindow()
            && m_window->isVisible()) {
            // Decided once the new window is active: activation moves in two steps.
            QTimer::singleShot(0, this, [this] { check(); });
        }
        return false;
    }

private:
    void check()
    {
        if (!m_window || !m_window->isVisible() || m_window->isActiveWindow())
            return;
        QWidget *active = QApplication::activeWindow();
        // Another program, a modal question, or a window of this window's own: not a deactivation.
        if (!active || QApplication::activeModalWidget() || m_window->isAncestorOf(active))
            return;
        m_handler();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_handler;
};

} // namespace

void whenDeactivatedByOwnWindow(QWidget *window, std::function<void()> handler)
{
    new DeactivationWatch(window, std::move(handler));
}
