// A fault at every statement of the ICMS group's and the ICMS item's save: after each failure
// the tables are as they were, the editor is still open with what the user typed and one
// message was shown; then the save goes through. And the item's save refuses to overwrite what
// another user saved meanwhile.
#include "framework/RowLock.h"
#include "framework/SpeedButton.h"
#include "platform/ui/DataControls.h"
#include "tests/icms/IcmsFixture.h"
#include "tests/support/FaultSweep.h"

#include <QPushButton>
#include <cstdio>

namespace {

// Both tables are compared in each sweep, so a group save that leaves a stray change in the items
// is noticed too.
const QStringList kIcmsTables = {QStringLiteral("KORVA_VEN.GRUPO_ICMS"),
                                 QStringLiteral("KORVA_VEN.ITEM_GRUPO_ICMS")};

void print(const char* what, const testdb::SweepFigures& f) {
    std::printf("[ figures  ] %s: %llu statements, %llu faults\n", what,
                static_cast<unsigned long long>(f.statements),
                static_cast<unsigned long long>(f.faults));
}

class IcmsSaveFaults : public IcmsDb {
protected:
    // Checks the state after the fault at statement k: tables equal to the dump taken beforehand,
    // editor still open, transaction ended and a single message shown.
    void expectNothingWritten(quint64 k, const QString& before, QWidget& editor) {
        // Adds the statement number to failure output, since the same checks run once per fault.
        SCOPED_TRACE(QStringLiteral("fault at statement %1").arg(k).toStdString());
        EXPECT_EQ(testdb::dump(*conn, kIcmsTables), before);
        EXPECT_TRUE(editor.isVisible());
        // A transaction left open here would be carried into the next attempt of the sweep.
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
        // Emptied so that the next fault can again expect exactly one message.
        messages.clear();
    }
};

TEST_F(IcmsSaveFaults, GroupSaveIsAllOrNothing) {
    const QString before = testdb::dump(*conn, kIcmsTables);
    testdb::SweepFigures figures;
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        ASSERT_TRUE(type(g.DBEdit2, "Grupo alterado"));
        // The sweep clicks save again and again, failing one statement further each time, and
        // calls the second function after each failure. It ends with the attempt that goes
        // through, so the editor is closed afterwards.
        figures = testdb::sweepFaults(
            *conn, [&] { g.B_Grava->click(); },
            [&](quint64 k) {
                expectNothingWritten(k, before, g);
                // The typed text must survive each failure, because the next attempt saves it
                // without typing it again.
                EXPECT_EQ(g.DBEdit2->text(), "Grupo alterado");
            });
        EXPECT_FALSE(g.isVisible());
    });
    print("ICMS group save", figures);
    EXPECT_GE(figures.faults, 3u);
    // Equal figures mean that each statement of the save had its turn at failing. The lower bound
    // of 3 guards against a sweep that met hardly any statements.
    EXPECT_EQ(figures.faults, figures.statements);
    // Messages were cleared after each fault, so one found here would come from the successful
    // save.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 20"),
              "Grupo alterado");
}

TEST_F(IcmsSaveFaults, ItemSaveIsAllOrNothing) {
    const QString before = testdb::dump(*conn, kIcmsTables);
    testdb::SweepFigures figures;
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        ASSERT_TRUE(type(e.DBEdit5, "11,5"));
        figures = testdb::sweepFaults(
            *conn, [&] { e.B_Grava->click(); },
            [&](quint64 k) {
                expectNothingWritten(k, before, e);
                // The field shows the typed "11,5" with two decimals, and keeps it after a failed
                // save.
                EXPECT_EQ(e.DBEdit5->text(), "11,50");
            });
        EXPECT_FALSE(e.isVisible());
    });
    print("ICMS item save", figures);
    EXPECT_GE(figures.faults, 3u);
    EXPECT_EQ(figures.faults, figures.statements);
    EXPECT_DOUBLE_EQ(
        scalar(
            "SELECT ALIQUOTA FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
            .toDouble(),
        11.5);
}

TEST_F(IcmsSaveFaults, NewItemSaveIsAllOrNothing) {
    const QString before = testdb::dump(*conn, kIcmsTables);
    testdb::SweepFigures figures;
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        // The callback is registered before the click on b_adiciona below, because that click
        // opens the editor and runs it.
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            type(e.DBEdit4, "MS");
            type(e.DBEdit1, "1");
            type(e.DBEdit3, "000");
            type(e.DBEdit5, "7");
            figures = testdb::sweepFaults(
                *conn, [&] { e.B_Grava->click(); },
                [&](quint64 k) {
                    expectNothingWritten(k, before, e);
                    EXPECT_EQ(e.DBEdit4->text(), "MS");
                });
            EXPECT_FALSE(e.isVisible());
        });
        g.b_adiciona->click();
    });
    print("ICMS new item save", figures);
    EXPECT_GE(figures.faults, 3u);
    // The insert was attempted several times; a count of 1 shows that no failed attempt left a row
    // behind.
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", "DESTINO = 'MS'"), 1);
}

// Two workstations: another user changes item 4 while it is open here.
TEST_F(IcmsSaveFaults, ItemSaveRefusesToOverwriteAnotherUsersChange) {
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        ASSERT_TRUE(type(e.DBEdit5, "11,5"));
        // A second connection to the same database plays the other workstation. Its update runs
        // outside a transaction opened here, so it takes effect at once.
        auto other = db::Connection::open(url);
        other->exec("UPDATE KORVA_VEN.ITEM_GRUPO_ICMS SET MARGEM_LUCRO = 33 "
                    "WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 4");
        e.B_Grava->click();
        // The save must notice that the row changed after it was loaded, even though the other
        // user touched a different column than this editor did.
        EXPECT_EQ(messages.texts(), QStringList{fw::changedByAnotherUserMessage()});
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.DBEdit5->text(), "11,50");
        EXPECT_FALSE(conn->inTransaction());
        // Leaving with unsaved input asks a question, so the answer is queued before the click.
        // With mrNo the typed rate is not written.
        messages.answer({ui::mrNo});
        e.B_Sair->click();
    });
    // The other user's margin of 33 stays and the rate of 11.5 typed here never reaches the table.
    EXPECT_DOUBLE_EQ(scalar("SELECT MARGEM_LUCRO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                            "SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
                         .toDouble(),
                     33);
    EXPECT_NE(scalar("SELECT ALIQUOTA FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                     "SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
                  .toDouble(),
              11.5);
}

} // namespace
