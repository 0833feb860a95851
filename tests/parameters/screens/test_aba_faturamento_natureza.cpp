// The billing panel and the pages "Título a Pagar", "Natureza da Operação / Categoria" and
// "NF-e de Estorno": their controls, what the show and the alteration lock leave, the checks of
// their code fields and of the list of further entry categories.
#include "tests/parameters/screens/AbateFixture.h"

#include "framework/FieldExit.h"
#include "icms/GrupoIcms.h"
#include "module/DbRoutines.h"
#include "module/ScreenDirectory.h"
#include "platform/db/Value.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Adds typing to the tab fixture. A test sets the text through the control and the exit handler is
// called directly, so no real focus change is needed and a refusal reaches the test as an Abort.
class Faturamento : public AbateTab {
protected:
    // Types a value into a field and leaves it (the field's exit runs as the focus moves).
    void leave(TF_ParametrosCompraGadoDetalhe& e, const char* name, const QString& text) {
        auto* edit = find<ui::DBEdit>(e, name);
        edit->setText(text);
        edit->link()->setModified(true); // as typed
        // The text goes to the field before the exit handler runs. A value the column cannot take
        // throws here, so the handler is then not reached.
        fw::writePendingValue(edit);
        const fw::ExitHandler exit = fw::exitHandler(edit);
        // A control without an exit handler is reported by its name. The ASSERT leaves only this
        // helper, so leaveRefused would then answer false and the test would go on.
        ASSERT_TRUE(exit) << name;
        exit(edit);
    }
    // The same, telling whether the exit refused (aborted).
    bool leaveRefused(TF_ParametrosCompraGadoDetalhe& e, const char* name, const QString& text) {
        // Only Abort counts as a refusal. Another exception, such as the ValueError of a numeric
        // column given letters, passes through and fails the test instead of being taken for a
        // refusal.
        try {
            leave(e, name, text);
        } catch (const Abort&) {
            return true;
        }
        return false;
    }
};

