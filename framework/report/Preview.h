#pragma once

#include "platform/report/PreviewWindow.h"

// The preview window of designed reports ("Visualização"): maximised, the page width in view
// at the start.
class TF_Preview : public report::PreviewWindow {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* owner = nullptr);
    // Shows the report modally; returns the modal result.
    int Execute(report::Report& Report);
    // Shows pages a report laid out itself; `setup` gives the paper and the title.
    int Execute(report::Report& setup, std::vector<report::Page> pages);
};
