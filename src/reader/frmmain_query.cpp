// The frames "Query" and "To Section...": the query dialog, the whole book
// again, and the headers index.
#include "reader/frmmain.h"

#include "app/programstate.h"
#include "app/showorraise.h"
#include "bookdb/recordsource.h"
#include "search/frmheaders.h"
#include "search/frmquery.h"

void frmMain::cmdQuery_Click(int index)
{
    switch (index) {
    case QueryButtonIndex:
        showOrRaise(m_queryWindow, this);
        break;
    case UnQueryButtonIndex: {
        // UnQuery: the whole book again, from its first page.
        state().QueryMode = false;
        RecordSource *source = recordSource();
        source->setWholeBook();
        source->Refresh();
        break;
    }
    default:
        break;
    }
}

void frmMain::cmdGoTo_Click() { showHeadersIndex(); }

void frmMain::showHeadersIndex() { showOrRaise(m_headersWindow, this); }

frmQuery *frmMain::queryWindow() const
{
    return m_queryWindow && m_queryWindow->isVisible() ? m_queryWindow.data() : nullptr;
}

frmHeaders *frmMain::headersWindow() const
{
    return m_headersWindow && m_headersWindow->isVisible() ? m_headersWindow.data() : nullptr;
}
