/*
 * Stores and reads the highlights a book keeps in its table tblHighlights, and finds highlighted
 * words again in a text that may have changed. No state is held between calls: each database
 * function works on the connection it is given. The reads share one column list and one row
 * reader, and give either every row or none with the reason. The first add creates the table, so
 * the reads take a missing one as a book without highlights. The writes begin no transaction
 * themselves; a caller that needs several to stand or fall together must open one around them.
 */
#include "bookdb/bookhighlights.h"

#include "bookdb/sectionalignment.h"

#include <array>
#include <cstdlib>

namespace bookhighlights {

namespace {

// In the order of Colour's values, since colourName indexes by the value and colourFromName casts
// the index back. The names are also what the Colour column stores: a renamed one would make rows
// stored before read as yellow.
const std::array<QString, ColourCount> ColourNames{QStringLiteral("Yellow"), QStringLiteral("Green"),
                                                   QStringLiteral("Pink"), QStringLiteral("Blue")};

/// The columns every read takes, in the order readHighlight expects them.
const QString Columns = QStringLiteral("h.HighlightID, h.SectionID, h.Start, h.Length, h.Colour, h.Words, h.Note");

/// Whether the book has the highlights' table; a book that cannot be asked
/// (another program holds it) says why in *error, and has none.
bool hasTable(sqlite3 *db, QString *error = nullptr) { return sqlite::hasTable(db, "tblHighlights", error); }

// Takes columns 0 to 6 by position, so any change to Columns must be made here too. A colour name
// that is not known reads as yellow rather than losing the highlight.
Highlight readHighlight(const sqlite::Statement &select)
{
    Highlight highlight;
    highlight.rowId = select.columnInt(0);
    highlight.sectionId = select.columnInt(1);
    highlight.start = int(select.columnInt(2));
    highlight.length = int(select.columnInt(3));
    highlight.colour = colourFromName(select.columnText(4)).value_or(Colour::Yellow);
    highlight.words = select.columnText(5);
    highlight.note = select.columnText(6);
    return highlight;
}

// A read that broke off gives none of its rows, so that a caller never takes a part of the
// highlights for all of them.
template<typename Row>
void finishRead(sqlite3 *db, const sqlite::Statement &select, QList<Row> &rows, QString &error)
{
    if (select.readToTheEnd())
        return;
    rows.clear();
    error = sqlite::explainedError(db, select.error());
}

// Always false, so that a write can end in "exec() || failWith(...)" and fill in the reason only
// on failure.
bool failWith(sqlite3 *db, const sqlite::Statement &statement, QString *error)
{
    if (error)
        *error = sqlite::explainedError(db, statement.error());
    return false;
}

} // namespace

QColor background(bookhighlights::Colour colour)
{
    switch (colour) {
    case Colour::Yellow:
        return QColor(0xff, 0xe5, 0x6b);
    case Colour::Green:
        return QColor(0xa8, 0xe6, 0x9f);
    case Colour::Pink:
        return QColor(0xf8, 0xb4, 0xd0);
    case Colour::Blue:
        return QColor(0xa9, 0xd3, 0xff);
    }
    // Reached only by a value outside the enumeration, which gets yellow as an unknown name does.
    return QColor(0xff, 0xe5, 0x6b);
}

QColor textColour() { return QColor(0x1a, 0x1a, 0x1a); }

QString colourName(Colour colour) { return ColourNames.at(std::size_t(colour)); }

std::optional<Colour> colourFromName(const QString &name)
{
    for (std::size_t i = 0; i < ColourNames.size(); ++i)
        if (name.compare(ColourNames[i], Qt::CaseInsensitive) == 0)
            return Colour(i);
    return std::nullopt;
}

namespace {

/// The highlights a condition on the table (h) picks, with its values bound in order, in reading order.
Read readWhere(sqlite3 *db, const QString &condition, const QList<qint64> &values)
{
    Read read;
    if (!db) {
        read.error = sqlite::NotOpenMessage;
        return read;
    }
    if (!hasTable(db, &read.error))
        return read;
    sqlite::Statement select(db,
                             QStringLiteral("SELECT %1 FROM tblHighlights h %2 "
                                            "ORDER BY h.SectionID, h.Start, h.HighlightID")
                                 .arg(Columns, condition));
    for (int i = 0; i < values.size(); ++i)
        select.bindInt(i + 1, values[i]);
    while (select.step())
        read.highlights.append(readHighlight(select));
    finishRead(db, select, read.highlights, read.error);
    return read;
}

} // namespace

Read inSections(sqlite3 *db, const QList<qint64> &sectionIds)
{
    // The condition that picks nothing still goes through readWhere, so a book that is not open is
    // reported even when no section is asked for.
    if (sectionIds.isEmpty())
        return readWhere(db, QStringLiteral("WHERE 0"), {});
    // One mark for each section: three IDs give "IN (?,?,?)".
    const QStringList marks(sectionIds.size(), QStringLiteral("?"));
    return readWhere(db, QStringLiteral("WHERE h.SectionID IN (%1)").arg(marks.join(u',')), sectionIds);
}

Read all(sqlite3 *db) { return readWhere(db, QString(), {}); }

PlacedRead placed(sqlite3 *db, bool withBody)
{
    PlacedRead read;
    if (!db) {
        read.error = sqlite::NotOpenMessage;
        return read;
    }
    if (!hasTable(db, &read.error))
        return read;
    // A highlight whose section is no longer in the book has nothing to stand beside: it is left out.
    // The section's text and its neighbours' are read for their keys, which place it in another edition.
    const QString texts = withBody
        ? QStringLiteral(", m.body, "
                         "(SELECT body FROM tblMain p WHERE p.ID < m.ID ORDER BY p.ID DESC "
                         "LIMIT 1), "
                         "(SELECT body FROM tblMain n WHERE n.ID > m.ID ORDER BY n.ID LIMIT 1)")
        : QString();
    sqlite::Statement select(db,
                             QStringLiteral("SELECT %1, m.page, m.roman%2 "
                                            "FROM tblHighlights h JOIN tblMain m ON m.ID = h.SectionID "
                                            "ORDER BY h.SectionID, h.Start, h.HighlightID")
                                 .arg(Columns, texts));
    // The subquery gives NULL where there is no neighbour, before the first section and after the
    // last; that stays apart from the key of an empty text.
    const auto key = [&select](int column) {
        return select.columnIsNull(column)
            ? std::nullopt
            : std::optional<quint64>(sectionalignment::textKey(select.columnBytes(column)));
    };
    // Highlights of one section follow each other: its keys are worked out once.
    qint64 lastSection = 0;
    // Columns 0 to 6 are the highlight's, so the page is 7, the part 8, and the texts, when asked
    // for, 9 to 11.
    while (select.step()) {
        Placed placed;
        placed.highlight = readHighlight(select);
        placed.page = int(select.columnInt(7));
        placed.part = select.columnText(8).trimmed();
        if (!withBody) {
            // A list needs neither the text nor the keys.
        } else if (!read.highlights.isEmpty() && lastSection == placed.highlight.sectionId) {
            const Placed &previous = read.highlights.constLast();
            placed.body = previous.body;
            placed.key = previous.key;
            placed.previousKey = previous.previousKey;
            placed.nextKey = previous.nextKey;
        } else {
            placed.body = select.columnText(9);
            placed.key = sectionalignment::textKey(select.columnBytes(9));
            placed.previousKey = key(10);
            placed.nextKey = key(11);
        }
        lastSection = placed.highlight.sectionId;
        read.highlights.append(placed);
    }
    finishRead(db, select, read.highlights, read.error);
    return read;
}

bool ensureTable(sqlite3 *db, QString *error)
{
    QString message;
    if (sqlite::execute(db,
                        "CREATE TABLE IF NOT EXISTS tblHighlights(HighlightID INTEGER PRIMARY KEY, "
                        "SectionID INTEGER NOT NULL, Start INTEGER NOT NULL, Length INTEGER NOT NULL, "
                        "Colour TEXT NOT NULL, Words TEXT NOT NULL, Note TEXT NOT NULL DEFAULT '');"
                        "CREATE INDEX IF NOT EXISTS idx_highlights_section ON tblHighlights(SectionID, Start)",
                        &message))
        return true;
    if (error)
        *error = sqlite::explainedError(db, message);
    return false;
}

std::optional<qint64> add(sqlite3 *db, const Highlight &highlight, QString *error)
{
    // The row ID is the connection's latest insert, so it must be asked for before anything else
    // is inserted.
    if (!addAll(db, {highlight}, error))
        return std::nullopt;
    return sqlite3_last_insert_rowid(db);
}

// Stops at the first insert that fails. The rows before it stay inserted, and their IDs in rowIds,
// until the caller rolls its transaction back.
bool addAll(sqlite3 *db, const QList<Highlight> &highlights, QString *error, QList<qint64> *rowIds)
{
    if (!ensureTable(db, error))
        return false;
    sqlite::Statement insert(db,
                             QStringLiteral("INSERT INTO tblHighlights(SectionID, Start, Length, Colour, Words, "
                                            "Note) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const Highlight &highlight : highlights) {
        // SQLite refuses new values on a statement that has run until it is reset.
        insert.reset();
        insert.bindInt(1, highlight.sectionId);
        insert.bindInt(2, highlight.start);
        insert.bindInt(3, highlight.length);
        insert.bindText(4, colourName(highlight.colour));
        insert.bindText(5, highlight.words);
        insert.bindText(6, highlight.note);
        if (!insert.exec())
            return failWith(db, insert, error);
        if (rowIds)
            rowIds->append(sqlite3_last_insert_rowid(db));
    }
    return true;
}

// A row ID that matches nothing is no error to SQLite: the statement runs and deletes no row.
bool remove(sqlite3 *db, qint64 rowId, QString *error)
{
    sqlite::Statement erase(db, QStringLiteral("DELETE FROM tblHighlights WHERE HighlightID = ?"));
    erase.bindInt(1, rowId);
    return erase.exec() || failWith(db, erase, error);
}

bool setNote(sqlite3 *db, qint64 rowId, const QString &note, QString *error)
{
    sqlite::Statement update(db, QStringLiteral("UPDATE tblHighlights SET Note = ? WHERE HighlightID = ?"));
    update.bindText(1, note);
    update.bindInt(2, rowId);
    return update.exec() || failWith(db, update, error);
}

bool setColour(sqlite3 *db, qint64 rowId, Colour colour, QString *error)
{
    sqlite::Statement update(db, QStringLiteral("UPDATE tblHighlights SET Colour = ? WHERE HighlightID = ?"));
    update.bindText(1, colourName(colour));
    update.bindInt(2, rowId);
    return update.exec() || failWith(db, update, error);
}

bool removeAll(sqlite3 *db, QString *error)
{
    if (!hasTable(db))
        return true;
    sqlite::Statement erase(db, QStringLiteral("DELETE FROM tblHighlights"));
    return erase.exec() || failWith(db, erase, error);
}

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

/// The words split at their runs of blanks and line breaks.
QList<QStringView> wordPieces(QStringView words)
{
    // The pieces are views into words, which must outlive them. Blanks at the end leave from equal
    // to to and add no empty piece: " a  b\n" gives "a" and "b".
    QList<QStringView> pieces;
    qsizetype from = 0;
    while (from < words.size()) {
        while (from < words.size() && isBlank(words[from]))
            ++from;
        qsizetype to = from;
        while (to < words.size() && !isBlank(words[to]))
            ++to;
        if (to > from)
            pieces.append(words.mid(from, to - from));
        from = to;
    }
    return pieces;
}

/// Where the pieces stand in body from start on, any run of blanks between
/// two of them: the end of the last; -1 when they do not.
qsizetype piecesEnd(QStringView body, qsizetype start, const QList<QStringView> &pieces)
{
    // The first piece is taken as already found at start. For "in the end" in "in the\n  end" from
    // 0, at goes 2, 3, 6, 9 and ends at 12.
    qsizetype at = start + pieces.constFirst().size();
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        const qsizetype blanksFrom = at;
        while (at < body.size() && isBlank(body[at]))
            ++at;
        // At least one blank must part two pieces. The last piece may still end inside a longer
        // word, as "end" does in "ending".
        if (at == blanksFrom || !body.mid(at).startsWith(pieces[k]))
            return -1;
        at += pieces[k].size();
    }
    return at;
}

} // namespace

