// The reader's highlights on the page: made from a selection (a drag's
// widened to whole words), drawn at every font size and page length, under
// the find's selection, removed, noted, coloured anew, every change undone and
// done again, and kept in the book across a restart, a lock and a read-only book.
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/bookhighlights.h"
#include "notes/frmmynotes.h"
#include "notes/notepane.h"
#include "notes/notesmodel.h"
#include "reader/findframe.h"
#include "reader/frmmain.h"
#include "reader/highlightcorners.h"
#include "reader/pagehighlights.h"
#include "reader/pagepane.h"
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
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeView>

namespace {

// The tests count on these exact words. Sections 1 and 2 share the second value 3, which My Notes
// lists in its first column. Section 2 holds a line break of its own, "peace" stands in section 4
// alone, and section 5 supplies a hyphen and apostrophes inside words. Changing a word here shifts
// the offsets and texts the tests below expect.
QList<BookRow> book()
{
    return {
        fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first section speaks of hope and light.")),
        fixture::row(2, 3, QStringLiteral("Unity stands here.\r\nA second line of unity follows it.")),
        fixture::row(3, 4, QStringLiteral("The third section is about patience.")),
        fixture::row(4, 5, QStringLiteral("The fourth closes the book in peace.")),
        fixture::row(5, 6, QStringLiteral("The well-digger's lamp isn't out.")),
    };
}

/// A highlight as the tests compare them: its section, words, colour and note.
QString told(const bookhighlights::Highlight &highlight)
{
    // Gives, for example, 1 "of hope" Green (Kept note.), with no brackets when the note is empty.
    // The last three texts go into one arg() call, so a percent sign with a digit in the words or
    // the note is not taken for another place to fill.
    return QStringLiteral("%1 \"%2\" %3%4")
        .arg(highlight.sectionId)
        .arg(highlight.words, bookhighlights::colourName(highlight.colour),
             highlight.note.isEmpty() ? QString() : QStringLiteral(" (") + highlight.note + u')');
}

// Keeps the order of the list it is given, so comparing two results compares the order of the
// highlights as well as their content.
QStringList told(const QList<bookhighlights::Highlight> &highlights)
{
    QStringList all;
    for (const bookhighlights::Highlight &highlight : highlights)
        all.append(told(highlight));
    return all;
}

/// A change of the highlights the tests make, each as the reader would.
enum class Change { Make, MakeAcrossSections, Remove, Recolour, Note };

/// What the page pane draws as highlights: each run's text and background.
QList<QPair<QString, QColor>> drawn(TextBox *pane)
{
    QList<QPair<QString, QColor>> runs;
    for (const QTextEdit::ExtraSelection &selection : pane->extraSelections()) {
        QString text = selection.cursor.selectedText();
        // A cursor's selected text marks a paragraph's end with one separator character, while the
        // page's text() has a carriage return and a line feed there. Without this a highlight over
        // a line break would not compare equal to its stored words.
        text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        runs.append({text, selection.format.background().color()});
    }
    return runs;
}

} // namespace

// Lets a Change travel in a column of test data and be fetched from it. The macro has to stand at
// global scope, after the enum is complete, hence its place below the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestHighlights : public QObject {
    Q_OBJECT

