#pragma once

/// \brief The index that lists the sections that have a note (of more than one
/// character: a cleared note is kept as one blank), in reading order: My Notes
/// and the notes' export find them without going through every section of the
/// book. Notes are few beside the sections, so it is small, and storing a note
/// keeps it up to date. Books made before it get it when first opened for writing.
inline constexpr const char *NotesIndexSql =
    "CREATE INDEX IF NOT EXISTS idx_notes ON tblMain(ID) WHERE length(note) > 1";

/// \brief The edition of the book's text: one row, set when the book is made
/// from its source and never changed after. A user's copy of an installed book
/// carries the edition it was copied from, so that a new edition is recognised.
inline constexpr const char *EditionTableSql = "CREATE TABLE tblEdition(edition TEXT NOT NULL)";

/// The condition that picks the sections that have a note, as the index states it.
inline constexpr const char *HasNoteSql = "length(note) > 1";
