#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;

/// \brief The add-bookmark dialog: a description for the section shown.
///
/// The caption names the section current when the dialog opened; OK asks
/// for the bookmark of the section current when it is pressed, as the reader
/// may move while the dialog stays open, and the reader closes the dialog
/// once the bookmark is kept.
class frmAddBookMark : public QDialog {
    Q_OBJECT
public:
    /// \a caption names the section shown (bookmarks::addDialogCaption).
    frmAddBookMark(const QString &caption, QWidget *parent);

    QGroupBox *famAddBookMark = nullptr;
    QLineEdit *txtAddBookMark = nullptr;
    QList<QPushButton *> cmdAddBookMark;
    enum AddButton { AddOk, AddCancel };

    void cmdAddBookMark_Click(int index);

Q_SIGNALS:
    /// OK with a description: a bookmark of the section shown is wanted.
    void bookmarkWanted(const QString &description);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load(const QString &caption);
};
