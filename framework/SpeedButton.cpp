/*
 * Sets up the flat button and routes its visibility through the tool bar's action when there is
 * one, otherwise through the widget itself.
 */
#include "framework/SpeedButton.h"

#include <QAction>

namespace fw {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus);
}

bool SpeedButton::isButtonVisible() const {
    if (toolBarAction)
        return toolBarAction->isVisible();
    // isVisible() would also be false while a parent window is not shown.
    return !isHidden();
}

void SpeedButton::setButtonVisible(bool on) {
    if (toolBarAction)
        toolBarAction->setVisible(on);
    else
        setVisible(on);
}

} // namespace fw
