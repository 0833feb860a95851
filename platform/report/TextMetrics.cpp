/*
 * Measures and wraps text against one shared image of 96 dots to the inch, so that line heights
 * and wrap widths are in the same report units and can be combined into a box height.
 */
#include "platform/report/TextMetrics.h"

#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace report {

namespace {

// A paint device of exactly 96 dots to the inch.
const QPaintDevice& unitDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 96 / 0.0254 is about 3779.5, rounded to 3780 dots per metre, or 96.01 to the inch.
        const int dotsPerMeter = qRound(kUnitsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

double lineHeight(const QFont& font) {
    return QFontMetricsF(font, &unitDevice()).lineSpacing();
}

QStringList wrapText(const QString& text, const QFont& font, double width) {
    QStringList lines;
    QString normalised = text;
    // The pair goes first; replacing the single \r earlier would turn each \r\n into two breaks.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, &unitDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1.0, width));
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    // Trailing blank lines add no height, but one line stays: "a\n\n" gives one line, and an empty
    // text gives one empty line.
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace report
