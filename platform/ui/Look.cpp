/*
 * Stores an edit control's look on the control itself, as its palette colours plus a dynamic
 * property, so lookOf and backgroundOf read back what setLook or setBackground last painted.
 */
#include "platform/ui/Look.h"

#include <QPalette>
#include <QWidget>

namespace ui {

QColor windowColor() {
    return QColor(Qt::white);
}
QColor menuColor() {
    return QColor(0xF0, 0xF0, 0xF0);
}
QColor buttonFaceColor() {
    return QColor(0xF0, 0xF0, 0xF0);
}

void setBackground(QWidget* control, const QColor& colour) {
    QPalette p = control->palette();
    // Base paints edits, combos and views; Window paints labels and plain widgets.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, colour);
        p.setColor(group, QPalette::Window, colour);
    }
    control->setPalette(p);
    // Exact white counts as editable and every other colour as read-only, so a pale yellow
    // background makes lookOf return ReadOnly.
    control->setProperty("korvaReadOnlyLook", colour != windowColor());
}

void setLook(QWidget* control, Look look) {
    setBackground(control, look == Look::Editable ? windowColor() : menuColor());
}

Look lookOf(const QWidget* control) {
    return control->property("korvaReadOnlyLook").toBool() ? Look::ReadOnly : Look::Editable;
}

QColor backgroundOf(const QWidget* control) {
    return control->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace ui
