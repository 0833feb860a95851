// The multi-select search on both engines: ticked rows come back in the list's order, a single
// row gives all its columns, the active-flag boxes narrow the list and colour it, and ticks stay
// in the dialog.
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5Report.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each test gets an empty database with its own lote table, and the dialog reaches it through the
// adopted session. Steps queued on the runner with then() run while Open() shows the dialog, so
// they must be queued before the call. The members are destroyed in reverse order: the dialog goes
// first, while the database and the session still exist.
class PesquisaReport : public ::testing::Test {
protected:
    void SetUp() override {
        session = testdb::openEmpty();
        session->execNative("CREATE TABLE lote (codigo NUMERIC(10) PRIMARY KEY, "
                            "nome VARCHAR(40), ativo NUMERIC(1))");
        // Codes follow the position from 1, so the active rows A, C and D have the codes 1, 3 and
        // 4, and the inactive B and E have 2 and 5.
        const QList<std::pair<QString, int>> rows{
            {"Lote A", 1}, {"Lote B", 0}, {"Lote C", 1}, {"Lote D", 1}, {"Lote E", 0}};
        for (int i = 0; i < rows.size(); ++i)
            session->exec("INSERT INTO lote (codigo, nome, ativo) VALUES (:c, :n, :a)",
                          {{"c", i + 1}, {"n", rows[i].first}, {"a", rows[i].second}});
        database.setDatabaseName("Data_Base");
        database.adopt(session.get());
    }
    void TearDown() override {
        // The dialog and its query are still alive here, so the open data sets are closed before
        // the connection is taken away from the database.
        database.closeDataSets();
        database.detach();
    }
    void multiSelect(const QString& sql) {
        // Needed before every call, because Open() puts this record back to its reset values.
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    }
    // Ticks a row as a click on its box does.
    void tick(int row) {
        QAbstractItemModel* m = dialog.DBGrid1->model();
        // A failed ASSERT leaves only this helper; the step that called it goes on.
        ASSERT_TRUE(m->setData(m->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
    QStringList listed() {
        QStringList names;
        // Column 2, counted from 0, is nome in kTicks, so this helper only suits statements that
        // select SEL and codigo first.
        for (int r = 0; r < dialog.Query->recordCount(); ++r)
            names << dialog.Query->valueAt(r, 2).toString();
        return names;
    }

    std::unique_ptr<db::Connection> session;
    db::Database database{nullptr, QStringLiteral("Database1")};
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
    TF_PesquisaGlobal5Report dialog;
};

// SEL is a constant 0 and not a column of the table: it only gives the grid a place for the tick
// boxes.
const QString kTicks =
    QStringLiteral("SELECT 0 SEL, codigo, nome, ativo FROM lote ORDER BY codigo");

TEST_F(PesquisaReport, TickedRowsComeBackInTheListsOrder) {
    multiSelect(kTicks);
    runner.then([&](QWidget*) {
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.pnlAtivo->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        // Only the active rows at first; SEL and the flag are no fields to search by.
        EXPECT_EQ(listed(), QStringList({"Lote A", "Lote C", "Lote D"}));
        EXPECT_EQ(dialog.ComboBox1->findText("SEL", Qt::MatchFixedString), -1);
        EXPECT_EQ(dialog.ComboBox1->findText("ATIVO", Qt::MatchFixedString), -1);
        EXPECT_EQ(dialog.DBGrid1->columns().value(0).caption, QString());
        // Row numbers refer to the narrowed list, where 0, 1 and 2 are Lote A, C and D. They are
        // ticked out of order on purpose: the answer must still be 1, 3, 4.
        tick(2);
        tick(0);
        tick(1);
        dialog.B_OK->click();
    });
    const std::optional<QStringList> result = dialog.Open();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList({"1", "3", "4"}));
    // The record is back to its reset values; nothing reached the table.
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
    EXPECT_FALSE(dialog.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_EQ(dialog.parametrosPesquisa.ResultField, QVariant(1));
    EXPECT_EQ(session->scalar("SELECT COUNT(*) FROM lote").toInt(), 5);
}

// No step is queued, so nothing in the test ticks the row or presses OK. The answer holds every
// column as text, starting with the untouched SEL, "0", instead of the single result field a
// ticked row gives.
TEST_F(PesquisaReport, ASingleRowGivesAllItsColumnsTickedOrNot) {
    multiSelect("SELECT 0 SEL, codigo, nome, ativo FROM lote WHERE codigo = 3");
    const std::optional<QStringList> result = dialog.Open(); // chosen at once when shown
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList({"0", "3", "Lote C", "1"}));
}

TEST_F(PesquisaReport, BothBoxesUntickedAsksForOneAndKeepsTheList) {
    multiSelect(kTicks);
    // Result fields count from 0 here: 1, the reset value, gave codigo in the first test, and 2
    // gives nome.
    dialog.parametrosPesquisa.ResultField = 2;
    runner.then([&](QWidget*) {
        dialog.chkInativos->click(); // both: every row, the inactive ones in red
        EXPECT_EQ(listed(), QStringList({"Lote A", "Lote B", "Lote C", "Lote D", "Lote E"}));
        EXPECT_FALSE(dialog.rowInRed(0));
        EXPECT_TRUE(dialog.rowInRed(1));
        EXPECT_TRUE(dialog.rowInRed(4));
        dialog.chkAtivos->click(); // only the inactive ones
        EXPECT_EQ(listed(), QStringList({"Lote B", "Lote E"}));
        dialog.chkInativos->click(); // neither
        EXPECT_EQ(messages.texts(),
                  QStringList({"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"}));
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Information);
        EXPECT_EQ(listed(), QStringList({"Lote B", "Lote E"})) << "the list stays as it was";
        // Both boxes are off at this point, so the two clicks bring back the full list of five.
        dialog.chkAtivos->click();
        dialog.chkInativos->click();
        ASSERT_EQ(dialog.Query->recordCount(), 5);
        // moveTo counts from 0 and recNo from 1, so this row is record 3 in the check below.
        dialog.Query->moveTo(2);
        // Select all ticks five rows and the first inversion clears them. Ticking row 3 marks Lote
        // D alone, and the second inversion leaves every row but D: A, B, C and E.
        dialog.b_SelecionarTodos->click();
        dialog.b_InverterSelecao->click();
        tick(3);
        dialog.b_InverterSelecao->click();
        EXPECT_EQ(dialog.Query->recNo(), 3) << "back on the row that was current";
        dialog.B_OK->click();
    });
    const std::optional<QStringList> result = dialog.Open();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList({"Lote A", "Lote B", "Lote C", "Lote E"}));
}

TEST_F(PesquisaReport, WithoutAFlagColumnNoPanelAndNoRedAndCancelGivesNothing) {
    dialog.parametrosPesquisa.Sql = "SELECT codigo, nome FROM lote ORDER BY codigo";
    runner.then([&](QWidget*) {
        EXPECT_FALSE(dialog.pnlAtivo->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.Query->recordCount(), 5);
        for (int r = 0; r < 5; ++r)
            EXPECT_FALSE(dialog.rowInRed(r));
        dialog.B_Cancela->click();
    });
    // A cancel gives an empty optional, which a caller can tell from an answer with an empty list.
    EXPECT_FALSE(dialog.Open());

    // Single selection: every column of the chosen row.
    dialog.parametrosPesquisa.Sql = "SELECT codigo, nome FROM lote ORDER BY codigo";
    // The statement had to be set again above, since the record does not carry over from one call
    // to the next. Row 1 is the second one, code 2.
    runner.then([&](QWidget*) {
        dialog.Query->moveTo(1);
        dialog.B_OK->click();
    });
    const std::optional<QStringList> result = dialog.Open();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList({"2", "Lote B"}));
}

} // namespace
