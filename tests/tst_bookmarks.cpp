// The bookmarks on a real book: the menu, the add and edit dialogs, and what is stored.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookmarks/bookmarkrules.h"
#include "bookmarks/frmaddbookmark.h"
#include "bookmarks/frmbookmark.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// Builds twelve sections, each on page ID + 2, so section 8 is on page 10. The parts cover the
// cases a caption has to deal with: a plain one at 1, an empty one at 5, one padded with blanks at
// 8, and none elsewhere.
QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 12; ++id) {
        BookRow row = fixture::row(id, 2 + id, QStringLiteral("Section number %1.").arg(id));
        if (id == 1)
            row.roman = QStringLiteral("Part One");
        else if (id == 5)
            row.roman = QString(); // a part that is an empty text
        else if (id == 8)
            row.roman = QStringLiteral("  Part Two ");
        rows.append(row);
    }
    return rows;
}

const QString NoFreeSpace =
    QStringLiteral("There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one.");

/// The shown one of a dialog class: closed ones may wait for deletion.
template<typename Dialog>
Dialog *shown(frmMain *main)
{
    // Null means that no dialog of this class is visible, which the tests use as proof that it has
    // closed.
    for (Dialog *dialog : main->findChildren<Dialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Items 3 to 11 stand for bookmark slots 0 to 8; items 0 and 1 are add and edit, and 2 is a
// separator. Hidden items are left out, so an index in this list equals the slot number only while
// no earlier slot is hidden.
QStringList menuCaptions(const frmMain *main)
{
    QStringList captions;
    for (int i = 3; i <= 11; ++i)
        if (parts::mnuBookMark(main, i)->isVisible())
            captions.append(parts::mnuBookMark(main, i)->text());
    return captions;
}

} // namespace

// Every test works on the bookmark slots in the fixture's settings, which the menu, the add dialog
// and the edit dialog share. A test may fill the slots first, then opens the main window, triggers
// menu items and works the dialogs. It then compares the slots, the visible captions, the current
// section and the messages, which the fixture's platform records instead of showing. There are ten
// entries: the first nine are bookmarks for the menu and dialogs, and the tenth is only carried
// along in the settings file.
class TestBookmarks : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Slots filled beforehand show in the menu as soon as the window opens. A slot changed
    // directly after this shows only once CreateMenu() is called.
    frmMain *openMain()
    {
        frmMain *main = m_reader.open();
        return main;
    }

    /// Adds a bookmark at a section through the dialog, as a person would.
    void add(int id, const char *description)
    {
        frmMain *main = m_reader.main.get();
        main->place()->show(id, ReadingPlace::Move::Jump);
        parts::mnuBookMark(main, 0)->trigger();
        frmAddBookMark *dialog = shown<frmAddBookMark>(main);
        // A failed check here ends only this helper. The test is marked as failed, but the calling
        // function goes on.
        QVERIFY(dialog);
        QTest::keyClicks(dialog->txtAddBookMark, description);
        // Return acts as OK. With no slot free the dialog stays open behind a message, and this
        // helper returns all the same.
        QTest::keyClick(dialog->txtAddBookMark, Qt::Key_Return);
    }

    // A reference to the live settings, not a snapshot. A test that needs the earlier state has to
    // copy it.
    const BookmarkSlots &slots() const { return m_reader.settings.BookmarkSlots; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    void nineBookmarksThenNoFreeSpaceUntilOneIsRemoved()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        // Slot i gets section i + 2, so the nine marks cover sections 2 to 10: slot 3 is section 5
        // and slot 6 is section 8.
        for (int i = 0; i < 9; ++i)
            add(i + 2, QByteArray("Mark ").append(QByteArray::number(i)).constData());
        QVERIFY(!shown<frmAddBookMark>(main));
        QCOMPARE(menuCaptions(main).size(), 9);
        // A caption is the part, a blank and the description. The empty part leaves one leading
        // blank; a section without a part is stored with a blank as its part, which makes two, as
        // in slot 8.
        QCOMPARE(menuCaptions(main)[3], QStringLiteral(" Mark 3")); // section 5: a part of empty text
        QCOMPARE(menuCaptions(main)[6], QStringLiteral("Part Two Mark 6"));
        QCOMPARE(menuCaptions(main)[8], QStringLiteral("  Mark 8")); // section 10: no part

        add(11, "Tenth");
        QCOMPARE(m_reader.platform->messageTexts(), QStringList{NoFreeSpace});
        QCOMPARE(m_reader.platform->messages[0].style, MsgStyle::Information);
        frmAddBookMark *refused = shown<frmAddBookMark>(main);
        QVERIFY(refused);
        // In the add dialog button 0 is OK and button 1 is Cancel. In the edit dialog it is the
        // other way round.
        refused->cmdAddBookMark[1]->click();
        QVERIFY(!shown<frmAddBookMark>(main));

        parts::mnuBookMark(main, 1)->trigger();
        frmBookMark *edit = shown<frmBookMark>(main);
        QVERIFY(edit);
        edit->cmdClear[2]->click();
        edit->cmdBookmark[1]->click();
        QVERIFY(!shown<frmBookMark>(main));
        // With row 2 cleared, OK moves the later bookmarks up by one: "Mark 3" goes from slot 3 to
        // slot 2, and the last slot is freed with the ID -1.
        QCOMPARE(slots().text[2], QStringLiteral("Mark 3"));
        QCOMPARE(slots().ID[8], QStringLiteral("-1"));

        add(11, "Tenth");
        // Still the one message from the refused attempt, so this time the bookmark found a free
        // slot.
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QCOMPARE(slots().text[8], QStringLiteral("Tenth"));
        QCOMPARE(slots().ID[8], QStringLiteral("11"));
        QCOMPARE(menuCaptions(main).last(), QStringLiteral("  Tenth"));
    }

    void everyBookmarkItemLeadsToItsSection()
    {
        BookmarkSlots &preset = m_reader.settings.BookmarkSlots;
        // The sections run against the slots: slot 0 leads to section 12 and slot 8 to section 4.
        // A mix-up of slot, item and ID would then lead to the wrong section.
        for (int slot = 0; slot < 9; ++slot) {
            preset.text[slot] = QStringLiteral("Item %1").arg(slot);
            preset.section[slot] = QStringLiteral(" ");
            preset.ID[slot] = QString::number(12 - slot);
        }
        // Slot 4 should hold 8 anyway (12 - 4), so the loop below expects the blanks around the
        // number to make no difference.
        preset.ID[4] = QStringLiteral(" 8 "); // read from a store edited by hand
        frmMain *main = openMain();
        QVERIFY(main);
        for (int item = 3; item <= 11; ++item) {
            parts::mnuBookMark(main, item)->trigger();
            QCOMPARE(main->place()->current(), 12 - (item - 3));
            QVERIFY(parts::txtMain(main)->toPlainText().startsWith(
                QStringLiteral("Section number %1.").arg(12 - (item - 3))));
        }
        QVERIFY(m_reader.platform->messages.isEmpty());
    }

    void aBookmarkWhoseTextIsGoneIsMarkedInItsPlace()
    {
        BookmarkSlots &preset = m_reader.settings.BookmarkSlots;
        const QStringList descriptions{QStringLiteral("Unity"), QStringLiteral("Gone & lost"), QStringLiteral("Hope")};
        // The middle bookmark has a special ID in place of a section number. It keeps its slot and
        // its description, so the items around it don't shift.
        const QStringList ids{QStringLiteral("2"), bookmarks::NeedsNewPlaceId, QStringLiteral("4")};
        for (int slot = 0; slot < 3; ++slot) {
            preset.text[slot] = descriptions[slot];
            preset.section[slot] = QStringLiteral(" ");
            preset.ID[slot] = ids[slot];
        }
        frmMain *main = openMain();
        QVERIFY(main);
        // The same items in the same places; only the gone one says so.
        QCOMPARE(menuCaptions(main),
                 (QStringList{QStringLiteral("  Unity"), QStringLiteral("  Gone && lost (text gone)"),
                              QStringLiteral("  Hope")}));
        QVERIFY(parts::mnuBookMark(main, 2)->isSeparator());
        // Item 6 is slot 3, the first one without a bookmark.
        QVERIFY(!parts::mnuBookMark(main, 6)->isVisible());
        QVERIFY(main->place()->show(3, ReadingPlace::Move::Jump));
        parts::mnuBookMark(main, 4)->trigger();
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("needs a new place")));
        // The click brought a message and left the reader at section 3.
        QCOMPARE(main->place()->current(), 3);
        parts::mnuBookMark(main, 5)->trigger();
        QCOMPARE(main->place()->current(), 4);
        // Once placed anew, the mark goes.
        main->place()->show(5, ReadingPlace::Move::Jump);
        preset.ID[1] = QStringLiteral("5");
        // The mark comes from the ID when the menu is built and is no part of the stored
        // description, so a new ID and a rebuilt menu are enough to remove it.
        main->CreateMenu();
        QCOMPARE(menuCaptions(main)[1], QStringLiteral("  Gone && lost"));
    }

    // Three ways to miss: a section that exists but lies outside the query, a text that is no
    // number, and a number that no section has.
    void bookmarkThatLeadsNowhereIsAFindWithoutMatch_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("query");
        QTest::addRow("section outside the query result") << "7" << true;
        QTest::addRow("ID that is not a number") << "7 OR 1=1" << false;
        QTest::addRow("ID of no section") << "999" << false;
    }

    // In each case the reader gets the same message as after a search without a match, and the
    // section shown stays.
    void bookmarkThatLeadsNowhereIsAFindWithoutMatch()
    {
        QFETCH(QString, id);
        QFETCH(bool, query);
        m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Nowhere");
        m_reader.settings.BookmarkSlots.ID[0] = id;
        frmMain *main = openMain();
        QVERIFY(main);
        ReadingPlace *place = main->place();
        if (query) {
            // The query holds section 3 alone, so show(3) below works while the bookmark's section
            // 7 is out of reach.
            QVERIFY(place->takeQuery(Criteria::equals(BookField::ID, 3)));
            main->queryStarted();
        }
        QVERIFY(place->show(3, ReadingPlace::Move::Jump));
        parts::mnuBookMark(main, 3)->trigger();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("No more text found with your attributes.")});
        QCOMPARE(place->current(), 3);
    }

    // The dialog can stay open while the reader moves on. Its title keeps the section where it was
    // opened, but the bookmark is made for the section shown when OK is clicked.
    void addTakesTheCaptionAtOpeningAndTheSectionAtOk()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        main->place()->show(8, ReadingPlace::Move::Jump);
        parts::mnuBookMark(main, 0)->trigger();
        frmAddBookMark *dialog = shown<frmAddBookMark>(main);
        QVERIFY(dialog);
        // Section 8 is on page 10, and the blanks around its part are gone from the title.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add BookMark to Section: Part Two, page 10"));
        QCOMPARE(dialog->famAddBookMark->title(), QStringLiteral("Describe your bookmark"));
        QVERIFY(dialog->txtAddBookMark->text().isEmpty());

        // The reader moves on while the dialog is open.
        main->place()->show(3, ReadingPlace::Move::Jump);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add BookMark to Section: Part Two, page 10"));
        QTest::keyClicks(dialog->txtAddBookMark, "  Spaced out  ");
        dialog->cmdAddBookMark[0]->click();
        // The add dialog trims the description; the edit dialog, tested further down, keeps its
        // blanks.
        QCOMPARE(slots().text[0], QStringLiteral("Spaced out"));
        QCOMPARE(slots().section[0], QStringLiteral(" "));
        // Page 5 is that of section 3 (2 + 3), not page 10 from the title.
        QCOMPARE(slots().page[0], QStringLiteral("5"));
        QCOMPARE(slots().ID[0], QStringLiteral("3"));
        QCOMPARE(menuCaptions(main), QStringList{QStringLiteral("  Spaced out")});

        main->place()->show(3, ReadingPlace::Move::Jump);
        parts::mnuBookMark(main, 0)->trigger();
        // For a section without a part the title has nothing before the comma, while the stored
        // part is a single blank.
        QCOMPARE(shown<frmAddBookMark>(main)->windowTitle(), QStringLiteral("Add BookMark to Section: , page 5"));

        // An ampersand in a description is shown as written, not taken for an access key.
        main->place()->show(1, ReadingPlace::Move::Jump);
        QTest::keyClicks(shown<frmAddBookMark>(main)->txtAddBookMark, "Faith & works");
        shown<frmAddBookMark>(main)->cmdAddBookMark[0]->click();
        // Qt takes a single ampersand in a menu text for an access key, so it is doubled there and
        // only there; the slot below keeps the text as typed. Item 4 is slot 1, the second
        // bookmark.
        QCOMPARE(parts::mnuBookMark(main, 4)->text(), QStringLiteral("Part One Faith && works"));
        QCOMPARE(slots().text[1], QStringLiteral("Faith & works"));
    }

    void emptyAndBlankDescriptions()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        parts::mnuBookMark(main, 0)->trigger();
        frmAddBookMark *dialog = shown<frmAddBookMark>(main);
        dialog->cmdAddBookMark[0]->click();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral("Please enter a description for this section's bookmark.")});
        QVERIFY(dialog->isVisible());
        // The refused OK must leave every slot at its default, not half filled with a section and
        // a page.
        QCOMPARE(slots(), BookmarkSlots{});

        // Blanks pass the test but are stored empty: no menu item, and the slot stays free.
        QTest::keyClicks(dialog->txtAddBookMark, "   ");
        dialog->cmdAddBookMark[0]->click();
        QVERIFY(!shown<frmAddBookMark>(main));
        QCOMPARE(slots().text[0], QString());
        // The slot now has an ID but no text. The menu and the search for a free slot go by the
        // text, while the edit dialog below still shows the row.
        QCOMPARE(slots().ID[0], QStringLiteral("1"));
        QVERIFY(menuCaptions(main).isEmpty());

        parts::mnuBookMark(main, 1)->trigger();
        frmBookMark *edit = shown<frmBookMark>(main);
        QVERIFY(!edit->txtBookmark[0]->isHidden());
        QCOMPARE(edit->txtBookmark[0]->text(), QString());
        QCOMPARE(edit->lblSection[0]->text(), QStringLiteral("Part One"));
        // Cancel, so the half-filled slot is still there when the next bookmark is added.
        edit->cmdBookmark[0]->click();

        add(4, "Real");
        // The new bookmark takes slot 0 because its text is empty, and replaces the ID 1 left
        // there.
        QCOMPARE(slots().text[0], QStringLiteral("Real"));
        QCOMPARE(slots().ID[0], QStringLiteral("4"));
        QCOMPARE(m_reader.platform->messages.size(), 1);
    }

    void oneCharacterDescriptionsAreKeptButNotAllShown()
    {
        const QStringList texts{"Aa", "b", "Cc", "d", "Ee"};
        for (int slot = 0; slot < texts.size(); ++slot) {
            m_reader.settings.BookmarkSlots.text[slot] = texts[slot];
            m_reader.settings.BookmarkSlots.section[slot] = QStringLiteral("S");
            m_reader.settings.BookmarkSlots.ID[slot] = QString::number(slot + 1);
        }
        frmMain *main = openMain();
        QVERIFY(main);
        // Five slots are filled but only four items show: "Ee" is missing from the menu. The
        // number of visible items is therefore no measure of the number of bookmarks.
        QCOMPARE(menuCaptions(main), (QStringList{"S Aa", "S b", "S Cc", "S d"}));
        parts::mnuBookMark(main, 1)->trigger();
        frmBookMark *edit = shown<frmBookMark>(main);
        // The fifth description is still stored, and the edit dialog lists it.
        QCOMPARE(edit->txtBookmark[4]->text(), QStringLiteral("Ee"));
        QVERIFY(!edit->txtBookmark[4]->isHidden());
        QVERIFY(edit->txtBookmark[5]->isHidden());
    }

    // OK rebuilds the slots from the rows: rows without text drop out, the rest move up in order,
    // and the slots left over are emptied with the ID -1. Each row has to carry its own part, page
    // and ID along with its text.
    void editKeepsBlanksPacksTheRowsAndStoresMinusOne()
    {
        BookmarkSlots &preset = m_reader.settings.BookmarkSlots;
        const QStringList texts{"First", "Second", "Third", "Fourth"};
        // Slot n gets page 20 + n and section n + 2. These pages differ from those in the book, so
        // a dialog that looked them up instead of showing what is stored would be noticed.
        for (int slot = 0; slot < texts.size(); ++slot) {
            preset.text[slot] = texts[slot];
            preset.section[slot] = QStringLiteral("Part %1").arg(slot);
            preset.page[slot] = QString::number(20 + slot);
            preset.ID[slot] = QString::number(slot + 2);
        }
        // Entry 9 is the tenth and has no row in the dialog and no menu item. It must come through
        // editing, saving and loading unchanged.
        preset.text[9] = QStringLiteral("entry nine");
        preset.ID[9] = QStringLiteral("9");
        frmMain *main = openMain();
        QVERIFY(main);
        parts::mnuBookMark(main, 1)->trigger();
        frmBookMark *edit = shown<frmBookMark>(main);
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("Bookmarks"));
        QCOMPARE(edit->famBookMark->title(), QStringLiteral("Edit/Remove your bookmark"));
        QCOMPARE(edit->lblSection[1]->text(), QStringLiteral("Part 1"));
        QCOMPARE(edit->Label1[1]->text(), QStringLiteral("21"));
        QCOMPARE(edit->txtID[1]->text(), QStringLiteral("3"));
        // The ID travels with its row in a hidden field.
        QVERIFY(edit->txtID[1]->isHidden());
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(edit->txtBookmark[k]->isHidden(), k >= 4);
            QCOMPARE(edit->lblSection[k]->isHidden(), k >= 4);
            QCOMPARE(edit->Label1[k]->isHidden(), k >= 4);
            QCOMPARE(edit->cmdClear[k]->isHidden(), k >= 4);
        }

        // Clearing hides the text and the button but leaves the two labels visible and empty, so
        // the row keeps its place in the dialog.
        edit->cmdClear[0]->click();
        QVERIFY(edit->txtBookmark[0]->isHidden() && edit->cmdClear[0]->isHidden());
        QVERIFY(!edit->lblSection[0]->isHidden() && edit->lblSection[0]->text().isEmpty());
        QVERIFY(!edit->Label1[0]->isHidden() && edit->Label1[0]->text().isEmpty());
        QVERIFY(edit->txtID[0]->text().isEmpty());
        QVERIFY(slots().text[0] == QStringLiteral("First")); // nothing changes before OK

        edit->txtBookmark[1]->setText(QStringLiteral("  second, edited  "));
        // Emptying the text by hand removes the bookmark just as the Clear button does. Rows 0 and
        // 2 are now gone, so row 1 goes to slot 0 and row 3 to slot 1.
        edit->txtBookmark[2]->clear();
        edit->cmdBookmark[1]->click();
        QVERIFY(!shown<frmBookMark>(main));
        // Three blanks follow "Part 1": the one that joins part and description, and the two
        // typed, which are kept.
        QCOMPARE(menuCaptions(main), (QStringList{"Part 1   second, edited  ", "Part 3 Fourth"}));
        // Item 4 is slot 1, now "Fourth" with ID 5 (3 + 2), so the ID moved up together with its
        // text.
        parts::mnuBookMark(main, 4)->trigger();
        QCOMPARE(main->place()->current(), 5);

        // The settings must be in the file once the window has closed, as it is read next.
        main->close();
        QSettings saved(m_reader.settingsFile, QSettings::IniFormat);
        // Builds the stored name from the setting and the slot: "BookMarkID" and 0 give
        // "Settings/BookMarkID0".
        const auto key = [&saved](const char *name, int n) {
            return saved.value(QStringLiteral("Settings/%1%2").arg(QLatin1String(name)).arg(n)).toString();
        };
        QCOMPARE(key("BookMarkText", 0), QStringLiteral("  second, edited  "));
        QCOMPARE(key("BookMarkSection", 0), QStringLiteral("Part 1"));
        QCOMPARE(key("BookMarkPage", 0), QStringLiteral("21"));
        QCOMPARE(key("BookMarkID", 0), QStringLiteral("3"));
        QCOMPARE(key("BookMarkID", 1), QStringLiteral("5"));
        for (int n = 2; n <= 8; ++n) {
            QCOMPARE(key("BookMarkID", n), QStringLiteral("-1"));
            QCOMPARE(key("BookMarkText", n), QString());
        }
        QCOMPARE(key("BookMarkText", 9), QStringLiteral("entry nine"));
        QCOMPARE(key("BookMarkID", 9), QStringLiteral("9"));

        // And the next run reads them back, entry nine included.
        ReaderSettings reread;
        LoadSettings(SettingsStore(m_reader.settingsFile), reread);
        // Compares all entries at once, so a field that is saved but not read back, or the
        // reverse, shows here.
        QCOMPARE(reread.BookmarkSlots, slots());
    }

    // The edit dialog holds the rows as they were when it opened. Writing back those alone would
    // lose what was added since, so OK has to apply its changes to the slots as they now stand.
    void bookmarksAddedWhileTheEditDialogIsOpenAreKept()
    {
        frmMain *main = openMain();
        QVERIFY(main);
        add(2, "First");
        add(3, "Second");
        parts::mnuBookMark(main, 1)->trigger();
        frmBookMark *edit = shown<frmBookMark>(main);
        QVERIFY(edit);
        // Left open while the reader goes on and adds two more.
        add(6, "Added meanwhile");
        add(7, "And another");
        // Removes "First" from slot 0. "Second" and the two late bookmarks then move up to slots
        // 0, 1 and 2, and slot 3 is freed.
        edit->cmdClear[0]->click();
        edit->cmdBookmark[1]->click();

        QCOMPARE(menuCaptions(main), (QStringList{"  Second", "  Added meanwhile", "  And another"}));
        QCOMPARE(slots().ID[1], QStringLiteral("6"));
        QCOMPARE(slots().ID[2], QStringLiteral("7"));
        QCOMPARE(slots().ID[3], QStringLiteral("-1"));
        parts::mnuBookMark(main, 4)->trigger();
        QCOMPARE(main->place()->current(), qint64(6));
    }

    void editWithoutBookmarksSaysSoAndOkClearsAll()
    {
        // The slot still has a text, but the ID -1 marks it as cleared, and so the edit dialog
        // counts no bookmarks.
        m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("cleared before");
        m_reader.settings.BookmarkSlots.ID[0] = QStringLiteral("-1");
        frmMain *main = openMain();
        QVERIFY(main);
        parts::mnuBookMark(main, 1)->trigger();
        QCOMPARE(m_reader.platform->messageTexts(),
                 QStringList{QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one.")});
        // The message does not keep the dialog from opening; it comes up with all its rows hidden.
        frmBookMark *edit = shown<frmBookMark>(main);
        QVERIFY(edit);
        for (int k = 0; k < 9; ++k)
            QVERIFY(edit->txtBookmark[k]->isHidden() && edit->cmdClear[k]->isHidden());
        // OK without any rows writes an empty text and -1 to all nine slots, which also removes
        // the text left in slot 0.
        edit->cmdBookmark[1]->click();
        for (int k = 0; k < 9; ++k) {
            QVERIFY(slots().text[k].isEmpty());
            QCOMPARE(slots().ID[k], QStringLiteral("-1"));
        }
    }

    void cancelLeavesTheBookmarksAsTheyWere_data()
    {
        QTest::addColumn<bool>("editDialog");
        QTest::addColumn<bool>("escape");
        QTest::addRow("add, Cancel") << false << false;
        QTest::addRow("add, Esc") << false << true;
        QTest::addRow("edit, Cancel") << true << false;
        QTest::addRow("edit, Esc") << true << true;
    }

    // Each run first leaves a change pending, a cleared row or a typed description, so that
    // leaving without OK has something to discard.
    void cancelLeavesTheBookmarksAsTheyWere()
    {
        QFETCH(bool, editDialog);
        QFETCH(bool, escape);
        m_reader.settings.BookmarkSlots.text[0] = QStringLiteral("Kept");
        m_reader.settings.BookmarkSlots.ID[0] = QStringLiteral("2");
        // A copy, since slots() refers to the live settings and would compare equal to itself
        // after any change.
        const BookmarkSlots before = slots();
        frmMain *main = openMain();
        QVERIFY(main);
        QDialog *dialog = nullptr;
        if (editDialog) {
            parts::mnuBookMark(main, 1)->trigger();
            frmBookMark *edit = shown<frmBookMark>(main);
            edit->cmdClear[0]->click();
            dialog = edit;
            if (!escape)
                edit->cmdBookmark[0]->click();
        } else {
            parts::mnuBookMark(main, 0)->trigger();
            frmAddBookMark *add = shown<frmAddBookMark>(main);
            QTest::keyClicks(add->txtAddBookMark, "New");
            dialog = add;
            if (!escape)
                add->cmdAddBookMark[1]->click();
        }
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(slots(), before);
        // No part was set for this slot, so the caption begins with the joining blank alone.
        QCOMPARE(menuCaptions(main), QStringList{QStringLiteral(" Kept")});
    }
};

// These tests open real windows and widgets, so they need the full application object, which this
// macro creates.
QTEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
