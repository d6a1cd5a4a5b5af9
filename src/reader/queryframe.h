#pragma once

#include <QList>
#include <QObject>

class QGroupBox;
class QPushButton;
class QWidget;

/// \brief The frame "Query": the query dialog, and the whole book again.
class QueryFrame : public QObject {
    Q_OBJECT
public:
    enum QueryButton { QueryButtonIndex, UnQueryButtonIndex };

    explicit QueryFrame(QWidget *parent);

    QGroupBox *frame() const { return famQuery; }
    const QList<QPushButton *> &buttons() const { return cmdQuery; }

Q_SIGNALS:
    void queryDialogWanted();
    /// UnQuery: the whole book again, from its first page.
    void wholeBookWanted();

private:
    QGroupBox *famQuery = nullptr;
    QList<QPushButton *> cmdQuery;
};
