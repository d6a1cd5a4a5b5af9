/*
 * Runs a five-step wizard in which one frame at a time is shown, chosen by CurrentStep and put in
 * place by SetStep. The first steps gather the community, the feast, the number of writings and
 * the topic. Next on step 4 searches the book into FeastSections and opens a selection window,
 * which fills FeastLines and moves the wizard to step 5 itself. Print, preview and save all work
 * from FeastLines, whose first entry is an empty placeholder.
 */
#include "feast/frmfeast.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/centerform.h"
#include "app/interfacefont.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/trimblanks.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "feast/feastwritings.h"
#include "feast/frmfeastselect.h"
#include "output/ansifile.h"
#include "output/chosenfile.h"
#include "output/commondialog.h"
#include "output/printjob.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// A step's question at the top of its frame, down to bottom (twips).
QLabel *prompt(QWidget *frame, const QString &text, int bottom)
{
    // The label gets the space from 300 down to bottom: a bottom of 960 gives a height of 660,
    // which ends just above a control placed at 990. Callers therefore pass a value at or above
    // the top of the control below.
    auto *label = new QLabel(text, frame);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Below the frame's top border, which the caption above it pushes down.
    constexpr int top = 300;
    twips::setGeometry(label, 120, top, 3030, bottom - top);
    return label;
}

// The bottom row of each frame: Previous at the left, Next (or Cancel) at the right.
constexpr int RowTop = 1665;
constexpr int LeftButton = 120;
constexpr int RightButton = 2130;
constexpr int ButtonWidth = 1020;
constexpr int ButtonHeight = 330;

} // namespace

