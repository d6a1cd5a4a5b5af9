// The frame "Text to look for": finding a text in the page shown and in the book.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "search/findtext.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

/// Hands the key presses of one control to a handler before the control sees them.
class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject *parent, std::function<bool(int)> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return m_handler(static_cast<QKeyEvent *>(event)->key());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int)> m_handler;
};

} // namespace

void frmMain::connectSearch()
{
    for (int i = 0; i < cmdFind.size(); ++i)
        connect(cmdFind[i], &QPushButton::clicked, this, [this, i] { cmdFind_Click(i); });
    txtFind->installEventFilter(new KeyDownFilter(txtFind, [this](int key) { return txtFind_KeyDown(key); }));
    for (int i = 0; i < cmdQuery.size(); ++i)
        connect(cmdQuery[i], &QPushButton::clicked, this, [this, i] { cmdQuery_Click(i); });
    connect(cmdGoTo, &QPushButton::clicked, this, &frmMain::cmdGoTo_Click);
}

bool frmMain::txtFind_KeyDown(int keyCode)
{
    const bool enter = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter;
    if (enter)
        cmdFind[FindNextButton]->click();
    // Any key typed into the find box leaves the page's occurrence unselected,
    // with the caret at its start: Next goes on from there.
    txtMain->setSelLength(0);
    return enter;
}

void frmMain::cmdFind_Click(int index)
{
    txtFind->setText(rewriteFindText(txtFind->text(), optFind[WholeWordOption]->isChecked()));
    const QString findText = txtFind->text();
    if (isEmptyFindText(findText)) {
        platform().MsgBox(QStringLiteral("Please enter some text to first look for."), MsgStyle::Information, AppTitle);
        return;
    }

    RecordSource *source = recordSource();
    const RecordSource::Bookmark_t saved = source->Bookmark();
    txtMain->setFocus();

    const Criteria criteria = findCriteria(findText);
    bool searched = true;
    switch (index) {
    case FindNextButton:
        if (SearchCurrentTxtBox(findText))
            return;
        searched = source->FindNext(criteria);
        break;
    case FindPreviousButton:
        searched = source->FindPrevious(criteria);
        break;
    case FindFirstButton:
        searched = source->FindFirst(criteria);
        break;
    case FindLastButton:
        searched = source->FindLast(criteria);
        break;
    default:
        return;
    }

    // The book could not be searched: the record source said why, and nothing moved.
    if (!searched)
        return;
    if (source->NoMatch()) {
        source->setBookmark(saved);
        platform().MsgBox(QStringLiteral("There were no more paragraphs found containing your search text."),
                          MsgStyle::Information, AppTitle);
        return;
    }

    // The page now starts at the section found; select the occurrence, however short.
    const qsizetype p = firstOccurrence(txtMain->text(), findText);
    if (p > 0) {
        txtMain->setFocus();
        txtMain->select(int(p), int(findText.size()));
    }
}

bool frmMain::SearchCurrentTxtBox(const QString &locate)
{
    const qsizetype q = nextOccurrenceInPage(txtMain->text(), txtMain->SelStart(), locate);
    if (q < 0)
        return false;
    txtMain->select(int(q), int(locate.size()));
    txtMain->setFocus();
    return true;
}
