// The windows beside the reader: the query, the headers index, the note
// search, My Notes, Find All (these three in panels beside the page) and the
// small dialogs. Each asks for a place through its signals; the reader shows it.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/platform.h"
#include "app/showorraise.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/sectionscope.h"
#include "notes/frmmynotes.h"
#include "notes/frmnotesearch.h"
#include "notes/notepane.h"
#include "notes/notesearch.h"
#include "options/frmoptions.h"
#include "output/chosenfile.h"
#include "output/printjob.h"
#include "reader/companionpanel.h"
#include "reader/findframe.h"
#include "reader/frmgoto.h"
#include "reader/frmtempwindow.h"
#include "reader/navigationframe.h"
#include "reader/pagepane.h"
#include "search/frmfindall.h"
#include "search/frmheaders.h"
#include "search/headerswalk.h"
#include "search/querybuilder.h"
#include "settings/readersettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>

namespace {

SectionScope scopeOf(const ReadingPlace &place)
{
    return place.isWholeBook() ? SectionScope{} : SectionScope{place.sections()};
}

/// The keyboard stays where it was while a place chosen in a list is shown:
/// the page takes it to select the place, and gives it back to the list.
class KeyboardStays {
public:
    KeyboardStays()
        : m_had(QApplication::focusWidget())
    {
    }
    ~KeyboardStays()
    {
        if (m_had && m_had->isVisible() && QApplication::focusWidget() != m_had)
            m_had->setFocus(Qt::OtherFocusReason);
    }
    KeyboardStays(const KeyboardStays &) = delete;
    KeyboardStays &operator=(const KeyboardStays &) = delete;

private:
    QPointer<QWidget> m_had;
};

} // namespace

void frmMain::tellScope()
{
    if (m_myNotes)
        m_myNotes->setScope(scopeOf(*m_place));
    if (m_findAll)
        m_findAll->setScope(scopeOf(*m_place));
}

