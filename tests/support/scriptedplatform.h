#pragma once

#include "app/platform.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

/// \brief The platform seam as a test drives it: every message is recorded,
/// and each dialog takes its answer from a queue, as a person would click it.
///
/// A message without a queued answer gets its default button (OK, or Yes for
/// a question). A dialog without a queued answer is cancelled.
class ScriptedPlatform : public Platform {
public:
    struct Message {
        QString text;
        int style = 0;
        QString caption;
        /// A notice's details and action button; empty for a message box.
        QString details = {};
        QString action = {};
    };

    ScriptedPlatform();
    ~ScriptedPlatform() override;

    int MsgBox(const QString &text, int style, const QString &caption) override;
    /// A notice is recorded among the messages too.
    bool notice(const Notice &notice) override;
    void Beep() override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                        const QString &proposedName = QString()) override;
    bool printerDialog(QWidget *parent, QPrinter *printer) override;
    void printPreview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint,
                      const std::function<bool(QWidget *)> &print) override;
    std::optional<QString> openFileName(QWidget *parent, const QString &title, const QString &filter,
                                        const QString &folder) override;
    void openFolder(const QString &folder) override;
    std::optional<QFont> fontDialog(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> colorDialog(QWidget *parent, const QColor &initial) override;
    std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                     const QString &text) override;

    /// Everything shown so far, oldest first.
    QList<Message> messages;
    /// Message texts only, for compact comparisons.
    QStringList messageTexts() const;
    int beeps = 0;

    QQueue<int> answers;
    /// For each notice, whether the person clicks its action button; without an entry, OK.
    QQueue<bool> noticeActions;
    QQueue<std::optional<QString>> saveFileAnswers;
    /// The name each save dialog proposed (empty when none).
    QStringList saveFileProposals;
    /// Each answer sets up the printer (output file, copies) and accepts, or returns false to cancel.
    QQueue<std::function<bool(QPrinter *)>> printerAnswers;
    /// Each print preview draws its sheets into a PDF file named here, as a
    /// person would look at them; without one it is closed unseen.
    QQueue<QString> previewFiles;
    /// For each print preview, whether the person clicks its Print (the
    /// printer dialog then takes the next of printerAnswers); without an entry
    /// the preview is closed without printing.
    QQueue<bool> previewPrints;
    int previews = 0;
    QQueue<std::optional<QString>> openFileAnswers;
    QStringList openFileTitles;
    /// The folder each open-file dialog opened in.
    QStringList openFileFolders;
    /// The folders shown in the file manager.
    QStringList openedFolders;
    QQueue<std::optional<QFont>> fontAnswers;
    QQueue<std::optional<QColor>> colorAnswers;
    /// What each text box is answered with; without an entry it is cancelled.
    QQueue<std::optional<QString>> inputAnswers;
    /// The text each text box was filled with.
    QStringList inputPresets;

    /// What the dialogs were asked with, for checks of titles and presets.
    QStringList saveFileTitles;
    QStringList saveFileFilters;
    QList<QFont> fontPresets;
    QList<QColor> colorPresets;
};
