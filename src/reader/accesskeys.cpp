#include "reader/accesskeys.h"

#include "reader/companionpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

/// The control's caption, for a control that an access key reaches; empty for any other.
QString captionOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->buddy())
        return label->text();
    return {};
}

bool inPanel(const QWidget *widget, const QWidget *main)
{
    for (const QWidget *w = widget->parentWidget(); w && w != main; w = w->parentWidget())
        if (qobject_cast<const QDockWidget *>(w))
            return true;
    return false;
}

/// The shown, enabled control of area whose caption has key as its access key;
/// outside the panels of main when that is given.
QWidget *controlIn(const QWidget *area, const QKeySequence &key, const QWidget *outsidePanelsOf = nullptr)
{
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || (outsidePanelsOf && inPanel(widget, outsidePanelsOf)))
            continue;
        const QString caption = captionOf(widget);
        if (!caption.isEmpty() && QKeySequence::mnemonic(caption) == key)
            return widget;
    }
    return nullptr;
}

/// Does what the control's access key does, as Qt does it for a key no other caption shares.
void press(QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        control = label->buddy();
        control->setFocus(Qt::ShortcutFocusReason);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->animateClick();
}

void openMenu(QMenuBar *bar, QAction *title)
{
    bar->setActiveAction(title);
    if (QMenu *menu = title->menu()) {
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                menu->setActiveAction(item);
                break;
            }
        }
    }
}

} // namespace

AccessKeys::AccessKeys(QMainWindow *main)
    : QObject(main)
    , m_main(main)
{
    // The whole program's keys pass here: those of the window's panels, floating ones included.
    qApp->installEventFilter(this);
}

bool AccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool letterOrDigit =
        (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9);
    if (key->modifiers() != Qt::AltModifier || !letterOrDigit || QApplication::activePopupWidget())
        return false;
    auto *focus = qobject_cast<QWidget *>(watched);
    // The menu bar, once the reader moves along it with the keys, takes the letters itself.
    if (!focus || qobject_cast<QMenuBar *>(focus) || !partOfWindow(focus, m_main))
        return false;
    const QKeySequence pressed(key->keyCombination());
    QObject *reached = target(focus, pressed);
    if (!reached) {
        // A key that only a panel without the keyboard knows does nothing here.
        if (!controlIn(m_main, pressed))
            return false;
    }
    // Claimed at the override, so that Qt's shortcuts leave the key alone; acted on when it is pressed.
    event->accept();
    if (event->type() == QEvent::KeyPress && reached) {
        if (auto *title = qobject_cast<QAction *>(reached))
            openMenu(m_main->menuBar(), title);
        else
            press(static_cast<QWidget *>(reached));
    }
    return true;
}

QObject *AccessKeys::target(QWidget *focus, const QKeySequence &key) const
{
    for (QWidget *area = focus; area && area != m_main; area = area->parentWidget()) {
        if (!qobject_cast<QGroupBox *>(area) && !qobject_cast<QDockWidget *>(area))
            continue;
        if (QWidget *control = controlIn(area, key))
            return control;
    }
    for (QAction *title : m_main->menuBar()->actions())
        if (title->isVisible() && title->isEnabled() && QKeySequence::mnemonic(title->text()) == key)
            return title;
    return controlIn(m_main, key, m_main);
}
