// The keys readers try first, and opening at the page last read.
#include "app/textbox.h"
#include "bookdb/book.h"
#include "options/frmoptions.h"
#include "reader/findframe.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Eight sections on pages 3 to 10. An ID divisible by 3 speaks of unity, the others of hope, so
// "unity" stands in sections 3 and 6 only and "hope" in 1, 2, 4, 5, 7 and 8. The find tests count
// on these places.
QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 8; ++id)
        rows.append(fixture::row(id, 2 + id,
                                 QStringLiteral("Section %1 speaks of %2.").arg(id).arg(id % 3 ? "hope" : "unity")));
    rows[1].note = QStringLiteral("A note, for My Notes to list.");
    return rows;
}

/// The control a test expects a key to reach: "main:" names one of the main
/// window's own, any other name one of the panel's.
QWidget *controlNamed(const frmMain *main, const QDockWidget *panel, const QString &name)
{
    // mid(5) drops the five characters of "main:", so "main:txtMain" looks for txtMain. The prefix
    // is needed because a panel and the window may use the same name for different controls.
    // Either search gives null when nothing has the name.
    if (name.startsWith(QLatin1String("main:")))
        return main->centralWidget()->findChild<QWidget *>(name.mid(5));
    return panel->findChild<QWidget *>(name);
}

} // namespace

