// The BookMark menu: its bookmark items, following them, and the two dialogs.
#include "reader/frmmain.h"

#include "app/programstate.h"
#include "bookdb/recordsource.h"
#include "bookmarks/bookmarkrules.h"
#include "bookmarks/frmaddbookmark.h"
#include "bookmarks/frmbookmark.h"

#include <QAction>

void frmMain::CreateMenu()
{
    const auto items = bookmarks::menuItems(state().BookmarkSlots);
    for (int slot = 0; slot < bookmarks::Usable; ++slot) {
        QAction *item = mnuBookMark[slot + 3];
        // A description is shown as written: an ampersand in it is no access key.
        QString caption = items[slot].caption;
        item->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setVisible(items[slot].visible);
    }
}

void frmMain::followBookmark(int slot)
{
    // No check of its own: a section outside the rows shown is a find without a match.
    recordSource()->FindFirst(bookmarks::sectionCriteria(state().BookmarkSlots.ID[slot]));
}

namespace {

template<typename Dialog>
void showDialog(QPointer<Dialog> &dialog, frmMain *main)
{
    // A dialog closed a moment ago may still wait for its deletion: each opening loads a new one.
    if (!dialog || !dialog->isVisible())
        dialog = new Dialog(main);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

void frmMain::showAddBookmark()
{
    showDialog(m_addBookmark, this);
}

void frmMain::showEditBookmarks()
{
    showDialog(m_editBookmarks, this);
}
