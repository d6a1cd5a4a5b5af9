/*
 * Builds the frame with the part list and the Headers button, and turns a chosen part into a
 * request to show its section. It moves nothing itself: the result leaves as showWanted or missed,
 * and a failed search as a message.
 */
#include "reader/partframe.h"

#include "app/apptitle.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/twips.h"
#include "bookdb/book.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

PartFrame::PartFrame(Book &book, const ReadingPlace &place, QWidget *parent)
    : QObject(parent)
    , m_book(book)
    , m_place(place)
{
    famGoTo = named(new QGroupBox(QStringLiteral("To Section..."), parent), QStringLiteral("famGoTo"));
    cmbGoto = named(new QComboBox(famGoTo), QStringLiteral("cmbGoto"));
    cmbGoto->setEditable(false);
    cmbGoto->setAccessibleName(tr("Go to part"));
    twips::setGeometry(cmbGoto, 105, 270, 1005, 330);
    cmdGoTo = named(new QPushButton(QStringLiteral("&Headers"), famGoTo), QStringLiteral("cmdGoTo"));
    twips::setGeometry(cmdGoTo, 105, 645, 1005, 330);
    connect(cmbGoto, &QComboBox::activated, this, &PartFrame::cmbGoto_Click);
    connect(cmdGoTo, &QPushButton::clicked, this, &PartFrame::headersWanted);
}

void PartFrame::fill(const QStringList &parts)
{
    // Entries are added to those already there, so a second call would list the parts twice.
    cmbGoto->addItems(parts);
    // Only the reader's own choice is a click (activated): this one goes nowhere.
    cmbGoto->setCurrentIndex(0);
}

void PartFrame::cmbGoto_Click()
{
    // In a query the choice is refused before the book is searched.
    if (m_place.queryMode()) {
        platform().MsgBox(QStringLiteral("You can't use this tool in a query. Press the UnQuery button if need be."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    const Answer<std::optional<qint64>> found = m_book.find(
        Criteria::equals(BookField::Roman, cmbGoto->currentText().trimmed()), m_place.filter(), std::nullopt, true);
    if (!found) {
        platform().MsgBox(found.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    // Two layers are told apart: an error was handled above, while a search that worked may still
    // have found no section.
    if (*found.value)
        Q_EMIT showWanted(**found.value, ReadingPlace::Move::Jump);
    else
        Q_EMIT missed();
}
