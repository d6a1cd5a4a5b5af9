/*
 * Collects up to seven texts and the connectors between them, and hands them out as a QueryForm
 * when the reader presses OK. Load fills the boxes from m_savedTexts and Unload copies them back
 * and emits textsKept; closing runs Unload, and losing activation runs both and brings the dialog
 * back. Two flags guard this cycle: m_running holds off the reload while a query is being handled,
 * and m_unloaded keeps the texts from being sent twice for one Load.
 */
#include "search/frmquery.h"

#include "app/apptitle.h"
#include "app/centerform.h"
#include "app/deactivatewatch.h"
#include "app/platform.h"
#include "app/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Rows of the form, in twips.
constexpr int FirstRowTop = 330;
// Row k starts at 330 + k * 450, so the seventh box is at 3030 and the check box below it at 3480.
// Each row is 315 high, which leaves 135 between rows.
constexpr int RowStep = 450;
constexpr int RowHeight = 315;
constexpr int BoxLeft = 1215;
constexpr int BoxWidth = 4215;

} // namespace

frmQuery::frmQuery(const SavedTexts &savedTexts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_savedTexts(savedTexts)
{
    setObjectName(QStringLiteral("frmQuery"));
    // The object is deleted after it closes, so the texts have to leave it through textsKept while
    // it is closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Query to view only certain paragraphs"));
    createControls();
    connect(new DeactivateWatch(this, DeactivateWatch::Response::ComesBack), &DeactivateWatch::Deactivate, this,
            [this] {
                if (!m_running)
                    reloadInPlace();
            });
    Load();
}

void frmQuery::createControls()
{
    setFixedSize(twips::toPixels(5925), twips::toPixels(4905));

    famTexts = new QGroupBox(QStringLiteral("Enter text(s) to search for"), this);
    famTexts->setObjectName(QStringLiteral("famTexts"));
    twips::setGeometry(famTexts, 120, 120, 5655, 4035);

    for (int k = 0; k < QueryForm::Boxes; ++k) {
        const int top = FirstRowTop + k * RowStep;
        // The first box has nothing before it to join, so connector k - 1 stands beside box k. For
        // k = 3, cboAndOr_2 and txtQuery_3 share the top 1680.
        if (k > 0) {
            auto *connector = new QComboBox(famTexts);
            connector->setObjectName(QStringLiteral("cboAndOr_%1").arg(k - 1));
            connector->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            connector->setAccessibleName(QStringLiteral("Joins text %1").arg(k + 1));
            twips::setGeometry(connector, 120, top, 975, RowHeight);
            cboAndOr.append(connector);
        }
        auto *box = new QLineEdit(famTexts);
        box->setObjectName(QStringLiteral("txtQuery_%1").arg(k));
        box->setAccessibleName(QStringLiteral("Text %1").arg(k + 1));
        box->installEventFilter(this);
        twips::setGeometry(box, BoxLeft, top, BoxWidth, RowHeight);
        txtQuery.append(box);
    }

    chkHeader = new QCheckBox(QStringLiteral("View results in a header index (Like a list)"), famTexts);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    twips::setGeometry(chkHeader, 120, FirstRowTop + QueryForm::Boxes * RowStep, 5415, 285);

    const QStringList captions{QStringLiteral("&OK"), QStringLiteral("Clear &Form"), QStringLiteral("&Cancel")};
    // The position of a caption is the number passed to cmdQuery_Click, so the captions must stay
    // in the order of the QueryButton values.
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdQuery_%1").arg(i));
        twips::setGeometry(button, 1215 + i * 1545, 4305, 1425, 405);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdQuery_Click(i); });
        cmdQuery.append(button);
    }
    cmdQuery[QueryOk]->setDefault(true);
    cmdQuery[QueryOk]->setAutoDefault(true);

    // Reading order: each connector before the box it joins, then the option and the buttons.
    QWidget *previous = txtQuery[0];
    for (int k = 1; k < QueryForm::Boxes; ++k) {
        setTabOrder(previous, cboAndOr[k - 1]);
        setTabOrder(cboAndOr[k - 1], txtQuery[k]);
        previous = txtQuery[k];
    }
    setTabOrder(previous, chkHeader);
    setTabOrder(chkHeader, cmdQuery[QueryOk]);
    setTabOrder(cmdQuery[QueryOk], cmdQuery[QueryClear]);
    setTabOrder(cmdQuery[QueryClear], cmdQuery[QueryCancel]);
}

