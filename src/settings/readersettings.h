#pragma once

#include "settings/bookmarkslots.h"
#include "settings/displaysettings.h"

#include <QString>

/// \brief What the reader keeps of the book from one run to the next: where
/// it was, which new edition's moves it has followed, and which file the
/// structure check last found sound.
struct BookState {
    /// The ID of the section current when the reader last ended (empty before any).
    QString LastSectionID;
    /// The last new edition whose moves of the bookmarks and the last section
    /// were applied, so that a start cut short never applies them twice.
    QString EditionMovesApplied;
    /// The identity (path, size, time of change) of the book file last found
    /// sound by the structure check, or kept sound by a session; empty before any.
    QString CleanStamp;

    /// Whether the book file of this identity is the one last found sound: it needs no check.
    bool recordedClean(const QString &bookStamp) const { return !bookStamp.isEmpty() && bookStamp == CleanStamp; }

    friend bool operator==(const BookState &, const BookState &) = default;
};

/// \brief The reader's own settings while the program runs: read from the
/// settings file at the start, written back when it ends. Start-up owns the
/// one instance and hands it to the windows that read or change it.
struct ReaderSettings {
    DisplaySettingsRecord DisplaySettings;
    /// The community the feast wizard last prepared readings for.
    QString CommunityName;
    ::BookmarkSlots BookmarkSlots;
    BookState Book;
    /// Where the panels beside the page stand and how large they are, as the
    /// main window states it (Base64); empty before any panel was placed.
    QString PanelLayout;
};
