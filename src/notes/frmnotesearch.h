#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class RecordSource;

/// \brief The note search window: finds the sections whose note holds a
/// text, first, next or previous, and moves the reader to them.
///
/// It opens in the top right corner of the screen, stays beside the reader
/// across any number of searches and keeps nothing but the text of its box.
/// Enter runs Find First, Esc closes it.
class frmNoteSearch : public QDialog {
    Q_OBJECT
public:
    /// source: the reader's record source, moved to the sections found.
    frmNoteSearch(RecordSource &source, QWidget *parent);

    QLabel *lblNoteSearch = nullptr;
    QLineEdit *txtNoteSearch = nullptr;
    QList<QPushButton *> cmdNoteSearch;
    enum NoteSearchButton { NoteFindFirst, NoteClose, NoteFindNext, NoteFindPrevious };

    void cmdNoteSearch_Click(int index);

Q_SIGNALS:
    /// A section whose note holds text is shown: the note pane should select it.
    void noteFound(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeTopRight();

    RecordSource &m_source;
    bool m_placed = false;
};
