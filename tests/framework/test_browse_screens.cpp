/*
 * Drives the two generations of browse screen against a small item table in a test database, and
 * checks button states, title sorts, row refresh, filtering, listings and language texts. A test
 * sets up the flags, rows or statement, shows the window, acts on it by a direct call or a
 * simulated click, and then reads the query's rows, its SQL and the messages the fixture
 * collected. Setup comes before show, because showing reads the permission flags, looks at the
 * hooks and opens the query. The browse hooks and the language dispatcher are shared by the tests,
 * so a test that changes either holds a guard object that resets it.
 */
#include "framework/SpeedButton.h"
#include "platform/db/Errors.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/ActionGuard.h"
#include "tests/framework/FrameworkFixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QTest>

namespace {

// Filled by position in buttonsOf and in the case table, so the order of the fields matters:
// {true, true, false, true} means that only Delete is off.
struct Buttons {
    bool novo, altera, exclui, print;
};

Buttons buttonsOf(const fw::BrowseScreen& w) {
    return {w.B_Novo->isEnabled(), w.B_Altera->isEnabled(), w.B_Exclui->isEnabled(),
            w.B_Print->isEnabled()};
}

// Uses EXPECT, so one run reports each pair that disagrees. The menu item for Print is not
// compared here; a test that needs that pair checks it itself.
void expectMenusFollowButtons(const fw::BrowseScreen& w) {
    EXPECT_EQ(w.Novo1->isEnabled(), w.B_Novo->isEnabled());
    EXPECT_EQ(w.Altera1->isEnabled(), w.B_Altera->isEnabled());
    EXPECT_EQ(w.Exclui1->isEnabled(), w.B_Exclui->isEnabled());
}

// Reads column 0 of each row, so the statement must select codigo first. The list keeps the row
// order, which is how the sort tests see a sort: {3, 2, 1} is descending by code.
QList<qlonglong> codes(db::Query& q) {
    QList<qlonglong> list;
    for (int i = 0; i < q.recordCount(); ++i)
        list << q.valueAt(i, 0).toLongLong();
    return list;
}

// Empties the browse hooks whatever a test installed.
struct HooksReset {
    // A destructor also runs when a failed ASSERT returns early from the test, so the next test
    // does not inherit a hook that refers to locals which are gone.
    ~HooksReset() { fw::browseHooks() = {}; }
};

// Puts the dispatcher back to Portuguese whatever a test did.
struct PortugueseAfterwards {
    // Other tests compare Portuguese captions such as "&Altera", so a language left behind would
    // make them fail.
    ~PortugueseAfterwards() { i18n::dispatcher().setLanguage(i18n::Portuguese); }
};

// ---- permission flags and button states ------------------------------------------------------

struct FlagCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // made of letters and digits.
    const char* name;
    // QVariant, so that a case can hold a null flag as well as a number.
    QVariant noInsert, noUpdate, noDelete;
    // False makes the test empty the table before the screen opens its query.
    bool rows;
    Buttons expected;
};

// Print has a listing to call in these cases; without one it stays off (tested below).
class BrowseFlags : public FrameworkDb, public ::testing::WithParamInterface<FlagCase> {
protected:
    // The base SetUp has to be called by hand, since this override replaces it. The listing does
    // nothing: its presence is enough to let Print come on, and no case clicks the button.
    void SetUp() override {
        FrameworkDb::SetUp();
        fw::browseHooks().listing = [](const fw::ListingRequest&) {};
    }
    HooksReset reset;
};

TEST_P(BrowseFlags, Generation5EnablesButtonsByFlagsAndRows) {
    const FlagCase& c = GetParam();
    // Flags and rows have to be in place before show, which is when the screen reads them.
    // Changing them later would leave the buttons showing the earlier state.
    setFlags(c.noInsert, c.noUpdate, c.noDelete);
    if (!c.rows)
        conn->execNative(QStringLiteral("DELETE FROM demo_item"));
    DemoBrowse5 w;
    w.show();
    // A message here means that opening went wrong, and the button states below would say nothing
    // about the flags. So the test stops and prints the text.
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    ASSERT_TRUE(w.MainTable->isOpen());
    ASSERT_TRUE(w.Q_Criterio_Filtro2->isOpen());
    const Buttons b = buttonsOf(w);
    EXPECT_EQ(b.novo, c.expected.novo);
    EXPECT_EQ(b.altera, c.expected.altera);
    EXPECT_EQ(b.exclui, c.expected.exclui);
    EXPECT_EQ(b.print, c.expected.print);
    expectMenusFollowButtons(w);
    EXPECT_EQ(w.Imprime1->isEnabled(), w.B_Print->isEnabled());
    // toInt() turns a null flag into 0, and only 1 forbids. Null gives 0 == 1, false; the flag 2
    // gives 2 == 1, also false.
    EXPECT_EQ(w.noInsert(), c.noInsert.toInt() == 1);
    EXPECT_EQ(w.noDelete(), c.noDelete.toInt() == 1);
}

