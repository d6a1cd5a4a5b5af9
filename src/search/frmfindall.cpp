/*
 * Runs a window that lists every place where a text stands while that text is being typed. A
 * change to the text, the Whole Word box or the scope leads to search(), which empties the list
 * and starts a background search; its batches come back to takeBatch(), which adds rows and
 * rewrites the count. m_summary ties the two together: search() records what was asked for,
 * takeBatch() fills in the totals, and the exported or printed text is made from it and the rows.
 * Choosing a row only emits its section, start and length.
 */
#include "search/frmfindall.h"

#include "app/platform.h"
#include "app/twips.h"
#include "bookdb/book.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

/// The rows of the list: the places found so far, in reading order.
class FindAllPlaces : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<findall::Place> &places() const { return m_places; }

    void clear()
    {
        // A reset also makes the view drop its current row, so goToCurrent() finds none until a
        // new batch brings rows.
        beginResetModel();
        m_places.clear();
        endResetModel();
    }

    void append(const QList<findall::Place> &more)
    {
        // A batch may bring no places, such as a timed report or the last one. With 60 rows held
        // it would announce rows 60 to 59, a range the model must not be given.
        if (more.isEmpty())
            return;
        // Both ends are inclusive: 60 rows held and 25 more announce rows 60 to 84. The
        // announcement has to come before the list grows.
        beginInsertRows({}, int(m_places.size()), int(m_places.size() + more.size() - 1));
        m_places.append(more);
        endInsertRows();
    }

    // The tree view asks about children of each row too; zero for a valid parent keeps the list
    // flat.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_places.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_places.size())
            return {};
        const findall::Place &place = m_places.at(index.row());
        if (index.column() == frmFindAll::PageColumn)
            return role == Qt::DisplayRole ? QVariant(place.page) : QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The whole line in one string: the tooltip shows what a narrow column cuts off, and
            // the delegate, which has no size hint of its own, is measured by it.
            return place.before + place.match + place.after;
        case frmFindAll::BeforeRole:
            return place.before;
        case frmFindAll::MatchRole:
            return place.match;
        case frmFindAll::AfterRole:
            return place.after;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == frmFindAll::PageColumn ? QStringLiteral("Page") : QStringLiteral("Place");
    }

private:
    // A place's index here is its row number; goToCurrent() relies on that.
    QList<findall::Place> m_places;
};

namespace {

/// Draws a place with the text found in bold between its context.
class PlaceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style paints the cell without its text, then the three parts of the place are drawn over
    // it from left to right, since an item's own text has a single font.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != frmFindAll::PlaceColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        // Has to follow initStyleOption(), which fills the text in from the display role; left
        // there, the style would draw the plain line under the three parts.
        item.text.clear();
        const QWidget *widget = item.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
        // The view uses one painter for many cells: without save and restore, this cell's clip,
        // pen and font would carry over to the next.
        painter->save();
        painter->setClipRect(area);
        const bool selected = item.state & QStyle::State_Selected;
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = item.font;
        bold.setBold(true);
        int x = area.left();
        // Draws one part at x and moves x on by its width: from 100, a part 240 pixels wide makes
        // the next begin at 340. The +1 is there because QRect::right() is the last pixel inside
        // the area; the clip cuts what runs past it.
        const auto run = [&](const QString &text, const QFont &font) {
            painter->setFont(font);
            painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            x += QFontMetrics(font).horizontalAdvance(text);
        };
        run(index.data(frmFindAll::BeforeRole).toString(), item.font);
        run(index.data(frmFindAll::MatchRole).toString(), bold);
        run(index.data(frmFindAll::AfterRole).toString(), item.font);
        painter->restore();
    }
};

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    // Enter belongs to the box and the list, never to a button.
    made->setAutoDefault(false);
    return made;
}

} // namespace

