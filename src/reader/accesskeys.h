#pragma once

#include <QObject>

class QKeySequence;
class QMainWindow;
class QWidget;

/// \brief The access keys (Alt with a letter) of the main window and its
/// panels, one rule for all.
///
/// Qt gives a key that two captions share to neither: the first press only
/// moves the focus to one of them. Here every press reaches one thing, the
/// nearest to the keyboard:
/// 1. a control of the frame or panel that holds the focus, the innermost first;
/// 2. a menu of the menu bar, opened with its first item chosen;
/// 3. a control of the main window outside the panels.
/// So Alt+F opens the File menu, except in the frame "Text to look for",
/// whose First button has the same letter; and a panel's own keys work while
/// the panel has the keyboard, as they did in the window it was before.
class AccessKeys : public QObject {
    Q_OBJECT
public:
    /// Watches the keys of main and of its floating panels.
    explicit AccessKeys(QMainWindow *main);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// What key reaches from the focus at focus: a control, a menu's action, or nothing.
    QObject *target(QWidget *focus, const QKeySequence &key) const;

    QMainWindow *m_main;
};