private:
    // One fixture serves the whole run: set up once in initTestCase, then started and opened
    // before a test and stopped after it.
    ReaderFixture m_reader;

    // The window is asked for anew at each call, because a test may stop the reader and open it
    // again. A pointer kept across that would point to a window that is gone.
    frmMain *main() const { return m_reader.main.get(); }
    TextBox *page() const { return parts::txtMain(main()); }

    /// Selects the first occurrence of words in the page shown.
    bool selectWords(const QString &words)
    {
        // The search is case-sensitive and runs over the whole page, so with several sections
        // shown the first match may lie in an earlier one than meant. Offsets are those of text(),
        // where a line break counts as two characters.
        const qsizetype at = page()->text().indexOf(words);
        if (at < 0)
            return false;
        page()->select(int(at), int(words.size()));
        return true;
    }

    void showSection(qint64 id) { main()->place()->show(id, ReadingPlace::Move::Jump); }

    // Reads from the book's file, not from the window, so a test that compares this sees what was
    // really saved and not merely what is drawn.
    QStringList stored() const { return told(fixture::readHighlights(m_reader.book)); }

    /// Where a text offset of the page stands: the edge of the character it begins.
    QPoint pointAt(int offset) const
    {
        // The left edge of the caret's rectangle is the border between the character at the offset
        // and the one before it, so a drag from here begins exactly between the two. The vertical
        // centre keeps the point on that character's line.
        const QRect caret = page()->rectAt(offset);
        return QPoint(caret.left(), caret.center().y());
    }

    /// A left-button drag over the page between two text offsets.
    void drag(int from, int to)
    {
        QWidget *viewport = page()->viewport();
        // The viewport gets the mouse events, as it is the part of a text edit that receives them,
        // and pointAt's points are in its coordinates. The move by way of the middle offset gives
        // the drag a step on its way, and from may lie after to for a drag backwards.
        QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(from));
        QTest::mouseMove(viewport, pointAt((from + to) / 2));
        QTest::mouseMove(viewport, pointAt(to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(to));
    }

    /// The page at the first section, two sections a page, with the page's focus, as a reader starts.
    bool readyForKeys()
    {
        parts::mnuPara(main(), 2)->trigger();
        // A widget can hold the focus and shortcuts can fire only in an active window, so the wait
        // comes before setFocus. When either fails the caller's QVERIFY stops the test here, and
        // not later at a key that did nothing.
        if (!QTest::qWaitForWindowActive(main()))
            return false;
        page()->setFocus();
        return page()->hasFocus();
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // With the default modifier press(Qt::Key_Z) is Ctrl+Z, the page's undo, and
        // press(Qt::Key_2) is Ctrl+2, the second colour. Redo needs Ctrl and Shift passed
        // together. The key goes to the page whatever has the focus, so callers set the focus
        // first.
        QTest::keyClick(page(), Qt::Key(key), modifiers);
    }

    /// Makes one of the changes the reader can make, on the page's first section.
    bool make(Change change)
    {
        // One past the first character puts the caret truly inside the highlight and not on its
        // edge. "of hope" begins at offset 25 of the first section, so this is 26. Remove,
        // Recolour and Note need a highlight already on those words; Make and MakeAcrossSections
        // select their own.
        const int inside = int(page()->text().indexOf(QStringLiteral("of hope"))) + 1;
        switch (change) {
        case Change::Make:
            if (!selectWords(QStringLiteral("of hope")))
                return false;
            parts::mnuEditHighlight(main(), 1)->trigger();
            return true;
        case Change::MakeAcrossSections:
            if (!selectWords(QStringLiteral("light.\r\n\r\nUnity")))
                return false;
            parts::mnuEditHighlight(main(), 3)->trigger();
            return true;
        case Change::Remove:
            page()->setSelStart(inside);
            parts::mnuEditRemoveHighlight(main())->trigger();
            return true;
        case Change::Recolour:
            page()->setSelStart(inside);
            // Item 0 differs from the colours the callers gave the highlight before, 1 in the run
            // of changes and 2 in the single ones, so the recolouring does change what is stored.
            parts::mnuEditHighlight(main(), 0)->trigger();
            return true;
        case Change::Note:
            page()->setSelStart(inside);
            // The answer is queued before the action is triggered, because the prompt takes it
            // from the queue while the trigger is still running.
            m_reader.platform->inputAnswers.enqueue(QStringLiteral("Another note."));
            parts::mnuEditHighlightNote(main())->trigger();
            return true;
        }
        return false;
    }

    /// The Edit menu's items as they show when it opens.
    void openEditMenu() { Q_EMIT parts::mnuMain(main(), frmMain::EditMenu)->aboutToShow(); }

    /// Opens the page pane's context menu at a text offset, as a right click there does.
    QMenu *pageMenuAt(int offset)
    {
        // The caret is moved just to learn where the offset stands in the viewport, then set back
        // to where the selection started, so that the menu has to go by the point it is given and
        // not by the caret.
        const int saved = page()->SelStart();
        page()->setSelStart(offset);
        const QPoint point = page()->cursorRect().center();
        page()->setSelStart(saved);
        Q_EMIT page()->customContextMenuRequested(point);
        // An open menu is a top-level widget, so it is looked for there by its name. Asking for a
        // visible one passes over closed menus that still exist. The caller gets null when none
        // opened, and has to close the menu it gets.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(widget);
                menu && menu->isVisible() && menu->objectName() == QLatin1String("pageMenu"))
                return menu;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    // Runs before each row of a data-driven test too, so a row begins with the five sections
    // afresh and sees no highlights left by the row before.
    void init()
    {
        QVERIFY(m_reader.start(book()));
        QVERIFY(m_reader.open());
    }

    // Qt Test calls this after a failed test as well, so a check that returns early does not leave
    // the reader open for the next one.
    void cleanup() { m_reader.stop(); }

    void wordsFoundAgainInAChangedText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("formerStart");
        QTest::addColumn<int>("start"); // -1: not found
        QTest::addColumn<int>("length");

        // The expected length is counted in the changed text and may differ from that of the words
        // sought. The rows with start -1 have a length of 0 that is not compared.
        const QString words = QStringLiteral("of hope");
        QTest::addRow("where they stood") << QStringLiteral("speaks of hope") << words << 7 << 7 << 7;
        QTest::addRow("moved") << QStringLiteral("Now it speaks of hope") << words << 7 << 14 << 7;
        // The words stand at 0 and at 19. From the former place 17 the second is 2 away and the
        // first 17, so the second is taken although the first comes earlier in the text.
        QTest::addRow("the nearest of two") << QStringLiteral("of hope, and again of hope") << words << 17 << 19 << 7;
        // Any blank in the words matches a line break here: "of", two characters for the break and
        // "hope" make 8, one more than the 7 of the words sought.
        QTest::addRow("a line break where a blank was") << QStringLiteral("speaks of\r\nhope") << words << 7 << 7 << 8;
        QTest::addRow("gone") << QStringLiteral("speaks of light") << words << 7 << -1 << 0;
        QTest::addRow("letter case is part of the words") << QStringLiteral("speaks OF HOPE") << words << 7 << -1 << 0;
        QTest::addRow("no words at all") << QStringLiteral("speaks of hope") << QStringLiteral(" \r\n") << 0 << -1 << 0;
        // The former place 90 lies far beyond the 7 characters of the text. It serves as a hint
        // for the nearest match, not as a bound, so the words are still found at 0.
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
        // Whether anything was found is compared before the span is read, so a row that expects -1
        // fails cleanly if a span comes back, and an empty optional is not dereferenced.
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
        // The selection has a blank before "hope" and one after "and"; the words kept have
        // neither. The selection itself still has both afterwards, as the last check of the test
        // asks.
        QTest::addRow("blanks at either end are left out")
            << 1 << QStringLiteral(" hope and ") << 2 << QList<qint64>{1} << QStringList{"hope and"};
        QTest::addRow("a phrase over a line break") << 2 << QStringLiteral("here.\r\nA second") << 1 << QList<qint64>{2}
                                                    << QStringList{QStringLiteral("here.\r\nA second")};
        // In the page's text a blank line parts two sections, hence the two line breaks in the
        // selection. They belong to neither section, so "light." goes to section 1 and "Unity
        // stands" to section 2.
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

        // The page length comes first, since a selection across two sections can be found only
        // when both are on the page.
        parts::mnuPara(main(), perPage)->trigger();
        QVERIFY(selectWords(selection));
        parts::mnuEditHighlight(main(), colour)->trigger();

        QVERIFY(m_reader.platform->messages.isEmpty());
        const QList<bookhighlights::Highlight> kept = fixture::readHighlights(m_reader.book);
        // The sizes are compared before the loop, so the indexing into sections and words below
        // stays in range.
        QCOMPARE(kept.size(), sections.size());
        const QColor background = bookhighlights::background(bookhighlights::Colour(colour));
        for (int i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept[i].sectionId, sections[i]);
            QCOMPARE(kept[i].words, words[i]);
            QCOMPARE(kept[i].colour, bookhighlights::Colour(colour));
            // value(i) gives an empty pair when fewer runs are drawn than highlights were kept, so
            // the comparison fails instead of reading past the end. Drawn runs are expected in the
            // same order as the stored highlights.
            QCOMPARE(drawn(page()).value(i), qMakePair(words[i], background));
        }
        // The words stay selected, as the reader left them.
        QCOMPARE(page()->SelText(), selection);
    }

    void nothingToHighlightSaysSo()
    {
        // The blank lines between two sections are no words of either.
        parts::mnuPara(main(), 2)->trigger();
        // The first double line break on this page is the one between sections 1 and 2, because
        // the break inside section 2 is a single one.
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
        // Three page lengths, three font sizes and two first sections make 18 rows.
        for (const int perPage : {1, 3, 10})
            for (const int font : {0, 2, 4}) {
                // The value is written as qint64 because it must have the very type of its column;
                // a plain 2 would be an int and be refused.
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

        // Font and page length change after the highlight was made, so the drawing has to be
        // worked out again from the stored place and cannot rest on the position it had on the
        // first page.
        parts::mnuFont(main(), fontItem)->trigger();
        parts::mnuPara(main(), perPage)->trigger();
        showSection(first);
        // The highlight is in section 2. A page that starts there shows it at any length, while
        // one that starts at section 1 shows it at 3 or 10 sections a page but not at 1.
        const bool onPage = first == 2 || perPage > 1;
        QCOMPARE(drawn(page()).size(), onPage ? 1 : 0);
        if (onPage) {
            QCOMPARE(drawn(page()).constFirst().first, QStringLiteral("line of unity"));
            // Drawn where the words stand in the page, wherever the section begins in it.
            const int at = int(page()->text().indexOf(QStringLiteral("line of unity")));
            // text() counts a line break as two characters and a cursor as one, so the breaks
            // before the words are taken off. With section 2 first on the page the words begin at
            // offset 29 in text(), after one break, which is cursor position 28.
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
        // Real pixels are looked at, because the list of extra selections would hold the highlight
        // whether or not it covered the selection.
        const QImage shot = page()->viewport()->grab().toImage();
        QTextCursor inside = page()->textCursor();
        // The caret is put before the "n" of "and". The pixel read, just right of the caret and 2
        // below the top of the line, lies above that low letter and so shows background and not
        // ink.
        inside.setPosition(page()->textCursor().selectionStart() + 1);
        const QRect cell = page()->cursorRect(inside);
        const QColor found = shot.pixelColor(cell.right() + 1, cell.top() + 2);
        const QColor yellow = bookhighlights::background(bookhighlights::Colour::Yellow);
        // The selection's own colour comes from the palette and may differ from one system to
        // another, so the check is just that it is not the highlight's yellow.
        QVERIFY2(found != yellow, qPrintable(found.name()));
        // Beside it the highlight is drawn.
        QTextCursor before = page()->textCursor();
        // Three characters before "and" is the "p" of "hope", which is in the highlight but
        // outside the found word.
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
        m_reader.platform->inputAnswers.enqueue(QStringLiteral("  Hope, <b>again</b>.  "));
        QMenu *menu = pageMenuAt(inside);
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("pageMenuHighlightNote"))->trigger();
        // The menu is closed before the next one is opened, since pageMenuAt returns the first
        // visible menu of that name and might otherwise hand back this one.
        menu->close();
        // The answer had two blanks at either end, which are gone from the stored note, while the
        // tags in it are kept letter for letter.
        QCOMPARE(fixture::readHighlights(m_reader.book).value(0).note, QStringLiteral("Hope, <b>again</b>."));

        // The pointer resting on the highlight shows its note as written: nothing in it is read as markup.
        page()->setSelStart(inside + 2);
        const QPoint over = page()->cursorRect().center();
        // A tooltip event is sent by hand in place of a resting pointer. It needs the point twice,
        // in the viewport's coordinates and in the screen's.
        QHelpEvent tip(QEvent::ToolTip, over, page()->viewport()->mapToGlobal(over));
        QApplication::sendEvent(page()->viewport(), &tip);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip's text is read as HTML and turned back to plain text. An unescaped note
        // would lose its tags on the way and come out as "Hope, again.", so equality shows the
        // tags were escaped.
        QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(),
                 QStringLiteral("Hope, <b>again</b>."));
        QToolTip::hideText();

        // Edit > Highlight Note shows it again, and Cancel keeps it.
        page()->setSelStart(inside);
        // No answer is queued this time, since the earlier one is used up, and that stands for
        // Cancel. The preset recorded by the platform is the text the prompt opened with.
        parts::mnuEditHighlightNote(main())->trigger();
        QCOMPARE(m_reader.platform->inputPresets.last(), QStringLiteral("Hope, <b>again</b>."));
        QCOMPARE(fixture::readHighlights(m_reader.book).value(0).note, QStringLiteral("Hope, <b>again</b>."));

        // Away from the highlight the menu offers no removal.
        menu = pageMenuAt(2);
        QVERIFY(menu);
        // Offset 2 lies in the word "The", outside the highlight. The item is missing from the
        // menu altogether, so it is sought by name and expected to be null.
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
        // The reader is stopped and opened without another start(), which is given the book's
        // rows, so the second window works on the same book with the highlight in it.
        m_reader.stop();
        QVERIFY(m_reader.open());
        const auto blue = bookhighlights::background(bookhighlights::Colour::Blue);
        QCOMPARE(drawn(page()), (QList<QPair<QString, QColor>>{{QStringLiteral("first section"), blue}}));
    }

    void listedInMyNotesAndShownFromThere()
    {
        // The later section is highlighted first, so the list below can show reading order only if
        // it sorts, not if it keeps the order of making.
        showSection(3);
        QVERIFY(selectWords(QStringLiteral("about patience")));
        parts::mnuEditHighlight(main(), 1)->trigger();
        m_reader.platform->inputAnswers.enqueue(QStringLiteral("Wait."));
        // The words just highlighted are still selected, which is how the note finds its highlight
        // without the caret being moved.
        parts::mnuEditHighlightNote(main())->trigger();
        showSection(2);
        QVERIFY(selectWords(QStringLiteral("Unity stands")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        parts::txtNote(main())->setFocus();
        QTest::keyClicks(parts::txtNote(main()), QStringLiteral("On unity."));
        // Stores the typed note at once, so that the list opened next already has it.
        QVERIFY(main()->findChild<NotePane *>()->storeNow());

        parts::mnuViewMyNotes(main())->trigger();
        auto *window = main()->findChild<frmMyNotes *>();
        QVERIFY(window);
        // Reads the model anew at each call, with the three columns joined by a bar, so the same
        // lambda serves again after the list has changed.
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
        // The section's note is counted apart from the highlights. A highlight's own note,
        // "Wait.", does not add to the notes.
        QCOMPARE(window->lblCount->text(), QStringLiteral("1 note and 2 highlights"));
        QCOMPARE(window->notes->index(2, NotesModel::SectionColumn).data(Qt::DecorationRole).value<QColor>(),
                 bookhighlights::background(bookhighlights::Colour::Green));

        // Enter on a highlight shows its section with its words selected.
        showSection(1);
        // Row 2 is "about patience" in section 3. The page was put back to section 1 just before,
        // so Enter has to turn the page as well as select the words.
        window->lstNotes->setCurrentIndex(window->notes->index(2, 0));
        window->lstNotes->setFocus();
        QTest::keyClick(window->lstNotes, Qt::Key_Return);
        QCOMPARE(main()->place()->current(), qint64(3));
        QCOMPARE(page()->SelText(), QStringLiteral("about patience"));

        // The list follows a highlight removed, and says what a query hides.
        parts::mnuEditRemoveHighlight(main())->trigger();
        // Enter left the words of the highlight selected, so the Edit menu removes that one. The
        // list may follow a moment later, hence the repeated try.
        QTRY_COMPARE(rows().size(), 2);
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        QVERIFY(query);
        // "peace" stands only in section 4, which has neither a note nor a highlight, so the query
        // hides both rows that are left and the count reads 0 of 1 for each kind.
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
        // Waits until the helper reports that it holds the lock. Triggering the highlight earlier
        // could let it be written before the book was locked.
        QVERIFY(locker.waitFor("locked"));
        QVERIFY(selectWords(QStringLiteral("hope")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY2(m_reader.platform->messages[0].text.startsWith(QStringLiteral("The highlight could not be kept")),
                 qPrintable(m_reader.platform->messages[0].text));
        QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Exclamation);
        QVERIFY(drawn(page()).isEmpty());
        // The file is read after the lock is released, so that the reading itself does not run
        // into the lock.
        QVERIFY(locker.waitFor("released"));
        QVERIFY(fixture::readHighlights(m_reader.book).isEmpty());

        // Once it is gone, the same action keeps it.
        parts::mnuEditHighlight(main(), 0)->trigger();
        QCOMPARE(fixture::readHighlights(m_reader.book).size(), 1);

        // A book open for reading only keeps none, and says so.
        main()->book()->setReadOnly(true);
        // The section is taken and shown again after the switch, so the page the highlight is
        // tried on comes from the book as it now stands, open for reading only.
        QVERIFY(main()->place()->retake());
        QVERIFY(main()->place()->showAgain(ReadingPlace::Move::Start));
        QVERIFY(selectWords(QStringLiteral("light")));
        parts::mnuEditHighlight(main(), 1)->trigger();
        QVERIFY(m_reader.platform->messages.last().text.contains(QStringLiteral("reading only")));
        // The one highlight is that of "hope", made after the lock was gone; "light" added none.
        QCOMPARE(fixture::readHighlights(m_reader.book).size(), 1);
    }

    void aDragTakesWholeWordsAndKeysTakeWhatTheySelect_data()
    {
        QTest::addColumn<QString>("from"); // where the drag starts: the text after the mark "|"
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QStringList>("highlighted");

        QTest::addRow("started inside a word") << "spe|aks of"
                                               << "hope| and" << false << QStringList{"speaks of hope"};
        QTest::addRow("ended inside a word") << "|speaks of"
                                             << "ho|pe and" << false << QStringList{"speaks of hope"};
        QTest::addRow("both inside words") << "spe|aks"
                                           << "ho|pe" << false << QStringList{"speaks of hope"};
        QTest::addRow("backwards, both inside words") << "ho|pe"
                                                      << "spe|aks" << false << QStringList{"speaks of hope"};
        QTest::addRow("inside one word") << "h|ope"
                                         << "hop|e" << false << QStringList{"hope"};
        // Both ends stand at word borders already, so widening must add nothing: not the blank
        // after "hope", nor the word beyond it.
        QTest::addRow("between words already") << "|speaks"
                                               << "hope| and" << false << QStringList{"speaks of hope"};
        // The start moves back to the beginning of "light", but the end stays after the full stop.
        // Widening fills up words and neither drops nor adds punctuation.
        QTest::addRow("punctuation stays as dragged") << "and li|ght"
                                                      << "light.|" << false << QStringList{"light."};
        QTest::addRow("across two sections") << "li|ght."
                                             << "Un|ity" << false << QStringList{"light.", "Unity"};
        // The hyphen and the apostrophes count as parts of the words. Otherwise the drag would
        // widen to "digger's" or stop at "isn".
        QTest::addRow("a hyphen and apostrophes join a word")
            << "well-dig|ger's"
            << "is|n't" << false << QStringList{"well-digger's lamp isn't"};
        // The same two places as in the row dragged from inside "speaks" to inside "hope", but
        // selected with the keyboard, so the cut words stay cut.
        QTest::addRow("keys select exactly") << "spe|aks"
                                             << "ho|pe" << true << QStringList{"aks of ho"};
    }

    void aDragTakesWholeWordsAndKeysTakeWhatTheySelect()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, byKeys);
        QFETCH(QStringList, highlighted);
        parts::mnuPara(main(), 10)->trigger();
        QVERIFY(QTest::qWaitForWindowActive(main()));
        // Finds the text without its mark and adds the mark's place in it. For "spe|aks of" the
        // text is found at 18 and the bar is at 3, which gives 21. The words around the mark in
        // the data are there to make the first match the right one.
        const auto offsetOf = [this](const QString &marked) {
            const int bar = int(marked.indexOf(u'|'));
            return int(page()->text().indexOf(QString(marked).remove(u'|'))) + bar;
        };
        const int start = offsetOf(from);
        const int end = offsetOf(to);
        QVERIFY(start >= 0 && end >= 0);
        if (byKeys) {
            page()->setFocus();
            page()->setSelStart(start);
            // One key press moves over one character. This matches the offsets as long as no line
            // break lies between them, since a break is two offsets but a single step.
            for (int i = start; i < end; ++i)
                QTest::keyClick(page(), Qt::Key_Right, Qt::ShiftModifier);
        } else {
            drag(start, end);
        }
        // Right after the drag the selection is as long as the drag itself. The widening to whole
        // words comes with the highlight, not with the mouse. The absolute value covers the drag
        // backwards.
        QCOMPARE(page()->SelLength(), std::abs(end - start));
        parts::mnuEditHighlight(main(), 2)->trigger();

        QStringList words;
        for (const bookhighlights::Highlight &highlight : fixture::readHighlights(m_reader.book))
            words.append(highlight.words);
        QCOMPARE(words, highlighted);
        // What the highlight took is what stays selected.
        const QString selected = page()->SelText();
        // Only the two ends are compared, because a selection across sections also holds the blank
        // line between them, which is in neither highlight.
        QVERIFY2(selected.startsWith(highlighted.constFirst()) && selected.endsWith(highlighted.constLast()),
                 qPrintable(selected));
    }

    void colouredAnewFromItsMenus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("colour");
        QTest::addRow("Edit menu, caret in it") << "edit" << 2;
        QTest::addRow("Edit menu, its words selected") << "edit selected" << 3;
        QTest::addRow("its colour's key") << "key" << 3;
        QTest::addRow("the page's menu on it") << "page menu" << 1;
        QTest::addRow("the page's menu on it, another word selected") << "page menu elsewhere" << 2;
    }

    void colouredAnewFromItsMenus()
    {
        QFETCH(QString, how);
        QFETCH(int, colour);
        QVERIFY(readyForKeys());
        QVERIFY(selectWords(QStringLiteral("speaks of hope")));
        // The highlight starts as colour 0 with a note, and no row asks for colour 0, so an action
        // that did nothing could not pass.
        parts::mnuEditHighlight(main(), 0)->trigger();
        m_reader.platform->inputAnswers.enqueue(QStringLiteral("Its note."));
        parts::mnuEditHighlightNote(main())->trigger();
        const int inside = int(page()->text().indexOf(QStringLiteral("of hope")));

        if (how == QLatin1String("edit")) {
            page()->setSelStart(inside);
            parts::mnuEditHighlight(main(), colour)->trigger();
        } else if (how == QLatin1String("edit selected")) {
            // Selecting exactly the highlight's words recolours it; it does not lay a second
            // highlight over the first.
            QVERIFY(selectWords(QStringLiteral("speaks of hope")));
            parts::mnuEditHighlight(main(), colour)->trigger();
        } else if (how == QLatin1String("key")) {
            page()->setSelStart(inside);
            // The digits' key codes follow one another, so colour 3 is Key_1 + 3, that is Ctrl+4.
            press(Qt::Key_1 + colour);
        } else {
            if (how == QLatin1String("page menu elsewhere"))
                QVERIFY(selectWords(QStringLiteral("light")));
            QMenu *menu = pageMenuAt(inside);
            QVERIFY(menu);
            // The menu opens with the present colour, item 0, checked. This shows it has found the
            // highlight at the point clicked.
            QVERIFY(menu->findChild<QAction *>(QStringLiteral("pageMenuHighlight_0"))->isChecked());
            menu->findChild<QAction *>(QStringLiteral("pageMenuHighlight_%1").arg(colour))->trigger();
            menu->close();
        }

        const QString name = bookhighlights::colourName(bookhighlights::Colour(colour));
        // A list of one shows that the highlight was changed in place, and that its note outlived
        // the change of colour.
        QCOMPARE(stored(),
                 QStringList{QStringLiteral("1 \"speaks of hope\" ") + name + QStringLiteral(" (Its note.)")});
        QCOMPARE(drawn(page()).value(0).second, bookhighlights::background(bookhighlights::Colour(colour)));
        // The Edit menu checks the colour of the highlight at the caret.
        page()->setSelStart(inside);
        // The check marks are brought up to date when the menu is about to show, so the signal is
        // sent before they are read.
        openEditMenu();
        for (int i = 0; i < bookhighlights::ColourCount; ++i)
            QCOMPARE(parts::mnuEditHighlight(main(), i)->isChecked(), i == colour);
        QVERIFY(m_reader.platform->messages.isEmpty());

        // A selection reaching beyond the highlight is highlighted anew.
        QVERIFY(selectWords(QStringLiteral("speaks of hope and")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        // The longer selection adds a highlight beside the old one. It neither replaces nor
        // recolours it.
        QCOMPARE(stored().size(), 2);
    }

    void everyChangeIsUndoneAndDoneAgainInTheBook_data()
    {
        // The name is the step's name as the Edit menu shows it after "Undo" and "Redo". Making
        // one highlight and making two at once have the same name, and both count as a single
        // step.
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("name");
        QTest::addRow("a highlight made") << Change::Make << "Highlight";
        QTest::addRow("highlights made across two sections") << Change::MakeAcrossSections << "Highlight";
        QTest::addRow("a highlight removed, with its note and colour") << Change::Remove << "Remove Highlight";
        QTest::addRow("a highlight's colour") << Change::Recolour << "Highlight Colour";
        QTest::addRow("a highlight's note") << Change::Note << "Highlight Note";
    }

    void everyChangeIsUndoneAndDoneAgainInTheBook()
    {
        QFETCH(Change, change);
        QFETCH(QString, name);
        QVERIFY(readyForKeys());
        // Another highlight, with a note, on the words the changes act on.
        if (change != Change::Make && change != Change::MakeAcrossSections) {
            // This first highlight and its note are themselves steps that can be undone, lying
            // below the change under test. One Ctrl+Z must therefore take back the last change and
            // leave these two.
            QVERIFY(selectWords(QStringLiteral("of hope")));
            parts::mnuEditHighlight(main(), 2)->trigger();
            page()->setSelStart(int(page()->text().indexOf(QStringLiteral("of hope"))));
            m_reader.platform->inputAnswers.enqueue(QStringLiteral("Kept note."));
            parts::mnuEditHighlightNote(main())->trigger();
        }
        const QStringList before = stored();
        QVERIFY(make(change));
        const QStringList after = stored();
        // Without this a change that did nothing would pass the rest, as the states before and
        // after would be equal.
        QVERIFY(after != before);
        openEditMenu();
        QCOMPARE(parts::mnuEditUndoHighlight(main())->text(), QStringLiteral("&Undo ") + name);

        page()->setFocus();
        press(Qt::Key_Z);
        QCOMPARE(stored(), before);
        // The pane's own list must agree with the book after an undo, since the page is drawn from
        // what the window holds and not from the file.
        QCOMPARE(told(main()->findChild<PagePane *>()->page()->highlights), before);
        openEditMenu();
        QCOMPARE(parts::mnuEditRedoHighlight(main())->text(), QStringLiteral("Re&do ") + name);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(stored(), after);
        // An undo after a redo shows that the redone step went back on the undo side and can be
        // taken once more.
        press(Qt::Key_Z);
        QCOMPARE(stored(), before);
        // From the menu as from the keys.
        parts::mnuEditRedoHighlight(main())->trigger();
        QCOMPARE(stored(), after);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void aRunOfChangesIsUndoneAndDoneAgainStepByStep()
    {
        QVERIFY(readyForKeys());
        QList<QStringList> states{stored()};
        // The order matters: Note, Recolour and Remove need the highlight made first, and the last
        // Make needs it gone again.
        for (const Change change : {Change::Make, Change::Note, Change::Recolour, Change::Remove, Change::Make}) {
            QVERIFY(make(change));
            states.append(stored());
        }
        page()->setFocus();
        // Five changes give six states. After the last of them, states[5], the first undo must
        // lead to states[4] and the fifth to states[0], the empty book.
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            press(Qt::Key_Z);
            QCOMPARE(stored(), states[i]);
        }
        // The item is read without opening the menu, so its enabled state has to follow the steps
        // themselves.
        QVERIFY(!parts::mnuEditUndoHighlight(main())->isEnabled());
        // Made again in rows of their own, the later steps still find them.
        for (qsizetype i = 1; i < states.size(); ++i) {
            press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(stored(), states[i]);
        }
        QVERIFY(!parts::mnuEditRedoHighlight(main())->isEnabled());
        // A new change after an undo leaves nothing to redo.
        press(Qt::Key_Z);
        // The undo just before took back the last Make, which leaves one step to redo. This change
        // must drop it, or a redo would run against a book it was not recorded for.
        QVERIFY(make(Change::MakeAcrossSections));
        QVERIFY(!parts::mnuEditRedoHighlight(main())->isEnabled());
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void theUndoKeysAreThePagesTheNotePaneKeepsItsOwn()
    {
        QVERIFY(readyForKeys());
        QVERIFY(make(Change::Make));
        TextBox *note = parts::txtNote(main());
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("Typed"));
        // The typed word goes in one undo, because a text edit joins characters typed in a row
        // into one step. The highlight is still in the book after it.
        QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(note->text(), QString());
        QCOMPARE(stored().size(), 1);
        page()->setFocus();
        press(Qt::Key_Z);
        QVERIFY(stored().isEmpty());
    }

    void anUndoTheBookCannotTakeChangesNothing()
    {
        QVERIFY(readyForKeys());
        QVERIFY(make(Change::Make));
        const QStringList made = stored();
        {
            // The inner block bounds the helper's life, so it is gone before the undo is tried
            // again.
            HelperProcess locker({QStringLiteral("lock"), m_reader.book, QStringLiteral("1500")});
            QVERIFY(locker.started());
            QVERIFY(locker.waitFor("locked"));
            press(Qt::Key_Z);
            QCOMPARE(m_reader.platform->messages.size(), 1);
            QVERIFY2(m_reader.platform->messages[0].text.startsWith(QStringLiteral("The change could not be undone")),
                     qPrintable(m_reader.platform->messages[0].text));
            // The highlight must still be drawn after the failed undo, so that the page does not
            // run ahead of the book.
            QCOMPARE(drawn(page()).size(), 1);
            QVERIFY(locker.waitFor("released"));
        }
        QCOMPARE(stored(), made);
        // The step is still there, and taken once the book is free.
        press(Qt::Key_Z);
        QVERIFY(stored().isEmpty());

        // A highlight removed by other means cannot come back: its step is dropped, and said so.
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(stored(), made);
        // The row's id is read after the redo and not before, since a highlight made again may
        // stand in a new row.
        const qint64 rowId = main()->findChild<PagePane *>()->page()->highlights.value(0).rowId;
        // Removes the row straight through the book, past the page and its undo steps, so the step
        // that made the highlight is still waiting when its row is gone.
        QVERIFY(main()->book()->removeHighlight(rowId));
        press(Qt::Key_Z);
        QVERIFY(m_reader.platform->messages.last().text.contains(QStringLiteral("no longer in the book")));
        QVERIFY(stored().isEmpty());
        // The step is dropped after its failure, unlike the one that met the lock, because trying
        // again could not bring the row back.
        QVERIFY(!parts::mnuEditUndoHighlight(main())->isEnabled());
    }

    void aHighlightsNoteHasACornerMark()
    {
        QVERIFY(selectWords(QStringLiteral("hope and light")));
        parts::mnuEditHighlight(main(), 0)->trigger();
        auto *corners = main()->findChild<HighlightCorners *>(QStringLiteral("picHighlightNotes"));
        QVERIFY(corners);
        // A highlight without a note has no mark, so the one counted below comes from the note
        // alone.
        QVERIFY(corners->corners().isEmpty());
        page()->setSelStart(int(page()->text().indexOf(QStringLiteral("light"))));
        m_reader.platform->inputAnswers.enqueue(QStringLiteral("Noted."));
        parts::mnuEditHighlightNote(main())->trigger();
        QCOMPARE(corners->corners().size(), 1);

        // Drawn at the highlight's last character, over its colour; the page's text is as it was.
        QApplication::processEvents();
        const QImage shot = page()->grab().toImage();
        const QRect inViewport = corners->corners().constFirst();
        // The blank and the five letters of "light" make 6, so this is the edge between the "t"
        // and the full stop, where the highlight ends.
        const QPoint end = pointAt(int(page()->text().indexOf(QStringLiteral(" light.")) + 6));
        // QRect's right() is the last column inside the rectangle, one less than its left edge
        // plus its width, hence the 1 added to reach the edge.
        QCOMPARE(inViewport.right() + 1, end.x());
        QCOMPARE(inViewport.top(), page()->rectAt(0).top());
        // The corner is given in the viewport's coordinates but the picture is of the whole text
        // box, so the viewport's place in it is added before pixels are read.
        const QRect corner = inViewport.translated(page()->viewport()->pos());
        // The mark is a triangle: the text's colour fills its upper right, while the lower left of
        // the same rectangle still shows the highlight's yellow. Both pixels are taken one in from
        // the edges.
        QCOMPARE(shot.pixelColor(corner.right() - 1, corner.top() + 1), bookhighlights::textColour());
        QCOMPARE(shot.pixelColor(corner.left() + 1, corner.bottom() - 1),
                 bookhighlights::background(bookhighlights::Colour::Yellow));
        QVERIFY(page()->text().startsWith(QStringLiteral("The first section speaks of hope and light.\r\n")));
    }

    void theColourKeysClashWithNoOtherKey()
    {
        QHash<QKeySequence, QString> owners;
        // Goes through the actions found under the main window with all their key sequences,
        // alternates included. The first to use a sequence is noted as its owner, and a second
        // makes the test fail with both names in the message.
        for (const QAction *action : main()->findChildren<QAction *>())
            for (const QKeySequence &key : action->shortcuts()) {
                QVERIFY2(!owners.contains(key),
                         qPrintable(key.toString() + u' ' + owners.value(key) + u' ' + action->objectName()));
                owners.insert(key, action->objectName());
            }
        // Item i has the digit i + 1, so the first colour is on Ctrl+1. The key test below presses
        // Ctrl+2 and gets Green, item 1.
        for (int i = 0; i < bookhighlights::ColourCount; ++i)
            QCOMPARE(parts::mnuEditHighlight(main(), i)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));

        QVERIFY(readyForKeys());
        QVERIFY(selectWords(QStringLiteral("hope")));
        press(Qt::Key_2);
        QCOMPARE(stored(), QStringList{QStringLiteral("1 \"hope\" Green")});
    }
};

// Makes the application object and runs the private slots as tests. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestHighlights)
#include "tst_highlights.moc"
