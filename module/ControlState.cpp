/*
 * Switches form controls between an editable and a read-only state, at three scopes. HabilitaCampo
 * handles one control through a table keyed by exact class, setting its read-only flag, tab order
 * and look. HabilitaControles walks a container recursively and sets only the read-only or the
 * enabled state. HabilitaDiferimento turns one control on or off by a flag, which it may look up
 * in the database, and zeroes the bound field when off.
 */
#include "module/ControlState.h"

#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Look.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <vector>

namespace {

// How a control is put into the editable or the read-only state.
enum class ReadOnlyTab { Leaves, Stays, Untouched };
// With Leaves the tab order follows the editable state both ways; with Stays the control is put in
// when editable but not taken out when read-only; Untouched leaves the focus policy alone.
struct FieldRule {
    bool touchEnabled = true; // editable also enables it
    ReadOnlyTab tab = ReadOnlyTab::Leaves;
};

// Taking a control out leaves it click focus, so the text of a read-only field can still be
// reached with the mouse. A control that already has the wanted state keeps its policy unchanged.
void setInTabOrder(QWidget* w, bool on) {
    const Qt::FocusPolicy p = w->focusPolicy();
    if (on && !(p & Qt::TabFocus))
        w->setFocusPolicy(p == Qt::NoFocus ? Qt::StrongFocus : Qt::FocusPolicy(p | Qt::TabFocus));
    else if (!on && (p & Qt::TabFocus))
        w->setFocusPolicy(Qt::ClickFocus);
}

// The read-only setter is not shared by a common base class, hence one cast per kind; a widget of
// no listed kind is left as it is.
void setWritable(QWidget* w, bool writable) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(!writable);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(!writable);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->setReadOnly(!writable);
    else if (auto* c = qobject_cast<ui::DBComboBox*>(w))
        c->setReadOnly(!writable);
    else if (auto* l = qobject_cast<ui::DBLookupComboBox*>(w))
        l->setReadOnly(!writable);
}

// The kinds HabilitaCampo knows, by exact class.
const std::vector<std::pair<const QMetaObject*, FieldRule>>& fieldRules() {
    static const std::vector<std::pair<const QMetaObject*, FieldRule>> rules = {
        {&QLineEdit::staticMetaObject, {}},
        {&ui::DBEdit::staticMetaObject, {}},
        {&QPlainTextEdit::staticMetaObject, {true, ReadOnlyTab::Stays}},
        {&ui::DBMemo::staticMetaObject, {true, ReadOnlyTab::Stays}},
        {&ui::DateEdit::staticMetaObject, {}},
        {&ui::DBDateEdit::staticMetaObject, {}},
        {&ui::DBLookupComboBox::staticMetaObject, {}},
        {&ui::DBComboBox::staticMetaObject, {}},
        {&ui::DBToolDateEdit::staticMetaObject, {}},
        {&ui::DBCalcEdit::staticMetaObject, {}},
        {&ui::DBStyledMemo::staticMetaObject, {false, ReadOnlyTab::Untouched}},
    };
    return rules;
}

// Compares meta-object addresses, so a subclass with its own Q_OBJECT does not match its base's
// entry, and HabilitaCampo then does nothing to it. The pointer returned stays valid because the
// table is static.
const FieldRule* fieldRuleFor(const QWidget* control) {
    for (const auto& [meta, rule] : fieldRules())
        if (control->metaObject() == meta)
            return &rule;
    return nullptr;
}

// Line edits that are masked or numeric count among the "other" text edits.
bool isPlainTextEdit(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    // A masked edit or a TNumEdit fails here and falls through to isOtherTextEdit, so
    // HabilitaControles disables it instead of making it read-only.
    return e && e->inputMask().isEmpty() && !w->inherits("TNumEdit");
}

bool isOtherTextEdit(QWidget* w) {
    // Accepts every line edit, plain ones included, so callers must ask isPlainTextEdit first.
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<ui::DBToolDateEdit*>(w) ||
           qobject_cast<ui::DBCalcEdit*>(w);
}

bool isEnabledControl(QWidget* w) {
    return qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w) ||
           qobject_cast<ui::DBRadioGroup*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<ui::DateEdit*>(w) || qobject_cast<ui::DBDateEdit*>(w) ||
           qobject_cast<ui::DBLookupComboBox*>(w) || qobject_cast<QTableView*>(w) ||
           qobject_cast<ui::DBSpinEdit*>(w);
}

// Controls whose child widgets are their own parts (the line edit of a spin box, the viewport
// of a memo or grid), not controls of the screen.
bool isCompositeControl(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w);
}

QList<QWidget*> childControls(QWidget* container) {
    QList<QWidget*> list;
    // Direct children only; a dialog parented to the container is a window of its own and is left
    // out.
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            list.append(w);
    return list;
}

} // namespace

void HabilitaCampo(QWidget* control, bool editable) {
    if (!control)
        return;
    const FieldRule* rule = fieldRuleFor(control);
    if (!rule)
        return;
    // Works one way: a read-only field is not disabled here, and one disabled elsewhere is enabled
    // again when it becomes editable.
    if (editable && rule->touchEnabled)
        control->setEnabled(true);
    setWritable(control, editable);
    if (rule->tab == ReadOnlyTab::Leaves || (editable && rule->tab == ReadOnlyTab::Stays))
        setInTabOrder(control, editable);
    ui::setLook(control, editable ? ui::Look::Editable : ui::Look::ReadOnly);
}

void HabilitaControles(QWidget* container, bool editable) {
    if (!container)
        return;
    for (QWidget* child : childControls(container)) {
        // Children are handled before the child itself, which is still tested below because a
        // container can also be one of the kinds to enable or disable.
        if (!isCompositeControl(child) && !childControls(child).isEmpty())
            HabilitaControles(child, editable);
        if (isPlainTextEdit(child))
            setWritable(child, editable);
        else if (isOtherTextEdit(child) || isEnabledControl(child))
            child->setEnabled(editable);
    }
}

void HabilitaDiferimento(const QString& code, QWidget* control, int flag) {
    // Flag -1 asks for the value stored for the code. With an empty code it stays -1 and ends in
    // the disabled branch, as any flag but 1 does. The control must not be null.
    if (flag == -1 && !code.isEmpty()) {
        const QVariant deferral = BuscaCampo(QStringLiteral("Korva_fis.Situacao_Tributaria"),
                                             QStringLiteral("diferimento"),
                                             QStringLiteral("codigo_situacao_tributaria"), code);
        // Stays false for a null value, so null and non-numeric text both throw, before the
        // control or its field is touched.
        bool ok = false;
        const qint64 value = deferral.isNull() ? 0 : deferral.toLongLong(&ok);
        if (!ok)
            throw db::DatabaseError(
                deferral.isNull()
                    ? QStringLiteral("Could not convert variant of type (Null) into type (Integer)")
                    : QStringLiteral("'%1' is not a valid integer value").arg(deferral.toString()));
        flag = int(value);
    }
    if (flag == 1) {
        control->setEnabled(true);
        ui::setLook(control, ui::Look::Editable);
        return;
    }
    control->setEnabled(false);
    // Writes 0 into the bound field on every call that ends here, not only when the control was
    // enabled before. A control without a link, or whose link has no field, is just disabled.
    if (auto* link = control->findChild<ui::FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
        if (db::Field* f = link->field())
            f->setValue(0);
    ui::setLook(control, ui::Look::ReadOnly);
}
