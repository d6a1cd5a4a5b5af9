/*
 * Delays an action with a one-shot event filter. The filter is a child of the widget, so it goes
 * with it if no paint ever comes. At the first paint it removes itself and queues the action.
 */
#include "app/afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_widget(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            m_widget->removeEventFilter(this);
            // Queued, so the paint under way is finished and flushed first.
            QTimer::singleShot(0, m_widget, std::move(m_action));
            // Deferred, because the filter is still running its own eventFilter here.
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_action;
};

} // namespace

void runAfterFirstPaint(QWidget *widget, std::function<void()> action)
{
    new FirstPaintWatch(widget, std::move(action));
}
