#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class frmMain;

/// \brief The note search window: finds the sections whose note holds a
/// text, first, next or previous, and moves the reader to them.
///
/// It opens in the top right corner of the screen, stays beside the reader
/// across any number of searches and keeps nothing but the text of its box.
/// Enter runs Find First, Esc closes it.
class frmNoteSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmNoteSearch(frmMain *main);

    QLabel *lblNoteSearch = nullptr;
    QLineEdit *txtNoteSearch = nullptr;
    QList<QPushButton *> cmdNoteSearch;
    enum NoteSearchButton { NoteFindFirst, NoteClose, NoteFindNext, NoteFindPrevious };

    void cmdNoteSearch_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeTopRight();

    frmMain *m_main;
    bool m_placed = false;
};
