// The book's soundness after opening: read-only books and the structure check.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "bookdb/book.h"
#include "bookdb/bookfilestamp.h"
#include "bookdb/structurecheck.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"

void frmMain::announceReadOnly()
{
    if (m_readOnlyAnnounced)
        return;
    m_readOnlyAnnounced = true;
    if (!m_copyProblem.isEmpty()) {
        // The book is only read because no copy of it could be made: the cause is what the user can act on.
        platform().MsgBox(QStringLiteral("Your own copy of the book, where notes are written, could not be made:"
                                         "\r\n\r\n")
                              + m_copyProblem + QStringLiteral("\r\n\r\nThe book ") + m_book->DatabaseName()
                              + QStringLiteral(" is opened for reading only: notes are shown, but what you type "
                                               "in a note cannot be saved."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    platform().MsgBox(QStringLiteral("The book ") + m_book->DatabaseName()
                          + QStringLiteral(" can only be read here (read-only media or a write-protected "
                                           "file or folder).\r\n\r\nNotes are shown, but what you type in a "
                                           "note cannot be saved."),
                      MsgStyle::Information, AppTitle);
}

void frmMain::rememberCleanBook() { m_settings.Book.CleanStamp = bookFileStamp(m_book->DatabaseName()); }

void frmMain::checkBookAfterFirstPage()
{
    Book *source = m_book;
    if (m_unloaded || !source->isOpen())
        return;
    tellEditionNews();
    lookAtJetBook();
    if (source->isReadOnly()) {
        announceReadOnly();
        return;
    }
    if (m_settings.Book.recordedClean(bookFileStamp(source->DatabaseName()))) {
        m_bookCheckedClean = true;
        return;
    }
    m_structureCheck = std::make_unique<StructureCheck>(
        source->DatabaseName(), this, [this](const QString &problems) { structureChecked(problems); });
}

void frmMain::structureChecked(const QString &problems)
{
    m_structureCheck.reset();
    Book *source = m_book;
    if (m_unloaded || !source->isOpen() || source->isReadOnly())
        return;
    if (problems.isEmpty()) {
        m_bookCheckedClean = true;
        rememberCleanBook();
        // Stored at once: a run that never reaches its save at the end need not check the book again.
        SettingsSaver().SaveSetting(m_settings, SettingKey::BookCleanStamp);
        return;
    }
    const int answer = platform().MsgBox(
        QStringLiteral("The book file ") + source->DatabaseName() + QStringLiteral(" is damaged:\r\n\r\n") + problems
            + QStringLiteral("\r\n\r\nOpen it read-only, so that nothing more is written to it? Notes cannot "
                             "be saved then.\r\n\r\nNo closes the program."),
        MsgStyle::YesNo + MsgStyle::Critical, AppTitle);
    if (answer != MsgAnswer::Yes) {
        close();
        return;
    }
    // The book is opened again for reading only, at the page it showed.
    source->setReadOnly(true);
    if (const Answer<qsizetype> retaken = m_place->retake(); !retaken)
        platform().MsgBox(retaken.error, MsgStyle::OkOnly, AppTitle);
    else if (const Done shown = m_place->showAgain(ReadingPlace::Move::Start); !shown)
        platform().MsgBox(shown.error, MsgStyle::OkOnly, AppTitle);
    announceReadOnly();
}
