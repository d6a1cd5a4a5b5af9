#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

/// \brief One writer per book: the first program started on a book holds its
/// lock and answers later starts by coming to the front; a later start on the
/// same book hands over to it and ends.
///
/// The lock belongs to the book file: it is a lock file beside the book
/// ("<book>.lock"), which every program that opens the book finds, whatever
/// its environment (another login, another runtime folder). The system lets it
/// go when its program ends, however it ends, so a crash leaves nothing to take
/// over. While the lock's program lives, a later start never opens the book for
/// writing: it asks for a while and, without an answer, reports the book as
/// held elsewhere. The two talk over a local socket in the holder's runtime
/// folder that only the same user may connect to; the lock file names it. Only
/// a book in a folder that cannot be written is locked in the runtime folder.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &bookPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// True when another running program has the book and was asked to come to the front.
    bool handedOver() const { return m_handedOver; }
    /// True when another running program holds the book but did not answer:
    /// this program must not open the book for writing.
    bool heldElsewhere() const { return m_heldElsewhere; }

Q_SIGNALS:
    /// A later start asks this program to come to the front.
    void raiseRequested();

private:
    bool tryLock();
    /// The socket of the lock's holder, as the lock file names it, or this session's own.
    QString holderSocket() const;
    bool askRunningToRaise() const;
    void listen();
    void answerCallers();

    QString m_socketPath;
    QString m_lockPath;
    /// The open lock file; the lock lasts as long as it is open.
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
    bool m_handedOver = false;
    bool m_heldElsewhere = false;
};
