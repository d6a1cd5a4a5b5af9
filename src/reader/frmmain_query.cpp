// The frames "Query" and "To Section...": the query dialog, the whole book
// again, and the headers index.
#include "reader/frmmain.h"

#include "app/programstate.h"
#include "bookdb/recordsource.h"
#include "search/frmheaders.h"
#include "search/frmquery.h"

void frmMain::cmdQuery_Click(int index)
{
    switch (index) {
    case 0:
        // A dialog closed a moment ago is on its way out; a new one loads afresh.
        if (!queryWindow())
            m_queryWindow = new frmQuery(this);
        m_queryWindow->show();
        m_queryWindow->raise();
        m_queryWindow->activateWindow();
        break;
    case 1: {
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

void frmMain::cmdGoTo_Click()
{
    showHeadersIndex();
}

void frmMain::showHeadersIndex()
{
    if (!headersWindow())
        m_headersWindow = new frmHeaders(this);
    m_headersWindow->show();
    m_headersWindow->raise();
    m_headersWindow->activateWindow();
}

frmQuery *frmMain::queryWindow() const
{
    return m_queryWindow && m_queryWindow->isVisible() ? m_queryWindow.data() : nullptr;
}

frmHeaders *frmMain::headersWindow() const
{
    return m_headersWindow && m_headersWindow->isVisible() ? m_headersWindow.data() : nullptr;
}