// Driven by a table of control name, caption and column. A null caption means that the control has
// no caption to check, as with the two edits that stand beside a check box.
TEST_F(Faturamento, ControlsWithTheirCaptionsAndColumns) {
    const struct {
        const char* name;
        const char* caption;
        const char* column;
    } cases[] = {
        {"DBEdit3", "Objeto de Custo", "OBJETO_CUSTO_FATURAMENTO"},
        {"DBEdit28", "Grupo ICMS", "CODIGO_GRUPO_ICMS"},
        {"DBEditUnidadeMedidaNotaEntrada", "Unidade Medida Nota Entrada",
         "UNIDADE_MEDIDA_NOTA_ENTRADA"},
        {"dbedt_SERIE", "Série", "SERIE"},
        {"chkUtilizaDescontoLoteAbate", "Utiliza Desconto de peso no Acerto",
         "UTILIZA_DESCONTO_DEFAULT_PRECO"},
        {"edtPercentualDescontoAbate", nullptr, "PERC_DESCONTO_ACERTO_PRECO"},
        {"chkUtilizaValidadeOC", "Utiliza dias de validade da OC", "UTILIZA_VALIDADE_OC"},
        {"edtDiasValidadeOC", nullptr, "DIAS_VALIDADE_OC"},
        {"DBCheckBoxAgruparItens", "Agrupar itens por Valor Unitário",
         "AGRUPAR_ITENS_VALOR_UNITARIO"},
        {"dbchk_ENVIA_GTA_XML", "Envia Grupo de Informação Guia Transito no XML da Nota",
         "ENVIA_GTA_XML"},
        {"DBCheckBox33", "Somar no valor do Acerto o valor da Devolução",
         "SOMA_DEVOLUCAO_NOTA_ENTRADA"},
        {"DBEdit37", "Ocorrência Acerto", "CODIGO_OCORRENCIA_DEV_PFISICA"},
        {"DBEdit38", "Observação Ocorrência", "OBS_OCORRENCIA_DEV_PFISICA"},
        {"DBEdit16", "Empresa de Cobrança", "EMPRESA_COBRANCA"},
        {"DBEdit6", "A Prazo", "CATEGORIA_A_PRAZO"},
        {"DBEdit7", "A Vista", "CATEGORIA_A_VISTA"},
        {"DBEdit4", "Dentro do Estado", "NATUREZA_DENTRO_ESTADO"},
        {"DBEdit5", "Fora do Estado", "NATUREZA_FORA_ESTADO"},
        {"DBEdit2", "Complemento", "CATEGORIA_COMPLEMENTO"},
        {"chkNomenclaturaPadrao", "Nomenclatura Padrão", "ITEM_PADRAO_NFE_COMPLEMENTO"},
        {"DBEdit31", "Dentro do Estado", "NATUREZA_DEV_DENTRO_ESTADO"},
        {"DBEdit32", "Fora do Estado", "NATUREZA_DEV_FORA_ESTADO"},
        {"DBEdit29", "NF Entrada", "CATEGORIA_DEVOLUCAO_ENTRADA"},
        {"DBEdit30", "NF Saída", "CATEGORIA_DEVOLUCAO_SAIDA"},
        {"Edit_CategoriaNotaEntradaEstorno", "Categoria Entrada", "CATEGORIA_ENTRADA_NFE_ESTORNO"},
        {"Edt_CategoriaNotaSaidaEstorno", "Categoria Saída", "CATEGORIA_SAIDA_NFE_ESTORNO"},
    };
    // The editor is built on the browse screen but not shown, so what is read here is the state
    // its construction leaves, without the effects of the show or of the alteration lock.
    TF_ParametrosCompraGadoDetalhe e(&browse());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = find(e, c.name);
        // find has already recorded the failure, so the loop can go on and report the remaining
        // controls as well.
        if (!w)
            continue;
        // A check box carries its own caption, while the caption of an edit is in a separate label
        // named after it: for DBEdit3 the label looked up is Label_DBEdit3.
        if (auto* check = qobject_cast<ui::DBCheckBox*>(w)) {
            EXPECT_EQ(check->text(), u8(c.caption));
            EXPECT_EQ(check->dataField(), c.column);
        } else if (auto* edit = qobject_cast<ui::DBEdit*>(w)) {
            EXPECT_EQ(edit->dataField(), c.column);
            if (c.caption) {
                EXPECT_EQ(find<QLabel>(e, ("Label_" + QByteArray(c.name)).constData())->text(),
                          u8(c.caption));
            }
        } else {
            ADD_FAILURE() << "not a data control";
        }
    }
    for (const char* button :
         {"b_obj_custo", "B_ICMS", "b_cad_icms", "b_unidadeMedida", "SpeedButton21", "SpeedButton1",
          "SpeedButton7", "SpeedButton4", "SpeedButton6", "SpeedButton5", "SpeedButton20",
          "SpeedButton16", "SpeedButton15", "SpeedButton14", "SpeedButton10",
          "SpB_CategoriaNotaEntradaEstorno", "SpB_CategoriaNotaSaidaEstorno"})
        EXPECT_NE(e.findChild<fw::SpeedButton*>(button), nullptr) << button;
    // The list of further categories starts with edit and delete off.
    EXPECT_EQ(find<fw::SpeedButton>(e, "SpeedButton17")->toolTip(),
              "Inclui Item na Ordem de Compra");
    ui::DBGrid* grid = find<ui::DBGrid>(e, "cxGridNaturezaOperacaoDBTableView1");
    QStringList titles;
    for (const ui::GridColumn& c : grid->columns())
        titles << c.caption;
    EXPECT_EQ(titles, (QStringList{"Categoria Entrada", u8("Descrição"), "CFOP Dentro Estado",
                                   "CFOP Fora Estado", "Gerar Financeiro"}));
    // These are the values the group writes to its column, in button order. A Null purpose ends up
    // as 4 when the row is saved, which OpeningAndClosingUntouchedNeverAsksToSave checks.
    auto* finalidade = find<ui::DBRadioGroup>(e, "dbrg_FINALIDADE_EMISSAO_DEV_VALOR");
    EXPECT_EQ(finalidade->values(), (QStringList{"3", "4"}));
}

