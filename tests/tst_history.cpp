// Back and Forward: every jump can be returned from, as in a web browser;
// stepping through the book with the record buttons is no jump.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "notes/frmmynotes.h"
#include "notes/notesmodel.h"
#include "reader/datacontrol.h"
#include "reader/findframe.h"
#include "reader/frmgoto.h"
#include "reader/frmmain.h"
#include "reader/navigationhistory.h"
#include "reader/queryframe.h"
#include "reader/readingplace.h"
#include "search/frmquery.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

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
    ReaderFixture m_reader;

    frmMain *main() const { return m_reader.main.get(); }
    qint64 shown() const { return main()->place()->current(); }

    /// Makes one kind of jump from the page shown; returns the section it leads to.
    qint64 jump(const QString &how)
    {
        if (how == QLatin1String("go to page")) {
            parts::mnuTools(main(), frmMain::ToolsGoto)->trigger();
            auto *dialog = main()->findChild<frmGoto *>(QStringLiteral("frmGoto"));
            dialog->cmbPage->setEditText(QStringLiteral("12"));
            dialog->cmdGoto[0]->click();
            return 10;
        }
        if (how == QLatin1String("a find")) {
            parts::txtFind(main())->setText(QStringLiteral("lantern"));
            parts::cmdFind(main(), FindFrame::FindNextButton)->click();
            return 20;
        }
        if (how == QLatin1String("a bookmark")) {
            m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Marked");
            m_reader.settings.BookmarkSlots.ID[0] = QStringLiteral("17");
            main()->CreateMenu();
            parts::mnuBookMark(main(), frmMain::FirstBookmarkItem)->trigger();
            return 17;
        }
        if (how == QLatin1String("My Notes")) {
            parts::mnuViewMyNotes(main())->trigger();
            auto *window = main()->findChild<frmMyNotes *>();
            window->lstNotes->setCurrentIndex(window->notes->index(0, 0));
            window->cmdGo->click();
            return 25;
        }
        // A query shows its first section.
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        query->txtQuery[0]->setText(QStringLiteral("lantern"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        return 20;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init()
    {
        QVERIFY(m_reader.start(book()));
        QVERIFY(m_reader.open());
    }
    void cleanup() { m_reader.stop(); }

    void everyJumpCanBeReturnedFrom_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"go to page", "a find", "a bookmark", "My Notes"})
            QTest::addRow("%s", how) << QString::fromLatin1(how);
    }

    void everyJumpCanBeReturnedFrom()
    {
        QFETCH(QString, how);
        // A step with the record buttons first: no jump, so Back has nothing yet.
        parts::datMain(main())->nextButton()->click();
        parts::datMain(main())->nextButton()->click();
        QCOMPARE(shown(), qint64(3));
        QVERIFY(!parts::mnuViewBack(main())->isEnabled());
        parts::mnuPara(main(), 3)->trigger();

        const qint64 target = jump(how);
        QCOMPARE(shown(), target);
        QVERIFY(parts::mnuViewBack(main())->isEnabled());
        parts::mnuPara(main(), 5)->trigger();

        // The keys, in the main window as the reader comes back to it.
        main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main()));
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

    void theMouseButtonsOverThePageGoBackAndForward()
    {
        jump(QStringLiteral("go to page"));
        QWidget *page = parts::txtMain(main())->viewport();
        QMouseEvent back(QEvent::MouseButtonPress, QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)), Qt::BackButton,
                         Qt::BackButton, Qt::NoModifier);
        QApplication::sendEvent(page, &back);
        QCOMPARE(shown(), qint64(1));
        QMouseEvent forward(QEvent::MouseButtonPress, QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)),
                            Qt::ForwardButton, Qt::ForwardButton, Qt::NoModifier);
        QApplication::sendEvent(page, &forward);
        QCOMPARE(shown(), qint64(10));
    }

    void aPlaceOutsideTheQueryIsSkippedSilently()
    {
        jump(QStringLiteral("go to page")); // from 1 to 10
        jump(QStringLiteral("a query")); // from 10 to 20, the query's only section
        m_reader.platform->messages.clear();
        // Sections 10 and 1 are not in the query: nothing to go back to.
        parts::mnuViewBack(main())->trigger();
        QCOMPARE(shown(), qint64(20));
        QVERIFY(m_reader.platform->messages.isEmpty());
        // UnQuery is a jump too: back to the query's section, now in the whole book, and on to 10.
        parts::cmdQuery(main(), QueryFrame::UnQueryButtonIndex)->click();
        QCOMPARE(shown(), qint64(1));
        parts::mnuViewBack(main())->trigger();
        QCOMPARE(shown(), qint64(20));
        parts::mnuViewBack(main())->trigger();
        QCOMPARE(shown(), qint64(10));
    }

    void historyRules()
    {
        using Place = NavigationHistory::Place;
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
        QCOMPARE(history.back({7, 2}, [](qint64 id) { return id != 5; }), std::optional<Place>(Place{1, 4}));
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
