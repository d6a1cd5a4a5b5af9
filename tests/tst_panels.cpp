// The panels beside the page that hold My Notes, Find All and the note
// search: where they stand, what they leave the page, and how their layout
// is kept from one run to the next.
#include "app/textbox.h"
#include "notes/frmmynotes.h"
#include "notes/frmnotesearch.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "search/frmfindall.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

namespace {

// Thirty sections that all contain the word "lamp", three of them with a note. The tests count on
// both facts when they pick a row in a list.
QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 30; ++id)
        rows.append(fixture::row(id, 2 + id, QStringLiteral("Section %1 tells of a lamp.").arg(id)));
    // The list counts from 0 and the ids from 1, so index 4 is section 5, and likewise 11 and 19
    // are sections 12 and 20.
    rows[4].note = QStringLiteral("A note on section 5.");
    rows[11].note = QStringLiteral("A note on section 12.");
    rows[19].note = QStringLiteral("A note on section 20.");
    return rows;
}

/// Lets the window lay itself out after a panel was shown, hidden or moved.
void laidOut()
{
    // Only layout requests are delivered, to whichever widget they wait for; other posted events
    // stay queued. It is repeated because laying out one widget can ask for another layout.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The widget must lie inside main, as mapTo requires. Places from different parents become
// comparable this way.
QRect inWindow(const QWidget *widget, const QWidget *main)
{
    return {widget->mapTo(main, QPoint(0, 0)), widget->size()};
}

/// Every control of the window below the menu bar, named or not, with where it stands in the window.
QList<std::pair<QString, QRect>> controlPlaces(const frmMain *main)
{
    const QWidget *client = main->centralWidget();
    // findChildren returns only what lies below the central widget, so that widget is entered
    // first by hand.
    QList<std::pair<QString, QRect>> places{{client->objectName(), inWindow(client, main)}};
    for (const QWidget *control : client->findChildren<QWidget *>())
        places.append(
            {QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + control->objectName(),
             inWindow(control, main)});
    // The order is that of the object tree, so two lists are equal only if the same controls stand
    // in the same places in the same order.
    return places;
}

/// A main window's layout as another form of the program would have stored it.
QString foreignLayout(const QString &panelName, int version)
{
    QMainWindow other;
    auto *dock = new QDockWidget(QStringLiteral("Other"), &other);
    // saveState tells docks apart by object name, so the name has to be set before the state is
    // taken.
    dock->setObjectName(panelName);
    // The bottom is a place where no test expects a panel, so a layout wrongly taken over would
    // show.
    other.addDockWidget(Qt::BottomDockWidgetArea, dock);
    // restoreState accepts a state only if it is given the same version number it was saved with.
    return QString::fromLatin1(other.saveState(version).toBase64());
}

} // namespace