// A default-constructed QVariant, which is null.
const QVariant Null;

// New depends on the insert flag alone, while Edit, Delete and Print need rows; Delete needs its
// flag as well. So an empty table gives {true, false, false, false}, and forbidding inserts on top
// of that turns off the last one, New.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseFlags,
    ::testing::Values(FlagCase{"AllAllowedWithRows", 0, 0, 0, true, {true, true, true, true}},
                      FlagCase{"AllAllowedNoRows", 0, 0, 0, false, {true, false, false, false}},
                      FlagCase{"NoInsertNoRows", 1, 0, 0, false, {false, false, false, false}},
                      FlagCase{
                          "NullFlagsCountAsZero", Null, Null, Null, true, {true, true, true, true}},
                      // NO_Update does not restrict the browse screen (the editor handles it).
                      FlagCase{"NoUpdateWithRows", 0, 1, 0, true, {true, true, true, true}},
                      // A user who may not delete never finds Delete enabled.
                      FlagCase{"NoDeleteWithRows", 0, 0, 1, true, {true, true, false, true}},
                      // A flag other than 1 does not forbid.
                      FlagCase{"TwoIsNotForbidden", 2, 0, 2, true, {true, true, true, true}}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST_F(FrameworkDb, Generation5NoDeleteDisablesDeleteEvenIfItWasEnabled) {
    setFlags(0, 0, 1);
    DemoBrowse5 w;
    // Enabled before show on purpose. If show merely left the button as it found it, Delete would
    // still be on afterwards.
    w.B_Exclui->setEnabled(true);
    w.show();
    EXPECT_FALSE(w.B_Exclui->isEnabled());
    EXPECT_FALSE(w.Exclui1->isEnabled());
    EXPECT_TRUE(w.B_Altera->isEnabled());
    // An invisible button keeps its state whatever the rows.
    w.B_Print->setButtonVisible(false);
    w.B_Print->setEnabled(false);
    w.Ativa_Desativa_Botoes();
    EXPECT_FALSE(w.B_Print->isEnabled());
    EXPECT_FALSE(w.B_Pesquisa_Principal->isButtonVisible());
}

TEST_F(FrameworkDb, Generation5ButtonsFollowDeletesOfTheLastRow) {
    DemoBrowse5 w;
    w.show();
    ASSERT_TRUE(w.B_Altera->isEnabled());
    // The demo table holds three rows, codes 1 to 3, so three removals empty the result. The
    // window is not shown again, so the buttons have to follow the query's own change.
    for (int i = 0; i < 3; ++i)
        w.MainTable->remove();
    EXPECT_FALSE(w.B_Altera->isEnabled());
    EXPECT_FALSE(w.B_Exclui->isEnabled());
    EXPECT_FALSE(w.Altera1->isEnabled());
    EXPECT_TRUE(w.B_Novo->isEnabled());
}

TEST_F(FrameworkDb, ReadingTheFlagsFailsBeforeTheMainQueryOpens) {
    DemoBrowse5 w;
    // A session whose host services are gone: the failure is reported, nothing opens.
    database->detach();
    // The window was built while the session was still attached, so the first thing to fail is
    // show itself. Exactly one message is expected: a failed reading of the flags stops the
    // opening, and no second error follows from the query.
    w.show();
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(w.MainTable->isOpen());
}

TEST_F(FrameworkDb, Generation2ShowsPermissionsOnItsButtons) {
    // Forbids insert and update and leaves delete null. Insert turns New off, but a forbidden
    // update shows as another caption on the edit button, "&Visualiza" in place of "&Altera", and
    // null counts as allowed.
    setFlags(1, 1, Null);
    DemoBrowse2 w;
    w.show();
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(w.B_Novo->isEnabled());
    EXPECT_EQ(w.B_Altera->text(), QStringLiteral("&Visualiza"));
    EXPECT_TRUE(w.B_Exclui->isEnabled());
    EXPECT_FALSE(w.B_Print->isEnabled()); // off at the start in this generation
    expectMenusFollowButtons(w);
    // Until SetMaintableFiltro names another query, the filter works on the main query, and
    // GetSQLPrincipal returns that query's text joined by line feeds.
    EXPECT_EQ(w.MainTableFiltro, w.MainTable);
    EXPECT_EQ(w.GetSQLPrincipal(), demoStatement().join('\n'));
    EXPECT_TRUE(w.Q_Item->isOpen());
    EXPECT_NE(w.findChild<QAction*>(QStringLiteral("Permisses1")), nullptr);

    // The flags are read again at the next show, so the caption goes back to "&Altera" and Delete
    // turns off in the same window.
    setFlags(0, 0, 1);
    w.hide();
    w.show();
    EXPECT_EQ(w.B_Altera->text(), QStringLiteral("&Altera"));
    EXPECT_FALSE(w.B_Exclui->isEnabled());
}

// ---- title sorts ----------------------------------------------------------------------------

TEST_F(FrameworkDb, Generation5TitleSortReplacesTheGeneratedPart) {
    DemoBrowse5 w;
    // The two marker comments divide the statement into parts. The sort may replace only what
    // follows the ORDER BY marker, so the line WHERE codigo > 0 has to survive. Starting in
    // descending order makes the change visible: 3, 2, 1 becomes 1, 3, 2.
    w.MainTable->setSql({"SELECT codigo, descricao, obs", "  FROM demo_item",
                         "/* Clausula WHERE */", " WHERE codigo > 0", "/* Clausula ORDER BY */",
                         "ORDER BY codigo DESC"});
    w.show();
    ASSERT_EQ(codes(*w.MainTable), QList<qlonglong>({3, 2, 1}));
    w.CliqueTitulo(w.DBGrid1, w.DBGrid1->columnOf(QStringLiteral("DESCRICAO")));
    // Compares the whole statement, so an extra line or a lost marker fails too. No direction is
    // written after the column, which SQL takes as ascending.
    EXPECT_EQ(
        w.MainTable->sql(),
        QStringList({"SELECT codigo, descricao, obs", "  FROM demo_item", "/* Clausula WHERE */",
                     " WHERE codigo > 0", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
    ASSERT_TRUE(w.MainTable->isOpen());
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 3, 2})); // Boi gordo, Novilha, Vaca
    // Clicking again gives the same ascending order.
    w.CliqueTitulo(w.DBGrid1, w.DBGrid1->columnOf(QStringLiteral("DESCRICAO")));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 3, 2}));
    EXPECT_TRUE(w.B_Altera->isEnabled());
}

