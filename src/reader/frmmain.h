#pragma once

#include "bookdb/editionstore.h"
#include "booklocation/bookplacement.h"
#include "output/commondialog.h"
#include "reader/navigationhistory.h"
#include "reader/pagehighlights.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <array>
#include <memory>
#include <optional>

struct DisplaySettingsRecord;
struct ReaderSettings;
class DataControl;
class NoteBinding;
class RecordSource;
class StructureCheck;
class TextBox;
struct ComposedPage;
class frmAbout;
class frmAddBookMark;
class frmBookMark;
class frmFeast;
class frmFindAll;
class frmGoto;
class frmHeaders;
class frmMyNotes;
class frmNoteSearch;
class frmQuery;
class frmTempWindow;
class frmoptions;
class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

/// \brief The reading window: the composed page, the note of its first
/// section, and the find, navigation, query and go-to frames along the bottom.
///
/// The class is split by subject over these files:
/// - frmmain.cpp: construction, the controls and the layout on resize;
/// - frmmain_load.cpp: load (finding and opening the book) and unload;
/// - frmmain_page.cpp: composing the page and the reposition handling;
/// - frmmain_menus.cpp: the menu bar and the handlers of its items;
/// - frmmain_keys.cpp: the find and text-size keys that are in no menu;
/// - frmmain_navigation.cpp: the scroll bar, the part list, go to page, the note bar;
/// - frmmain_find.cpp: the frame "Text to look for";
/// - frmmain_findall.cpp: the Find All window, going to a place it lists, saving and printing its list;
/// - frmmain_query.cpp: the frames "Query" and "To Section...";
/// - frmmain_notes.cpp: when notes are stored, and the note search window;
/// - frmmain_mynotes.cpp: the My Notes window, exporting and importing all notes;
/// - frmmain_highlights.cpp: the reader's highlights on the page;
/// - frmmain_bookmarks.cpp: the bookmark items and dialogs;
/// - frmmain_output.cpp: printing and exporting the page;
/// - frmmain_feast.cpp: the feast wizard;
/// - frmmain_bodyindex.cpp: the search index's progress and repair;
/// - frmmain_reliability.cpp: read-only books and the structure check.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    /// settings: the reader's settings, which the window and its dialogs read
    /// and change, and which start-up stores when the program ends.
    explicit frmMain(ReaderSettings &settings, QWidget *parent = nullptr);
    ~frmMain() override;

    /// A query's result is shown instead of the whole book.
    bool queryMode() const { return m_queryMode; }
    /// A query replaces the whole book: the caption and the headers index say so from now on.
    void queryStarted() { m_queryMode = true; }

    // ---- The window's routines, as the rest of the program calls them ----

    /// The window's Load: finds the book and prepares the controls from the
    /// settings. False when no book was found and the program must end.
    bool Load();
    /// The same for a book start-up has found already (see locateBook).
    bool Load(const BookPlacement &found);
    /// Opens the book at its first record, which composes the first page.
    bool OpenBook();
    /// Sets the book of the record source to the first candidate that exists;
    /// false (after the message) when there is none. The user's copy of an
    /// installed book, when it is not there yet, is named but not yet made.
    bool LoadDataBase();
    /// Makes the user's copy that LoadDataBase named, or opens the original
    /// for reading when it cannot be made. Called once this program holds the
    /// book's lock, so that one start at a time makes the copy; OpenBook calls
    /// it too.
    void placeBook();
    /// Composes the page at the current record into txtMain.
    void WriteTextToScreen();
    void AssignCaption(int FromPage, const QString &ToPage);
    /// Gives the panes the display settings and composes the page again.
    void ApplyDisplaySettings();
    /// Rebuilds the bookmark items of the BookMark menu from the bookmarks.
    void CreateMenu();
    /// Lays out the panes and the bottom frames from the window's inner size.
    void MainFormResize();
    /// Selects the next occurrence of locate in the page after the current
    /// selection; false when the page holds no further one.
    bool SearchCurrentTxtBox(const QString &locate);
    /// Prints the page shown with its source line, after the printer dialog.
    void PrintPage();
    /// Shows the sheet that printing the page would give.
    void PrintPreview();
    /// Saves the caption, the page shown and its note to a text file the user names.
    void ExportText();

    /// The main record source, datMain's.
    RecordSource *recordSource() const;
    /// Opens the headers index, or brings the open one to the front.
    void showHeadersIndex();
    /// Opens the feast wizard, or brings the open one to the front.
    void showFeastWizard();
    /// The open windows of these kinds; nullptr while closed.
    frmQuery *queryWindow() const;
    frmHeaders *headersWindow() const;
    frmFeast *feastWizard() const;
    /// Once the first page is shown: tells once that a read-only book keeps no
    /// notes, and checks the file's structure when it changed since the last clean check.
    void checkBookAfterFirstPage();

    // ---- Indices of the control and menu arrays (the arrays are the window's own) ----

    enum FindButton { FindNextButton, FindPreviousButton, FindFirstButton, FindLastButton };
    enum FindOption { WholeWordOption, AnyPartOption };
    enum QueryButton { QueryButtonIndex, UnQueryButtonIndex };
    enum MainMenu { FileMenu, EditMenu, ViewMenu, ToolsMenu, BookMarkMenu, HelpMenu };
    enum FileItem { FilePrint = 0, FileExport = 2, FileExit = 4 };
    enum EditItem { EditCopy = 0 };
    enum ViewItem {
        ViewTempWindow = 0,
        ViewHeaders = 1,
        ViewNoteWindow = 2,
        ViewSectionsPerPage = 4,
        ViewFontSize = 5
    };
    enum ToolsItem { ToolsOptions = 1, ToolsFindNote = 3, ToolsGoto = 4, ToolsFeast = 6 };
    enum BookMarkItem { BookMarkAdd = 0, BookMarkEdit = 1, FirstBookmarkItem = 3, LastBookmarkItem = 11 };
    enum HelpItem { HelpOtherSoftware = 0, HelpAbout = 2 };

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- Controls, named as the program names them ----

    QWidget *famHidden = nullptr;
    TextBox *txtMain = nullptr;
    QPushButton *cmdBar = nullptr;
    TextBox *txtNote = nullptr;
    QGroupBox *famTextToLookFor = nullptr;
    QLineEdit *txtFind = nullptr;
    QList<QPushButton *> cmdFind;
    QList<QRadioButton *> optFind;
    QGroupBox *famMove = nullptr;
    QScrollBar *hsbMain = nullptr;
    DataControl *datMain = nullptr;
    QGroupBox *famQuery = nullptr;
    QList<QPushButton *> cmdQuery;
    QGroupBox *famGoTo = nullptr;
    QComboBox *cmbGoto = nullptr;
    QPushButton *cmdGoTo = nullptr;
    QPushButton *cmdLocate = nullptr;
    /// The common dialog: printer and file-save dialogs, shared with the feast wizard.
    CommonDialog *cdlPrint = new CommonDialog(this);

    // ---- Menus; an index without an item holds nullptr ----

    QList<QMenu *> mnuMain;
    QList<QAction *> mnuFile;
    /// File > Print Preview, right after Print; no item of the menu's array.
    QAction *mnuFilePreview = nullptr;
    /// The notes taken together (frmmain_mynotes.cpp), after the items of their menus.
    QAction *mnuViewMyNotes = nullptr;
    QAction *mnuFileExportNotesText = nullptr;
    QAction *mnuFileExportNotesHtml = nullptr;
    QAction *mnuFileImportNotes = nullptr;
    /// Tools > Find All (frmmain_findall.cpp), after the menu's items behind a separator.
    QAction *mnuToolsFindAll = nullptr;
    QAction *mnuViewBack = nullptr;
    QAction *mnuViewForward = nullptr;
    /// The highlights (frmmain_highlights.cpp), after the Edit menu's items.
    QMenu *mnuEditHighlight = nullptr;
    QAction *mnuEditRemoveHighlight = nullptr;
    QAction *mnuEditHighlightNote = nullptr;
    QList<QAction *> mnuEdit;
    QList<QAction *> mnuView;
    /// Items 1 to 10: the number of sections per page.
    QList<QAction *> mnuPara;
    QList<QAction *> mnuFont;
    QList<QAction *> mnuTools;
    QList<QAction *> mnuBookMark;
    QList<QAction *> mnuHelp;

    ReaderSettings &m_settings;
    /// A query's result is shown instead of the whole book.
    bool m_queryMode = false;
    // Guards against re-entrance through the record source's Reposition event.
    /// A page is being composed (or the record source walked): moves compose nothing.
    bool m_composingPage = false;
    /// The part list ignores its clicks.
    bool m_suppressPartCombo = false;
    /// A find that matches nothing stays silent.
    bool m_silentFind = false;
    /// The texts of the query dialog, kept from one opening to the next while the program runs.
    std::array<QString, 7> m_savedQueryTexts;

    // Construction and layout (frmmain.cpp, frmmain_load.cpp).
    /// The rest of Load once the book is known.
    bool prepareControls();
    /// Opens the book placement names: now, or once its copy is made.
    void usePlacement(const BookPlacement &placement);
    void createControls();
    void createMenus();
    void connectControls();
    void applyFontAndColours(TextBox *pane);
    void resizeHandling();
    void placeWindow();
    /// Goes to the section current at the last exit, when the reader is asked to.
    void openAtLastSection();
    void Unload();
    bool m_unloaded = false;
    /// Where the window opens, frame included; placed once the frame is known.
    std::optional<QRect> m_openingPlace;

    // The page (frmmain_page.cpp).
    void onReposition();
    /// Says which pages hold sections left out of the page because they could not be read (once each).
    void tellUnreadableSections(const ComposedPage &page);
    QSet<qint64> m_unreadableTold;

    // Keys in no menu (frmmain_keys.cpp).
    void createKeys();
    /// Steps the page's text to the next Font Size item up or down.
    void stepFontSize(bool larger);
    /// Ctrl with the wheel over the page; true when the event is used up.
    bool pageWheel(QEvent *event);

    // Menu handlers (frmmain_menus.cpp).
    void mnuFile_Click(int index);
    void mnuEdit_Click(int index);
    void mnuView_Click(int index);
    void mnuPara_Click(int index);
    void mnuFont_Click(int index);
    /// The options dialog's OK: the page and the menus take its display settings.
    void takeDisplaySettings(const DisplaySettingsRecord &settings);
    void mnuTools_Click(int index);
    void mnuBookMark_Click(int index);
    void mnuHelp_Click(int index);
    QPointer<frmoptions> m_options;
    QPointer<frmAbout> m_about;

    // Moving through the book (frmmain_navigation.cpp).
    void connectNavigation();
    void hsbMain_Scroll(int value);
    void hsbMain_Change(int value);
    void cmbGoto_Click();
    void showTempWindow();
    /// Shows the page, or the next one a section begins on; a page without one says nothing.
    void goToPage(qint64 page);
    void cmdBar_MouseMove(Qt::MouseButtons buttons, int y);
    void cmdBar_MouseUp(Qt::MouseButton button);
    bool barEvent(QEvent *event);
    QPointer<frmGoto> m_goto;
    QPointer<frmTempWindow> m_tempWindow;

    // Find, query and the headers index (frmmain_find.cpp, frmmain_query.cpp).
    void connectSearch();
    void cmdFind_Click(int index);
    /// KeyDown of txtFind; true when the key is used up.
    bool txtFind_KeyDown(int keyCode);
    void cmdQuery_Click(int index);
    void cmdGoTo_Click();
    /// The query dialog tells the window what it did.
    void connectQueryWindow(frmQuery *query);
    QPointer<frmQuery> m_queryWindow;
    QPointer<frmHeaders> m_headersWindow;

    // Notes (frmmain_notes.cpp).
    void connectNotes();
    /// Stops the note pane's watching before the window's parts are taken down.
    void disconnectNotes();
    /// An exactly empty note pane becomes one blank, stored like an edit.
    void applyEmptyNoteRule();
    /// Stores an edited note now, and tries again the notes kept after a failed store.
    void storeNoteNow();
    /// Stores an edited note a pause's length after its first edit not yet stored.
    void storeNoteSoon();
    void onNoteWriteFailed(const QString &reason);
    /// Before the window closes: true when every note is stored, or the user lets unsaved ones go.
    bool notesStoredBeforeClosing();
    void showNoteSearch();
    std::unique_ptr<NoteBinding> m_noteBinding;
    QTimer *m_noteSaveTimer = nullptr;
    QObject *m_noteWatcher = nullptr;
    /// Set while a failed store is reported or closing asks about it: no further store is tried meanwhile.
    bool m_noteFailureShown = false;
    QPointer<frmNoteSearch> m_noteSearch;

    // All notes (frmmain_mynotes.cpp).
    void createNotesItems();
    /// Saves every note of the book to a text file or a web page the user names.
    void exportNotes(bool asWebPage);
    /// Reads notes back from a notes text file into the book.
    void importNotes();
    /// Shows the My Notes window, made once and kept where the reader leaves it.
    void showMyNotes();
    /// Shows a section the My Notes window chose, lifting the query first when the reader agrees.
    void goToNoteSection(qint64 id);
    QPointer<frmMyNotes> m_myNotes;

    // Highlights (frmmain_highlights.cpp).
    void createHighlightItems();
    /// Enables the Edit menu's highlight items by the selection and the highlight at the caret.
    void updateHighlightItems();
    /// A highlight menu: the colours for the selection, and removing or noting the highlight at offset.
    void addHighlightActions(QMenu *menu, int offset);
    /// The page pane's context menu: the pane's own items, then the highlight items.
    void showPageMenu(const QPoint &position);
    /// Highlights the selection of the page in a colour (one highlight per section it touches).
    void highlightSelection(int colour);
    void removeHighlight(qint64 rowId);
    void editHighlightNote(qint64 rowId);
    /// Reads the page's highlights again and draws them.
    void refreshHighlights();
    /// A tooltip over a highlight shows its note; true when the event is used up.
    bool highlightTip(QEvent *event);
    /// Draws the highlights of the page composed last.
    void showHighlights();
    /// Shows a section and selects the words of one of its highlights.
    void goToHighlight(qint64 sectionId, qint64 rowId);
    /// The page composed last, for its sections and highlights.
    std::unique_ptr<ComposedPage> m_page;
    /// Its highlights where they stand in the page's text.
    QList<pagehighlights::Shown> m_shownHighlights;

    // Back and Forward (frmmain_history.cpp).
    void createHistoryItems();
    /// After a page is composed: a jump from the place shown before is remembered.
    void notePlace();
    void goBack();
    void goForward();
    using HistoryStep = std::optional<NavigationHistory::Place> (NavigationHistory::*)(
        const NavigationHistory::Place &, const std::function<bool(qint64)> &);
    /// Back or Forward: the place the history gives, if any, is shown.
    void returnAlongHistory(HistoryStep step);
    void goToPlace(const NavigationHistory::Place &place);
    void updateHistoryItems();
    /// Back and forward buttons of the mouse over the page; true when the event is used up.
    bool pageHistoryButtons(QEvent *event);
    NavigationHistory m_history;
    /// The place the page shows now.
    NavigationHistory::Place placeShown() const;
    /// The first section of the page shown, once one is shown.
    std::optional<qint64> m_shownId;
    /// Set while a move is a step through the book or a return along the history: no jump.
    bool m_pageStep = false;
    bool m_historyMove = false;

    // Bookmarks (frmmain_bookmarks.cpp).
    void showAddBookmark();
    void showEditBookmarks();
    void followBookmark(int slot);
    QPointer<frmAddBookMark> m_addBookmark;
    QPointer<frmBookMark> m_editBookmarks;

    // Every place of a text (frmmain_findall.cpp).
    void createFindAllItems();
    /// Shows the Find All window, made once and kept where the reader leaves it.
    void showFindAll();
    /// Shows the section of a place Find All chose, with the place selected as the find selects it.
    void goToFindAllPlace(qint64 id, qsizetype start, qsizetype length);
    /// Saves Find All's list to a text file the user names.
    void exportFindAll(const QString &text);
    QPointer<frmFindAll> m_findAll;

    // Feast preparation wizard (frmmain_feast.cpp).
    QPointer<frmFeast> m_feastWizard;

    // Body index (frmmain_bodyindex.cpp): a progress dialog while opening
    // builds a missing or stale index, and its repair when found damaged.
    void showIndexProgress(qint64 done, qint64 total);
    void bodyIndexDamaged();
    QProgressDialog *m_indexProgress = nullptr;

    // Reliability of the book (frmmain_reliability.cpp).
    /// Says once that notes cannot be saved in this book.
    void announceReadOnly();
    /// Remembers the book file as found sound after a clean check or session.
    void rememberCleanBook();
    /// The structure check's answer: remembered when sound, else the read-only offer.
    void structureChecked(const QString &problems);
    // Runs off the window's thread, so that a large book is usable while it is read through.
    std::unique_ptr<StructureCheck> m_structureCheck;

    // New editions of the installed book (frmmain_edition.cpp).
    /// Compares the installed book with the user's copy when the cheap look
    /// could not tell, and takes a new edition, with its progress shown.
    void takeNewEdition();
    /// Reads the news a new copy holds, and moves the bookmarks and the last section with it once.
    void readEditionNews();
    /// Tells what taking a new edition did (or why it could not), once the first page is shown.
    void tellEditionNews();
    /// Takes the user's copy of an installed book: it may hold another edition's text.
    void followInstalledBook(const BookPlacement &placement);
    /// The user's copy still to be made, until placeBook has made it.
    std::optional<BookPlacement> m_placement;
    /// Why the user's copy could not be made, told once with the read-only notice.
    QString m_copyProblem;
    /// The installed book whose copy this is; empty for a book used where it was found.
    QString m_installedBook;
    /// The installed book may hold another text than the copy: compared before the book opens.
    bool m_editionToCompare = false;
    /// Why a new edition could not be taken or compared, to be told once.
    QString m_editionProblem;
    std::optional<editionstore::News> m_editionNews;
    bool m_readOnlyAnnounced = false;
    bool m_bookCheckedClean = false;
};
