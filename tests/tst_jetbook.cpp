// Books kept in a Jet database: the tests' own writer checked by mdbtools'
// programs, the reading of such a book, and files that are none, or damaged.
#include "bookdb/jetbook.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/jetbooks.h"
#include "support/jetwriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Writes Jet databases with the tests' own writer and compares what comes back, once through the
// mdbtools programs and once through jetbook. The first check keeps the writer honest, so that the
// second can use its files as a measure of the reader. Further tests take a well-written file,
// change chosen bytes with the help of the jet::Layout the writer fills in, and expect a
// particular message or, in the big sweep, either an error or the untouched book. The two enums
// are declared as metatypes because the tests pass them through data columns.
Q_DECLARE_METATYPE(jet::Version)
Q_DECLARE_METATYPE(jetbook::Kind)

namespace {

/// A book whose text Windows-1252 cannot hold: Jet 3 keeps it in the Central European code page.
QList<BookRow> centralEuropeanBook()
{
    // The second text has 22 characters repeated 150 times, 3300 in all. At one byte a character
    // that is more than a Jet 3 page of 2048 bytes, so the long-text storage is exercised in this
    // code page too.
    QList<BookRow> rows{
        fixture::row(1, 3, QStringLiteral("Část první"), QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy.")),
        fixture::row(2, 4, QStringLiteral("Příliš žluťoučký kůň. ").repeated(150))};
    rows[0].note = QStringLiteral("Poznámka: řeka, ůdolí, ěšč.");
    return rows;
}

// Lets a data row carry a short name in place of a whole book. Any name but "central european"
// gives the fixture book.
QList<BookRow> rowsNamed(const QString &name)
{
    return name == QLatin1String("central european") ? centralEuropeanBook() : fixture::jetBook();
}

/// What a program of mdbtools prints for the file; fails the test when it cannot be run.
QString mdbtools(const QString &program, const QStringList &arguments)
{
    // A missing program leaves an empty path, with which the process cannot start. The function
    // then returns an empty string, as it does after a failure or a minute without an end, and it
    // is the caller's comparison that fails.
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        qWarning("%s is missing: scripts/install-deps.sh installs it (Debian's mdbtools)", qPrintable(program));
    QProcess process;
    process.start(found, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// \brief The fields of a line mdb-export writes: bare, or in quotes with a
/// quote doubled; with -e a line break inside is written \r or \n.
QStringList csvFields(const QString &line)
{
    // Reads character by character, with quoted telling whether a comma separates fields or
    // belongs to the text. For example, the line "a ""b"", c",2 gives the two fields a "b", c and
    // 2.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Must come before the test for a single quote, which would otherwise close the field at
        // the first of the two. The second quote is skipped, so a pair counts once.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            field += u'"';
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(field);
            field.clear();
        } else if (c == u'\\' && i + 1 < line.size()) {
            // Any character but r, n and t stands for itself, so a doubled backslash becomes one.
            // A backslash at the very end of the line has no partner and is kept by the last
            // branch.
            const QChar next = line[++i];
            field += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here. This also keeps an empty last field,
    // so a section without a note still gives five fields.
    fields.append(field);
    return fields;
}

/// \brief The offsets, in a data page, of the memo fields of a text stored in
/// \a bytes bytes: its length under the bits of its kind (in the row, on a page
/// of its own, on a chain of pages), the pointer to its page (none in the row),
/// and four zero bytes.
QList<int> memoFieldsOf(const QByteArray &file, int page, int pageSize, quint32 bytes)
{
    QList<int> found;
    // Copied with memcpy because the fields may lie at any offset, not just at multiples of four.
    const auto word = [&file](int at) {
        quint32 value = 0;
        std::memcpy(&value, file.constData() + at, 4);
        return value;
    };
    // The search starts after the first 14 bytes, which belong to the page's header, and tries
    // each offset at which all 12 bytes of a field still fit in the page.
    for (int at = page * pageSize + 14; at + 12 <= (page + 1) * pageSize; ++at) {
        const quint32 length = word(at);
        const bool inRow = length == (bytes | 0x80000000u) && word(at + 4) == 0;
        // Without a kind bit the length is an ordinary number that other data could match by
        // chance, so it counts only above 1000 bytes. For a text of 3300 bytes the word is
        // 0x80000CE4 in the row, 0x40000CE4 on a page of its own and 0x00000CE4 on a chain.
        const bool apart = (length == (bytes | 0x40000000u) || (length == bytes && bytes > 1000)) && word(at + 4) != 0;
        if ((inRow || apart) && word(at + 8) == 0)
            found.append(at);
    }
    return found;
}

} // namespace

class TestJetBook : public QObject {
    Q_OBJECT

private:
    // One directory for the whole run, removed with its files when the test object goes. Several
    // tests write the same file name again for each data row.
    QTemporaryDir m_dir;
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The data rows shared by the mdbtools test and the reader test, so that both judge the same
    // files. writeBook() fetches these columns by name and type, so a change here has to be made
    // there as well.
    void writtenBooks()
    {
        QTest::addColumn<jet::Version>("version");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("book");
        QTest::addRow("Jet 3") << jet::Version::Jet3 << 1252 << true << QStringLiteral("fixture");
        QTest::addRow("Jet 4") << jet::Version::Jet4 << 1252 << true << QStringLiteral("fixture");
        QTest::addRow("Jet 4, texts uncompressed") << jet::Version::Jet4 << 1252 << false << QStringLiteral("fixture");
        QTest::addRow("Jet 3 in the Central European code page")
            << jet::Version::Jet3 << 1250 << true << QStringLiteral("central european");
        // Jet 4 stores its text as Unicode, so this book fits although the code page is still
        // 1252; in Jet 3 it needs 1250.
        QTest::addRow("Jet 4, Central European text")
            << jet::Version::Jet4 << 1252 << true << QStringLiteral("central european");
    }

    /// The book the data row names, written as the row says.
    QString writeBook(QList<BookRow> rows)
    {
        // QFETCH reads the data row now running, so this helper can be called only from tests
        // whose data come from writtenBooks().
        QFETCH(jet::Version, version);
        QFETCH(int, codePage);
        QFETCH(bool, compress);
        jet::Options options;
        options.version = version;
        options.codePage = quint16(codePage);
        options.compressText = compress;
        // Stored in another order than the book's: the reading order is the IDs'.
        std::reverse(rows.begin(), rows.end());
        // The rows were taken by value, so turning them round leaves the caller's list in the
        // book's order. The file is named after the data row, and an empty path is returned when
        // it cannot be written.
        const QString path = filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".mdb"));
        if (!jet::writeFile(path, {jet::bookTable(rows)}, options))
            return QString();
        return path;
    }

    /// The fixture book in both formats, and where the writer put its parts.
    QByteArray fixtureFile(jet::Version version, jet::Layout *layout = nullptr, const jet::Options &base = {})
    {
        // A copy of base is taken so that a password or key in it is kept, while the version given
        // as an argument wins over the one in base.
        jet::Options options = base;
        options.version = version;
        return jet::write({jet::bookTable(fixture::jetBook())}, options, layout);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void mdbtoolsReadWhatTheWriterWrites_data() { writtenBooks(); }

    void mdbtoolsReadWhatTheWriterWrites()
    {
        QFETCH(QString, book);
        const QList<BookRow> rows = rowsNamed(book);
        const QString path = writeBook(rows);
        QVERIFY(!path.isEmpty());
        const QString schema = mdbtools(QStringLiteral("mdb-schema"), {path, QStringLiteral("access")});
        QVERIFY2(schema.contains(QStringLiteral("CREATE TABLE [tblMain]")), qPrintable(schema));
        // The runs of tabs are part of what mdb-schema prints, so they have to match exactly along
        // with the type names.
        for (const char *column : {"[ID]\t\t\tLong Integer", "[page]\t\t\tInteger", "[roman]\t\t\tText (255)",
                                   "[body]\t\t\tMemo/Hyperlink", "[note]\t\t\tMemo/Hyperlink"})
            QVERIFY2(schema.contains(QLatin1String(column)), column);
        // One line a section, in the order the file holds them; NULL and the empty text both print as nothing.
        const QStringList lines =
            mdbtools(QStringLiteral("mdb-export"),
                     {QStringLiteral("-H"), QStringLiteral("-e"), path, QStringLiteral("tblMain")})
                .split(u'\n', Qt::SkipEmptyParts);
        // Splitting at line breaks counts the sections rightly only because -e writes the breaks
        // inside a text as \r and \n.
        QCOMPARE(lines.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const BookRow &row = rows[rows.size() - 1 - i];
            const QStringList fields = csvFields(lines[i]);
            QCOMPARE(fields,
                     (QStringList{QString::number(row.ID), QString::number(row.page), row.roman.value_or(QString()),
                                  row.body, row.note.value_or(QString())}));
        }
    }

    void theReaderReadsTheBookAsWritten_data() { writtenBooks(); }

    void theReaderReadsTheBookAsWritten()
    {
        QFETCH(QString, book);
        const QList<BookRow> rows = rowsNamed(book);
        const QString path = writeBook(rows);
        const QByteArray before = fixture::readFile(path);
        // Starts at -1, so the check for 100 below fails if progress is never reported as well as
        // if the last report falls short.
        int told = -1;
        const jetbook::Read read = jetbook::read(path, [&told](int share) { told = share; });
        QCOMPARE(read.error, QString());
        // Each text whole, a part label that is empty apart from one that is NULL, in the order of the IDs.
        QCOMPARE(read.rows, rows);
        QCOMPARE(told, 100);
        // Reading must not change the book's file by a single byte.
        QCOMPARE(fixture::readFile(path), before);
    }

    void aNoteOfMegabytesIsReadWhole()
    {
        // 24 characters repeated 60000 times make 1,440,000 characters in one field.
        QList<BookRow> rows = fixture::jetBook();
        // Longer than the buffers the reading starts with.
        rows[0].note = QStringLiteral("A pasted file, whole: é ").repeated(60000);
        const QString path = filePath(QStringLiteral("huge note.mdb"));
        QVERIFY(fixture::writeJetBook(path, rows, jet::Version::Jet4));
        const jetbook::Read read = jetbook::read(path);
        QCOMPARE(read.error, QString());
        QCOMPARE(read.rows, rows);
    }

    void theKindOfAFileIsToldByItsBeginning_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<jetbook::Kind>("kind");
        const QByteArray jet4 = fixtureFile(jet::Version::Jet4);
        QByteArray ace = jet4;
        // The new name has 15 characters like the one it replaces, so all later offsets stay the
        // same. The byte at 0x14 then tells the newer versions apart.
        ace.replace(4, 15, "Standard ACE DB");
        ace[0x14] = 0x02;
        QByteArray access2010 = ace;
        access2010[0x14] = 0x03;
        QTest::addRow("Jet 3") << fixtureFile(jet::Version::Jet3) << jetbook::Kind::Jet3;
        QTest::addRow("Jet 4") << jet4 << jetbook::Kind::Jet4;
        QTest::addRow("Access 2007") << ace << jetbook::Kind::Newer;
        QTest::addRow("Access 2010") << access2010 << jetbook::Kind::Newer;
        // The name stands at the start of this text and not at offset 4, so finding the words
        // somewhere in a file is not enough.
        QTest::addRow("a text") << QByteArray("Standard Jet DB, said the text.") << jetbook::Kind::NotJet;
        QTest::addRow("empty") << QByteArray() << jetbook::Kind::NotJet;
        // Offset 0x14 is 20, so these 20 bytes end just before the version byte: the name is whole
        // but the version is not there.
        QTest::addRow("the first bytes of a Jet file") << jet4.left(20) << jetbook::Kind::NotJet;
    }

    void theKindOfAFileIsToldByItsBeginning()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(jetbook::Kind, kind);
        const QString path = filePath(QStringLiteral("kind.mdb"));
        QVERIFY(fixture::writeFile(path, bytes));
        QCOMPARE(jetbook::kindOf(path), kind);
    }

