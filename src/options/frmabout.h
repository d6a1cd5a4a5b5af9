#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// \brief The about box: the program's title, closed by Close, Esc, or going
/// to another window of the program.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent);

    QLabel *lblTitle = nullptr;
    QPushButton *cmdClose = nullptr;
};

/// The text of the Help menu's message about further titles.
QString otherSoftwareMessage();
