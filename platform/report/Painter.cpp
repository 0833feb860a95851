/*
 * Turns laid-out pages into drawing calls, on a painter the caller supplies, in a PDF file or on a
 * printer. File and printer output share one loop that asks the document for page after page, so
 * layout runs while painting and its exceptions surface here. Page 1 is fetched before the painter
 * begins, because the device needs its paper and orientation by then. Printing with and without
 * the dialog differ in how the printer is chosen, then share the same job and failure message.
 */
#include "platform/report/Painter.h"

#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

// Empty until a setup is installed; an empty function means the system's default printer.
PrinterSetup& installedSetup() {
    static PrinterSetup setup;
    return setup;
}

// The paper is the report's, the same for each page, while the orientation is the page's own.
// Margins are zero because item positions already count from the paper's corner.
QPageLayout layoutOf(const Document& doc, const Page& page) {
    return QPageLayout(QPageSize(doc.report().page.paper),
                       page.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                 : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0));
}

void drawCheck(QPainter& p, const PageItem& item) {
    p.setPen(QPen(item.color, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(item.rect);
    if (!item.checked)
        return;
    // The tick is inset by a fifth on each side: in a box of 10 by 10 at the origin it runs from
    // (2, 5) down to (4.4, 8) and up to (8, 2). The brush is still off, so the open path is
    // stroked and not filled.
    const QRectF r = item.rect.adjusted(item.rect.width() * 0.2, item.rect.height() * 0.2,
                                        -item.rect.width() * 0.2, -item.rect.height() * 0.2);
    QPainterPath tick;
    tick.moveTo(r.left(), r.center().y());
    tick.lineTo(r.left() + r.width() * 0.4, r.bottom());
    tick.lineTo(r.right(), r.top());
    p.setPen(QPen(item.color, 1.2));
    p.drawPath(tick);
}

// Draws the pages with a painter already begun on a paged device (printer or PDF writer).
template <typename Device> void paintAll(Document& doc, Device& device, QPainter& painter) {
    const double scale = device.resolution() / kUnitsPerInch;
    for (int n = 1; const Page* page = doc.page(n); ++n) {
        if (n > 1) {
            const QPageLayout layout = layoutOf(doc, *page);
            // A new layout applies from the next newPage, so it is set first. Page 1 skips both
            // steps: its layout was set before the painter began, and the device already starts on
            // a page.
            if (!layout.isEquivalentTo(device.pageLayout()))
                device.setPageLayout(layout);
            device.newPage();
        }
        paintPage(painter, *page, scale);
    }
}

} // namespace

void paintPage(QPainter& p, const Page& page, double scale) {
    p.save();
    p.scale(scale, scale);
    // Fonts are in points on the device; under the scale they must come out in units.
    const double fontFactor = kUnitsPerInch / p.device()->logicalDpiY();
    QFont lastFont;
    bool haveFont = false;
    QColor lastColor;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (!haveFont || !(item.font == lastFont)) {
                lastFont = item.font;
                QFont deviceFont = item.font;
                // A 12 point font at 1200 dpi is 200 device pixels high. The factor kUnitsPerInch
                // / 1200 cancels the painter's scale of 1200 / kUnitsPerInch, so it stays 200.
                deviceFont.setPointSizeF(item.font.pointSizeF() * fontFactor);
                p.setFont(deviceFont);
                haveFont = true;
            }
            if (item.color != lastColor || p.pen().style() == Qt::NoPen) {
                p.setPen(item.color);
                lastColor = item.color;
            }
            p.drawText(item.rect, item.flags, item.text);
            break;
        case PageItem::Kind::Fill:
            p.fillRect(item.rect, item.color);
            break;
        case PageItem::Kind::Line: {
            p.setPen(QPen(item.color, item.penWidth));
            // The pen now has this line's colour and width; an invalid colour here makes the next
            // text set its own pen again.
            lastColor = QColor();
            const double y = item.rect.center().y();
            p.drawLine(QPointF(item.rect.left(), y), QPointF(item.rect.right(), y));
            break;
        }
        case PageItem::Kind::Frame:
            p.setPen(QPen(item.color, item.penWidth));
            p.setBrush(Qt::NoBrush);
            lastColor = QColor();
            p.drawRect(item.rect);
            break;
        case PageItem::Kind::Picture:
            p.drawImage(item.rect, item.picture);
            break;
        case PageItem::Kind::Check:
            drawCheck(p, item);
            lastColor = QColor();
            break;
        }
    }
    p.restore();
}

bool writePdf(Document& doc, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool painted = false;
    try {
        QPdfWriter writer(&file);
        writer.setTitle(doc.report().title);
        writer.setCreator(QStringLiteral("KORVA - Sistemas Corporativos"));
        writer.setPageLayout(layoutOf(doc, *doc.page(1)));
        QPainter painter;
        if (painter.begin(&writer)) {
            try {
                paintAll(doc, writer, painter);
            } catch (...) {
                // Ends painting before the writer is destroyed; the outer handler then removes the
                // partial file.
                painter.end();
                throw;
            }
            painted = painter.end();
        }
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
    file.close();
    // Closing flushes what is still buffered, so the error is read after it. When only the painter
    // failed, the reason stays empty and cannotWriteFileText adds no second line.
    if (!painted || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.remove();
        return false;
    }
    return true;
}

bool printTo(Document& doc, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDocName(doc.report().title);
    printer.setPageLayout(layoutOf(doc, *doc.page(1)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    try {
        paintAll(doc, printer, painter);
    } catch (...) {
        painter.end();
        throw;
    }
    return painter.end();
}

namespace {

bool printAndTell(Document& doc, QPrinter& printer, QWidget* parent) {
    if (printTo(doc, printer))
        return true;
    ui::messageBox(printerFailedText(printer.printerName()), ui::MsgKind::Error, ui::MsgButtons::Ok,
                   parent);
    return false;
}

} // namespace

bool printWithDialog(Document& doc, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // Opens the dialog with page 1's paper and orientation. printTo sets the same layout again
    // afterwards, so both come from the report whatever was picked in the dialog.
    printer.setPageLayout(layoutOf(doc, *doc.page(1)));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ui::execModal(&dialog) != QDialog::Accepted)
        return false;
    return printAndTell(doc, printer, parent);
}

bool printDirect(Document& doc, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // An installed setup takes over entirely: the default printer is not looked up, and the
    // warning about a missing one is not shown.
    if (const PrinterSetup& setup = installedSetup()) {
        setup(printer);
    } else {
        const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        if (chosen.isNull()) {
            ui::messageBox(noPrinterText(), ui::MsgKind::Warning, ui::MsgButtons::Ok, parent);
            return false;
        }
        printer.setPrinterName(chosen.printerName());
    }
    return printAndTell(doc, printer, parent);
}

PrinterSetup setPrinterSetup(PrinterSetup setup) {
    // Moving out leaves the stored function unspecified, so it is assigned at once. Passing the
    // returned value back restores the earlier choice.
    PrinterSetup previous = std::move(installedSetup());
    installedSetup() = std::move(setup);
    return previous;
}

QString cannotWriteFileText(const QString& path, const QString& reason) {
    QString text = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

QString noPrinterText() {
    return QStringLiteral("Nenhuma impressora está instalada: o relatório não foi impresso.");
}

QString printerFailedText(const QString& printer) {
    return printer.isEmpty()
               ? QStringLiteral("Não foi possível imprimir o relatório.")
               : QStringLiteral("Não foi possível imprimir o relatório na impressora \"%1\".")
                     .arg(printer);
}

} // namespace report