// The dialogs are kept by reference and have to outlive the window. The window deletes itself on
// closing, so it must be created with new. Load comes last because it fills the controls that
// createControls makes.
frmFeast::frmFeast(const QString &bookPath, const QString &communityName, CommonDialog &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_bookPath(bookPath)
    , m_communityName(communityName)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmFeast"));
    setWindowTitle(QStringLiteral("19-Day Feast Preparation Wizard"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    Load();
}

frmFeast::~frmFeast() = default;

// Closing a window that deletes itself on close only schedules the deletion, so the pointer can
// stay set for a while after the close. The test for hidden makes such a window count as gone at
// once.
frmFeastSelect *frmFeast::selectionWindow() const
{
    return m_select && !m_select->isHidden() ? m_select.data() : nullptr;
}

// Builds the controls of all five steps up front. The order matters: the frames come first as
// parents of the rest, and the Next buttons must exist before the topic box is connected to one of
// them.
void frmFeast::createControls()
{
    setFixedSize(twips::toPixels(4365), twips::toPixels(2310));
    setFont(interfaceFont(CompactInterfacePoints));

    const QFont counterFont = interfaceFont(13.5);
    const QStringList counterNames{QStringLiteral("lblStep"), QStringLiteral("lblStepNumber")};
    for (int i = 0; i < 2; ++i) {
        auto *label =
            named(new QLabel(i == 0 ? QStringLiteral("Step") : QStringLiteral("1 of 5"), this), counterNames[i]);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(counterFont);
        // A label does not fill its own background by default; without this the blue set below
        // would not show behind the white text.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 255));
        palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
        label->setPalette(palette);
        twips::setGeometry(label, 0, 105 + i * 435, 855, 435);
        (i == 0 ? lblStep : lblStepNumber) = label;
    }

    const QStringList captions{QStringLiteral("Community Name"), QStringLiteral("Feast Name"),
                               QStringLiteral("How Many Writings to Use"), QStringLiteral("Topic for this Feast"),
                               QStringLiteral("Output")};
    // Frame i belongs to step i + 1, a rule that SetStep and the button handlers count on.
    for (int i = 0; i < captions.size(); ++i) {
        auto *frame = named(new QGroupBox(captions[i], this), QStringLiteral("famFeast_%1").arg(i));
        twips::setGeometry(frame, 1000, 105, 3270, 2115);
        famFeast.append(frame);
    }

    const auto button = [](QWidget *frame, const QString &caption, const QString &name, int left) {
        auto *b = named(new QPushButton(caption, frame), name);
        twips::setGeometry(b, left, RowTop, ButtonWidth, ButtonHeight);
        return b;
    };
    // Next k sits on frame k, but Previous k sits on frame k + 1, since step 1 has nothing before
    // it and step 5 nothing after it. Both lists thus hold four buttons, and Previous 0 is the one
    // on step 2.
    for (int k = 0; k < 4; ++k) {
        cmdNext.append(
            button(famFeast[k], QStringLiteral(">> &Next"), QStringLiteral("cmdNext_%1").arg(k), RightButton));
        cmdPrevious.append(button(famFeast[k + 1], QStringLiteral("<< Previous"),
                                  QStringLiteral("cmdPrevious_%1").arg(k), LeftButton));
        connect(cmdNext[k], &QPushButton::clicked, this, [this, k] { cmdNext_Click(k); });
        connect(cmdPrevious[k], &QPushButton::clicked, this, [this, k] { cmdPrevious_Click(k); });
    }

    // Step 1: the community.
    prompt(famFeast[0],
           QStringLiteral("Please enter the name of the Assembly administering this Feast. eg 'Local "
                          "Spiritual Assembly of the Lumavells of London'"),
           960);
    txtCommunityName = named(new TextBox(famFeast[0]), QStringLiteral("txtCommunityName"));
    // Tab leaves the box for the next control and is not typed into the name.
    txtCommunityName->setTabChangesFocus(true);
    txtCommunityName->setAccessibleName(QStringLiteral("Community name"));
    twips::setGeometry(txtCommunityName, 120, 990, 3030, 570);

    // Step 2: the feast.
    prompt(famFeast[1], QStringLiteral("Please choose the name of the Feast."), 720);
    cmbFeastname = named(new QComboBox(famFeast[1]), QStringLiteral("cmbFeastname"));
    cmbFeastname->setEditable(false);
    cmbFeastname->setAccessibleName(QStringLiteral("Feast"));
    twips::setGeometry(cmbFeastname, 120, 780, 3030, 315);

    // Step 3: how many writings.
    prompt(
        famFeast[2],
        QStringLiteral("How many Writings would you like to use? You will be able to change this later if you wish."),
        960);
    cmbNumber = named(new QComboBox(famFeast[2]), QStringLiteral("cmbNumber"));
    cmbNumber->setEditable(false);
    cmbNumber->setAccessibleName(QStringLiteral("Number of writings"));
    for (int n = 1; n <= 19; ++n)
        cmbNumber->addItem(QString::number(n));
    twips::setGeometry(cmbNumber, 120, 1020, 1000, 315);

    // Step 4: the topic; Enter in the box is Next.
    prompt(famFeast[3], QStringLiteral("Enter ONE word describing a theme for the Writings to be selected. eg 'unity'"),
           960);
    txtConcept = named(new QLineEdit(famFeast[3]), QStringLiteral("txtConcept"));
    txtConcept->setAccessibleName(QStringLiteral("Topic"));
    twips::setGeometry(txtConcept, 120, 1020, 3030, 315);
    // Enter goes through the button's click, so it meets the same check for an empty topic as the
    // mouse does.
    connect(txtConcept, &QLineEdit::returnPressed, cmdNext[3], &QPushButton::click);

    // Step 5: the output.
    prompt(famFeast[4],
           QStringLiteral("How would you like to output the Writings you chose? SAVE TO DISK is strongly "
                          "recommended as it gives you more control."),
           1140);
    const QStringList outputCaptions{QStringLiteral("&Print"), QStringLiteral("&Save to Disk")};
    // The loop index is handed to cmdOutput_Click, so the captions must stay in the order of
    // OutputPrint and OutputSave.
    for (int i = 0; i < 2; ++i) {
        auto *b = named(new QPushButton(outputCaptions[i], famFeast[4]), QStringLiteral("cmdOutput_%1").arg(i));
        twips::setGeometry(b, i == 0 ? 120 : 1710, 1200, 1440, 360);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdOutput_Click(i); });
        cmdOutput.append(b);
    }
    cmdcancel = button(famFeast[4], QStringLiteral("&Cancel"), QStringLiteral("cmdcancel"), RightButton);
    // Between Previous and Cancel: the sheets that Print would give.
    cmdPreview = named(new QPushButton(QStringLiteral("Pre&view"), famFeast[4]), QStringLiteral("cmdPreview"));
    // Fills the gap between the outer buttons with 45 twips free on each side: it starts at 120 +
    // 1020 + 45 = 1185, is 2130 - 120 - 1020 - 90 = 900 wide, and ends at 2085.
    twips::setGeometry(cmdPreview, LeftButton + ButtonWidth + 45, RowTop, RightButton - LeftButton - ButtonWidth - 90,
                       ButtonHeight);
    // mid(1) drops the empty first entry. The list is read at the click, so the preview gets the
    // writings chosen last.
    connect(cmdPreview, &QPushButton::clicked, this, [this] { PreviewSheets(this, m_dialogs, FeastLines.mid(1)); });
    connect(cmdcancel, &QPushButton::clicked, this, &frmFeast::cmdcancel_Click);

    datFeast = new Book(this);
    datFeast->setObjectName(QStringLiteral("datFeast"));
}

