#include "reader/frmmain.h"

#include "app/platform.h"
#include "app/programstate.h"
#include "options/frmabout.h"
#include "options/frmoptions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include "app/textbox.h"

namespace {

/// One row of a menu table: caption ("-" for a separator) and shortcut.
struct Item {
    const char *caption;
    QKeySequence shortcut = {};
};

/// Font sizes of the Font Size items, in points.
constexpr int FontSizes[] = {10, 14, 17, 24, 30};

} // namespace

void frmMain::createMenus()
{
    // Builds one menu array: each item's index is its place in the table, and
    // a separator keeps its index like any other item.
    const auto build = [this](QMenu *menu, const char *arrayName, const QList<Item> &items, int firstIndex,
                              QList<QAction *> &array, void (frmMain::*handler)(int)) {
        for (int i = 0; i < firstIndex; ++i)
            array.append(nullptr);
        for (const Item &item : items) {
            const int index = int(array.size());
            auto *action = new QAction(QString::fromUtf8(item.caption), this);
            action->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(index));
            if (QByteArray(item.caption) == "-") {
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

    const QStringList titles{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                             QStringLiteral("&Tools"), QStringLiteral("&BookMark"), QStringLiteral("&Help")};
    for (int i = 0; i < titles.size(); ++i) {
        QMenu *menu = menuBar()->addMenu(titles[i]);
        menu->setObjectName(QStringLiteral("mnuMain_%1").arg(i));
        mnuMain.append(menu);
    }

    build(mnuMain[0], "mnuFile",
          {{"&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
           {"-"},
           {"&Export to Text File", QKeySequence(Qt::CTRL | Qt::Key_T)},
           {"-"},
           {"E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)}},
          0, mnuFile, &frmMain::mnuFile_Click);
    build(mnuMain[1], "mnuEdit", {{"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)}}, 0, mnuEdit, &frmMain::mnuEdit_Click);
    build(mnuMain[2], "mnuView",
          {{"&This text in new window...", QKeySequence(Qt::CTRL | Qt::Key_N)},
           {"&Headers Index...", QKeySequence(Qt::CTRL | Qt::Key_H)},
           {"&Note Window"},
           {"-"}},
          0, mnuView, &frmMain::mnuView_Click);
    mnuView[2]->setCheckable(true);
    mnuView[2]->setChecked(true);

    // Sections per page and Font Size are submenus standing as items 4 and 5 of the View menu.
    QMenu *para = mnuMain[2]->addMenu(QStringLiteral("&Sections per page"));
    para->setObjectName(QStringLiteral("mnuView_4"));
    mnuView.append(para->menuAction());
    QMenu *fontSize = mnuMain[2]->addMenu(QStringLiteral("&Font Size"));
    fontSize->setObjectName(QStringLiteral("mnuView_5"));
    mnuView.append(fontSize->menuAction());

    QList<Item> paraItems;
    static const QByteArray paraCaptions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 1; i <= 10; ++i) {
        // Shift+F10 belongs to the context menu, so ten sections take Shift+F11.
        const int key = i <= 9 ? Qt::Key_F1 + (i - 1) : Qt::Key_F11;
        paraItems.append({paraCaptions[i - 1].constData(), QKeySequence(Qt::SHIFT | Qt::Key(key))});
    }
    build(para, "mnuPara", paraItems, 1, mnuPara, &frmMain::mnuPara_Click);
    for (QAction *item : std::as_const(mnuPara))
        if (item)
            item->setCheckable(true);

    build(fontSize, "mnuFont",
          {{"&Small"}, {"&Medium"}, {"&Large"}, {"&Extra Large"}, {"&Really too large"}}, 0, mnuFont,
          &frmMain::mnuFont_Click);
    for (QAction *item : std::as_const(mnuFont))
        item->setCheckable(true);

    build(mnuMain[3], "mnuTools",
          {{"&Options...", QKeySequence(Qt::CTRL | Qt::Key_O)},
           {"-"},
           {"&Find Your Note...", QKeySequence(Qt::CTRL | Qt::Key_Y)},
           {"&Goto Page...", QKeySequence(Qt::Key_F5)},
           {"-"},
           {"&Feast Preparation Wizard..."}},
          1, mnuTools, &frmMain::mnuTools_Click);

    QList<Item> bookmarkItems{{"&Add Bookmark", QKeySequence(Qt::CTRL | Qt::Key_A)}, {"&Edit/Remove BookMarks"}, {"-"}};
    for (int i = 3; i <= 11; ++i)
        bookmarkItems.append({""});
    build(mnuMain[4], "mnuBookMark", bookmarkItems, 0, mnuBookMark, &frmMain::mnuBookMark_Click);
    for (int i = 3; i <= 11; ++i)
        mnuBookMark[i]->setVisible(false);

    build(mnuMain[5], "mnuHelp", {{"Other Lumavell Software you can get!"}, {"-"}, {"&About..."}}, 0, mnuHelp,
          &frmMain::mnuHelp_Click);
}

void frmMain::mnuFile_Click(int index)
{
    switch (index) {
    case 0:
        PrintPage();
        break;
    case 2:
        ExportText();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

void frmMain::mnuEdit_Click(int index)
{
    if (index != 0)
        return;
    const QString selected = txtMain->SelText();
    if (selected.size() < 2) {
        platform().MsgBox(QStringLiteral("Please highlight some text first"), MsgStyle::Information, AppTitle);
        return;
    }
    setClipboardText(selected);
}

void frmMain::mnuView_Click(int index)
{
    if (index == 0) {
        showTempWindow();
        return;
    }
    if (index == 1) {
        showHeadersIndex();
        return;
    }
    if (index != 2)
        return;
    DisplaySettingsRecord &settings = state().DisplaySettings;
    if (settings.NoteVisible == VbTrue) {
        mnuView[2]->setChecked(false);
        settings.NoteVisible = VbFalse;
    } else {
        mnuView[2]->setChecked(true);
        settings.NoteVisible = VbTrue;
    }
    resizeHandling();
}

void frmMain::mnuPara_Click(int index)
{
    for (int i = 1; i <= 10; ++i)
        mnuPara[i]->setChecked(false);
    state().DisplaySettings.SectionsPerPage = qint16(index);
    mnuPara[index]->setChecked(true);
    ApplyDisplaySettings();
}

void frmMain::mnuFont_Click(int index)
{
    for (QAction *item : std::as_const(mnuFont))
        item->setChecked(false);
    state().DisplaySettings.FontSize = qint16(FontSizes[index]);
    mnuFont[index]->setChecked(true);
    ApplyDisplaySettings();
}

void frmMain::mnuTools_Click(int index)
{
    switch (index) {
    case 1:
        showOptions();
        break;
    case 4:
        showGoto();
        break;
    case 3:
        // The search shows notes, so the note pane is shown first.
        if (!mnuView[2]->isChecked())
            mnuView_Click(2);
        showNoteSearch();
        break;
    case 6:
        showFeastWizard();
        break;
    default:
        break;
    }
}

void frmMain::mnuBookMark_Click(int index)
{
    switch (index) {
    case 0:
        showAddBookmark();
        break;
    case 1:
        showEditBookmarks();
        break;
    default:
        if (index >= 3 && index <= 11)
            followBookmark(index - 3);
        break;
    }
}

void frmMain::mnuHelp_Click(int index)
{
    switch (index) {
    case 0:
        platform().MsgBox(otherSoftwareMessage(), MsgStyle::Information, AppTitle);
        break;
    case 2:
        showAbout();
        break;
    default:
        break;
    }
}

void frmMain::showOptions()
{
    if (!m_options) {
        m_options = new frmoptions(this);
        m_options->show();
    }
    m_options->raise();
    m_options->activateWindow();
}

void frmMain::showAbout()
{
    if (!m_about) {
        m_about = new frmAbout(this);
        m_about->show();
    }
    m_about->raise();
    m_about->activateWindow();
}
