/*
 * Checks the way of a book from source text to database: parseBookSource turns text into BookRow
 * lists, formatBookSource turns them back, writeBook stores them in an SQLite file, and
 * generateBook supplies rows in bulk. The tests compare whole row lists through compareRows, with
 * a null part label or note kept apart from an empty one throughout. Written books are read back
 * with plain SQLite calls instead of the program's own reader, so the file itself is checked. The
 * last test measures the shipped source text against the sizes, labels and words expected of it.
 * Tests that write files use a temporary directory of their own.
 */
#include "bookdb/bodyindex.h"
#include "bookdb/booksource.h"
#include "bookdb/bookwriter.h"
#include "bookgenerator/bookgenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

// Lets a list of rows be a column of a test's data table. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<BookRow>)

namespace {

// Builds a row without a note. std::nullopt as roman means no label at all, while an empty QString
// means a label that is empty.
BookRow row(int id, int page, std::optional<QString> roman, const QString &body)
{
    return BookRow{id, page, std::move(roman), body, std::nullopt};
}

// Makes two rows comparable by eye in a failure message: NULL appears without quotes and an empty
// text as '', and each CR LF in the body becomes one visible mark.
QString describe(const BookRow &r)
{
    auto optional = [](const std::optional<QString> &text) {
        return text ? QStringLiteral("'%1'").arg(*text) : QStringLiteral("NULL");
    };
    // The three texts go through a single arg() call, which replaces them in one pass, so a
    // percent sign followed by a digit in a label or body is not taken for a placeholder.
    return QStringLiteral("ID %1, page %2, roman %3, note %4, body '%5'")
        .arg(r.ID)
        .arg(r.page)
        .arg(optional(r.roman), optional(r.note), QString(r.body).replace(QStringLiteral("\r\n"), QStringLiteral("⏎")));
}

/// Row-by-row comparison so that a failure names the row and shows both versions.
void compareRows(const QList<BookRow> &actual, const QList<BookRow> &expected)
{
    // Leaves the function when the sizes differ, so the loop can index both lists. A failure ends
    // this helper only; the calling test continues.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (!(actual.at(i) == expected.at(i)))
            QFAIL(qPrintable(QStringLiteral("row %1 differs\n   actual: %2\n expected: %3")
                                 .arg(i + 1)
                                 .arg(describe(actual.at(i)), describe(expected.at(i)))));
    }
}

// Closes the connection when its Db goes out of scope. SQLite refuses to close while statements
// are open, so the query helpers finalize theirs before they return.
struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Opens without the right to write or create, so checking a book cannot change it or bring a
// missing file into being.
Db openReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return Db(db);
}

/// The single-column results of a query, NULL as a null QString.
QStringList queryColumn(sqlite3 *db, const char *sql)
{
    QStringList values;
    sqlite3_stmt *stmt = nullptr;
    // A statement that does not compile yields its error message as the single value, so a failed
    // comparison shows the reason.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        // The byte count is asked for after the text, because it refers to the UTF-8 form that
        // sqlite3_column_text produces.
        values.append(text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, 0)) : QString());
    }
    sqlite3_finalize(stmt);
    return values;
}

QList<BookRow> readRows(sqlite3 *db)
{
    QList<BookRow> rows;
    sqlite3_stmt *stmt = nullptr;
    // ORDER BY makes the result comparable with a list, since SQL promises no order without it.
    sqlite3_prepare_v2(db, "SELECT ID, page, roman, body, note FROM tblMain ORDER BY ID", -1, &stmt, nullptr);
    // Keeps NULL apart from an empty text by asking for the column type first. The lambda copies
    // the stmt pointer, so it has to be created after the statement is prepared.
    auto optionalText = [stmt](int column) -> std::optional<QString> {
        if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        BookRow r;
        r.ID = sqlite3_column_int(stmt, 0);
        r.page = sqlite3_column_int(stmt, 1);
        r.roman = optionalText(2);
        // The body is a plain QString and cannot express NULL, so a NULL body becomes a marker
        // text that matches no expected row.
        r.body = optionalText(3).value_or(QStringLiteral("<NULL body>"));
        r.note = optionalText(4);
        rows.append(r);
    }
    sqlite3_finalize(stmt);
    return rows;
}

