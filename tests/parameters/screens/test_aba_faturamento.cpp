// The billing sub-pages of producer contributions, TFSA, accessory expenses, bonus and freight
// closing: the tax-type checks, the composition totals, the deductions, the exemption and
// species-group lists, the TFSA rates and the freight permission.
#include "tests/parameters/screens/AbateFixture.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Errors.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QStyledItemDelegate>
#include <QTabWidget>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

using Editor = TF_ParametrosCompraGadoDetalhe;

// The code field trio whose edit is `field`.
parametros::lookup::LookupField* trio(const Editor& e, const char* field) {
    // The edit is found by object name first, then the LookupField objects below its parent widget
    // are compared by their edit() pointer, because one panel can hold several trios. An unknown
    // name and an edit without a trio both give nullptr.
    auto* edit = e.findChild<QWidget*>(u8(field));
    if (!edit)
        return nullptr;
    for (auto* l : edit->parentWidget()->findChildren<parametros::lookup::LookupField*>())
        if (l->edit() == edit)
            return l;
    return nullptr;
}

// Leaves a control as the focus change would: its exit handler, inside the guard.
void leave(const Editor& e, const char* name) {
    // The ASSERT macros return from this helper only, not from the calling test, so after a wrong
    // name the test runs on with its failure already recorded.
    auto* box = e.findChild<QWidget*>(u8(name));
    ASSERT_NE(box, nullptr) << name;
    // Calling the handler directly avoids moving the real focus, which would depend on a visible,
    // active window. The guard lets the test go on to its checks when the handler refuses the
    // value.
    const fw::ExitHandler handler = fw::exitHandler(box);
    ASSERT_TRUE(handler) << name;
    ui::guard([&] { handler(box); });
}

