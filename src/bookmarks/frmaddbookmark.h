#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class frmMain;

/// \brief The add-bookmark dialog: a description for the section shown.
///
/// The caption names the section current when the dialog opened; the
/// bookmark is taken from the section current when OK is pressed, as the
/// reader may move while the dialog stays open.
class frmAddBookMark : public QDialog {
    Q_OBJECT
public:
    explicit frmAddBookMark(frmMain *main);

    QGroupBox *famAddBookMark = nullptr;
    QLineEdit *txtAddBookMark = nullptr;
    QList<QPushButton *> cmdAddBookMark;
    enum AddButton { AddOk, AddCancel };

    void cmdAddBookMark_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();

    frmMain *m_main;
};
