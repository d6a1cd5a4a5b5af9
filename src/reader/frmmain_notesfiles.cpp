// The reader's notes taken together: exported to a file, and imported back.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/logging.h"
#include "app/platform.h"
#include "app/workwithprogress.h"
#include "bookdb/book.h"
#include "bookdb/jetbook.h"
#include "bookdb/jetorigin.h"
#include "notes/jetnotes.h"
#include "notes/notepane.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"
#include "output/chosenfile.h"
#include "search/headerswalk.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

void frmMain::exportNotes(bool asWebPage)
{
    // The note being typed is one of the notes.
    m_note->storeNow();
    const notescollection::Read read = notescollection::readNotes(*m_book);
    if (!read.error.isEmpty()) {
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + read.error, MsgStyle::Exclamation,
                          AppTitle);
        return;
    }
    // A section with highlights and no note has an entry too: only a book with neither has nothing to export.
    if (read.entries.isEmpty()) {
        platform().MsgBox(QStringLiteral("There are no notes or highlights to export yet."), MsgStyle::Information,
                          AppTitle);
        return;
    }
    const QString extension = asWebPage ? QStringLiteral(".html") : QStringLiteral(".txt");
    std::optional<QString> chosen = platform().saveFileName(
        this, asWebPage ? QStringLiteral("Save all notes as a web page") : QStringLiteral("Save all notes as text"),
        asWebPage ? QStringLiteral("Web Page (*.html)|*.html") : QStringLiteral("Text File (*.txt)|*.txt"),
        QStringLiteral("My notes") + extension);
    if (!chosen || chosen->isEmpty())
        return;
    // A name typed without its kind gets it, so that the file opens where it should.
    if (QFileInfo(*chosen).suffix().isEmpty())
        *chosen += extension;
    const QDate today = QDate::currentDate();
    const QString text =
        asWebPage ? notescollection::notesHtml(read.entries, today) : notescollection::notesText(read.entries, today);
    writeChosenFile(*chosen, text.toUtf8());
}

void frmMain::importNotes()
{
    // Where the old copies and the notes set aside are kept: the folder of the book itself.
    const QString folder = QFileInfo(m_book->DatabaseName()).absolutePath();
    const std::optional<QString> path = platform().openFileName(
        this, QStringLiteral("Import notes"),
        QStringLiteral("Notes file or Jet book (*.txt *.mdb)|*.txt *.mdb|Text File (*.txt)|*.txt|Jet book "
                       "(*.mdb)|*.mdb"),
        folder);
    if (!path)
        return;
    // Read a line at a time on a thread of its own, so that a file of any size
    // keeps the window painting and can be cancelled before anything changes.
    // A Jet book is read whole, its notes each with the place of its text.
    const bool jet = jetbook::isJet(jetbook::kindOf(*path));
    QString error;
    std::optional<notescollection::FileNotes> notes;
    const bool finished = workWithProgressOrCancel(
        this, QStringLiteral("Reading the notes of ") + QFileInfo(*path).fileName() + QStringLiteral("..."),
        [&](const std::function<void(int)> &progress, const std::function<bool()> &cancelled) {
            if (!jet) {
                notes = notescollection::readNotesFile(*path, &error, progress, cancelled);
                return;
            }
            const jetbook::Read read = jetbook::read(*path, progress, cancelled);
            error = read.error.isEmpty() ? QString() : QStringLiteral("The Jet book cannot be read: ") + read.error;
            if (error.isEmpty())
                notes = jetnotes::notesOf(read.rows);
        });
    if (!finished)
        return;
    if (!notes) {
        platform().MsgBox(QStringLiteral("The notes could not be imported from ") + *path + QStringLiteral(":\r\n\r\n")
                              + error + QStringLiteral("\r\n\r\nNothing was changed."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    // The notes of a Jet book, once in the copy, are not offered again when that book changes.
    if (placeNotes(*path, *notes) == NotesPlaced::Stored && jet) {
        jetorigin::OriginFile copy(m_book->DatabaseName(), true, &error);
        if (!copy.isOpen() || !copy.record(std::nullopt, jetnotes::tokensOf(notes->entries), &error))
            qCWarning(lcTrevok) << "the notes imported from" << *path << "are not remembered as taken:" << error;
    }
}

frmMain::NotesPlaced frmMain::placeNotes(const QString &path, const notescollection::FileNotes &notes,
                                         const std::function<bool(const notesimport::ImportPlan &)> &confirm)
{
    Book *source = m_book;
    const QString folder = QFileInfo(source->DatabaseName()).absolutePath();
    const auto refuse = [&path](const QString &reason) {
        platform().MsgBox(QStringLiteral("The notes could not be imported from ") + path + QStringLiteral(":\r\n\r\n")
                              + reason + QStringLiteral("\r\n\r\nNothing was changed."),
                          MsgStyle::Exclamation, AppTitle);
        return NotesPlaced::Refused;
    };
    QString error;
    m_note->storeNow();
    const std::optional<editionstore::Sections> book = source->readSections(&error);
    if (!book)
        return refuse(error);
    std::optional<QStringList> beginnings;
    const auto beginning = [&](int index) {
        if (!beginnings)
            beginnings = source->openings();
        return sectionBeginning(beginnings->value(index));
    };
    const auto body = [&](int index) { return source->sectionBody(book->ids[index]).value_or(QString()); };
    const notesimport::ImportPlan plan = notesimport::planImport(*book, beginning, body, notes);
    if (confirm) {
        if (plan.toStore.isEmpty() && plan.highlightsToStore.isEmpty() && plan.setAside.isEmpty())
            return NotesPlaced::NothingNew;
        if (!confirm(plan))
            return NotesPlaced::Declined;
    }
    // Notes whose text is not in the book are kept in a file of their own before anything is stored.
    QString setAsideFile;
    if (!plan.setAside.isEmpty()) {
        setAsideFile = notesimport::setAsideName(folder, QDate::currentDate());
        QString intro = notesimport::highlightsIn(plan.setAside) == 0
            ? QStringLiteral("Notes set aside when importing ") + path
                + QStringLiteral(": the text they were written beside is not in this book")
            : QStringLiteral("Notes and highlights set aside when importing ") + path
                + QStringLiteral(": the text they were written beside, or the words highlighted, are not in this "
                                 "book");
        if (!plan.setAsideRepeated.isEmpty())
            intro += QStringLiteral(", or an earlier entry of the file for the same section was placed there");
        intro += u'.';
        if (!notesimport::writeSetAside(setAsideFile, plan.setAside, QDate::currentDate(), intro, &error))
            return refuse(QStringLiteral("The notes whose text is not in this book could not be kept in ")
                          + setAsideFile + QStringLiteral(": ") + error);
    }
    if (!plan.toStore.isEmpty() || !plan.highlightsToStore.isEmpty()) {
        if (const Done stored = source->writeNotes(plan.toStore, plan.highlightsToStore); !stored) {
            if (!setAsideFile.isEmpty())
                QFile::remove(setAsideFile);
            return refuse(stored.error);
        }
    }
    const QString message = notesimport::importMessage(path, plan, setAsideFile);
    if (setAsideFile.isEmpty()) {
        platform().MsgBox(message, MsgStyle::Information, AppTitle);
        return NotesPlaced::Stored;
    }
    if (platform().MsgBox(message + QStringLiteral("\r\n\r\nOpen that folder now?"),
                          MsgStyle::YesNo + MsgStyle::Information, AppTitle)
        == MsgAnswer::Yes)
        platform().openFolder(folder);
    return NotesPlaced::Stored;
}
