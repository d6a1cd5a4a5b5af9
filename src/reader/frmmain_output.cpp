#include "reader/frmmain.h"

#include "app/textbox.h"
#include "notes/notepane.h"
#include "output/ansifile.h"
#include "output/chosenfile.h"
#include "output/pagetext.h"
#include "output/printjob.h"
#include "reader/pagepane.h"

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
    const QString text = pagetext::exportText(windowTitle(), m_page->box()->text(), m_note->box()->text());
    writeChosenFile(cdlPrint->FileName, ansifile::encode(text));
}
