#pragma once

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

/// Whether pdftotext (poppler-utils) is there to read sheets back.
bool canReadPdf();

} // namespace fixture