// The user's click on a title, as the mouse gives it.
void clickTitle(ui::DBGrid* grid, const QString& field) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = grid->columnOf(field);
    ASSERT_GE(section, 0) << field.toStdString();
    // Aims at the middle of the title, away from the edges where a header starts a column resize.
    // A section at 100 that is 80 wide gives x = 100 + 80 / 2 = 140.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    // The header receives mouse events on its viewport, and the point above is in viewport
    // coordinates.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(FrameworkDb, Generation5TitleClicksOnItsGridsSortTheList) {
    DemoBrowse5 w;
    // A grid of the grid library on the main query too, and one on another query.
    auto* view = new ui::GridPanel(w.ClientArea);
    view->grid()->setColumns(demoColumns());
    view->grid()->setDataSource(w.DS_MainTable);
    // Declared after w, so it is destroyed first, while the window passed to it still exists.
    db::Query other(&w);
    other.setSql(demoStatement());
    db::DataSource otherSource;
    otherSource.setDataSet(&other);
    auto* unrelated = new ui::DBGrid(w.ClientArea);
    unrelated->setColumns(demoColumns());
    unrelated->setDataSource(&otherSource);
    // Put into the layout before show, so that both headers have a place and a size that
    // clickTitle can aim at.
    w.ClientArea->layout()->addWidget(view);
    w.ClientArea->layout()->addWidget(unrelated);
    w.show();
    other.open();
    ASSERT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 2, 3}));

    clickTitle(w.DBGrid1, QStringLiteral("DESCRICAO"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 3, 2}));
    EXPECT_EQ(w.MainTable->sql().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
    // The same title again keeps the ascending order.
    clickTitle(w.DBGrid1, QStringLiteral("DESCRICAO"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 3, 2}));

    // The library's view alternates the direction.
    clickTitle(view->grid(), QStringLiteral("CODIGO"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 2, 3}));
    clickTitle(view->grid(), QStringLiteral("CODIGO"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({3, 2, 1}));
    // Five parts of work on one statement must not pile up markers: each sort rewrites the
    // generated part in place.
    EXPECT_EQ(w.MainTable->sql().count(QStringLiteral("/* Clausula WHERE */")), 1);

    // Showing the window again does not make a click sort twice; other queries are left alone.
    w.hide();
    w.show();
    // The list stands at 3, 2, 1 here. One sort turns it to 1, 2, 3; if the second show had
    // connected the titles again, the click would sort twice and end at 3, 2, 1.
    clickTitle(view->grid(), QStringLiteral("CODIGO"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 2, 3}));
    // This grid sits in the same client area but shows another query, whose statement must not
    // gain an ORDER BY.
    clickTitle(unrelated, QStringLiteral("DESCRICAO"));
    EXPECT_EQ(other.sql(), demoStatement());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
}

