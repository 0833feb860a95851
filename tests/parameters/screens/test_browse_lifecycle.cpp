// The parameters browse screen and the record's lifecycle: listing, new, alter, save, delete, the
// defaults of a new row, the note texts written with the row, and the two services the editor
// calls.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

// The expected texts with accents go through here so that they are decoded as UTF-8.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class BrowseLifecycle : public ScreensDb {
protected:
    QVariantMap companyOne() { return companyValues(1); }
};

TEST_F(BrowseLifecycle, ListsTheCompaniesThatHaveParameters) {
    TF_ParametrosCompraGado& screen = browse();
    EXPECT_EQ(screen.windowTitle(), u8("Parâmetros"));
    ASSERT_TRUE(screen.MainTable->isOpen());
    // Collected in the order the list gives them, so the comparison below checks the sorting as
    // well as which companies are listed.
    QList<qint64> companies;
    for (screen.MainTable->first(); !screen.MainTable->eof(); screen.MainTable->next())
        companies << screen.MainTable->fieldByName("CODIGO_EMPRESA").asInteger();
    // Company 77's row stays in the table, but its company is gone: the company join is inner.
    EXPECT_EQ(companies, (QList<qint64>{1, 2, 4}));
    EXPECT_EQ(stored(77, "CODIGO_EMPRESA").toInt(), 77);
    EXPECT_EQ(screen.DBGrid1->columns().size(), 2);
    EXPECT_EQ(screen.DBGrid1->columns()[0].caption, u8("Código"));
    EXPECT_EQ(screen.DBGrid1->columns()[1].caption, u8("Empresa"));
    EXPECT_FALSE(screen.B_Print->isButtonVisible());
    EXPECT_FALSE(screen.Imprime1->isVisible());
    EXPECT_TRUE(screen.B_Altera->isEnabled());
    EXPECT_TRUE(screen.B_Exclui->isEnabled());
    // After open: the display formats of the row.
    EXPECT_EQ(screen.MainTable->fieldByName("PERCENT_REBAIXAMENTO_LOTE").displayFormat,
              QStringLiteral("##,###,##0.00"));
    EXPECT_EQ(screen.MainTable->fieldByName("FUNRURAL_PJ_TOTAL").displayFormat,
              QStringLiteral("##0.00"));
}

TEST_F(BrowseLifecycle, EmptyListDisablesAlterAndDelete) {
    // The rows are removed before browse() is called, so the screen meets an empty list. New must
    // stay enabled, as it needs no current row.
    exec("DELETE FROM KORVA_PEC.PARAMETROS");
    TF_ParametrosCompraGado& screen = browse();
    EXPECT_FALSE(screen.B_Altera->isEnabled());
    EXPECT_FALSE(screen.B_Exclui->isEnabled());
    EXPECT_TRUE(screen.B_Novo->isEnabled());
}

