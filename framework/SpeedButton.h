#pragma once

#include <QToolButton>

class QAction;

namespace fw {

// The flat tool-bar button of the windows (picture above the caption). Its own class, so that
// routines which act on exactly this kind of control (view-only mode of the record editors)
// can tell it from other buttons. A button placed in a tool bar is shown and hidden through
// setButtonVisible, which keeps the tool bar's own item in step.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    // Visible as designed (whether or not its window is on the screen).
    bool isButtonVisible() const;
    void setButtonVisible(bool on);

    // The tool bar's item holding the button, when it sits in a tool bar.
    QAction* toolBarAction = nullptr;
};

} // namespace fw
