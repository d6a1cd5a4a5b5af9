#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

/// \brief The reader's own record buttons: first, previous, next and last
/// around a caption, asking to move the page one section at a time or to
/// either end of the sections in reach.
class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(const QString &caption, QWidget *parent = nullptr);

    QString caption() const;

    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

    /// Which button was pressed.
    enum class Step { First, Previous, Next, Last };

Q_SIGNALS:
    void stepWanted(DataControl::Step step);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_first;
    QToolButton *m_previous;
    QLabel *m_caption;
    QToolButton *m_next;
    QToolButton *m_last;
};
