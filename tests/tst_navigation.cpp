// Moving through the book: scroll bar, part list, go-to-page dialog, and the
// main window's layout, splitter bar, menus and temporary window.
#include "app/apptitle.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "reader/datacontrol.h"
#include "reader/frmgoto.h"
#include "reader/frmmain.h"
#include "reader/frmtempwindow.h"
#include "reader/pagenavigation.h"
#include "reader/readingplace.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

/// Pages 3 to 257 with a section each, two on page 3, none on page 40 and
/// none on pages 100 to 110; "Part Two" begins on page 120.
QList<BookRow> fixtureRows()
{
    // Ids run without a gap from 1 to 244: two rows on page 3, then one for each of the 242 pages
    // from 4 to 257 that are not skipped.
    QList<BookRow> rows;
    int id = 1;
    rows.append(fixture::row(id++, 3, QStringLiteral("Part One"), QStringLiteral("Opening of page 3.")));
    rows.append(fixture::row(id++, 3, QStringLiteral("Second on page 3.")));
    for (int page = 4; page <= 257; ++page) {
        // Skipped before id++ is reached, so the pages have holes while the ids have none. The
        // tests count on these holes: one missing page has a near neighbour, eleven in a row do
        // not.
        if (page == 40 || (page >= 100 && page <= 110))
            continue;
        const QString body = QStringLiteral("Section on page %1.").arg(page);
        // Only the chosen branch is evaluated, so id goes up once per page.
        rows.append(page == 120 ? fixture::row(id++, page, QStringLiteral("Part Two"), body)
                                : fixture::row(id++, page, body));
    }
    return rows;
}

// Asks the reading place for its row, so a test sees the section really reached and not what the
// scroll bar or a list displays.
int pageShown(frmMain *main) { return main->place()->row().page; }

} // namespace