// Splits the columns of a new row in two: those in newRowDefaults() must hold a value, and the
// other parameter columns must be null. The spot checks pin a few of the values themselves, which
// the loop over the table only tests for being present.
TEST_F(BrowseLifecycle, NewRowStartsWithItsDefaultsAndNothingElse) {
    // A few of the defaults as the screen must show them, then the whole table.
    const struct {
        const char* column;
        QVariant value;
    } spotChecks[] = {
        {"TIPO_FORMULARIO_RELATORIO_SIF", "P"}, {"FUNRURAL_PESSOA_FISICA", 2.3},
        {"DESCRICAO_FUNRURAL", "Desconto"},     {"DESCRICAO_FORMA_IMPRESSAO_ETQ", u8("Única")},
        {"IDENTIFICACAO_EMPRESA_ESCALA", 0},    {"LOCAL_RECEBIMENTO_ANIMAIS", "Local"},
        {"PERCENT_REBAIXAMENTO_LOTE", 50},      {"LAYOUT_ACERTO", "A"},
        {"PONTO_DESCLASS_CRONOLOGIA", "CAL"},   {"modo_nota_produtor_obs", "R"},
        {"DESCLASSIFCA_ANIMAL_PH", 0}};
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe&) {
        ASSERT_EQ(row().state(), db::DataSetState::Insert);
        // Both sides are compared as text, so numbers and strings can share one table: 50 is
        // expected as "50" and 2.3 as "2.3".
        for (const auto& c : spotChecks)
            EXPECT_EQ(field(c.column).asString(), c.value.toString()) << c.column;
        // The count is fixed on purpose: adding or dropping a default has to be matched here.
        ASSERT_EQ(parametros::newRowDefaults().size(), 133u);
        QSet<QString> defaulted;
        for (const parametros::Default& d : parametros::newRowDefaults()) {
            // Names are put in upper case here and in the lookup below, because the case of a
            // column name may differ between the table and the data set, as with
            // modo_nota_produtor_obs above.
            defaulted.insert(QString::fromLatin1(d.column).toUpper());
            EXPECT_FALSE(field(d.column).isNull()) << d.column;
        }
        // The billing panel's switches, off, show their amount and days as 0.
        defaulted << "PERC_DESCONTO_ACERTO_PRECO"
                  << "DIAS_VALIDADE_OC";
        for (const auto& f : row().fields()) {
            // Fields that findColumn does not know are not parameter columns, so nothing is
            // required of them.
            if (!defaulted.contains(f->fieldName().toUpper()) &&
                parametros::findColumn(f->fieldName())) {
                EXPECT_TRUE(f->isNull()) << f->fieldName().toStdString();
            }
        }
    });
    // Closed without saving: nothing was written.
    EXPECT_EQ(parameterRows(), 4);
    EXPECT_EQ(runner.shown.size(), 1);
}

TEST_F(BrowseLifecycle, NewCompanyIsSavedWithItsNotes) {
    const QVariantMap one = companyOne();
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        fillLike(one);
        // Set after fillLike, so that company 3 stands whatever the model row brought in.
        field("CODIGO_EMPRESA").setValue(3);
        // Setting the field from code moves no focus, so the exit check that a user would cause by
        // leaving the code is run by hand.
        editor.lookup("DBEdit1")->Exit();
        editor.findChild<QPlainTextEdit*>("mmDadosFolha")->setPlainText("Folha\nsegunda linha");
        editor.findChild<QPlainTextEdit*>("mmDadosReceita")->setPlainText("Receita");
        editor.B_Grava->click();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    });
    // The fixture starts with 4 rows, company 77's among them, so one insert makes 5.
    EXPECT_EQ(parameterRows(), 5);
    EXPECT_EQ(stored(3, "OBSERVACAO_FUNRURAL_FOLHA").toString(),
              QStringLiteral("Folha\nsegunda linha"));
    EXPECT_EQ(stored(3, "OBSERVACAO_FUNRURAL_RECEITA").toString(), QStringLiteral("Receita"));
    EXPECT_EQ(stored(3, "FUNCAO").toString(), one.value("FUNCAO").toString());
    // The list shows the new company.
    locate(3);
    EXPECT_EQ(field("RAZAO_SOCIAL").asString(),
              u8("Frigorífico Vale do Taquari S/A - Filial Barra do Garças"));
}

// MODELO_NPR is written only when a row is inserted. The test changes it together with an ordinary
// column and expects the save to succeed, storing the ordinary change and leaving MODELO_NPR as it
// was.
TEST_F(BrowseLifecycle, AlteringKeepsInsertOnlyColumnsAndStoresTheRest) {
    const QString modelo = stored(1, "MODELO_NPR").toString();
    locate(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        ASSERT_EQ(row().state(), db::DataSetState::Edit);
        field("DESCRICAO_FUNRURAL").setValue("Funrural alterado");
        // Picks a value that differs from the stored one: "1" becomes "0", anything else becomes
        // "1". With an equal value the check after the save would pass even if the column were
        // written.
        field("MODELO_NPR").setValue(modelo == "1" ? "0" : "1");
        editor.B_Grava->click();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    });
    EXPECT_EQ(stored(1, "DESCRICAO_FUNRURAL").toString(), QStringLiteral("Funrural alterado"));
    EXPECT_EQ(stored(1, "MODELO_NPR").toString(), modelo);
    // The notes were written again from the memos, unchanged.
    EXPECT_EQ(
        stored(1, "OBSERVACAO_FUNRURAL_FOLHA").toString(),
        u8("Contribuição previdenciária recolhida sobre a folha de pagamento (Lei 8.212/91)."));
}

