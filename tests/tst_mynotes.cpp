// All the reader's notes together: the My Notes window, exporting them to a
// file and importing them back.
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "notes/frmmynotes.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"
#include "notes/notesmodel.h"
#include "reader/frmmain.h"
#include "search/frmquery.h"
#include "support/booksql.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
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
#include <QTimer>
#include <QTreeView>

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
        QCOMPARE(main()->recordSource()->currentId(), qint64(5));
        QVERIFY(window->isVisible());
        QCOMPARE(parts::txtNote(main())->text(), HardNote);
        QVERIFY(m_reader.platform->messages.isEmpty());

        // Sorted by the note's words, and back to reading order by page.
        window->lstNotes->sortByColumn(NotesModel::NoteColumn, Qt::AscendingOrder);
        QCOMPARE(window->notes->ids(), (QList<qint64>{7, 2, 5, 8}));
        window->lstNotes->sortByColumn(NotesModel::PageColumn, Qt::DescendingOrder);
        QCOMPARE(window->notes->ids(), (QList<qint64>{8, 7, 5, 2}));

        // Closed and opened again, it is the same window, where the reader left it.
        window->move(window->pos() + QPoint(40, 30));
        const QRect place = window->geometry();
        window->close();
        QCOMPARE(openMyNotes(), window);
        QCOMPARE(window->geometry(), place);
    }

    void myNotesFollowsTheQueryAndTheNoteBeingTyped()
    {
        QVERIFY(m_reader.open());
        // A note typed a moment ago is in the list too.
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), "Just typed.");
        parts::cmdQuery(main(), frmMain::QueryButtonIndex)->click();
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
        RecordSource *source = main()->recordSource();
        // A note written on the first section, once stored.
        source->setBookmark(1);
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), "Written now.");
        QVERIFY(source->flushNote());
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{1, 2, 5, 7, 8}));
        // Cleared: the empty-note rule stores one blank, which is no note.
        QTest::keyClick(parts::txtNote(main()), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(parts::txtNote(main()), Qt::Key_Delete);
        QVERIFY(source->flushNote());
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 5, 7, 8}));
        // A query made, then lifted.
        parts::cmdQuery(main(), frmMain::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 8}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("2 of 4 notes (query active)"));
        parts::cmdQuery(main(), frmMain::UnQueryButtonIndex)->click();
        QTRY_COMPARE(window->notes->ids(), (QList<qint64>{2, 5, 7, 8}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("4 notes"));
        // Notes imported.
        QVERIFY(source->writeNotes({{3, QStringLiteral("Imported.")}}));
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
        parts::cmdQuery(main(), frmMain::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("unity"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        m_reader.platform->messages.clear();
        // The window asks for a section the query does not show (a list a moment old).
        m_reader.platform->answers.enqueue(MsgAnswer::No);
        Q_EMIT window->sectionChosen(5);
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("is outside the query shown")));
        QVERIFY(!main()->recordSource()->isWholeBook());
        m_reader.platform->answers.enqueue(MsgAnswer::Yes);
        Q_EMIT window->sectionChosen(5);
        QVERIFY(main()->recordSource()->isWholeBook());
        QCOMPARE(main()->recordSource()->currentId(), qint64(5));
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
        main()->recordSource()->setBookmark(8);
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
