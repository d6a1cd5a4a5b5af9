#pragma once

#include <QDialog>

class NotesModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;
class Book;
struct SectionScope;

/// \brief "My Notes": every note with its page, the beginning of its
/// section's text and the beginning of the note, and every highlight with its
/// page, the words highlighted (in their colour) and its note, as a window a
/// reader keeps open beside the page.
///
/// It follows the book as it changes: a note or highlight stored, cleared or
/// imported, a query made or lifted. It says how many notes it shows (and
/// that a query hides others), sorts by page (reading order) or by either
/// text, and keeps its place and size while the program runs. Double-click, Enter or "Go to
/// this section" asks for the chosen section (sectionChosen); the window stays open.
class frmMyNotes : public QDialog {
    Q_OBJECT
public:
    /// The notes of \a book in \a scope; the reader has stored what was typed before it opens.
    frmMyNotes(const Book &book, const SectionScope &scope, QWidget *parent);

    /// The reader made a query or lifted it: the list follows.
    void setScope(const SectionScope &scope);

    QGroupBox *famNotes = nullptr;
    /// What the list shows: "12 notes", "3 of 12 notes (query active)", or how to add one.
    QLabel *lblCount = nullptr;
    /// Columns: page, the section's first words, the note's first words.
    QTreeView *lstNotes = nullptr;
    QPushButton *cmdGo = nullptr;
    QPushButton *cmdClose = nullptr;
    /// The rows of lstNotes, with the section ID of each.
    NotesModel *notes = nullptr;

Q_SIGNALS:
    /// The reader chose a row: the page should show its section.
    void sectionChosen(qint64 id);
    /// The reader chose a highlight's row: the page should show it.
    void highlightChosen(qint64 id, qint64 highlight);

private:
    void createControls();
    /// Reads the list anew, keeping the row chosen where it is still listed.
    void refresh();
    void showCount();
    void goToSelected();

    const Book &m_book;
    /// The list shows the whole book's notes, not a query's.
    bool m_scopeWholeBook = true;
    /// Gathers the changes of one moment into one reading of the list.
    QTimer *m_refresh = nullptr;
};
