#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

/// \brief The fault tests' helper program, as another process working on a
/// book or a settings file: it reports each step it has done as a line on
/// its output ("locked", "released", "done 3"...).
class HelperProcess {
public:
    explicit HelperProcess(const QStringList &arguments);
    ~HelperProcess();

    bool started();
    /// What the process said on stderr and how it ended, for a failure's message.
    QByteArray story();
    /// Waits for a line starting with what, after those a wait has seen; false when the process ends first.
    bool waitFor(const QByteArray &what);
    /// Whether a line starting with what has come already, without waiting for more.
    bool hasSaid(const QByteArray &what);
    /// Kills the process (SIGKILL) and collects what it said before.
    void killHard();
    /// Waits for the process to end; true when it ended of itself with exit code 0.
    bool finish();
    /// The last round reported with what ("begin" or "done"), 0 for none.
    int lastRound(const QByteArray &what) const;

private:
    void readLines();

    QProcess m_process;
    QList<QByteArray> m_lines;
    qsizetype m_waited = 0;
};