    void anSQLiteBookIsNoJetBook()
    {
        // The file name ends in .mdb all the same, which shows that the kind comes from the
        // content and not from the ending.
        const QString path = filePath(QStringLiteral("sqlite.mdb"));
        QVERIFY(fixture::writeBook(path, fixture::jetBook()));
        QCOMPARE(jetbook::kindOf(path), jetbook::Kind::NotJet);
    }

    void aFileThatIsNoWholeBookIsToldAndLeftAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");
        // The texts in this column are beginnings: the test uses startsWith(), so this one also
        // matches messages that go on to name the damage.
        const QString damaged = QStringLiteral("it is damaged");
        jet::Layout layout3;
        jet::Layout layout4;
        const QByteArray jet3 = fixtureFile(jet::Version::Jet3, &layout3);
        const QByteArray jet4 = fixtureFile(jet::Version::Jet4, &layout4);
        // Works on a copy and replaces bytes by as many others, so the offsets taken from the
        // layouts stay valid.
        const auto changed = [](QByteArray bytes, qsizetype at, const QByteArray &by) {
            bytes.replace(at, by.size(), by);
            return bytes;
        };
        const auto word = [](quint32 value) { return QByteArray(reinterpret_cast<const char *>(&value), 4); };

        QTest::addRow("cut inside a page") << jet4.left(jet4.size() - 1234) << QStringLiteral("it is cut off");
        QTest::addRow("cut inside its first page") << jet3.left(1000) << QStringLiteral("it is cut off");
        // Cut at a page's start, so the size is a whole number of pages and the missing end shows
        // only when the long texts are looked up. The message is therefore another than for the
        // two cuts above.
        QTest::addRow("cut before its long texts' pages")
            << jet4.left(qsizetype(layout4.longValuePages.constFirst()) * layout4.pageSize) << damaged;