// The search and the model are made before createControls(), which gives the model to the view,
// and all of them before the first search().
frmFindAll::frmFindAll(const Book &book, const SectionScope &scope, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinMaxButtonsHint)
    , m_book(book)
    , m_scope(scope)
{
    setObjectName(QStringLiteral("frmFindAll"));
    setWindowTitle(QStringLiteral("Find All"));
    setModal(false);
    m_search = new FindAllSearch(this);
    m_places = new FindAllPlaces(this);
    createControls();
    connect(m_search, &FindAllSearch::batchFound, this, &frmFindAll::takeBatch);

    m_scopeChanged = new QTimer(this);
    // With no delay and a single shot, several setScope() calls in a row restart the same timer
    // and lead to one search, once control is back in the event loop.
    m_scopeChanged->setSingleShot(true);
    m_scopeChanged->setInterval(0);
    connect(m_scopeChanged, &QTimer::timeout, this, [this] {
        // A new edition may have replaced the file under the same name.
        m_search->reopenBook();
        // Comes after reopenBook(), because a search takes up that request as it begins; the other
        // way round it could still read through the old connection.
        search();
    });

    resize(twips::toPixels(10500), twips::toPixels(6000));
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Near the left edge and centred in height, so it needs the size set above: 400 pixels
        // high on a screen with 1040 available, it begins 320 below the top.
        move(area.left() + twips::toPixels(300), area.top() + (area.height() - height()) / 2);
    }
    // The box is still empty, so this searches nothing: it puts up the prompt and the scope line
    // and turns the buttons off.
    search();
}

void frmFindAll::createControls()
{
    setMinimumSize(twips::toPixels(5000), twips::toPixels(3000));
    auto *layout = new QVBoxLayout(this);

    auto *findRow = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("&Text to look for:"), this);
    findRow->addWidget(caption);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    caption->setBuddy(txtFind);
    findRow->addWidget(txtFind, 1);
    chkWholeWord = new QCheckBox(QStringLiteral("&Whole Word"), this);
    chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    findRow->addWidget(chkWholeWord);
    layout->addLayout(findRow);

    lblScope = new QLabel(this);
    lblScope->setObjectName(QStringLiteral("lblScope"));
    layout->addWidget(lblScope);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setWordWrap(true);
    layout->addWidget(lblCount);

    lstPlaces = new QTreeView(this);
    lstPlaces->setObjectName(QStringLiteral("lstPlaces"));
    lstPlaces->setAccessibleName(QStringLiteral("Places"));
    lstPlaces->setModel(m_places);
    lstPlaces->setItemDelegate(new PlaceDelegate(lstPlaces));
    lstPlaces->setRootIsDecorated(false);
    lstPlaces->setItemsExpandable(false);
    // Rows of one height: the view asks only for the rows it shows.
    lstPlaces->setUniformRowHeights(true);
    lstPlaces->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPlaces->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPlaces->header()->setStretchLastSection(true);
    lstPlaces->header()->setSectionsMovable(false);
    // Works only once the model is set: before that the header has no columns to size.
    lstPlaces->setColumnWidth(PageColumn, twips::toPixels(720));
    layout->addWidget(lstPlaces, 1);
    // Double-click and Enter both activate a row.
    connect(lstPlaces, &QTreeView::activated, this, [this] { goToCurrent(); });

    auto *buttons = new QHBoxLayout;
    cmdExport = button(QStringLiteral("&Save as Text..."), "cmdExport", this);
    // The text is made at the click, from the rows and summary of that moment; takeBatch() enables
    // the button only after a search has finished with rows.
    connect(cmdExport, &QPushButton::clicked, this, [this] { Q_EMIT exportAsked(listText()); });
    buttons->addWidget(cmdExport);
    cmdPrint = button(QStringLiteral("&Print..."), "cmdPrint", this);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Q_EMIT printAsked(listText()); });
    buttons->addWidget(cmdPrint);
    buttons->addStretch();
    cmdGo = button(QStringLiteral("&Go to this place"), "cmdGo", this);
    connect(cmdGo, &QPushButton::clicked, this, [this] { goToCurrent(); });
    buttons->addWidget(cmdGo);
    cmdClose = button(QStringLiteral("&Close"), "cmdClose", this);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    // The list follows what is typed; Enter in the box goes to the place chosen in the list.
    connect(txtFind, &QLineEdit::textChanged, this, &frmFindAll::search);
    connect(chkWholeWord, &QCheckBox::toggled, this, &frmFindAll::search);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmFindAll::goToCurrent);
}

void frmFindAll::setScope(const SectionScope &scope)
{
    // The scope is stored at once, but the rows, the count and the scope line stay those of the
    // old search until the timer fires.
    m_scope = scope;
    m_scopeChanged->start();
}