std::optional<Span> placeWords(const QString &body, const QString &words, int formerStart)
{
    // Also ensures that wordPieces gives at least one piece, which constFirst needs.
    if (words.trimmed().isEmpty())
        return std::nullopt;
    // An unchanged text keeps the highlight exactly where it was, even if the same words stand
    // elsewhere too.
    if (formerStart >= 0 && QStringView(body).mid(formerStart, words.size()) == words)
        return Span{formerStart, int(words.size())};
    // The words with any run of blanks and line breaks between them matching
    // any other such run; found by hand, as a pattern of a highlighted section's
    // length is too large to compile.
    const QList<QStringView> pieces = wordPieces(words);
    std::optional<Span> nearest;
    qsizetype from = 0;
    for (qsizetype start = body.indexOf(pieces.constFirst(), from); start >= 0;
         start = body.indexOf(pieces.constFirst(), from)) {
        const qsizetype end = piecesEnd(body, start, pieces);
        if (end < 0) {
            // Goes on one character later, as the true place may begin within the stretch just
            // tried: "a b" in "a a b" fails at 0 and is found at 2.
            from = start + 1;
            continue;
        }
        // The length is that of the stretch in body, which differs from the words' own when the
        // blanks between them do.
        const Span span{int(start), int(end - start)};
        // Of two equally near places the earlier stays: with a former start of 50 and matches at
        // 20, 45 and 55, the one at 45 is kept.
        if (!nearest || std::abs(span.start - formerStart) < std::abs(nearest->start - formerStart))
            nearest = span;
        from = end;
    }
    return nearest;
}

QString wordsOnOneLine(const QString &words, int length)
{
    // The dots come on top of length: "one  two\nthree" cut to 5 gives "one t...", eight
    // characters.
    const QString line = words.simplified();
    return line.size() > length ? line.left(length) + QStringLiteral("...") : line;
}

} // namespace bookhighlights
