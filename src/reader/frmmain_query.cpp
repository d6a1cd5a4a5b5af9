// The frames "Query" and "To Section...": the query dialog, the whole book
// again, and the headers index.
#include "reader/frmmain.h"

#include "app/showorraise.h"
#include "bookdb/recordsource.h"
#include "search/frmheaders.h"
#include "search/frmquery.h"

#include <QLineEdit>

// An index other than the two buttons does nothing. The UnQuery branch also serves
// goToNoteSection.
void frmMain::cmdQuery_Click(int index)
{
    switch (index) {
    case QueryButtonIndex:
        showOrRaiseWith(
            m_queryWindow, [this](frmQuery *query) { connectQueryWindow(query); }, *recordSource(), m_savedQueryTexts,
            this);
        break;
    case UnQueryButtonIndex: {
        // UnQuery: the whole book again, from its first page.
        m_queryMode = false;
        RecordSource *source = recordSource();
        // m_queryMode is already cleared here because AssignCaption reads it when the page is
        // drawn again. The source must be set to the whole book before Refresh, which fetches by
        // that setting.
        source->setWholeBook();
        source->Refresh();
        break;
    }
    default:
        break;
    }
}

void frmMain::cmdGoTo_Click() { showHeadersIndex(); }

void frmMain::connectQueryWindow(frmQuery *query)
{
    connect(query, &frmQuery::queryStarting, this, &frmMain::queryStarted);
    // WriteTextToScreen looks for the text of txtFind on the page it draws, so this is how the
    // query's words come to be selected.
    connect(query, &frmQuery::findTextChosen, txtFind, &QLineEdit::setText);
    connect(query, &frmQuery::headersIndexWanted, this, &frmMain::showHeadersIndex);
    connect(query, &frmQuery::wholeBookBack, this, [this] {
        show();
        repaint();
        WriteTextToScreen();
    });
}

void frmMain::showHeadersIndex() { showOrRaise(m_headersWindow, *recordSource(), m_queryMode, this); }

// A window that exists but is hidden counts as none, so callers must expect null.
frmQuery *frmMain::queryWindow() const
{
    return m_queryWindow && m_queryWindow->isVisible() ? m_queryWindow.data() : nullptr;
}

frmHeaders *frmMain::headersWindow() const
{
    return m_headersWindow && m_headersWindow->isVisible() ? m_headersWindow.data() : nullptr;
}
