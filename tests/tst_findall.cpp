// Find All: every place of a text in the book or the query shown, through the
// real window on a real book, against a plain scan of the same book.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/likepattern.h"
#include "output/sheetlayout.h"
#include "reader/frmmain.h"
#include "reader/queryframe.h"
#include "reader/readingplace.h"
#include "search/findall.h"
#include "search/findallsearch.h"
#include "search/findtext.h"
#include "search/frmfindall.h"
#include "search/frmquery.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/pdfsheets.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTreeView>

#include <sqlite3.h>

namespace {

// U+0301 is the combining acute accent, which joins the letter before it. Put after "cafe" it
// makes a word that looks like the one spelled with the single character U+00E9 but is one
// character longer, so the tests can tell the two stored forms apart.
const QString Combining = QStringLiteral("\u0301");

/// A book whose sections hold the cases a matcher gets wrong: case, accents
/// stored both precomposed and as combining marks, apostrophes, a phrase
/// broken over two lines, a word that is the whole section, a word before
/// punctuation, equal words one after another.
QList<BookRow> book()
{
    // Several tests hold counts worked out from these sentences, so a change here changes them
    // too. "light" in any case stands five times in section 1, once in section 3, three times in
    // section 4 and once in section 6: 10 places in 4 sections. Both numbers given to a row are
    // the same, which lets a test compare a listed page number with the section's id.
    return {
        fixture::row(1, 1,
                     QStringLiteral("In the beginning the Light shone; light upon light.\r\nAnd the light was "
                                    "good, for the light was a lamp to the feet.")),
        fixture::row(2, 2,
                     QStringLiteral("Th\u00E9o's caf\u00E9 was the heart of the town; the cafe stood by the "
                                    "river.")),
        fixture::row(3, 3, QStringLiteral("He said: don't lose hope. Hope is the anchor of the soul, hope is light.")),
        fixture::row(4, 4,
                     QStringLiteral("The morning\r\nlight came through the window, morning light and evening "
                                    "light.")),
        fixture::row(5, 5, QStringLiteral("Nothing to see in this one.")),
        fixture::row(6, 6, QStringLiteral("light")),
        fixture::row(7, 7,
                     QStringLiteral("A cafe") + Combining + QStringLiteral(" in Zu\u0308rich, a caf\u00E9 beside it.")),
        fixture::row(8, 8, QStringLiteral("the the the")),
        fixture::row(9, 9, QStringLiteral("Dont confuse it with don\u2019t, written with a curly apostrophe.")),
    };
}

/// One place as a plain scan finds it: its section and its text, folded.
struct Found {
    qint64 id;
    // Folded on both sides of a comparison, so that "Light" in the book equals the "light" looked
    // for. What is left to differ is the section, the text matched, the number of places and their
    // order.
    QString folded;
    friend bool operator==(const Found &, const Found &) = default;
};

// QCOMPARE finds this overload through the namespace of Found and uses it to print the first
// elements that differ, as 3:'hope' for a place in section 3. It must stay in the same namespace
// as the struct. The string is newly allocated, and QCOMPARE frees it.
char *toString(const Found &found)
{
    return QTest::toString(QStringLiteral("%1:'%2'").arg(found.id).arg(found.folded));
}

/// The places of a plain text, found the plainest way: every body folded
/// whole, searched for the folded text, going on from the last character of
/// each place found (at least one further on), as the find steps.
QList<Found> plainScan(const QList<BookRow> &rows, const QString &findText, const QList<qint64> &scope)
{
    // An empty scope means every section, not none. A query that found no section would therefore
    // be scanned as the whole book, so the tests use only queries that match something.
    QList<Found> found;
    const QString needle = foldCase(findText);
    for (const BookRow &row : rows) {
        if (!scope.isEmpty() && !scope.contains(row.ID))
            continue;
        const QString body = foldCase(row.body);
        // In "the the the" the text " the " is found at 3, and the next search starts at 3 + 5 - 1
        // = 7, the blank that ended it, so a following word may use that blank as its own first
        // one. For a text of one character the step would be 0 and the loop would not end, hence
        // the minimum of at + 1.
        for (qsizetype at = body.indexOf(needle); at >= 0;
             at = body.indexOf(needle, std::max(at + 1, at + needle.size() - 1)))
            found.append({row.ID, needle});
    }
    return found;
}

/// A book of many sections, each naming two of a few words, so that a search
/// for one of them reads on for a while after its first screen.
QList<BookRow> largeBook()
{
    const QStringList words = {QStringLiteral("amber"), QStringLiteral("birch"), QStringLiteral("cedar"),
                               QStringLiteral("dune"),  QStringLiteral("ember"), QStringLiteral("fern"),
                               QStringLiteral("grove")};
    QList<BookRow> rows;
    // The remainders by 7 and by 5 choose the two words: section 5 tells of fern beside amber.
    // They agree whenever id % 35 is below 5, as in section 1, which tells of birch beside birch.
    // Such a section holds two places of one word, so the count of places and the count of
    // sections differ and cannot be mistaken for one another.
    for (int id = 1; id <= 20000; ++id)
        rows.append(fixture::row(id, id / 4 + 1,
                                 QStringLiteral("Section %1 tells of %2 beside %3, and of much more that is not "
                                                "listed here at all.")
                                     .arg(id)
                                     .arg(words[id % 7], words[id % 5])));
    return rows;
}

qsizetype sectionsOf(const QList<Found> &found)
{
    // The set drops repeated ids: the three places of "hope" in section 3 count as one section.
    QSet<qint64> ids;
    for (const Found &place : found)
        ids.insert(place.id);
    return ids.size();
}

} // namespace