// QAbstractButton::click() does nothing on a disabled button and toggles a check box. A caller
// that needs a box in a given state must therefore know, or first test, the state it is in.
void click(const Editor& e, const char* name) {
    auto* b = e.findChild<QAbstractButton*>(u8(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

} // namespace

class AbaFaturamento : public AbateTab {
protected:
    db::Query& list(const Editor& e, const char* name) {
        // EXPECT stands here instead of ASSERT because a fatal assertion returns without a value,
        // which a method returning a reference cannot do. The name must be that of a query of the
        // editor.
        db::Query* q = e.query(u8(name));
        EXPECT_NE(q, nullptr) << name;
        return *q;
    }
    // Sets a code and leaves its field.
    void typeCode(const Editor& e, const char* field, const QVariant& value) {
        // The value goes straight into the trio's column, not through the text of the edit, so a
        // code can be tried even where the edit is read-only. The trio's own Exit() then runs its
        // check.
        auto* l = trio(e, field);
        ASSERT_NE(l, nullptr) << field;
        // A column can be written only while the row is being edited or inserted. Only Browse
        // needs the call to edit(); a row in Insert, as when a company is created, has to stay in
        // Insert.
        if (row().state() == db::DataSetState::Browse)
            row().edit();
        // The parameter called field hides the fixture's method of the same name, hence the
        // this->.
        db::Field& f = this->field(u8(l->instance().column));
        if (value.isNull())
            f.clear();
        else
            f.setValue(value);
        // Exit() runs after the column holds the new value, since the check reads what was
        // entered. The guard absorbs a refusal, so tests judge it by the messages and the columns,
        // not by an exception.
        ui::guard([l] { l->Exit(); });
    }
};

// ---- tax types --------------------------------------------------------------------------------

struct TaxTypeField {
    const char* field;
    const char* column;
    const char* description;
    const char* notRegistered;
    const char* notEntry;
    const char* invalid;
    // Tells what a reserved type leaves behind. With false the code is emptied together with the
    // description; with true only the description goes and the refused code stays in its column.
    bool invalidKeepsCode;
};

// The texts are compared character by character, so their differences are deliberate test data:
// some rows have a blank before the exclamation mark and others have none, and Gilrat is written
// in two ways. Making them uniform here would break the comparison.
const TaxTypeField kTaxTypes[] = {
    {"dbtTipoImpostoFunrural", "TIPO_IMPOSTO_FUNRURAL", "DESCRICAO_IMPOSTO_FUNRURAL",
     "Tipo Imposto Funrural/Descontos não cadastrado !",
     "Tipo Imposto Funrural/Descontos não é do tipo entrada !", "Tipo Imposto inválido !", false},
    {"edtTipoImpostoSENAR", "TIPO_IMPOSTO_SENAR", "DESC_TIPO_IMPOSTO_SENAR",
     "Tipo Imposto SENAR não cadastrado !", "Tipo Imposto SENAR não é do tipo entrada !",
     "Tipo Imposto inválido !", false},
    {"edtTipoImpostoGilrat", "TIPO_IMPOSTO_GILRAT", "DESC_TIPO_IMPOSTO_GILRAT",
     "Tipo Imposto GILRAT não cadastrado !", "Tipo Imposto Gilrat não é do tipo entrada !",
     "Tipo Imposto inválido !", false},
    {"edtTipoImpostoPrevidencia", "TIPO_IMPOSTO_CONTRIBUICAO_PREV",
     "DESC_IMPOSTO_CONTRIBUICAO_PREV", "Tipo Imposto Contribuição Previdenciária não cadastrado !",
     "Tipo Imposto Contribuição Previdenciária não é do tipo entrada !", "Tipo Imposto inválido !",
     false},
    {"edtTipoImpostoFundepec", "TIPO_IMPOSTO_FUNDEPEC", "DESCRICAO_IMPOSTO_FUNDEPEC",
     "Tipo Imposto Fundepec não cadastrado!", "Tipo Imposto Fundepec não é do tipo entrada!",
     "Tipo Imposto inválido!", false},
    {"edtTipoImpostoFundeinfra", "TIPO_IMPOSTO_FUNDEINFRA", "DESCRICAO_IMPOSTO_FUNDEINFRA",
     "Tipo Imposto Fundeinfra não cadastrado!", "Tipo Imposto Fundeinfra não é do tipo entrada!",
     "Tipo Imposto inválido!", false},
    {"DBEditFundesaTipoImposto", "FUNDESA_CODIGO_TIPO_IMPOSTO", "FUNDESA_DESCRICAO_TP_IMPOSTO",
     "Tipo Imposto informado não cadastrado!", "Tipo Imposto informado não é do tipo entrada!",
     "Tipo Imposto inválido!", true},
};

// One editor of company 1 serves all the rows of the table. For each field the steps go from
// accepted to unknown, non-entry, reserved and empty. The Funrural edit is read-only for this
// company, and its check can still be exercised because typeCode writes to the column.
TEST_F(AbaFaturamento, TaxTypeFieldsRefuseUnknownNonEntryAndReservedCodes) {
    alter(1, [&](Editor& e) {
        for (const TaxTypeField& t : kTaxTypes) {
            SCOPED_TRACE(t.field);
            const QString column = u8(t.column), description = u8(t.description);

            // An entry type fills its description.
            messages.clear();
            // The same code 14 is used for each field, whatever tax the field is for. The SENAR
            // field, for instance, takes it without a message and shows "Fundepec": the check
            // looks at the kind of type, not at a match with the field.
            typeCode(e, t.field, 14);
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_EQ(field(description).asString(), "Fundepec");

            // Unknown, then not an entry type: message, description emptied, code kept.
            const struct {
                int code;
                const char* message;
            } refused[] = {{99, t.notRegistered}, {20, t.notEntry}};
            // Code 99 does not exist and 20 exists without being an entry type, so each reaches a
            // different message. Messages are cleared in every round because the whole list of
            // texts is compared, and one left over would make it fail.
            for (const auto& r : refused) {
                messages.clear();
                typeCode(e, t.field, r.code);
                ASSERT_EQ(messages.texts(), QStringList{u8(r.message)});
                EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
                EXPECT_EQ(field(column).asInteger(), r.code);
                EXPECT_TRUE(field(description).isNull());
            }

            // A reserved type (3 exists and is an entry type).
            typeCode(e, t.field, 14);
            // The 14 typed just before fills the description again. Without it the description
            // would still be empty from the refusal of 20, and the check after code 3 would pass
            // without proving anything.
            messages.clear();
            typeCode(e, t.field, 3);
            ASSERT_EQ(messages.texts(), QStringList{u8(t.invalid)});
            EXPECT_TRUE(field(description).isNull());
            // The flag is negated: false expects an emptied column, true expects 3 to be still
            // there. Of the table's rows only the Fundesa one keeps the refused code.
            EXPECT_EQ(field(column).isNull(), !t.invalidKeepsCode);

            // Emptying the code empties the description without a message.
            typeCode(e, t.field, 14);
            // Here too the preceding 14 has refilled the description, so that finding it Null
            // afterwards is the work of the emptied code and not of the reserved type before it.
            messages.clear();
            typeCode(e, t.field, QVariant());
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_TRUE(field(description).isNull());
        }
    });
}

TEST_F(AbaFaturamento, TaxTypeSearchWritesTheChosenCodeAndChecksIt) {
    alter(1, [&](Editor& e) {
        QStringList offered;
        // The choice has to be set up before the button is pressed, because the search runs inside
        // the click. The second argument collects what the list offered, for the checks that
        // follow.
        chooseInSearch(u8("Fundeinfra"), &offered);
        auto* l = trio(e, "edtTipoImpostoFundeinfra");
        ui::guard([l] { l->ButtonClick(); });
        // The list offers entry types only, never the reserved ones.
        EXPECT_EQ(offered.size(), 7) << offered.join(',').toStdString();
        // contains() on a string list compares whole entries, so this catches an entry reading
        // exactly "ICMS". Choosing the text "Fundeinfra" must leave the number 15 in the column,
        // with the description filled as after typing the code.
        EXPECT_FALSE(offered.contains("ICMS"));
        EXPECT_EQ(field("TIPO_IMPOSTO_FUNDEINFRA").asInteger(), 15);
        EXPECT_EQ(field("DESCRICAO_IMPOSTO_FUNDEINFRA").asString(), "Fundeinfra");
    });
}

TEST_F(AbaFaturamento, FunruralTaxTypeIsOpenOnlyWhileEmptyInAlteration) {
    alter(1, [&](Editor& e) {
        auto* l = trio(e, "dbtTipoImpostoFunrural");
        EXPECT_TRUE(l->edit()->isReadOnly());
        EXPECT_FALSE(l->button()->isEnabled());
    });
    // The lock depends on whether a code is stored, so company 2 is given a Null directly in the
    // database. The table of the browse is closed and opened again so that the editor starts from
    // the changed row and not from values read earlier.
    exec("UPDATE KORVA_PEC.PARAMETROS SET TIPO_IMPOSTO_FUNRURAL = NULL WHERE CODIGO_EMPRESA = 2");
    browse().MainTable->close();
    browse().MainTable->open();
    alter(2, [&](Editor& e) {
        auto* l = trio(e, "dbtTipoImpostoFunrural");
        EXPECT_FALSE(l->edit()->isReadOnly());
        EXPECT_TRUE(l->button()->isEnabled());
    });
    // A new company has no stored tax type either, so the field is open there as well.
    create([&](Editor& e) {
        EXPECT_FALSE(trio(e, "dbtTipoImpostoFunrural")->edit()->isReadOnly());
        // The totals only show their sums.
        EXPECT_TRUE(find<QLineEdit>(e, "dbedt_FUNRURAL_PF_TOTAL")->isReadOnly());
    });
}

// ---- composition totals -----------------------------------------------------------------------

TEST_F(AbaFaturamento, LeavingACompositionBoxRecomputesItsOwnTotal) {
    alter(1, [&](Editor& e) {
        // The three parts cover zero, Null and a value: 0 + Null + 0.2 has to give 0.2, so a Null
        // part counts as zero and does not make the total Null. The PJ total stays at its 2.0
        // because only a PF box was left.
        field("FUNRURAL_PF_CONTRIBUICAO").setValue(0);
        field("FUNRURAL_PF_GILRAL").clear();
        field("FUNRURAL_PF_SENAR").setValue(0.2);
        leave(e, "dbedt_FUNRURAL_PF_SENAR");
        EXPECT_DOUBLE_EQ(field("FUNRURAL_PF_TOTAL").asFloat(), 0.2);
        EXPECT_DOUBLE_EQ(field("FUNRURAL_PJ_TOTAL").asFloat(), 2.0);

        // Only one part of the PJ group changes. The other parts add up to 1.75, so 1.25 brings
        // the total from 2.0 to 3.0.
        field("FUNRURAL_PJ_SENAR").setValue(1.25);
        leave(e, "dbedt_FUNRURAL_PJ_SENAR");
        EXPECT_DOUBLE_EQ(field("FUNRURAL_PJ_TOTAL").asFloat(), 3.0);
    });
}

// ---- deductions -------------------------------------------------------------------------------

TEST_F(AbaFaturamento, FundepecDefaultsKeepWhatIsTypedAndExcludeFundeinfra) {
    alter(1, [&](Editor& e) {
        // Company 1 deducts Fundeinfra: Fundepec may still be ticked here (the save refuses).
        click(e, "chkDescontarFundepec");
        // Ticking fills in the default label and the default rate at once, before any save, and
        // gives no message even though the other deduction is active.
        EXPECT_EQ(field("DESCONTAR_FUNDEPEC").asInteger(), 1);
        EXPECT_EQ(field("DESCRICAO_CAMPO_FUNDEPEC").asString(), "Desc. Fundepec");
        EXPECT_DOUBLE_EQ(field("ALIQUOTA_FUNDEPEC").asFloat(), 0.25);
        EXPECT_TRUE(messages.texts().isEmpty());

        // Ticking Fundeinfra while Fundepec is ticked is refused.
        field("DESCONTAR_FUNDEINFRA").setValue(0);
        // Company 1 starts with Fundeinfra on, and a click toggles. The column is set to 0 first
        // so that this click is an attempt to tick; otherwise it would untick the box and the
        // refusal would not be reached.
        click(e, "ckbDescontarFundeinfra");
        EXPECT_EQ(messages.texts(),
                  QStringList{u8("Atenção! Desative a geração do Fundepec para ativar o "
                                 "Fundeinfra.")});
        // The refusal has to be undone in two places, the column and the box on screen. Checking
        // just one would miss a box that still looks ticked over a column holding 0.
        EXPECT_EQ(field("DESCONTAR_FUNDEINFRA").asInteger(), 0);
        EXPECT_FALSE(find<QAbstractButton>(e, "ckbDescontarFundeinfra")->isChecked());
    });
    alter(2, [&](Editor& e) {
        // Each default is applied on its own and only to an empty column: the label "X" survives
        // the tick while the Null rate beside it becomes 0.25.
        field("DESCRICAO_CAMPO_FUNDEPEC").setValue("X");
        field("ALIQUOTA_FUNDEPEC").clear();
        click(e, "chkDescontarFundepec");
        EXPECT_EQ(field("DESCRICAO_CAMPO_FUNDEPEC").asString(), "X");
        EXPECT_DOUBLE_EQ(field("ALIQUOTA_FUNDEPEC").asFloat(), 0.25);
        // Unticking changes nothing.
        click(e, "chkDescontarFundepec");
        EXPECT_DOUBLE_EQ(field("ALIQUOTA_FUNDEPEC").asFloat(), 0.25);

        // Fundeinfra differs from Fundepec: with both columns empty only the label gets a default,
        // and the rate stays Null for the user to fill in.
        field("DESCRICAO_CAMPO_FUNDEINFRA").clear();
        field("ALIQUOTA_FUNDEINFRA").clear();
        click(e, "ckbDescontarFundeinfra");
        EXPECT_EQ(field("DESCRICAO_CAMPO_FUNDEINFRA").asString(), "Desc. Fundeinfra");
        EXPECT_TRUE(field("ALIQUOTA_FUNDEINFRA").isNull());
    });
}

// ---- Fundeinfra exemptions --------------------------------------------------------------------

TEST_F(AbaFaturamento, CategorySearchOffersOnlyActiveVisibleReturnCategoriesNotYetExempted) {
    alter(1, [&](Editor& e) {
        QStringList offered;
        // A Null choice leaves the search without picking anything, so the test can read the
        // offered list and the number of stored exemptions stays at 2.
        chooseInSearch(QVariant(), &offered);
        click(e, "btnIncluiCategoriaFundeinfra");
        // The entries are sorted as text, which puts "11" before "4". The expected list follows
        // that order, and the order of the search itself is not tested.
        offered.sort();
        EXPECT_EQ(offered, (QStringList{"11", "4"}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDEINFRA"), 2);
    });
}

TEST_F(AbaFaturamento, AddingAnExemptionCommitsThePendingRowFirst) {
    alter(1, [&](Editor& e) {
        db::Query& categorias = list(e, "Q_Fundeinfra_Categoria");
        // This edit is left pending on purpose. The next click must write it, as the following
        // check on the stored column shows, although the save button has not been pressed.
        field("DESCRICAO_FUNRURAL").setValue("Funrural alterado");
        chooseInSearch(11);
        click(e, "btnIncluiCategoriaFundeinfra");
        EXPECT_EQ(stored(1, "DESCRICAO_FUNRURAL").toString(), "Funrural alterado");
        // After the commit the row is back in Edit, so the user can go on changing the company
        // without noticing that part of the work is already stored.
        EXPECT_EQ(row().state(), db::DataSetState::Edit);
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDEINFRA WHERE "
                        "CODIGO_EMPRESA = 1 AND CATEGORIA_ENTRADA_ISENTA = 11"),
                  1);
        EXPECT_EQ(categorias.recordCount(), 2);
        EXPECT_TRUE(find<QWidget>(e, "btnExcluiCategoriaFundeinfra")->isEnabled());

        // Removal asks first; "No" keeps the row.
        messages.answer(ui::mrNo);
        // The answer is set before the click that asks. With "No" the total stays at 3, the two
        // original rows plus the new one; the later "Yes" brings it back to 2.
        click(e, "btnExcluiCategoriaFundeinfra");
        EXPECT_EQ(messages.last().text, "Deseja excluir registro?");
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDEINFRA"), 3);
        messages.answer(ui::mrYes);
        click(e, "btnExcluiCategoriaFundeinfra");
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDEINFRA"), 2);

        // A code typed in place must exist; nothing is written for one that does not.
        categorias.first();
        // The existing row is changed in place, as typing in the grid would do. The refused post
        // leaves the list in Edit with 777 still pending, which is why it is cancelled before the
        // editor is left.
        categorias.edit();
        categorias.fieldByName("categoria_entrada_isenta").setValue(777);
        ui::guard([&] { categorias.post(); });
        EXPECT_EQ(categorias.state(), db::DataSetState::Edit);
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDEINFRA WHERE "
                        "CATEGORIA_ENTRADA_ISENTA = 777"),
                  0);
        categorias.cancel();
        messages.answer(ui::mrNo);
        e.B_Sair->click();
    });
    // Leaving with "No" drops only what was still pending. The changed description had been
    // committed when the exemption was added, so it remains, while the exemption itself was
    // deleted again.
    EXPECT_EQ(stored(1, "DESCRICAO_FUNRURAL").toString(), "Funrural alterado");
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDEINFRA"), 2);
}