        jet::Table other = jet::bookTable(fixture::jetBook());
        other.name = QStringLiteral("tblSections");
        QTest::addRow("no table tblMain") << jet::write({other}, {})
                                          << QStringLiteral("it holds no table tblMain, the table of the book's "
                                                            "sections (its tables: tblSections)");
        jet::Table noNote = jet::bookTable(fixture::jetBook());
        // The note is the last column. Its value is removed from each row too, so that rows and
        // columns still agree and the missing column is the one thing wrong.
        noNote.columns.removeLast();
        for (QVariantList &row : noNote.rows)
            row.removeLast();
        QTest::addRow("no column note") << jet::write({noNote}, {})
                                        << QStringLiteral("its table tblMain has no column note");
        jet::Table textPages = jet::bookTable(fixture::jetBook());
        // Column 1 is page. The writer stores its numbers as text, so the column is present but of
        // a type the reader must refuse.
        textPages.columns[1].type = jet::Type::Text;
        QTest::addRow("pages in a text column")
            << jet::write({textPages}, {}) << QStringLiteral("the column page of its table tblMain holds");

        jet::Table empty = jet::bookTable(fixture::jetBook());
        empty.rows.clear();
        QTest::addRow("no sections") << jet::write({empty}, {})
                                     << QStringLiteral("its table tblMain holds no sections");

