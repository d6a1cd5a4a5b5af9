#pragma once

#include "bookdb/editionstore.h"
#include "booklocation/bookplacement.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"
#include "output/commondialog.h"
#include "reader/readingplace.h"
#include "search/frmquery.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

struct DisplaySettingsRecord;
struct QueryForm;
struct ReaderSettings;
class Book;
class CompanionPanel;
class FindFrame;
class NavigationFrame;
class NotePane;
class PagePane;
class PartFrame;
class QueryFrame;
class ReadingHistory;
class StructureCheck;
class TextBox;
class frmAbout;
class frmAddBookMark;
class frmBookMark;
class frmFeast;
class frmFindAll;
class frmGoto;
class frmHeaders;
class frmMyNotes;
class frmNoteSearch;
class frmTempWindow;
class frmoptions;
class QAction;
class QMenu;
class QProgressDialog;
class QPushButton;

/// \brief The reading window: the shell that builds the reader's panes and
/// wires them.
///
/// The book (Book) answers; the reading place (ReadingPlace) is where the
/// reader is, and alone tells when the page is to show another place. The
/// panes are the page (PagePane), the note (NotePane), and the frames along
/// the bottom: find (FindFrame), moving between pages (NavigationFrame),
/// query (QueryFrame) and to section (PartFrame). The panes and the other
/// windows ask for a place through their signals; the shell shows it. With
/// every other window closed, the window is laid out as it always was.
///
/// The shell is split by subject over these files:
/// - frmmain.cpp: construction, the layout on resize, showing a place;
/// - frmmain_menus.cpp: the menu bar, the keys in no menu, and their handlers;
/// - frmmain_load.cpp: load (finding and opening the book) and unload;
/// - frmmain_windows.cpp: the query, the headers index, the note search, My
///   Notes, Find All and the small dialogs, and the places they ask for;
/// - frmmain_panels.cpp: the panels beside the page that hold the note
///   search, My Notes and Find All, and their remembered layout;
/// - frmmain_notesfiles.cpp: exporting and importing all notes;
/// - frmmain_bookmarks.cpp: the bookmark items and dialogs;
/// - frmmain_output.cpp: printing and exporting the page;
/// - frmmain_feast.cpp: the feast wizard;
/// - frmmain_edition.cpp: a new edition of the installed book;
/// - frmmain_jet.cpp: a book kept in a Jet database, taken into the user's copy;
/// - frmmain_bodyindex.cpp: the search index's progress and repair;
/// - frmmain_reliability.cpp: read-only books and the structure check.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    /// settings: the reader's settings, which the window and its dialogs read
    /// and change, and which the window stores when it unloads.
    explicit frmMain(ReaderSettings &settings, QWidget *parent = nullptr);
    ~frmMain() override;

    /// The book the window reads.
    Book *book() const { return m_book; }
    /// Where the reader is.
    ReadingPlace *place() const { return m_place; }

    /// A query's result was asked for, and the reader is in a query until UnQuery.
    bool queryMode() const;
    /// A query replaces the whole book: the caption and the headers index say so from now on.
    void queryStarted();

    // ---- The window's routines, as the rest of the program calls them ----

    /// The window's Load: finds the book and prepares the controls from the
    /// settings. False when no book was found and the program must end.
    bool Load();
    /// The same for a book start-up has found already (see locateBook).
    bool Load(const BookPlacement &found);
    /// Opens the book at its first section, which composes the first page.
    bool OpenBook();
    /// Names the book of the window: the first candidate that exists; false
    /// (after the message) when there is none. The user's copy of an installed
    /// book, when it is not there yet, is named but not yet made.
    bool LoadDataBase();
    /// Makes the user's copy that LoadDataBase named, or opens the original
    /// for reading when it cannot be made. Called once this program holds the
    /// book's lock, so that one start at a time makes the copy; OpenBook calls
    /// it too. False (after the message) when the copy is to be made from a
    /// Jet book that cannot be read: the program must end.
    bool placeBook();
    /// Composes the page at the reader's place.
    void WriteTextToScreen();
    /// Gives the panes the display settings and composes the page again.
    void ApplyDisplaySettings();
    /// Rebuilds the bookmark items of the BookMark menu from the bookmarks.
    void CreateMenu();
    /// Lays out the panes and the bottom frames from the window's inner size.
    void MainFormResize();
    /// Prints the page shown with its source line, after the printer dialog.
    void PrintPage();
    /// Shows the sheet that printing the page would give.
    void PrintPreview();
    /// Saves the caption, the page shown and its note to a text file the user names.
    void ExportText();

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

    // ---- Indices of the menu arrays (the arrays are the window's own) ----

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
    // ---- The book, the reader's place, and the panes ----

    Book *m_book = nullptr;
    ReadingPlace *m_place = nullptr;
    ReadingHistory *m_history = nullptr;
    PagePane *m_page = nullptr;
    NotePane *m_note = nullptr;
    FindFrame *m_find = nullptr;
    NavigationFrame *m_navigation = nullptr;
    QueryFrame *m_queryFrame = nullptr;
    PartFrame *m_part = nullptr;
    /// The area above the bottom frames, holding the page, the bar and the note.
    QWidget *famHidden = nullptr;
    /// The bar between page and note, dragged to size the note.
    QPushButton *cmdBar = nullptr;
    /// The common dialog: printer and file-save dialogs, shared with the feast wizard.
    CommonDialog *cdlPrint = new CommonDialog(this);

    // ---- Menus, built one way (frmmain_menus.cpp); an array's index without an item holds nullptr ----

    /// One item of a menu: a separator ("-"), an item, or a submenu's entry.
    struct MenuItem {
        QString caption;
        QString name = {};
        QKeySequence key = {};
        std::function<void()> run = {};
        /// The menu array the item stands in, and its place there.
        QList<QAction *> *array = nullptr;
        int index = -1;
    };
    QAction *addMenuItem(QMenu *menu, const MenuItem &item);
    void addMenuItems(QMenu *menu, const QList<MenuItem> &items);
    QList<QMenu *> mnuMain;
    QList<QAction *> mnuFile;
    QList<QAction *> mnuEdit;
    QList<QAction *> mnuView;
    /// Items 1 to 10: the number of sections per page.
    QList<QAction *> mnuPara;
    QList<QAction *> mnuFont;
    QList<QAction *> mnuTools;
    QList<QAction *> mnuBookMark;
    QList<QAction *> mnuHelp;
    /// Items beyond the arrays, found by name as the others are.
    QMenu *mnuEditHighlight = nullptr;
    QAction *mnuEditRemoveHighlight = nullptr;
    QAction *mnuEditHighlightNote = nullptr;
    QAction *mnuEditUndoHighlight = nullptr;
    QAction *mnuEditRedoHighlight = nullptr;
    QAction *mnuViewBack = nullptr;
    QAction *mnuViewForward = nullptr;

    ReaderSettings &m_settings;
    /// The texts of the query dialog, kept from one opening to the next while the program runs.
    frmQuery::SavedTexts m_savedQueryTexts;

    // Construction and layout (frmmain.cpp).
    void createParts();
    void connectParts();
    void placeFrames();
    void applyFontAndColours(TextBox *pane);
    void resizeHandling();
    void placeWindow();
    /// Shows a section the panes or the windows asked for; a failure is told.
    bool showPlace(qint64 id, ReadingPlace::Move how);
    /// The page is to show the place the reader is at: the page, the note and the caption follow.
    void placeShown();
    /// A find that matched nothing: said, and the page composed again where the reader is.
    void findMissed();
    /// Back or Forward: the place the history gives, if any, is shown.
    void returnAlongHistory(bool backwards);
    void updateHistoryItems();
    void cmdBar_MouseMove(Qt::MouseButtons buttons, int y);
    void cmdBar_MouseUp(Qt::MouseButton button);
    bool barEvent(QEvent *event);
    /// Where the window opens, frame included; placed once the frame is known.
    std::optional<QRect> m_openingPlace;

    // Menus and keys (frmmain_menus.cpp).
    void createMenus();
    void createKeys();
    void mnuFile_Click(int index);
    void mnuEdit_Click(int index);
    void mnuView_Click(int index);
    void mnuPara_Click(int index);
    void mnuFont_Click(int index);
    void mnuTools_Click(int index);
    void mnuBookMark_Click(int index);
    void mnuHelp_Click(int index);
    /// Enables the Edit menu's highlight items by the selection and the highlight at the caret.
    void updateHighlightItems();
    /// Steps the page's text to the next Font Size item up or down.
    void stepFontSize(bool larger);
    /// The options dialog's OK: the page and the menus take its display settings.
    void takeDisplaySettings(const DisplaySettingsRecord &settings);

    // Load and unload (frmmain_load.cpp).
    /// The rest of Load once the book is known.
    bool prepareControls();
    /// Opens the book placement names: now, or once its copy is made. False
    /// (after the message) when it names a Jet book that cannot be taken.
    bool usePlacement(const BookPlacement &placement);
    /// Where the book opens: at the section current at the last exit, when the reader asked for that.
    qsizetype openingPosition() const;
    void Unload();
    bool m_unloaded = false;

    // The other windows (frmmain_windows.cpp).
    void showQueryDialog();
    /// Runs a query the dialog asks for; true when it ran (the dialog then closes).
    bool runQuery(const QueryForm &form, bool headers);
    /// UnQuery: the whole book again, from its first page.
    void showWholeBook();
    void showNoteSearch();
    /// Finds the first, next or previous section whose note holds text.
    void runNoteSearch(const QString &text, int button);
    void showMyNotes();
    /// Shows a section a list chose, lifting the query first when the reader agrees.
    bool goToListedSection(qint64 id);
    void goToHighlight(qint64 sectionId, qint64 rowId);
    void showFindAll();
    void goToFindAllPlace(qint64 id, qsizetype start, qsizetype length);
    void exportFindAll(const QString &text);
    void showGoto();
    void showTempWindow();
    void showOptions();
    /// Tells the lists the sections in reach (a query made or lifted, the book opened again).
    void tellScope();
    QPointer<frmQuery> m_queryWindow;
    QPointer<frmHeaders> m_headersWindow;
    QPointer<frmNoteSearch> m_noteSearch;
    QPointer<frmMyNotes> m_myNotes;
    QPointer<frmFindAll> m_findAll;
    QPointer<frmGoto> m_goto;
    QPointer<frmTempWindow> m_tempWindow;
    QPointer<frmoptions> m_options;
    QPointer<frmAbout> m_about;

    /// The note of the page's first section, as the page's export gives it (frmmain_output.cpp).
    QString noteOfThePage();

    // The panels beside the page (frmmain_panels.cpp).
    void createPanels();
    /// Places the panels where the settings say they were; a layout that cannot be used is ignored.
    void restorePanels();
    /// Opens the panel or brings it to the front, with the keyboard.
    void openPanel(CompanionPanel *panel);
    /// The panels' layout as the settings keep it.
    QString panelLayout() const;
    /// The panels stand where the reader had them: restored, or one was opened.
    bool m_panelsPlaced = false;
    CompanionPanel *pnlMyNotes = nullptr;
    CompanionPanel *pnlFindAll = nullptr;
    CompanionPanel *pnlNoteSearch = nullptr;

    // All notes (frmmain_notesfiles.cpp).
    /// Saves every note of the book to a text file or a web page the user names.
    void exportNotes(bool asWebPage);
    /// Reads notes back from a notes text file, or from a Jet book, into the book.
    void importNotes();
    /// What placing notes read from a file came to.
    enum class NotesPlaced { Stored, NothingNew, Declined, Refused };
    /// \brief Places every entry of \a notes, read from \a path, beside its
    /// text, keeps those it cannot place in a set-aside file, and tells what
    /// it did. With \a confirm, a plan that changes nothing says nothing, and
    /// one that does is stored only when confirm agrees.
    NotesPlaced placeNotes(const QString &path, const notescollection::FileNotes &notes,
                           const std::function<bool(const notesimport::ImportPlan &)> &confirm = {});

    // Bookmarks (frmmain_bookmarks.cpp).
    void showAddBookmark();
    void addBookmark(const QString &description);
    void showEditBookmarks();
    void followBookmark(int slot);
    QPointer<frmAddBookMark> m_addBookmark;
    QPointer<frmBookMark> m_editBookmarks;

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
    bool m_readOnlyAnnounced = false;
    bool m_bookCheckedClean = false;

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
    /// The book the user's copy takes its editions from; empty for a book used where it was found.
    QString m_installedBook;
    /// The installed book may hold another text than the copy: compared before the book opens.
    bool m_editionToCompare = false;
    /// Why a new edition could not be taken or compared, to be told once.
    QString m_editionProblem;
    std::optional<editionstore::News> m_editionNews;

    // A book kept in a Jet database (frmmain_jet.cpp).
    /// Makes the user's copy from the Jet book placement names, with its
    /// progress shown; false (after the message) when it cannot be read.
    bool takeJetBook(BookPlacement &placement);
    /// Once the first page is shown: tells what taking the Jet book did, or
    /// offers the notes written into it since the last look.
    void lookAtJetBook();
    /// The Jet book found or named (the user's copy may remember another it was taken from), until looked at
    /// once this start.
    std::optional<QString> m_jetBook;
    /// The copy was made from the Jet book at this start; told once.
    QString m_jetNews;
};
