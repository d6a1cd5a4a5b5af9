#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

/// The outcome of one attempt to store a note.
struct NoteWrite {
    bool stored = false;
    /// Another program held the book locked; the attempt may succeed later by itself.
    bool locked = false;
    QString error;
};

/// \brief Stores the notes the user types, and keeps each one that could not be
/// stored, by row ID, until it is.
///
/// A kept note is tried again at every later save point. While the book is
/// locked by another program it is also tried on a timer, in attempts that do
/// not wait for the lock, so the window stays responsive however long the lock
/// lasts and the note is stored soon after it goes. The user is told once a run
/// of failures: at once when the book refused the note (a full disk, a
/// read-only file), or when the lock has lasted longer than bookTiming().tellAfterMs.
class NoteSaver : public QObject {
    Q_OBJECT
public:
    /// Stores one note in the book; waitForLock lets it wait a moment for a lock.
    using Writer = std::function<NoteWrite(qint64 id, const QString &note, bool waitForLock)>;

    explicit NoteSaver(Writer writer, QObject *parent = nullptr);
    /// Kept notes that were never stored are dropped, and logged.
    ~NoteSaver() override;

    /// Stores a note the user typed, after the notes kept earlier; keeps it when
    /// that fails. True when it was stored.
    bool store(qint64 id, const QString &note);
    /// Tries every kept note again, waiting a moment for a lock only when asked;
    /// true when none is left.
    bool retry(bool waitForLock = false);
    /// The note kept for a row, if one is.
    std::optional<QString> kept(qint64 id) const;
    bool isEmpty() const { return m_kept.isEmpty(); }
    /// Drops the kept notes: they belong to a book that is closed.
    void clear();
    /// Why the last attempt failed; empty after a success.
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    /// Notes wait to be stored, and the user should now be told why.
    void failed(const QString &reason);

private:
    bool attempt(qint64 id, const QString &note, bool waitForLock);
    void settle();

    Writer m_writer;
    QMap<qint64, QString> m_kept;
    QTimer m_retryTimer;
    QElapsedTimer m_lockedSince;
    bool m_told = false;
    /// A refused store is logged once a run of failures; a lock once it begins.
    bool m_refusalLogged = false;
    QString m_lastError;
};
