/*
 * Sets up a printer to write a PDF file, and reads such files back as text, word boxes or a font
 * list by parsing what the poppler tools print. The readers share one helper that waits for the
 * tool and turns a failed run into an empty string. A file that cannot be read therefore ends as
 * an empty result and not as an error.
 */
#include "support/pdfsheets.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace fixture {

std::function<bool(QPrinter *)> printToPdf(const QString &pdf, int copies)
{
    // The captures are copies, so the function can wait in a queue after the arguments are gone.
    return [pdf, copies](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setCopyCount(copies);
        return true;
    };
}

namespace {

/// What a poppler tool prints; empty when it fails.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // The wait also fails when the tool could not be started or runs longer than 60 seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList pdfSheets(const QString &pdf)
{
    const QString text =
        popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (text.isEmpty())
        return {};
    // Each sheet ends with a form feed.
    QStringList sheets = text.split(QLatin1Char('\f'));
    // "a\fb\f" splits into a, b and an empty piece, which is dropped. One piece at most goes, so a
    // blank last sheet stays.
    if (!sheets.isEmpty() && sheets.constLast().trimmed().isEmpty())
        sheets.removeLast();
    return sheets;
}

QList<QList<PdfWord>> pdfWords(const QString &pdf)
{
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QList<PdfWord>> sheets;
    const QStringList pages =
        popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
            .split(QStringLiteral("<page "), Qt::SkipEmptyParts);
    // The piece before the first page tag is the head of the output, not a sheet. A page without
    // words still adds an empty list, which keeps index and sheet in step.
    for (const QString &page : pages.mid(1)) {
        QList<PdfWord> words;
        for (const QRegularExpressionMatch &m : word.globalMatch(page))
            words.append({m.captured(5),
                          QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        sheets.append(words);
    }
    return sheets;
}

QString pdfFonts(const QString &pdf) { return popplerOutput(QStringLiteral("pdffonts"), {pdf}); }

bool canReadPdf() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

} // namespace fixture