// ---- Fundesa ----------------------------------------------------------------------------------

TEST_F(AbaFaturamento, FundesaPerHeadValueIsIndexValueTimesQuotation) {
    alter(2, [&](Editor& e) {
        db::Query& fundesa = list(e, "Q_Fundesa");
        QStringList offered;
        chooseInSearch(1, &offered);
        click(e, "bfundesaGrupoEspecie");
        EXPECT_EQ(offered, (QStringList{"1", "2", "3"}));
        // Picking a group starts a new row and fills in its description, but does not post it: the
        // index value still has to be entered.
        ASSERT_EQ(fundesa.state(), db::DataSetState::Insert);
        EXPECT_EQ(fundesa.fieldByName("DESCRICAO_GRUPO_ESPECIE").asString(), "Machos Adultos");
        // The quotation belongs to the company row and the index value to the group row. Posting
        // the group multiplies them: 1.23456 x 2.5 = 3.0864. A value first rounded to 1.2346 would
        // give 3.0865, so the product must use the unrounded one.
        field("FUNDESA_COTACAO_INDICE").setValue(2.5);
        fundesa.fieldByName("VALOR_INDICE").setValue(1.23456);
        fundesa.post();
        EXPECT_DOUBLE_EQ(fundesa.fieldByName("VALOR_CABECA").asFloat(), 3.0864);
        EXPECT_NEAR(scalar("SELECT VALOR_INDICE FROM KORVA_PEC.PARAMETROS_FUNDESA WHERE "
                           "CODIGO_EMPRESA = 2 AND ID_GRUPO_ESPECIE = 1")
                        .toDouble(),
                    1.23456, 1e-4); // the column keeps four places on PostgreSQL
        // The group is no longer offered; the Fundesa row goes without a question.
        offered.clear();
        chooseInSearch(QVariant(), &offered);
        click(e, "bfundesaGrupoEspecie");
        EXPECT_EQ(offered, (QStringList{"2", "3"}));
        // The grid's own menu deletes from the species groups (not from the TFSA rates).
        messages.clear();
        // The TFSA rows are counted before the menu is used, to show that the deletion leaves that
        // table alone. The group posted above is the only one of company 2, so its own table must
        // end with no rows for it.
        const int tfsaRows = count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA");
        find<QAction>(e, "mnuFundesaExclui")->trigger();
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA"), tfsaRows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_FUNDESA WHERE "
                        "CODIGO_EMPRESA = 2"),
                  0);
    });
}