// Opens an existing company and then a new one, to show that the lock comes from the alteration
// and not from the controls themselves. Locked edits turn read-only, while buttons, the grid and
// the radio group are disabled, so the two kinds are asked through different properties.
TEST_F(Faturamento, AlterationLocksThePanelPayablesAndNaturesButNotTheReversalNotes) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(find<ui::DBEdit>(e, "DBEdit3")->isReadOnly());
        EXPECT_TRUE(find<ui::DBEdit>(e, "DBEdit16")->isReadOnly());
        EXPECT_TRUE(find<ui::DBEdit>(e, "DBEdit6")->isReadOnly());
        EXPECT_FALSE(find(e, "SpeedButton17")->isEnabled());
        EXPECT_FALSE(find(e, "cxGridNaturezaOperacaoDBTableView1")->isEnabled());
        EXPECT_FALSE(find(e, "dbrg_FORMA_CALCULO_VENCIMENTO")->isEnabled());
        // The reversal page is the exception to the lock: its edit accepts typing and its button
        // works on an existing company. ReversalNoteCategories relies on this when it types codes
        // under an alteration.
        EXPECT_FALSE(find<ui::DBEdit>(e, "Edit_CategoriaNotaEntradaEstorno")->isReadOnly());
        EXPECT_TRUE(find(e, "SpB_CategoriaNotaSaidaEstorno")->isEnabled());
        EXPECT_EQ(find<QTabWidget>(e, "PgCNaturezaOperacao")->currentWidget()->objectName(),
                  "tsFaturamentoEntrada");
    });
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_FALSE(find<ui::DBEdit>(e, "DBEdit3")->isReadOnly());
        EXPECT_TRUE(find(e, "SpeedButton17")->isEnabled());
    });
}

// Runs the same opening for 0, 1 and Null. The check box and the two item fields have to agree:
// with 1 the box is checked and both are enabled, while 0 and Null both leave it unchecked and
// them disabled.
TEST_F(Faturamento, StandardItemFollowsItsStoredFlag) {
    const struct {
        QVariant stored;
        bool checked;
    } cases[] = {{0, false}, {1, true}, {QVariant(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        exec("UPDATE KORVA_PEC.PARAMETROS SET ITEM_PADRAO_NFE_COMPLEMENTO = :v WHERE "
             "CODIGO_EMPRESA = 1",
             {{"v", c.stored}});
        // From the second case on, the browse query still holds the row as it was read before the
        // UPDATE. Without reopening it, the editor would show the flag of the previous case.
        row().close();
        row().open();
        alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
            EXPECT_EQ(find<QCheckBox>(e, "chkNomenclaturaPadrao")->isChecked(), c.checked);
            for (const char* name :
                 {"dbedt_CODIGO_ITEM_NFE_COMPLEMENTO", "dbedt_DESCRICAO_ITEM_NFE_COMPLEMENTO"})
                EXPECT_EQ(find(e, name)->isEnabled(), c.checked) << name;
            // Closes without saving. Since no message may have appeared by then, this also shows
            // that setting the box and its two fields at the opening does not count as a change to
            // the row.
            e.close();
        });
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        messages.clear();
    }
}

TEST_F(Faturamento, OpeningAndClosingUntouchedNeverAsksToSave) {
    // Values the show only normalises: a Null discount and validity, dead animals not informed
    // (their stored destinations are emptied), a Null return purpose.
    exec("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_DESCONTO_DEFAULT_PRECO = 0, "
         "PERC_DESCONTO_ACERTO_PRECO = NULL, UTILIZA_VALIDADE_OC = 0, DIAS_VALIDADE_OC = NULL, "
         "INFORMAR_ANIMAIS_MORTOS = 0, FINALIDADE_EMISSAO_DEV_VALOR = NULL, "
         "RESSARCIMENTO_AUTOMATICO = NULL, DIAS_VENCIMENTO = NULL WHERE CODIGO_EMPRESA = 2");
    // Company 1 is opened as the demo data has it, company 2 with the values prepared above, so
    // both an ordinary row and one that the opening has to normalise are covered.
    for (int company : {1, 2}) {
        SCOPED_TRACE(company);
        alter(company, [&](TF_ParametrosCompraGadoDetalhe& e) {
            // The normalising done at the opening must not count as the user's change, or the
            // close below would bring up a question and the list of shown messages would not stay
            // empty.
            EXPECT_FALSE(RegistroAlterado(&row()));
            e.close();
            EXPECT_FALSE(e.isVisible());
        });
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    }
    // What was emptied at the opening is written with the next save.
    alter(2, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(field("TIPIFICACAO_MORTOS").isNull());
        EXPECT_EQ(field("PERC_DESCONTO_ACERTO_PRECO").asFloat(), 0);
        // A real change gives the save something to write. The values normalised at the opening
        // travel with it: the stored row then has a Null TIPIFICACAO_MORTOS, a discount of 0
        // instead of Null and a return purpose of 4 instead of Null.
        field("SERIE").setValue("2");
        e.B_Grava->click();
        EXPECT_FALSE(e.isVisible()) << messages.texts().join('|').toStdString();
    });
    EXPECT_TRUE(stored(2, "TIPIFICACAO_MORTOS").isNull());
    EXPECT_EQ(stored(2, "PERC_DESCONTO_ACERTO_PRECO").toInt(), 0);
    EXPECT_EQ(stored(2, "FINALIDADE_EMISSAO_DEV_VALOR").toInt(), 4);
}

