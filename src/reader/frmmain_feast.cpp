#include "reader/frmmain.h"

#include "app/showorraise.h"

#include "bookdb/book.h"
#include "feast/frmfeast.h"
#include "settings/readersettings.h"

void frmMain::showFeastWizard()
{
    // The wizard is opened once: the menu item brings an open one to the front.
    showOrRaise(m_feastWizard, m_book->DatabaseName(), m_settings.CommunityName, *cdlPrint, this);
}

frmFeast *frmMain::feastWizard() const
{
    return m_feastWizard && !m_feastWizard->isHidden() ? m_feastWizard.data() : nullptr;
}