TEST_F(AbaFaturamento, FundesaIndexSetsTheGridCaptionAndAnUnknownOneResetsIt) {
    alter(1, [&](Editor& e) {
        auto* grid = find<ui::DBGrid>(e, "cxGridFundesaDBTableView1");
        const int column = grid->columnOf("VALOR_INDICE");
        // The caption is read from the grid's model on each call, so every check sees the header
        // as it is after the latest change of index.
        auto caption = [&] {
            return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        };
        EXPECT_EQ(caption(), "Valor UPF");
        typeCode(e, "DBEditFundesaIndice", 2);
        EXPECT_EQ(caption(), "Valor US$");
        // Only the beginning is compared, up to the dash; what comes after it is left open.
        EXPECT_TRUE(
            field("FUNDESA_DESCRICAO_INDICE").asString().startsWith(u8("Dólar Americano - ")));
        messages.clear();
        // Unlike an unknown tax type, an unknown index gives no message. The header falls back to
        // its neutral text, and both description columns, the one beside the field and the one for
        // the grid, are emptied.
        typeCode(e, "DBEditFundesaIndice", 999);
        EXPECT_EQ(caption(), u8("Valor Índice"));
        EXPECT_TRUE(field("FUNDESA_DESCRICAO_INDICE").isNull());
        EXPECT_TRUE(field("FUNDESA_DESCRICAO_INDICE_GRID").isNull());
        EXPECT_TRUE(messages.texts().isEmpty());
    });
}