// Drives the real main window with key presses and wheel events. ReaderFixture holds the book, the
// settings, the scripted platform and the window; it is set up once, started afresh for each test
// or data row and stopped after it. Each test opens the window itself, and waits until it is
// active before pressing keys, since focus and shortcuts depend on that.
class TestKeys : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;

    // Ask for the window anew rather than keeping the pointer: openingAtThePageLastRead() destroys
    // one window and opens another.
    frmMain *main() const { return m_reader.main.get(); }

    // Gives the positions of all checked items rather than the first, so that none checked and two
    // checked at once can both be told from the right answer.
    QList<int> checkedFontItems() const
    {
        QList<int> checked;
        const QList<QAction *> items = parts::mnuFont(main());
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->isChecked())
                checked.append(i);
        return checked;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    // Does not open the window, which leaves a test room to change the settings before the first
    // page is made.
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    void ctrlFPutsTheCaretInTheFindBoxWithItsTextSelected()
    {
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        parts::txtFind(main())->setText(QStringLiteral("unity"));
        // The keyboard starts in the note box, an editing control, so the key has to work from
        // there and not only from the page.
        parts::txtNote(main())->setFocus();
        // The box already holds the word; the key must select it whole, so that typing replaces
        // it.
        QTest::keyClick(parts::txtNote(main()), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(parts::txtFind(main())->hasFocus());
        QCOMPARE(parts::txtFind(main())->selectedText(), QStringLiteral("unity"));
    }

    void findKeysAreNextAndPrevious()
    {
        // Set before open(): with one section to a page, the current section is the one that holds
        // the match.
        m_reader.settings.DisplaySettings.SectionsPerPage = 1;
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        ReadingPlace *source = main()->place();
        parts::txtFind(main())->setText(QStringLiteral("unity"));
        // From section 1 the first "unity" is in section 3, the next in 6, and the step back
        // returns to 3.
        QTest::keyClick(parts::txtMain(main()), Qt::Key_F3);
        QCOMPARE(source->current(), qint64(3));
        QTest::keyClick(parts::txtMain(main()), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(source->current(), qint64(6));
        QTest::keyClick(parts::txtMain(main()), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(source->current(), qint64(3));
        // Each search found its word, so no message about a missing one may have come up.
        QVERIFY(m_reader.platform->messages.isEmpty());
        // Shift+F3 stays the Sections per page menu's item 3.
        QTest::keyClick(parts::txtMain(main()), Qt::Key_F3, Qt::ShiftModifier);
        // Shift must keep F3 from being taken as a find: the setting goes from 1 to 3 and the
        // place stays at section 3.
        QCOMPARE(int(m_reader.settings.DisplaySettings.SectionsPerPage), 3);
        QCOMPARE(source->current(), qint64(3));
    }

    void ctrlKeysAndTheWheelStepThroughTheFontSizes_data()
    {
        QTest::addColumn<QString>("keys");
        // One size for each key, read straight after it.
        QTest::addColumn<QList<int>>("sizes");
        // Positions in the Font Size menu, not sizes: 17 points is item 2, and 12 points is no
        // item, so the list is then empty.
        QTest::addColumn<QList<int>>("checked");
        // From the usual 12 points: the Font Size items are 10, 14, 17, 24 and 30.
        QTest::addRow("larger with = and +") << "=+" << QList<int>{14, 17} << QList<int>{2};
        // From 12 the next smaller item is 10; the second press finds nothing below it and stays.
        QTest::addRow("smaller, and no smaller than the smallest") << "--" << QList<int>{10, 10} << QList<int>{0};
        QTest::addRow("back to 12 with 0, no item checked") << "=0" << QList<int>{14, 12} << QList<int>{};
        // '^' is a turn up and 'v' a turn down: 12 to 14, then to 10, passing over 12 because it
        // is no item, then held at 10.
        QTest::addRow("the wheel, up then down twice") << "^vv" << QList<int>{14, 10, 10} << QList<int>{0};
        QTest::addRow("no larger than the largest") << "=====" << QList<int>{14, 17, 24, 30, 30} << QList<int>{4};
    }

    void ctrlKeysAndTheWheelStepThroughTheFontSizes()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, checked);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        QCOMPARE(int(m_reader.settings.DisplaySettings.FontSize), 12);
        QList<int> seen;
        for (const QChar key : keys) {
            if (key == u'^' || key == u'v') {
                QWidget *page = parts::txtMain(main())->viewport();
                const QPointF at(10, 10);
                // An angle of 120 is one notch of an ordinary wheel, positive when turned away
                // from the user. Control makes it a change of size instead of a scroll.
                QWheelEvent wheel(at, page->mapToGlobal(at), QPoint(), QPoint(0, key == u'^' ? 120 : -120),
                                  Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
                // Delivered before the call returns, so the new size can be read at once.
                QApplication::sendEvent(page, &wheel);
            } else {
                // '=' and '+' both mean larger, since on many keyboards they share a key and
                // Control is pressed without Shift. What is neither of these nor '-' is taken as
                // 0.
                const Qt::Key code = key == u'=' ? Qt::Key_Equal
                    : key == u'+'                ? Qt::Key_Plus
                    : key == u'-'                ? Qt::Key_Minus
                                                 : Qt::Key_0;
                QTest::keyClick(parts::txtMain(main()), code, Qt::ControlModifier);
            }
            // Recorded after every step and not only at the end, so a step that overshoots and
            // comes back would be seen.
            seen.append(m_reader.settings.DisplaySettings.FontSize);
        }
        QCOMPARE(seen, sizes);
        QCOMPARE(checkedFontItems(), checked);
        // The setting alone is not enough: the page itself must have taken the last size.
        QCOMPARE(parts::txtMain(main())->font().pointSize(), sizes.last());
    }

    void aFontSizeStepKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("byFind");
        // Five ways to change the size, each with a selection made by the find and one made by
        // hand: ten rows.
        for (const char *step : {"=", "-", "0", "wheel", "menu"}) {
            QTest::addRow("the find's second match, %s", step) << step << true;
            QTest::addRow("words the reader selected, %s", step) << step << false;
        }
    }

    void aFontSizeStepKeepsTheSelection()
    {
        QFETCH(QString, step);
        QFETCH(bool, byFind);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        TextBox *page = parts::txtMain(main());
        parts::txtFind(main())->setText(QStringLiteral("hope"));
        if (byFind) {
            // The page selects the first match; the reader goes on to the next.
            parts::cmdFind(main(), FindFrame::FindFirstButton)->click();
            // The second match must lie further on in the same text. A step that ran the find
            // again would fall back to the first match, and the comparison of SelStart at the end
            // would catch it.
            const int first = page->SelStart();
            QTest::keyClick(page, Qt::Key_F3);
            QVERIFY(page->SelStart() > first);
        } else {
            // Nine characters, the length of "Section 2".
            page->select(int(page->text().indexOf(QStringLiteral("Section 2"))), 9);
        }
        // Taken just before the step, to be compared after it.
        const qint64 shown = main()->place()->current();
        const int start = page->SelStart();
        const QString selected = page->SelText();
        // With nothing selected, the comparisons below would pass without proving anything.
        QVERIFY(selected.size() > 1);

        if (step == QLatin1String("wheel")) {
            const QPointF at(10, 10);
            QWheelEvent wheel(at, page->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page->viewport(), &wheel);
        } else if (step == QLatin1String("menu")) {
            // The last of the five items, 30 points, so the text is laid out quite differently
            // from 12.
            parts::mnuFont(main(), 4)->trigger();
        } else {
            const Qt::Key code = step == QLatin1String("=") ? Qt::Key_Equal
                : step == QLatin1String("-")                ? Qt::Key_Minus
                                                            : Qt::Key_0;
            // At 12 points Control+0 would change nothing. One step up to 14 comes first, so that
            // going back to 12 is a real change.
            if (code == Qt::Key_0)
                QTest::keyClick(page, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(page, code, Qt::ControlModifier);
        }
        // Shows that the size did change. Only "0" is let off, because it ends at the 12 points it
        // began with.
        QVERIFY(page->font().pointSize() != 12 || step == QLatin1String("0"));
        QCOMPARE(main()->place()->current(), shown);
        QCOMPARE(page->SelStart(), start);
        QCOMPARE(page->SelText(), selected);
    }

    void altFThenXEndsTheProgram()
    {
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        // At the first press, though the First button's caption has the same letter.
        QTest::keyClick(parts::txtMain(main()), Qt::Key_F, Qt::AltModifier);
        // Null when no menu came up. The comparison that follows then ends the test, so menu is
        // not used before it is known to be the File menu.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(menu, parts::mnuMain(main(), frmMain::FileMenu));
        // The menu opens with an item already active, as it should when opened by the keyboard.
        QCOMPARE(menu->activeAction(), parts::mnuFile(main(), frmMain::FilePrint));
        // Sent to the menu, which has the keyboard while it is open, and without Alt.
        QTest::keyClick(menu, Qt::Key_X);
        QVERIFY(!main()->isVisible());
        // It ended with its closing steps, the settings saved.
        QVERIFY(QFile::exists(m_reader.settingsFile));
    }

    // Presses the access key of every visible button in the window's central part twice, once from
    // a neighbour in the same frame and once from the page. In the frame the button wins; from the
    // page a menu with the same letter wins.
    void everyAccessKeyOfTheWindowReachesOneThing()
    {
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        QList<QKeySequence> menuKeys;
        // mnemonic() turns a title such as "&File" into Alt+F. The keys are kept in the order of
        // the menus, so a position in this list is also the number of the menu.
        for (const QAction *title : main()->menuBar()->actions())
            menuKeys.append(QKeySequence::mnemonic(title->text()));
        QCOMPARE(menuKeys.size(), 6);
        // A button pressed here may open a window or bring up a message. Both are cleared after
        // each press, so that the next button meets the main window alone.
        const auto closeOthers = [this] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window != main() && window->isVisible())
                    window->close();
            m_reader.platform->messages.clear();
        };

        QStringList clashing;
        for (QAbstractButton *control : main()->centralWidget()->findChildren<QAbstractButton *>()) {
            const QKeySequence key = QKeySequence::mnemonic(control->text());
            // A button without an access key, or one not shown, has nothing to reach.
            if (key.isEmpty() || !control->isVisible())
                continue;
            const QString name = control->objectName();
            const Qt::Key letter = key[0].key();
            // -1 when no menu has this key; otherwise the number of the menu, used again below.
            const qsizetype menu = menuKeys.indexOf(key);
            if (menu >= 0)
                clashing.append(name);
            // Counts over both halves: 1 after the press from the neighbour, then 2 after the
            // press from the page, or still 1 when a menu took that one.
            QSignalSpy clicked(control, &QAbstractButton::clicked);

            // From another control of its frame, the key is the control's, whether a menu has it too or not.
            auto *frame = qobject_cast<QGroupBox *>(control->parentWidget());
            // The test relies on each button standing directly in a group box, and gives the name
            // of one that does not.
            QVERIFY2(frame, qPrintable(name));
            QWidget *neighbour = nullptr;
            // Takes the first visible widget in the frame that Tab can reach, other than the
            // button itself.
            for (QWidget *other : frame->findChildren<QWidget *>())
                if (!neighbour && other != control && (other->focusPolicy() & Qt::TabFocus) && other->isVisible())
                    neighbour = other;
            QVERIFY2(neighbour, qPrintable(name));
            neighbour->setFocus();
            QTest::keyClick(neighbour, letter, Qt::AltModifier);
            // Waits, because a button pressed by its access key is shown down for a moment and
            // reports the click after keyClick() has returned.
            QTRY_COMPARE(clicked.count(), 1);
            QVERIFY2(!QApplication::activePopupWidget(), qPrintable(name));
            closeOthers();

            // From the page: the menu of that letter, if there is one; else the control.
            main()->activateWindow();
            parts::txtMain(main())->setFocus();
            QTest::keyClick(parts::txtMain(main()), letter, Qt::AltModifier);
            if (menu >= 0) {
                QCOMPARE(QApplication::activePopupWidget(), parts::mnuMain(main(), int(menu)));
                QApplication::activePopupWidget()->close();
                // A click on its way would not have been counted yet, but the button would be
                // down; so both the state and the count are checked.
                QVERIFY2(!control->isDown(), qPrintable(name));
                QCOMPARE(clicked.count(), 1);
            } else {
                QTRY_COMPARE(clicked.count(), 2);
            }
            closeOthers();
        }
        // The two captions that share a menu's letter: First (File) and Headers (Help).
        QCOMPARE(clashing, (QStringList{QStringLiteral("cmdFind_2"), QStringLiteral("cmdGoTo")}));
    }

    // The rows pair a place for the keyboard with a letter, since the same letter can reach
    // different things from a panel and from the page.
    void accessKeysInThePanels_data()
    {
        QTest::addColumn<QString>("panel");
        // The control with the keyboard: "main:" names one of the main window's, any other one of the panel's.
        QTest::addColumn<QString>("from");
        QTest::addColumn<char>("letter");
        // What the key reaches: a control, named as from is; "menu N"; or nothing.
        QTest::addColumn<QString>("reaches");
        QTest::addRow("Find All: a label's key gives its box the keyboard") << "pnlFindAll"
                                                                            << "lstPlaces" << 'T' << "txtFind";
        QTest::addRow("Find All: its check box") << "pnlFindAll"
                                                 << "txtFind" << 'W' << "chkWholeWord";
        QTest::addRow("Find All: a menu it has no caption for") << "pnlFindAll"
                                                                << "txtFind" << 'F' << "menu 0";
        QTest::addRow("Find All: the window's button it has no caption for") << "pnlFindAll"
                                                                             << "txtFind" << 'N' << "main:cmdFind_0";
        QTest::addRow("Find All open, from the page: the window's own button")
            << "pnlFindAll"
            << "main:txtMain" << 'P' << "main:cmdFind_1";
        // F is also the letter of the File menu, yet the panel's own button comes first while the
        // keyboard is in the panel.
        QTest::addRow("the note search: its own button before the File menu")
            << "pnlNoteSearch"
            << "txtNoteSearch" << 'F' << "cmdNoteSearch_0";
        QTest::addRow("the note search: the Help menu") << "pnlNoteSearch"
                                                        << "txtNoteSearch" << 'H' << "menu 5";
        QTest::addRow("My Notes: its own button") << "pnlMyNotes"
                                                  << "lstNotes" << 'G' << "cmdGo";
        // The same letter as in the row before, with only the keyboard's place changed: a panel's
        // keys do not work from outside it.
        QTest::addRow("My Notes open, from the page: nothing of the panel's") << "pnlMyNotes"
                                                                              << "main:txtMain" << 'G' << "";
    }

    void accessKeysInThePanels()
    {
        QFETCH(QString, panel);
        QFETCH(QString, from);
        QFETCH(char, letter);
        QFETCH(QString, reaches);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        // Each panel is opened by its own menu item; a name that is neither of the first two is
        // taken as the note search.
        if (panel == QLatin1String("pnlMyNotes"))
            parts::mnuViewMyNotes(main())->trigger();
        else if (panel == QLatin1String("pnlFindAll"))
            main()->findChild<QAction *>(QStringLiteral("mnuToolsFindAll"))->trigger();
        else
            parts::mnuTools(main(), frmMain::ToolsFindNote)->trigger();
        const QDockWidget *dock = main()->findChild<QDockWidget *>(panel);
        // Checked before dock is used, as findChild() gives null for a panel that is not there.
        QVERIFY(dock && dock->isVisible());
        QWidget *keyboard = controlNamed(main(), dock, from);
        QVERIFY(keyboard);
        keyboard->setFocus();
        // The panel's buttons and then the window's, all watched, so that a key which also presses
        // a wrong one is noticed.
        QList<QAbstractButton *> buttons = dock->findChildren<QAbstractButton *>();
        buttons += main()->centralWidget()->findChildren<QAbstractButton *>();
        // Runs parallel to buttons: the spy at a position belongs to the button at the same
        // position. The spies are held by pointer because a QObject cannot be copied into a list.
        // They must exist before the key is pressed.
        QList<std::shared_ptr<QSignalSpy>> clicks;
        for (QAbstractButton *button : std::as_const(buttons))
            clicks.append(std::make_shared<QSignalSpy>(button, &QAbstractButton::clicked));

        // Counts the letter from A: 'T' is 19 after 'A', and Key_A + 19 is Key_T. The letters in
        // the data must therefore be capitals.
        QTest::keyClick(keyboard, Qt::Key(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        // Stays null for a menu and for nothing, so the loop at the end then lets off no button at
        // all.
        QWidget *reached = reaches.isEmpty() || reaches.startsWith(QLatin1String("menu "))
            ? nullptr
            : controlNamed(main(), dock, reaches);
        if (reaches.startsWith(QLatin1String("menu "))) {
            QCOMPARE(QApplication::activePopupWidget(), parts::mnuMain(main(), reaches.mid(5).toInt()));
            QApplication::activePopupWidget()->close();
        } else if (auto *button = qobject_cast<QAbstractButton *>(reached)) {
            // The click comes a moment after the key, hence the wait; the button's position in
            // buttons finds its spy.
            QTRY_COMPARE(clicks.at(buttons.indexOf(button))->count(), 1);
        } else if (reached) {
            // A control that is no button, such as the box a label belongs to, is not clicked but
            // gets the keyboard.
            QCOMPARE(QApplication::focusWidget(), reached);
        } else {
            QVERIFY(!QApplication::activePopupWidget());
        }
        // Nothing else was pressed.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (buttons.at(i) != reached)
                QVERIFY2(!buttons.at(i)->isDown() && clicks.at(i)->isEmpty(), qPrintable(buttons.at(i)->objectName()));
    }

    // Section 6 is where the first run ends; opensAt is where the second must begin.
    void openingAtThePageLastRead_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("sectionGone");
        QTest::addColumn<qint64>("opensAt");
        QTest::addRow("chosen: the section last read") << true << false << qint64(6);
        QTest::addRow("chosen, the section gone: the first page") << true << true << qint64(1);
        QTest::addRow("not chosen: the first page") << false << false << qint64(1);
    }

    // Two runs in one test. The first sets the option, goes to section 6 and closes; the second
    // has only the settings file and the book to go by.
    void openingAtThePageLastRead()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, sectionGone);
        QFETCH(qint64, opensAt);
        QVERIFY(m_reader.open());
        QVERIFY(QTest::qWaitForWindowActive(main()));
        parts::mnuTools(main(), frmMain::ToolsOptions)->trigger();
        auto *options = main()->findChild<frmoptions *>();
        QVERIFY(options);
        // The option must be off at first, or the row that does not choose it would prove nothing
        // about the usual behaviour.
        QVERIFY(!options->chkOpenAtLastPage->isChecked());
        options->chkOpenAtLastPage->setChecked(chosen);
        // The choice is made with the dialog's own button, so that the way from check box to
        // stored setting is tested too.
        options->cmdOptions[frmoptions::OptionsOk]->click();
        // The place is reached before close(), and what the closing stores is what the next run
        // reads.
        main()->place()->show(6, ReadingPlace::Move::Jump);
        main()->close();
        // mid(0, 5) keeps sections 1 to 5, so 6 is gone. The new book is written beside the old
        // one, which must be removed first because QFile::rename() does not replace an existing
        // file; && keeps the steps in order and stops at the first that fails.
        if (sectionGone)
            QVERIFY(fixture::writeBook(m_reader.book + QStringLiteral(".new"), book().mid(0, 5))
                    && QFile::remove(m_reader.book)
                    && QFile::rename(m_reader.book + QStringLiteral(".new"), m_reader.book));

        // The next run reads what this one stored.
        m_reader.main.reset();
        ReaderSettings &s = m_reader.settings;
        // Back to the defaults before loading, so that only what is in the file can reach the
        // second run.
        s = ReaderSettings();
        LoadSettings(SettingsStore(m_reader.settingsFile), s);
        QVERIFY(m_reader.open());
        // With its section gone the reader falls back to section 1, and the check below requires
        // that it does so without a message.
        QCOMPARE(main()->place()->current(), opensAt);
        QVERIFY(m_reader.platform->messages.isEmpty());
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
