#pragma once

/// \brief How long the reader waits: for another program that holds the book
/// locked, and before an edited note is saved.
///
/// The window's thread never waits long: a read or a save that finds the book
/// locked gives up after a moment, and a note that could not be saved is tried
/// again on a timer until the lock goes. Tests shorten these.
struct BookTiming {
    /// How long after the first edit not yet saved the note is saved, whether
    /// typing has paused or goes on.
    int notePauseMs = 2000;
    /// How long opening the book (on a helper thread) waits for the lock.
    int openWaitMs = 5000;
    /// How long a read or a save on the window's thread waits for the lock.
    int waitMs = 250;
    /// How often a note kept because the book was locked is tried again.
    int retryMs = 500;
    /// How long the book may stay locked before the user is told that a note waits.
    int tellAfterMs = 5000;
};

/// The timing in force; tests may change it before they open a book.
BookTiming &bookTiming();
