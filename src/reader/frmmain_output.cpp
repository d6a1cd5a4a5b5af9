#include "reader/frmmain.h"

#include "app/platform.h"
#include "app/programstate.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "output/ansifile.h"
#include "output/chosenfile.h"
#include "output/pagetext.h"
#include "output/printjob.h"

void frmMain::PrintPage()
{
    // A Cancel in the printer dialog ends the command without a word.
    if (!cdlPrint->ShowPrinter(this))
        return;
    const QString page = recordSource()->Fields(QStringLiteral("page")).toString();
    PrintJob job(*cdlPrint);
    if (!job.PrintText(pagetext::printText(txtMain->text(), page)) || !job.finish())
        platform().MsgBox(job.failureMessage(), MsgStyle::Exclamation, AppTitle);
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
    if (!cdlPrint->ShowSave(this))
        return;
    const QString text = pagetext::exportText(windowTitle(), txtMain->text(), txtNote->text());
    writeChosenFile(cdlPrint->FileName, ansifile::encode(text));
}
