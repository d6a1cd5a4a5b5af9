/*
 * Builds the window in which bookmarks are edited or cleared, and turns the result into a new set
 * on OK. The constructor makes the widgets first, then fills the rows from m_opened, which stays
 * unchanged from then on. The widgets themselves hold the edits: OK reads them back and passes
 * them to packRows together with m_opened and m_current, which setCurrentBookmarks may replace
 * until then. Cancel closes without a signal, so the edits are dropped.
 */
#include "bookmarks/frmbookmark.h"

#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/platform.h"
#include "app/twips.h"
#include "bookmarks/bookmarkrules.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Offsets inside the frame, in twips: row k starts at 600 + 375 * k, so row 2 is at 1350.
constexpr int RowTop = 600;
constexpr int RowHeight = 375;

// The format is fixed because a QLabel otherwise guesses it, and bookmark text that looks like
// HTML would be rendered as markup.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

frmBookMark::frmBookMark(const BookmarkSlots &slots, QWidget *parent)
    // Owned by the reader: in front of it, no task-bar entry; fixed border without minimise or maximise.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_opened(slots)
    , m_current(slots)
{
    setObjectName(QStringLiteral("frmBookMark"));
    setWindowTitle(QStringLiteral("Bookmarks"));
    // The dialog is deleted once it closes, so a pointer kept to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // With nine rows the frame is 600 + 9 * 375 + 120 = 4095 twips high. The window adds 960 for
    // the buttons, which end at 4095 + 360 + 405 = 4860 of 5055.
    const int frameHeight = RowTop + bookmarks::Usable * RowHeight + 120;
    setFixedSize(twips::toPixels(7020), twips::toPixels(frameHeight + 960));

    famBookMark = new QGroupBox(QStringLiteral("Edit/Remove your bookmark"), this);
    famBookMark->setObjectName(QStringLiteral("famBookMark"));
    famBookMark->setAutoFillBackground(true);
    QPalette grey = famBookMark->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    famBookMark->setPalette(grey);
    twips::setGeometry(famBookMark, 120, 120, 6780, frameHeight);

    const QStringList heads{QStringLiteral("Section"), QStringLiteral("Page"), QStringLiteral("Description:")};
    const int headLefts[] = {120, 1380, 2100};
    for (int i = 0; i < heads.size(); ++i) {
        QLabel *head = plainLabel(heads[i], famBookMark, QStringLiteral("lblTitleSection_%1").arg(i));
        twips::setGeometry(head, headLefts[i], 300, 1200, 255);
        lblTitleSection.append(head);
    }

    QFont bold = font();
    bold.setBold(true);
    for (int k = 0; k < bookmarks::Usable; ++k) {
        const int top = RowTop + k * RowHeight;
        QLabel *section = plainLabel(QString(), famBookMark, QStringLiteral("lblSection_%1").arg(k));
        section->setFont(bold);
        QPalette red = section->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        section->setPalette(red);
        twips::setGeometry(section, 120, top + 30, 1200, 285);
        lblSection.append(section);

        QLabel *page = plainLabel(QString(), famBookMark, QStringLiteral("Label1_%1").arg(k));
        twips::setGeometry(page, 1380, top + 30, 660, 285);
        Label1.append(page);

        auto *description = new QLineEdit(famBookMark);
        description->setObjectName(QStringLiteral("txtBookmark_%1").arg(k));
        description->setAccessibleName(QStringLiteral("Description %1").arg(k + 1));
        twips::setGeometry(description, 2100, top, 3720, 315);
        txtBookmark.append(description);

        auto *clear = new QPushButton(QStringLiteral("Clear"), famBookMark);
        clear->setObjectName(QStringLiteral("cmdClear_%1").arg(k));
        // Push buttons in a dialog are auto-default unless told otherwise, so a focused Clear
        // would take the Enter key. With this off, Enter there goes to the default button, OK.
        clear->setAutoDefault(false);
        twips::setGeometry(clear, 5910, top, 735, 315);
        connect(clear, &QPushButton::clicked, this, [this, k] { cmdClear_Click(k); });
        cmdClear.append(clear);
    }

    // SetupScreen writes txtID[k] for the usable rows, so there must be at least bookmarks::Usable
    // of these labels.
    for (int i = 0; i < 12; ++i) {
        QLabel *id = plainLabel(QString(), this, QStringLiteral("txtID_%1").arg(i));
        id->hide();
        txtID.append(id);
    }

    // The order follows EditButton, Cancel 0 and Ok 1, because i is both the index in cmdBookmark
    // and the argument of cmdBookmark_Click.
    const QStringList captions{QStringLiteral("&Cancel"), QStringLiteral("&Ok")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdBookmark_%1").arg(i));
        // OK on the left, Cancel on the right.
        twips::setGeometry(button, i == EditOk ? 2160 : 3600, frameHeight + 360, 1215, 405);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdBookmark_Click(i); });
        cmdBookmark.append(button);
    }
    cmdBookmark[EditOk]->setDefault(true);
    setTabOrder(cmdBookmark[EditOk], cmdBookmark[EditCancel]);
    // This comes last because SetupScreen indexes the widget lists filled above.
    Form_Load();
}

