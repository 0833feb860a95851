// Editable and read-only looks of edit controls: HabilitaCampo acts on exact kinds only,
// HabilitaControles walks a container depth first.
#include "module/ControlState.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/NumEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Q_OBJECT gives the subclass a class name of its own, which a test for the exact kind can tell
// from DBEdit. In a .cpp file it needs the moc include at the end.
class DerivedDBEdit : public ui::DBEdit {
    Q_OBJECT
public:
    using ui::DBEdit::DBEdit;
};

namespace {

// Finds the read-only state of a control whatever its kind. qobject_cast also accepts subclasses,
// so a DBEdit is answered by the QLineEdit branch; the two combo kinds have their own read-only
// flag.
bool isWritable(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return !m->isReadOnly();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return !s->isReadOnly();
    if (auto* c = qobject_cast<ui::DBComboBox*>(w))
        return !c->isReadOnly();
    if (auto* l = qobject_cast<ui::DBLookupComboBox*>(w))
        return !l->isReadOnly();
    // An unknown kind fails the test instead of passing for read-only.
    ADD_FAILURE() << "no writable state for " << w->metaObject()->className();
    return false;
}

// Tests the Tab bit alone: StrongFocus contains it, ClickFocus does not.
bool inTabOrder(QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// One kind of control and the two points in which kinds differ.
struct KindCase {
    const char* name;
    std::function<QWidget*()> make;
    // True for the memo kinds, which stay reachable with Tab while read-only.
    bool readOnlyKeepsTabStop;
    // False for DBStyledMemo: making it editable does not enable it again if it was disabled.
    bool editableEnables;
};

class HabilitaCampoKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(HabilitaCampoKinds, SwitchesBetweenTheTwoLooksWithoutDisabling) {
    const KindCase& c = GetParam();
    std::unique_ptr<QWidget> w(c.make());

    HabilitaCampo(w.get(), false);
    EXPECT_FALSE(isWritable(w.get()));
    EXPECT_TRUE(w->isEnabled()) << "read-only never disables";
    EXPECT_EQ(ui::lookOf(w.get()), ui::Look::ReadOnly);
    EXPECT_EQ(ui::backgroundOf(w.get()), ui::menuColor());
    if (c.readOnlyKeepsTabStop) {
        EXPECT_TRUE(inTabOrder(w.get()));
    } else if (std::string(c.name) != "DBStyledMemo") {
        EXPECT_FALSE(inTabOrder(w.get()));
    }

    // Disabled on purpose, so the next call shows whether making the field editable also enables
    // it.
    w->setEnabled(false);
    HabilitaCampo(w.get(), true);
    EXPECT_TRUE(isWritable(w.get()));
    EXPECT_EQ(w->isEnabled(), c.editableEnables);
    EXPECT_EQ(ui::lookOf(w.get()), ui::Look::Editable);
    EXPECT_EQ(ui::backgroundOf(w.get()), ui::windowColor());
    if (c.editableEnables) {
        EXPECT_TRUE(inTabOrder(w.get()));
    }
}

// Returns a factory and not a widget: the parameters are built at registration, while a widget
// needs a running QApplication.
template <typename T> std::function<QWidget*()> make() {
    return [] { return new T; };
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, HabilitaCampoKinds,
    ::testing::Values(KindCase{"QLineEdit", make<QLineEdit>(), false, true},
                      KindCase{"DBEdit", make<ui::DBEdit>(), false, true},
                      KindCase{"QPlainTextEdit", make<QPlainTextEdit>(), true, true},
                      KindCase{"DBMemo", make<ui::DBMemo>(), true, true},
                      KindCase{"DateEdit", make<ui::DateEdit>(), false, true},
                      KindCase{"DBDateEdit", make<ui::DBDateEdit>(), false, true},
                      KindCase{"DBLookupComboBox", make<ui::DBLookupComboBox>(), false, true},
                      KindCase{"DBComboBox", make<ui::DBComboBox>(), false, true},
                      KindCase{"DBToolDateEdit", make<ui::DBToolDateEdit>(), false, true},
                      KindCase{"DBCalcEdit", make<ui::DBCalcEdit>(), false, true},
                      KindCase{"DBStyledMemo", make<ui::DBStyledMemo>(), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// None of the four is an exact match: a numeric edit, a subclass of DBEdit, a check box and a spin
// edit. Enabled state, focus policy and look must stay as they were.
TEST(HabilitaCampo, LeavesSubclassesAndOtherKindsAlone) {
    TNumEdit numeric;
    DerivedDBEdit derived;
    QCheckBox check;
    ui::DBSpinEdit spin;
    for (QWidget* w : std::initializer_list<QWidget*>{&numeric, &derived, &check, &spin}) {
        const Qt::FocusPolicy policy = w->focusPolicy();
        HabilitaCampo(w, false);
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
        EXPECT_EQ(w->focusPolicy(), policy) << w->metaObject()->className();
        EXPECT_EQ(ui::lookOf(w), ui::Look::Editable) << w->metaObject()->className();
    }
    EXPECT_FALSE(numeric.isReadOnly());
    EXPECT_FALSE(derived.isReadOnly());
    EXPECT_FALSE(spin.isReadOnly());
}

// A panel holding a group box with a check box, text edits, a memo, a numeric edit, a button,
// a spin edit, a plain combo and a label.
struct Panel {
    // Declared first because the other members use it as their parent while they are constructed.
    // As a value it also deletes them all with the struct.
    QWidget panel;
    QGroupBox* group = new QGroupBox(&panel);
    QCheckBox* check = new QCheckBox(group);
    ui::DBEdit* edit = new ui::DBEdit(&panel);
    // Placed inside the group box so that the walk has to descend one level to reach it.
    DerivedDBEdit* derived = new DerivedDBEdit(group);
    QLineEdit* masked = new QLineEdit(&panel);
    TNumEdit* numeric = new TNumEdit(&panel);
    ui::DBMemo* memo = new ui::DBMemo(&panel);
    QPushButton* button = new QPushButton(&panel);
    QToolButton* speed = new QToolButton(group);
    ui::DBSpinEdit* spin = new ui::DBSpinEdit(&panel);
    ui::DBDateEdit* date = new ui::DBDateEdit(group);
    ui::DBRadioGroup* radios = new ui::DBRadioGroup(&panel);
    QComboBox* combo = new QComboBox(&panel);
    ui::DBTimeEdit* time = new ui::DBTimeEdit(&panel);
    QLabel* label = new QLabel(&panel);
    Panel() {
        // The mask is what sets this edit apart: with one, the control is disabled instead of
        // being made read-only.
        masked->setInputMask("99/99/9999");
        radios->setItems({"A", "B"});
    }
};

TEST(HabilitaControles, DisablesNestedControlsAndMakesTextEditsReadOnly) {
    Panel p;
    HabilitaControles(&p.panel, false);

    // Qt disables children together with their parent, but the group box itself stays enabled, as
    // checked below. The check box was therefore reached on its own.
    EXPECT_FALSE(p.check->isEnabled()) << "check box inside a group box inside the panel";
    EXPECT_TRUE(p.edit->isReadOnly());
    EXPECT_TRUE(p.edit->isEnabled()) << "a text edit is made read-only, never disabled";
    EXPECT_TRUE(p.derived->isReadOnly()) << "subclasses of the text edit count";
    EXPECT_TRUE(p.derived->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{p.masked, p.numeric, p.memo, p.button,
                                                      p.speed, p.spin, p.date, p.radios})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Both are line edits, yet they get the other treatment: disabled, with the read-only flag
    // untouched.
    EXPECT_FALSE(p.masked->isReadOnly());
    EXPECT_FALSE(p.numeric->isReadOnly());
    for (QWidget* w : std::initializer_list<QWidget*>{p.group, p.combo, p.time, p.label})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className() << " is left alone";

    // The way back must undo both treatments, the read-only flag and the disabling.
    HabilitaControles(&p.panel, true);
    EXPECT_TRUE(p.check->isEnabled());
    EXPECT_FALSE(p.edit->isReadOnly());
    for (QWidget* w : std::initializer_list<QWidget*>{p.masked, p.numeric, p.memo, p.button,
                                                      p.speed, p.spin, p.date, p.radios})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST(HabilitaControles, DoesNotReachIntoTheInnerPartsOfAControl) {
    QWidget panel;
    auto* date = new ui::DBDateEdit(&panel);
    HabilitaControles(&panel, false);
    // The line edit is a child widget of the date edit, so a walk without a stop at controls would
    // find it and make it read-only.
    auto* inner = date->findChild<QLineEdit*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(date->isEnabled());
    EXPECT_FALSE(inner->isReadOnly()) << "the date edit's own line edit is not a control";
}

} // namespace

#include "test_control_state.moc"
