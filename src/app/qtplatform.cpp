#include "app/qtplatform.h"

#include "app/programstate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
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

std::optional<QString> QtPlatform::saveFileName(QWidget *parent, const QString &title, const QString &filter)
{
    // The dialog offers the file chosen last (in any save dialog of the
    // program), and the home folder before the first choice.
    static QString lastChosen;
    QFileDialog dialog(parent, title, lastChosen.isEmpty() ? QDir::homePath() : QString(), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question, and takes the path exactly as chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!lastChosen.isEmpty())
        dialog.selectFile(lastChosen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    lastChosen = dialog.selectedFiles().constFirst();
    return lastChosen;
}

bool QtPlatform::printerDialog(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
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
    }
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
