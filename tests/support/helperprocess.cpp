/*
 * Runs the helper program and gathers its standard output into a growing list of lines that tests
 * wait on or search. waitFor works through that list with m_waited, whereas hasSaid and lastRound
 * look at the whole of it. lastRound sees only lines already gathered, so waitFor, hasSaid or
 * killHard has to run before it.
 */
#include "support/helperprocess.h"

HelperProcess::HelperProcess(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(TREVOK_FAULT_WRITER), arguments);
}

HelperProcess::~HelperProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool HelperProcess::started() { return m_process.waitForStarted(10000); }

QByteArray HelperProcess::story()
{
    return m_process.readAllStandardError() + " state " + QByteArray::number(m_process.state()) + " exit "
        + QByteArray::number(m_process.exitCode());
}

void HelperProcess::readLines()
{
    while (m_process.canReadLine())
        m_lines.append(m_process.readLine().trimmed());
}

bool HelperProcess::waitFor(const QByteArray &what)
{
    // Lines passed over are used up as well: with "locked" and "done 1" listed, waitFor("done")
    // consumes both, and a later waitFor("locked") needs a new line.
    while (true) {
        // Reading before the state check lets the last lines of a process that has already ended
        // still count.
        readLines();
        // Each line answers one wait.
        while (m_waited < m_lines.size())
            if (m_lines[m_waited++].startsWith(what))
                return true;
        // The 20 seconds run anew for each pause in the output, not for the whole wait.
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(20000))
            return false;
    }
}

bool HelperProcess::hasSaid(const QByteArray &what)
{
    m_process.waitForReadyRead(0);
    readLines();
    for (const QByteArray &line : std::as_const(m_lines))
        if (line.startsWith(what))
            return true;
    return false;
}

void HelperProcess::killHard()
{
    m_process.kill(); // SIGKILL
    m_process.waitForFinished(10000);
    m_lines += m_process.readAllStandardOutput().split('\n');
}

bool HelperProcess::finish()
{
    // Waiting for a process that has already ended is reported as a failure by QProcess.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(30000))
        return false;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

int HelperProcess::lastRound(const QByteArray &what) const
{
    int round = 0;
    // The added space keeps a longer word from matching. The latest match wins: "done 2" then
    // "done 3" gives 3.
    for (const QByteArray &line : m_lines)
        if (line.startsWith(what + ' '))
            round = line.mid(what.size() + 1).toInt();
    return round;
}
