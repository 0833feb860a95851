/*
 * Sets up a preview window that opens maximised at page width, and forwards both Execute overloads
 * to the base window's preview.
 */
#include "framework/report/Preview.h"

TF_Preview::TF_Preview(QWidget* owner) : report::PreviewWindow(owner) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setInitialZoom(PageWidth);
    setWindowState(Qt::WindowMaximized);
}

int TF_Preview::Execute(report::Report& Report) {
    return preview(Report);
}

int TF_Preview::Execute(report::Report& setup, std::vector<report::Page> pages) {
    return preview(setup, std::move(pages));
}