/// Rows that exercise what the source format must carry through unchanged.
QList<BookRow> awkwardRows()
{
    // In order: a plain row; an empty label with empty lines inside the body; a hash line and a
    // header look-alike; an empty body; a label holding the format's own '|' and ']', with blanks
    // at the line edges; and characters beyond ASCII before an indented header.
    return {
        row(1, 3, QStringLiteral("Part One"), QStringLiteral("O Thou Who art the Lamp!")),
        row(2, 3, QString(), QStringLiteral("Title line\r\nSecond line\r\n\r\nAfter an empty line")),
        row(3, 5, std::nullopt, QStringLiteral("# not a comment inside a section\r\n[pages are not headers]")),
        row(4, 5, std::nullopt, QString()),
        row(5, 6, QStringLiteral("a | b ] c"), QStringLiteral("  indented, trailing blanks  \r\n\ttab")),
        row(6, 257, std::nullopt, QStringLiteral("Örenvald — “quoted” ‘text’ – é è ñ å ç Á 😀\r\n [page 4] is body")),
    };
}

/// The shipped source text, found from this file's place in the tree.
QString shippedSourcePath()
{
    // __FILE__ is the path given at compile time, so the source tree must still be in place when
    // the test runs.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../data/trevok.txt"));
}

// Counts sections, not occurrences: a body that contains the pattern three times adds one.
int countMatchingSections(const QList<BookRow> &rows, const QRegularExpression &pattern)
{
    int count = 0;
    for (const BookRow &r : rows)
        count += r.body.contains(pattern) ? 1 : 0;
    return count;
}

} // namespace

class TestBookSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void formatRoundTrip();
    void formatRejectsUnrepresentableRows_data();
    void formatRejectsUnrepresentableRows();
    void writeBookReadsBackExactly();
    void writeBookFailureKeepsOldBook();
    void writeBookRejectsBadTargets();
    void generatorIsDeterministicAndFormattable();
    void generatorScalesShape();
    void shippedBookHasItsShape();
};

