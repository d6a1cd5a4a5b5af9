// The note pane's storing moments and the note search window.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/showorraise.h"
#include "app/textbox.h"
#include "bookdb/booktiming.h"
#include "bookdb/recordsource.h"
#include "notes/frmnotesearch.h"
#include "notes/notebinding.h"
#include "notes/notesearch.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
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

} // namespace

void frmMain::connectNotes()
{
    // Beyond the moves, refreshes and closing that store a note anyway, an
    // edit is stored a pause's length after it was made, and whenever the
    // program or its window loses the focus, so that a crash loses at most the
    // last moments. The time runs from the first edit not yet stored, not from
    // the last key: typing that never pauses is stored as it goes on.
    m_noteSaveTimer = new QTimer(this);
    m_noteSaveTimer->setObjectName(QStringLiteral("noteSaveTimer"));
    m_noteSaveTimer->setSingleShot(true);
    connect(m_noteSaveTimer, &QTimer::timeout, this, &frmMain::storeNoteNow);
    connect(txtNote->document(), &QTextDocument::contentsChanged, this, [this] {
        if (txtNote->document()->isModified())
            storeNoteSoon();
    });

    using Moment = NoteEventWatcher::Moment;
    auto *watcher = new NoteEventWatcher(this, [this](Moment moment) {
        switch (moment) {
        case Moment::MouseMove:
            applyEmptyNoteRule();
            break;
        case Moment::LostFocus:
            applyEmptyNoteRule();
            storeNoteNow();
            break;
        case Moment::WindowLeft:
            storeNoteNow();
            break;
        }
    });
    // Mouse moves reach the pane's viewport, and only while it tracks the pointer.
    txtNote->viewport()->setMouseTracking(true);
    txtNote->viewport()->installEventFilter(watcher);
    txtNote->installEventFilter(watcher);
    installEventFilter(watcher);
    m_noteWatcher = watcher;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        if (now != Qt::ApplicationActive)
            storeNoteNow();
    });
}

void frmMain::disconnectNotes()
{
    // Closing the window while it is destroyed moves the focus out of the pane.
    delete m_noteWatcher;
    m_noteWatcher = nullptr;
    m_noteSaveTimer->stop();
    disconnect(qGuiApp, nullptr, this, nullptr);
}

void frmMain::applyEmptyNoteRule()
{
    // Asked on every pointer move: the document answers without building the text.
    // A pane that takes no typing (its section could not be read) is left as it is.
    if (!txtNote->document()->isEmpty() || txtNote->isReadOnly())
        return;
    // Inserted as an edit, so what the user cleared can still be undone.
    QTextCursor cursor(txtNote->document());
    cursor.insertText(QStringLiteral(" "));
    txtNote->setSelStart(0);
    m_noteBinding->markEdited();
    storeNoteSoon();
}

void frmMain::storeNoteSoon()
{
    // A later edit never puts off the store that an earlier one asked for.
    if (!m_noteSaveTimer->isActive())
        m_noteSaveTimer->start(bookTiming().notePauseMs);
}

void frmMain::storeNoteNow()
{
    if (m_noteFailureShown || m_unloaded)
        return;
    m_noteSaveTimer->stop();
    recordSource()->flushNote();
}

void frmMain::onNoteWriteFailed(const QString &reason)
{
    // Storing is tried again from other places while the message is up; one message is enough.
    if (m_noteFailureShown)
        return;
    // A book that can only be read says so once, not at every try.
    if (recordSource()->isReadOnly()) {
        announceReadOnly();
        return;
    }
    m_noteFailureShown = true;
    platform().MsgBox(QStringLiteral("Your note could not be saved:\n\n") + reason
                          + QStringLiteral("\n\nIt is kept, and saving it is tried again: as soon as the book is "
                                           "free again, when you move on, pause in typing, switch to another "
                                           "window or close the program."),
                      MsgStyle::Exclamation, AppTitle);
    m_noteFailureShown = false;
}

bool frmMain::notesStoredBeforeClosing()
{
    RecordSource *source = recordSource();
    // A book that can only be read will never take the note: keeping the
    // window open could not save it (the user was told when the book opened).
    if (source->isReadOnly())
        return true;
    m_noteFailureShown = true;
    const bool stored = source->flushNote() || source->saveUnsavedNotes();
    m_noteFailureShown = false;
    if (stored)
        return true;
    const int answer =
        platform().MsgBox(QStringLiteral("Your note could not be saved:\n\n") + source->lastError()
                              + QStringLiteral("\n\nKeep the program open, so that it can be saved later?\n\n"
                                               "If you close the program now, what you typed in it is lost."),
                          MsgStyle::YesNo + MsgStyle::Question, AppTitle);
    return answer == MsgAnswer::No;
}

void frmMain::showNoteSearch()
{
    const auto prepare = [this](frmNoteSearch *search) {
        connect(search, &frmNoteSearch::noteFound, this, [this](const QString &text) {
            activateWindow();
            txtNote->setFocus();
            const notesearch::Selection selection = notesearch::selection(txtNote->text(), text);
            txtNote->select(selection.start, selection.length);
        });
    };
    showOrRaiseWith(m_noteSearch, prepare, *recordSource(), this)->txtNoteSearch->setFocus();
}
