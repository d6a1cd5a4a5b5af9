#include "reader/frmmain.h"

#include "app/textbox.h"
#include "bookdb/book.h"
#include "notes/notepane.h"
#include "output/ansifile.h"
#include "output/chosenfile.h"
#include "output/pagetext.h"
#include "output/printjob.h"
#include "reader/pagepane.h"
#include "reader/readingplace.h"

namespace {

/// The page number of the section the page begins with, as the sheet's source line names it.
QString pageOf(const ReadingPlace &place)
{
    return place.row().ID != 0 ? QString::number(place.row().page) : QString();
}

} // namespace

void frmMain::PrintPage()
{
    PrintSheets(this, *cdlPrint, {pagetext::printText(m_page->box()->text(), pageOf(*m_place))});
}

void frmMain::PrintPreview()
{
    PreviewSheets(this, *cdlPrint, {pagetext::printText(m_page->box()->text(), pageOf(*m_place))});
}

void frmMain::ExportText()
{
    cdlPrint->Filter = QStringLiteral("Text File (*.txt)|*.txt");
    cdlPrint->DialogTitle = QStringLiteral("Save current page as text");
    if (!cdlPrint->ShowSave(this))
        return;
    const QString text = pagetext::exportText(windowTitle(), m_page->box()->text(), noteOfThePage());
    writeChosenFile(cdlPrint->FileName, ansifile::encode(text));
}

QString frmMain::noteOfThePage()
{
    // The page's note is its first section's, even while a note mark has given
    // the note pane to another section of the page: that one is stored first,
    // so the book holds what was typed for either.
    if (m_note->section() == m_place->current())
        return m_note->box()->text();
    m_note->storeNow();
    const RowsRead read = m_book->readRows(m_place->sections(), m_place->position(), 1);
    return read.rows.size() == 1 ? read.rows.constFirst().note.value_or(QString()) : QString();
}