TEST_F(AbaFaturamento, CalcularFundesaOpensAndClosesItsGroup) {
    alter(1, [&](Editor& e) {
        EXPECT_TRUE(find<QWidget>(e, "SpeedButton24")->isEnabled());
        // The box starts ticked for company 1, so one click turns the calculation off. Buttons of
        // the group are then disabled, while the index edit becomes read-only.
        click(e, "DBCheckBoxFundesaCalcular");
        EXPECT_EQ(field("FUNDESA_CALCULAR").asInteger(), 0);
        EXPECT_FALSE(find<QWidget>(e, "bfundesaGrupoEspecie")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>(e, "DBEditFundesaIndice")->isReadOnly());
    });
}

// ---- TFSA -------------------------------------------------------------------------------------

TEST_F(AbaFaturamento, TfsaRowsAreOnePerSpeciesAndCompanyAndNeedAnExistingSpecies) {
    struct Case {
        int company;
        int species;
        const char* message; // nullptr: written
    };
    // Species 1 is refused for company 1 and accepted for company 2, so a species is unique within
    // its company and not over the whole table. Species 99 does not exist and its number appears
    // in the message.
    const Case cases[] = {
        {1, 1, "Somente é permitido um parametro para cada Espécie de Gado!"},
        {1, 99, "Atenção! Espécie de Gado 99 não cadastrada. Por favor verifique!"},
        {1, 3, nullptr},
        {2, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        alter(c.company, [&](Editor& e) {
            db::Query& tfsa = list(e, "Q_TFSA");
            // Adding a rate needs the TFSA switch on, and a click toggles, so it is clicked only
            // when it is off. Clicking regardless would close the group for a company that already
            // uses TFSA.
            if (!find<QAbstractButton>(e, "DBCheckBoxUtilizaTFSA")->isChecked())
                click(e, "DBCheckBoxUtilizaTFSA");
            click(e, "b_Adiciona");
            ASSERT_EQ(tfsa.state(), db::DataSetState::Insert);
            EXPECT_EQ(tfsa.fieldByName("TIPO").asString(), "A");
            tfsa.fieldByName("ID_ESPECIE_GADO").setValue(c.species);
            tfsa.fieldByName("ALIQUOTA").setValue(0.75);
            // The new row is in Insert and not yet in the table, so this count is the state a
            // refused post has to leave unchanged.
            const int before = count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA");
            messages.clear();
            ui::guard([&] { tfsa.post(); });
            if (c.message) {
                EXPECT_EQ(messages.texts(), QStringList{u8(c.message)});
                // A refused row stays in Insert with its values, so the user could correct it. The
                // test drops it with cancel() before leaving the editor.
                EXPECT_EQ(tfsa.state(), db::DataSetState::Insert);
                EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA"), before);
                tfsa.cancel();
            } else {
                EXPECT_TRUE(messages.texts().isEmpty());
                EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_TFSA WHERE TIPO = 'A' "
                                "AND CODIGO_EMPRESA = " +
                                QString::number(c.company) +
                                " AND ID_ESPECIE_GADO = " + QString::number(c.species)),
                          1);
            }
            // Leaving with "No" discards the pending company row, such as a switch ticked above.
            // The rate was already written by its own post.
            messages.answer(ui::mrNo);
            e.B_Sair->click();
        });
    }
}

