#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

namespace fixture {

/// A printer dialog answered with OK, printing copies of each sheet to a PDF file.
std::function<bool(QPrinter *)> printToPdf(const QString &pdf, int copies = 1);

/// The text of each sheet of a printed PDF file, as pdftotext lays it out;
/// empty when the file cannot be read.
QStringList pdfSheets(const QString &pdf);

/// One word of a printed sheet as pdftotext -bbox gives it, in points from the sheet's top left.
struct PdfWord {
    QString text;
    QRectF box;
};

/// The words of each sheet of a printed PDF file, in reading order.
QList<QList<PdfWord>> pdfWords(const QString &pdf);

/// What pdffonts tells of the fonts a printed PDF file holds; empty when it cannot be read.
QString pdfFonts(const QString &pdf);

/// Whether pdftotext (poppler-utils) is there to read sheets back.
bool canReadPdf();

} // namespace fixture
