#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class RecordSource;

/// \brief The reader's notes taken together: listed, written to a file, read
/// back from one and merged into the book.
namespace notescollection {

/// One section with a note.
struct Entry {
    qint64 id = 0;
    int page = 0;
    /// The section's first words, on one line.
    QString sectionStart;
    QString note;

    friend bool operator==(const Entry &, const Entry &) = default;
};

/// How many characters of a section's text stand for it in the lists and files.
constexpr int SectionStartLength = 70;

/// What reading the notes gave.
struct Read {
    QList<Entry> entries;
    /// Why they could not be read (another program holds the book, a damaged file); empty when read.
    QString error;
};

/// \brief Every section of the book that has a note, in reading order, whatever
/// query is shown. A note counts when it has more than one character (a
/// cleared note is kept as one blank).
Read readNotes(const RecordSource &source);

/// \brief Every section's note by ID (null for a section without one), for
/// planning an import; nothing (and the reason in *error) when the book cannot be read.
std::optional<QMap<qint64, std::optional<QString>>> notesById(const RecordSource &source, QString *error);

/// \brief A note's first line, at most \a length characters, for a list.
QString noteStart(const QString &note, int length = 70);

/// \brief The notes as a text file, to keep or to read back: a heading, then
/// for each note a line "Section <ID>, page <page>: <first words>" and the
/// note's lines each indented by four blanks. Lines end in CR LF. An intro,
/// when given, stands on the lines after the heading (a reading ignores it).
QString notesText(const QList<Entry> &entries, const QDate &date, const QString &intro = QString());

/// \brief The notes as a web page (HTML, UTF-8): each note under its page and
/// the first words of its section.
QString notesHtml(const QList<Entry> &entries, const QDate &date);

/// A note read back from a notes text file.
struct FileNote {
    qint64 id = 0;
    QString note;

    friend bool operator==(const FileNote &, const FileNote &) = default;
};

/// \brief The notes of a text file written by notesText; nothing (and the
/// reason in *error) when the text is no such file.
std::optional<QList<FileNote>> parseNotesText(const QString &text, QString *error);

/// The line that stands between a note already in the book and a different one imported beside it.
extern const QString ImportedMarker;

/// \brief What importing notes will do: the notes to store, and how many of
/// each kind there were.
struct ImportPlan {
    QMap<qint64, QString> toStore;
    /// Set where the section had no note of its own.
    int added = 0;
    /// Kept beside a different note already in the book, after ImportedMarker.
    int keptBeside = 0;
    /// The same note (or one already holding it) was in the book: nothing to do.
    int alreadyThere = 0;
    /// Their sections are not in the book: left out.
    int notFound = 0;
};

/// \brief Plans importing \a imported into a book whose notes by section ID
/// are \a current (every section present, with a null text for no note). A
/// note already in the book is never replaced: a different imported one is
/// kept beside it.
ImportPlan planImport(const QMap<qint64, std::optional<QString>> &current, const QList<FileNote> &imported);

/// The message that tells what an import did.
QString importMessage(const QString &path, const ImportPlan &plan);

} // namespace notescollection
