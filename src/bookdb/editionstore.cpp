/*
 * Reads what is needed to match one edition of the book with another, and writes what was carried
 * over into a new copy. The work is done by free functions that take a connection; EditionFile
 * opens a connection of its own and passes it to them. Its takeCarriedOver joins the writing steps
 * in one transaction, so a copy gets its notes, highlights, origin and news together or not at
 * all. The news then stays in the file until clearNews drops its table.
 */
#include "bookdb/editionstore.h"

#include "bookdb/booknotes.h"
#include "bookdb/bookschema.h"
#include "bookdb/booktiming.h"
#include "bookdb/sectionalignment.h"

#include <QCryptographicHash>
#include <QStringList>

namespace editionstore {

namespace {

using sqlite::failed;
using sqlite::hasTable;

// Packs the moves into one text column, in ascending order of the key: 3 to 5 and 8 to 9 become
// "3>5 8>9". movesFrom reads this form back, so the two must change together.
QString movesText(const QMap<qint64, qint64> &moves)
{
    QStringList pairs;
    for (auto move = moves.cbegin(); move != moves.cend(); ++move)
        pairs.append(QStringLiteral("%1>%2").arg(move.key()).arg(move.value()));
    return pairs.join(u' ');
}

// A piece that is not two whole numbers is skipped and the rest kept: "3>5 x>2 7" gives only 3 to
// 5.
QMap<qint64, qint64> movesFrom(const QString &text)
{
    QMap<qint64, qint64> moves;
    for (const QString &pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList sides = pair.split(u'>');
        bool fromOk = false;
        bool toOk = false;
        if (sides.size() == 2) {
            const qint64 from = sides[0].toLongLong(&fromOk);
            const qint64 to = sides[1].toLongLong(&toOk);
            if (fromOk && toOk)
                moves.insert(from, to);
        }
    }
    return moves;
}

} // namespace

// The ids, keys and pages grow together, one entry a section, so one index means the same section
// in all three. Notes are held by section ID instead. A failure at any step returns nothing rather
// than a part of the book.
std::optional<Sections> readSections(sqlite3 *db, QString *error, const std::function<void(int)> &progress)
{
    qint64 total = 0;
    {
        sqlite::Statement count(db, QStringLiteral("SELECT count(*) FROM tblMain"));
        if (!count.step()) {
            failed(db, count.error(), error);
            return std::nullopt;
        }
        total = count.columnInt(0);
    }
    Sections sections;
    sections.ids.reserve(total);
    sections.keys.reserve(total);
    sections.pages.reserve(total);
    sqlite::Statement select(db, QStringLiteral("SELECT ID, page, body, note FROM tblMain ORDER BY ID"));
    int told = -1;
    while (select.step()) {
        const qint64 id = select.columnInt(0);
        sections.ids.append(id);
        sections.pages.append(int(select.columnInt(1)));
        sections.keys.append(sectionalignment::textKey(select.columnBytes(2)));
        if (!select.columnIsNull(3)) {
            const QString note = select.columnText(3);
            // The same test as HasNoteSql, made here because every row is read anyway. A cleared
            // note, kept as one blank, is left out.
            if (isNote(note))
                sections.notes.insert(id, note);
        }
        if (progress && total > 0) {
            // Whole percents, told only when they change. Of 250 sections the first two give 0 and
            // the third gives 1; starting told at -1 lets the 0 be reported too.
            const int share = int(sections.ids.size() * 100 / total);
            if (share != told)
                progress(told = share);
        }
    }
    // A statement that failed also gives no rows, so this must be checked before the lists are
    // taken as complete.
    if (!select.isValid() || !select.error().isEmpty()) {
        failed(db, select.error(), error);
        return std::nullopt;
    }
    bookhighlights::Read highlights = bookhighlights::all(db);
    if (!highlights.error.isEmpty()) {
        // This text comes ready from the highlights' reader, so it is passed on as it is and not
        // through failed.
        if (error)
            *error = highlights.error;
        return std::nullopt;
    }
    sections.highlights = std::move(highlights.highlights);
    return sections;
}

// One entry a section in ID order, the order readSections uses, so the positions agree for the
// same book. A failure empties the list, since a shorter one would look complete.
QStringList openings(sqlite3 *db)
{
    QStringList openings;
    sqlite::Statement select(db, QStringLiteral("SELECT substr(body, 1, 140) FROM tblMain ORDER BY ID"));
    while (select.step())
        openings.append(select.columnText(0));
    if (!select.error().isEmpty())
        openings.clear();
    return openings;
}

// Nothing is returned both for an ID that is not in the table and for a read that failed; the
// caller cannot tell which.
std::optional<QString> body(sqlite3 *db, qint64 id)
{
    sqlite::Statement select(db, QStringLiteral("SELECT body FROM tblMain WHERE ID = ?"));
    select.bindInt(1, id);
    if (!select.step())
        return std::nullopt;
    return select.columnText(0);
}

// What an edition file reads and writes, on its connection.
namespace {

// Covers page, part label and text in ID order. Notes and the ID values stay out, so writing a
// note leaves the digest as it was.
std::optional<QString> textDigest(sqlite3 *db, QString *error)
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    sqlite::Statement select(db, QStringLiteral("SELECT page, roman, body FROM tblMain ORDER BY ID"));
    while (select.step()) {
        // Each field with its length, so that no two books give the same bytes.
        const QByteArray page = QByteArray::number(select.columnInt(0));
        // A NULL label and an empty one both have no bytes; the mark before them keeps them apart,
        // as "1:-" against "1:+". A page 12 goes in as "2:12".
        const QByteArrayView fields[] = {page, select.columnIsNull(1) ? QByteArrayView("-") : QByteArrayView("+"),
                                         select.columnBytes(1), select.columnBytes(2)};
        for (const QByteArrayView field : fields) {
            digest.addData(QByteArray::number(field.size()) + ':');
            digest.addData(field);
        }
    }
    if (!select.isValid() || !select.error().isEmpty()) {
        failed(db, select.error(), error);
        return std::nullopt;
    }
    return QString::fromLatin1(digest.result().toHex());
}

QString recordedOrigin(sqlite3 *db)
{
    // A book without this table is a normal case, so it is asked for first. No table, no row and a
    // failed read all give an empty text.
    if (!hasTable(db, "tblOrigin"))
        return QString();
    sqlite::Statement select(db, QStringLiteral("SELECT identity FROM tblOrigin LIMIT 1"));
    return select.step() ? select.columnText(0) : QString();
}

bool recordOrigin(sqlite3 *db, const QString &identity, QString *error)
{
    if (!sqlite::execute(db, OriginTableSql, error))
        return false;
    // These are prepared only after the table is made, as SQLite cannot prepare a statement on a
    // table that does not exist. Clearing first keeps a single row, which recordedOrigin relies on
    // when it reads one without an order.
    sqlite::Statement clear(db, QStringLiteral("DELETE FROM tblOrigin"));
    sqlite::Statement insert(db, QStringLiteral("INSERT INTO tblOrigin(identity) VALUES(?)"));
    insert.bindText(1, identity);
    if (!clear.exec())
        return failed(db, clear.error(), error);
    if (!insert.exec())
        return failed(db, insert.error(), error);
    return true;
}

bool writeNews(sqlite3 *db, const News &news, QString *error)
{
    if (!sqlite::execute(db, EditionNewsTableSql, error))
        return false;
    sqlite::Statement insert(db,
                             QStringLiteral("INSERT INTO tblEditionNews(message, folder, moves, token) "
                                            "VALUES(?, ?, ?, ?)"));
    insert.bindText(1, news.message);
    insert.bindText(2, news.folder);
    insert.bindText(3, movesText(news.moves));
    insert.bindText(4, news.token);
    return insert.exec() || failed(db, insert.error(), error);
}

// Reading leaves the news in place, so it is given again at each call until clearNews removes it.
std::optional<News> readNews(sqlite3 *db)
{
    if (!hasTable(db, "tblEditionNews"))
        return std::nullopt;
    sqlite::Statement select(db, QStringLiteral("SELECT message, folder, moves, token FROM tblEditionNews LIMIT 1"));
    if (!select.step())
        return std::nullopt;
    return News{select.columnText(0), select.columnText(1), movesFrom(select.columnText(2)), select.columnText(3)};
}

bool clearNews(sqlite3 *db, QString *error)
{
    // Having nothing to clear counts as success, so a second call does no harm.
    if (!hasTable(db, "tblEditionNews"))
        return true;
    return sqlite::execute(db, "DROP TABLE tblEditionNews", error);
}

} // namespace

