// The menu bar and the keys in no menu, all built one way: a table of items
// for each menu, each item named, and the items of a menu array kept in it at
// their place (a separator keeps its index like any other item).
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/showorraise.h"
#include "app/textbox.h"
#include "bookdb/bookhighlights.h"
#include "options/frmabout.h"
#include "reader/accesskeys.h"
#include "reader/findframe.h"
#include "reader/fontsizesteps.h"
#include "reader/pagepane.h"
#include "settings/readersettings.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// Makes one action from its table row: caption, name, key and handler first, then its place in a
// menu or on the window, and last its place in the menu array if the row names one. The window
// owns the action, and the caller gets it back to make it checkable, disable it or give it further
// keys.
QAction *frmMain::addMenuItem(QMenu *menu, const MenuItem &item)
{
    auto *action = new QAction(item.caption == QLatin1String("-") ? QString() : item.caption, this);
    // A separator draws as a line; a caption on it would show as a heading.
    action->setSeparator(item.caption == QLatin1String("-"));
    // Rows without a name, such as plain separators, keep an empty object name.
    if (!item.name.isEmpty())
        action->setObjectName(item.name);
    // A separator gets neither key nor handler, so the index of a separator in a menu array does
    // not reach the click methods from the menu.
    if (!action->isSeparator()) {
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
        if (item.run)
            connect(action, &QAction::triggered, this, item.run);
    }
    // A shortcut works only while its action belongs to a widget, so an action without a menu is
    // added to the window itself. createKeys relies on this.
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    // Items of one array must be added in rising index order: the action goes to the end, and gaps
    // are filled only below it. For mnuTools, whose first item is 1, the empty list gets one
    // nullptr and the action lands at 1. Adding an item at an index already passed would put it at
    // the wrong place.
    if (item.array) {
        // An index without an item (mnuTools_0, mnuPara_0) holds nullptr.
        while (item.array->size() < item.index)
            item.array->append(nullptr);
        item.array->append(action);
    }
    return action;
}

// Adds the rows in the order given, which is both the order on screen and the order in which a
// menu array grows.
void frmMain::addMenuItems(QMenu *menu, const QList<MenuItem> &items)
{
    for (const MenuItem &item : items)
        addMenuItem(menu, item);
}

