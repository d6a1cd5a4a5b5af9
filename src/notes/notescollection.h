#pragma once

#include "bookdb/bookhighlights.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Book;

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

/// \brief A highlight's sentence as the files give it (on one line, the
/// words marked: textaround::markedSentence), known by the highlight's place and words.
struct HighlightSentence {
    int start = 0;
    int length = 0;
    QString words;
    QString sentence;

    friend bool operator==(const HighlightSentence &, const HighlightSentence &) = default;
};

/// One section with a note, highlights, or both.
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
    /// The section's highlights in reading order, as a file holds them: no row
    /// ID, the section ID the entry's own.
    QList<bookhighlights::Highlight> highlights = {};
    /// The heading's "Section <ID>, page <page>" as a file wrote it, when its
    /// ID or page is no number this program writes (0 or less, too large):
    /// written again as it stood. Empty for every other entry.
    QString writtenHeading = {};
    /// The sentences of those highlights that stand in more of a sentence
    /// than their own words, as the book or a file gave them.
    QList<HighlightSentence> sentences = {};

    friend bool operator==(const Entry &, const Entry &) = default;
};

/// The sentence an entry gives for one of its highlights; empty when it gives none.
QString sentenceOf(const Entry &entry, const bookhighlights::Highlight &highlight);

/// \brief The sentence of \a highlight in its section's text \a body, where
/// its words stand there in more of a sentence than their own; nothing otherwise.
std::optional<HighlightSentence> sentenceIn(const QString &body, const bookhighlights::Highlight &highlight);

/// A section's first words as the files give them: textaround::sectionStart, SectionStartLength characters at most.
QString sectionStartOf(const QString &body);

/// How many characters of a section's text stand for it in the lists and files.
constexpr int SectionStartLength = 70;

/// What reading the notes gave.
struct Read {
    QList<Entry> entries;
    /// Why they could not be read (another program holds the book, a damaged file); empty when read.
    QString error;
};

/// \brief Every section of the book that has a note or a highlight, in reading
/// order, whatever query is shown, each with the place of its text, its first
/// words (textaround::sectionStart) and the sentence of each highlight. A note
/// counts when it holds anything but blanks (a cleared note is kept as one
/// blank); a section with highlights alone has an empty note.
Read readNotes(const Book &book);

/// \brief A note's first line that holds more than blanks, at most \a length characters, for a list.
QString noteStart(const QString &note, int length = 70);

/// \brief The notes as a text file, to keep or to read back: a heading, then
/// for each note a line "Section <ID>, page <page> (<part>): <first words>..."
/// (the part when the section has one; the first words cut at a word), a line
/// "  [text <key> after <key> before <key>]" naming the text it stands beside
/// (when known), a line for each highlight of the section (highlightLine), and
/// the note's lines each indented by four blanks. Lines end in CR LF. An intro,
/// when given, stands on the lines after the heading (a reading ignores it).
QString notesText(const QList<Entry> &entries, const QDate &date, const QString &intro = QString());

/// \brief A highlight as the text file gives it, indented by two blanks as
/// the place line is (so that no reading takes it into a note):
/// "  [highlight <colour> at <start> length <length> words "<words>" in "<sentence>" note "<note>"]",
/// the sentence (its words marked) and the note left out when empty. The
/// texts are quoted, with a backslash before a quote or a backslash, and line
/// breaks, tabs and other control characters written as \n, \r, \t and
/// \uXXXX: the line reads back exactly what was written.
QString highlightLine(const bookhighlights::Highlight &highlight, const QString &sentence = QString());
/// \brief The highlight of a line highlightLine wrote (by this version, or
/// an earlier one without the sentence), its section ID 0, and its sentence in
/// *sentence (empty when the line gives none); nothing for any other line.
std::optional<bookhighlights::Highlight> highlightFromLine(const QString &line, QString *sentence = nullptr);

/// \brief The notes as a web page (HTML, UTF-8): each note under the heading
/// the text file gives it (section, page, part) and the first words of its
/// section, after the section's highlights (each in its sentence, colour and note).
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

/// \brief Reads the notes of a notes text file a line at a time, as
/// parseNotesText reads the whole text: a file of any size holds no more in
/// memory than its notes.
class NotesTextParser {
public:
    NotesTextParser();
    /// The file's next line, without its line break.
    void addLine(const QString &line);
    /// The notes of every line given; nothing (and the reason in *error) when
    /// the first line shows the text is no notes file.
    std::optional<FileNotes> finish(QString *error);

private:
    void finishEntry();

    QRegularExpression m_header;
    FileNotes m_read;
    /// The current entry's lines of its note, as written.
    QStringList m_body;
    qsizetype m_lineNumber = 0;
    bool m_isNotesFile = false;
    bool m_inEntry = false;
    /// The lines after the heading up to the first entry are its intro.
    bool m_introOver = false;
};

/// \brief The notes of the notes text file at \a path, read and parsed a line
/// at a time, with what parseNotesText gives for its whole text. \a progress,
/// when given, is told the share of the file read (0 to 100). When \a
/// cancelled says so, reading stops: nothing is returned and *error is empty.
/// A file that cannot be read or is not UTF-8 text gives nothing, with the
/// reason in *error.
std::optional<FileNotes> readNotesFile(const QString &path, QString *error,
                                       const std::function<void(int)> &progress = {},
                                       const std::function<bool()> &cancelled = {});

} // namespace notescollection
