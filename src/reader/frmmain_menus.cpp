/*
 * Builds the main window's menu bar and carries out what its items ask for. Each menu is made from
 * a table, and an item's position there becomes its index in an array such as mnuFile and the
 * number passed to that menu's click handler. The handlers compare this number with named
 * constants, so a table and its constants must change together. Choices about the display are
 * written to m_settings.DisplaySettings first and applied afterwards, and the check marks are set
 * to match.
 */
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/showorraise.h"
#include "app/textbox.h"
#include "options/frmabout.h"
#include "options/frmoptions.h"
#include "reader/fontsizesteps.h"
#include "reader/frmgoto.h"
#include "settings/readersettings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

/// One row of a menu table: caption ("-" for a separator) and shortcut.
struct Item {
    const char *caption;
    QKeySequence shortcut = {};
};

} // namespace

// Meant to run once: the arrays are only appended to, so a second run would shift each index.
void frmMain::createMenus()
{
    // Builds one menu array: each item's index is its place in the table, and
    // a separator keeps its index like any other item.
    const auto build = [this](QMenu *menu, const char *arrayName, const QList<Item> &items, int firstIndex,
                              QList<QAction *> &array, void (frmMain::*handler)(int)) {
        // Empty places at the front let an array start at another number. With firstIndex 1, entry
        // 0 is null and the first item gets index 1, so loops over such an array must skip the
        // null.
        for (int i = 0; i < firstIndex; ++i)
            array.append(nullptr);
        for (const Item &item : items) {
            // Taking the index from the array's size counts the empty places and separators too.
            // In the Tools table Options gets 1, the separator 2 and Find Your Note 3.
            const int index = int(array.size());
            auto *action = new QAction(QString::fromUtf8(item.caption), this);
            action->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(index));
            if (QByteArray(item.caption) == "-") {
                // A separator draws as a line; a caption on it would show as a heading.
                action->setText(QString());
                action->setSeparator(true);
            } else {
                action->setShortcut(item.shortcut);
                action->setShortcutContext(Qt::WindowShortcut);
                connect(action, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
            }
            menu->addAction(action);
            array.append(action);
        }
    };

    // The titles must stand in the order of the constants FileMenu, EditMenu and so on, which
    // index mnuMain.
    const QStringList titles{QStringLiteral("&File"),  QStringLiteral("&Edit"),     QStringLiteral("&View"),
                             QStringLiteral("&Tools"), QStringLiteral("&BookMark"), QStringLiteral("&Help")};
    for (int i = 0; i < titles.size(); ++i) {
        QMenu *menu = menuBar()->addMenu(titles[i]);
        menu->setObjectName(QStringLiteral("mnuMain_%1").arg(i));
        mnuMain.append(menu);
    }

    build(mnuMain[FileMenu], "mnuFile",
          {{"&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
           {"-"},
           {"&Export to Text File", QKeySequence(Qt::CTRL | Qt::Key_T)},
           {"-"},
           {"E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)}},
          0, mnuFile, &frmMain::mnuFile_Click);
    mnuFilePreview = new QAction(QStringLiteral("Print Pre&view"), this);
    mnuFilePreview->setObjectName(QStringLiteral("mnuFilePreview"));
    connect(mnuFilePreview, &QAction::triggered, this, &frmMain::PrintPreview);
    // Inserted before the separator that follows Print and kept out of mnuFile, so the indexes of
    // Export and Exit stay as they are.
    mnuMain[FileMenu]->insertAction(mnuFile[FilePrint + 1], mnuFilePreview);
    build(mnuMain[EditMenu], "mnuEdit", {{"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)}}, 0, mnuEdit,
          &frmMain::mnuEdit_Click);
    build(mnuMain[ViewMenu], "mnuView",
          {{"&This text in new window...", QKeySequence(Qt::CTRL | Qt::Key_N)},
           {"&Headers Index...", QKeySequence(Qt::CTRL | Qt::Key_H)},
           {"&Note Window"},
           {"-"}},
          0, mnuView, &frmMain::mnuView_Click);
    // The mark set here is provisional: prepareControls sets it again from the stored settings.
    mnuView[ViewNoteWindow]->setCheckable(true);
    mnuView[ViewNoteWindow]->setChecked(true);

    // Sections per page and Font Size are submenus standing as items 4 and 5 of the View menu.
    QMenu *para = mnuMain[ViewMenu]->addMenu(QStringLiteral("&Sections per page"));
    para->setObjectName(QStringLiteral("mnuView_4"));
    // The submenu's own action fills the next place in mnuView, after the indexes 0 to 3 made by
    // build. It opens the submenu and is not connected to mnuView_Click.
    mnuView.append(para->menuAction());
    QMenu *fontSize = mnuMain[ViewMenu]->addMenu(QStringLiteral("&Font Size"));
    fontSize->setObjectName(QStringLiteral("mnuView_5"));
    mnuView.append(fontSize->menuAction());

    QList<Item> paraItems;
    // An Item holds only a pointer to its caption, so the text must live at least as long as the
    // items.
    static const QByteArray paraCaptions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 1; i <= 10; ++i) {
        // Shift+F10 belongs to the context menu, so ten sections take Shift+F11.
        const int key = i <= 9 ? Qt::Key_F1 + (i - 1) : Qt::Key_F11;
        // The captions count from 0 and the items from 1: for i = 3 the caption is
        // paraCaptions[2], "3", and the key is Shift+F3.
        paraItems.append({paraCaptions[i - 1].constData(), QKeySequence(Qt::SHIFT | Qt::Key(key))});
    }
    // Starting at 1 makes the index equal to the number of sections, which mnuPara_Click stores
    // directly.
    build(para, "mnuPara", paraItems, 1, mnuPara, &frmMain::mnuPara_Click);
    for (QAction *item : std::as_const(mnuPara))
        if (item)
            item->setCheckable(true);

    // The captions must match FontSizeItems in order and number, because mnuFont_Click looks up
    // the size by the same index.
    build(fontSize, "mnuFont", {{"&Small"}, {"&Medium"}, {"&Large"}, {"&Extra Large"}, {"&Really too large"}}, 0,
          mnuFont, &frmMain::mnuFont_Click);
    for (QAction *item : std::as_const(mnuFont))
        item->setCheckable(true);

    build(mnuMain[ToolsMenu], "mnuTools",
          {{"&Options...", QKeySequence(Qt::CTRL | Qt::Key_O)},
           {"-"},
           {"&Find Your Note...", QKeySequence(Qt::CTRL | Qt::Key_Y)},
           {"&Goto Page...", QKeySequence(Qt::Key_F5)},
           {"-"},
           {"&Feast Preparation Wizard..."}},
          1, mnuTools, &frmMain::mnuTools_Click);

    // Three entries come before the bookmark places, so the first place has index 3.
    // FirstBookmarkItem must equal that for mnuBookMark[i] to reach the right item.
    QList<Item> bookmarkItems{{"&Add Bookmark", QKeySequence(Qt::CTRL | Qt::Key_A)}, {"&Edit/Remove BookMarks"}, {"-"}};
    for (int i = FirstBookmarkItem; i <= LastBookmarkItem; ++i)
        bookmarkItems.append({""});
    build(mnuMain[BookMarkMenu], "mnuBookMark", bookmarkItems, 0, mnuBookMark, &frmMain::mnuBookMark_Click);
    // The places exist from the start but stay hidden while they have no caption, so showing a
    // bookmark needs no new item.
    for (int i = FirstBookmarkItem; i <= LastBookmarkItem; ++i)
        mnuBookMark[i]->setVisible(false);

    createNotesItems();
    // The highlight, history and Find All items go to the end of the Edit, View and Tools menus,
    // so those menus must be filled before these calls.
    createHighlightItems();
    createHistoryItems();
    createFindAllItems();

    build(mnuMain[HelpMenu], "mnuHelp", {{"Other Lumavell Software you can get!"}, {"-"}, {"&About..."}}, 0, mnuHelp,
          &frmMain::mnuHelp_Click);
}

void frmMain::mnuFile_Click(int index)
{
    switch (index) {
    case FilePrint:
        PrintPage();
        break;
    case FileExport:
        ExportText();
        break;
    case FileExit:
        // Closing goes through closeEvent, which can keep the window open when a note cannot be
        // stored.
        close();
        break;
    default:
        break;
    }
}

void frmMain::mnuEdit_Click(int index)
{
    if (index != EditCopy)
        return;
    const QString selected = txtMain->SelText();
    // A single selected character is refused as well as an empty selection.
    if (selected.size() < 2) {
        platform().MsgBox(QStringLiteral("Please highlight some text first"), MsgStyle::Information, AppTitle);
        return;
    }
    setClipboardText(selected);
}

void frmMain::mnuView_Click(int index)
{
    if (index == ViewTempWindow) {
        showTempWindow();
        return;
    }
    if (index == ViewHeaders) {
        showHeadersIndex();
        return;
    }
    if (index != ViewNoteWindow)
        return;
    DisplaySettingsRecord &settings = m_settings.DisplaySettings;
    // The stored setting decides, not the check mark, since Qt has already flipped the mark on a
    // real click but not when mnuTools_Click calls this method. Setting both keeps them in step.
    if (settings.NoteVisible == VbTrue) {
        mnuView[ViewNoteWindow]->setChecked(false);
        settings.NoteVisible = VbFalse;
    } else {
        mnuView[ViewNoteWindow]->setChecked(true);
        settings.NoteVisible = VbTrue;
    }
    resizeHandling();
}

// The index must be 1 to 10, as it is used unchecked. goToPlace also comes here and tests the
// range first.
void frmMain::mnuPara_Click(int index)
{
    for (int i = 1; i <= 10; ++i)
        mnuPara[i]->setChecked(false);
    m_settings.DisplaySettings.SectionsPerPage = qint16(index);
    mnuPara[index]->setChecked(true);
    ApplyDisplaySettings();
}

// Takes over the whole record from the options window. A count outside 1 to 10 leaves no item
// checked.
void frmMain::takeDisplaySettings(const DisplaySettingsRecord &settings)
{
    m_settings.DisplaySettings = settings;
    ApplyDisplaySettings();
    for (int i = 1; i <= 10; ++i)
        mnuPara[i]->setChecked(false);
    const int count = settings.SectionsPerPage;
    if (count >= 1 && count <= 10)
        mnuPara[count]->setChecked(true);
}

// Serves the menu and also stepFontSize, so a step by key or wheel moves the check mark too.
void frmMain::mnuFont_Click(int index)
{
    for (QAction *item : std::as_const(mnuFont))
        item->setChecked(false);
    m_settings.DisplaySettings.FontSize = qint16(FontSizeItems[size_t(index)]);
    mnuFont[index]->setChecked(true);
    ApplyDisplaySettings();
}

void frmMain::mnuTools_Click(int index)
{
    switch (index) {
    case ToolsOptions:
        showOrRaiseWith(
            m_options,
            [this](frmoptions *options) {
                connect(options, &frmoptions::applied, this, &frmMain::takeDisplaySettings);
            },
            m_settings.DisplaySettings, this);
        break;
    case ToolsGoto:
        showOrRaiseWith(
            m_goto, [this](frmGoto *go) { connect(go, &frmGoto::pageChosen, this, &frmMain::goToPage); }, this);
        break;
    case ToolsFindNote:
        // The search shows notes, so the note pane is shown first.
        if (!mnuView[ViewNoteWindow]->isChecked())
            mnuView_Click(ViewNoteWindow);
        showNoteSearch();
        break;
    case ToolsFeast:
        showFeastWizard();
        break;
    default:
        break;
    }
}

void frmMain::mnuBookMark_Click(int index)
{
    switch (index) {
    case BookMarkAdd:
        showAddBookmark();
        break;
    case BookMarkEdit:
        showEditBookmarks();
        break;
    default:
        // The index is turned into a bookmark number counted from 0: item 3 follows bookmark 0,
        // item 5 bookmark 2.
        if (index >= FirstBookmarkItem && index <= LastBookmarkItem)
            followBookmark(index - FirstBookmarkItem);
        break;
    }
}

// Index 1 is the separator, which is never connected, so the two cases cover the menu's clicks.
void frmMain::mnuHelp_Click(int index)
{
    switch (index) {
    case HelpOtherSoftware:
        platform().MsgBox(otherSoftwareMessage(), MsgStyle::Information, AppTitle);
        break;
    case HelpAbout:
        showOrRaise(m_about, this);
        break;
    default:
        break;
    }
}