void frmQuery::Load()
{
    CenterForm(this);
    for (QComboBox *connector : std::as_const(cboAndOr))
        connector->setCurrentIndex(0);
    const SavedTexts &saved = m_savedTexts;
    for (int k = 0; k < QueryForm::Boxes; ++k)
        txtQuery[k]->setText(saved[size_t(k)]);
    chkHeader->setChecked(false);
    // Lets the next Unload save again; without this, texts typed after a reload in place would be
    // lost at closing.
    m_unloaded = false;
    txtQuery[0]->setFocus();
}

void frmQuery::Unload()
{
    // Once the texts are saved, further calls do nothing until Load clears the flag.
    if (m_unloaded)
        return;
    m_unloaded = true;
    for (int k = 0; k < QueryForm::Boxes; ++k)
        m_savedTexts[size_t(k)] = txtQuery[k]->text();
    Q_EMIT textsKept(m_savedTexts);
}

// Unload must come first: it stores what is typed now, and Load writes it back. In the other order
// the older saved texts would replace the reader's typing. Only the texts survive the reload,
// since Load sets the connectors to AND and clears the check box.
void frmQuery::reloadInPlace()
{
    Unload();
    Load();
    show();
    raise();
    activateWindow();
}

void frmQuery::closeEvent(QCloseEvent *event)
{
    // Closing is the window's Unload; the dialog's own reject must not run again.
    Unload();
    event->accept();
}

// Going through the Cancel code makes Escape end in closeEvent too, so the texts are kept.
void frmQuery::reject() { cmdQuery_Click(QueryCancel); }

bool frmQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A box taking the focus has its whole text selected, so typing replaces it.
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && txtQuery.contains(box))
            box->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

QueryForm frmQuery::form() const
{
    QueryForm query;
    for (int k = 0; k < QueryForm::Boxes; ++k)
        query.texts[size_t(k)] = txtQuery[k]->text();
    // There is one connector fewer than boxes: connector k belongs to text k + 1. Index 1 is OR,
    // and any other index counts as AND.
    for (int k = 0; k < QueryForm::Boxes - 1; ++k)
        query.connectors[size_t(k)] = cboAndOr[k]->currentIndex() == 1 ? Connector::Or : Connector::And;
    return query;
}

void frmQuery::cmdQuery_Click(int index)
{
    switch (index) {
    case QueryOk:
        DisplaySQLResults();
        break;
    case QueryClear:
        for (QLineEdit *box : std::as_const(txtQuery))
            box->clear();
        // Index 1 is OR, while Load starts the connectors at AND. The check box keeps its state,
        // and m_savedTexts changes only at the next Unload.
        for (QComboBox *connector : std::as_const(cboAndOr))
            connector->setCurrentIndex(1);
        break;
    case QueryCancel:
        close();
        // With WA_DeleteOnClose, close() only schedules the deletion, so the dialog's members can
        // still be used here.
        if (QWidget *reader = parentWidget()) {
            reader->show();
            reader->activateWindow();
        }
        break;
    default:
        break;
    }
}

bool frmQuery::MakeSQLString()
{
    // Only the first box decides: a text in the second box alone is refused, while a single blank
    // in the first passes.
    if (!form().isRunnable()) {
        platform().MsgBox(QStringLiteral("Please enter some text to look for in at least the first text box."),
                          MsgStyle::Information, AppTitle);
        txtQuery[0]->setFocus();
        return false;
    }
    return true;
}

void frmQuery::DisplaySQLResults()
{
    if (!MakeSQLString())
        return;
    // The query's own messages and the headers index it opens must not reload the dialog.
    m_running = true;
    // The flag covers only slots that run during the emit; a queued connection would run after it
    // is cleared.
    Q_EMIT queryWanted(form(), chkHeader->isChecked());
    m_running = false;
}
