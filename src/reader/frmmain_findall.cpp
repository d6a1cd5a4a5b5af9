// Find All: the window that lists every place of a text, going to a place,
// and saving or printing its list.
#include "reader/frmmain.h"

#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "output/chosenfile.h"
#include "output/printjob.h"
#include "search/frmfindall.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void frmMain::createFindAllItems()
{
    // After the items of the Tools menu, behind a separator.
    mnuMain[ToolsMenu]->addSeparator();
    mnuToolsFindAll = new QAction(QStringLiteral("Find &All..."), this);
    mnuToolsFindAll->setObjectName(QStringLiteral("mnuToolsFindAll"));
    mnuToolsFindAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    mnuToolsFindAll->setShortcutContext(Qt::WindowShortcut);
    connect(mnuToolsFindAll, &QAction::triggered, this, [this] { showFindAll(); });
    mnuMain[ToolsMenu]->addAction(mnuToolsFindAll);
}

void frmMain::showFindAll()
{
    if (!m_findAll) {
        m_findAll = new frmFindAll(*recordSource(), this);
        connect(m_findAll, &frmFindAll::placeChosen, this, &frmMain::goToFindAllPlace);
        connect(m_findAll, &frmFindAll::exportAsked, this, &frmMain::exportFindAll);
        connect(m_findAll, &frmFindAll::printAsked, this,
                [this](const QString &text) { PreviewSheets(m_findAll, *cdlPrint, {text}); });
    }
    m_findAll->show();
    m_findAll->raise();
    m_findAll->activateWindow();
}

void frmMain::goToFindAllPlace(qint64 id, qsizetype start, qsizetype length)
{
    RecordSource *source = recordSource();
    // The list follows the query shown, so its places are among the rows.
    if (!source->FindFirst(Criteria::equals(BookField::ID, id)) || source->NoMatch() || source->currentId() != id) {
        platform().Beep();
        return;
    }
    // The page now starts at the place's section: select it there, as the find does.
    if (start + length <= txtMain->text().size()) {
        txtMain->setFocus();
        txtMain->select(int(start), int(length));
    }
}

void frmMain::exportFindAll(const QString &text)
{
    std::optional<QString> chosen =
        platform().saveFileName(m_findAll, QStringLiteral("Save the places found as text"),
                                QStringLiteral("Text File (*.txt)|*.txt"), QStringLiteral("Places found.txt"));
    if (!chosen || chosen->isEmpty())
        return;
    // A name typed without its kind gets it, so that the file opens where it should.
    if (QFileInfo(*chosen).suffix().isEmpty())
        *chosen += QStringLiteral(".txt");
    writeChosenFile(*chosen, text.toUtf8());
}
