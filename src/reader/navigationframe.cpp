#include "reader/navigationframe.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "reader/datacontrol.h"
#include "reader/pagenavigation.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

NavigationFrame::NavigationFrame(Book &book, const ReadingPlace &place, QWidget *form)
    : QObject(form)
    , m_book(book)
    , m_place(place)
{
    famMove = named(new QGroupBox(QStringLiteral("Moving between pages"), form), QStringLiteral("famMove"));
    hsbMain = named(new QScrollBar(Qt::Horizontal, famMove), QStringLiteral("hsbMain"));
    hsbMain->setRange(1, 165);
    hsbMain->setSingleStep(1);
    hsbMain->setPageStep(5);
    hsbMain->setAccessibleName(tr("Page"));
    // Reachable from the keyboard: the arrow keys turn the pages.
    hsbMain->setFocusPolicy(Qt::StrongFocus);
    twips::setGeometry(hsbMain, 105, 270, 2835, 255);
    datMain = named(new DataControl(QStringLiteral("Click to move around"), famMove), QStringLiteral("datMain"));
    twips::setGeometry(datMain, 105, 630, 2835, 345);
    cmdLocate = named(new QPushButton(QStringLiteral("LOCATE"), form), QStringLiteral("cmdLocate"));
    cmdLocate->setFocusPolicy(Qt::NoFocus);
    twips::setGeometry(cmdLocate, 0, 0, 1215, 255);
    cmdLocate->hide();

    // The value changes only when the thumb is released; dragging shows the indicator.
    hsbMain->setTracking(false);
    connect(hsbMain, &QScrollBar::sliderMoved, this, &NavigationFrame::hsbMain_Scroll);
    connect(hsbMain, &QScrollBar::valueChanged, this, &NavigationFrame::hsbMain_Change);
    // Let go where it was taken, the thumb changes no value: the indicator still goes.
    connect(hsbMain, &QScrollBar::sliderReleased, cmdLocate, &QWidget::hide);
    connect(datMain, &DataControl::stepWanted, this, [this](DataControl::Step which) { step(int(which)); });
    // Every page shown is a place found; only a page number with no section clears it.
    connect(&m_place, &ReadingPlace::shown, this, [this] { m_findMatched = true; });
}

void NavigationFrame::hsbMain_Scroll(int value)
{
    if (cmdLocate->isHidden())
        cmdLocate->show();
    const double left = twips::width(cmdLocate) * (1.15 * value / hsbMain->maximum()) + twips::left(famMove);
    twips::setLeft(cmdLocate, int(std::lround(left)));
    twips::setTop(cmdLocate, twips::top(famMove) + twips::top(hsbMain) - twips::height(cmdLocate) + 20);
    cmdLocate->setText(pageIndicatorCaption(value));
    cmdLocate->raise();
}

void NavigationFrame::hsbMain_Change(int value)
{
    cmdLocate->hide();
    const bool wholeBook = m_place.isWholeBook();
    if (!wholeBook)
        platform().MsgBox(QStringLiteral("Please press the UnQuery button to return all the paragraphs back before "
                                         "using this tool."),
                          MsgStyle::Information, AppTitle);
    findPage(value, wholeBook);
}

void NavigationFrame::goToPage(qint64 page)
{
    const BusyPointer busy;
    findPage(page, true);
}

void NavigationFrame::findPage(qint64 page, bool searchPageItself)
{
    const Answer<std::optional<PageFound>> reached =
        findPageOrFollowing(m_book, m_place.filter(), page, searchPageItself, m_findMatched);
    if (!reached) {
        platform().MsgBox(reached.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    if (!*reached.value) {
        // Silent: nothing moves. Pages searched in vain clear what the last
        // find matched; a query's scroll bar that searched nothing leaves it.
        if (searchPageItself)
            m_findMatched = false;
        return;
    }
    Q_EMIT showWanted((*reached.value)->section, ReadingPlace::Move::Jump);
}

void NavigationFrame::step(int which)
{
    const Keyset &sections = m_place.sections();
    if (sections.isEmpty())
        return;
    // At either end the buttons stay on the end section rather than leaving the
    // reader without one; the page is still composed again.
    const qsizetype here = std::max<qsizetype>(m_place.position(), 0);
    qsizetype to = here;
    switch (DataControl::Step(which)) {
    case DataControl::Step::First:
        to = 0;
        break;
    case DataControl::Step::Previous:
        to = std::max<qsizetype>(here - 1, 0);
        break;
    case DataControl::Step::Next:
        to = std::min(here + 1, sections.size() - 1);
        break;
    case DataControl::Step::Last:
        to = sections.size() - 1;
        break;
    }
    Q_EMIT showWanted(sections.at(to), ReadingPlace::Move::Step);
}
