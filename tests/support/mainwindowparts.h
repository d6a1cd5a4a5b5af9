#pragma once

#include <QList>

class CommonDialog;
class DataControl;
class TextBox;
class NoteMarks;
class frmMain;
class QAction;
class QComboBox;
class QDockWidget;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

/// \brief The controls and menu items of the main window, found as a user's
/// tools find them: by their objectName in the window's tree.
///
/// One function per control or control array, named as the control. An array's
/// member is asked for by its index (frmMain's enums name them) and found as
/// "cmdFind_2"; a menu's whole array comes as a list that holds nullptr at an
/// index without an item, as "mnuPara" has none at 0. A name the window does not
/// hold ends the run with that name, so a renamed control cannot pass unseen.
namespace parts {

// ---- The controls ----

QWidget *famHidden(const frmMain *main);
TextBox *txtMain(const frmMain *main);
QPushButton *cmdBar(const frmMain *main);
TextBox *txtNote(const frmMain *main);
/// The margin of the page where the sections' note marks are drawn.
NoteMarks *picNoteMarks(const frmMain *main);
QGroupBox *famTextToLookFor(const frmMain *main);
QLineEdit *txtFind(const frmMain *main);
QPushButton *cmdFind(const frmMain *main, int index);
QRadioButton *optFind(const frmMain *main, int index);
QGroupBox *famMove(const frmMain *main);
QScrollBar *hsbMain(const frmMain *main);
DataControl *datMain(const frmMain *main);
QGroupBox *famQuery(const frmMain *main);
QPushButton *cmdQuery(const frmMain *main, int index);
QGroupBox *famGoTo(const frmMain *main);
QComboBox *cmbGoto(const frmMain *main);
QPushButton *cmdGoTo(const frmMain *main);
QPushButton *cmdLocate(const frmMain *main);
CommonDialog *cdlPrint(const frmMain *main);

// ---- The panels beside the page, which hold My Notes, Find All and the note search ----

QDockWidget *pnlMyNotes(const frmMain *main);
QDockWidget *pnlFindAll(const frmMain *main);
QDockWidget *pnlNoteSearch(const frmMain *main);

// ---- The menus and their items ----

QMenu *mnuMain(const frmMain *main, int index);
QAction *mnuFile(const frmMain *main, int index);
QList<QAction *> mnuFile(const frmMain *main);
QAction *mnuFilePreview(const frmMain *main);
QAction *mnuFileExportNotesText(const frmMain *main);
QAction *mnuFileExportNotesHtml(const frmMain *main);
QAction *mnuFileImportNotes(const frmMain *main);
QAction *mnuEdit(const frmMain *main, int index);
QList<QAction *> mnuEdit(const frmMain *main);
/// Items 4 and 5 are the submenus Sections per page and Font Size, as their menus' actions.
QAction *mnuView(const frmMain *main, int index);
QList<QAction *> mnuView(const frmMain *main);
QAction *mnuViewMyNotes(const frmMain *main);
/// Edit > Highlight's colours by index, then Remove Highlight and Highlight Note.
QAction *mnuEditHighlight(const frmMain *main, int index);
QAction *mnuEditRemoveHighlight(const frmMain *main);
QAction *mnuEditHighlightNote(const frmMain *main);
QAction *mnuEditUndoHighlight(const frmMain *main);
QAction *mnuEditRedoHighlight(const frmMain *main);
QAction *mnuViewBack(const frmMain *main);
QAction *mnuViewForward(const frmMain *main);
QAction *mnuPara(const frmMain *main, int index);
QList<QAction *> mnuPara(const frmMain *main);
QAction *mnuFont(const frmMain *main, int index);
QList<QAction *> mnuFont(const frmMain *main);
QAction *mnuTools(const frmMain *main, int index);
QList<QAction *> mnuTools(const frmMain *main);
QAction *mnuBookMark(const frmMain *main, int index);
QList<QAction *> mnuBookMark(const frmMain *main);
QAction *mnuHelp(const frmMain *main, int index);
QList<QAction *> mnuHelp(const frmMain *main);

} // namespace parts
