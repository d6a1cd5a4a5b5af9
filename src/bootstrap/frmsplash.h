#pragma once

#include <QWidget>

class QLabel;

/// \brief The splash window shown while the main window loads: a picture with
/// the program's title on it, centred, without border or task-bar entry.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *Picture1 = nullptr;
    QLabel *lblTitle = nullptr;
};