// Each test runs on its own freshly written book and open main window, made in init() and taken
// down in cleanup(). Most tests open the Find All window by its menu item, type with lookFor() and
// then read the window's public widgets and places(). The last three leave the window out and
// drive FindAllSearch directly, to control just when a search is dropped.
class TestFindAll : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Asked for anew at each use rather than kept, because the window lives only from the
    // fixture's open() to its stop(), and one test closes it and opens another on a different
    // book.
    frmMain *main() const { return m_reader.main.get(); }

    frmFindAll *openFindAll()
    {
        // Goes through the menu item as a reader would, so the item's wiring is tested along with
        // the window. The result is null if either the item or the window is not found, and
        // callers check it before use. The window belongs to the main window's children and is not
        // the caller's to delete.
        QAction *item = main()->findChild<QAction *>(QStringLiteral("mnuToolsFindAll"));
        if (!item)
            return nullptr;
        item->trigger();
        return main()->findChild<frmFindAll *>(QStringLiteral("frmFindAll"));
    }

    /// Types the text into the window's box a key at a time, as a reader
    /// does, and waits for the search of the whole text to end.
    static bool lookFor(frmFindAll *window, const QString &text, bool wholeWord)
    {
        // The box for whole words is set before any key is typed, so that the searches the keys
        // start already follow it. Clearing the text keeps a second call from adding to what the
        // first one typed.
        window->chkWholeWord->setChecked(wholeWord);
        window->txtFind->clear();
        // A key for each ASCII character; any other comes as a keyboard layout
        // or an input method would give it, one character into the box.
        for (const QChar c : text) {
            // QTest::keyClick takes a plain char, which can stand for ASCII only. The e with an
            // accent and the combining marks in the test data have to take the other way in.
            if (c.unicode() < 0x80)
                QTest::keyClick(window->txtFind, char(c.unicode()));
            else
                window->txtFind->insert(QString(c));
        }
        // The wait runs the event loop, which the search needs to hand its places to the window.
        // It gives up with false after ten seconds, so a search that never ends fails the test
        // instead of hanging it.
        return QTest::qWaitFor([window] { return window->isSearchDone(); }, 10000);
    }

    // Makes a query of one term through the query window: the term goes into the first box and OK
    // is clicked. The last check makes sure that the reader really is in a query afterwards;
    // otherwise a test of the query's scope would pass or fail on the whole book.
    void makeQuery(const QString &term)
    {
        parts::cmdQuery(main(), QueryFrame::QueryButtonIndex)->click();
        auto *query = main()->findChild<frmQuery *>();
        QVERIFY(query);
        query->txtQuery[0]->setText(term);
        query->cmdQuery[frmQuery::QueryOk]->click();
        QVERIFY(!main()->place()->isWholeBook());
    }