TEST_F(BrowseLifecycle, SaveThatFailsAfterTheRowIsAppliedLeavesNothingBehind) {
    // Read before the save, to be compared with what the table holds after the rollback.
    const QVariant folha = stored(1, "OBSERVACAO_FUNRURAL_FOLHA");
    locate(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        field("DESCRICAO_FUNRURAL").setValue("Nunca gravado");
        editor.findChild<QPlainTextEdit*>("mmDadosFolha")->setPlainText("Nota nunca gravada");
        // The last step before the commit fails, after the row and the notes were written.
        auto notes = editor.OnCommit;
        // The original handler is captured by value, as the assignment replaces the one held by
        // the editor. It runs first, so the notes are already written when the exception is thrown
        // and the rollback has both row and notes to undo.
        editor.OnCommit = [notes](bool deleting) {
            notes(deleting);
            throw db::DatabaseError(QStringLiteral("falha no commit"));
        };
        editor.B_Grava->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("falha no commit")});
        // The editor stays open with the user's values.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(row().state(), db::DataSetState::Edit);
        EXPECT_EQ(field("DESCRICAO_FUNRURAL").asString(), QStringLiteral("Nunca gravado"));
    });
    // The database is back at its old values while the editor still held the new ones: only the
    // transaction was undone, not the user's input. No transaction may stay open, or later work
    // would join it.
    EXPECT_EQ(stored(1, "DESCRICAO_FUNRURAL").toString(), QStringLiteral("Funrural"));
    EXPECT_EQ(stored(1, "OBSERVACAO_FUNRURAL_FOLHA"), folha);
    EXPECT_FALSE(conn->inTransaction());
}

// Company 2 already has a row, so the insert must fail. The note text serves as a marker: finding
// it under company 2 afterwards would mean that the notes were written although the row was
// refused.
TEST_F(BrowseLifecycle, ASecondRowForTheSameCompanyIsRefusedByTheHost) {
    const QVariantMap one = companyOne();
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        fillLike(one);
        field("CODIGO_EMPRESA").setValue(2);
        editor.findChild<QPlainTextEdit*>("mmDadosFolha")->setPlainText("outra nota");
        editor.B_Grava->click();
        // Asserted rather than expected, because last() below needs a message to read.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
        // The editor stays open on the row, with what the user typed.
        EXPECT_TRUE(editor.isVisible());
        // Any state but Browse will do here; what matters is that the row was neither posted nor
        // cancelled.
        EXPECT_NE(row().state(), db::DataSetState::Browse);
        EXPECT_EQ(field("CODIGO_EMPRESA").asInteger(), 2);
    });
    EXPECT_EQ(parameterRows(), 4);
    EXPECT_NE(stored(2, "OBSERVACAO_FUNRURAL_FOLHA").toString(), QStringLiteral("outra nota"));
}

TEST_F(BrowseLifecycle, ValidationFailureKeepsTheEditorOpenAndWritesNothing) {
    locate(4); // company 4's row is refused on save
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        field("DESCRICAO_FUNRURAL").setValue("Nunca gravado");
        editor.B_Grava->click();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(row().state(), db::DataSetState::Edit);
        EXPECT_EQ(field("DESCRICAO_FUNRURAL").asString(), QStringLiteral("Nunca gravado"));
    });
    EXPECT_NE(stored(4, "DESCRICAO_FUNRURAL").toString(), QStringLiteral("Nunca gravado"));
}

// Runs the delete twice on the same company, answering No and then Yes. B_NovoClick is the handler
// for several buttons and takes the action from its sender, which is why B_Exclui is passed to it.
TEST_F(BrowseLifecycle, DeleteAsksAndRemovesTheRow) {
    locate(2);
    // The answer is queued before the click because the question is asked, and must be answered,
    // inside the handler.
    messages.answer(ui::mrNo);
    browse().B_NovoClick(browse().B_Exclui);
    EXPECT_EQ(parameterRows(), 4);
    EXPECT_TRUE(runner.shown.isEmpty()); // the editor is not shown for a delete

    locate(2);
    messages.answer(ui::mrYes);
    browse().B_NovoClick(browse().B_Exclui);
    EXPECT_EQ(parameterRows(), 3);
    EXPECT_TRUE(stored(2, "CODIGO_EMPRESA").isNull());
    // One question for each attempt and nothing else, so neither the refusal nor the deletion
    // reported anything.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("Deseja excluir registro?"));
}

