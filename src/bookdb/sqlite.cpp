/*
 * Carries Qt strings and values into the SQLite C API and back, and turns its failures into
 * messages for the reader. A statement is prepared once, then bound, stepped, read by column and
 * reset for its next use; after a failed prepare it has no handle, and stepping it returns false.
 * Error texts and codes come from the connection's last call, so they must be read before the
 * connection is used again.
 */
#include "bookdb/sqlite.h"

#include <QFile>
#include <QStringDecoder>
#include <cstring>

namespace sqlite {

QString errorText(sqlite3 *db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database"); }

bool isLocked(sqlite3 *db)
{
    // The low byte is the primary code, so an extended one counts too: SQLITE_BUSY_SNAPSHOT, 517,
    // gives 5, which is SQLITE_BUSY.
    const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_OK;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool failed(sqlite3 *db, const QString &message, QString *error)
{
    if (error)
        *error = explainedError(db, message.isEmpty() ? errorText(db) : message);
    return false;
}

bool hasTable(sqlite3 *db, const char *name, QString *error)
{
    Statement exists(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    exists.bindText(1, QString::fromLatin1(name));
    if (exists.step())
        return true;
    // A table that is simply missing leaves *error untouched; a statement that failed to prepare
    // or step writes its reason.
    if (error && !exists.readToTheEnd())
        *error = explainedError(db, exists.error());
    return false;
}

DbHandle openFile(const QString &path, int flags, int waitMs, QString *error)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags & ~SQLITE_OPEN_CREATE, nullptr);
    // A failed open usually still yields a connection; owning it before rc is checked closes it on
    // that path, after its message is read.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        if (error)
            *error = explainedError(raw, errorText(raw));
        return {};
    }
    // Zero means no waiting: the structure check passes it and then sets a busy handler of its
    // own, as a connection keeps just one.
    sqlite3_busy_timeout(raw, waitMs);
    return db;
}

QString explainedError(sqlite3 *db, const QString &message)
{
    const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_ERROR;
    if (code == SQLITE_NOTADB)
        return QStringLiteral("The file is not a book: it is no database, or it is damaged (") + message
            + QLatin1Char(')');
    if (code == SQLITE_CORRUPT)
        return QStringLiteral("The book file is damaged (") + message + QLatin1Char(')');
    if (isLocked(db))
        return QStringLiteral("The book is in use by another program, which holds it locked at the moment (") + message
            + QStringLiteral("). Try again in a moment.");
    return message;
}

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
        != SQLITE_OK) {
        m_error = errorText(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
    , m_error(std::move(other.m_error))
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Assigned to itself, the statement would otherwise finalise the very handle it is about to
    // keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_error = std::move(other.m_error);
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const QVariant &value)
{
    // Types not listed here, a double or a bool among them, are bound as text: 2.5 goes in as
    // '2.5'.
    if (value.isNull())
        bindNull(index);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
             || value.typeId() == QMetaType::Short || value.typeId() == QMetaType::UInt)
        bindInt(index, value.toLongLong());
    else
        bindText(index, value.toString());
}

void Statement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 is gone when this returns. A
    // null QString becomes empty text, not NULL.
    sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindInt(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }

void Statement::bindNull(int index) { sqlite3_bind_null(m_stmt, index); }

bool Statement::step()
{
    if (!m_stmt)
        return false;
    // The error is the last step's: a statement used again after a failure
    // (another program held the book) must not carry it into a read that worked.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        m_error.clear();
        return rc == SQLITE_ROW;
    }
    m_error = errorText(m_db);
    return false;
}

bool Statement::exec()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    // Resetting at once ends the run, so its locks are not held on and the statement can be
    // rebound; a failed step's message outlasts the reset.
    sqlite3_reset(m_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        m_error.clear();
        return true;
    }
    m_error = errorText(m_db);
    return false;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // Cleared parameters read as NULL, so each must be bound again before the next step.
        sqlite3_clear_bindings(m_stmt);
    }
}

// NULL reads as 0; columnIsNull() tells it from a stored zero.
qint64 Statement::columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

QString Statement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return QString();
    // Asked after sqlite3_column_text, so that the count is that of the converted UTF-8 text.
    const int size = sqlite3_column_bytes(m_stmt, column);
    // fromUtf8 drops a byte order mark at the start; in a stored text (a note
    // that begins with one) it is a character of the text.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        return QStringDecoder(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
            .decode(QByteArrayView(text, size));
    return QString::fromUtf8(text, size);
}

QByteArrayView Statement::columnBytes(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

bool Statement::columnIsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

QVariant Statement::columnValue(int column) const
{
    // The type is asked before the value is read, as a conversion can change what it reports.
    // Reals and blobs fall to the default and come back as text.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(columnInt(column));
    default:
        return QVariant(columnText(column));
    }
}

// The SQL may hold several statements: they run in order up to the first that fails, and nothing
// here undoes those already run.
bool execute(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : errorText(db);
    sqlite3_free(message);
    return false;
}

} // namespace sqlite