// Opens the book and gives each step its starting values. A failed opening is reported, but the
// steps are still prepared and the window stays usable up to the search.
void frmFeast::Load()
{
    datFeast->setDatabaseName(m_bookPath);
    if (const Done opened = datFeast->open(); !opened)
        platform().MsgBox(QStringLiteral("The book could not be opened for the wizard:\r\n\r\n") + opened.error,
                          MsgStyle::Exclamation, AppTitle);

    txtCommunityName->setText(m_communityName);
    txtCommunityName->setSelStart(int(txtCommunityName->text().size()));

    for (int feastNumber = 1; feastNumber <= FeastCalendarTable::Feasts; ++feastNumber)
        cmbFeastname->addItem(feast::comboItem(feastCalendar(), feastNumber));
    // Index 4 is the entry "5", as the list starts at 1.
    cmbNumber->setCurrentIndex(4);
    // The index is the feast number less one, which fits because the items were added in feast
    // order from 1.
    cmbFeastname->setCurrentIndex(feast::preselectedIndex(feastCalendar(), QDate::currentDate()));

    CurrentStep = 1;
    SetStep();
}

// A show event can come more than once; m_placed keeps a later one from moving the window or
// taking the focus back to the first box.
void frmFeast::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        // Centred once the frame is known, which is when the window is first shown.
        m_placed = true;
        CenterForm(this);
        txtCommunityName->setFocus();
    }
}

// Puts all frames aside and then brings back the one for CurrentStep, which has to be 1 to 5
// because it indexes famFeast unchecked. The selection window calls this too, after setting
// CurrentStep.
void frmFeast::SetStep()
{
    lblStepNumber->setText(QString::number(CurrentStep) + QStringLiteral(" of 5"));
    for (QGroupBox *frame : std::as_const(famFeast)) {
        twips::setLeft(frame, -20000);
        twips::setTop(frame, 105);
        // Hidden too, so that no key reaches the controls of another step.
        frame->hide();
    }
    QGroupBox *current = famFeast[CurrentStep - 1];
    twips::setLeft(current, 1000);
    current->show();
}

// CurrentStep is set first, as SetStep takes the step to show from it.
void frmFeast::goToStep(int step)
{
    CurrentStep = step;
    SetStep();
}

