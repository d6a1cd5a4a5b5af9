/*
 * Lists the sections found by the wizard's search and turns the lines the user selects into
 * finished writings. It works directly on the wizard: it reads FeastSections and the open book
 * there, and writes FeastLines, CurrentStep and the step shown. List rows and FeastItemIDs run in
 * parallel, which is how a selected line leads back to its section. The window does not block the
 * wizard, so the wizard's fields can change while it is open.
 */
#include "feast/frmfeastselect.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/centerform.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "feast/feastwritings.h"
#include "feast/frmfeast.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The wizard is the parent as well as the data source, so it outlives this window and m_wizard
// stays valid. Its search must have filled FeastSections beforehand, because the list is filled
// here.
frmFeastSelect::frmFeastSelect(frmFeast *wizard)
    : QDialog(wizard,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinMaxButtonsHint)
    , m_wizard(wizard)
{
    setObjectName(QStringLiteral("frmFeastSelect"));
    setWindowTitle(QStringLiteral("Select those Writtings for your Feast"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(twips::toPixels(7800), twips::toPixels(5010));

    famFeastSelect = new QGroupBox(QStringLiteral("Click on those Writings you would like."), this);
    famFeastSelect->setObjectName(QStringLiteral("famFeastSelect"));
    lstFeast = new QListWidget(famFeastSelect);
    lstFeast->setObjectName(QStringLiteral("lstFeast"));
    // In this mode a click switches one line on or off and leaves the others as they are.
    lstFeast->setSelectionMode(QAbstractItemView::MultiSelection);
    lstFeast->setAccessibleName(QStringLiteral("Writings found"));
    auto *frameLayout = new QVBoxLayout(famFeastSelect);
    frameLayout->addWidget(lstFeast);

    // The order follows SelectCancel and SelectOk, as the loop index is both the place in
    // cmdFeastSelect and the value given to the click handler.
    const QStringList captions{QStringLiteral("&Cancel"), QStringLiteral("&Ok")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdFeastSelect_%1").arg(i));
        // With auto default on, a focused Cancel button would take over Enter; off, Enter stays
        // with OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdFeastSelect_Click(i); });
        cmdFeastSelect.append(button);
    }
    cmdFeastSelect[SelectOk]->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFeastSelect[SelectOk]);
    buttons->addWidget(cmdFeastSelect[SelectCancel]);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(famFeastSelect);
    layout->addLayout(buttons);

    SetupFeastSelect();
}

frmFeastSelect::~frmFeastSelect() = default;

void frmFeastSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        CenterForm(this);
        lstFeast->setFocus();
        // NoUpdate makes the first line current for the arrow keys without selecting it, so no
        // writing is chosen in advance.
        if (lstFeast->count() > 0)
            lstFeast->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
}

void frmFeastSelect::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button, which empties the chosen writings; the close
    // box only closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdFeastSelect[SelectCancel]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reads from the first section on and stops at MaxLines: of 812 sections found, 500 are asked for.
// Rows read before an error are still listed, and the message follows.
void frmFeastSelect::SetupFeastSelect()
{
    const Book *source = m_wizard->datFeast;
    const Keyset &sections = m_wizard->FeastSections;
    lstFeast->clear();
    FeastItemIDs.clear();
    RowsRead read;
    {
        BusyPointer busy;
        read = source->readRows(sections, 0, MaxLines);
    }
    for (const BookRow &row : std::as_const(read.rows)) {
        lstFeast->addItem(feast::listLine(row.page, row.body));
        // The ID is added together with its line and from the same row, so the two lists stay in
        // step even when fewer rows come back than were asked for.
        FeastItemIDs.append(row.ID);
    }
    if (sections.size() >= MaxLines)
        setWindowTitle(QStringLiteral("Only 500 headers can be shown"));
    if (!read.error.isEmpty())
        platform().MsgBox(QStringLiteral("Not every section found could be read:\r\n\r\n") + read.error,
                          MsgStyle::Exclamation, AppTitle);
}

void frmFeastSelect::cmdFeastSelect_Click(int index)
{
    QStringList &lines = m_wizard->FeastLines;
    lines = QStringList{QString()};
    if (index == SelectCancel) {
        close();
        return;
    }

    // Walking the rows from the top puts the writings in list order, whatever order they were
    // clicked in.
    QList<int> chosen;
    for (int i = 0; i < lstFeast->count(); ++i)
        if (lstFeast->item(i)->isSelected())
            chosen.append(i);
    if (chosen.isEmpty()) {
        platform().MsgBox(QStringLiteral("Please select at least one item please."), MsgStyle::Information, AppTitle);
        return;
    }

    const Book *source = m_wizard->datFeast;
    const QString community = m_wizard->txtCommunityName->text();
    const QString feastItem = m_wizard->cmbFeastname->currentText();
    // The list shows just the opening of a text, so each chosen section is read again in full by
    // its ID.
    for (int i : std::as_const(chosen)) {
        Keyset one;
        one.setIds({FeastItemIDs[i]});
        const RowsRead read = source->readRows(one, 0, 1);
        // One ID must give one row. Otherwise the blocks built so far are dropped, so that no
        // partial choice reaches the output, and the window stays open for another try.
        if (read.rows.size() != 1) {
            lines = QStringList{QString()};
            platform().MsgBox(QStringLiteral("The section of line ") + QString::number(i + 1)
                                  + QStringLiteral(" could not be read:\r\n\r\n") + read.error,
                              MsgStyle::Exclamation, AppTitle);
            return;
        }
        const BookRow &row = read.rows.constFirst();
        // A section without a label passes a null value, which writingBlock turns into empty text.
        lines.append(feast::writingBlock(community, feastItem, row.roman ? QVariant(*row.roman) : QVariant(), row.body,
                                         row.page));
    }
    // Reached once every chosen section has been read; SetStep shows whatever CurrentStep holds,
    // so the number is set first.
    m_wizard->CurrentStep = 5;
    m_wizard->SetStep();
    close();
}
