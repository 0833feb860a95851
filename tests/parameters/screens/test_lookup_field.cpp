// The lookup-field pattern: the exit check of a code field and its variants, the search
// statement, F3, and the search dialog writing the chosen code back.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "module/ControlState.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataControls.h"

#include <QTest>

using parametros::lookup::LookupField;

namespace {

// Sits in the unnamed namespace, so it stays local to this file and does not clash with helpers of
// the same name in the other test files.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// An editor over company 1's row in edit state, not shown.
class LookupFields : public ScreensDb {
protected:
    // The order matters: the base fixture comes first, the row is located before the editor is
    // built over it, and edit() comes last so that the tests can set fields straight away. The
    // chart setting is put at 1 by hand, so the account searches do not depend on the stored
    // configuration.
    void SetUp() override {
        ScreensDb::SetUp();
        locate(1);
        editor = std::make_unique<TF_ParametrosCompraGadoDetalhe>(&browse());
        F_ParametrosCompraGadoDetalhe = editor.get();
        editor->plano_contas_unificado = 1;
        row().edit();
    }
    // Undoes SetUp in reverse: the pending edit is dropped while the editor still exists, then the
    // editor goes, and the base fixture is taken down last.
    void TearDown() override {
        row().cancel();
        editor.reset();
        ScreensDb::TearDown();
    }
    // Finds a lookup by the name of its code field. A wrong name is reported with that name, which
    // helps when the call comes from a table of cases.
    LookupField& lookup(const char* field) {
        LookupField* l = editor->lookup(field);
        EXPECT_NE(l, nullptr) << field;
        return *l;
    }
    // Scripts the search dialog: records its statement and chooses the row whose first column
    // is `code` (or cancels when it is Null).
    void chooseInSearch(const QVariant& code, QString* statement = nullptr) {
        // The step runs only when a dialog opens, after this method has returned. The code is
        // therefore captured by value, while the string behind `statement` must outlive the click.
        // Call this before the action that opens the search.
        runner.then([code, statement](QWidget* w) {
            auto* dialog = qobject_cast<TF_PesquisaGlobal5*>(w);
            ASSERT_NE(dialog, nullptr);
            // Copied before anything is chosen, so the statement is also available to tests that
            // cancel.
            if (statement)
                *statement = dialog->Query->sqlText();
            if (code.isNull()) {
                dialog->B_CancelaClick();
                return;
            }
            // Compares as text, so a number such as 1140101 and a code made of letters are found
            // the same way. The loop stops with the cursor on the wanted row, which is the row
            // B_OKClick then takes.
            for (dialog->Query->first(); !dialog->Query->eof(); dialog->Query->next())
                if (dialog->Query->field(0).asString() == code.toString())
                    break;
            // Reaching the end means that the search did not offer the code; the step fails here
            // instead of accepting a row nobody asked for.
            ASSERT_FALSE(dialog->Query->eof()) << code.toString().toStdString();
            dialog->B_OKClick();
        });
    }
    // Sends the key straight to the named control, so it need not have the focus beforehand.
    void pressF3(const char* fieldName) {
        QTest::keyClick(editor->findChild<QWidget*>(fieldName), Qt::Key_F3);
    }

