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
    QList<BookRow> rows = book();
    rows[3].body = QStringLiteral("Section 4 speaks of ") + HardWords + QStringLiteral(", and much more besides.");
    return rows;
}

/// Highlights on a section with a note and on one without, one of them with a note that looks like a line of the file.
QList<Highlight> highlightsOf(const QList<BookRow> &rows)
{
    return {highlightOn(rows[1], QStringLiteral("unity"), Colour::Yellow),
            highlightOn(rows[3], HardWords, Colour::Pink,
                        QStringLiteral("He said \"yes\"] [highlight Blue at 0 length 1 words \"x\"]")),
            highlightOn(rows[3], QStringLiteral("much more"), Colour::Green, QStringLiteral("ü\tand a tab"))};
}

} // namespace

class TestMyNotes : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    frmMain *main() const { return m_reader.main.get(); }

    frmMyNotes *openMyNotes()
    {
        parts::mnuViewMyNotes(main())->trigger();
        return main()->findChild<frmMyNotes *>();
    }

    QStringList rows(const frmMyNotes *window) const
    {
        QStringList rows;
        const QAbstractItemModel *model = window->lstNotes->model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows.append(model->index(i, 0).data().toString() + QLatin1Char('|') + model->index(i, 1).data().toString()
                        + QLatin1Char('|') + model->index(i, 2).data().toString());
        return rows;
    }

    QString exportNotes(bool html)
    {
        const QString file = m_reader.filePath(html ? QStringLiteral("notes.html") : QStringLiteral("notes.txt"));
        QFile::remove(file);
        m_reader.platform->saveFileAnswers.enqueue(file);
        (html ? parts::mnuFileExportNotesHtml(main()) : parts::mnuFileExportNotesText(main()))->trigger();
        return file;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    void myNotesListsTheNotesInReadingOrderAndGoesToOne()
    {
        QVERIFY(m_reader.open());
        frmMyNotes *window = openMyNotes();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("My Notes"));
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
        QTest::keyClick(window->lstNotes, Qt::Key_Return);
        QCOMPARE(main()->place()->current(), qint64(5));
        QVERIFY(window->isVisible());
        QCOMPARE(parts::txtNote(main())->text(), HardNote);
        QVERIFY(m_reader.platform->messages.isEmpty());

        // Sorted by the note's words, and back to reading order by page.
        window->lstNotes->sortByColumn(NotesModel::NoteColumn, Qt::AscendingOrder);
        QCOMPARE(window->notes->ids(), (QList<qint64>{7, 2, 5, 8}));
        window->lstNotes->sortByColumn(NotesModel::PageColumn, Qt::DescendingOrder);
        QCOMPARE(window->notes->ids(), (QList<qint64>{8, 7, 5, 2}));

        // Closed and opened again, it is the same window, in its panel where the reader left it.
        QDockWidget *panel = parts::pnlMyNotes(main());
        QVERIFY(panel->isAncestorOf(window));
        panel->setFloating(true);
        panel->move(panel->pos() + QPoint(40, 30));
        const QRect place = panel->geometry();
        window->close();
        QVERIFY(!panel->isVisible());
        QCOMPARE(openMyNotes(), window);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), place);
    }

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
        m_reader.platform->messages.clear();

        frmMyNotes *window = openMyNotes();
        QVERIFY(window);
        QCOMPARE(window->notes->ids(), (QList<qint64>{2, 8}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 5 notes (query active)"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void myNotesFollowsEveryChangeWhileOpen()
    {
        QVERIFY(m_reader.open());
        frmMyNotes *window = openMyNotes();
        // A note written on the first section, once stored.
        QVERIFY(main()->place()->show(1, ReadingPlace::Move::Jump));
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), "Written now.");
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
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 4 notes (query active)"));
        parts::cmdQuery(main(), QueryFrame::UnQueryButtonIndex)->click();
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 5, 7, 8}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("4 notes"));
        // Notes imported.
        QVERIFY(main()->book()->writeNotes({{3, QStringLiteral("Imported.")}}));
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 3, 5, 7, 8}));
    }

    void anEmptyListSaysHowToAddANote()
    {
        QList<BookRow> rows = book();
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
        frmMyNotes *window = openMyNotes();
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        m_reader.platform->messages.clear();
        // The window asks for a section the query does not show (a list a moment old).
        m_reader.platform->answers.enqueue(MsgAnswer::No);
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

    void notesExportedAsTextComeBackByImport_data()
    {
        QTest::addColumn<QString>("changeBeforeImport");
        QTest::addColumn<QList<std::optional<QString>>>("notesAfter");
        QTest::addColumn<QString>("told");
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
        main()->close();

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
        QCOMPARE(m_reader.platform->messages[0].style,
                 setAside ? MsgStyle::YesNo + MsgStyle::Information : MsgStyle::Information);
        QCOMPARE(m_reader.platform->openedFolders, setAside ? QStringList{folder} : QStringList());
        QCOMPARE(fixture::readNote(m_reader.book, 7).toString(), QStringLiteral("?"));
        const QList<int> ids{2, 5, 8};
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(fixture::readNote(m_reader.book, ids[i]), notesAfter[i] ? QVariant(*notesAfter[i]) : QVariant());
        // The note pane shows what the book now holds.
        main()->place()->show(8, ReadingPlace::Move::Jump);
        QCOMPARE(parts::txtNote(main())->text(), QStringLiteral("The last note."));
    }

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
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        const QList<Highlight> highlights = highlightsOf(rows);
        for (const Highlight &highlight : highlights)
            QVERIFY(main()->book()->addHighlight(highlight));
        const QString file = exportNotes(false);
        QVERIFY(m_reader.platform->messages.isEmpty());
        main()->close();

        QList<Highlight> expected = highlights;
        if (bookBeforeImport == QLatin1String("fresh")) {
            QVERIFY(m_reader.writeBook(rows));
        } else if (bookBeforeImport == QLatin1String("renumbered")) {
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
        for (const Highlight &highlight : highlights)
            rowIds.append(main()->book()->addHighlight(highlight).value_or(0));

        QString error;
        const auto read =
            notescollection::parseNotesText(QString::fromUtf8(fixture::readFile(exportNotes(false))), &error);
        QVERIFY(read);
        QCOMPARE(read->entries.size(), 2);
        QCOMPARE(read->entries[0].id, qint64(2));
        QCOMPARE(read->entries[1].id, qint64(4));
        QCOMPARE(read->entries[0].highlights + read->entries[1].highlights, highlights);
        QVERIFY(read->entries[1].note.isEmpty());
        QVERIFY(read->unreadableLines.isEmpty());

        const QString html = QString::fromUtf8(fixture::readFile(exportNotes(true)));
        QVERIFY2(html.contains(QStringLiteral("<mark class=\"pink\">“unity” [and] &quot;quotes&quot; \\ a back<br>\n"
                                              "slash — ünïcode 🌟</mark> <span class=\"colour\">(Pink)</span>: He said "
                                              "&quot;yes&quot;]")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<mark class=\"green\">much more</mark>")));
        QVERIFY(m_reader.platform->messages.isEmpty());

        // With neither notes nor highlights, there is nothing to keep.
        for (qint64 rowId : rowIds)
            QVERIFY(main()->book()->removeHighlight(rowId));
        const QString none = exportNotes(false);
        QVERIFY(!QFileInfo::exists(none));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("There are no notes or highlights to export yet."));
    }

    void highlightLinesReadBackExactly_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("note");
        QTest::addRow("line breaks of every kind") << QStringLiteral("one\r\ntwo\nthree\rfour\r\n") << QString();
        QTest::addRow("quotes, backslashes and brackets")
            << QStringLiteral("say \"\\\"] note \"x\" [highlight") << QStringLiteral("\\\"\\");
        QTest::addRow("escapes written out as text")
            << QStringLiteral("\\n is no break, \\u0041 no letter") << QStringLiteral("\\t");
        QTest::addRow("other scripts") << QStringLiteral("ünïcode — “quotes” 🌟 中文") << QStringLiteral("ß");
        QTest::addRow("control characters and separators")
            << QStringLiteral("tab\there\x01\x7f") + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + QChar(0xfeff)
            << QStringLiteral("\x1b[0m");
        QTest::addRow("half a character alone")
            << QString(QChar(0xd800)) + QStringLiteral("x") + QChar(0xdc00) << QString();
        QTest::addRow("blanks at either end") << QStringLiteral("  words  ") << QStringLiteral(" ");
    }

    void highlightLinesReadBackExactly()
    {
        QFETCH(QString, words);
        QFETCH(QString, note);
        Highlight highlight;
        highlight.sectionId = 3;
        highlight.start = 12;
        highlight.length = int(words.size());
        highlight.colour = Colour::Blue;
        highlight.words = words;
        highlight.note = note;
        notescollection::Entry entry{3,
                                     5,
                                     QStringLiteral("Section 3 speaks of hope"),
                                     QStringLiteral("A note.\r\n"),
                                     notescollection::TextPlace{0xa1, std::nullopt, 0xb2},
                                     QString()};
        entry.highlights = {highlight, highlight};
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
    }

    void aHighlightLineNotReadIsReportedAndNeverTakenIntoTheNote()
    {
        QFETCH(QByteArray, line);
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
        QVERIFY(!QFileInfo::exists(typed));
        QVERIFY(fixture::readFile(typed + QStringLiteral(".txt")).startsWith("The Trevokan: notes, as of "));
    }

    void importOfAFileThatHoldsNoNotesChangesNothing()
    {
        QVERIFY(m_reader.open());
        const QString file = m_reader.filePath(QStringLiteral("other.txt"));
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
        QTest::addRow("no break after the last line") << notesFile("\r\n", 3) + "    the last line";
        QTest::addRow("a few megabytes of notes") << notesFile("\r\n", 30000);
        QTest::addRow("no notes file") << QByteArray("Some other text\r\nSection 2, page 4: x\r\n");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("not UTF-8") << QByteArray("The Trevokan: notes\r\n\r\nSection 2, page 4: x\r\n    \xff\xfe\r\n");
    }

    void aFileReadALineAtATimeGivesWhatTheWholeTextGives()
    {
        QFETCH(QByteArray, bytes);
        const QString file = m_reader.filePath(QStringLiteral("lines.txt"));
        QVERIFY(fixture::writeFile(file, bytes));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString whole = utf8.decode(bytes);
        QString wholeError = utf8.hasError() ? QStringLiteral("The file is not UTF-8 text.") : QString();
        std::optional<notescollection::FileNotes> expected;
        if (wholeError.isEmpty())
            expected = notescollection::parseNotesText(whole, &wholeError);
        QString error;
        int lastShare = -1;
        const std::optional<notescollection::FileNotes> read =
            notescollection::readNotesFile(file, &error, [&lastShare](int share) { lastShare = share; });
        QCOMPARE(error, wholeError);
        QCOMPARE(read.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(read->entries.size(), expected->entries.size());
        QVERIFY(read->entries == expected->entries);
        QCOMPARE(read->unreadableLines, expected->unreadableLines);
        QCOMPARE(lastShare, 100);
    }

    void aLargeFileImportsEveryNote()
    {
        // Notes of a few megabytes, each of many lines, exported and then lost from the book.
        QList<BookRow> rows = book();
        for (int i = 0; i < rows.size(); ++i) {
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
        QVERIFY(QFileInfo(file).size() > 2'000'000);
        main()->close();
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("UPDATE tblMain SET note = NULL")));

        QVERIFY(m_reader.open());
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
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
        while (body.size() < length)
            body += QStringLiteral("He said \"light\" \\ and “hope”. ");
        body.truncate(length);
        rows[1].body = body;
        const QString bom(QChar(0xfeff));
        rows[1].note = bom + QStringLiteral("A note that begins with a byte order mark.");
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        Highlight whole = highlightOn(rows[1], body, Colour::Green, bom + QStringLiteral("Its own note."));
        QVERIFY(main()->book()->addHighlight(whole));
        const QString file = exportNotes(false);
        main()->close();
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("UPDATE tblMain SET note = NULL")));
        QVERIFY(fixture::runSql(m_reader.book, QStringLiteral("DELETE FROM tblHighlights")));

        QVERIFY(m_reader.open());
        m_reader.platform->openFileAnswers.enqueue(file);
        parts::mnuFileImportNotes(main())->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(m_reader.platform->messages[0].text,
                 QStringLiteral("Notes read from ") + file
                     + QStringLiteral(":\r\n\r\n4 added to sections that had no note.\r\n1 highlight placed on its "
                                      "words."));
        QCOMPARE(fixture::readNote(m_reader.book, 2).toString(), rows[1].note.value());
        QCOMPARE(fixture::readHighlights(m_reader.book), QList<Highlight>{whole});
    }

    void anImportPlacesEveryEntryItCanAndSaysWhyTheRestWentAside()
    {
        QVERIFY(m_reader.open());
        const QList<BookRow> rows = book();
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
        const QString kept = QString::fromUtf8(fixture::readFile(setAside));
        for (const char *heading : {"\r\nSection 3, page 5: ", "\r\nSection -5, page 3: ",
                                    "\r\nSection 99999999999999999999, page 99999999999999 (Part One): "})
            QVERIFY2(kept.contains(QLatin1String(heading)), heading);
        QVERIFY(kept.contains(QStringLiteral("    Another on section 3.\r\n")));
    }

    void aCancelledImportChangesNothing()
    {
        QVERIFY(m_reader.open());
        const QByteArray before = fixture::readFile(m_reader.book);
        const QDir folder(QFileInfo(m_reader.book).absolutePath());
        const QStringList filesBefore = folder.entryList(QDir::Files);
        // A file that arrives slowly, as from a far disk: its first notes are
        // read, the rest comes only once the import was cancelled.
        const QString file = m_reader.filePath(QStringLiteral("slow.txt"));
        QFile::remove(file);
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        // The rest is written after the import let go of the file: that write fails, and is no fault.
        const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
        const auto restorePipeAction = qScopeGuard([oldPipeAction] { std::signal(SIGPIPE, oldPipeAction); });
        std::promise<void> cancelledPromise;
        std::future<void> cancelled = cancelledPromise.get_future();
        std::thread writer([&] {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return;
            out.write("The Trevokan: notes, as of 1 May 2026\r\n\r\nSection 3, page 5: Section 3 speaks of hope and "
                      "much more besides....\r\n"
                      "    An imported note on hope.\r\n");
            out.flush();
            // Never forever: a reader that cannot be cancelled reads on.
            cancelled.wait_for(std::chrono::seconds(20));
            out.write("\r\nSection 4, page 6: Section 4 speaks of unity and much more besides....\r\n    Another "
                      "imported note.\r\n");
        });
        QTimer cancelWhenShown;
        bool clicked = false;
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
        writer.join();
        QVERIFY2(clicked, qPrintable(m_reader.platform->messages.value(0).text));
        QVERIFY2(m_reader.platform->messages.isEmpty(), qPrintable(m_reader.platform->messages.value(0).text));
        main()->close();
        QCOMPARE(fixture::readFile(m_reader.book), before);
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
        std::atomic<int> shown = -1;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            for (const QProgressDialog *dialog : main()->findChildren<QProgressDialog *>())
                if (dialog->labelText() == label)
                    shown = dialog->value();
        });
        look.start(5);
        const QList<int> told = {30, 31, 90};
        QList<int> seen;
        const auto work = [&](const std::function<void(int)> &progress) {
            for (const int share : told) {
                progress(share);
                // Never forever: a share that never arrives is seen as what the dialog shows instead.
                const QDeadlineTimer deadline(10000);
                while (shown != share && !deadline.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                seen.append(shown);
            }
        };
        if (cancellable)
            QVERIFY(workWithProgressOrCancel(
                main(), label,
                [&](const std::function<void(int)> &progress, const std::function<bool()> &) { work(progress); }));
        else
            workWithProgress(main(), label, work);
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
        for (int i = 0; i < workPool()->maxThreadCount(); ++i)
            waiting.append(QtConcurrent::run(workPool(), [&ran] {
                // Never forever: a thread that gives up tells it.
                const QDeadlineTimer deadline(10000);
                while (!ran && !deadline.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return ran.load();
            }));
        workWithProgress(main(), QStringLiteral("Working..."),
                         [&ran](const std::function<void(int)> &) { ran = true; });
        for (QFuture<bool> &thread : waiting)
            QVERIFY(thread.result());
    }

    void newItemsStandAfterTheMenusOwnItems()
    {
        QVERIFY(m_reader.open());
        const QList<QAction *> view = parts::mnuMain(main(), frmMain::ViewMenu)->actions();
        QVERIFY(view.indexOf(parts::mnuViewMyNotes(main()))
                > view.indexOf(parts::mnuView(main(), frmMain::ViewFontSize)));
        QVERIFY(view[view.indexOf(parts::mnuViewMyNotes(main())) - 1]->isSeparator());
        // The notes' export and import stand with the page's export, before Exit.
        const QList<QAction *> file = parts::mnuMain(main(), frmMain::FileMenu)->actions();
        const qsizetype exportPage = file.indexOf(parts::mnuFile(main(), frmMain::FileExport));
        QCOMPARE(file.mid(exportPage + 1, 4),
                 (QList<QAction *>{parts::mnuFileExportNotesText(main()), parts::mnuFileExportNotesHtml(main()),
                                   parts::mnuFileImportNotes(main()), parts::mnuFile(main(), frmMain::FileExit - 1)}));
    }
};

QTEST_MAIN(TestMyNotes)
#include "tst_mynotes.moc"
