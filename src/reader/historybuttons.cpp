#include "reader/historybuttons.h"

#include "reader/companionpanel.h"

#include <QApplication>
#include <QMouseEvent>

HistoryButtons::HistoryButtons(QWidget *main)
    : QObject(main)
    , m_main(main)
{
    // Every control would otherwise take the buttons as clicks of its own, or let them go unseen.
    qApp->installEventFilter(this);
}

bool HistoryButtons::eventFilter(QObject *watched, QEvent *event)
{
    // A second press in quick succession comes as a double-click: it goes back again.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (button != Qt::BackButton && button != Qt::ForwardButton)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !partOfWindow(widget, m_main))
        return false;
    if (button == Qt::BackButton)
        Q_EMIT backWanted();
    else
        Q_EMIT forwardWanted();
    return true;
}
