#include "reader/frmmain.h"

#include "app/fileexists.h"
#include "app/platform.h"
#include "app/programstate.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "output/ansifile.h"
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

void frmMain::ExportText()
{
    cdlPrint->Filter = QStringLiteral("Text File (*.txt)|*.txt");
    cdlPrint->DialogTitle = QStringLiteral("Save current page as text");
    if (!cdlPrint->ShowSave(this))
        return;
    const QString path = cdlPrint->FileName;
    if (FileExists(path)
        && platform().MsgBox(QStringLiteral("File Exists. Overwrite it?"), MsgStyle::Question | MsgStyle::YesNo,
                             AppTitle)
               == MsgAnswer::No)
        return;

    const QString text = pagetext::exportText(windowTitle(), txtMain->text(), txtNote->text());
    QString reason;
    if (!ansifile::save(path, ansifile::encode(text), &reason))
        platform().MsgBox(ansifile::saveFailedMessage(path, reason), MsgStyle::Exclamation, AppTitle);
}
