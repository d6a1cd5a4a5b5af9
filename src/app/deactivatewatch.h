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
/// back to it through another of its windows does. A window that comes back
/// to the front when left does not count for another such window: the two
/// would otherwise take the front from each other without end.
class DeactivateWatch : public QObject {
    Q_OBJECT
public:
    /// What the watched window does when another window takes the activation.
    enum class Response { ComesBack, Closes };

    DeactivateWatch(QWidget *window, Response response);

Q_SIGNALS:
    /// Another window of the program took the activation from the watched one.
    void Deactivate();

private:
    void focusWindowChanged(QWindow *focus);

    QWidget *m_window;
    Response m_response;
    /// The watched window was the last of the program's windows to be active.
    bool m_wasActive = false;
};
