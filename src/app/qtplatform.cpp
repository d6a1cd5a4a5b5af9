#include "app/qtplatform.h"

#include "app/apptitle.h"
#include "app/fileexists.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

Platform *installed = nullptr;

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case MsgStyle::Critical:
        return QMessageBox::Critical;
    case MsgStyle::Question:
        return QMessageBox::Question;
    case MsgStyle::Exclamation:
        return QMessageBox::Warning;
    case MsgStyle::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

/// The print preview dialog's own action named \a text (as Qt names it), or none.
QAction *previewAction(const QPrintPreviewDialog &dialog, const char *text)
{
    const QString name = QCoreApplication::translate("QPrintPreviewDialog", text);
    const QList<QAction *> actions = dialog.findChildren<QAction *>();
    for (QAction *action : actions)
        if (action->text() == name)
            return action;
    return nullptr;
}

/// Shapes the preview's toolbar for the program's sheets. They are printed
/// portrait at a fixed size, so turning the paper or setting the page up there
/// would show what printing does not give: those go, and so do facing pages,
/// which sheets printed on one side do not have; the rest then fits a screen
/// at twice the scale. Print goes first, with its name beside its icon.
void fitPreviewToolbar(QPrintPreviewDialog &dialog, QToolBar &toolbar)
{
    for (const char *text : {"Portrait", "Landscape", "Page setup", "Show facing pages"})
        if (QAction *action = previewAction(dialog, text))
            toolbar.removeAction(action);
    QAction *printAction = previewAction(dialog, "Print");
    if (printAction)
        toolbar.removeAction(printAction);

    // No separator at either end, none right after another.
    const QList<QAction *> actions = toolbar.actions();
    bool afterSeparator = true;
    for (QAction *action : actions) {
        if (action->isSeparator() && afterSeparator)
            toolbar.removeAction(action);
        afterSeparator = action->isSeparator();
    }
    if (!toolbar.actions().isEmpty() && toolbar.actions().constLast()->isSeparator())
        toolbar.removeAction(toolbar.actions().constLast());

    if (printAction) {
        QAction *first = toolbar.actions().value(0);
        toolbar.insertAction(first, printAction);
        toolbar.insertSeparator(first);
        if (auto *button = qobject_cast<QToolButton *>(toolbar.widgetForAction(printAction)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

} // namespace

Platform &platform()
{
    static QtPlatform qt;
    return installed ? *installed : qt;
}

void setPlatform(Platform *replacement) { installed = replacement; }

void setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

int QtPlatform::MsgBox(const QString &text, int style, const QString &caption)
{
    QMessageBox box(iconOf(style), caption.isEmpty() ? AppTitle : caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if ((style & 0x0f) == MsgStyle::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

bool QtPlatform::notice(const Notice &notice)
{
    QMessageBox box(iconOf(notice.style), notice.caption.isEmpty() ? AppTitle : notice.caption, notice.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("frmNotice"));
    box.setTextFormat(Qt::PlainText);
    // The box's own Show Details button opens the details below the text.
    box.setDetailedText(notice.details);
    QPushButton *action = nullptr;
    if (!notice.action.isEmpty()) {
        action = box.addButton(notice.action, QMessageBox::ActionRole);
        action->setObjectName(QStringLiteral("cmdAction"));
    }
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return action && box.clickedButton() == action;
}

void QtPlatform::Beep() { QApplication::beep(); }

QString qtFileFilter(const QString &filter)
{
    // Pairs of description and pattern, all separated by bars.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        filters.append(description.contains(QLatin1Char('('))
                           ? description
                           : description + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtPlatform::saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                                const QString &proposedName)
{
    // The dialog offers the file chosen last (in any save dialog of the
    // program), and the home folder before the first choice.
    static QString lastChosen;
    QFileDialog dialog(parent, title, lastChosen.isEmpty() ? QDir::homePath() : QString(), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question, and takes the path exactly as chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposedName.isEmpty())
        dialog.selectFile(QDir(lastChosen.isEmpty() ? QDir::homePath() : QFileInfo(lastChosen).absolutePath())
                              .filePath(proposedName));
    else if (!lastChosen.isEmpty())
        dialog.selectFile(lastChosen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    lastChosen = dialog.selectedFiles().constFirst();
    return lastChosen;
}

bool QtPlatform::printerDialog(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    // Without a file of the program's, the dialog proposes one of its own
    // ("print.pdf"), which may be there already: then a name beside it, so
    // that a Print never replaces a file unasked.
    if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
        file->setText(freshFileName(file->text()));
    return dialog.exec() == QDialog::Accepted;
}

void QtPlatform::printPreview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint,
                              const std::function<bool(QWidget *)> &print)
{
    QPrintPreviewDialog dialog(printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(target); });
    // Print prints as the program's print command does, not as the dialog's own.
    if (QAction *printAction = previewAction(dialog, "Print")) {
        printAction->disconnect(&dialog);
        QObject::connect(printAction, &QAction::triggered, &dialog, [&dialog, &print] {
            if (print(&dialog))
                dialog.accept();
        });
        printAction->setShortcut(QKeySequence::Print);
    }
    auto *toolbar = dialog.findChild<QToolBar *>();
    if (toolbar)
        fitPreviewToolbar(dialog, *toolbar);

    // Most of the screen's height, a third wider than high, and wide enough
    // for the whole toolbar where the screen has room. With the sheet fitted
    // to that width, the text printed on it shows whole and large enough to read.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const int height = available.height() * 19 / 20;
    const int toolbarWidth = toolbar ? toolbar->sizeHint().width() : 0;
    const int width = qMin(available.width() * 9 / 10, qMax(height * 4 / 3, toolbarWidth));
    dialog.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(width, height), available));
    if (auto *fitWidth = dialog.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    dialog.exec();
}

std::optional<QString> QtPlatform::openFileName(QWidget *parent, const QString &title, const QString &filter,
                                                const QString &folder)
{
    QFileDialog dialog(parent, title, QFileInfo(folder).isDir() ? folder : QDir::homePath(), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtPlatform::openFolder(const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

std::optional<QFont> QtPlatform::fontDialog(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> QtPlatform::colorDialog(QWidget *parent, const QColor &initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

std::optional<QString> QtPlatform::inputText(QWidget *parent, const QString &title, const QString &label,
                                             const QString &text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    // Wide enough for a line of a note, not only a word.
    dialog.resize(dialog.fontMetrics().averageCharWidth() * 60, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
