#include "notes/frmmynotes.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/platform.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "bookdb/sectionscope.h"
#include "notes/notesmodel.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

frmMyNotes::frmMyNotes(const Book &book, const SectionScope &scope, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinMaxButtonsHint)
    , m_book(book)
    , m_scopeWholeBook(scope.isWholeBook())
{
    setObjectName(QStringLiteral("frmMyNotes"));
    setWindowTitle(QStringLiteral("My Notes"));
    setModal(false);
    createControls();
    {
        const BusyPointer busy;
        notes = new NotesModel(m_book, scope, this);
    }
    lstNotes->setModel(notes);
    lstNotes->setColumnWidth(NotesModel::PageColumn, twips::toPixels(720));
    lstNotes->setColumnWidth(NotesModel::SectionColumn, twips::toPixels(4500));
    lstNotes->header()->setSortIndicator(NotesModel::PageColumn, Qt::AscendingOrder);
    lstNotes->setSortingEnabled(true);
    if (!notes->error().isEmpty())
        platform().MsgBox(QStringLiteral("The notes could not be read:\r\n\r\n") + notes->error(),
                          MsgStyle::Exclamation, AppTitle);
    if (notes->rowCount() > 0)
        lstNotes->setCurrentIndex(notes->index(0, 0));
    showCount();

    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &frmMyNotes::refresh);
    connect(&m_book, &Book::notesChanged, m_refresh, qOverload<>(&QTimer::start));
    connect(&m_book, &Book::highlightsChanged, m_refresh, qOverload<>(&QTimer::start));

    // Beside the page, at the right of the screen, until the reader moves it.
    resize(twips::toPixels(9135), twips::toPixels(5655));
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - twips::toPixels(300), area.top() + (area.height() - height()) / 2);
    }
    lstNotes->setFocus();
}

void frmMyNotes::createControls()
{
    setMinimumSize(twips::toPixels(5000), twips::toPixels(3000));
    auto *layout = new QVBoxLayout(this);

    famNotes = new QGroupBox(QStringLiteral("Double-Click a Note to Go to Its Section"), this);
    famNotes->setObjectName(QStringLiteral("famNotes"));
    auto *inner = new QVBoxLayout(famNotes);
    lblCount = new QLabel(famNotes);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setWordWrap(true);
    inner->addWidget(lblCount);

    lstNotes = new QTreeView(famNotes);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setAccessibleName(QStringLiteral("Notes"));
    lstNotes->setRootIsDecorated(false);
    lstNotes->setItemsExpandable(false);
    // Rows of one height: the view asks only for the rows it shows.
    lstNotes->setUniformRowHeights(true);
    lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstNotes->header()->setStretchLastSection(true);
    lstNotes->header()->setSectionsMovable(false);
    inner->addWidget(lstNotes);
    layout->addWidget(famNotes);
    // Double-click and Enter both activate a row.
    connect(lstNotes, &QTreeView::activated, this, [this] { goToSelected(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdGo = new QPushButton(QStringLiteral("&Go to this section"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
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

void frmMyNotes::setScope(const SectionScope &scope)
{
    m_scopeWholeBook = scope.isWholeBook();
    notes->setScope(scope);
    m_refresh->start();
}

void frmMyNotes::refresh()
{
    const QModelIndex current = lstNotes->currentIndex();
    const qint64 chosen = current.isValid() ? notes->id(current.row()) : 0;
    const qint64 chosenHighlight = current.isValid() ? notes->highlightId(current.row()) : 0;
    notes->reload();
    const int row = notes->rowOf(chosen, chosenHighlight);
    if (row >= 0)
        lstNotes->setCurrentIndex(notes->index(row, 0));
    else if (notes->rowCount() > 0)
        lstNotes->setCurrentIndex(notes->index(qMin(current.row(), notes->rowCount() - 1), 0));
    showCount();
}

void frmMyNotes::showCount()
{
    const int shownHighlights = notes->highlightsShown();
    const int highlights = notes->highlightTotal();
    const int shown = notes->rowCount() - shownHighlights;
    const int total = notes->total();
    const auto count = [](int n, const QString &one, const QString &many) {
        return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 ").arg(n) + many;
    };
    const auto notesCount = [&](int n) { return count(n, QStringLiteral("note"), QStringLiteral("notes")); };
    const auto highlightsCount = [&](int n) {
        return count(n, QStringLiteral("highlight"), QStringLiteral("highlights"));
    };
    const bool query = shown < total || shownHighlights < highlights || !m_scopeWholeBook;
    // "3 of 12 notes": what the list shows of what the book holds, while a query hides some.
    const auto part = [query](int shownPart, const QString &totalText) {
        return query ? QStringLiteral("%1 of %2").arg(shownPart).arg(totalText) : totalText;
    };
    QString text;
    if (!notes->error().isEmpty())
        text = QStringLiteral("The notes could not be read: ") + notes->error();
    else if (total == 0 && highlights == 0)
        text = QStringLiteral("No notes yet. Type a note in the pane below the page: it is kept with the "
                              "page's first section and listed here.");
    else if (highlights == 0)
        text = part(shown, notesCount(total));
    else if (total == 0)
        text = part(shownHighlights, highlightsCount(highlights));
    else
        text = part(shown, notesCount(total)) + QStringLiteral(" and ")
            + part(shownHighlights, highlightsCount(highlights));
    if (query && notes->error().isEmpty() && (total > 0 || highlights > 0))
        text += QStringLiteral(" (query active)");
    lblCount->setText(text);
    cmdGo->setEnabled(notes->rowCount() > 0);
}

void frmMyNotes::goToSelected()
{
    const QModelIndex current = lstNotes->currentIndex();
    if (!current.isValid())
        return;
    if (const qint64 highlight = notes->highlightId(current.row()))
        Q_EMIT highlightChosen(notes->id(current.row()), highlight);
    else
        Q_EMIT sectionChosen(notes->id(current.row()));
}
