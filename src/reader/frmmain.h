#pragma once

#include "output/commondialog.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>

class DataControl;
struct ComposedPage;
class frmAbout;
class frmGoto;
class frmoptions;
class frmTempWindow;
class NoteBinding;
class frmAddBookMark;
class frmBookMark;
class frmNoteSearch;
class StructureCheck;
class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class RecordSource;
class TextBox;
class frmHeaders;
class frmQuery;
class frmFeast;

/// \brief The reading window: the composed page, the note of its first
/// section, and the find, navigation, query and go-to frames along the bottom.
///
/// The work is split by phase: construction and layout (frmmain.cpp), menus
/// and their handlers (frmmain_menus.cpp), load and unload (frmmain_load.cpp),
/// and page composition (frmmain_page.cpp).
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    /// The window's Load: finds the book and prepares the controls from the
    /// settings. False when no book was found and the program must end.
    bool Load();
    /// Opens the book at its first record, which composes the first page.
    bool OpenBook();

    /// Sets the book of the record source to the first candidate that exists;
    /// false (after the message) when there is none.
    bool LoadDataBase();
    /// Composes the page at the current record into txtMain.
    void WriteTextToScreen();
    void AssignCaption(int FromPage, const QString &ToPage);
    /// Gives the panes the display settings and composes the page again.
    void ApplyDisplaySettings();
    /// Rebuilds the bookmark items of the BookMark menu from the bookmarks.
    void CreateMenu();
    /// Lays out the panes and the bottom frames from the window's inner size.
    void MainFormResize();

    RecordSource *recordSource() const;

    // Controls, named as the program names them.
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

    // Menus; an index without an item holds nullptr.
    QList<QMenu *> mnuMain;
    QList<QAction *> mnuFile;
    QList<QAction *> mnuEdit;
    QList<QAction *> mnuView;
    QList<QAction *> mnuPara;
    QList<QAction *> mnuFont;
    QList<QAction *> mnuTools;
    QList<QAction *> mnuBookMark;
    QList<QAction *> mnuHelp;

    // Output: printing the page shown and exporting it to a text file (frmmain_output.cpp).
    /// The common dialog: printer and file-save dialogs, shared with the feast wizard.
    CommonDialog *cdlPrint = new CommonDialog(this);
    /// Prints the page shown with its source line, after the printer dialog.
    void PrintPage();
    /// Saves the caption, the page shown and its note to a text file the user names.
    void ExportText();

    // Feast preparation wizard (frmmain_feast.cpp).
    /// Opens the feast wizard, or brings the open one to the front.
    void showFeastWizard();
    /// The open feast wizard; nullptr while it is closed.
    frmFeast *feastWizard() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void connectControls();
    void applyFontAndColours(TextBox *pane);
    void onReposition();
    /// Says which pages hold sections left out of the page because they could not be read (once each).
    void tellUnreadableSections(const ComposedPage &page);
    QSet<qint64> m_unreadableTold;
    void onNoteWriteFailed(const QString &reason);
    void resizeHandling();
    void placeWindow();
    void Unload();

    void mnuFile_Click(int index);
    void mnuEdit_Click(int index);
    void mnuView_Click(int index);
    void mnuPara_Click(int index);
    void mnuFont_Click(int index);
    void mnuTools_Click(int index);
    void mnuBookMark_Click(int index);
    void mnuHelp_Click(int index);

    // Moving through the book (frmmain_navigation.cpp).
    void connectNavigation();
    void hsbMain_Scroll(int value);
    void hsbMain_Change(int value);
    void cmbGoto_Click();
    void showGoto();
    void showTempWindow();
    void cmdBar_MouseMove(Qt::MouseButtons buttons, int y);
    void cmdBar_MouseUp(Qt::MouseButton button);
    bool barEvent(QEvent *event);
    QPointer<frmGoto> m_goto;
    QPointer<frmTempWindow> m_tempWindow;

    // Options and about (frmmain_menus.cpp).
    void showOptions();
    void showAbout();
    QPointer<frmoptions> m_options;
    QPointer<frmAbout> m_about;
    // Find, query and the headers index (frmmain_find.cpp, frmmain_query.cpp).
public:
    /// Selects the next occurrence of locate in the page after the current
    /// selection; false when the page holds no further one.
    bool SearchCurrentTxtBox(const QString &locate);
    /// Opens the headers index, or brings the open one to the front.
    void showHeadersIndex();
    /// The query dialog and the headers index while they are open, else nullptr.
    frmQuery *queryWindow() const;
    frmHeaders *headersWindow() const;

private:
    void connectSearch();
    void cmdFind_Click(int index);
    /// KeyDown of txtFind; true when the key is used up.
    bool txtFind_KeyDown(int keyCode);
    void cmdQuery_Click(int index);
    void cmdGoTo_Click();
    QPointer<frmQuery> m_queryWindow;
    QPointer<frmHeaders> m_headersWindow;
    // Notes and bookmarks (frmmain_notes.cpp, frmmain_bookmarks.cpp).
    void connectNotes();
    /// Stops the note pane's watching before the window's parts are taken down.
    void disconnectNotes();
    /// An exactly empty note pane becomes one blank, stored like an edit.
    void applyEmptyNoteRule();
    /// Stores an edited note now, and tries again the notes kept after a failed store.
    void storeNoteNow();
    /// Before the window closes: true when every note is stored, or the user lets unsaved ones go.
    bool notesStoredBeforeClosing();
    void showNoteSearch();
    void showAddBookmark();
    void showEditBookmarks();
    void followBookmark(int slot);
    QTimer *m_noteSaveTimer = nullptr;
    QObject *m_noteWatcher = nullptr;
    /// Set while a failed store is reported or closing asks about it: no further store is tried meanwhile.
    bool m_noteFailureShown = false;
    QPointer<frmNoteSearch> m_noteSearch;
    QPointer<frmAddBookMark> m_addBookmark;
    QPointer<frmBookMark> m_editBookmarks;

    std::unique_ptr<NoteBinding> m_noteBinding;
    bool m_unloaded = false;
    /// Where the window opens, frame included; placed once the frame is known.
    std::optional<QRect> m_openingPlace;

    // Feast preparation wizard.
    QPointer<frmFeast> m_feastWizard;

    // Body index: a progress dialog while opening builds a missing or stale
    // index (frmmain_bodyindex.cpp).
    void showIndexProgress(qint64 done, qint64 total);
    /// A search found the index damaged: says so, and builds it anew when the book can be written.
    void bodyIndexDamaged();
    class QProgressDialog *m_indexProgress = nullptr;
    // Reliability of the book (frmmain_reliability.cpp).
public:
    /// Once the first page is shown: tells once that a read-only book keeps no
    /// notes, and checks the file's structure when it changed since the last clean check.
    void checkBookAfterFirstPage();
private:
    /// Says once that notes cannot be saved in this book.
    void announceReadOnly();
    /// Remembers the book file's size and time after a clean check or session.
    void rememberCleanBook();
    /// The structure check's answer: remembered when sound, else the read-only offer.
    void structureChecked(const QString &problems);
    // Runs on a thread of its own, so that a large book is usable while it is read through.
    std::unique_ptr<StructureCheck> m_structureCheck;
    bool m_readOnlyAnnounced = false;
    bool m_bookCheckedClean = false;
};
