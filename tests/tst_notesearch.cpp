// The note search window on a real book: criteria, selection, messages.
#include "app/apptitle.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "notes/frmnotesearch.h"
#include "notes/notesearch.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The values are the indexes of the buttons in cmdNoteSearch. The enum is unscoped so that they
// can be used as an index directly; the data rows store them as int.
enum Button { FindFirst = 0, Close = 1, FindNext = 2, FindPrevious = 3 };

// Works on its own copy of the row. The optional keeps a missing note apart from an empty string,
// a difference the book below makes use of.
BookRow withNote(BookRow row, const std::optional<QString> &note)
{
    row.note = note;
    return row;
}

// The word dawn stands in sections 2, 4 and 6, in three spellings. Sections 1 and 5 are given no
// note, 3 has a single blank and 7 an empty string. Many expected results below follow from this,
// so a changed note can alter several tests.
QList<BookRow> book()
{
    return {
        fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Alpha section.")),
        withNote(fixture::row(2, 3, QStringLiteral("Beta section.")), QStringLiteral("Pray at dawn")),
        withNote(fixture::row(3, 4, QStringLiteral("Gamma section.")), QStringLiteral(" ")),
        withNote(fixture::row(4, 5, QStringLiteral("Delta section.")), QStringLiteral("DAWN again")),
        fixture::row(5, 6, QStringLiteral("Epsilon section.")),
        withNote(fixture::row(6, 9, QStringLiteral("Part Two"), QStringLiteral("Zeta section.")),
                 QStringLiteral("dawn's light")),
        withNote(fixture::row(7, 10, QStringLiteral("Eta section.")), QString()),
    };
}

// Expected twice for one miss, before and after the message that names the text.
const QString NoMatchNotice = QStringLiteral("No more text found with your attributes.");

} // namespace

