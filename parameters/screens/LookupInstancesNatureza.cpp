// The plain code fields of the billing panel and of the natures-of-operation pages: a code,
// its search, its description; the complement category refuses what is not one.
#include "parameters/screens/LookupField.h"

namespace parametros::lookup {

namespace {

// Ends without a space, so text joined to it must begin with one. Three rows build on it: A Prazo,
// A Vista and the entry-note return category.
const char* const kCategoriaAtiva =
    "SELECT sequencial_categoria_entrada \"Código\", descricao \"Descrição\"    FROM "
    "korva_mat.categoria_nota_entrada  WHERE ativa = 1";
// A complete statement with no condition, shared by three of the four nature rows below.
const char* const kNaturezaN =
    "SELECT n.codigo_natureza_operacao \"Código\", n.nome \"Descrição\"  FROM "
    "korva_mat.natureza_operacao n";

// The search and the condition are passed separately and have to describe the same set; otherwise
// the dialog could offer a category that the exit check does not find.
LookupInstance categoria(const char* column, const char* field, const char* button,
                         const char* description, const char* container, const char* label,
                         const char* search, const char* condition) {
    // The search is kept as a bare pointer, so a caller that composes its text must keep that text
    // alive as long as the rows.
    return {.column = column,
            .field = field,
            .button = button,
            .description = description,
            .container = container,
            .label = label,
            .descriptionControl = nullptr,
            .searchKind = SearchKind::Fixed,
            .searchSql = search,
            .table = "KORVA_MAT.CATEGORIA_NOTA_ENTRADA",
            .returned = "DESCRICAO",
            .key = "SEQUENCIAL_CATEGORIA_ENTRADA",
            .condition = condition};
}

// Takes no condition, so the exit check describes a code found anywhere in the table. Variants
// stay Plain: an unknown code is not refused.
LookupInstance natureza(const char* column, const char* field, const char* button,
                        const char* description, const char* container, const char* label,
                        const char* search) {
    return {.column = column,
            .field = field,
            .button = button,
            .description = description,
            .container = container,
            .label = label,
            .descriptionControl = nullptr,
            .searchKind = SearchKind::Fixed,
            .searchSql = search,
            .table = "KORVA_MAT.NATUREZA_OPERACAO",
            .returned = "NOME",
            .key = "CODIGO_NATUREZA_OPERACAO"};
}

} // namespace

// Each call returns a new vector, but the composed texts are made once and shared by all of them.
std::vector<LookupInstance> naturezaInstances() {
    // Static because the row stores only c_str(): a plain local string would be destroyed on
    // return and leave the pointer dangling. Being const, its buffer does not move.
    static const std::string aPrazo = std::string(kCategoriaAtiva) + " ";
    // The leading space matters: without it the text would read "ativa = 1ORDER BY".
    static const std::string devolucaoEntrada =
        std::string(kCategoriaAtiva) + " ORDER BY sequencial_categoria_entrada ";
    std::vector<LookupInstance> t;
    // The layout row of DBEdit22 names this column in layoutCheckNeeds, so a new column name has
    // to be changed there as well.
    t.push_back({.column = "OBJETO_CUSTO_FATURAMENTO",
                 .field = "DBEdit3",
                 .button = "b_obj_custo",
                 .description = "DESCRICAO_OBJETO_CUSTO",
                 .container = "pnlObjetoCustoFaturamento",
                 .label = "Objeto de Custo",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = "Select codigo_objeto_custo \"Código\", descricao \"Descrição\"   "
                              "From korva_ger.Objeto_Custo  Where ativo = 1 ",
                 .table = "KORVA_GER.OBJETO_CUSTO",
                 .returned = "DESCRICAO",
                 .key = "CODIGO_OBJETO_CUSTO",
                 .f3 = F3Rule::IfEnabled});
    // Safe to hand over as a pointer only because aPrazo is static.
    t.push_back(categoria("CATEGORIA_A_PRAZO", "DBEdit6", "SpeedButton7",
                          "DESCRICAO_CATEGORIA_PRAZO", "tsCategoria", "A Prazo", aPrazo.c_str(),
                          "ATIVA = 1 "));
    // Needs no composed text and passes the shared statement as it is.
    t.push_back(categoria("CATEGORIA_A_VISTA", "DBEdit7", "SpeedButton4",
                          "DESCRICAO_CATEGORIA_VISTA", "tsCategoria", "A Vista", kCategoriaAtiva,
                          "ATIVA = 1 "));
    // Uses the shared statement, while the row after it has its own wording of the same unfiltered
    // search.
    t.push_back(natureza("NATUREZA_DENTRO_ESTADO", "DBEdit4", "SpeedButton6",
                         "DESC_NATUREZA_DENTRO_ESTADO", "tsNaturezaOperacaoEntrada",
                         "Dentro do Estado", kNaturezaN));
    // Leaves out the n alias but returns the same two columns, so the dialog and the check work as
    // for the row above.
    t.push_back(natureza("NATUREZA_FORA_ESTADO", "DBEdit5", "SpeedButton5",
                         "DESC_NATUREZA_FORA_ESTADO", "tsNaturezaOperacaoEntrada", "Fora do Estado",
                         "Select codigo_natureza_operacao \"Código\", Nome \"Descrição\"   From "
                         "korva_mat.natureza_operacao "));
    // Kept in a variable because categoria() cannot set the variants or the message. Both
    // conditions appear in the search and in the check, so an active category with
    // nota_complemento = 0 is neither listed nor found.
    LookupInstance complemento =
        categoria("CATEGORIA_COMPLEMENTO", "DBEdit2", "SpeedButton20", "DESCRICAO_CATEGORIA_COMPL",
                  "tsComplemento", "Complemento",
                  "SELECT sequencial_categoria_entrada \"Código\", descricao \"Descrição\"    FROM "
                  "korva_mat.categoria_nota_entrada where nota_complemento = 1 and ativa = 1 ",
                  "NOTA_COMPLEMENTO = 1 and ATIVA = 1 ");
    // EmptyClears | Checked (2 | 8 = 10) replaces Plain. Without EmptyClears, an emptied field
    // would go through the lookup and could be refused as not found.
    complemento.variants = EmptyClears | Checked;
    // Checked needs this text, as the member is nullptr by default.
    complemento.notFoundMessage = "Categoria informada não é uma categoria de complemento ou não "
                                  "esta cadastrada ou não está Ativa! ";
    complemento.notFoundKind = MessageKind::Warning;
    // push_back copies the row, so the changes above must come first; later ones would not reach
    // the table.
    t.push_back(complemento);
    // The devolution pair repeats the captions of the entry pair, so the column and the container
    // tell them apart.
    t.push_back(natureza("NATUREZA_DEV_DENTRO_ESTADO", "DBEdit31", "SpeedButton16",
                         "DESC_NAT_DEV_DENTRO_ESTADO", "GroupBoxNaturezaDevolucao",
                         "Dentro do Estado", kNaturezaN));
    t.push_back(natureza("NATUREZA_DEV_FORA_ESTADO", "DBEdit32", "SpeedButton15",
                         "DESC_NAT_DEV_FORA_ESTADO", "GroupBoxNaturezaDevolucao", "Fora do Estado",
                         kNaturezaN));
    // Points into the static devolucaoEntrada, whose ORDER BY sorts the list by code.
    t.push_back(categoria("CATEGORIA_DEVOLUCAO_ENTRADA", "DBEdit29", "SpeedButton14",
                          "DESCR_CATEGORIA_DEV_ENTRADA", "GroupBoxCategoriaDevolucao", "NF Entrada",
                          devolucaoEntrada.c_str(), " ATIVA = 1 "));
    // Written out in full because outgoing notes take their category from
    // KORVA_VEN.CATEGORIA_PEDIDO, a table with its own key, which categoria() does not cover. The
    // condition repeats the filter of the search.
    t.push_back({.column = "CATEGORIA_DEVOLUCAO_SAIDA",
                 .field = "DBEdit30",
                 .button = "SpeedButton10",
                 .description = "DESCR_CATEGORIA_DEV_SAIDA",
                 .container = "GroupBoxCategoriaDevolucao",
                 .label = "NF Saída",
                 .descriptionControl = nullptr,
                 .searchKind = SearchKind::Fixed,
                 .searchSql = "SELECT sequencial_categoria_pedido \"Código\", descricao "
                              "\"Descrição\"    FROM korva_ven.categoria_pedido  where ativa = 1 "
                              "ORDER BY sequencial_categoria_pedido ",
                 .table = "KORVA_VEN.CATEGORIA_PEDIDO",
                 .returned = "DESCRICAO",
                 .key = "SEQUENCIAL_CATEGORIA_PEDIDO",
                 .condition = "ativa = 1"});
    return t;
}

} // namespace parametros::lookup