void frmBookMark::Form_Load()
{
    CenterForm(this);
    SetupScreen();
}

void frmBookMark::showRow(int k, bool shown)
{
    txtBookmark[k]->setVisible(shown);
    lblSection[k]->setVisible(shown);
    Label1[k]->setVisible(shown);
    cmdClear[k]->setVisible(shown);
}

void frmBookMark::SetupScreen()
{
    const BookmarkSlots &slots = m_opened;
    bool any = false;
    for (int k = 0; k < bookmarks::Usable; ++k) {
        showRow(k, true);
        if (bookmarks::shownForEditing(slots, k)) {
            txtBookmark[k]->setText(slots.text[k]);
            lblSection[k]->setText(slots.section[k]);
            Label1[k]->setText(slots.page[k]);
            txtID[k]->setText(bookmarks::needsNewPlace(slots, k)
                                  ? bookmarks::NeedsNewPlaceId
                                  : QString::number(bookmarks::numericValue(slots.ID[k])));
            // Its section's text left the book with a new edition: the row says so rather than pointing elsewhere.
            if (bookmarks::needsNewPlace(slots, k)) {
                // Replaces the page set above. OK reads this label as well, so packRows receives
                // "gone" as the row's page, along with NeedsNewPlaceId from txtID.
                Label1[k]->setText(QStringLiteral("gone"));
                txtBookmark[k]->setToolTip(QStringLiteral("The text of this bookmark's section is no longer in the "
                                                          "book: it needs a new place. Add it again where it now "
                                                          "belongs, and clear this one."));
            }
            any = true;
        } else {
            showRow(k, false);
        }
    }
    // This runs inside the constructor, so the message is raised before the caller can show the
    // dialog.
    if (!any)
        platform().MsgBox(QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one."),
                          MsgStyle::Information, AppTitle);
}

void frmBookMark::setCurrentBookmarks(const BookmarkSlots &slots) { m_current = slots; }

void frmBookMark::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    for (QLineEdit *description : std::as_const(txtBookmark)) {
        // isHidden tells whether the field itself was hidden, by showRow or cmdClear_Click, so
        // focus goes to the first row still in use.
        if (!description->isHidden()) {
            description->setFocus();
            return;
        }
    }
    cmdBookmark[EditOk]->setFocus();
}

void frmBookMark::cmdClear_Click(int index)
{
    // The text must be emptied, not just hidden: OK reads hidden fields too, and a row is dropped
    // for having no description.
    txtBookmark[index]->clear();
    txtBookmark[index]->hide();
    cmdClear[index]->hide();
    // The section and page labels stay shown, blank.
    lblSection[index]->clear();
    Label1[index]->clear();
    txtID[index]->clear();
}

void frmBookMark::cmdBookmark_Click(int index)
{
    if (index == EditOk) {
        std::array<bookmarks::EditRow, bookmarks::Usable> rows;
        // Hidden rows are read as well, so rows[k] still stands for slot k of m_opened.
        for (int k = 0; k < bookmarks::Usable; ++k)
            rows[k] = {txtBookmark[k]->text(), lblSection[k]->text(), Label1[k]->text(), txtID[k]->text()};
        Q_EMIT bookmarksChanged(bookmarks::packRows(m_opened, m_current, rows));
    }
    close();
}
