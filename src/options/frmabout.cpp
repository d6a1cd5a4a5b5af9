/*
 * Shows the program's title in a small fixed-size window that does not block the others; the
 * button, Esc and a move to another window all end in reject(). A separate function supplies the
 * text of a menu message.
 */
#include "options/frmabout.h"

#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/deactivatewatch.h"
#include "app/twips.h"

#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    // Closing also deletes the dialog, reject() included, so a caller must not use its pointer
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A twip is 1/1440 inch, so 5055 by 2175 is about 3.5 by 1.5 inches.
    setFixedSize(twips::toPixels(5055), twips::toPixels(2175));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // A title holding something like "<b>" is shown as written instead of being taken for rich
    // text.
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setWordWrap(true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(15.75);
    lblTitle->setFont(font);
    QPalette blue = lblTitle->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblTitle->setPalette(blue);
    twips::setGeometry(lblTitle, 120, 240, 4815, 855);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    twips::setGeometry(cmdClose, 1980, 1440, 1095, 435);
    // QDialog calls reject() for Esc too, so both ways out give the same result.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    CenterForm(this);
    lblTitle->setText(AppTitle + QStringLiteral(": ") + QStringLiteral("Study Tool"));
    cmdClose->setFocus();

    connect(new DeactivateWatch(this, DeactivateWatch::Response::Closes), &DeactivateWatch::Deactivate, this,
            [this] { reject(); });
}

QString otherSoftwareMessage()
{
    return QStringLiteral("More study tools from Lumavell Software:\r\n\r\n"
                          "    The Hidden Lamp: a concordance of the writings\r\n"
                          "    Nineteen Days: a calendar and feast planner\r\n"
                          "    Prayers of the Threshold: a devotional reader\r\n\r\n"
                          "Ask for them where you found this program.");
}
