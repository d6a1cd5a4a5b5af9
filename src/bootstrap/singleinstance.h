#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

/// \brief One writer per book: the first program started on a book holds its
/// lock and answers later starts by coming to the front; a later start on the
/// same book hands over to it and ends.
///
/// A lock left by a program that crashed is taken over. While the lock's
/// program lives, a later start never opens the book for writing: it asks
/// for a while and, without an answer, reports the book as held elsewhere. The
/// two talk over a local socket in the user's runtime folder that only the
/// same user may connect to.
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
    bool askRunningToRaise() const;
    void listen();
    void answerCallers();

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_handedOver = false;
    bool m_heldElsewhere = false;
};
