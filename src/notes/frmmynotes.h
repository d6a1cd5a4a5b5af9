#pragma once

#include <QDialog>

class NotesModel;
class QGroupBox;
class QPushButton;
class QTreeView;
class frmMain;

/// \brief "My Notes": every section that has a note, in reading order, with
/// its page, the beginning of its text and the beginning of its note.
///
/// It follows the query shown, if any. Double-click, Enter or "Go to this
/// section" goes to the chosen section (the page is composed from it) and
/// closes the window, as the headers index does. The list is read when the
/// window opens (each row's texts when it is first shown).
class frmMyNotes : public QDialog {
    Q_OBJECT
public:
    explicit frmMyNotes(frmMain *main);

    QGroupBox *famNotes = nullptr;
    /// Columns: page, the section's first words, the note's first words.
    QTreeView *lstNotes = nullptr;
    QPushButton *cmdGo = nullptr;
    QPushButton *cmdClose = nullptr;
    /// The rows of lstNotes, with the section ID of each.
    NotesModel *notes = nullptr;

private:
    void createControls();
    void fillList();
    void goToSelected();

    frmMain *m_main;
};
