/*
 * Draws the current place of the book on the screen and reacts when that place changes.
 * onReposition first deals with a failed search and an empty result, then has WriteTextToScreen
 * compose the page, fill the text pane, set the caption and select the text being sought.
 * m_composingPage keeps a second composing from starting inside the first, and m_silentFind quiets
 * searches that the page navigation makes.
 */
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/platform.h"
#include "app/scopedflag.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "reader/pagecomposer.h"
#include "settings/readersettings.h"

#include <QGuiApplication>
#include <QLineEdit>

namespace {

} // namespace

void frmMain::WriteTextToScreen()
{
    if (m_composingPage)
        return;
    RecordSource *source = recordSource();
    if (!source->hasCurrentRow())
        return;
    ComposedPage page;
    {
        // The inner block ends the busy pointer and the composing flag before a message box opens
        // below.
        BusyPointer busy;
        const ScopedFlag composing(m_composingPage);
        page = composePage(*source, m_settings.DisplaySettings.SectionsPerPage);
        if (!page.locked) {
            txtMain->setText(page.text);
            m_page = std::make_unique<ComposedPage>(page);
            showHighlights();
            AssignCaption(page.fromPage, page.toPage);
        }
    }
    if (page.locked) {
        // The page shown stays as it was; the user may try again once the lock is gone.
        platform().MsgBox(page.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    tellUnreadableSections(page);

    const QString find = txtFind->text();
    const qsizetype p = highlightOffset(txtMain->text(), find);
    if (p > 0) {
        txtMain->setFocus();
        txtMain->select(int(p), int(find.size()));
        txtMain->setFocus();
    }
}

void frmMain::tellUnreadableSections(const ComposedPage &page)
{
    // Each section that cannot be read is told of once, not at every page that shows it.
    QList<qint64> ids;
    // Runs parallel to ids: the same index means the same section, and a section without a known
    // page keeps an empty entry.
    QList<std::optional<int>> pages;
    for (const qint64 id : page.unreadable) {
        if (m_unreadableTold.contains(id))
            continue;
        m_unreadableTold.insert(id);
        ids.append(id);
        pages.append(recordSource()->pageOf(id));
    }
    if (!ids.isEmpty())
        platform().MsgBox(unreadableSectionsMessage(pages, ids, page.error), MsgStyle::Exclamation, AppTitle);
}

void frmMain::AssignCaption(int FromPage, const QString &ToPage)
{
    setWindowTitle(pageCaption(FromPage, ToPage, recordSource()->Fields(QStringLiteral("roman")), m_queryMode));
}

void frmMain::ApplyDisplaySettings()
{
    applyFontAndColours(txtMain);
    applyFontAndColours(txtNote);
    WriteTextToScreen();
}

void frmMain::onReposition()
{
    RecordSource *source = recordSource();
    if (source->NoMatch()) {
        // goToPage and the scroll bar set this flag; a miss then leaves the page as it is.
        // Otherwise the message is shown and the current page is drawn again.
        if (m_silentFind)
            return;
        platform().MsgBox(QStringLiteral("No more text found with your attributes."), MsgStyle::Information, AppTitle);
    }
    // Both ends at once mean that there are no rows at all.
    if (source->EOF_() && source->BOF()) {
        platform().MsgBox(
            QStringLiteral("There were no paragraphs with the text you chose. Try other text, or less text."),
            MsgStyle::Information, AppTitle);
        // An empty book shown whole has nothing to go back to; refreshing it again would never end.
        if (!source->isWholeBook()) {
            source->setWholeBook();
            source->Refresh();
        }
        return;
    }
    WriteTextToScreen();
    notePlace();
}
