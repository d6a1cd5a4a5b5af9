#include "notes/notepane.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/booktiming.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <functional>

namespace {

/// Reports the events of the note pane and the window that store a note or
/// apply the empty-note rule.
class NoteEventWatcher : public QObject {
public:
    /// The pointer moved over the pane; the focus left the pane for another
    /// control of the window; the focus went to another window or a menu.
    enum class Moment { MouseMove, LostFocus, WindowLeft };

    NoteEventWatcher(QObject *parent, std::function<void(Moment)> report)
        : QObject(parent)
        , m_report(std::move(report))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            m_report(Moment::MouseMove);
            break;
        case QEvent::FocusOut: {
            // Going to another window or a menu is not leaving the pane for another control.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool elsewhere = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            m_report(elsewhere ? Moment::WindowLeft : Moment::LostFocus);
            break;
        }
        case QEvent::WindowDeactivate:
            m_report(Moment::WindowLeft);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(Moment)> m_report;
};

Keyset oneSection(qint64 id)
{
    Keyset ids;
    ids.setIds({id});
    return ids;
}

} // namespace

NotePane::NotePane(Book &book, TextBox *pane, QWidget *window)
    : QObject(pane)
    , m_book(book)
    , m_pane(pane)
{
    // The time runs from the first edit not yet stored, not from the last key:
    // typing that never pauses is stored as it goes on.
    m_pause = new QTimer(this);
    m_pause->setObjectName(QStringLiteral("noteSaveTimer"));
    m_pause->setSingleShot(true);
    connect(m_pause, &QTimer::timeout, this, &NotePane::storeNow);
    connect(m_pane->document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_pane->document()->isModified())
            storeSoon();
        Q_EMIT edited();
    });
    connect(&m_book, &Book::noteWriteFailed, this, &NotePane::tellFailure);
    // A note stored by other means (an import) for the section shown shows at once.
    connect(&m_book, &Book::notesChanged, this, [this](const QList<qint64> &ids) {
        if (m_id == 0 || !ids.contains(m_id))
            return;
        const RowsRead read = m_book.readRows(oneSection(m_id), 0, 1);
        if (read.rows.size() == 1 && read.notesUnreadable.isEmpty())
            storedElsewhere(m_id, read.rows.constFirst().note);
    });
    watch(window);
}

NotePane::~NotePane() { stop(); }

void NotePane::watch(QWidget *window)
{
    using Moment = NoteEventWatcher::Moment;
    auto *watcher = new NoteEventWatcher(this, [this](Moment moment) {
        switch (moment) {
        case Moment::MouseMove:
            applyEmptyNoteRule();
            break;
        case Moment::LostFocus:
            applyEmptyNoteRule();
            storeNow();
            break;
        case Moment::WindowLeft:
            storeNow();
            break;
        }
    });
    // Mouse moves reach the pane's viewport, and only while it tracks the pointer.
    m_pane->viewport()->setMouseTracking(true);
    m_pane->viewport()->installEventFilter(watcher);
    m_pane->installEventFilter(watcher);
    window->installEventFilter(watcher);
    m_watcher = watcher;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        if (now != Qt::ApplicationActive)
            storeNow();
    });
}

void NotePane::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // Closing the window while it is destroyed moves the focus out of the pane.
    delete m_watcher;
    m_watcher = nullptr;
    m_pause->stop();
    disconnect(qGuiApp, nullptr, this, nullptr);
}

void NotePane::show(qint64 id, const std::optional<QString> &note, bool known)
{
    m_id = known ? id : 0;
    m_pane->setReadOnly(!known);
    const QString text = known ? note.value_or(QString()) : QString();
    if (m_pane->document()->isModified() || m_pane->text() != text)
        m_pane->setText(text);
    m_pane->document()->setModified(false);
    Q_EMIT sectionShown(id);
}

