// The panels beside the page: My Notes, Find All and the note search, docked
// at a side of the window (tabbed together at first), each where the reader
// left it, from one run to the next.
#include "reader/frmmain.h"

#include "app/logging.h"
#include "reader/companionpanel.h"
#include "settings/readersettings.h"

#include <algorithm>

namespace {

/// The form of the stored layout: a layout of another form is not used.
constexpr int PanelLayoutVersion = 1;

} // namespace

void frmMain::createPanels()
{
    pnlMyNotes = new CompanionPanel(QStringLiteral("My Notes"), QStringLiteral("pnlMyNotes"), this);
    pnlFindAll = new CompanionPanel(QStringLiteral("Find All"), QStringLiteral("pnlFindAll"), this);
    pnlNoteSearch = new CompanionPanel(QStringLiteral("Search Notes"), QStringLiteral("pnlNoteSearch"), this);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    addDockWidget(Qt::RightDockWidgetArea, pnlMyNotes);
    tabifyDockWidget(pnlMyNotes, pnlFindAll);
    tabifyDockWidget(pnlFindAll, pnlNoteSearch);
    for (CompanionPanel *panel : {pnlMyNotes, pnlFindAll, pnlNoteSearch})
        panel->hide();
    // Each panel opens from its own menu item, never from a list of them on a right click.
    setContextMenuPolicy(Qt::NoContextMenu);
    // The page and the note take the room the panels leave them.
    centralWidget()->installEventFilter(this);
}

void frmMain::restorePanels()
{
    const QByteArray layout = QByteArray::fromBase64(m_settings.PanelLayout.toLatin1());
    if (!layout.isEmpty()) {
        m_panelsPlaced = restoreState(layout, PanelLayoutVersion);
        if (!m_panelsPlaced)
            qCWarning(lcTrevok) << "the panels' stored layout cannot be used; they open in their first places";
    }
    // Every start opens with the panels closed, each to open where it was.
    for (CompanionPanel *panel : {pnlMyNotes, pnlFindAll, pnlNoteSearch})
        panel->hide();
}

void frmMain::openPanel(CompanionPanel *panel)
{
    panel->open();
    // The first panel a reader opens takes a third of the window; from then on the panels keep the size given them.
    if (!m_panelsPlaced) {
        m_panelsPlaced = true;
        if (!panel->isFloating())
            resizeDocks({panel}, {std::max(panel->minimumSizeHint().width(), width() / 3)}, Qt::Horizontal);
    }
}

QString frmMain::panelLayout() const
{
    // Nothing to remember before the reader opened a panel.
    return m_panelsPlaced ? QString::fromLatin1(saveState(PanelLayoutVersion).toBase64()) : m_settings.PanelLayout;
}
