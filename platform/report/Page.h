#pragma once

// A laid-out page: what each element printed, where, in report units from the paper's top-left
// corner. The screen, the printer and PDF files draw the same pages.

#include "platform/report/Report.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

struct PageItem {
    enum class Kind : quint8 { Text, Fill, Line, Frame, Picture, Check };
    Kind kind = Kind::Text;
    bool checked = false;
    int flags = 0; // Qt::Alignment of a text; the lines of a growing text are already broken
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    QImage picture;
    QString name; // the element that printed it
    double penWidth = 1;
};

struct Page {
    int number = 0;
    QSizeF size; // the paper, in units
    Orientation orientation = Orientation::Portrait;
    std::vector<PageItem> items;

    // The texts printed on the page, in the order they were laid out.
    QStringList texts() const;
    // The items an element printed (by its name).
    std::vector<const PageItem*> itemsOf(const QString& name) const;
    const PageItem* firstOf(const QString& name) const;
};

} // namespace report
