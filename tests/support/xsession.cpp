/*
 * Runs an Xvfb server for a test and drives programs on it through small command line tools whose
 * DISPLAY points at that server. start() has to succeed first, because it sets m_display, which
 * environment(), run() and runRaw() pass on. The window, focus, key and clipboard calls go through
 * run() or runRaw(), which block until the tool ends or ten seconds have passed. A tool that fails
 * shows only in its output, mostly as an empty string. The destructor stops the server.
 */
#include "support/xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

XSession::~XSession()
{
    // A server that was never started is NotRunning and is passed over; a running one gets up to
    // five seconds to end.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
}

bool XSession::toolsPresent()
{
    for (const char *tool : {"Xvfb", "xdotool", "xclip", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

bool XSession::start()
{
    if (!toolsPresent()) {
        m_error =
            QStringLiteral("Xvfb, xdotool, xclip and xwininfo are needed (scripts/install-deps.sh installs them)");
        return false;
    }
    // The server picks a free display number and tells it on the given descriptor.
    // It must not reset when its last client leaves: a program started in that
    // moment could not connect, and would end before showing any window.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Descriptor 1 is the server's standard output, so the display number arrives where
    // canReadLine() looks; only the error channel is forwarded.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-noreset")});
    if (!m_server.waitForStarted()) {
        m_error = m_server.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits for a whole line, in slices of at most 200 ms and up to 15 seconds, since half a line
    // could give a cut-off number.
    while (!m_server.canReadLine() && timer.elapsed() < 15000)
        m_server.waitForReadyRead(200);
    if (!m_server.canReadLine()) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    // The line "99\n" becomes ":99".
    m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine()).trimmed();
    return true;
}

QProcessEnvironment XSession::environment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform plugin chosen for the test itself, such as offscreen, must not be inherited: the
    // program would show no window on this display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_DIRS"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    // Set rather than left out, because without the variable the XDG default applies and the
    // system's own data folders are searched.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("/no-system-data"));
    // Without a session bus of the test's own, the program must not start one
    // (D-Bus autolaunch) only to look for an accessibility bus: point it at none.
    if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nonexistent/trevok-test-bus"));
    return env;
}

QString XSession::run(const QString &program, const QStringList &arguments, const QString &input) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A null input leaves the channel alone, while an empty but non-null one closes it at once.
    // The closing tells a tool that reads to the end of its input that nothing more comes.
    if (!input.isNull()) {
        process.write(input.toUtf8());
        process.closeWriteChannel();
    }
    // The exit code is not looked at. A tool still running after ten seconds is killed when
    // process goes out of scope, and what it printed by then is returned.
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QByteArray XSession::runRaw(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

QString XSession::waitForWindow(const QString &namePattern, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // xdotool prints one decimal window id per line; the first is taken when several windows
        // match. The time limit is looked at between searches only, so the last one may run past
        // it.
        const QString ids =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).constFirst();
        QThread::msleep(100);
    }
    return QString();
}

QString XSession::windowName(const QString &window) const
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
}

void XSession::focus(const QString &window) const
{
    // With --sync xdotool waits for the focus to change, so keys sent afterwards reach this
    // window.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

QString XSession::focusedWindow() const { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}); }

QStringList XSession::stackingOrder() const
{
    // xwininfo prints the root's children from the top of the stack down.
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
    QStringList windows;
    const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        // The pattern wants blanks and then a hexadecimal id, which passes over the heading lines.
        // Ids are turned into decimal, as xdotool prints them, so both can be compared: 0x200003
        // becomes 2097155.
        const QRegularExpressionMatch match = child.match(line);
        if (match.hasMatch())
            windows.prepend(QString::number(match.captured(1).toULongLong(nullptr, 16)));
    }
    return windows;
}

void XSession::key(const QString &keys) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"), keys});
}

void XSession::type(const QString &text) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QString XSession::clipboard() const
{
    // Taken from runRaw() because run() would trim blanks and line ends that belong to the text.
    return QString::fromUtf8(runRaw(QStringLiteral("xclip"),
                                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}));
}