TEST_F(AbaFaturamento, TfsaSwitchOpensTheGroupAndOccurrenceMustDeduct) {
    exec("UPDATE KORVA_PEC.PARAMETROS SET TFSA_UTILIZA = 0 WHERE CODIGO_EMPRESA = 1");
    browse().MainTable->close();
    browse().MainTable->open();
    alter(1, [&](Editor& e) {
        // The type column shows the texts of the types.
        auto* grid = find<ui::DBGrid>(e, "cxGridTFSADBTableView1");
        // The model holds the stored type, and the text appears only when the column's delegate
        // draws it. The test therefore passes each value through displayText() itself, in the
        // order of the rows.
        const int tipo = grid->columnOf("TIPO");
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForColumn(tipo))
                         ->displayText(grid->model()->index(r, tipo).data(Qt::EditRole), QLocale());
        EXPECT_EQ(shown, (QStringList{"Por Valor do Animal Abatido", "Por Animal Abatido"}));
        EXPECT_FALSE(find<QWidget>(e, "GroupBoxTFSA")->isEnabled());
        EXPECT_FALSE(find<QWidget>(e, "b_Adiciona")->isEnabled());
        click(e, "DBCheckBoxUtilizaTFSA");
        EXPECT_TRUE(find<QWidget>(e, "GroupBoxTFSA")->isEnabled());
        EXPECT_TRUE(find<QWidget>(e, "b_Adiciona")->isEnabled());
        EXPECT_TRUE(find<QWidget>(e, "b_Exclui")->isEnabled());

        typeCode(e, "DBEditOcorrencia", 14);
        EXPECT_EQ(field(u8("Descrição Ocorrência")).asString(),
                  u8("Taxa Fundo de Sanidade Animal (TFSA)"));
        // Occurrence 14 was accepted just before without clearing the messages, so comparing the
        // whole list also proves that it gave none. Occurrence 11 does not deduct, and both its
        // code and its description are emptied.
        typeCode(e, "DBEditOcorrencia", 11);
        EXPECT_EQ(messages.texts(),
                  QStringList{u8("Atenção! O tipo de ocorrência informado deve deduzir do acerto. "
                                 "Por favor verifique")});
        EXPECT_TRUE(field("TFSA_CODIGO_OCORRENCIA").isNull());
        EXPECT_TRUE(field(u8("Descrição Ocorrência")).isNull());

        typeCode(e, "DBEditMoeda", 1);
        EXPECT_EQ(field(u8("Descrição Índice")).asString(), "Real");
    });
}

