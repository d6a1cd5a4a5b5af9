// A book kept in a Jet database: taken into the user's copy at the first
// start, and the notes written into it since offered at a later one.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/logging.h"
#include "app/platform.h"
#include "app/workwithprogress.h"
#include "bookdb/book.h"
#include "booklocation/jetcopy.h"
#include "notes/jetnotes.h"

#include <QFileInfo>

bool frmMain::takeJetBook(BookPlacement &placement)
{
    const QString jet = std::exchange(placement.copyFrom, QString());
    // Another start may have made it while this one waited for the lock.
    if (QFileInfo::exists(placement.path))
        return true;
    jetcopy::Made made;
    workWithProgress(
        this, QStringLiteral("Taking the book from %1...").arg(QFileInfo(jet).fileName()),
        [&](const std::function<void(int)> &progress) { made = jetcopy::makeCopy(jet, placement.path, progress); });
    if (!made.made) {
        platform().MsgBox(jetcopy::failureMessage(jet, made.error), MsgStyle::Critical, AppTitle);
        return false;
    }
    m_jetNews = jetcopy::madeMessage(jet, placement.path, made);
    return true;
}

void frmMain::lookAtJetBook()
{
    if (!m_jetBook)
        return;
    const QString found = *std::exchange(m_jetBook, std::nullopt);
    // Just taken: it holds nothing the copy does not.
    if (!m_jetNews.isEmpty()) {
        platform().MsgBox(std::exchange(m_jetNews, QString()), MsgStyle::Information, AppTitle);
        return;
    }
    Book *source = m_book;
    const QString copy = source->DatabaseName();
    // A later start finds the user's copy first: the Jet book it came from is the one it remembers.
    if (source->isReadOnly() || (found.isEmpty() && copy != userBookPath(currentBookPlaces())))
        return;
    const QString jet = jetcopy::changedJetBook(copy, found);
    if (jet.isEmpty())
        return;
    jetcopy::Look look;
    workWithProgress(this, QStringLiteral("Looking for new notes in %1...").arg(QFileInfo(jet).fileName()),
                     [&](const std::function<void(int)> &progress) { look = jetcopy::look(jet, copy, progress); });
    if (look.outcome == jetcopy::Look::Outcome::Failed) {
        platform().MsgBox(QStringLiteral("The book\r\n") + jet
                              + QStringLiteral("\r\nthat your copy was taken from has changed, and cannot be read: ")
                              + look.error
                              + QStringLiteral("\r\n\r\nYour copy is as it was. The next start looks again."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    QStringList taken;
    if (look.outcome == jetcopy::Look::Outcome::Read && !look.notes.entries.isEmpty()) {
        const NotesPlaced placed = placeNotes(jet, look.notes, [&jet](const notesimport::ImportPlan &plan) {
            const int notes = plan.added + plan.keptBeside + notesimport::notesIn(plan.setAside);
            const QString count = notes == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(notes);
            return platform().MsgBox(
                       QStringLiteral("The book\r\n") + jet
                           + QStringLiteral("\r\nthat your copy was taken from has changed: it holds %1 that your "
                                            "copy does not have.\r\n\r\nTake them into your copy? Each goes beside "
                                            "its text. A note your copy has already is kept, with the new one after "
                                            "it.\r\n\r\nIf you answer No, you are asked again only when the book "
                                            "changes again; File > Import Notes takes its notes at any time.")
                                 .arg(count),
                       MsgStyle::YesNo + MsgStyle::Question, AppTitle)
                == MsgAnswer::Yes;
        });
        // Kept for the next start, which tries again.
        if (placed == NotesPlaced::Refused)
            return;
        if (placed != NotesPlaced::Declined)
            taken = jetnotes::tokensOf(look.notes.entries);
    }
    QString error;
    if (!jetcopy::remember(copy, look.origin, taken, &error))
        qCWarning(lcTrevok) << "the look at the Jet book" << jet << "is not remembered, and is made again at the next "
                            << "start:" << error;
}
