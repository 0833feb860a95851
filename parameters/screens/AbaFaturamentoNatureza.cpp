// The billing tab's common panel and its sub-pages "Título a Pagar", "Natureza da Operação /
// Categoria" and "NF-e de Estorno": how the entry invoice of bought cattle is classified, which
// natures of operation it and its complement and return notes take, how the payable title is
// due, and the categories of reversal notes. The list of further entry categories lives in
// AbaFaturamentoOutrasOperacoes.cpp.
#include "parameters/screens/AbaFaturamentoNatureza.h"
#include "parameters/screens/AbaAbate.h"
#include "parameters/screens/CampoCodigo.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "parameters/screens/EditorUnit.h"
#include "parameters/screens/LookupField.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "parameters/validation/EditorValidacao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QLayout>
#include <QTabWidget>

namespace parametros::editor {

namespace faturamento {

// Compares by text and treats a null or empty value as equal to a null field. A field reading "0"
// matches the integer 0, but a null field does not, so a rule that stores 0 over a null does
// write.
bool sameValue(const db::Field& f, const QVariant& value) {
    return f.isNull() == (value.isNull() || value.toString().isEmpty()) &&
           (f.isNull() || f.asString() == value.toString());
}

// Writes only on a difference, so a rule that runs again with the same result, as the exits and
// clicks below often do, leaves the field alone.
void store(const Editor& e, const char* name, const QVariant& value) {
    db::Field& f = column(e, name);
    if (!sameValue(f, value))
        f.setValue(value);
}

// Same comparison as store, but the value goes in through setValueAsRead. The show steps use it
// for defaults the screen fills in by itself, which must not count as the user's edit.
void storeAsRead(const Editor& e, const char* name, const QVariant& value) {
    db::Field& f = column(e, name);
    if (!sameValue(f, value))
        f.setValueAsRead(value);
}

// State and look are set together in both directions, because an edit enabled again would
// otherwise keep the button-face background it was given while disabled.
void enableEdit(QWidget* edit, bool on) {
    edit->setEnabled(on);
    if (on)
        ui::setLook(edit, ui::Look::Editable);
    else
        ui::setBackground(edit, ui::buttonFaceColor());
}

// Callers dereference the result without a check, so the name must belong to a control that
// already exists. A renamed table entry has to be renamed in the rules as well; the assertion
// reports the missing name in debug builds.
QWidget* widget(const Editor& e, const char* name) {
    QWidget* found = e.control(u8(name));
    Q_ASSERT_X(found, "faturamento", name);
    return found;
}

// Reads the box on the screen, not the field behind it, so a click handler sees the state just
// chosen. The named control must be a button type, since the cast result is used directly.
bool ticked(const Editor& e, const char* check) {
    return qobject_cast<QAbstractButton*>(widget(e, check))->isChecked();
}

} // namespace faturamento

namespace {

using namespace faturamento;
using abate::Control;
using abate::Kind;

// ---- the controls as data ---------------------------------------------------------------------

Control make(Kind kind, const char* host, const char* name, const char* caption,
             const char* column) {
    // The list is positional and has to follow the member order of Control. What a plain control
    // doesn't need gets a neutral value here; radio and button then set their extra members by
    // name.
    return {kind, host, name,    caption, column,  nullptr, {},
            {},   1,    nullptr, nullptr, nullptr, false};
}
Control group(const char* host, const char* name, const char* caption) {
    return make(Kind::Group, host, name, caption, nullptr);
}
Control panel(const char* host, const char* name) {
    return make(Kind::Panel, host, name, "", nullptr);
}
Control row(const char* host, const char* name) {
    return make(Kind::Row, host, name, "", nullptr);
}
// Without a name the control is reached later by a prefix and its column:
// BLOQ_NEGOCIACAO_OC_APROVADA is wired in build as dbchk_BLOQ_NEGOCIACAO_OC_APROVADA. Renaming the
// column therefore changes the name to look for.
Control check(const char* host, const char* column, const char* caption,
              const char* name = nullptr) {
    return make(Kind::Check, host, name, caption, column);
}
// An unnamed edit follows the same pattern with the prefix dbedt_, as in
// dbedt_CODIGO_ITEM_NFE_COMPLEMENTO, which nomenclaturaPadrao looks up.
Control edit(const char* host, const char* column, const char* caption,
             const char* name = nullptr) {
    return make(Kind::Edit, host, name, caption, column);
}
Control text(const char* host, const char* name, const char* caption) {
    return make(Kind::Text, host, name, caption, nullptr);
}
// Captions and stored values pair up by position, so both lists need the same length and order.
// For FORMA_CALCULO_VENCIMENTO, "Data Abate" is second in one list and "A" second in the other.
Control radio(const char* host, const char* column, const char* caption, const char* name,
              std::vector<const char*> items, std::vector<const char*> values, int columns) {
    Control c = make(Kind::Radio, host, name, caption, column);
    c.items = std::move(items);
    c.values = std::move(values);
    c.columns = columns;
    return c;
}
Control button(const char* host, const char* name, const char* caption, const char* hint) {
    Control c = make(Kind::Button, host, name, caption, nullptr);
    c.hint = hint;
    return c;
}

// A host created by the table stands before the entries that name it; keep that order when adding
// rows. Some panels are left empty on purpose: pnlCodigosFaturamento, pnlOcorrenciaAcerto and
// pnlEmpresaCobranca receive their code fields from the builders further down. Names given
// explicitly are the ones the rules and handlers search for.
std::vector<Control> buildTable() {
    return {
        // The panel above the billing pages: the codes, then the switches in two columns.
        panel("Panel3", "pnlObjetoCustoFaturamento"),
        panel("Panel3", "pnlCodigosFaturamento"),
        edit("Panel3", "SERIE", "Série"),
        row("Panel3", "pnlOpcoesFaturamento"),
        panel("pnlOpcoesFaturamento", "pnlOpcoesFaturamentoEsquerda"),
        panel("pnlOpcoesFaturamento", "pnlOpcoesFaturamentoDireita"),
        check("pnlOpcoesFaturamentoEsquerda", "IMPRIME_PAUTA_NOTA",
              "Imprime Valores de Pauta na Nota Fiscal"),
        check("pnlOpcoesFaturamentoEsquerda", "IMPRIME_DATA_ENTRADA_NOTA",
              "Imprime Data de Entrada na Nota Fiscal"),
        check("pnlOpcoesFaturamentoEsquerda", "ITENS_RECEBIDO_AUTOMATICO",
              "Inserir Automaticamente Ítens Recebidos"),
        check("pnlOpcoesFaturamentoEsquerda", "DATA_ENTRADA_INFERIOR_SAIDA",
              "Imprimir a Data de Entrada com um dia antes da Data de Emissão"),
        check("pnlOpcoesFaturamentoEsquerda", "UTILIZA_MOTIVO_RECLASSIFICACAO",
              "Utiliza Justificativa para Reclassificação dos Preços do Lote"),
        check("pnlOpcoesFaturamentoEsquerda", "OBRIGATORIO_DESC_ADIANTAMENTO",
              "Obrigatório Descontar o Adiantamento no mesmo Acerto"),
        check("pnlOpcoesFaturamentoEsquerda", "IMPRIME_INSS", "Imprime INSS no Acerto"),
        check("pnlOpcoesFaturamentoEsquerda", "GERA_ICMS_NFP",
              "Gerar ICMS Tributado igual Nota Fiscal Produtor"),
        row("pnlOpcoesFaturamentoDireita", "pnlDescontoAcerto"),
        check("pnlDescontoAcerto", "UTILIZA_DESCONTO_DEFAULT_PRECO",
              "Utiliza Desconto de peso no Acerto", "chkUtilizaDescontoLoteAbate"),
        edit("pnlDescontoAcerto", "PERC_DESCONTO_ACERTO_PRECO", "", "edtPercentualDescontoAbate"),
        text("pnlDescontoAcerto", "lblPercentualDescontoAbate", "%"),
        row("pnlOpcoesFaturamentoDireita", "pnlValidadeOC"),
        check("pnlValidadeOC", "UTILIZA_VALIDADE_OC", "Utiliza dias de validade da OC",
              "chkUtilizaValidadeOC"),
        edit("pnlValidadeOC", "DIAS_VALIDADE_OC", "", "edtDiasValidadeOC"),
        text("pnlValidadeOC", "lblDiasValidadeOC", "dias"),
        check("pnlOpcoesFaturamentoDireita", "BLOQ_NEGOCIACAO_OC_APROVADA",
              "Bloqueia Negociação Ordem de Compra Aprovada"),
        check("pnlOpcoesFaturamentoDireita", "IMPRIME_VALOR_FUNRURAL_NOTA",
              "Imprime valor Funrural no grupo Fatura/Duplicata da Nota"),
        check("pnlOpcoesFaturamentoDireita", "IMPRIME_ADIANTAMENTO_GRUPO_FAT",
              "Imprime valor de Adiantamento no grupo Fatura/Duplicata da Nota"),
        check("pnlOpcoesFaturamentoDireita", "AGRUPAR_ITENS_VALOR_UNITARIO",
              "Agrupar itens por Valor Unitário", "DBCheckBoxAgruparItens"),
        check("pnlOpcoesFaturamentoDireita", "ENVIA_GTA_XML",
              "Envia Grupo de Informação Guia Transito no XML da Nota"),

        // "Título a Pagar".
        radio("tsTituloPagar", "FORMA_CALCULO_VENCIMENTO", "Forma de Cálculo do Vencimento",
              nullptr, {"Data Acerto", "Data Abate", "Data Embarque"}, {"F", "A", "E"}, 3),
        group("tsTituloPagar", "GroupBoxDevolucaoPessoaFisica", "Devolução Pessoa Física"),
        check("GroupBoxDevolucaoPessoaFisica", "SOMA_DEVOLUCAO_NOTA_ENTRADA",
              "Somar no valor do Acerto o valor da Devolução", "DBCheckBox33"),
        panel("GroupBoxDevolucaoPessoaFisica", "pnlOcorrenciaAcerto"),
        edit("GroupBoxDevolucaoPessoaFisica", "OBS_OCORRENCIA_DEV_PFISICA", "Observação Ocorrência",
             "DBEdit38"),
        panel("tsTituloPagar", "pnlEmpresaCobranca"),
        check("tsTituloPagar", "AGRUPAR_TIT_PESSOA_JURIDICA",
              "Agrupar Títulos por Data de Vencimento em Acerto com NF de Terceiros"),
        check("tsTituloPagar", "PERMITE_ALTERAR_TITULOS_FAT",
              "Permite Alterar Vencimentos no Faturamento"),

        // "Natureza da Operação / Categoria" / "Faturamento Entrada" / "Complemento".
        radio("tsComplemento", "FINALIDADE_EMISSAO", "Finalidade Emissão", nullptr,
              {"Normal", "Ajuste"}, {"1", "3"}, 2),
        check("tsComplemento", "ITEM_PADRAO_NFE_COMPLEMENTO", "Nomenclatura Padrão",
              "chkNomenclaturaPadrao"),
        group("tsComplemento", "GroupBoxItemNfeComplemento", ""),
        edit("GroupBoxItemNfeComplemento", "CODIGO_ITEM_NFE_COMPLEMENTO", "Codigo"),
        edit("GroupBoxItemNfeComplemento", "DESCRICAO_ITEM_NFE_COMPLEMENTO", "Descrição"),

        // "Devolução".
        group("tsDevolucao", "GroupBoxNaturezaDevolucao", "Natureza Operação  "),
        group("tsDevolucao", "GroupBoxCategoriaDevolucao", "Categoria "),
        radio("tsDevolucao", "DESTINATARIO_NF_DEVOLUCAO_PJ",
              "Destinatário Nota Fiscal Pessoa Jurídica", nullptr,
              {"Pecuarista", "Propriedade Rural"}, {"P", "R"}, 2),
        radio("tsDevolucao", "FINALIDADE_EMISSAO_DEV_VALOR", "Finalidade Emissão Devolução Valor",
              nullptr, {"Ajuste", "Devolução"}, {"3", "4"}, 2),

        // "Outras Operações": the buttons above the list.
        row("tsOutrasOperacoes", "pnlBotoesOutrasOperacoes"),
        button("pnlBotoesOutrasOperacoes", "SpeedButton17", "+", "Inclui Item na Ordem de Compra"),
        button("pnlBotoesOutrasOperacoes", "SpeedButton18", "...",
               "Altera Item da Ordem de Compra"),
        button("pnlBotoesOutrasOperacoes", "SpeedButton19", "-", "Exclui Item da Ordem de Compra"),
    };
}

// Built once, on the first call, and shared afterwards. The entries hold bare character pointers,
// which stay valid because they all point to string literals.
const std::vector<Control>& controls() {
    static const std::vector<Control> table = buildTable();
    return table;
}

// ---- the rules ----------------------------------------------------------------------------------

// chkUtilizaDescontoLoteAbateClick. At the show the percentage that is emptied is only a Null
// read as 0, not a change of the user's.
void descontoAcerto(Editor& e, bool atShow) {
    // Outside editing nothing happens at all, not even the enabling of the percentage; validadeOC
    // differs here, as it sets the enabled state first.
    if (!editing(e))
        return;
    const bool on = ticked(e, "chkUtilizaDescontoLoteAbate");
    enableEdit(widget(e, "edtPercentualDescontoAbate"), on);
    if (on)
        return;
    // Unticking with 2.5 in the field stores 0. At the show a null also becomes 0, but by way of
    // storeAsRead, and a field already reading "0" is left untouched by both.
    if (atShow)
        storeAsRead(e, "PERC_DESCONTO_ACERTO_PRECO", 0);
    else
        store(e, "PERC_DESCONTO_ACERTO_PRECO", 0);
}

// chkUtilizaValidadeOCClick: without the validity the days read 0.
void validadeOC(Editor& e, bool atShow) {
    const bool on = ticked(e, "chkUtilizaValidadeOC");
    enableEdit(widget(e, "edtDiasValidadeOC"), on);
    // The edit's state has been updated by now even on a record that is merely being viewed; from
    // here on the field would be changed, which needs an editing state.
    if (on || !editing(e))
        return;
    if (atShow)
        storeAsRead(e, "DIAS_VALIDADE_OC", 0);
    else
        store(e, "DIAS_VALIDADE_OC", 0);
}

// HabilitaNomenclaturaPadrao
void nomenclaturaPadrao(Editor& e, bool on) {
    // Switches the two edits without touching their contents, so turning the standard item off and
    // on again keeps the code and description.
    for (const char* name :
         {"dbedt_CODIGO_ITEM_NFE_COMPLEMENTO", "dbedt_DESCRICAO_ITEM_NFE_COMPLEMENTO"})
        enableEdit(widget(e, name), on);
}

// HabilitaOcorrenciaDevolucao
void ocorrenciaDevolucao(Editor& e, bool on) {
    // The occurrence code, its search button and the observation belong together and switch as
    // one. Their values stay in the fields when they are disabled.
    enableEdit(widget(e, "DBEdit37"), on);
    widget(e, "SpeedButton21")->setEnabled(on);
    enableEdit(widget(e, "DBEdit38"), on);
}

// Grouping by unit price only makes sense for goods counted in kilograms.
void agruparItens(Editor& e) {
    // The unit is compared in capitals, so "kg" and "KG" both allow grouping.
    const bool kg = column(e, "UNIDADE_MEDIDA_NOTA_ENTRADA").asString().toUpper() == "KG";
    // The flag is cleared before the box is disabled; otherwise a tick made under KG would remain
    // set after a change of unit, with no way for the user to remove it.
    if (!kg && editing(e))
        store(e, "AGRUPAR_ITENS_VALOR_UNITARIO", 0);
    widget(e, "DBCheckBoxAgruparItens")->setEnabled(kg);
}

// ---- code fields with checks of their own -----------------------------------------------------

const char* const kGrupoIcmsSearch = "SELECT /*PRG# 1737*/ descricao \"Descrição\", "
                                     "Codigo_Grupo_Icms \"Código\" FROM KORVA_VEN.Grupo_Icms";
// Offers only units flagged visible for entry billing. The field's exit passes the same condition
// to BuscaCampo, so typed and picked codes follow one rule; change both together.
const char* const kUnidadeSearch =
    "select codigo_unidade_medida \"Código\" ,descricao \"Descrição\" from "
    "korva_mat.unidade_medida where visivel_faturamento_entrada = 1";
// The type filter narrows the list to the occurrences meant for this field. A code typed by hand
// bypasses the list and is checked by ValidarOcorrenciaAcerto in the exit instead.
const char* const kOcorrenciaSearch =
    " SELECT o.codigo_ocorrencia \"Código\"        ,o.descricao \"Descrição\"    FROM "
    "korva_pec.ocorrencia o   WHERE o.tipo = 'D'  ORDER BY o.codigo_ocorrencia ";
// The database function decides row by row which companies are listed, so the choice depends on
// the permissions it sees for the current session.
const char* const kEmpresaCobrancaSearch =
    "SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA "
    "WHERE KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1";

// The ICMS group: its code is read through the main query's join; the save derives the stored
// group from it.
void buildGrupoIcms(Editor& e) {
    // The host panel comes from the control table, so placeControls has to run before this and the
    // other code field builders.
    const CodeField f =
        buildCodeField(e, {"pnlCodigosFaturamento", "DBEdit28", "B_ICMS", "CODIGO_GRUPO_ICMS",
                           "DESCRICAO_GRUPO_ICMS", "Grupo ICMS"});
    auto exit = [&e] {
        const db::Field& code = column(e, "CODIGO_GRUPO_ICMS");
        // An empty code clears the description without a query; otherwise the text of the previous
        // group would stay beside an empty field.
        store(e, "DESCRICAO_GRUPO_ICMS",
              code.isNull()
                  ? QVariant()
                  : BuscaCampo(QStringLiteral("KORVA_VEN.Grupo_Icms"), QStringLiteral("Descricao"),
                               QStringLiteral("Codigo_Grupo_Icms"), code.asFloat()));
    };
    auto search = [&e, f, exit] {
        // F3 runs this same function without going through the button, so the button's disabled
        // state has to be checked here too.
        if (!f.button->isEnabled())
            return;
        if (f.edit->isVisible())
            f.edit->setFocus();
        // The code is the second column of this query, hence the 2 where the other searches, which
        // select the code first, pass 1.
        const QVariant chosen = searchCode(u8(kGrupoIcmsSearch), 2, 1, 1, false);
        // Closing the list without a choice leaves code and description as they were.
        if (chosen.isNull() || !chosen.isValid())
            return;
        // Assigning the field does not count as leaving the edit, so the exit is called by hand to
        // bring the description in line with the chosen code.
        column(e, "CODIGO_GRUPO_ICMS").setValue(chosen.toDouble());
        exit();
    };
    onExit(f, exit);
    onSearch(e, f, search);
    onF3(f, search);
    // The button that opens the ICMS group screen sits beside the group it edits.
    if (QWidget* cadastro = e.control(QStringLiteral("b_cad_icms")))
        f.row->layout()->addWidget(cadastro);
}

void buildUnidadeMedida(Editor& e) {
    const CodeField f =
        buildCodeField(e, {"pnlCodigosFaturamento", "DBEditUnidadeMedidaNotaEntrada",
                           "b_unidadeMedida", "UNIDADE_MEDIDA_NOTA_ENTRADA",
                           "DESCRICAO_UNIDADE_MEDIDA", "Unidade Medida Nota Entrada"});
    auto exit = [&e, f] {
        // With the edit disabled the exit does nothing: neither the description nor the grouping
        // switch is recalculated.
        if (!f.edit->isEnabled())
            return;
        const db::Field& code = column(e, "UNIDADE_MEDIDA_NOTA_ENTRADA");
        store(e, "DESCRICAO_UNIDADE_MEDIDA",
              code.isNull()
                  ? QVariant()
                  : BuscaCampo(QStringLiteral("korva_mat.unidade_medida"),
                               QStringLiteral("descricao"), QStringLiteral("codigo_unidade_medida"),
                               code.asString(), "visivel_faturamento_entrada = 1"));
        // Has to follow any change of the unit, since the unit decides whether grouping by unit
        // price is available. A search gets here as well, because it ends by calling this exit.
        agruparItens(e);
    };
    auto search = [&e, f, exit] {
        if (!f.button->isEnabled())
            return;
        const QVariant chosen = searchCode(u8(kUnidadeSearch), 1, 1, 1, false);
        if (chosen.isNull() || !chosen.isValid())
            return;
        column(e, "UNIDADE_MEDIDA_NOTA_ENTRADA").setValue(chosen);
        exit();
    };
    onExit(f, exit);
    onSearch(e, f, search);
    onF3(f, search);
}

// The occurrence that adds a natural person's return to the settlement: only a debit
// occurrence; a refused one only brings the user back, the save refuses it for good.
void buildOcorrenciaAcerto(Editor& e) {
    const CodeField f = buildCodeField(e, {"pnlOcorrenciaAcerto", "DBEdit37", "SpeedButton21",
                                           "CODIGO_OCORRENCIA_DEV_PFISICA",
                                           "DESCRICAO_OCORRENCIA_ACERTO", "Ocorrência Acerto"});
    auto exit = [&e, f] {
        const db::Field& code = column(e, "CODIGO_OCORRENCIA_DEV_PFISICA");
        // An empty code goes to the check as 0, so the validation routine decides whether a
        // missing occurrence is acceptable.
        const double value = code.isNull() ? 0 : code.asFloat();
        // On refusal the function returns before the lookup, so the description is not replaced by
        // that of a refused occurrence.
        if (!validacao::ValidarOcorrenciaAcerto(value)) {
            focusBack(f.edit);
            return;
        }
        store(e, "DESCRICAO_OCORRENCIA_ACERTO",
              BuscaCampo(QStringLiteral("korva_pec.ocorrencia"), QStringLiteral("descricao"),
                         QStringLiteral("codigo_ocorrencia"), value));
    };
    auto search = [&e, f, exit] {
        const QVariant chosen = searchCode(u8(kOcorrenciaSearch), 1, 2, 1);
        if (chosen.isNull() || !chosen.isValid())
            return;
        if (f.edit->isVisible())
            f.edit->setFocus();
        // The chosen code goes through the exit like a typed one and has to pass the same check,
        // although the list is already filtered.
        column(e, "CODIGO_OCORRENCIA_DEV_PFISICA").setValue(chosen);
        exit();
    };
    onExit(f, exit);
    onSearch(e, f, search);
    onF3(f, search);
}

// The collecting company is looked up only once the row's own company is known.
void buildEmpresaCobranca(Editor& e) {
    const CodeField f =
        buildCodeField(e, {"pnlEmpresaCobranca", "DBEdit16", "SpeedButton1", "EMPRESA_COBRANCA",
                           "RAZAO_SOCIAL_EMPRESA_COBRANCA", "Empresa de Cobrança"});
    auto exit = [&e] {
        // Returns before any write, so the description loaded with the row is not overwritten
        // while the row's company name is still null.
        if (column(e, "RAZAO_SOCIAL").isNull())
            return;
        const db::Field& code = column(e, "EMPRESA_COBRANCA");
        store(e, "RAZAO_SOCIAL_EMPRESA_COBRANCA",
              code.isNull()
                  ? QVariant()
                  : BuscaCampo(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                               QStringLiteral("CODIGO_EMPRESA"), code.asFloat()));
    };
    auto search = [&e, exit] {
        const QVariant chosen = searchCode(u8(kEmpresaCobrancaSearch), 1, 1, 1);
        if (chosen.isNull() || !chosen.isValid())
            return;
        column(e, "EMPRESA_COBRANCA").setValue(chosen);
        exit();
    };
    onExit(f, exit);
    onSearch(e, f, search);
    onF3(f, search);
}

// A category of reversal notes: it must exist, be active and be of the reversal kind.
struct Estorno {
    // The first two names are the edit and its search button on the page; the two after them are
    // dataset columns, one for the code and one for the description shown beside it.
    const char* field;
    const char* button;
    const char* column;
    const char* description;
    const char* label;
    // Table and key are spliced into the SQL text, because identifiers cannot be bound as
    // parameters. They must stay fixed constants; the code the user types is bound separately.
    const char* table;
    const char* key;
    // The list query filters on the same two flags that estornoExit tests, so a category picked
    // from it normally passes. Keep the code as its first column, since the search passes 1 for
    // it.
    const char* search;
    const char* notFound;
    const char* inactive;
    const char* notReversal;
};

// The handlers keep references to these rows, which is sound because the array lives as long as
// the program. A further row gives a further code field on the page with the same checks, provided
// its two columns exist in the dataset.
const Estorno kEstornos[] = {
    {"Edit_CategoriaNotaEntradaEstorno", "SpB_CategoriaNotaEntradaEstorno",
     "CATEGORIA_ENTRADA_NFE_ESTORNO", "CATEGORIA_ENTRADA_DESCRICAO", "Categoria Entrada",
     "korva_mat.categoria_nota_entrada", "sequencial_categoria_entrada",
     "SELECT sequencial_categoria_entrada \"Código\", descricao \"Descrição\"    FROM "
     "korva_mat.categoria_nota_entrada  WHERE ativa = 1    and nfe_estorno = 1 ORDER BY "
     "sequencial_categoria_entrada ",
     "Categoria Entrada não localizada, ou não cadastrada no Brevanta. !",
     "Categoria Entrada não está ativa. !", "Categoria Entrada não é do Tipo NFe de Estorno !"},
    {"Edt_CategoriaNotaSaidaEstorno", "SpB_CategoriaNotaSaidaEstorno",
     "CATEGORIA_SAIDA_NFE_ESTORNO", "CATEGORIA_SAIDA_DESCRICAO", "Categoria Saída",
     "korva_ven.categoria_pedido", "sequencial_categoria_pedido",
     "SELECT sequencial_categoria_pedido \"Código\", descricao \"Descrição\"    FROM "
     "korva_ven.categoria_pedido  where ativa = 1    and nfe_estorno = 1 ORDER BY "
     "sequencial_categoria_pedido ",
     "Categoria Saída não localizada, ou não cadastrada no Brevanta. !",
     "Categoria Saída não está ativa. !", "Categoria Saída não é do Tipo NFe de Estorno !"},
};

// Checks in the order not found, inactive, wrong kind, and reports only the first that applies: an
// inactive category that is also not for reversals gives just the inactive message.
void estornoExit(Editor& e, const Estorno& s, const CodeField& f) {
    // Takes the number from the edit, not from the column. The search relies on this too: it
    // assigns the column first and expects the edit to show the new code by the time this runs.
    const qint64 code = typedNumber(f.edit);
    // An empty field or a 0 means no category: the description is cleared, and neither a query nor
    // a warning follows.
    if (code == 0) {
        store(e, s.description, QVariant());
        return;
    }
    db::Query q;
    const QString key = u8(s.key);
    // The key serves as selected column, condition and parameter name. For the entry category the
    // text ends in "where sequencial_categoria_entrada = :sequencial_categoria_entrada", and the
    // parameter is then set under that same name.
    q.setSql({QStringLiteral("select ") + key + QStringLiteral("  "),
              QStringLiteral("    ,  descricao              "),
              QStringLiteral("    ,  ativa                    "),
              QStringLiteral("    ,  nfe_estorno                    "),
              QStringLiteral("  from ") + u8(s.table) + QStringLiteral("   "),
              QStringLiteral(" where ") + key + QStringLiteral(" = :") + key + ' '});
    q.paramByName(key).setValue(db::FieldKind::Float, double(code));
    q.open();
    if (q.isEmpty()) {
        ui::showWarning(u8(s.notFound));
        store(e, s.description, QVariant());
        // Throwing, unlike returning, also stops whatever called this exit, so the caller does not
        // carry on with a category that was refused.
        throw Abort();
    }
    if (q.fieldByName(QStringLiteral("ativa")).asFloat() == 0) {
        ui::showWarning(u8(s.inactive));
        throw Abort();
    }
    if (q.fieldByName(QStringLiteral("nfe_estorno")).asFloat() == 0) {
        ui::showWarning(u8(s.notReversal));
        throw Abort();
    }
    // Reached only after all three checks have passed, so the description written here belongs to
    // an active reversal category.
    store(e, s.description, q.fieldByName(QStringLiteral("descricao")).value());
}

void buildEstornos(Editor& e) {
    for (const Estorno& s : kEstornos) {
        const CodeField f = buildCodeField(
            e, {"tsNFeEstorno", s.field, s.button, s.column, s.description, s.label});
        // The row is captured by reference and the code field by value, since f goes out of scope
        // at the end of each pass while the handler is called much later.
        onExit(f, [&e, &s, f] { estornoExit(e, s, f); });
        auto search = [&e, &s, f] {
            if (f.edit->isVisible())
                f.edit->setFocus();
            const QVariant chosen = searchCode(u8(s.search), 1, 1, 1);
            if (chosen.isNull() || !chosen.isValid())
                return;
            column(e, s.column).setValue(chosen);
            estornoExit(e, s, f);
        };
        onSearch(e, f, search);
        onF3(f, search);
    }
}

// ---- the unit ---------------------------------------------------------------------------------

void onClickOf(Editor& e, const char* name, std::function<void()> slot) {
    // The editor is passed as the context of the connection, and the slots capture it by
    // reference, so they depend on it being alive when the click arrives.
    auto* b = qobject_cast<QAbstractButton*>(widget(e, name));
    ui::connectGuarded(b, &QAbstractButton::clicked, &e, std::move(slot));
}

// The unit keeps no state of its own: values live in the dataset columns and the switches in the
// controls. build creates and wires the controls, and plan registers the steps that set the
// dependent edits for a loaded or new record, where no click would trigger the rules.
class NaturezaUnit : public Unit {
public:
    void build(Editor& e) override {
        // Comes first: the builders after it put their fields into panels made here, and the
        // wiring below looks its controls up by name.
        abate::placeControls(e, controls());
        buildGrupoIcms(e);
        buildUnidadeMedida(e);
        buildOcorrenciaAcerto(e);
        buildEmpresaCobranca(e);
        buildEstornos(e);
        buildOutrasOperacoes(e);

        onClickOf(e, "chkUtilizaDescontoLoteAbate", [&e] { descontoAcerto(e, false); });
        onClickOf(e, "chkUtilizaValidadeOC", [&e] { validadeOC(e, false); });
        // This box shares the validity rule, but the outcome still depends on chkUtilizaValidadeOC
        // alone; a click here reapplies that state to the days.
        onClickOf(e, "dbchk_BLOQ_NEGOCIACAO_OC_APROVADA", [&e] { validadeOC(e, false); });
        onClickOf(e, "chkNomenclaturaPadrao",
                  [&e] { nomenclaturaPadrao(e, ticked(e, "chkNomenclaturaPadrao")); });
        // Applied again on leaving the box, so the two item edits agree with it even if its state
        // changed without a click.
        fw::setExitHandler(widget(e, "chkNomenclaturaPadrao"), [&e](QWidget*) {
            nomenclaturaPadrao(e, ticked(e, "chkNomenclaturaPadrao"));
        });
        onClickOf(e, "DBCheckBox33", [&e] { ocorrenciaDevolucao(e, ticked(e, "DBCheckBox33")); });

        // The standard item's description is kept in capitals, as typed.
        auto* descricao =
            qobject_cast<ui::DBEdit*>(widget(e, "dbedt_DESCRICAO_ITEM_NFE_COMPLEMENTO"));
        // textEdited is emitted for typing but not for setText, so the correction inside does not
        // call itself, and text loaded from the record is not altered.
        QObject::connect(descricao, &QLineEdit::textEdited, descricao,
                         [descricao](const QString& t) {
                             const QString upper = t.toUpper();
                             if (upper == t)
                                 return;
                             // setText moves the cursor to the end, so the position is saved and
                             // put back. Typing b between A and C gives "AbC" with the cursor at
                             // 2; it becomes "ABC" and the cursor returns to 2 instead of jumping
                             // to 3.
                             const int at = descricao->cursorPosition();
                             descricao->setText(upper);
                             descricao->setCursorPosition(at);
                         });
    }

