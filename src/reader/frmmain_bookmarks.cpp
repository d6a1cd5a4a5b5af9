// The BookMark menu: its bookmark items, following them, and the two dialogs.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/showorraise.h"
#include "bookdb/recordsource.h"
#include "bookmarks/bookmarkrules.h"
#include "bookmarks/frmaddbookmark.h"
#include "bookmarks/frmbookmark.h"
#include "settings/readersettings.h"

#include <QAction>

void frmMain::CreateMenu()
{
    const auto items = bookmarks::menuItems(m_settings.BookmarkSlots);
    for (int slot = 0; slot < bookmarks::Usable; ++slot) {
        QAction *item = mnuBookMark[FirstBookmarkItem + slot];
        // A description is shown as written: an ampersand in it is no access key.
        QString caption = items[slot].caption;
        item->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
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
    // No check of its own: a section outside the rows shown is a find without a match.
    recordSource()->FindFirst(bookmarks::sectionCriteria(m_settings.BookmarkSlots.ID[slot]));
}

void frmMain::showAddBookmark()
{
    const auto prepare = [this](frmAddBookMark *add) {
        connect(add, &frmAddBookMark::bookmarksChanged, this, [this] {
            CreateMenu();
            // An edit dialog left open keeps the bookmark added when its OK packs the rest.
            if (m_editBookmarks)
                m_editBookmarks->setCurrentBookmarks(m_settings.BookmarkSlots);
        });
    };
    showOrRaiseWith(m_addBookmark, prepare, m_settings.BookmarkSlots, *recordSource(), this);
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
