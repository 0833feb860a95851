/*
 * Sends key presses to windows built on the form bases and checks what Enter and the closing keys
 * do in each, then checks captions, sizes and named elements. A Base value in a parameter table is
 * turned into a real window by makeBase, and buildKeyWindow fills it with probe controls bound to
 * two open queries. The window must be shown and active before a key is sent, since the checks
 * depend on keyboard focus. For Enter, checkEnter focuses one probe, presses the key and compares
 * focus, column or text with the table's expectation.
 */
#include "framework/BaseForms.h"
#include "framework/SpeedButton.h"
#include "tests/framework/FrameworkFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// The assertion returns from this helper only, so a caller carries on even when the window did not
// become active.
void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A window of one of the bases with one control of each kind the Enter rule tells apart.
struct KeyWindow {
    std::unique_ptr<fw::FormBase> window;
    // This and the other raw pointers are children of the window and are deleted with it.
    QLineEdit* edit1 = nullptr;
    ui::DBGrid* dataGrid = nullptr;
    QPlainTextEdit* memo = nullptr;
    ui::GridPanel* libraryGrid = nullptr;
    QLineEdit* edit2 = nullptr;
    // Each grid has its own query and source, so moving the current record in one does not move
    // the other.
    std::unique_ptr<db::Query> q1, q2;
    std::unique_ptr<db::DataSource> s1, s2;
};

enum class Base { Single, Single5, Entry5, Entry2, Detail5, Detail2 };

// The tables hold only an enum value, and the widget is created inside the running test. The two
// entry bases are represented by the demo browse screens, the others are created directly.
std::unique_ptr<fw::FormBase> makeBase(Base base) {
    switch (base) {
    case Base::Single:
        return std::make_unique<TF_Single_Form>();
    case Base::Single5:
        return std::make_unique<TF_Single_Form5>();
    case Base::Entry5:
        return std::make_unique<DemoBrowse5>();
    case Base::Entry2:
        return std::make_unique<DemoBrowse2>();
    case Base::Detail5:
        return std::make_unique<TF_DetailGrid5>();
    case Base::Detail2:
        return std::make_unique<TF_DetailGrid2>();
    }
    return nullptr;
}

std::unique_ptr<db::Query> openItems() {
    auto q = std::make_unique<db::Query>();
    q->setSql(demoStatement());
    q->open();
    return q;
}

KeyWindow buildKeyWindow(Base base) {
    KeyWindow k;
    k.window = makeBase(base);
    QWidget* area = k.window->ClientArea;
    // The demo browse screens already have a layout and a grid; put the probes after them.
    auto* box = new QWidget(area);
    // A widget can have only one layout, so one is added only where the base has none.
    if (!area->layout())
        new QVBoxLayout(area);
    area->layout()->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    k.q1 = openItems();
    k.q2 = openItems();
    k.s1 = std::make_unique<db::DataSource>();
    k.s1->setDataSet(k.q1.get());
    k.s2 = std::make_unique<db::DataSource>();
    k.s2->setDataSet(k.q2.get());

    // The probes are created in the order they should be tabbed through: edit1, data grid, memo,
    // library grid, edit2. The line edit check relies on the data grid following edit1, and edit2
    // gives the library grid a probe to move on to.
    k.edit1 = new QLineEdit(box);
    k.dataGrid = new ui::DBGrid(box);
    k.dataGrid->setColumns(demoColumns());
    k.dataGrid->setDataSource(k.s1.get());
    k.memo = new QPlainTextEdit(box);
    k.libraryGrid = new ui::GridPanel(box);
    k.libraryGrid->grid()->setColumns(demoColumns());
    k.libraryGrid->grid()->setDataSource(k.s2.get());
    k.edit2 = new QLineEdit(box);
    // The list type is spelled out because the probes are pointers to different classes and no
    // common type can be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{k.edit1, k.dataGrid, k.memo, k.libraryGrid, k.edit2})
        layout->addWidget(w);
    return k;
}

// MoveOn means focus leaves the control; the other three keep it there. NextColumn and Stays read
// the grid's current column, so they may be used only for a grid.
enum class Expect { MoveOn, NextColumn, NewLine, Stays };

