// The note marks beside the page: one for each section of the page with a
// note, drawn in a margin of their own; a click gives the note pane to the
// section, the pointer resting on one shows the note.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "notes/notepane.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "reader/notemarks.h"
#include "reader/readingplace.h"
#include "support/booksql.h"
#include "support/fixturebook.h"
#include "support/helperprocess.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QToolTip>

namespace {

const QStringList Bodies{QStringLiteral("The first section speaks of hope."),
                         QStringLiteral("The second section speaks of unity.\r\nIt has two lines."),
                         QStringLiteral("The third section is about patience."),
                         QStringLiteral("The fourth closes the book in peace.")};

/// The book, with a note for each section as given (none for a null variant).
QList<BookRow> book(const QList<QVariant> &notes = {})
{
    QList<BookRow> rows;
    for (int i = 0; i < Bodies.size(); ++i) {
        BookRow row = fixture::row(i + 1, 3 + i, Bodies[i]);
        if (notes.value(i).isValid())
            row.note = notes[i].toString();
        rows.append(row);
    }
    return rows;
}

/// The text a page of sections from the first on is composed of, without anything of the marks.
QString pageText(int from, int count)
{
    QString text;
    for (int i = from; i < from + count && i < Bodies.size(); ++i)
        text += Bodies[i] + QStringLiteral("\r\n\r\n");
    return text;
}

const QColor SheetColour(0xff, 0xc8, 0x3d);

} // namespace

