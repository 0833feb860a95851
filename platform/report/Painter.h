#pragma once

// Drawing laid-out pages on a screen, a printer or a PDF file: the same pages, the same text
// positions, vector text in PDF files.

#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

class Document;
struct Page;

// Draws a page. The painter's origin is the paper's top-left corner; `scale` device pixels make
// one report unit.
void paintPage(QPainter& painter, const Page& page, double scale);

// Writes every page to a PDF file. False, with the reason in `error`, when the file cannot be
// written; nothing is left behind then. Layout failures propagate (the file is removed).
bool writePdf(Document& doc, const QString& path, QString* error = nullptr);

// Prints every page on a printer already chosen. False when the printer cannot be opened.
bool printTo(Document& doc, QPrinter& printer);

// The print dialog, shown through the modal runner, then the pages. False when the user
// cancels, or when the printer fails (the user is told).
bool printWithDialog(Document& doc, QWidget* parent);
// Straight to the default printer without asking. False when there is no printer or it fails
// (the user is told).
bool printDirect(Document& doc, QWidget* parent);

// The choice of printer for jobs sent without a dialog. By default the system's default
// printer; an installed setup replaces the choice (tests send the job to a file). Returns the
// setup it replaces.
using PrinterSetup = std::function<void(QPrinter&)>;
PrinterSetup setPrinterSetup(PrinterSetup setup);

// The texts the user is told.
QString cannotWriteFileText(const QString& path, const QString& reason);
QString noPrinterText();
QString printerFailedText(const QString& printer);

} // namespace report