struct EnterCase {
    const char* name;
    Base base;
    // The tables fill these by position, so changing their order changes what each row means. The
    // last one is for the line edit.
    Expect dataGrid, memo, libraryGrid, other;
};

class EnterKey : public FrameworkDb, public ::testing::WithParamInterface<EnterCase> {};

void checkEnter(KeyWindow& k, QWidget* target, ui::DBGrid* grid, Expect expect) {
    target->setFocus();
    // Starting in the last column tells the outcomes apart. With three columns the start is column
    // 2: NextColumn must wrap to 0, while Stays and MoveOn must leave it at 2.
    const int lastColumn = grid ? grid->model()->columnCount() - 1 : -1;
    if (grid)
        grid->setCurrentIndex(grid->model()->index(0, lastColumn));
    QTest::keyClick(target, Qt::Key_Return);
    // Asks the window for its own focus widget rather than the application for the global one.
    QWidget* focused = k.window->focusWidget();
    switch (expect) {
    case Expect::MoveOn:
        // Only leaving the control is checked here; where focus lands is checked by the caller for
        // the line edit.
        EXPECT_NE(focused, target);
        if (grid) {
            EXPECT_EQ(grid->currentIndex().column(), lastColumn);
        }
        break;
    case Expect::NextColumn:
        EXPECT_EQ(focused, target);
        EXPECT_EQ(grid->currentIndex().column(), 0); // wrapped from the last column
        break;
    case Expect::NewLine:
        EXPECT_EQ(focused, target);
        EXPECT_TRUE(k.memo->toPlainText().contains('\n'));
        break;
    case Expect::Stays:
        EXPECT_EQ(focused, target);
        EXPECT_EQ(grid->currentIndex().column(), lastColumn);
        break;
    }
}

// One window serves all four parts, and each part sets its own focus first. The traces name the
// control in a failure message.
TEST_P(EnterKey, FollowsTheBasesRule) {
    const EnterCase& c = GetParam();
    KeyWindow k = buildKeyWindow(c.base);
    showActive(k.window.get());
    {
        SCOPED_TRACE("data grid");
        checkEnter(k, k.dataGrid, k.dataGrid, c.dataGrid);
    }
    {
        SCOPED_TRACE("memo");
        // Starting empty means that a line break found afterwards came from this Enter.
        k.memo->clear();
        checkEnter(k, k.memo, nullptr, c.memo);
        // Moving on must also consume the key, so the memo may not gain a line as focus leaves it.
        if (c.memo == Expect::MoveOn) {
            EXPECT_FALSE(k.memo->toPlainText().contains('\n'));
        }
    }
    {
        SCOPED_TRACE("grid of the grid library");
        checkEnter(k, k.libraryGrid->grid(), k.libraryGrid->grid(), c.libraryGrid);
    }
    {
        SCOPED_TRACE("line edit");
        checkEnter(k, k.edit1, nullptr, c.other);
        if (c.other == Expect::MoveOn) { // the next control in tab order
            EXPECT_EQ(k.window->focusWidget(), k.dataGrid);
        }
    }
}

