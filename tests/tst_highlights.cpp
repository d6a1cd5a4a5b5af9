// The reader's highlights on the page: made from a selection, drawn at every
// font size and page length, under the find's selection, removed, noted, and
// kept in the book across a restart, a lock and a read-only book.
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/bookhighlights.h"
#include "notes/frmmynotes.h"
#include "notes/notepane.h"
#include "notes/notesmodel.h"
#include "reader/findframe.h"
#include "reader/frmmain.h"
#include "reader/pagehighlights.h"
#include "reader/queryframe.h"
#include "reader/readingplace.h"
#include "search/frmquery.h"
#include "support/booksql.h"
#include "support/fixturebook.h"
#include "support/helperprocess.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

namespace {

QList<BookRow> book()
{
    return {
        fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first section speaks of hope and light.")),
        fixture::row(2, 3, QStringLiteral("Unity stands here.\r\nA second line of unity follows it.")),
        fixture::row(3, 4, QStringLiteral("The third section is about patience.")),
        fixture::row(4, 5, QStringLiteral("The fourth closes the book in peace.")),
    };
}

/// What the page pane draws as highlights: each run's text and background.
QList<QPair<QString, QColor>> drawn(TextBox *pane)
{
    QList<QPair<QString, QColor>> runs;
    for (const QTextEdit::ExtraSelection &selection : pane->extraSelections()) {
        QString text = selection.cursor.selectedText();
        text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        runs.append({text, selection.format.background().color()});
    }
    return runs;
}

} // namespace

