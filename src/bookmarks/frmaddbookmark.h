#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class RecordSource;
struct BookmarkSlots;

/// \brief The add-bookmark dialog: a description for the section shown.
///
/// The caption names the section current when the dialog opened; the
/// bookmark is taken from the section current when OK is pressed, as the
/// reader may move while the dialog stays open.
class frmAddBookMark : public QDialog {
    Q_OBJECT
public:
    /// slots: the reader's bookmarks, which OK fills; source: the reader's
    /// record source, whose section is the one marked.
    frmAddBookMark(BookmarkSlots &slots, const RecordSource &source, QWidget *parent);

    QGroupBox *famAddBookMark = nullptr;
    QLineEdit *txtAddBookMark = nullptr;
    QList<QPushButton *> cmdAddBookMark;
    enum AddButton { AddOk, AddCancel };

    void cmdAddBookMark_Click(int index);

Q_SIGNALS:
    /// A bookmark was added: the BookMark menu should list it.
    void bookmarksChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();

    BookmarkSlots &m_slots;
    const RecordSource &m_source;
};
