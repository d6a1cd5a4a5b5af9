/*
 * Centres a window, frame included, on its own screen or else the primary one.
 */
#include "app/centerform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget *form)
{
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    // Single precision, as the placement has always been computed.
    const float left = float(area.width() - size.width()) / 2.0f;
    const float top = float(area.height() - size.height()) / 2.0f;
    // The screen's origin counts: 800 wide on a 1920 screen starting at 1920 gives 1920 + 560.
    form->move(area.x() + int(left), area.y() + int(top));
}
