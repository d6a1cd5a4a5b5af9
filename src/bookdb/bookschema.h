#pragma once

#include <QString>

/// \brief Whether a note holds anything of the reader's: any text that is not
/// empty and not only blanks (spaces, tabs, line breaks). One character is a
/// note; a cleared note, kept as one blank, is none.
inline bool isNote(const QString &note)
{
    for (QChar c : note)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    return false;
}

/// The condition that picks the sections that have a note, as isNote states it.
inline constexpr const char *HasNoteSql = "trim(note, ' ' || char(9, 10, 13)) <> ''";

/// \brief The index that lists the sections that have a note, in reading
/// order: My Notes and the notes' export find them without going through every
/// section of the book. Notes are few beside the sections, so it is small, and
/// storing a note keeps it up to date. Books made before it get it when first
/// opened for writing, and lose the index an earlier version kept, which left
/// out notes of one character.
inline constexpr const char *NotesIndexSql =
    "CREATE INDEX IF NOT EXISTS idx_note_text ON tblMain(ID) WHERE trim(note, ' ' || char(9, 10, 13)) <> '';"
    "DROP INDEX IF EXISTS idx_notes";

/// \brief The edition of the book's text: one row, set when the book is made
/// from its source and never changed after. A user's copy of an installed book
/// carries the edition it was copied from, so that a new edition is recognised.
inline constexpr const char *EditionTableSql = "CREATE TABLE tblEdition(edition TEXT NOT NULL)";

/// \brief The installed book this copy's text was last found equal to, by the
/// installed file's identity: a start that finds the installed file as it was
/// reads no text to know that no new edition came.
inline constexpr const char *OriginTableSql = "CREATE TABLE IF NOT EXISTS tblOrigin(identity TEXT NOT NULL)";

/// \brief What taking a new edition did, kept in the new copy itself until the
/// reader has told the user and moved the bookmarks: a start cut short right
/// after the copy was replaced still tells it.
inline constexpr const char *EditionNewsTableSql = "CREATE TABLE IF NOT EXISTS tblEditionNews(message TEXT NOT NULL, "
                                                   "folder TEXT NOT NULL, moves TEXT NOT NULL, token TEXT NOT NULL)";
