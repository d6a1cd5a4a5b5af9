#pragma once

#include <QDockWidget>
#include <QPointer>

class QVBoxLayout;

/// \brief A panel docked beside the page that holds one of the windows a
/// reader keeps open while reading (My Notes, Find All, the note search).
///
/// The window keeps its controls and its signals; the panel only gives it a
/// place. The reader may drag the panel to another side, tab it with the
/// others or float it. Closing the panel closes its window, as the window's
/// own Close does; the window closing itself (Close, Esc) closes the panel.
class CompanionPanel : public QDockWidget {
    Q_OBJECT
public:
    /// name: the panel's objectName, under which its place is remembered.
    CompanionPanel(const QString &title, const QString &name, QWidget *parent);

    /// Holds window from now on. A window of a fixed size stands at the top
    /// left of the panel; any other fills it.
    void hold(QWidget *window);

    /// Shows the panel with its window, in front of the panels tabbed with
    /// it, and gives the window the keyboard.
    void open();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_window;
};

/// Whether widget is part of main: of the window itself or of one of its floating panels.
bool partOfWindow(const QWidget *widget, const QWidget *main);