// Builds the six menus from top to bottom. It needs m_page to exist already, because Undo and Redo
// are also added to the page's text box. It runs once per window, as each array is filled by
// appending. prepareControls then sets the check marks from the stored settings, so the arrays
// must be complete by that time.
void frmMain::createMenus()
{
    const QStringList titles{QStringLiteral("&File"),  QStringLiteral("&Edit"),     QStringLiteral("&View"),
                             QStringLiteral("&Tools"), QStringLiteral("&BookMark"), QStringLiteral("&Help")};
    // The place in the titles is the index into mnuMain, so their order has to agree with the
    // constants FileMenu to HelpMenu.
    for (int i = 0; i < titles.size(); ++i) {
        QMenu *menu = menuBar()->addMenu(titles[i]);
        menu->setObjectName(QStringLiteral("mnuMain_%1").arg(i));
        mnuMain.append(menu);
    }
    // An item of a menu array: named after the array and its place in it, its handler told the place.
    const auto of = [](QList<QAction *> &array, const char *arrayName, int index, const char *caption, auto handler,
                       QKeySequence key = {}) {
        // The handler is copied into the row together with its index, so one click method can
        // serve a whole array. The array is kept as a pointer and must outlive the row; the arrays
        // passed here are members of the window.
        return MenuItem{QString::fromUtf8(caption),
                        QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(index),
                        key,
                        [handler, index] { handler(index); },
                        &array,
                        index};
    };
    // Rows written without "of" stand in the menu but not in the array, so they move no index:
    // Exit is the ninth line of the menu and still mnuFile[4]. A new item can be put between the
    // others this way without renumbering the cases in mnuFile_Click.
    const auto file = [this](int i) { mnuFile_Click(i); };
    addMenuItems(
        mnuMain[FileMenu],
        {of(mnuFile, "mnuFile", 0, "&Print", file, QKeySequence(Qt::CTRL | Qt::Key_P)),
         {QStringLiteral("Print Pre&view"), QStringLiteral("mnuFilePreview"), {}, [this] { PrintPreview(); }},
         of(mnuFile, "mnuFile", 1, "-", file),
         of(mnuFile, "mnuFile", 2, "&Export to Text File", file, QKeySequence(Qt::CTRL | Qt::Key_T)),
         {QStringLiteral("Export All Notes as &Text..."),
          QStringLiteral("mnuFileExportNotesText"),
          {},
          [this] { exportNotes(false); }},
         {QStringLiteral("Export All Notes as &Web Page..."),
          QStringLiteral("mnuFileExportNotesHtml"),
          {},
          [this] { exportNotes(true); }},
         {QStringLiteral("&Import Notes..."), QStringLiteral("mnuFileImportNotes"), {}, [this] { importNotes(); }},
         of(mnuFile, "mnuFile", 3, "-", file),
         of(mnuFile, "mnuFile", 4, "E&xit", file, QKeySequence(Qt::CTRL | Qt::Key_X))});

    addMenuItems(
        mnuMain[EditMenu],
        {of(
             mnuEdit, "mnuEdit", 0, "&Copy", [this](int i) { mnuEdit_Click(i); }, QKeySequence(Qt::CTRL | Qt::Key_C)),
         {QStringLiteral("-")}});
    // The highlights: the colours for the selection or the highlight at the
    // caret, each with a key of its own (Ctrl+1 to Ctrl+4, in the menu's order).
    mnuEditHighlight = mnuMain[EditMenu]->addMenu(QStringLiteral("&Highlight"));
    mnuEditHighlight->setObjectName(QStringLiteral("mnuEditHighlight"));
    // One colour at most is checked: the one of the highlight at the caret.
    auto *colourGroup = new QActionGroup(mnuEditHighlight);
    // With this policy a checked colour can also be unchecked, which a plain exclusive group
    // refuses to the user. The menu needs that state for a caret that stands on no highlight.
    colourGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Colour and key both follow from the loop's index: colour 0 takes Ctrl+1, colour 3 takes
    // Ctrl+4. updateHighlightItems relies on the submenu holding just these items in this order.
    for (int i = 0; i < bookhighlights::ColourCount; ++i) {
        QAction *colour =
            addMenuItem(mnuEditHighlight,
                        {QLatin1Char('&') + bookhighlights::colourName(bookhighlights::Colour(i)),
                         QStringLiteral("mnuEditHighlight_%1").arg(i), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)),
                         [this, i] { m_page->highlightSelection(i); }});
        colour->setCheckable(true);
        colourGroup->addAction(colour);
    }
    // The highlight is looked up when the item is chosen, not when the menu is built, and nothing
    // happens if the caret is on none. The note item below works the same way.
    mnuEditRemoveHighlight = addMenuItem(
        mnuMain[EditMenu], {QStringLiteral("&Remove Highlight"), QStringLiteral("mnuEditRemoveHighlight"), {}, [this] {
                                if (const auto shown = m_page->highlightAtCaret())
                                    m_page->removeHighlight(shown->highlight.rowId);
                            }});
    mnuEditHighlightNote = addMenuItem(
        mnuMain[EditMenu], {QStringLiteral("Highlight &Note..."), QStringLiteral("mnuEditHighlightNote"), {}, [this] {
                                if (const auto shown = m_page->highlightAtCaret())
                                    m_page->editHighlightNote(shown->highlight.rowId);
                            }});
    // Undo and Redo of the highlight changes take their keys while the page has
    // the focus: in the note pane the same keys undo its typing.
    addMenuItem(mnuMain[EditMenu], {QStringLiteral("-")});
    mnuEditUndoHighlight = addMenuItem(mnuMain[EditMenu],
                                       {QStringLiteral("&Undo"), QStringLiteral("mnuEditUndoHighlight"),
                                        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_page->undoHighlightChange(); }});
    mnuEditRedoHighlight =
        addMenuItem(mnuMain[EditMenu],
                    {QStringLiteral("Re&do"), QStringLiteral("mnuEditRedoHighlight"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { m_page->redoHighlightChange(); }});
    // This replaces the window-wide context that addMenuItem has set. A widget shortcut answers
    // only while a widget that holds the action has the focus, so the menu alone is not enough and
    // the actions are added to the page's box as well.
    for (QAction *action : {mnuEditUndoHighlight, mnuEditRedoHighlight}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        m_page->box()->addAction(action);
    }
    // Captions, check marks and enabled states are brought up to date each time the Edit menu is
    // about to open.
    connect(mnuMain[EditMenu], &QMenu::aboutToShow, this, &frmMain::updateHighlightItems);

    const auto view = [this](int i) { mnuView_Click(i); };
    addMenuItems(mnuMain[ViewMenu],
                 {of(mnuView, "mnuView", 0, "&This text in new window...", view, QKeySequence(Qt::CTRL | Qt::Key_N)),
                  of(mnuView, "mnuView", 1, "&Headers Index...", view, QKeySequence(Qt::CTRL | Qt::Key_H)),
                  of(mnuView, "mnuView", 2, "&Note Window", view), of(mnuView, "mnuView", 3, "-", view)});
    // The mark set here is only a start; prepareControls sets it again from NoteVisible.
    mnuView[ViewNoteWindow]->setCheckable(true);
    mnuView[ViewNoteWindow]->setChecked(true);
    // Sections per page and Font Size are submenus standing as items 4 and 5 of the View menu.
    QMenu *para = mnuMain[ViewMenu]->addMenu(QStringLiteral("&Sections per page"));
    para->setObjectName(QStringLiteral("mnuView_4"));
    // The append gives index 4 only because items 0 to 3 are already in the array; Font Size
    // follows as 5. An item added to the array before this point would shift both.
    mnuView.append(para->menuAction());
    QMenu *fontSize = mnuMain[ViewMenu]->addMenu(QStringLiteral("&Font Size"));
    fontSize->setObjectName(QStringLiteral("mnuView_5"));
    mnuView.append(fontSize->menuAction());
    addMenuItems(mnuMain[ViewMenu],
                 {{QStringLiteral("-")},
                  {QStringLiteral("&My Notes..."), QStringLiteral("mnuViewMyNotes"), {}, [this] { showMyNotes(); }},
                  {QStringLiteral("-")}});
    mnuViewBack = addMenuItem(mnuMain[ViewMenu],
                              {QStringLiteral("&Back"), QStringLiteral("mnuViewBack"),
                               QKeySequence(Qt::ALT | Qt::Key_Left), [this] { returnAlongHistory(true); }});
    mnuViewForward = addMenuItem(mnuMain[ViewMenu],
                                 {QStringLiteral("F&orward"), QStringLiteral("mnuViewForward"),
                                  QKeySequence(Qt::ALT | Qt::Key_Right), [this] { returnAlongHistory(false); }});
    // Both start greyed out, before the reader has moved anywhere.
    mnuViewBack->setEnabled(false);
    mnuViewForward->setEnabled(false);

    // Items 1 to 10; Shift+F10 belongs to the context menu, so ten sections take Shift+F11.
    static const char *const paraCaptions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // The index is the number of sections itself, so the count starts at 1 and mnuPara[0] is
    // nullptr; loops over this array must start at 1 too. The keys run from Shift+F1 for 1 to
    // Shift+F9 for 9, and 10 jumps to F11.
    for (int i = 1; i <= 10; ++i) {
        const int key = i <= 9 ? Qt::Key_F1 + (i - 1) : Qt::Key_F11;
        addMenuItem(para,
                    of(
                        mnuPara, "mnuPara", i, paraCaptions[i - 1], [this](int n) { mnuPara_Click(n); },
                        QKeySequence(Qt::SHIFT | Qt::Key(key))))
            ->setCheckable(true);
    }
    const char *const fontCaptions[] = {"&Small", "&Medium", "&Large", "&Extra Large", "&Really too large"};
    // These items are in no action group. mnuFont_Click clears the other marks itself, as
    // mnuPara_Click does for the sections.
    for (int i = 0; i < 5; ++i)
        addMenuItem(fontSize, of(mnuFont, "mnuFont", i, fontCaptions[i], [this](int n) { mnuFont_Click(n); }))
            ->setCheckable(true);

    const auto tools = [this](int i) { mnuTools_Click(i); };
    // The array starts at 1, so mnuTools[0] is nullptr. Find All stands outside the array and has
    // its own handler.
    addMenuItems(mnuMain[ToolsMenu],
                 {of(mnuTools, "mnuTools", 1, "&Options...", tools, QKeySequence(Qt::CTRL | Qt::Key_O)),
                  of(mnuTools, "mnuTools", 2, "-", tools),
                  of(mnuTools, "mnuTools", 3, "&Find Your Note...", tools, QKeySequence(Qt::CTRL | Qt::Key_Y)),
                  of(mnuTools, "mnuTools", 4, "&Goto Page...", tools, QKeySequence(Qt::Key_F5)),
                  of(mnuTools, "mnuTools", 5, "-", tools),
                  of(mnuTools, "mnuTools", 6, "&Feast Preparation Wizard...", tools),
                  {QStringLiteral("-")},
                  {QStringLiteral("Find &All..."), QStringLiteral("mnuToolsFindAll"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { showFindAll(); }}});

    const auto bookmark = [this](int i) { mnuBookMark_Click(i); };
    QList<MenuItem> bookmarkItems{
        of(mnuBookMark, "mnuBookMark", 0, "&Add Bookmark", bookmark, QKeySequence(Qt::CTRL | Qt::Key_A)),
        of(mnuBookMark, "mnuBookMark", 1, "&Edit/Remove BookMarks", bookmark),
        of(mnuBookMark, "mnuBookMark", 2, "-", bookmark)};
    // The bookmark places are made once, with empty captions, and hidden below. Their handler
    // passes on the index, so an item needs only a caption and to be made visible to work.
    for (int i = FirstBookmarkItem; i <= LastBookmarkItem; ++i)
        bookmarkItems.append(of(mnuBookMark, "mnuBookMark", i, "", bookmark));
    addMenuItems(mnuMain[BookMarkMenu], bookmarkItems);
    for (int i = FirstBookmarkItem; i <= LastBookmarkItem; ++i)
        mnuBookMark[i]->setVisible(false);

    const auto help = [this](int i) { mnuHelp_Click(i); };
    addMenuItems(mnuMain[HelpMenu],
                 {of(mnuHelp, "mnuHelp", 0, "Other Lumavell Software you can get!", help),
                  of(mnuHelp, "mnuHelp", 1, "-", help), of(mnuHelp, "mnuHelp", 2, "&About...", help)});
}

// Keys that readers of other programs try first: finding (Ctrl+F, F3 and
// Ctrl+G, Ctrl+Shift+G) and the size of the text (Ctrl with =, +, - and 0, or
// the wheel over the page). Shift+F3 is not among them: it is the Sections per
// page menu's item 3, as Shift+F1 to Shift+F9 are its items 1 to 9.
void frmMain::createKeys()
{
    // Alt with a letter: the menus' titles first, and one rule where a control's caption has the same letter.
    new AccessKeys(this);
    // The caption is empty rather than "-", so addMenuItem makes a real action and connects its
    // handler. The row's single key stays empty because setShortcuts then gives the action its
    // whole list.
    const auto key = [this](const char *name, const QList<QKeySequence> &keys, std::function<void()> run) {
        QAction *action = addMenuItem(nullptr, {QString(), QLatin1String(name), {}, std::move(run)});
        action->setShortcuts(keys);
    };
    key("keyFind", {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] {
        // The old search text is selected along with taking the focus, so typing replaces it.
        m_find->box()->setFocus(Qt::ShortcutFocusReason);
        m_find->box()->selectAll();
    });
    // The key presses the button instead of calling the search, so it does what the button does,
    // and nothing while the button is disabled.
    key("keyFindNext", {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)},
        [this] { m_find->buttons()[FindFrame::FindNextButton]->click(); });
    key("keyFindPrevious", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
        [this] { m_find->buttons()[FindFrame::FindPreviousButton]->click(); });
    key("keyFontLarger", {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        [this] { stepFontSize(true); });
    key("keyFontSmaller", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { stepFontSize(false); });
    // Every Font Size mark is cleared and none is set, unlike a step, which goes through
    // mnuFont_Click and marks the item it reaches.
    key("keyFontUsual", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] {
        for (QAction *item : std::as_const(mnuFont))
            item->setChecked(false);
        m_settings.DisplaySettings.FontSize = UsualFontSize;
        ApplyDisplaySettings();
    });
}

