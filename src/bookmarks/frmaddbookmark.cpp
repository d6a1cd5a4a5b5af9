/*
 * A small non-modal dialog that asks for a bookmark's description and hands it on by a signal,
 * storing nothing itself. The constructor builds the controls from measures in twips and ends with
 * Form_Load, which centres the window and sets the caller's caption. Both buttons share one click
 * handler, which tells them apart by index.
 */
#include "bookmarks/frmaddbookmark.h"

#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/platform.h"
#include "app/twips.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

frmAddBookMark::frmAddBookMark(const QString &caption, QWidget *parent)
    // Owned by the reader: in front of it, no task-bar entry; fixed border without minimise or maximise.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAddBookMark"));
    setWindowTitle(QStringLiteral("Add Bookmark"));
    // Closing also deletes the form, so a plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips::toPixels(5400), twips::toPixels(2115));

    famAddBookMark = new QGroupBox(QStringLiteral("Describe your bookmark"), this);
    famAddBookMark->setObjectName(QStringLiteral("famAddBookMark"));
    twips::setGeometry(famAddBookMark, 120, 120, 5160, 1095);

    txtAddBookMark = new QLineEdit(famAddBookMark);
    txtAddBookMark->setObjectName(QStringLiteral("txtAddBookMark"));
    txtAddBookMark->setAccessibleName(QStringLiteral("Describe your bookmark"));
    twips::setGeometry(txtAddBookMark, 150, 450, 4860, 375);

    const QStringList captions{QStringLiteral("&Ok"), QStringLiteral("&Cancel")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdAddBookMark_%1").arg(i));
        // The left edges fall at 1440 and 2760 twips; with a width of 1215 this leaves a gap of
        // 105.
        twips::setGeometry(button, 1440 + i * 1320, 1410, 1215, 405);
        // The index is captured by value, since the loop variable is gone when a click comes. It
        // is also the position in captions, whose order must therefore match AddOk and AddCancel.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdAddBookMark_Click(i); });
        cmdAddBookMark.append(button);
    }
    cmdAddBookMark[AddOk]->setDefault(true);
    Form_Load(caption);
}

void frmAddBookMark::Form_Load(const QString &caption)
{
    CenterForm(this);
    setWindowTitle(caption);
}

void frmAddBookMark::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtAddBookMark->setFocus();
}

void frmAddBookMark::cmdAddBookMark_Click(int index)
{
    if (index == AddCancel) {
        close();
        return;
    }
    const QString description = txtAddBookMark->text();
    if (description.isEmpty()) {
        platform().MsgBox(QStringLiteral("Please enter a description for this section's bookmark."),
                          MsgStyle::Information, AppTitle);
        txtAddBookMark->setFocus();
        return;
    }
    // The text goes out as typed, not trimmed. The form stays open after the signal as far as this
    // handler goes: only the Cancel branch closes it.
    Q_EMIT bookmarkWanted(description);
}