// Each test gets a reader started and opened afresh on the same rows, so it begins on page 3 with
// no messages left from the test before. The helpers drive the window's own controls, and the
// checks then read the reading place, the settings, the recorded messages and the twips geometry.
class TestNavigation : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Fetched from the fixture at each call, because init() opens the window again for each test
    // and a pointer kept across tests would go stale.
    frmMain *main() const { return m_reader.main.get(); }

    // Plays a drag in three steps whose order matters: QAbstractSlider emits sliderMoved only
    // while the slider is down, and sliderReleased only when it goes from down to up. Setting the
    // value alone would skip both signals.
    void releaseScrollBarAt(int value)
    {
        QScrollBar *bar = parts::hsbMain(main());
        bar->setSliderDown(true);
        bar->setSliderPosition(value);
        bar->setSliderDown(false);
    }

    // The height is in twips from the bar's own top edge, negative above it. A move passes
    // NoButton as the button and the held one in buttons, as Qt does for real moves. sendEvent
    // delivers at once, so the caller can check the result on the next line.
    void sendBarMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int yTwips)
    {
        const QPointF at(10, twips::toPixels(yTwips));
        QMouseEvent event(type, at, parts::cmdBar(main())->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(parts::cmdBar(main()), &event);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    // Runs before each test; a failed check here makes QTest skip the test itself. The book must
    // be written before it is opened, and the window exposed before geometry and focus mean
    // anything.
    void init()
    {
        QVERIFY(m_reader.start(fixtureRows()));
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowExposed(main()));
        // The clipboard belongs to the whole application and outlives a test, and
        // copyNeedsTwoCharacters() expects to find it empty.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup() { m_reader.stop(); }

    void scrollBarFindsThePageOrTheNextOneSilently_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("page"); // page shown afterwards; the first page when nothing moved
        QTest::addRow("a page with a section") << 57 << 57;
        QTest::addRow("no section on 40, one on 41") << 40 << 41;
        // Pages 101 to 110 are empty, so 111 is the tenth page after the one asked for and is
        // still reached.
        QTest::addRow("the tenth following page is tried") << 101 << 111;
        // Page 100 and the ten after it, 101 to 110, are all empty. The search ends one page short
        // of 111, and the first page stays.
        QTest::addRow("eleven pages without a section change nothing") << 100 << 3;
        QTest::addRow("the page before the gap") << 99 << 99;
        QTest::addRow("the last page") << 257 << 257;
    }

    void scrollBarFindsThePageOrTheNextOneSilently()
    {
        QFETCH(int, value);
        QFETCH(int, page);
        releaseScrollBarAt(value);
        QCOMPARE(pageShown(main()), page);
        QVERIFY(m_reader.platform->messages.isEmpty());
        QVERIFY(m_reader.answersAsUsual());
        QVERIFY(parts::cmdLocate(main())->isHidden());
    }

    void indicatorShowsThePageWhileDragging()
    {
        QScrollBar *bar = parts::hsbMain(main());
        bar->setSliderDown(true);
        // Page 40 has no section. While the slider is held the indicator names the page asked for
        // and the text stays on page 3; only the release looks for a section and finds it on 41.
        bar->setSliderPosition(40);
        QVERIFY(parts::cmdLocate(main())->isVisible());
        QCOMPARE(parts::cmdLocate(main())->text(), QStringLiteral("Page  40"));
        QCOMPARE(pageShown(main()), 3);
        bar->setSliderDown(false);
        QVERIFY(parts::cmdLocate(main())->isHidden());
        QCOMPARE(pageShown(main()), 41);

        // Taken and let go where it was: no page moves, and the indicator goes all the same.
        bar->setSliderDown(true);
        // The detour through 60 is needed: setSliderPosition() does nothing when the position is
        // unchanged, so going straight to 40 would not bring up the indicator.
        bar->setSliderPosition(60);
        QVERIFY(parts::cmdLocate(main())->isVisible());
        bar->setSliderPosition(40);
        bar->setSliderDown(false);
        QVERIFY(parts::cmdLocate(main())->isHidden());
        QCOMPARE(pageShown(main()), 41);
    }

    void scrollBarInAQuerySaysSo()
    {
        QVERIFY(main()->place()->takeQuery(Criteria::like(BookField::Body, QStringLiteral("*page 5*"))));
        releaseScrollBarAt(60);
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Please press the UnQuery button to return all the paragraphs back "
                                            "before using this tool.")});
        // Indexing is in range here because the comparison above returns from the test unless
        // there is exactly one message.
        QCOMPARE(m_reader.platform->messages[0].style, int(MsgStyle::Information));
    }

    void partListJumpsToThePart()
    {
        parts::cmbGoto(main())->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(),
        // so the test emits it itself after setting the index.
        Q_EMIT parts::cmbGoto(main())->activated(1);
        QCOMPARE(pageShown(main()), 120);
        QCOMPARE(main()->place()->row().roman, QStringLiteral("Part Two"));

        // Tells the window that a query has begun without taking one. The choice of the first part
        // must then be refused, leaving page 120 in place.
        main()->queryStarted();
        parts::cmbGoto(main())->setCurrentIndex(0);
        Q_EMIT parts::cmbGoto(main())->activated(0);
        QCOMPARE(pageShown(main()), 120);
        QCOMPARE(
            m_reader.platform->messageTexts(),
            QStringList{QStringLiteral("You can't use this tool in a query. Press the UnQuery button if need be.")});
        QCOMPARE(m_reader.platform->messages[0].style, int(MsgStyle::Exclamation));
    }

    void gotoDialogChecksTheNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page"); // 0: refused with the range message
        QTest::addRow("below the first page") << QStringLiteral("2") << 0;
        QTest::addRow("zero") << QStringLiteral("0") << 0;
        QTest::addRow("above the last page") << QStringLiteral("258") << 0;
        QTest::addRow("letters only") << QStringLiteral("abc") << 0;
        QTest::addRow("negative") << QStringLiteral("-5") << 0;
        QTest::addRow("the first page") << QStringLiteral("3") << 3;
        QTest::addRow("the last page") << QStringLiteral("257") << 257;
        QTest::addRow("blanks around") << QStringLiteral(" 45 ") << 45;
        // 40 lies within the range and passes the check; the search for the next section then
        // leads to 41, as it does with the scroll bar.
        QTest::addRow("a page without a section") << QStringLiteral("40") << 41;
        // The number at the start counts and the rest is dropped, whereas text with no number at
        // the start is refused.
        QTest::addRow("text after the number") << QStringLiteral("45abc") << 45;
        QTest::addRow("quotes after the number") << QStringLiteral("45' OR '1'='1") << 45;
    }

    void gotoDialogChecksTheNumber()
    {
        QFETCH(QString, typed);
        QFETCH(int, page);
        parts::mnuTools(main(), 4)->trigger();
        auto *dialog = main()->findChild<frmGoto *>(QStringLiteral("frmGoto"));
        QVERIFY(dialog);
        // One entry for each page from 3 to 257, which is 257 - 3 + 1 = 255. Pages without a
        // section are listed too.
        QCOMPARE(dialog->cmbPage->count(), 255);
        QCOMPARE(dialog->cmbPage->currentText(), QStringLiteral("3"));
        dialog->cmbPage->setEditText(typed);
        dialog->cmdGoto[0]->click();
        QVERIFY(m_reader.answersAsUsual());
        // A refused number leaves the dialog open for another try, so this branch has to close it
        // with the second button. An accepted one closes it by itself.
        if (page == 0) {
            QCOMPARE(m_reader.platform->messageTexts(),
                     QStringList{QStringLiteral("Please enter or choose a number between 3 and 257")});
            QVERIFY(dialog->isVisible());
            QCOMPARE(pageShown(main()), 3);
            dialog->cmdGoto[1]->click();
        } else {
            QVERIFY(m_reader.platform->messages.isEmpty());
            QCOMPARE(pageShown(main()), page);
        }
        // The dialog must be gone from the window's children, not merely hidden. That may need a
        // turn of the event loop, hence the retry.
        QTRY_VERIFY(!main()->findChild<frmGoto *>(QStringLiteral("frmGoto")));
    }

    void gotoDialogStaysInFrontWithABeep()
    {
        parts::mnuTools(main(), 4)->trigger();
        auto *dialog = main()->findChild<frmGoto *>(QStringLiteral("frmGoto"));
        QVERIFY(dialog);
        dialog->activateWindow();
        // Activation arrives through the window system. Without waiting for the dialog to have the
        // focus first, activating the main window might be no change at all and cause no beep.
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        main()->activateWindow();
        QTRY_COMPARE(m_reader.platform->beeps, 1);
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        dialog->cmdGoto[1]->click();
    }

    void layoutFollowsTheWindowSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("noteShown");
        QTest::addRow("large, note shown") << QSize(1000, 700) << true;
        QTest::addRow("large, note hidden") << QSize(1000, 700) << false;
        QTest::addRow("small, note shown") << QSize(400, 300) << true;
        QTest::addRow("tiny, note shown") << QSize(70, 70) << true;
    }

    void layoutFollowsTheWindowSize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, noteShown);
        if (!noteShown)
            parts::mnuView(main(), 2)->trigger();
        // Read before the resize, since a frame whose new height would be negative keeps this one.
        const int hiddenBefore = twips::height(parts::famHidden(main()));
        main()->resize(size);
        QCoreApplication::processEvents();
        frmMain *m = main();
        const int minimum = twips::toPixels(1000);
        QVERIFY(m->frameGeometry().width() >= minimum && m->frameGeometry().height() >= minimum);

        const int innerWidth = twips::fromPixels(m->centralWidget()->width());
        const int innerHeight = twips::fromPixels(m->centralWidget()->height());
        const int famTop = innerHeight - 1095 - 50;
        QCOMPARE(twips::top(parts::famTextToLookFor(m)), famTop);
        for (QWidget *frame :
             std::initializer_list<QWidget *>{parts::famMove(m), parts::famQuery(m), parts::famGoTo(m)})
            QCOMPARE(twips::top(frame), famTop);
        QCOMPARE(twips::left(parts::famMove(m)), 3570);
        QCOMPARE(twips::width(parts::famQuery(m)), 1110);
        QCOMPARE(twips::left(parts::famGoTo(m)), 7920);
        QCOMPARE(twips::width(parts::famHidden(m)), innerWidth);
        // Negative once the inner height falls below 1195 twips. For an inner height of 9000,
        // famTop is 7855 and this is 7805.
        const int hidden = innerHeight - 1095 - 100;
        // A negative height is refused: the frame keeps the one it had.
        QCOMPARE(twips::height(parts::famHidden(m)), hidden >= 0 ? hidden : hiddenBefore);
        QCOMPARE(twips::left(parts::txtMain(m)), 50);
        QCOMPARE(twips::top(parts::txtMain(m)), 150);
        QCOMPARE(twips::width(parts::txtMain(m)), std::max(innerWidth - 100, 0));
        // Checked in both cases: a hidden note pane keeps its height and is only moved out of
        // sight.
        QCOMPARE(twips::height(parts::txtNote(m)), 700);
        if (noteShown) {
            // Above the text 150, for the bar 195, for the note 700 and below it 75 make 1120 in
            // all. With a hidden frame of 7805 the text gets 6685, the bar starts at 6835 and the
            // note at 7030, ending at 7730. Below 1120 there is no room for the text, and only the
            // note's left edge is checked.
            const int mainHeight = hidden - 225 - 700 - 195;
            if (mainHeight >= 0) {
                QCOMPARE(twips::height(parts::txtMain(m)), mainHeight);
                QCOMPARE(twips::top(parts::txtNote(m)), 150 + mainHeight + 195);
                QCOMPARE(twips::top(parts::cmdBar(m)), 150 + mainHeight);
                // Below the note pane: a margin of 75 twips inside the frame.
                QCOMPARE(hidden - (twips::top(parts::txtNote(m)) + 700), 75);
            }
            QCOMPARE(twips::left(parts::txtNote(m)), 50);
        } else {
            // Without the note and the bar the text takes their 895 twips as well, leaving just
            // the 150 above and 75 below. Both are parked far to the left of the window.
            QCOMPARE(twips::height(parts::txtMain(m)), hidden - 225);
            QCOMPARE(twips::left(parts::txtNote(m)), -20000);
            QCOMPARE(twips::left(parts::cmdBar(m)), -20000);
        }
    }

    void noteWindowItemKeepsTheHeight()
    {
        // Set behind the window's back, so the pane on screen still has its old height. Hiding
        // must not write that old height into the setting, and showing must lay the pane out from
        // the setting.
        m_reader.settings.DisplaySettings.NoteHeight = 1234;
        parts::mnuView(main(), 2)->trigger();
        QVERIFY(!parts::mnuView(main(), 2)->isChecked());
        QCOMPARE(m_reader.settings.DisplaySettings.NoteVisible, VbFalse);
        parts::mnuView(main(), 2)->trigger();
        QVERIFY(parts::mnuView(main(), 2)->isChecked());
        QCOMPARE(twips::height(parts::txtNote(main())), 1234);
    }

    void barReleaseLimitsTheNoteHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dragBy"); // twips, downwards
        QTest::addColumn<QString>("limit");
        QTest::addRow("dragged up a little") << QSize(900, 800) << -600 << "none";
        QTest::addRow("dragged far down") << QSize(900, 800) << 5000 << "lower";
        QTest::addRow("dragged far up") << QSize(900, 800) << -20000 << "upper";
        QTest::addRow("a frame lower than 1000 twips") << QSize(900, 140) << 0 << "upper";
    }

    void barReleaseLimitsTheNoteHeight()
    {
        QFETCH(QSize, size);
        QFETCH(int, dragBy);
        QFETCH(QString, limit);
        main()->resize(size);
        QCoreApplication::processEvents();
        frmMain *m = main();
        // Taken before the press, because the drag moves the bar and the expected height is
        // counted from where it stood.
        const int barTop = twips::top(parts::cmdBar(m));
        sendBarMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50);
        sendBarMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, dragBy);
        // The pointer moves by whole pixels.
        const int moved = twips::fromPixels(twips::toPixels(dragBy));
        // The bar's top follows the pointer; the height on the press is not subtracted. With a
        // frame of 10000 and a note of 700 the bar stands at 9030, so a drag by -600 gives 10000 -
        // 150 - 8430 = 1420.
        const int dragged = twips::height(parts::famHidden(m)) - 150 - (barTop + moved);
        // During the drag the setting takes the raw height, even a negative one, held only to the
        // range of 16 bits. The limits of 500 come with the release.
        QCOMPARE(int(m_reader.settings.DisplaySettings.NoteHeight), std::clamp(dragged, -32768, 32767));
        sendBarMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0);

        const int hidden = twips::height(parts::famHidden(m));
        // The order of the two limits matters when the frame is lower than 1000 twips. In a frame
        // of 900 the height is first raised to 500 and then cut to 400.
        int expected = std::max(dragged, 500);
        if (expected > hidden - 500)
            expected = hidden - 500;
        QCOMPARE(int(m_reader.settings.DisplaySettings.NoteHeight), expected);
        // Makes sure that the row really reaches the limit it is named for; otherwise a change in
        // the layout could leave that limit untested.
        if (limit == QLatin1String("lower"))
            QCOMPARE(expected, 500);
        if (limit == QLatin1String("upper"))
            QCOMPARE(expected, hidden - 500);
        if (size.height() < 200) {
            // The upper limit comes last and wins, below 500.
            QVERIFY(hidden < 1000);
            QVERIFY(expected < 500);
        }
        // hasFocus() is false for a widget in a window that is not active, so the focus is
        // demanded only when the main window is active.
        QVERIFY(parts::txtNote(m)->hasFocus() || !m->isActiveWindow());
    }

    void barShowsItsSizingArrowOnHoverAfterADrag()
    {
        frmMain *m = main();
        QCOMPARE(parts::cmdBar(m)->cursor().shape(), Qt::SizeVerCursor);
        sendBarMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50);
        sendBarMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, -300);
        sendBarMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, -300);
        QCOMPARE(parts::cmdBar(m)->cursor().shape(), Qt::ArrowCursor);
        // The pointer passes over the bar again, no button held.
        QTest::mouseMove(parts::cmdBar(m), QPoint(20, 2));
        QTest::mouseMove(parts::cmdBar(m), QPoint(30, 3));
        QTRY_COMPARE(parts::cmdBar(m)->cursor().shape(), Qt::SizeVerCursor);
    }

    void rightClickOnTheBarOnlyFocusesTheNote()
    {
        frmMain *m = main();
        // A disabled widget cannot take the focus. It is put here first so that finding it in the
        // note at the end proves that the click moved it.
        parts::txtFind(m)->setEnabled(true);
        parts::txtFind(m)->setFocus();
        const int height = m_reader.settings.DisplaySettings.NoteHeight;
        const int barTop = twips::top(parts::cmdBar(m));
        sendBarMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 50);
        sendBarMouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 800);
        sendBarMouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 800);
        QCOMPARE(int(m_reader.settings.DisplaySettings.NoteHeight), height);
        QCOMPARE(twips::top(parts::cmdBar(m)), barTop);
        QTRY_VERIFY(parts::txtNote(m)->hasFocus());
    }

    void copyNeedsTwoCharacters()
    {
        frmMain *m = main();
        parts::txtMain(m)->select(0, 1);
        parts::mnuEdit(m, 0)->trigger();
        QCOMPARE(m_reader.platform->messageTexts(), QStringList{QStringLiteral("Please highlight some text first")});
        QCOMPARE(m_reader.platform->messages[0].caption, AppTitle);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

        // Ctrl+C belongs to the window: it copies the page's selection with the focus in the note.
        parts::txtMain(m)->select(0, 7);
        parts::txtNote(m)->setFocus();
        QTest::keyClick(parts::txtNote(m), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Opening"));
        // Still the one message from the refused copy: the second copy added none.
        QCOMPARE(m_reader.platform->messages.size(), 1);
    }

    void copyKeepsTheLineBreaksOfThePage()
    {
        frmMain *m = main();
        // 18 characters of text and two line breaks of two characters each make 22, so a selection
        // is counted in the text with its \r\n pairs.
        parts::txtMain(m)->select(0, 22);
        parts::mnuEdit(m, 0)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Opening of page 3.\r\n\r\n"));
    }

    void sectionsPerPageShortcuts()
    {
        frmMain *m = main();
        QTest::keyClick(m, Qt::Key_F11, Qt::ShiftModifier);
        QCOMPARE(m_reader.settings.DisplaySettings.SectionsPerPage, 10);
        // Each section on the page ends with an empty line, so counting these counts the sections.
        QCOMPARE(parts::txtMain(m)->text().count(QStringLiteral("\r\n\r\n")), 10);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(parts::mnuPara(m, i)->isChecked(), i == 10);
        QTest::keyClick(m, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(m_reader.settings.DisplaySettings.SectionsPerPage, 1);
        QCOMPARE(m->windowTitle(), QStringLiteral("The Trevokan - Section: Part One  p.3"));
    }

    void fontSizeItemsCheckExactlyOne()
    {
        frmMain *m = main();
        // Two sizes are chosen in turn, so that the check mark of the first has to go when the
        // second is set.
        parts::mnuFont(m, 2)->trigger();
        parts::mnuFont(m, 4)->trigger();
        QCOMPARE(m_reader.settings.DisplaySettings.FontSize, 30);
        QCOMPARE(parts::txtMain(m)->font().pointSize(), 30);
        QCOMPARE(parts::txtNote(m)->font().pointSize(), 30);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(parts::mnuFont(m, i)->isChecked(), i == 4);
    }

    void temporaryWindowHoldsASnapshot()
    {
        frmMain *m = main();
        parts::mnuView(m, 0)->trigger();
        auto *window = m->findChild<frmTempWindow *>(QStringLiteral("frmTempWindow"));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Temporary Window"));
        const QString snapshot = parts::txtMain(m)->text();
        QCOMPARE(window->txtTempWindow->text(), snapshot);
        QCOMPARE(window->txtTempWindow->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));

        parts::datMain(m)->nextButton()->click();
        // The main window has moved on to the next page, and the text here must not follow it.
        QCOMPARE(window->txtTempWindow->text(), snapshot);

        window->txtTempWindow->select(0, 1);
        window->cmdTemp[1]->click();
        QCOMPARE(m_reader.platform->messageTexts(), QStringList{QStringLiteral("Please highlight some test first")});
        QVERIFY(m_reader.platform->messages[0].caption.isEmpty());

        window->cmdTemp[2]->click();
        // The button and the key together put the whole text on the clipboard. The text is
        // compared again afterwards because Return must not type a line break over the selection.
        QTest::keyClick(window->txtTempWindow, Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text(), snapshot);
        QCOMPARE(window->txtTempWindow->text(), snapshot);

        // Choosing the item again replaces the window with the page shown now.
        parts::mnuView(m, 0)->trigger();
        // Waits until one window is left before looking it up again; the old pointer must not be
        // used after the replacement.
        QTRY_COMPARE(m->findChildren<frmTempWindow *>().size(), 1);
        window = m->findChild<frmTempWindow *>(QStringLiteral("frmTempWindow"));
        QCOMPARE(window->txtTempWindow->text(), parts::txtMain(m)->text());
        QVERIFY(window->txtTempWindow->text() != snapshot);

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!m->findChild<frmTempWindow *>(QStringLiteral("frmTempWindow")));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