        jet::Options locked;
        locked.password = QStringLiteral("secret");
        QTest::addRow("Jet 3 with a password")
            << fixtureFile(jet::Version::Jet3, nullptr, locked) << QStringLiteral("it is protected by a password");
        jet::Options encrypted;
        encrypted.databaseKey = 0x5eed1234;
        QTest::addRow("encrypted") << fixtureFile(jet::Version::Jet4, nullptr, encrypted)
                                   << QStringLiteral("it is encrypted");
        QByteArray ace = changed(jet4, 4, "Standard ACE DB");
        ace[0x14] = 0x02;
        QTest::addRow("Access 2007 (.accdb)") << ace << QStringLiteral("it was made by Access 2007 or later");

        QList<BookRow> twice = fixture::jetBook();
        // Index 2 is the third section, which now has the ID of the second.
        twice[2].ID = 2;
        QTest::addRow("two sections with one ID")
            << jet::write({jet::bookTable(twice)}, {})
            << QStringLiteral("it is damaged: two sections of its table tblMain have the ID 2");
        // The first byte of a page tells its kind. It is changed on the first data page of
        // tblMain, while the table's own lists still lead there.
        QTest::addRow("a data page that is none")
            << changed(jet4, qsizetype(layout4.dataPages[0][0]) * layout4.pageSize, "\x03") << damaged;