// Unlike CliqueTitulo, this call writes the direction out and reverses it on the next call for the
// same column: ASC first, then DESC.
TEST_F(FrameworkDb, Generation5TableViewSortAlternates) {
    DemoBrowse5 w;
    w.show();
    const int column = w.DBGrid1->columnOf(QStringLiteral("CODIGO"));
    w.CliqueTituloCxGrid(w.DBGrid1, column);
    EXPECT_EQ(w.MainTable->sql().last(), QStringLiteral("ORDER BY \"CODIGO\" ASC"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({1, 2, 3}));
    w.CliqueTituloCxGrid(w.DBGrid1, column);
    EXPECT_EQ(w.MainTable->sql().last(), QStringLiteral("ORDER BY \"CODIGO\" DESC"));
    EXPECT_EQ(codes(*w.MainTable), QList<qlonglong>({3, 2, 1}));
    EXPECT_EQ(w.MainTable->sql().count(QStringLiteral("/* Clausula WHERE */")), 1);
}

TEST_F(FrameworkDb, FailingSortLeavesTheQueryClosedAndTheCursorBack) {
    DemoBrowse5 w;
    // A compound statement can only be sorted by one of its columns.
    w.MainTable->setSql({"SELECT codigo, descricao, obs FROM demo_item WHERE codigo = 1",
                         "UNION ALL",
                         "SELECT codigo, descricao, obs FROM demo_item WHERE codigo = 2"});
    QList<ui::GridColumn> columns = demoColumns();
    // The statement itself is valid, so the screen opens normally. The unknown name first reaches
    // the database in the ORDER BY that the sort adds for column 2.
    columns[2].fieldName = QStringLiteral("NAO_EXISTE");
    w.DBGrid1->setColumns(columns);
    w.show();
    ASSERT_TRUE(w.MainTable->isOpen());
    // The guard catches the exception, reports it as a message and returns false, so the test can
    // go on to look at the state left behind.
    const bool ran = ui::guard([&] { w.CliqueTitulo(w.DBGrid1, 2); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(w.MainTable->isOpen());
    // The failed ORDER BY stays in the statement; only the query is closed.
    EXPECT_EQ(w.MainTable->sql().last(), QStringLiteral("ORDER BY \"NAO_EXISTE\""));
    // An override cursor applies to the whole application until it is restored, so it must be
    // taken off on the throwing path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameworkDb, Generation2SortAscendingDescendingAscending) {
    DemoBrowse2 w;
    w.show();
    const int column = w.DBGrid1->columnOf(QStringLiteral("CODIGO"));
    // The row order after each of three clicks on the same title; the third one shows that the
    // direction goes round and does not stay descending.
    const QList<QList<qlonglong>> expected = {{1, 2, 3}, {3, 2, 1}, {1, 2, 3}};
    for (const auto& order : expected) {
        w.OnCliqueTitulo(w.DBGrid1, column);
        ASSERT_TRUE(w.Q_Item->isOpen());
        EXPECT_EQ(codes(*w.Q_Item), order);
    }
    // After the third, ascending click the remembered order is just the quoted column, with no
    // direction word.
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CODIGO\""));
    // This generation sorts from outside, with the statement as a subquery. A single marker after
    // three clicks shows that the order part is replaced and not added again.
    EXPECT_TRUE(w.Q_Item->sqlText().startsWith(QStringLiteral("SELECT * FROM (")));
    EXPECT_EQ(w.Q_Item->sql().count(QStringLiteral("/* Clausula ORDER BY */")), 1);

    // Takes only a grid and a column, yet the screen's remembered order changes as well. A new
    // column starts ascending.
    OrdenaPorColuna(w.DBGrid1, w.DBGrid1->columnOf(QStringLiteral("DESCRICAO")));
    EXPECT_EQ(w.Q_Item->sql().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
    EXPECT_EQ(codes(*w.Q_Item), QList<qlonglong>({1, 3, 2}));
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"DESCRICAO\""));
}

