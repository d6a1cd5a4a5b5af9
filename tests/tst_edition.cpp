// A new edition of the installed book taken into the user's copy: every note
// carried over or set aside, and a crash at any moment loses nothing.
#include "bookdb/bookwriter.h"
#include "bookdb/sqlite.h"
#include "booklocation/editionupgrade.h"
#include "notes/notescollection.h"
#include "support/editions.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/helperprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QDate Today(2026, 12, 14);

/// Every note of a book file by section ID (notes of one character are none).
QMap<qint64, QString> notesIn(const QString &book)
{
    QMap<qint64, QString> notes;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(book.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    sqlite::Statement select(raw, QStringLiteral("SELECT ID, note FROM tblMain WHERE length(note) > 1"));
    while (select.step())
        notes.insert(select.columnInt(0), select.columnText(1));
    return notes;
}

/// The notes of every set-aside file in folder.
QMap<qint64, QString> setAsideIn(const QString &folder)
{
    QMap<qint64, QString> notes;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("trevok-notes-set-aside-*.txt")})) {
        QString error;
        const auto read =
            notescollection::parseNotesText(QString::fromUtf8(fixture::readFile(QDir(folder).filePath(name))), &error);
        if (read)
            for (const notescollection::FileNote &note : *read)
                notes.insert(note.id, note.note);
    }
    return notes;
}

QMap<qint64, QString> firstEditionNotes()
{
    QMap<qint64, QString> notes;
    for (const BookRow &row : fixture::firstEdition())
        if (row.note && row.note->size() > 1)
            notes.insert(row.ID, *row.note);
    return notes;
}

} // namespace

class TestEdition : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_installed;
    QString m_userFolder;
    QString m_copy;

