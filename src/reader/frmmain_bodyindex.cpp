#include "reader/frmmain.h"

#include "app/programstate.h"

#include <QProgressDialog>

void frmMain::showIndexProgress(qint64 done, qint64 total)
{
    if (!m_indexProgress) {
        if (done >= total)
            return;
        // Building takes a while only for a large book; the dialog shows itself
        // once it has run long enough to be worth a look.
        m_indexProgress = new QProgressDialog(QStringLiteral("Preparing the book for searching..."), QString(), 0,
                                              1000, this);
        m_indexProgress->setWindowTitle(AppTitle);
        m_indexProgress->setWindowModality(Qt::ApplicationModal);
        m_indexProgress->setMinimumDuration(500);
        m_indexProgress->setAutoClose(false);
        m_indexProgress->setAutoReset(false);
        m_indexProgress->setCancelButton(nullptr);
    }
    m_indexProgress->setValue(total > 0 ? int(done * 1000 / total) : 1000);
    if (done >= total) {
        m_indexProgress->hide();
        m_indexProgress->deleteLater();
        m_indexProgress = nullptr;
    }
}
