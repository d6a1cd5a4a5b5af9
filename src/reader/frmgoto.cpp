/*
 * Builds a small modeless dialog that turns typed or chosen text into a page number and reports it
 * through pageChosen. Both buttons and reject() lead to cmdGoto_Click(), which closes the dialog
 * or, for a number out of range, leaves it open after a message. Closing also deletes the dialog,
 * so a caller must not keep using its pointer afterwards.
 */
#include "reader/frmgoto.h"

#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/deactivatewatch.h"
#include "app/leadingnumber.h"
#include "app/platform.h"
#include "app/twips.h"
#include "reader/pagenavigation.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

frmGoto::frmGoto(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmGoto"));
    setWindowTitle(QStringLiteral("Go to page..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips::toPixels(3375), twips::toPixels(1350));

    cmbPage = new QComboBox(this);
    cmbPage->setObjectName(QStringLiteral("cmbPage"));
    cmbPage->setEditable(true);
    // Without this, Enter in the editable box would add the typed text to the list of pages.
    cmbPage->setInsertPolicy(QComboBox::NoInsert);
    cmbPage->setAccessibleName(tr("Page number"));
    twips::setGeometry(cmbPage, 120, 150, 3135, 330);

    const QStringList captions{QStringLiteral("&Go!"), QStringLiteral("&Cancel")};
    // The position of a caption is the index passed to cmdGoto_Click(), so the captions must stay
    // in the order of GotoButton.
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdGoto_%1").arg(i));
        twips::setGeometry(button, 120 + i * 1620, 720, 1515, 420);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdGoto_Click(i); });
        cmdGoto.append(button);
    }
    cmdGoto[GotoGo]->setDefault(true);
    cmdGoto[GotoGo]->setAutoDefault(true);
    // An auto-default button becomes the default when it takes the focus; Cancel is kept out of
    // that.
    cmdGoto[GotoCancel]->setAutoDefault(false);

    CenterForm(this);
    for (int page = FirstPage; page <= LastPage; ++page)
        cmbPage->addItem(QString::number(page));
    cmbPage->setCurrentIndex(0);
    cmbPage->setFocus();

    // It stays in front of the reader until one of its buttons closes it.
    connect(new DeactivateWatch(this, DeactivateWatch::Response::ComesBack), &DeactivateWatch::Deactivate, this,
            [this] {
                platform().Beep();
                raise();
                activateWindow();
            });
}

void frmGoto::cmdGoto_Click(int index)
{
    if (index == GotoCancel) {
        done(QDialog::Rejected);
        return;
    }
    // The number the text begins with is what is looked for; anything after it is ignored.
    const qint64 page = leadingNumber(cmbPage->currentText());
    if (page < FirstPage || page > LastPage) {
        platform().MsgBox(QStringLiteral("Please enter or choose a number between ") + QString::number(FirstPage)
                              + QStringLiteral(" and ") + QString::number(LastPage),
                          MsgStyle::Information, AppTitle);
        // The dialog stays open with the entry untouched, ready to be corrected.
        cmbPage->setFocus();
        return;
    }
    // Sent before done(), so directly connected receivers run while the dialog is still open.
    Q_EMIT pageChosen(page);
    done(QDialog::Accepted);
}

// Escape arrives here. cmdGoto_Click() ends with done(), not reject(), so the two do not call each
// other in a circle.
void frmGoto::reject() { cmdGoto_Click(GotoCancel); }