// When fontSizeStep has no item to offer, nothing changes. The wheel in pageWheel comes through
// here as well as the keys.
void frmMain::stepFontSize(bool larger)
{
    // Each step is the Font Size item it leads to, check mark and all.
    if (const std::optional<int> item = fontSizeStep(m_settings.DisplaySettings.FontSize, larger))
        mnuFont_Click(*item);
}

void frmMain::updateHighlightItems()
{
    // createMenus has not run yet if the submenu is missing, and then the other highlight items
    // are missing too.
    if (!mnuEditHighlight)
        return;
    // The items say what they would act on: the selection, the highlight at
    // the caret (its colour checked), the change Undo and Redo would take.
    const bool onHighlight = m_page->highlightAtCaret().has_value();
    // Two questions are asked of the caret: the colours act on this target, while removing and the
    // note act on highlightAtCaret. A selection alone is enough to enable the colours, but not the
    // other two.
    const std::optional<pagehighlights::Shown> target = m_page->colourTargetAtCaret();
    mnuEditHighlight->setEnabled(m_page->box()->SelLength() > 0 || target);
    const QList<QAction *> colours = mnuEditHighlight->actions();
    for (int i = 0; i < colours.size(); ++i)
        colours[i]->setChecked(target && target->highlight.colour == bookhighlights::Colour(i));
    mnuEditRemoveHighlight->setEnabled(onHighlight);
    mnuEditHighlightNote->setEnabled(onHighlight);
    const HighlightHistory &history = m_page->history();
    // The caption names the change that would be undone and goes back to the plain word when there
    // is none, so no old name stays behind. Redo does the same.
    mnuEditUndoHighlight->setEnabled(history.canUndo());
    mnuEditUndoHighlight->setText(history.canUndo() ? QStringLiteral("&Undo ") + history.undoName()
                                                    : QStringLiteral("&Undo"));
    mnuEditRedoHighlight->setEnabled(history.canRedo());
    mnuEditRedoHighlight->setText(history.canRedo() ? QStringLiteral("Re&do ") + history.redoName()
                                                    : QStringLiteral("Re&do"));
}