void TestBookSource::parse_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QList<BookRow>>("expected");

    // A header without a bar gives a null label; a bar with nothing or just blanks after it gives
    // an empty one. The IDs are the position in the source, starting at 1.
    QTest::addRow("null, empty and trimmed part labels")
        << QByteArray("[page 3]\nA\n[page 3 | ]\nB\n[page 4 |   Part One  ]\nC\n[page 4 |]\nD\n")
        << QList<BookRow>{row(1, 3, std::nullopt, "A"), row(2, 3, QString(), "B"),
                          row(3, 4, QStringLiteral("Part One"), "C"), row(4, 4, QString(), "D")};
    // Empty lines are dropped at both ends of a body and kept inside it, so the one between
    // "first" and "second" appears as two CR LF pairs in a row.
    QTest::addRow("body lines joined with CR LF, edge blank lines dropped")
        << QByteArray("[page 7]\n\n\nfirst\n\nsecond\nthird\n\n\n[page 8]\nlast")
        << QList<BookRow>{row(1, 7, std::nullopt, "first\r\n\r\nsecond\r\nthird"), row(2, 8, std::nullopt, "last")};
    // The byte order mark is skipped and both kinds of line end are accepted; the stored body uses
    // CR LF either way.
    QTest::addRow("CR LF source, BOM, comments and blanks before the first header")
        << QByteArray("\xEF\xBB\xBF# comment\r\n\r\n#another\r\n[page 10 | Part Two]\r\nx\r\ny\r\n")
        << QList<BookRow>{row(1, 10, QStringLiteral("Part Two"), "x\r\ny")};
    // A header must start in the first column with a lowercase "[page" that is not part of a
    // longer word. After the first header a hash no longer starts a comment.
    QTest::addRow("hash lines and header look-alikes inside a body are text")
        << QByteArray("[page 3]\n# kept\n[Page 4]\n [page 5]\n[pages 6]\n")
        << QList<BookRow>{row(1, 3, std::nullopt, "# kept\r\n[Page 4]\r\n [page 5]\r\n[pages 6]")};
    // A line of two blanks is not an empty line, so it stays as the body "  ", whereas truly empty
    // lines leave an empty body.
    QTest::addRow("empty bodies, blank-only lines kept, trailing blanks after header")
        << QByteArray("[page 3]  \t\n[page 4]\n\n\n[page 5]\n  \n")
        << QList<BookRow>{row(1, 3, std::nullopt, ""), row(2, 4, std::nullopt, ""), row(3, 5, std::nullopt, "  ")};
    // Page numbers are read as decimal, so "0257" is 257, the upper bound.
    QTest::addRow("page bounds and leading zeros")
        << QByteArray("[page 3]\na\n[page 0257]\nb\n")
        << QList<BookRow>{row(1, 3, std::nullopt, "a"), row(2, 257, std::nullopt, "b")};
    QTest::addRow("UTF-8 text survives") << QByteArray("[page 3 | Teil Zwei]\nÉsprit — “ö” ‘ü’ – ñ\n")
                                         << QList<BookRow>{row(1, 3, QStringLiteral("Teil Zwei"),
                                                               QStringLiteral("Ésprit — “ö” ‘ü’ – ñ"))};
    // A source without sections is valid and gives an empty list, not an error.
    QTest::addRow("nothing but comments") << QByteArray("# only\n\n") << QList<BookRow>{};
    QTest::addRow("empty input") << QByteArray() << QList<BookRow>{};
}

void TestBookSource::parse()
{
    QFETCH(QByteArray, source);
    QFETCH(QList<BookRow>, expected);

    QList<BookRow> rows;
    BookSourceError error;
    // The parser's own message, with its line number, becomes the failure text.
    QVERIFY2(parseBookSource(source, &rows, &error), qPrintable(error.message()));
    compareRows(rows, expected);
}

void TestBookSource::parseErrors_data()
{
    QTest::addColumn<QByteArray>("source");
    // Lines are counted from 1 over the entire source, comments and empty lines included.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reasonPart");

    QTest::addRow("text before the first header")
        << QByteArray("# fine\n\nstray text\n[page 3]\nx") << 3 << "before the first";
    QTest::addRow("no page number") << QByteArray("[page 3]\nx\n[page ]\n") << 3 << "no page number";
    QTest::addRow("only a part label") << QByteArray("[page | Part One]\n") << 1 << "no page number";
    QTest::addRow("not a number") << QByteArray("# c\n[page three]\n") << 2 << "not a decimal";
    // The sign makes this a format error; it is not reported as a page out of range.
    QTest::addRow("signed number") << QByteArray("[page -3]\n") << 1 << "not a decimal";
    QTest::addRow("number with inner blank") << QByteArray("[page 1 2]\n") << 1 << "not a decimal";
    QTest::addRow("page below range") << QByteArray("[page 2]\n") << 1 << "outside 3..257";
    // The pages 3 and 257 themselves are accepted in the parse test, so both ends of the range are
    // covered from each side.
    QTest::addRow("page above range") << QByteArray("[page 3]\na\n\n[page 258]\n") << 4 << "outside 3..257";
    // Has to be reported as out of range. A number that overflowed could otherwise come out as
    // some valid page.
    QTest::addRow("huge page number") << QByteArray("[page 99999999999999999999999]\n") << 1 << "outside";
    QTest::addRow("unclosed header") << QByteArray("[page 3]\nx\n[page 4 | Part Two\n") << 3 << "end with ']'";
    QTest::addRow("text after the bracket") << QByteArray("[page 4] text\n") << 1 << "end with ']'";
    // C3 announces a two-byte character, but 28 is an ordinary '(' and cannot complete it.
    QTest::addRow("invalid UTF-8") << QByteArray("[page 3]\nfine\nbad \xC3\x28 byte\n") << 3 << "UTF-8";
    // C0 AF spells '/' in two bytes where one is enough, which UTF-8 forbids.
    QTest::addRow("overlong UTF-8") << QByteArray("[page 3]\n\xC0\xAF\n") << 2 << "UTF-8";
    // A carriage return is accepted before a line feed, as at the end of this line; the one
    // between "one" and "two" stands alone.
    QTest::addRow("stray carriage return") << QByteArray("[page 3]\r\none\rtwo\r\n") << 2 << "carriage return";
    // The length is passed explicitly because a QByteArray made from a plain char pointer would
    // end at the NUL. sizeof also counts the closing terminator, hence the minus 1.
    static const char withNul[] = "[page 3]\nab\0cd\n";
    QTest::addRow("NUL byte") << QByteArray(withNul, sizeof withNul - 1) << 2 << "U+0000";
    QTest::addRow("line count includes a BOM line and CR LF")
        << QByteArray("\xEF\xBB\xBF# c\r\n[page 3]\r\nx\r\n[page 300]\r\n") << 4 << "outside";
}

