#include "bookdb/bodyindex.h"

#include "bookdb/likepattern.h"
#include "bookdb/sqlite.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace bodyindex {

namespace {

// Every trigram of the folded bodies; no columns sizes and no copy of the text.
const char *const CreateIndexSql = "CREATE VIRTUAL TABLE tblMain_fts USING fts5(body_folded, content='', columnsize=0, "
                                   "tokenize='trigram case_sensitive 1')";

// One row: whether the text changed since the index was built, and how many
// sections the book held then (exact as long as it is not stale).
const char *const CreateStateSql =
    "DROP TABLE IF EXISTS tblMain_fts_state;"
    "CREATE TABLE tblMain_fts_state(stale INTEGER NOT NULL, rows INTEGER);"
    "INSERT INTO tblMain_fts_state(stale) VALUES(1);"
    "CREATE TRIGGER IF NOT EXISTS tblMain_fts_insert AFTER INSERT ON tblMain "
    "BEGIN UPDATE tblMain_fts_state SET stale = 1; END;"
    "CREATE TRIGGER IF NOT EXISTS tblMain_fts_delete AFTER DELETE ON tblMain "
    "BEGIN UPDATE tblMain_fts_state SET stale = 1; END;"
    "CREATE TRIGGER IF NOT EXISTS tblMain_fts_update AFTER UPDATE OF ID, body ON tblMain "
    "BEGIN UPDATE tblMain_fts_state SET stale = 1; END;";

constexpr qint64 ProgressStep = 500;

// A lone surrogate has no UTF-8 form: the engine would take the unit after
// it along when converting, so it is indexed as a replacement character.
void replaceLoneSurrogates(QString &text)
{
    QChar *units = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate())
            ++i;
        else if (units[i].isSurrogate())
            units[i] = QChar::ReplacementCharacter;
    }
}

bool isUtf8(sqlite3 *db)
{
    sqlite::Statement encoding(db, QStringLiteral("PRAGMA encoding"));
    return !encoding.step() || encoding.columnText(0) == QLatin1String("UTF-8");
}

bool fillIndex(sqlite3 *db, const Progress &progress, QString *error)
{
    qint64 total = 0;
    {
        sqlite::Statement count(db, QStringLiteral("SELECT count(*) FROM tblMain"));
        if (count.step())
            total = count.columnInt(0);
    }
    const bool utf8 = isUtf8(db);
    // Bodies are read as the matcher reads them: the same decoding of UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);

    sqlite3_stmt *rawSelect = nullptr;
    sqlite3_stmt *rawInsert = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, body FROM tblMain WHERE body IS NOT NULL", -1, &rawSelect, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tblMain_fts(rowid, body_folded) VALUES(?, ?)", -1, &rawInsert, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> select(rawSelect, sqlite3_finalize);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> insert(rawInsert, sqlite3_finalize);
    if (!select || !insert) {
        if (error)
            *error = sqlite::errorText(db);
        return false;
    }

    qint64 done = 0;
    if (progress)
        progress(0, total);
    int rc;
    while ((rc = sqlite3_step(rawSelect)) == SQLITE_ROW) {
        QString body;
        if (utf8) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(rawSelect, 1));
            body = decoder.decode(QByteArrayView(text, sqlite3_column_bytes(rawSelect, 1)));
        } else {
            const auto *text = static_cast<const QChar *>(sqlite3_column_text16(rawSelect, 1));
            body = QString(text, sqlite3_column_bytes16(rawSelect, 1) / 2);
        }
        QString folded = foldCase(body);
        replaceLoneSurrogates(folded);
        const QByteArray bytes = folded.toUtf8();
        sqlite3_bind_int64(rawInsert, 1, sqlite3_column_int64(rawSelect, 0));
        sqlite3_bind_text64(rawInsert, 2, bytes.isEmpty() ? "" : bytes.constData(), sqlite3_uint64(bytes.size()),
                            SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(rawInsert) != SQLITE_DONE) {
            if (error)
                *error = sqlite::errorText(db);
            return false;
        }
        sqlite3_reset(rawInsert);
        // The rows are nine tenths of the work, the merge below the rest.
        if (progress && ++done % ProgressStep == 0)
            progress(done * 9 / 10, total);
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = sqlite::errorText(db);
        return false;
    }
    // Rows inserted one by one leave the index in many segments, and a search
    // reads every segment's list for each trigram: merged into one, a common
    // trigram's list is read once (a query over the large book in a third
    // less time). Storing a note never touches the index, so it stays merged.
    QString reason;
    if (!sqlite::execute(db, "INSERT INTO tblMain_fts(tblMain_fts) VALUES('optimize')", &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    if (progress)
        progress(total, total);
    return true;
}

// A long text narrows no better than its first few dozen characters, but
// costs the index one lookup per character: phrases are cut to this length
// (a piece of a text every match holds is held too), and a group gives the
// index at most this many of its longest phrases.
constexpr qsizetype MaxPhraseCharacters = 48;
constexpr qsizetype MaxPhrasesPerGroup = 8;

QString firstCharacters(const QString &run, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype characters = 0; units < run.size() && characters < count; ++characters)
        units += (run[units].isHighSurrogate() && units + 1 < run.size()) ? 2 : 1;
    return run.left(units);
}

