/*
 * Lists a book's notes and highlights in a modeless window: a model supplies the rows, a tree view
 * shows them, and a box below holds the current row's text. The filter, the check box and a reload
 * all change the list through keepingChoice, which finds the chosen row again by its IDs and
 * renews the count. Signals of the book and a new scope only start a zero-interval timer, so
 * several in one moment cost one reload, and a hidden window puts that reload off until it is
 * shown. The window turns no page itself; it emits the IDs of the chosen row.
 */
#include "notes/frmmynotes.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "bookdb/sectionscope.h"
#include "notes/notesmodel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

/// "1 note", "3 notes".
QString counted(int n, const QString &one, const QString &many)
{
    // Only exactly 1 takes the singular, so 0 gives "0 notes".
    return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 ").arg(n) + many;
}

/// Rows outside the query drawn greyed; tooltips shown as the texts they are, wrapped.
class NotesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Other kinds of help event keep the base class's handling.
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // A note is plain text: "<b>" in it is shown, not taken as markup, and a long line wraps.
        const QString tip = index.data(Qt::ToolTipRole).toString();
        // An empty tip takes down one still up from another row. Otherwise the escaped text goes
        // into a pre-wrap paragraph, which keeps its line breaks and runs of spaces.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre-wrap\">") + tip.toHtmlEscaped()
                                   + QStringLiteral("</p>"),
                               view, option.rect);
        event->setAccepted(!tip.isEmpty());
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model, so it runs first; called later, it could
        // overwrite the colour and font set below.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(NotesModel::OutsideRole).toBool()) {
            // Halfway to the background: plainly apart from the others, and still easily read.
            const QColor text = option->palette.color(QPalette::Text);
            const QColor base = option->palette.color(QPalette::Base);
            // Each channel is averaged: black text (0) on a white base (255) gives 127, a middle
            // grey. Following the palette keeps this right for dark colours too.
            option->palette.setColor(QPalette::Text,
                                     QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                                            (text.blue() + base.blue()) / 2));
            option->font.setItalic(true);
        }
    }
};

} // namespace

frmMyNotes::frmMyNotes(const Book &book, const SectionScope &scope, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinMaxButtonsHint)
    , m_book(book)
{
    setObjectName(QStringLiteral("frmMyNotes"));
    setWindowTitle(QStringLiteral("My Notes"));
    setModal(false);
    // The controls come first because the model is handed to lstNotes, and showCount and
    // showWholeNote need both.
    createControls();
    {
        // The inner block ends the life of this object once the model is built, before a message
        // box can come up.
        const BusyPointer busy;
        notes = new NotesModel(m_book, scope, this);
    }
    lstNotes->setModel(notes);
    // The view has a selection model only after setModel, so this connection cannot be made in
    // createControls.
    connect(lstNotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmMyNotes::showWholeNote);
    lstNotes->setColumnWidth(NotesModel::PageColumn, twips::toPixels(720));
    lstNotes->setColumnWidth(NotesModel::SectionColumn, twips::toPixels(4500));
    // Set before sorting is enabled, because enabling it sorts at once by the column the indicator
    // names; the list thus opens in page order.
    lstNotes->header()->setSortIndicator(NotesModel::PageColumn, Qt::AscendingOrder);
    lstNotes->setSortingEnabled(true);
    if (!notes->error().isEmpty())
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + notes->error(),
                          MsgStyle::Exclamation, AppTitle);
    // The choice means something only while a query is active.
    chkShowAll->setEnabled(!notes->isWholeBook());
    if (notes->rowCount() > 0)
        lstNotes->setCurrentIndex(notes->index(0, 0));
    showCount();
    // With no rows the current row never changes and no signal comes, so the box is filled by
    // hand; with a row chosen above this finds the text already there.
    showWholeNote();

    // A zero interval fires once control is back in the event loop, and starting a running timer
    // merely restarts it: ten signals in a row end in one refresh.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &frmMyNotes::refresh);
    // The overload without arguments is named because the other one takes an interval.
    connect(&m_book, &Book::notesChanged, m_refresh, qOverload<>(&QTimer::start));
    connect(&m_book, &Book::highlightsChanged, m_refresh, qOverload<>(&QTimer::start));

    // Beside the page, at the right of the screen, until the reader moves it.
    resize(twips::toPixels(9135), twips::toPixels(5655));
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The available area leaves out task bars. With an area of 1920 by 1040 at the origin, a
        // window of 600 by 400 and a gap of 20 pixels, x is 1919 - 600 - 20 = 1299 and y is 640 /
        // 2 = 320.
        move(area.right() - width() - twips::toPixels(300), area.top() + (area.height() - height()) / 2);
    }
    lstNotes->setFocus();
}

