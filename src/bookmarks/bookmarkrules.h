#pragma once

#include "bookdb/criteria.h"
#include "settings/bookmarkslots.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

/// \brief The rules of the bookmarks: which slot is in use for what, how
/// slots are filled and packed, and how they read in the menu.
///
/// Slots 0 to 8 are the nine bookmarks; each operation has its own test of
/// whether a slot is in use, and every one of them is kept here.
namespace bookmarks {

/// The nine bookmarks the user can keep (slots 0 to 8).
constexpr int Usable = 9;

/// \brief The number an ID text begins with: leading blanks skipped, an
/// optional sign, then digits; 0 for an empty text or one without digits.
qint64 numericValue(const QString &text);

/// One bookmark item of the BookMark menu.
struct MenuItem {
    QString caption;
    bool visible = false;

    friend bool operator==(const MenuItem &, const MenuItem &) = default;
};

/// \brief The nine bookmark items of the menu, for slots 0 to 8.
///
/// Only descriptions of two or more characters are counted; the items for
/// slots 0 up to that count are shown when their description is not empty,
/// captioned section + " " + description. All others are hidden and empty.
std::array<MenuItem, Usable> menuItems(const BookmarkSlots &slots);

/// The first slot from 0 whose description is empty, or none when all nine hold one.
std::optional<int> firstFreeSlot(const BookmarkSlots &slots);

/// The part label as a slot keeps it: trimmed, or one blank when the section has none.
QString sectionOf(const QVariant &roman);

/// \brief Fills a slot from a section: description trimmed, page as text,
/// part label as sectionOf gives it, ID as its decimal text.
void fillSlot(BookmarkSlots &slots, int slot, const QString &description, const QVariant &roman, const QVariant &page,
              const QVariant &id);

/// "Add BookMark to Section: " + trimmed part label + ", page " + trimmed page.
QString addDialogCaption(const QVariant &roman, const QVariant &page);

/// \brief The ID a bookmark holds once a new edition of the book no longer has
/// its section's text: it keeps its description and needs a new place, rather
/// than pointing at another section.
inline const QString NeedsNewPlaceId = QStringLiteral("gone");

/// Whether a bookmark lost its section's text to a new edition.
bool needsNewPlace(const BookmarkSlots &slots, int slot);

/// \brief Moves every bookmark with a new edition: \a moves maps a section's
/// old ID to its new one, 0 for a section whose text is gone. Returns how many
/// bookmarks now need a new place.
int followEdition(BookmarkSlots &slots, const QMap<qint64, qint64> &moves);

/// Whether the edit dialog shows a slot: its ID's numeric value is above 0, or it needs a new place.
bool shownForEditing(const BookmarkSlots &slots, int slot);

/// One row of the edit dialog as the user leaves it.
struct EditRow {
    QString description; ///< the description box, as typed
    QString section; ///< the section label's caption
    QString page; ///< the page label's caption
    QString id; ///< the hidden ID label's caption
};

/// \brief The slots after the edit dialog's OK.
///
/// Rows with a description, in screen order, fill slots 0 upward with the
/// description as typed (not trimmed). The bookmarks added while the dialog was
/// open (slots free in \a opened that hold a description in \a now) follow
/// them, in the order they were added. The remaining slots of the nine are
/// emptied with the ID "-1". Slot 9 is left as it is now.
BookmarkSlots packRows(const BookmarkSlots &opened, const BookmarkSlots &now, const std::array<EditRow, Usable> &rows);

/// \brief The criteria that find a bookmark's section: its ID, trimmed.
///
/// The ID is a bound value, never SQL: a text that is not a whole number
/// (a store edited by hand) matches no section.
Criteria sectionCriteria(const QString &id);

} // namespace bookmarks
