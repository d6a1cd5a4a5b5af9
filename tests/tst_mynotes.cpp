// All the reader's notes together: the My Notes window, exporting them to a
// file and importing them back.
#include "app/textbox.h"
#include "app/workpool.h"
#include "app/workwithprogress.h"
#include "bookdb/book.h"
#include "bookdb/bookhighlights.h"
#include "bookdb/sectionalignment.h"
#include "notes/frmmynotes.h"
#include "notes/notepane.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"
#include "notes/notesmodel.h"
#include "notes/textaround.h"
#include "reader/frmmain.h"
#include "reader/queryframe.h"
#include "reader/readingplace.h"
#include "search/frmquery.h"
#include "support/booksql.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QtConcurrentRun>

#include <chrono>
#include <csignal>
#include <future>
#include <sys/stat.h>
#include <thread>

namespace {

/// A note that a careless format would lose: lines, empty lines, a line that
/// looks like a heading, markup, other scripts, and a line break at its end.
const QString HardNote = QStringLiteral("First line of a long thought\r\n\r\nSection 2, page 4: not a heading\r\n"
                                        "<b>tags</b> & “quotes” — ünïcode 🌟\r\n");

// Eight sections on pages 3 to 10, so the page is the id plus 2, and rows[n] holds section n + 1.
// Odd sections speak of hope, even ones of unity, which lets a query or filter split the book in
// halves. Sections 2, 5, 7 and 8 have notes that count; section 3 holds a single blank, which does
// not. The ids and counts in the tests below rest on this.
QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 8; ++id)
        rows.append(fixture::row(
            id, 2 + id,
            QStringLiteral("Section %1 speaks of %2 and much more besides.").arg(id).arg(id % 2 ? "hope" : "unity")));
    rows[1].note = QStringLiteral("A note on unity.");
    rows[2].note = QStringLiteral(" "); // a note the user cleared
    rows[4].note = HardNote;
    rows[6].note = QStringLiteral("?"); // one character is a note of the reader's too
    rows[7].note = QStringLiteral("The last note.");
    return rows;
}

using bookhighlights::Colour;
using bookhighlights::Highlight;
using fixture::highlightOn;

/// Words a careless format would mangle: quotes, brackets, a backslash, a line break, other scripts.
const QString HardWords = QStringLiteral("“unity” [and] \"quotes\" \\ a back\r\nslash — ünïcode 🌟");

/// The notes' book with those words in section 4, which has no note.
QList<BookRow> highlightedBook()
{
    // The body still ends with "much more besides", because highlightsOf marks "much more" in this
    // section too. Changing the ending would take away the words of its third highlight.
    QList<BookRow> rows = book();
    rows[3].body = QStringLiteral("Section 4 speaks of ") + HardWords + QStringLiteral(", and much more besides.");
    return rows;
}

/// Highlights on a section with a note and on one without, one of them with a note that looks like a line of the file.
QList<Highlight> highlightsOf(const QList<BookRow> &rows)
{
    // The list stands in the order of section and then of place in the text, the order in which
    // the tests read highlights back from the book and from an exported file. Tests also pick
    // entries by position: index 2 is "much more", the one changed or set aside on import.
    return {highlightOn(rows[1], QStringLiteral("unity"), Colour::Yellow),
            highlightOn(rows[3], HardWords, Colour::Pink,
                        QStringLiteral("He said \"yes\"] [highlight Blue at 0 length 1 words \"x\"]")),
            highlightOn(rows[3], QStringLiteral("much more"), Colour::Green, QStringLiteral("ü\tand a tab"))};
}

/// The notes' book with a note that holds an accent, for My Notes' orders and filter.
QList<BookRow> orderedBook()
{
    QList<BookRow> rows = book();
    // The accent is one precomposed character here. The filter's tests type it in that form and as
    // a plain letter with a combining mark, and expect both to find this note.
    rows[1].note = QStringLiteral("A note on unity at the caf\u00e9.");
    return rows;
}

/// Two highlights in section 2 (one at its very start, before the other), one
/// in section 5, one in section 6, which has no note; two of them without a note.
QList<Highlight> orderedHighlights(const QList<BookRow> &rows)
{
    // "unity" is given before "Section", though it stands later in the text. A list that showed
    // highlights in the order they were added would fail the sorting tests.
    return {highlightOn(rows[1], QStringLiteral("unity"), Colour::Yellow),
            highlightOn(rows[1], QStringLiteral("Section"), Colour::Blue, QStringLiteral("Beginning.")),
            highlightOn(rows[4], QStringLiteral("hope"), Colour::Green, QStringLiteral("Zeal.")),
            highlightOn(rows[5], QStringLiteral("unity"), Colour::Pink)};
}

/// The rows of My Notes as "section" for a note and "section “words”" for a highlight, in the order shown.
QStringList listed(const NotesModel *notes)
{
    // A row with highlight id 0 is a note and gives just its section's id, such as "2"; a
    // highlight adds the text of its section column, such as "2 “unity”". Whatever the model puts
    // into that column shows up here too, so under a query a highlight outside it reads "5
    // (outside the query) “hope”", while a note's row does not show its mark.
    QStringList rows;
    for (int i = 0; i < notes->rowCount(); ++i)
        rows.append(QString::number(notes->id(i))
                    + (notes->highlightId(i)
                           ? QLatin1Char(' ') + notes->index(i, NotesModel::SectionColumn).data().toString()
                           : QString()));
    return rows;
}

} // namespace

