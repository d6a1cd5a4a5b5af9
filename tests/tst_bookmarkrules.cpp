// The bookmark rules: slot tests, menu captions, filling and packing.
#include "bookmarks/bookmarkrules.h"

#include <QTest>

using namespace bookmarks;

namespace {

/// Slots whose descriptions are the given texts, section "S<n>", ID n + 1.
BookmarkSlots withTexts(const QStringList &texts)
{
    // The name slots compiles only with Qt's lowercase keyword macros switched off, since the
    // slots macro would otherwise erase it; this is also why test slots have to be declared with
    // Q_SLOTS.
    BookmarkSlots slots;
    // There is no bounds check, so the list must not be longer than the slot arrays. An empty text
    // still gets the other three fields: {"a1", "", "a3"} gives slot 1 no text but section "S1",
    // page "11" and ID "2".
    for (int i = 0; i < texts.size(); ++i) {
        slots.text[i] = texts[i];
        slots.section[i] = QStringLiteral("S%1").arg(i);
        slots.page[i] = QString::number(10 + i);
        slots.ID[i] = QString::number(i + 1);
    }
    return slots;
}

// Reduces the menu to the captions of its visible items, in slot order. A hidden item that still
// carries a caption adds a marker text to the list, so the comparison in the caller fails instead
// of overlooking it.
QStringList shownCaptions(const BookmarkSlots &slots)
{
    QStringList shown;
    for (const MenuItem &item : menuItems(slots)) {
        if (item.visible)
            shown.append(item.caption);
        else if (!item.caption.isEmpty())
            shown.append(QStringLiteral("hidden with a caption"));
    }
    return shown;
}

} // namespace

