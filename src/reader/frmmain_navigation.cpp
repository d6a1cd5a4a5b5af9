// The main window's ways of moving through the book: the page scroll bar, the
// part list, the go-to-page dialog, and the splitter bar between page and note.
#include "reader/frmmain.h"

#include "app/busypointer.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/scopedflag.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/recordsource.h"
#include "reader/frmgoto.h"
#include "reader/frmtempwindow.h"
#include "reader/pagenavigation.h"
#include "settings/readersettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

void frmMain::connectNavigation()
{
    // The value changes only when the thumb is released; dragging shows the indicator.
    hsbMain->setTracking(false);
    connect(hsbMain, &QScrollBar::sliderMoved, this, &frmMain::hsbMain_Scroll);
    connect(hsbMain, &QScrollBar::valueChanged, this, &frmMain::hsbMain_Change);
    // Let go where it was taken, the thumb changes no value: the indicator still goes.
    connect(hsbMain, &QScrollBar::sliderReleased, cmdLocate, &QWidget::hide);
    connect(cmbGoto, &QComboBox::activated, this, &frmMain::cmbGoto_Click);
    // The pointer moving over the bar without a button shows its sizing arrow
    // again after a drag put the pointer back to the default.
    cmdBar->setMouseTracking(true);
    cmdBar->installEventFilter(this);
}

void frmMain::hsbMain_Scroll(int value)
{
    if (cmdLocate->isHidden())
        cmdLocate->show();
    const double left = twips::width(cmdLocate) * (1.15 * value / hsbMain->maximum()) + twips::left(famMove);
    twips::setLeft(cmdLocate, int(std::lround(left)));
    twips::setTop(cmdLocate, twips::top(famMove) + twips::top(hsbMain) - twips::height(cmdLocate) + 20);
    cmdLocate->setText(pageIndicatorCaption(value));
    cmdLocate->raise();
}

void frmMain::goToPage(qint64 page)
{
    const ScopedFlag silent(m_silentFind);
    const BusyPointer busy;
    findPageOrFollowing(*recordSource(), page, true);
}

void frmMain::hsbMain_Change(int value)
{
    cmdLocate->hide();
    const ScopedFlag silent(m_silentFind);
    RecordSource *source = recordSource();
    const bool wholeBook = source->isWholeBook();
    if (!wholeBook)
        platform().MsgBox(QStringLiteral("Please press the UnQuery button to return all the paragraphs back before "
                                         "using this tool."),
                          MsgStyle::Information, AppTitle);
    findPageOrFollowing(*source, value, wholeBook);
}

void frmMain::cmbGoto_Click()
{
    if (m_suppressPartCombo)
        return;
    if (m_queryMode) {
        platform().MsgBox(QStringLiteral("You can't use this tool in a query. Press the UnQuery button if need be."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    recordSource()->FindFirst(Criteria::equals(BookField::Roman, cmbGoto->currentText().trimmed()));
}

void frmMain::showTempWindow()
{
    // A new snapshot each time: the open window, if any, is closed first.
    if (m_tempWindow)
        m_tempWindow->cmdTemp_Click(frmTempWindow::TempClose);
    m_tempWindow = new frmTempWindow(txtMain->text(), m_settings.DisplaySettings, this);
    m_tempWindow->show();
    m_tempWindow->activateWindow();
}

void frmMain::cmdBar_MouseMove(Qt::MouseButtons buttons, int y)
{
    cmdBar->setCursor(Qt::SizeVerCursor);
    if (buttons != Qt::LeftButton)
        return;
    // Drawn over both panes while it moves.
    txtMain->lower();
    txtNote->lower();
    cmdBar->raise();
    twips::setTop(cmdBar, twips::top(cmdBar) + y);
    const int height = twips::height(famHidden) - twips::top(txtMain) - twips::top(cmdBar);
    m_settings.DisplaySettings.NoteHeight = qint16(std::clamp(height, -32768, 32767));
    cmdBar->setCursor(Qt::SizeVerCursor);
}

void frmMain::cmdBar_MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        qint16 &noteHeight = m_settings.DisplaySettings.NoteHeight;
        if (noteHeight < 500)
            noteHeight = 500;
        const int upper = twips::height(famHidden) - 500;
        if (noteHeight > upper)
            noteHeight = qint16(std::clamp(upper, -32768, 32767));
        cmdBar->unsetCursor();
        resizeHandling();
    }
    txtNote->setFocus();
}

bool frmMain::barEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        cmdBar_MouseMove(mouse->buttons(), twips::fromPixels(int(mouse->position().y())));
        return true;
    }
    case QEvent::MouseButtonRelease:
        cmdBar_MouseUp(static_cast<QMouseEvent *>(event)->button());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The bar is a handle, not a button to press.
        return true;
    default:
        return false;
    }
}
