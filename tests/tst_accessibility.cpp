// What a screen reader and a keyboard user meet in every window of the program.
#include "reader/frmmain.h"
#include "support/fixturebook.h"
#include "support/readerfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

/// Controls that show no text of their own and so need a name to be told apart.
bool needsAName(const QWidget *widget)
{
    // The casts match subclasses too, so a control derived from one of these is covered. Lists,
    // tables and trees come in through QAbstractItemView, sliders and scroll bars through
    // QAbstractSlider.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QAbstractSlider *>(widget);
}

/// The controls of a window a screen reader could not name.
QStringList unnamedControls(const QWidget *window, int *checked)
{
    *checked = 0;
    // A label whose buddy is a control names it, so such a control needs no accessible name of its
    // own.
    QSet<const QWidget *> labelled;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy())
            labelled.insert(label->buddy());
    QStringList unnamed;
    // Visibility is judged relative to the window, so a control on a hidden part, such as a tab
    // page that is not in front, is passed over.
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // Parts of a control (a combo box's editor, a list's viewport) are named by the control.
        if (!needsAName(widget) || widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(window)
            || qobject_cast<const QComboBox *>(widget->parentWidget())
            || qobject_cast<const QAbstractItemView *>(widget->parentWidget()))
            continue;
        // Counts the controls judged, named or not, so the log shows when a window had none to
        // check.
        ++*checked;
        if (widget->accessibleName().isEmpty() && !labelled.contains(widget))
            unnamed.append(window->objectName() + QLatin1Char('.') + widget->objectName());
    }
    return unnamed;
}

} // namespace

// One main window serves the whole class: it is opened once, and each row closes the window it
// opened, so that the next row starts with the main window alone.
class TestAccessibility : public QObject {
    Q_OBJECT

private:
    ReaderFixture m_reader;
    frmMain *m_main = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_reader.setUp());
        QList<BookRow> rows;
        // Section i stands on page 2 + i, so the twelve sections run from page 3 to page 14, under
        // the one part that section 1 opens.
        for (int i = 1; i <= 12; ++i)
            rows.append(fixture::row(i, 2 + i, i == 1 ? QStringLiteral("Part One") : QString(),
                                     QStringLiteral("Section %1 of unity.").arg(i)));
        QVERIFY(m_reader.start(rows));
        // Changed after start(), which resets the settings, and before open(), which hands them to
        // the window. The slot gives the bookmark windows an entry to show.
        ReaderSettings &s = m_reader.settings;
        s.BookmarkSlots.text[0] = QStringLiteral("A mark");
        s.BookmarkSlots.ID[0] = QStringLiteral("3");
        m_main = m_reader.open();
        QVERIFY(m_main);
    }

    void cleanupTestCase() { m_reader.stop(); }

    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("opener"); // objectName of the menu item or button, empty for the main window
        QTest::addRow("main window") << QString();
        QTest::addRow("temporary window") << QStringLiteral("mnuView_0");
        QTest::addRow("headers index") << QStringLiteral("mnuView_1");
        QTest::addRow("options") << QStringLiteral("mnuTools_1");
        QTest::addRow("note search") << QStringLiteral("mnuTools_3");
        QTest::addRow("go to page") << QStringLiteral("mnuTools_4");
        QTest::addRow("feast wizard") << QStringLiteral("mnuTools_6");
        QTest::addRow("add bookmark") << QStringLiteral("mnuBookMark_0");
        QTest::addRow("edit bookmarks") << QStringLiteral("mnuBookMark_1");
        QTest::addRow("about") << QStringLiteral("mnuHelp_2");
        QTest::addRow("query") << QStringLiteral("cmdQuery_0");
    }

    void everyControlHasAName()
    {
        QFETCH(QString, opener);
        const QWidgetList open = QApplication::topLevelWidgets();
        // Hidden top-level widgets are in this snapshot too, so a window counts as opened only
        // when it was created after this point.
        const QSet<QWidget *> before(open.cbegin(), open.cend());
        if (auto *action = m_main->findChild<QAction *>(opener))
            action->trigger();
        else if (auto *button = m_main->findChild<QPushButton *>(opener))
            button->click();
        QWidget *window = m_main;
        // The name prefix keeps out menus, tips and other popups, which are top-level widgets as
        // well.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top) && top->objectName().startsWith(QLatin1String("frm")))
                window = top;
        // A window held in a panel beside the page.
        for (QDockWidget *panel : m_main->findChildren<QDockWidget *>())
            for (QDialog *held : panel->findChildren<QDialog *>())
                if (window == m_main && held->isVisible())
                    window = held;
        // Without this check a row whose opener did nothing would judge the main window again and
        // pass.
        if (!opener.isEmpty())
            QVERIFY2(window != m_main, "no window opened");
        int checked = 0;
        const QStringList unnamed = unnamedControls(window, &checked);
        qInfo("%s: %d controls", qPrintable(window->objectName()), checked);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        if (window != m_main) {
            window->close();
            // Keeps the event loop running while it waits, as a window may need events to finish
            // closing.
            QTRY_VERIFY(!window->isVisible());
        }
    }

    void everyMenuItemHasAnAccessKey()
    {
        // Items are collected first and checked once at the end, so one run names each item that
        // lacks a key.
        QStringList without;
        for (const QAction *action : m_main->findChildren<QAction *>()) {
            // Qt's own controls and panels bring actions too; the prefix limits the check to those
            // named as menu items.
            if (action->isSeparator() || action->text().isEmpty()
                || !action->objectName().startsWith(QLatin1String("mnu")))
                continue;
            // The bookmark items and the counts of sections per page are reached by their own shortcuts or order.
            if (action->objectName().startsWith(QLatin1String("mnuBookMark_"))
                && action->objectName() != QLatin1String("mnuBookMark_0")
                && action->objectName() != QLatin1String("mnuBookMark_1"))
                continue;
            if (action->objectName().startsWith(QLatin1String("mnuPara_"))
                || action->objectName() == QLatin1String("mnuHelp_0"))
                continue;
            // Qt takes the character after & as the access key: "&Open" is reached with O.
            if (!action->text().contains(QLatin1Char('&')))
                without.append(action->objectName());
        }
        QVERIFY2(without.isEmpty(), qPrintable(without.join(QStringLiteral(", "))));
    }
};

// Widgets need a QApplication, which this macro creates before the test object.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