void frmFindAll::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtFind->setFocus();
    // Typing at once replaces the old text whenever the window is shown again.
    txtFind->selectAll();
}

const QList<findall::Place> &frmFindAll::places() const { return m_places->places(); }

void frmFindAll::search()
{
    showScope();
    m_summary = {};
    m_summary.boxText = txtFind->text();
    m_summary.wholeWord = chkWholeWord->isChecked();
    m_summary.queryOnly = !m_scope.isWholeBook();
    // Cleared before the new search starts, and start() drops the older search's batches, so rows
    // of two searches never mix.
    m_places->clear();
    const QString findText = findall::findText(m_summary.boxText, m_summary.wholeWord);
    // Batches arrive through the event loop, so none can come before this function returns and
    // have its count overwritten by the label set below.
    m_search->start(m_book.DatabaseName(), findText, m_scope.query);
    lblCount->setText(findText.isEmpty() ? QStringLiteral("Type a word or phrase to see every place it stands.")
                                         : QStringLiteral("Looking..."));
    // Saving and printing wait for the finished list; going to a place is possible again with the
    // first row.
    cmdExport->setEnabled(false);
    cmdPrint->setEnabled(false);
    cmdGo->setEnabled(false);
}

void frmFindAll::takeBatch(const FindAllSearch::Batch &batch)
{
    // The first row is made current only when the list gets its first rows; later batches leave
    // the reader's choice alone. It also lets Enter in the box work straight away.
    const bool wasEmpty = m_places->rowCount() == 0;
    m_places->append(batch.places);
    if (wasEmpty && m_places->rowCount() > 0)
        lstPlaces->setCurrentIndex(m_places->index(0, 0));
    // Totals so far, not additions, hence assigned: 60 and then 214 means 214 places.
    m_summary.places = batch.placeCount;
    m_summary.sections = batch.sectionCount;
    const bool any = m_places->rowCount() > 0;
    cmdGo->setEnabled(any);
    // Rows found before the failure stay and can still be gone to, but returning here leaves
    // saving and printing off, as the list is incomplete.
    if (!batch.error.isEmpty()) {
        lblCount->setText(QStringLiteral("The book could not be searched: ") + batch.error);
        return;
    }
    if (!batch.finished) {
        lblCount->setText(QStringLiteral("Looking... ") + findall::countText(batch.placeCount, batch.sectionCount)
                          + QStringLiteral(" so far"));
        return;
    }
    // An empty text also reports a finished batch; returning here keeps the prompt in place of "0
    // places in 0 sections".
    if (findall::findText(m_summary.boxText, m_summary.wholeWord).isEmpty())
        return;
    QString count = findall::countText(batch.placeCount, batch.sectionCount);
    // Rows stop at findall::ListLimit while the count goes on: 12500 places found give 10000 rows
    // and "(the first 10000 listed)".
    if (m_places->rowCount() < batch.placeCount)
        count += QStringLiteral(" (the first %1 listed)").arg(m_places->rowCount());
    lblCount->setText(count);
    cmdExport->setEnabled(any);
    cmdPrint->setEnabled(any);
}

// Called from search() rather than setScope(), so the line describes the sections the current rows
// come from.
void frmFindAll::showScope()
{
    lblScope->setText(m_scope.isWholeBook()
                          ? QStringLiteral("Looking in the whole book.")
                          : QStringLiteral("A query is shown: looking only in its %1.")
                                .arg(m_scope.size() == 1 ? QStringLiteral("1 section")
                                                         : QStringLiteral("%1 sections").arg(m_scope.size())));
}

QString frmFindAll::listText() const { return findall::listText(m_summary, m_places->places()); }

// Enter in the box, activating a row and the Go button all end here. Enter can come while the list
// is empty, which is answered with a beep.
void frmFindAll::goToCurrent()
{
    const QModelIndex current = lstPlaces->currentIndex();
    if (!current.isValid()) {
        platform().Beep();
        return;
    }
    const findall::Place &place = m_places->places().at(current.row());
    // The start and length are offsets in the section's stored body and take in a whole word's
    // blanks, though the list shows the match without them.
    Q_EMIT placeChosen(place.id, place.start, place.length);
}
