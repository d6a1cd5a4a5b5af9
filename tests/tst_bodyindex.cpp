// The body index: searches through it find exactly what a plain scan finds.
#include "bookdb/bodyindex.h"
#include "bookdb/book.h"
#include "bookdb/sqlitelike.h"
#include "reader/readingplace.h"
#include "search/headerswalk.h"
#include "support/booksql.h"
#include "support/fixturebook.h"
#include "support/openbook.h"

#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Gives the answer the index is measured against: it reads the file over a connection of its own,
// with the program's LIKE and a plain SELECT, so nothing the book keeps about its index can affect
// it.
QList<qint64> plainScan(const QString &path, const QString &sql, const QVariantList &values)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle is declared before the statement, so the statement is destroyed first; SQLite
    // does not close a connection that still has open statements.
    sqlite::DbHandle db(raw);
    // SQLite's own LIKE takes * as an ordinary character. Without this, "*unity*" would look for a
    // text with real stars.
    registerLikeFunction(raw);
    sqlite::Statement select(raw, sql);
    // SQLite counts parameters from 1, the list from 0.
    for (int i = 0; i < values.size(); ++i)
        select.bind(i + 1, values[i]);
    QList<qint64> ids;
    while (select.step())
        ids.append(select.columnInt(0));
    return ids;
}

// Reads the first column of each row as text, so a number comes back as a string: a stale mark of
// 1 is compared with "1".
QStringList column(const QString &path, const char *sql)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    sqlite::Statement select(raw, QString::fromUtf8(sql));
    QStringList values;
    while (select.step())
        values.append(select.columnValue(0).toString());
    return values;
}

} // namespace

// Tests may damage the book as they like, since init() writes it anew before each test function
// and each data row.
class TestBodyIndex : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;

    // IDs 4, 7 and 10 are left out, so the book is not numbered in one run. The texts cover letter
    // case beyond ASCII, pattern characters used as plain text, characters outside the 16-bit
    // range, an empty body, and code points that the index cannot keep.
    QList<BookRow> rows() const
    {
        return {
            fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("In the beginning was unity.")),
            fixture::row(2, 3, QStringLiteral("The UNITY of hearts; “quoted” and \"plain\" quotes.")),
            fixture::row(3, 4, QStringLiteral("Élan vital of the ÉLÈVE, naïve café.")),
            fixture::row(5, 4, QStringLiteral("ΟΔΥΣΣΕΥΣ and οδυσσευς and Οδυσσευς.")),
            fixture::row(6, 5, QStringLiteral("Brackets [a] and *stars* and 100% of 42 ?marks#.")),
            fixture::row(8, 6, QStringLiteral("Straße and STRASSE, ǅemal and ǆemal.")),
            fixture::row(9, 7, QStringLiteral("Part Two"), QStringLiteral("An emoji \U0001F600 smiles; 𐐨𐐩 deseret.")),
            fixture::row(11, 8, QStringLiteral("Patience is a lamp. unity again at the end unity")),
            fixture::row(12, 9, QStringLiteral("")),
            fixture::row(13, 9, QStringLiteral("Marks \uFFFE here, \uFFFF there, \uFFFD beside.")),
        };
    }

