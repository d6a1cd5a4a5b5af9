#include "notes/frmmynotes.h"

#include "app/busypointer.h"
#include "app/centerform.h"
#include "app/platform.h"
#include "app/programstate.h"
#include "app/twips.h"
#include "bookdb/recordsource.h"
#include "notes/notesmodel.h"
#include "reader/frmmain.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>

frmMyNotes::frmMyNotes(frmMain *main)
    : QDialog(main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmMyNotes"));
    setWindowTitle(QStringLiteral("My Notes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    createControls();
    CenterForm(this);
    fillList();
}

void frmMyNotes::createControls()
{
    setFixedSize(twips::toPixels(9135), twips::toPixels(5655));

    famNotes = new QGroupBox(QStringLiteral("Double-Click a Note to Go to Its Section"), this);
    famNotes->setObjectName(QStringLiteral("famNotes"));
    twips::setGeometry(famNotes, 120, 90, 8895, 4800);

    lstNotes = new QTreeView(famNotes);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(QStringLiteral("Notes"));
    lstNotes->setRootIsDecorated(false);
    lstNotes->setItemsExpandable(false);
    // Rows of one height: the view asks only for the rows it shows.
    lstNotes->setUniformRowHeights(true);
    lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstNotes->header()->setStretchLastSection(true);
    twips::setGeometry(lstNotes, 120, 285, 8655, 4395);
    // Double-click and Enter both activate a row.
    connect(lstNotes, &QTreeView::activated, this, [this] { goToSelected(); });

    cmdGo = new QPushButton(QStringLiteral("&Go to this section"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setDefault(true);
    twips::setGeometry(cmdGo, 5400, 5025, 1815, 420);
    connect(cmdGo, &QPushButton::clicked, this, [this] { goToSelected(); });

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    twips::setGeometry(cmdClose, 7320, 5025, 1695, 420);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmMyNotes::fillList()
{
    RecordSource *source = m_main->recordSource();
    {
        const BusyPointer busy;
        // The note being typed is one of the notes.
        source->flushNote();
        notes = new NotesModel(*source, this);
    }
    lstNotes->setModel(notes);
    lstNotes->setColumnWidth(NotesModel::PageColumn, twips::toPixels(720));
    lstNotes->setColumnWidth(NotesModel::SectionColumn, twips::toPixels(3900));
    if (!notes->error().isEmpty()) {
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + notes->error(),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    if (notes->rowCount() > 0)
        lstNotes->setCurrentIndex(notes->index(0, 0));
    lstNotes->setFocus();
}

void frmMyNotes::goToSelected()
{
    const QModelIndex current = lstNotes->currentIndex();
    if (!current.isValid())
        return;
    m_main->recordSource()->FindFirst(Criteria::equals(BookField::ID, notes->id(current.row())));
    close();
}