class TestNoteSearch : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Goes through the menu as a person would, so showing the note pane is part of it. The main
    // window must be open already. The result is null if no search window was made.
    frmNoteSearch *openSearch()
    {
        parts::mnuTools(m_reader.main.get(), 3)->trigger();
        return m_reader.main->findChild<frmNoteSearch *>();
    }

    // The ID of the section shown, not its position in the list.
    qint64 current() const { return m_reader.main->place()->current(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    // The start is where the text stands in the note in exactly the same case, and 0 when it
    // matches in another case or through a wildcard. In "Pray at dawn" eight characters come
    // before "dawn", hence 8.
    void selectionRule_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addRow("exact case") << "Pray at dawn"
                                    << "dawn" << 8;
        QTest::addRow("other case only: first character") << "DAWN again"
                                                          << "dawn" << 0;
        QTest::addRow("wildcard: first character") << "Pray at dawn"
                                                   << "d?wn" << 0;
        QTest::addRow("first of two") << "dawn and dawn"
                                      << "dawn" << 0;
    }

    void selectionRule()
    {
        QFETCH(QString, note);
        QFETCH(QString, text);
        QFETCH(int, start);
        // The length is that of the search text, wildcards included: "d?wn" gives start 0 and
        // length 4.
        QCOMPARE(notesearch::selection(note, text), (notesearch::Selection{start, int(text.size())}));
    }

    void findYourNoteShowsThePaneThenOpensItsPanel()
    {
        // Set before open(), so that the window starts with the note pane hidden.
        m_reader.settings.DisplaySettings.NoteVisible = VbFalse;
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(!parts::mnuView(main, 2)->isChecked());
        frmNoteSearch *search = openSearch();
        QVERIFY(search);
        QVERIFY(parts::mnuView(main, 2)->isChecked());
        // The setting itself changes with the menu's check mark.
        QCOMPARE(m_reader.settings.DisplaySettings.NoteVisible, VbTrue);
        QVERIFY(search->isVisible());
        QCOMPARE(search->windowTitle(), QStringLiteral("Search Notes"));
        // In its panel beside the page.
        QVERIFY(parts::pnlNoteSearch(main)->isAncestorOf(search));
        QVERIFY(!parts::pnlNoteSearch(main)->isFloating());
        QVERIFY(search->txtNoteSearch->text().isEmpty());
        // There is no focus widget to compare until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(search));
        QCOMPARE(QApplication::focusWidget(), search->txtNoteSearch);

        // With the pane shown the item leaves it shown, and the open window is reused.
        search->txtNoteSearch->setText(QStringLiteral("kept"));
        // The same pointer and the text still in the box show that the second call brought up the
        // open window and did not make or clear one.
        QCOMPARE(openSearch(), search);
        QVERIFY(parts::mnuView(main, 2)->isChecked());
        QCOMPARE(search->txtNoteSearch->text(), QStringLiteral("kept"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void enterRunsFindFirst()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // Starting at 4, which itself matches, tells the first match from the next: finding first
        // must go back to 2, while a search onward would reach 6.
        main->place()->show(4, ReadingPlace::Move::Jump);
        frmNoteSearch *search = openSearch();
        QTest::keyClicks(search->txtNoteSearch, "dawn");
        QTest::keyClick(search->txtNoteSearch, Qt::Key_Return);
        QCOMPARE(current(), 2);
        QCOMPARE(parts::txtNote(main)->SelStart(), 8);
        QCOMPARE(parts::txtNote(main)->SelText(), QStringLiteral("dawn"));
        QVERIFY(search->isVisible());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void searchMovesToTheSectionAndSelectsInItsNote_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("selected");
        QTest::addRow("first, from anywhere") << 6 << "dawn" << int(FindFirst) << 2 << "dawn";
        QTest::addRow("next, in another case") << 2 << "dawn" << int(FindNext) << 4 << "DAWN";
        // Section 6 matches too, so a search that began with the current section would stay there.
        // Going back from it, section 5 has no note and 4 is the nearest match.
        QTest::addRow("previous") << 6 << "dawn" << int(FindPrevious) << 4 << "DAWN";
        QTest::addRow("an apostrophe is searched for") << 1 << "dawn's" << int(FindFirst) << 6 << "dawn's";
        // The question mark stands for one character, so the pattern fits the first six characters
        // of "DAWN again". The notes of 2 and 6 have no blank and a after the word.
        QTest::addRow("wildcards keep their meaning") << 1 << "d?wn a" << int(FindFirst) << 4 << "DAWN a";
        // Trimmed, the text would be found in section 2 already, where dawn ends the note. With
        // its blank it fits section 4 alone.
        QTest::addRow("a trailing blank is not trimmed") << 1 << "dawn " << int(FindFirst) << 4 << "DAWN ";
        // Section 2 would be found without the blank as well; here the selected text gives a
        // trimmed search away, as it would be "at".
        QTest::addRow("a leading blank is not trimmed") << 1 << " at" << int(FindFirst) << 2 << " at";
    }

    void searchMovesToTheSectionAndSelectsInItsNote()
    {
        QFETCH(int, from);
        QFETCH(QString, text);
        QFETCH(int, button);
        QFETCH(int, found);
        QFETCH(QString, selected);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // Sets the starting section before the search window opens, since next and previous count
        // from it.
        main->place()->show(from, ReadingPlace::Move::Jump);
        frmNoteSearch *search = openSearch();
        search->txtNoteSearch->setText(text);
        search->cmdNoteSearch[button]->click();
        QCOMPARE(current(), found);
        QCOMPARE(parts::txtNote(main)->SelText(), selected);
        QVERIFY(search->isVisible());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    // The match is already on the page, as its second section. It must still become the current
    // one and so the first on the page, or the pane would go on showing the note of section 1.
    void findNextMovesThePageToAMatchOnItsSecondSection()
    {
        m_reader.settings.DisplaySettings.SectionsPerPage = 3;
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(parts::txtMain(main)->text().startsWith(QStringLiteral("Alpha section.\r\n\r\nBeta section.")));
        frmNoteSearch *search = openSearch();
        search->txtNoteSearch->setText(QStringLiteral("Pray"));
        search->cmdNoteSearch[FindNext]->click();
        QCOMPARE(current(), 2);
        QCOMPARE(parts::txtMain(main)->text(),
                 QStringLiteral("Beta section.\r\n\r\nGamma section.\r\n\r\nDelta section.\r\n\r\n"));
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral("Pray at dawn"));
    }

    void asteriskFindsEveryNoteOfAtLeastOneCharacter()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        frmNoteSearch *search = openSearch();
        search->txtNoteSearch->setText(QStringLiteral("*"));
        QList<qint64> visited;
        search->cmdNoteSearch[FindFirst]->click();
        // Ends with the first message, which is the miss after the last match. The limit of 10,
        // more than the book's seven sections, keeps a search that started over from looping for
        // ever.
        while (m_reader.platform->messages.isEmpty() && visited.size() < 10) {
            visited.append(current());
            search->cmdNoteSearch[FindNext]->click();
        }
        // The blank of section 3 counts as a character; the empty note of 7 and the missing ones
        // of 1 and 5 do not match.
        QCOMPARE(visited, (QList<qint64>{2, 3, 4, 6}));
        QCOMPARE(current(), 6);
    }

    void missGivesThreeMessagesAndReturns()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        main->place()->show(4, ReadingPlace::Move::Jump);
        // Taken before the search, so the page can be compared after the miss as well as the
        // section.
        const QString page = parts::txtMain(main)->text();
        frmNoteSearch *search = openSearch();
        search->txtNoteSearch->setText(QStringLiteral("zebra"));
        search->cmdNoteSearch[FindNext]->click();
        // Order matters: the notice, the text that was looked for, and the notice again.
        QCOMPARE(
            m_reader.platform->messageTexts(),
            (QStringList{NoMatchNotice, QStringLiteral("No more notes contain the text: \n\nzebra"), NoMatchNotice}));
        for (const ScriptedPlatform::Message &message : std::as_const(m_reader.platform->messages)) {
            QCOMPARE(message.style, MsgStyle::Information);
            QCOMPARE(message.caption, AppTitle);
        }
        QCOMPARE(current(), 4);
        QCOMPARE(parts::txtMain(main)->text(), page);
        QVERIFY(search->isVisible());
    }

    void onlyTheQueryResultIsSearched()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        ReadingPlace *place = main->place();
        // Leaves sections 1 and 6 in the result. The window is told of the query next, and
        // position 0 of the result, section 1, is shown before the search starts.
        QVERIFY(place->takeQuery(Criteria::like(BookField::Body, QStringLiteral("*Alpha*"))
                                     .orWhere({BookField::Body, Condition::Op::Like, QStringLiteral("*Zeta*")})));
        main->queryStarted();
        QVERIFY(place->showAt(0, ReadingPlace::Move::Jump));
        frmNoteSearch *search = openSearch();
        search->txtNoteSearch->setText(QStringLiteral("dawn"));
        // Sections 2 and 4 also hold dawn but lie outside the result, so the first match is 6.
        // Going back from there leaves section 1, which has no note, and the search misses.
        search->cmdNoteSearch[FindFirst]->click();
        QCOMPARE(current(), 6);
        search->cmdNoteSearch[FindPrevious]->click();
        // value() gives an empty string if there is no second message, so the comparison fails
        // cleanly instead of reading past the list's end.
        QCOMPARE(m_reader.platform->messageTexts().value(1),
                 QStringLiteral("No more notes contain the text: \n\ndawn"));
        QCOMPARE(current(), 6);
    }

    void emptyTextAsksForTextAndMovesNothing()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        main->place()->show(3, ReadingPlace::Move::Jump);
        frmNoteSearch *search = openSearch();
        QVERIFY(QTest::qWaitForWindowActive(search));
        // Moves the focus off the text box first; otherwise the last check would pass even if
        // nothing had put it back there.
        search->cmdNoteSearch[FindNext]->setFocus();
        search->cmdNoteSearch[FindNext]->click();
        QCOMPARE(m_reader.platform->messageTexts(), QStringList{QStringLiteral("Please enter text to search for.")});
        QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Information);
        QCOMPARE(current(), 3);
        QCOMPARE(QApplication::focusWidget(), search->txtNoteSearch);
    }

    void escapeAndCloseCloseTheWindow_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addRow("Esc") << true;
        QTest::addRow("Close") << false;
    }

    void escapeAndCloseCloseTheWindow()
    {
        QFETCH(bool, escape);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // A QPointer, because closing may delete the window; it then turns null and does not
        // dangle.
        QPointer<frmNoteSearch> search = openSearch();
        search->txtNoteSearch->setText(QStringLiteral("dawn"));
        if (escape)
            QTest::keyClick(search->txtNoteSearch, Qt::Key_Escape);
        else
            search->cmdNoteSearch[Close]->click();
        QVERIFY(!search || !search->isVisible());
        QCOMPARE(current(), 1);
        // The next opening starts with an empty box.
        parts::mnuTools(m_reader.main.get(), 3)->trigger();
        frmNoteSearch *again = nullptr;
        // The closed window may still be among the children, waiting to be deleted, and
        // findChild() could return that one. The visible one is the new one.
        for (frmNoteSearch *window : m_reader.main->findChildren<frmNoteSearch *>())
            if (window->isVisible())
                again = window;
        QVERIFY(again);
        QVERIFY(again->txtNoteSearch->text().isEmpty());
        // Deletion may wait for the event loop, so the check is repeated while events run. In the
        // end the closed window has to be gone.
        QTRY_VERIFY(!search);
    }
};

QTEST_MAIN(TestNoteSearch)
#include "tst_notesearch.moc"
