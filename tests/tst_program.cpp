// The real program, started as a person starts it, under a real X server.
#include "support/fixturebook.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Runs a command to its end and returns what it printed, trimmed.
QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(10000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QProcess m_xvfb;
    QProcessEnvironment m_env;

    /// The window whose caption starts with the program's title, once it is there.
    QString waitForMainWindow()
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const QString ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                QStringLiteral("^The Trevokan")},
                                    m_env);
            if (!ids.isEmpty())
                return ids.split(QLatin1Char('\n')).constFirst();
            QTest::qWait(100);
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("Xvfb and xdotool are needed to drive the real program (scripts/install-deps.sh installs them)");
        // A display of our own, numbered by the X server itself.
        m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_xvfb.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine(), 10000);
        const QString display = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readLine()).trimmed();

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.insert(QStringLiteral("DISPLAY"), display);
        m_env.insert(QStringLiteral("HOME"), m_home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_DATA_DIRS"), m_home.filePath(QStringLiteral("system")));
    }

    void cleanupTestCase()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(5000);
        }
    }

    void opensOnTheFirstPageAndSavesSettingsOnExit()
    {
        const QString folder = m_home.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(fixture::writeBook(QDir(folder).filePath(QStringLiteral("trevok.mdb")),
                                   {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Opening words.")),
                                    fixture::row(2, 4, QStringLiteral("More words."))}));

        QProcess program;
        program.setProcessEnvironment(m_env);
        program.setWorkingDirectory(folder);
        program.start(QStringLiteral(TREVOK_BINARY), {});
        QVERIFY(program.waitForStarted());

        const QString window = waitForMainWindow();
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        QCOMPARE(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}, m_env),
                 QStringLiteral("The Trevokan - Section: Part One  pp.3-4"));

        // File > Exit by its shortcut, as a person would end the program.
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, m_env);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+x")}, m_env);
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);

        QSettings saved(m_home.filePath(QStringLiteral("config/trevok/trevok.conf")), QSettings::IniFormat);
        saved.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(saved.value(QStringLiteral("FontName")).toString(), QStringLiteral("Times New Roman"));
        QCOMPARE(saved.value(QStringLiteral("ParagraphsPerPage")).toString(), QStringLiteral("4"));
        QCOMPARE(saved.value(QStringLiteral("NoteHeight")).toString(), QStringLiteral("700"));
        QCOMPARE(saved.value(QStringLiteral("Communityname")).toString(),
                 QStringLiteral("The Local Spiritual Assembly of the Lumavells of "));
        QCOMPARE(saved.value(QStringLiteral("BookMarkID9")).toString(), QString());
    }

    void withoutABookItSaysWhereToPutItAndEnds()
    {
        // A copy of the program away from the built book, which sits beside the built program.
        const QString empty = m_home.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        const QString binary = QDir(empty).filePath(QStringLiteral("trevok"));
        QVERIFY(QFile::copy(QStringLiteral(TREVOK_BINARY), binary));
        QFile::remove(m_home.filePath(QStringLiteral("config/trevok/trevok.conf")));
        QProcess program;
        program.setProcessEnvironment(m_env);
        program.setWorkingDirectory(empty);
        program.start(binary, {});
        QVERIFY(program.waitForStarted());

        QString box;
        for (int attempt = 0; attempt < 200 && box.isEmpty(); ++attempt) {
            box = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                  QStringLiteral("^The Trevokan$")},
                      m_env);
            QTest::qWait(100);
        }
        QVERIFY2(!box.isEmpty(), "no message box");
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}, m_env);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, m_env);
        QVERIFY(program.waitForFinished(15000));
        QVERIFY(program.exitCode() != 0);
        // Nothing is written to the settings on this path.
        QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("config/trevok/trevok.conf"))));
    }

    void aSecondStartOnTheSameBookHandsOver()
    {
        const QString folder = m_home.filePath(QStringLiteral("single"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(fixture::writeBook(QDir(folder).filePath(QStringLiteral("trevok.mdb")),
                                   {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Only words."))}));
        const auto start = [&](QProcess &program) {
            program.setProcessEnvironment(m_env);
            program.setWorkingDirectory(folder);
            program.start(QStringLiteral(TREVOK_BINARY), {});
            return program.waitForStarted();
        };

        QProcess first;
        QVERIFY(start(first));
        QVERIFY(!waitForMainWindow().isEmpty());
        QProcess second;
        QVERIFY(start(second));
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // After a crash the lock is stale: the next start opens the book itself.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QProcess third;
        QVERIFY(start(third));
        QTest::qWait(500);
        QCOMPARE(third.state(), QProcess::Running);
        QVERIFY(!waitForMainWindow().isEmpty());
        // Logout or shutdown: the program closes as if by File > Exit and saves its settings.
        QFile::remove(m_home.filePath(QStringLiteral("config/trevok/trevok.conf")));
        third.terminate();
        QVERIFY(third.waitForFinished(10000));
        QCOMPARE(third.exitStatus(), QProcess::NormalExit);
        QCOMPARE(third.exitCode(), 0);
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("config/trevok/trevok.conf"))));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