// Works on plain BookmarkSlots values without a window or a settings file. Each test builds its
// own slots, so the order in which the tests run does not matter.
class TestBookmarkRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuShowsCountedDescriptionsAndOneBeyond_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("none") << QStringList{} << QStringList{};
        // Nine are counted, but the one beyond would be slot 9, which has no menu item; the list
        // therefore ends at "S8 a9".
        QTest::addRow("nine") << QStringList{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}
                              << QStringList{"S0 a1", "S1 a2", "S2 a3", "S3 a4", "S4 a5",
                                             "S5 a6", "S6 a7", "S7 a8", "S8 a9"};
        // Two one-character descriptions among five: three counted, four items shown.
        QTest::addRow("one-character descriptions")
            << QStringList{"aa", "b", "cc", "d", "ee"} << QStringList{"S0 aa", "S1 b", "S2 cc", "S3 d"};
        // Nothing is counted here, so the single item beyond the count of zero is slot 0, and that
        // one is shown.
        QTest::addRow("only one character") << QStringList{"x"} << QStringList{"S0 x"};
        // The count is still zero, so slot 0 is the last one looked at and "y" in slot 1 stays
        // out.
        QTest::addRow("only one character, second") << QStringList{"x", "y"} << QStringList{"S0 x"};
        // Two are counted, which admits slots 0 to 2. The empty slot 1 uses up a place in that
        // range, yet "cc" in slot 2 is still reached.
        QTest::addRow("empty slot in the counted range is skipped")
            << QStringList{"aa", "", "cc"} << QStringList{"S0 aa", "S2 cc"};
    }

    void menuShowsCountedDescriptionsAndOneBeyond()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, shown);
        QCOMPARE(shownCaptions(withTexts(texts)), shown);
    }

    void entryNineNeverReachesTheMenu()
    {
        BookmarkSlots slots = withTexts({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"});
        // withTexts filled slots 0 to 8; the tenth entry is written directly.
        slots.text[9] = QStringLiteral("tenth");
        QCOMPARE(shownCaptions(slots).size(), 9);
        QVERIFY(!firstFreeSlot(slots));
    }

    // The roman column is a QVariant because a null part and an empty part must give different
    // sections.
    void addingFillsTheFirstFreeSlotFromTheSection_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("caption");
        QTest::addRow("trimmed") << "  Dawn prayer  " << QVariant(QStringLiteral(" Part One ")) << "Dawn prayer"
                                 << "Part One"
                                 << "Part One Dawn prayer";
        // A null part is stored as one blank. The caption joins section, blank and text, so " " +
        // " " + "Dawn" begins with two blanks.
        QTest::addRow("no part: two blanks in the caption") << "Dawn" << QVariant() << "Dawn"
                                                            << " "
                                                            << "  Dawn";
        QTest::addRow("empty part: one blank") << "Dawn" << QVariant(QString("")) << "Dawn"
                                               << ""
                                               << " Dawn";
        QTest::addRow("blanks only are stored empty") << "   " << QVariant(QStringLiteral("Part Two")) << ""
                                                      << "Part Two"
                                                      << "";
    }

    // Takes the slot from firstFreeSlot, fills it with fillSlot and reads the result back through
    // menuItems, so the three are checked against one another.
    void addingFillsTheFirstFreeSlotFromTheSection()
    {
        QFETCH(QString, description);
        QFETCH(QVariant, roman);
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, caption);
        BookmarkSlots slots = withTexts({"a1", "", "a3"});
        const std::optional<int> free = firstFreeSlot(slots);
        // Slot 1 is the gap between "a1" and "a3". QCOMPARE leaves the function on a mismatch, so
        // *free below is not reached with an empty optional.
        QCOMPARE(free, std::optional<int>(1));
        fillSlot(slots, *free, description, roman, QVariant(42), QVariant(317));
        QCOMPARE(slots.text[1], text);
        QCOMPARE(slots.section[1], section);
        // Page and ID arrive as numbers and are kept as text.
        QCOMPARE(slots.page[1], QStringLiteral("42"));
        QCOMPARE(slots.ID[1], QStringLiteral("317"));
        QCOMPARE(menuItems(slots)[1].caption, caption);
        // A description stored empty leaves the slot free for the next addition.
        QCOMPARE(firstFreeSlot(slots), text.isEmpty() ? std::optional<int>(1) : std::optional<int>(3));
    }

    void addDialogCaptionNamesPartAndPage()
    {
        // The part is trimmed for the caption. A null part leaves nothing between colon and comma,
        // unlike the single blank that fillSlot stores for it.
        QCOMPARE(addDialogCaption(QStringLiteral(" Part Two "), 118),
                 QStringLiteral("Add BookMark to Section: Part Two, page 118"));
        QCOMPARE(addDialogCaption(QVariant(), 5), QStringLiteral("Add BookMark to Section: , page 5"));
    }

    void numericValueReadsTheNumberATextBeginsWith_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::addRow("empty") << "" << qint64(0);
        QTest::addRow("plain") << "1204" << qint64(1204);
        QTest::addRow("leading blanks") << "  17" << qint64(17);
        // This is the ID that packRows gives to cleared slots, so the sign has to be read.
        QTest::addRow("cleared") << "-1" << qint64(-1);
        QTest::addRow("trailing letters") << "12abc" << qint64(12);
        QTest::addRow("no digits") << "abc" << qint64(0);
        // The text has more digits than a qint64 can hold; the expected result is capped at
        // eighteen nines, which fits, instead of wrapping around.
        QTest::addRow("huge") << "99999999999999999999999" << qint64(999999999999999999);
    }

    void numericValueReadsTheNumberATextBeginsWith()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(numericValue(text), value);
    }

    void editDialogShowsSlotsWithAPositiveId()
    {
        BookmarkSlots slots = withTexts({"a", "b", "c", "d", "e"});
        // Slot 0 keeps the ID "1" from withTexts. The others get a negative, an empty, a zero and
        // a partly numeric ID; " 9x" reads as 9 and therefore counts as positive.
        slots.ID[1] = QStringLiteral("-1");
        slots.ID[2] = QString();
        slots.ID[3] = QStringLiteral("0");
        slots.ID[4] = QStringLiteral(" 9x");
        QList<bool> shown;
        for (int k = 0; k < 5; ++k)
            shown.append(shownForEditing(slots, k));
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(shown, (QList<bool>{true, false, false, false, true}));
    }

    void okPacksTheKeptRowsAndClearsTheRest()
    {
        BookmarkSlots slots = withTexts({"a1", "a2", "a3", "a4"});
        slots.text[9] = QStringLiteral("entry nine");
        slots.ID[9] = QStringLiteral("77");
        // Rows that are not assigned below keep empty texts and so count as removed.
        std::array<EditRow, Usable> rows;
        // The section and page are still present, but without a text the row is dropped.
        rows[0] = {QString(), QStringLiteral("S0"), QStringLiteral("10"), QString()}; // cleared
        rows[1] = {QStringLiteral("  kept blanks "), QStringLiteral("S1"), QStringLiteral("11"), QStringLiteral("2")};
        rows[2] = {QString(), QString(), QString(), QString()}; // erased
        rows[3] = {QStringLiteral("four"), QStringLiteral(" "), QStringLiteral("13"), QStringLiteral("4")};
        // Rows 1 and 3 survive and move up to slots 0 and 1. The same slots are passed twice, so
        // there is no difference between the two arguments to carry over.
        const BookmarkSlots packed = packRows(slots, slots, rows);

        // Packing keeps the blanks around a text, whereas fillSlot trims them.
        QCOMPARE(packed.text[0], QStringLiteral("  kept blanks "));
        QCOMPARE(packed.section[0], QStringLiteral("S1"));
        QCOMPARE(packed.page[0], QStringLiteral("11"));
        QCOMPARE(packed.ID[0], QStringLiteral("2"));
        QCOMPARE(packed.text[1], QStringLiteral("four"));
        QCOMPARE(packed.section[1], QStringLiteral(" "));
        QCOMPARE(packed.ID[1], QStringLiteral("4"));
        for (int k = 2; k < Usable; ++k) {
            QVERIFY(packed.text[k].isEmpty() && packed.section[k].isEmpty() && packed.page[k].isEmpty());
            QCOMPARE(packed.ID[k], QStringLiteral("-1"));
        }
        // Slot 9 has no edit row, so its content must pass through packing unchanged.
        QCOMPARE(packed.text[9], QStringLiteral("entry nine"));
        QCOMPARE(packed.ID[9], QStringLiteral("77"));
    }

    void followingABookmarkBindsItsIdAsAValue()
    {
        // Blanks around a number are ignored and the ID is bound as an integer.
        QCOMPARE(sectionCriteria(QStringLiteral(" 42 ")), Criteria::equals(BookField::ID, qlonglong(42)));
        const Criteria odd = sectionCriteria(QStringLiteral("1 OR 1=1"));
        // Text that is not wholly a number is bound as it stands. It is neither cut to its leading
        // 1, as numericValue would do, nor placed in the SQL, which holds just the placeholder.
        QCOMPARE(odd.toSql(), QStringLiteral("(ID = ?)"));
        QCOMPARE(odd.parameters(), QVariantList{QStringLiteral("1 OR 1=1")});
    }
};

// No widgets are used, so a core application is enough. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBookmarkRules)
#include "tst_bookmarkrules.moc"
