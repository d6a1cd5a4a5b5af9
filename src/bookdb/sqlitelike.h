#pragma once

struct sqlite3;

/// \brief Replaces SQLite's two-argument like() on \a db with LikePattern, so
/// `column LIKE ?` in any statement uses the reader's LIKE dialect.
///
/// The compiled pattern is cached per statement while the pattern argument
/// stays the same. In a UTF-16 database the text is matched where SQLite
/// keeps it; in a UTF-8 one each row is decoded into a reused buffer. A NULL pattern or text gives NULL, which a WHERE
/// clause treats as no match. Only the plain form is replaced: `LIKE ... ESCAPE` still reaches SQLite's own function,
/// so the reader must not use it. Note that `PRAGMA case_sensitive_like` re-installs SQLite's function. Returns false
/// when SQLite refuses the registration.
bool registerLikeFunction(sqlite3 *db);
