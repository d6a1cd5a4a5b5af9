#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CommonDialog;
class QPainter;
class QPrinter;
class QWidget;

/// The sheets a text is printed on.
enum class SheetKind {
    /// The print window's layout: the page shown, a feast writing.
    PrintWindow,
    /// The whole sheet of paper, numbered: the lists the program prints.
    WholePaper,
};

/// \brief Sets the printer up for a sheet: portrait, and the number of copies
/// chosen in the last printer dialog of \a cdlPrint.
void SetupPrinter(CommonDialog &cdlPrint);

/// \brief The print command: shows the printer dialog of \a cdlPrint over
/// \a parent, then prints each of \a texts on sheets of its own, of \a kind,
/// with the copies chosen. A failed job is told in a message. Returns false
/// when the dialog was cancelled (nothing printed, nothing said).
bool PrintSheets(QWidget *parent, CommonDialog &cdlPrint, const QStringList &texts,
                 SheetKind kind = SheetKind::PrintWindow);

/// \brief Shows the print preview of \a texts, each on sheets of its own, of
/// \a kind, drawn by the code that prints them, on the printer of \a cdlPrint.
/// The preview's Print is PrintSheets over the preview.
void PreviewSheets(QWidget *parent, CommonDialog &cdlPrint, const QStringList &texts,
                   SheetKind kind = SheetKind::PrintWindow);

/// \brief One print job on the printer that the printer dialog of \a cdlPrint
/// set up. Each PrintText puts one text on as many sheets as it takes (laid
/// out as SheetLayout says, in the format of its kind), and those sheets as many times over as the copies
/// chosen; everything follows in one document, which ends with finish() or
/// when the job goes out of scope.
class PrintJob {
public:
    explicit PrintJob(CommonDialog &cdlPrint);
    /// \brief A job that draws each sheet once on a printer made ready by
    /// someone else: the print preview's pages.
    explicit PrintJob(QPrinter *printer);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    /// Prints text on its sheets; false when the printer failed (see failureMessage()).
    bool PrintText(const QString &text, SheetKind kind = SheetKind::PrintWindow);
    /// Ends the document and hands it to the printer; false when that failed.
    bool finish();

    /// The message for a failed job: it names the printer (or file) and the reason.
    QString failureMessage() const;

private:
    bool begin();
    bool fail(const QString &reason);

    CommonDialog *m_dialog = nullptr;
    QPrinter *m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_sheets = 0;
    bool m_failed = false;
    QString m_reason;
};