void frmMain::showWholeBook()
{
    const Answer<qsizetype> taken = m_place->takeWholeBook();
    if (!taken) {
        platform().MsgBox(taken.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    if (*taken > 0)
        showPlace(m_place->sections().first(), ReadingPlace::Move::Jump);
}

// ---- The query ----

void frmMain::showQueryDialog()
{
    const auto prepare = [this](frmQuery *query) {
        connect(query, &frmQuery::textsKept, this,
                [this](const frmQuery::SavedTexts &texts) { m_savedQueryTexts = texts; });
        connect(query, &frmQuery::queryWanted, this, [this, query](const QueryForm &form, bool headers) {
            if (runQuery(form, headers))
                query->close();
        });
    };
    showOrRaiseWith(m_queryWindow, prepare, m_savedQueryTexts, this);
}

bool frmMain::runQuery(const QueryForm &form, bool headers)
{
    m_place->setQueryMode(true);
    BusyPointer busy;
    // The query's sections are counted without moving the page: it moves to the first of them.
    const Answer<qsizetype> found = m_place->takeQuery(queryCriteria(form));
    if (!found) {
        busy.restore();
        platform().MsgBox(QStringLiteral("Error in Displaying Query: \n\n") + found.error, MsgStyle::OkOnly, AppTitle);
        return false;
    }
    const bool none = *found == 0;
    if (none) {
        // Nothing matched: the whole book comes back, from its first page; the query mode stays.
        platform().MsgBox(
            QStringLiteral("There were no paragraphs with the text you chose. Try other text, or less text."),
            MsgStyle::Information, AppTitle);
        showWholeBook();
    } else {
        showPlace(m_place->sections().first(), ReadingPlace::Move::Jump);
    }
    // Every page from now on selects the query's first text.
    const QString firstText = form.texts[0];
    m_find->setText(firstText);
    if (headers) {
        showHeadersIndex();
    } else if (!none) {
        busy.restore();
        platform().MsgBox(numberFoundMessage(int(*found)), MsgStyle::Information, AppTitle);
    }
    if (none) {
        m_find->setText(firstText);
        show();
        repaint();
    }
    // The first section again, its page composed with the first text selected.
    if (!m_place->sections().isEmpty())
        showPlace(m_place->sections().first(), ReadingPlace::Move::Jump);
    return true;
}

// ---- The headers index ----

void frmMain::showHeadersIndex()
{
    const auto prepare = [this](frmHeaders *headers) {
        connect(headers, &frmHeaders::sectionChosen, this,
                [this](qint64 id) { showPlace(id, ReadingPlace::Move::Jump); });
    };
    // Without a query, the sections from the page shown on; in a query, the query's from its first.
    const bool fromFirst = m_place->queryMode();
    const qsizetype from = fromFirst ? 0 : m_place->position();
    HeaderList list;
    {
        const BusyPointer busy;
        list = walkHeaders(*m_book, m_place->sections(), from, fromFirst ? BookRow() : m_place->row());
    }
    showOrRaiseWith(m_headersWindow, prepare, list, fromFirst, this);
    // A section in reach could not be read: the book is damaged, or went away
    // beneath the reader. The whole book is shown again from its start.
    if (list.failed)
        showWholeBook();
}

frmQuery *frmMain::queryWindow() const
{
    return m_queryWindow && m_queryWindow->isVisible() ? m_queryWindow.data() : nullptr;
}

frmHeaders *frmMain::headersWindow() const
{
    return m_headersWindow && m_headersWindow->isVisible() ? m_headersWindow.data() : nullptr;
}

// ---- The note search ----

void frmMain::showNoteSearch()
{
    // Made anew when it was closed, so that each opening starts with an empty box.
    if (!m_noteSearch || m_noteSearch->isHidden()) {
        m_noteSearch = new frmNoteSearch(this);
        connect(m_noteSearch, &frmNoteSearch::searchWanted, this, &frmMain::runNoteSearch);
        pnlNoteSearch->hold(m_noteSearch);
    }
    openPanel(pnlNoteSearch);
    m_noteSearch->txtNoteSearch->setFocus();
}

void frmMain::runNoteSearch(const QString &text, int button)
{
    // The text is a bound value: an apostrophe in it is searched for like any other character.
    const Criteria criteria = notesearch::criteria(text);
    const std::optional<qint64> here = m_place->hasCurrent() ? std::optional<qint64>(m_place->current()) : std::nullopt;
    Answer<std::optional<qint64>> found;
    switch (button) {
    case frmNoteSearch::NoteFindFirst:
        found = m_book->find(criteria, m_place->filter(), std::nullopt, true);
        break;
    case frmNoteSearch::NoteFindNext:
        found = m_book->find(criteria, m_place->filter(), here, true);
        break;
    case frmNoteSearch::NoteFindPrevious:
        found = m_book->find(criteria, m_place->filter(), here, false);
        break;
    default:
        return;
    }
    // A search the book's engine could not run ends the search window, after its reason.
    if (!found) {
        platform().MsgBox(found.error, MsgStyle::OkOnly, AppTitle);
        if (m_noteSearch)
            m_noteSearch->close();
        return;
    }
    if (!*found.value) {
        // Told for the search and again for the return to where the reader was, around the search's own message.
        findMissed();
        platform().MsgBox(QStringLiteral("No more notes contain the text: \n\n") + text, MsgStyle::Information,
                          AppTitle);
        findMissed();
        return;
    }
    if (!showPlace(**found.value, ReadingPlace::Move::Jump))
        return;
    // The note pane shows the found section's note: the text is selected in it.
    activateWindow();
    TextBox *txtNote = m_note->box();
    txtNote->setFocus();
    const notesearch::Selection selection = notesearch::selection(txtNote->text(), text);
    txtNote->select(selection.start, selection.length);
}

// ---- My Notes ----

void frmMain::showMyNotes()
{
    if (!m_myNotes) {
        // The note being typed is one of the notes.
        m_note->storeNow();
        m_myNotes = new frmMyNotes(*m_book, scopeOf(*m_place), this);
        connect(m_myNotes, &frmMyNotes::sectionChosen, this, &frmMain::goToListedSection);
        connect(m_myNotes, &frmMyNotes::highlightChosen, this, &frmMain::goToHighlight);
        pnlMyNotes->hold(m_myNotes);
    }
    openPanel(pnlMyNotes);
}

bool frmMain::goToListedSection(qint64 id)
{
    const KeyboardStays keyboard;
    if (m_place->sections().indexOf(id) < 0 && !m_place->isWholeBook()) {
        const std::optional<int> page = m_book->pageOf(id);
        const QString where = page ? QStringLiteral("on page %1 ").arg(*page) : QString();
        if (platform().MsgBox(QStringLiteral("The section ") + where
                                  + QStringLiteral("is outside the query shown.\r\n\r\nShow the whole book again "
                                                   "(UnQuery) and go to it?"),
                              MsgStyle::YesNo + MsgStyle::Question, AppTitle)
            != MsgAnswer::Yes)
            return false;
        m_place->setQueryMode(false);
        const Answer<qsizetype> taken = m_place->takeWholeBook();
        if (!taken) {
            platform().MsgBox(taken.error, MsgStyle::OkOnly, AppTitle);
            return false;
        }
    }
    if (m_place->sections().indexOf(id) < 0) {
        findMissed();
        return false;
    }
    return showPlace(id, ReadingPlace::Move::Jump);
}

void frmMain::goToHighlight(qint64 sectionId, qint64 rowId)
{
    const KeyboardStays keyboard;
    if (goToListedSection(sectionId))
        m_page->selectHighlight(rowId);
}

// ---- Find All ----

void frmMain::showFindAll()
{
    if (!m_findAll) {
        m_findAll = new frmFindAll(*m_book, scopeOf(*m_place), this);
        connect(m_findAll, &frmFindAll::placeChosen, this, &frmMain::goToFindAllPlace);
        connect(m_findAll, &frmFindAll::exportAsked, this, &frmMain::exportFindAll);
        connect(m_findAll, &frmFindAll::printAsked, this,
                [this](const QString &text) { PreviewSheets(m_findAll, *cdlPrint, {text}, SheetKind::WholePaper); });
        pnlFindAll->hold(m_findAll);
    }
    openPanel(pnlFindAll);
}

void frmMain::goToFindAllPlace(qint64 id, qsizetype start, qsizetype length)
{
    const KeyboardStays keyboard;
    // The list follows the query shown, so its places are among the sections in reach.
    if (m_place->sections().indexOf(id) < 0 || !showPlace(id, ReadingPlace::Move::Jump)) {
        platform().Beep();
        return;
    }
    // The page now starts at the place's section: select it there, as the find does.
    if (start + length <= m_page->box()->text().size())
        m_page->select(start, length);
}

void frmMain::exportFindAll(const QString &text)
{
    std::optional<QString> chosen =
        platform().saveFileName(m_findAll, QStringLiteral("Save the places found as text"),
                                QStringLiteral("Text File (*.txt)|*.txt"), QStringLiteral("Places found.txt"));
    if (!chosen || chosen->isEmpty())
        return;
    // A name typed without its kind gets it, so that the file opens where it should.
    if (QFileInfo(*chosen).suffix().isEmpty())
        *chosen += QStringLiteral(".txt");
    writeChosenFile(*chosen, text.toUtf8());
}

// ---- The small dialogs ----

void frmMain::showGoto()
{
    showOrRaiseWith(
        m_goto, [this](frmGoto *go) { connect(go, &frmGoto::pageChosen, m_navigation, &NavigationFrame::goToPage); },
        this);
}

void frmMain::showTempWindow()
{
    // A new snapshot each time: the open window, if any, is closed first.
    if (m_tempWindow)
        m_tempWindow->cmdTemp_Click(frmTempWindow::TempClose);
    m_tempWindow = new frmTempWindow(m_page->box()->text(), m_settings.DisplaySettings, this);
    m_tempWindow->show();
    m_tempWindow->activateWindow();
}

void frmMain::showOptions()
{
    showOrRaiseWith(
        m_options,
        [this](frmoptions *options) { connect(options, &frmoptions::applied, this, &frmMain::takeDisplaySettings); },
        m_settings.DisplaySettings, this);
}
