#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "bookdb/book.h"

#include <QProgressDialog>

void frmMain::showIndexProgress(qint64 done, qint64 total)
{
    if (!m_indexProgress) {
        if (done >= total)
            return;
        // Building takes a while only for a large book; the dialog shows itself
        // once it has run long enough to be worth a look.
        m_indexProgress =
            new QProgressDialog(QStringLiteral("Preparing the book for searching..."), QString(), 0, 1000, this);
        m_indexProgress->setWindowTitle(AppTitle);
        m_indexProgress->setWindowModality(Qt::ApplicationModal);
        m_indexProgress->setMinimumDuration(500);
        // Reaching the maximum would otherwise reset and hide the dialog by itself; the last
        // report below ends it instead.
        m_indexProgress->setAutoClose(false);
        m_indexProgress->setAutoReset(false);
        m_indexProgress->setCancelButton(nullptr);
    }
    // The bar counts in thousandths, which keeps large 64-bit counts within int: 250 of 2000 gives
    // 125. A total of zero counts as finished and is never divided by.
    m_indexProgress->setValue(total > 0 ? int(done * 1000 / total) : 1000);
    if (done >= total) {
        m_indexProgress->hide();
        m_indexProgress->deleteLater();
        m_indexProgress = nullptr;
    }
}

void frmMain::bodyIndexDamaged()
{
    if (m_book->isReadOnly()) {
        platform().MsgBox(QStringLiteral("The book's search index is damaged. Searches read the whole book instead, "
                                         "which takes longer; the index cannot be mended in a book that can only "
                                         "be read."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    platform().MsgBox(QStringLiteral("The book's search index is damaged. This search read the whole book instead; "
                                     "the index is now built anew."),
                      MsgStyle::Exclamation, AppTitle);
    // After the search that found the damage has shown its result.
    QMetaObject::invokeMethod(
        this, [this] { m_book->rebuildBodyIndex(); }, Qt::QueuedConnection);
}