TEST_F(Faturamento, DiscountAndValiditySwitches) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* desconto = find<QCheckBox>(e, "chkUtilizaDescontoLoteAbate");
        // The default state of a new row is not assumed: the box is clicked only when it is off,
        // so the steps below start from a checked box either way.
        if (!desconto->isChecked())
            desconto->click();
        EXPECT_TRUE(find(e, "edtPercentualDescontoAbate")->isEnabled());
        field("PERC_DESCONTO_ACERTO_PRECO").setValue(2.5);
        // Switching off writes 0 to the field and disables the edit. Traced: 2.5 becomes 0 at this
        // click, and the next click, which checks the box again, leaves 0 because the earlier
        // percentage is not remembered.
        desconto->click();
        EXPECT_EQ(field("PERC_DESCONTO_ACERTO_PRECO").asFloat(), 0);
        EXPECT_FALSE(find(e, "edtPercentualDescontoAbate")->isEnabled());
        desconto->click();
        EXPECT_EQ(field("PERC_DESCONTO_ACERTO_PRECO").asFloat(), 0) << "not restored";

        auto* validade = find<QCheckBox>(e, "chkUtilizaValidadeOC");
        if (!validade->isChecked())
            validade->click();
        field("DIAS_VALIDADE_OC").setValue(30);
        // The validity switch follows the same rule as the discount: the 30 days become 0 and the
        // edit is disabled.
        validade->click();
        EXPECT_EQ(field("DIAS_VALIDADE_OC").asFloat(), 0);
        EXPECT_FALSE(find(e, "edtDiasValidadeOC")->isEnabled());
    });
}

// Grouping by unit price is available for kilograms only, whatever the letter case: kg and KG keep
// the flag at 1 and the box enabled, while CB disables the box and sets the flag to 0.
TEST_F(Faturamento, UnitOfMeasureDecidesTheGroupingByUnitPrice) {
    const struct {
        const char* unit;
        bool available;
    } cases[] = {{"kg", true}, {"KG", true}, {"CB", false}};
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.unit);
            // Set again before each unit, so that a 0 read afterwards can only come from the exit
            // of the unit field.
            field("AGRUPAR_ITENS_VALOR_UNITARIO").setValue(1);
            leave(e, "DBEditUnidadeMedidaNotaEntrada", c.unit);
            EXPECT_EQ(find(e, "DBCheckBoxAgruparItens")->isEnabled(), c.available);
            EXPECT_EQ(field("AGRUPAR_ITENS_VALOR_UNITARIO").asInteger(), c.available ? 1 : 0);
        }
    });
}

TEST_F(Faturamento, ComplementCategoryMustBeAComplementCategory) {
    const struct {
        const char* code;
        bool refused;
        const char* description;
    } cases[] = {{"1", true, nullptr},
                 {"13", true, nullptr}, // a complement category, but inactive
                 {"3", false, "Complemento de Preço de Gado"},
                 {"", false, nullptr}};
    // One editor serves all the cases, so their order counts: the empty code follows the accepted
    // 3 and has to clear the description that 3 brought.
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            messages.clear();
            EXPECT_EQ(leaveRefused(e, "DBEdit2", c.code), c.refused);
            if (c.refused) {
                EXPECT_EQ(messages.texts(),
                          QStringList{u8("Categoria informada não é uma categoria de complemento "
                                         "ou não esta cadastrada ou não está Ativa! ")});
                // The code had already been written to the field when the exit ran, so a Null here
                // shows that the refusal takes it back instead of leaving an invalid category in
                // the row.
                EXPECT_TRUE(field("CATEGORIA_COMPLEMENTO").isNull());
            }
            EXPECT_EQ(field("DESCRICAO_CATEGORIA_COMPL").asString(),
                      c.description ? u8(c.description) : QString());
        }
    });
}

