/*
 * Builds a fixed-size, non-modal dialog around one text box and three buttons, and fills it once,
 * from the constructor. Clicks and keys meet in cmdTemp_Click: the event filter turns Enter in the
 * text box into Copy, and reject(), which QDialog calls for Esc, into Close. A button's place in
 * cmdTemp is also its TempButton value, so the captions must keep the order of the enum. The
 * dialog deletes itself on closing, so a pointer to it must not be used afterwards.
 */
#include "reader/frmtempwindow.h"

#include "app/centerform.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"

#include <QKeyEvent>
#include <QPushButton>

frmTempWindow::frmTempWindow(const QString &pageText, const DisplaySettingsRecord &display, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_pageText(pageText)
{
    setObjectName(QStringLiteral("frmTempWindow"));
    setWindowTitle(QStringLiteral("Temporary Window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips::toPixels(7905), twips::toPixels(5100));

    txtTempWindow = new TextBox(this);
    txtTempWindow->setObjectName(QStringLiteral("txtTempWindow"));
    txtTempWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTempWindow->setAccessibleName(tr("Page text"));
    twips::setGeometry(txtTempWindow, 0, 0, 7815, 4575);
    // Enter belongs to the default button, Copy, as in the rest of the window.
    txtTempWindow->installEventFilter(this);

    const QStringList captions{QStringLiteral("Cl&ose"), QStringLiteral("&Copy"), QStringLiteral("Select &All")};
    // Indexed like captions, not by screen position: Copy stands leftmost at 4320, Select All at
    // 5520, Close at 6720.
    const int lefts[] = {6720, 4320, 5520};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdTemp_%1").arg(i));
        // Buttons in a QDialog are auto-default unless told otherwise; a focused one would then
        // take Enter away from Copy.
        button->setAutoDefault(false);
        twips::setGeometry(button, lefts[i], 4680, 1095, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdTemp_Click(i); });
        cmdTemp.append(button);
    }
    cmdTemp[TempCopy]->setDefault(true);
    setTabOrder(txtTempWindow, cmdTemp[TempCopy]);
    setTabOrder(cmdTemp[TempCopy], cmdTemp[TempSelectAll]);
    setTabOrder(cmdTemp[TempSelectAll], cmdTemp[TempClose]);

    ScreenSetup(display);
    txtTempWindow->setFocus();
}

void frmTempWindow::ScreenSetup(const DisplaySettingsRecord &display)
{
    CenterForm(this);
    txtTempWindow->setFont(displayFont(display, txtTempWindow->font()));
    txtTempWindow->setText(m_pageText);
}

void frmTempWindow::cmdTemp_Click(int index)
{
    switch (index) {
    case TempClose:
        done(QDialog::Accepted);
        break;
    case TempCopy:
        // A single selected character is refused like an empty selection; copying starts at two.
        if (txtTempWindow->SelLength() < 2) {
            // No caption: the box bears the application's title.
            platform().MsgBox(QStringLiteral("Please highlight some test first"), MsgStyle::Information);
            return;
        }
        setClipboardText(txtTempWindow->SelText());
        break;
    case TempSelectAll:
        txtTempWindow->setFocus();
        txtTempWindow->select(0, int(txtTempWindow->text().size()));
        break;
    default:
        break;
    }
}

// Ends in done(Accepted), so the dialog's result is Accepted for Esc too.
void frmTempWindow::reject() { cmdTemp_Click(TempClose); }

bool frmTempWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtTempWindow && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdTemp_Click(TempCopy);
            // Consumes the key, so the text box never handles it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
