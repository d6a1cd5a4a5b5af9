// Back and Forward: the places the reader jumped away from, as a web browser keeps them.
#include "reader/frmmain.h"

#include "app/scopedflag.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "reader/datacontrol.h"
#include "settings/readersettings.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

void frmMain::createHistoryItems()
{
    const auto item = [this](const char *name, const QString &caption, const QKeySequence &key, auto handler) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, handler);
        mnuMain[ViewMenu]->addAction(action);
        return action;
    };
    // After the items of the View menu, behind a separator.
    mnuMain[ViewMenu]->addSeparator();
    mnuViewBack =
        item("mnuViewBack", QStringLiteral("&Back"), QKeySequence(Qt::ALT | Qt::Key_Left), [this] { goBack(); });
    mnuViewForward = item("mnuViewForward", QStringLiteral("F&orward"), QKeySequence(Qt::ALT | Qt::Key_Right),
                          [this] { goForward(); });
    // The four buttons of the data control step through the book; every other move is a jump.
    connect(datMain, &DataControl::stepping, this, [this](bool on) { m_pageStep = on; });
}

void frmMain::notePlace()
{
    RecordSource *source = recordSource();
    if (!source->hasCurrentRow())
        return;
    // A jump leaves the sections per page as they were: the place left is the section shown with them.
    const int perPage = m_settings.DisplaySettings.SectionsPerPage;
    const qint64 now = source->currentId();
    if (m_shownId && *m_shownId != now && !m_pageStep && !m_historyMove)
        m_history.jumped({*m_shownId, perPage});
    m_shownId = now;
    updateHistoryItems();
}

void frmMain::updateHistoryItems()
{
    mnuViewBack->setEnabled(m_history.canGoBack());
    mnuViewForward->setEnabled(m_history.canGoForward());
}

NavigationHistory::Place frmMain::placeShown() const
{
    return {m_shownId.value_or(0), m_settings.DisplaySettings.SectionsPerPage};
}

void frmMain::goBack() { returnAlongHistory(&NavigationHistory::back); }

void frmMain::goForward() { returnAlongHistory(&NavigationHistory::forward); }

void frmMain::returnAlongHistory(HistoryStep step)
{
    if (!m_shownId)
        return;
    RecordSource *source = recordSource();
    const auto shown = [source](qint64 id) { return source->ids().indexOf(id) >= 0; };
    if (const auto place = (m_history.*step)(placeShown(), shown))
        goToPlace(*place);
    updateHistoryItems();
}

void frmMain::goToPlace(const NavigationHistory::Place &place)
{
    const ScopedFlag returning(m_historyMove);
    if (place.perPage >= 1 && place.perPage <= 10 && place.perPage != m_settings.DisplaySettings.SectionsPerPage)
        mnuPara_Click(place.perPage);
    recordSource()->setBookmark(place.id);
}

bool frmMain::pageHistoryButtons(QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (button == Qt::BackButton)
        goBack();
    else if (button == Qt::ForwardButton)
        goForward();
    else
        return false;
    return true;
}
