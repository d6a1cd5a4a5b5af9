/*
 * Looks up the main window's controls, panels and menu items by objectName, on every call anew,
 * and returns plain pointers to objects that stay owned by the window's tree. The public functions
 * at the end pass a name, or an array's name and an index, to one of a few helpers, which differ
 * in where they search: the client area for controls, the window's own children for docks and
 * actions, the whole tree for menus. A name that isn't found leads to qFatal, so callers needn't
 * test a single control or item for null; just the lists of whole menu arrays can hold nullptr.
 */
#include "support/mainwindowparts.h"

#include "app/textbox.h"
#include "output/commondialog.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "reader/notemarks.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtGlobal>

namespace {

// Being noreturn, it lets each caller use its pointer after the null test without a return of its
// own.
[[noreturn]] void missing(const QString &name)
{
    qFatal("The main window holds no control named %s", qPrintable(name));
}

// Joins array and index with an underscore: "cmdFind" and 2 give "cmdFind_2". The array name is
// read as Latin-1.
QString memberName(const char *array, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

/// A control of the window's client area, below the menu bar. Windows the main
/// window owns (the query or headers window) are outside it, so their
/// controls of the same name are never taken for the main window's.
template<typename T>
T *control(const frmMain *main, const QString &name)
{
    // The client must be a direct child of the window, whereas the search inside it below goes to
    // any depth, so controls nested in group boxes are found too.
    const auto *client = main->findChild<QWidget *>(QStringLiteral("frmMainClient"), Qt::FindDirectChildrenOnly);
    if (!client)
        missing(QStringLiteral("frmMainClient"));
    // Both name and type must match: a control with the right name but of a class that isn't T or
    // derived from it counts as missing.
    T *found = client->findChild<T *>(name);
    if (!found)
        missing(name);
    return found;
}

template<typename T>
T *control(const frmMain *main, const char *name)
{
    return control<T>(main, QLatin1String(name));
}

/// A menu item of the window, or the action of a submenu that stands as an
/// item of its menu's array under the array's name; nullptr when there is none.
QAction *findItem(const frmMain *main, const QString &name)
{
    // Actions are looked for among the window's direct children, so an item must have the window,
    // not its menu, as its parent to be found here.
    if (auto *action = main->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
        return action;
    // A submenu carries the name on the QMenu, not on its action, and may sit below the menu bar
    // or another menu, hence the search at any depth.
    if (const auto *submenu = main->findChild<QMenu *>(name))
        return submenu->menuAction();
    return nullptr;
}

// The strict form of findItem, for callers that need the item to exist.
QAction *item(const frmMain *main, const QString &name)
{
    QAction *found = findItem(main, name);
    if (!found)
        missing(name);
    return found;
}

QAction *item(const frmMain *main, const char *array, int index) { return item(main, memberName(array, index)); }

/// A menu's whole array by its members' names: as long as its highest index
/// named, with nullptr at an index without an item.
QList<QAction *> items(const frmMain *main, const char *array)
{
    // The anchors and the underscore keep similar names out: for "mnuEdit" the pattern takes
    // "mnuEdit_3" but neither "mnuEditHighlight_0" nor "mnuEditUndoHighlight". The array name goes
    // in unescaped, so it must hold no special characters of a regular expression.
    const QRegularExpression pattern(QStringLiteral("^%1_(\\d+)$").arg(QLatin1String(array)));
    // Stays at -1 when no member is found, which tells an absent array from one whose highest
    // index is 0.
    int last = -1;
    // findChildren has filtered by the pattern already; matching once more is what yields the
    // captured index.
    const auto take = [&](const QObject *object) {
        const QRegularExpressionMatch match = pattern.match(object->objectName());
        if (match.hasMatch())
            last = qMax(last, match.captured(1).toInt());
    };
    // These two searches cover the same places as findItem, direct actions and menus at any depth,
    // so the highest index counted here is one that findItem can find.
    for (const QAction *action : main->findChildren<QAction *>(pattern, Qt::FindDirectChildrenOnly))
        take(action);
    for (const QMenu *submenu : main->findChildren<QMenu *>(pattern))
        take(submenu);
    // The name reported ends in _0 merely as an example of a member; an array that starts at a
    // higher index is accepted.
    if (last < 0)
        missing(memberName(array, 0));
    QList<QAction *> list;
    // Keeps each item's position in the list equal to its index. With members _1 and _3, last is 3
    // and the list holds nullptr, item 1, nullptr, item 3.
    for (int i = 0; i <= last; ++i)
        list.append(findItem(main, memberName(array, i)));
    return list;
}

/// A panel beside the page: a dock of the window itself, floating or not.
QDockWidget *panel(const frmMain *main, const char *name)
{
    // Docks belong to the window rather than to its client area, so control() would not find them.
    auto *found = main->findChild<QDockWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!found)
        missing(QLatin1String(name));
    return found;
}

} // namespace

namespace parts {

// Asked for as a plain QWidget, so a widget of any class passes under this name.
QWidget *famHidden(const frmMain *main) { return control<QWidget>(main, "famHidden"); }
TextBox *txtMain(const frmMain *main) { return control<TextBox>(main, "txtMain"); }
QPushButton *cmdBar(const frmMain *main) { return control<QPushButton>(main, "cmdBar"); }
TextBox *txtNote(const frmMain *main) { return control<TextBox>(main, "txtNote"); }
NoteMarks *picNoteMarks(const frmMain *main) { return control<NoteMarks>(main, "picNoteMarks"); }
QGroupBox *famTextToLookFor(const frmMain *main) { return control<QGroupBox>(main, "famTextToLookFor"); }
QLineEdit *txtFind(const frmMain *main) { return control<QLineEdit>(main, "txtFind"); }
// An index without a button ends the run, with the full member name in the message.
QPushButton *cmdFind(const frmMain *main, int index)
{
    return control<QPushButton>(main, memberName("cmdFind", index));
}
QRadioButton *optFind(const frmMain *main, int index)
{
    return control<QRadioButton>(main, memberName("optFind", index));
}
QGroupBox *famMove(const frmMain *main) { return control<QGroupBox>(main, "famMove"); }
QScrollBar *hsbMain(const frmMain *main) { return control<QScrollBar>(main, "hsbMain"); }
DataControl *datMain(const frmMain *main) { return control<DataControl>(main, "datMain"); }
QGroupBox *famQuery(const frmMain *main) { return control<QGroupBox>(main, "famQuery"); }
QPushButton *cmdQuery(const frmMain *main, int index)
{
    return control<QPushButton>(main, memberName("cmdQuery", index));
}
QGroupBox *famGoTo(const frmMain *main) { return control<QGroupBox>(main, "famGoTo"); }
QComboBox *cmbGoto(const frmMain *main) { return control<QComboBox>(main, "cmbGoto"); }
QPushButton *cmdGoTo(const frmMain *main) { return control<QPushButton>(main, "cmdGoTo"); }
QPushButton *cmdLocate(const frmMain *main) { return control<QPushButton>(main, "cmdLocate"); }

QDockWidget *pnlMyNotes(const frmMain *main) { return panel(main, "pnlMyNotes"); }
QDockWidget *pnlFindAll(const frmMain *main) { return panel(main, "pnlFindAll"); }
QDockWidget *pnlNoteSearch(const frmMain *main) { return panel(main, "pnlNoteSearch"); }

// Searched on the window itself, since the dialog is its direct child and not part of the client
// area.
CommonDialog *cdlPrint(const frmMain *main)
{
    auto *dialog = main->findChild<CommonDialog *>(QStringLiteral("cdlPrint"), Qt::FindDirectChildrenOnly);
    if (!dialog)
        missing(QStringLiteral("cdlPrint"));
    return dialog;
}

// Returns the menu itself, where item() would give its action, so that a test can reach the menu's
// contents.
QMenu *mnuMain(const frmMain *main, int index)
{
    const QString name = memberName("mnuMain", index);
    auto *menu = main->findChild<QMenu *>(name);
    if (!menu)
        missing(name);
    return menu;
}

// In these pairs, the form with an index ends the run at a gap, while the list form gives nullptr
// there.
QAction *mnuFile(const frmMain *main, int index) { return item(main, "mnuFile", index); }
QList<QAction *> mnuFile(const frmMain *main) { return items(main, "mnuFile"); }
// A name without an index stands outside its menu's array, so the list from mnuFile leaves this
// item out.
QAction *mnuFilePreview(const frmMain *main) { return item(main, QStringLiteral("mnuFilePreview")); }
QAction *mnuFileExportNotesText(const frmMain *main) { return item(main, QStringLiteral("mnuFileExportNotesText")); }
QAction *mnuFileExportNotesHtml(const frmMain *main) { return item(main, QStringLiteral("mnuFileExportNotesHtml")); }
QAction *mnuFileImportNotes(const frmMain *main) { return item(main, QStringLiteral("mnuFileImportNotes")); }
QAction *mnuEdit(const frmMain *main, int index) { return item(main, "mnuEdit", index); }
QList<QAction *> mnuEdit(const frmMain *main) { return items(main, "mnuEdit"); }
// For a submenu's index the search for an action finds nothing, and the QMenu of that name
// supplies its menuAction instead.
QAction *mnuView(const frmMain *main, int index) { return item(main, "mnuView", index); }
QList<QAction *> mnuView(const frmMain *main) { return items(main, "mnuView"); }
QAction *mnuViewMyNotes(const frmMain *main) { return item(main, QStringLiteral("mnuViewMyNotes")); }
// An array of its own, named "mnuEditHighlight_0" and so on, whose members don't appear in the
// list from mnuEdit.
QAction *mnuEditHighlight(const frmMain *main, int index) { return item(main, "mnuEditHighlight", index); }
QAction *mnuEditRemoveHighlight(const frmMain *main) { return item(main, QStringLiteral("mnuEditRemoveHighlight")); }
QAction *mnuEditHighlightNote(const frmMain *main) { return item(main, QStringLiteral("mnuEditHighlightNote")); }
QAction *mnuEditUndoHighlight(const frmMain *main) { return item(main, QStringLiteral("mnuEditUndoHighlight")); }
QAction *mnuEditRedoHighlight(const frmMain *main) { return item(main, QStringLiteral("mnuEditRedoHighlight")); }
QAction *mnuViewBack(const frmMain *main) { return item(main, QStringLiteral("mnuViewBack")); }
QAction *mnuViewForward(const frmMain *main) { return item(main, QStringLiteral("mnuViewForward")); }
QAction *mnuPara(const frmMain *main, int index) { return item(main, "mnuPara", index); }
// With no item at 0, the first entry is nullptr, so loops over this list must test each pointer.
QList<QAction *> mnuPara(const frmMain *main) { return items(main, "mnuPara"); }
QAction *mnuFont(const frmMain *main, int index) { return item(main, "mnuFont", index); }
QList<QAction *> mnuFont(const frmMain *main) { return items(main, "mnuFont"); }
QAction *mnuTools(const frmMain *main, int index) { return item(main, "mnuTools", index); }
QList<QAction *> mnuTools(const frmMain *main) { return items(main, "mnuTools"); }
QAction *mnuBookMark(const frmMain *main, int index) { return item(main, "mnuBookMark", index); }
QList<QAction *> mnuBookMark(const frmMain *main) { return items(main, "mnuBookMark"); }
QAction *mnuHelp(const frmMain *main, int index) { return item(main, "mnuHelp", index); }
QList<QAction *> mnuHelp(const frmMain *main) { return items(main, "mnuHelp"); }

} // namespace parts
