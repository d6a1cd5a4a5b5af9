// Find, query and headers rules without windows: the find box's text, the
// search inside a page, the query's terms and text, the headers walk.
#include "bookdb/book.h"
#include "reader/readingplace.h"
#include "search/findtext.h"
#include "search/headerswalk.h"
#include "search/querybuilder.h"
#include "support/fixturebook.h"
#include "support/openbook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two calls give equal hashes when the file's bytes stayed the same between them. A file that
// can't be opened gives an empty array, which no SHA-256 result equals, as those have 32 bytes.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// tests that read m_book share one file, so none of them may change it; the limit test writes a
// book of its own.
class TestSearchRules : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;

private Q_SLOTS:
    // Runs once, before the tests. The ids 1 to 5 lie on pages 3, 3, 4, 5 and 6, and later tests
    // expect these very numbers, so a row changed here has to be changed there too.
    void initTestCase()
    {
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(fixture::writeBook(
            m_book,
            {
                fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Unity is the first word.")),
                fixture::row(2, 3, QStringLiteral("They can't say \"never\" here.")),
                fixture::row(3, 4, QString(), QStringLiteral("   Padded body with blanks at both ends.   ")),
                fixture::row(4, 5,
                             QStringLiteral("A long body that runs on well past the seventy characters that the "
                                            "index shows of it.")),
                fixture::row(5, 6, QStringLiteral("Part Two"), QStringLiteral("Short.")),
            }));
    }

    // Taken together, the rows trim the blanks and then add one on each side for a whole word. "
    // unity" gives " unity ", and that text put in again comes out the same, so blanks don't pile
    // up.
    void findBoxTextIsRewritten_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<bool>("empty");

        QTest::addRow("any part trims blanks")
            << QStringLiteral("  unity  ") << false << QStringLiteral("unity") << false;
        QTest::addRow("whole word wraps in one blank each side")
            << QStringLiteral(" unity") << true << QStringLiteral(" unity ") << false;
        QTest::addRow("a whole-word text found again stays as it was")
            << QStringLiteral(" unity ") << true << QStringLiteral(" unity ") << false;
        QTest::addRow("switching to any part trims the blanks away")
            << QStringLiteral(" unity ") << false << QStringLiteral("unity") << false;
        QTest::addRow("blanks inside are kept")
            << QStringLiteral(" of  unity ") << false << QStringLiteral("of  unity") << false;
        QTest::addRow("only blanks are trimmed, not tabs")
            << QStringLiteral("\tunity ") << false << QStringLiteral("\tunity") << false;
        QTest::addRow("blanks only, any part") << QStringLiteral("   ") << false << QString() << true;
        QTest::addRow("blanks only, whole word leaves two blanks")
            << QStringLiteral("   ") << true << QStringLiteral("  ") << true;
    }

    void findBoxTextIsRewritten()
    {
        QFETCH(QString, box);
        QFETCH(bool, wholeWord);
        QFETCH(QString, rewritten);
        QFETCH(bool, empty);
        QCOMPARE(rewriteFindText(box, wholeWord), rewritten);
        // Emptiness is asked of the rewritten text, so the two blanks that a whole-word search
        // leaves of an all-blank box must count as empty too.
        QCOMPARE(isEmptyFindText(rewritten), empty);
    }

    void nextOccurrenceInPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<QString>("locate");
        QTest::addColumn<int>("found");

        // Offsets count from 0: the two CR LF pairs take 12 to 15, "unity" starts at 20 and
        // "UNITY" at 32. With each pair counted as one character, "unity" would come out at 18.
        const QString page = QStringLiteral("Unity first.\r\n\r\nOne unity, then UNITY.\r\n\r\n");
        QTest::addRow("caret at the start: the page is not searched") << page << 0 << QStringLiteral("unity") << -1;
        QTest::addRow("after the first occurrence, case ignored, CR LF counted twice")
            << page << 1 << QStringLiteral("unity") << 20;
        QTest::addRow("after the second occurrence") << page << 20 << QStringLiteral("unity") << 32;
        QTest::addRow("after the last occurrence") << page << 32 << QStringLiteral("unity") << -1;
        // The place right after the caret, 20, is not tried as a start, so the result is 32 and
        // not 20.
        QTest::addRow("caret just before an occurrence finds the one after it")
            << page << 19 << QStringLiteral("unity") << 32;
        // " the " starts at 1 and again at 5, on the blank that ends the first. A search going on
        // behind the whole found text, at 6, would miss it.
        QTest::addRow("an occurrence sharing the blank between two equal words")
            << QStringLiteral("x the the y") << 1 << QStringLiteral(" the ") << 5;
        QTest::addRow("start past the end of the page") << page << 40 << QStringLiteral("unity") << -1;
    }

    void nextOccurrenceInPage()
    {
        QFETCH(QString, page);
        QFETCH(int, selStart);
        QFETCH(QString, locate);
        QFETCH(int, found);
        // The leading :: is needed because the slot of the same name hides the function under
        // test. The cast gives QCOMPARE the same type on both sides.
        QCOMPARE(::nextOccurrenceInPage(page, selStart, locate), qsizetype(found));
    }

    // Here the very start of the text is searched too, so 0 is a hit and only -1 means that
    // nothing was found.
    void firstOccurrenceCountsOneCharacterTexts()
    {
        QCOMPARE(firstOccurrence(QStringLiteral("Abc abc"), QStringLiteral("B")), qsizetype(1));
        QCOMPARE(firstOccurrence(QStringLiteral("Abc abc"), QStringLiteral("a")), qsizetype(0));
        QCOMPARE(firstOccurrence(QStringLiteral("Abc abc"), QStringLiteral("z")), qsizetype(-1));
    }

    void findTextWithQuotesSearchesThemLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("found");
        QTest::addRow("apostrophe") << QStringLiteral("can't") << qint64(2);
        QTest::addRow("double quotes") << QStringLiteral("\"never\"") << qint64(2);
        QTest::addRow("a lone apostrophe") << QStringLiteral("'") << qint64(2);
        QTest::addRow("wildcards keep their meaning") << QStringLiteral("un?ty is") << qint64(1);
        QTest::addRow("quote that is not in the book") << QStringLiteral("'never'") << qint64(0);
    }

    void findTextWithQuotesSearchesThemLiterally()
    {
        QFETCH(QString, text);
        QFETCH(qint64, found);
        const QByteArray before = fileHash(m_book);
        {
            // The inner block destroys the Book before the file is hashed again, so a write made
            // on closing would show as well.
            Book book;
            book.setDatabaseName(m_book);
            const Answer<std::optional<qint64>> stop = book.find(findCriteria(text), Criteria(), std::nullopt, true);
            QVERIFY2(stop, qPrintable(stop.error));
            // An empty optional means a search that worked but matched nothing. It becomes 0,
            // which is no section's id in this book.
            QCOMPARE(stop.value->value_or(0), found);
        }
        QCOMPARE(fileHash(m_book), before);
    }

    void queryCriteriaBindAndTighterThanOr()
    {
        QueryForm form;
        form.texts = {QStringLiteral("a"), QStringLiteral("b"), QString(),          QStringLiteral("c"),
                      QString(),           QString(),           QStringLiteral("d")};
        // Entry i stands between boxes i and i + 1, and the one before a filled box decides. Box b
        // has Or and opens a group; c has And (entry 2) and d has And (entry 5), so both join b.
        // The Or entries 3 and 4 lead to empty boxes and have no effect.
        form.connectors = {Connector::Or, Connector::And, Connector::And, Connector::Or, Connector::Or, Connector::And};
        const auto like = [](const char *text) {
            return Condition{BookField::Body, Condition::Op::Like, QString::fromLatin1(text)};
        };
        const QList<QList<Condition>> groups{{like("*a*")}, {like("*b*"), like("*c*"), like("*d*")}};
        QCOMPARE(queryCriteria(form).groups(), groups);
        // Without text in the first box there is no query, whatever the other boxes hold.
        form.texts[0].clear();
        QVERIFY(queryCriteria(form).isEmpty());
    }

    void numberFoundMessageReadsAsItAlwaysHas()
    {
        QCOMPARE(
            numberFoundMessage(12),
            QStringLiteral("Query Results:\r\n\r\nThere were 12 paragraph/sections found.\r\n\r\nTo see a nice list "
                           "of their headers choose the VIEW menu then the HEADERS INDEX option."));
    }

    // An item is the page, the first 70 characters of the body and three dots, which follow even
    // when nothing was cut. Blanks are trimmed after the cut, so an item can show fewer than 70.
    void headerItems_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("item");

        QTest::addRow("a short body whole, then the dots")
            << QStringLiteral("Short.") << QStringLiteral(" Page: 6  Short....");
        QTest::addRow("blanks at both ends of the piece removed")
            << QStringLiteral("   Padded   ") << QStringLiteral(" Page: 6  Padded...");
        const QString seventy = QString(69, QLatin1Char('x')) + QLatin1Char('y');
        QTest::addRow("the first seventy characters")
            << seventy + QStringLiteral("zzz") << QStringLiteral(" Page: 6  ") + seventy + QStringLiteral("...");
        QTest::addRow("a blank at the cut is trimmed")
            << QString(69, QLatin1Char('x')) + QStringLiteral(" tail")
            << QStringLiteral(" Page: 6  ") + QString(69, QLatin1Char('x')) + QStringLiteral("...");
        // This character takes two UTF-16 units. Cutting at 70 units would keep 35 of them instead
        // of 70.
        const QString wide = QString::fromUcs4(U"\U0001D11E");
        QTest::addRow("a character outside the basic plane counts once")
            << wide.repeated(71) << QStringLiteral(" Page: 6  ") + wide.repeated(70) + QStringLiteral("...");
        QTest::addRow("an empty body") << QString() << QStringLiteral(" Page: 6  ...");
        // "Title" and CR LF take 7 characters and the 63 x fill the 70, so "yz" is cut. The pair
        // counts as two but shows as one blank.
        QTest::addRow("line breaks read as blanks, CR LF counting two characters")
            << QStringLiteral("Title\r\n") + QString(63, QLatin1Char('x')) + QStringLiteral("yz")
            << QStringLiteral(" Page: 6  Title ") + QString(63, QLatin1Char('x')) + QStringLiteral("...");
        // The cut falls between CR and LF, and the CR left at the end has to go as a blank would.
        QTest::addRow("a line break at the cut is trimmed")
            << QString(69, QLatin1Char('x')) + QStringLiteral("\r\nNext")
            << QStringLiteral(" Page: 6  ") + QString(69, QLatin1Char('x')) + QStringLiteral("...");
    }

    void headerItems()
    {
        QFETCH(QString, body);
        QFETCH(QString, item);
        QCOMPARE(headerItem(6, body), item);
    }

    void headersCaptions()
    {
        QCOMPARE(headersCaption(false, 3), QStringLiteral("All headers from current page onward (3 displayed)"));
        QCOMPARE(headersCaption(true, 500), QStringLiteral("Headers from your 'Query' (500 displayed)"));
    }

    void headersWalkListsFromWhereItIsAsked()
    {
        fixture::OpenBook source;
        QVERIFY(source.open(m_book));
        // The walk is given the position and row this jump leads to, and must list section 3
        // itself first, not the one after it.
        QVERIFY(source.place.show(3, ReadingPlace::Move::Jump));

        const HeaderList list =
            walkHeaders(source.book, source.place.sections(), source.place.position(), source.place.row());
        QCOMPARE(list.ids, (QList<qint64>{3, 4, 5}));
        QCOMPARE(list.items.first(), QStringLiteral(" Page: 4  Padded body with blanks at both ends...."));
        QVERIFY(!list.failed);

        // From the first section, as in a query.
        QCOMPARE(walkHeaders(source.book, source.place.sections(), 0, BookRow()).ids, (QList<qint64>{1, 2, 3, 4, 5}));
        // Past the last one there is nothing to list.
        const HeaderList none = walkHeaders(source.book, source.place.sections(), 5, BookRow());
        // Start positions count from 0, so 5 is one past the last of five sections. That gives an
        // empty list, which is not a failure.
        QVERIFY(none.items.isEmpty());
        QVERIFY(!none.failed);
    }

    void headersWalkStopsAtTheLimit()
    {
        QList<BookRow> rows;
        // With 20 sections more than the limit, a walk from the second one still has more than
        // HeaderLimit ahead, so the count ends it and not the end of the book.
        for (int id = 1; id <= HeaderLimit + 20; ++id)
            rows.append(fixture::row(id, 3 + id / 10, QStringLiteral("Section %1").arg(id)));
        const QString big = m_dir.filePath(QStringLiteral("big.mdb"));
        QVERIFY(fixture::writeBook(big, rows));
        fixture::OpenBook source;
        QVERIFY(source.open(big));
        const HeaderList list = walkHeaders(source.book, source.place.sections(), 1, BookRow());
        QCOMPARE(list.items.size(), HeaderLimit);
        QCOMPARE(list.ids.first(), qint64(2));
        QCOMPARE(list.ids.last(), qint64(HeaderLimit + 1));
    }
};

QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
