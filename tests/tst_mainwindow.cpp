// The main window on a real book: load, first page, record buttons, note pane, unload.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "reader/datacontrol.h"
#include "reader/findframe.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

/// A menu's array by the name the program gives it.
QList<QAction *> menuArray(const frmMain *main, const QString &name)
{
    using Array = QList<QAction *> (*)(const frmMain *);
    // Built on the first call and kept for later ones. A name missing here gives a null function
    // pointer, which the call below would follow, so the names in
    // menuArraysKeepTheirIndicesInTheirMenus_data must match these keys letter for letter.
    static const QHash<QString, Array> arrays{
        {QStringLiteral("mnuFile"), parts::mnuFile},         {QStringLiteral("mnuEdit"), parts::mnuEdit},
        {QStringLiteral("mnuView"), parts::mnuView},         {QStringLiteral("mnuPara"), parts::mnuPara},
        {QStringLiteral("mnuFont"), parts::mnuFont},         {QStringLiteral("mnuTools"), parts::mnuTools},
        {QStringLiteral("mnuBookMark"), parts::mnuBookMark}, {QStringLiteral("mnuHelp"), parts::mnuHelp}};
    return arrays.value(name)(main);
}

} // namespace

// Each test gets its own freshly started reader on the same small book. The window is not opened
// by init but by the test itself, so that a test can change the settings first and see the load
// take them up.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    frmMain *openMain() { return m_reader.open(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    // The window is left closed here. The pages repeat and skip on purpose of the checks below:
    // sections 1 and 2 share page 3, and page 9 follows page 6, so a page number cannot be
    // mistaken for a section number. Sections 1 and 6 carry titles, the others none.
    void init()
    {
        QVERIFY(m_reader.start({
            fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first word of unity.")),
            fixture::row(2, 3, QStringLiteral("Second: unity in the middle.")),
            fixture::row(3, 4, QString(), QStringLiteral("Third section.")),
            fixture::row(4, 5, QStringLiteral("Fourth section.")),
            fixture::row(5, 6, QStringLiteral("Fifth section.")),
            fixture::row(6, 9, QStringLiteral("Part Two"), QStringLiteral("Unity begins part two.")),
        }));
    }

    // QTest calls this after a failed test too, so the next init does not meet a reader still
    // running.
    void cleanup() { m_reader.stop(); }

    void loadPreparesEveryControlFromTheSettings()
    {
        // These values must be set before openMain, since loading the window is what reads them.
        m_reader.settings.DisplaySettings.SectionsPerPage = 3;
        m_reader.settings.DisplaySettings.NoteVisible = VbFalse;
        m_reader.settings.DisplaySettings.NoteHeight = 500;
        m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Dawn");
        m_reader.settings.BookmarkSlots.section[0] = QStringLiteral("Part One");
        frmMain *main = openMain();
        QVERIFY(main);

        // Two of the six sections have a title, so the list has two entries.
        QCOMPARE(parts::cmbGoto(main)->count(), 2);
        QCOMPARE(parts::cmbGoto(main)->itemText(1), QStringLiteral("Part Two"));
        QCOMPARE(parts::cmbGoto(main)->currentText(), QStringLiteral("Part One"));
        QCOMPARE(parts::hsbMain(main)->minimum(), 3);
        QCOMPARE(parts::hsbMain(main)->maximum(), 257);
        // The load raises 500 to 700 in the settings themselves, not just on the screen.
        QCOMPARE(m_reader.settings.DisplaySettings.NoteHeight, 700);
        QVERIFY(!parts::mnuView(main, 2)->isChecked());
        // Index 0 of this array has no item, so the count starts at 1. With three sections per
        // page the item with index 3 is the one checked.
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(parts::mnuPara(main, i)->isChecked(), i == 3);
        for (const QAction *item : parts::mnuFont(main))
            QVERIFY(!item->isChecked());
        // Bookmark slot 0 shows as menu item 3, captioned with its section and then its text. Slot
        // 1 was not filled, so item 4 stays hidden.
        QVERIFY(parts::mnuBookMark(main, 3)->isVisible());
        QCOMPARE(parts::mnuBookMark(main, 3)->text(), QStringLiteral("Part One Dawn"));
        QVERIFY(!parts::mnuBookMark(main, 4)->isVisible());
        // The separators of the menus draw as lines, with no caption to show as a heading.
        for (const QList<QAction *> &menu : {parts::mnuFile(main), parts::mnuView(main), parts::mnuTools(main),
                                             parts::mnuBookMark(main), parts::mnuHelp(main)})
            for (const QAction *item : menu)
                if (item && item->isSeparator())
                    QVERIFY2(item->text().isEmpty(), qPrintable(item->objectName()));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(main->frameGeometry().topLeft(), screen.topLeft());
        // The products are cut to whole pixels, not rounded: a screen 1366 wide gives 1338.68 and
        // so 1338.
        QCOMPARE(main->frameGeometry().width(), int(0.98 * screen.width()));
        QCOMPARE(main->frameGeometry().height(), int(0.95 * screen.height()));
        QCOMPARE(parts::txtMain(main)->font().pointSize(), 12);
        QCOMPARE(parts::txtMain(main)->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    // Four sections are on the page. Their own pages are 3, 3, 4 and 5, yet the caption ends at 6:
    // the range runs to the page of the section that follows the last one shown, here section 5.
    void firstPageIsComposedWithItsCaption()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part One  pp.3-6"));
        // A blank line follows the last section as well as those between, so the text ends with
        // two line breaks.
        QCOMPARE(parts::txtMain(main)->text(),
                 QStringLiteral("The first word of unity.\r\n\r\nSecond: unity in the "
                                "middle.\r\n\r\nThird section.\r\n\r\nFourth section.\r\n\r\n"));
        QCOMPARE(main->place()->current(), 1);
        QVERIFY(m_reader.answersAsUsual());
    }

    // Next moves the first section shown from 1 to 2, not on by the four sections of a page.
    // Sections 2 to 5 are then shown and section 6 follows on page 9, hence pp.3-9; section 2 has
    // no title, so the caption names none. At either end of the book the buttons stay where they
    // are and say nothing.
    void nextButtonMovesThePageByOneSection()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(main->place()->current(), 2);
        QVERIFY(parts::txtMain(main)->text().startsWith(QStringLiteral("Second: unity")));
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan  pp.3-9"));
        parts::datMain(main)->lastButton()->click();
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(main->place()->current(), 6);
        QCOMPARE(main->windowTitle(), QStringLiteral("The Trevokan - Section: Part Two  p.9"));
        parts::datMain(main)->firstButton()->click();
        parts::datMain(main)->previousButton()->click();
        QCOMPARE(main->place()->current(), 1);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void findTextIsHighlightedButNotAtTheFirstCharacter()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        parts::txtFind(main)->setText(QStringLiteral("UNITY"));
        // The page was composed before the find text was set, so it is written again to get the
        // highlight. The words before the first match, "The first word of ", are 18 characters
        // long, which makes 18 its start counted from zero; the letter case differs and does not
        // matter.
        main->WriteTextToScreen();
        QCOMPARE(parts::txtMain(main)->SelStart(), 18);
        QCOMPARE(parts::txtMain(main)->SelText(), QStringLiteral("unity"));
        // On the last page the text begins with the find text: nothing is selected.
        parts::txtMain(main)->setSelStart(0);
        parts::datMain(main)->lastButton()->click();
        QCOMPARE(parts::txtMain(main)->SelLength(), 0);
    }

    void typedNoteIsInTheFileAfterAMove()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        parts::txtNote(main)->setFocus();
        parts::txtNote(main)->selectAll();
        // The selection made before is replaced by the first key, so the note is just what is
        // typed.
        QTest::keyClicks(parts::txtNote(main), "A note of mine");
        // Moving away is what stores the note: it is read from the book's file itself under
        // section 1, while the pane already shows section 2, which has none.
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(fixture::readNote(m_reader.book, 1).toString(), QStringLiteral("A note of mine"));
        QVERIFY(parts::txtNote(main)->text().isEmpty());
        parts::datMain(main)->previousButton()->click();
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral("A note of mine"));
    }

    void emptyQueryResultReturnsToTheWholeBook()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        // Leaves the first section, so that the return to it after the empty query can be seen.
        parts::datMain(main)->nextButton()->click();
        parts::cmdQuery(main, 0)->click();
        frmQuery *query = main->queryWindow();
        QVERIFY(query);
        query->txtQuery[0]->setText(QStringLiteral("zebra"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral(
                     "There were no paragraphs with the text you chose. Try other text, or less text.")});
        // Two states that differ here: the place shows the whole book again, while the window
        // still counts as being in query mode. The caption depends on the second.
        QVERIFY(main->place()->isWholeBook());
        QVERIFY(main->queryMode());
        QCOMPARE(main->place()->current(), 1);
        // The whole book from its first page, in a query's caption: one page number.
        QVERIFY2(main->windowTitle().endsWith(QStringLiteral("p.3")), qPrintable(main->windowTitle()));
    }

    void closingSavesTheSettingsOnce()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        // Each of these changes a setting only in the running program; the file is read after Exit
        // to see that closing wrote them. The note pane was visible, so one trigger of its item
        // turns it off.
        parts::mnuPara(main, 7)->trigger();
        parts::mnuView(main, 2)->trigger();
        parts::mnuFile(main, 4)->trigger(); // E&xit
        QVERIFY(!main->isVisible());
        QSettings saved(m_reader.settingsFile, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("Settings/ParagraphsPerPage")).toString(), QStringLiteral("7"));
        QCOMPARE(saved.value(QStringLiteral("Settings/ViewNote")).toString(), QStringLiteral("False"));
        QCOMPARE(saved.value(QStringLiteral("Settings/NoteHeight")).toString(), QStringLiteral("700"));

        // A second close finds the window unloaded and writes nothing more.
        QFile::remove(m_reader.settingsFile);
        // The file was removed just before, so one that exists afterwards could only come from
        // this second close.
        main->close();
        QVERIFY(!QFile::exists(m_reader.settingsFile));
    }

    void recordButtonsAfterAMissedFindAreNoFailedSearch()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        parts::txtFind(main)->setText(QStringLiteral("zebra"));
        parts::cmdFind(main, FindFrame::FindFirstButton)->click();
        // The first message comes twice from a single click, and the third ends the search. The
        // list must match in order and in number.
        const QStringList told{QStringLiteral("No more text found with your attributes."),
                               QStringLiteral("No more text found with your attributes."),
                               QStringLiteral("There were no more paragraphs found containing your search text.")};
        QCOMPARE(m_reader.platform->messageTexts(), told);
        // The find text is still in its box, but moving by the record buttons is no search: the
        // messages stay the same three and the last section is reached.
        parts::datMain(main)->nextButton()->click();
        parts::datMain(main)->lastButton()->click();
        QCOMPARE(m_reader.platform->messageTexts(), told);
        QCOMPARE(main->place()->current(), 6);
    }

    void menuArraysKeepTheirIndicesInTheirMenus_data()
    {
        // The size is the highest index plus one; the last column lists the indices that hold a
        // null pointer. A new menu item needs its enumerator and its place in the menu to agree
        // with these rows.
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("empty");
        QTest::addRow("File") << QStringLiteral("mnuFile") << frmMain::FileExit + 1 << QList<int>{};
        QTest::addRow("Edit") << QStringLiteral("mnuEdit") << frmMain::EditCopy + 1 << QList<int>{};
        QTest::addRow("View") << QStringLiteral("mnuView") << frmMain::ViewFontSize + 1 << QList<int>{};
        QTest::addRow("Sections per page") << QStringLiteral("mnuPara") << 11 << QList<int>{0};
        QTest::addRow("Font Size") << QStringLiteral("mnuFont") << 5 << QList<int>{};
        QTest::addRow("Tools") << QStringLiteral("mnuTools") << frmMain::ToolsFeast + 1 << QList<int>{0};
        QTest::addRow("BookMark") << QStringLiteral("mnuBookMark") << frmMain::LastBookmarkItem + 1 << QList<int>{};
        QTest::addRow("Help") << QStringLiteral("mnuHelp") << frmMain::HelpAbout + 1 << QList<int>{};
    }

    void menuArraysKeepTheirIndicesInTheirMenus()
    {
        QFETCH(QString, array);
        QFETCH(int, size);
        QFETCH(QList<int>, empty);
        frmMain *main = openMain();
        QVERIFY(main);
        const QList<QAction *> items = menuArray(main, array);
        // Checked before the loop, which reads the list by index up to this size.
        QCOMPARE(items.size(), size);
        // An index the program leaves without an item holds none; every other
        // holds its item, and the items stand in their menu in index order.
        const QMenu *menu = nullptr;
        // Starts below zero so that an item at the very top of its menu, place 0, passes.
        qsizetype previous = -1;
        for (int i = 0; i < size; ++i) {
            QCOMPARE(items[i] == nullptr, empty.contains(i));
            if (!items[i])
                continue;
            // An action can be held by other objects than a menu, so the first holder that is a
            // menu is looked for. The first item found sets the menu that the rest must share.
            const QList<QObject *> holders = items[i]->associatedObjects();
            const auto held = std::find_if(holders.begin(), holders.end(),
                                           [](QObject *holder) { return qobject_cast<QMenu *>(holder); });
            QVERIFY2(held != holders.end(), qPrintable(items[i]->objectName()));
            if (!menu)
                menu = qobject_cast<QMenu *>(*held);
            QCOMPARE(qobject_cast<QMenu *>(*held), menu);
            // Places need only rise, not follow one another: separators or items outside the array
            // may stand between two of them.
            const qsizetype place = menu->actions().indexOf(items[i]);
            QVERIFY2(place > previous, qPrintable(items[i]->objectName()));
            previous = place;
        }
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
