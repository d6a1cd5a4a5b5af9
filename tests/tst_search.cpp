// Find, query and the headers index on the real main window and a small book.
#include "app/apptitle.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/sqlite.h"
#include "notes/frmnotesearch.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "search/frmheaders.h"
#include "search/frmquery.h"
#include "search/querybuilder.h"
#include "support/booksql.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The two notices of a failed find. The first also appears when a note search misses or a bookmark
// leads to a section that is not in the book, while a query without hits uses the separate text of
// NoParagraphs. The tests compare whole strings, so a change of wording in the program must be
// repeated here.
const QString NoMoreText = QStringLiteral("No more text found with your attributes.");
const QString NoMoreParagraphs = QStringLiteral("There were no more paragraphs found containing your search text.");
const QString NoParagraphs =
    QStringLiteral("There were no paragraphs with the text you chose. Try other text, or less text.");

/// The book most tests read: one section a row, page by page.
QList<BookRow> smallBook()
{
    // Ids run from 1 without gaps, and several tests depend on exact words and positions. Section
    // 1 begins with "Unity", section 5 begins with "Zeal" and ends in "hope" without a full stop,
    // and "grace" stands before a comma. Section 7 alone holds an apostrophe, double quotes,
    // digits and a percent sign. Changing one letter can shift the expected selection positions
    // and the expected query results.
    return {
        fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Unity is the first word.")),
        fixture::row(2, 3, QStringLiteral("The light of unity shines, and unity endures.")),
        fixture::row(3, 4, QString(), QStringLiteral("Patience and justice walk together.")),
        fixture::row(4, 5, QStringLiteral("Their unity is strength, and patience is a lamp.")),
        fixture::row(5, 6, QStringLiteral("Zeal opens this one and it closes with hope")),
        fixture::row(6, 7, QStringLiteral("Part Two"), QStringLiteral("A word of grace, then the mercy of all.")),
        fixture::row(7, 8, QStringLiteral("They can't say \"never\" here, 50% or not.")),
        fixture::row(8, 9, QStringLiteral("Justice and mercy; the last unity here.")),
    };
}

// Gives the ids in the order the place holds them, so a comparison with a list checks the order as
// well as the members.
QList<qint64> shownIds(const ReadingPlace *place) { return place->sections().toList(); }

} // namespace

// Each test opens the real main window on a freshly written book, works it through its buttons,
// menus and keys, and then reads the outcome from three places: the current section and section
// list of place(), the text and selection of txtMain, and the messages recorded by the scripted
// platform. Index 0 to 3 of cmdFind is Next, Previous, First and Last; index 0 and 1 of cmdQuery
// on the main window is Query and UnQuery.
class TestSearch : public QObject {
    Q_OBJECT

private:
    // Holds the book's path, the settings, the recording platform and the main window. The find
    // and query helpers take the window from here, so a test must have called openMain() before it
    // uses them.
    ReaderFixture m_reader;

    // Returns null when the window does not open or does not become active in time, so callers
    // check the result with QVERIFY before using it. Waiting for activation matters because later
    // steps depend on keyboard focus and on which window is in front.
    frmMain *openMain(int sectionsPerPage = 1)
    {
        // Set before the window is opened, so that the first page is already composed with this
        // number of sections. With 2, the opening page of the small book holds sections 1 and 2.
        m_reader.settings.DisplaySettings.SectionsPerPage = qint16(sectionsPerPage);
        frmMain *main = m_reader.open();
        if (!main || !waitActive(main))
            return nullptr;
        return main;
    }

