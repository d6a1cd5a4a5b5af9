#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class RecordSource;

/// \brief The reader's notes taken together: listed, written to a file, read
/// back from one and merged into the book.
namespace notescollection {

/// \brief What identifies the text a note was written beside, across editions
/// and files: the key of its section's text and of the texts on either side.
struct TextPlace {
    quint64 key = 0;
    /// The previous and the next section's keys; nothing at either end of the book.
    std::optional<quint64> after;
    std::optional<quint64> before;

    friend bool operator==(const TextPlace &, const TextPlace &) = default;
};

/// One section with a note.
struct Entry {
    qint64 id = 0;
    int page = 0;
    /// The section's first words, on one line.
    QString sectionStart;
    QString note;
    /// Where the note stands by text; nothing for a file that does not say.
    std::optional<TextPlace> place;
    /// The part of the book the section belongs to ("Part One"); empty when it has none.
    QString part;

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
/// query is shown, each with the place of its text. A note counts when it holds
/// anything but blanks (a cleared note is kept as one blank).
Read readNotes(const RecordSource &source);

/// \brief A note's first line that holds more than blanks, at most \a length characters, for a list.
QString noteStart(const QString &note, int length = 70);

/// \brief The notes as a text file, to keep or to read back: a heading, then
/// for each note a line "Section <ID>, page <page> (<part>): <first words>..."
/// (the part when the section has one; the first words cut at a word), a line
/// "  [text <key> after <key> before <key>]" naming the text it stands beside
/// (when known), and the note's lines each indented by four blanks. Lines end
/// in CR LF. An intro, when given, stands on the lines after the heading (a
/// reading ignores it).
QString notesText(const QList<Entry> &entries, const QDate &date, const QString &intro = QString());

/// \brief The notes as a web page (HTML, UTF-8): each note under the heading
/// the text file gives it (section, page, part) and the first words of its section.
QString notesHtml(const QList<Entry> &entries, const QDate &date);

/// The notes of a notes text file, and the lines that were none of its parts.
struct FileNotes {
    /// Each entry as written; an ID that is no section number reads as 0.
    QList<Entry> entries;
    /// Numbers (from 1) of the lines that are neither a heading, a place, nor a note's line.
    QList<int> unreadableLines;
};

/// \brief The notes of a text file written by notesText, by this version or an
/// earlier one; nothing (and the reason in *error) when the text is no such file.
std::optional<FileNotes> parseNotesText(const QString &text, QString *error);

} // namespace notescollection
