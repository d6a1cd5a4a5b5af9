#pragma once

#include <QObject>

class QWidget;

/// \brief The mouse's back and forward buttons over any part of a window: its
/// page, its note pane, its frames and its panels, floating ones included.
class HistoryButtons : public QObject {
    Q_OBJECT
public:
    explicit HistoryButtons(QWidget *main);

Q_SIGNALS:
    void backWanted();
    void forwardWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_main;
};