// Waits for a lock as long as openWaitMs says, 5000 ms by default, not the short wait of the
// window's thread. The methods that write need forWriting set.
EditionFile::EditionFile(const QString &path, bool forWriting, QString *error)
    : m_db(sqlite::openFile(path, forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, bookTiming().openWaitMs,
                            error))
{
}

std::optional<Sections> EditionFile::readSections(QString *error, const std::function<void(int)> &progress) const
{
    // The namespace must be named: the bare name would find this member, which hides the free
    // function.
    return editionstore::readSections(m_db.get(), error, progress);
}

std::optional<QString> EditionFile::textDigest(QString *error) const
{
    return editionstore::textDigest(m_db.get(), error);
}

QStringList EditionFile::openings() const { return editionstore::openings(m_db.get()); }

std::optional<QString> EditionFile::body(qint64 id) const { return editionstore::body(m_db.get(), id); }

QString EditionFile::recordedOrigin() const { return editionstore::recordedOrigin(m_db.get()); }

bool EditionFile::recordOrigin(const QString &identity, QString *error)
{
    return editionstore::recordOrigin(m_db.get(), identity, error);
}

std::optional<News> EditionFile::readNews() const { return editionstore::readNews(m_db.get()); }

bool EditionFile::clearNews(QString *error) { return editionstore::clearNews(m_db.get(), error); }

// The section IDs in notes and highlights must already be those of this file, as they are stored
// unchanged. The steps are chained with &&, so the first that fails stops the rest and leads to
// the rollback.
bool EditionFile::takeCarriedOver(const QMap<qint64, QString> &notes,
                                  const QList<bookhighlights::Highlight> &highlights, const QString &origin,
                                  const News &news, QString *error)
{
    sqlite3 *db = m_db.get();
    // The copy is replaced by this file only after it is whole on the disk: journalled, and synced in full.
    if (!sqlite::execute(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE", error))
        return false;
    // The installed book holds no highlights of the reader's: any found in it are none of this copy's.
    if (booknotes::store(db, notes, error) && bookhighlights::removeAll(db, error)
        && (highlights.isEmpty() || bookhighlights::addAll(db, highlights, error))
        && editionstore::recordOrigin(db, origin, error) && editionstore::writeNews(db, news, error)
        && sqlite::execute(db, "COMMIT", error))
        return true;
    // Also needed when COMMIT itself fails, as that can leave the transaction open. No error is
    // asked for here, so the reason for the failure stays in *error.
    sqlite::execute(db, "ROLLBACK");
    return false;
}

} // namespace editionstore
