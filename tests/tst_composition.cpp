// Page composition: which sections make a page, its caption, the length limit,
// and reaching a page by its number.
#include "bookdb/book.h"
#include "reader/pagecomposer.h"
#include "reader/pagenavigation.h"
#include "reader/readingplace.h"
#include "support/fixturebook.h"
#include "support/openbook.h"

#include <QTemporaryDir>
#include <QTest>

// The tests share one book file, written once before the first of them, and each opens it for
// itself. Expected captions and finds follow from its pages: section 1 on page 12, sections 2 and
// 3 on page 13, sections 4 and 5 on page 14.
class TestComposition : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;

private Q_SLOTS:
    void initTestCase()
    {
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        // Section 3 has a heading that is empty, and its caption below shows no "Section:" part,
        // so an empty heading must count as none.
        QVERIFY(fixture::writeBook(m_book,
                                   {
                                       fixture::row(1, 12, QStringLiteral("Part One"), QStringLiteral("Alpha")),
                                       fixture::row(2, 13, QStringLiteral("Beta")),
                                       fixture::row(3, 13, QString(), QStringLiteral("Gamma")),
                                       fixture::row(4, 14, QStringLiteral("Delta")),
                                       fixture::row(5, 14, QStringLiteral("Epsilon")),
                                   }));
    }

    void pageAndCaption_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("queryMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");

        const QString gap = QStringLiteral("\r\n\r\n");
        // The range runs to the page of the first section not shown: section 1 is on page 12 and
        // section 2 on page 13, hence 12-13. In the next row section 3 follows on the same page
        // 13, so one page is named.
        QTest::addRow("next section on the following page gives a range")
            << qint64(1) << 1 << false << QStringLiteral("Alpha") + gap
            << QStringLiteral("The Trevokan - Section: Part One  pp.12-13");
        QTest::addRow("next section on the same page gives one page")
            << qint64(2) << 1 << false << QStringLiteral("Beta") + gap << QStringLiteral("The Trevokan  p.13");
        // Three sections remain of the ten asked for and none follows, so the last one shown, on
        // page 14, ends the range.
        QTest::addRow("fewer sections left than asked: all shown, range to the last")
            << qint64(3) << 10 << false
            << QStringLiteral("Gamma") + gap + QStringLiteral("Delta") + gap + QStringLiteral("Epsilon") + gap
            << QStringLiteral("The Trevokan  pp.13-14");
        QTest::addRow("page at the last record holds one section")
            << qint64(5) << 4 << false << QStringLiteral("Epsilon") + gap << QStringLiteral("The Trevokan  p.14");
        // Same start and count as the row below; only queryMode turns 12-13 into 12.
        QTest::addRow("a query never shows a range")
            << qint64(1) << 2 << true << QStringLiteral("Alpha") + gap + QStringLiteral("Beta") + gap
            << QStringLiteral("The Trevokan - Section: Part One  p.12");
        QTest::addRow("the range names the page where the next page begins")
            << qint64(1) << 2 << false << QStringLiteral("Alpha") + gap + QStringLiteral("Beta") + gap
            << QStringLiteral("The Trevokan - Section: Part One  pp.12-13");
    }

    void pageAndCaption()
    {
        QFETCH(qint64, start);
        QFETCH(int, perPage);
        QFETCH(bool, queryMode);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        fixture::OpenBook source;
        QVERIFY(source.open(m_book));
        // Must come before composePage(), which takes its first section from where the place
        // stands.
        QVERIFY(source.place.show(start, ReadingPlace::Move::Jump));

        const ComposedPage page = composePage(source.book, source.place, perPage);
        QCOMPARE(page.text, text);
        QCOMPARE(pageCaption(page.fromPage, page.toPage, page.roman, queryMode), caption);
        // Composing reads ahead through the sections but must leave the place on the first of
        // them.
        QCOMPARE(source.place.current(), start);
    }

    void pageNumberFindsItsPageOrAFollowingOne_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<bool>("searchPageItself");
        QTest::addColumn<bool>("lastFindMissed");
        QTest::addColumn<std::optional<qint64>>("found");
        QTest::addColumn<qint64>("section");
        QTest::addRow("a page with sections") << qint64(13) << true << false << std::optional<qint64>(13) << qint64(2);
        QTest::addRow("no section on the page, one on the next")
            << qint64(11) << true << false << std::optional<qint64>(12) << qint64(1);
        // The reach ends at page 11, ten after page 1, and the first section is on page 12.
        // Starting from page 11, as in the row above, finds it.
        QTest::addRow("none on the page or the ten after it")
            << qint64(1) << true << false << std::optional<qint64>() << qint64(0);
        QTest::addRow("in a query, after a find that matched: nothing more is tried")
            << qint64(13) << false << false << std::optional<qint64>() << qint64(0);
        // Page 12 holds section 1 but is not searched itself, so the first page tried is 13, where
        // section 2 comes first.
        QTest::addRow("in a query, after a miss: the following pages")
            << qint64(12) << false << true << std::optional<qint64>(13) << qint64(2);
    }

    void pageNumberFindsItsPageOrAFollowingOne()
    {
        QFETCH(qint64, page);
        QFETCH(bool, searchPageItself);
        QFETCH(bool, lastFindMissed);
        QFETCH(std::optional<qint64>, found);
        QFETCH(qint64, section);
        Book book;
        book.setDatabaseName(m_book);
        const Answer<std::optional<PageFound>> reached =
            findPageOrFollowing(book, Criteria(), page, searchPageItself, !lastFindMissed);
        // Two things can be missing: a failed search has no answer and gives its error here, while
        // a search that found nothing is a good answer with an empty value, compared below as no
        // page and section 0.
        QVERIFY2(reached, qPrintable(reached.error));
        QCOMPARE(*reached.value ? std::optional<qint64>((*reached.value)->page) : std::nullopt, found);
        QCOMPARE(*reached.value ? (*reached.value)->section : 0, section);
    }

    void lengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::addRow("exactly the limit is whole") << PageTextLimit << false;
        QTest::addRow("one more is cut") << PageTextLimit + 1 << true;
    }

    void lengthLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        // The CR LF pairs after each body count towards the limit.
        const QString text = QString(length - 4, QLatin1Char('x')) + QStringLiteral("\r\n\r\n");
        // In the cut row the text is one character too long, so the final LF is lost and the kept
        // part ends in CR LF CR. What follows the limit must be the warning and nothing else.
        const QString shown = limitPageText(text);
        if (!cut) {
            QCOMPARE(shown, text);
            return;
        }
        QCOMPARE(shown.left(PageTextLimit), text.left(PageTextLimit));
        QCOMPARE(shown.mid(PageTextLimit),
                 QStringLiteral("\r\n\r\n-----------------\r\nWARNING: You requested more than 32,000 characters, "
                                "which is more than can be displayed. This output has been truncated to 31500 "
                                "characters."));
    }

    void highlight_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<qsizetype>("offset");
        // The letter does occur, at offset 4; a single character is refused for its length.
        QTest::addRow("one character is never highlighted") << QStringLiteral("l") << qsizetype(-1);
        // É and é must match too, so comparing without case has to reach beyond ASCII. The offset
        // counts "The light " as ten characters.
        QTest::addRow("another letter case still matches") << QStringLiteral("ÉSPRIT") << qsizetype(10);
        // 0 is a hit and -1 a miss, so a caller must compare with -1 and not test for zero.
        QTest::addRow("the very first character is found at 0") << QStringLiteral("the") << qsizetype(0);
        QTest::addRow("whole-word blanks are part of the text") << QStringLiteral(" light ") << qsizetype(3);
        QTest::addRow("not on the page") << QStringLiteral("unity") << qsizetype(-1);
    }

    void highlight()
    {
        QFETCH(QString, find);
        QFETCH(qsizetype, offset);
        QCOMPARE(highlightOffset(QStringLiteral("The light ésprit\r\n\r\n"), find), offset);
    }
};

QTEST_GUILESS_MAIN(TestComposition)
#include "tst_composition.moc"
