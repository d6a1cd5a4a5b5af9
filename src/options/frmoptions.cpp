/*
 * Lets the user edit a copy of the display settings, WorkingSettings, without touching the
 * reader's own. SetControls fills the copy and the controls, the handlers write each choice back
 * into the copy, and FormatSample redraws the sample from it after a font or colour change. Only
 * OK sends the copy out, through applied; Cancel, Esc and going to another window end in
 * cmdOptions_Click without a signal.
 */
#include "options/frmoptions.h"

#include "app/centerform.h"
#include "app/deactivatewatch.h"
#include "app/interfacefont.h"
#include "app/platform.h"
#include "app/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmoptions::frmoptions(const DisplaySettingsRecord &current, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmoptions"));
    setWindowTitle(QStringLiteral("Options"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips::toPixels(5475), twips::toPixels(2310));
    setFont(interfaceFont(CompactInterfacePoints));

    famGeneral = new QGroupBox(QStringLiteral("General settings"), this);
    famGeneral->setObjectName(QStringLiteral("famGeneral"));
    twips::setGeometry(famGeneral, 120, 60, 2415, 1575);
    Label1 = new QLabel(QStringLiteral("# of sections to display per page"), famGeneral);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    twips::setGeometry(Label1, 120, 300, 2175, 480);
    cboParagraphsPerPage = new QComboBox(famGeneral);
    cboParagraphsPerPage->setObjectName(QStringLiteral("cboParagraphsPerPage"));
    cboParagraphsPerPage->setAccessibleName(Label1->text());
    Label1->setBuddy(cboParagraphsPerPage);
    // The handlers rely on the entry for i standing at index i - 1: index 0 is one section, index
    // 9 is ten.
    for (int i = 1; i <= 10; ++i)
        cboParagraphsPerPage->addItem(QString::number(i));
    twips::setGeometry(cboParagraphsPerPage, 120, 900, 1095, 330);

    famFont = new QGroupBox(QStringLiteral("Display font"), this);
    famFont->setObjectName(QStringLiteral("famFont"));
    twips::setGeometry(famFont, 2655, 60, 2700, 1575);
    txtSample = new QLineEdit(QStringLiteral("Sample"), famFont);
    txtSample->setObjectName(QStringLiteral("txtSample"));
    txtSample->setAlignment(Qt::AlignCenter);
    txtSample->setReadOnly(true);
    // Together with read-only this keeps the sample for looking at only: neither Tab nor a click
    // puts the cursor in it.
    txtSample->setFocusPolicy(Qt::NoFocus);
    txtSample->setAccessibleName(tr("Sample of the display font"));
    twips::setGeometry(txtSample, 120, 270, 2460, 555);
    cmdChangeFont = new QPushButton(QStringLiteral("&Font"), famFont);
    cmdChangeFont->setObjectName(QStringLiteral("cmdChangeFont"));
    // "Font" needs less room than the colour captions, which get the rest.
    twips::setGeometry(cmdChangeFont, 120, 945, 600, 375);
    cmdColor = new QPushButton(QStringLiteral("Text C&olor"), famFont);
    cmdColor->setObjectName(QStringLiteral("cmdColor"));
    twips::setGeometry(cmdColor, 780, 945, 870, 375);
    cmdBackColor = new QPushButton(QStringLiteral("Back C&olor"), famFont);
    cmdBackColor->setObjectName(QStringLiteral("cmdBackColor"));
    twips::setGeometry(cmdBackColor, 1710, 945, 870, 375);

    // In the room left beside the buttons: off unless chosen, so the reader opens at the first page.
    chkOpenAtLastPage = new QCheckBox(QStringLiteral("Open at the page I was &reading"), this);
    chkOpenAtLastPage->setObjectName(QStringLiteral("chkOpenAtLastPage"));
    twips::setGeometry(chkOpenAtLastPage, 120, 1770, 2835, 375);
    // This also fires when SetControls ticks the box, and then writes back the value just loaded.
    connect(chkOpenAtLastPage, &QCheckBox::toggled, this,
            [this](bool on) { WorkingSettings.OpenAtLastSection = on ? VbTrue : VbFalse; });

    // The order must match OptionsOk (0) and OptionsCancel (1), because the position in this list
    // is the index handed to cmdOptions_Click.
    const QStringList captions{QStringLiteral("&Ok"), QStringLiteral("&Cancel")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // Keeps Cancel from becoming the default button when it has the focus.
        button->setAutoDefault(false);
        // OK starts at 3015 and Cancel at 4245; with a width of 1110 that leaves 120 between them
        // and 120 to the dialog's right edge at 5475.
        twips::setGeometry(button, 3015 + i * 1230, 1770, 1110, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
        cmdOptions.append(button);
    }
    cmdOptions[OptionsOk]->setDefault(true);

    connect(cboParagraphsPerPage, &QComboBox::currentIndexChanged, this, &frmoptions::cboParagraphsPerPage_Click);
    connect(cmdChangeFont, &QPushButton::clicked, this, &frmoptions::cmdChangeFont_Click);
    connect(cmdColor, &QPushButton::clicked, this, &frmoptions::cmdColor_Click);
    connect(cmdBackColor, &QPushButton::clicked, this, &frmoptions::cmdBackColor_Click);

    CenterForm(this);
    SetControls(current);
    cboParagraphsPerPage->setFocus();

    // Going to another window of the program discards the choice, like Cancel.
    connect(new DeactivateWatch(this, DeactivateWatch::Response::Closes), &DeactivateWatch::Deactivate, this,
            [this] { cmdOptions_Click(OptionsCancel); });
}

void frmoptions::SetControls(const DisplaySettingsRecord &current)
{
    // The copy comes first, since setting the controls below runs handlers that write into it.
    WorkingSettings = current;
    // Counts outside the list's range show its nearest entry.
    cboParagraphsPerPage->setCurrentIndex(std::clamp<int>(WorkingSettings.SectionsPerPage, 1, 10) - 1);
    // Called directly because the combo box sends no signal when its index stays the same, as with
    // index 0 in a new dialog. It also brings the stored count into the list's range: 25 selects
    // index 9 and becomes 10, and 0 becomes 1.
    cboParagraphsPerPage_Click(cboParagraphsPerPage->currentIndex());
    chkOpenAtLastPage->setChecked(WorkingSettings.OpenAtLastSection == VbTrue);
    FormatSample();
}

// The sample does not follow WorkingSettings by itself, so each change of font or colour has to
// end with this call.
void frmoptions::FormatSample()
{
    txtSample->setFont(displayFont(WorkingSettings, txtSample->font()));
    txtSample->setPalette(displayPalette(WorkingSettings, txtSample->palette()));
}

void frmoptions::cboParagraphsPerPage_Click(int index)
{
    // A combo box reports -1 when nothing is selected; the last count is then kept.
    if (index >= 0)
        WorkingSettings.SectionsPerPage = qint16(index + 1);
}

void frmoptions::cmdChangeFont_Click()
{
    // Cancel gives no value, which leaves the settings and the sample as they were.
    const std::optional<QFont> chosen = platform().fontDialog(this, displayFont(WorkingSettings, QFont()));
    if (!chosen)
        return;
    WorkingSettings.FontName = chosen->family();
    WorkingSettings.FontSize = roundPointSize(chosen->pointSizeF());
    // QFont counts every weight above medium as bold, so a demi-bold choice is kept simply as
    // bold.
    WorkingSettings.FontBold = chosen->bold() ? VbTrue : VbFalse;
    WorkingSettings.FontItalic = chosen->italic() ? VbTrue : VbFalse;
    FormatSample();
}

void frmoptions::cmdColor_Click()
{
    // The colour is converted from its stored form for the dialog and back again for the record;
    // Cancel changes nothing.
    if (const std::optional<QColor> chosen = platform().colorDialog(this, colorFromStored(WorkingSettings.ForeColor))) {
        WorkingSettings.ForeColor = storedFromColor(*chosen);
        FormatSample();
    }
}

void frmoptions::cmdBackColor_Click()
{
    if (const std::optional<QColor> chosen = platform().colorDialog(this, colorFromStored(WorkingSettings.BackColor))) {
        WorkingSettings.BackColor = storedFromColor(*chosen);
        FormatSample();
    }
}

void frmoptions::cmdOptions_Click(int index)
{
    if (index == OptionsOk) {
        // Sent before done(), which closes the dialog and so sets off its deletion; receivers get
        // the settings while the dialog still exists.
        Q_EMIT applied(WorkingSettings);
    }
    // Calling reject() here instead would come straight back to this method and never end.
    done(index == OptionsOk ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog turns Esc and a close request into reject(), so both take the Cancel path.
void frmoptions::reject() { cmdOptions_Click(OptionsCancel); }