// Every test starts from the book of book(), written anew, and opens the main window itself; tests
// that need other rows write them over that book before opening. Dialogs and messages go through
// the scripted platform: an answer is queued before the menu item is triggered, and what was told
// is read afterwards. Several tests close the window, change the book with plain SQL or write it
// again, and open it once more.
class TestMyNotes : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Asks the fixture each time, since tests close the window and open another in the middle. A
    // pointer kept from before a second open must not be used after it.
    frmMain *main() const { return m_reader.main.get(); }

    // Goes through the menu item as a reader would. Triggering it again after the list was closed
    // brings back the same window, so this serves for the first opening and for later ones. The
    // result is null if the main window has no such child.
    frmMyNotes *openMyNotes()
    {
        parts::mnuViewMyNotes(main())->trigger();
        return main()->findChild<frmMyNotes *>();
    }

    // Joins the three columns of a row as "page|section|note", so one comparison covers their
    // content and the order of the rows. It reads the list's own model as the view does, for
    // display texts, which hold just the first line of a note.
    QStringList rows(const frmMyNotes *window) const
    {
        QStringList rows;
        const QAbstractItemModel *model = window->lstNotes->model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows.append(model->index(i, 0).data().toString() + QLatin1Char('|') + model->index(i, 1).data().toString()
                        + QLatin1Char('|') + model->index(i, 2).data().toString());
        return rows;
    }

    // Removes a file left by an earlier export first, so one found afterwards was written by this
    // call. The path is returned whether or not anything was written; the test of a book without
    // notes or highlights relies on that to see that no file appeared.
    QString exportNotes(bool html)
    {
        const QString file = m_reader.filePath(html ? QStringLiteral("notes.html") : QStringLiteral("notes.txt"));
        QFile::remove(file);
        // Queued before the trigger, because the save dialog asks for its answer while the menu
        // item is being handled.
        m_reader.platform->saveFileAnswers.enqueue(file);
        (html ? parts::mnuFileExportNotesHtml(main()) : parts::mnuFileExportNotesText(main()))->trigger();
        return file;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    // Writes the book but leaves the main window closed, so a test may still replace the rows
    // before it opens.
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    void myNotesListsTheNotesInReadingOrderAndGoesToOne()
    {
        QVERIFY(m_reader.open());
        frmMyNotes *window = openMyNotes();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("My Notes"));
        // Section 3 is missing: its note is the single blank that clearing a note leaves behind.
        // Section 5 shows the first line of a note of several, and the one character of section 7
        // is enough to be listed.
        QCOMPARE(rows(window),
                 (QStringList{
                     QStringLiteral("4|Section 2 speaks of unity and much more besides.|A note on unity."),
                     QStringLiteral("7|Section 5 speaks of hope and much more besides.|First line of a long thought"),
                     QStringLiteral("9|Section 7 speaks of hope and much more besides.|?"),
                     QStringLiteral("10|Section 8 speaks of unity and much more besides.|The last note."),
                 }));
        QCOMPARE(window->notes->ids(), (QList<qint64>{2, 5, 7, 8}));

        QCOMPARE(window->lblCount->text(), QStringLiteral("4 notes"));
        // The whole texts, as tooltips.
        QCOMPARE(window->notes->index(1, NotesModel::NoteColumn).data(Qt::ToolTipRole).toString(),
                 QString(HardNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // Enter on a row goes to its section; the window stays open beside the page.
        window->lstNotes->setCurrentIndex(window->lstNotes->model()->index(1, 0));
        window->lstNotes->setFocus();
        // Row 1 is section 5. The key goes to the list, which therefore needs the focus set just
        // before.
        QTest::keyClick(window->lstNotes, Qt::Key_Return);
        QCOMPARE(main()->place()->current(), qint64(5));
        QVERIFY(window->isVisible());
        QCOMPARE(parts::txtNote(main())->text(), HardNote);
        QVERIFY(m_reader.platform->messages.isEmpty());

        // Sorted by the note's words, and back to reading order by page.
        window->lstNotes->sortByColumn(NotesModel::NoteColumn, Qt::AscendingOrder);
        // By the notes' words "?" comes before "A note", "First line" and "The last note.", which
        // gives 7, 2, 5, 8.
        QCOMPARE(window->notes->ids(), (QList<qint64>{7, 2, 5, 8}));
        window->lstNotes->sortByColumn(NotesModel::PageColumn, Qt::DescendingOrder);
        QCOMPARE(window->notes->ids(), (QList<qint64>{8, 7, 5, 2}));

        // Closed and opened again, it is the same window, in its panel where the reader left it.
        QDockWidget *panel = parts::pnlMyNotes(main());
        QVERIFY(panel->isAncestorOf(window));
        // A floating panel has a geometry of its own that can be moved and compared; docked, the
        // main window's layout would decide it.
        panel->setFloating(true);
        panel->move(panel->pos() + QPoint(40, 30));
        const QRect place = panel->geometry();
        window->close();
        // The window sits inside the panel, and closing it must hide the panel too, not leave an
        // empty frame.
        QVERIFY(!panel->isVisible());
        // A note stored while the list is closed is listed once it is open again.
        QVERIFY(main()->book()->storeNote(3, QStringLiteral("Stored while the list was closed.")));
        // Lets whatever the stored note set off run while the list is still closed. The check
        // after reopening then shows that a change met in that state is not lost.
        QCoreApplication::processEvents();
        QCOMPARE(openMyNotes(), window);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), place);
        // The new note of section 3 takes its place in the descending page order chosen before
        // closing, so the sort order survives as well.
        QCOMPARE(window->notes->ids(), (QList<qint64>{8, 7, 5, 3, 2}));
    }

    // The note is typed on section 1 and not stored by hand before the query is made. It must
    // count all the same: with it the book has five notes. The query for unity shows sections 2,
    // 4, 6 and 8, of which 2 and 8 have notes, hence "2 of 5".
    void myNotesFollowsTheQueryAndTheNoteBeingTyped()
    {
        QVERIFY(m_reader.open());
        // A note typed a moment ago is in the list too.
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), "Just typed.");
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        QVERIFY(query);
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        // Drops what making the query may have told, so the last check is about opening My Notes
        // alone.
        m_reader.platform->messages.clear();

        frmMyNotes *window = openMyNotes();
        QVERIFY(window);
        QCOMPARE(window->notes->ids(), (QList<qint64>{2, 8}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 5 notes (query active)"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    // The list is left open while notes are typed, cleared and imported and while a query comes
    // and goes. The waiting comparisons run the event loop until the list agrees or time runs out,
    // so a list that refreshes a moment after the change passes, and one that needs reopening does
    // not.
    void myNotesFollowsEveryChangeWhileOpen()
    {
        QVERIFY(m_reader.open());
        frmMyNotes *window = openMyNotes();
        // A note written on the first section, once stored.
        QVERIFY(main()->place()->show(1, ReadingPlace::Move::Jump));
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), "Written now.");
        // Stores the typed note at once, without a move to another section and without waiting for
        // the pane to do so by itself.
        QVERIFY(main()->findChild<NotePane *>()->storeNow());
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{1, 2, 5, 7, 8}));
        // Cleared: the empty-note rule stores one blank, which is no note. (Ctrl+A is Add Bookmark here.)
        parts::txtNote(main())->selectAll();
        QTest::keyClick(parts::txtNote(main()), Qt::Key_Delete);
        QVERIFY(main()->findChild<NotePane *>()->storeNow());
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 5, 7, 8}));
        // A query made, then lifted.
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 8}));
        // The note of section 1 was cleared just before and no longer counts, so the total is back
        // to four.
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 4 notes (query active)"));
        parts::cmdQuery(main(), QueryFrame::UnQueryButtonIndex)->click();
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 5, 7, 8}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("4 notes"));
        // Notes imported.
        QVERIFY(main()->book()->writeNotes({{3, QStringLiteral("Imported.")}}));
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 3, 5, 7, 8}));
    }

    /// The book of orderedBook with its highlights, and My Notes open on it.
    frmMyNotes *openOrderedNotes()
    {
        // The rows replace the book that init wrote, which has to happen before the window opens
        // it. Failures are returned as null, because QVERIFY leaves its function with a plain
        // return and cannot be used in one that returns a value; callers check the pointer.
        const QList<BookRow> rows = orderedBook();
        if (!m_reader.writeBook(rows) || !m_reader.open())
            return nullptr;
        for (const Highlight &highlight : orderedHighlights(rows))
            if (!main()->book()->addHighlight(highlight))
                return nullptr;
        return openMyNotes();
    }

    void myNotesSortsNotesAndHighlightsTogether_data()
    {
        // The book has four notes and four highlights, so an order lists eight rows, written as
        // listed() gives them. Directions are separate rows because descending is not simply
        // ascending turned round: equal texts and highlights without a note keep reading order in
        // both.
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("rows");
        // By place: a section's note before its highlights, these as they stand in it; the reverse descending.
        QTest::addRow("page, ascending") << int(NotesModel::PageColumn) << Qt::AscendingOrder
                                         << QStringList{"2",        "2 “Section”", "2 “unity”", "5",
                                                        "5 “hope”", "6 “unity”",   "7",         "8"};
        QTest::addRow("page, descending")
            << int(NotesModel::PageColumn) << Qt::DescendingOrder
            << QStringList{"8", "7", "6 “unity”", "5 “hope”", "5", "2 “unity”", "2 “Section”", "2"};
        // By the words, not by the quotation marks around a highlight's; equal words in reading order.
        QTest::addRow("text, ascending") << int(NotesModel::SectionColumn) << Qt::AscendingOrder
                                         << QStringList{"5 “hope”", "2 “Section”", "2",         "5",
                                                        "7",        "8",           "2 “unity”", "6 “unity”"};
        // The two “unity” highlights have equal words, so section 2 comes before section 6 here as
        // it does ascending. “Section” sorts as a shorter beginning of "Section 2 speaks...", and
        // therefore stands beyond the section texts at the far side from “unity”.
        QTest::addRow("text, descending")
            << int(NotesModel::SectionColumn) << Qt::DescendingOrder
            << QStringList{"2 “unity”", "6 “unity”", "8", "7", "5", "2", "2 “Section”", "5 “hope”"};
        // Highlights without a note last, whichever the direction.
        QTest::addRow("note, ascending") << int(NotesModel::NoteColumn) << Qt::AscendingOrder
                                         << QStringList{"7", "2",        "2 “Section”", "5",
                                                        "8", "5 “hope”", "2 “unity”",   "6 “unity”"};
        // Six rows have a note, from "Zeal." down to "?". The two highlights without one follow at
        // the end in reading order, although an empty text sorted by value would come last here
        // and first when ascending.
        QTest::addRow("note, descending")
            << int(NotesModel::NoteColumn) << Qt::DescendingOrder
            << QStringList{"5 “hope”", "8", "5", "2 “Section”", "2", "7", "2 “unity”", "6 “unity”"};
    }

    void myNotesSortsNotesAndHighlightsTogether()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, rows);
        frmMyNotes *window = openOrderedNotes();
        QVERIFY(window);
        // Sorted by another column first: the order chosen does not depend on the one before.
        window->lstNotes->sortByColumn((column + 1) % NotesModel::ColumnCount, Qt::DescendingOrder);
        // The sort just before used the next column, wrapping round after the last. Rows that
        // compare equal would keep traces of that order if the sort merely preserved what it
        // found.
        window->lstNotes->sortByColumn(column, order);
        QCOMPARE(listed(window->notes), rows);
        // The order holds when the book changes and the list is read anew.
        QVERIFY(main()->book()->writeNotes({{3, QStringLiteral("Imported.")}}));
        // The imported note adds one row to the eight. It is then taken out of the list by its
        // name, and the rest must stand exactly as before, wherever the new row was placed.
        QTRY_COMPARE(window->notes->rowCount(), rows.size() + 1);
        QStringList withoutNew = listed(window->notes);
        withoutNew.removeOne(QStringLiteral("3"));
        QCOMPARE(withoutNew, rows);
    }

    void theFilterNarrowsTheList_data()
    {
        // A note's row matches by its note or its section's text, a highlight's row by its words
        // or its own note. That is why "unity" does not list the highlight “Section” of section 2,
        // although the text around it holds the word. The counts give matches out of all four
        // notes and all four highlights.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("count");
        const QString none;
        // Section 2's note and text, section 8's text, two highlights' words.
        QTest::addRow("in a note, a text and words") << "unity" << QStringList{"2", "2 “unity”", "6 “unity”", "8"}
                                                     << "2 of 4 notes and 2 of 4 highlights match the filter";
        QTest::addRow("in a note only") << "last NOTE" << QStringList{"8"}
                                        << "1 of 4 notes and 0 of 4 highlights match the filter";
        // Sections 5 and 7 are listed for their texts. Sections 1 and 3 speak of hope too, but
        // have no note that counts and no highlight, so there is no row for them.
        QTest::addRow("in sections' texts and a highlight's words")
            << "hope" << QStringList{"5", "5 “hope”", "7"} << "2 of 4 notes and 1 of 4 highlights match the filter";
        QTest::addRow("in a highlight's note, case aside")
            << "zEAL" << QStringList{"5 “hope”"} << "0 of 4 notes and 1 of 4 highlights match the filter";
        // The blanks at either end are dropped for matching, though they stay in the box: the test
        // also compares the typed text as it was.
        QTest::addRow("blanks around mean nothing")
            << "  beginning.  " << QStringList{"2 “Section”"} << "0 of 4 notes and 1 of 4 highlights match the filter";
        // Accents as the finds compare them: letter case aside, precomposed or typed as a combining mark alike;
        // an accented letter is not the plain one.
        QTest::addRow("an accent in another case")
            << "CAF\u00c9" << QStringList{"2"} << "1 of 4 notes and 0 of 4 highlights match the filter";
        QTest::addRow("an accent typed as a combining mark")
            << "cafe\u0301" << QStringList{"2"} << "1 of 4 notes and 0 of 4 highlights match the filter";
        // The full stop matters: the note ends in "café.", so a filter that ignored accents would
        // find "cafe." there.
        QTest::addRow("the letter without its accent")
            << "cafe." << QStringList{} << "No note or highlight contains \u201ccafe.\u201d.";
        // The finds' wildcards are characters like any other here.
        QTest::addRow("a question mark") << "?" << QStringList{"7"}
                                         << "1 of 4 notes and 0 of 4 highlights match the filter";
        QTest::addRow("a star") << "*" << QStringList{} << "No note or highlight contains \u201c*\u201d.";
        QTest::addRow("a set") << "[!]" << QStringList{} << "No note or highlight contains \u201c[!]\u201d.";
        QTest::addRow("a quote and percent")
            << "'%_\\" << QStringList{} << "No note or highlight contains \u201c'%_\\\u201d.";
        // A filter of blanks counts as no filter. The count then uses its plain wording, without
        // "match the filter".
        QTest::addRow("nothing but blanks")
            << "   " << QStringList{"2", "2 “Section”", "2 “unity”", "5", "5 “hope”", "6 “unity”", "7", "8"}
            << "4 notes and 4 highlights";
    }

    void theFilterNarrowsTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, count);
        frmMyNotes *window = openOrderedNotes();
        QVERIFY(window);
        // Taken while the window is open and compared after it is closed, so a write made on
        // closing would show as well.
        const QByteArray before = fixture::readFile(m_reader.book);
        window->txtFilter->setFocus();
        // A key at a time; a combining mark, which has no key of its own, as an input method gives it.
        for (const QChar c : typed)
            if (c.unicode() < 0x100)
                QTest::keyClick(window->txtFilter, c.toLatin1());
            else
                window->txtFilter->insert(QString(c));
        // Characters below 0x100, the accented capital among them, went in as keys and the
        // combining mark by insertion. This makes sure the box holds the intended text before the
        // rows are judged by it.
        QCOMPARE(window->txtFilter->text(), typed);
        QCOMPARE(listed(window->notes), rows);
        QCOMPARE(window->lblCount->text(), count);
        // With no row listed there is nowhere to go, so the button must be off.
        QCOMPARE(window->cmdGo->isEnabled(), !rows.isEmpty());
        QVERIFY(m_reader.platform->messages.isEmpty());
        // Cleared, every row is back; nothing typed changed the book.
        window->txtFilter->clear();
        QCOMPARE(window->notes->rowCount(), 8);
        QCOMPARE(window->lblCount->text(), QStringLiteral("4 notes and 4 highlights"));
        main()->close();
        QCOMPARE(fixture::readFile(m_reader.book), before);
    }

    // The list has to be right after each step, whether the text grew, shrank or changed under the
    // same window. Filtering only the rows left by the text before would go wrong twice here: when
    // a key is taken back, and when a combining mark turns "cafe" into a text that matches a note
    // which "cafe" did not.
    void theFilterFollowsTypingAndTheBook()
    {
        frmMyNotes *window = openOrderedNotes();
        QVERIFY(window);
        window->txtFilter->setFocus();
        // Typed on and taken back, a key at a time: the list widens again.
        QTest::keyClicks(window->txtFilter, QStringLiteral("unityx"));
        QVERIFY(listed(window->notes).isEmpty());
        QTest::keyClick(window->txtFilter, Qt::Key_Backspace);
        QCOMPARE(listed(window->notes), (QStringList{"2", "2 “unity”", "6 “unity”", "8"}));
        // A combining mark typed after a letter makes another letter: what matched the shorter text is no guide.
        window->txtFilter->setText(QStringLiteral("cafe"));
        QVERIFY(listed(window->notes).isEmpty());
        window->txtFilter->insert(QStringLiteral("\u0301"));
        QCOMPARE(listed(window->notes), QStringList{"2"});
        // The row chosen stays chosen while the list narrows, and shows its whole note.
        window->txtFilter->setText(QStringLiteral("a"));
        // The second argument is the highlight id, and 0 asks for the section's note itself. A
        // result below zero would mean that the row is not listed.
        const int chosen = window->notes->rowOf(8, 0);
        QVERIFY(chosen >= 0);
        window->lstNotes->setCurrentIndex(window->notes->index(chosen, 0));
        window->txtFilter->setText(QStringLiteral("la"));
        // Compared by id and not by row number, since narrowing from "a" to "la" can move the row.
        QCOMPARE(window->notes->id(window->lstNotes->currentIndex().row()), qint64(8));
        QVERIFY(window->txtWholeNote->text().endsWith(QStringLiteral("\r\n\r\nThe last note.")));
        // A note written that holds the text is listed; one that no longer does leaves.
        window->txtFilter->setText(QStringLiteral("unity"));
        QVERIFY(main()->book()->writeNotes({{3, QStringLiteral("On UNITY too.")}, {2, QStringLiteral("Changed.")}}));
        // Section 3 enters by its new note, whatever the letter case. Section 2 lost the word from
        // its note but still has it in its text, so it stays.
        QTRY_COMPARE(listed(window->notes), (QStringList{"2", "2 “unity”", "3", "6 “unity”", "8"}));
        QVERIFY(main()->book()->writeNotes({{3, QStringLiteral("Not now.")}}));
        // Section 3 speaks of hope, so nothing but its note held the text; once that is changed
        // the row goes. Its note still counts in the total, which is now five with two of them
        // matching.
        QTRY_COMPARE(listed(window->notes), (QStringList{"2", "2 “unity”", "6 “unity”", "8"}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 5 notes and 2 of 4 highlights match the filter"));
    }

    void theWholeNoteShowsInItsTooltipAndBelowTheList()
    {
        QList<BookRow> rows = orderedBook();
        QString longNote;
        // Lines of some 25 characters are added until the note has at least 5000, which is more
        // than the tooltip shows. The lines are numbered, so a note cut short or put together
        // wrongly would not compare equal at its end.
        for (int line = 1; longNote.size() < 5000; ++line)
            longNote += QStringLiteral("Line %1 of a long note.\r\n").arg(line);
        rows[7].note = longNote;
        rows[6].note = QStringLiteral("<b>tags</b> & more\r\nand a second line");
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        const QString highlightNote = QStringLiteral("A highlight's note\r\nof two lines.");
        QVERIFY(
            main()->book()->addHighlight(highlightOn(rows[4], QStringLiteral("hope"), Colour::Green, highlightNote)));
        frmMyNotes *window = openMyNotes();
        // The row numbers used below come from this order: 2 is the highlight in section 5, 3 the
        // note with markup of section 7, 4 the long note of section 8.
        QCOMPARE(listed(window->notes), (QStringList{"2", "5", "5 “hope”", "7", "8"}));
        NotesModel *notes = window->notes;
        // Reads the model anew on each call, so it can be used again after rows have been added.
        const auto tip = [notes](int row) { return notes->index(row, NotesModel::NoteColumn).data(Qt::ToolTipRole); };
        // The row shows the first line; the tooltip and the text below the list the whole note.
        QCOMPARE(notes->index(2, NotesModel::NoteColumn).data().toString(), QStringLiteral("A highlight's note"));
        QCOMPARE(tip(2).toString(), QStringLiteral("A highlight's note\nof two lines."));
        window->lstNotes->setCurrentIndex(notes->index(2, 0));
        // The text below the list begins with a line that says where the note belongs, then an
        // empty line, then the note with its own line breaks. For a highlight that line quotes the
        // marked words; for a section's note it gives the section's beginning.
        QCOMPARE(window->txtWholeNote->text(),
                 QStringLiteral("Page 7, highlighted: \u201chope\u201d\r\n\r\n") + highlightNote);
        QVERIFY(window->txtWholeNote->isReadOnly());
        window->lstNotes->setCurrentIndex(notes->index(1, 0));
        QCOMPARE(window->txtWholeNote->text(),
                 QStringLiteral("Page 7: Section 5 speaks of hope and much more besides.\r\n\r\n") + HardNote);
        // A highlight without a note has no note's tooltip, and says so below.
        QVERIFY(main()->book()->addHighlight(highlightOn(rows[6], QStringLiteral("hope"), Colour::Pink)));
        // The highlight added in section 7 comes after that section's note, at row 4, and pushes
        // the long note of section 8 to row 5.
        QTRY_COMPARE(notes->rowCount(), 6);
        // No value at all, rather than an empty text, is what the model gives for a tooltip that
        // should not appear.
        QVERIFY(!tip(4).isValid());
        window->lstNotes->setCurrentIndex(notes->index(4, 0));
        QVERIFY(window->txtWholeNote->text().endsWith(QStringLiteral("(This highlight has no note.)")));
        // A note longer than a tooltip holds says where it is read whole.
        QVERIFY(tip(5).toString().endsWith(QStringLiteral("...\n\n(The whole note is shown below the list.)")));
        window->lstNotes->setCurrentIndex(notes->index(5, 0));
        QVERIFY(window->txtWholeNote->text().endsWith(longNote));
        // The tooltip shows a note's markup as the text it is.
        window->show();
        const QRect cell = window->lstNotes->visualRect(notes->index(3, NotesModel::NoteColumn));
        // The event carries a position within the viewport and the same point on the screen. It is
        // sent to the viewport, which is where a scroll area such as the tree view receives the
        // mouse.
        QHelpEvent hover(QEvent::ToolTip, cell.center(), window->lstNotes->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(window->lstNotes->viewport(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        // A tooltip that looks like markup is drawn as rich text, so the characters must arrive
        // escaped. Unescaped, the reader would see bold words in place of the tags typed in the
        // note.
        QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;b&gt;tags&lt;/b&gt; &amp; more\nand a second line")),
                 qPrintable(QToolTip::text()));
        QToolTip::hideText();
    }

    // One window goes through a whole round: a query, a filter inside it, the rows outside shown
    // as well, a visit to one of them, the query lifted and another made. The box that shows all
    // rows has a use only under a query and is disabled without one, but its check mark lasts
    // until it is clicked again.
    void aQueryShowsItsNotesOrAllOfThemMarked()
    {
        frmMyNotes *window = openOrderedNotes();
        QVERIFY(window);
        QVERIFY(!window->chkShowAll->isEnabled());
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        m_reader.platform->messages.clear();
        // Sections 2, 4, 6 and 8.
        QTRY_COMPARE(listed(window->notes), (QStringList{"2", "2 “Section”", "2 “unity”", "6 “unity”", "8"}));
        // The query shows sections 2, 4, 6 and 8. Notes 2 and 8 are in it, and so are three
        // highlights: two in section 2 and one in section 6.
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 4 notes and 3 of 4 highlights (query active)"));
        QVERIFY(window->chkShowAll->isEnabled());
        QVERIFY(!window->chkShowAll->isChecked());
        // The filter looks in the query's notes, and says when others outside it match.
        window->txtFilter->setText(QStringLiteral("hope"));
        QVERIFY(listed(window->notes).isEmpty());
        // The three outside are the note and the highlight of section 5 and the note of section 7.
        // The empty list says so, so that the reader does not take the words to be nowhere.
        QCOMPARE(window->lblCount->text(),
                 QStringLiteral("No note or highlight in the query contains \u201chope\u201d. 3 outside it do."));
        window->txtFilter->clear();

        // All shown: those outside the query greyed and said to be outside.
        window->lstNotes->setCurrentIndex(window->notes->index(4, 0));
        // The row chosen just before is the note of section 8, at row 4. Three rows come in above
        // it, and the check by id further on shows that the choice moved along to row 7.
        window->chkShowAll->click();
        QCOMPARE(
            listed(window->notes),
            (QStringList{"2", "2 “Section”", "2 “unity”", "5", "5 (outside the query) “hope”", "6 “unity”", "7", "8"}));
        QCOMPARE(window->notes->id(window->lstNotes->currentIndex().row()), qint64(8));
        QCOMPARE(window->lblCount->text(),
                 QStringLiteral("4 notes and 4 highlights (query active; 3 of them outside it)"));
        QList<bool> outside;
        for (int row = 0; row < window->notes->rowCount(); ++row) {
            outside.append(window->notes->index(row, NotesModel::NoteColumn).data(NotesModel::OutsideRole).toBool());
            // The role that the view reads and the model's own method must agree for each row
            // shown.
            QCOMPARE(window->notes->isOutside(row), outside.last());
        }
        // Rows 3, 4 and 6 are outside: section 5's note and highlight, and section 7's note.
        QCOMPARE(outside, (QList<bool>{false, false, false, true, true, false, true, false}));
        QCOMPARE(window->notes->index(3, NotesModel::SectionColumn).data().toString(),
                 QStringLiteral("(outside the query) Section 5 speaks of hope and much more besides."));
        window->lstNotes->setCurrentIndex(window->notes->index(3, 0));
        QVERIFY(window->txtWholeNote->text().contains(QStringLiteral("\r\nOutside the query shown")));
        window->txtFilter->setText(QStringLiteral("hope"));
        QCOMPARE(window->lblCount->text(),
                 QStringLiteral("2 of 4 notes and 1 of 4 highlights match the filter (query "
                                "active; 3 of them outside it)"));

        // Going to one outside asks first, as the reader asks for any place outside the query.
        window->lstNotes->setCurrentIndex(window->notes->index(window->notes->rowOf(5, 0), 0));
        // The first answer refuses: the query stays as it is. The second accepts, which lifts the
        // query and goes to section 5. Going there without asking would lose the reader's query.
        m_reader.platform->answers.enqueue(MsgAnswer::No);
        window->cmdGo->click();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("is outside the query shown")));
        QVERIFY(!main()->place()->isWholeBook());
        m_reader.platform->answers.enqueue(MsgAnswer::Yes);
        window->cmdGo->click();
        QVERIFY(main()->place()->isWholeBook());
        QCOMPARE(main()->place()->current(), qint64(5));
        // The query lifted, nothing is outside it.
        QTRY_VERIFY(!window->chkShowAll->isEnabled());
        QTRY_COMPARE(window->lblCount->text(), QStringLiteral("2 of 4 notes and 1 of 4 highlights match the filter"));
        QCOMPARE(window->notes->outsideShown(), 0);

        // Unchecked again under a new query, those outside leave the list.
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        // The query window is looked up again rather than kept from the first query.
        query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("hope"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        window->txtFilter->clear();
        // For hope the rows outside are the note of section 2 with its two highlights, the
        // highlight of section 6 and the note of section 8. They are shown without another click,
        // since the box was still checked from the query before.
        QTRY_COMPARE(window->notes->outsideShown(), 5);
        window->chkShowAll->click();
        QCOMPARE(listed(window->notes), (QStringList{"5", "5 “hope”", "7"}));
    }

    void anEmptyListSaysHowToAddANote()
    {
        QList<BookRow> rows = book();
        // An empty optional means no note at all, unlike the single blank of a cleared one.
        for (BookRow &row : rows)
            row.note.reset();
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        frmMyNotes *window = openMyNotes();
        QVERIFY(window->lblCount->text().startsWith(QStringLiteral("No notes yet. Type a note in the pane")));
        QVERIFY(!window->cmdGo->isEnabled());
    }

    void aRowOutsideTheQueryAsksToLiftItFirst()
    {
        QVERIFY(m_reader.open());
        // Opened before the query is made, so the list was first filled from the whole book.
        frmMyNotes *window = openMyNotes();
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        m_reader.platform->messages.clear();
        // The window asks for a section the query does not show (a list a moment old).
        m_reader.platform->answers.enqueue(MsgAnswer::No);
        // Emits the window's signal directly, since a list that has caught up with the query would
        // offer no row for section 5. The main window must therefore judge the place itself and
        // not trust the list to hold just what is shown.
        Q_EMIT window->sectionChosen(5);
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("is outside the query shown")));
        QVERIFY(!main()->place()->isWholeBook());
        m_reader.platform->answers.enqueue(MsgAnswer::Yes);
        Q_EMIT window->sectionChosen(5);
        QVERIFY(main()->place()->isWholeBook());
        QCOMPARE(main()->place()->current(), qint64(5));
        QCOMPARE(m_reader.platform->messages.size(), 2);
    }

    // Each row names what happens to the book between export and import, the notes then expected
    // in sections 2, 5 and 8, and words the message must contain. Four notes are exported, so the
    // counts add up to four, except that the longer messages are checked for one part alone.
    void notesExportedAsTextComeBackByImport_data()
    {
        QTest::addColumn<QString>("changeBeforeImport");
        QTest::addColumn<QList<std::optional<QString>>>("notesAfter");
        QTest::addColumn<QString>("told");
        // Stands for a section without a note, or one that is gone; both read from the file as a
        // null value.
        const std::optional<QString> none;
        const QString marker = notesimport::ImportedMarker;
        QTest::addRow("notes lost: all restored")
            << "clear"
            << QList<std::optional<QString>>{QStringLiteral("A note on unity."), HardNote,
                                             QStringLiteral("The last note.")}
            << "4 added to sections that had no note.";
        QTest::addRow("the same notes: nothing changes")
            << "nothing"
            << QList<std::optional<QString>>{QStringLiteral("A note on unity."), HardNote,
                                             QStringLiteral("The last note.")}
            << "4 already in the book.";
        // Neither text is dropped: the book's note comes first, then an empty line, the marker
        // line and the imported note. The other three are found to be the same already and are
        // left alone.
        QTest::addRow("a note changed since: both kept")
            << "change"
            << QList<std::optional<QString>>{QStringLiteral("Changed since.\r\n\r\n") + marker
                                                 + QStringLiteral("\r\nA note on unity."),
                                             HardNote, QStringLiteral("The last note.")}
            << "1 kept beside a different note already there";
        QTest::addRow("a section gone: the others restored")
            << "remove" << QList<std::optional<QString>>{none, HardNote, QStringLiteral("The last note.")}
            << "1 set aside: the text it was written beside is not in this book.";
    }

    void notesExportedAsTextComeBackByImport()
    {
        QFETCH(QString, changeBeforeImport);
        QFETCH(QList<std::optional<QString>>, notesAfter);
        QFETCH(QString, told);
        QVERIFY(m_reader.open());
        const QString file = exportNotes(false);
        QVERIFY(m_reader.platform->messages.isEmpty());
        QVERIFY(fixture::readFile(file).startsWith("The Trevokan: notes, as of "));
        // The window is closed before the file is changed behind its back, and a new one opened
        // afterwards, so that nothing it holds in memory can hide the change or write over it.
        main()->close();

        // "nothing" has no branch and leaves the book as it was exported, which is what that row
        // needs.
        if (changeBeforeImport == QLatin1String("clear"))
            QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("UPDATE tblMain SET note = NULL")));
        else if (changeBeforeImport == QLatin1String("change"))
            QVERIFY(fixture::runSql(m_reader.book,
                                    QStringLiteral("UPDATE tblMain SET note = 'Changed since.' WHERE ID = 2")));
        else if (changeBeforeImport == QLatin1String("remove"))
            QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("DELETE FROM tblMain WHERE ID = 2")));
        QVERIFY(m_reader.open());
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();

        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY2(m_reader.platform->messages[0].text.contains(told), qPrintable(m_reader.platform->messages[0].text));
        // The dialog opens where the book keeps its old copies and set-aside notes, and the message offers that
        // folder when it names a file there.
        const QString folder = QFileInfo(m_reader.book).absolutePath();
        QCOMPARE(m_reader.platform->openFileFolders, QStringList{folder});
        const bool setAside = changeBeforeImport == QLatin1String("remove");
        // Only the row with a removed section sets a note aside in a file. The message then
        // becomes a question that offers the folder, and the folder is opened; in the other rows
        // it is plain information and nothing opens.
        QCOMPARE(m_reader.platform->messages[0].style,
                 setAside ? MsgStyle::YesNo + MsgStyle::Information : MsgStyle::Information);
        QCOMPARE(m_reader.platform->openedFolders, setAside ? QStringList{folder} : QStringList());
        // Section 7 is not in the expected columns because its note is the same in each row. It
        // shows that a note of one character survives the journey.
        QCOMPARE(fixture::readNote(m_reader.book, 7).toString(), QStringLiteral("?"));
        // The order of the expected notes. An empty entry is compared with a null QVariant, not
        // with an empty text.
        const QList<int> ids{2, 5, 8};
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(fixture::readNote(m_reader.book, ids[i]), notesAfter[i] ? QVariant(*notesAfter[i]) : QVariant());
        // The note pane shows what the book now holds.
        main()->place()->show(8, ReadingPlace::Move::Jump);
        QCOMPARE(parts::txtNote(main())->text(), QStringLiteral("The last note."));
    }

    // The note with tags must show them as characters and not take effect in the browser, while
    // quotation marks and other scripts stay readable as they are. The note's line that looks like
    // a heading must not confuse the page either: the real heading of section 2 is looked for with
    // its own markup.
    void notesExportedAsAWebPageAreEscaped()
    {
        QVERIFY(m_reader.open());
        const QString html = QString::fromUtf8(fixture::readFile(exportNotes(true)));
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;tags&lt;/b&gt; &amp; “quotes” — ünïcode 🌟")));
        QVERIFY(
            html.contains(QStringLiteral("<h2>Section 2, page 4 <span class=\"section\">Section 2 speaks of unity")));
        QCOMPARE(m_reader.platform->saveFileProposals, QStringList{QStringLiteral("My notes.html")});
        QVERIFY(!html.contains(QStringLiteral("<b>tags")));
    }

    void highlightsExportedAsTextComeBackByImport_data()
    {
        // The expected words begin with a line break, so a count such as "13 highlights" could not
        // pass for "3 highlights". The last row ends with the break before the file's path, which
        // the test uses to find where that path starts.
        QTest::addColumn<QString>("bookBeforeImport");
        QTest::addColumn<QString>("told");
        QTest::addRow("into a fresh copy of the book") << "fresh"
                                                       << "\r\n3 highlights placed on their words.";
        QTest::addRow("into a renumbered edition") << "renumbered"
                                                   << "\r\n3 highlights placed on their words.";
        QTest::addRow("into the book that holds them") << "same"
                                                       << "\r\n3 highlights already in the book.";
        QTest::addRow("words edited away")
            << "edited"
            << "\r\n2 highlights placed on their words.\r\n1 highlight set aside: its words are not in this book. "
               "It is kept in\r\n";
    }

    void highlightsExportedAsTextComeBackByImport()
    {
        QFETCH(QString, bookBeforeImport);
        QFETCH(QString, told);
        QList<BookRow> rows = highlightedBook();
        // These rows take the place of the ones from init, before the window opens the book.
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        const QList<Highlight> highlights = highlightsOf(rows);
        for (const Highlight &highlight : highlights)
            QVERIFY(main()->book()->addHighlight(highlight));
        const QString file = exportNotes(false);
        QVERIFY(m_reader.platform->messages.isEmpty());
        main()->close();

        // Starts as what was exported, and each branch adjusts it to what its change should leave
        // in the book.
        QList<Highlight> expected = highlights;
        if (bookBeforeImport == QLatin1String("fresh")) {
            // Writing the rows again gives a book without the highlights, so they can only come
            // back from the file.
            QVERIFY(m_reader.writeBook(rows));
        } else if (bookBeforeImport == QLatin1String("renumbered")) {
            // The id 0 is a placeholder: the loop gives each row its position plus one, so the old
            // section 2 becomes 3 and section 4 becomes 5. The highlights are expected to follow
            // their text to the new numbers, although the file names the old ones.
            rows.prepend(fixture::row(0, 3, QStringLiteral("A new opening section.")));
            for (int i = 0; i < rows.size(); ++i)
                rows[i].ID = i + 1;
            QVERIFY(m_reader.writeBook(rows));
            for (Highlight &highlight : expected)
                ++highlight.sectionId;
        } else if (bookBeforeImport == QLatin1String("same")) {
            // A highlight's note changed since the file was written: the book's stays.
            QVERIFY(fixture::runSql(m_reader.book,
                                    QStringLiteral("UPDATE tblHighlights SET Note = 'Changed since.' "
                                                   "WHERE Words = 'much more'")));
            expected[2].note = QStringLiteral("Changed since.");
        } else {
            // Takes away the words of the third highlight alone. The first two still stand in
            // their texts and must be placed.
            rows[3].body.replace(QStringLiteral("much more"), QStringLiteral("little else"));
            QVERIFY(m_reader.writeBook(rows));
            expected.removeLast();
        }
        QVERIFY(m_reader.open());
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();

        QCOMPARE(m_reader.platform->messages.size(), 1);
        const QString message = m_reader.platform->messages[0].text;
        QVERIFY2(message.contains(told), qPrintable(message));
        QCOMPARE(fixture::readHighlights(m_reader.book), expected);
        if (bookBeforeImport != QLatin1String("edited"))
            return;
        // The one set aside is kept as it was, in a file Import Notes reads, under its section without its note.
        const QString setAsideFile = message.mid(message.indexOf(told) + told.size()).section(u'\r', 0, 0);
        QCOMPARE(QFileInfo(setAsideFile).absolutePath(), QFileInfo(m_reader.book).absolutePath());
        QString error;
        const auto aside = notescollection::readNotesFile(setAsideFile, &error);
        QVERIFY2(aside, qPrintable(error));
        QCOMPARE(aside->entries.size(), 1);
        QCOMPARE(aside->entries[0].id, qint64(4));
        // Section 4 had no note, and a note left out of the file would otherwise show here as one
        // of its own.
        QCOMPARE(aside->entries[0].note, QString());
        QCOMPARE(aside->entries[0].highlights, QList<Highlight>{highlights[2]});
    }

    void highlightsWithoutNotesAreExportedEscaped()
    {
        QList<BookRow> rows = highlightedBook();
        for (BookRow &row : rows)
            row.note.reset();
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        const QList<Highlight> highlights = highlightsOf(rows);
        QList<qint64> rowIds;
        // The row ids are kept for removing the highlights later. An add that failed gives 0 here
        // instead of stopping the test; the comparison with the list read back would show it.
        for (const Highlight &highlight : highlights)
            rowIds.append(main()->book()->addHighlight(highlight).value_or(0));

        QString error;
        const auto read =
            notescollection::parseNotesText(QString::fromUtf8(fixture::readFile(exportNotes(false))), &error);
        QVERIFY(read);
        // Three highlights but two entries: those of section 4 share one, under a heading written
        // though the section has no note.
        QCOMPARE(read->entries.size(), 2);
        QCOMPARE(read->entries[0].id, qint64(2));
        QCOMPARE(read->entries[1].id, qint64(4));
        QCOMPARE(read->entries[0].highlights + read->entries[1].highlights, highlights);
        QVERIFY(read->entries[1].note.isEmpty());
        QVERIFY(read->unreadableLines.isEmpty());

        const QString html = QString::fromUtf8(fixture::readFile(exportNotes(true)));
        // Each in its sentence, on one line.
        QVERIFY2(html.contains(
                     QStringLiteral("<li>Section 4 speaks of <mark class=\"pink\">“unity” [and] &quot;quotes&quot; "
                                    "\\ a back slash — ünïcode 🌟</mark>, and much more besides. <span "
                                    "class=\"colour\">(Pink)</span>: He said &quot;yes&quot;]")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<mark class=\"green\">much more</mark>")));
        QVERIFY(m_reader.platform->messages.isEmpty());

        // With neither notes nor highlights, there is nothing to keep.
        for (qint64 rowId : rowIds)
            QVERIFY(main()->book()->removeHighlight(rowId));
        // The export removes its earlier file before the trigger, so the file missing here means
        // that nothing was written this time. The reader is told why in a single message.
        const QString none = exportNotes(false);
        QVERIFY(!QFileInfo::exists(none));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("There are no notes or highlights to export yet."));
    }

    void aHighlightIsGivenInItsSentence_data()
    {
        // The expected text marks the words with « and » inside the sentence or sentences they
        // touch. It is empty where the marked words are the whole of it, since the sentence would
        // then just repeat them.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("sentence");
        const QString praise = QStringLiteral("Praise be to God. Praise be to His bounty. Let all rejoice in it. "
                                              "Then the morning came.");
        QTest::addRow("within a word, over two sentences")
            << praise << "ounty. Let"
            << "Praise be to His b\u00ABounty. Let\u00BB all rejoice in it.";
        QTest::addRow("a word of the first sentence") << praise << "God"
                                                      << "Praise be to \u00ABGod\u00BB.";
        QTest::addRow("the words end their sentence") << praise << "came."
                                                      << "Then the morning \u00ABcame.\u00BB";
        QTest::addRow("a whole sentence is its own") << praise << "Let all rejoice in it."
                                                     << "";
        QTest::addRow("the whole text") << praise << praise << "";
        QTest::addRow("a line ends the sentence")
            << "The first line, without a stop\r\nthe second holds hope and more\r\nthe third"
            << "hope"
            << "the second holds \u00ABhope\u00BB and more";
        QTest::addRow("words over a line break, made one line")
            << "Unity is the work of many\r\nhands joined in one purpose. And more."
            << "many\r\nhands"
            << "Unity is the work of \u00ABmany hands\u00BB joined in one purpose.";
        QTest::addRow("a closing quote after the stop") << "He said \"go in peace.\" Then he went."
                                                        << "peace"
                                                        << "He said \"go in \u00ABpeace\u00BB.\"";
        // The search for "It" is case-sensitive and skips "it" in the first question, so the words
        // start at the second sentence. Question and exclamation marks end a sentence as a full
        // stop does.
        QTest::addRow("another stop and a question") << "Is it so? It is! Indeed it is so. And then"
                                                     << "It"
                                                     << "\u00ABIt\u00BB is!";
        const QString longSentence = QStringLiteral("word ").repeated(100);
        // The sentence has 100 words on either side of "hope". What is kept is 59 times "word ",
        // 295 characters, before it and 60 times " word", 300 characters, after it, with an
        // ellipsis where each side was cut. No word is cut in half.
        QTest::addRow("a long sentence, cut at a word on either side")
            << longSentence + "hope " + longSentence.trimmed() + "."
            << "hope"
            << "\u2026" + QStringLiteral("word ").repeated(59) + "\u00ABhope\u00BB"
                + QStringLiteral(" word").repeated(60) + "\u2026";
    }

    void aHighlightIsGivenInItsSentence()
    {
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(QString, sentence);
        // The first place where the words stand is the one meant, so a row whose words occur twice
        // tests the earlier one.
        const int start = int(body.indexOf(words));
        QVERIFY(start >= 0);
        QCOMPARE(textaround::markedSentence(body, start, int(words.size())), sentence);
        if (!sentence.isEmpty()) {
            // The way back that the reader of a file needs: the marked sentence is split again,
            // with the plain words to help find the right marks. Joining the parts must give the
            // sentence unchanged, also where a line break in the words became a blank.
            const auto parts = textaround::splitMarked(sentence, words);
            QVERIFY(parts);
            QCOMPARE(parts->before + textaround::OpenMark + parts->words + textaround::CloseMark + parts->after,
                     sentence);
        }
        // Words that are no part of the text have no sentence.
        QCOMPARE(textaround::markedSentence(body, int(body.size()) - 1, 2), QString());
        QCOMPARE(textaround::markedSentence(body, -1, 2), QString());
    }

    void aSectionsBeginningIsCutAtAWord_data()
    {
        // The expected beginnings show a length of 70. Up to "bounties" the text has exactly 70
        // characters and is kept whole; up to "bounty" it has 68, and the cut at 70 would fall
        // after the first letter of "encompasses", so that word is left out.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("start");
        QTest::addRow("short, whole") << "A short section."
                                      << "A short section.";
        QTest::addRow("cut within a word: before it")
            << "In the name of God, the Most Glorious, praise be to Him whose bounty encompasses all."
            << "In the name of God, the Most Glorious, praise be to Him whose bounty";
        QTest::addRow("a word that ends where the length does")
            << "In the name of God, the Most Glorious, praise be to Him whose bounties encompass all."
            << "In the name of God, the Most Glorious, praise be to Him whose bounties";
        QTest::addRow("line breaks and blanks at the start, which count for nothing")
            << "\r\n   In the name of God,\r\nthe Most Glorious, praise be to Him whose bounty encompasses all."
            << "In the name of God, the Most Glorious, praise be to Him whose bounty";
        // With no blank to go back to, the word itself is cut at 70 characters, for otherwise
        // nothing would be left.
        QTest::addRow("one word longer than the line")
            << QStringLiteral("x").repeated(80) + " end" << QStringLiteral("x").repeated(70);
        // The star takes two UTF-16 units, at positions 69 and 70 counted from zero. A cut after
        // 70 units would keep half of it, so the text stops at 69.
        QTest::addRow("never half a character") << QStringLiteral("x").repeated(69) + QStringLiteral("\U0001F31F")
                + "xx" << QStringLiteral("x").repeated(69);
    }

    void aSectionsBeginningIsCutAtAWord()
    {
        QFETCH(QString, body);
        QFETCH(QString, start);
        QCOMPARE(textaround::sectionStart(body, notescollection::SectionStartLength), start);
    }

    // Follows highlights through the text export, the web page and an import. The two overlap:
    // "ounty. Let" starts at 91 and is 10 long, while "Let all rejoice in it." starts at 98. The
    // first lies across two sentences, the second is a sentence by itself, so just one of them has
    // a sentence to give in the file.
    void notesFilesGiveEachHighlightInItsSentence()
    {
        QList<BookRow> rows = book();
        rows[1].body = QStringLiteral("Praise be to God, the Most Glorious, whose mercy encompasses everything. Praise "
                                      "be to His bounty. Let all rejoice in it.");
        rows[1].note = QStringLiteral("On bounty.");
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        const QList<Highlight> highlights{
            highlightOn(rows[1], QStringLiteral("ounty. Let"), Colour::Yellow, QStringLiteral("Read \"twice\".")),
            highlightOn(rows[1], QStringLiteral("Let all rejoice in it."), Colour::Blue)};
        for (const Highlight &highlight : highlights)
            QVERIFY(main()->book()->addHighlight(highlight));

        // The heading's first words end at a whole word; the highlight stands in its sentence.
        const QString text = QString::fromUtf8(fixture::readFile(exportNotes(false)));
        // Up to "encompasses" the text has 60 characters; with "everything." it would have 72,
        // more than the 70 a heading takes. The dots after it tell that the text goes on.
        QVERIFY2(text.contains(QStringLiteral("\r\nSection 2, page 4: Praise be to God, the Most Glorious, whose mercy "
                                              "encompasses...\r\n")),
                 qPrintable(text));
        // The quotation marks of the highlight's note are written with a backslash before them,
        // since a bare one would end the quoted part of the line.
        QVERIFY2(
            text.contains(QStringLiteral("\r\n  [highlight Yellow at 91 length 10 words \"ounty. Let\" in \"Praise "
                                         "be to His b\u00ABounty. Let\u00BB all rejoice in it.\" note \"Read "
                                         "\\\"twice\\\".\"]\r\n")),
            qPrintable(text));
        // A highlight of a sentence whole has no sentence of its own to give.
        QVERIFY2(text.contains(QStringLiteral("\r\n  [highlight Blue at 98 length 22 words \"Let all rejoice in "
                                              "it.\"]\r\n")),
                 qPrintable(text));
        const QString html = QString::fromUtf8(fixture::readFile(exportNotes(true)));
        QVERIFY2(html.contains(QStringLiteral("<li>Praise be to His b<mark class=\"yellow\">ounty. Let</mark> all "
                                              "rejoice in it. <span class=\"colour\">(Yellow)</span>: Read "
                                              "&quot;twice&quot;.</li>")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<li><mark class=\"blue\">Let all rejoice in it.</mark> ")));
        QVERIFY(html.contains(QStringLiteral("Section 2, page 4 <span class=\"section\">Praise be to God, the Most "
                                             "Glorious, whose mercy encompasses...</span>")));

        // Read back, the file gives the same entries, sentences and all; an import puts the highlights back.
        QString error;
        const auto read = notescollection::parseNotesText(text, &error);
        QVERIFY(read);
        // Gives the entries as the export itself gathers them from the book, to be compared with
        // those parsed from the file. The sentences are part of that comparison, though a single
        // one is expected.
        const notescollection::Read exported = notescollection::readNotes(*main()->book());
        QCOMPARE(read->entries, exported.entries);
        QCOMPARE(read->entries[0].sentences.size(), 1);
        QVERIFY(read->unreadableLines.isEmpty());
        main()->close();
        // Only the highlights are removed. The note stays in its section, so the message about
        // highlights is not about a restored note.
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("DELETE FROM tblHighlights")));
        QVERIFY(m_reader.open());
        // The text export's name; the web page was written beside it under another name and did
        // not replace it.
        m_reader.platform->openFileAnswers.enqueue(m_reader.filePath(QStringLiteral("notes.txt")));
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY2(m_reader.platform->messages[0].text.contains(QStringLiteral("2 highlights placed on their words.")),
                 qPrintable(m_reader.platform->messages[0].text));
        QCOMPARE(fixture::readHighlights(m_reader.book), highlights);
    }

    void highlightLinesReadBackExactly_data()
    {
        // Lines without a sentence are those earlier versions wrote.
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("sentence");
        // The words keep their own line breaks exactly, while the sentence shows each as one
        // blank. On the file's line the breaks have to be escaped, or the highlight would spread
        // over several lines.
        QTest::addRow("line breaks of every kind") << QStringLiteral("one\r\ntwo\nthree\rfour\r\n") << QString()
                                                   << QStringLiteral("\u00ABone two three four\u00BB.");
        // The words and the sentence contain text that looks like the parts of the line itself,
        // closing quote and bracket included. A reader that searched for such marks without
        // minding the escapes would stop too early.
        QTest::addRow("quotes, backslashes and brackets")
            << QStringLiteral("say \"\\\"] note \"x\" [highlight") << QStringLiteral("\\\"\\")
            << QStringLiteral("They \u00ABsay \"\\\"] note \"x\" [highlight\u00BB\" in \"x\"] note \"y\"");
        // Here the backslash and the letter after it are characters of the text. Unless the
        // backslash is escaped itself, they would be read back as a line break, a letter or a tab.
        QTest::addRow("escapes written out as text")
            << QStringLiteral("\\n is no break, \\u0041 no letter") << QStringLiteral("\\t") << QString();
        QTest::addRow("other scripts") << QStringLiteral("ünïcode — “quotes” 🌟 中文") << QStringLiteral("ß")
                                       << QStringLiteral("Some \u00ABünïcode — “quotes” 🌟 中文\u00BB here.");
        QTest::addRow("control characters and separators")
            << QStringLiteral("tab\there\x01\x7f") + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + QChar(0xfeff)
            << QStringLiteral("\x1b[0m") << QStringLiteral("a\tb\x01") + QChar(0x2028);
        // Half of a surrogate pair has no UTF-8 form, and writing it to the file plainly would
        // replace it. It comes back exactly only if the line carries it as an escape.
        QTest::addRow("half a character alone")
            << QString(QChar(0xd800)) + QStringLiteral("x") + QChar(0xdc00) << QString() << QString();
        QTest::addRow("blanks at either end") << QStringLiteral("  words  ") << QStringLiteral(" ") << QString();
    }

    void highlightLinesReadBackExactly()
    {
        QFETCH(QString, words);
        QFETCH(QString, note);
        QFETCH(QString, sentence);
        Highlight highlight;
        highlight.sectionId = 3;
        highlight.start = 12;
        highlight.length = int(words.size());
        highlight.colour = Colour::Blue;
        highlight.words = words;
        highlight.note = note;
        // An entry built by hand, without a book: section 3 on page 5, a note that ends with a
        // line break, and the place of its text with no key for the section before. That gap is
        // written as a dash in the file.
        notescollection::Entry entry{3,
                                     5,
                                     QStringLiteral("Section 3 speaks of hope"),
                                     QStringLiteral("A note.\r\n"),
                                     notescollection::TextPlace{0xa1, std::nullopt, 0xb2},
                                     QString()};
        // The same highlight twice, to see that reading does not fold equal lines into one. The
        // sentence is given once and serves both, matched by start, length and words.
        entry.highlights = {highlight, highlight};
        if (!sentence.isEmpty())
            entry.sentences = {{highlight.start, highlight.length, highlight.words, sentence}};
        const QString text = notescollection::notesText({entry}, QDate(2026, 5, 1));
        // One line each, between the place and the note.
        QCOMPARE(text.count(QStringLiteral("\r\n  [highlight Blue at 12 length ")), 2);
        const QString file = m_reader.filePath(QStringLiteral("highlights.txt"));
        QVERIFY(fixture::writeFile(file, text.toUtf8()));
        QString error;
        const auto read = notescollection::readNotesFile(file, &error);
        QVERIFY2(read, qPrintable(error));
        QVERIFY(read->unreadableLines.isEmpty());
        QCOMPARE(read->entries, QList<notescollection::Entry>{entry});
    }

    void aHighlightLineNotReadIsReportedAndNeverTakenIntoTheNote_data()
    {
        // What a reading that knows no such line (an earlier version) does with every one of them.
        QTest::addColumn<QByteArray>("line");
        QTest::addRow("a colour unknown") << QByteArray("  [highlight Purple at 0 length 5 words \"hello\"]");
        QTest::addRow("an escape never written") << QByteArray("  [highlight Yellow at 0 length 5 words \"he\\qllo\"]");
        QTest::addRow("a quote left open") << QByteArray("  [highlight Yellow at 0 length 5 words \"hello]");
        QTest::addRow("more than this version writes")
            << QByteArray("  [highlight Yellow at 0 length 5 words \"hello\" note \"n\" since \"2030\"]");
        // The order of the parts is fixed: the words, then the sentence, then the note. The same
        // parts in another order are not accepted.
        QTest::addRow("its sentence after its note") << QByteArray(
            "  [highlight Yellow at 0 length 5 words \"hello\" note \"n\" in \"\xc2\xabhello\xc2\xbb.\"]");
        QTest::addRow("its sentence left open")
            << QByteArray("  [highlight Yellow at 0 length 5 words \"hello\" in \"\xc2\xabhello\xc2\xbb.]");
    }

    void aHighlightLineNotReadIsReportedAndNeverTakenIntoTheNote()
    {
        QFETCH(QByteArray, line);
        // The line under test is the fifth of the file, after the title, an empty line, the
        // heading and the text's place. The number expected at the end is this one, counted from
        // 1.
        const QByteArray text = "The Trevokan: notes, as of 1 May 2026\r\n\r\nSection 2, page 4: Section 2 speaks of "
                                "unity...\r\n  [text 00000000000000a1 after - before 00000000000000b2]\r\n"
            + line + "\r\n    The note.\r\n";
        QString error;
        const auto read = notescollection::parseNotesText(QString::fromUtf8(text), &error);
        QVERIFY(read);
        QCOMPARE(read->entries.size(), 1);
        QCOMPARE(read->entries[0].note, QStringLiteral("The note."));
        QVERIFY(read->entries[0].highlights.isEmpty());
        QCOMPARE(read->unreadableLines, QList<int>{5});
    }

    void aNameTypedWithoutItsKindGetsIt()
    {
        QVERIFY(m_reader.open());
        const QString typed = m_reader.filePath(QStringLiteral("notes of spring"));
        m_reader.platform->saveFileAnswers.enqueue(typed);
        parts::mnuFileExportNotesText(main())->trigger();
        QCOMPARE(m_reader.platform->saveFileProposals, QStringList{QStringLiteral("My notes.txt")});
        // The name without an ending must not be left behind as a second, perhaps empty, file
        // beside the right one.
        QVERIFY(!QFileInfo::exists(typed));
        QVERIFY(fixture::readFile(typed + QStringLiteral(".txt")).startsWith("The Trevokan: notes, as of "));
    }

    void importOfAFileThatHoldsNoNotesChangesNothing()
    {
        QVERIFY(m_reader.open());
        const QString file = m_reader.filePath(QStringLiteral("other.txt"));
        // The lines after the first look just like an entry for section 2. The missing title line
        // is what marks the file as none of the program's, and section 2's note must survive.
        QVERIFY(fixture::writeFile(file, "Some other text\r\nSection 2, page 4: x\r\n    overwrite me\r\n"));
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Exclamation);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("Nothing was changed")));
        QCOMPARE(fixture::readNote(m_reader.book, 2).toString(), QStringLiteral("A note on unity."));
    }

    void aFileReadALineAtATimeGivesWhatTheWholeTextGives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Entries with and without the place of their text, notes with empty
        // lines, a line that is none of a file's parts, and an intro.
        const auto notesFile = [](const QByteArray &lineBreak, int copies) {
            // One text in four kinds of line break. Odd entries carry the place of their text,
            // each seventh has a stray line after it, and the notes hold an empty line. The run of
            // x grows from 0 to 299 characters and starts over, so line ends fall at ever
            // different distances, which matters to a reader that takes the file in pieces.
            QByteArray text = "The Trevokan: notes, as of 1 May 2026" + lineBreak + "An intro line." + lineBreak;
            for (int n = 0; n < copies; ++n) {
                text += lineBreak + "Section " + QByteArray::number(n + 1) + ", page 4: Section speaks of hope..."
                    + lineBreak;
                if (n % 2)
                    text += "  [text 00000000000000a1 after - before 00000000000000b2]" + lineBreak;
                text += "    First line of note " + QByteArray::number(n) + " “ünïcode” 🌟" + lineBreak + "    "
                    + lineBreak + "    " + QByteArray(n % 300, 'x') + lineBreak;
                if (n % 7 == 0)
                    text += "stray words between notes" + lineBreak;
            }
            return text;
        };
        QTest::addRow("CR LF") << notesFile("\r\n", 20);
        QTest::addRow("LF") << notesFile("\n", 20);
        QTest::addRow("CR alone") << notesFile("\r", 20);
        QTest::addRow("CR CR LF") << notesFile("\r\r\n", 20);
        // The last line has no break to end it, and must be read all the same.
        QTest::addRow("no break after the last line") << notesFile("\r\n", 3) + "    the last line";
        QTest::addRow("a few megabytes of notes") << notesFile("\r\n", 30000);
        QTest::addRow("no notes file") << QByteArray("Some other text\r\nSection 2, page 4: x\r\n");
        QTest::addRow("empty") << QByteArray();
        // The bytes 0xff and 0xfe occur in no UTF-8 text, so the file is refused as a whole,
        // though its title and heading are readable.
        QTest::addRow("not UTF-8") << QByteArray("The Trevokan: notes\r\n\r\nSection 2, page 4: x\r\n    \xff\xfe\r\n");
    }

    void aFileReadALineAtATimeGivesWhatTheWholeTextGives()
    {
        QFETCH(QByteArray, bytes);
        const QString file = m_reader.filePath(QStringLiteral("lines.txt"));
        QVERIFY(fixture::writeFile(file, bytes));
        // The yardstick: the bytes are decoded in one go and parsed as one text. Reading the file
        // must then give the same entries, the same unreadable lines and the same error message.
        // The decoder is asked for errors after the decoding, as it knows of them only then.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString whole = utf8.decode(bytes);
        QString wholeError = utf8.hasError() ? QStringLiteral("The file is not UTF-8 text.") : QString();
        std::optional<notescollection::FileNotes> expected;
        // Text that was not UTF-8 is not parsed, so the decoding error stays the one expected.
        if (wholeError.isEmpty())
            expected = notescollection::parseNotesText(whole, &wholeError);
        QString error;
        int lastShare = -1;
        const std::optional<notescollection::FileNotes> read =
            notescollection::readNotesFile(file, &error, [&lastShare](int share) { lastShare = share; });
        QCOMPARE(error, wholeError);
        QCOMPARE(read.has_value(), expected.has_value());
        // The file was refused by both ways with the same error, so there are no entries to
        // compare.
        if (!expected)
            return;
        QCOMPARE(read->entries.size(), expected->entries.size());
        QVERIFY(read->entries == expected->entries);
        QCOMPARE(read->unreadableLines, expected->unreadableLines);
        // The progress must end at the full 100, even for a file small enough to be read at once.
        QCOMPARE(lastShare, 100);
    }

    void aLargeFileImportsEveryNote()
    {
        // Notes of a few megabytes, each of many lines, exported and then lost from the book.
        QList<BookRow> rows = book();
        for (int i = 0; i < rows.size(); ++i) {
            // Each section gets 4000 lines, every fiftieth of them empty, beginning with the
            // first: the note starts with a line break, which must not be lost either. All eight
            // sections now have a note, where the plain book has four that count.
            QStringList lines;
            for (int line = 0; line < 4000; ++line)
                lines.append(line % 50 ? QStringLiteral("Line %1 of the note on section %2, “ünïcode” 🌟 and more.")
                                             .arg(line)
                                             .arg(i + 1)
                                       : QString());
            rows[i].note = lines.join(QStringLiteral("\r\n"));
        }
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        const QString file = exportNotes(false);
        // Guards the test itself: a file that came out small would no longer try what the name
        // promises.
        QVERIFY(QFileInfo(file).size() > 2'000'000);
        main()->close();
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("UPDATE tblMain SET note = NULL")));

        QVERIFY(m_reader.open());
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        // The whole message is compared, so a note set aside or a line not read would show as
        // added words.
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("Notes read from ") + file
                     + QStringLiteral(":\r\n\r\n8 added to sections that had no note."));
        for (const BookRow &row : rows)
            QCOMPARE(fixture::readNote(m_reader.book, row.ID).toString(), row.note.value());
    }

    void whatExportWritesImportReadsBackExactly_data()
    {
        QTest::addColumn<int>("length");
        // A whole section highlighted, as long as the page shows, with quotes
        // and backslashes to escape; notes that begin with a byte order mark.
        QTest::addRow("20,000 characters") << 20000;
        QTest::addRow("40,000 characters") << 40000;
        QTest::addRow("60,000 characters") << 60000;
    }

    void whatExportWritesImportReadsBackExactly()
    {
        QFETCH(int, length);
        QList<BookRow> rows = book();
        QString body;
        // The sentence is repeated until the text is long enough and then cut to the exact length,
        // which may fall within a sentence. Its quotes and backslashes make the escaped line
        // longer than the words themselves.
        while (body.size() < length)
            body += QStringLiteral("He said \"light\" \\ and “hope”. ");
        body.truncate(length);
        rows[1].body = body;
        const QString bom(QChar(0xfeff));
        rows[1].note = bom + QStringLiteral("A note that begins with a byte order mark.");
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        // A highlight over the whole section has no sentence around it to give. Its words alone
        // make one very long line in the file, and this is the line the lengths are about.
        Highlight whole = highlightOn(rows[1], body, Colour::Green, bom + QStringLiteral("Its own note."));
        QVERIFY(main()->book()->addHighlight(whole));
        // And a word of it, given in its sentence, quotes and backslash escaped.
        Highlight word = highlightOn(rows[1], QStringLiteral("light"), Colour::Yellow);
        QVERIFY(main()->book()->addHighlight(word));
        const QString file = exportNotes(false);
        // The sentence's own quotes and backslash are escaped, while the marks around the word and
        // the curly quotes stand as they are.
        QVERIFY(QString::fromUtf8(fixture::readFile(file))
                    .contains(QStringLiteral(" words \"light\" in \"He said \\\"\u00ABlight\u00BB\\\" \\\\ and "
                                             "“hope”.\"]\r\n")));
        main()->close();
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("UPDATE tblMain SET note = NULL")));
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("DELETE FROM tblHighlights")));

        QVERIFY(m_reader.open());
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        // Four notes come back, those of sections 2, 5, 7 and 8; the blank of section 3 is not
        // exported. Both highlights lie in section 2, and the whole one, starting at 0, is read
        // before the word at 9.
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("Notes read from ") + file
                     + QStringLiteral(":\r\n\r\n4 added to sections that had no note.\r\n2 highlights placed on "
                                      "their words."));
        QCOMPARE(fixture::readNote(m_reader.book, 2).toString(), rows[1].note.value());
        QCOMPARE(fixture::readHighlights(m_reader.book), (QList<Highlight>{whole, word}));
    }

    void anImportPlacesEveryEntryItCanAndSaysWhyTheRestWentAside()
    {
        QVERIFY(m_reader.open());
        const QList<BookRow> rows = book();
        // Writes the line that tells a text by its key and the keys of its neighbours: section 3
        // gives the key of rows[2], after that of rows[1] and before that of rows[3]. It reads a
        // row on either side, so it works for sections 2 to 7 and not for the first or last.
        const auto place = [&rows](int id) {
            const auto key = [&rows](int at) {
                return sectionalignment::keyText(sectionalignment::textKey(rows[at].body));
            };
            return QStringLiteral("  [text %1 after %2 before %3]\r\n").arg(key(id - 1), key(id - 2), key(id));
        };
        const auto entry = [](const QString &heading, const QString &placeLine, const QString &note) {
            return QStringLiteral("\r\n") + heading + QStringLiteral(": Its first words...\r\n") + placeLine
                + QStringLiteral("    ") + note + QStringLiteral("\r\n");
        };
        // Two entries for section 3; sections 6 and 4 out of the book's order;
        // two whose text is in no book, under headings this program never writes.
        const QString text = QStringLiteral("The Trevokan: notes, as of 1 May 2026\r\n")
            + entry(QStringLiteral("Section 3, page 5"), place(3), QStringLiteral("The first on section 3."))
            + entry(QStringLiteral("Section 3, page 5"), place(3), QStringLiteral("Another on section 3."))
            + entry(QStringLiteral("Section 6, page 8"), place(6), QStringLiteral("On section 6."))
            + entry(QStringLiteral("Section 4, page 6"), place(4), QStringLiteral("On section 4."))
            + entry(QStringLiteral("Section -5, page 3"),
                    QStringLiteral("  [text 00000000000000a1 after - before -]\r\n"), QStringLiteral("Nowhere."))
            + entry(QStringLiteral("Section 99999999999999999999, page 99999999999999 (Part One)"),
                    QStringLiteral("  [text 00000000000000b2 after - before -]\r\n"), QStringLiteral("Nor here."));
        const QString file = m_reader.filePath(QStringLiteral("handmade.txt"));
        QVERIFY(fixture::writeFile(file, text.toUtf8()));
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        const QString told = m_reader.platform->messages[0].text;
        // The three added are for sections 3, 4 and 6; section 3 counts as having no note, since
        // its single blank is a cleared one. The second entry for section 3 is not joined to the
        // first but set aside, and is counted apart from the two whose text is in no section.
        QVERIFY2(
            told.contains(QStringLiteral(
                "3 added to sections that had no note.\r\n2 set aside: the text they were written beside is not "
                "in this book.\r\n1 set aside: an earlier entry of the file for the same section was placed there. "
                "They are kept in\r\n")),
            qPrintable(told));
        QCOMPARE(fixture::readNote(m_reader.book, 3).toString(), QStringLiteral("The first on section 3."));
        QCOMPARE(fixture::readNote(m_reader.book, 4).toString(), QStringLiteral("On section 4."));
        QCOMPARE(fixture::readNote(m_reader.book, 6).toString(), QStringLiteral("On section 6."));
        // The set-aside file names each entry as its heading stood.
        const QString setAside = told.section(QStringLiteral("kept in\r\n"), 1).section(QStringLiteral("\r\n"), 0, 0);
        // The odd headings must come out as they were typed. A section number of twenty nines does
        // not fit a 64-bit integer, so it can be kept only as text and not by way of a number.
        const QString kept = QString::fromUtf8(fixture::readFile(setAside));
        for (const char *heading : {"\r\nSection 3, page 5: ", "\r\nSection -5, page 3: ",
                                    "\r\nSection 99999999999999999999, page 99999999999999 (Part One): "})
            QVERIFY2(kept.contains(QLatin1String(heading)), heading);
        QVERIFY(kept.contains(QStringLiteral("    Another on section 3.\r\n")));
    }

    void aCancelledImportChangesNothing()
    {
        QVERIFY(m_reader.open());
        // The book's bytes and the names of the files beside it, to show at the end that a
        // cancelled import left neither a change nor a copy behind.
        const QByteArray before = fixture::readFile(m_reader.book);
        const QDir folder(QFileInfo(m_reader.book).absolutePath());
        const QStringList filesBefore = folder.entryList(QDir::Files);
        // A file that arrives slowly, as from a far disk: its first notes are
        // read, the rest comes only once the import was cancelled.
        const QString file = m_reader.filePath(QStringLiteral("slow.txt"));
        QFile::remove(file);
        // A named pipe cannot be made over an existing file, so an old one was removed first. The
        // import opens it like an ordinary file but has to wait for what the writer thread puts
        // in.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        // The rest is written after the import let go of the file: that write fails, and is no fault.
        const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
        const auto restorePipeAction = qScopeGuard([oldPipeAction] { std::signal(SIGPIPE, oldPipeAction); });
        // Tells the writer thread that Cancel was clicked. Until then the writer holds back the
        // rest, so the import cannot finish before the click.
        std::promise<void> cancelledPromise;
        std::future<void> cancelled = cancelledPromise.get_future();
        std::thread writer([&] {
            // Opening a pipe for writing waits until someone opens it for reading, which is why
            // this runs on a thread of its own and not before the import starts.
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return;
            out.write("The Trevokan: notes, as of 1 May 2026\r\n\r\nSection 3, page 5: Section 3 speaks of hope and "
                      "much more besides....\r\n"
                      "    An imported note on hope.\r\n");
            // QFile keeps what is written in a buffer; without the flush the import would have
            // nothing to read during the wait.
            out.flush();
            // Never forever: a reader that cannot be cancelled reads on.
            cancelled.wait_for(std::chrono::seconds(20));
            out.write("\r\nSection 4, page 6: Section 4 speaks of unity and much more besides....\r\n    Another "
                      "imported note.\r\n");
        });
        QTimer cancelWhenShown;
        bool clicked = false;
        // Runs on the window's thread while the menu item below is still being handled, from the
        // event loop that serves the progress dialog. It looks again at each tick until a dialog
        // is visible, clicks once and does no more: fulfilling the promise a second time would
        // throw.
        connect(&cancelWhenShown, &QTimer::timeout, this, [&] {
            if (clicked)
                return;
            // The import's dialog, not the one left from preparing the book for searching.
            QProgressDialog *progress = nullptr;
            for (QProgressDialog *dialog : main()->findChildren<QProgressDialog *>())
                if (dialog->isVisible())
                    progress = dialog;
            if (!progress)
                return;
            QPushButton *cancel = progress->findChild<QPushButton *>();
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            clicked = true;
            cancelledPromise.set_value();
        });
        cancelWhenShown.start(20);
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        cancelWhenShown.stop();
        // The writer uses the file name and the future of this function, so it must have ended
        // before they go.
        writer.join();
        // Without a click the test would have shown nothing; the message that came instead, if
        // there was one, explains why.
        QVERIFY2(clicked, qPrintable(m_reader.platform->messages.value(0).text));
        QVERIFY2(m_reader.platform->messages.isEmpty(), qPrintable(m_reader.platform->messages.value(0).text));
        main()->close();
        QCOMPARE(fixture::readFile(m_reader.book), before);
        // QDir::Files does not list named pipes, so the one made here does not count as a new
        // file.
        QCOMPARE(folder.entryList(QDir::Files), filesBefore);
    }

    void workUnderAProgressDialogShowsEveryShareItTells_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::addRow("without Cancel") << false;
        QTest::addRow("with Cancel") << true;
    }

    /// The import and the edition's comparison run under a progress dialog. Here
    /// the work tells a share and goes on only once the window's thread has shown
    /// it: each share, the one that comes right after another too, reaches the
    /// dialog while the work still runs, and the window is served meanwhile.
    void workUnderAProgressDialogShowsEveryShareItTells()
    {
        QFETCH(bool, cancellable);
        QVERIFY(m_reader.open());
        const QString label = QStringLiteral("Working...");
        // Starts at a value that is no share, so the work cannot go on before the dialog was
        // looked at. It is atomic because the timer writes it on the window's thread while the
        // work reads it on its own.
        std::atomic<int> shown = -1;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            // Picked by its label, as the main window may have other progress dialogs among its
            // children.
            for (const QProgressDialog *dialog : main()->findChildren<QProgressDialog *>())
                if (dialog->labelText() == label)
                    shown = dialog->value();
        });
        look.start(5);
        // 30 and 31 are neighbours told one right after the other: a dialog that skipped small or
        // quick steps would miss the second.
        const QList<int> told = {30, 31, 90};
        QList<int> seen;
        const auto work = [&](const std::function<void(int)> &progress) {
            for (const int share : told) {
                progress(share);
                // Never forever: a share that never arrives is seen as what the dialog shows instead.
                const QDeadlineTimer deadline(10000);
                // The work blocks here until the timer has seen the share on the dialog. If the
                // window's thread did not run its events meanwhile, the wait would end at the
                // deadline and the list would hold the old value.
                while (shown != share && !deadline.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                seen.append(shown);
            }
        };
        // The form with Cancel gives the work a second function to ask whether it was cancelled,
        // which is not needed here, and returns true when the work ran to its end.
        if (cancellable)
            QVERIFY(workWithProgressOrCancel(
                main(), label,
                [&](const std::function<void(int)> &progress, const std::function<bool()> &) { work(progress); }));
        else
            workWithProgress(main(), label, work);
        // Read only after the call has returned, when the work no longer adds to the list.
        QCOMPARE(seen, told);
    }

    /// Work under a progress dialog starts however busy the work pool is with
    /// searches or a book's check: here every thread of it waits for that work
    /// to have run.
    void workUnderAProgressDialogDoesNotQueueBehindTheWorkPool()
    {
        QVERIFY(m_reader.open());
        std::atomic<bool> ran = false;
        QList<QFuture<bool>> waiting;
        // One waiting task for each thread the pool may have, so none is free for further work.
        for (int i = 0; i < workPool()->maxThreadCount(); ++i)
            waiting.append(QtConcurrent::run(workPool(), [&ran] {
                // Never forever: a thread that gives up tells it.
                const QDeadlineTimer deadline(10000);
                while (!ran && !deadline.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return ran.load();
            }));
        // Were this work queued in the same pool, it would not start until the waiting tasks gave
        // up after ten seconds, and they would then return false.
        workWithProgress(main(), QStringLiteral("Working..."),
                         [&ran](const std::function<void(int)> &) { ran = true; });
        // Asking for the result waits for the task to end, so none is left reading the flag after
        // this function is gone.
        for (QFuture<bool> &thread : waiting)
            QVERIFY(thread.result());
    }

    void newItemsStandAfterTheMenusOwnItems()
    {
        QVERIFY(m_reader.open());
        const QList<QAction *> view = parts::mnuMain(main(), frmMain::ViewMenu)->actions();
        QVERIFY(view.indexOf(parts::mnuViewMyNotes(main()))
                > view.indexOf(parts::mnuView(main(), frmMain::ViewFontSize)));
        // The new item does not follow the menu's own ones directly but after a separator.
        QVERIFY(view[view.indexOf(parts::mnuViewMyNotes(main())) - 1]->isSeparator());
        // The notes' export and import stand with the page's export, before Exit.
        const QList<QAction *> file = parts::mnuMain(main(), frmMain::FileMenu)->actions();
        // The four items right after the page's export are compared as a run, so nothing may stand
        // between them. The last is the array's item just before Exit, which shows that the new
        // ones were put in ahead of it.
        const qsizetype exportPage = file.indexOf(parts::mnuFile(main(), frmMain::FileExport));
        QCOMPARE(file.mid(exportPage + 1, 4),
                 (QList<QAction *>{parts::mnuFileExportNotesText(main()), parts::mnuFileExportNotesHtml(main()),
                                   parts::mnuFileImportNotes(main()), parts::mnuFile(main(), frmMain::FileExit - 1)}));
    }
};

QTEST_MAIN(TestMyNotes)
#include "tst_mynotes.moc"