private Q_SLOTS:
    void init()
    {
        const QString root = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                                            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QDir(root).removeRecursively();
        m_installed = root + QStringLiteral("/system/trevok/trevok.mdb");
        m_userFolder = root + QStringLiteral("/data/trevok");
        m_copy = m_userFolder + QStringLiteral("/trevok.mdb");
        QVERIFY(QDir().mkpath(QFileInfo(m_installed).path()) && QDir().mkpath(m_userFolder));
        QVERIFY(fixture::writeBook(m_installed, fixture::secondEdition()));
        QVERIFY(fixture::writeBook(m_copy, fixture::firstEdition()));
    }

    void notesGoToTheirSectionsOrAreSetAside()
    {
        QVERIFY(editionupgrade::isNewer(m_installed, m_copy));
        const editionupgrade::Result result = editionupgrade::upgrade(m_installed, m_copy, Today);
        QVERIFY2(result.upgraded, qPrintable(result.error));
        QCOMPARE(result.carried, 2);
        QCOMPARE(result.setAside, 2);

        // The copy holds the new text, with the notes whose sections are still recognisable.
        QCOMPARE(editionupgrade::editionOf(m_copy), std::optional<QString>(bookEdition(fixture::secondEdition())));
        const QMap<qint64, QString> before = firstEditionNotes();
        QCOMPARE(notesIn(m_copy), (QMap<qint64, QString>{{2, before[2]}, {3, before[3]}}));
        // The rest waits in a file the import reads: 4 was rewritten, 5 is gone.
        QCOMPARE(result.setAsideFile, m_userFolder + QStringLiteral("/trevok-notes-set-aside-2026-12-14.txt"));
        QCOMPARE(setAsideIn(m_userFolder), (QMap<qint64, QString>{{4, before[4]}, {5, before[5]}}));
        // And the old copy, whole, beside it.
        QCOMPARE(result.backup, m_userFolder + QStringLiteral("/trevok-2026-12-14.mdb"));
        QCOMPARE(notesIn(result.backup), before);
        QCOMPARE(QDir(m_userFolder).entryList(QDir::Files),
                 (QStringList{QStringLiteral("trevok-2026-12-14.mdb"),
                              QStringLiteral("trevok-notes-set-aside-2026-12-14.txt"), QStringLiteral("trevok.mdb")}));
        // Taken once: the next start finds nothing new.
        QVERIFY(!editionupgrade::isNewer(m_installed, m_copy));
        const QString message = editionupgrade::resultMessage(m_copy, result);
        QVERIFY(message.contains(QStringLiteral("2 of your notes were carried over")));
        QVERIFY(message.contains(result.setAsideFile) && message.contains(result.backup));
    }

    void aCrashAtAnyStepLosesNoNote_data()
    {
        QTest::addColumn<int>("step");
        QTest::addRow("after the notes are read") << int(editionupgrade::Step::NotesRead);
        QTest::addRow("after the new copy is written") << int(editionupgrade::Step::NewCopyWritten);
        QTest::addRow("after the set-aside notes are written") << int(editionupgrade::Step::SetAsideWritten);
        QTest::addRow("after the backup is made") << int(editionupgrade::Step::BackupMade);
        QTest::addRow("after the copy is replaced") << int(editionupgrade::Step::Replaced);
    }

    void aCrashAtAnyStepLosesNoNote()
    {
        QFETCH(int, step);
        {
            HelperProcess upgrading({QStringLiteral("crash-upgrading"), m_installed, m_copy, QString::number(step)});
            QVERIFY(upgrading.started());
            QVERIFY(!upgrading.finish());
        }
        // The copy is the old one or the whole new one, a sound book either way.
        const std::optional<QString> edition = editionupgrade::editionOf(m_copy);
        const bool replaced = step == int(editionupgrade::Step::Replaced);
        QCOMPARE(edition,
                 std::optional<QString>(bookEdition(replaced ? fixture::secondEdition() : fixture::firstEdition())));
        QCOMPARE(notesIn(m_copy).size(), replaced ? 2 : 4);
        QVERIFY(!QFileInfo::exists(m_copy + QStringLiteral("-journal")));

        // The next start finishes the work, and every note is in the copy or set aside.
        QCOMPARE(editionupgrade::isNewer(m_installed, m_copy), !replaced);
        if (!replaced)
            QVERIFY(editionupgrade::upgrade(m_installed, m_copy, Today).upgraded);
        QVERIFY(!editionupgrade::isNewer(m_installed, m_copy));
        QMap<qint64, QString> kept = notesIn(m_copy);
        kept.insert(setAsideIn(m_userFolder));
        QCOMPARE(kept, firstEditionNotes());
        QVERIFY(!QFileInfo::exists(m_copy + QStringLiteral(".new")));
    }

    void aFolderThatCannotBeWrittenKeepsTheOldCopy()
    {
        const QByteArray before = fixture::readFile(m_copy);
        const bool root = ::geteuid() == 0;
        // The folder becomes another user's; as root the upgrade runs as a reader would.
        if (root)
            QCOMPARE(::chown(QFile::encodeName(m_copy).constData(), 65534, 65534), 0);
        QVERIFY(QFile::setPermissions(m_userFolder,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        for (QString folder = QFileInfo(m_userFolder).path(); folder.startsWith(m_dir.path());
             folder = QFileInfo(folder).path())
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        QFile::setPermissions(m_dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (root)
            QCOMPARE(::seteuid(65534), 0);
        const editionupgrade::Result result = editionupgrade::upgrade(m_installed, m_copy, Today);
        if (root)
            QCOMPARE(::seteuid(0), 0);
        QFile::setPermissions(m_userFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QVERIFY(!result.upgraded);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(fixture::readFile(m_copy), before);
        QCOMPARE(QDir(m_userFolder).entryList(QDir::Files), QStringList{QStringLiteral("trevok.mdb")});
        QVERIFY(editionupgrade::resultMessage(m_copy, result).contains(QStringLiteral("no note is lost")));
    }

    void recognisingASectionsText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("recognisable");
        QTest::addRow("the same") << "A word of justice."
                                  << "A word of justice." << true;
        QTest::addRow("a word corrected") << "Patience is a garden that the seasons tend."
                                          << "Patience is a garden which the seasons tend." << true;
        QTest::addRow("letter case and stops") << "The Lamp, lit."
                                               << "the lamp lit" << true;
        QTest::addRow("another text") << "The traveller asked the way."
                                      << "Of rivers that run to the sea." << false;
        QTest::addRow("emptied") << "Something was here."
                                 << "" << false;
    }

    void recognisingASectionsText()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, recognisable);
        QCOMPARE(editionupgrade::stillRecognisable(before, after), recognisable);
    }
};

QTEST_GUILESS_MAIN(TestEdition)
#include "tst_edition.moc"
