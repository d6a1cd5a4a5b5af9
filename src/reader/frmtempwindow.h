#pragma once

#include "settings/displaysettings.h"

#include <QDialog>
#include <QList>

class QPushButton;
class TextBox;

/// \brief A snapshot of the page in a window of its own, for selecting and
/// copying while the reader goes on. Closed only by its Close button or Esc.
class frmTempWindow : public QDialog {
    Q_OBJECT
public:
    /// pageText: the main window's whole page text, warning line included,
    /// shown in the reading font of display.
    frmTempWindow(const QString &pageText, const DisplaySettingsRecord &display, QWidget *parent);

    /// Centres the window and gives it the reading font and the page text.
    void ScreenSetup(const DisplaySettingsRecord &display);
    void cmdTemp_Click(int index);

    TextBox *txtTempWindow = nullptr;
    QList<QPushButton *> cmdTemp;
    enum TempButton { TempClose, TempCopy, TempSelectAll };

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_pageText;
};