TEST_F(Faturamento, ReversalNoteCategories) {
    const struct {
        const char* field;
        const char* code;
        const char* message; // nullptr: accepted
        const char* description;
    } cases[] = {
        {"Edit_CategoriaNotaEntradaEstorno", "99",
         "Categoria Entrada não localizada, ou não cadastrada no Brevanta. !", nullptr},
        {"Edit_CategoriaNotaEntradaEstorno", "9", "Categoria Entrada não está ativa. !", nullptr},
        {"Edit_CategoriaNotaEntradaEstorno", "1",
         "Categoria Entrada não é do Tipo NFe de Estorno !", nullptr},
        {"Edit_CategoriaNotaEntradaEstorno", "7", nullptr, "Estorno de NF-e de Entrada"},
        {"Edit_CategoriaNotaEntradaEstorno", "", nullptr, nullptr},
        {"Edt_CategoriaNotaSaidaEstorno", "6", "Categoria Saída não está ativa. !", nullptr},
        {"Edt_CategoriaNotaSaidaEstorno", "1", "Categoria Saída não é do Tipo NFe de Estorno !",
         nullptr},
        {"Edt_CategoriaNotaSaidaEstorno", "4", nullptr, "Estorno de NF-e de Saída"},
    };
    // The reversal page stays editable on an existing company.
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        // The cases share one editor and each starts from what the one before left. The empty
        // entry code comes after 7, so it has to remove the description of 7 and not merely find
        // none.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.code);
            messages.clear();
            // The two edits are spelled differently, Edit_ for the entry note and Edt_ for the
            // exit note, and this prefix selects the description column that belongs to the field.
            const bool entrada = QByteArray(c.field).startsWith("Edit_");
            const char* description =
                entrada ? "CATEGORIA_ENTRADA_DESCRICAO" : "CATEGORIA_SAIDA_DESCRICAO";
            EXPECT_EQ(leaveRefused(e, c.field, c.code), c.message != nullptr);
            EXPECT_EQ(messages.texts(), c.message ? QStringList{u8(c.message)} : QStringList{});
            // An accepted code must bring its description. Null is expected after an empty code
            // and after the unknown 99. For a category that exists but is inactive or of another
            // type, such as 9 or 1, only the refusal and its message are checked.
            if (c.description) {
                EXPECT_EQ(field(description).asString(), u8(c.description));
            } else if (!c.message || QByteArray(c.code) == "99") {
                EXPECT_TRUE(field(description).isNull());
            }
        }
    });
}

TEST_F(Faturamento, ReversalSearchOffersActiveReversalCategories) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        QStringList offered;
        // Queued before the click that opens the dialog. The offered codes are gathered before the
        // choice is made, so the list shows what the search filters out: the inactive 9 and the
        // category 1 of another type, both refused when typed in ReversalNoteCategories, are
        // absent.
        chooseInSearch(7, &offered);
        find<fw::SpeedButton>(e, "SpB_CategoriaNotaEntradaEstorno")->click();
        EXPECT_EQ(offered, QStringList{"7"});
        EXPECT_EQ(field("CATEGORIA_ENTRADA_NFE_ESTORNO").asInteger(), 7);
    });
}