private Q_SLOTS:
    // Qt Test runs this once before all tests and runs none of them if it fails.
    void initTestCase() { QVERIFY(m_reader.setUp()); }

    void init()
    {
        QVERIFY(m_reader.start(book()));
        // Set after start() and before open(), so that the window opens with it. With one section
        // on a page, a selection's start in the page's text box can be compared directly with a
        // place's offset within its section.
        m_reader.settings.DisplaySettings.SectionsPerPage = 1;
        QVERIFY(m_reader.open());
    }

    // Qt Test calls this after a failed test too, so the next init() does not meet a window left
    // open.
    void cleanup() { m_reader.stop(); }

    void menuItemAndKeyOpenOneWindowBesideThePage()
    {
        QAction *item = main()->findChild<QAction *>(QStringLiteral("mnuToolsFindAll"));
        QVERIFY(item);
        QMenu *tools = parts::mnuMain(main(), frmMain::ToolsMenu);
        const QList<QAction *> actions = tools->actions();
        // Last in the Tools menu, behind a separator, after every item it had.
        QCOMPARE(actions.constLast(), item);
        QVERIFY(actions.at(actions.size() - 2)->isSeparator());
        QVERIFY(actions.indexOf(parts::mnuTools(main(), frmMain::ToolsFeast)) < actions.size() - 2);
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        // No other item or key of the window answers the same key.
        for (const QAction *other : main()->findChildren<QAction *>())
            if (other != item)
                QVERIFY2(!other->shortcuts().contains(item->shortcut()), qPrintable(other->objectName()));

        // A shortcut answers only in the active window, so the key must not be sent before the
        // window system has made this one active.
        main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main()));
        QTest::keyClick(main(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        auto *window = main()->findChild<frmFindAll *>(QStringLiteral("frmFindAll"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        // Asked for a second time, the item must bring back the window already there; a second one
        // would show as a count of 2 among the main window's children.
        item->trigger();
        QCOMPARE(main()->findChildren<frmFindAll *>().size(), 1);
    }

    void placesAreThoseOfAPlainScan_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("query");
        const QString book;
        QTest::addRow("a word, any case") << QStringLiteral("light") << false << book;
        QTest::addRow("a whole word: none at a section's ends or before punctuation")
            << QStringLiteral("light") << true << book;
        QTest::addRow("equal whole words share their blank") << QStringLiteral("the") << true << book;
        QTest::addRow("the box's blanks trimmed") << QStringLiteral("  hope ") << false << book;
        QTest::addRow("an accent typed precomposed") << QStringLiteral("caf\u00E9") << false << book;
        QTest::addRow("an accent typed as a combining mark") << QStringLiteral("CAFE") + Combining << false << book;
        QTest::addRow("a plain word is no accented one") << QStringLiteral("cafe") << true << book;
        QTest::addRow("an apostrophe") << QStringLiteral("don't") << false << book;
        QTest::addRow("a curly apostrophe") << QStringLiteral("don\u2019t") << false << book;
        QTest::addRow("a phrase, not across a line break") << QStringLiteral("morning light") << false << book;
        QTest::addRow("nowhere") << QStringLiteral("lantern") << false << book;
        QTest::addRow("in a query") << QStringLiteral("light") << false << QStringLiteral("hope");
        QTest::addRow("a whole word in a query") << QStringLiteral("light") << true << QStringLiteral("morning");
        QTest::addRow("nowhere in the query") << QStringLiteral("cafe") << false << QStringLiteral("hope");
    }

    void placesAreThoseOfAPlainScan()
    {
        QFETCH(QString, typed);
        QFETCH(bool, wholeWord);
        QFETCH(QString, query);
        QList<qint64> scope;
        // The scope is read from the main window's place once the query is made, not written into
        // the test data. The plain scan then looks through exactly the sections the reader is in.
        if (!query.isEmpty()) {
            makeQuery(query);
            scope = main()->place()->sections().toList();
        }
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, typed, wholeWord));

        // For a whole word this is the text with a blank on either side, " light ". That is why
        // the word is not found where it begins or ends a section or stands before a full stop:
        // section 6, which is only "light", gives no place.
        const QString findText = findall::findText(typed, wholeWord);
        const QList<Found> expected = plainScan(book(), findText, scope);
        QList<Found> listed;
        QHash<qint64, QString> bodies;
        for (const BookRow &row : book())
            bodies.insert(row.ID, row.body);
        // The loop below takes row r of the list and places()[r] for the same place, so the two
        // must first be equally long.
        const QAbstractItemModel *model = window->lstPlaces->model();
        QCOMPARE(model->rowCount(), window->places().size());
        for (int r = 0; r < model->rowCount(); ++r) {
            const findall::Place &place = window->places().at(r);
            // The span selects the place in the section as stored.
            listed.append({place.id, foldCase(bodies.value(place.id).mid(place.start, place.length))});
            QCOMPARE(model->index(r, frmFindAll::PageColumn).data().toInt(), int(place.id));
            // The match shown in a row leaves out the blanks of a whole word, while the span in
            // the section includes them. For " light " the span is seven characters long and the
            // row's match is "light", hence the false here.
            QCOMPARE(foldCase(model->index(r, frmFindAll::PlaceColumn).data(frmFindAll::MatchRole).toString()),
                     foldCase(findall::findText(typed, false)));
        }
        QCOMPARE(listed, expected);
        QCOMPARE(window->lblCount->text(), findall::countText(expected.size(), sectionsOf(expected)));
        QCOMPARE(window->lblScope->text().contains(QStringLiteral("query")), !query.isEmpty());
    }

    void wildcardsKeepTheFindsMeaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("places");
        QTest::addRow("one character") << QStringLiteral("l?ght upon") << QStringList{QStringLiteral("light upon")};
        QTest::addRow("a set") << QStringLiteral("[hm]ope")
                               << QStringList{QStringLiteral("hope"), QStringLiteral("Hope"), QStringLiteral("hope")};
        QTest::addRow("a star: the shortest text")
            << QStringLiteral("lamp*feet") << QStringList{QStringLiteral("lamp to the feet")};
        QTest::addRow("stars at the ends mean nothing")
            << QStringLiteral("*evening*") << QStringList{QStringLiteral("evening")};
        QTest::addRow("a star runs to a line's end, not across it")
            << QStringLiteral("light*lamp") << QStringList{QStringLiteral("light was good, for the light was a lamp")};
        QTest::addRow("a line break is no character to match") << QStringLiteral("morning??light") << QStringList{};
        QTest::addRow("nor to run across") << QStringLiteral("beginning*good") << QStringList{};
        QTest::addRow("stars alone: every section at its start, as the find stops at each")
            << QStringLiteral("**") << QStringList(book().size(), QString());
    }

    void wildcardsKeepTheFindsMeaning()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, places);
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        // The expected texts keep the book's own case, since they are compared with place.match
        // unfolded: "[hm]ope" gives "hope", "Hope", "hope".
        QVERIFY(lookFor(window, typed, false));
        QStringList listed;
        for (const findall::Place &place : window->places())
            listed.append(place.match);
        QCOMPARE(listed, places);
        // The sections listed are those the find stops at, one after another:
        // its record search takes the same pattern.
        if (listed.isEmpty())
            return;
        const Criteria criteria = findCriteria(findall::findText(typed, false));
        QList<qint64> stops;
        // Each round starts from the section found last, and the first round from none. The answer
        // has two layers: the outer one says whether the search could be made, the inner one is
        // empty when no further section matches, which ends the loop.
        for (std::optional<qint64> at = std::nullopt;;) {
            const Answer<std::optional<qint64>> found = main()->book()->find(criteria, Criteria(), at, true);
            QVERIFY(found);
            if (!*found.value)
                break;
            stops.append(**found.value);
            at = *found.value;
        }
        // The find stops once at a section however many places it holds, so places one after
        // another in the same section are counted once. Comparing with the last id is enough
        // because the places of a section stand together.
        QList<qint64> sections;
        for (const findall::Place &place : window->places())
            if (sections.isEmpty() || sections.constLast() != place.id)
                sections.append(place.id);
        QCOMPARE(sections, stops);
    }

    void enterShowsThePlaceSelectedAndTheWindowStays()
    {
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, QStringLiteral("light"), true));
        // " light " in section 1 after "the Light shone; light upon": the second place.
        QVERIFY(window->places().size() >= 2);
        window->lstPlaces->setFocus();
        // As whole words there are five places: four in section 1 and, last, "morning light and"
        // in section 4. Row 1 is therefore in the section of row 0, and only the start of the
        // selection tells the two apart.
        window->lstPlaces->setCurrentIndex(window->lstPlaces->model()->index(1, 0));
        QTest::keyClick(window->lstPlaces, Qt::Key_Return);
        const findall::Place place = window->places().at(1);
        TextBox *page = parts::txtMain(main());
        QCOMPARE(main()->place()->current(), place.id);
        QCOMPARE(page->SelStart(), int(place.start));
        QCOMPARE(page->SelText(), QStringLiteral(" light "));
        QVERIFY(window->isVisible());

        // Enter in the box goes to the row chosen; a double-click to its own.
        const int last = window->lstPlaces->model()->rowCount() - 1;
        window->lstPlaces->setCurrentIndex(window->lstPlaces->model()->index(last, 0));
        // Key_Enter is the key of the number pad and Key_Return the one of the main keyboard;
        // between them the two steps of this test cover both. The focus of the list is not needed
        // here, only its current row.
        QTest::keyClick(window->txtFind, Qt::Key_Enter);
        QCOMPARE(main()->place()->current(), window->places().at(last).id);
        QCOMPARE(page->SelStart(), int(window->places().at(last).start));
        // visualRect() gives a rectangle in the viewport's coordinates, so the clicks go to the
        // viewport and not to the tree view itself, whose coordinates also take in the header.
        const QRect cell = window->lstPlaces->visualRect(window->lstPlaces->model()->index(0, 1));
        QTest::mouseClick(window->lstPlaces->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window->lstPlaces->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(main()->place()->current(), window->places().at(0).id);
        QCOMPARE(page->SelStart(), int(window->places().at(0).start));
        QVERIFY(window->isVisible());
        // Back returns to where the reader was before.
        QVERIFY(parts::mnuViewBack(main())->isEnabled());
    }

    void countSaysPlacesAndSectionsInTheirNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::addRow("one of each") << QStringLiteral("Zu\u0308rich") << QStringLiteral("1 place in 1 section");
        QTest::addRow("several in one") << QStringLiteral("hope") << QStringLiteral("3 places in 1 section");
        QTest::addRow("none") << QStringLiteral("lantern") << QStringLiteral("0 places in 0 sections");
        QTest::addRow("many") << QStringLiteral("light") << QStringLiteral("10 places in 4 sections");
    }

    void countSaysPlacesAndSectionsInTheirNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, typed, false));
        QCOMPARE(window->lblCount->text(), count);
    }

    void theListFollowsAQueryMadeAndLifted()
    {
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, QStringLiteral("light"), false));
        QCOMPARE(window->lblCount->text(), QStringLiteral("10 places in 4 sections"));
        // Nothing is typed after this point: making or lifting the query must by itself start the
        // search again. The waits look for the new count rather than for isSearchDone(), which
        // could still be true from the search before.
        makeQuery(QStringLiteral("morning"));
        QVERIFY(QTest::qWaitFor([window] { return window->lblCount->text() == "3 places in 1 section"; }, 10000));
        QVERIFY(window->lblScope->text().contains(QStringLiteral("query")));
        parts::cmdQuery(main(), QueryFrame::UnQueryButtonIndex)->click();
        QVERIFY(QTest::qWaitFor([window] { return window->lblCount->text() == "10 places in 4 sections"; }, 10000));
        QVERIFY(!window->lblScope->text().contains(QStringLiteral("query")));
    }

    void theListIsSavedAsUtf8Text()
    {
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, QStringLiteral("caf\u00E9"), false));
        // The name is given without an ending, and the file is then looked for with ".txt" added,
        // so the export has to supply the ending itself.
        const QString file = m_reader.filePath(QStringLiteral("places"));
        m_reader.platform->saveFileAnswers.enqueue(file);
        window->cmdExport->click();
        QFile saved(file + QStringLiteral(".txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        // The file is opened without QIODevice::Text, so its line ends are compared as written.
        // The first row shows where the surrounding text is cut: eight words after the match, from
        // "was" to "cafe", and then an ellipsis. The place in section 7 stored with a combining
        // mark keeps it, as the book has it.
        QCOMPARE(text,
                 QStringLiteral("Find All: \u201Ccaf\u00E9\u201D, in the whole book\r\n3 places in 2 sections\r\n\r\n"
                                "p. 2\tTh\u00E9o's \u00ABcaf\u00E9\u00BB was the heart of the town; the "
                                "cafe\u2026\r\n"
                                "p. 7\tA \u00ABcafe\u0301\u00BB in Zu\u0308rich, a caf\u00E9 beside it.\r\n"
                                "p. 7\tA cafe\u0301 in Zu\u0308rich, a \u00ABcaf\u00E9\u00BB beside it.\r\n"));
        QVERIFY(m_reader.platform->messages.isEmpty());

        // A cancelled dialog writes nothing.
        m_reader.platform->saveFileAnswers.enqueue(std::nullopt);
        window->cmdExport->click();
        // An empty queue shows that the second click did ask for a file name and took the
        // cancelled answer, rather than doing nothing at all.
        QCOMPARE(m_reader.platform->saveFileAnswers.size(), 0);
    }

    void theListPrintsThroughThePreview()
    {
        if (!fixture::canReadPdf())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, QStringLiteral("hope"), false));
        const QString previewed = m_reader.filePath(QStringLiteral("preview.pdf"));
        const QString printed = m_reader.filePath(QStringLiteral("printed.pdf"));
        // The answers are queued before the click, because the click runs through preview, printer
        // choice and printing before it returns. The preview is written to a file of its own so
        // that its sheets can be compared with the printed ones.
        m_reader.platform->previewFiles.enqueue(previewed);
        m_reader.platform->previewPrints.enqueue(true);
        m_reader.platform->printerAnswers.enqueue(fixture::printToPdf(printed));
        window->cmdPrint->click();
        QCOMPARE(m_reader.platform->previews, 1);
        const QStringList sheets = fixture::pdfSheets(printed);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(fixture::pdfSheets(previewed), sheets);
        // The PDF's text comes back with blanks and line breaks set by the layout; simplified()
        // turns each run of them into one blank so that a sentence can be looked for whole.
        const QString sheet = sheets.first().simplified();
        QVERIFY2(sheet.contains(QStringLiteral("3 places in 1 section")), qPrintable(sheet));
        QVERIFY2(sheet.contains(QStringLiteral("p. 3 He said: don't lose \u00ABhope\u00BB. Hope is the anchor")),
                 qPrintable(sheet));
    }

    void aLongListFillsWholeNumberedSheets()
    {
        if (!fixture::canReadPdf())
            QSKIP("pdftotext (poppler-utils) is needed to read printed sheets back");
        // 101 places, each row as long as a list's rows are (eight words on
        // either side), every third one of long words that wraps.
        QList<BookRow> rows;
        // The id is written just before "hope", so every row can be told from the others on paper.
        // Multiples of 3 take the long text, which makes 33 of the 101 rows.
        for (int id = 1; id <= 101; ++id)
            rows.append(fixture::row(
                id, 3 + id / 2,
                (id % 3 ? QStringLiteral("The morning came with its light over the hills, and in town %1 hope rose in "
                                         "the hearts of those who waited at the gate.")
                        : QStringLiteral("Unquestionably the magnificent illumination of everlasting righteousness "
                                         "shone, and in town %1 hope rose among multitudinous generations everywhere "
                                         "throughout unimaginable centuries, forevermore."))
                    .arg(id)));
        // init() has already opened the small book, so that window is closed before the file is
        // rewritten and opened again.
        main()->close();
        QVERIFY(m_reader.writeBook(rows));
        QVERIFY(m_reader.open());
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        QVERIFY(lookFor(window, QStringLiteral("hope"), true));
        QCOMPARE(window->places().size(), 101);

        const QString printed = m_reader.filePath(QStringLiteral("list.pdf"));
        // A file left from before would otherwise be read back as if this print had made it.
        QFile::remove(printed);
        m_reader.platform->previewPrints.enqueue(true);
        m_reader.platform->printerAnswers.enqueue(fixture::printToPdf(printed));
        window->cmdPrint->click();
        QVERIFY(m_reader.platform->messages.isEmpty());
        const QStringList sheets = fixture::pdfSheets(printed);

        // In the print window's layout the same list took five sheets.
        QPrinter *printer = parts::cdlPrint(main())->printer();
        const QString text =
            findall::listText(findall::Summary{QStringLiteral("hope"), true, false, 101, 101}, window->places());
        QCOMPARE(SheetLayout(text, printer).sheetCount(), 5);
        QCOMPARE(sheets.size(), 3);
        // Every row once, in order, and each sheet numbered at its foot ("1 / 3",
        // which pdftotext reads without its blanks).
        QString all;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            // The sheet's number is the last line once the blank end of the page is trimmed. It is
            // taken off before the lines are joined, or it would land in the middle of a row that
            // runs on to the next sheet.
            QStringList lines = sheets[i].trimmed().split(QLatin1Char('\n'));
            const QString number = lines.takeLast().remove(QLatin1Char(' '));
            QCOMPARE(number, QStringLiteral("%1/%2").arg(i + 1).arg(sheets.size()));
            all += lines.join(QLatin1Char(' ')) + QLatin1Char(' ');
        }
        all = all.simplified();
        qsizetype at = 0;
        for (int id = 1; id <= 101; ++id) {
            // The blank after the number keeps town 1 from being found in town 10. Each search
            // starts behind the row before, so a row out of order gives -1, which is below at. The
            // count of 101 after the loop then rules out a row printed twice.
            const qsizetype next = all.indexOf(QStringLiteral(" town %1 \u00ABhope\u00BB ").arg(id), at);
            QVERIFY2(next >= at, qPrintable(QString::number(id)));
            at = next + 1;
        }
        QCOMPARE(all.count(QStringLiteral("\u00ABhope\u00BB")), 101);
        // Each full sheet is written down to its foot, 15 mm from the paper's
        // edge, and in regular weight.
        const QRectF paper = printer->pageLayout().fullRect(QPageLayout::Point);
        const QList<QList<fixture::PdfWord>> words = fixture::pdfWords(printed);
        QCOMPARE(words.size(), sheets.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            qreal lowestRow = 0;
            for (const fixture::PdfWord &word : words[i]) {
                // 42 points are a little less than 15 mm, which is about 42.5, so rounding in the
                // PDF does not fail a word that stands right at the margin.
                QVERIFY2(word.box.left() >= 42 && word.box.right() <= paper.width() - 42, qPrintable(word.text));
                QVERIFY2(word.box.top() >= 42 && word.box.bottom() <= paper.height() - 42, qPrintable(word.text));
                // The sheet's number has to be left out, since it stands at the foot of every
                // sheet and would make a half empty one look full. toInt() gives 0 for a word that
                // is no number, so ordinary words pass, while "1", "/" and "3" do not.
                if (!word.text.contains(QLatin1Char('/')) && word.text.toInt() == 0)
                    lowestRow = qMax(lowestRow, word.box.bottom());
            }
            // The last sheet may end anywhere. On the others the lowest row must come within 40
            // points of the margin, which leaves room for the sheet's number and for a row that no
            // longer fitted.
            if (i + 1 < words.size())
                QVERIFY2(lowestRow > paper.height() - 42 - 40, qPrintable(QString::number(lowestRow)));
        }
        // Checked first, because an empty list of fonts would pass the next line without showing
        // anything about the weight.
        QVERIFY(!fixture::pdfFonts(printed).isEmpty());
        QVERIFY2(!fixture::pdfFonts(printed).contains(QStringLiteral("Bold")), qPrintable(fixture::pdfFonts(printed)));
    }

    void aNewerTextAlwaysWins()
    {
        frmFindAll *window = openFindAll();
        QVERIFY(window);
        // Each key starts a search; only the last one's places may be shown.
        QTest::keyClicks(window->txtFind, QStringLiteral("lightx"));
        QTest::keyClick(window->txtFind, Qt::Key_Backspace);
        QVERIFY(QTest::qWaitFor([window] { return window->isSearchDone(); }, 10000));
        QCOMPARE(window->lblCount->text(), QStringLiteral("10 places in 4 sections"));
        QCOMPARE(window->places().size(), 10);
        // Blanks alone are no text to look for: the list must empty itself, not keep the ten
        // places of "light", and with no places there is nothing to export.
        window->txtFind->setText(QStringLiteral("   "));
        QVERIFY(QTest::qWaitFor([window] { return window->isSearchDone(); }, 10000));
        QCOMPARE(window->places().size(), 0);
        QVERIFY(!window->cmdExport->isEnabled());
    }

    void aDroppedSearchHandsOnNothingMore_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addRow("cancelled") << true;
        QTest::addRow("followed by a newer search") << false;
    }

    /// A search dropped once it has found its places, its batches still waiting
    /// for the window's thread, hands none of them on: only the newer search's
    /// places arrive, each once.
    void aDroppedSearchHandsOnNothingMore()
    {
        QFETCH(bool, cancelled);
        FindAllSearch search;
        QList<FindAllSearch::Batch> batches;
        connect(&search, &FindAllSearch::batchFound, this,
                [&](const FindAllSearch::Batch &batch) { batches.append(batch); });
        // The sleep that follows must not be QTest::qWait(), which runs the event loop and would
        // deliver the batches this test wants to keep waiting.
        search.start(m_reader.book, QStringLiteral("light"), std::nullopt);
        // The window's thread is busy meanwhile, so the search's batches wait for it.
        QThread::msleep(200);
        if (cancelled) {
            search.cancel();
            QVERIFY(!search.isRunning());
            // Delivers whatever is still queued for this thread. A batch of the cancelled search
            // that was posted before cancel() would arrive here, and none may.
            QCoreApplication::processEvents();
            QCOMPARE(batches.size(), 0);
        }
        search.start(m_reader.book, QStringLiteral("hope"), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return !search.isRunning(); }, 10000));
        QVERIFY(!batches.isEmpty());
        QList<Found> listed;
        for (const FindAllSearch::Batch &batch : batches)
            for (const findall::Place &place : batch.places)
                listed.append({place.id, foldCase(place.match)});
        // The older search looked for "light" and this one for "hope", so a batch let through from
        // the older one shows as places too many.
        const QList<Found> expected = plainScan(book(), QStringLiteral("hope"), {});
        QCOMPARE(listed, expected);
        QVERIFY(batches.constLast().finished);
        QCOMPARE(batches.constLast().placeCount, expected.size());
    }

    /// Searches begun one on another's heels share one connection to the book,
    /// handed from one thread of the pool to the next as each older search
    /// stops: each finished search lists all its own places and no other.
    void searchesOnOnesHeelsEachListTheirOwnPlaces()
    {
        const QList<BookRow> rows = largeBook();
        const QString large = m_reader.filePath(QStringLiteral("large.mdb"));
        QVERIFY(fixture::writeBook(large, rows));
        const QStringList texts = {QStringLiteral("amber"), QStringLiteral("cedar"), QStringLiteral("fern"),
                                   QStringLiteral("birch")};
        FindAllSearch search;
        QList<FindAllSearch::Batch> batches;
        connect(&search, &FindAllSearch::batchFound, this,
                [&](const FindAllSearch::Batch &batch) { batches.append(batch); });
        // The four texts and the three moments of dropping repeat at different lengths, so twelve
        // rounds bring each text together with each moment once. The text kept is the next one in
        // the list, never the one dropped, so a stray place is seen by its word.
        for (int round = 0; round < 12; ++round) {
            const QString &dropped = texts[round % texts.size()];
            const QString &kept = texts[(round + 1) % texts.size()];
            search.start(large, dropped, std::nullopt);
            // The older search is dropped at once, after its first batch, or further on.
            if (round % 3 > 0)
                QVERIFY(QTest::qWaitFor([&] { return !batches.isEmpty(); }, 10000));
            if (round % 3 > 1)
                QTest::qWait(5);
            // No event is handled between this and start(), so a batch of the older search still
            // queued cannot slip in between. If one arrives later, it does so after the clearing
            // and fails the comparison.
            batches.clear();
            search.start(large, kept, std::nullopt);
            QVERIFY(QTest::qWaitFor([&] { return !search.isRunning(); }, 10000));
            QList<Found> listed;
            for (const FindAllSearch::Batch &batch : batches)
                for (const findall::Place &place : batch.places)
                    listed.append({place.id, foldCase(place.match)});
            const QList<Found> expected = plainScan(rows, kept, {});
            QCOMPARE(listed, expected);
            // The places come in several batches, but the counts are compared from the last batch
            // alone: it has to carry the totals of the whole search, not its own share.
            QCOMPARE(batches.constLast().placeCount, expected.size());
            QCOMPARE(batches.constLast().sectionCount, sectionsOf(expected));
            // Without this the next round's wait for a first batch would end at once on the
            // batches of this round.
            batches.clear();
        }
    }

    /// A search ended while it reads the book waits for its reading to stop:
    /// once it is gone, nothing of it holds the book, which another connection
    /// can then take for itself alone without waiting.
    void aSearchEndedMidwayLetsGoOfTheBook()
    {
        const QString large = m_reader.filePath(QStringLiteral("large.mdb"));
        QVERIFY(fixture::writeBook(large, largeBook()));
        {
            // The braces end the search's life while it may still be reading: the first batch has
            // come, and 20000 sections take longer than that. Its destructor has to do the
            // waiting, for nothing after the block does.
            FindAllSearch search;
            bool found = false;
            connect(&search, &FindAllSearch::batchFound, this, [&] { found = true; });
            search.start(large, QStringLiteral("dune"), std::nullopt);
            QVERIFY(QTest::qWaitFor([&] { return found; }, 10000));
        }
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(large).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // A failed QCOMPARE returns from the test at once, so the connection is closed by a guard
        // and not by a last line that might not be reached.
        const auto closing = qScopeGuard([raw] { sqlite3_close(raw); });
        // SQLite gives an exclusive transaction only when no other connection holds a lock on the
        // file. No busy timeout is set on this connection, so a lock still held gives SQLITE_BUSY
        // immediately instead of a wait that could hide it. The rollback gives the file free
        // again.
        QCOMPARE(sqlite3_exec(raw, "BEGIN EXCLUSIVE; ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }
};

// Makes main() with the application object the windows need and runs the private slots as tests.
// The moc file included after it is needed because a class with Q_OBJECT is defined here in a
// source file and not in a header.
QTEST_MAIN(TestFindAll)
#include "tst_findall.moc"
