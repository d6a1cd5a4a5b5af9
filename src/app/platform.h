#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

/// Message box styles: an icon plus a set of buttons, added together (36 = question + Yes/No).
namespace MsgStyle {
constexpr int OkOnly = 0;
constexpr int YesNo = 4;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
} // namespace MsgStyle

/// Message box answers.
namespace MsgAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgAnswer

/// \brief A message of a few lines with more to tell on demand, and one
/// button of its own beside OK.
struct Notice {
    QString text;
    /// Shown only when asked for, in a details area; none when empty.
    QString details = {};
    /// The caption of the one button that acts ("&Open Folder"); none when empty.
    QString action = {};
    int style = MsgStyle::Information;
    /// Empty for the application's title.
    QString caption = {};
};

/// \brief What a person answers in a modal dialog, and the beep.
///
/// The program asks everything modal through this seam: the Qt implementation
/// shows the real dialogs; tests install a scripted one that records every
/// message and answers dialogs from a queue, so no test waits on a window.
class Platform {
public:
    virtual ~Platform() = default;

    /// Shows a message; an empty caption shows the application's title. Returns a MsgAnswer.
    virtual int MsgBox(const QString &text, int style = MsgStyle::OkOnly, const QString &caption = QString()) = 0;
    /// Shows a notice; true when its action button was clicked (which closes
    /// it too), false for OK. A platform without notices of its own shows the
    /// text as a message box, without details or button.
    virtual bool notice(const Notice &notice)
    {
        MsgBox(notice.text, notice.style, notice.caption);
        return false;
    }
    virtual void Beep() = 0;
    /// The save-file dialog; nothing on Cancel. filter is in the "Text File (*.txt)|*.txt" form. A proposed
    /// name, when given, is offered in the folder chosen last (the home folder before any).
    virtual std::optional<QString> saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                                const QString &proposedName = QString()) = 0;
    /// The printer dialog, which sets up printer; false on Cancel. The output
    /// file it proposes is printer's, or its own when printer has none, and never one that exists.
    virtual bool printerDialog(QWidget *parent, QPrinter *printer) = 0;
    /// The print preview of printer's sheets, which paint draws (on the printer
    /// it is given, each time the preview needs them); returns when it is closed.
    /// Its Print calls print with the preview, over which print shows its own
    /// dialogs; print returns false when that was cancelled, and the preview stays.
    virtual void printPreview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint,
                              const std::function<bool(QWidget *)> &print) = 0;
    /// The open-file dialog, opening in folder; nothing on Cancel. filter is in the "Text File (*.txt)|*.txt" form.
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &title, const QString &filter,
                                                const QString &folder) = 0;
    /// Shows a folder in the desktop's file manager.
    virtual void openFolder(const QString &folder) = 0;
    virtual std::optional<QFont> fontDialog(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QColor> colorDialog(QWidget *parent, const QColor &initial) = 0;
    /// A box that asks for one line of text, filled with \a text; nothing on Cancel.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                             const QString &text) = 0;
};

/// The platform the program talks to; the Qt one unless a test installed another.
Platform &platform();
/// Installs a platform (not owned); nullptr returns to the Qt one.
void setPlatform(Platform *replacement);

/// Puts plain text on the clipboard, replacing what it held.
void setClipboardText(const QString &text);