// Quotes a run as an FTS5 phrase: the text between double quotes, each
// double quote in it doubled.
QString phrase(const QString &run)
{
    QString quoted = run;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

bool isCurrent(sqlite3 *db)
{
    sqlite::Statement parts(
        db,
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('tblMain_fts', 'tblMain_fts_state', "
                       "'tblMain_fts_insert', 'tblMain_fts_delete', 'tblMain_fts_update')"));
    if (!parts.step() || parts.columnInt(0) != 5)
        return false;
    // A state row without its count is from an older index: built anew.
    sqlite::Statement state(db, QStringLiteral("SELECT count(*), max(stale), count(rows) FROM tblMain_fts_state"));
    return state.step() && state.columnInt(0) == 1 && state.columnInt(1) == 0 && state.columnInt(2) == 1;
}

bool isFresh(sqlite3 *db)
{
    sqlite::Statement state(db, QStringLiteral("SELECT count(*), max(stale) FROM tblMain_fts_state"));
    return state.step() && state.columnInt(0) == 1 && state.columnInt(1) == 0;
}

namespace {

/// Whether the index holds every character of a text as itself. It keeps
/// U+FFFE, U+FFFF and a lone surrogate as U+FFFD, so a text holding any of the
/// four is told apart from the others only by the matcher.
bool indexKeepsApart(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.unicode() >= 0xFFFD)
            return false;
    }
    return true;
}

} // namespace

bool decidesExactly(const Criteria &criteria)
{
    if (criteria.isEmpty())
        return false;
    for (const auto &group : criteria.groups()) {
        for (const Condition &condition : group) {
            if (condition.field != BookField::Body || condition.op != Condition::Op::Like || condition.value.isNull())
                return false;
            // The trigram index finds a text of three or more characters exactly
            // where it stands in the folded body: the matcher has nothing to add.
            const QString text = LikePattern(condition.value.toString()).containedText();
            const qsizetype characters = text.toUcs4().size();
            if (characters < 3 || characters > MaxPhraseCharacters || !indexKeepsApart(text))
                return false;
        }
    }
    return true;
}

bool build(sqlite3 *db, const Progress &progress, QString *error)
{
    QString reason;
    if (!sqlite::execute(db, "SAVEPOINT body_index", &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const bool ok = sqlite::execute(db, "DROP TABLE IF EXISTS tblMain_fts", &reason)
        && sqlite::execute(db, CreateIndexSql, &reason) && sqlite::execute(db, CreateStateSql, &reason)
        && fillIndex(db, progress, &reason)
        && sqlite::execute(db, "UPDATE tblMain_fts_state SET stale = 0, rows = (SELECT count(*) FROM tblMain)", &reason)
        && sqlite::execute(db, "RELEASE body_index", &reason);
    if (!ok) {
        sqlite::execute(db, "ROLLBACK TO body_index");
        sqlite::execute(db, "RELEASE body_index");
        if (error)
            *error = reason;
    }
    return ok;
}

QString matchExpression(const Criteria &criteria)
{
    QStringList groups;
    for (const auto &group : criteria.groups()) {
        QStringList runs;
        for (const Condition &condition : group) {
            if (condition.field != BookField::Body || condition.op != Condition::Op::Like || condition.value.isNull())
                continue;
            const LikePattern pattern(condition.value.toString());
            for (const QString &run : pattern.literalRuns(3))
                runs.append(firstCharacters(run, MaxPhraseCharacters));
        }
        // One group the index cannot narrow lets any section through.
        if (runs.isEmpty())
            return QString();
        runs.removeDuplicates();
        if (runs.size() > MaxPhrasesPerGroup) {
            std::stable_sort(runs.begin(), runs.end(),
                             [](const QString &a, const QString &b) { return a.size() > b.size(); });
            runs.resize(MaxPhrasesPerGroup);
        }
        for (QString &run : runs)
            run = phrase(run);
        groups.append(QLatin1Char('(') + runs.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    }
    return groups.join(QStringLiteral(" OR "));
}

QString selectIds(const QList<const Criteria *> &filters, bool useIndex, bool ascending,
                  const std::optional<qint64> &idBound, int limit, QVariantList *values)
{
    QStringList matches;
    if (useIndex) {
        for (const Criteria *filter : filters) {
            if (filter->isEmpty())
                continue;
            const QString match = matchExpression(*filter);
            if (!match.isEmpty())
                matches.append(QLatin1Char('(') + match + QLatin1Char(')'));
        }
    }

    QStringList where;
    QString sql;
    QString id;
    // Conditions the index decides exactly need no check row by row.
    QList<const Criteria *> checked;
    for (const Criteria *filter : filters) {
        if (!filter->isEmpty() && (matches.isEmpty() || !decidesExactly(*filter)))
            checked.append(filter);
    }
    if (matches.isEmpty()) {
        sql = QStringLiteral("SELECT ID FROM tblMain");
        id = QStringLiteral("ID");
    } else if (checked.isEmpty()) {
        sql = QStringLiteral("SELECT rowid FROM tblMain_fts");
        id = QStringLiteral("rowid");
    } else {
        // The index hands out candidates in ID order; each row is then read
        // by its ID and checked by the full conditions.
        sql = QStringLiteral("SELECT tblMain.ID FROM tblMain_fts CROSS JOIN tblMain ON tblMain.ID = tblMain_fts.rowid");
        id = QStringLiteral("tblMain_fts.rowid");
    }
    if (!matches.isEmpty()) {
        where.append(QStringLiteral("tblMain_fts MATCH ?"));
        values->append(matches.join(QStringLiteral(" AND ")));
    }
    for (const Criteria *filter : checked) {
        where.append(QLatin1Char('(') + filter->toSql() + QLatin1Char(')'));
        values->append(filter->parameters());
    }
    if (idBound) {
        where.append(id + (ascending ? QStringLiteral(" > ?") : QStringLiteral(" < ?")));
        values->append(*idBound);
    }
    if (where.isEmpty() && limit == 0 && ascending) {
        // The whole book: the IDs come fastest from the narrow page index,
        // in its order; the caller sorts them.
        return sql;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + id + (ascending ? QString() : QStringLiteral(" DESC"));
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return sql;
}

} // namespace bodyindex
