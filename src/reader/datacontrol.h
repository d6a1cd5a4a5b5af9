#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class RecordSource;

/// \brief The record source's own control: first, previous, next and last
/// buttons around its caption, moving the current record one section at a time
/// or to either end.
class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(const QString &caption, QWidget *parent = nullptr);

    RecordSource *Recordset() const { return m_source; }
    QString caption() const;

    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

Q_SIGNALS:
    /// Around each move of the four buttons: a step through the book, not a jump to another place in it.
    void stepping(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void movePrevious();
    void moveNext();

    RecordSource *m_source;
    QToolButton *m_first;
    QToolButton *m_previous;
    QLabel *m_caption;
    QToolButton *m_next;
    QToolButton *m_last;
};
