#include "reader/frmmain.h"

#include "app/showorraise.h"

#include "feast/frmfeast.h"

void frmMain::showFeastWizard()
{
    // The wizard is opened once: the menu item brings an open one to the front.
    showOrRaise(m_feastWizard, this);
}

frmFeast *frmMain::feastWizard() const
{
    return m_feastWizard && !m_feastWizard->isHidden() ? m_feastWizard.data() : nullptr;
}
