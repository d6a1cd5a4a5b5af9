#include "reader/companionpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

namespace {

/// The first control of window that takes the keyboard by Tab.
QWidget *firstFocusable(QWidget *window)
{
    for (QWidget *w = window->nextInFocusChain(); w != window && window->isAncestorOf(w); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            return w;
    return window;
}

} // namespace

CompanionPanel::CompanionPanel(const QString &title, const QString &name, QWidget *parent)
    : QDockWidget(title, parent)
{
    setObjectName(name);
    auto *holder = new QWidget(this);
    holder->setObjectName(name + QStringLiteral("Holder"));
    m_layout = new QVBoxLayout(holder);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setWidget(holder);
}

void CompanionPanel::hold(QWidget *window)
{
    if (m_window) {
        m_window->removeEventFilter(this);
        m_layout->removeWidget(m_window);
    }
    m_window = window;
    // The panel places the window; a dialog would otherwise centre itself on its first showing.
    window->setAttribute(Qt::WA_Moved);
    const bool fixedSize = window->minimumSize() == window->maximumSize();
    m_layout->addWidget(window, fixedSize ? 0 : 1, fixedSize ? Qt::AlignLeft | Qt::AlignTop : Qt::Alignment());
    window->installEventFilter(this);
}

void CompanionPanel::open()
{
    if (m_window)
        m_window->show();
    show();
    // In front of the panels tabbed with it.
    raise();
    if (isFloating())
        activateWindow();
    else
        parentWidget()->activateWindow();
    if (!m_window || m_window->isAncestorOf(QApplication::focusWidget()))
        return;
    QWidget *last = m_window->focusWidget();
    (last ? last : firstFocusable(m_window))->setFocus(Qt::OtherFocusReason);
}

void CompanionPanel::closeEvent(QCloseEvent *event)
{
    // Closing the panel is closing its window, which may keep itself open.
    if (m_window && !m_window->isHidden() && !m_window->close()) {
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
}

bool CompanionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Hidden itself (closed), not with the panel or while it floats or docks.
    if (watched == m_window && event->type() == QEvent::Hide && m_window->isHidden())
        close();
    return QDockWidget::eventFilter(watched, event);
}

bool partOfWindow(const QWidget *widget, const QWidget *main)
{
    const QWidget *top = widget->window();
    return top == main || (qobject_cast<const QDockWidget *>(top) && top->parentWidget() == main);
}