        // The long text of section 4 is on a chain of pages; its memo field gives its length and first page.
        const QList<BookRow> rows = fixture::jetBook();
        jet::Options jet3Options;
        jet3Options.version = jet::Version::Jet3;
        // The field holds the length of the text as stored, not its number of characters, so it is
        // computed with the same version and compression the file was written with.
        const quint32 longText = quint32(jet::storedText(rows[3].body, true, jet3Options).size());
        const int page3 = layout3.dataPages[0][0];
        const QList<int> fields = memoFieldsOf(jet3, page3, layout3.pageSize, longText);
        // The search goes by value and could match nothing or more than one place. The rows below
        // use fields[0], so exactly one match is required before any byte is changed.
        QVERIFY(fields.size() == 1);
        // The value has no kind bit, so the field still says a chain of pages, but with a length
        // of 1,073,741,823 bytes.
        QTest::addRow("a long text longer than its file") << changed(jet3, fields[0], word(0x3fffffff)) << damaged;
        // The pointer has the page number in its upper three bytes and the row in the lowest. In a
        // file of 20 pages, for example, this gives page 30, row 0, written as 0x1E00.
        QTest::addRow("a long text on a page past the file's end")
            << changed(jet3, fields[0] + 4, word(quint32(jet3.size() / layout3.pageSize + 10) << 8)) << damaged;
        quint32 first = 0;
        std::memcpy(&first, jet3.constData() + fields[0] + 4, 4);
        // Shifting away the row number leaves the page on which the chain begins.
        const qsizetype chainPage = qsizetype(first >> 8) * layout3.pageSize;
        quint16 rowAt = 0;
        // In a Jet 3 page the offset of row 0 is stored at byte 10. That row begins with the
        // pointer to the next page of the chain.
        std::memcpy(&rowAt, jet3.constData() + chainPage + 10, 2);
        // The pointer to the first page is written where the pointer to the next one belongs, so
        // the page follows itself. A reader that went by the pointers alone would not come to an
        // end.
        QTest::addRow("a chain of long-text pages that loops")
            << changed(jet3, chainPage + rowAt, word(first)) << damaged;
        // libmdb itself reads a row that is not there, and fails: the reading runs in a process of its own.
        QTest::addRow("a table whose map of pages points at no row")
            << changed(jet4, 3 * layout4.pageSize + 55, "\xff")
            << QStringLiteral("it is damaged: reading it broke off");
    }

    void aFileThatIsNoWholeBookIsToldAndLeftAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        const QString path = filePath(QStringLiteral("damaged.mdb"));
        QVERIFY(fixture::writeFile(path, bytes));
        const jetbook::Read read = jetbook::read(path);
        // The text must begin as expected, no rows may come with an error, and the file must be
        // left as it was. Half a book is never handed out.
        QVERIFY2(read.error.startsWith(told), qPrintable(read.error));
        QVERIFY(read.rows.isEmpty());
        QCOMPARE(fixture::readFile(path), bytes);
    }

    void noDamageTakesTheReaderDown_data()
    {
        QTest::addColumn<jet::Version>("version");
        QTest::addRow("Jet 3") << jet::Version::Jet3;
        QTest::addRow("Jet 4") << jet::Version::Jet4;
    }

    void noDamageTakesTheReaderDown()
    {
        // Read here rather than in a process of its own, so that the sanitizers
        // see the reading itself; each file is the book as written, or an error.
        QFETCH(jet::Version, version);
        jet::Layout layout;
        const QByteArray whole = fixtureFile(version, &layout);
        const QList<BookRow> rows = fixture::jetBook();
        const QString path = filePath(QStringLiteral("swept.mdb"));
        const int pages = int(whole.size() / layout.pageSize);
        QList<std::pair<QString, QByteArray>> damaged;
        // 509 shares no factor with the page size, so the cuts fall at ever different offsets
        // within the pages. The first one, at 0, is the empty file; the cuts at page boundaries
        // are added by the next loop.
        for (qsizetype cut = 0; cut < whole.size(); cut += 509)
            damaged.append({QStringLiteral("cut at %1").arg(cut), whole.left(cut)});
        for (int page = 1; page < pages; ++page)
            damaged.append({QStringLiteral("cut at page %1").arg(page), whole.left(qsizetype(page) * layout.pageSize)});
        // Each byte of each page's header (the database page's up to its hidden settings).
        for (int page = 0; page < pages; ++page)
            for (int at = 0; at < (page == 0 ? 0x18 : 14); ++at)
                for (const char by : {'\xff', '\x00', '\x80'}) {
                    QByteArray bytes = whole;
                    bytes[qsizetype(page) * layout.pageSize + at] = by;
                    // A byte that already has the value gives the file as written, which would add
                    // a reading but no damage.
                    if (bytes != whole)
                        damaged.append(
                            {QStringLiteral("page %1 byte %2 = %3").arg(page).arg(at).arg(int(quint8(by))), bytes});
                }
        // Every memo field's length made huge.
        qsizetype hugeLengths = damaged.size();
        jet::Options options;
        // The stored length of a text differs between the versions, and memoFieldsOf() finds a
        // field only by its exact length.
        options.version = version;
        for (int page : layout.dataPages[0])
            for (const BookRow &row : rows)
                for (const QString &text : {row.body, row.note.value_or(QString())})
                    for (const int at : memoFieldsOf(whole, page, layout.pageSize,
                                                     quint32(jet::storedText(text, true, options).size()))) {
                        QByteArray bytes = whole;
                        const quint32 huge = 0x3fffffff;
                        std::memcpy(bytes.data() + at, &huge, 4);
                        damaged.append({QStringLiteral("page %1 offset %2 huge").arg(page).arg(at), bytes});
                    }
        // Every count of the two table definitions (the catalog's and tblMain's) made huge.
        const bool jet3 = version == jet::Version::Jet3;
        // Pairs of offset and size within a definition page. The two versions lay the page out
        // differently, so the offsets agree only at the first count.
        const QList<std::pair<int, int>> counts = jet3
            ? QList<std::pair<int, int>>{{8, 4}, {12, 4}, {21, 2}, {23, 2}, {25, 2}, {27, 4}, {31, 4}}
            : QList<std::pair<int, int>>{{8, 4}, {16, 4}, {41, 2}, {43, 2}, {45, 2}, {47, 4}, {51, 4}};
        for (int page : {2, 3})
            for (const auto &[at, size] : counts) {
                QByteArray bytes = whole;
                // The whole count is filled with 0xff bytes, so a count of two bytes becomes
                // 65535.
                bytes.replace(qsizetype(page) * layout.pageSize + at, size, QByteArray(size, '\xff'));
                damaged.append({QStringLiteral("page %1 count at %2 huge").arg(page).arg(at), bytes});
            }
        hugeLengths = damaged.size() - hugeLengths;
        // Guards against a sweep that tests nothing. The seven counts on two pages give 14 files,
        // so to reach 20 at least six memo fields must have been found as well.
        QVERIFY(damaged.size() - hugeLengths > 500 && hugeLengths >= 20);
        int refused = 0;
        for (const auto &[name, bytes] : damaged) {
            QVERIFY(fixture::writeFile(path, bytes));
            const jetbook::Read read = jetbook::readHere(path);
            // Damage in bytes the reader does not need may go unnoticed, but then the book must be
            // complete and equal. Missing or altered rows without an error fail the test, and the
            // name tells which change caused it.
            QVERIFY2(!read.error.isEmpty() || read.rows == rows, qPrintable(name));
            QVERIFY2(fixture::readFile(path) == bytes, qPrintable(name));
            refused += read.error.isEmpty() ? 0 : 1;
        }
        // If most damage went unnoticed, the check in the loop could still pass. More than a third
        // of the files must therefore be refused: of 900, at least 301.
        QVERIFY(refused > damaged.size() / 3);
    }
};

// No window is needed here, so a main without a GUI is enough; it still provides the
// QCoreApplication for the processes the tests start.
QTEST_GUILESS_MAIN(TestJetBook)
#include "tst_jetbook.moc"
