// The reader's notes taken together: the My Notes window, and exporting all
// notes to a file and importing them back.
#include "reader/frmmain.h"

#include "app/platform.h"
#include "app/programstate.h"
#include "app/showorraise.h"
#include "bookdb/recordsource.h"
#include "notes/frmmynotes.h"
#include "notes/notescollection.h"
#include "output/chosenfile.h"
#include "output/commondialog.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QStringDecoder>

void frmMain::createNotesItems()
{
    // After the items of their menus, behind a separator.
    const auto item = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        menu->addAction(action);
        return action;
    };
    mnuMain[ViewMenu]->addSeparator();
    mnuViewMyNotes = item(mnuMain[ViewMenu], "mnuViewMyNotes", QStringLiteral("&My Notes..."),
                          [this] { showOrRaise(m_myNotes, this); });
    mnuMain[FileMenu]->addSeparator();
    mnuFileExportNotesText = item(mnuMain[FileMenu], "mnuFileExportNotesText",
                                  QStringLiteral("Export All Notes as &Text..."), [this] { exportNotes(false); });
    mnuFileExportNotesHtml = item(mnuMain[FileMenu], "mnuFileExportNotesHtml",
                                  QStringLiteral("Export All Notes as &Web Page..."), [this] { exportNotes(true); });
    mnuFileImportNotes =
        item(mnuMain[FileMenu], "mnuFileImportNotes", QStringLiteral("&Import Notes..."), [this] { importNotes(); });
}

void frmMain::exportNotes(bool asWebPage)
{
    RecordSource *source = recordSource();
    source->flushNote();
    const notescollection::Read read = notescollection::readNotes(*source);
    if (!read.error.isEmpty()) {
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + read.error, MsgStyle::Exclamation,
                          AppTitle);
        return;
    }
    if (read.entries.isEmpty()) {
        platform().MsgBox(QStringLiteral("There are no notes to export yet."), MsgStyle::Information, AppTitle);
        return;
    }
    cdlPrint->Filter =
        asWebPage ? QStringLiteral("Web Page (*.html)|*.html") : QStringLiteral("Text File (*.txt)|*.txt");
    cdlPrint->DialogTitle =
        asWebPage ? QStringLiteral("Save all notes as a web page") : QStringLiteral("Save all notes as text");
    if (!cdlPrint->ShowSave(this))
        return;
    const QDate today = QDate::currentDate();
    const QString text =
        asWebPage ? notescollection::notesHtml(read.entries, today) : notescollection::notesText(read.entries, today);
    writeChosenFile(cdlPrint->FileName, text.toUtf8());
}

void frmMain::importNotes()
{
    const std::optional<QString> path =
        platform().openFileName(this, QStringLiteral("Import notes"), QStringLiteral("Text File (*.txt)|*.txt"));
    if (!path)
        return;
    const auto refuse = [this, &path](const QString &reason) {
        platform().MsgBox(QStringLiteral("The notes could not be imported from ") + *path + QStringLiteral(":\r\n\r\n")
                              + reason + QStringLiteral("\r\n\r\nNothing was changed."),
                          MsgStyle::Exclamation, AppTitle);
    };
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(file.errorString());
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        refuse(QStringLiteral("The file is not UTF-8 text."));
        return;
    }
    QString error;
    const std::optional<QList<notescollection::FileNote>> notes = notescollection::parseNotesText(text, &error);
    if (!notes) {
        refuse(error);
        return;
    }
    RecordSource *source = recordSource();
    source->flushNote();
    const auto current = notescollection::notesById(*source, &error);
    if (!current) {
        refuse(error);
        return;
    }
    const notescollection::ImportPlan plan = notescollection::planImport(*current, *notes);
    if (!plan.toStore.isEmpty() && !source->writeNotes(plan.toStore)) {
        refuse(source->lastError());
        return;
    }
    platform().MsgBox(notescollection::importMessage(*path, plan), MsgStyle::Information, AppTitle);
}