void TestBookSource::parseErrors()
{
    QFETCH(QByteArray, source);
    QFETCH(int, line);
    QFETCH(QString, reasonPart);

    // The list starts with a leftover row, to prove that a failed parse empties it and does not
    // leave old rows for the caller.
    QList<BookRow> rows{row(1, 3, std::nullopt, "stale")};
    BookSourceError error;
    QVERIFY(!parseBookSource(source, &rows, &error));
    QCOMPARE(error.line, line);
    QVERIFY2(error.reason.contains(reasonPart), qPrintable(error.reason));
    QVERIFY(error.message().startsWith(QStringLiteral("line %1: ").arg(line)));
    QVERIFY(rows.isEmpty());
}

void TestBookSource::formatRoundTrip()
{
    const QList<BookRow> original = awkwardRows();
    QByteArray text;
    QString error;
    // The third comment looks like a header. Written behind "# " it must be skipped when the text
    // is parsed again.
    QVERIFY2(
        formatBookSource(original, &text, &error,
                         {QStringLiteral("first comment"), QString(), QStringLiteral("[page 3] inside a comment")}),
        qPrintable(error));
    // An empty comment becomes a bare "#", without a trailing blank.
    QVERIFY(text.startsWith("# first comment\n#\n# [page 3] inside a comment\n"));

    QList<BookRow> parsed;
    BookSourceError parseError;
    QVERIFY2(parseBookSource(text, &parsed, &parseError), qPrintable(parseError.message()));
    // Formatting and parsing must cancel each other out for every field, including null against
    // empty labels.
    compareRows(parsed, original);
}

