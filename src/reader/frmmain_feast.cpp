/*
 * Opens the feast wizard over the current book and carries the community name chosen in it back
 * into the reader's settings, in memory first and then on disk.
 */
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/showorraise.h"

#include "bookdb/book.h"
#include "feast/frmfeast.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"

void frmMain::showFeastWizard()
{
    const auto prepare = [this](frmFeast *wizard) {
        connect(wizard, &frmFeast::communityNameChosen, this, [this](const QString &communityName) {
            // Set before the save, which is handed m_settings: the new name is what gets written,
            // and it stays in use even when the write fails.
            m_settings.CommunityName = communityName;
            // Stored at once, not only when the reader ends.
            const SettingsSaver saver;
            if (!saver.SaveSetting(m_settings, SettingKey::CommunityName))
                platform().MsgBox(QStringLiteral("The community name could not be stored in ") + saver.fileName()
                                      + QStringLiteral(".\r\n\r\nIt is kept while the program runs, and stored "
                                                       "again when it ends."),
                                  MsgStyle::Exclamation, AppTitle);
        });
    };
    // The wizard is opened once: the menu item brings an open one to the front.
    showOrRaiseWith(m_feastWizard, prepare, m_book->DatabaseName(), m_settings.CommunityName, *cdlPrint, this);
}

frmFeast *frmMain::feastWizard() const
{
    // Null when there is no wizard or it is hidden, so callers must test the result. The pointer
    // is checked first, as isHidden() needs a live wizard.
    return m_feastWizard && !m_feastWizard->isHidden() ? m_feastWizard.data() : nullptr;
}
