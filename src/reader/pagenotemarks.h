#pragma once

#include "reader/pagecomposer.h"

#include <QList>
#include <QSet>

/// \brief Which sections of a page are marked beside their first line: those
/// with a note, and the one the note pane belongs to.
namespace pagenotemarks {

struct Mark {
    qint64 section = 0;
    /// Where the section begins in the page's text.
    int offset = 0;
    /// The section has a note.
    bool note = false;
    /// The note pane belongs to the section.
    bool current = false;

    friend bool operator==(const Mark &, const Mark &) = default;
};

/// \brief The marks of a page, in the order of its text: one for each section
/// in \a withNote, and one for \a paneSection, drawn as current. The page's
/// first section, where the pane stands unless the reader gave it to
/// another, has no mark of its own without a note. A section the page cut
/// off (past its longest text) is not marked.
QList<Mark> onPage(const ComposedPage &page, const QSet<qint64> &withNote, qint64 paneSection);

} // namespace pagenotemarks
