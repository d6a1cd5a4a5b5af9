#pragma once

#include <QDialog>

#include <functional>

class NotesModel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;
class Book;
class TextBox;
struct SectionScope;

/// \brief "My Notes": every note with its page, the beginning of its
/// section's text and the beginning of the note, and every highlight with its
/// page, the words highlighted (in their colour) and its note, as a window a
/// reader keeps open beside the page.
///
/// It follows the book as it changes: a note or highlight stored, cleared or
/// imported, a query made or lifted. It says how many notes it shows (and
/// that a query or the filter hides others), sorts by page (reading order) or
/// by either text, narrows to what the filter box holds, shows the chosen
/// row's whole note below the list, and keeps its place and size while the
/// program runs. While a query is active it can list the notes outside it
/// too, greyed and marked. Double-click, Enter or "Go to this section" asks
/// for the chosen section (sectionChosen); the window stays open, and the
/// reader decides what a section outside the query means.
class frmMyNotes : public QDialog {
    Q_OBJECT
public:
    /// The notes of \a book in \a scope; the reader has stored what was typed before it opens.
    frmMyNotes(const Book &book, const SectionScope &scope, QWidget *parent);

    /// The reader made a query or lifted it: the list follows.
    void setScope(const SectionScope &scope);

    QGroupBox *famNotes = nullptr;
    QLabel *lblFilter = nullptr;
    /// Narrows the list to the notes and highlights that hold what is typed.
    QLineEdit *txtFilter = nullptr;
    /// While a query is active: list the notes outside it too.
    QCheckBox *chkShowAll = nullptr;
    /// What the list shows: "12 notes", "3 of 12 notes (query active)", or how to add one.
    QLabel *lblCount = nullptr;
    /// The list above, the chosen row's whole note below.
    QSplitter *splNotes = nullptr;
    /// Columns: page, the section's first words, the note's first line.
    QTreeView *lstNotes = nullptr;
    /// The chosen row's page, words and whole note, read-only.
    TextBox *txtWholeNote = nullptr;
    QPushButton *cmdGo = nullptr;
    QPushButton *cmdClose = nullptr;
    /// The rows of lstNotes, with the section ID of each.
    NotesModel *notes = nullptr;

Q_SIGNALS:
    /// The reader chose a row: the page should show its section.
    void sectionChosen(qint64 id);
    /// The reader chose a highlight's row: the page should show it.
    void highlightChosen(qint64 id, qint64 highlight);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    /// Changes what the list holds, keeping the row chosen where it is still listed.
    void keepingChoice(const std::function<void()> &change);
    /// Reads the list anew; a list that is closed is read when it is shown again.
    void refresh();
    void showCount();
    void showWholeNote();
    void goToSelected();

    const Book &m_book;
    /// Gathers the changes of one moment into one reading of the list.
    QTimer *m_refresh = nullptr;
    /// The book changed while the list was closed.
    bool m_stale = false;
};
