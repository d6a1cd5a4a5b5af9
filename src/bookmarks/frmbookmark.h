#pragma once

#include "settings/bookmarkslots.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// \brief The edit dialog of the bookmarks: nine rows of section, page,
/// description and a Clear button.
///
/// The dialog works on its own copy of the bookmarks. OK tells the new ones
/// (bookmarksChanged): the rows that still have a description, packed from the
/// first slot in their order on screen, and after them the bookmarks added
/// while the dialog was open.
class frmBookMark : public QDialog {
    Q_OBJECT
public:
    /// slots: the reader's bookmarks as the dialog opens.
    frmBookMark(const BookmarkSlots &slots, QWidget *parent);

    /// \brief The reader's bookmarks as they are now, while the dialog stays
    /// open: those added meanwhile are kept by OK, after the rows.
    void setCurrentBookmarks(const BookmarkSlots &slots);

    QGroupBox *famBookMark = nullptr;
    /// Column heads: 0 "Section", 1 "Page", 2 "Description:".
    QList<QLabel *> lblTitleSection;
    /// Rows 0 to 8, top to bottom.
    QList<QLabel *> lblSection;
    QList<QLabel *> Label1;
    QList<QLineEdit *> txtBookmark;
    QList<QPushButton *> cmdClear;
    /// Hidden labels 0 to 11; 0 to 8 hold the IDs of the rows.
    QList<QLabel *> txtID;
    QList<QPushButton *> cmdBookmark;
    enum EditButton { EditCancel, EditOk };

    void cmdClear_Click(int index);
    void cmdBookmark_Click(int index);

Q_SIGNALS:
    /// OK: the bookmarks as they now are, for the reader to keep and list anew in the BookMark menu.
    void bookmarksChanged(const BookmarkSlots &slots);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetupScreen();
    void showRow(int k, bool shown);

    /// The bookmarks as they were when the dialog opened.
    BookmarkSlots m_opened;
    /// The reader's bookmarks as last told: those added since the opening are kept.
    BookmarkSlots m_current;
};
