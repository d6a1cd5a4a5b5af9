// Keys that readers of other programs try first: finding (Ctrl+F, F3 and
// Ctrl+G, Ctrl+Shift+G) and the size of the text (Ctrl with =, +, - and 0, or
// the wheel). Shift+F3 is not among them: it is the Sections per page menu's
// item 3, as Shift+F1 to Shift+F9 are its items 1 to 9.
#include "reader/frmmain.h"

#include "app/textbox.h"
#include "reader/fontsizesteps.h"
#include "settings/readersettings.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

void frmMain::createKeys()
{
    const auto key = [this](const char *name, const QList<QKeySequence> &keys, auto &&handler) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    key("keyFind", {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] {
        txtFind->setFocus(Qt::ShortcutFocusReason);
        txtFind->selectAll();
    });
    key("keyFindNext", {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)},
        [this] { cmdFind[FindNextButton]->click(); });
    key("keyFindPrevious", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
        [this] { cmdFind[FindPreviousButton]->click(); });
    key("keyFontLarger", {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        [this] { stepFontSize(true); });
    key("keyFontSmaller", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { stepFontSize(false); });
    key("keyFontUsual", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] {
        for (QAction *item : std::as_const(mnuFont))
            item->setChecked(false);
        m_settings.DisplaySettings.FontSize = UsualFontSize;
        ApplyDisplaySettings();
    });
    // Ctrl with the wheel over the page steps the size too, instead of the pane's own zoom.
    txtMain->viewport()->installEventFilter(this);
}

void frmMain::stepFontSize(bool larger)
{
    // Each step is the Font Size item it leads to, check mark and all.
    if (const std::optional<int> item = fontSizeStep(m_settings.DisplaySettings.FontSize, larger))
        mnuFont_Click(*item);
}

bool frmMain::pageWheel(QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
        return false;
    stepFontSize(wheel->angleDelta().y() > 0);
    return true;
}
