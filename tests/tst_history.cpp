// Back and Forward: every jump can be returned from, as in a web browser;
// stepping through the book with the record buttons is no jump.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "notes/frmmynotes.h"
#include "notes/frmnotesearch.h"
#include "notes/notesmodel.h"
#include "reader/datacontrol.h"
#include "reader/findframe.h"
#include "reader/frmgoto.h"
#include "reader/frmmain.h"
#include "reader/navigationhistory.h"
#include "reader/queryframe.h"
#include "reader/readingplace.h"
#include "search/frmfindall.h"
#include "search/frmheaders.h"
#include "search/frmquery.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Drives the reader's real main window through its jumps and checks where Back and Forward then
// lead. jump() performs a named kind of jump and returns the section it must reach, while
// partOfTheWindow() hands out a widget that is to receive keys or mouse presses. Both act on the
// window held by m_reader, which init() starts anew with this book before each test, so a test
// begins at section 1 with an empty history. Section n stands on page n + 2, the word "lantern" is
// in section 20 alone and the one note belongs to section 25; the targets in jump() rest on these
// three facts.
QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 30; ++id)
        rows.append(fixture::row(id, 2 + id, QStringLiteral("Section %1 of the book.").arg(id)));
    rows[19].body = QStringLiteral("Section 20 speaks of a lantern.");
    rows[24].note = QStringLiteral("A note on section 25.");
    return rows;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private:
    // Shared by the whole class, but its main window is replaced for each test and each data row.
    // Tests therefore go through main() each time and keep no pointer to the window or its parts
    // from one test to the next.
    ReaderFixture m_reader;

    frmMain *main() const { return m_reader.main.get(); }
    qint64 shown() const { return main()->place()->current(); }

    /// Makes one kind of jump from the page shown; returns the section it leads to.
    qint64 jump(const QString &how)
    {
        // Page 12 is the page of section 10, since book() gives section n the page n + 2.
        if (how == QLatin1String("go to page")) {
            parts::mnuTools(main(), frmMain::ToolsGoto)->trigger();
            auto *dialog = main()->findChild<frmGoto *>(QStringLiteral("frmGoto"));
            dialog->cmbPage->setEditText(QStringLiteral("12"));
            dialog->cmdGoto[0]->click();
            return 10;
        }
        // Section 20 is the one place with this word, so the find ends there from wherever it
        // starts before it.
        if (how == QLatin1String("a find")) {
            parts::txtFind(main())->setText(QStringLiteral("lantern"));
            parts::cmdFind(main(), FindFrame::FindNextButton)->click();
            return 20;
        }
        // The slot is filled in the settings first and CreateMenu() is called after that, so that
        // the menu item triggered next stands for section 17. The order matters: the item is
        // looked up only once the menu has been made.
        if (how == QLatin1String("a bookmark")) {
            m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Marked");
            m_reader.settings.BookmarkSlots.ID[0] = QStringLiteral("17");
            main()->CreateMenu();
            parts::mnuBookMark(main(), frmMain::FirstBookmarkItem)->trigger();
            return 17;
        }
        // The book has a single note, on section 25, so row 0 of the list must be that one.
        if (how == QLatin1String("My Notes")) {
            parts::mnuViewMyNotes(main())->trigger();
            auto *window = main()->findChild<frmMyNotes *>();
            window->lstNotes->setCurrentIndex(window->notes->index(0, 0));
            window->cmdGo->click();
            return 25;
        }
        if (how == QLatin1String("the headers index")) {
            // It lists the sections from the page shown on: the fourth item is three sections further.
            parts::mnuView(main(), frmMain::ViewHeaders)->trigger();
            frmHeaders *headers = main()->headersWindow();
            // The target is taken from the list before OK is clicked, because it depends on the
            // page the jump starts from: from section 10 it is 13, from section 3 it is 6.
            const qint64 target = headers->HeaderIds.at(3);
            headers->lstAll->setCurrentRow(3);
            headers->cmdOk->click();
            return target;
        }
        // The words are part of the note on section 25. The search window is closed again so that
        // it does not stay open over the checks that follow.
        if (how == QLatin1String("the note search")) {
            parts::mnuTools(main(), frmMain::ToolsFindNote)->trigger();
            auto *search = main()->findChild<frmNoteSearch *>();
            search->txtNoteSearch->setText(QStringLiteral("note on"));
            search->cmdNoteSearch[frmNoteSearch::NoteFindFirst]->click();
            search->close();
            return 25;
        }
        if (how == QLatin1String("Find All")) {
            main()->findChild<QAction *>(QStringLiteral("mnuToolsFindAll"))->trigger();
            auto *window = main()->findChild<frmFindAll *>(QStringLiteral("frmFindAll"));
            window->txtFind->setText(QStringLiteral("lantern"));
            // The search may still be running after the text is set, so the list is not touched
            // until it reports its end. After ten seconds without one the jump gives -1, which is
            // no section's ID, and the caller's comparison with shown() fails.
            if (!QTest::qWaitFor([window] { return window->isSearchDone(); }, 10000))
                return -1;
            window->lstPlaces->setCurrentIndex(window->lstPlaces->model()->index(0, 0));
            window->cmdGo->click();
            window->close();
            return 20;
        }
        // A query of every section shows its first; counting them moves nothing.
        const bool everySection = how == QLatin1String("a query of every section");
        // Reached by any name not matched above. That is how "a query", which has no branch of its
        // own, becomes the query for "lantern" that holds section 20 alone.
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(everySection ? QStringLiteral("Section") : QStringLiteral("lantern"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        return everySection ? 1 : 20;
    }

    /// A part of the main window by its description, its panel opened (and floated) when it is in one.
    QWidget *partOfTheWindow(const QString &part)
    {
        // Back in the main window, as the reader comes back to it from the dialog of the jump.
        main()->activateWindow();
        if (part == QLatin1String("the page"))
            return parts::txtMain(main())->viewport();
        if (part == QLatin1String("the note pane"))
            return parts::txtNote(main());
        if (part == QLatin1String("the bar"))
            return parts::cmdBar(main());
        if (part == QLatin1String("the find frame"))
            return parts::famTextToLookFor(main());
        if (part == QLatin1String("a record button"))
            return parts::datMain(main())->nextButton();
        if (part == QLatin1String("the menu bar"))
            return main()->menuBar();
        // The window has to be opened through its menu item first; the list is then looked up in
        // it.
        if (part.startsWith(QLatin1String("My Notes"))) {
            parts::mnuViewMyNotes(main())->trigger();
            return main()->findChild<frmMyNotes *>()->lstNotes;
        }
        if (part == QLatin1String("the note search's box")) {
            parts::mnuTools(main(), frmMain::ToolsFindNote)->trigger();
            return main()->findChild<frmNoteSearch *>()->txtNoteSearch;
        }
        // What is left are the names that live in Find All: its box, its list, and the box once
        // the panel floats. An unknown name would end here too.
        main()->findChild<QAction *>(QStringLiteral("mnuToolsFindAll"))->trigger();
        auto *findAll = main()->findChild<frmFindAll *>(QStringLiteral("frmFindAll"));
        // Gives the box some text, so that a key that wrongly edits it would show in the
        // comparison made afterwards.
        findAll->txtFind->setText(QStringLiteral("lantern"));
        // A floating panel is a window of its own, so it must be made active itself; the
        // activateWindow() at the top was for the main window. Callers that send keys wait for
        // keyboard->window() for the same reason.
        if (part.startsWith(QLatin1String("a floating panel"))) {
            parts::pnlFindAll(main())->setFloating(true);
            parts::pnlFindAll(main())->activateWindow();
        }
        // The list and the box are pointers to different classes, so both are cast to QWidget to
        // give the conditional one type.
        return part == QLatin1String("Find All's list") ? static_cast<QWidget *>(findAll->lstPlaces)
                                                        : static_cast<QWidget *>(findAll->txtFind);
    }

    // Gives an empty string for a part that is no QLineEdit, such as a list, so callers can
    // compare before and after without asking what kind of part they have.
    static QString textOf(const QWidget *box)
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(box))
            return line->text();
        return {};
    }

    /// Every place Back returns to from here, until it has none, and every place Forward then returns to.
    std::pair<QList<qint64>, QList<qint64>> walkTheHistory()
    {
        // Both walks stop after 50 steps, so an action that never becomes disabled ends in a
        // failed comparison and not in an endless loop. Forward starts where Back ended, so the
        // reader finishes at the newest place again.
        QList<qint64> back, forward;
        while (parts::mnuViewBack(main())->isEnabled() && back.size() < 50) {
            parts::mnuViewBack(main())->trigger();
            back.append(shown());
        }
        while (parts::mnuViewForward(main())->isEnabled() && forward.size() < 50) {
            parts::mnuViewForward(main())->trigger();
            forward.append(shown());
        }
        return {back, forward};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init()
    {
        // Qt Test calls init() and cleanup() around each data row as well as each test, so no
        // history or setting of one kind of jump reaches the next.
        QVERIFY(m_reader.start(book()));
        QVERIFY(m_reader.open());
    }
    void cleanup() { m_reader.stop(); }

    void everyJumpCanBeReturnedFrom_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"go to page", "a find", "a bookmark", "My Notes", "the headers index",
                                "the note search", "Find All", "a query of every section"})
            QTest::addRow("%s", how) << QString::fromLatin1(how);
    }

    void everyJumpCanBeReturnedFrom()
    {
        QFETCH(QString, how);
        // A step with the record buttons first: no jump, so Back has nothing yet.
        parts::datMain(main())->nextButton()->click();
        // Two steps lead from section 1 to section 3, which makes the place to return to differ
        // from the first page.
        parts::datMain(main())->nextButton()->click();
        QCOMPARE(shown(), qint64(3));
        QVERIFY(!parts::mnuViewBack(main())->isEnabled());
        // Three sections a page are chosen here and five after the jump. Back must bring the 3
        // back and Forward the 5, which shows that a place holds the number of sections as well as
        // the section.
        parts::mnuPara(main(), 3)->trigger();

        const qint64 target = jump(how);
        QCOMPARE(shown(), target);
        QVERIFY(parts::mnuViewBack(main())->isEnabled());
        parts::mnuPara(main(), 5)->trigger();

        // The keys, in the main window as the reader comes back to it.
        main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main()));
        // Alt+Left is Back. The one jump made is the whole history, so after it Back is disabled
        // and Forward enabled; Alt+Right turns this round.
        QTest::keyClick(parts::txtMain(main()), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shown(), qint64(3));
        QCOMPARE(m_reader.settings.DisplaySettings.SectionsPerPage, qint16(3));
        QVERIFY(!parts::mnuViewBack(main())->isEnabled());
        QVERIFY(parts::mnuViewForward(main())->isEnabled());

        QTest::keyClick(parts::txtMain(main()), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(shown(), target);
        QCOMPARE(m_reader.settings.DisplaySettings.SectionsPerPage, qint16(5));
        QVERIFY(!parts::mnuViewForward(main())->isEnabled());
    }

    void theHistoryHoldsExactlyThePlacesShown()
    {
        // A run of jumps of every kind, each from where the one before led.
        QList<qint64> shownPlaces{shown()};
        for (const char *how : {"go to page", "the headers index", "a bookmark", "a find", "the note search",
                                "Find All", "My Notes", "go to page", "a query of every section"}) {
            const qint64 target = jump(QString::fromLatin1(how));
            QCOMPARE(shown(), target);
            // A jump to the section already shown would add no place. In this run the places are
            // 1, 10, 13, 17, 20, 25, 20, 25, 10 and 1, where no two neighbours are alike, though
            // sections do come back later.
            if (target != shownPlaces.constLast())
                shownPlaces.append(target);
        }
        main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main()));

        // Back walks them in turn to the first page, Forward all the way back again; nothing else between.
        const auto [back, forward] = walkTheHistory();
        // The last place is the one on show when the walk begins, so it is left out: Back must
        // give 10, 25, 20, 25, 20, 17, 13, 10, 1. Forward leaves out the first place in the same
        // way.
        QList<qint64> backwards(shownPlaces.crbegin() + 1, shownPlaces.crend());
        QCOMPARE(back, backwards);
        QCOMPARE(forward, shownPlaces.mid(1));
    }

    void aQuerysCountIsNoPlaceShown()
    {
        // Go to page 12, make a query, and Back returns to page 12, not to a section the count passed over.
        QCOMPARE(jump(QStringLiteral("go to page")), qint64(10));
        QCOMPARE(jump(QStringLiteral("a query of every section")), qint64(1));
        const auto [back, forward] = walkTheHistory();
        // The walk starts on section 1 as the query shows it, goes back to 10 and then to section
        // 1 as the book opened. Forward passes 10 and ends on the query's section 1.
        QCOMPARE(back, (QList<qint64>{10, 1}));
        QCOMPARE(forward, (QList<qint64>{10, 1}));
    }

    void backAndForwardKeysWorkFromEveryPanelAndTheNote_data()
    {
        QTest::addColumn<QString>("part");
        for (const char *part : {"the note pane", "My Notes' list", "Find All's box", "Find All's list",
                                 "the note search's box", "a floating panel's box"})
            QTest::addRow("%s", part) << QString::fromLatin1(part);
    }

    void backAndForwardKeysWorkFromEveryPanelAndTheNote()
    {
        QFETCH(QString, part);
        // Without this jump Back would have nothing to return to; the keys are expected to go from
        // 10 to 1 and forward to 10 again.
        QCOMPARE(jump(QStringLiteral("go to page")), qint64(10));
        QWidget *keyboard = partOfTheWindow(part);
        QVERIFY(QTest::qWaitForWindowActive(keyboard->window()));
        keyboard->setFocus();
        // Confirms that the widget really took the focus, since otherwise the check at the end
        // would say nothing about the keys leaving it in place.
        QCOMPARE(QApplication::focusWidget(), keyboard);
        const QString typed = textOf(keyboard);
        QTest::keyClick(keyboard, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shown(), qint64(1));
        QTest::keyClick(keyboard, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(shown(), qint64(10));
        // Nothing typed into the box, and the keyboard is still there.
        if (part != QLatin1String("the note pane"))
            QCOMPARE(textOf(keyboard), typed);
        QCOMPARE(QApplication::focusWidget(), keyboard);
    }

    void theMouseButtonsGoBackAndForwardOverEveryPartOfTheWindow_data()
    {
        QTest::addColumn<QString>("part");
        for (const char *part : {"the page", "the note pane", "the bar", "the find frame", "a record button",
                                 "the menu bar", "My Notes' list", "a floating panel's box"})
            QTest::addRow("%s", part) << QString::fromLatin1(part);
    }

    void theMouseButtonsGoBackAndForwardOverEveryPartOfTheWindow()
    {
        QFETCH(QString, part);
        QCOMPARE(jump(QStringLiteral("go to page")), qint64(10));
        QWidget *under = partOfTheWindow(part);
        // Sends the press straight to the given widget, so the test does not depend on what lies
        // under the pointer. sendEvent() returns after the event is handled, so shown() can be
        // compared at once. No release follows: the press alone must move the reader.
        const auto press = [under](Qt::MouseButton button) {
            QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), under->mapToGlobal(QPointF(5, 5)), button,
                              button, Qt::NoModifier);
            QApplication::sendEvent(under, &event);
        };
        press(Qt::BackButton);
        QCOMPARE(shown(), qint64(1));
        press(Qt::ForwardButton);
        QCOMPARE(shown(), qint64(10));
    }

    void aPlaceOutsideTheQueryIsSkippedSilently()
    {
        jump(QStringLiteral("go to page")); // from 1 to 10
        jump(QStringLiteral("a query")); // from 10 to 20, the query's only section
        // Cleared here so that the check below speaks of Back alone and not of messages from the
        // two jumps.
        m_reader.platform->messages.clear();
        // Sections 10 and 1 are not in the query: nothing to go back to.
        parts::mnuViewBack(main())->trigger();
        QCOMPARE(shown(), qint64(20));
        QVERIFY(m_reader.platform->messages.isEmpty());
        // UnQuery is a jump too: back to the query's section, now in the whole book, and on to 10.
        parts::cmdQuery(main(), QueryFrame::UnQueryButtonIndex)->click();
        // The Back that found no place to show must not have used up its entries: once the whole
        // book is back, 20 and then 10 can still be reached.
        QCOMPARE(shown(), qint64(1));
        parts::mnuViewBack(main())->trigger();
        QCOMPARE(shown(), qint64(20));
        parts::mnuViewBack(main())->trigger();
        QCOMPARE(shown(), qint64(10));
    }

    void historyRules()
    {
        using Place = NavigationHistory::Place;
        // Tests the rules without a window. jumped() is given the place that is left, while back()
        // and forward() are given the place now shown, which they keep for the opposite direction,
        // and a function that says which sections can be shown.
        NavigationHistory history;
        const auto all = [](qint64) { return true; };
        QVERIFY(!history.back({1, 4}, all));
        history.jumped({1, 4});
        history.jumped({5, 4});
        QCOMPARE(history.back({9, 4}, all), std::optional<Place>(Place{5, 4}));
        QCOMPARE(history.back({5, 4}, all), std::optional<Place>(Place{1, 4}));
        QCOMPARE(history.forward({1, 4}, all), std::optional<Place>(Place{5, 4}));
        // A new jump forgets what lay ahead.
        history.jumped({5, 4});
        QVERIFY(!history.canGoForward());
        // The places behind are now 1 and 5. Section 5 is refused, so the next older one comes
        // out, with its own 4 and not the 2 of the place now shown.
        QCOMPARE(history.back({7, 2}, [](qint64 id) { return id != 5; }), std::optional<Place>(Place{1, 4}));
    }
};

// The tests need widgets, so this main has to create a QApplication. The moc file is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
