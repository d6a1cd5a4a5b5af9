/*
 * Checks how the reader's settings pass between memory and an INI file, down to the exact bytes.
 * LoadSettings fills a record from a SettingsStore and returns the keys whose values it could not
 * use; SettingsSaver writes a whole record, or one key of it, back to the file. The tests put a
 * file in place, load or save through these, and compare the record, the file or both. They share
 * only the path in m_path, which init() points into a new empty folder before each test and each
 * data row. A store's writes have to be synced before another reader can count on finding them on
 * disk.
 */
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/logcapture.h"

#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The blank at the end belongs to the text. An INI value loses outer blanks unless it is quoted,
// so this default also tests the quoting.
const QString CommunityDefault = QStringLiteral("The Local Spiritual Assembly of the Lumavells of ");

// The values a load must give when the file has no usable ones. OpenAtLastSection is not set here
// and keeps the value the record starts with; a first run saves it as False.
DisplaySettingsRecord defaultDisplay()
{
    DisplaySettingsRecord display;
    display.FontName = QStringLiteral("Times New Roman");
    display.FontSize = 12;
    display.FontBold = VbFalse;
    display.FontItalic = VbFalse;
    display.SectionsPerPage = 4;
    display.ForeColor = 16777215;
    display.BackColor = 16711680;
    display.NoteHeight = 500;
    display.NoteVisible = VbTrue;
    return display;
}

/// Outputs filled with leftovers, so a load that forgets to reset one shows.
struct LoadOutputs : ReaderSettings {
    // The leftovers differ from what the tests expect of a load, so a field that was skipped can't
    // pass for one that was read. They also show whether a load took place at all.
    LoadOutputs()
    {
        DisplaySettings.FontName = QStringLiteral("stale");
        DisplaySettings.FontSize = 99;
        DisplaySettings.ForeColor = 99;
        DisplaySettings.NoteVisible = VbTrue;
        CommunityName = QStringLiteral("stale");
        BookmarkSlots.text.fill(QStringLiteral("stale"));
        BookmarkSlots.ID.fill(QStringLiteral("stale"));
        Book.LastSectionID = QStringLiteral("stale");
    }
};

