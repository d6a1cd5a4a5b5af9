#include "reader/frmmain.h"

#include "feast/frmfeast.h"

void frmMain::showFeastWizard()
{
    // The wizard is opened once: the menu item brings an open one to the front.
    if (m_feastWizard && !m_feastWizard->isHidden()) {
        m_feastWizard->raise();
        m_feastWizard->activateWindow();
        return;
    }
    m_feastWizard = new frmFeast(this);
    m_feastWizard->show();
}

frmFeast *frmMain::feastWizard() const
{
    return m_feastWizard && !m_feastWizard->isHidden() ? m_feastWizard.data() : nullptr;
}
