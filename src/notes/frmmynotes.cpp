#include "notes/frmmynotes.h"

#include "app/busypointer.h"
#include "app/centerform.h"
#include "app/platform.h"
#include "app/programstate.h"
#include "app/twips.h"
#include "bookdb/recordsource.h"
#include "notes/notescollection.h"
#include "reader/frmmain.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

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

    lstNotes = new QTreeWidget(famNotes);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(QStringLiteral("Notes"));
    lstNotes->setRootIsDecorated(false);
    lstNotes->setUniformRowHeights(true);
    lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNotes->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Section"), QStringLiteral("Note")});
    lstNotes->header()->setStretchLastSection(true);
    lstNotes->setColumnWidth(0, twips::toPixels(720));
    lstNotes->setColumnWidth(1, twips::toPixels(3900));
    twips::setGeometry(lstNotes, 120, 285, 8655, 4395);
    // Double-click and Enter both activate a row.
    connect(lstNotes, &QTreeWidget::itemActivated, this, [this] { goToSelected(); });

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
    notescollection::Read read;
    {
        const BusyPointer busy;
        // The note being typed is one of the notes.
        source->flushNote();
        read = notescollection::readNotes(*source);
    }
    if (!read.error.isEmpty()) {
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + read.error, MsgStyle::Exclamation,
                          AppTitle);
        return;
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(read.entries.size());
    NoteIds.reserve(read.entries.size());
    for (const notescollection::Entry &entry : std::as_const(read.entries)) {
        items.append(new QTreeWidgetItem(
            {QString::number(entry.page), entry.sectionStart, notescollection::noteStart(entry.note)}));
        NoteIds.append(entry.id);
    }
    lstNotes->addTopLevelItems(items);
    if (!items.isEmpty())
        lstNotes->setCurrentItem(items.constFirst());
    lstNotes->setFocus();
}

void frmMyNotes::goToSelected()
{
    const int index = lstNotes->indexOfTopLevelItem(lstNotes->currentItem());
    if (index < 0 || index >= NoteIds.size())
        return;
    m_main->recordSource()->FindFirst(Criteria::equals(BookField::ID, NoteIds[index]));
    close();
}