// The index is that of the step being left, less one: index 1 leaves step 2 for step 3. Focus is
// set after the change of step, because the target control is hidden until then. Index 3 does not
// change the step; it opens the selection window, whose OK leads on to step 5.
void frmFeast::cmdNext_Click(int index)
{
    switch (index) {
    case 0:
        m_communityName = txtCommunityName->text();
        Q_EMIT communityNameChosen(m_communityName);
        goToStep(2);
        cmbFeastname->setFocus();
        break;
    case 1:
        goToStep(3);
        cmbNumber->setFocus();
        break;
    case 2:
        goToStep(4);
        txtConcept->setFocus();
        break;
    case 3:
        if (trimBlanks(txtConcept->text()).isEmpty()) {
            platform().MsgBox(QStringLiteral("Please enter a concept or theme for this Feast."), MsgStyle::Information,
                              AppTitle);
            txtConcept->setFocus();
            return;
        }
        // A new search replaces a selection still open from the one before,
        // whose lines name sections of the old result.
        if (m_select)
            m_select->close();
        // On a failed, empty or declined search the wizard stays on step 4, where the topic can be
        // changed.
        if (!FindFeastWrittings())
            return;
        // The constructor fills its list from FeastSections, so it must come after a successful
        // search. As a child of the wizard, the window also goes when the wizard does.
        m_select = new frmFeastSelect(this);
        m_select->show();
        break;
    default:
        break;
    }
}

// Previous k stands on step k + 2 and leads to step k + 1: button 0 goes from step 2 to step 1.
void frmFeast::cmdPrevious_Click(int index) { goToStep(index + 1); }

// Returns false on three paths: a search error, no section found, or No to the shortfall question.
// An error leaves the earlier FeastSections as they were; the other two have already replaced
// them.
bool frmFeast::FindFeastWrittings()
{
    const QString topic = trimBlanks(txtConcept->text());
    Answer<Keyset> sections;
    {
        // The inner block ends the busy pointer's life before a message box can open.
        BusyPointer busy;
        sections = datFeast->sectionIds(feast::topicCriteria(topic));
    }
    if (!sections) {
        platform().MsgBox(QStringLiteral("The book could not be searched:\r\n\r\n") + sections.error,
                          MsgStyle::Exclamation, AppTitle);
        txtConcept->setFocus();
        return false;
    }
    FeastSections = *sections;
    if (FeastSections.isEmpty()) {
        platform().MsgBox(QStringLiteral("Sorry, there were no sections containing your text."), MsgStyle::Information,
                          AppTitle);
        txtConcept->setFocus();
        return false;
    }
    const int found = int(FeastSections.size());
    // The list starts at 1, so index 4 means 5 writings. With 3 sections found the question is
    // then asked; with 5 or more it is skipped.
    const int requested = cmbNumber->currentIndex() + 1;
    if (found < requested
        && platform().MsgBox(feast::shortfallQuestion(found, requested), MsgStyle::Question | MsgStyle::YesNo, AppTitle)
            == MsgAnswer::No)
        return false;
    return true;
}

// Print leaves the wizard open, so the same writings can still be previewed, printed again or
// saved.
void frmFeast::cmdOutput_Click(int index)
{
    switch (index) {
    case OutputPrint:
        printWritings();
        break;
    case OutputSave:
        savetofile();
        close();
        break;
    default:
        break;
    }
}

void frmFeast::cmdcancel_Click() { close(); }

void frmFeast::printWritings() { PrintSheets(this, m_dialogs, FeastLines.mid(1)); }

// Joins the chosen writings into one text, encodes it and writes it to the path picked. Cancelling
// the dialog writes nothing, and the closing message appears only when the write reports success.
void frmFeast::savetofile()
{
    // This dialog object is shared with the reader, so the filter and title are set anew before it
    // is shown.
    CommonDialog &cdlPrint = m_dialogs;
    cdlPrint.Filter = QStringLiteral("Text File (*.txt)|*.txt");
    cdlPrint.DialogTitle = QStringLiteral("Save Feast Writings");
    if (!cdlPrint.ShowSave(this))
        return;
    const QString path = cdlPrint.FileName;
    if (writeChosenFile(path, ansifile::encode(feast::fileText(FeastLines))))
        platform().MsgBox(feast::savedMessage(path), MsgStyle::Information, AppTitle);
}