    /// Waits until the window is the active one. (A dialog counts as active
    /// for the test library while its owner is, so that is not asked.)
    static bool waitActive(QWidget *window)
    {
        // Window activation arrives through the event loop, so it is polled rather than tested
        // once. qWaitFor keeps processing events until the condition holds or its default timeout
        // runs out, and then returns false.
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    /// Types a find text and clicks one of the find buttons.
    void find(const QString &text, int button, bool wholeWord = false)
    {
        // Option 0 is whole word and option 1 is any part. The option and the text are set before
        // the click because the click reads both. The text is set directly, without key events, so
        // the box's own key handling plays no part; the test of the Enter key types instead.
        parts::optFind(m_reader.main.get(), wholeWord ? 0 : 1)->setChecked(true);
        parts::txtFind(m_reader.main.get())->setText(text);
        parts::cmdFind(m_reader.main.get(), button)->click();
    }

    // Clicks Query and returns the dialog once it is in front. The result is null both when no
    // dialog appeared and when one appeared but did not become active, so a caller cannot tell the
    // two apart.
    frmQuery *openQuery()
    {
        parts::cmdQuery(m_reader.main.get(), 0)->click();
        frmQuery *query = m_reader.main->queryWindow();
        if (query && !waitActive(query))
            return nullptr;

        return query;
    }

    /// The text the query dialog's box shows at its next opening: an open
    /// dialog is cancelled (which keeps its texts), then it is opened, read and cancelled.
    QString keptQueryText(int box)
    {
        // Cancelling first makes sure the text is read from a newly opened dialog and not from the
        // boxes still on screen. Both the open dialog and the one opened for reading are gone
        // afterwards.
        if (frmQuery *open = m_reader.main->queryWindow())
            open->cmdQuery[frmQuery::QueryCancel]->click();
        frmQuery *query = openQuery();
        if (!query)
            return QStringLiteral("(the dialog did not open)");
        const QString text = query->txtQuery[box]->text();
        query->cmdQuery[frmQuery::QueryCancel]->click();
        return text;
    }

    /// Fills the query dialog: connectors as a string of 'A' and 'O' for cboAndOr(0..5).
    void fillQuery(frmQuery *query, const QStringList &texts, const QString &connectors = QString())
    {
        // Goes through all seven boxes, so a box without an entry in texts is emptied and cannot
        // keep a word from an earlier opening of the dialog.
        for (int k = 0; k < 7; ++k)
            query->txtQuery[k]->setText(k < texts.size() ? texts[k] : QString());
        // Connector k joins box k + 1 to what stands before it. Connectors beyond the end of the
        // string stay as the dialog set them, which is AND after opening. A character other than
        // 'O' selects index 0, AND. The string may have at most six characters, one for each combo
        // box.
        for (int k = 0; k < connectors.size(); ++k)
            query->cboAndOr[k]->setCurrentIndex(connectors[k] == QLatin1Char('O') ? 1 : 0);
    }

    /// Rows of every field, to show that nothing stored has changed.
    QList<BookRow> storedRows()
    {
        // Reads through a Book of its own, separate from the one the main window uses, so the rows
        // come from the file and not from anything the window holds in memory.
        Book reader;
        reader.setDatabaseName(m_reader.book);
        const Answer<Keyset> ids = reader.sectionIds();
        return ids ? reader.readRows(*ids, 0, ids->size()).rows : QList<BookRow>();
    }

    /// Makes the book file unreadable beneath the open program.
    void spoilTheBook()
    {
        // ReadWrite opens the file without truncating it, so size() still gives the old length and
        // the write replaces the whole content with the letter x. The length stays the same while
        // the database header and pages are gone, so the next read from the file fails instead of
        // finding an empty book.
        QFile file(m_reader.book);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.write(QByteArray(int(file.size()), 'x')) > 0);
    }

private Q_SLOTS:
    // Qt Test runs initTestCase once, and init and cleanup around each test function and each of
    // its data rows. Tests change settings, damage the file and compare complete message lists, so
    // none may inherit the state of the one before.
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start(smallBook())); }
    void cleanup() { m_reader.stop(); }

    // ---- Find ----

    void findControlsAreReady()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        QCOMPARE(parts::famTextToLookFor(main)->title(), QStringLiteral("Text to look for"));
        QVERIFY(parts::optFind(main, 1)->isChecked());
        // The list is given the common base type QWidget because the controls are of different
        // classes, and braces alone could not deduce one element type.
        for (QWidget *control : std::initializer_list<QWidget *>{
                 parts::txtFind(main), parts::optFind(main, 0), parts::optFind(main, 1), parts::cmdFind(main, 0),
                 parts::cmdFind(main, 3), parts::cmdQuery(main, 0), parts::cmdQuery(main, 1), parts::cmdGoTo(main)})
            QVERIFY(control->isEnabled());
        QVERIFY(parts::mnuView(main, 1)->isEnabled());
    }

    // Positions count from 0 in the text of the page. With one section a page this is also the
    // position in the body: in "A word of grace, then the mercy of all." the word grace starts at
    // 10 and the blank before mercy is at 25.
    void wholeWordOrAnyPart_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<qint64>("found"); // 0: not found
        QTest::addColumn<int>("selected"); // where the occurrence is selected; -1: nothing selected

        // Found in "Patience" of section 3, where the match begins at the second letter, position
        // 1. Section 4 also holds the letters, but First takes the earlier section.
        QTest::addRow("any part inside a longer word") << QStringLiteral("atien") << false << qint64(3) << 1;
        QTest::addRow("any part ignores case") << QStringLiteral("OPENS") << false << qint64(5) << 5;
        // Whole word searches for the text with a blank on both sides, so the selection starts at
        // the blank, 25, and not at the m, 26. The same rule passes over "mercy;" in section 8.
        QTest::addRow("whole word between blanks") << QStringLiteral("mercy") << true << qint64(6) << 25;
        QTest::addRow("whole word not inside a longer word") << QStringLiteral("atien") << true << qint64(0) << -1;
        // The body begins with "Zeal", so there is no blank in front of it and the whole word
        // search misses. The same happens below to "hope", which has no blank after it, and to
        // "grace", which is followed by a comma.
        QTest::addRow("whole word at the start of a body") << QStringLiteral("zeal") << true << qint64(0) << -1;
        QTest::addRow("any part at the start of a body: found, not selected at the first character")
            << QStringLiteral("zeal") << false << qint64(5) << -1;
        QTest::addRow("whole word at the end of a body") << QStringLiteral("hope") << true << qint64(0) << -1;
        QTest::addRow("whole word before punctuation") << QStringLiteral("grace") << true << qint64(0) << -1;
        QTest::addRow("any part before punctuation") << QStringLiteral("grace") << false << qint64(6) << 10;
    }

    void wholeWordOrAnyPart()
    {
        QFETCH(QString, word);
        QFETCH(bool, wholeWord);
        QFETCH(qint64, found);
        QFETCH(int, selected);
        frmMain *main = openMain();
        QVERIFY(main);
        // First is used so that the result does not depend on the caret or on the section shown at
        // the start.
        find(word, 2, wholeWord); // First
        // A miss leaves the reader on section 1, where the window opened. The last message is
        // compared because other notices come before it.
        if (found == 0) {
            QCOMPARE(main->place()->current(), qint64(1));
            QCOMPARE(m_reader.platform->messageTexts().last(), NoMoreParagraphs);
            return;
        }
        QCOMPARE(main->place()->current(), found);
        QVERIFY(m_reader.platform->messages.isEmpty());
        // The section was found and shown, but its match lies at the very first character of the
        // page, where the find makes no selection.
        if (selected < 0) {
            QCOMPARE(parts::txtMain(main)->SelLength(), 0);
            return;
        }
        QCOMPARE(parts::txtMain(main)->SelStart(), selected);
        // Compares with the box as it stands after the find, since a whole word search has by then
        // put its blanks into it. Lower case is needed on both sides because "OPENS" selects
        // "opens".
        QCOMPARE(parts::txtMain(main)->SelText().toLower(), parts::txtFind(main)->text().toLower());
    }

    void wholeWordFindShowsItsBlanksAndAnyPartTrimsThem()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        // Two blanks before and one after are typed, and one on each side remains: the text is
        // trimmed first and then given its own blanks. The later search for any part trims the
        // same box again, so the added blanks do not pile up when the option is changed.
        find(QStringLiteral("  mercy "), 0, true);
        QCOMPARE(parts::txtFind(main)->text(), QStringLiteral(" mercy "));
        QCOMPARE(main->place()->current(), qint64(6));
        QCOMPARE(parts::txtMain(main)->SelText(), QStringLiteral(" mercy "));
        parts::optFind(main, 1)->setChecked(true);
        parts::cmdFind(main, 2)->click();
        QCOMPARE(parts::txtFind(main)->text(), QStringLiteral("mercy"));
    }

    void emptyFindTextIsRefused_data()
    {
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("boxAfter");
        QTest::addRow("any part") << false << QString();
        // The blanks typed are trimmed to nothing, and the whole word option then adds one blank
        // before and one after. The box therefore shows two blanks, yet the search is still
        // refused as empty.
        QTest::addRow("whole word leaves two blanks") << true << QStringLiteral("  ");
    }

    void emptyFindTextIsRefused()
    {
        QFETCH(bool, wholeWord);
        QFETCH(QString, boxAfter);
        frmMain *main = openMain();
        QVERIFY(main);
        find(QStringLiteral("   "), 0, wholeWord);
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Please enter some text to first look for.")});
        QCOMPARE(m_reader.platform->messages.first().style, MsgStyle::Information);
        QCOMPARE(m_reader.platform->messages.first().caption, AppTitle);
        QCOMPARE(parts::txtFind(main)->text(), boxAfter);
        QCOMPARE(main->place()->current(), qint64(1));
    }

    // Next has two stages. With the caret inside the page it looks for a further occurrence in the
    // page text, and when there is none it goes on to the next section that holds the text. Two
    // sections a page are used here so that the page text is longer than the current section.
    void repeatedNextWalksThePageBeforeMovingOn()
    {
        frmMain *main = openMain(2);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        // The caret stands at the start of the page: Next goes straight to the
        // next section, although this page holds the text further on.
        QCOMPARE(parts::txtMain(main)->SelStart(), 0);
        find(QStringLiteral("unity"), 0);
        QCOMPARE(source->current(), qint64(2));
        QVERIFY(parts::txtMain(main)->text().startsWith(QStringLiteral("The light of unity")));
        // In "The light of unity shines, and unity endures." the word stands at 13 and at 31.
        // Section 2 is now the first of the page, so page positions and body positions agree.
        QCOMPARE(parts::txtMain(main)->SelStart(), 13);
        QCOMPARE(parts::txtMain(main)->SelLength(), 5);

        // The second occurrence in the same section: the page stays.
        parts::cmdFind(main, 0)->click();
        QCOMPARE(source->current(), qint64(2));
        QCOMPARE(parts::txtMain(main)->SelStart(), 31);
        QCOMPARE(parts::txtMain(main)->SelText(), QStringLiteral("unity"));

        // None left in the page (the second section has none): on to section 4.
        parts::cmdFind(main, 0)->click();
        QCOMPARE(source->current(), qint64(4));
        QCOMPARE(parts::txtMain(main)->SelStart(), 6);

        // Section 4 is the first of a page whose second section (5) has no
        // unity; the next after it is section 8, the last one.
        parts::cmdFind(main, 0)->click();
        QCOMPARE(source->current(), qint64(8));
        QCOMPARE(parts::txtMain(main)->SelText(), QStringLiteral("unity"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    // The page-first search belongs to Next. The other three buttons go from section to section,
    // so a section with two occurrences is visited once.
    void previousFirstAndLastNeverSearchThePage()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        find(QStringLiteral("unity"), 0);
        QCOMPARE(source->current(), qint64(2));
        QCOMPARE(parts::txtMain(main)->SelStart(), 13);

        // Last: the page's second occurrence is not visited.
        parts::cmdFind(main, 3)->click();
        QCOMPARE(source->current(), qint64(8));
        parts::cmdFind(main, 1)->click(); // Previous
        QCOMPARE(source->current(), qint64(4));
        parts::cmdFind(main, 1)->click();
        QCOMPARE(source->current(), qint64(2));
        // Coming back to section 2 from behind still selects its first occurrence, at 13, and not
        // the later one at 31.
        QCOMPARE(parts::txtMain(main)->SelStart(), 13);
        // First: section 1 begins with "Unity", which is not selected at the page's first character.
        parts::cmdFind(main, 2)->click();
        QCOMPARE(source->current(), qint64(1));
        QCOMPARE(parts::txtMain(main)->SelLength(), 0);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void oneCharacterFindIsSelected()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        find(QStringLiteral("%"), 0);
        QCOMPARE(main->place()->current(), qint64(7));
        QCOMPARE(parts::txtMain(main)->SelText(), QStringLiteral("%"));
        QCOMPARE(parts::txtMain(main)->SelStart(), 31);
    }

    // The start section differs between rows, so a return to the place left can be told from a
    // jump to the first section. Section 8 has "unity" but nothing after it, and section 1 has it
    // but nothing before it.
    void missShowsTheNoticesAndReturns_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("text");
        QTest::addRow("next of a text found nowhere") << 0 << qint64(1) << QStringLiteral("zebra");
        QTest::addRow("next past the last occurrence") << 0 << qint64(8) << QStringLiteral("unity");
        QTest::addRow("previous before the first occurrence") << 1 << qint64(1) << QStringLiteral("unity");
        QTest::addRow("last of a text found nowhere") << 3 << qint64(5) << QStringLiteral("zebra");
    }

    void missShowsTheNoticesAndReturns()
    {
        QFETCH(int, button);
        QFETCH(qint64, start);
        QFETCH(QString, text);
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        // Page text and caption are taken after this move and before the find. They are compared
        // afterwards to show that a miss leaves the window as it was, not merely on the same
        // section number.
        source->show(start, ReadingPlace::Move::Jump);
        const QString page = parts::txtMain(main)->text();
        const QString caption = main->windowTitle();
        find(text, button);

        // One miss produces three messages in this order: the first notice twice, then the one
        // about paragraphs. The whole list is compared, so an extra, missing or reordered message
        // fails the test.
        QCOMPARE(m_reader.platform->messageTexts(), (QStringList{NoMoreText, NoMoreText, NoMoreParagraphs}));
        for (const ScriptedPlatform::Message &message : std::as_const(m_reader.platform->messages)) {
            QCOMPARE(message.style, MsgStyle::Information);
            QCOMPARE(message.caption, AppTitle);
        }
        QCOMPARE(source->current(), start);
        QCOMPARE(parts::txtMain(main)->text(), page);
        QCOMPARE(main->windowTitle(), caption);
        QVERIFY(m_reader.answersAsUsual());
    }

    void aMissIsToldOnlyByTheActionThatMissed_data()
    {
        QTest::addColumn<QString>("miss");
        QTest::addColumn<QString>("action");
        // Pairs three kinds of miss with four later actions, which makes twelve rows. It checks
        // that a miss leaves nothing behind that a later, unrelated action would report again.
        for (const char *miss : {"failed find", "note search miss", "bookmark leading nowhere"})
            for (const char *action : {"query with hits", "query without hits", "query as headers index", "UnQuery"})
                QTest::addRow("%s, then %s", miss, action) << QString::fromLatin1(miss) << QString::fromLatin1(action);
    }

    void aMissIsToldOnlyByTheActionThatMissed()
    {
        QFETCH(QString, miss);
        QFETCH(QString, action);
        frmMain *main = openMain(1);
        QVERIFY(main);
        if (miss == QLatin1String("failed find")) {
            find(QStringLiteral("zebra"), 0);
        } else if (miss == QLatin1String("note search miss")) {
            parts::mnuTools(main, 3)->trigger();
            frmNoteSearch *search = main->findChild<frmNoteSearch *>();
            QVERIFY(search);
            search->txtNoteSearch->setText(QStringLiteral("zebra"));
            search->cmdNoteSearch[0]->click();
        } else {
            // The slot points to section 999, which the book of eight sections does not have. The
            // slot is filled before CreateMenu() builds the menu, and item 3 is then the entry
            // that follows slot 0.
            m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Gone");
            m_reader.settings.BookmarkSlots.ID[0] = QStringLiteral("999");
            main->CreateMenu();
            parts::mnuBookMark(main, 3)->trigger();
        }
        // Without this check a miss that never happened would let the rest of the test pass for
        // nothing. The messages are then cleared, so the final comparison sees what the second
        // action alone produced.
        QVERIFY(m_reader.platform->messageTexts().contains(NoMoreText));
        m_reader.platform->messages.clear();

        QStringList expected;
        if (action == QLatin1String("UnQuery")) {
            parts::cmdQuery(main, 1)->click();
        } else {
            frmQuery *dialog = openQuery();
            QVERIFY(dialog);
            const bool hits = action != QLatin1String("query without hits");
            fillQuery(dialog, {hits ? QStringLiteral("unity") : QStringLiteral("zebra")});
            dialog->chkHeader->setChecked(action == QLatin1String("query as headers index"));
            dialog->cmdQuery[0]->click();
            // A query with hits reports their number, here four for sections 1, 2, 4 and 8. With
            // the headers box checked the list of headers takes the place of that message, so the
            // expected list stays empty, as it does for UnQuery.
            if (action == QLatin1String("query with hits"))
                expected = QStringList{numberFoundMessage(4)};
            else if (!hits)
                expected = QStringList{NoParagraphs};
        }
        QCOMPARE(m_reader.platform->messageTexts(), expected);
    }

    // Enter runs the same search as Next but leaves a bare caret at the occurrence instead of a
    // selection. The click that follows must then go from 13 to 31 and not stop at 13 again, so
    // the caret position alone has to mark the occurrence as visited.
    void enterInTheFindBoxRunsNextAndLeavesTheCaret()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        parts::txtFind(main)->setFocus();
        QTest::keyClicks(parts::txtFind(main), "unity");
        QTest::keyClick(parts::txtFind(main), Qt::Key_Return);
        QCOMPARE(main->place()->current(), qint64(2));
        QCOMPARE(parts::txtMain(main)->SelStart(), 13);
        QCOMPARE(parts::txtMain(main)->SelLength(), 0);
        // Next goes on after that occurrence.
        parts::cmdFind(main, 0)->click();
        QCOMPARE(main->place()->current(), qint64(2));
        QCOMPARE(parts::txtMain(main)->SelStart(), 31);
        QCOMPARE(parts::txtMain(main)->SelLength(), 5);
        // Any key typed into the box collapses the page's selection.
        QTest::keyClick(parts::txtFind(main), Qt::Key_End);
        QCOMPARE(parts::txtMain(main)->SelStart(), 31);
        QCOMPARE(parts::txtMain(main)->SelLength(), 0);
        QCOMPARE(parts::txtFind(main)->text(), QStringLiteral("unity"));
    }

    void findTextsWithQuotesSearchLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("selected");
        QTest::addRow("apostrophe") << QStringLiteral("can't") << false << QStringLiteral("can't");
        QTest::addRow("double quotes, whole word")
            << QStringLiteral("\"never\"") << true << QStringLiteral(" \"never\" ");
        QTest::addRow("a lone apostrophe") << QStringLiteral("'") << false << QStringLiteral("'");
        // The search in the book reads ? as one character and finds "can't" in section 7. The
        // search in the page takes the text literally, finds no "c?n't", and so nothing is
        // selected although the right section is shown.
        QTest::addRow("a wildcard keeps its meaning in the book") << QStringLiteral("c?n't") << false << QString();
    }

    void findTextsWithQuotesSearchLiterally()
    {
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(QString, selected);
        frmMain *main = openMain(1);
        QVERIFY(main);
        // Quotes that were not escaped could end the search string early and change the statement.
        // Comparing the rows before and after shows that such a text altered nothing in the book.
        const QList<BookRow> before = storedRows();
        find(text, 0, wholeWord);
        QCOMPARE(main->place()->current(), qint64(7));
        QVERIFY(m_reader.platform->messages.isEmpty());
        // The page itself is searched for the text as typed.
        QCOMPARE(parts::txtMain(main)->SelText(), selected);
        QCOMPARE(storedRows(), before);
    }

    // A read error must not be mistaken for a text that does not occur. The last message is
    // therefore the error, shown with the plain OK style, the notice about paragraphs does not
    // appear, and the reader stays on section 1.
    void unreadableBookIsReportedByTheFind()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        spoilTheBook();
        find(QStringLiteral("unity"), 0);
        QVERIFY(!m_reader.platform->messages.isEmpty());
        const ScriptedPlatform::Message last = m_reader.platform->messages.last();
        QCOMPARE(last.style, MsgStyle::OkOnly);
        QCOMPARE(last.caption, AppTitle);
        QVERIFY(!last.text.isEmpty());
        QVERIFY(!m_reader.platform->messageTexts().contains(NoMoreParagraphs));
        QCOMPARE(main->place()->current(), qint64(1));
    }

    void damagedSearchIndexIsSaidAndTheFindStillFinds_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addRow("built anew") << false;
        QTest::addRow("in a book that can only be read") << true;
    }

    void damagedSearchIndexIsSaidAndTheFindStillFinds()
    {
        QFETCH(bool, readOnly);
        // Removes rows from the index's own data table before the program opens the book. The
        // section texts are not touched, so a search that does not rely on the index can still
        // find the word.
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("DELETE FROM tblMain_fts_data WHERE id > 10")));
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        Book *book = main->book();
        if (readOnly) {
            // The list of sections is taken again after the book has become read-only, and that
            // must succeed before the search is tried.
            book->setReadOnly(true);
            QVERIFY(source->retake());
        }
        // The damage does not show when the book is opened: the index still counts as usable until
        // the first search runs into it.
        QVERIFY(book->usesBodyIndex());
        find(QStringLiteral("justice"), 0);

        QCOMPARE(source->current(), qint64(3));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QVERIFY2(message.text.contains(QStringLiteral("search index is damaged")), qPrintable(message.text));
        QCOMPARE(message.text.contains(QStringLiteral("cannot be mended")), readOnly);
        // Polled because the change may come after the find has returned. A writable book ends
        // with a working index again, while a read-only one cannot store a new index and goes on
        // without it.
        QTRY_COMPARE(book->usesBodyIndex(), !readOnly);

        // Later searches find the same, without a word.
        find(QStringLiteral("justice"), 0);
        // Next continues from section 3 to "Justice" in section 8. The message count stays at 1,
        // so the damage is told once and not at each search.
        QCOMPARE(source->current(), qint64(8));
        QCOMPARE(m_reader.platform->messages.size(), 1);
    }

    // ---- Query ----

    void queryReturnsTheSectionsOfItsTerms_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("connectors"); // cboAndOr(0..5): A = AND, O = OR
        QTest::addColumn<QList<qint64>>("sections");

        using Ids = QList<qint64>;
        QTest::addRow("one term") << QStringList{QStringLiteral("unity")} << QString() << Ids{1, 2, 4, 8};
        // The connector that counts for box 3 is the one beside it, index 2. The two before it
        // belong to empty boxes and are set the other way on purpose. "unity" AND "justice" leaves
        // section 8; the row below swaps the letters, and OR gives 1, 2, 3, 4 and 8.
        QTest::addRow("boxes 0 and 3: AND beside box 3, the others ignored")
            << QStringList{QStringLiteral("unity"), QString(), QString(), QStringLiteral("justice")}
            << QStringLiteral("OOA") << Ids{8};
        QTest::addRow("boxes 0 and 3: OR beside box 3")
            << QStringList{QStringLiteral("unity"), QString(), QString(), QStringLiteral("justice")}
            << QStringLiteral("AAO") << Ids{1, 2, 3, 4, 8};
        // Reads as (unity AND and) OR zeal OR (grace AND mercy) OR (never AND zebra). The groups
        // give 2, 4 and 8, then 5, then 6, then nothing, which together make 2, 4, 5, 6 and 8.
        QTest::addRow("all seven, each joined by its own connector")
            << QStringList{QStringLiteral("unity"), QStringLiteral("and"),   QStringLiteral("zeal"),
                           QStringLiteral("grace"), QStringLiteral("mercy"), QStringLiteral("never"),
                           QStringLiteral("zebra")}
            << QStringLiteral("AOOAOA") << Ids{2, 4, 5, 6, 8};
        // Means zeal OR (unity AND strength), which gives 5 and 4. Read from left to right it
        // would be (zeal OR unity) AND strength, and section 5 would be lost.
        QTest::addRow("AND binds tighter than OR")
            << QStringList{QStringLiteral("zeal"), QStringLiteral("unity"), QStringLiteral("strength")}
            << QStringLiteral("OA") << Ids{4, 5};
        QTest::addRow("AND before OR") << QStringList{QStringLiteral("unity"), QStringLiteral("patience"),
                                                      QStringLiteral("grace")}
                                       << QStringLiteral("AO") << Ids{4, 6};
        // Unlike the find box, the query boxes are not trimmed. Section 1 drops out because its
        // "Unity" opens the body and has no blank before it.
        QTest::addRow("blanks typed around a text are part of it")
            << QStringList{QStringLiteral(" unity ")} << QString() << Ids{2, 4, 8};
        // The connector is left at AND. Every body holds a blank, so the second condition excludes
        // nothing and the result equals that of the single term.
        QTest::addRow("a box of one blank counts as filled")
            << QStringList{QStringLiteral("unity"), QStringLiteral(" ")} << QString() << Ids{1, 2, 4, 8};
        QTest::addRow("wildcard: one character")
            << QStringList{QStringLiteral("un?ty")} << QString() << Ids{1, 2, 4, 8};
        // # stands for a digit and % is an ordinary character here, so the match is the "0%" of
        // "50%". If % were passed on as a wildcard, the search would not be limited in this way.
        QTest::addRow("wildcard: a digit") << QStringList{QStringLiteral("#%")} << QString() << Ids{7};
        QTest::addRow("wildcard: a set") << QStringList{QStringLiteral("[qz]eal")} << QString() << Ids{5};
        QTest::addRow("wildcard: any run") << QStringList{QStringLiteral("light*endures")} << QString() << Ids{2};
        QTest::addRow("an apostrophe is searched for") << QStringList{QStringLiteral("can't")} << QString() << Ids{7};
        QTest::addRow("double quotes are searched for")
            << QStringList{QStringLiteral("\"never\""), QStringLiteral("'")} << QStringLiteral("A") << Ids{7};
    }

    void queryReturnsTheSectionsOfItsTerms()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, connectors);
        QFETCH(QList<qint64>, sections);
        frmMain *main = openMain(1);
        QVERIFY(main);
        const QList<BookRow> before = storedRows();
        frmQuery *query = openQuery();
        QVERIFY(query);
        fillQuery(query, texts, connectors);
        query->cmdQuery[0]->click();

        ReadingPlace *source = main->place();
        QCOMPARE(shownIds(source), sections);
        QVERIFY(!source->isWholeBook());
        QCOMPARE(source->current(), sections.first());
        QCOMPARE(m_reader.platform->messageTexts(), QStringList{numberFoundMessage(int(sections.size()))});
        QCOMPARE(m_reader.platform->messages.first().style, MsgStyle::Information);
        QVERIFY(m_reader.main->queryMode());
        // A query also puts its first text into the find box, so Next can go straight on to the
        // occurrences in the result.
        QCOMPARE(parts::txtFind(main)->text(), texts.first());
        QVERIFY(!main->queryWindow());
        QCOMPARE(storedRows(), before);
    }

    void queryShowsItsResultPageByPage()
    {
        frmMain *main = openMain(2);
        QVERIFY(main);
        frmQuery *query = openQuery();
        QVERIFY(query);
        QCOMPARE(query->windowTitle(), QStringLiteral("Query to view only certain paragraphs"));
        QCOMPARE(QApplication::focusWidget(), query->txtQuery[0]);
        // The result is sections 1, 2, 4 and 8. With two sections a page the first page holds 1
        // and 2, and after one Next it holds 2 and 4: the page is filled from the result and skips
        // section 3.
        fillQuery(query, {QStringLiteral("unity")});
        query->cmdQuery[0]->click();
        QCOMPARE(
            m_reader.platform->messageTexts(),
            QStringList{QStringLiteral("Query Results:\r\n\r\nThere were 4 paragraph/sections found.\r\n\r\nTo see "
                                       "a nice list of their headers choose the VIEW menu then the HEADERS INDEX "
                                       "option.")});
        // The page is made of result sections only, and the caption names one page.
        QCOMPARE(parts::txtMain(main)->text(),
                 QStringLiteral("Unity is the first word.\r\n\r\nThe light of unity shines, and "
                                "unity endures.\r\n\r\n"));
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part One  p.3"));
        QCOMPARE(keptQueryText(0), QStringLiteral("unity"));
        // Next goes on through the result: section 3 is not in it.
        parts::cmdFind(main, 0)->click();
        QCOMPARE(main->place()->current(), qint64(2));
        QCOMPARE(parts::txtMain(main)->text(),
                 QStringLiteral("The light of unity shines, and unity endures.\r\n\r\nTheir "
                                "unity is strength, and patience is a lamp.\r\n\r\n"));
    }

    void emptyFirstBoxIsRefused()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        frmQuery *query = openQuery();
        QVERIFY(query);
        fillQuery(query, {QString(), QStringLiteral("unity")});
        // The focus is moved away from the first box beforehand, so that finding it there
        // afterwards proves the refusal put it back.
        query->txtQuery[1]->setFocus();
        query->cmdQuery[0]->click();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Please enter some text to look for in at least the first text box.")});
        QCOMPARE(m_reader.platform->messages.first().style, MsgStyle::Information);
        QCOMPARE(main->queryWindow(), query);
        QCOMPARE(QApplication::focusWidget(), query->txtQuery[0]);
        QVERIFY(!m_reader.main->queryMode());
        QVERIFY(main->place()->isWholeBook());
    }

    void queryMatchingNothingShowsTheWholeBook()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        // Moves away from section 1, so that ending there shows the query really returned to the
        // start. Query mode stays on although the whole book is shown again; the two states are
        // separate and are checked separately.
        main->place()->show(4, ReadingPlace::Move::Jump);
        frmQuery *query = openQuery();
        QVERIFY(query);
        // A box of blanks counts: no section holds two blanks in a row.
        fillQuery(query, {QStringLiteral("unity"), QStringLiteral("  ")});
        query->cmdQuery[0]->click();
        QCOMPARE(m_reader.platform->messageTexts(), QStringList{NoParagraphs});
        ReadingPlace *source = main->place();
        QVERIFY(source->isWholeBook());
        QCOMPARE(source->current(), qint64(1));
        QVERIFY(m_reader.main->queryMode());
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part One  p.3"));
        QCOMPARE(parts::txtFind(main)->text(), QStringLiteral("unity"));
        QVERIFY(!main->queryWindow());
    }

    void reopeningKeepsTheTextsAndClearFormEmptiesIt()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        frmQuery *query = openQuery();
        QVERIFY(query);
        // Connectors and the headers box are set to values other than those of a fresh dialog.
        // Reopening must then show that the texts are kept while the connectors return to AND and
        // the box is unchecked.
        fillQuery(query, {QStringLiteral("unity"), QStringLiteral("hope")}, QStringLiteral("OOOOOO"));
        query->chkHeader->setChecked(true);
        query->cmdQuery[2]->click(); // Cancel
        QVERIFY(!main->queryWindow());
        QVERIFY(m_reader.platform->messages.isEmpty());
        QVERIFY(main->place()->isWholeBook());
        QVERIFY(!m_reader.main->queryMode());
        // Closing the dialog gives the front back to the main window through the event loop.
        // Waiting for that keeps the reopening below from starting in the middle of the change.
        QTRY_COMPARE(QApplication::activeWindow(), main);

        query = openQuery();
        QVERIFY(query);
        QCOMPARE(query->txtQuery[0]->text(), QStringLiteral("unity"));
        QCOMPARE(query->txtQuery[1]->text(), QStringLiteral("hope"));
        for (QComboBox *connector : std::as_const(query->cboAndOr))
            QCOMPARE(connector->currentText(), QStringLiteral("AND"));
        QVERIFY(!query->chkHeader->isChecked());
        // The first box takes the focus with its whole text selected.
        QCOMPARE(QApplication::focusWidget(), query->txtQuery[0]);
        QCOMPARE(query->txtQuery[0]->selectedText(), QStringLiteral("unity"));

        // Clear Form sets the connectors to OR, while opening the dialog sets them to AND. The two
        // defaults differ, and both are checked here.
        query->cmdQuery[1]->click(); // Clear Form
        for (QLineEdit *box : std::as_const(query->txtQuery))
            QVERIFY(box->text().isEmpty());
        for (QComboBox *connector : std::as_const(query->cboAndOr))
            QCOMPARE(connector->currentText(), QStringLiteral("OR"));
        // Escape is Cancel: the emptied texts are kept.
        QTest::keyClick(query->txtQuery[0], Qt::Key_Escape);
        QVERIFY(!main->queryWindow());
        QVERIFY(keptQueryText(0).isEmpty());
    }

    void activatingTheMainWindowReloadsTheDialogInPlace()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        frmQuery *query = openQuery();
        QVERIFY(query);
        fillQuery(query, {QStringLiteral("unity"), QStringLiteral("hope")}, QStringLiteral("OOOOOO"));
        // The check mark serves as the sign of a reload, because loading the dialog clears it. The
        // wait below ends when it has gone, and the unchanged pointer shows that the same dialog
        // was loaded again and not replaced.
        query->chkHeader->setChecked(true);

        main->activateWindow();
        QTRY_VERIFY(!query->chkHeader->isChecked());
        QTRY_COMPARE(QApplication::activeWindow(), query);
        QCOMPARE(main->queryWindow(), query);
        QCOMPARE(query->txtQuery[0]->text(), QStringLiteral("unity"));
        QCOMPARE(query->txtQuery[1]->text(), QStringLiteral("hope"));
        for (QComboBox *connector : std::as_const(query->cboAndOr))
            QCOMPARE(connector->currentText(), QStringLiteral("AND"));
        QVERIFY(!query->chkHeader->isChecked());
        QCOMPARE(keptQueryText(1), QStringLiteral("hope"));
        QVERIFY(main->place()->isWholeBook());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void secondQueryReplacesTheFirstAndUnQueryReturns()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        frmQuery *query = openQuery();
        QVERIFY(query);
        fillQuery(query, {QStringLiteral("mercy")});
        query->cmdQuery[0]->click();
        QCOMPARE(shownIds(source), (QList<qint64>{6, 8}));

        // The second query reads the whole book, not the first one's result.
        query = openQuery();
        QVERIFY(query);
        fillQuery(query, {QStringLiteral("unity")});
        query->cmdQuery[0]->click();
        // A query that searched the earlier result, 6 and 8, could have returned no more than
        // section 8.
        QCOMPARE(shownIds(source), (QList<qint64>{1, 2, 4, 8}));
        // First and Last search the result only.
        find(QStringLiteral("the"), 3);
        QCOMPARE(source->current(), qint64(8));
        // In the whole book the first "justice" is in section 3. That section is not in the
        // result, so First must land on section 8.
        find(QStringLiteral("justice"), 2);
        QCOMPARE(source->current(), qint64(8));

        parts::cmdQuery(main, 1)->click(); // UnQuery
        QVERIFY(!m_reader.main->queryMode());
        QVERIFY(source->isWholeBook());
        QCOMPARE(source->sections().size(), 8);
        QCOMPARE(source->current(), qint64(1));
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part One  p.3"));
    }

    void unQueryWithoutAQueryGoesToTheFirstPage()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        main->place()->show(6, ReadingPlace::Move::Jump);
        parts::cmdQuery(main, 1)->click();
        QCOMPARE(main->place()->current(), qint64(1));
        QVERIFY(parts::txtMain(main)->text().startsWith(QStringLiteral("Unity is the first word.")));
        QVERIFY(!m_reader.main->queryMode());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void unreadableBookIsReportedByTheQuery()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        frmQuery *query = openQuery();
        QVERIFY(query);
        fillQuery(query, {QStringLiteral("unity"), QStringLiteral("hope")});
        // The dialog is opened and filled while the book can still be read, so the failure falls
        // in the query itself.
        spoilTheBook();
        query->cmdQuery[0]->click();
        QVERIFY(!m_reader.platform->messages.isEmpty());
        const ScriptedPlatform::Message last = m_reader.platform->messages.last();
        QVERIFY(last.text.startsWith(QStringLiteral("Error in Displaying Query: \n\n")));
        // The fixed beginning is 29 characters long, so a size above 30 asks for a real error text
        // after it.
        QVERIFY(last.text.size() > 30);
        QCOMPARE(last.style, MsgStyle::OkOnly);
        QCOMPARE(last.caption, AppTitle);
        // The dialog stays open with its entries, and the query mode stays on.
        QCOMPARE(main->queryWindow(), query);
        QCOMPARE(query->txtQuery[1]->text(), QStringLiteral("hope"));
        QVERIFY(m_reader.main->queryMode());
        // A wait cursor left behind after the error would cover the whole application, so the
        // failing path has to take it down as well.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // ---- Headers index ----

    void headersIndexOpensFromTheButtonTheMenuAndItsShortcut_data()
    {
        QTest::addColumn<int>("way");
        QTest::addRow("button") << 0;
        QTest::addRow("menu item") << 1;
        QTest::addRow("Ctrl+H") << 2;
    }

    void headersIndexOpensFromTheButtonTheMenuAndItsShortcut()
    {
        QFETCH(int, way);
        frmMain *main = openMain(1);
        QVERIFY(main);
        if (way == 0)
            parts::cmdGoTo(main)->click();
        else if (way == 1)
            parts::mnuView(main, 1)->trigger();
        else
            QTest::keyClick(parts::txtFind(main), Qt::Key_H, Qt::ControlModifier);
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QVERIFY(waitActive(headers));
        QCOMPARE(headers->lstAll->count(), 8);
        QCOMPARE(QApplication::focusWidget(), headers->lstAll);
    }

    void headersFromTheLastPageLeaveThePageAsItWas()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        source->show(7, ReadingPlace::Move::Jump);
        const QString page = parts::txtMain(main)->text();
        const QString caption = main->windowTitle();
        int compositions = 0;
        // Connected after the jump to section 7, so the counter sees only changes made by opening
        // the list. Comparing the text alone would miss a page that was composed again with the
        // same content.
        connect(parts::txtMain(main), &QPlainTextEdit::textChanged, this, [&] { ++compositions; });

        parts::cmdGoTo(main)->click();
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QCOMPARE(headers->windowTitle(), QStringLiteral("All headers from current page onward (2 displayed)"));
        QCOMPARE(headers->famHidden->title(), QStringLiteral("Double-Click the Paragraph to View"));
        // An entry is built from the page number and the beginning of the body followed by three
        // dots. The dots are added even to a short body that is shown whole, so together with its
        // own full stop it ends in four.
        QCOMPARE(headers->lstAll->item(0)->text(),
                 QStringLiteral(" Page: 8  They can't say \"never\" here, 50% or not...."));
        QCOMPARE(headers->lstAll->item(1)->text(),
                 QStringLiteral(" Page: 9  Justice and mercy; the last unity here...."));
        // HeaderIds runs parallel to the rows of the list: the entry at row n belongs to section
        // HeaderIds[n]. The Go button and the double click depend on this to find their section.
        QCOMPARE(headers->HeaderIds, (QList<qint64>{7, 8}));
        QCOMPARE(headers->lstAll->currentRow(), 0);
        QVERIFY(headers->lstAll->currentItem()->isSelected());

        QCOMPARE(compositions, 0);
        QCOMPARE(source->current(), qint64(7));
        QCOMPARE(parts::txtMain(main)->text(), page);
        QCOMPARE(main->windowTitle(), caption);
        QVERIFY(m_reader.answersAsUsual());
        QVERIFY(m_reader.platform->messages.isEmpty());

        headers->cmdAll->click(); // Close
        QVERIFY(!main->headersWindow());
        QCOMPARE(source->current(), qint64(7));
    }

    void headersGoToTheChosenSection_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("row");
        QTest::addRow("double-click") << 0 << 3;
        QTest::addRow("Enter") << 1 << 2;
        QTest::addRow("Go to this text") << 2 << 4;
        QTest::addRow("Enter at once: the first item, the page shown") << 1 << 0;
    }

    void headersGoToTheChosenSection()
    {
        QFETCH(int, way);
        QFETCH(int, row);
        frmMain *main = openMain(2);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        source->show(3, ReadingPlace::Move::Jump);
        parts::cmdGoTo(main)->click();
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QVERIFY(waitActive(headers));
        QListWidget *list = headers->lstAll;
        // Row 0 is already selected when the list opens, so that case leaves the selection alone
        // and tests Enter right after opening. The list starts at section 3, so row r stands for
        // section 3 + r.
        if (row > 0)
            list->setCurrentRow(row);
        const qint64 chosen = headers->HeaderIds[row];
        QCOMPARE(chosen, qint64(3 + row));
        int compositions = 0;
        connect(parts::txtMain(main), &QPlainTextEdit::textChanged, this, [&] { ++compositions; });
        if (way == 0) {
            // Through the window, as the window system delivers a double click: press, release, press.
            const QPoint at = list->viewport()->mapTo(headers, list->visualItemRect(list->item(row)).center());
            QTest::mouseDClick(headers->windowHandle(), Qt::LeftButton, {}, at);
        } else if (way == 1) {
            // An Enter let go here after going down elsewhere chooses nothing.
            QTest::keyRelease(list, Qt::Key_Return);
            QCOMPARE(main->headersWindow(), headers);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            headers->cmdOk->click();
        }

        QCOMPARE(source->current(), chosen);
        // The page is composed exactly once for each way of choosing. This also holds for row 0,
        // whose section is the one already shown, and it would fail if a double click or an Enter
        // were handled twice.
        QCOMPARE(compositions, 1);
        QVERIFY(parts::txtMain(main)->text().startsWith(smallBook()[int(chosen) - 1].body));
        QVERIFY(!main->headersWindow());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void headersWithNothingSelectedGoNowhere()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        main->place()->show(5, ReadingPlace::Move::Jump);
        parts::cmdGoTo(main)->click();
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        // The list opens with its first row selected and current, so both have to be removed to
        // reach the case of no choice. Go then does nothing and the list stays open.
        headers->lstAll->clearSelection();
        headers->lstAll->setCurrentRow(-1);
        headers->cmdOk->click();
        QCOMPARE(main->headersWindow(), headers);
        QCOMPARE(main->place()->current(), qint64(5));
    }

    void activatingTheMainWindowBringsTheHeadersBackWithABeep()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        parts::cmdGoTo(main)->click();
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QVERIFY(waitActive(headers));
        QCOMPARE(m_reader.platform->beeps, 0);
        // Bringing the main window forward makes the headers list take the front back with one
        // beep. The count is compared again after the list is active, since a second beep would
        // mean the two windows had kept taking turns.
        main->activateWindow();
        QTRY_COMPARE(m_reader.platform->beeps, 1);
        QTRY_COMPARE(QApplication::activeWindow(), headers);
        QCOMPARE(m_reader.platform->beeps, 1);
        QCOMPARE(headers->lstAll->count(), 8);
    }

    void windowsThatComeBackDoNotFightEachOther()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        frmQuery *query = openQuery();
        QVERIFY(query);
        // The OR setting is a marker: a reload of the query dialog would set the connector back to
        // AND. Finding OR at the end shows that opening the headers list did not make the query
        // dialog load itself again.
        fillQuery(query, {QStringLiteral("unity")}, QStringLiteral("OO"));
        // The headers index opened while the query dialog is open takes the
        // front once; neither window takes it back.
        parts::cmdGoTo(main)->click();
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QVERIFY(waitActive(headers));
        // Several rounds of the event loop give delayed activations a chance to arrive, so a
        // struggle for the front would show up as a beep or as a different active window.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), headers);
        QCOMPARE(m_reader.platform->beeps, 0);
        QCOMPARE(query->cboAndOr[0]->currentText(), QStringLiteral("OR"));
    }

    void headersOfAQueryListTheResultFromItsFirstSection()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        frmQuery *query = openQuery();
        QVERIFY(query);
        // Reads as mercy OR ("never" AND can't). The first part gives 6 and 8, the second 7, and
        // the result is listed in book order as 6, 7, 8.
        fillQuery(query, {QStringLiteral("mercy"), QStringLiteral("\"never\""), QStringLiteral("can't")},
                  QStringLiteral("OA"));
        query->chkHeader->setChecked(true);
        query->cmdQuery[0]->click();
        QVERIFY(m_reader.platform->messages.isEmpty());
        QVERIFY(!main->queryWindow());
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QCOMPARE(headers->windowTitle(), QStringLiteral("Headers from your 'Query' (3 displayed)"));
        QCOMPARE(headers->HeaderIds, (QList<qint64>{6, 7, 8}));
        QCOMPARE(source->current(), qint64(6));
        QVERIFY(waitActive(headers));
        headers->cmdAll->click();

        // Later, from the last section of the result, the index lists the result from its first section again.
        source->showAt(source->sections().size() - 1, ReadingPlace::Move::Step);
        QCOMPARE(source->current(), qint64(8));
        parts::mnuView(main, 1)->trigger();
        headers = main->headersWindow();
        QVERIFY(headers);
        QCOMPARE(headers->HeaderIds, (QList<qint64>{6, 7, 8}));
        QCOMPARE(headers->windowTitle(), QStringLiteral("Headers from your 'Query' (3 displayed)"));
        QCOMPARE(source->current(), qint64(8));
        headers->lstAll->setCurrentRow(1);
        headers->cmdOk->click();
        QCOMPARE(source->current(), qint64(7));
        QVERIFY(m_reader.main->queryMode());
    }

    void headersStopAtFiveHundred_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addRow("from the page shown") << false;
        QTest::addRow("a query result") << true;
    }

    void headersStopAtFiveHundred()
    {
        QFETCH(bool, query);
        QList<BookRow> rows;
        // 530 sections leave more than 500 in both cases: 521 from section 10 onward and 530 in
        // the query result, since each body contains "of a". The list must therefore be cut,
        // ending at section 509 in the first case and at 500 in the second.
        for (int id = 1; id <= 530; ++id)
            rows.append(fixture::row(id, 3 + id / 3, QStringLiteral("Section number %1 of a long book.").arg(id)));
        // The longer book is written before openMain(), so the window opens on it and not on the
        // small book from init().
        QVERIFY(m_reader.writeBook(rows));
        frmMain *main = openMain(1);
        QVERIFY(main);
        ReadingPlace *source = main->place();
        if (query) {
            frmQuery *dialog = openQuery();
            QVERIFY(dialog);
            fillQuery(dialog, {QStringLiteral("of a")});
            dialog->chkHeader->setChecked(true);
            dialog->cmdQuery[0]->click();
        } else {
            source->show(10, ReadingPlace::Move::Jump);
            parts::cmdGoTo(main)->click();
        }
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QCOMPARE(headers->lstAll->count(), 500);
        QCOMPARE(headers->HeaderIds.size(), 500);
        const qint64 first = query ? 1 : 10;
        QCOMPARE(headers->HeaderIds.first(), first);
        QCOMPARE(headers->HeaderIds.last(), first + 499);
        QCOMPARE(headers->windowTitle(),
                 query ? QStringLiteral("Headers from your 'Query' (500 displayed)")
                       : QStringLiteral("All headers from current page onward (500 displayed)"));
        QCOMPARE(source->current(), first);
    }

    void unreadableBookKeepsTheHeadersListedSoFar()
    {
        frmMain *main = openMain(1);
        QVERIFY(main);
        main->place()->show(3, ReadingPlace::Move::Jump);
        // Section 3 is on screen before the file is spoilt. Its header still gets into the list,
        // but reading on fails, and the title stays "All Headers" without a count.
        spoilTheBook();
        parts::cmdGoTo(main)->click();
        frmHeaders *headers = main->headersWindow();
        QVERIFY(headers);
        QCOMPARE(headers->windowTitle(), QStringLiteral("All Headers"));
        QCOMPARE(headers->HeaderIds, QList<qint64>{3});
        // The failure must not change what the reader is browsing: the place still covers the
        // whole book afterwards.
        QVERIFY(main->place()->isWholeBook());
        QVERIFY(m_reader.answersAsUsual());
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
