/*
 * Passes typed notes to a writer callback and holds those it could not store in a map keyed by row
 * ID. A store works off that map first, then writes the new note; both steps go through attempt(),
 * which records the error, runs the retry timer and decides when to report. settle() ends a run of
 * failures once the map is empty, so the failure marks last across several notes and retries.
 */
#include "bookdb/notesaver.h"

#include "app/logging.h"
#include "bookdb/booktiming.h"

NoteSaver::NoteSaver(Writer writer, QObject *parent)
    : QObject(parent)
    , m_writer(std::move(writer))
{
    m_retryTimer.setSingleShot(false);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { retry(); });
}

bool NoteSaver::store(qint64 id, const QString &note)
{
    // A note typed again over a kept one replaces it.
    m_kept.remove(id);
    // While an older note still fails, the new one is kept without an attempt of its own.
    if (!retry()) {
        m_kept.insert(id, note);
        return false;
    }
    if (!attempt(id, note, true)) {
        m_kept.insert(id, note);
        return false;
    }
    settle();
    return true;
}

bool NoteSaver::retry(bool waitForLock)
{
    // A stored note leaves the map, so walk a copy of its keys.
    const QList<qint64> ids = m_kept.keys();
    for (const qint64 id : ids) {
        if (!attempt(id, m_kept.value(id), waitForLock))
            return false;
        m_kept.remove(id);
    }
    settle();
    return true;
}

bool NoteSaver::attempt(qint64 id, const QString &note, bool waitForLock)
{
    const NoteWrite outcome = m_writer(id, note, waitForLock);
    if (outcome.stored) {
        m_lastError.clear();
        return true;
    }
    m_lastError = outcome.error;
    bool tell = !m_told;
    if (outcome.locked) {
        if (!m_lockedSince.isValid()) {
            m_lockedSince.start();
            qCWarning(lcTrevok).nospace() << "note of row " << id << " kept, the book is locked: " << outcome.error
                                          << "; tried again every " << bookTiming().retryMs << " ms";
        }
        if (!m_retryTimer.isActive())
            m_retryTimer.start(bookTiming().retryMs);
        // With a limit of 5 s, a lock 2 s old stays unreported; later attempts come back here
        // until the limit is reached.
        tell = tell && m_lockedSince.elapsed() >= bookTiming().tellAfterMs;
    } else {
        // Refused by the book: tried again at the next save point, not on a timer.
        if (!m_refusalLogged)
            qCWarning(lcTrevok).nospace() << "note of row " << id << " kept, the book refused it: " << outcome.error
                                          << "; tried again at every save point";
        m_refusalLogged = true;
        // A refusal ends the locked spell, so a lock met afterwards counts its time from zero.
        m_lockedSince.invalidate();
        m_retryTimer.stop();
    }
    if (tell) {
        m_told = true;
        Q_EMIT failed(outcome.error);
    }
    return false;
}

void NoteSaver::settle()
{
    if (!m_kept.isEmpty())
        return;
    if (m_lockedSince.isValid() || m_refusalLogged)
        qCInfo(lcTrevok) << "every kept note is stored";
    m_refusalLogged = false;
    m_told = false;
    m_lockedSince.invalidate();
    m_retryTimer.stop();
}

std::optional<QString> NoteSaver::kept(qint64 id) const
{
    const auto found = m_kept.constFind(id);
    if (found == m_kept.cend())
        return std::nullopt;
    return *found;
}

NoteSaver::~NoteSaver() { clear(); }

void NoteSaver::clear()
{
    if (!m_kept.isEmpty())
        qCWarning(lcTrevok) << "unsaved notes dropped with their book, rows" << m_kept.keys();
    m_kept.clear();
    // Resetting both marks first keeps settle() from logging the dropped notes as stored.
    m_lockedSince.invalidate();
    m_refusalLogged = false;
    settle();
}
