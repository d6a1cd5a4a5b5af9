/*
 * Prints, previews or saves the page on screen, taking its text from the panes and not from the
 * book. Printing and preview build their sheet with the same call, so both show the same text.
 */
#include "reader/frmmain.h"

#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "output/ansifile.h"
#include "output/chosenfile.h"
#include "output/pagetext.h"
#include "output/printjob.h"

void frmMain::PrintPage()
{
    const QString page = recordSource()->Fields(QStringLiteral("page")).toString();
    PrintSheets(this, *cdlPrint, {pagetext::printText(txtMain->text(), page)});
}

void frmMain::PrintPreview()
{
    const QString page = recordSource()->Fields(QStringLiteral("page")).toString();
    PreviewSheets(this, *cdlPrint, {pagetext::printText(txtMain->text(), page)});
}

void frmMain::ExportText()
{
    cdlPrint->Filter = QStringLiteral("Text File (*.txt)|*.txt");
    cdlPrint->DialogTitle = QStringLiteral("Save current page as text");
    // A cancelled dialog leaves before any text is built or written.
    if (!cdlPrint->ShowSave(this))
        return;
    const QString text = pagetext::exportText(windowTitle(), txtMain->text(), txtNote->text());
    writeChosenFile(cdlPrint->FileName, ansifile::encode(text));
}
