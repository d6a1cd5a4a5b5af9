#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

/// \brief Thin RAII wrappers over the sqlite3 C API, in Qt's string types.
namespace sqlite {

struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

/// The engine's message for the last failure on a connection.
QString errorText(sqlite3 *db);

/// Whether the last failure on a connection was another connection's lock.
bool isLocked(sqlite3 *db);

/// The engine's message, with a plain explanation for the failures a damaged file gives.
QString explainedError(sqlite3 *db, const QString &message);

/// \brief For a failure's return: false, with the explained \a message (the
/// connection's last when empty) in *error.
bool failed(sqlite3 *db, const QString &message, QString *error);

/// \brief Whether the file holds a table of that name (one made before it has
/// none); a file that cannot be asked (another program holds it) says why in
/// *error, and has none.
bool hasTable(sqlite3 *db, const char *name, QString *error = nullptr);

/// \brief Opens a file that exists (a missing one is never made) with the
/// engine's open flags; another connection's lock is waited for up to
/// \a waitMs. Nothing, and why in *error, when it cannot be opened.
DbHandle openFile(const QString &path, int flags, int waitMs, QString *error = nullptr);

/// \brief A prepared statement; reset and rebound between uses.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    /// The engine's message when preparing or stepping failed.
    const QString &error() const { return m_error; }
    /// Whether stepping stopped at the last row rather than at a failure.
    bool readToTheEnd() const { return isValid() && m_error.isEmpty(); }

    /// Binds a value at a 1-based index: null, integer or text by the variant's type.
    void bind(int index, const QVariant &value);
    void bindText(int index, const QString &text);
    void bindInt(int index, qint64 value);
    void bindNull(int index);

    /// Steps once: true while a row is ready. A failure leaves error() set.
    bool step();
    /// Runs a statement that returns no rows; false on failure.
    bool exec();
    void reset();

    qint64 columnInt(int column) const;
    QString columnText(int column) const;
    /// A text column's UTF-8 bytes as the engine holds them, valid until the next step or reset.
    QByteArrayView columnBytes(int column) const;
    bool columnIsNull(int column) const;
    /// Null, integer or text, as the row holds it.
    QVariant columnValue(int column) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

/// What a read of the book says when the book is not open.
inline const QString NotOpenMessage = QStringLiteral("The book is not open.");

/// Runs SQL without parameters; false (and the message in *error) on failure.
bool execute(sqlite3 *db, const char *sql, QString *error = nullptr);

} // namespace sqlite
