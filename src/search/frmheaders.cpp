/*
 * Shows a ready-made list of section beginnings and reports the ID of the one picked. The
 * constructor builds the controls, then loads the list, which fills the rows and HeaderIds in the
 * same order, so a row number finds its ID. The go button, a double-click and Enter in the list
 * lead to goToSelected, which emits sectionChosen and closes the window. Escape and the Close
 * button close it without a choice.
 */
#include "search/frmheaders.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/centerform.h"
#include "app/deactivatewatch.h"
#include "app/platform.h"
#include "app/twips.h"
#include "search/headerswalk.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

frmHeaders::frmHeaders(const HeaderList &list, bool queryMode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_queryMode(queryMode)
{
    setObjectName(QStringLiteral("frmHeaders"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("All Headers"));
    createControls();
    connect(new DeactivateWatch(this, DeactivateWatch::Response::ComesBack), &DeactivateWatch::Deactivate, this,
            [this] {
                show();
                raise();
                activateWindow();
                platform().Beep();
            });
    Load(list);
}

void frmHeaders::createControls()
{
    // Measures are in twips and leave 120 at the right edge: the frame ends at 120 + 8895 = 9015
    // of 9135, and the Close button at 7320 + 1695 = 9015.
    setFixedSize(twips::toPixels(9135), twips::toPixels(5655));

    famHidden = new QGroupBox(QStringLiteral("Double-Click the Paragraph to View"), this);
    famHidden->setObjectName(QStringLiteral("famHidden"));
    twips::setGeometry(famHidden, 120, 90, 8895, 4800);

    lstAll = new QListWidget(famHidden);
    lstAll->setObjectName(QStringLiteral("lstAll"));
    // Sorting would move rows away from their IDs, which goToSelected looks up by row number.
    lstAll->setSortingEnabled(false);
    lstAll->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAll->setAccessibleName(QStringLiteral("Headers"));
    lstAll->installEventFilter(this);
    twips::setGeometry(lstAll, 120, 285, 8655, 4395);
    connect(lstAll, &QListWidget::itemDoubleClicked, this, [this] { goToSelected(); });

    cmdOk = new QPushButton(QStringLiteral("&Go to this text"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    twips::setGeometry(cmdOk, 5400, 5025, 1815, 420);
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, [this] { goToSelected(); });

    cmdAll = new QPushButton(QStringLiteral("&Close"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    twips::setGeometry(cmdAll, 7320, 5025, 1695, 420);
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
}

void frmHeaders::Load(const HeaderList &list)
{
    BusyPointer busy;
    SetupScreen(list);
}

void frmHeaders::SetupScreen(const HeaderList &list)
{
    CenterForm(this);
    const bool queryMode = m_queryMode;
    // The list must be empty here, because addItems appends while HeaderIds is replaced.
    lstAll->addItems(list.items);
    HeaderIds = list.ids;
    // The book is locked by another program just now: the window opens empty and says why.
    if (list.locked)
        platform().MsgBox(list.error, MsgStyle::OkOnly, AppTitle);
    // A list that is empty or cut short keeps the plain title: with 30 sections in reach and 12
    // read, walkHeaders sets failed and no count is shown.
    if (!list.failed && !list.items.isEmpty())
        setWindowTitle(headersCaption(queryMode, int(list.items.size())));
    if (lstAll->count() > 0)
        lstAll->setCurrentRow(0);
    lstAll->setFocus();
}

bool frmHeaders::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstAll && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the list goes to its section when the key comes up. The
            // key must have gone down here too: the Enter that ran a query and
            // opened this window does not choose an item when it is let go.
            if (event->type() == QEvent::KeyPress) {
                m_enterDown = true;
            } else if (!key->isAutoRepeat() && m_enterDown) {
                // Releases made by auto-repeat do not get here, so holding Enter down chooses
                // once, when the key really comes up.
                m_enterDown = false;
                goToSelected();
            }
            // Press and release are both swallowed; otherwise the press would go on to the dialog
            // and click its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmHeaders::goToSelected()
{
    if (m_gone)
        return;
    const int index = lstAll->currentRow();
    // A row can be current without being selected, so both are checked. An empty list has current
    // row -1.
    if (index < 0 || index >= HeaderIds.size() || lstAll->selectedItems().isEmpty())
        return;
    // Set before the signal, so that a second call made while its slots run cannot choose again.
    m_gone = true;
    Q_EMIT sectionChosen(HeaderIds[index]);
    close();
}

void frmHeaders::cmdAll_Click() { close(); }

void frmHeaders::closeEvent(QCloseEvent *event)
{
    // The close box closes like "&Close"; the dialog's own reject must not run again.
    event->accept();
}

void frmHeaders::reject() { cmdAll_Click(); }
