#include "output/printjob.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "output/commondialog.h"
#include "output/sheetlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

namespace {

/// Why a printer would not start: for output to a file the file's own reason.
QString startFailureReason(QPrinter *printer)
{
    const QString path = printer->outputFileName();
    if (!path.isEmpty()) {
        const bool existed = QFileInfo::exists(path);
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return probe.errorString();
        probe.close();
        if (!existed)
            QFile::remove(path);
    }
    return QStringLiteral("The printer did not accept the job.");
}

} // namespace

void SetupPrinter(CommonDialog &cdlPrint)
{
    QPrinter *printer = cdlPrint.printer();
    printer->setCopyCount(cdlPrint.Copies());
    printer->setPageOrientation(QPageLayout::Portrait);
}

bool PrintSheets(QWidget *parent, CommonDialog &cdlPrint, const QStringList &texts, SheetKind kind)
{
    // A Cancel in the printer dialog ends the command without a word.
    if (!cdlPrint.ShowPrinter(parent))
        return false;
    PrintJob job(cdlPrint);
    bool printed = true;
    for (qsizetype i = 0; i < texts.size() && printed; ++i)
        printed = job.PrintText(texts[i], kind);
    if (!printed || !job.finish())
        platform().MsgBox(job.failureMessage(), MsgStyle::Exclamation, AppTitle);
    return true;
}

void PreviewSheets(QWidget *parent, CommonDialog &cdlPrint, const QStringList &texts, SheetKind kind)
{
    SetupPrinter(cdlPrint);
    const auto paint = [&texts, kind](QPrinter *printer) {
        PrintJob job(printer);
        for (const QString &text : texts)
            if (!job.PrintText(text, kind))
                return;
        job.finish();
    };
    // Printing from the preview is the print command itself, so that it takes
    // the copies chosen as File > Print does.
    const auto print = [&cdlPrint, &texts, kind](QWidget *preview) {
        return PrintSheets(preview, cdlPrint, texts, kind);
    };
    platform().printPreview(parent, cdlPrint.printer(), paint, print);
}

PrintJob::PrintJob(CommonDialog &cdlPrint)
    : m_dialog(&cdlPrint)
    , m_printer(cdlPrint.printer())
{
}

PrintJob::PrintJob(QPrinter *printer)
    : m_printer(printer)
{
}

PrintJob::~PrintJob() { finish(); }

bool PrintJob::fail(const QString &reason)
{
    m_failed = true;
    m_reason = reason;
    if (m_painter && m_painter->isActive())
        m_painter->end();
    return false;
}

bool PrintJob::begin()
{
    if (m_dialog)
        SetupPrinter(*m_dialog);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer))
        return fail(startFailureReason(m_printer));
    return true;
}

bool PrintJob::PrintText(const QString &text, SheetKind kind)
{
    if (m_failed)
        return false;
    if (!m_painter && !begin())
        return false;

    const QPageLayout page = m_printer->pageLayout();
    const int resolution = m_printer->resolution();
    const QRectF printable = page.paintRectPixels(resolution);
    const SheetLayout layout(text, m_printer,
                             kind == SheetKind::WholePaper
                                 ? SheetFormat::wholeSheet(m_printer, page.fullRectPixels(resolution), printable)
                                 : SheetFormat::printWindow(m_printer));
    // Each sheet stands at the top left of the printable area, at its true
    // size, made smaller only where the paper's printable area is narrower
    // (the whole paper's sheet is made to fit it).
    const qreal scale = qMin<qreal>(
        1.0, qMin(printable.width() / layout.windowSize().width(), printable.height() / layout.windowSize().height()));

    // A printer that cannot print copies itself is given the text's sheets
    // that many times, each copy whole before the next. A preview shows them once.
    const int times = !m_dialog || m_printer->supportsMultipleCopies() ? 1 : qMax(1, m_printer->copyCount());
    for (int copy = 0; copy < times; ++copy) {
        for (int sheet = 0; sheet < layout.sheetCount(); ++sheet) {
            if (m_sheets > 0 && !m_printer->newPage())
                return fail(QStringLiteral("The printer did not take the next sheet."));
            m_painter->save();
            m_painter->scale(scale, scale);
            layout.draw(*m_painter, sheet);
            m_painter->restore();
            ++m_sheets;
        }
    }
    return true;
}

bool PrintJob::finish()
{
    if (m_failed)
        return false;
    if (!m_painter || !m_painter->isActive())
        return true;
    if (!m_painter->end() || m_printer->printerState() == QPrinter::Error)
        return fail(QStringLiteral("The printer did not accept the job."));
    return true;
}

QString PrintJob::failureMessage() const
{
    const QString target =
        m_printer->outputFileName().isEmpty() ? m_printer->printerName() : m_printer->outputFileName();
    return QStringLiteral("Unable to print to ") + target + QStringLiteral(":\r\n\r\n") + m_reason;
}
