#pragma once

#include "reader/readingplace.h"

#include <QObject>

class Book;
class QComboBox;
class QGroupBox;
class QPushButton;
class QWidget;

/// \brief The frame "To Section...": the part list, which goes to where a
/// part of the book begins, and the Headers button.
class PartFrame : public QObject {
    Q_OBJECT
public:
    PartFrame(Book &book, const ReadingPlace &place, QWidget *parent);

    QGroupBox *frame() const { return famGoTo; }
    QComboBox *partList() const { return cmbGoto; }
    QPushButton *headersButton() const { return cmdGoTo; }

    /// Fills the part list and selects its first part, which moves nothing.
    void fill(const QStringList &parts);

Q_SIGNALS:
    void showWanted(qint64 id, ReadingPlace::Move how);
    /// The part's beginning was not found: the reader says so and composes the page again.
    void missed();
    void headersWanted();

private:
    void cmbGoto_Click();

    Book &m_book;
    const ReadingPlace &m_place;
    QGroupBox *famGoTo = nullptr;
    QComboBox *cmbGoto = nullptr;
    QPushButton *cmdGoTo = nullptr;
};