// ---- accessory expenses and bonus -------------------------------------------------------------

TEST_F(AbaFaturamento, AccessoryExpensesAreLockedOnExistingRecords) {
    exec(
        "UPDATE KORVA_PEC.PARAMETROS SET IMPRIME_DESPESAS_ACESSORIAS = 1 WHERE CODIGO_EMPRESA = 1");
    browse().MainTable->close();
    browse().MainTable->open();
    alter(1, [&](Editor& e) {
        EXPECT_TRUE(find<QAbstractButton>(e, "DBCheckBox30")->isChecked());
        // The box shows the stored tick but cannot be changed, and the ICMS box below stays closed
        // although its switch is on. In a new company the first box is open, and ticking it opens
        // the second.
        EXPECT_FALSE(find<QWidget>(e, "DBCheckBox30")->isEnabled());
        EXPECT_FALSE(find<QWidget>(e, "dbchk_RATEAR_ICMS_ITENS")->isEnabled());
    });
    create([&](Editor& e) {
        EXPECT_TRUE(find<QWidget>(e, "DBCheckBox30")->isEnabled());
        EXPECT_FALSE(find<QWidget>(e, "dbchk_RATEAR_ICMS_ITENS")->isEnabled());
        click(e, "DBCheckBox30");
        EXPECT_TRUE(find<QWidget>(e, "dbchk_RATEAR_ICMS_ITENS")->isEnabled());

        // The bonus limits follow their switch (the values stay).
        EXPECT_TRUE(find<QWidget>(e, "dbedt_RCM_MINIMO")->isEnabled());
        click(e, "DBCkB_Bonificacao");
        click(e, "DBCkB_Bonificacao");
        EXPECT_FALSE(find<QWidget>(e, "dbedt_RCM_MINIMO")->isEnabled());
    });
}