TEST_F(Faturamento, ReturnOccurrenceOnlyBringsTheUserBack) {
    const struct {
        const char* code;
        const char* message; // nullptr: accepted
    } cases[] = {{"", "Ocorrência Acerto não informada!"},
                 {"12", "Ocorrência não permitida! Informe apenas ocorrências do tipo Débito"},
                 {"10", nullptr}};
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* soma = find<QCheckBox>(e, "DBCheckBox33");
        if (!soma->isChecked())
            soma->click();
        EXPECT_TRUE(find(e, "DBEdit37")->isEnabled());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            messages.clear();
            // No case aborts, not even the two that show a message: this exit warns but lets the
            // handler end normally, unlike the category fields, whose exits refuse with an Abort.
            EXPECT_FALSE(leaveRefused(e, "DBEdit37", c.code));
            EXPECT_EQ(messages.texts(), c.message ? QStringList{u8(c.message)} : QStringList{});
            if (c.message) {
                EXPECT_EQ(messages.last().caption, u8("Atenção"));
            }
        }
        // The description belongs to the last case, 10, the only one accepted without a message.
        EXPECT_EQ(field("DESCRICAO_OCORRENCIA_ACERTO").asString(),
                  u8("Desconto de frete do pecuarista"));
        // Unchecking the sum of returns makes the occurrence pointless, so both its edit and
        // SpeedButton21 are disabled with it.
        soma->click();
        EXPECT_FALSE(find(e, "DBEdit37")->isEnabled());
        EXPECT_FALSE(find(e, "SpeedButton21")->isEnabled());
    });
}

TEST_F(Faturamento, FurtherCategoriesRefuseWhatIsTakenOrUnknown) {
    const struct {
        const char* name;
        QVariant category, inside, outside;
        QString message; // empty: none
        bool posted;
    } cases[] = {
        {"empty CFOP", 10, 1.101, QVariant(), {}, false},
        {"already listed", 5, 1.101, 2.101, u8("Esta Categoria Entrada ja está parametrizada!"),
         false},
        {"the A Prazo category", 1, 1.101, 2.101,
         u8("Categoria já cadastrada Para Faturamento Entrada - A Prazo. \nNa Aba Faturamento -  "
            "Natureza da Operação / Categoria - Faturamento Entrada - Grupo Categoria - Campo A "
            "Prazo. "),
         false},
        {"unknown CFOP outside", 10, 1.101, 9.999,
         u8("CFOP Fora do Estado Não Cadastrada! Por Favor Verifique"), false},
        {"accepted", 10, 1.101, 2.101, {}, true},
    };
    // Fills the list directly through its query, without the grid, so that the checks made by the
    // post are tested on their own.
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        db::Query* list = e.query("Q_Paramentros_Natureza_Operacao");
        ASSERT_TRUE(list->isOpen());
        const int before = list->recordCount();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            messages.clear();
            // The append itself supplies the company and a financial flag of 0, so a test or a
            // user only fills in the category and the two CFOPs.
            list->append();
            EXPECT_EQ(list->fieldByName("CODIGO_EMPRESA").asInteger(), 1);
            EXPECT_EQ(list->fieldByName("GERA_FINANCEIRO").asInteger(), 0);
            list->fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(c.category);
            list->fieldByName("NATUREZA_DENTRO_ESTADO").setValue(c.inside);
            list->fieldByName("NATUREZA_FORA_ESTADO").setValue(c.outside);
            // The description is filled as soon as the category is set, before the post, and so
            // also for rows that are refused afterwards.
            EXPECT_EQ(list->fieldByName("DESCRICAO_CATEGORIA").isNull(), false);
            if (c.posted) {
                EXPECT_NO_THROW(list->post());
            } else {
                EXPECT_THROW(list->post(), Abort);
                // An aborted post leaves the new row pending, so it is cancelled before the next
                // append. Category 10 is used by two refused cases and again by the accepted one,
                // which works only because nothing of the refused rows stays in the list.
                list->cancel();
            }
            // The row with an empty CFOP is refused in silence: its post aborts, yet the list of
            // messages stays empty. The other refusals each show exactly one message.
            EXPECT_EQ(messages.texts(),
                      c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        }
        // Only the last of the cases is posted, so the count grows by exactly one.
        EXPECT_EQ(list->recordCount(), before + 1);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO WHERE "
                    "CODIGO_EMPRESA = 1 AND SEQUENCIAL_CATEGORIA_ENTRADA = 10"),
              1)
        << "written at once, also when the editor is left without saving";
}

