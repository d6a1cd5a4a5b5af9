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
/// A lock left by a program that crashed is taken over; a running program
/// that does not answer is treated like a crashed one.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &bookPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// True when another running program has the book and was asked to come to the front.
    bool handedOver() const { return m_handedOver; }

Q_SIGNALS:
    /// A later start asks this program to come to the front.
    void raiseRequested();

private:
    bool askRunningToRaise();
    void listen();

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_handedOver = false;
};