TEST_F(BrowseLifecycle, DoubleClickAltersTheCurrentRow) {
    locate(2);
    withEditor(browse().DBGrid1, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        EXPECT_EQ(row().state(), db::DataSetState::Edit);
        // The text comes from the control, which shows that the editor opened on the row under the
        // cursor and not on the first one.
        EXPECT_EQ(editor.DBEdit1->text(), QStringLiteral("2"));
    });
    EXPECT_EQ(row().state(), db::DataSetState::Browse);
}

// An empty user name addresses every employee that has a user name, and a given name only that
// one. Employees without a user name must keep their permission in both cases.
TEST_F(BrowseLifecycle, FreightPermissionForOneUserOrEveryUser) {
    const QString withName = "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO WHERE USERNAME IS NOT NULL "
                             "AND NVL(PERMITE_VALOR_ADICIONAL_FRETE, 0) = 1";
    const QString withoutName = "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO WHERE USERNAME IS NULL "
                                "AND NVL(PERMITE_VALOR_ADICIONAL_FRETE, 0) = 1";
    // Everyone starts with the permission, so that a removal shows up in the counts. The number of
    // unnamed employees is taken after this update to serve as the baseline.
    exec("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_VALOR_ADICIONAL_FRETE = 1");
    const int unnamed = scalar(withoutName).toInt();
    const QString someone =
        scalar("SELECT MIN(USERNAME) FROM KORVA_RH.FUNCIONARIO WHERE USERNAME IS NOT NULL")
            .toString();
    ASSERT_FALSE(someone.isEmpty());

    browse().AtualizaPermissaoUsuarioValorAdicionalFrete(QString(), puExcluir);
    EXPECT_EQ(scalar(withName).toInt(), 0);
    EXPECT_EQ(scalar(withoutName).toInt(), unnamed);

    browse().AtualizaPermissaoUsuarioValorAdicionalFrete(someone, puIncluir);
    EXPECT_EQ(scalar(withName).toInt(), 1);
    EXPECT_EQ(scalar("SELECT PERMITE_VALOR_ADICIONAL_FRETE FROM KORVA_RH.FUNCIONARIO WHERE "
                     "USERNAME = :u",
                     {{"u", someone}})
                  .toInt(),
              1);
}

// The check box shows only when the configuration is 1 and the lot type is "M". A null
// configuration counts as off.
TEST_F(BrowseLifecycle, ReservedLotsCheckBoxFollowsConfigurationAndLotType) {
    const struct {
        QVariant configured;
        const char* lotType;
        bool visible;
    } cases[] = {{1, "A", false},
                 {1, "M", true},
                 {0, "M", false},
                 {QVariant(), "M", false},
                 {0, "A", false}};
    locate(1);
    TF_ParametrosCompraGadoDetalhe editor(&browse());
    // This editor is not opened through the browse screen, so the test sets the global pointer
    // itself before calling a service that takes no editor as argument.
    F_ParametrosCompraGadoDetalhe = &editor;
    auto* check = editor.findChild<QWidget*>("dbcbLoteAbateReservaPecuarista");
    ASSERT_NE(check, nullptr);
    // The row must be in edit state for TIPO_LOTE_ABATE to be set in each case; the cancel at the
    // end drops those values.
    row().edit();
    for (const auto& c : cases) {
        // Changed in the database before each call, so the service has to read it anew: the second
        // and third cases differ only in this value.
        exec("UPDATE KORVA.CONFIG_KORVA SET LOTES_ABATE_MANUAL_RESERVADOS = :v",
             {{"v", c.configured}});
        field("TIPO_LOTE_ABATE").setValue(c.lotType);
        browse().HabilitaDesabilitaCheckLote();
        // isHidden is used because the editor is never shown, and isVisible is false for every
        // child of a window that is not on screen.
        EXPECT_EQ(!check->isHidden(), c.visible)
            << c.configured.toString().toStdString() << " " << c.lotType;
    }
    row().cancel();
}
