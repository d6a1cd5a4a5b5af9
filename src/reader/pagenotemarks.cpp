/*
 * Walks a composed page's sections once and picks those to mark, stopping where the shown text
 * ends.
 */
#include "reader/pagenotemarks.h"

namespace pagenotemarks {

QList<Mark> onPage(const ComposedPage &page, const QSet<qint64> &withNote, qint64 paneSection)
{
    QList<Mark> marks;
    const int textEnd = std::min(int(page.text.size()), PageTextLimit);
    for (qsizetype i = 0; i < page.sections.size(); ++i) {
        const PageSection &section = page.sections[i];
        // Leaving the loop here relies on offsets rising through the list.
        if (section.offset >= textEnd)
            break;
        const bool note = withNote.contains(section.id);
        const bool current = section.id == paneSection;
        if (note || (current && i > 0))
            marks.append({section.id, section.offset, note, current});
    }
    return marks;
}

} // namespace pagenotemarks