// Called with the index in mnuFile; an index without a case does nothing.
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
        // This goes through closeEvent, so a note that cannot be stored may still keep the window
        // open.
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
    // A selection of one character is turned away with the same message as an empty one.
    const QString selected = m_page->box()->SelText();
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
    // The stored setting decides, not the item's check mark, which Qt has already flipped by the
    // time a click arrives here. Setting the mark explicitly keeps the two in step, also when
    // mnuTools_Click calls this without a click.
    DisplaySettingsRecord &settings = m_settings.DisplaySettings;
    if (settings.NoteVisible == VbTrue) {
        mnuView[ViewNoteWindow]->setChecked(false);
        settings.NoteVisible = VbFalse;
    } else {
        mnuView[ViewNoteWindow]->setChecked(true);
        settings.NoteVisible = VbTrue;
    }
    resizeHandling();
}

// The index must be from 1 to 10, as it is both the place in mnuPara and the number of sections
// stored.
void frmMain::mnuPara_Click(int index)
{
    for (int i = 1; i <= 10; ++i)
        mnuPara[i]->setChecked(false);
    // The setting is written before ApplyDisplaySettings, which takes no arguments and so must
    // find it in m_settings.
    m_settings.DisplaySettings.SectionsPerPage = qint16(index);
    mnuPara[index]->setChecked(true);
    ApplyDisplaySettings();
}