class TestHighlights : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    frmMain *main() const { return m_reader.main.get(); }
    TextBox *page() const { return parts::txtMain(main()); }

    /// Selects the first occurrence of words in the page shown.
    bool selectWords(const QString &words)
    {
        const qsizetype at = page()->text().indexOf(words);
        if (at < 0)
            return false;
        page()->select(int(at), int(words.size()));
        return true;
    }

    void showSection(qint64 id) { main()->place()->show(id, ReadingPlace::Move::Jump); }

    /// Opens the page pane's context menu at a text offset, as a right click there does.
    QMenu *pageMenuAt(int offset)
    {
        const int saved = page()->SelStart();
        page()->setSelStart(offset);
        const QPoint point = page()->cursorRect().center();
        page()->setSelStart(saved);
        Q_EMIT page()->customContextMenuRequested(point);
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(widget);
                menu && menu->isVisible() && menu->objectName() == QLatin1String("pageMenu"))
                return menu;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    void init()
    {
        QVERIFY(m_reader.start(book()));
        QVERIFY(m_reader.open());
    }

    void cleanup() { m_reader.stop(); }

    void wordsFoundAgainInAChangedText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("formerStart");
        QTest::addColumn<int>("start"); // -1: not found
        QTest::addColumn<int>("length");

        const QString words = QStringLiteral("of hope");
        QTest::addRow("where they stood") << QStringLiteral("speaks of hope") << words << 7 << 7 << 7;
        QTest::addRow("moved") << QStringLiteral("Now it speaks of hope") << words << 7 << 14 << 7;
        QTest::addRow("the nearest of two") << QStringLiteral("of hope, and again of hope") << words << 17 << 19 << 7;
        QTest::addRow("a line break where a blank was") << QStringLiteral("speaks of\r\nhope") << words << 7 << 7 << 8;
        QTest::addRow("gone") << QStringLiteral("speaks of light") << words << 7 << -1 << 0;
        QTest::addRow("letter case is part of the words") << QStringLiteral("speaks OF HOPE") << words << 7 << -1 << 0;
        QTest::addRow("no words at all") << QStringLiteral("speaks of hope") << QStringLiteral(" \r\n") << 0 << -1 << 0;
        QTest::addRow("a former place past the end") << QStringLiteral("of hope") << words << 90 << 0 << 7;
    }

    void wordsFoundAgainInAChangedText()
    {
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(int, formerStart);
        QFETCH(int, start);
        QFETCH(int, length);
        const std::optional<bookhighlights::Span> span = bookhighlights::placeWords(body, words, formerStart);
        QCOMPARE(span.has_value(), start >= 0);
        if (span)
            QCOMPARE(*span, (bookhighlights::Span{start, length}));
    }

    void madeFromASelection_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QList<qint64>>("sections");
        QTest::addColumn<QStringList>("words");

        QTest::addRow("a word") << 1 << QStringLiteral("hope") << 0 << QList<qint64>{1} << QStringList{"hope"};
        QTest::addRow("blanks at either end are left out")
            << 1 << QStringLiteral(" hope and ") << 2 << QList<qint64>{1} << QStringList{"hope and"};
        QTest::addRow("a phrase over a line break") << 2 << QStringLiteral("here.\r\nA second") << 1 << QList<qint64>{2}
                                                    << QStringList{QStringLiteral("here.\r\nA second")};
        QTest::addRow("across two sections, one highlight in each")
            << 2 << QStringLiteral("light.\r\n\r\nUnity stands") << 3 << QList<qint64>{1, 2}
            << QStringList{"light.", "Unity stands"};
    }

    void madeFromASelection()
    {
        QFETCH(int, perPage);
        QFETCH(QString, selection);
        QFETCH(int, colour);
        QFETCH(QList<qint64>, sections);
        QFETCH(QStringList, words);

        parts::mnuPara(main(), perPage)->trigger();
        QVERIFY(selectWords(selection));
        parts::mnuEditHighlight(main(), colour)->trigger();

        QVERIFY(m_reader.platform->messages.isEmpty());
        const QList<bookhighlights::Highlight> kept = fixture::readHighlights(m_reader.book);
        QCOMPARE(kept.size(), sections.size());
        const QColor background = bookhighlights::background(bookhighlights::Colour(colour));
        for (int i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept[i].sectionId, sections[i]);
            QCOMPARE(kept[i].words, words[i]);
            QCOMPARE(kept[i].colour, bookhighlights::Colour(colour));
            QCOMPARE(drawn(page()).value(i), qMakePair(words[i], background));
        }
        // The words stay selected, as the reader left them.
        QCOMPARE(page()->SelText(), selection);
    }

    void nothingToHighlightSaysSo()
    {
        // The blank lines between two sections are no words of either.
        parts::mnuPara(main(), 2)->trigger();
        QVERIFY(selectWords(QStringLiteral("\r\n\r\n")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Select the words to highlight first.")});
        QVERIFY(fixture::readHighlights(m_reader.book).isEmpty());
        QVERIFY(drawn(page()).isEmpty());
    }

    void drawnAtEveryFontSizeAndPageLength_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("fontItem");
        QTest::addColumn<qint64>("first");
        for (const int perPage : {1, 3, 10})
            for (const int font : {0, 2, 4}) {
                QTest::addRow("%d per page, font item %d, from section 2", perPage, font)
                    << perPage << font << qint64(2);
                QTest::addRow("%d per page, font item %d, from section 1", perPage, font)
                    << perPage << font << qint64(1);
            }
    }

    void drawnAtEveryFontSizeAndPageLength()
    {
        QFETCH(int, perPage);
        QFETCH(int, fontItem);
        QFETCH(qint64, first);

        showSection(2);
        QVERIFY(selectWords(QStringLiteral("line of unity")));
        parts::mnuEditHighlight(main(), 1)->trigger();

        parts::mnuFont(main(), fontItem)->trigger();
        parts::mnuPara(main(), perPage)->trigger();
        showSection(first);
        const bool onPage = first == 2 || perPage > 1;
        QCOMPARE(drawn(page()).size(), onPage ? 1 : 0);
        if (onPage) {
            QCOMPARE(drawn(page()).constFirst().first, QStringLiteral("line of unity"));
            // Drawn where the words stand in the page, wherever the section begins in it.
            const int at = int(page()->text().indexOf(QStringLiteral("line of unity")));
            QCOMPARE(page()->extraSelections().constFirst().cursor.selectionStart(),
                     at - int(page()->text().left(at).count(QStringLiteral("\r\n"))));
        }
    }

    void findSelectionStaysVisibleOverAHighlight()
    {
        QVERIFY(selectWords(QStringLiteral("hope and light")));
        parts::mnuEditHighlight(main(), 0)->trigger();

        parts::txtFind(main())->setText(QStringLiteral("and"));
        parts::cmdFind(main(), FindFrame::FindFirstButton)->click();
        QCOMPARE(page()->SelText(), QStringLiteral("and"));
        QCOMPARE(drawn(page()).size(), 1);

        // Inside the found word the selection's colour is drawn, not the highlight's.
        QApplication::processEvents();
        const QImage shot = page()->viewport()->grab().toImage();
        QTextCursor inside = page()->textCursor();
        inside.setPosition(page()->textCursor().selectionStart() + 1);
        const QRect cell = page()->cursorRect(inside);
        const QColor found = shot.pixelColor(cell.right() + 1, cell.top() + 2);
        const QColor yellow = bookhighlights::background(bookhighlights::Colour::Yellow);
        QVERIFY2(found != yellow, qPrintable(found.name()));
        // Beside it the highlight is drawn.
        QTextCursor before = page()->textCursor();
        before.setPosition(page()->textCursor().selectionStart() - 3);
        const QRect beforeCell = page()->cursorRect(before);
        QCOMPARE(shot.pixelColor(beforeCell.right() + 1, beforeCell.top() + 2), yellow);
    }

    void removedAndNotedFromTheMenus()
    {
        QVERIFY(selectWords(QStringLiteral("speaks of hope")));
        parts::mnuEditHighlight(main(), 2)->trigger();
        const int inside = int(page()->text().indexOf(QStringLiteral("of hope")));

        // A note of its own, from the page's menu on the highlight.
        m_reader.platform->inputAnswers.enqueue(QStringLiteral("  Hope, again.  "));
        QMenu *menu = pageMenuAt(inside);
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("pageMenuHighlightNote"))->trigger();
        menu->close();
        QCOMPARE(fixture::readHighlights(m_reader.book).value(0).note, QStringLiteral("Hope, again."));

        // The pointer resting on the highlight shows its note.
        page()->setSelStart(inside + 2);
        const QPoint over = page()->cursorRect().center();
        QHelpEvent tip(QEvent::ToolTip, over, page()->viewport()->mapToGlobal(over));
        QApplication::sendEvent(page()->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Hope, again."));
        QToolTip::hideText();

        // Edit > Highlight Note shows it again, and Cancel keeps it.
        page()->setSelStart(inside);
        parts::mnuEditHighlightNote(main())->trigger();
        QCOMPARE(m_reader.platform->inputPresets.last(), QStringLiteral("Hope, again."));
        QCOMPARE(fixture::readHighlights(m_reader.book).value(0).note, QStringLiteral("Hope, again."));

        // Away from the highlight the menu offers no removal.
        menu = pageMenuAt(2);
        QVERIFY(menu);
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("pageMenuRemoveHighlight")));
        menu->close();

        menu = pageMenuAt(inside);
        menu->findChild<QAction *>(QStringLiteral("pageMenuRemoveHighlight"))->trigger();
        menu->close();
        QVERIFY(fixture::readHighlights(m_reader.book).isEmpty());
        QVERIFY(drawn(page()).isEmpty());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void keptAcrossARestart()
    {
        QVERIFY(selectWords(QStringLiteral("first section")));
        parts::mnuEditHighlight(main(), 3)->trigger();
        m_reader.stop();
        QVERIFY(m_reader.open());
        const auto blue = bookhighlights::background(bookhighlights::Colour::Blue);
        QCOMPARE(drawn(page()), (QList<QPair<QString, QColor>>{{QStringLiteral("first section"), blue}}));
    }

    void listedInMyNotesAndShownFromThere()
    {
        showSection(3);
        QVERIFY(selectWords(QStringLiteral("about patience")));
        parts::mnuEditHighlight(main(), 1)->trigger();
        m_reader.platform->inputAnswers.enqueue(QStringLiteral("Wait."));
        parts::mnuEditHighlightNote(main())->trigger();
        showSection(2);
        QVERIFY(selectWords(QStringLiteral("Unity stands")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), QStringLiteral("On unity."));
        QVERIFY(main()->findChild<NotePane *>()->storeNow());

        parts::mnuViewMyNotes(main())->trigger();
        auto *window = main()->findChild<frmMyNotes *>();
        QVERIFY(window);
        const auto rows = [window] {
            QStringList rows;
            const QAbstractItemModel *model = window->lstNotes->model();
            for (int i = 0; i < model->rowCount(); ++i)
                rows.append(model->index(i, 0).data().toString() + u'|' + model->index(i, 1).data().toString() + u'|'
                            + model->index(i, 2).data().toString());
            return rows;
        };
        // In reading order: a section's note, then its highlights.
        QCOMPARE(
            rows(),
            (QStringList{QStringLiteral("3|Unity stands here. \u2014 A second line of unity follows it.|On unity."),
                         QStringLiteral("3|\u201cUnity stands\u201d|"),
                         QStringLiteral("4|\u201cabout patience\u201d|Wait.")}));
        QCOMPARE(window->lblCount->text(), QStringLiteral("1 note and 2 highlights"));
        QCOMPARE(window->notes->index(2, NotesModel::SectionColumn).data(Qt::DecorationRole).value<QColor>(),
                 bookhighlights::background(bookhighlights::Colour::Green));

        // Enter on a highlight shows its section with its words selected.
        showSection(1);
        window->lstNotes->setCurrentIndex(window->notes->index(2, 0));
        window->lstNotes->setFocus();
        QTest::keyClick(window->lstNotes, Qt::Key_Return);
        QCOMPARE(main()->place()->current(), qint64(3));
        QCOMPARE(page()->SelText(), QStringLiteral("about patience"));

        // The list follows a highlight removed, and says what a query hides.
        parts::mnuEditRemoveHighlight(main())->trigger();
        QTRY_COMPARE(rows().size(), 2);
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        QVERIFY(query);
        query->txtQuery[0]->setText(QStringLiteral("peace"));
        query->cmdQuery[frmQuery::QueryOk]->click();
        QTRY_COMPARE(rows().size(), 0);
        QCOMPARE(window->lblCount->text(), QStringLiteral("0 of 1 note and 0 of 1 highlight (query active)"));
    }

    void aBookThatCannotTakeOneSaysWhyAndKeepsNone()
    {
        // Another program holds the book longer than a highlight waits for it.
        HelperProcess locker({QStringLiteral("lock"), m_reader.book, QStringLiteral("1500")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));
        QVERIFY(selectWords(QStringLiteral("hope")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY2(m_reader.platform->messages[0].text.startsWith(QStringLiteral("The highlight could not be kept")),
                 qPrintable(m_reader.platform->messages[0].text));
        QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Exclamation);
        QVERIFY(drawn(page()).isEmpty());
        QVERIFY(locker.waitFor("released"));
        QVERIFY(fixture::readHighlights(m_reader.book).isEmpty());

        // Once it is gone, the same action keeps it.
        parts::mnuEditHighlight(main(), 0)->trigger();
        QCOMPARE(fixture::readHighlights(m_reader.book).size(), 1);

        // A book open for reading only keeps none, and says so.
        main()->book()->setReadOnly(true);
        QVERIFY(main()->place()->retake());
        QVERIFY(main()->place()->showAgain(ReadingPlace::Move::Start));
        QVERIFY(selectWords(QStringLiteral("light")));
        parts::mnuEditHighlight(main(), 1)->trigger();
        QVERIFY(m_reader.platform->messages.last().text.contains(QStringLiteral("reading only")));
        QCOMPARE(fixture::readHighlights(m_reader.book).size(), 1);
    }
};

QTEST_MAIN(TestHighlights)
#include "tst_highlights.moc"