// Book and PanelLayout keep the values a new ReaderSettings starts with; a test that needs others
// sets them on the result.
ReaderSettings settingsOf(const DisplaySettingsRecord &display, const QString &communityName,
                          const BookmarkSlots &bookmarks)
{
    ReaderSettings settings;
    settings.DisplaySettings = display;
    settings.CommunityName = communityName;
    settings.BookmarkSlots = bookmarks;
    return settings;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it. Assigning a new folder destroys the old one,
    // and its files are deleted with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

    // Opened without text mode, so the line ends reach the disk as given on any platform, which
    // the tests of CR and LF depend on. The file is flushed and closed when the helper returns, so
    // a store opened next sees all of it.
    void writeRawFile(const QByteArray &content)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    // A file that is absent or can't be opened reads as empty, so a comparison with expected bytes
    // fails instead of stopping the test run.
    QByteArray rawFile() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Keys of the group as they are spelled in the file.
    QStringList storedKeys() const
    {
        // QSettings does the reading here, not SettingsStore, because the store finds keys
        // whatever their case and so could not tell how they are spelled.
        QSettings settings(m_path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Settings"));
        return settings.childKeys();
    }

    /// Stores one text the way the program does and reloads from disk.
    /// The keys whose values could not be used.
    QStringList loadWith(const QString &key, const QString &text, LoadOutputs &out)
    {
        {
            // The inner block ends this store before the next one opens the file, so the load sees
            // what is on disk and not what the writer still holds. The text returned on a failed
            // sync is no key, and out then keeps its leftovers.
            SettingsStore store(m_path);
            store.write(key, text);
            if (!store.sync())
                return {QStringLiteral("sync failed")};
        }
        const SettingsStore store(m_path);
        return LoadSettings(store, out);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row finds
    // a file left by the one before. The file itself is not created: a test that writes nothing
    // starts as a first run does.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("trevok.conf"));
    }

    void defaultStoreLivesInTheUserConfigFolder()
    {
        // The variable has to be set before the store is made, as the store works out its path
        // from it. It stays set for the rest of the process, which does no harm to the other tests
        // since they pass a path.
        qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
        const SettingsStore store;
        QCOMPARE(store.fileName(), m_dir->filePath(QStringLiteral("trevok/trevok.conf")));
        QCOMPARE(SettingsSaver().fileName(), store.fileName());
    }

    void firstRunGivesEveryDefault()
    {
        const SettingsStore store(m_path);
        LoadOutputs out;
        // A key that is absent is not reported: the returned list names only values that were
        // there and could not be used.
        QCOMPARE(LoadSettings(store, out), QStringList());
        QCOMPARE(out.DisplaySettings, defaultDisplay());
        QCOMPARE(out.CommunityName, CommunityDefault);
        QCOMPARE(out.BookmarkSlots, BookmarkSlots{});
        QCOMPARE(out.Book, BookState{});
    }

    void aFirstRunSavesEveryKeyUnderItsWrittenSpelling()
    {
        // Every key under the spelling earlier versions wrote, in their order; then the newer one.
        QByteArray expected = "[Settings]\nFontName=Times New Roman\nFontSize=12\nFontBold=0\nFontItalic=0\n"
                              "ParagraphsPerPage=4\nForeColor=16777215\nBackColor=16711680\nNoteHeight=500\n"
                              "ViewNote=True\nOpenAtLastSection=False\nLastSectionID=\nEditionMovesApplied=\n"
                              "Communityname=\"The Local Spiritual Assembly of the Lumavells of \"\n";
        // The keys go slot by slot, so the four of slot 0 come before those of slot 1. A new
        // record has no bookmarks, hence the empty values.
        for (int n = 0; n < BookmarkSlots::Count; ++n)
            for (const char *name : {"BookMarkText", "BookMarkSection", "BookMarkPage", "BookMarkID"})
                expected += name + QByteArray::number(n) + "=\n";
        expected += "BookCleanStamp=\n";
        expected += "PanelLayout=\n";
        ReaderSettings settings;
        // Loading from the absent file puts the defaults into the record, and the save then writes
        // those. The file is compared as bytes, which also fixes the order of the keys, the quotes
        // around the community name and the words True and False where the other switches use
        // numbers.
        LoadSettings(SettingsStore(m_path), settings);
        QVERIFY(SettingsSaver(m_path).SaveSettings(settings));
        QCOMPARE(rawFile(), expected);
    }

    void saveThenLoadRoundTrips()
    {
        DisplaySettingsRecord display;
        display.FontName = QStringLiteral("Gentium, Book");
        // The ends of each field's width, or of the range the reader shows.
        display.FontSize = 200;
        display.FontBold = -32768;
        display.FontItalic = 32767;
        display.SectionsPerPage = 10;
        // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the literal
        // with a minus sign before it would have a wider type.
        display.ForeColor = -2147483647 - 1;
        display.BackColor = 2147483647;
        display.NoteHeight = 1440;
        display.NoteVisible = VbFalse;
        display.OpenAtLastSection = VbTrue;

        BookmarkSlots bookmarks;
        for (int n = 0; n < BookmarkSlots::Count; ++n) {
            // The blanks at both ends, the comma, the quotes and the semicolon all mean something
            // in an INI file, so each has to be quoted or escaped to come back unchanged.
            bookmarks.text[n] = QStringLiteral(" Mark %1, \"quoted\"; ").arg(n);
            bookmarks.section[n] = QString::number(100 + n);
            bookmarks.page[n] = QString::number(n + 1);
            // Odd slots get "-1" and even ones nothing, so both forms have to survive the trip
            // side by side.
            bookmarks.ID[n] = n % 2 ? QStringLiteral("-1") : QString();
        }
        // Index 9 is the tenth slot. It is given its own texts so that a save or load that stopped
        // after nine would be noticed.
        bookmarks.text[9] = QStringLiteral("the tenth, never shown");
        bookmarks.ID[9] = QStringLiteral("9");

        ReaderSettings settings = settingsOf(display, CommunityDefault, bookmarks);
        settings.Book.LastSectionID = QStringLiteral("1234");
        settings.Book.EditionMovesApplied = QStringLiteral("edition of 2024-05-01, 3");
        settings.Book.CleanStamp = QStringLiteral("/home/me/My Books, old/trevok.mdb|73728|1714557600000");
        settings.PanelLayout = QString::fromLatin1(QByteArray("\0\xff panels / + =").toBase64());
        QVERIFY(SettingsSaver(m_path).SaveSettings(settings));
        const SettingsStore store(m_path);
        LoadOutputs out;
        QCOMPARE(LoadSettings(store, out), QStringList());
        QCOMPARE(out.DisplaySettings, display);
        QCOMPARE(out.CommunityName, CommunityDefault);
        QCOMPARE(out.BookmarkSlots, bookmarks);
        QCOMPARE(out.Book, settings.Book);
        QCOMPARE(out.PanelLayout, settings.PanelLayout);
    }

    // The first row replaces a line where it stands. The second names a key the file doesn't have
    // yet, which is added at the end of the group with the other lines untouched.
    void aSingleWriteChangesOnlyItsKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("after");
        QTest::addRow("community name") << int(SettingKey::CommunityName)
                                        << QByteArray("[Settings]\nFontSize=14\nCommunityname=New Assembly\n"
                                                      "BookMarkText0=mine\n");
        QTest::addRow("book found sound") << int(SettingKey::BookCleanStamp)
                                          << QByteArray("[Settings]\nFontSize=14\nCommunityname=Old Assembly\n"
                                                        "BookMarkText0=mine\nBookCleanStamp=/b/trevok.mdb|5|6\n");
    }

    // Four settings are changed in memory but only the one named by the row may reach the disk. In
    // both rows FontSize stays 14 in the file although the record holds 20, and the bookmark stays
    // "mine".
    void aSingleWriteChangesOnlyItsKey()
    {
        QFETCH(int, key);
        QFETCH(QByteArray, after);
        writeRawFile("[Settings]\nFontSize=14\nCommunityname=Old Assembly\nBookMarkText0=mine\n");
        ReaderSettings settings;
        LoadSettings(SettingsStore(m_path), settings);
        // Changed in memory, to be saved when the reader ends.
        settings.DisplaySettings.FontSize = 20;
        settings.BookmarkSlots.text[0] = QStringLiteral("changed in memory");
        settings.CommunityName = QStringLiteral("New Assembly");
        settings.Book.CleanStamp = QStringLiteral("/b/trevok.mdb|5|6");
        // The row carries the key as an int, and it is turned back into a SettingKey here.
        QVERIFY(SettingsSaver(m_path).SaveSetting(settings, SettingKey(key)));
        QCOMPARE(rawFile(), after);
    }

    void savedNoteVisibleIsTrueForAnyNonZero()
    {
        DisplaySettingsRecord display = defaultDisplay();
        display.NoteVisible = 1;
        QVERIFY(SettingsSaver(m_path).SaveSettings(settingsOf(display, QString(), BookmarkSlots{})));
        // Read as raw text, because a load would turn it into a switch and hide the word that was
        // written. The fallback is empty, so a missing key fails too.
        QCOMPARE(SettingsStore(m_path).read(QStringLiteral("ViewNote"), QString()), QStringLiteral("True"));
    }

    void writtenSpellingsAreFoundByTheLoad()
    {
        DisplaySettingsRecord display = defaultDisplay();
        display.ForeColor = 255;
        QVERIFY(
            SettingsSaver(m_path).SaveSettings(settingsOf(display, QStringLiteral("Our Community"), BookmarkSlots{})));
        // The saved spellings are fixed first, then the load has to find them. It asks for the
        // text colour as "Forecolor" while the file has "ForeColor", so an exact lookup would give
        // the default instead of 255.
        const QStringList keys = storedKeys();
        QVERIFY(keys.contains(QStringLiteral("ForeColor")));
        QVERIFY(keys.contains(QStringLiteral("Communityname")));
        QVERIFY(!keys.contains(QStringLiteral("Forecolor")));
        QVERIFY(!keys.contains(QStringLiteral("CommunityName")));

        const SettingsStore store(m_path);
        LoadOutputs out;
        QCOMPARE(LoadSettings(store, out), QStringList());
        QCOMPARE(out.DisplaySettings.ForeColor, 255);
        QCOMPARE(out.CommunityName, QStringLiteral("Our Community"));
    }

    void keyInOtherCaseIsFoundAndReplaced()
    {
        writeRawFile("[Settings]\nFOREcolor=255\nBackColor=1\n");
        SettingsStore store(m_path);
        QCOMPARE(store.read(QStringLiteral("ForeColor"), QStringLiteral("none")), QStringLiteral("255"));

        // Written under a third spelling, the key replaces the stored "FOREcolor" instead of being
        // added beside it. The value is then found under a fourth one.
        store.write(QStringLiteral("forecolor"), QStringLiteral("7"));
        QVERIFY(store.sync());
        // childKeys() gives the keys sorted, with capitals before small letters, so "BackColor"
        // comes first whatever their order in the file.
        QCOMPARE(storedKeys(), (QStringList{QStringLiteral("BackColor"), QStringLiteral("forecolor")}));
        QCOMPARE(SettingsStore(m_path).read(QStringLiteral("FORECOLOR"), QString()), QStringLiteral("7"));
    }

    void exactSpellingWinsAndWriteLeavesOneEntry()
    {
        writeRawFile("[Settings]\nForeColor=1\nForecolor=2\nFORECOLOR=3\n");
        SettingsStore store(m_path);
        // Three lines differ only in case, and the one spelled exactly as asked gives its value,
        // 2.
        QCOMPARE(store.read(QStringLiteral("Forecolor"), QString()), QStringLiteral("2"));
        // No line has this spelling, so any of the three may answer. The length alone is checked:
        // one digit means that a value was found and that several were not joined.
        QCOMPARE(store.read(QStringLiteral("forecolor"), QString()).size(), 1);

        store.write(QStringLiteral("ForeColor"), QStringLiteral("4"));
        QVERIFY(store.sync());
        // The write removes the other two spellings. If they stayed, a later read under one of
        // them would still give 2 or 3.
        QCOMPARE(storedKeys(), QStringList{QStringLiteral("ForeColor")});
    }

    void aSaveChangesOnlyTheLinesOfWhatChanged_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // BackColor becomes 2; FontSize is written as it was, 14.
        QTest::addRow("LF") << QByteArray("[Settings]\nFontSize=14\nBackColor=1\n")
                            << QByteArray("[Settings]\nFontSize=14\nBackColor=2\n");
        QTest::addRow("CR LF") << QByteArray("[Settings]\r\nFontSize=14\r\nBackColor=1\r\n")
                               << QByteArray("[Settings]\r\nFontSize=14\r\nBackColor=2\r\n");
        QTest::addRow("CR alone") << QByteArray("[Settings]\rFontSize=14\rBackColor=1\r")
                                  << QByteArray("[Settings]\rFontSize=14\rBackColor=2\r");
        // The comment before the group, each line's own end and the last line without an end must
        // all survive. Only the digit after BackColor changes.
        QTest::addRow("mixed: each line keeps its own end")
            << QByteArray("; mine\r[Settings]\nFontSize=14\r\nBackColor=1\rLast=x")
            << QByteArray("; mine\r[Settings]\nFontSize=14\r\nBackColor=2\rLast=x");
        // With a key given twice, the later line counts, so FontSize reads as 14. Writing 14 is
        // then no change, and the earlier line with 10 stays too.
        QTest::addRow("an earlier line of a key kept as it was")
            << QByteArray("[Settings]\r\nFontSize=10\r\nBackColor=1\r\nFontSize=14\r\n")
            << QByteArray("[Settings]\r\nFontSize=10\r\nBackColor=2\r\nFontSize=14\r\n");
        QTest::addRow("a key added ends as the file's lines do")
            << QByteArray("[Settings]\rFontSize=14\r") << QByteArray("[Settings]\rFontSize=14\rBackColor=2\r");
        // The last line has to get an end before the new one can follow it, or the two would run
        // together as "FontSize=14BackColor=2". The end used is CR LF, as in the line above.
        QTest::addRow("a key added to a file without a last line end")
            << QByteArray("[Settings]\r\nFontSize=14") << QByteArray("[Settings]\r\nFontSize=14\r\nBackColor=2\r\n");
    }

    void aSaveChangesOnlyTheLinesOfWhatChanged()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeRawFile(before);
        SettingsStore store(m_path);
        // The fallback 12 differs from the stored 14, so a line that was not found, for instance
        // because a lone CR was not taken as a line end, would show here.
        QCOMPARE(store.read(QStringLiteral("FontSize"), QStringLiteral("12")), QStringLiteral("14"));
        // Writing the value a key already has must leave its line alone. This is why a save of all
        // settings can keep a file edited by hand as it was.
        store.write(QStringLiteral("FontSize"), QStringLiteral("14"));
        store.write(QStringLiteral("BackColor"), QStringLiteral("2"));
        QVERIFY(store.sync());
        QCOMPARE(rawFile(), after);
        QCOMPARE(SettingsStore(m_path).read(QStringLiteral("BackColor"), QString()), QStringLiteral("2"));
    }

    void textsRoundTripExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("comma") << QStringLiteral("a, b");
        QTest::addRow("comma only") << QStringLiteral(",");
        QTest::addRow("leading blank") << QStringLiteral(" 4");
        QTest::addRow("trailing blank") << CommunityDefault;
        QTest::addRow("blanks only") << QStringLiteral("   ");
        // Read back with "none" as the fallback, so a key stored with an empty value must be told
        // apart from one that is absent.
        QTest::addRow("empty") << QString();
        QTest::addRow("semicolon") << QStringLiteral("x; y");
        QTest::addRow("quotes") << QStringLiteral("\"quoted\" and \"");
        QTest::addRow("backslash") << QStringLiteral("C:\\books\\");
        // QSettings marks typed values with a leading @, so a text that begins this way has to be
        // escaped or it would come back as a byte array.
        QTest::addRow("at sign") << QStringLiteral("@ByteArray(x)");
        QTest::addRow("equals and hash") << QStringLiteral("=a #b");
        QTest::addRow("section header") << QStringLiteral("[General]");
        // A raw line break would end the entry and turn the rest of the text into lines of their
        // own, so it has to be escaped.
        QTest::addRow("line breaks") << QStringLiteral("one\ntwo\r\n\tthree");
        QTest::addRow("non-Latin") << QStringLiteral("Ñandú, 書 \u200f");
        QTest::addRow("beyond the first plane") << QStringLiteral("\U0001F600 ok");
        // Each control character is followed by a character that is also a hex digit. QSettings'
        // hex escapes have no fixed length, so a digit left plain after one would be read as part
        // of it.
        QTest::addRow("control characters and digits") << QStringLiteral("a\u00011\u00002\u001fF");
    }

    void textsRoundTripExactly()
    {
        QFETCH(QString, text);
        {
            SettingsStore store(m_path);
            store.write(QStringLiteral("FontName"), text);
            // A value must be readable from the store that wrote it even before the sync; the read
            // from a new store below then covers the disk.
            QCOMPARE(store.read(QStringLiteral("FontName"), QStringLiteral("none")), text);
            QVERIFY(store.sync());
        }
        QCOMPARE(SettingsStore(m_path).read(QStringLiteral("FontName"), QStringLiteral("none")), text);

        // The form is QSettings' own, both ways: files that earlier builds
        // wrote through it read the same, and it reads ours.
        QCOMPARE(QSettings(m_path, QSettings::IniFormat).value(QStringLiteral("Settings/FontName")).toString(), text);
        // Removed so that the second half starts without the store's file and reads only what
        // QSettings wrote.
        QVERIFY(QFile::remove(m_path));
        {
            // The inner block is needed because QSettings writes its pending values at the latest
            // when it is destroyed, and the store below reads the file right after.
            QSettings earlier(m_path, QSettings::IniFormat);
            earlier.setValue(QStringLiteral("Settings/FontName"), text);
        }
        QCOMPARE(SettingsStore(m_path).read(QStringLiteral("FontName"), QStringLiteral("none")), text);
    }

    void handEditedCommaValueReadsAsOneText()
    {
        // An INI value with a bare comma counts as a list. The store joins the parts again with a
        // comma and a blank, so "a,b,c" comes back as "a, b, c" and not as typed.
        writeRawFile("[Settings]\nFontName=Gentium, Book\nCommunityName=a,b,c\n");
        const SettingsStore store(m_path);
        QCOMPARE(store.read(QStringLiteral("FontName"), QString()), QStringLiteral("Gentium, Book"));
        QCOMPARE(store.read(QStringLiteral("CommunityName"), QString()), QStringLiteral("a, b, c"));
    }

    // Halves go to the even neighbour: 4.5 gives 4 and 5.5 gives 6. The range is checked after
    // rounding, so -32768.5 becomes -32768 and fits, while 32767.5 becomes 32768 and does not.
    // Rows that don't convert carry 0, which is not compared.
    void numbersConvert_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("expected");

        const QString size = QStringLiteral("FontSize");
        QTest::addRow("leading blank") << size << " 4" << true << 4;
        QTest::addRow("blanks around") << size << "\t 4  " << true << 4;
        QTest::addRow("plus sign") << size << "+4" << true << 4;
        QTest::addRow("minus one") << size << "-1" << true << -1;
        QTest::addRow("half rounds to even down") << size << "4.5" << true << 4;
        QTest::addRow("half rounds to even up") << size << "5.5" << true << 6;
        QTest::addRow("negative half") << size << "-4.5" << true << -4;
        QTest::addRow("negative half up") << size << "-5.5" << true << -6;
        QTest::addRow("just above half") << size << "4.5000001" << true << 5;
        QTest::addRow("below half") << size << "4.4999" << true << 4;
        QTest::addRow("zero point five") << size << "0.5" << true << 0;
        QTest::addRow("no integer part") << size << ".6" << true << 1;
        QTest::addRow("no fraction digits") << size << "7." << true << 7;
        // The number of digits must not decide: this text is longer than the one in the "huge"
        // row, yet its value is 12.
        QTest::addRow("leading zeros") << size << "000000000000000000000012" << true << 12;
        QTest::addRow("16-bit max") << size << "32767" << true << 32767;
        QTest::addRow("16-bit min") << size << "-32768" << true << -32768;
        QTest::addRow("min minus half rounds in") << size << "-32768.5" << true << -32768;
        QTest::addRow("16-bit max plus one") << size << "32768" << false << 0;
        QTest::addRow("max plus half rounds out") << size << "32767.5" << false << 0;
        QTest::addRow("99999") << size << "99999" << false << 0;
        QTest::addRow("huge") << size << "99999999999999999999999" << false << 0;
        QTest::addRow("letters") << size << "abc" << false << 0;
        QTest::addRow("empty") << size << "" << false << 0;
        QTest::addRow("blanks only") << size << "  " << false << 0;
        QTest::addRow("sign only") << size << "-" << false << 0;
        QTest::addRow("point only") << size << "." << false << 0;
        QTest::addRow("trailing letter") << size << "12pt" << false << 0;
        QTest::addRow("inner blank") << size << "1 2" << false << 0;
        QTest::addRow("two signs") << size << "--1" << false << 0;
        // This is a digit by Unicode's rules, but only 0 to 9 may count here.
        QTest::addRow("non-ASCII digit") << size << QStringLiteral("\u0664") << false << 0;

        const QString perPage = QStringLiteral("ParagraphsPerPage");
        QTest::addRow("per page with blank") << perPage << " 4" << true << 4;
        QTest::addRow("per page seven") << perPage << "7" << true << 7;

        const QString colour = QStringLiteral("ForeColor");
        QTest::addRow("colour white") << colour << "16777215" << true << 16777215;
        QTest::addRow("colour beyond 16 bits") << colour << "99999" << true << 99999;
        QTest::addRow("colour max") << colour << "2147483647" << true << 2147483647;
        QTest::addRow("colour min") << colour << "-2147483648" << true << int(-2147483647 - 1);
        QTest::addRow("colour max plus one") << colour << "2147483648" << false << 0;
        QTest::addRow("colour half") << colour << "254.5" << true << 254;
    }

    void numbersConvert()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, expected);
        // Only ForeColor goes through the 32-bit conversion; the other keys take the 16-bit one.
        // Both results are widened to the same optional type so that one expression can hold
        // either, and an empty result stays empty.
        const std::optional<qint64> converted = key == QLatin1String("ForeColor")
            ? std::optional<qint64>(textToInt32(text))
            : std::optional<qint64>(textToInt16(text));
        QCOMPARE(converted.has_value(), converts);
        if (converts)
            QCOMPARE(*converted, qint64(expected));
    }

    // Words count in any case and with blanks around them, and a number counts as true unless it
    // is zero. 0.4 is therefore true, so it must not be rounded to 0 first, and a number too large
    // for an integer is true as well.
    void viewNoteConverts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("expected");
        QTest::addRow("False") << "False" << true << int(VbFalse);
        QTest::addRow("True") << "True" << true << int(VbTrue);
        QTest::addRow("any case, blanks") << " tRUE " << true << int(VbTrue);
        QTest::addRow("false lower") << "false" << true << int(VbFalse);
        QTest::addRow("minus one") << "-1" << true << int(VbTrue);
        QTest::addRow("one") << "1" << true << int(VbTrue);
        QTest::addRow("zero") << "0" << true << int(VbFalse);
        QTest::addRow("zero with fraction") << "0.00" << true << int(VbFalse);
        QTest::addRow("small fraction") << "0.4" << true << int(VbTrue);
        QTest::addRow("huge number") << "99999999999999999999" << true << int(VbTrue);
        QTest::addRow("yes") << "yes" << false << int(VbFalse);
        QTest::addRow("empty") << "" << false << int(VbFalse);
        QTest::addRow("truth") << "Truth" << false << int(VbFalse);
    }

    void viewNoteConverts()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, expected);

        LoadOutputs out;
        // The returned keys are not looked at. Had the store failed to sync, nothing would be
        // loaded and the community name would still be "stale", which the last comparison catches.
        loadWith(QStringLiteral("ViewNote"), text, out);
        // A text that is no Boolean gives the default: the pane is shown.
        QCOMPARE(int(out.DisplaySettings.NoteVisible), converts ? expected : int(VbTrue));
        QCOMPARE(out.CommunityName, CommunityDefault);
    }

    // A value can fail in two ways: it does not convert, as "abc" or 99999 in 16 bits, or it
    // converts but lies outside what the setting allows, as a font size of 500 or 11 sections per
    // page. Both must end in the default.
    void unusableValueCostsOnlyItself_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addRow("font size of letters") << "FontSize"
                                              << "abc";
        QTest::addRow("font size beyond 16 bits") << "FontSize"
                                                  << "99999";
        QTest::addRow("font size beyond what is shown") << "FontSize"
                                                        << "500";
        QTest::addRow("font size of zero") << "FontSize"
                                           << "0";
        QTest::addRow("bold of letters") << "FontBold"
                                         << "yes";
        QTest::addRow("italic of letters") << "FontItalic"
                                           << "maybe";
        QTest::addRow("no sections per page") << "ParagraphsPerPage"
                                              << "0";
        QTest::addRow("eleven sections per page") << "ParagraphsPerPage"
                                                  << "11";
        QTest::addRow("text colour beyond 32 bits") << "ForeColor"
                                                    << "99999999999";
        QTest::addRow("back colour of letters") << "BackColor"
                                                << "abc";
        QTest::addRow("note height beyond 16 bits") << "NoteHeight"
                                                    << "-100000";
        QTest::addRow("negative note height") << "NoteHeight"
                                              << "-5";
        QTest::addRow("note pane maybe") << "ViewNote"
                                         << "maybe";
        QTest::addRow("panel layout edited by hand") << "PanelLayout"
                                                     << "my panels on the left";
    }

    // Follows one bad value through a whole run: the load replaces and logs it, and the save
    // writes the default in its place. All other settings must come through both steps unchanged.
    void unusableValueCostsOnlyItself()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        // A file as a run of the program leaves it, with every setting changed from its default.
        DisplaySettingsRecord mine;
        // Each value set here differs from the one in defaultDisplay(), so a setting that wrongly
        // fell back to its default would show in the comparison below.
        mine.FontName = QStringLiteral("Gentium");
        mine.FontSize = 17;
        mine.FontBold = VbTrue;
        mine.FontItalic = VbTrue;
        mine.SectionsPerPage = 7;
        mine.ForeColor = 255;
        mine.BackColor = 0;
        mine.NoteHeight = 900;
        mine.NoteVisible = VbFalse;
        BookmarkSlots marks;
        for (int n = 0; n < 9; ++n) {
            marks.text[n] = QStringLiteral("Mark %1").arg(n);
            marks.section[n] = QStringLiteral("Part One");
            marks.page[n] = QString::number(10 + n);
            marks.ID[n] = QString::number(100 + n);
        }
        ReaderSettings run = settingsOf(mine, QStringLiteral("Our Assembly"), marks);
        run.PanelLayout = QStringLiteral("AAAA/wAAAAE=");
        QVERIFY(SettingsSaver(m_path).SaveSettings(run));
        {
            // The bad text goes in through the store, which checks no meaning, so the rest of the
            // file stays as the save left it.
            SettingsStore store(m_path);
            store.write(key, text);
            QVERIFY(store.sync());
        }
        const QByteArray before = rawFile();

        // A start: only the unusable value takes its default, and it is logged with what it held.
        LoadOutputs out;
        // The load reports the key by the spelling it asks for, which for the text colour differs
        // from the one in the file. The returned list and the log message both use it.
        const QString readKey = key == QLatin1String("ForeColor") ? QStringLiteral("Forecolor") : key;
        {
            // The capture lasts only for this load, so a message from the save before it can't be
            // counted. The message must have the key and the bad text in quotes, so that the lost
            // value can still be found in the log.
            const LogCapture log;
            QCOMPARE(LoadSettings(SettingsStore(m_path), out), QStringList{readKey});
            QCOMPARE(log.messages().size(), 1);
            const QString logged = log.messages().constFirst();
            QVERIFY2(logged.contains(QLatin1Char('"') + readKey + QLatin1Char('"'))
                         && logged.contains(QLatin1Char('"') + text + QLatin1Char('"')),
                     qPrintable(logged));
        }
        DisplaySettingsRecord expected = mine;
        const DisplaySettingsRecord defaults = defaultDisplay();
        // Each entry puts one default into the expected record. PanelLayout has an empty one
        // because it lies outside that record and is compared separately. A new data row needs an
        // entry here: for an unknown key value() returns an empty function, and calling that
        // throws.
        const QHash<QString, std::function<void()>> takeDefault{
            {QStringLiteral("FontSize"), [&] { expected.FontSize = defaults.FontSize; }},
            {QStringLiteral("FontBold"), [&] { expected.FontBold = defaults.FontBold; }},
            {QStringLiteral("FontItalic"), [&] { expected.FontItalic = defaults.FontItalic; }},
            {QStringLiteral("ParagraphsPerPage"), [&] { expected.SectionsPerPage = defaults.SectionsPerPage; }},
            {QStringLiteral("ForeColor"), [&] { expected.ForeColor = defaults.ForeColor; }},
            {QStringLiteral("BackColor"), [&] { expected.BackColor = defaults.BackColor; }},
            {QStringLiteral("NoteHeight"), [&] { expected.NoteHeight = defaults.NoteHeight; }},
            {QStringLiteral("ViewNote"), [&] { expected.NoteVisible = defaults.NoteVisible; }},
            {QStringLiteral("PanelLayout"), [] {}},
        };
        takeDefault.value(key)();
        QCOMPARE(out.DisplaySettings, expected);
        QCOMPARE(out.PanelLayout, key == QLatin1String("PanelLayout") ? QString() : run.PanelLayout);
        QCOMPARE(out.CommunityName, QStringLiteral("Our Assembly"));
        QCOMPARE(out.BookmarkSlots, marks);

        // An exit: the file changes only in that key, which now holds its default.
        QVERIFY(SettingsSaver(m_path).SaveSettings(out));
        const QList<QByteArray> linesBefore = before.split('\n');
        const QList<QByteArray> linesAfter = rawFile().split('\n');
        // The same number of lines means that no key was added or dropped, so the lines can be
        // compared pair by pair.
        QCOMPARE(linesAfter.size(), linesBefore.size());
        for (qsizetype i = 0; i < linesBefore.size(); ++i) {
            // The "=" is part of the match so that a key can't be mistaken for a longer one that
            // begins with the same letters.
            if (linesBefore[i].startsWith(key.toLatin1() + '='))
                QVERIFY(linesAfter[i] != linesBefore[i]);
            else
                QCOMPARE(linesAfter[i], linesBefore[i]);
        }
    }

    void brokenLineCostsOnlyItself_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        // What the key reads as: its default, or the text as far as it can be read.
        QTest::addColumn<QString>("readAs");
        // The line could not be read at all: the load logs it.
        QTest::addColumn<bool>("unreadable");
        // The quote is never closed, so it can't be told where the value ends. The line counts as
        // unreadable and the bookmark text takes its default, which is empty.
        QTest::addRow("unbalanced quote")
            << "BookMarkText1" << QByteArray("BookMarkText1=He said \"go") << QString() << true;
        // The length 28 is given because the bytes include a zero, at which a plain C string would
        // end.
        QTest::addRow("binary holding a quote")
            << "BookMarkText1" << QByteArray("BookMarkText1=\x89PNG\x01\"\xff\xfe\0\x1a;,=\\", 28) << QString() << true;
        // The backslash starts an escape, but the line ends before the character that should
        // follow it.
        QTest::addRow("escape cut off at the end")
            << "BookMarkText1" << QByteArray("BookMarkText1=ends in \\") << QString() << true;
        // Each of the two stray bytes is read as one replacement character and the rest of the
        // text is kept. The line was readable after all, so nothing is logged.
        QTest::addRow("invalid UTF-8") << "BookMarkText1" << QByteArray("BookMarkText1=Caf\xe9 \xc3 au lait")
                                       << QStringLiteral("Caf\uFFFD \uFFFD au lait") << false;
        QTest::addRow("font size in an open quote") << "FontSize" << QByteArray("FontSize=\"14") << "12" << true;
        // Of the three quotes the second closes the first, and the third opens one that has no
        // end.
        QTest::addRow("community name in an open quote")
            << "Communityname" << QByteArray("Communityname=\"Our \"Assembly\"") << CommunityDefault << true;
    }

    // Differs from a value that reads well but can't be used: that one is replaced on saving,
    // while a line that can't be read is left as it is until the user chooses a new value.
    void brokenLineCostsOnlyItself()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, readAs);
        QFETCH(bool, unreadable);
        DisplaySettingsRecord mine = defaultDisplay();
        mine.FontName = QStringLiteral("Gentium");
        mine.FontSize = 17;
        mine.SectionsPerPage = 7;
        BookmarkSlots marks;
        for (int n = 0; n < 9; ++n) {
            marks.text[n] = QStringLiteral("Mark %1").arg(n);
            marks.page[n] = QString::number(10 + n);
            marks.ID[n] = QString::number(100 + n);
        }
        ReaderSettings run = settingsOf(mine, QStringLiteral("Our Assembly"), marks);
        run.PanelLayout = QStringLiteral("AAAA/wAAAAE=");
        QVERIFY(SettingsSaver(m_path).SaveSettings(run));
        // The key's line, and only it, broken as a hand edit or a bad disk leaves it.
        QList<QByteArray> lines = rawFile().split('\n');
        // Only the first line that begins with the key and "=" is taken. The check after it guards
        // the assignment, since writing through end() would be undefined.
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const QByteArray &stored) { return stored.startsWith(key.toLatin1() + '='); });
        QVERIFY(at != lines.end());
        *at = line;
        const QByteArray broken = lines.join('\n');
        writeRawFile(broken);

        // A start: every other setting is read as it was, the key as far as it can be.
        LoadOutputs out;
        {
            const LogCapture log;
            LoadSettings(SettingsStore(m_path), out);
            QCOMPARE(log.messages().size(), unreadable ? 1 : 0);
            if (unreadable)
                QVERIFY2(log.messages().constFirst().contains(key, Qt::CaseInsensitive),
                         qPrintable(log.messages().constFirst()));
        }
        DisplaySettingsRecord expected = mine;
        QString community = QStringLiteral("Our Assembly");
        BookmarkSlots expectedMarks = marks;
        // The row gives the expected reading as text. Only the setting whose line was broken is
        // changed in the expected values; the rest stay as saved.
        if (key == QLatin1String("FontSize"))
            expected.FontSize = readAs.toShort();
        else if (key == QLatin1String("Communityname"))
            community = readAs;
        else
            expectedMarks.text[1] = readAs;
        QCOMPARE(out.DisplaySettings, expected);
        QCOMPARE(out.CommunityName, community);
        QCOMPARE(out.BookmarkSlots, expectedMarks);

        // An exit: what could not be read is not written back as if it were
        // the user's choice; the file stays byte for byte as it was.
        QVERIFY(SettingsSaver(m_path).SaveSettings(out));
        // In the "FontSize" row the record now holds the default 12, but writing that would
        // destroy the damaged line and what can still be made out in it. The save must succeed
        // without touching it.
        QCOMPARE(rawFile(), broken);

        // A choice the user then makes takes the line's place.
        out.DisplaySettings.FontSize = 20;
        out.CommunityName = QStringLiteral("Chosen");
        out.BookmarkSlots.text[1] = QStringLiteral("Chosen mark");
        QVERIFY(SettingsSaver(m_path).SaveSettings(out));
        // The damaged line has to go, not just be followed by a good one, and the load after it
        // must find the chosen values.
        QVERIFY(!rawFile().contains(line));
        LoadOutputs again;
        LoadSettings(SettingsStore(m_path), again);
        QCOMPARE(again.DisplaySettings, out.DisplaySettings);
        QCOMPARE(again.CommunityName, out.CommunityName);
        QCOMPARE(again.BookmarkSlots, out.BookmarkSlots);
    }

    void syncReportsAFailedWrite()
    {
        const QString plainFile = m_dir->filePath(QStringLiteral("plain"));
        QFile file(plainFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Closing leaves an empty regular file, which the path below then uses as if it were a
        // folder. Opening a file under it fails whatever rights the user has, so the test also
        // holds when run as root, where missing write permission would not stop the write.
        file.close();

        // A regular file where the folder should be: no one can write there.
        const SettingsSaver saver(plainFile + QStringLiteral("/trevok.conf"));
        QVERIFY(!saver.SaveSettings(settingsOf(defaultDisplay(), CommunityDefault, BookmarkSlots{})));
        // Saving a single key goes by its own method, so its failure is checked separately.
        QVERIFY(!saver.SaveSetting(settingsOf(defaultDisplay(), CommunityDefault, BookmarkSlots{}),
                                   SettingKey::CommunityName));
    }

    void saveOverAMalformedFileSucceeds()
    {
        // QSettings keeps reporting a parse error of the old file after a good write.
        writeRawFile("[Broken\nx=1\n[Settings]\nFontSize=9\n");
        DisplaySettingsRecord display = defaultDisplay();
        display.FontSize = 20;
        QVERIFY(SettingsSaver(m_path).SaveSettings(settingsOf(display, CommunityDefault, BookmarkSlots{})));
        const SettingsStore store(m_path);
        LoadOutputs out;
        QCOMPARE(LoadSettings(store, out), QStringList());
        QCOMPARE(out.DisplaySettings, display);
    }
};

// Creates an application object without a GUI, so the tests run where there is no display. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
