// Every window's fixed captions, in the fonts the package brings: each one is
// drawn in a proportional face that has all its characters, and fits its
// control. CTest runs this with a font configuration that knows only the
// package's fonts, once at scale 1 and once at QT_SCALE_FACTOR=2.
#include "app/interfacefont.h"
#include "app/qtplatform.h"
#include "bookmarks/frmaddbookmark.h"
#include "bookmarks/frmbookmark.h"
#include "bootstrap/frmsplash.h"
#include "feast/frmfeast.h"
#include "feast/frmfeastselect.h"
#include "notes/frmnotesearch.h"
#include "output/printjob.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "search/frmheaders.h"
#include "search/frmquery.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

/// One caption as a control draws it: its text and the room the control gives it.
struct Caption {
    // Raw caption as the control stores it, access-key ampersands included; fault() passes it
    // through shown() before measuring.
    QString text;
    // In the control's own coordinates. An unwrapped caption is compared by width and height
    // alone, so the position does not matter; a wrapped one is also laid out inside this
    // rectangle.
    QRect room;
    /// Drawn in lines broken at blanks (a word-wrapped label).
    bool wraps = false;
};

/// The text as drawn: "&&" shows one ampersand, a single "&" marks the access key.
QString shown(const QString &caption)
{
    QString text;
    // An ampersand with something after it is skipped and the next character is taken as it
    // stands, whatever it is. So "&Open" gives "Open" and "A && B" gives "A & B", since the second
    // ampersand is copied and not read as a new mark. One at the very end has nothing to mark and
    // stays.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// Asks the button's style for the rectangle it would give the contents, through an option built by
// hand, because the widgets' own initStyleOption() is protected. The caller picks the sub-element
// that matches the kind of button.
QRect buttonRoom(const QAbstractButton *button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Push buttons alone have the default flags. A style may keep extra space around a default or
    // auto-default button, so leaving the flags out could report more room than the caption has.
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    return button->style()->subElementRect(element, &option, button);
}

/// What a label leaves for its text: inside its frame, less its margin and indent.
QRect labelRoom(const QLabel *label)
{
    // A negative indent means none was set, and QLabel then works one out: half the width of an
    // "x" when the label has a frame, otherwise nothing. The same rule is followed here so that
    // the room matches what is drawn.
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    const Qt::Alignment align = label->alignment();
    // The indent counts only at the edge the text is aligned to, so centred text loses nothing.
    // With a left edge at 0, a width of 100 and an indent of 4, left-aligned text starts at 4 and
    // has 96 left.
    if (align & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    if (align & Qt::AlignRight)
        room.setRight(room.right() - indent);
    if (align & Qt::AlignTop)
        room.setTop(room.top() + indent);
    if (align & Qt::AlignBottom)
        room.setBottom(room.bottom() - indent);
    return room;
}

/// A frame's title starts where the style puts it and may run to as near the
/// right edge as it starts from the left one.
QRect titleRoom(const QGroupBox *box)
{
    // The style places the title by its text and alignment, so both must be in the option before
    // subControlRect() is asked.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The style's label rectangle is sized to the title itself and would hardly show one that is
    // too long, so just its start, top and height are used. In a box 200 wide with a title
    // starting at 8, the room is 200 - 2 * 8 = 184.
    return QRect(label.left(), label.top(), box->width() - 2 * label.left(), label.height());
}

/// The field a combo box shows its current item in, as the style draws it there.
QRect comboRoom(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    // One pixel comes off at the left and one at the right, so an edit field of 80 leaves 78 for
    // the text.
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .adjusted(1, 0, -1, 0);
}

/// The captions a control shows: one for most, one per item for a list that drops down.
QList<Caption> captionsOf(const QWidget *control)
{
    // The button classes tested here do not derive from one another, so their order is free. A
    // control without text still returns one caption, an empty one, which the caller has to skip.
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return {{button->text(), buttonRoom(button, QStyle::SE_PushButtonContents)}};
    if (const auto *option = qobject_cast<const QRadioButton *>(control))
        return {{option->text(), buttonRoom(option, QStyle::SE_RadioButtonContents)}};
    if (const auto *check = qobject_cast<const QCheckBox *>(control))
        return {{check->text(), buttonRoom(check, QStyle::SE_CheckBoxContents)}};
    // QStyle has no contents sub-element for tool buttons, so they are measured as push buttons,
    // which is also the kind of option buttonRoom() builds.
    if (const auto *tool = qobject_cast<const QToolButton *>(control))
        return {{tool->text(), buttonRoom(tool, QStyle::SE_PushButtonContents)}};
    // Labels are the one kind that sets wraps; the other captions keep the default and are
    // measured as a single line.
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return {{label->text(), labelRoom(label), label->wordWrap()}};
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return {{box->title(), titleRoom(box)}};
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        // Whichever item is chosen has to fit the same edit field, so the whole list is measured
        // and not just the current item. An empty combo box gives no captions.
        QList<Caption> items;
        for (int i = 0; i < combo->count(); ++i)
            items.append({combo->itemText(i), comboRoom(combo)});
        return items;
    }
    // Plain containers and other widgets have no captions here, so the caller's loop passes over
    // them.
    return {};
}

/// Why a caption does not look right in its control; empty when it does.
QString fault(const QWidget *control, const Caption &caption)
{
    // The tests run from face to characters to size and the first that fails is reported, so a
    // caption with a missing character is never measured.
    const QString text = shown(caption.text);
    const QFont font = control->font();
    // The control's font holds what was asked for; QFontInfo tells which face was really matched,
    // and that is the one to judge and to name in the message.
    const QFontInfo used(font);
    if (used.fixedPitch())
        return QStringLiteral("drawn in the fixed-pitch face %1").arg(used.family());
    const QFontMetrics metrics(font, control);
    // Going by UCS-4 takes a character beyond U+FFFF as one, where QString's own units would give
    // two surrogates that no font has. Line breaks are let through because they are not drawn. The
    // code is padded to four hex digits, so 0xe9 reads "U+00e9".
    for (const char32_t c : text.toUcs4())
        if (!metrics.inFontUcs4(c) && c != U'\n' && c != U'\r')
            return QStringLiteral("U+%1 is not in %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(used.family());
    // Wrapped text is laid out within the room's width and grows downwards; a single word too long
    // to break still shows up as too wide. Other text is measured on one line, with the height of
    // its ink rather than of the font's full line, so a low control passes as long as no stroke is
    // cut.
    const QSize needed = caption.wraps
        ? metrics.boundingRect(caption.room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text).size()
        : QSize(metrics.size(Qt::TextSingleLine, text).width(), metrics.tightBoundingRect(text).height());
    // An exact fit passes: 80 px in a room of 80 is fine, 81 is not.
    if (needed.width() > caption.room.width() || needed.height() > caption.room.height())
        return QStringLiteral("needs %1 x %2 px, has %3 x %4")
            .arg(needed.width())
            .arg(needed.height())
            .arg(caption.room.width())
            .arg(caption.room.height());
    return QString();
}

/// Text boxes and lists show the book and the reader's own words, not captions.
bool showsCaptions(const QWidget *control)
{
    // The walk begins with the control itself and goes up through its parents, so whatever sits
    // inside a scroll area is left out too. An editable combo box still counts; just the line edit
    // inside it is dropped.
    for (const QWidget *w = control; w; w = w->parentWidget())
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractScrollArea *>(w))
            return false;
    return true;
}

/// The path of a control from its window, by objectName: "famMove/datMain/QLabel".
QString nameOf(const QWidget *control)
{
    // The walk stops below the window and prepends at each step, so the outermost parent comes
    // first. A widget without an objectName is given by its class.
    QStringList names;
    for (const QWidget *w = control; w && !w->isWindow(); w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names.join(QLatin1Char('/'));
}

/// Settles deleted windows.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

// One reader is started before the first test and shared by them all; cleanup() closes what a test
// opened, so the next starts from the main window. Faults are gathered in a list and reported
// together, so a single run names each caption that needs work. The two dialogs that block their
// caller are examined from a zero timer set just before the call.
class TestCaptions : public QObject {
    Q_OBJECT

private:
    // Started in initTestCase() and stopped in cleanupTestCase(). Settings changed by one test
    // stay changed for those that follow.
    ReaderFixture m_reader;

    /// Opens a window as the user does, from the reader; nullptr when it did not open.
    QWidget *openWindow(const QString &name)
    {
        frmMain *main = m_reader.main.get();
        // Looks among the visible widgets only, since a closed window may still exist. The main
        // window is left out of the first search, and panels need the second because a docked one
        // is not a top-level widget.
        const auto opened = [main](const QString &objectName) -> QWidget * {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == objectName && w != main && w->isVisible())
                    return w;
            // Or in a panel beside the page.
            for (QWidget *w : main->findChildren<QWidget *>(objectName))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        if (name == QLatin1String("frmMain"))
            return main;
        // Each window is opened through its menu entry, by position, or its button. The trigger or
        // click must return with the window already up, since opened() looks for it straight
        // afterwards. Moving a menu entry means changing its number here.
        if (name == QLatin1String("frmoptions"))
            parts::mnuTools(main, 1)->trigger();
        else if (name == QLatin1String("frmNoteSearch"))
            parts::mnuTools(main, 3)->trigger();
        else if (name == QLatin1String("frmGoto"))
            parts::mnuTools(main, 4)->trigger();
        else if (name == QLatin1String("frmTempWindow"))
            parts::mnuView(main, 0)->trigger();
        else if (name == QLatin1String("frmHeaders"))
            parts::mnuView(main, 1)->trigger();
        else if (name == QLatin1String("frmAddBookMark"))
            parts::mnuBookMark(main, 0)->trigger();
        else if (name == QLatin1String("frmBookMark")) {
            // A bookmark on the last page of the second part, the widest its labels show.
            BookmarkSlots &slots = m_reader.settings.BookmarkSlots;
            // The slot is filled before the menu entry is triggered, so that the window finds it
            // when it opens. Nothing here empties it again.
            slots.text[0] = QStringLiteral("A place to come back to");
            slots.section[0] = QStringLiteral("Part Two");
            slots.page[0] = QStringLiteral("257");
            slots.ID[0] = QStringLiteral("3");
            parts::mnuBookMark(main, 1)->trigger();
        } else if (name == QLatin1String("frmAbout"))
            parts::mnuHelp(main, 2)->trigger();
        else if (name == QLatin1String("frmQuery"))
            parts::cmdQuery(main, 0)->click();
        else if (name == QLatin1String("frmMyNotes"))
            parts::mnuViewMyNotes(main)->trigger();
        else if (name.startsWith(QLatin1String("frmFeast")))
            parts::mnuTools(main, 6)->trigger();
        // The branch above matches both names that begin with "frmFeast", so the wizard is already
        // open at this point and the second window is reached by going through it.
        if (name == QLatin1String("frmFeastSelect")) {
            auto *wizard = qobject_cast<frmFeast *>(opened(QStringLiteral("frmFeast")));
            if (!wizard)
                return nullptr;
            // Buttons 0 to 2 lead on to the step with the concept, and button 3 is clicked once
            // the text is in. The word occurs in two of the rows stored by initTestCase().
            for (int step = 0; step < 3; ++step)
                wizard->cmdNext[step]->click();
            wizard->txtConcept->setText(QStringLiteral("unity"));
            wizard->cmdNext[3]->click();
        }
        return opened(name);
    }

private Q_SLOTS:
    // The order matters: the fonts are checked first, the interface font is set before the reader
    // opens a window, and the main window is waited for last. When a check fails here, Qt Test
    // runs none of the tests.
    void initTestCase()
    {
        // Only the package's fonts (and the generic names Qt adds for them): a face
        // this machine has besides would hide one the package lacks.
        const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
        // "Liberation Sans" passes by its beginning and "Serif" by the generic list; another
        // family, such as "DejaVu Sans", stops the run and is named in the message.
        for (const QString &family : QFontDatabase::families())
            QVERIFY2(
                family.startsWith(QLatin1String("Liberation")) || generic.contains(family),
                qPrintable(family + QStringLiteral(" is known: FONTCONFIG_FILE must list only the package's fonts")));
        useInterfaceFont();
        QVERIFY(m_reader.setUp());
        QVERIFY(m_reader.start({
            fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("The first words, of unity.")),
            fixture::row(2, 4, QStringLiteral("A second section on unity.")),
            fixture::row(3, 5, QStringLiteral("Part Two"), QStringLiteral("The second part begins.")),
        }));
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowExposed(m_reader.main.get()));
    }

    void cleanupTestCase() { m_reader.stop(); }

    // Qt Test calls this after each test and after each data row, so one row's window cannot be
    // found by the next.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_reader.main.get() && w->isVisible())
                w->close();
        // Docked panels belong to the main window and are not top-level, so the loop above does
        // not reach them.
        for (QDockWidget *panel : m_reader.main->findChildren<QDockWidget *>())
            panel->close();
        // A window that deletes itself on closing does so through a posted event; sending it now
        // makes sure it is gone before the next row starts.
        settle();
    }

    void everyCaptionIsWholeAndLegible_data()
    {
        QTest::addColumn<QString>("window");
        // One row per window, so a failure names its window. The names are the objectNames that
        // openWindow() searches for, except for the splash, which the test builds itself.
        for (const char *window :
             {"frmMain", "frmSplash", "frmoptions", "frmAbout", "frmGoto", "frmQuery", "frmHeaders", "frmAddBookMark",
              "frmBookMark", "frmNoteSearch", "frmFeast", "frmFeastSelect", "frmTempWindow", "frmMyNotes"})
            QTest::addRow("%s", window) << QString::fromLatin1(window);
    }

    void everyCaptionIsWholeAndLegible()
    {
        QFETCH(QString, window);
        // The splash belongs to this function and goes when it returns. The other forms are not
        // owned here; cleanup() closes them.
        std::unique_ptr<frmSplash> splash;
        QWidget *form = nullptr;
        if (window == QLatin1String("frmSplash")) {
            splash = std::make_unique<frmSplash>();
            splash->show();
            form = splash.get();
        } else {
            form = openWindow(window);
        }
        QVERIFY2(form, "the window did not open");
        QVERIFY(QTest::qWaitForWindowExposed(form));

        QStringList faults;
        int checked = 0;
        // Visibility is not asked about, so controls on a step or page that is hidden just now are
        // measured as well.
        const QList<QWidget *> controls = form->findChildren<QWidget *>();
        for (const QWidget *control : controls) {
            // A child may be a window of its own, such as a combo box's list, and does not belong
            // to this form's face. The comparison is with form->window() and not with form,
            // because a docked panel's window is the main window.
            if (control->window() != form->window() || !showsCaptions(control))
                continue;
            for (const Caption &caption : captionsOf(control)) {
                if (caption.text.isEmpty())
                    continue;
                ++checked;
                const QString why = fault(control, caption);
                if (!why.isEmpty())
                    faults.append(QStringLiteral("%1 \"%2\": %3").arg(nameOf(control), caption.text, why));
            }
        }
        // The menus: their captions size their items, but need a proportional face with every character.
        for (const QMenu *menu : form->findChildren<QMenu *>()) {
            for (const QAction *action : menu->actions()) {
                if (action->isSeparator() || action->text().isEmpty())
                    continue;
                ++checked;
                // The room is as large as a widget can be, so the size test cannot fail and just
                // the face and the characters are judged.
                const QString why = fault(menu, {action->text(), QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)});
                if (!why.isEmpty())
                    faults.append(QStringLiteral("%1 \"%2\": %3").arg(menu->objectName(), action->text(), why));
            }
        }
        // Menu bar items are actions and not child widgets, so the first loop cannot see them.
        // Unlike entries in a menu, they are held to the room the bar gives them.
        if (const auto *main = qobject_cast<const QMainWindow *>(form)) {
            const QMenuBar *bar = main->menuBar();
            for (QAction *action : bar->actions()) {
                ++checked;
                const QString why = fault(bar, {action->text(), bar->actionGeometry(action)});
                if (!why.isEmpty())
                    faults.append(QStringLiteral("menu bar \"%1\": %2").arg(action->text(), why));
            }
        }
        // Without this, a form in which no caption was found would pass with an empty list of
        // faults.
        QVERIFY(checked > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void printPreviewShowsItsPrintAndTheSheetAtFullWidth()
    {
        // The desktop's own preview dialog, looked at once it is up, then closed.
        QPrinter printer(QPrinter::HighResolution);
        // Output to a PDF file needs no printer on the machine.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_reader.filePath(QStringLiteral("never-printed.pdf")));
        QStringList faults;
        bool seen = false;
        // printPreview() blocks while its dialog is up, so the timer is set first and fires inside
        // the dialog's own event loop. The locals captured by reference are still alive then,
        // because this function is waiting in that call.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            // Most of the screen's height, and the whole toolbar's width where the screen has room.
            const auto *toolbar = dialog->findChild<QToolBar *>();
            const QRect available = dialog->screen()->availableGeometry();
            // The lesser of the two is asked for. On a screen with 1000 px available, a toolbar of
            // 600 asks for 600, but one of 1200 asks for just 800. Without a toolbar this is 0,
            // and the Print check below reports the lack.
            const int wanted = qMin(available.width() * 8 / 10, toolbar ? toolbar->sizeHint().width() : 0);
            if (dialog->height() < available.height() * 8 / 10 || dialog->width() < wanted)
                faults.append(QStringLiteral("the dialog takes only %1 x %2 of %3 x %4")
                                  .arg(dialog->width())
                                  .arg(dialog->height())
                                  .arg(available.width())
                                  .arg(available.height()));
            const auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            if (!preview || preview->zoomMode() != QPrintPreviewWidget::FitToWidth)
                faults.append(QStringLiteral("the sheet is not fitted to the width"));
            const QList<QAction *> actions = toolbar ? toolbar->actions() : QList<QAction *>();
            // Qt translates the action's text, so it is looked up through the same translation
            // context and is found in whatever language is loaded.
            const auto print = std::find_if(actions.cbegin(), actions.cend(), [](const QAction *action) {
                return action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print");
            });
            // Without a toolbar the list is empty and the search ends at cend(), so button is null
            // and the test below stops before it touches the toolbar.
            const QWidget *button = print == actions.cend() ? nullptr : toolbar->widgetForAction(*print);
            // An action that does not fit is hidden behind the toolbar's extension arrow.
            if (!button || !button->isVisible() || !toolbar->rect().contains(button->geometry())
                || button->width() < button->sizeHint().width())
                faults.append(QStringLiteral("Print is not whole in the toolbar"));
            // Ends the dialog's loop, which lets printPreview() return and the checks after it
            // run.
            dialog->reject();
        });
        QtPlatform().printPreview(
            m_reader.main.get(), &printer,
            [](QPrinter *target) { PrintJob(target).PrintText(QStringLiteral("A sheet.")); },
            [](QWidget *) { return false; });
        // Checked before the faults: had the timer found no preview dialog, the list would be
        // empty and prove nothing.
        QVERIFY2(seen, "the preview did not open");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void aNoticeShowsItsLinesAndItsButtonAndItsDetailsOnlyWhenAsked_data()
    {
        // Which of the two buttons the test clicks; the value is also the answer notice() is
        // expected to return.
        QTest::addColumn<bool>("clickAction");
        QTest::addRow("Open Folder") << true;
        QTest::addRow("OK") << false;
    }

    void aNoticeShowsItsLinesAndItsButtonAndItsDetailsOnlyWhenAsked()
    {
        // The desktop's own box, looked at once it is up, then answered.
        QFETCH(bool, clickAction);
        QStringList faults;
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The name is checked so that another message box is not answered by mistake; seen
            // then stays false and the test fails.
            if (!box || box->objectName() != QLatin1String("frmNotice"))
                return;
            seen = true;
            if (box->text() != QLatin1String("A few lines.") || box->windowTitle() != QLatin1String("The Trevokan"))
                faults.append(QStringLiteral("the text or title: ") + box->text() + box->windowTitle());
            if (box->detailedText() != QLatin1String("The paths."))
                faults.append(QStringLiteral("no details to show"));
            // The details wait for the box's own Show Details button.
            for (const QTextEdit *details : box->findChildren<QTextEdit *>())
                if (details->isVisible())
                    faults.append(QStringLiteral("the details are shown unasked"));
            auto *action = box->findChild<QPushButton *>(QStringLiteral("cmdAction"));
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            // Both buttons must be there before one is clicked, and OK must be the default, so
            // that Enter does not set off the action.
            if (!action || action->text() != QLatin1String("&Open Folder") || !ok || box->defaultButton() != ok) {
                faults.append(QStringLiteral("the buttons"));
                // The box still has to be closed, or notice() would never return and the fault
                // could not be reported.
                box->reject();
                return;
            }
            (clickAction ? action : ok)->click();
        });
        const bool acted = QtPlatform().notice(
            {QStringLiteral("A few lines."), QStringLiteral("The paths."), QStringLiteral("&Open Folder")});
        QVERIFY2(seen, "the notice did not open");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // True is expected for the action button and false for OK.
        QCOMPARE(acted, clickAction);
    }

    void recordButtonsShowFourDifferentArrows()
    {
        const DataControl *control = parts::datMain(m_reader.main.get());
        QList<QImage> images;
        for (QToolButton *button :
             {control->firstButton(), control->previousButton(), control->nextButton(), control->lastButton()}) {
            // Drawn, not written: no character for a font to lack.
            QVERIFY(button->text().isEmpty());
            // The button is rendered as it appears on screen, so the comparison covers the picture
            // the user sees and not the icon behind it.
            const QImage image = button->grab().toImage();
            // A widget's palette answers for its present state, so a disabled button is compared
            // with the disabled text colour. Just exact matches are counted; the blended pixels at
            // a smoothed edge are not.
            const QColor ink = button->palette().color(QPalette::ButtonText);
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += image.pixelColor(x, y) == ink;
            QVERIFY2(inked >= 4, qPrintable(button->objectName()));
            // Each picture is held against those before it, 0 + 1 + 2 + 3 = 6 comparisons, which
            // covers each pair once.
            for (const QImage &other : std::as_const(images))
                QVERIFY2(image != other, qPrintable(button->objectName()));
            images.append(image);
        }
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
