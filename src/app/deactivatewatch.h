#pragma once

#include <QObject>

class QWidget;
class QWindow;

/// \brief Tells when another window of the program becomes active after the
/// watched one was.
///
/// Message boxes, menus and other modal or pop-up windows do not count: they
/// stand in front of the window for a moment and give the activation back.
/// Leaving the program for another application does not count either; coming
/// back to it through another of its windows does. Nor does another window
/// that is itself watched: two windows that each come back to the front when
/// left would otherwise take the front from each other without end.
class DeactivateWatch : public QObject {
    Q_OBJECT
public:
    explicit DeactivateWatch(QWidget *window);

Q_SIGNALS:
    /// Another window of the program took the activation from the watched one.
    void Deactivate();

private:
    void focusWindowChanged(QWindow *focus);

    QWidget *m_window;
    /// The watched window was the last of the program's windows to be active.
    bool m_wasActive = false;
};
