#include "reader/notemarks.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/bookschema.h"
#include "notes/notepane.h"
#include "reader/pagenotemarks.h"
#include "reader/pagepane.h"
#include "reader/readingplace.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace {

/// The longest part of a note a tooltip shows, and the longest line it shows it in.
constexpr int LongestTip = 1200;
constexpr int TipLineLength = 80;

/// A note's mark: a small sheet with its corner turned down, light on any page.
void drawSheet(QPainter &painter, const QRect &r)
{
    const int fold = std::max(2, r.width() / 3);
    const QPolygon sheet{r.topLeft(), QPoint(r.right() - fold, r.top()), QPoint(r.right(), r.top() + fold),
                         r.bottomRight(), r.bottomLeft()};
    painter.setPen(QPen(QColor(0x5c, 0x45, 0x00), 1));
    painter.setBrush(QColor(0xff, 0xc8, 0x3d));
    painter.drawPolygon(sheet);
    const QPolygon corner{QPoint(r.right() - fold, r.top()), QPoint(r.right() - fold, r.top() + fold),
                          QPoint(r.right(), r.top() + fold)};
    painter.setBrush(QColor(0xc9, 0x8e, 0x00));
    painter.drawPolygon(corner);
}

} // namespace

/// A note as its tooltip shows it: its lines broken between words to a
/// readable width, each kept as it is, and no markup read into it.
QString noteTipText(const QString &note)
{
    const QString shown = note.size() > LongestTip ? note.left(LongestTip) + QStringLiteral("...") : note;
    QStringList lines;
    for (QString line : shown.split(u'\n')) {
        while (line.size() > TipLineLength) {
            const qsizetype blank = line.lastIndexOf(u' ', TipLineLength);
            const qsizetype cut = blank > 0 ? blank : TipLineLength;
            lines.append(line.left(cut));
            line = line.mid(blank > 0 ? cut + 1 : cut);
        }
        lines.append(line);
    }
    return Qt::convertFromPlainText(lines.join(u'\n'), Qt::WhiteSpacePre);
}

NoteMarks::NoteMarks(Book &book, const ReadingPlace &place, PagePane &page, NotePane &note)
    : QWidget(page.box())
    , m_book(book)
    , m_place(place)
    , m_page(page)
    , m_note(note)
{
    setObjectName(QStringLiteral("picNoteMarks"));
    setAccessibleName(tr("Note marks"));
    setMouseTracking(true);
    connect(&m_page, &PagePane::pageComposed, this, &NoteMarks::pageComposed);
    connect(&m_book, &Book::notesChanged, this, &NoteMarks::notesStored);
    connect(&m_note, &NotePane::edited, this, &NoteMarks::followPane);
    connect(&m_note, &NotePane::sectionShown, this, [this](qint64 id) {
        m_paneSection = id;
        followPane();
        update();
    });
    // Scrolled, laid out again, or a line redrawn: the marks beside it follow.
    connect(m_page.box(), &TextBox::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0)
            update();
        else
            update(0, rect.y(), width(), rect.height());
    });
    m_paneSection = m_note.section();
    fitToFont();
    show();
}

int NoteMarks::markSize() const { return std::clamp(fontMetrics().height() * 11 / 20, 8, 18); }

void NoteMarks::fitToFont() { m_page.box()->setGutter(this, markSize() + 8); }

void NoteMarks::pageComposed()
{
    const ComposedPage *page = m_page.page();
    if (!page)
        return;
    m_notes.clear();
    m_withNote.clear();
    for (const PageSection &section : page->sections) {
        m_notes.insert(section.id, section.note);
        if (isNote(section.note))
            m_withNote.insert(section.id);
    }
    // The pane stays with the section the reader gave it while the page
    // shows that section; a page without it gives the pane back to its first.
    if (m_paneSection != m_place.current() && !m_notes.contains(m_paneSection) && m_place.hasCurrent())
        if (const Done taken = m_note.takeSection(m_place.current()); !taken)
            platform().MsgBox(taken.error, MsgStyle::OkOnly, AppTitle);
    followPane();
    update();
}

void NoteMarks::notesStored(const QList<qint64> &ids)
{
    QList<qint64> onPage;
    for (const qint64 id : ids)
        if (m_notes.contains(id))
            onPage.append(id);
    if (onPage.isEmpty())
        return;
    std::sort(onPage.begin(), onPage.end());
    Keyset sections;
    sections.setIds(onPage);
    const RowsRead read = m_book.readRows(sections, 0, sections.size());
    for (const BookRow &row : read.rows) {
        const QString note = read.notesUnreadable.contains(row.ID) ? QString() : row.note.value_or(QString());
        m_notes.insert(row.ID, note);
        if (isNote(note))
            m_withNote.insert(row.ID);
        else
            m_withNote.remove(row.ID);
    }
    followPane();
    update();
}

void NoteMarks::followPane()
{
    // A pane whose note could not be read belongs to no section it could store in.
    if (m_paneSection == 0 || m_note.section() != m_paneSection || !m_notes.contains(m_paneSection))
        return;
    const bool note = m_note.holdsNote();
    if (note == m_withNote.contains(m_paneSection))
        return;
    if (note)
        m_withNote.insert(m_paneSection);
    else
        m_withNote.remove(m_paneSection);
    update();
}

QList<NoteMarks::Drawn> NoteMarks::drawn() const
{
    QList<Drawn> marks;
    const ComposedPage *page = m_page.page();
    if (!page)
        return marks;
    const int size = markSize();
    for (const pagenotemarks::Mark &mark : pagenotemarks::onPage(*page, m_withNote, m_paneSection)) {
        // The margin stands beside the viewport, top to top.
        const QRect line = m_page.box()->rectAt(mark.offset);
        if (line.bottom() < 0 || line.top() > height())
            continue;
        const QRect square((width() - size) / 2, line.center().y() - size / 2, size, size);
        marks.append({mark.section, square, mark.note, mark.current});
    }
    return marks;
}

std::optional<NoteMarks::Drawn> NoteMarks::markAt(const QPoint &point) const
{
    for (const Drawn &mark : drawn()) {
        // The whole width of the margin beside the mark takes the click.
        const QRect reach(0, mark.rect.top() - 3, width(), mark.rect.height() + 6);
        if (reach.contains(point))
            return mark;
    }
    return std::nullopt;
}

QString NoteMarks::noteOf(qint64 section) const
{
    if (section == m_note.section())
        return m_note.box()->document()->toPlainText();
    return QString(m_notes.value(section)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void NoteMarks::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    for (const Drawn &mark : drawn()) {
        if (mark.note)
            drawSheet(painter, mark.rect);
        if (mark.current) {
            // A frame in the page's text colour, which stands out on the page's background.
            painter.setPen(QPen(palette().color(QPalette::Text), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(mark.rect.adjusted(-2, -2, 2, 2));
        }
    }
}

void NoteMarks::mousePressEvent(QMouseEvent *event)
{
    const std::optional<Drawn> mark = markAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !mark) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (const Done taken = m_note.takeSection(mark->section); !taken) {
        platform().MsgBox(taken.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    Q_EMIT noteTaken();
}

void NoteMarks::mouseMoveEvent(QMouseEvent *event)
{
    if (markAt(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

bool NoteMarks::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<Drawn> mark = markAt(help->pos());
        const QString note = mark ? noteOf(mark->section).trimmed() : QString();
        if (note.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), noteTipText(note), this, mark->rect);
        return true;
    }
    case QEvent::FontChange:
        fitToFont();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