class TestNoteMarks : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    frmMain *main() const { return m_reader.main.get(); }
    NoteMarks *marks() const { return parts::picNoteMarks(main()); }
    TextBox *note() const { return parts::txtNote(main()); }

    /// The sections marked, each as "id" or "id current" (a frame drawn round it), "id current empty" without a note.
    QStringList marked() const
    {
        QStringList seen;
        for (const NoteMarks::Drawn &mark : marks()->drawn())
            seen.append(QString::number(mark.section) + (mark.current ? QStringLiteral(" current") : QString())
                        + (mark.note ? QString() : QStringLiteral(" empty")));
        return seen;
    }

    std::optional<NoteMarks::Drawn> markOf(qint64 section) const
    {
        for (const NoteMarks::Drawn &mark : marks()->drawn())
            if (mark.section == section)
                return mark;
        return std::nullopt;
    }

    bool clickMark(qint64 section)
    {
        const std::optional<NoteMarks::Drawn> mark = markOf(section);
        if (!mark)
            return false;
        QTest::mouseClick(marks(), Qt::LeftButton, {}, mark->rect.center());
        return true;
    }

    frmMain *open(const QList<QVariant> &notes, int perPage = 4)
    {
        if (!m_reader.writeBook(book(notes)))
            return nullptr;
        m_reader.settings.DisplaySettings.SectionsPerPage = qint16(perPage);
        frmMain *window = m_reader.open();
        if (window && !QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

    QVariant storedNote(int id) const { return fixture::readNote(m_reader.book, id); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start()); }
    void cleanup() { m_reader.stop(); }

    void aMarkForANoteAndNoneForNoNote_data()
    {
        QTest::addColumn<QVariant>("secondNote");
        QTest::addColumn<bool>("marked");
        QTest::addRow("a note") << QVariant(QStringLiteral("Unity first.")) << true;
        QTest::addRow("one character") << QVariant(QStringLiteral("x")) << true;
        QTest::addRow("no note at all") << QVariant() << false;
        QTest::addRow("an empty note") << QVariant(QString()) << false;
        QTest::addRow("a cleared note, one blank") << QVariant(QStringLiteral(" ")) << false;
        QTest::addRow("blanks and line breaks only") << QVariant(QStringLiteral("  \r\n\t \r\n")) << false;
    }

    void aMarkForANoteAndNoneForNoNote()
    {
        QFETCH(QVariant, secondNote);
        QFETCH(bool, marked);
        QVERIFY(open({QVariant(), secondNote, QVariant(), QStringLiteral("Peace.")}));

        QCOMPARE(this->marked(), marked ? QStringList({"2", "4"}) : QStringList({"4"}));
        // The page's text is as composed: the marks stand beside it, in the margin.
        QCOMPARE(parts::txtMain(main())->text(), pageText(0, 4));

        // Drawn: the mark's colour beside the section's first line, the page's background beside one without.
        QApplication::processEvents();
        const QImage shot = marks()->grab().toImage();
        TextBox *page = parts::txtMain(main());
        const int secondLine = page->rectAt(int(pageText(0, 1).size())).center().y();
        const QColor beside = shot.pixelColor(marks()->width() / 2, secondLine);
        QCOMPARE(beside == SheetColour, marked);
        const QColor fourth = shot.pixelColor(markOf(4)->rect.center());
        QCOMPARE(fourth, SheetColour);
    }

    void clickingAMarkGivesThePaneToItsSection()
    {
        QVERIFY(open({QStringLiteral("First note."), QVariant(), QStringLiteral("On patience.")}));
        QCOMPARE(marked(), (QStringList{"1 current", "3"}));
        note()->setFocus();
        note()->moveCursor(QTextCursor::End);
        QTest::keyClicks(note(), " More.");

        // What was typed for the first section is stored before the pane takes the third's note.
        QVERIFY(clickMark(3));
        QCOMPARE(storedNote(1).toString(), QStringLiteral("First note. More."));
        QCOMPARE(note()->text(), QStringLiteral("On patience."));
        QCOMPARE(marked(), (QStringList{"1", "3 current"}));
        QVERIFY(note()->hasFocus());

        // Typing there is the third section's note, stored as a move stores it.
        note()->moveCursor(QTextCursor::End);
        QTest::keyClicks(note(), " And time.");
        QCOMPARE(storedNote(3).toString(), QStringLiteral("On patience."));
        parts::datMain(main())->nextButton()->click();
        QCOMPARE(storedNote(3).toString(), QStringLiteral("On patience. And time."));
        QCOMPARE(storedNote(1).toString(), QStringLiteral("First note. More."));
        QVERIFY(storedNote(2).isNull());
        // The move gives the pane back to the page's first section.
        QCOMPARE(main()->place()->current(), qint64(2));
        QCOMPARE(note()->text(), QString());
        QCOMPARE(marked(), (QStringList{"3"}));

        // With the note pane hidden, a click on a mark shows it.
        parts::mnuView(main(), frmMain::ViewNoteWindow)->trigger();
        QVERIFY(!parts::mnuView(main(), frmMain::ViewNoteWindow)->isChecked());
        QVERIFY(clickMark(3));
        QVERIFY(parts::mnuView(main(), frmMain::ViewNoteWindow)->isChecked());
        QCOMPARE(note()->text(), QStringLiteral("On patience. And time."));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void thePagesExportKeepsItsFirstSectionsNote()
    {
        QVERIFY(open({QStringLiteral("First note."), QVariant(), QStringLiteral("On patience.")}));
        note()->setFocus();
        note()->moveCursor(QTextCursor::End);
        QTest::keyClicks(note(), " More.");
        QVERIFY(clickMark(3));
        QTest::keyClicks(note(), "Now: ");

        // The page's export gives the page's note, whichever section the pane holds just then.
        const QString path = m_reader.filePath(QStringLiteral("page.txt"));
        m_reader.platform->saveFileAnswers.enqueue(path);
        parts::mnuFile(main(), frmMain::FileExport)->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray exported = file.readAll();
        QVERIFY2(exported.endsWith("Your Note:\r\nFirst note. More.\r\n"), exported.constData());
        QVERIFY(!exported.contains("On patience."));
        // What was typed for the third section was stored on the way, and the pane still holds it.
        QCOMPARE(storedNote(3).toString(), QStringLiteral("Now: On patience."));
        QCOMPARE(note()->text(), QStringLiteral("Now: On patience."));
    }

    void thePaneStaysWithItsSectionWhileThePageShowsIt()
    {
        QVERIFY(open({QVariant(), QVariant(), QStringLiteral("On patience.")}));
        QVERIFY(clickMark(3));
        QCOMPARE(marked(), (QStringList{"3 current"}));

        // A larger text, and more sections per page, show the third section still.
        parts::mnuFont(main(), 3)->trigger();
        parts::mnuPara(main(), 5)->trigger();
        QCOMPARE(note()->text(), QStringLiteral("On patience."));
        QCOMPARE(marked(), (QStringList{"3 current"}));
        const QRect thirdLine = parts::txtMain(main())->rectAt(int(pageText(0, 2).size()));
        QVERIFY(thirdLine.contains(thirdLine.left(), markOf(3)->rect.center().y()));

        // Cleared there, the section keeps the pane, its frame drawn alone; the
        // empty-note rule stores it as one blank when the pane is left.
        note()->setFocus();
        note()->selectAll();
        QTest::keyClick(note(), Qt::Key_Delete);
        QCOMPARE(marked(), (QStringList{"3 current empty"}));
        parts::txtMain(main())->setFocus();
        QCOMPARE(note()->text(), QStringLiteral(" "));
        QCOMPARE(storedNote(3).toString(), QStringLiteral(" "));

        // A page without it gives the pane back to the first section.
        parts::mnuPara(main(), 2)->trigger();
        QCOMPARE(note()->text(), QString());
        QVERIFY(marked().isEmpty());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void marksFollowTheNotesAsTheyChange()
    {
        QVERIFY(open({}));
        QVERIFY(marked().isEmpty());

        // Typed: marked at once, before it is stored; cleared: the mark goes.
        note()->setFocus();
        QTest::keyClicks(note(), "Hope.");
        QCOMPARE(marked(), (QStringList{"1 current"}));
        note()->selectAll();
        QTest::keyClick(note(), Qt::Key_Delete);
        QVERIFY(marked().isEmpty());
        QTest::keyClicks(note(), "  ");
        QVERIFY(marked().isEmpty());

        // Stored by other means (an import), on a section of the page.
        QVERIFY(main()->book()->writeNotes({{4, QStringLiteral("Imported.")}}));
        QCOMPARE(marked(), (QStringList{"4"}));
        QVERIFY(main()->book()->writeNotes({{4, QStringLiteral("\r\n")}}));
        QVERIFY(marked().isEmpty());
    }

    void restingOnAMarkShowsTheNote()
    {
        QVERIFY(open({QVariant(), QStringLiteral("Unity <first> & last.\r\nA second line.")}));
        const QPoint over = markOf(2)->rect.center();
        QHelpEvent tip(QEvent::ToolTip, over, marks()->mapToGlobal(over));
        QApplication::sendEvent(marks(), &tip);
        QTRY_VERIFY(QToolTip::isVisible());
        // Shown as written, markup characters and lines as they are.
        const auto shown = [] { return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(); };
        QCOMPARE(shown(), QStringLiteral("Unity <first> & last.\nA second line."));
        QToolTip::hideText();

        // The pane's own section shows what is typed there, stored or not.
        QVERIFY(clickMark(2));
        note()->moveCursor(QTextCursor::End);
        QTest::keyClicks(note(), " Typed.");
        QApplication::sendEvent(marks(), &tip);
        QTRY_VERIFY(shown().endsWith(QStringLiteral("A second line. Typed.")));
        QToolTip::hideText();
    }

    void aBookThatCannotBeReadKeepsThePaneWhereItIs()
    {
        QVERIFY(open({QStringLiteral("First."), QVariant(), QStringLiteral("Third.")}));
        HelperProcess locker({QStringLiteral("lock"), m_reader.book, QStringLiteral("1500")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));
        QVERIFY(clickMark(3));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(note()->text(), QStringLiteral("First."));
        QCOMPARE(marked(), (QStringList{"1 current", "3"}));
        QVERIFY(locker.waitFor("released"));

        QVERIFY(clickMark(3));
        QCOMPARE(note()->text(), QStringLiteral("Third."));
        QCOMPARE(m_reader.platform->messages.size(), 1);
    }
};

QTEST_MAIN(TestNoteMarks)
#include "tst_notemarks.moc"