void TestBookSource::formatRejectsUnrepresentableRows_data()
{
    QTest::addColumn<QList<BookRow>>("rows");

    // Valid by itself, so each case built from it is refused for the one thing it changes.
    const BookRow good = row(1, 3, std::nullopt, "text");
    // Returns a list with one changed copy of good; good itself stays unchanged for the next case.
    auto with = [&](auto change) {
        BookRow r = good;
        change(r);
        return QList<BookRow>{r};
    };
    QTest::addRow("ID not 1") << with([](BookRow &r) { r.ID = 2; });
    // The same row twice gives the IDs 1 and 1 where the second position needs 2.
    QTest::addRow("IDs out of order") << QList<BookRow>{good, good};
    QTest::addRow("page out of range") << with([](BookRow &r) { r.page = 258; });
    // Even an empty note is refused, because the source format has no place for a note and it
    // would come back as null.
    QTest::addRow("note set") << with([](BookRow &r) { r.note = QString(); });
    // The parser trims labels, so the blanks would be lost on the way back.
    QTest::addRow("label with blanks around") << with([](BookRow &r) { r.roman = QStringLiteral(" Part One"); });
    QTest::addRow("label with a line break") << with([](BookRow &r) { r.roman = QStringLiteral("Part\nOne"); });
    // The second line would be read back as the header of a new section.
    QTest::addRow("body line that is a header") << with([](BookRow &r) { r.body = QStringLiteral("a\r\n[page 4]"); });
    // Empty lines at either edge of a body are dropped in parsing, so this body and the next could
    // not come back unchanged.
    QTest::addRow("body starts with an empty line") << with([](BookRow &r) { r.body = QStringLiteral("\r\na"); });
    QTest::addRow("body ends with an empty line") << with([](BookRow &r) { r.body = QStringLiteral("a\r\n"); });
    // Body lines are separated by CR LF. A lone LF would return as CR LF, and the parser refuses a
    // lone CR.
    QTest::addRow("bare LF in body") << with([](BookRow &r) { r.body = QStringLiteral("a\nb"); });
    QTest::addRow("bare CR in body") << with([](BookRow &r) { r.body = QStringLiteral("a\rb"); });
    QTest::addRow("NUL in body") << with([](BookRow &r) { r.body = QString(QChar(0)); });
    // Half of a surrogate pair has no UTF-8 form.
    QTest::addRow("lone surrogate") << with([](BookRow &r) { r.body = QString(QChar(0xD800)); });
}

void TestBookSource::formatRejectsUnrepresentableRows()
{
    QFETCH(QList<BookRow>, rows);
    // Starts with old content, to show that a refused call leaves no text behind, not even a part
    // of it.
    QByteArray text("stale");
    QString error;
    QVERIFY(!formatBookSource(rows, &text, &error));
    QVERIFY(error.startsWith(QStringLiteral("row ")));
    QVERIFY(text.isEmpty());
}

void TestBookSource::writeBookReadsBackExactly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.mdb"));
    QList<BookRow> rows = awkwardRows();
    // Notes cannot pass through the source format but can be stored in a book. One has text and
    // one is empty; the remaining rows stay NULL.
    rows[3].note = QStringLiteral("a note survives too");
    rows[4].note = QString();

    QString error;
    QVERIFY2(writeBook(path, rows, &error), qPrintable(error));
    // Hidden files are listed too, so a leftover temporary or journal file would show up beside
    // the book.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.mdb")});

    const Db db = openReadOnly(path);
    QVERIFY(db);
    compareRows(readRows(db.get()), rows);
    // The body index ships with the book, current.
    QVERIFY(bodyindex::isCurrent(db.get()));
    // Leaves out SQLite's internal objects and those of the full-text index, then compares the
    // remaining definitions word for word. Any change to a table or index in the writer has to be
    // repeated here.
    QCOMPARE(
        queryColumn(db.get(),
                    "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                    "AND name NOT GLOB 'tblMain_fts*' ORDER BY name"),
        (QStringList{QStringLiteral("CREATE INDEX idx_note_text ON tblMain(ID) WHERE trim(note, ' ' || char(9, 10, "
                                    "13)) <> ''"),
                     QStringLiteral("CREATE INDEX idx_page ON tblMain(page)"),
                     QStringLiteral("CREATE INDEX idx_roman ON tblMain(roman, ID)"),
                     QStringLiteral("CREATE TABLE tblEdition(edition TEXT NOT NULL)"),
                     QStringLiteral("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, page INTEGER NOT NULL, "
                                    "roman TEXT, body TEXT NOT NULL, note TEXT)")}));
    // The edition names the text: the same rows give the same one, a changed text another.
    QCOMPARE(queryColumn(db.get(), "SELECT edition FROM tblEdition"), QStringList{bookEdition(rows)});
    // One added full stop in the last body must change the edition, while the changed note further
    // down must not.
    QList<BookRow> changed = rows;
    changed.last().body += QLatin1Char('.');
    QVERIFY(bookEdition(changed) != bookEdition(rows));
    changed = rows;
    changed.last().note = QStringLiteral("a note is no part of the text");
    QCOMPARE(bookEdition(changed), bookEdition(rows));
    // The stored type matters to readers that test for NULL vs ''.
    QCOMPARE(queryColumn(db.get(), "SELECT typeof(roman) FROM tblMain ORDER BY ID"),
             (QStringList{"text", "text", "null", "null", "text", "null"}));
    // With a rollback journal the finished book is one file; write-ahead logging would need
    // companion files beside it.
    QCOMPARE(queryColumn(db.get(), "PRAGMA journal_mode"), QStringList{QStringLiteral("delete")});
    QVERIFY(!queryColumn(db.get(), "SELECT tbl FROM sqlite_stat1").isEmpty());
    QCOMPARE(queryColumn(db.get(), "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    // No unused pages remain in the file.
    QCOMPARE(queryColumn(db.get(), "PRAGMA freelist_count"), QStringList{QStringLiteral("0")});
    // Accounts other than the one that built the book must be able to read it.
    QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ReadOther));
}

