#pragma once

#include <QHash>
#include <QRect>
#include <QSet>
#include <QWidget>
#include <optional>

class Book;
class NotePane;
class PagePane;
class ReadingPlace;

/// A note as a tooltip shows it: its lines broken between words to a
/// readable width, and no markup read into it.
QString noteTipText(const QString &note);

/// \brief The margin left of the page: a mark beside the first line of each
/// section of the page that has a note, and the section the note pane
/// belongs to drawn as current.
///
/// Clicking a mark gives the note pane to its section; resting the pointer
/// on one shows the note. The marks follow every note stored (typed,
/// cleared, imported) and the pane's text as it is typed. The page's text is
/// not touched: the marks are drawn in a margin of their own.
class NoteMarks : public QWidget {
    Q_OBJECT
public:
    NoteMarks(Book &book, const ReadingPlace &place, PagePane &page, NotePane &note);

    /// A mark as it stands in the margin.
    struct Drawn {
        qint64 section = 0;
        QRect rect;
        bool note = false;
        bool current = false;
    };
    /// The marks in sight, top to bottom, in the margin's coordinates.
    QList<Drawn> drawn() const;

Q_SIGNALS:
    /// A mark was clicked: the note pane now holds its section's note.
    void noteTaken();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void pageComposed();
    void notesStored(const QList<qint64> &ids);
    /// The pane's own section follows its text as typed.
    void followPane();
    void fitToFont();
    int markSize() const;
    std::optional<Drawn> markAt(const QPoint &point) const;
    QString noteOf(qint64 section) const;

    Book &m_book;
    const ReadingPlace &m_place;
    PagePane &m_page;
    NotePane &m_note;
    /// The notes of the page's sections as read.
    QHash<qint64, QString> m_notes;
    QSet<qint64> m_withNote;
    /// The section the note pane belongs to.
    qint64 m_paneSection = 0;
};