TEST_F(FrameworkDb, Generation2SortOfAnotherQueryLeavesTheLastOrderAlone) {
    DemoBrowse2 w;
    db::Query other(&w, QStringLiteral("Q_Outra"));
    other.setSql(demoStatement());
    // From here GetSQLPrincipal answers with the text of other, while the grid still shows Q_Item.
    // The remembered order belongs to the filter's query, so sorting Q_Item must leave it empty.
    w.SetMaintableFiltro(&other);
    w.show();
    EXPECT_EQ(w.GetSQLPrincipal(), other.sqlText());
    w.OnCliqueTitulo(w.DBGrid1, 0); // the grid shows Q_Item, which is not MainTableFiltro
    EXPECT_TRUE(w.ULTIMO_ORDER_BY_Filtro.isEmpty());
}

// ---- refreshing a row -----------------------------------------------------------------------

TEST_F(FrameworkDb, AtualizaValueFieldsRefreshesWithoutWriting) {
    DemoBrowse2 w;
    w.show();
    // Rows count from 0, so this is the second row, code 2.
    w.Q_Item->moveTo(1);
    ASSERT_EQ(w.Q_Item->fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
    // Changes the row behind the query's back, so the copy it holds is out of date until the
    // refresh.
    conn->execNative(
        QStringLiteral("UPDATE demo_item SET descricao = 'Vaca magra' WHERE codigo = 2"));
    // A modify statement that would fail if anything ran it.
    const QStringList failing = {QStringLiteral("UPDATE tabela_que_nao_existe SET x = 1")};
    w.Upd_Item->modifySql = failing;
    w.AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(w.Q_Item->fieldByName(QStringLiteral("DESCRICAO")).asString(),
              QStringLiteral("Vaca magra"));
    // The new value must arrive without leaving the row in edit or queued as a change, since a
    // later save would otherwise write back what was only read.
    EXPECT_EQ(w.Q_Item->state(), db::DataSetState::Browse);
    EXPECT_FALSE(w.Q_Item->updatesPending());
    EXPECT_EQ(w.Upd_Item->modifySql, failing);
    EXPECT_EQ(w.Q_Item->recNo(), 1);

    // A refused key column name puts the statement back too.
    EXPECT_THROW(w.AtualizaValueFields(QStringLiteral("codigo = codigo --")), db::DatabaseError);
    EXPECT_EQ(w.Upd_Item->modifySql, failing);
}

TEST_F(FrameworkDb, AtualizaValueFieldsOfAVanishedRowChangesNothing) {
    DemoBrowse2 w;
    w.show();
    conn->execNative(QStringLiteral("DELETE FROM demo_item WHERE codigo = 1"));
    // The cursor is on the first row, code 1, which was just deleted through the connection. There
    // is nothing to read back, so the old values stay and no change is queued.
    w.AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(w.Q_Item->fieldByName(QStringLiteral("DESCRICAO")).asString(),
              QStringLiteral("Boi gordo"));
    EXPECT_FALSE(w.Q_Item->updatesPending());
}

// ---- the filter and listing seams -----------------------------------------------------------

class FakeCriteriaDialog : public fw::CriteriaFilterDialog {
public:
    // Builds a criteria table that lives in memory. Cached updates hold the posted rows back, and
    // the update object's three statements are only SQL comments, so nothing in them could write a
    // row.
    explicit FakeCriteriaDialog(const QStringList& statement) {
        upd.modifySql = upd.insertSql = upd.deleteSql = {QStringLiteral("/* memória */")};
        table.setSql(statement);
        table.setCachedUpdates(true);
        table.setUpdateObject(&upd);
    }
    // Points to a member, so it is valid only as long as the dialog itself.
    QWidget* window() override { return &widget; }
    db::Query& criteriaTable() override { return table; }
    // Passes the call to run, which a test has to set first: calling an empty std::function
    // throws.
    bool Filtro(db::Query& main) override { return run(table, main); }

    QWidget widget;
    // Declared before table, which is given a pointer to it, so that table is destroyed first.
    db::UpdateSql upd;
    db::Query table;
    // Plays the user: it may change the criteria, and it returns true for OK and false for Cancel.
    std::function<bool(db::Query&, db::Query&)> run;
};

// Moves the query's cursor and leaves it on the last row. Values are trimmed, so padding does not
// count in the comparison.
QStringList campos(db::Query& q) {
    QStringList list;
    for (int i = 0; i < q.recordCount(); ++i) {
        q.moveTo(i);
        list << q.fieldByName(QStringLiteral("campo")).asString().trimmed();
    }
    return list;
}

// Adds one complete criterion, "E campo = 2". Only the column name varies, because that is what
// campos reads back.
void appendCriterion(db::Query& q, const QString& campo) {
    q.append();
    q.fieldByName(QStringLiteral("conector")).setValue(QStringLiteral("E"));
    q.fieldByName(QStringLiteral("campo")).setValue(campo);
    q.fieldByName(QStringLiteral("operador")).setValue(QStringLiteral("="));
    q.fieldByName(QStringLiteral("valor1")).setValue(QStringLiteral("2"));
    q.post();
}

TEST_F(FrameworkDb, Generation5FilterCopiesCriteriaBothWaysOnlyOnOk) {
    HooksReset reset;
    DemoBrowse5 w;
    QStringList seenByDialog;
    bool answer = true;
    QWidget* openDialog = nullptr;
    // Called at each click, so every opening gets a new dialog, and the returned pointer hands it
    // to the screen. It is built on the screen's own criteria statement, so both tables have the
    // same columns when rows are copied.
    fw::browseHooks().criteriaFilter = [&](QWidget* owner) {
        EXPECT_EQ(owner, &w);
        auto d = std::make_unique<FakeCriteriaDialog>(w.Q_Criterio_Filtro2->sql());
        // Keeps a raw pointer because d itself is moved out by the return. The lambda is stored
        // inside that same dialog, so the pointer cannot outlive it.
        d->run = [&, dialog = d.get()](db::Query& criteria, db::Query& main) {
            EXPECT_EQ(&main, w.MainTable);
            // F_FiltroGlobal2 names the dialog's window only while it is open; after the click the
            // test finds it null.
            openDialog = w.F_FiltroGlobal2;
            EXPECT_EQ(openDialog, dialog->window());
            seenByDialog = campos(criteria);
            // The name counts the rows already there. The first click sees none and adds CAMPO0,
            // the second sees CAMPO0 and adds CAMPO1, and the third adds CAMPO2, which is dropped
            // with Cancel.
            appendCriterion(criteria, QStringLiteral("CAMPO%1").arg(seenByDialog.size()));
            return answer;
        };
        return d;
    };
    w.show();
    ASSERT_EQ(campos(*w.Q_Criterio_Filtro2), QStringList());
    w.B_Filtro->click();
    EXPECT_TRUE(seenByDialog.isEmpty());
    EXPECT_EQ(campos(*w.Q_Criterio_Filtro2), QStringList({"CAMPO0"}));
    EXPECT_TRUE(w.F_FiltroGlobal2.isNull());

    w.B_Filtro->click();
    EXPECT_EQ(seenByDialog, QStringList({"CAMPO0"}));
    EXPECT_EQ(campos(*w.Q_Criterio_Filtro2), QStringList({"CAMPO0", "CAMPO1"}));

    answer = false; // Cancel: the screen's criteria stay as they were
    w.B_Filtro->click();
    EXPECT_EQ(seenByDialog, QStringList({"CAMPO0", "CAMPO1"}));
    EXPECT_EQ(campos(*w.Q_Criterio_Filtro2), QStringList({"CAMPO0", "CAMPO1"}));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();

    // Nothing reached the database; closing the window forgets the criteria.
    w.close();
    EXPECT_FALSE(w.Q_Criterio_Filtro2->isOpen());
}

TEST_F(FrameworkDb, Generation2FilterStoresAndReopensOnlyOnANewStatement) {
    HooksReset reset;
    DemoBrowse2 w;
    fw::StatementFilterRequest seen;
    fw::StatementFilterResult reply;
    // Captures reply by reference, so each step below sets the next answer simply by editing it,
    // and keeps the request in seen for checking.
    fw::browseHooks().statementFilter = [&](db::Query& target,
                                            const fw::StatementFilterRequest& request) {
        EXPECT_EQ(&target, w.Q_Item);
        seen = request;
        return reply;
    };
    w.show();
    int opens = 0;
    // Connected after show, so the first opening is not counted and opens starts at 0 for the
    // clicks.
    QObject::connect(w.Q_Item, &db::Query::opened, &w, [&] { ++opens; });

    // The same statement but for letter case: nothing stored, nothing reopened.
    reply.sql = w.Q_Item->sqlText().toUpper();
    reply.criteria = QStringLiteral("ignored");
    w.B_Filtro->click();
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.initialSql, w.GetSQLPrincipal());
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(w.GetCriterioFiltro().isEmpty());

    // A really different statement this time. The parameter minimo = 2 leaves codes 2 and 3 of the
    // three rows, and the screen has to set it before it reopens.
    reply.sql = demoStatement().join('\n') + QStringLiteral("\n WHERE codigo >= :minimo");
    reply.params = {{QStringLiteral("minimo"), db::FieldKind::Integer, 2}};
    reply.criteria = QStringLiteral("Código >= 2");
    reply.orderBy = QStringLiteral("\"CODIGO\"");
    reply.extraCondition = QStringLiteral("not stored by the button");
    w.B_Filtro->click();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(codes(*w.Q_Item), QList<qlonglong>({2, 3}));
    EXPECT_EQ(w.GetCriterioFiltro(), QStringLiteral("Código >= 2"));
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CODIGO\""));
    // The button stores the criteria and the order but not the extra condition, though the reply
    // carried one.
    EXPECT_TRUE(w.ULTIMA_CONDICAO_EXTRA.isEmpty());

    reply.sql = demoStatement().join('\n') + QStringLiteral("\n WHERE codigo = 3");
    // The new statement has no :minimo, so the old parameter must not come along.
    reply.params.clear();
    reply.extraCondition = QStringLiteral("codigo = 3");
    // Uses the same hook without a visible dialog. The condition travels in the request together
    // with the criteria text stored by the last click, and this path does keep the extra
    // condition.
    w.AplicaFiltro(QStringLiteral("codigo = 3"));
    EXPECT_FALSE(seen.visible);
    EXPECT_EQ(seen.extraCondition, QStringLiteral("codigo = 3"));
    EXPECT_EQ(seen.criteria, QStringLiteral("Código >= 2"));
    EXPECT_EQ(w.ULTIMA_CONDICAO_EXTRA, QStringLiteral("codigo = 3"));
    EXPECT_EQ(codes(*w.Q_Item), QList<qlonglong>({3}));
}

