#pragma once

#include "reader/readingplace.h"

#include <QObject>

class Book;
class DataControl;
class QGroupBox;
class QPushButton;
class QScrollBar;
class QWidget;

/// \brief The frame "Moving between pages": the page scroll bar with its
/// moving page indicator, and the record buttons; and going to a page by its
/// number, for the scroll bar and the go-to-page dialog alike.
///
/// A page number no section begins on is resolved by the following numbers,
/// up to FollowingPagesTried of them, silently: a page found nowhere moves
/// nothing and says nothing.
class NavigationFrame : public QObject {
    Q_OBJECT
public:
    /// \a form holds the frame and the page indicator, which moves above it.
    NavigationFrame(Book &book, const ReadingPlace &place, QWidget *form);

    QGroupBox *frame() const { return famMove; }
    QScrollBar *scrollBar() const { return hsbMain; }
    DataControl *recordButtons() const { return datMain; }

    /// Shows the page, or the next one a section begins on; a page without one says nothing.
    void goToPage(qint64 page);

Q_SIGNALS:
    /// The page is to begin with this section.
    void showWanted(qint64 id, ReadingPlace::Move how);

private:
    void hsbMain_Scroll(int value);
    void hsbMain_Change(int value);
    void step(int step);
    /// The pages from \a page on, silently; with \a searchPageItself false only the following ones.
    void findPage(qint64 page, bool searchPageItself);

    Book &m_book;
    const ReadingPlace &m_place;
    QGroupBox *famMove = nullptr;
    QScrollBar *hsbMain = nullptr;
    DataControl *datMain = nullptr;
    QPushButton *cmdLocate = nullptr;
    /// \brief Whether the last place asked for was found: cleared only by a
    /// page number with no section, set again by every page shown.
    bool m_findMatched = true;
};
