#pragma once

#include "bookdb/sqlite.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// \brief The passages the reader highlighted, kept in a table of their own
/// in the user's copy of the book (tblHighlights), never in the book table.
///
/// A highlight belongs to one section: it covers a run of that section's text
/// (offsets count a CR LF pair as two characters, as the page pane does) and
/// keeps the words it covered, so that it can find them again when the
/// section's text moves or changes (a new edition, notes read from a file).
/// A book that was never highlighted has no table: it is made with the first
/// highlight.
namespace bookhighlights {

/// The colours a highlight may have, in the order the menus offer them.
enum class Colour { Yellow, Green, Pink, Blue };
constexpr int ColourCount = 4;

/// \brief A highlight's background. The four are light and far apart, and
/// their text is drawn dark (textColour), so each reads the same on the
/// default dark blue page as on a light one.
QColor background(Colour colour);
/// The text colour over every highlight.
QColor textColour();

/// "Yellow", "Green"...: a colour's name in menus and in the notes' files.
QString colourName(Colour colour);
/// The colour of a name colourName gives (any case); nothing for another text.
std::optional<Colour> colourFromName(const QString &name);

struct Highlight {
    /// The highlight's own row; 0 for one not yet stored.
    qint64 rowId = 0;
    qint64 sectionId = 0;
    /// Where the words stand in the section's text.
    int start = 0;
    int length = 0;
    Colour colour = Colour::Yellow;
    /// The words covered, as they stood when highlighted.
    QString words;
    /// The reader's short note on the highlight; empty when it has none.
    QString note;

    friend bool operator==(const Highlight &, const Highlight &) = default;
};

/// Highlights read, or why they could not be.
struct Read {
    /// In reading order: by section, then by where they start.
    QList<Highlight> highlights;
    /// Another program holds the book, a damaged file, the book not open; empty when read.
    QString error;
};

/// \brief The highlights of the sections asked for (a page's), in reading
/// order. A book without highlights reads none, without error.
Read inSections(sqlite3 *db, const QList<qint64> &sectionIds);

/// \brief Every highlight of the book, in reading order.
Read all(sqlite3 *db);

/// A highlight with what places its section by text in any edition of the book.
struct Placed {
    Highlight highlight;
    int page = 0;
    /// The part of the book ("Part One"), empty when the section has none.
    QString part;
    /// The section's whole text, when asked for.
    QString body;
    /// The keys (sectionalignment::textKey) of the section's text and of the
    /// texts on either side, as a note is placed; nothing at either end of the book.
    quint64 key = 0;
    std::optional<quint64> previousKey = {};
    std::optional<quint64> nextKey = {};
};

struct PlacedRead {
    QList<Placed> highlights;
    QString error;
};

/// \brief Every highlight with its section's page and part, in reading order;
/// with \a withBody also the section's text and the keys that place it,
/// which take reading the section and its neighbours (a list needs neither).
PlacedRead placed(sqlite3 *db, bool withBody = true);

// Writing. Each runs inside a transaction the caller holds, and is false (the
// engine's message, explained, in *error) when the book would not take it: the
// caller rolls back.

/// \brief Makes the highlights' table when the book has none yet.
bool ensureTable(sqlite3 *db, QString *error);
/// \brief Stores a new highlight; its row ID, or nothing on failure.
std::optional<qint64> add(sqlite3 *db, const Highlight &highlight, QString *error);
/// \brief Stores several highlights (rowId is ignored), for a file read, an
/// edition taken or a change undone; their new row IDs, in order, to \a rowIds when asked.
bool addAll(sqlite3 *db, const QList<Highlight> &highlights, QString *error, QList<qint64> *rowIds = nullptr);
bool remove(sqlite3 *db, qint64 rowId, QString *error);
bool setNote(sqlite3 *db, qint64 rowId, const QString &note, QString *error);
bool setColour(sqlite3 *db, qint64 rowId, Colour colour, QString *error);
/// \brief Removes every highlight (a new edition's copy starts from those carried over).
bool removeAll(sqlite3 *db, QString *error);

/// Where a highlight's words stand in a section's text.
struct Span {
    int start = 0;
    int length = 0;

    friend bool operator==(const Span &, const Span &) = default;
};

/// \brief Finds a highlight's words in a section's text, which may have
/// changed since: where they stood, else the occurrence nearest to it. Blanks
/// and line breaks between words may differ, as they may between editions
/// of one text. Nothing when the words are no longer in the text.
std::optional<Span> placeWords(const QString &body, const QString &words, int formerStart);

/// \brief A highlight's words on one line, for a list: line breaks and runs of
/// blanks made one blank, cut at \a length characters with "...".
QString wordsOnOneLine(const QString &words, int length = 70);

} // namespace bookhighlights