// Runs while notes is still null. The lambdas connected here capture this and read notes when they
// fire, so nothing in this method may set them off.
void frmMyNotes::createControls()
{
    setMinimumSize(twips::toPixels(5000), twips::toPixels(3000));
    auto *layout = new QVBoxLayout(this);

    famNotes = new QGroupBox(QStringLiteral("Double-Click a Note to Go to Its Section"), this);
    famNotes->setObjectName(QStringLiteral("famNotes"));
    auto *inner = new QVBoxLayout(famNotes);
    auto *filterRow = new QHBoxLayout;
    lblFilter = new QLabel(QStringLiteral("&Filter:"), famNotes);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    filterRow->addWidget(lblFilter);
    txtFilter = new QLineEdit(famNotes);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setAccessibleName(QStringLiteral("Filter"));
    txtFilter->setPlaceholderText(QStringLiteral("Words of a note, of its section or of a highlight"));
    txtFilter->setClearButtonEnabled(true);
    // The buddy makes the label's Alt+F shortcut put the focus in the box.
    lblFilter->setBuddy(txtFilter);
    filterRow->addWidget(txtFilter, 1);
    chkShowAll = new QCheckBox(QStringLiteral("Show &all notes, not only the query's"), famNotes);
    chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
    filterRow->addWidget(chkShowAll);
    inner->addLayout(filterRow);
    lblCount = new QLabel(famNotes);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setWordWrap(true);
    inner->addWidget(lblCount);

    splNotes = new QSplitter(Qt::Vertical, famNotes);
    splNotes->setObjectName(QStringLiteral("splNotes"));
    // Neither part can be dragged down to nothing.
    splNotes->setChildrenCollapsible(false);
    lstNotes = new QTreeView(splNotes);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(QStringLiteral("Notes"));
    // A view does not take ownership of its delegate, so the delegate is made a child of the view
    // to be deleted with it.
    lstNotes->setItemDelegate(new NotesDelegate(lstNotes));
    lstNotes->setRootIsDecorated(false);
    lstNotes->setItemsExpandable(false);
    // Rows of one height: the view asks only for the rows it shows.
    lstNotes->setUniformRowHeights(true);
    lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstNotes->header()->setStretchLastSection(true);
    lstNotes->header()->setSectionsMovable(false);
    splNotes->addWidget(lstNotes);
    txtWholeNote = new TextBox(splNotes);
    txtWholeNote->setObjectName(QStringLiteral("txtWholeNote"));
    txtWholeNote->setAccessibleName(QStringLiteral("The whole note"));
    txtWholeNote->setReadOnly(true);
    splNotes->addWidget(txtWholeNote);
    // The list takes what room there is; the note below, a few lines to begin with.
    splNotes->setStretchFactor(0, 3);
    splNotes->setStretchFactor(1, 1);
    inner->addWidget(splNotes, 1);
    layout->addWidget(famNotes);
    // Double-click and Enter both activate a row.
    connect(lstNotes, &QTreeView::activated, this, [this] { goToSelected(); });
    // Every change of the text filters anew, and the chosen row stays chosen as long as it still
    // matches.
    connect(txtFilter, &QLineEdit::textChanged, this,
            [this](const QString &text) { keepingChoice([this, text] { notes->setFilter(text); }); });
    connect(chkShowAll, &QCheckBox::toggled, this,
            [this](bool shown) { keepingChoice([this, shown] { notes->setShowingOutside(shown); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdGo = new QPushButton(QStringLiteral("&Go to this section"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    // As the default button it also answers Enter typed in the filter box.
    cmdGo->setDefault(true);
    connect(cmdGo, &QPushButton::clicked, this, [this] { goToSelected(); });
    buttons->addWidget(cmdGo);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Closing hides the window: it opens again where the reader left it.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
}

// The model gets the scope at once, but the reading goes through the timer, so it joins any change
// of the book in the same moment and waits if the window is hidden.
void frmMyNotes::setScope(const SectionScope &scope)
{
    notes->setScope(scope);
    chkShowAll->setEnabled(!scope.isWholeBook());
    m_refresh->start();
}

void frmMyNotes::keepingChoice(const std::function<void()> &change)
{
    // The IDs are taken before the change because row numbers may shift with it; 0 stands for no
    // row chosen.
    const QModelIndex current = lstNotes->currentIndex();
    const qint64 chosen = current.isValid() ? notes->id(current.row()) : 0;
    const qint64 chosenHighlight = current.isValid() ? notes->highlightId(current.row()) : 0;
    change();
    // If the row is gone, the one now at its old position is chosen. The index is a plain value
    // and still holds the old number: row 5 with 3 rows left becomes row 2, and -1, when none was
    // chosen, becomes row 0.
    const int row = notes->rowOf(chosen, chosenHighlight);
    if (row >= 0)
        lstNotes->setCurrentIndex(notes->index(row, 0));
    else if (notes->rowCount() > 0)
        lstNotes->setCurrentIndex(notes->index(qBound(0, current.row(), notes->rowCount() - 1), 0));
    showCount();
    // A row chosen anew shows its note already.
    if (!lstNotes->currentIndex().isValid())
        showWholeNote();
}

void frmMyNotes::refresh()
{
    if (!isVisible()) {
        // However many changes arrive while the window is hidden, they leave one flag and cost one
        // reading.
        m_stale = true;
        return;
    }
    m_stale = false;
    keepingChoice([this] { notes->reload(); });
}

void frmMyNotes::showEvent(QShowEvent *event)
{
    // The widget already counts as visible when its show event arrives, so refresh reads the list
    // here and does not put it off again.
    QDialog::showEvent(event);
    if (m_stale)
        refresh();
}

void frmMyNotes::showCount()
{
    const int shownHighlights = notes->highlightsShown();
    const int highlights = notes->highlightTotal();
    // The rows mix both kinds, so the notes are what remains: 15 rows with 4 highlights among them
    // are 11 notes.
    const int shown = notes->rowCount() - shownHighlights;
    const int total = notes->total();
    const auto notesCount = [](int n) { return counted(n, QStringLiteral("note"), QStringLiteral("notes")); };
    const auto highlightsCount = [](int n) {
        return counted(n, QStringLiteral("highlight"), QStringLiteral("highlights"));
    };
    const bool query = !notes->isWholeBook();
    const bool filtering = !notes->filter().isEmpty();
    // "3 of 12 notes": what the list shows of what the book holds, while a query or the filter hides some.
    const bool narrowed = filtering || (query && !notes->isShowingOutside());
    // The total comes with its noun: 3 and "12 notes" give "3 of 12 notes" when narrowed, and
    // plain "12 notes" otherwise.
    const auto part = [narrowed](int shownPart, const QString &totalText) {
        return narrowed ? QStringLiteral("%1 of %2").arg(shownPart).arg(totalText) : totalText;
    };
    QString text;
    // The order of the cases matters: a reading error comes before the counts, and an empty book
    // before a filter that finds nothing.
    if (!notes->error().isEmpty()) {
        text = QStringLiteral("The notes could not be read: ") + notes->error();
    } else if (total == 0 && highlights == 0) {
        text = QStringLiteral("No notes yet. Type a note in the pane below the page: it is kept with the "
                              "page's first section and listed here.");
    } else if (filtering && notes->rowCount() == 0) {
        const bool queryOnly = query && !notes->isShowingOutside();
        text = QStringLiteral("No note or highlight ") + (queryOnly ? QStringLiteral("in the query ") : QString())
            + QStringLiteral("contains \u201c") + notes->filter() + QStringLiteral("\u201d.");
        // Matches outside the query are mentioned only while the list leaves them out; 3 of them
        // add " 3 outside it do."
        if (queryOnly && notes->outsideHidden() > 0)
            text += notes->outsideHidden() == 1 ? QStringLiteral(" 1 outside it does.")
                                                : QStringLiteral(" %1 outside it do.").arg(notes->outsideHidden());
    } else {
        // A kind the book has none of is not mentioned. With 3 of 12 notes and 1 of 4 highlights
        // listed under a query, the text is "3 of 12 notes and 1 of 4 highlights (query active)".
        if (highlights == 0)
            text = part(shown, notesCount(total));
        else if (total == 0)
            text = part(shownHighlights, highlightsCount(highlights));
        else
            text = part(shown, notesCount(total)) + QStringLiteral(" and ")
                + part(shownHighlights, highlightsCount(highlights));
        if (filtering)
            text += QStringLiteral(" match the filter");
        if (query && notes->outsideShown() > 0)
            text += QStringLiteral(" (query active; %1 of them outside it)").arg(notes->outsideShown());
        else if (query)
            text += QStringLiteral(" (query active)");
    }
    lblCount->setText(text);
    // Renewed with the count, so the button is off whenever the list is empty.
    cmdGo->setEnabled(notes->rowCount() > 0);
}

void frmMyNotes::showWholeNote()
{
    // Read from the view and not from the signal's arguments, so keepingChoice and the constructor
    // can call this directly. Without a current row the box is emptied.
    const QModelIndex current = lstNotes->currentIndex();
    const QString text = current.isValid() ? notes->wholeText(current.row()) : QString();
    // The same note left as it is keeps where the reader scrolled it.
    if (text != txtWholeNote->text())
        txtWholeNote->setText(text);
}

void frmMyNotes::goToSelected()
{
    const QModelIndex current = lstNotes->currentIndex();
    if (!current.isValid())
        return;
    // A highlight ID of 0 marks a note's row. For a highlight both IDs are sent, the section's and
    // its own.
    if (const qint64 highlight = notes->highlightId(current.row()))
        Q_EMIT highlightChosen(notes->id(current.row()), highlight);
    else
        Q_EMIT sectionChosen(notes->id(current.row()));
}