// Filter and Print have nothing to call until the filter dialogs and the listings install their
// hooks: the buttons, their menu items and Ctrl+F stay off, and come on once the hooks are in.
TEST_F(FrameworkDb, FilterAndPrintStayOffUntilTheirHooksAreInstalled) {
    HooksReset reset;
    DemoBrowse5 w5;
    DemoBrowse2 w2;
    w5.show();
    w2.show();
    for (fw::BrowseScreen* w : std::initializer_list<fw::BrowseScreen*>{&w5, &w2}) {
        EXPECT_FALSE(w->B_Filtro->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(w->Filtro1->isEnabled());
        EXPECT_FALSE(w->B_Print->isEnabled());
        EXPECT_FALSE(w->Imprime1->isEnabled());
    }

    int criteria = 0, statements = 0;
    // Returns a null dialog: the click has nothing to open, and the test only counts that the hook
    // was reached.
    fw::browseHooks().criteriaFilter = [&](QWidget*) {
        ++criteria;
        return std::unique_ptr<fw::CriteriaFilterDialog>();
    };
    // Answers with the statement unchanged, so the call is counted but gives the screen nothing
    // new to open.
    fw::browseHooks().statementFilter = [&](db::Query& target, const fw::StatementFilterRequest&) {
        ++statements;
        return fw::StatementFilterResult{target.sqlText(), {}, {}, {}, {}};
    };
    fw::browseHooks().listing = [](const fw::ListingRequest&) {};
    // Installing a hook does not touch a window already on screen; the buttons are set again at
    // the next show.
    for (QWidget* w : std::initializer_list<QWidget*>{&w5, &w2}) {
        w->hide();
        w->show();
    }
    EXPECT_TRUE(w5.B_Filtro->isEnabled());
    EXPECT_TRUE(w5.Filtro1->isEnabled());
    EXPECT_TRUE(w5.B_Print->isEnabled());
    EXPECT_TRUE(w5.Imprime1->isEnabled());
    EXPECT_TRUE(w2.B_Filtro->isEnabled());
    EXPECT_FALSE(w2.B_Print->isEnabled()); // this generation's screen switches it on itself

    // Qt runs a shortcut only in the active window, and w2 was shown last, so w5 has to be
    // activated before Ctrl+F is sent.
    w5.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w5));
    QTest::keyClick(w5.DBGrid1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(criteria, 1);
    w2.B_Filtro->click();
    EXPECT_EQ(statements, 1);

    // Taken away again: the next show switches them off.
    fw::browseHooks() = {};
    w5.hide();
    w5.show();
    EXPECT_FALSE(w5.B_Filtro->isEnabled());
    EXPECT_FALSE(w5.B_Print->isEnabled());
    QTest::keyClick(w5.DBGrid1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(criteria, 1);
}

TEST_F(FrameworkDb, ListingsNeedAGridAndCarryTheTranslatedTitle) {
    HooksReset reset;
    PortugueseAfterwards portuguese;
    QList<fw::ListingRequest> requests;
    // Copies each request, since the reference is good only during the call.
    fw::browseHooks().listing = [&](const fw::ListingRequest& r) { requests << r; };
    DemoBrowse5 w5;
    DemoBrowse2 w2;
    w5.show();
    w2.show();
    // The button is on because a hook exists, but without a grid there is nothing to list, so the
    // click must not reach the hook.
    w5.B_Print->click();
    EXPECT_TRUE(requests.isEmpty()); // none of Grid, cxGridTV, cxGridBandTV set

    w5.cxGridTV = w5.DBGrid1;
    w5.B_Print->click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].report, fw::ListingRequest::Report::Listagem5);
    EXPECT_EQ(requests[0].source, w5.DBGrid1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Listagem Itens"));

    i18n::dispatcher().setLanguage(i18n::English);
    w5.B_Print->click();
    w2.Grid = w2.DBGrid1;
    // Switched on by hand, because this generation keeps Print off at show even with a listing
    // installed.
    w2.B_Print->setEnabled(true);
    w2.B_Print->click();
    ASSERT_EQ(requests.size(), 3);
    // Only the generation 5 title follows the language. Under English it becomes "ReportItens",
    // while the generation 2 request below still says "Listagem Itens".
    EXPECT_EQ(requests[1].title, QStringLiteral("ReportItens"));
    EXPECT_EQ(requests[2].report, fw::ListingRequest::Report::Listagem);
    EXPECT_EQ(requests[2].title, QStringLiteral("Listagem Itens"));
}