private Q_SLOTS:
    void init()
    {
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        QFile::remove(m_book);
        QVERIFY(fixture::writeBook(m_book, rows()));
    }

    // The narrowed column says whether the index can be asked at all. It needs a run of at least
    // three plain characters between the wildcards, and one such run is enough whatever the rest
    // of the pattern holds. Without one the search must still find the same sections as the scan.
    void indexAndPlainScanAgree_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("narrowed");
        QTest::addRow("ascii word") << "*unity*" << true;
        QTest::addRow("other case") << "*UnItY*" << true;
        // The blanks are part of the run. Sections 2 and 11 match; in section 1 a full stop
        // follows the word, so the pattern fails there.
        QTest::addRow("whole word") << "* unity *" << true;
        QTest::addRow("no such word") << "*zqxjv*" << true;
        QTest::addRow("accented, other case") << "*éLÈvE*" << true;
        QTest::addRow("accented lower to upper") << "*ÉLAN VITAL*" << true;
        QTest::addRow("greek final sigma vs sigma") << "*οδυσσευς*" << true;
        QTest::addRow("greek final sigma in pattern") << "*ΟΔΥΣΣΕΥς*" << true;
        QTest::addRow("sharp s is not ss") << "*strasse*" << true;
        QTest::addRow("title case digraph") << "*ǆemal*" << true;
        QTest::addRow("astral characters") << "*𐐀𐐁 des*" << true;
        QTest::addRow("emoji") << "*\U0001F600 smi*" << true;
        QTest::addRow("double quotes") << "*\"plain\"*" << true;
        QTest::addRow("typographic quotes") << "*“quoted”*" << true;
        QTest::addRow("quote alone") << "*\"*" << false;
        // Two characters are one too few for the index.
        QTest::addRow("two characters") << "*un*" << false;
        QTest::addRow("one character class") << "*[a] and*" << true;
        // A set of one character can match nothing else, so it joins its neighbours and the run is
        // "unity".
        QTest::addRow("one-character set is plain") << "*un[i]ty*" << true;
        // A set of two characters ends the run: "un" and "ty" are left, and both are too short.
        QTest::addRow("set splits runs") << "*un[iy]ty*" << false;
        QTest::addRow("set then run") << "*[!x]nity*" << true;
        QTest::addRow("starts with a class") << "[pi]*" << false;
        QTest::addRow("class and long run") << "[pi]n the beg*" << true;
        // The wildcard leaves "u" and "ity"; the second has three characters and is enough.
        QTest::addRow("question mark, run after") << "*u?ity*" << true;
        QTest::addRow("question marks") << "*u?it?*" << false;
        // The run " of ", with its blanks, narrows to sections 2 and 6. Neither has two digits
        // before it (section 6 has a percent sign there), so the full pattern must still turn both
        // down.
        QTest::addRow("digits") << "*## of ##*" << true;
        QTest::addRow("literal star") << "*[*]stars[*]*" << true;
        QTest::addRow("percent is plain") << "*100%*" << true;
        QTest::addRow("anchored at both ends") << "In the beginning*unity." << true;
        QTest::addRow("whole text") << "patience is a lamp. unity again at the end unity" << true;
        QTest::addRow("stars only") << "*" << false;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("unclosed bracket") << "*[a] a*" << true;
        QTest::addRow("trailing blank") << "*unity *" << true;
        // The index keeps U+FFFE and U+FFFF as U+FFFD: it cannot tell the three apart.
        QTest::addRow("U+FFFE") << "*s \uFFFE he*" << true;
        QTest::addRow("U+FFFF") << "*, \uFFFF th*" << true;
        // The index proposes section 13, where U+FFFE was stored as U+FFFD. The comparison with
        // the real text has to reject it, and likewise in the next two rows.
        QTest::addRow("U+FFFD is not U+FFFE") << "*s \uFFFD he*" << true;
        QTest::addRow("U+FFFE is not U+FFFD") << "*, \uFFFE beside*" << true;
        QTest::addRow("U+FFFF is not U+FFFE") << "*s \uFFFF he*" << true;
    }

    // Runs each pattern three ways, as the query a book is opened on and as finds walking forward
    // and backward through the whole book, and holds each against the scan.
    void indexAndPlainScanAgree()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, narrowed);
        const Criteria criteria = Criteria::like(BookField::Body, pattern);
        // An empty expression means that the index cannot narrow these criteria.
        QCOMPARE(!bodyindex::matchExpression(criteria).isEmpty(), narrowed);

        const QList<qint64> expected =
            plainScan(m_book, QStringLiteral("SELECT ID FROM tblMain WHERE body LIKE ? ORDER BY ID"), {pattern});

        fixture::OpenBook query;
        QVERIFY(query.open(m_book, criteria));
        // Holds for patterns that cannot be narrowed too: it tells that the book has a usable
        // index, not that this search was helped by it.
        QVERIFY(query.book.usesBodyIndex());
        QCOMPARE(query.ids(), expected);

        fixture::OpenBook whole;
        QVERIFY(whole.open(m_book));
        // The walk stops after 100 sections, far above the ten of this book, so the limit cannot
        // hide a difference.
        QCOMPARE(whole.findWalk(criteria, true), expected);
        QList<qint64> backwards = expected;
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(whole.findWalk(criteria, false), backwards);
    }

    void groupsAndQueriesCombine()
    {
        // An OR group that the index cannot narrow lets every section through;
        // a find inside a query needs both to match.
        Criteria anyUnity = Criteria::like(BookField::Body, QStringLiteral("*unity*"));
        // "é" is too short to narrow. Asking the index for "unity" alone would lose the sections
        // that match by "é" only, so the whole expression has to be empty.
        anyUnity.orWhere({BookField::Body, Condition::Op::Like, QStringLiteral("*é*")});
        QVERIFY(bodyindex::matchExpression(anyUnity).isEmpty());

        Criteria both = Criteria::like(BookField::Body, QStringLiteral("*unity*"));
        // andWhere() adds to the group begun last, and orWhere() begins a new one, which gives the
        // two bracketed groups expected below.
        both.andWhere({BookField::Body, Condition::Op::Like, QStringLiteral("*hearts*")});
        both.orWhere({BookField::Body, Condition::Op::Like, QStringLiteral("*naïve*")});
        QCOMPARE(bodyindex::matchExpression(both), QStringLiteral("(\"unity\" AND \"hearts\") OR (\"naïve\")"));

        fixture::OpenBook source;
        QVERIFY(source.open(m_book, both));
        // Section 2 has both unity and hearts, and section 3 has naïve. Sections 1 and 11 have
        // unity without hearts and stay out.
        QCOMPARE(source.ids(), (QList<qint64>{2, 3}));
        QCOMPARE(source.find(Criteria::like(BookField::Body, QStringLiteral("*café*")), true, false), qint64(3));
        // The word is in section 1, which the query leaves out of reach, so the find reports
        // nothing.
        QCOMPARE(source.find(Criteria::like(BookField::Body, QStringLiteral("*beginning*")), true, false), qint64(0));
    }

    // Where decidesExactly() holds, a hit in the index is the answer and the text need not be
    // compared again. The cases mark the border between that and a hit that is merely a candidate.
    void indexAloneDecidesOnlyPlainContainment()
    {
        auto like = [](const char *pattern) { return Criteria::like(BookField::Body, QString::fromUtf8(pattern)); };
        // Accepted is one run of three or more characters with stars around it. Doubled stars
        // count as one, and "[*]st" is the plain run "*st".
        QVERIFY(bodyindex::decidesExactly(like("*unity*")));
        QVERIFY(bodyindex::decidesExactly(like("** ÉLÈVE *")));
        QVERIFY(bodyindex::decidesExactly(like("*[*]st*")));
        // Each of these asks what a contained run cannot settle: a run too short, a
        // single-character wildcard, a text that must begin with the run, two runs in a given
        // order, and a character the index mixes up with others.
        QVERIFY(!bodyindex::decidesExactly(like("*un*")));
        QVERIFY(!bodyindex::decidesExactly(like("*u?ity*")));
        QVERIFY(!bodyindex::decidesExactly(like("unity*")));
        QVERIFY(!bodyindex::decidesExactly(like("*unity*lamp*")));
        QVERIFY(!bodyindex::decidesExactly(like("*\uFFFDabc*")));
        Criteria withPage = like("*unity*");
        // A condition on another field cannot be answered from the body index, even beside a body
        // condition that could be.
        withPage.andWhere({BookField::Page, Condition::Op::Equals, 3});
        QVERIFY(!bodyindex::decidesExactly(withPage));
        Criteria onNotes = Criteria::like(BookField::Note, QStringLiteral("*unity*"));
        QVERIFY(!bodyindex::decidesExactly(onNotes));
    }

    void textChangedWhileOpenIsScanned()
    {
        fixture::OpenBook source;
        QVERIFY(source.open(m_book));
        const Criteria fresh = Criteria::like(BookField::Body, QStringLiteral("*brand new*"));
        // Run once before the change, so that the hit further down can come from the new text
        // alone.
        QCOMPARE(source.find(fresh, true, false), qint64(0));
        // The change goes to the file by its path and not through the open book, whose index knows
        // nothing of the new words.
        QVERIFY(fixture::runSql(m_book, QStringLiteral("UPDATE tblMain SET body = 'A BRAND NEW text' WHERE ID = 5")));
        QCOMPARE(source.find(fresh, true, false), qint64(5));
    }

    void missingOrStaleIndexIsBuiltAtOpen()
    {
        QVERIFY(fixture::runSql(m_book, QStringLiteral("DROP TABLE tblMain_fts")));
        {
            // The inner block destroys this book before the text is changed below, so that the
            // second open starts from the file alone.
            QList<qint64> progress;
            fixture::OpenBook source;
            // Set before the open, because that is when the index is built. The list is declared
            // ahead of the book and so outlives the callback that refers to it.
            source.book.setIndexProgress([&](qint64 done, qint64 total) {
                QCOMPARE(total, rows().size());
                progress.append(done);
            });
            QVERIFY(source.open(m_book, Criteria::like(BookField::Body, QStringLiteral("*élève*"))));
            QVERIFY(source.book.usesBodyIndex());
            QCOMPARE(source.ids(), QList<qint64>{3});
            // Progress starts at 0 and ends at the total, so a bar driven by it begins empty and
            // ends full.
            QCOMPARE(progress.first(), 0);
            QCOMPARE(progress.last(), rows().size());
        }

        // Another program changes the text: the triggers mark the index stale.
        QVERIFY(fixture::runSql(m_book,
                                QStringLiteral("UPDATE tblMain SET body = 'Now the élève is here.' WHERE ID = 1;"
                                               "DELETE FROM tblMain WHERE ID = 3;"
                                               "INSERT INTO tblMain(ID, page, body) VALUES(20, 9, 'ÉLÈVE anew')")));
        QCOMPARE(column(m_book, "SELECT stale FROM tblMain_fts_state"), QStringList{QStringLiteral("1")});
        fixture::OpenBook source;
        QVERIFY(source.open(m_book, Criteria::like(BookField::Body, QStringLiteral("*élève*"))));
        QVERIFY(source.book.usesBodyIndex());
        // Section 1 gained the word, section 3 had it and was deleted, and section 20 is new. An
        // index left as it was would have given section 3.
        QCOMPARE(source.ids(), (QList<qint64>{1, 20}));
        QCOMPARE(column(m_book, "SELECT stale FROM tblMain_fts_state"), QStringList{QStringLiteral("0")});
    }

    void readOnlyBookWithoutIndexIsScanned()
    {
        // File permissions do not hold root back, so the index would be built and the case under
        // test would not arise.
        if (geteuid() == 0)
            QSKIP("root may write any file");
        QVERIFY(fixture::runSql(m_book, QStringLiteral("DROP TABLE tblMain_fts")));
        QFile::setPermissions(m_book, QFileDevice::ReadOwner);
        fixture::OpenBook source;
        const bool opened = source.open(m_book, Criteria::like(BookField::Body, QStringLiteral("*unity*")));
        // Write permission comes back before the first QVERIFY, since a failing one returns at
        // once and would leave the file read-only.
        QFile::setPermissions(m_book, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(opened);
        QVERIFY(!source.book.usesBodyIndex());
        QCOMPARE(source.ids(), (QList<qint64>{1, 2, 11}));
    }

    void wholeBookReadsEveryRow_data()
    {
        // Changes before the book is opened are indexed at the open; changes by
        // another program while it is open leave the index stale.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("whileOpen");
        QTest::addColumn<bool>("run");
        // Sections 1, 2 and 3 are kept and 4 and 5 added, which gives the IDs 1 to 5 without a
        // gap.
        const QString withoutGaps = QStringLiteral("DELETE FROM tblMain WHERE ID > 3; INSERT INTO tblMain(ID, page, "
                                                   "body) VALUES(4, 4, 'four'), (5, 4, 'five')");
        QTest::addRow("numbered with gaps") << QString() << QString() << false;
        QTest::addRow("numbered without gaps") << withoutGaps << QString() << true;
        // The IDs now go from 1 to 13 without a gap, yet no run is expected: the rows changed
        // while the book was open, so the numbering may not be relied on.
        QTest::addRow("gaps filled by another program")
            << QString()
            << QStringLiteral("INSERT INTO tblMain(ID, page, body) VALUES(4, 4, 'x'), (7, 4, 'y'), (10, 8, 'z')")
            << false;
        QTest::addRow("row inside removed by another program")
            << withoutGaps << QStringLiteral("DELETE FROM tblMain WHERE ID = 4") << false;
        // Sections 1 to 4 remain, again without a gap. A run assumed from the time of the open
        // would still reach for section 5.
        QTest::addRow("last row removed by another program")
            << withoutGaps << QStringLiteral("DELETE FROM tblMain WHERE ID = 5") << false;
    }

    void wholeBookReadsEveryRow()
    {
        QFETCH(QString, before);
        QFETCH(QString, whileOpen);
        QFETCH(bool, run);
        if (!before.isEmpty())
            QVERIFY(fixture::runSql(m_book, before));
        fixture::OpenBook source;
        QVERIFY(source.open(m_book));
        if (!whileOpen.isEmpty()) {
            QVERIFY(fixture::runSql(m_book, whileOpen));
            // The place took its sections at the open; they are taken again here so that the
            // change is seen.
            QVERIFY(source.place.takeWholeBook());
        }
        const QList<qint64> expected = plainScan(m_book, QStringLiteral("SELECT ID FROM tblMain ORDER BY ID"), {});
        QCOMPARE(source.place.sections().isRun(), run);
        QCOMPARE(source.ids(), expected);
        // Every section is shown by its place and by its ID, and nothing else is.
        QList<qint64> walked;
        // Goes on until a place is refused, so a section too many would show up as well as one too
        // few.
        for (qsizetype at = 0; source.place.showAt(at, ReadingPlace::Move::Step); ++at)
            walked.append(source.place.current());
        QCOMPARE(walked, expected);
        for (const qint64 id : expected) {
            QVERIFY(source.place.show(id, ReadingPlace::Move::Jump));
            QCOMPARE(source.place.current(), id);
            QCOMPARE(source.place.row().ID, id);
        }
        // One past the highest ID is in no row. The refused move must also leave the place where
        // the loop put it.
        QVERIFY(!source.place.show(expected.last() + 1, ReadingPlace::Move::Jump));
        QCOMPARE(source.place.current(), expected.last());
    }

    void noteEditLeavesIndexUntouched()
    {
        // Reads the table in which FTS5 keeps its index blocks. Hex turns the bytes into text, so
        // that the smallest rewrite shows in the comparison.
        const char *snapshot = "SELECT hex(id) || ':' || hex(block) FROM tblMain_fts_data ORDER BY id";
        const QStringList before = column(m_book, snapshot);
        // Two empty lists would compare equal, so the snapshot has to hold something first.
        QVERIFY(!before.isEmpty());
        Book source;
        source.setDatabaseName(m_book);
        // The note holds words that body searches use. Setting and then clearing it must neither
        // add them to the index nor mark it stale.
        QVERIFY(source.writeNote(2, QStringLiteral("a note about unity and the élève")));
        QVERIFY(source.writeNote(2, QString()));
        source.close();
        QCOMPARE(column(m_book, snapshot), before);
        QCOMPARE(column(m_book, "SELECT stale FROM tblMain_fts_state"), QStringList{QStringLiteral("0")});
    }

    void headersWalkEndsItsReadBatch()
    {
        fixture::OpenBook source;
        QVERIFY(source.open(m_book));
        // The walk has to give an item for each of the ten sections, so it has run to its end
        // before the locks are tried.
        QCOMPARE(walkHeaders(source.book, source.place.sections(), 0, BookRow()).items.size(), rows().size());
        // No read is left open: another program may take the book for itself.
        QVERIFY(fixture::runSql(m_book, QStringLiteral("BEGIN EXCLUSIVE; COMMIT;")));
        // The same book must be able to write once the walk is over, without being reopened.
        QVERIFY(source.book.writeNote(2, QStringLiteral("after the walk")));
        QCOMPARE(fixture::readNote(m_book, 2), QVariant(QStringLiteral("after the walk")));
    }

    void pageAndPartLookupsUseTheirIndexes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("index");
        // The field travels as an int, so that its enum needs no registration for use in a test
        // column.
        QTest::addRow("page") << int(BookField::Page) << QVariant(4) << "idx_page";
        QTest::addRow("part") << int(BookField::Roman) << QVariant(QStringLiteral("Part Two")) << "idx_roman";
    }

    // Asks SQLite for its query plan instead of measuring time, so the result does not depend on
    // the machine or on the small book.
    void pageAndPartLookupsUseTheirIndexes()
    {
        QFETCH(int, field);
        QFETCH(QVariant, value);
        QFETCH(QString, index);
        const Criteria criteria = Criteria::equals(BookField(field), value);
        for (const bool forward : {true, false}) {
            // With the two directions this makes four queries: from either end, and onward from
            // section 3 either way. Each gets its own plan.
            for (const auto &bound : {std::optional<qint64>(), std::optional<qint64>(3)}) {
                QVariantList values;
                sqlite3 *raw = nullptr;
                sqlite3_open_v2(m_book.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
                sqlite::DbHandle db(raw);
                // selectIds() fills values while it builds the text, so they can be bound only
                // once the statement exists.
                sqlite::Statement explain(raw,
                                          QStringLiteral("EXPLAIN QUERY PLAN ")
                                              + bodyindex::selectIds({&criteria}, true, forward, bound, 1, &values));
                for (int i = 0; i < values.size(); ++i)
                    explain.bind(i + 1, values[i]);
                QStringList details;
                // Column 3 of an EXPLAIN QUERY PLAN row holds the description of the step.
                while (explain.step())
                    details.append(explain.columnText(3));
                // A covering index answers from its own entries, without reading the table rows
                // and their long bodies.
                QVERIFY2(details.join(' ').contains(QStringLiteral("USING COVERING INDEX ") + index),
                         qPrintable(details.join(" | ")));
                // A temporary B-tree would mean sorting. For one page or part the index entries
                // already lie in ID order, so reading them forward or backward is enough.
                QVERIFY2(!details.join(' ').contains(QStringLiteral("TEMP B-TREE")), qPrintable(details.join(" | ")));
            }
        }
    }
};

// No window is needed here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBodyIndex)
#include "tst_bodyindex.moc"