Done NotePane::takeSection(qint64 id)
{
    if (id == m_id)
        return {};
    storeNow();
    const RowsRead read = m_book.readRows(oneSection(id), 0, 1);
    if (read.locked)
        return Done::failed(read.error, true);
    const bool known = read.rows.size() == 1 && !read.notesUnreadable.contains(id);
    show(id, known ? read.rows.constFirst().note : std::nullopt, known);
    return {};
}

bool NotePane::holdsNote() const
{
    const QTextDocument *document = m_pane->document();
    // The last position is the document's own end, no character of the text.
    for (int at = 0; at + 1 < document->characterCount(); ++at) {
        const QChar c = document->characterAt(at);
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator
            && c != QChar::LineSeparator)
            return true;
    }
    return false;
}

void NotePane::storedElsewhere(qint64 id, const std::optional<QString> &note)
{
    if (id != m_id || m_pane->document()->isModified())
        return;
    show(id, note, true);
}

void NotePane::storeSoon()
{
    // A later edit never puts off the store that an earlier one asked for.
    if (!m_pause->isActive())
        m_pause->start(bookTiming().notePauseMs);
}

bool NotePane::storeNow()
{
    if (m_failureShown || m_stopped)
        return !m_book.hasKeptNotes();
    m_pause->stop();
    if (m_id == 0 || !m_pane->document()->isModified())
        return m_book.retryKeptNotes().ok();
    // From here the text is the book's to keep, stored or not: the pane may
    // show another section's note next, and a store tried again while the
    // failure is told must not write it twice.
    m_pane->document()->setModified(false);
    return m_book.storeNote(m_id, m_pane->text()).ok();
}

void NotePane::applyEmptyNoteRule()
{
    // Asked on every pointer move: the document answers without building the text.
    // A pane that takes no typing (its section could not be read) is left as it is.
    if (!m_pane->document()->isEmpty() || m_pane->isReadOnly())
        return;
    // Inserted as an edit, so what the user cleared can still be undone.
    QTextCursor cursor(m_pane->document());
    cursor.insertText(QStringLiteral(" "));
    m_pane->setSelStart(0);
    m_pane->document()->setModified(true);
    storeSoon();
}

void NotePane::tellFailure(const QString &reason)
{
    // Storing is tried again from other places while the message is up; one message is enough.
    if (m_failureShown)
        return;
    // A book that can only be read says so once, not at every try.
    if (m_book.isReadOnly()) {
        Q_EMIT readOnlyBookRefused();
        return;
    }
    m_failureShown = true;
    platform().MsgBox(QStringLiteral("Your note could not be saved:\n\n") + reason
                          + QStringLiteral("\n\nIt is kept, and saving it is tried again: as soon as the book is "
                                           "free again, when you move on, pause in typing, switch to another "
                                           "window or close the program."),
                      MsgStyle::Exclamation, AppTitle);
    m_failureShown = false;
}

bool NotePane::storedBeforeClosing()
{
    // A book that can only be read will never take the note: keeping the
    // window open could not save it (the user was told when the book opened).
    if (m_book.isReadOnly())
        return true;
    m_failureShown = true;
    // What was typed goes to the book, or is kept by it; then every kept note
    // is tried once more, waiting a moment for another program's lock.
    if (m_id != 0 && m_pane->document()->isModified()) {
        m_pane->document()->setModified(false);
        m_book.storeNote(m_id, m_pane->text());
    }
    const Done kept = m_book.retryKeptNotes(true);
    m_failureShown = false;
    if (kept)
        return true;
    const int answer =
        platform().MsgBox(QStringLiteral("Your note could not be saved:\n\n") + kept.error
                              + QStringLiteral("\n\nKeep the program open, so that it can be saved later?\n\n"
                                               "If you close the program now, what you typed in it is lost."),
                          MsgStyle::YesNo + MsgStyle::Question, AppTitle);
    return answer == MsgAnswer::No;
}
