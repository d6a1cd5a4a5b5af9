#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

/// \brief The note search window: asks for the sections whose note holds a
/// text, first, next or previous, to be shown.
///
/// As a window of its own it opens in the top right corner of the screen; held
/// in a panel beside the page, the panel places it. It stays beside the reader
/// across any number of searches and keeps nothing but the text of its box.
/// Enter runs Find First, Esc closes it.
class frmNoteSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmNoteSearch(QWidget *parent);

    QLabel *lblNoteSearch = nullptr;
    QLineEdit *txtNoteSearch = nullptr;
    QList<QPushButton *> cmdNoteSearch;
    enum NoteSearchButton { NoteFindFirst, NoteClose, NoteFindNext, NoteFindPrevious };

    void cmdNoteSearch_Click(int index);

Q_SIGNALS:
    /// \brief The reader asked for the first, next or previous section
    /// (NoteSearchButton) whose note holds \a text, among those in reach.
    void searchWanted(const QString &text, int button);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeTopRight();

    bool m_placed = false;
};
