// The reader's notes taken together: the My Notes window, and exporting all
// notes to a file and importing them back.
#include "reader/frmmain.h"

#include "app/platform.h"
#include "app/programstate.h"
#include "app/showorraise.h"
#include "app/workwithprogress.h"
#include "bookdb/recordsource.h"
#include "notes/frmmynotes.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"
#include "output/chosenfile.h"
#include "output/commondialog.h"
#include "search/headerswalk.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

// Adds the notes commands to the View and File menus and carries out the two that move notes
// between the book and a file. Both directions first flush the note still being typed, so they
// work on the book's current state. Export reads all entries, asks for a file name and writes one
// text or web page. Import reads the chosen file in the background, plans against the book's
// sections, writes the notes it cannot place to a separate file, and only then stores the rest.
// The menus in mnuMain must exist before the items are created.
void frmMain::createNotesItems()
{
    // After the items of their menus, behind a separator.
    const auto item = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
        // The window is the action's parent and deletes it; the menu only shows it.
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

// Each way out before the final write leaves no file behind: a failed read, a book without notes,
// or a cancelled dialog.
void frmMain::exportNotes(bool asWebPage)
{
    RecordSource *source = recordSource();
    // Without this, the words typed last could be missing from the export.
    source->flushNote();
    const notescollection::Read read = notescollection::readNotes(*source);
    // Tested before the empty list, so that a failed read is not reported as a book without notes.
    if (!read.error.isEmpty()) {
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + read.error, MsgStyle::Exclamation,
                          AppTitle);
        return;
    }
    if (read.entries.isEmpty()) {
        platform().MsgBox(QStringLiteral("There are no notes to export yet."), MsgStyle::Information, AppTitle);
        return;
    }
    // The dialog object also serves printing and saving a single page, so filter and title are set
    // anew on each call.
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
    RecordSource *source = recordSource();
    // Where the old copies and the notes set aside are kept: the folder of the book itself.
    const QString folder = QFileInfo(source->DatabaseName()).absolutePath();
    const std::optional<QString> path = platform().openFileName(this, QStringLiteral("Import notes"),
                                                                QStringLiteral("Text File (*.txt)|*.txt"), folder);
    if (!path)
        return;
    // The message promises that nothing was changed, so call this only while no imported note has
    // been stored. It dereferences path, which is known to be set from here on.
    const auto refuse = [this, &path](const QString &reason) {
        platform().MsgBox(QStringLiteral("The notes could not be imported from ") + *path + QStringLiteral(":\r\n\r\n")
                              + reason + QStringLiteral("\r\n\r\nNothing was changed."),
                          MsgStyle::Exclamation, AppTitle);
    };
    // Read a line at a time on a thread of its own, so that a file of any size
    // keeps the window painting and can be cancelled before anything changes.
    QString error;
    // Filled by the worker through a reference. If it is still empty after a finished run, the
    // read failed and error holds the reason.
    std::optional<notescollection::FileNotes> notes;
    const bool finished = workWithProgressOrCancel(
        this, QStringLiteral("Reading the notes of ") + QFileInfo(*path).fileName() + QStringLiteral("..."),
        [&](const std::function<void(int)> &progress, const std::function<bool()> &cancelled) {
            notes = notescollection::readNotesFile(*path, &error, progress, cancelled);
        });
    // Cancelling is the user's own choice and ends without a message.
    if (!finished)
        return;
    if (!notes) {
        refuse(error);
        return;
    }
    // The sections are read through the database handle, so pending typing has to be stored first
    // to be taken into account.
    source->flushNote();
    const std::optional<editionstore::Sections> book = editionstore::readSections(source->handle(), &error);
    if (!book) {
        refuse(error);
        return;
    }
    std::optional<QStringList> beginnings;
    const auto beginning = [&](int index) {
        // The openings are loaded at the first request and kept for later ones; a plan that never
        // asks costs no read. An index outside the list gives an empty string.
        if (!beginnings)
            beginnings = editionstore::openings(source->handle());
        return sectionBeginning(beginnings->value(index));
    };
    const notesimport::ImportPlan plan = notesimport::planImport(*book, beginning, *notes);
    // Notes whose text is not in the book are kept in a file of their own before anything is stored.
    QString setAsideFile;
    // With nothing set aside the name stays empty, and the steps below take that to mean no file
    // was written.
    if (!plan.setAside.isEmpty()) {
        setAsideFile = notesimport::setAsideName(folder, QDate::currentDate());
        const QString intro = QStringLiteral("Notes set aside when importing ") + *path
            + QStringLiteral(": the text they were written beside is not in this book.");
        if (!notesimport::writeSetAside(setAsideFile, plan.setAside, QDate::currentDate(), intro, &error)) {
            refuse(QStringLiteral("The notes whose text is not in this book could not be kept in ") + setAsideFile
                   + QStringLiteral(": ") + error);
            return;
        }
    }
    // An empty toStore skips the write and counts as success: if all of three notes were set
    // aside, the import still ends with its message.
    if (!plan.toStore.isEmpty() && !source->writeNotes(plan.toStore)) {
        // Removing the file just written keeps the refusal's promise that nothing was changed.
        if (!setAsideFile.isEmpty())
            QFile::remove(setAsideFile);
        refuse(source->lastError());
        return;
    }
    const QString message = notesimport::importMessage(*path, plan, setAsideFile);
    // The folder is offered only when it holds a new file to look at.
    if (setAsideFile.isEmpty()) {
        platform().MsgBox(message, MsgStyle::Information, AppTitle);
        return;
    }
    if (platform().MsgBox(message + QStringLiteral("\r\n\r\nOpen that folder now?"),
                          MsgStyle::YesNo + MsgStyle::Information, AppTitle)
        == MsgAnswer::Yes)
        platform().openFolder(folder);
}
