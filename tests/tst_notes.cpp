// The note pane: every edit reaches the book file, whatever ends it.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/booktiming.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "support/booksql.h"
#include "support/fixturebook.h"
#include "support/logcapture.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include "bookdb/sqlite.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <future>
#include <thread>

namespace {

// What ends an edit in the note pane. Two tests take it as a data column: typedNoteIsInTheFile
// gives each value its own case, while the later test on refused saves lets OtherWindow fall to
// its default branch, so a further value added to that test's rows would run as OtherWindow unless
// it gets a case.
enum class Ending { Move, Refresh, Close, Pause, OtherWindow, LeavingThePane };

// Three sections without notes. The tests edit section 1, which is the one shown on opening, step
// to section 2 with the next button, and use section 3 as a note that their own edits have to
// leave alone.
QList<BookRow> book()
{
    return {
        fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first word of unity.")),
        fixture::row(2, 3, QStringLiteral("Second section.")),
        fixture::row(3, 4, QStringLiteral("Third section.")),
    };
}

/// Replaces the pane's text as a person would: select everything and type.
void typeNote(frmMain *main, const char *text)
{
    // The focus comes first because several tests then end the edit by taking it away. Selecting
    // the whole text makes the first key replace the old note. The keys go in one by one as key
    // events, so the pane sees typing and not a text set by the program; ending the edit is left
    // to the caller.
    parts::txtNote(main)->setFocus();
    parts::txtNote(main)->selectAll();
    QTest::keyClicks(parts::txtNote(main), text);
}

} // namespace

// Lets an Ending travel in a QVariant from the data rows to QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Ending)

class TestNotes : public QObject {
    Q_OBJECT

private:
    // Shared by the whole run: set up once, then started and stopped around each test and each
    // data row. It holds the book's path, the window, and the messages and scripted answers that
    // the tests look at.
    ReaderFixture m_reader;

