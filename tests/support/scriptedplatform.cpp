/*
 * Answers the program's dialogs from queues and keeps a record of what they were asked. The
 * constructor installs the object as the platform; from then on a test fills the queues before it
 * acts and reads the lists afterwards. Entries are taken from the front, so they must be queued in
 * the order in which the dialogs come up. What a file, font or colour dialog was asked is recorded
 * even when it is then cancelled.
 */
#include "support/scriptedplatform.h"

#include <QPrinter>

ScriptedPlatform::ScriptedPlatform() { setPlatform(this); }

// Clears the platform whichever object is installed, so the lifetimes of two of these must not
// overlap.
ScriptedPlatform::~ScriptedPlatform() { setPlatform(nullptr); }

int ScriptedPlatform::MsgBox(const QString &text, int style, const QString &caption)
{
    messages.append({text, style, caption});
    if (!answers.isEmpty())
        return answers.dequeue();
    // The low four bits of the style name the buttons; the mask drops the rest, so 0x24 compares
    // as 0x04.
    return (style & 0x0f) == MsgStyle::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
}

bool ScriptedPlatform::notice(const Notice &notice)
{
    messages.append({notice.text, notice.style, notice.caption, notice.details, notice.action});
    // A notice without an action uses up its entry too, which keeps the queue in step with the
    // notices.
    const bool acted = !noticeActions.isEmpty() && noticeActions.dequeue();
    return acted && !notice.action.isEmpty();
}

QStringList ScriptedPlatform::messageTexts() const
{
    QStringList texts;
    for (const Message &message : messages)
        texts.append(message.text);
    return texts;
}

void ScriptedPlatform::Beep() { ++beeps; }

std::optional<QString> ScriptedPlatform::saveFileName(QWidget *, const QString &title, const QString &filter,
                                                      const QString &proposedName)
{
    saveFileTitles.append(title);
    saveFileProposals.append(proposedName);
    saveFileFilters.append(filter);
    // An entry may itself be empty, which cancels this dialog and leaves the following entry for
    // the next one.
    return saveFileAnswers.isEmpty() ? std::nullopt : saveFileAnswers.dequeue();
}

bool ScriptedPlatform::printerDialog(QWidget *, QPrinter *printer)
{
    // The queued function runs on the program's own printer, and its result is the dialog's.
    return !printerAnswers.isEmpty() && printerAnswers.dequeue()(printer);
}

void ScriptedPlatform::printPreview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint,
                                    const std::function<bool(QWidget *)> &print)
{
    ++previews;
    if (!previewFiles.isEmpty()) {
        // The preview draws on the printer it was given, as the dialog's pages
        // do; the printer is left as the program set it up.
        const QString file = previewFiles.dequeue();
        const QString outputBefore = printer->outputFileName();
        // A name that ends in .pdf switches the format to PDF as well, so the format has to be
        // saved too.
        const QPrinter::OutputFormat formatBefore = printer->outputFormat();
        printer->setOutputFileName(file);
        paint(printer);
        printer->setOutputFormat(formatBefore);
        printer->setOutputFileName(outputBefore);
    }
    // Then Print, when asked for; after it (printed or cancelled) the preview is closed.
    if (!previewPrints.isEmpty() && previewPrints.dequeue())
        print(parent);
}

std::optional<QString> ScriptedPlatform::openFileName(QWidget *, const QString &title, const QString &,
                                                      const QString &folder)
{
    openFileTitles.append(title);
    openFileFolders.append(folder);
    return openFileAnswers.isEmpty() ? std::nullopt : openFileAnswers.dequeue();
}

void ScriptedPlatform::openFolder(const QString &folder) { openedFolders.append(folder); }

std::optional<QFont> ScriptedPlatform::fontDialog(QWidget *, const QFont &initial)
{
    fontPresets.append(initial);
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

std::optional<QColor> ScriptedPlatform::colorDialog(QWidget *, const QColor &initial)
{
    colorPresets.append(initial);
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

std::optional<QString> ScriptedPlatform::inputText(QWidget *, const QString &, const QString &, const QString &text)
{
    inputPresets.append(text);
    return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
}