void TestBookSource::writeBookFailureKeepsOldBook()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.mdb"));
    const QList<BookRow> first{row(1, 3, QStringLiteral("Part One"), "old book")};
    // The error pointer may be null when the caller does not want the message.
    QVERIFY(writeBook(path, first, nullptr));

    // A duplicate ID fails halfway through the inserts.
    const QList<BookRow> broken{row(1, 3, std::nullopt, "a"), row(2, 4, std::nullopt, "b"),
                                row(2, 5, std::nullopt, "c")};
    QString error;
    QVERIFY(!writeBook(path, broken, &error));
    // The message names the ID at which the insert failed.
    QVERIFY2(error.contains(QStringLiteral("ID 2")), qPrintable(error));
    // The broken attempt left no partial file beside the old book.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.mdb")});
    {
        // The block closes this connection before the next writeBook call replaces the file, which
        // matters on systems that do not replace open files.
        const Db db = openReadOnly(path);
        compareRows(readRows(db.get()), first);
    }

    // A successful build replaces the old book whole.
    const QList<BookRow> second{row(1, 3, std::nullopt, "new"), row(2, 9, QString(), "book")};
    QVERIFY2(writeBook(path, second, &error), qPrintable(error));
    const Db db = openReadOnly(path);
    compareRows(readRows(db.get()), second);
}

void TestBookSource::writeBookRejectsBadTargets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<BookRow> rows{row(1, 3, std::nullopt, "x")};
    QString error;
    // A missing directory is an error; writeBook is not expected to create it.
    QVERIFY(!writeBook(dir.filePath(QStringLiteral("missing/book.mdb")), rows, &error));
    QVERIFY(!error.isEmpty());
    // The target is an existing directory and cannot be replaced by a book.
    QVERIFY(!writeBook(dir.path(), rows, &error));
    QVERIFY(!writeBook(QString(), rows, &error));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // An empty book is still a valid database with the table.
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    QVERIFY2(writeBook(empty, {}, &error), qPrintable(error));
    const Db db = openReadOnly(empty);
    QCOMPARE(queryColumn(db.get(), "SELECT count(*) FROM tblMain"), QStringList{QStringLiteral("0")});
}

void TestBookSource::generatorIsDeterministicAndFormattable()
{
    const QList<BookRow> book = generateBook(1);
    // Two calls with the same scale must agree in every field, so the generator may not depend on
    // time or on an unseeded random source.
    compareRows(generateBook(1), book);
    QVERIFY(generateBook(0).isEmpty());

    QByteArray text;
    QString error;
    // Formatting succeeds only if the generated rows keep all the rules of the format: consecutive
    // IDs, pages in range, no notes, and no body line that looks like a header.
    QVERIFY2(formatBookSource(book, &text, &error), qPrintable(error));
    QList<BookRow> parsed;
    BookSourceError parseError;
    QVERIFY2(parseBookSource(text, &parsed, &parseError), qPrintable(parseError.message()));
    compareRows(parsed, book);
    // An unknown list name in a template would be left in braces.
    QVERIFY(!text.contains('{') && !text.contains('}'));
}