    // Asks the book by its path and not the pane, so a match means that the text was really
    // written. The QVariant is returned as it is because toString() gives an empty string both for
    // a null note and for an empty one; tests that expect nothing to have been written check
    // isNull().
    QVariant storedNote(int id) const { return fixture::readNote(m_reader.book, id); }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first start(), which init() calls for each test.
        QVERIFY(m_reader.setUp());
        // A pause in typing that a test need not wait long for.
        bookTiming().notePauseMs = 100;
    }
    // Qt Test calls this before each data row too, so every row begins with a fresh start of the
    // fixture on the same three sections. If it fails, the test itself is not run.
    void init() { QVERIFY(m_reader.start(book())); }
    // Also called when a QVERIFY has left the test early, so the tests need no clean-up of their
    // own on their failure paths.
    void cleanup() { m_reader.stop(); }

    // One row for each value of Ending.
    void typedNoteIsInTheFile_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addRow("after a move") << Ending::Move;
        QTest::addRow("after a refresh") << Ending::Refresh;
        QTest::addRow("after closing the window") << Ending::Close;
        QTest::addRow("after a pause in typing") << Ending::Pause;
        QTest::addRow("after another window became active") << Ending::OtherWindow;
        QTest::addRow("after the focus left the pane") << Ending::LeavingThePane;
    }

    // Apart from the pause, the endings are checked with a plain QCOMPARE: the note must be in the
    // book by the time the ending has taken place, with no further waiting. The window has to be
    // active before the typing, since focus changes and the switch to another window mean nothing
    // in an inactive one.
    void typedNoteIsInTheFile()
    {
        QFETCH(Ending, ending);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        typeNote(main, "A note of mine");
        // Declared before the switch because a jump to a later case label may not pass over its
        // initialisation. It stays hidden unless the OtherWindow case shows it.
        QWidget other;
        switch (ending) {
        case Ending::Move:
            // The move leaves section 1, so the text is looked for under 1 although the window now
            // shows the next section.
            parts::datMain(main)->nextButton()->click();
            QCOMPARE(storedNote(1).toString(), QStringLiteral("A note of mine"));
            break;
        case Ending::Refresh:
            // UnQuery: the whole book taken again.
            parts::cmdQuery(main, 1)->click();
            QCOMPARE(storedNote(1).toString(), QStringLiteral("A note of mine"));
            break;
        case Ending::Close:
            main->close();
            QVERIFY(!main->isVisible());
            QCOMPARE(storedNote(1).toString(), QStringLiteral("A note of mine"));
            break;
        case Ending::Pause:
            // Nothing but the clock ends this edit, so the check has to be repeated while events
            // are handled; a single look right after the last key would come before the 100 ms are
            // over.
            QTRY_COMPARE(storedNote(1).toString(), QStringLiteral("A note of mine"));
            break;
        case Ending::OtherWindow:
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QCOMPARE(storedNote(1).toString(), QStringLiteral("A note of mine"));
            break;
        case Ending::LeavingThePane:
            // The window stays active here and the focus moves within it, which sets this case
            // apart from OtherWindow.
            parts::txtMain(main)->setFocus();
            QCOMPARE(storedNote(1).toString(), QStringLiteral("A note of mine"));
            break;
        }
        // A note that was stored is stored silently, whichever way the edit ended.
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    // With a pause of 100 ms the gap is 20 ms, so 40 keys take at least 800 ms. A save that waited
    // for a full pause, starting afresh with every key, would not have happened by the end of the
    // loop, and the stored note would still be null.
    void longUnbrokenTypingIsStoredWhileItGoesOn()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        parts::txtNote(main)->setFocus();
        parts::txtNote(main)->selectAll();
        // Typing that lasts many pauses' lengths without ever pausing that long.
        const int gapMs = bookTiming().notePauseMs / 5;
        QString typed;
        for (int n = 0; n < 40; ++n) {
            // Runs through a to z and then on from a to n, so that neighbouring letters differ and
            // a lost or doubled key shows in the comparison with the typed text.
            const char key = char('a' + n % 26);
            QTest::keyClick(parts::txtNote(main), key);
            typed += QLatin1Char(key);
            QTest::qWait(gapMs);
        }
        // Still typing, and already in the file: all but the last moments.
        const QString stored = storedNote(1).toString();
        // How much has been stored depends on timing, so no exact length is asked for. The stored
        // text must be a beginning of the typed one: "abc" passes, "bcd" or an empty string does
        // not.
        QVERIFY2(!stored.isEmpty() && typed.startsWith(stored), qPrintable(stored));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void linesBreakWithinOnlyAWordWiderThanThePane_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wordsWhole");
        // A million characters and no blank, as a pasted file leaves them: broken
        // only at a word's end, their lines took the window many seconds to lay out.
        const QString overlong(1000000, u'x');
        // A sentence of 62 characters taken 40 times makes 2480 characters in one paragraph, so
        // the line ends found in it come from wrapping and not from line breaks in the text.
        const QString words =
            QStringLiteral("Words of an ordinary length, kept whole at the end of a line. ").repeated(40);
        QTest::addRow("note pane, no blank") << QStringLiteral("txtNote") << overlong << false;
        QTest::addRow("page pane, no blank") << QStringLiteral("txtMain") << overlong << false;
        // Here "paste" is a marker and not the text to show: the test sees it and inserts a
        // million characters through insertPlainText() instead of calling setText().
        QTest::addRow("note pane, pasted") << QStringLiteral("txtNote") << QStringLiteral("paste") << false;
        QTest::addRow("note pane, words") << QStringLiteral("txtNote") << words << true;
        QTest::addRow("page pane, words") << QStringLiteral("txtMain") << words << true;
    }

    void linesBreakWithinOnlyAWordWiderThanThePane()
    {
        QFETCH(QString, pane);
        QFETCH(QString, text);
        QFETCH(bool, wordsWhole);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // The data rows give the object name, so one test body serves both panes.
        auto *box = main->findChild<TextBox *>(pane);
        QVERIFY(box && box->isVisible());
        if (text == QLatin1String("paste")) {
            box->setFocus();
            box->insertPlainText(QString(1000000, u'y'));
            text = box->text();
        } else {
            box->setText(text);
        }
        // Lets events already posted be handled before the lines are counted.
        QCoreApplication::processEvents();
        // The checks below look at the first block alone. For the row of words that block begins
        // at offset 0 of the text, so positions in the layout are also positions in the text.
        const QTextLayout *layout = box->document()->firstBlock().layout();
        QVERIFY(layout);
        // More than one line shows that the text was wrapped at all. The scroll bar's maximum of 0
        // then shows that no line reaches beyond the pane's width.
        QVERIFY2(layout->lineCount() > 1, qPrintable(QString::number(layout->lineCount())));
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        // Ordinary words stay whole; only a word wider than any pane is broken
        // anywhere, and then every line of it is laid out at once, not searched
        // for the word's end again.
        QCOMPARE(box->wordWrapMode(),
                 wordsWhole ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
        if (wordsWhole) {
            // Starts at 1 because nothing stands before the first line. The character before each
            // later line must be a blank: a line starting at 62 has the blank after "line." at 61,
            // whereas a line starting inside a word would have a letter there.
            for (int n = 1; n < layout->lineCount(); ++n)
                QCOMPARE(text.at(layout->lineAt(n).textStart() - 1), u' ');
        }
    }

    void aLineOfMegabytesIsHeldInPiecesTheTextNeverSees()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        TextBox *box = parts::txtNote(main);
        box->setFocus();
        // Several pieces' length without a blank, between two ordinary lines;
        // every character told apart from its neighbours.
        QString run;
        // The alphabet in turn makes a loss or shift of a character visible, which a run of one
        // repeated letter would hide.
        for (int i = 0; i < 50000; ++i)
            run += QChar(u'a' + i % 26);
        // The first line takes 11 characters and its line break 2, so the run begins at offset 13.
        // The check on the piece's break below counts on that.
        const QString note = QStringLiteral("First line.\r\n") + run + QStringLiteral("\r\nLast line.");
        box->setText(note);
        // Three lines held whole would be three blocks. More than four means that the run is cut
        // in at least two places, so there is a break inside it to test.
        QVERIFY2(box->document()->blockCount() > 4, "the long line is held whole");
        QCOMPARE(box->text(), note);
        // Offsets select the same characters across a piece's break.
        const QTextBlock second = box->document()->findBlockByNumber(2);
        // Block 0 is the first line and block 1 the run's first piece, so the start of block 2 is
        // a break within the run that the text itself does not show.
        QTextCursor cursor(second);
        box->setTextCursor(cursor);
        // SelStart() has to count as text() does, with a line break as two characters and a
        // piece's break as none, because the offset is used below as an index into the note.
        const int breakAt = box->SelStart();
        QVERIFY(breakAt > 13 && breakAt < 13 + run.size());
        // Takes five characters on either side of the break. Both the selected text and the
        // clipboard must join them without a line break between.
        box->select(breakAt - 5, 10);
        QCOMPARE(box->SelText(), note.mid(breakAt - 5, 10));
        box->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), note.mid(breakAt - 5, 10));

        // Backspace at a piece's start takes the character before the break; undone, all is back.
        box->setTextCursor(cursor);
        // In a plain text document this key would merely join the two blocks and take no
        // character. Here one character of the note has to go, the one at breakAt - 1, and a
        // single undo has to bring it back.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString(note).remove(breakAt - 1, 1));
        box->undo();
        QCOMPARE(box->text(), note);
        // Delete at a piece's end takes the character after it.
        QTextCursor end(box->document()->findBlockByNumber(1));
        end.movePosition(QTextCursor::EndOfBlock);
        box->setTextCursor(end);
        // The end of one piece and the start of the next are two cursor positions in the document
        // but one offset in the text.
        QCOMPARE(box->SelStart(), breakAt);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString(note).remove(breakAt, 1));
        box->undo();
        // Enter at a piece's start begins one line, as anywhere.
        box->setTextCursor(QTextCursor(box->document()->findBlockByNumber(2)));
        // One line break must appear in the text. The piece's own break at the same place must
        // neither swallow it nor turn it into two.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QString(note).insert(breakAt, QStringLiteral("\r\n")));
        box->undo();
        QCOMPARE(box->text(), note);

        // A long line pasted is held in pieces too, and stored as it was pasted.
        QGuiApplication::clipboard()->setText(run);
        // The paste goes straight after "Last line." with no line break between, which is why the
        // expected text is simply note + run.
        box->moveCursor(QTextCursor::End);
        const int blocks = box->document()->blockCount();
        box->paste();
        // At least three new blocks, so the pasted run is itself cut in more than one place.
        QVERIFY(box->document()->blockCount() > blocks + 2);
        QCOMPARE(box->text(), note + run);
        // Moving away stores the note and moving back shows it again, so the way to the book and
        // the way back are both checked for traces of the piece breaks.
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(storedNote(1).toString(), note + run);
        parts::datMain(main)->previousButton()->click();
        QCOMPARE(box->text(), note + run);
    }

    void unusualNotesComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("note");
        QString large;
        large.reserve(1 << 20);
        // Stops within 200 characters of 1048576. The lines are far shorter than 200, so the last
        // one cannot pass that size, and the fill of x below has a positive length that brings the
        // text to exactly 1048576 characters.
        for (int line = 0; large.size() < (1 << 20) - 200; ++line)
            large += QStringLiteral("Line %1 of a long note: the quick brown fox — “ü” ✓\r\n").arg(line);
        large += QString(((1 << 20) - large.size()), QLatin1Char('x'));
        QTest::addRow("one megabyte") << large;
        // Signs that could be changed on the way through SQL, a pattern, a format string or a cut
        // between the two halves of an emoji. The blank after \x01 is needed: without it the e of
        // "end" would be read as one more hexadecimal digit.
        QTest::addRow("quotes, percent signs and emoji")
            << QStringLiteral("It's \"quoted\", 'single' and “curly”; 100% _sure_ %s %d %%\r\n"
                              "Emoji: 🌟🙏🏽👨‍👩‍👧 \\ ; -- DROP TABLE tblMain; \x01 end");
    }

    void unusualNotesComeBackUnchanged()
    {
        QFETCH(QString, note);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        parts::txtNote(main)->setFocus();
        parts::txtNote(main)->selectAll();
        // The note is put in with bare \n, while text() gives \r\n back, so the comparison that
        // follows holds for the form that is stored.
        parts::txtNote(main)->insertPlainText(QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(parts::txtNote(main)->text(), note);
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(storedNote(1).toString(), note);
        parts::datMain(main)->previousButton()->click();
        QCOMPARE(parts::txtNote(main)->text(), note);

        // And in the next run of the program.
        main->close();
        // The new window is reached through m_reader.main, since the local pointer belongs to the
        // window that was closed.
        QVERIFY(m_reader.open());
        QCOMPARE(parts::txtNote(m_reader.main.get())->text(), note);
    }

    void emptyNoteBecomesOneBlank_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::addRow("pointer moved over the pane") << true;
        QTest::addRow("focus left the pane") << false;
    }

    void emptyNoteBecomesOneBlank()
    {
        QFETCH(bool, byMouse);
        // Written before the window opens, so that the pane has a note to load and then lose.
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("UPDATE tblMain SET note = 'old note' WHERE ID = 1")));
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral("old note"));
        parts::txtNote(main)->setFocus();
        parts::txtNote(main)->selectAll();
        // With everything selected, one key empties the pane. It has to stay empty until the
        // pointer or the focus moves, so the blank is not put in while someone may still be
        // typing.
        QTest::keyClick(parts::txtNote(main), Qt::Key_Delete);
        QCOMPARE(parts::txtNote(main)->text(), QString());
        // Mouse events of a scrolling widget arrive at its viewport, so the pointer is moved
        // there.
        if (byMouse)
            QTest::mouseMove(parts::txtNote(main)->viewport(), QPoint(10, 10));
        else
            parts::txtMain(main)->setFocus();
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral(" "));
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(storedNote(1).toString(), QStringLiteral(" "));

        // Blanks only are a note like any other; an unchanged text is not written.
        parts::datMain(main)->previousButton()->click();
        typeNote(main, "  ");
        // Another point than (10, 10), so that the pointer really moves again in the row that uses
        // the mouse. Two blanks must stay two and not shrink to the single blank of an empty note.
        QTest::mouseMove(parts::txtNote(main)->viewport(), QPoint(12, 12));
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral("  "));
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(storedNote(1).toString(), QStringLiteral("  "));
        // The moves go between sections 1 and 2 and do not reach section 3, so its note must still
        // be null, neither empty nor a blank.
        QVERIFY(storedNote(3).isNull());
    }

    // Counterpart of the test before: the pane loses the focus because the whole window does, and
    // then no blank is put in. The move afterwards must not write the untouched note either, which
    // is why null is expected and not an empty string.
    void switchingToAnotherWindowLeavesAnEmptyNoteAlone()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        parts::txtNote(main)->setFocus();
        QCOMPARE(parts::txtNote(main)->text(), QString());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(parts::txtNote(main)->text(), QString());
        parts::datMain(main)->nextButton()->click();
        QVERIFY(storedNote(1).isNull());
    }

    void noteThatCannotBeSavedIsKeptAndSavedLater()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // Created after the window has opened, so messages logged while opening do not count in
        // the sizes checked below.
        const LogCapture log;
        QVERIFY(fixture::refuseNoteWrites(m_reader.book, QStringLiteral("the book is locked")));
        typeNote(main, "Precious words");
        parts::datMain(main)->nextButton()->click();
        // One notice for the refused move, carrying the reason the book gave.
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Exclamation);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("the book is locked")));
        QVERIFY(storedNote(1).isNull());
        // The next section shows its own note; the text stays with its section.
        QCOMPARE(parts::txtNote(main)->text(), QString());
        // The kept text has to win over what the book holds for section 1, which is still null.
        // This second refusal brings no new notice: the next message is the question asked on
        // closing.
        parts::datMain(main)->previousButton()->click();
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral("Precious words"));

        // Closing while it still cannot be saved asks first, and keeping the window open is the default.
        main->close();
        // No answer was queued, so the question gets its default. It is message two, after the
        // notice from the move.
        QCOMPARE(m_reader.platform->messages.size(), 2);
        QCOMPARE(m_reader.platform->messages[1].style, MsgStyle::YesNo + MsgStyle::Question);
        QVERIFY(main->isVisible());
        QVERIFY(storedNote(1).isNull());
        // Refused at three save points, logged once with the book's reason.
        QCOMPARE(log.messages().size(), 1);
        QVERIFY2(log.messages().constFirst().contains(QStringLiteral("the book is locked")),
                 qPrintable(log.messages().constFirst()));

        QVERIFY(fixture::allowNoteWrites(m_reader.book));
        // With writing allowed again the close saves first and then has nothing to ask, so the
        // count of messages stays at two.
        main->close();
        QVERIFY(!main->isVisible());
        QCOMPARE(storedNote(1).toString(), QStringLiteral("Precious words"));
        QCOMPARE(m_reader.platform->messages.size(), 2);
        // And once more when it is stored at last.
        QCOMPARE(log.messages().size(), 2);
    }

    // The refusal is lifted between the two notes, and nobody returns to section 1. Saving the
    // note of section 2 must therefore also store the one kept for section 1, each under its own
    // section.
    void keptNoteIsSavedWithTheNextNoteThatIsSaved()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(fixture::refuseNoteWrites(m_reader.book, QStringLiteral("disk full")));
        typeNote(main, "First");
        parts::datMain(main)->nextButton()->click();
        QVERIFY(fixture::allowNoteWrites(m_reader.book));
        typeNote(main, "Second");
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(storedNote(1).toString(), QStringLiteral("First"));
        QCOMPARE(storedNote(2).toString(), QStringLiteral("Second"));
    }

    void noteKeptAfterARefusedSaveIsSavedAtTheNextSavePoint_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addRow("the next move") << Ending::Move;
        QTest::addRow("leaving the pane") << Ending::LeavingThePane;
        QTest::addRow("another window") << Ending::OtherWindow;
    }

    void noteKeptAfterARefusedSaveIsSavedAtTheNextSavePoint()
    {
        QFETCH(Ending, ending);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        QVERIFY(fixture::refuseNoteWrites(m_reader.book, QStringLiteral("database or disk is full")));
        typeNote(main, "Written on a full disk");
        // Leaving the pane is the save point that is refused. It gives the one notice and leaves
        // the focus on the page, which the cases below start from.
        parts::txtMain(main)->setFocus();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY(storedNote(1).isNull());

        // Room again: nothing more is typed, and the next save point stores the kept note.
        QVERIFY(fixture::allowNoteWrites(m_reader.book));
        QWidget other;
        switch (ending) {
        case Ending::Move:
            parts::datMain(main)->nextButton()->click();
            break;
        case Ending::LeavingThePane:
            // The focus is already outside the pane, so it has to go in once before it can leave
            // again.
            parts::txtNote(main)->setFocus();
            parts::txtMain(main)->setFocus();
            break;
        default:
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            break;
        }
        QCOMPARE(storedNote(1).toString(), QStringLiteral("Written on a full disk"));
        // Still the one notice from the refusal; the later save says nothing.
        QCOMPARE(m_reader.platform->messages.size(), 1);
    }

    void saveWaitsWhileAnotherProgramWritesTheBook()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        typeNote(main, "Patience");
        // Another program holds the book's write lock for a moment, then lets go.
        std::promise<void> locked;
        // The path is copied into the thread, the promise is used by reference and so must outlive
        // it. No QVERIFY stands between here and join(): its early return would destroy a thread
        // still running, which ends the program.
        std::thread other([path = m_reader.book, &locked] {
            sqlite3 *raw = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            sqlite::DbHandle db(raw);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, and the open transaction keeps it
            // until COMMIT, some 300 ms later.
            sqlite::execute(db.get(), "BEGIN IMMEDIATE; UPDATE tblMain SET note = 'theirs' WHERE ID = 3;");
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite::execute(db.get(), "COMMIT");
        });
        locked.get_future().wait();
        parts::datMain(main)->nextButton()->click();
        other.join();
        // Repeated, so the save may either wait for the lock during the move or come a little
        // after it. The other program's change to section 3 has to survive as well.
        QTRY_COMPARE(storedNote(1).toString(), QStringLiteral("Patience"));
        QCOMPARE(storedNote(3).toString(), QStringLiteral("theirs"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void closingAnywayLetsTheUnsavedNoteGo()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(fixture::refuseNoteWrites(m_reader.book, QStringLiteral("read-only")));
        typeNote(main, "Doomed");
        // Queued before close(), because the question is asked and answered within that call. No
        // is the answer that lets the window close without the note.
        m_reader.platform->answers.enqueue(MsgAnswer::No);
        main->close();
        QVERIFY(!main->isVisible());
        // One question, no separate failure notice.
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY(storedNote(1).isNull());
    }
};

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
