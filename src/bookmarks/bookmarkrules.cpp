/*
 * Keeps the rules for a fixed set of bookmark slots, whose text, page, section and ID are read by
 * one common index; a slot with an empty text is free. New bookmarks go into the first free slot,
 * followEdition rewrites the IDs when a new edition moves the sections, and packRows joins the
 * edited rows with what was added in the meantime. A bookmark whose section is gone keeps its
 * description under NeedsNewPlaceId, so that it can still be shown for editing.
 */
#include "bookmarks/bookmarkrules.h"

#include "app/leadingnumber.h"

namespace bookmarks {

qint64 numericValue(const QString &text) { return leadingNumber(text); }

std::array<MenuItem, Usable> menuItems(const BookmarkSlots &slots)
{
    // Only descriptions longer than one character are counted. With "ab", "cd" and "x" the count
    // is 2, slots 0 to 2 are looked at, and "x" is shown too.
    int counted = 0;
    for (int slot = 0; slot < Usable; ++slot)
        if (slots.text[slot].size() > 1)
            ++counted;
    std::array<MenuItem, Usable> items;
    // The items up to one past the count are looked at: an empty slot among
    // them is skipped, so a one-character description further on may still show.
    for (int slot = 0; slot <= counted && slot < Usable; ++slot) {
        if (!slots.text[slot].isEmpty())
            items[slot] = {slots.section[slot] + QLatin1Char(' ') + slots.text[slot], true};
    }
    return items;
}

std::optional<int> firstFreeSlot(const BookmarkSlots &slots)
{
    for (int slot = 0; slot < Usable; ++slot)
        if (slots.text[slot].isEmpty())
            return slot;
    return std::nullopt;
}

// A null value gives one space, but a blank one is trimmed to nothing.
QString sectionOf(const QVariant &roman) { return roman.isNull() ? QStringLiteral(" ") : roman.toString().trimmed(); }

void fillSlot(BookmarkSlots &slots, int slot, const QString &description, const QVariant &roman, const QVariant &page,
              const QVariant &id)
{
    // A description of blanks only is trimmed to nothing, which leaves the slot free for
    // firstFreeSlot.
    slots.text[slot] = description.trimmed();
    slots.page[slot] = page.toString();
    slots.section[slot] = sectionOf(roman);
    slots.ID[slot] = id.toString();
}

QString addDialogCaption(const QVariant &roman, const QVariant &page)
{
    return QStringLiteral("Add BookMark to Section: ") + roman.toString().trimmed() + QStringLiteral(", page ")
        + page.toString().trimmed();
}

bool needsNewPlace(const BookmarkSlots &slots, int slot)
{
    return slots.ID[slot].trimmed() == NeedsNewPlaceId && !slots.text[slot].isEmpty();
}

int followEdition(BookmarkSlots &slots, const QMap<qint64, qint64> &moves)
{
    int lost = 0;
    // Runs to Count and not to Usable, so the ID of every slot is followed. With moves 12 to 15
    // and 20 to 0, "12" becomes "15", and "20" becomes NeedsNewPlaceId and counts as lost if it
    // has a description.
    for (int slot = 0; slot < BookmarkSlots::Count; ++slot) {
        const auto move = moves.constFind(numericValue(slots.ID[slot]));
        if (move == moves.cend())
            continue;
        slots.ID[slot] = *move > 0 ? QString::number(*move) : NeedsNewPlaceId;
        if (*move <= 0 && !slots.text[slot].isEmpty())
            ++lost;
    }
    return lost;
}

bool shownForEditing(const BookmarkSlots &slots, int slot)
{
    return numericValue(slots.ID[slot]) > 0 || needsNewPlace(slots, slot);
}

// Rows with an empty description are dropped and the rest move up; bookmarks that appeared between
// opened and now follow them.
BookmarkSlots packRows(const BookmarkSlots &opened, const BookmarkSlots &now, const std::array<EditRow, Usable> &rows)
{
    BookmarkSlots packed = now;
    // Starts from now, so anything outside the usable slots is kept as it is.
    for (int k = 0; k < Usable; ++k) {
        packed.text[k].clear();
        packed.section[k].clear();
        packed.page[k].clear();
        packed.ID[k] = QStringLiteral("-1");
    }
    int next = 0;
    for (const EditRow &row : rows) {
        if (row.description.isEmpty())
            continue;
        packed.text[next] = row.description;
        packed.page[next] = row.page;
        packed.section[next] = row.section;
        // The marker is compared as text and kept, since turning it into a number might not give
        // it back unchanged.
        packed.ID[next] = row.id == NeedsNewPlaceId ? NeedsNewPlaceId : QString::number(numericValue(row.id));
        ++next;
    }
    // Adding fills the first free slot, so slot order is the order they were added in.
    for (int k = 0; k < Usable && next < Usable; ++k) {
        // Only a slot that was empty in opened and is filled in now was added meanwhile. If slots
        // 0 to 2 were filled, one row was deleted and slot 3 was added, the rows take 0 and 1 and
        // the addition takes 2.
        if (!opened.text[k].isEmpty() || now.text[k].isEmpty())
            continue;
        packed.text[next] = now.text[k];
        packed.page[next] = now.page[k];
        packed.section[next] = now.section[k];
        packed.ID[next] = now.ID[k];
        ++next;
    }
    return packed;
}

Criteria sectionCriteria(const QString &id)
{
    const QString trimmed = id.trimmed();
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    // The whole text must be a number to be compared as one: "12" becomes 12, while "12a" stays
    // text.
    return Criteria::equals(BookField::ID, isNumber ? QVariant(number) : QVariant(trimmed));
}

} // namespace bookmarks