// Each test, and each row of a test's data, gets a new book and a new main window from init. A
// test may also end the program and start it again halfway, which replaces the window.
class TestPanels : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Asked for anew each time, because a restart puts another window in its place.
    frmMain *main() const { return m_reader.main.get(); }

    /// Opens a panel by its menu item: "My Notes", "Find All" or "note search".
    QDockWidget *openPanel(const QString &which)
    {
        if (which == QLatin1String("My Notes")) {
            parts::mnuViewMyNotes(main())->trigger();
            return parts::pnlMyNotes(main());
        }
        if (which == QLatin1String("Find All")) {
            main()->findChild<QAction *>(QStringLiteral("mnuToolsFindAll"))->trigger();
            return parts::pnlFindAll(main());
        }
        // Any name other than the two above opens the note search.
        parts::mnuTools(main(), frmMain::ToolsFindNote)->trigger();
        return parts::pnlNoteSearch(main());
    }

    QList<QDockWidget *> panels() const
    {
        return {parts::pnlMyNotes(main()), parts::pnlFindAll(main()), parts::pnlNoteSearch(main())};
    }

    /// Ends the program as the reader does, and starts it again on the settings it saved.
    bool restart()
    {
        parts::mnuFile(main(), frmMain::FileExit)->trigger();
        // A window still visible means the program did not end, so a restart would prove nothing.
        if (main()->isVisible())
            return false;
        // Destroys the window with its panels: pointers to them taken before a restart must be
        // fetched again afterwards.
        m_reader.main.reset();
        // Back to the defaults before loading, so that the next start knows only what the settings
        // file holds, not what was left in memory.
        m_reader.settings = ReaderSettings();
        LoadSettings(SettingsStore(m_reader.settingsFile), m_reader.settings);
        return m_reader.open() && QTest::qWaitForWindowActive(main());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    void init()
    {
        QVERIFY(m_reader.start(book()));
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        // Tests measure places right away, so the first layout has to be finished.
        laidOut();
    }

    // Qt Test calls this after a failed test too, so the next one does not start on its remains.
    void cleanup() { m_reader.stop(); }

    void aPanelNeverCoversThePageOrTheNote_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("onTheLeft");
        QTest::addRow("My Notes") << QStringList{QStringLiteral("My Notes")} << false;
        QTest::addRow("Find All") << QStringList{QStringLiteral("Find All")} << false;
        QTest::addRow("the note search") << QStringList{QStringLiteral("note search")} << false;
        QTest::addRow("My Notes and Find All, tabbed")
            << QStringList{QStringLiteral("My Notes"), QStringLiteral("Find All")} << false;
        // The order matters: the last panel opened is the one checked for its side and, when
        // tabbed, for being in front.
        QTest::addRow("all three, moved to the left")
            << QStringList{QStringLiteral("My Notes"), QStringLiteral("Find All"), QStringLiteral("note search")}
            << true;
    }

    void aPanelNeverCoversThePageOrTheNote()
    {
        QFETCH(QStringList, opened);
        QFETCH(bool, onTheLeft);
        // Measured with all panels closed, for the comparison at the end.
        const int pageWidth = parts::txtMain(main())->width();
        QDockWidget *last = nullptr;
        for (const QString &which : opened) {
            last = openPanel(which);
            if (onTheLeft)
                main()->addDockWidget(Qt::LeftDockWidgetArea, last);
        }
        laidOut();
        QVERIFY(last->isVisible());
        QVERIFY(!last->isFloating());
        QCOMPARE(main()->dockWidgetArea(last), onTheLeft ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea);
        // Opened one after another, they share one place, the last in front.
        if (opened.size() > 1 && !onTheLeft) {
            // My Notes comes first in each row that opens several panels, so it must share the
            // place of the last one.
            QVERIFY(main()->tabifiedDockWidgets(last).contains(parts::pnlMyNotes(main())));
            const auto *tabs = main()->findChild<QTabBar *>();
            QVERIFY(tabs && tabs->isVisible());
            QCOMPARE(tabs->tabText(tabs->currentIndex()), last->windowTitle());
        }

        // The page, the bar and the note are laid out in what the panels leave them.
        const QRect client = inWindow(main()->centralWidget(), main());
        // Collects the space in use: the visible panels and their tab bars, which lie outside the
        // panels' own rectangles. A docked panel is a child of the main window, so its geometry is
        // already in window coordinates.
        QList<QRect> taken;
        for (const QDockWidget *panel : panels())
            if (panel->isVisible())
                taken.append(panel->geometry());
        for (const QTabBar *tabs : main()->findChildren<QTabBar *>())
            if (tabs->isVisible())
                taken.append(inWindow(tabs, main()));
        // With an empty list the loop below would compare nothing and pass.
        QVERIFY(!taken.isEmpty());
        for (const QWidget *pane :
             {static_cast<QWidget *>(parts::txtMain(main())), static_cast<QWidget *>(parts::cmdBar(main())),
              static_cast<QWidget *>(parts::txtNote(main()))}) {
            const QRect place = inWindow(pane, main());
            QVERIFY2(client.contains(place), qPrintable(pane->objectName()));
            for (const QRect &panel : taken)
                QVERIFY2(!panel.intersects(place), qPrintable(pane->objectName()));
        }
        // The panel has to take its width from the page, yet leave some of it.
        QVERIFY(parts::txtMain(main())->width() < pageWidth);
        QVERIFY(parts::txtMain(main())->width() > 0);
    }

    void withEveryPanelClosedTheWindowIsAsItWas()
    {
        const QSize size = main()->size();
        const auto before = controlPlaces(main());
        for (const char *which : {"My Notes", "Find All", "note search"})
            openPanel(QLatin1String(which));
        laidOut();
        // Shows that opening the panels moved something; otherwise finding the old places again at
        // the end would mean little.
        QVERIFY(controlPlaces(main()) != before);

        // Each closed another way: its own Close, Esc in it, the panel's close box.
        main()->findChild<frmMyNotes *>()->cmdClose->click();
        QTest::keyClick(main()->findChild<frmFindAll *>()->txtFind, Qt::Key_Escape);
        parts::pnlNoteSearch(main())->close();
        for (const QDockWidget *panel : panels())
            QVERIFY2(!panel->isVisible(), qPrintable(panel->objectName()));
        // The room given up by the panels goes back to the page only with the next layout.
        laidOut();
        QCOMPARE(main()->size(), size);
        QCOMPARE(controlPlaces(main()), before);
    }

    // Row 1 is the second in the list. My Notes lists the notes on sections 5, 12 and 20, so it
    // leads to 12; every section matches "lamp" in Find All, so there it leads to 2.
    void goingToAPlaceKeepsThePanelAndItsRow_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<qint64>("reached");
        QTest::addRow("My Notes") << QStringLiteral("My Notes") << qint64(12);
        QTest::addRow("Find All") << QStringLiteral("Find All") << qint64(2);
    }

    void goingToAPlaceKeepsThePanelAndItsRow()
    {
        QFETCH(QString, which);
        QFETCH(qint64, reached);
        QDockWidget *panel = openPanel(which);
        QTreeView *list = nullptr;
        // Relies on the window holding no Find All form until that panel is opened. In the My
        // Notes case the lookup therefore finds nothing and the list of notes is used.
        if (auto *findAll = main()->findChild<frmFindAll *>()) {
            findAll->txtFind->setText(QStringLiteral("lamp"));
            // The search does not finish within the call that starts it; until it is done the row
            // chosen below may not be there.
            QVERIFY(QTest::qWaitFor([findAll] { return findAll->isSearchDone(); }, 10000));
            list = findAll->lstPlaces;
        } else {
            list = main()->findChild<frmMyNotes *>()->lstNotes;
        }
        // Not the first row, so a list that jumps back to its top is noticed.
        list->setCurrentIndex(list->model()->index(1, 0));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(main()->place()->current(), reached);
        QVERIFY(panel->isVisible());
        QCOMPARE(list->currentIndex().row(), 1);
        // The keyboard stays in the list, for the next row.
        QCOMPARE(QApplication::focusWidget(), list);
    }

    void thePanelsLayoutIsKeptFromOneRunToTheNext()
    {
        const auto firstPlaces = controlPlaces(main());
        QDockWidget *findAll = openPanel(QStringLiteral("Find All"));
        main()->addDockWidget(Qt::LeftDockWidgetArea, findAll);
        main()->resizeDocks({findAll}, {250}, Qt::Horizontal);
        QDockWidget *myNotes = openPanel(QStringLiteral("My Notes"));
        myNotes->setFloating(true);
        myNotes->setGeometry(40, 50, 420, 330);
        laidOut();
        // The places are read back rather than taken from the numbers asked for, since the layout
        // or the window system may grant something else.
        const int width = findAll->width();
        const QRect floating = myNotes->geometry();
        // findAll and myNotes point to destroyed panels from here on, until they are opened again
        // below.
        QVERIFY(restart());

        // Every start opens with the panels closed: the window as it always was.
        laidOut();
        for (const QDockWidget *panel : panels())
            QVERIFY2(!panel->isVisible(), qPrintable(panel->objectName()));
        QCOMPARE(controlPlaces(main()), firstPlaces);
        // Each opens where the reader left it.
        findAll = openPanel(QStringLiteral("Find All"));
        laidOut();
        QCOMPARE(main()->dockWidgetArea(findAll), Qt::LeftDockWidgetArea);
        QVERIFY(!findAll->isFloating());
        QCOMPARE(findAll->width(), width);
        myNotes = openPanel(QStringLiteral("My Notes"));
        QVERIFY(myNotes->isFloating());
        QCOMPARE(myNotes->geometry(), floating);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void aLayoutThatCannotBeUsedIsIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addRow("not Base64") << QStringLiteral("this is <no> layout!");
        QTest::addRow("noise") << QString::fromLatin1(QByteArray("\x01\x02 no window wrote this").toBase64());
        // Only a marker: a real layout can be had from a running window alone, so the test makes
        // the shortened one itself.
        QTest::addRow("cut short") << QStringLiteral("cut short");
        QTest::addRow("of another form") << foreignLayout(QStringLiteral("pnlMyNotes"), 7);
    }

    void aLayoutThatCannotBeUsedIsIgnored()
    {
        QFETCH(QString, stored);
        const auto firstPlaces = controlPlaces(main());
        if (stored == QLatin1String("cut short")) {
            // A real layout, floating My Notes, with its second half lost.
            openPanel(QStringLiteral("My Notes"))->setFloating(true);
            // Ending the program stores its layout, and the restart loads it into the fixture's
            // settings, where it can be read.
            QVERIFY(restart());
            const QByteArray whole = QByteArray::fromBase64(m_reader.settings.PanelLayout.toLatin1());
            QVERIFY(whole.size() > 20);
            // The bytes are halved and then encoded again, so the text is still valid Base64 and
            // only the layout in it is incomplete: of 200 bytes the first 100 remain.
            stored = QString::fromLatin1(whole.left(whole.size() / 2).toBase64());
        }
        // The program has to end before the setting is written, or its own saving on exit could
        // replace the damaged layout.
        parts::mnuFile(main(), frmMain::FileExit)->trigger();
        m_reader.main.reset();
        {
            SettingsStore store(m_reader.settingsFile);
            store.write(QStringLiteral("PanelLayout"), stored);
            // The store is written out and closed at the end of this block, before the file is
            // read again.
            QVERIFY(store.sync());
        }
        m_reader.settings = ReaderSettings();
        LoadSettings(SettingsStore(m_reader.settingsFile), m_reader.settings);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        laidOut();
        // The window must look as it did before, as though no layout had been stored.
        QCOMPARE(controlPlaces(main()), firstPlaces);

        // The panels open in their first places: at the right of the page, tabbed together.
        QDockWidget *myNotes = openPanel(QStringLiteral("My Notes"));
        QDockWidget *findAll = openPanel(QStringLiteral("Find All"));
        laidOut();
        QVERIFY(!myNotes->isFloating());
        QCOMPARE(main()->dockWidgetArea(myNotes), Qt::RightDockWidgetArea);
        QVERIFY(main()->tabifiedDockWidgets(findAll).contains(myNotes));
        // A layout that is of no use is passed over without a message to the reader.
        QVERIFY(m_reader.platform->messages.isEmpty());
    }
};

// The tests create widgets in this very process, so they need a full QApplication.
QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
