// The code fields of the parameters editor, one row each: where the trio sits, how its search
// is made and how its exit check looks the code up.
#include "parameters/screens/LookupField.h"

namespace parametros::lookup {

namespace {

// The search of the financial commitments (the unified-chart filter is added when it is on).
const char* const kCommitmentSearch =
    " SELECT X.* FROM( Select Codigo_Empenho \"Código\", Descricao \"Descrição\"   From "
    "korva_Ger.Empenho   Where Ativo = 1 and tipo_empenho_financeiro = 1      )X ";

// The text stops at "codigo_empresa = ", so it only works with SearchKind::WithCompany, which adds
// the company code of the row: company 7 gives "... codigo_empresa = 7". Nothing may be written
// after that equals sign, and further conditions must go before it. The list takes in inactive
// layouts too, as there is no ATIVO condition.
const char* const kCompanyLayouts =
    "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM korva_ven.layout_exp WHERE "
    "codigo_empresa = ";

// The 'E' here has to stay in step with the "OPERACAO = 'E'" condition in movement(): the dialog
// lists by this text, while a typed code is looked up by that condition.
const char* const kMovementEntry =
    "Select codigo_tipo_movimentacao \"Código\", descricao \"Movimentação\" from "
    "Korva_Mat.tipo_movimentacao m where m.operacao = 'E' ";
// Output counterpart of the entry search, paired in the same way with "OPERACAO = 'S'".
const char* const kMovementOutput =
    "Select codigo_tipo_movimentacao \"Código\", descricao \"Movimentação\" from "
    "Korva_Mat.tipo_movimentacao m where m.operacao = 'S' ";

// A movement type of the stock sub-page: entry ("E") or output ("S").
LookupInstance movement(const char* column, const char* field, const char* button,
                        const char* description, const char* container, const char* label,
                        bool entry) {
    // The one flag picks both the search and the condition, so a row cannot list entries and then
    // look its code up among outputs. EmptyClears | NumericKey (2 | 4 = 6) means the code is bound
    // as a number, but an empty one clears the description without a lookup. Members not named
    // here keep the defaults of the struct, such as focusFirst = true.
    return {.column = column,
            .field = field,
            .button = button,
            .description = description,
            .container = container,
            .label = label,
            .descriptionControl = nullptr,
            .searchKind = SearchKind::Fixed,
            .searchSql = entry ? kMovementEntry : kMovementOutput,
            .table = "KORVA_MAT.TIPO_MOVIMENTACAO",
            .returned = "DESCRICAO",
            .key = "CODIGO_TIPO_MOVIMENTACAO",
            .condition = entry ? "OPERACAO = 'E'" : "OPERACAO = 'S'",
            .variants = EmptyClears | NumericKey,
            .f3 = F3Rule::IfEnabled};
}

// Only pointers are stored, so the arguments must outlive the table; the callers pass string
// literals.
LookupInstance commitment(const char* column, const char* field, const char* button,
                          const char* description, const char* container, const char* label) {
    // The search is narrowed to active financial commitments, but the condition of the exit check
    // stays empty, so a stored code is described by its key alone, even if its commitment is no
    // longer active. Variants and f3 keep their defaults: Plain, and a search on F3 even with the
    // button disabled.
    return {.column = column,
            .field = field,
            .button = button,
            .description = description,
            .container = container,
            .label = label,
            .descriptionControl = nullptr,
            .searchKind = SearchKind::Commitment,
            .searchSql = kCommitmentSearch,
            .table = "KORVA_GER.EMPENHO",
            .returned = "DESCRICAO",
            .key = "CODIGO_EMPENHO"};
}

// Builds the whole table once for lookupInstances(). The designated initialisers must follow the
// order in which LookupInstance declares its members, otherwise the row does not compile, and a
// member left out silently takes its default. A row that needs no special treatment therefore
// shows nothing about variants or f3.
std::vector<LookupInstance> buildInstances() {
    std::vector<LookupInstance> t;

    // Header.
    t.push_back({.column = "CODIGO_EMPRESA",
                 .field = "DBEdit1",
                 .button = "b_empresa",
                 .description = "RAZAO_SOCIAL",
                 .container = "Panel1",
                 .label = "Empresa",
                 .descriptionControl = "DBText1",
                 .searchKind = SearchKind::Fixed,
                 .searchSql =
                     "SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM "
                     "KORVA_FIS.EMPRESA WHERE "
                     "KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1",
                 .focusFirst = false,
                 .table = "KORVA_FIS.EMPRESA",
                 .returned = "RAZAO_SOCIAL",
                 .key = "CODIGO_EMPRESA",
                 .variants = NumericKey | EmptySkips});

    // "Geral": transfer and receiving order.
    t.push_back(commitment("EMPENHO_TRANSFERENCIA", "DBEdit12", "SpeedButton11",
                           "DESCRICAO_EMPENHO_TRANSF", "GroupBoxTransferencia", "Empenho"));
    // The user works with CODIGO_ESPECIE, but the row keeps another key: SEQUENCIAL_ESPECIE_TITULO
    // of the species found is written into ESPECIE_TRANSFERENCIA. Both second... members must be
    // given together, since one names the source column and the other its target.
    t.push_back({.column = "CODIGO_ESPECIE_TRANSF",
                 .field = "DBEdit13",
                 .button = "SpeedButton12",
                 .description = "DESCRICAO_ESPECIE_TRANSF",
                 .container = "GroupBoxTransferencia",
                 .label = "Espécie",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = "SELECT CODIGO_ESPECIE \"Código\", DESCRICAO \"Descrição\" FROM "
                              "KORVA_FIN.ESPECIE_TITULO ",
                 .table = "KORVA_FIN.ESPECIE_TITULO",
                 .returned = "DESCRICAO",
                 .key = "CODIGO_ESPECIE",
                 .secondReturned = "SEQUENCIAL_ESPECIE_TITULO",
                 .secondTarget = "ESPECIE_TRANSFERENCIA"});
    // Neither the search nor the check has a condition, so both work on the whole table of natures
    // of operation. The description goes to TRANSF_FORA_ESTADO, a column of the edited row,
    // whereas "returned" names a column of the looked-up table; the two are easily confused when a
    // row is copied.
    t.push_back({.column = "NATUREZA_TRANSF_FORA_UF",
                 .field = "DBEdit15",
                 .button = "SpeedButton2",
                 .description = "TRANSF_FORA_ESTADO",
                 .container = "GroupBoxTransferencia",
                 .label = "Natureza Fora Estado",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql =
                     "SELECT codigo_natureza_operacao \"Código\", nome \"Descrição\"  FROM "
                     "korva_mat.natureza_operacao ",
                 .table = "KORVA_MAT.NATUREZA_OPERACAO",
                 .returned = "NOME",
                 .key = "CODIGO_NATUREZA_OPERACAO"});
    // The key is ID_ENTIDADE on both sides: the search returns it as its first column and the exit
    // check looks it up, so a chosen code and a typed one take the same route to NOME.
    t.push_back(
        {.column = "PECUARISTA_ORDEM_RECEBIMENTO",
         .field = "DBEdit39",
         .button = "SpeedButton22",
         .description = "NOME_PECUARISTA",
         .container = "Panel9",
         .label = "Pecuarista",
         .descriptionControl = nullptr,
         .searchKind = SearchKind::Fixed,
         .searchSql = "SELECT ID_ENTIDADE \"Código\", NOME \"Nome\" FROM KORVA_VEN.ENTIDADE ",
         .table = "KORVA_VEN.ENTIDADE",
         .returned = "NOME",
         .key = "ID_ENTIDADE",
         .buttonHint = "Pesquisa Proprietários"});
    // Neither the search nor the check refers to PECUARISTA_ORDEM_RECEBIMENTO, so the property is
    // chosen independently of the rancher in the field above it.
    t.push_back({.column = "PROPRIEDADE_ORDEM_RECEBIMENTO",
                 .field = "DBEdit40",
                 .button = "SpeedButton23",
                 .description = "DESCRICAO_PROPRIEDADE",
                 .container = "Panel9",
                 .label = "Propriedade Rural",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql =
                     "SELECT ID_PROPRIEDADE_RURAL \"Código\", DESCRICAO \"Descrição\" FROM "
                     "KORVA_PEC.PROPRIEDADE_RURAL ",
                 .table = "KORVA_PEC.PROPRIEDADE_RURAL",
                 .returned = "DESCRICAO",
                 .key = "ID_PROPRIEDADE_RURAL",
                 .buttonHint = "Pesquisa Propriedades Rurais"});

    // "Adiantamento".
    t.push_back(commitment("EMPENHO_ADIANTAMENTO", "DBEdit10", "SpeedButton9",
                           "DESCRICAO_EMPENHO_ADIANTAMENTO", "PanelAdiantamento",
                           "Empenho Compra "));
    // F3 respects a disabled button here, unlike the commitment fields of the same panel, which
    // keep F3Rule::Always. The search offers only active cost objects, but the check has no
    // condition, so a code stored earlier still gets its description after its object is made
    // inactive.
    t.push_back({.column = "OBJETO_CUSTO_ADIANTAMENTO",
                 .field = "DBEdit18",
                 .button = "SpeedButton13",
                 .description = "DESC_OBJETO_CUSTO_ADIANT",
                 .container = "PanelAdiantamento",
                 .label = "Objeto de Custo Adiantamento",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql =
                     "Select codigo_objeto_custo \"Código\", descricao \"Descrição\"   From "
                     "korva_ger.Objeto_Custo  Where ativo = 1 ",
                 .table = "KORVA_GER.OBJETO_CUSTO",
                 .returned = "DESCRICAO",
                 .key = "CODIGO_OBJETO_CUSTO",
                 .f3 = F3Rule::IfEnabled});
    // Uses the same search as EMPENHO_ADIANTAMENTO. The two rows differ only in the columns and
    // controls they are bound to, so a change to kCommitmentSearch reaches both.
    t.push_back(commitment("EMPENHO_ADIANTAMENTO_ICMS", "DBEdit24", "SpeedButton3",
                           "DESCRICAO_EMPENHO_ADIANT_ICMS", "PanelAdiantamento",
                           "Empenho Adiantamento ICMS"));
    // The dialog opens on column 2, the description, with operator 3 ("Contendo"), so a word from
    // the middle of the text finds the entry; the other rows open on the code with "Iniciado". A
    // choice in the dialog also carries ID_HISTORICO over into the column of the same name. The
    // search selects just the code and the description, so that id is not among the columns the
    // dialog shows.
    t.push_back({.column = "CODIGO_HISTORICO",
                 .field = "DBEdit35",
                 .button = "b_HISTORICO",
                 .description = "DESCRICAO_HISTORICO",
                 .container = "panelHistorico",
                 .label = "Histórico Contábil",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = " SELECT /*PRG #6101*/ codigo_historico \"Código\", descricao "
                              "\"Descrição\" FROM korva_fis.historico order by descricao",
                 .defaultField = 2,
                 .defaultOperator = 3,
                 .table = "KORVA_FIS.HISTORICO",
                 .returned = "DESCRICAO",
                 .key = "CODIGO_HISTORICO",
                 .choiceReturned = "ID_HISTORICO",
                 .choiceTarget = "ID_HISTORICO"});

    // "Abate": carcass label and the stock movement types.
    t.push_back({.column = "ID_LAYOUT_ETQ_ABATE",
                 .field = "dbLayoutAbate",
                 .button = "btnLayoutAbate",
                 .description = "DESCRICAO_LAYOUT_ABATE",
                 .container = "pnlLayoutAbate",
                 .label = "Layout",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = " SELECT /*PRG #6101*/ id_layout_exp \"Código\", descricao "
                              "\"Descrição\" FROM korva_ven.layout_exp where ATIVO = 1",
                 .table = "KORVA_VEN.LAYOUT_EXP",
                 .returned = "DESCRICAO",
                 .key = "ID_LAYOUT_EXP",
                 .variants = NumericKey | LayoutCheck | HiddenDescription});
    // The true at the end selects the 'E' movements for both the list and the lookup. It must
    // agree with the direction named in the caption, as nothing else ties the two together.
    t.push_back(movement("CODIGO_TIPO_MOVIMENTACAO", "edtTipoMovimentacao", "b_tipo_movimentacao",
                         "DESCRICAO_TIPO_MOVIMENTACAO", "GroupBoxTiposMovimentacao",
                         "Entrada Abate", true));
    // With false, a typed code that belongs to an entry movement does not match "OPERACAO = 'S'"
    // and so yields no description.
    t.push_back(movement("TIPO_MOVIMENTACAO_SAIDA", "edtTipoMovimentacaoSaida",
                         "b_TipoMovimentacaoSaida", "DESCRICAO_TIPO_MOV_SAIDA",
                         "GroupBoxTiposMovimentacao", "Saída Matéria Prima", false));
    // A return of raw material counts as an output here, hence false, although the caption does
    // not say so.
    t.push_back(movement("TIPO_MOV_DEVOLUCAO", "dbedtMovSaidaDevolucao", "b_motDev",
                         "DESC_MOV_DEV_SAIDA", "GroupBoxTiposMovimentacao",
                         "Devolução Matéria Prima", false));
    // This is the entry side of the raw material pair, while TIPO_MOVIMENTACAO_SAIDA above is the
    // output side.
    t.push_back(movement("TIPO_MOVIMENTACAO_ENTRADA", "edtTipoMovimentacaoEntrada",
                         "btnTipoMovimentacaoEntrada", "DESCRICAO_TIPO_MOV_ENTRADA",
                         "GroupBoxTiposMovimentacao", "Entrada Matéria Prima", true));
    // Reclassification needs two movements, one entry and one output. This row and the next share
    // a container and differ in the flag, so the flags must not be swapped.
    t.push_back(movement("TIPO_MOVIMENTACAO_CLASS_ENT", "DBEntClass", "b_classent",
                         "DESC_MOV_CL_ENT", "GroupBoxReclassificacao", "Entrada", true));
    // The output half of the reclassification pair.
    t.push_back(movement("TIPO_MOVIMENTACAO_CLASS_SAI", "DBSaiClass", "b_classsaid",
                         "DESC_MOV_CL_SAI", "GroupBoxReclassificacao", "Saída", false));

    // "Rastreabilidade": labels, downgrading reason and automated classification.
    t.push_back({.column = "ID_LAYOUT_ETQ_IDENTIFICA_ABATE",
                 .field = "dbEtqIdRastreabilidade",
                 .button = "btnEtqIdRastreabilidade",
                 .description = "DESCRICAO_LAYOUT_ID",
                 .container = "pnlLayoutEtqIdentificacao",
                 .label = "Layout Etiqueta Identificação",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::WithCompany,
                 .searchSql = kCompanyLayouts,
                 .table = "KORVA_VEN.LAYOUT_EXP",
                 .returned = "DESCRICAO",
                 .key = "ID_LAYOUT_EXP",
                 .variants = NumericKey,
                 .f3 = F3Rule::IfEnabledAndVisible});
    // The key is SIGLA, a text code, so NumericKey must stay off or the code would be bound as a
    // number. EmptySkips | Checked (1 | 8 = 9) leaves an empty field alone, while a code that is
    // not found is refused with the message below. The nvl(ativo,1) counts a reason with a null
    // flag as active, and it stands in both the search and the condition so that the two accept
    // the same reasons.
    t.push_back({.column = "MOTIVO_DESCLASSIFICA_CANALETA",
                 .field = "DBEdit34",
                 .button = "b_motivoDesclassifica",
                 .description = "DESCRICAO_MOTIVO_DESCLASSIFICA",
                 .container = "pnlMotivoDesclassificacao",
                 .label = "Motivo Desclassificação Padrão",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = "SELECT sigla \"Sigla\", descricao \"Descrição\" FROM "
                              "korva_pec.motivo_desclassificacao where nvl(ativo,1) = 1 ",
                 .table = "KORVA_PEC.MOTIVO_DESCLASSIFICACAO",
                 .returned = "DESCRICAO",
                 .key = "SIGLA",
                 .condition = "nvl(ativo,1) = 1",
                 .variants = EmptySkips | Checked,
                 .notFoundMessage = "Motivo Desclassificação não encontrado, ou não esta ativo!",
                 .notFoundKind = MessageKind::Warning});
    // The company narrows only the list; the exit check finds the layout by its id alone. F3 needs
    // the button to be visible as well as enabled, so it does nothing while the button is hidden.
    t.push_back({.column = "ID_LAYOUT_ETIQUETA_COURO",
                 .field = "DBEditLayoutEtqCouro",
                 .button = "BEtqCouro",
                 .description = "DESCRICAO_LAYOUT_COURO",
                 .container = "pnlLayoutEtqCouro",
                 .label = "Layout",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::WithCompany,
                 .searchSql = kCompanyLayouts,
                 .table = "KORVA_VEN.LAYOUT_EXP",
                 .returned = "DESCRICAO",
                 .key = "ID_LAYOUT_EXP",
                 .variants = NumericKey,
                 .f3 = F3Rule::IfEnabledAndVisible});
    // ATIVO = 1 stands before codigo_empresa because the company code is added at the very end of
    // the statement. With LayoutCheck the layout must also be active, but only when
    // OBJETO_CUSTO_FATURAMENTO is filled: with layout 12 and no cost object, the description is
    // looked up and the active test is left out.
    t.push_back({.column = "LAYOUT_ETIQUETA_CLASSIFICACAO",
                 .field = "DBEdit22",
                 .button = "b_Layout",
                 .description = "ETIQUETA",
                 .container = "pnlLayoutClassificacao",
                 .label = "Layout Etiqueta",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::WithCompany,
                 .searchSql = "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM "
                              "korva_ven.layout_exp WHERE ATIVO = 1 AND codigo_empresa = ",
                 .table = "KORVA_VEN.LAYOUT_EXP",
                 .returned = "DESCRICAO",
                 .key = "ID_LAYOUT_EXP",
                 .variants = NumericKey | LayoutCheck,
                 .layoutCheckNeeds = "OBJETO_CUSTO_FATURAMENTO"});
    // NumericKey turns an empty code into 0, and EditingOnly makes 0 clear the field, so emptying
    // it does not end in the not-found error; a wrong code such as 999 does, because of Checked.
    // F3 runs this check and does not open the search, which leaves the button as the way to the
    // dialog.
    t.push_back({.column = "ID_API_CLASS_AUTO_CARCACA",
                 .field = "edtAPIIntegracaoClassificacaoAutomatica",
                 .button = "btnAPIIntegracaoClassificacaoAutomatica",
                 .description = "DESC_API_CLASS_AUTO_CARCACA",
                 .container = "grbClassificacaoAutomatizada",
                 .label = "API",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql =
                     "select i.id_integracao_api \"Código\",        i.nome \"Descrição\"   "
                     "from korva_mat.integracao_api i  order by i.nome asc ",
                 .table = "KORVA_MAT.INTEGRACAO_API",
                 .returned = "NOME",
                 .key = "ID_INTEGRACAO_API",
                 .variants = NumericKey | EditingOnly | Checked,
                 .f3 = F3Rule::RunsCheck,
                 .notFoundMessage = "Atenção! Api de Classificação Automatizada de Carcaças não "
                                    "localizada. Por favor verifique!",
                 .notFoundKind = MessageKind::Error});
    // Has the same variants as the API field above (4 | 32 | 8 = 44) and so the same handling of
    // empty, zero and unknown codes. The list is ordered by id, not by name.
    t.push_back({.column = "ID_QUALIDADE_CARCACA_IA",
                 .field = "edtQualidadePadraoCarcaca",
                 .button = "btnQualidadePadraoCarcaca",
                 .description = "DESCR_QUAL_PADRAO_CARCACA",
                 .container = "grbClassificacaoAutomatizada",
                 .label = "Qualidade Padrão",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = "select i.ID_QUALIDADE_CARCACA \"Código\",        i.DESCRICAO "
                              "\"Descrição\" from korva_pec.qualidade_carcaca i order by "
                              "i.ID_QUALIDADE_CARCACA ",
                 .table = "KORVA_PEC.QUALIDADE_CARCACA",
                 .returned = "DESCRICAO",
                 .key = "ID_QUALIDADE_CARCACA",
                 .variants = NumericKey | EditingOnly | Checked,
                 .f3 = F3Rule::RunsCheck,
                 .notFoundMessage = "Atenção! Qualidade padrão de carcaças não localizada. Por "
                                    "favor verifique!",
                 .notFoundKind = MessageKind::Error});

    // "Faturamento" / "Funrural": the commitment the contribution is posted to.
    t.push_back(commitment("EMPENHO_FUNRURAL", "DBEdit9", "SpeedButton8",
                           "DESCRICAO_EMPENHO_FUNRURAL", "pnlEmpenhoFunrural", "Empenho FUNRURAL"));
    // Replaces the search that commitment() put in the row just added, so it must directly follow
    // that push_back. The kind stays Commitment and the unified-chart filter still applies. Like
    // the shared statement, this one closes its own WHERE inside the parentheses, so text added
    // after X acts on the wrapped result.
    t.back().searchSql =
        " SELECT X.* FROM(  Select Codigo_Empenho \"Código\", Descricao \"Descrição\"   From "
        "korva_Ger.Empenho   Where Ativo = 1  AND tipo_empenho_financeiro = 1     )X ";
    // The loop keeps the returned vector alive until it ends, and each row is copied into t. The
    // copies still point at the same texts, which are literals or static strings. These rows come
    // last, so a field name repeated in both lists would be found in the rows above first.
    for (LookupInstance& i : naturezaInstances())
        t.push_back(i);
    // Pointers to rows must not be taken before this point, because a growing vector moves its
    // elements.
    return t;
}

} // namespace

// Callers may keep references to the rows: LookupField stores one, and findInstance() hands out
// pointers. The table therefore must not be changed or rebuilt once made.
const std::vector<LookupInstance>& lookupInstances() {
    // Built on the first call, and C++ guarantees that threads arriving together get a single
    // initialisation.
    static const std::vector<LookupInstance> table = buildInstances();
    // Returned by reference, so every caller sees the same rows at the same addresses; a copy
    // would break comparisons by pointer.
    return table;
}

// The name is the objectName of the code field, not its column: "DBEdit22" gives the
// LAYOUT_ETIQUETA_CLASSIFICACAO row, while "LAYOUT_ETIQUETA_CLASSIFICACAO" gives nullptr.
const LookupInstance* findInstance(const QString& fieldName) {
    // A linear scan that stops at the first match, so field names must be unique. The comparison
    // is case-sensitive: "dbedit22" finds nothing. QLatin1String avoids building a QString for
    // each row. The loop variable has to be a reference, otherwise the returned address would be
    // that of a temporary copy.
    for (const LookupInstance& s : lookupInstances())
        if (fieldName == QLatin1String(s.field))
            return &s;
    // An unknown name is not an error here, so callers must test the result before using it.
    return nullptr;
}

} // namespace parametros::lookup
