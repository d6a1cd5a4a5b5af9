#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class frmMain;

/// \brief "My Notes": every section that has a note, in reading order, with
/// its page, the beginning of its text and the beginning of its note.
///
/// It follows the query shown, if any. Double-click, Enter or "Go to this
/// section" goes to the chosen section (the page is composed from it) and
/// closes the window, as the headers index does. The list is read when the
/// window opens.
class frmMyNotes : public QDialog {
    Q_OBJECT
public:
    explicit frmMyNotes(frmMain *main);

    QGroupBox *famNotes = nullptr;
    /// Columns: page, the section's first words, the note's first words.
    QTreeWidget *lstNotes = nullptr;
    QPushButton *cmdGo = nullptr;
    QPushButton *cmdClose = nullptr;
    /// The section ID of each row of lstNotes.
    QList<qint64> NoteIds;

private:
    void createControls();
    void fillList();
    void goToSelected();

    frmMain *m_main;
};