// Takes a whole record of display settings at once, applies it and moves the Sections per page
// mark to match.
void frmMain::takeDisplaySettings(const DisplaySettingsRecord &settings)
{
    m_settings.DisplaySettings = settings;
    ApplyDisplaySettings();
    for (int i = 1; i <= 10; ++i)
        mnuPara[i]->setChecked(false);
    // The count comes from outside the menu, so it is checked before it is used as an index: 10
    // marks the last item, while 0 or 12 leaves all of them unmarked.
    const int count = settings.SectionsPerPage;
    if (count >= 1 && count <= 10)
        mnuPara[count]->setChecked(true);
}

// The index picks both the menu item and its size in FontSizeItems, so the two lists must keep the
// same order. Besides the menu, stepFontSize calls this with the item that it has found.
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
        showOptions();
        break;
    case ToolsGoto:
        showGoto();
        break;
    // mnuView_Click toggles the pane, so it may be called only while the pane is off; without the
    // test, a pane already shown would be hidden.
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

// Indexes from FirstBookmarkItem to LastBookmarkItem are turned into places counted from 0, so the
// item after FirstBookmarkItem follows bookmark 1. Other indexes without a case are ignored.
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
        if (index >= FirstBookmarkItem && index <= LastBookmarkItem)
            followBookmark(index - FirstBookmarkItem);
        break;
    }
}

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
