#pragma once

#include "settings/displaysettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// \brief The options dialog: sections per page, the reading font and its
/// colours, tried out on a sample before OK hands them to the reader.
class frmoptions : public QDialog {
    Q_OBJECT
public:
    /// current: the reader's display settings, which the dialog starts from.
    frmoptions(const DisplaySettingsRecord &current, QWidget *parent);

    /// Fills WorkingSettings and the controls from the reader's settings.
    void SetControls(const DisplaySettingsRecord &current);
    /// Shows WorkingSettings on the sample.
    void FormatSample();

    void cboParagraphsPerPage_Click(int index);
    void cmdChangeFont_Click();
    void cmdColor_Click();
    void cmdBackColor_Click();
    void cmdOptions_Click(int index);

    DisplaySettingsRecord WorkingSettings;

    QGroupBox *famGeneral = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cboParagraphsPerPage = nullptr;
    QGroupBox *famFont = nullptr;
    QLineEdit *txtSample = nullptr;
    QPushButton *cmdChangeFont = nullptr;
    QPushButton *cmdColor = nullptr;
    QPushButton *cmdBackColor = nullptr;
    /// Open at the page I was reading: the reader starts on the section current at its last exit.
    QCheckBox *chkOpenAtLastPage = nullptr;
    QList<QPushButton *> cmdOptions;
    enum OptionsButton { OptionsOk, OptionsCancel };

Q_SIGNALS:
    /// OK: the reader takes these display settings.
    void applied(const DisplaySettingsRecord &settings);

protected:
    void reject() override;
};