// ---- freight closing --------------------------------------------------------------------------

TEST_F(AbaFaturamento, UncheckingFreightPermissionWithdrawsItFromEveryUser) {
    exec("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_VALOR_ADICIONAL_FRETE = 1 WHERE USERNAME = "
         "'MRIBEIRO'");
    // An employee without a user name is listed but keeps the flag (nobody can use it).
    exec("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_VALOR_ADICIONAL_FRETE = 0 WHERE USERNAME IS "
         "NULL");
    const QString holders = "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO WHERE USERNAME IS NOT NULL "
                            "AND PERMITE_VALOR_ADICIONAL_FRETE = 1";
    // The counts that follow depend on this starting point, so the test stops here if the prepared
    // data does not give three holders.
    ASSERT_EQ(count(holders), 3);
    alter(1, [&](Editor& e) {
        auto* check = find<QCheckBox>(e, "ckbUtilizaPermissaoInformarValorAdicionalFrete");
        EXPECT_TRUE(check->isChecked());
        EXPECT_TRUE(find<QWidget>(e, "BtnIncluirUsuarioValorAdicionalFrete")->isEnabled());
        check->click();
        EXPECT_EQ(count(holders), 0);
        // Withdrawing also closes the list query, not only the buttons, so the list has to be
        // checked with isOpen() and not by counting its rows.
        EXPECT_FALSE(list(e, "Q_UsuarioValorAdicionalFrete").isOpen());
        EXPECT_FALSE(find<QWidget>(e, "BtnIncluirUsuarioValorAdicionalFrete")->isEnabled());

        // With an empty list the box opens and closes the buttons and writes nothing.
        check->click();
        EXPECT_TRUE(find<QWidget>(e, "BtnIncluirUsuarioValorAdicionalFrete")->isEnabled());
        // The flag is set behind the editor's back, so the editor's list does not know this
        // holder. Unticking with that empty list must not touch the table, and the holder remains.
        exec("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_VALOR_ADICIONAL_FRETE = 1 WHERE USERNAME = "
             "'LCAMPOS'");
        check->click();
        EXPECT_EQ(count(holders), 1) << "an empty list withdraws nothing";

        // An inactive user is refused; an active one is granted.
        check->click();
        chooseInSearch("APMARTINS");
        click(e, "BtnIncluirUsuarioValorAdicionalFrete");
        EXPECT_EQ(messages.last().text,
                  u8("Atenção! Esse Usuário encontra-se inativado no Sistema. Verificar o "
                     "Cadastro de Entidades! "));
        EXPECT_EQ(count(holders), 1);
        chooseInSearch("KORVA");
        click(e, "BtnIncluirUsuarioValorAdicionalFrete");
        // Two holders are now in the table: the one set directly and the one just granted. The
        // list shows both, so it was read again from the database and not merely extended by the
        // new user.
        EXPECT_EQ(count(holders), 2);
        EXPECT_EQ(list(e, "Q_UsuarioValorAdicionalFrete").recordCount(), 2);
    });
}