TEST_F(FrameworkDb, BrowseTextsSwitchLanguageAtRunTime) {
    PortugueseAfterwards portuguese;
    DemoBrowse5 w;
    w.show();
    struct Row {
        // The object name by which the button or menu item is found in the window.
        const char* name;
        const char* pt;
        const char* es;
        const char* en;
    };
    const Row rows[] = {{"B_Novo", "&Novo", "&Nuevo", "&New"},
                        {"Altera1", "&Altera", "&Edita", "&Edit"},
                        {"B_Exclui", "&Exclui", "&Borra", "&Delete"},
                        {"B_Localiza", "&Localiza", "En&contra", "&Find"},
                        {"Filtro1", "&Filtro", "&Filtro", "&Filter"},
                        {"B_Print", "&Imprime", "&Imprime", "&Print"},
                        {"Sair1", "&Sair", "&Salir", "E&xit"}};
    // Reads the text as a Qt property, so one lookup serves both buttons and menu actions. A name
    // that is not found gives "<missing>", which fails the comparison and does not crash.
    auto textOf = [&](const char* name) {
        QObject* o = w.findChild<QObject*>(QLatin1String(name));
        return o ? o->property("text").toString() : QStringLiteral("<missing>");
    };
    // Portuguese comes last so that the way back is tested too. The window stays open throughout,
    // so the texts have to change in place.
    for (int language : {i18n::Spanish, i18n::English, i18n::Portuguese}) {
        ASSERT_TRUE(i18n::dispatcher().setLanguage(language));
        for (const Row& r : rows) {
            const char* expected = language == i18n::Spanish   ? r.es
                                   : language == i18n::English ? r.en
                                                               : r.pt;
            EXPECT_EQ(textOf(r.name), QString::fromUtf8(expected)) << r.name << " " << language;
        }
    }
}

} // namespace
