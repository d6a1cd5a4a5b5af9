/*
 * Prints to a PDF file without a dialog and reads the text back sheet by sheet through the
 * pdftotext program, whose presence canReadPdf tells.
 */
#include "support/pdfsheets.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace fixture {

std::function<bool(QPrinter *)> printToPdf(const QString &pdf, int copies)
{
    // Both values are captured by copy, since the function runs after this call has returned.
    return [pdf, copies](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setCopyCount(copies);
        return true;
    };
}

QStringList pdfSheets(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    // Each sheet ends with a form feed.
    QStringList sheets = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Splitting "a\fb\f" leaves an empty third piece, which is no sheet. Blank sheets before the
    // last piece are kept.
    if (!sheets.isEmpty() && sheets.constLast().trimmed().isEmpty())
        sheets.removeLast();
    return sheets;
}

bool canReadPdf() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

} // namespace fixture
