/*
 * Collects a search text and a direction and passes both on through searchWanted; the searching is
 * left to whoever is connected. A button's position in the caption list is also its
 * NoteSearchButton value and the number sent with the signal, so list and enum must keep the same
 * order. When first shown as a window it goes to the top right of the primary screen, and later
 * shows leave it where it is.
 */
#include "notes/frmnotesearch.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

frmNoteSearch::frmNoteSearch(QWidget *parent)
    // Owned by the reader, so it stays in front of it and has no task-bar entry of its own;
    // a fixed border with a title only, without minimise, maximise or close box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmNoteSearch"));
    setWindowTitle(QStringLiteral("Search Notes"));
    // Closing deletes the object, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips::toPixels(5505), twips::toPixels(1800));

    lblNoteSearch = new QLabel(QStringLiteral("Find what:"), this);
    lblNoteSearch->setObjectName(QStringLiteral("lblNoteSearch"));
    lblNoteSearch->setTextFormat(Qt::PlainText);
    twips::setGeometry(lblNoteSearch, 120, 195, 975, 255);

    txtNoteSearch = new QLineEdit(this);
    txtNoteSearch->setObjectName(QStringLiteral("txtNoteSearch"));
    txtNoteSearch->setAccessibleName(QStringLiteral("Find what:"));
    twips::setGeometry(txtNoteSearch, 1080, 150, 2895, 315);
    lblNoteSearch->setBuddy(txtNoteSearch);

    const QStringList captions{QStringLiteral("Find &First"), QStringLiteral("&Close"), QStringLiteral("Find &Next"),
                               QStringLiteral("Find &Previous")};
    // Top to bottom: Find First, Find Next, Find Previous, Close.
    const int rows[] = {0, 3, 1, 2};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdNoteSearch_%1").arg(i));
        // The row comes from the table, not from i: Close (1) sits in row 3 at 120 + 3 * 405 =
        // 1335 twips, Find Next (2) in row 1 at 525.
        twips::setGeometry(button, 4110, 120 + rows[i] * 405, 1275, 345);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdNoteSearch_Click(i); });
        cmdNoteSearch.append(button);
    }
    cmdNoteSearch[NoteFindFirst]->setDefault(true);
    // Tab follows the buttons from top to bottom; the order of creation would put Close second.
    setTabOrder(txtNoteSearch, cmdNoteSearch[NoteFindFirst]);
    setTabOrder(cmdNoteSearch[NoteFindFirst], cmdNoteSearch[NoteFindNext]);
    setTabOrder(cmdNoteSearch[NoteFindNext], cmdNoteSearch[NoteFindPrevious]);
    setTabOrder(cmdNoteSearch[NoteFindPrevious], cmdNoteSearch[NoteClose]);
    txtNoteSearch->setFocus();
}

void frmNoteSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // In a panel, the panel places it.
    if (!m_placed && isWindow()) {
        m_placed = true;
        placeTopRight();
    }
    txtNoteSearch->setFocus();
}

void frmNoteSearch::placeTopRight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame's width counts the border as well, so the outer right edge meets the edge of the
    // screen.
    move(area.x() + area.width() - frameGeometry().width(), area.y());
}

void frmNoteSearch::cmdNoteSearch_Click(int index)
{
    // Handled before the text is checked, so the window closes with an empty box too.
    if (index == NoteClose) {
        close();
        return;
    }
    const QString text = txtNoteSearch->text();
    if (text.isEmpty()) {
        platform().MsgBox(QStringLiteral("Please enter text to search for."), MsgStyle::Information, AppTitle);
        txtNoteSearch->setFocus();
        return;
    }

    Q_EMIT searchWanted(text, index);
}