TEST_F(Faturamento, IcmsGroupScreenRefreshesTheGroupNameWhenItCloses) {
    // Without the library the editor finds the group screen only when it is registered.
    korva::registerScreen("TF_Grupo_Icms", [](QWidget* owner) { return new TF_Grupo_Icms(owner); });
    // The registration is made through free functions and does not end with the fixture. The guard
    // removes it however the test ends, also after an exception, so that later tests do not find
    // the screen registered.
    struct Unregister {
        ~Unregister() { korva::unregisterScreen("TF_Grupo_Icms"); }
    } unregister;
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        leave(e, "DBEdit28", "10");
        EXPECT_EQ(field("DESCRICAO_GRUPO_ICMS").asString(), u8("Compra de Gado em Pé"));
        // The user renames the group in the ICMS screen and closes it.
        runner.then([&](QWidget* screen) {
            EXPECT_EQ(screen->objectName(), "F_Grupo_Icms");
            exec("UPDATE KORVA_VEN.GRUPO_ICMS SET DESCRICAO = 'Gado em Pé - GO' WHERE "
                 "CODIGO_GRUPO_ICMS = 10");
            screen->close();
        });
        find<fw::SpeedButton>(e, "b_cad_icms")->click();
        // The code in DBEdit28 is not typed again, so the new name can only come from a refresh
        // made when the group screen closes.
        EXPECT_EQ(field("DESCRICAO_GRUPO_ICMS").asString(), u8("Gado em Pé - GO"));
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    });
}

TEST_F(Faturamento, AddingAFurtherCategorySavesTheNewCompanyFirst) {
    // Read before the editor opens, because companyValues moves the browse screen's main query,
    // and that same query holds the new row once the editor is open.
    const QVariantMap model = companyValues(1);
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        fillLike(model);
        // fillLike leaves the company out, so it is set here. Company 3 has no parameters row yet,
        // which makes the row valid and new.
        field("CODIGO_EMPRESA").setValue(3);
        find<fw::SpeedButton>(e, "SpeedButton17")->click();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(parameterRows(), 5) << "the new company is stored";
        // Saving turns the inserted row into one being edited, so the editor stays open on the
        // stored company and further changes go to that row.
        EXPECT_EQ(row().state(), db::DataSetState::Edit);
        db::Query* list = e.query("Q_Paramentros_Natureza_Operacao");
        // The same click has already begun the new category row, so the test fills it without an
        // append of its own.
        ASSERT_EQ(list->state(), db::DataSetState::Insert);
        EXPECT_TRUE(find(e, "SpeedButton19")->isEnabled());

        // F3 in the category cell searches it.
        auto* grid = find<ui::DBGrid>(e, "cxGridNaturezaOperacaoDBTableView1");
        // Column 0 is the category column, the cell from which the key has to be pressed for the
        // search to open.
        grid->setCurrentIndex(grid->model()->index(list->recNo(), 0));
        chooseInSearch(10);
        QTest::keyClick(grid, Qt::Key_F3);
        EXPECT_EQ(list->fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger(), 10);
        EXPECT_EQ(list->fieldByName("DESCRICAO_CATEGORIA").asString(),
                  u8("Compra de Gado de Produtor Isento"));
        list->fieldByName("NATUREZA_DENTRO_ESTADO").setValue(1.101);
        list->fieldByName("NATUREZA_FORA_ESTADO").setValue(2.101);
        list->post();
    });
    // The row is found although the step never presses the save button: the company was stored by
    // SpeedButton17 and the category by its own post.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO WHERE "
                    "CODIGO_EMPRESA = 3 AND SEQUENCIAL_CATEGORIA_ENTRADA = 10"),
              1);
}

TEST_F(Faturamento, LettersInTheReversalCategoryAreRefusedByItsNumericColumn) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        // The steps of leave are written out without the exit handler, which shows that the error
        // comes from the write itself and not from the check of the category.
        auto* edit = find<ui::DBEdit>(e, "Edit_CategoriaNotaEntradaEstorno");
        edit->setText("abc");
        edit->link()->setModified(true);
        EXPECT_THROW(fw::writePendingValue(edit), db::ValueError);
        // The write fails before the field is touched, so the stored 7 and its description stay
        // together.
        EXPECT_EQ(field("CATEGORIA_ENTRADA_NFE_ESTORNO").asInteger(), 7) << "kept";
        EXPECT_EQ(field("CATEGORIA_ENTRADA_DESCRICAO").asString(),
                  u8("Estorno de NF-e de Entrada"));
    });
}
