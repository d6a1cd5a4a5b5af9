// A new edition of the installed book: compared, taken into the user's copy
// with every note, bookmark and the last section following its text, and told.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/workwithprogress.h"
#include "bookdb/book.h"
#include "booklocation/editionupgrade.h"
#include "bookmarks/bookmarkrules.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"

#include <QDate>

void frmMain::takeNewEdition()
{
    if (!m_editionToCompare)
        return;
    m_editionToCompare = false;
    const QString copy = m_book->DatabaseName();
    // The sections kept by ID follow their text into the new edition.
    ReaderSettings &s = m_settings;
    QList<qint64> kept;
    for (const QString &id : s.BookmarkSlots.ID)
        if (const qint64 number = bookmarks::numericValue(id); number > 0)
            kept.append(number);
    if (const qint64 last = bookmarks::numericValue(s.Book.LastSectionID); last > 0)
        kept.append(last);

    editionupgrade::Check checked;
    editionupgrade::Result result;
    workWithProgress(this, QStringLiteral("Comparing the installed book with your copy..."),
                     [&](const std::function<void(int)> &progress) {
                         checked = editionupgrade::check(m_installedBook, copy);
                         if (checked.edition == editionupgrade::Edition::New)
                             result =
                                 editionupgrade::upgrade(m_installedBook, copy, kept, QDate::currentDate(), progress);
                     });
    if (checked.edition == editionupgrade::Edition::Unknown)
        m_editionProblem = editionupgrade::checkFailureMessage(copy, checked.error);
    else if (checked.edition == editionupgrade::Edition::New && !result.upgraded)
        m_editionProblem = editionupgrade::failureMessage(copy, result.error);
}

void frmMain::readEditionNews()
{
    if (m_installedBook.isEmpty())
        return;
    {
        const editionstore::EditionFile copy(m_book->DatabaseName(), false, nullptr);
        m_editionNews = copy.isOpen() ? copy.readNews() : std::nullopt;
    }
    if (!m_editionNews)
        return;
    ReaderSettings &s = m_settings;
    BookState &book = s.Book;
    // Moved once, whatever start tells the news: the settings remember the edition they follow.
    if (book.EditionMovesApplied == m_editionNews->token)
        return;
    bookmarks::followEdition(s.BookmarkSlots, m_editionNews->moves);
    const auto last = m_editionNews->moves.constFind(bookmarks::numericValue(book.LastSectionID));
    if (last != m_editionNews->moves.cend())
        book.LastSectionID = *last > 0 ? QString::number(*last) : QString();
    book.EditionMovesApplied = m_editionNews->token;
    SettingsSaver().SaveSettings(s);
    CreateMenu();
}

void frmMain::tellEditionNews()
{
    if (!m_editionProblem.isEmpty())
        platform().MsgBox(std::exchange(m_editionProblem, QString()), MsgStyle::Exclamation, AppTitle);
    if (!m_editionNews)
        return;
    const editionstore::News news = *std::exchange(m_editionNews, std::nullopt);
    editionupgrade::BookmarksAfter bookmarks;
    const BookmarkSlots &slots = m_settings.BookmarkSlots;
    for (int slot = 0; slot < bookmarks::Usable; ++slot) {
        if (bookmarks::needsNewPlace(slots, slot))
            bookmarks.gone.append(QStringLiteral("\u201C%1\u201D").arg(slots.text[slot].trimmed())
                                  + (slots.page[slot].trimmed().isEmpty()
                                         ? QString()
                                         : QStringLiteral(" (page %1)").arg(slots.page[slot].trimmed())));
        else if (bookmarks::numericValue(slots.ID[slot]) > 0 && !slots.text[slot].isEmpty())
            ++bookmarks.kept;
    }
    const editionupgrade::Message message =
        editionupgrade::withBookmarks(editionupgrade::messageKept(news.message), bookmarks);
    // The folder holds the old copy, and the notes and highlights set aside when there are any.
    if (platform().notice(
            {message.text(), message.details, QStringLiteral("&Open Folder"), MsgStyle::Information, AppTitle}))
        platform().openFolder(news.folder);
    // Told: the next start says nothing more of it.
    editionstore::EditionFile copy(m_book->DatabaseName(), true, nullptr);
    if (copy.isOpen())
        copy.clearNews(nullptr);
}