// The scale multiplies the number of sections and leaves the page range alone, so a larger book
// has more sections on the same pages.
void TestBookSource::generatorScalesShape()
{
    const QList<BookRow> small = generateBook(1);
    const QList<BookRow> large = generateBook(3);
    QCOMPARE(large.size(), 3 * small.size());
    QCOMPARE(large.first().page, small.first().page);
    QCOMPARE(large.last().page, small.last().page);
    const QRegularExpression unity(QStringLiteral("\\bunity\\b"));
    // The number of sections with the word grows exactly with the scale, so searches in a large
    // book find a predictable number of matches. The word boundaries exclude longer words such as
    // "community".
    QCOMPARE(countMatchingSections(large, unity), 3 * countMatchingSections(small, unity));
    int partTwo = 0;
    for (const BookRow &r : large)
        partTwo += r.roman == QStringLiteral("Part Two") ? 1 : 0;
    // The second part begins once at any scale. A copy of the label for each multiple would give 3
    // here.
    QCOMPARE(partTwo, 1);
}

void TestBookSource::shippedBookHasItsShape()
{
    QList<BookRow> rows;
    BookSourceError error;
    QVERIFY2(readBookSourceFile(shippedSourcePath(), &rows, &error), qPrintable(error.message()));

    // Size and page order.
    QVERIFY2(rows.size() > 1100 && rows.size() <= 1600, qPrintable(QString::number(rows.size())));
    QCOMPARE(rows.first().page, FirstBookPage);
    QCOMPARE(rows.last().page, LastBookPage);
    // Indexed by the page number itself, hence the one extra entry; the entries before the first
    // page stay unused.
    QList<int> perPage(LastBookPage + 1, 0);
    qsizetype totalChars = 0;
    int ordinaryLength = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BookRow &r = rows.at(i);
        // IDs run without gaps from 1, in the order of the source.
        QCOMPARE(r.ID, int(i) + 1);
        QVERIFY(!r.note);
        QVERIFY(!r.body.isEmpty());
        if (i > 0)
            QVERIFY2(r.page >= rows.at(i - 1).page, qPrintable(describe(r)));
        ++perPage[r.page];
        totalChars += r.body.size();
        // Counts bodies of 300 to 2500 characters, both ends included, for the share checked
        // further down.
        ordinaryLength += (r.body.size() >= 300 && r.body.size() <= 2500) ? 1 : 0;
    }

    // Part labels: Part One first, Part Two once in the middle, both NULL and ''.
    QVERIFY(rows.first().roman == QStringLiteral("Part One"));
    // Collects the IDs, not just a count, because the position of the label is checked as well.
    QList<int> partTwo;
    int emptyLabels = 0;
    int nullLabels = 0;
    for (const BookRow &r : rows) {
        if (r.roman == QStringLiteral("Part Two"))
            partTwo.append(r.ID);
        // The label has to exist before it can be empty; the next line counts those that do not
        // exist.
        emptyLabels += r.roman && r.roman->isEmpty() ? 1 : 0;
        nullLabels += r.roman ? 0 : 1;
    }
    QCOMPARE(partTwo.size(), 1);
    // The label must lie in the middle half of the book: with 1200 rows, after section 300 and
    // before section 900.
    QVERIFY(partTwo.first() > rows.size() / 4 && partTwo.first() < rows.size() * 3 / 4);
    QVERIFY(emptyLabels > 0);
    QVERIFY(nullLabels > rows.size() / 2);

    // Pages with no section, a run of more than eleven, and crowded pages.
    int longestEmptyRun = 0;
    int run = 0;
    int crowdedPages = 0;
    for (int page = FirstBookPage; page <= LastBookPage; ++page) {
        // A page with a section resets the run. Section counts of 2, 0, 0, 1, 0 give runs of 0, 1,
        // 2, 0, 1 and a longest run of 2.
        run = perPage[page] == 0 ? run + 1 : 0;
        longestEmptyRun = qMax(longestEmptyRun, run);
        crowdedPages += perPage[page] >= 3 ? 1 : 0;
    }
    QVERIFY2(longestEmptyRun > 11, qPrintable(QString::number(longestEmptyRun)));
    QVERIFY(crowdedPages > 50);

    // Lengths: mostly ordinary sections, a run of ten long ones, 1.5-2.5 MB in all.
    QVERIFY2(ordinaryLength > rows.size() * 8 / 10, qPrintable(QString::number(ordinaryLength)));
    qsizetype longestTen = 0;
    // Slides a window of ten neighbouring sections over the book and keeps the largest sum.
    // Writing the condition as i + 10 <= size means that a list shorter than ten gives no window
    // at all.
    for (qsizetype i = 0; i + 10 <= rows.size(); ++i) {
        qsizetype sum = 0;
        for (qsizetype j = i; j < i + 10; ++j)
            sum += rows.at(j).body.size();
        longestTen = qMax(longestTen, sum);
    }
    // The ten sections must average more than 3150 characters, which is beyond the ordinary length
    // counted above.
    QVERIFY2(longestTen > 31500, qPrintable(QString::number(longestTen)));
    // The total is in QString characters, that is UTF-16 units; the size in UTF-8 bytes is larger,
    // since accented letters and typographic marks take more than one byte.
    QVERIFY2(totalChars > 1'500'000 && totalChars < 2'500'000, qPrintable(QString::number(totalChars)));

    // Typography and accented letters.
    QString all;
    // The bodies are joined without a separator, so the last word of one touches the first word of
    // the next.
    for (const BookRow &r : rows)
        all += r.body;
    for (const char *mark : {"é", "è", "ö", "ü", "ñ", "å", "ç", "Á", "“", "”", "‘", "’", "—", "–"})
        QVERIFY2(all.contains(QString::fromUtf8(mark)), mark);

    // Topic words: 5..40 sections each, counted even inside longer words, and
    // each one standing between blanks somewhere and right before punctuation.
    for (const char *topic : {"unity", "patience", "justice", "radiance", "fellowship"}) {
        const QString word = QString::fromUtf8(topic);
        // Without word boundaries and without regard to case, "community" counts for "unity".
        const int anywhere =
            countMatchingSections(rows, QRegularExpression(word, QRegularExpression::CaseInsensitiveOption));
        QVERIFY2(anywhere >= 5 && anywhere <= 40, qPrintable(QStringLiteral("%1: %2").arg(word).arg(anywhere)));
        // This check and the next are case-sensitive, so the lowercase form itself must occur in
        // both positions.
        QVERIFY2(all.contains(u' ' + word + u' '), qPrintable(word));
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\b%1[.,;:!?]").arg(word))), qPrintable(word));
        // A search for a topic word must not match at the very first character of the book.
        QVERIFY2(!rows.first().body.startsWith(word, Qt::CaseInsensitive), qPrintable(word));
    }

    // An accented word in several letter cases, for case-insensitive search.
    const int orenvald = countMatchingSections(
        rows, QRegularExpression(QStringLiteral("örenvald"), QRegularExpression::CaseInsensitiveOption));
    // Upper and lower case Ö are counted together here; the two checks below make sure that both
    // really occur, so a search that folds just ASCII letters would miss some.
    QVERIFY2(orenvald >= 3 && orenvald <= 20, qPrintable(QString::number(orenvald)));
    QVERIFY(all.contains(QStringLiteral("Örenvald")));
    QVERIFY(all.contains(QStringLiteral("örenvald")));
}

// Works on files and data alone, so no graphical application is started.
QTEST_GUILESS_MAIN(TestBookSource)
#include "tst_booksource.moc"
