#pragma once

#include "reader/readingplace.h"

#include <QList>
#include <QObject>

class Book;
class PagePane;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

/// \brief The frame "Text to look for": the find box, Whole Word or Any
/// Part, and Next, Previous, First and Last.
///
/// The find box's text is the reader's find text: every page selects its first
/// occurrence, and the query puts its first text there. Next looks further in
/// the page shown first; every other find goes by section, within the
/// sections in reach. A find asks for the section it found to be shown
/// (showWanted) and then selects the occurrence in the new page.
class FindFrame : public QObject {
    Q_OBJECT
public:
    enum FindButton { FindNextButton, FindPreviousButton, FindFirstButton, FindLastButton };
    enum FindOption { WholeWordOption, AnyPartOption };

    FindFrame(Book &book, const ReadingPlace &place, PagePane &page, QWidget *parent);

    QGroupBox *frame() const { return famTextToLookFor; }
    QLineEdit *box() const { return txtFind; }
    const QList<QPushButton *> &buttons() const { return cmdFind; }
    const QList<QRadioButton *> &options() const { return optFind; }
    /// The find text, as the box holds it.
    QString text() const;
    void setText(const QString &text);

    /// A click of a find button (FindButton).
    void cmdFind_Click(int index);

Q_SIGNALS:
    /// A find stopped at this section: the page is to begin with it.
    void showWanted(qint64 id, ReadingPlace::Move how);
    /// A find that matched nothing, before the reader returns to where it was:
    /// the reader says so and composes the page again.
    void missed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// KeyDown of txtFind; true when the key is used up.
    bool txtFind_KeyDown(int keyCode);

    Book &m_book;
    const ReadingPlace &m_place;
    PagePane &m_page;
    QGroupBox *famTextToLookFor = nullptr;
    QLineEdit *txtFind = nullptr;
    QList<QRadioButton *> optFind;
    QList<QPushButton *> cmdFind;
};
