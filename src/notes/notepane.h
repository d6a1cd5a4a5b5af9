#pragma once

#include "bookdb/answer.h"

#include <QObject>
#include <QString>
#include <optional>

class Book;
class QTimer;
class QWidget;
class TextBox;

/// \brief The note pane: the note of the section the page begins with, and
/// every moment what the user typed there is stored.
///
/// The pane stores its own text in the book: a pause's length after the first
/// edit not yet stored (typing that never pauses is stored as it goes on),
/// when the focus leaves it, when the window or the program loses the focus,
/// before it is given another section, and before the window closes. A note
/// the book cannot take is kept by the book and stored at the next of those
/// moments; the user is told once. A section whose note could not be read
/// takes no typing: nothing may be stored in place of a note that is unknown.
/// The reader may give the pane to another section of the page (takeSection);
/// a move gives it back to the page's first.
class NotePane : public QObject {
    Q_OBJECT
public:
    /// \a pane is the window's note box; \a window the window it stands in.
    NotePane(Book &book, TextBox *pane, QWidget *window);
    ~NotePane() override;

    TextBox *box() const { return m_pane; }
    /// The section the pane holds the note of; 0 while none.
    qint64 section() const { return m_id; }

    /// \brief Shows the note of section \a id as it was read (nothing when
    /// there is none), or no note when it is not \a known.
    void show(qint64 id, const std::optional<QString> &note, bool known);
    /// \brief A note of the section shown was stored by other means (an
    /// import): shown at once, as long as nothing typed waits to be stored.
    void storedElsewhere(qint64 id, const std::optional<QString> &note);
    /// \brief Gives the pane to section \a id: what was typed for the section
    /// before is stored first, as a move does, then the note of \a id is read
    /// and shown. A book that cannot be read just then changes nothing.
    Done takeSection(qint64 id);
    /// \brief Whether the pane holds a note as it stands, typed or not yet
    /// stored: any character but blanks and line breaks. Asked at every key,
    /// it reads the pane's characters only up to the first such one.
    bool holdsNote() const;

    /// \brief Stores what was typed now, and tries the notes kept after a failed
    /// store again; false when a note is left unstored.
    bool storeNow();
    /// \brief Before the window closes: true when every note is stored, or the
    /// user chose to let an unsaved one go; false keeps the window open.
    bool storedBeforeClosing();
    /// Stops watching the window: it is being taken down.
    void stop();

Q_SIGNALS:
    /// A note could not be stored because the book can only be read (told by the window, once).
    void readOnlyBookRefused();
    /// The pane now belongs to section \a id, whether its note could be read or not.
    void sectionShown(qint64 id);
    /// The pane's text changed, by typing or by a note shown.
    void edited();

private:
    void watch(QWidget *window);
    /// Stores an edit a pause's length after the first edit not yet stored.
    void storeSoon();
    /// An exactly empty pane becomes one blank, stored like an edit.
    void applyEmptyNoteRule();
    void tellFailure(const QString &reason);

    Book &m_book;
    TextBox *m_pane;
    QTimer *m_pause = nullptr;
    QObject *m_watcher = nullptr;
    qint64 m_id = 0;
    bool m_stopped = false;
    /// Set while a failed store is told or closing asks about it: no further store is tried meanwhile.
    bool m_failureShown = false;
};
