#include "reader/findframe.h"

#include "app/apptitle.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "reader/pagepane.h"
#include "search/findtext.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

FindFrame::FindFrame(Book &book, const ReadingPlace &place, PagePane &page, QWidget *parent)
    : QObject(parent)
    , m_book(book)
    , m_place(place)
    , m_page(page)
{
    famTextToLookFor =
        named(new QGroupBox(QStringLiteral("Text to look for"), parent), QStringLiteral("famTextToLookFor"));
    txtFind = named(new QLineEdit(famTextToLookFor), QStringLiteral("txtFind"));
    txtFind->setAccessibleName(QStringLiteral("Text to look for"));
    twips::setGeometry(txtFind, 105, 270, 1935, 330);
    const QStringList optCaptions{QStringLiteral("Whole Word"), QStringLiteral("Any Part")};
    for (int i = 0; i < optCaptions.size(); ++i) {
        auto *option = named(new QRadioButton(optCaptions[i], famTextToLookFor), QStringLiteral("optFind_%1").arg(i));
        // Both circles inside the frame, under its top border and clear of the buttons.
        twips::setGeometry(option, 2130, 270 + i * 225, 1320, 210);
        optFind.append(option);
    }
    optFind[AnyPartOption]->setChecked(true);
    const QStringList findCaptions{QStringLiteral("&Next"), QStringLiteral("&Previous"), QStringLiteral("&First"),
                                   QStringLiteral("&Last")};
    for (int i = 0; i < findCaptions.size(); ++i) {
        auto *button = named(new QPushButton(findCaptions[i], famTextToLookFor), QStringLiteral("cmdFind_%1").arg(i));
        twips::setGeometry(button, 105 + i * 840, 720, 810, 330);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdFind_Click(i); });
        cmdFind.append(button);
    }
    txtFind->installEventFilter(this);
}

QString FindFrame::text() const { return txtFind->text(); }

void FindFrame::setText(const QString &text) { txtFind->setText(text); }

bool FindFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFind && event->type() == QEvent::KeyPress)
        return txtFind_KeyDown(static_cast<QKeyEvent *>(event)->key());
    return QObject::eventFilter(watched, event);
}

bool FindFrame::txtFind_KeyDown(int keyCode)
{
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter;
    if (enter)
        cmdFind[FindNextButton]->click();
    // Any key typed into the find box leaves the page's occurrence unselected,
    // with the caret at its start: Next goes on from there.
    m_page.box()->setSelLength(0);
    return enter;
}

void FindFrame::cmdFind_Click(int index)
{
    txtFind->setText(rewriteFindText(txtFind->text(), optFind[WholeWordOption]->isChecked()));
    const QString findText = txtFind->text();
    if (isEmptyFindText(findText)) {
        platform().MsgBox(QStringLiteral("Please enter some text to first look for."), MsgStyle::Information, AppTitle);
        return;
    }
    m_page.box()->setFocus();

    const Criteria criteria = findCriteria(findText);
    const std::optional<qint64> here = m_place.hasCurrent() ? std::optional<qint64>(m_place.current()) : std::nullopt;
    Answer<std::optional<qint64>> found;
    switch (index) {
    case FindNextButton:
        if (m_page.SearchCurrentTxtBox(findText))
            return;
        found = m_book.find(criteria, m_place.filter(), here, true);
        break;
    case FindPreviousButton:
        found = m_book.find(criteria, m_place.filter(), here, false);
        break;
    case FindFirstButton:
        found = m_book.find(criteria, m_place.filter(), std::nullopt, true);
        break;
    case FindLastButton:
        found = m_book.find(criteria, m_place.filter(), std::nullopt, false);
        break;
    default:
        return;
    }

    // The book could not be searched: nothing moved, and the user is told why.
    if (!found) {
        platform().MsgBox(found.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    if (!*found.value) {
        // The miss is told for the search and again for the return to where the
        // reader was, each composing the page there anew; the find's own
        // message comes last.
        Q_EMIT missed();
        Q_EMIT missed();
        platform().MsgBox(QStringLiteral("There were no more paragraphs found containing your search text."),
                          MsgStyle::Information, AppTitle);
        return;
    }
    Q_EMIT showWanted(**found.value, ReadingPlace::Move::Jump);
    if (m_place.current() != **found.value)
        return;
    // The page now starts at the section found; select the occurrence, however short.
    m_page.selectFirstOccurrence(findText);
}