    std::unique_ptr<TF_ParametrosCompraGadoDetalhe> editor;
};

TEST_F(LookupFields, ExitFillsTheDescriptionOrEmptiesItKeepingTheCode) {
    // Known codes must bring their description; 999 and 777 match nothing and must empty it while
    // the code stays. Type 2 is turned down by the extra condition and ends the same way as an
    // unknown code.
    const struct {
        const char* field;
        const char* column;
        QVariant code;
        const char* description;
        QVariant expected; // Null: empty description
    } cases[] = {
        {"DBEdit12", "EMPENHO_TRANSFERENCIA", 1130101, "DESCRICAO_EMPENHO_TRANSF",
         "Adiantamento a Fornecedores de Gado"},
        {"DBEdit12", "EMPENHO_TRANSFERENCIA", 999, "DESCRICAO_EMPENHO_TRANSF", QVariant()},
        {"DBEdit35", "CODIGO_HISTORICO", 102, "DESCRICAO_HISTORICO", "Pagamento de acerto de gado"},
        {"DBEdit18", "OBJETO_CUSTO_ADIANTAMENTO", 101, "DESC_OBJETO_CUSTO_ADIANT", "Desossa"},
        {"DBEdit1", "CODIGO_EMPRESA", 5, "RAZAO_SOCIAL", "Curtume Pantanal Ltda"},
        {"DBEdit1", "CODIGO_EMPRESA", 777, "RAZAO_SOCIAL", QVariant()},
        // Extra condition: an output type is no entry type.
        {"edtTipoMovimentacao", "CODIGO_TIPO_MOVIMENTACAO", 2, "DESCRICAO_TIPO_MOVIMENTACAO",
         QVariant()},
        {"edtTipoMovimentacao", "CODIGO_TIPO_MOVIMENTACAO", 4, "DESCRICAO_TIPO_MOVIMENTACAO",
         u8("Entrada de Matéria-Prima")},
        // Empty clears without a lookup.
        {"DBSaiClass", "TIPO_MOVIMENTACAO_CLASS_SAI", QVariant(), "DESC_MOV_CL_SAI", QVariant()},
    };
    for (const auto& c : cases) {
        // Setting the field does not leave the control, so the exit check is called by hand. The
        // rounds share one row, and a description filled by an earlier case has to be replaced or
        // emptied by a later one.
        field(c.column).setValue(c.code);
        lookup(c.field).Exit();
        // Compared as text, so the number type the column returns does not matter, and a Null code
        // gives an empty string on both sides.
        EXPECT_EQ(field(c.column).value().toString(), c.code.toString()) << c.field;
        if (c.expected.isNull())
            EXPECT_TRUE(field(c.description).isNull())
                << c.field << " " << c.code.toString().toStdString();
        else
            EXPECT_EQ(field(c.description).asString(), c.expected.toString()) << c.field;
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LookupFields, TwoColumnsResolveTheStoredKey) {
    // The code is read from the table by key 5 instead of being written here. The exit check then
    // has to find the way back from that code to 5, whatever the code is.
    const QString code = scalar("SELECT CODIGO_ESPECIE FROM KORVA_FIN.ESPECIE_TITULO WHERE "
                                "SEQUENCIAL_ESPECIE_TITULO = 5")
                             .toString();
    ASSERT_FALSE(code.isEmpty());
    field("CODIGO_ESPECIE_TRANSF").setValue(code);
    lookup("DBEdit13").Exit();
    EXPECT_EQ(field("ESPECIE_TRANSFERENCIA").asInteger(), 5);
    EXPECT_FALSE(field("DESCRICAO_ESPECIE_TRANSF").isNull());

    // The row still holds key 5 from the first half. An unknown code must clear the key along with
    // the description, or the row would go on pointing at a title kind that no longer matches the
    // code.
    field("CODIGO_ESPECIE_TRANSF").setValue("NAOEXISTE");
    lookup("DBEdit13").Exit();
    EXPECT_TRUE(field("ESPECIE_TRANSFERENCIA").isNull());
    EXPECT_TRUE(field("DESCRICAO_ESPECIE_TRANSF").isNull());
}

TEST_F(LookupFields, CheckedVariantsRefuseAndClearAnUnknownCode) {
    const struct {
        const char* field;
        const char* column;
        QVariant code;
        const char* description;
        const char* message;
        ui::MsgKind kind;
    } cases[] = {
        {"edtAPIIntegracaoClassificacaoAutomatica", "ID_API_CLASS_AUTO_CARCACA", 99,
         "DESC_API_CLASS_AUTO_CARCACA",
         "Atenção! Api de Classificação Automatizada de Carcaças não localizada. Por favor "
         "verifique!",
         ui::MsgKind::Error},
        {"edtQualidadePadraoCarcaca", "ID_QUALIDADE_CARCACA_IA", 99, "DESCR_QUAL_PADRAO_CARCACA",
         "Atenção! Qualidade padrão de carcaças não localizada. Por favor verifique!",
         ui::MsgKind::Error},
        {"DBEdit34", "MOTIVO_DESCLASSIFICA_CANALETA", "ZZZ", "DESCRICAO_MOTIVO_DESCLASSIFICA",
         "Motivo Desclassificação não encontrado, ou não esta ativo!", ui::MsgKind::Warning},
    };
    for (const auto& c : cases) {
        // Emptied in each round because the check below expects exactly one message for each
        // refusal.
        messages.shown.clear();
        field(c.column).setValue(c.code);
        // Here an unknown code is not kept, unlike in the plain exit check: when Abort arrives,
        // one message has been shown and both the code and its description are empty.
        EXPECT_THROW(lookup(c.field).Exit(), Abort) << c.field;
        ASSERT_EQ(messages.shown.size(), 1) << c.field;
        EXPECT_EQ(messages.last().text, u8(c.message));
        EXPECT_EQ(messages.last().kind, c.kind);
        EXPECT_TRUE(field(c.column).isNull()) << c.field;
        EXPECT_TRUE(field(c.description).isNull()) << c.field;
    }
    // 0 clears the API's description without a message; a known id fills it.
    messages.shown.clear();
    field("ID_API_CLASS_AUTO_CARCACA").setValue(0);
    lookup("edtAPIIntegracaoClassificacaoAutomatica").Exit();
    EXPECT_TRUE(field("DESC_API_CLASS_AUTO_CARCACA").isNull());
    field("ID_API_CLASS_AUTO_CARCACA").setValue(1);
    lookup("edtAPIIntegracaoClassificacaoAutomatica").Exit();
    EXPECT_EQ(field("DESC_API_CLASS_AUTO_CARCACA").asString(),
              u8("Classificação Automatizada de Carcaças - VisaoCarne"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LookupFields, F3OnTheApiFieldRunsTheCheckAndKeepsTheFocus) {
    editor->show();
    auto* api = editor->findChild<ui::DBEdit*>("edtAPIIntegracaoClassificacaoAutomatica");
    // 42 is an unknown id. On this field F3 runs the exit check in place of a search, so the id is
    // refused with one message and no dialog opens.
    field("ID_API_CLASS_AUTO_CARCACA").setValue(42);
    pressF3("edtAPIIntegracaoClassificacaoAutomatica");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(field("ID_API_CLASS_AUTO_CARCACA").isNull());
    EXPECT_TRUE(runner.shown.isEmpty()); // no search
    // The control has to follow the row: once the column is cleared, the refused 42 must not stay
    // on screen.
    EXPECT_EQ(api->text(), QString());
}

TEST_F(LookupFields, InactiveLayoutIsReportedOnlyWhenTheCostObjectIsFilled) {
    const QString inactive = u8("O Layout (5) encontra-se inativo! Por favor, verifique! ");
    // Both values are needed for the refusal: layout 5 is inactive, and the cost object is what
    // makes the check look at that.
    field("OBJETO_CUSTO_FATURAMENTO").setValue(100);
    field("LAYOUT_ETIQUETA_CLASSIFICACAO").setValue(5);
    // Kept to show that a refusal leaves the old description in place instead of emptying it.
    const QString before = field("ETIQUETA").asString();
    lookup("DBEdit22").Exit();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().text, inactive);
    EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
    EXPECT_EQ(field("ETIQUETA").asString(), before); // not refreshed

    messages.shown.clear();
    // With the cost object gone, the same layout 5 passes without a message and its description is
    // filled in, inactive or not.
    field("OBJETO_CUSTO_FATURAMENTO").clear();
    lookup("DBEdit22").Exit();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(field("ETIQUETA").asString(), u8("Etiqueta de Carcaça - Modelo Antigo"));

    // The carcass label checks whenever it is filled.
    field("ID_LAYOUT_ETQ_ABATE").setValue(5);
    lookup("dbLayoutAbate").Exit();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().text, inactive);
}

TEST_F(LookupFields, SearchWritesTheChosenCodeAndCancelChangesNothing) {
    QString statement;
    // The script is set before the click because the dialog is answered while ButtonClick is
    // running.
    chooseInSearch(1140101, &statement);
    lookup("DBEdit12").ButtonClick();
    EXPECT_EQ(field("EMPENHO_TRANSFERENCIA").asInteger(), 1140101);
    EXPECT_EQ(field("DESCRICAO_EMPENHO_TRANSF").asString(), u8("Transferências entre Filiais"));
    // The closing bracket is part of the expected text, so company 10 or 11 would not pass for
    // company 1.
    EXPECT_TRUE(statement.contains("cc.codigo_empresa = 1)")) << statement.toStdString();

    // The companies the user may work in.
    chooseInSearch(5, &statement);
    lookup("DBEdit1").ButtonClick();
    EXPECT_TRUE(statement.contains("KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1"));
    EXPECT_EQ(field("CODIGO_EMPRESA").asInteger(), 5);
    EXPECT_EQ(field("RAZAO_SOCIAL").asString(), QStringLiteral("Curtume Pantanal Ltda"));

    // Runs the first search again, this time cancelled. The code 1140101 and its description
    // chosen at the start must still be there, although the row has moved to company 5 in between.
    chooseInSearch(QVariant());
    lookup("DBEdit12").ButtonClick();
    EXPECT_EQ(field("EMPENHO_TRANSFERENCIA").asInteger(), 1140101);
    EXPECT_EQ(field("DESCRICAO_EMPENHO_TRANSF").asString(), u8("Transferências entre Filiais"));
}

TEST_F(LookupFields, UnifiedChartNarrowsTheCommitmentSearchToTheCompanyLeaves) {
    QStringList offered;
    // Written out instead of using chooseInSearch because this test needs every row the dialog
    // offers, not one of them.
    runner.then([&](QWidget* w) {
        auto* dialog = qobject_cast<TF_PesquisaGlobal5*>(w);
        for (dialog->Query->first(); !dialog->Query->eof(); dialog->Query->next())
            offered << dialog->Query->field(0).asString();
        dialog->B_CancelaClick();
    });
    // Company 2 is a branch of company 1, whose accounts it may use.
    field("CODIGO_EMPRESA").setValue(2);
    lookup("DBEdit10").ButtonClick();
    // Sorted so that the comparison does not depend on the order of the search. The codes all have
    // seven digits, so text order and number order agree.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"1130101", "1130201", "1140101", "2110101", "2130101"}));

    // The setting is read anew for each search: with 0 the same button, on the same editor, builds
    // a statement that does not mention conta_contabil.
    editor->plano_contas_unificado = 0;
    QString statement;
    chooseInSearch(QVariant(), &statement);
    lookup("DBEdit10").ButtonClick();
    EXPECT_FALSE(statement.contains("conta_contabil"));
}

TEST_F(LookupFields, CompanyCodeInAStatementComesFromTheNumber) {
    auto* company = editor->DBEdit1;
    company->selectAll();
    // The blanks around the 2 are typed on purpose: the statement must carry the number held by
    // the row, not the text as typed. writePendingValue hands the typed text to the row without
    // leaving the field.
    QTest::keyClicks(company, QStringLiteral(" 2 "));
    fw::writePendingValue(company);
    QString statement;
    chooseInSearch(QVariant(), &statement);
    lookup("dbEtqIdRastreabilidade").ButtonClick();
    // The line break right after the 2 is part of the check, so neither 20 nor a trailing blank
    // would match.
    EXPECT_TRUE(statement.contains("codigo_empresa = 2\n")) << statement.toStdString();

    // Letters in the numeric code are refused by the field itself; the row keeps its code.
    company->selectAll();
    QTest::keyClicks(company, QStringLiteral("1 OR 1=1"));
    EXPECT_THROW(fw::writePendingValue(company), db::DatabaseError);
    EXPECT_EQ(field("CODIGO_EMPRESA").asInteger(), 2);
    EXPECT_EQ(parametros::lookup::companyCodeText(field("CODIGO_EMPRESA")), QStringLiteral("2"));
}

TEST_F(LookupFields, F3ObeysTheButtonStateWhereTheTableSaysSo) {
    // Locked as in alteration: the buttons are disabled.
    HabilitaControles(editor->TabSheet2, false);
    HabilitaControles(editor->TabSheet3, false);
    // Confirms that the lock took hold; with the button still enabled, the F3 presses below would
    // say nothing about locked buttons.
    ASSERT_FALSE(editor->findChild<QWidget*>("SpeedButton11")->isEnabled());
    editor->show();

    // The transfer commitment presses its search anyway.
    chooseInSearch(1130101);
    pressF3("DBEdit12");
    EXPECT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(field("EMPENHO_TRANSFERENCIA").asInteger(), 1130101);

    // The advance cost object only when its button is enabled.
    runner.steps.clear();
    pressF3("DBEdit18");
    EXPECT_EQ(runner.shown.size(), 1);
}

TEST_F(LookupFields, HistorySearchAlsoSetsTheStoredKey) {
    QString statement;
    chooseInSearch(103, &statement);
    lookup("DBEdit35").ButtonClick();
    EXPECT_EQ(field("CODIGO_HISTORICO").asInteger(), 103);
    // The user picks code 103, but the row also keeps the key of that history, 3. The two numbers
    // differ, so storing the code in both columns would fail here.
    EXPECT_EQ(field("ID_HISTORICO").asInteger(), 3);
    EXPECT_EQ(field("DESCRICAO_HISTORICO").asString(), u8("Transferência de gado entre filiais"));
    EXPECT_EQ(search->ComboBox2->currentText(), QStringLiteral("Contendo"));
}