    // Nothing runs here; each function is stored with its phase and number and called later, with
    // the editor captured by reference.
    void plan(Editor& e, Plan& plan) override {
        // Opens the inner billing pages on their first tab, whichever was open before. The pages
        // are optional here, hence the check.
        plan.add(Phase::Show, 4, [&e] {
            auto* inner = e.findChild<QTabWidget*>(QStringLiteral("PgCFaturamentoEntrada"));
            if (inner)
                inner->setCurrentIndex(0);
        });
        // Uses the stored value, not the box: "1" enables the occurrence fields, anything else
        // disables them.
        plan.add(Phase::Show, 6, [&e] {
            ocorrenciaDevolucao(e, column(e, "SOMA_DEVOLUCAO_NOTA_ENTRADA").asString() == "1");
        });
        plan.add(Phase::Show, 13, [&e] {
            // Passing true routes the 0 through storeAsRead, so merely opening a record does not
            // register as an edit.
            descontoAcerto(e, true);
            // A stored 0 is "not the standard item" (unchecked), like an empty one.
            nomenclaturaPadrao(e, column(e, "ITEM_PADRAO_NFE_COMPLEMENTO").asString() == "1");
            validadeOC(e, true);
            // The return's purpose shows "Devolução" until another is chosen.
            if (e.alteracao() && column(e, "FINALIDADE_EMISSAO_DEV_VALOR").isNull())
                storeAsRead(e, "FINALIDADE_EMISSAO_DEV_VALOR", 4);
        });
        // On a new record the same two rules run with false, so the zeros are stored as ordinary
        // changes and not as values read from the database.
        plan.add(Phase::AfterNovo, 2, [&e] {
            descontoAcerto(e, false);
            validadeOC(e, false);
        });
    }
};

} // namespace

// The class is local to this source, so this function is the way for other code to obtain the
// unit, and the caller owns the result.
std::unique_ptr<Unit> makeFaturamentoNaturezaUnit() {
    return std::make_unique<NaturezaUnit>();
}

} // namespace parametros::editor