using E = Expect;
// The plain data grid gives up focus only in EntryGrid2, and the library grid keeps it only in
// Single_Form5. The memo moves on in Single_Form and EntryGrid2 and takes a new line in the rest.
// The line edit moves on in every row.
INSTANTIATE_TEST_SUITE_P(
    Bases, EnterKey,
    ::testing::Values(
        EnterCase{"Single_Form", Base::Single, E::NextColumn, E::MoveOn, E::MoveOn, E::MoveOn},
        EnterCase{"Single_Form5", Base::Single5, E::NextColumn, E::NewLine, E::Stays, E::MoveOn},
        // Without key preview a memo keeps its Enter: the window never sees it.
        EnterCase{"EntryGrid5", Base::Entry5, E::NextColumn, E::NewLine, E::MoveOn, E::MoveOn},
        EnterCase{"EntryGrid2", Base::Entry2, E::MoveOn, E::MoveOn, E::MoveOn, E::MoveOn},
        EnterCase{"DetailGrid5", Base::Detail5, E::NextColumn, E::NewLine, E::MoveOn, E::MoveOn},
        EnterCase{"DetailGrid2", Base::Detail2, E::NextColumn, E::NewLine, E::MoveOn, E::MoveOn}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

struct CloseKeyCase {
    const char* name;
    Base base;
    // Holds key and modifiers in one value, so a plain Escape and Alt+F4 fit the same table.
    QKeyCombination key;
    bool closes;
};

class CloseKeys : public FrameworkDb, public ::testing::WithParamInterface<CloseKeyCase> {};

TEST_P(CloseKeys, CloseTheWindowFromAnyControl) {
    const CloseKeyCase& c = GetParam();
    KeyWindow k = buildKeyWindow(c.base);
    showActive(k.window.get());
    // The key goes to the last probe, not to the window itself, so closing depends on the key
    // getting past a focused line edit.
    k.edit2->setFocus();
    QTest::keyClick(k.edit2, c.key.key(), c.key.keyboardModifiers());
    EXPECT_EQ(k.window->isVisible(), !c.closes);
}

// In the single and detail bases Esc closes the window. In EntryGrid5 Esc must leave it open, and
// Alt+F4 closes it.
INSTANTIATE_TEST_SUITE_P(
    Bases, CloseKeys,
    ::testing::Values(CloseKeyCase{"Single_Form_Esc", Base::Single, Qt::Key_Escape, true},
                      CloseKeyCase{"Single_Form5_Esc", Base::Single5, Qt::Key_Escape, true},
                      CloseKeyCase{"DetailGrid5_Esc", Base::Detail5, Qt::Key_Escape, true},
                      CloseKeyCase{"DetailGrid2_Esc", Base::Detail2, Qt::Key_Escape, true},
                      CloseKeyCase{"EntryGrid5_Esc", Base::Entry5, Qt::Key_Escape, false},
                      CloseKeyCase{"EntryGrid5_AltF4", Base::Entry5, Qt::ALT | Qt::Key_F4, true},
                      CloseKeyCase{"EntryGrid2_AltF4", Base::Entry2, Qt::ALT | Qt::Key_F4, true}),
    [](const ::testing::TestParamInfo<CloseKeyCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(FrameworkDb, EscEndsAModalSingleFormWithCancel) {
    TF_Single_Form5 form;
    bool closedByEsc = false;
    // Queued first because execModal blocks until the form closes. The flag is read right after
    // the key, so it shows that Esc itself closed the form; it stays false if the step ends early.
    runner.then([&](QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
        closedByEsc = !w->isVisible();
    });
    EXPECT_EQ(ui::execModal(&form), ui::mrCancel);
    EXPECT_TRUE(closedByEsc);
}

TEST(BaseForms, LayoutAndNamedElements) {
    TF_Single_Form single;
    TF_Single_Form5 single5;
    TF_Global_Form5 global5;
    EXPECT_EQ(single.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Cerra la pantalla"));
    EXPECT_EQ(single.Sair1->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(single5.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(single5.Sair1->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(single5.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(single5.B_Sair->size(), QSize(70, 26));
    // All three forms must have each of these elements under its object name; the streamed name
    // tells which one was not found.
    for (QWidget* w : std::initializer_list<QWidget*>{&single, &single5, &global5})
        for (const char* name : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel"})
            EXPECT_NE(w->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(single.findChild<QObject*>(QStringLiteral("Panel_Separator_1")), nullptr);
    EXPECT_NE(single5.findChild<QObject*>(QStringLiteral("Panel_Separator_1")), nullptr);
    // The lookup by object name must give the very menu the member points to, not just one with
    // the same name.
    EXPECT_EQ(single5.findChild<QMenu*>(QStringLiteral("PopupMenu3")), single5.PopupMenu3);
    EXPECT_EQ(single5.border(), fw::FormBase::Border::Sizeable);
    EXPECT_EQ(global5.border(), fw::FormBase::Border::Fixed);
}

} // namespace
