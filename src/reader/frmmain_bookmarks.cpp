// The BookMark menu: its bookmark items, following them, and the two dialogs.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/showorraise.h"
#include "bookdb/book.h"
#include "bookmarks/bookmarkrules.h"
#include "bookmarks/frmaddbookmark.h"
#include "bookmarks/frmbookmark.h"
#include "settings/readersettings.h"

#include <QAction>

namespace {

/// After the caption of a bookmark whose section's text a new edition no longer has (the edition's message names it).
const QString TextGoneMark = QStringLiteral(" (text gone)");

} // namespace

void frmMain::CreateMenu()
{
    const auto items = bookmarks::menuItems(m_settings.BookmarkSlots);
    for (int slot = 0; slot < bookmarks::Usable; ++slot) {
        QAction *item = mnuBookMark[FirstBookmarkItem + slot];
        // A description is shown as written: an ampersand in it is no access key.
        QString caption = items[slot].caption;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // A bookmark a new edition left without its text says so where it is chosen.
        if (items[slot].visible && bookmarks::needsNewPlace(m_settings.BookmarkSlots, slot))
            caption += TextGoneMark;
        item->setText(caption);
        item->setVisible(items[slot].visible);
    }
}

void frmMain::followBookmark(int slot)
{
    if (bookmarks::needsNewPlace(m_settings.BookmarkSlots, slot)) {
        platform().MsgBox(QStringLiteral("The text of this bookmark's section is no longer in the book, since a new "
                                         "edition was installed: the bookmark needs a new place.\r\n\r\nAdd it "
                                         "again where it now belongs, and clear this one under BookMark > "
                                         "Edit/Remove BookMarks."),
                          MsgStyle::Information, AppTitle);
        return;
    }
    // No check of its own: a section outside those in reach is a find without a match.
    const Answer<std::optional<qint64>> found = m_book->find(
        bookmarks::sectionCriteria(m_settings.BookmarkSlots.ID[slot]), m_place->filter(), std::nullopt, true);
    if (!found) {
        platform().MsgBox(found.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    if (*found.value)
        showPlace(**found.value, ReadingPlace::Move::Jump);
    else
        findMissed();
}

void frmMain::showAddBookmark()
{
    const auto prepare = [this](frmAddBookMark *add) {
        connect(add, &frmAddBookMark::bookmarkWanted, this, &frmMain::addBookmark);
    };
    const BookRow &row = m_place->row();
    const QVariant roman = row.ID != 0 && row.roman ? QVariant(*row.roman) : QVariant();
    const QVariant page = row.ID != 0 ? QVariant(row.page) : QVariant();
    showOrRaiseWith(m_addBookmark, prepare, bookmarks::addDialogCaption(roman, page), this);
}

void frmMain::addBookmark(const QString &description)
{
    BookmarkSlots &slots = m_settings.BookmarkSlots;
    const std::optional<int> slot = bookmarks::firstFreeSlot(slots);
    if (!slot) {
        platform().MsgBox(
            QStringLiteral("There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one."),
            MsgStyle::Information, AppTitle);
        return;
    }
    // The section shown when OK is pressed; without one there is nothing to point at.
    const BookRow &row = m_place->row();
    if (!m_place->hasCurrent() || row.ID == 0) {
        platform().Beep();
        return;
    }
    bookmarks::fillSlot(slots, *slot, description, row.roman ? QVariant(*row.roman) : QVariant(), row.page, row.ID);
    CreateMenu();
    // An edit dialog left open keeps the bookmark added when its OK packs the rest.
    if (m_editBookmarks)
        m_editBookmarks->setCurrentBookmarks(slots);
    if (m_addBookmark)
        m_addBookmark->close();
}

void frmMain::showEditBookmarks()
{
    const auto prepare = [this](frmBookMark *edit) {
        connect(edit, &frmBookMark::bookmarksChanged, this, [this](const BookmarkSlots &edited) {
            m_settings.BookmarkSlots = edited;
            CreateMenu();
        });
    };
    showOrRaiseWith(m_editBookmarks, prepare, m_settings.BookmarkSlots, this);
}
