/*
 * Builds the description of the host database as plain values: tables with their columns and keys,
 * views as SQL text, and sequences. Each add function appends the objects of its area to a Catalog
 * that build hands from one to the next, and catalog() keeps the finished result for the rest of
 * the process. The objects refer to each other by name alone and nothing here checks those names,
 * so a renamed column has to be followed by hand through keys, indexes and view bodies.
 * Catalog::table then finds a table by schema and name.
 */
#include "host/db/Schema.h"

// The host's schemas, tables, views and sequences that the module reads and writes, with the
// columns it names. Column kinds follow what the screens rely on: flags and codes are whole
// numbers, rates are decimals, descriptions are texts of a fixed length.
namespace hostdb {

namespace {

// Fills the common parts of a Table. The other fields keep their defaults, so the table exists on
// both engines, is not per session and has no secondary index until the caller changes that. An
// omitted key leaves primaryKey empty, and an omitted keySequence means that the insert itself has
// to supply the key. The names in key are not compared with the columns.
Table table(const QString& schema, const QString& name, std::vector<Column> columns,
            QStringList key = {}, const QString& keySequence = {}) {
    Table t;
    t.schema = schema;
    t.name = name;
    // Both lists arrive by value and are moved on, so a table with a long column list is not
    // copied a second time.
    t.columns = std::move(columns);
    t.primaryKey = std::move(key);
    t.keySequence = keySequence;
    return t;
}

// Only usuario_empresa and senha_role have a primary key here. Nothing in this description limits
// how many rows korva_session, config_korva and versao_esquema hold.
void addKorva(Catalog& c) {
    // A named value has room for a text and for a number. The first argument of D counts all
    // digits, so D(20, 6) leaves 14 before the decimal point and 6 after it.
    Table session =
        table("korva", "korva_session", {T(100, "name"), T(2000, "c_value"), D(20, 6, "n_value")});
    // Has to be set before push_back, which stores a copy: a change made to session afterwards
    // would not reach the catalogue.
    session.perSession = true;
    c.tables.push_back(session);
    // None of these columns has a default or is required, so one left out of an insert is NULL
    // rather than 0, and a reader has to decide what NULL means for a flag.
    c.tables.push_back(table("korva", "config_korva",
                             {I(1, "plano_contas_unificado"), I(1, "utiliza_fundersul"),
                              I(1, "utiliza_credito_presumido"), I(1, "utiliza_icms_st_antecipado"),
                              I(1, "lotes_abate_manual_reservados"),
                              I(1, "utiliza_ordem_recebimento"), I(6, "codigo_pais_empresa")}));
    // Companies each database user may work in; codigo_empresa 0 grants every company.
    c.tables.push_back(table("korva", "usuario_empresa",
                             {T(30, "usuario").required(), I(6, "codigo_empresa").required()},
                             {"usuario", "codigo_empresa"}));
    // Salted hashes of the role passwords; the clear text never reaches the database.
    c.tables.push_back(table("korva", "senha_role",
                             {T(30, "role").required(), T(64, "salt"), T(64, "hash")}, {"role"}));
    c.tables.push_back(table("korva", "versao_esquema", {I(6, "versao")}));
}

// Both tables are switched off for PostgreSQL, where addViews supplies views with the same schema,
// name and column names. A query can then name sys.user$ on either engine, provided that a column
// changed here is changed in the view as well.
void addSys(Catalog& c) {
    // On PostgreSQL these are views over the server catalogue (Services); on SQLite the host
    // fills them.
    Table user = table("sys", "user$", {I(10, "user#").required(), T(128, "name"), I(1, "type#")},
                       {"user#"});
    // PostgreSQL keeps tables and views of a schema in one namespace, so without this line the
    // table and the view user$ would collide.
    user.onPostgres = false;
    c.tables.push_back(user);
    // The pair is the key: a grantee can hold many privileges, but the same one only once.
    Table auth =
        table("sys", "sysauth$",
              {I(10, "grantee#").required(), I(10, "privilege#").required(), I(6, "sequence#")},
              {"grantee#", "privilege#"});
    auth.onPostgres = false;
    c.tables.push_back(auth);
}

// Many tables in the other areas carry codigo_empresa to say which company a row belongs to. It is
// a plain number there: Table has no field for foreign keys, so the description itself does not
// tie those rows to an existing company.
void addFis(Catalog& c) {
    const QString s = "korva_fis";
    // A default is SQL text, not a value: def("0") puts the digit 0 into the DDL. A new company is
    // therefore active, with all four deduction flags off, unless the insert says otherwise.
    c.tables.push_back(table(
        s, "empresa",
        {I(6, "codigo_empresa").required(), T(100, "razao_social"), T(60, "nome_fantasia"),
         T(18, "cnpj"), T(20, "inscricao_estadual"), T(60, "cidade"), T(2, "uf"),
         T(10, "ramo_atividade"), PIC("logotipo"), I(6, "id_pais"), I(1, "deduz_icms_pis").def("0"),
         I(1, "deduz_icms_cofins").def("0"), I(1, "deduz_fecp_base_pis").def("0"),
         I(1, "deduz_fecp_base_cofins").def("0"), I(1, "ativa").def("1")},
        {"codigo_empresa"}));
    // A head office (codigo_empresa) and each of its branches (codigo_empresa_filial).
    c.tables.push_back(table(
        s, "filial", {I(6, "codigo_empresa").required(), I(6, "codigo_empresa_filial").required()},
        {"codigo_empresa", "codigo_empresa_filial"}));
    // codigo_conta_contabil_pai has the width of the key and is nullable, so an account can point
    // to a parent in this same table or to none. The key is separate from conta, the 15-digit
    // number: v_item_grupo_icms joins on the key and shows conta.
    c.tables.push_back(
        table(s, "conta_contabil",
              {I(10, "codigo_conta_contabil").required(), I(6, "codigo_empresa"), I(15, "conta"),
               T(30, "classificacao"), T(100, "descricao"), I(10, "codigo_conta_contabil_pai"),
               I(1, "ativa").def("1"), I(1, "visivel_financeiro").def("1"),
               I(1, "possui_centro_custo").def("0")},
              {"codigo_conta_contabil"}));
    // The pair is the whole row, so the table records just which combinations exist, and the key
    // keeps each of them single.
    c.tables.push_back(
        table(s, "conta_contabil_objeto_custo",
              {I(10, "codigo_conta_contabil").required(), I(10, "codigo_objeto_custo").required()},
              {"codigo_conta_contabil", "codigo_objeto_custo"}));
    // Only id_historico is unique; codigo_historico may be empty or repeated as far as the table
    // goes. parametros in korva_pec stores the 10-digit id, not the 6-digit code.
    c.tables.push_back(
        table(s, "historico",
              {I(10, "id_historico").required(), I(6, "codigo_historico"), T(100, "descricao")},
              {"id_historico"}));
    c.tables.push_back(table(s, "historico_icms",
                             {I(10, "id_historico_icms").required(), T(200, "descricao"),
                              T(1, "tipo"), I(1, "estorno").def("0"), T(20, "codigo_subitem"),
                              T(500, "descricao_fundamentacao_legal")},
                             {"id_historico_icms"}));
    // No key is declared, so identical error rows can stand side by side. The columns and their
    // order are the same as in inconsistencia_pendente, the source of the copy, and the two lists
    // have to change together.
    c.tables.push_back(table(s, "inconsistencia_contabilizacao",
                             {I(6, "codigo_empresa"), DT("data"), T(60, "chave"), T(20, "especie"),
                              T(30, "documento"), LT("descricao_erro")}));
    // What the host's online accounting left for the session's company; grava_inconsistencia
    // copies it into inconsistencia_contabilizacao.
    c.tables.push_back(table(s, "inconsistencia_pendente",
                             {I(6, "codigo_empresa"), DT("data"), T(60, "chave"), T(20, "especie"),
                              T(30, "documento"), LT("descricao_erro")}));
    // id_pais is the column that empresa and pais_tipo_imposto also carry, while codigo_pais is a
    // second, nullable number. Both have 6 digits, so the declared types do not reveal a mix-up of
    // the two.
    c.tables.push_back(table(
        s, "pais", {I(6, "id_pais").required(), I(6, "codigo_pais"), T(60, "nome")}, {"id_pais"}));
    c.tables.push_back(table(s, "pais_tipo_imposto",
                             {I(6, "id_pais").required(), I(6, "codigo_tipo_imposto").required()},
                             {"id_pais", "codigo_tipo_imposto"}));
    // One named parameter per row. Both value columns are nullable, so a parameter can fill just
    // the one it needs; valor_n takes 14 digits before the point and 4 after it.
    c.tables.push_back(table(s, "parametro_contabil",
                             {T(60, "nome").required(), D(18, 4, "valor_n"), T(200, "valor_c")},
                             {"nome"}));
    // v_item_grupo_icms compares this code, trimmed and upper-cased, with the destino of an item.
    // The key sees "sp" and "SP" as two codes, yet both would match destino "SP" and list the item
    // twice, so codes have to stay unique without regard to case and outer blanks.
    c.tables.push_back(table(s, "regiao_uf",
                             {T(5, "codigo_regiao_uf").required(), T(60, "descricao")},
                             {"codigo_regiao_uf"}));
    // The code is text, so leading zeros survive: "041" stays three characters, where a number
    // column would make it 41. Items store such codes in codigo_situacao_tributaria,
    // cst_simples_nacional and cst_consumidor_final, all with the same width.
    c.tables.push_back(table(s, "situacao_tributaria",
                             {T(3, "codigo_situacao_tributaria").required(), T(200, "descricao"),
                              I(2, "codigo_tipo_reducao"), I(2, "codigo_tipo_tributacao"),
                              I(1, "substituicao_tributaria").def("0"),
                              I(1, "diferimento").def("0"), I(1, "tributacao_monofasica").def("0")},
                             {"codigo_situacao_tributaria"}));
    // Both flags start at 0, so an insert that gives neither leaves the tax marked for neither
    // direction.
    c.tables.push_back(table(s, "tipo_imposto",
                             {I(6, "codigo_tipo_imposto").required(), T(60, "descricao"),
                              T(10, "sigla"), I(1, "entrada").def("0"), I(1, "saida").def("0")},
                             {"codigo_tipo_imposto"}));
    // Both dates are nullable, so a period can be left open at either end. The key is the id alone
    // and does not prevent two rows with overlapping periods.
    c.tables.push_back(
        table(s, "combustiveis_trib_monofasic",
              {I(10, "id_combustivel").required(), T(100, "descricao"), D(15, 4, "adrem_icms"),
               DT("inicio_vigencia"), DT("fim_vigencia"), T(6, "unidade_tributavel")},
              {"id_combustivel"}));
    // The 2 digits match operacao_st_dief and operacao_st_dief_sem in item_grupo_icms.
    // v_op_st_dief_saida passes the rows on unchanged.
    c.tables.push_back(
        table(s, "op_st_dief", {I(2, "codigo").required(), T(200, "descricao")}, {"codigo"}));
}

void addFin(Catalog& c) {
    const QString s = "korva_fin";
    c.tables.push_back(table(
        s, "agencia",
        {I(10, "id_agencia").required(), I(6, "codigo_banco"), T(10, "numero"), T(60, "nome")},
        {"id_agencia"}));
    // A bank row can name an account, and an account row names its bank. With no foreign keys in
    // the description either row can be inserted first, but neither insert proves that the other
    // row exists.
    c.tables.push_back(
        table(s, "banco",
              {I(6, "codigo_banco").required(), T(60, "nome"), I(10, "sequencial_conta_corrente")},
              {"codigo_banco"}));
    c.tables.push_back(
        table(s, "conta_corrente",
              {I(10, "sequencial_conta_corrente").required(), T(20, "numero_conta"), T(60, "nome"),
               I(6, "codigo_banco"), I(10, "id_agencia"), I(6, "codigo_empresa")},
              {"sequencial_conta_corrente"}));
    c.tables.push_back(
        table(s, "especie_cobranca",
              {I(10, "id_especie_cobranca").required(), T(60, "descricao"), T(2, "tipo")},
              {"id_especie_cobranca"}));
    // codigo_especie is nullable and not unique, so it cannot stand in for the key.
    // v_item_grupo_icms joins especie_retencao to the 10-digit key and only then shows
    // codigo_especie.
    c.tables.push_back(table(s, "especie_titulo",
                             {I(10, "sequencial_especie_titulo").required(),
                              T(10, "codigo_especie"), T(60, "descricao")},
                             {"sequencial_especie_titulo"}));
    // The values over time are kept apart in cotacao_indice, whose key is the index together with
    // a timestamp. Since the timestamp includes a time of day, two quotations of one day are
    // separate rows when their times differ.
    c.tables.push_back(
        table(s, "indice",
              {I(6, "codigo_indice").required(), T(60, "descricao"), T(1, "tipo"), T(5, "cifra")},
              {"codigo_indice"}));
    // Quotations of the indices; VALOR_INDICE reads the last one on or before a date.
    c.tables.push_back(
        table(s, "cotacao_indice",
              {I(6, "codigo_indice").required(), DT("data").required(), D(18, 6, "valor")},
              {"codigo_indice", "data"}));
    c.tables.push_back(table(s, "ocorrencia_pagar",
                             {I(10, "id_ocorrencia_pagar").required(), T(60, "descricao")},
                             {"id_ocorrencia_pagar"}));
    // korva_pec has a table called parametros too, so the bare name does not identify a table and
    // a lookup has to give the schema.
    c.tables.push_back(table(s, "parametros",
                             {I(6, "codigo_empresa").required(), I(1, "necessita_agente")},
                             {"codigo_empresa"}));
    c.tables.push_back(table(
        s, "representante",
        {I(6, "codigo_representante").required(), T(100, "razao_social"), I(10, "id_entidade")},
        {"codigo_representante"}));
    c.tables.push_back(table(s, "situacao_cliente",
                             {I(10, "sequencial_situacao_cliente").required(),
                              I(6, "codigo_situacao"), T(60, "descricao")},
                             {"sequencial_situacao_cliente"}));
}

void addGer(Catalog& c) {
    const QString s = "korva_ger";
    // tipo: the host's letter code for the kind of group; the reimbursement account search takes
    // the groups of kinds "R" and "I".
    c.tables.push_back(
        table(s, "grupo_empenho",
              {I(6, "codigo_grupo_empenho").required(), T(60, "descricao"), T(1, "tipo")},
              {"codigo_grupo_empenho"}));
    // Fifteen digits go up to 999999999999999, far beyond the 2147483647 of a signed 32-bit
    // integer, so code that reads this key needs a 64-bit type. The same holds for the four
    // empenho columns of parametros in korva_pec, which have the same width. Even the 10-digit
    // keys used elsewhere can pass the 32-bit limit.
    c.tables.push_back(
        table(s, "empenho",
              {I(15, "codigo_empenho").required(), T(100, "descricao"), I(1, "ativo").def("1"),
               I(1, "tipo_empenho_financeiro").def("0"), I(6, "codigo_grupo_empenho")},
              {"codigo_empenho"}));
    c.tables.push_back(table(
        s, "objeto_custo",
        {I(10, "codigo_objeto_custo").required(), T(100, "descricao"), I(1, "ativo").def("1")},
        {"codigo_objeto_custo"}));
}

void addMat(Catalog& c) {
    const QString s = "korva_mat";
    c.tables.push_back(
        table(s, "almoxarifado",
              {I(6, "codigo_almoxarifado").required(), T(60, "nome"), I(6, "codigo_empresa")},
              {"codigo_almoxarifado"}));
    // A default applies only when the insert leaves the column out. None of these flags is
    // required, so an explicit NULL is still accepted and is not turned into the default.
    c.tables.push_back(
        table(s, "categoria_nota_entrada",
              {I(10, "sequencial_categoria_entrada").required(), T(100, "descricao"),
               I(1, "ativa").def("1"), I(1, "nfe_estorno").def("0"), T(1, "visibilidade"),
               I(1, "imprime_nota_devolucao").def("0"), I(1, "nota_complemento").def("0")},
              {"sequencial_categoria_entrada"}));
    c.tables.push_back(
        table(s, "estado",
              {T(2, "uf").required(), T(60, "nome"), I(2, "codigo_ibge"), I(1, "imprime_gta_nota")},
              {"uf"}));
    // The inner quotes of the default belong to the SQL: without them the DDL would contain a bare
    // A, which is a name and not a text.
    c.tables.push_back(table(s, "fornecedor",
                             {I(10, "codigo_fornecedor").required(), T(100, "razao_social"),
                              T(18, "cnpj_cpf"), T(1, "situacao").def("'A'")},
                             {"codigo_fornecedor"}));
    c.tables.push_back(table(s, "integracao_api",
                             {I(10, "id_integracao_api").required(), T(100, "nome"), T(200, "url")},
                             {"id_integracao_api"}));
    // The key is a decimal with 4 digits before the point and 3 after it, so 5.101 and 5.102 are
    // different keys and 9999.999 is the largest. Columns that store it, such as
    // natureza_dentro_estado, are D(7, 3) as well. With fewer decimals the value would be rounded
    // and the equality join in v_item_grupo_icms would miss its row.
    c.tables.push_back(table(s, "natureza_operacao",
                             {D(7, 3, "codigo_natureza_operacao").required(), T(100, "nome"),
                              T(1, "operacao"), T(2, "tipo_natureza")},
                             {"codigo_natureza_operacao"}));
    c.tables.push_back(
        table(s, "tipo_movimentacao",
              {I(6, "codigo_tipo_movimentacao").required(), T(100, "descricao"), T(1, "operacao")},
              {"codigo_tipo_movimentacao"}));
    // The key is a text of 6 characters. produto and unidade_medida_nota_entrada in the korva_pec
    // parameters have the same width, so a code accepted here fits there too.
    c.tables.push_back(table(s, "unidade_medida",
                             {T(6, "codigo_unidade_medida").required(), T(60, "descricao"),
                              I(1, "visivel_faturamento_entrada").def("1")},
                             {"codigo_unidade_medida"}));
}

// codigo_empresa is outside the key and nullable, so a line number is unique across all companies
// and not merely within one.
void addPcp(Catalog& c) {
    c.tables.push_back(table("korva_pcp", "linha_producao",
                             {I(6, "id_linha_producao").required(), I(6, "codigo_empresa"),
                              T(60, "descricao"), I(1, "pesagem_item_recebimento")},
                             {"id_linha_producao"}));
}

// Lookup tables come first, then the wide parametros table with one row per company, then tables
// that can hold several rows per company. Their links are matching numbers only, so widths have to
// be kept in step between a key and the columns that store it.
void addPec(Catalog& c) {
    const QString s = "korva_pec";
    c.tables.push_back(table(s, "categoria_pesagem",
                             {I(6, "id_categoria_pesagem").required(), T(60, "descricao")},
                             {"id_categoria_pesagem"}));
    c.tables.push_back(table(s, "grupo_especie",
                             {I(6, "id_grupo_especie").required(), T(60, "descricao")},
                             {"id_grupo_especie"}));
    // Species are tied to a group through a nullable column. tara_grupo_especie and
    // parametros_fundesa hold their values per group, while parametros_tfsa holds its rates per
    // species, so a species without a group has no row to match in the first two.
    c.tables.push_back(
        table(s, "especie_gado",
              {I(6, "id_especie_gado").required(), T(10, "codigo_especie"), T(60, "descricao"),
               I(6, "id_grupo_especie"), T(1, "sexo"), I(1, "ativo").def("1")},
              {"id_especie_gado"}));
    // The abbreviation itself is the key, with the same 10 characters as
    // motivo_desclassifica_canaleta in parametros. Renaming a sigla does not update the rows that
    // store it.
    c.tables.push_back(
        table(s, "motivo_desclassificacao",
              {T(10, "sigla").required(), T(100, "descricao"), I(1, "ativo").def("1")}, {"sigla"}));
    c.tables.push_back(table(s, "ocorrencia",
                             {I(6, "codigo_ocorrencia").required(), T(100, "descricao"),
                              T(1, "tipo"), I(1, "deduzir_acerto").def("0")},
                             {"codigo_ocorrencia"}));
    c.tables.push_back(table(s, "propriedade_rural",
                             {I(10, "id_propriedade_rural").required(), T(100, "descricao"),
                              I(10, "id_entidade"), T(60, "municipio"), T(2, "uf")},
                             {"id_propriedade_rural"}));
    c.tables.push_back(table(s, "qualidade_carcaca",
                             {I(6, "id_qualidade_carcaca").required(), T(60, "descricao")},
                             {"id_qualidade_carcaca"}));
    c.tables.push_back(table(
        s, "tipificacao_gado",
        {I(6, "id_tipificacao_gado").required(), T(60, "descricao"), I(1, "graxaria").def("0")},
        {"id_tipificacao_gado"}));
    // The code sorts as text, with "10" before "2". ordem gives a numeric order that does not
    // depend on it.
    c.tables.push_back(table(s, "ponto_controle",
                             {T(3, "ponto_controle").required(), T(60, "descricao"), I(3, "ordem")},
                             {"ponto_controle"}));

    // One row per company. No reference to the company table: a row may outlive its company
    // (the browse then no longer lists it).
    std::vector<Column> parametros = {
        I(6, "codigo_empresa"),
        I(15, "empenho_transferencia"),
        I(10, "especie_transferencia"),
        D(7, 3, "natureza_transf_fora_uf"),
        I(10, "pecuarista_ordem_recebimento"),
        I(10, "propriedade_ordem_recebimento"),
        I(1, "itens_compra_automatico"),
        I(1, "pesagem_recebimento"),
        I(1, "obrigatorio_fechar_rec_gado"),
        I(1, "valida_oc_mesmo_curral"),
        I(1, "imprime_imposto_livros"),
        I(1, "aprovacao_ordem_compra"),
        I(6, "dias_limite_abate"),
        T(100, "funcao"),
        I(1, "ativa_alcada_compra"),
        I(1, "ativa_validacao_pagamento_oc"),
        I(1, "impr_frete_comiss_despesa_gta"),
        T(1, "layout_acerto"),
        T(1, "modelo_npr"),
        T(500, "observacao_npr"),
        T(1, "tipo_formulario_relatorio_sif"),
        I(1, "obrigatorio_entrada_veiculo"),
        I(15, "empenho_adiantamento"),
        I(10, "objeto_custo_adiantamento"),
        I(15, "empenho_adiantamento_icms"),
        I(10, "id_historico"),
        LT("observacao_adicional"),
        I(1, "imprime_tot_tributo_inf_nota"),
        T(100, "descricao_valor_pagar_nfe"),
        I(1, "imprime_valor_nfp_nfe"),
        T(30, "balanca"),
        I(1, "exibir_media_pesagem_carcaca"),
        I(1, "grava_dados_porta"),
        I(1, "imprime_romaneio_final"),
        I(1, "aguarda_estabilizacao"),
        I(1, "etq_abate_sem_rastreabilidade"),
        T(1, "quando_imp_etq_carcaca_abate"),
        T(10, "porta_impressao_etq_abate"),
        I(10, "id_layout_etq_abate"),
        T(10, "porta_impressao_romaneio_abate"),
        I(1, "utiliza_pistola_classificadora"),
        I(1, "leitura_etiqueta_pesagem_abate"),
        I(1, "validar_especie_negociada_oc"),
        I(1, "abate_genero_nao_negociado"),
        I(1, "exibir_resumo_abate_destino"),
        I(1, "exibir_resumo_abate_sexo"),
        I(1, "exibir_resumo_abate_peso"),
        I(1, "exibir_resumo_abate_especie"),
        I(1, "exibir_resumo_abate_classif"),
        D(12, 3, "tara_pesagem_carcaca"),
        D(12, 3, "tara_pesagem_feto"),
        T(1, "remocao_cupim"),
        I(1, "fechamento_escala_abate"),
        DT("hora_inicio_abate"),
        DT("limite_horas_inicio_abate"),
        I(6, "quantidade_cabeca_abate_hora"),
        I(1, "incluir_rastreado_mesmo_lote"),
        T(100, "local_recebimento_animais"),
        I(1, "imprime_somente_lote_integral"),
        I(1, "imprime_procedencia"),
        T(100, "identificacao_empresa_escala"),
        T(1, "tipo_lote_abate"),
        T(1, "forma_escala_abate"),
        I(1, "lote_abate_reserva_pecuarista"),
        I(10, "codigo_tipo_movimentacao"),
        I(10, "tipo_movimentacao_saida"),
        I(10, "tipo_mov_devolucao"),
        I(10, "tipo_movimentacao_entrada"),
        I(10, "tipo_movimentacao_class_ent"),
        I(10, "tipo_movimentacao_class_sai"),
        D(9, 4, "rendimento_padrao_carcaca"),
        I(1, "portaria_boletim_abate"),
        I(6, "boletim_abate_portaria_cat"),
        I(4, "boletim_abate_portaria_cat_ano"),
        I(1, "pesagem_rastreabilidade"),
        I(1, "permite_alterar_dia"),
        LT("observacao_checagem_ph"),
        I(1, "data_emissao_relatorio"),
        I(1, "classifica_carcaca_ph"),
        I(1, "obrigatorio_data_abate_tendal"),
        I(1, "rebaixamento_procedencia"),
        D(7, 2, "percent_rebaixamento_lote"),
        I(1, "utiliza_desclassificacao_banda"),
        I(1, "cadastrar_gta_lote_abate"),
        I(1, "digita_ph_coletor"),
        I(1, "desclassifca_animal_ph"),
        T(1, "metodo_identifica_animal_abate"),
        I(10, "id_layout_etq_identifica_abate"),
        T(10, "motivo_desclassifica_canaleta"),
        I(1, "utiliza_seq_escala_abate"),
        I(1, "utiliza_classificacao_canaleta"),
        T(1, "modo_desclassificacao_rastreab"),
        I(1, "utiliza_tolerancia_descl_idade"),
        I(6, "tolerancia_mes"),
        I(1, "informa_genero_primeiro_ponto"),
        I(1, "limpa_brinco_primeiro_ponto"),
        I(1, "obriga_raca_primeiro_ponto"),
        I(1, "exibir_quadro_ponto1"),
        I(1, "informar_veiculo_ponto1"),
        T(3, "ponto_desclass_cronologia"),
        I(1, "confirmar_genero_clas_final"),
        I(6, "tamanho_cracha_identificacao"),
        T(10, "porta_impressao_ponto1"),
        I(1, "imprimir_etiqueta_couro_p1"),
        I(10, "id_layout_etiqueta_couro"),
        T(10, "porta_impressao_ponto1_couro"),
        T(1, "ponto_leitura_cracha_rastreab"),
        I(10, "layout_etiqueta_classificacao"),
        T(1, "modo_classificacao_final"),
        I(1, "solicita_senha_class_final"),
        I(1, "manter_foco_class_final"),
        I(1, "informar_idade_classif_final"),
        I(1, "local_imp_etq_rastreabilidade"),
        I(1, "utiliza_end_class_final"),
        I(1, "utiliza_etiquetas_simultaneas"),
        I(1, "imprimir_p1_traseiro"),
        I(1, "imprimir_p1_dianteiro"),
        I(1, "imprimir_p1_ponta_agulha"),
        I(1, "imprimir_p2_traseiro"),
        I(1, "imprimir_p2_dianteiro"),
        I(1, "imprimir_p2_ponta_agulha"),
        I(1, "utiliza_apontamento_ocorrencia"),
        I(1, "valida_destino_camara"),
        I(1, "utiliza_liberacao_camara"),
        I(1, "exibir_carcaca_fora_sequencia"),
        I(1, "valida_classif_final_banda"),
        T(1, "utiliza_class_auto_carcaca"),
        I(10, "id_api_class_auto_carcaca"),
        I(10, "id_qualidade_carcaca_ia"),
        I(1, "nao_altera_classif_ponto_ant"),
        I(1, "habilitado_ue"),
        I(10, "objeto_custo_faturamento"),
        I(10, "sequencial_grupo_icms"),
        T(6, "unidade_medida_nota_entrada"),
        T(3, "serie"),
        I(1, "imprime_pauta_nota"),
        I(1, "imprime_data_entrada_nota"),
        I(1, "itens_recebido_automatico"),
        I(1, "data_entrada_inferior_saida"),
        I(1, "utiliza_motivo_reclassificacao"),
        I(1, "obrigatorio_desc_adiantamento"),
        I(1, "imprime_inss"),
        I(1, "gera_icms_nfp"),
        I(1, "utiliza_desconto_default_preco"),
        D(9, 4, "perc_desconto_acerto_preco"),
        I(1, "utiliza_validade_oc"),
        I(6, "dias_validade_oc"),
        I(1, "bloq_negociacao_oc_aprovada"),
        I(1, "imprime_valor_funrural_nota"),
        I(1, "imprime_adiantamento_grupo_fat"),
        I(1, "agrupar_itens_valor_unitario"),
        I(1, "envia_gta_xml"),
        I(15, "empenho_funrural"),
        I(10, "tipo_imposto_funrural"),
        T(100, "descricao_funrural"),
        D(9, 4, "funrural_pessoa_fisica"),
        D(9, 4, "funrural_pessoa_juridica"),
        I(1, "utiliza_aliquota_desconto"),
        I(1, "digita_funrural_ordem_compra"),
        I(1, "destaca_funrural_nota"),
        LT("observacao_funrural_folha"),
        LT("observacao_funrural_receita"),
        T(1, "modo_nota_produtor_obs"),
        D(7, 2, "funrural_pf_contribuicao"),
        D(7, 2, "funrural_pf_gilral"),
        D(7, 2, "funrural_pf_senar"),
        D(7, 2, "funrural_pj_contribuicao"),
        D(7, 2, "funrural_pj_gilral"),
        D(7, 2, "funrural_pj_senar"),
        I(10, "tipo_imposto_contribuicao_prev"),
        I(10, "tipo_imposto_gilrat"),
        I(10, "tipo_imposto_senar"),
        I(1, "descontar_fundepec"),
        T(100, "descricao_campo_fundepec"),
        D(9, 4, "aliquota_fundepec"),
        I(10, "tipo_imposto_fundepec"),
        I(1, "descontar_fundeinfra"),
        T(100, "descricao_campo_fundeinfra"),
        D(9, 4, "aliquota_fundeinfra"),
        I(10, "tipo_imposto_fundeinfra"),
        I(1, "fundesa_calcular"),
        I(10, "fundesa_codigo_tipo_imposto"),
        I(10, "fundesa_codigo_indice"),
        T(1, "forma_calculo_vencimento"),
        I(1, "soma_devolucao_nota_entrada"),
        I(10, "codigo_ocorrencia_dev_pfisica"),
        T(100, "obs_ocorrencia_dev_pfisica"),
        I(6, "empresa_cobranca"),
        I(1, "agrupar_tit_pessoa_juridica"),
        I(1, "permite_alterar_titulos_fat"),
        I(10, "categoria_a_prazo"),
        I(10, "categoria_a_vista"),
        D(7, 3, "natureza_dentro_estado"),
        D(7, 3, "natureza_fora_estado"),
        I(10, "categoria_complemento"),
        I(1, "finalidade_emissao"),
        I(1, "item_padrao_nfe_complemento"),
        T(20, "codigo_item_nfe_complemento"),
        T(100, "descricao_item_nfe_complemento"),
        D(7, 3, "natureza_dev_dentro_estado"),
        D(7, 3, "natureza_dev_fora_estado"),
        I(10, "categoria_devolucao_entrada"),
        I(10, "categoria_devolucao_saida"),
        T(1, "destinatario_nf_devolucao_pj"),
        I(1, "finalidade_emissao_dev_valor"),
        I(10, "categoria_entrada_nfe_estorno"),
        I(10, "categoria_saida_nfe_estorno"),
        I(1, "tfsa_utiliza"),
        I(10, "tfsa_codigo_ocorrencia"),
        I(10, "tfsa_codigo_indice"),
        I(1, "imprime_despesas_acessorias"),
        I(1, "ratear_icms_itens"),
        I(1, "imprime_despesas_acessorias_oc"),
        I(1, "utiliza_bonificacao_rcm"),
        D(12, 3, "rcm_minimo"),
        D(12, 3, "rcm_maximo"),
        D(9, 4, "indice_bonificacao_min"),
        D(9, 4, "indice_bonificacao_max"),
        T(1, "ressarcimento_automatico"),
        I(6, "codigo_empresa_local"),
        I(10, "sequencial_especie_titulo"),
        I(10, "codigo_conta_contabil"),
        I(10, "id_especie_cobranca"),
        I(10, "codigo_banco"),
        I(10, "sequencial_conta_corrente"),
        I(10, "codigo_indice"),
        T(20, "prefixo_documento"),
        I(2, "dias_vencimento"),
        I(1, "vencimento_proximo_mes"),
        I(10, "codigo_representante_re"),
        I(10, "sequencial_situacao_cliente_re"),
        I(1, "adiantamento_ordem_compra"),
        I(1, "informar_animais_mortos"),
        I(10, "tipificacao_mortos"),
        I(10, "qualidade_mortos"),
        I(10, "tipificacao_sequestro"),
        I(10, "qualidade_sequestro"),
        I(10, "especie_nao_contabilizar"),
        I(6, "quantidade_etiquetas"),
        T(2, "forma_impressao_etiqueta"),
        I(1, "permite_alterar_seq_abate"),
        I(1, "permite_alterar_seq_lote"),
        I(1, "cota_abate_data_digitacao"),
        I(1, "utiliza_seq_automatica_ponto1"),
        I(1, "utiliza_workflow_preco_acerto"),
        T(1, "forma_controle_workflow_acerto"),
        I(10, "id_ocorrencia_pagar"),
        T(1, "tipo_sequencia_abate"),
        I(1, "utiliza_ordem_recebimento_gado"),
        I(1, "validar_cota_oc"),
        T(1, "validar_cota_metodo"),
        I(10, "codigo_almoxarifado_padrao"),
        I(2, "codigo_tipo_tributacao"),
        I(1, "filtra_ordem_fechada"),
        I(6, "categoria_pesagem"),
        LT("observacao_corpo_nota"),
        I(1, "pesagem_item_recebimento"),
        I(1, "utiliza_novilho_precoce"),
        I(6, "id_especie_gado_novilho"),
        I(10, "sequencial_grupo_icms_novilho"),
        T(20, "codigo_item_nfe_novilho"),
        T(100, "descricao_item_nfe_novilho"),
    };
    // Finds the key column by its full name, so its place in the list does not matter and
    // codigo_empresa_local stays nullable. If the column were renamed the loop would simply mark
    // nothing. The mark is not redundant with the primary key: SQLite accepts NULL in a primary
    // key column unless it is an INTEGER key or declared NOT NULL.
    for (Column& col : parametros) {
        if (col.name == "codigo_empresa")
            col.required();
    }
    // The loop above has to come first, since the move hands the columns over and the local vector
    // must not be relied on afterwards.
    c.tables.push_back(table(s, "parametros", std::move(parametros), {"codigo_empresa"}));

    // This table and the six after it have an id of their own as key, with codigo_empresa as an
    // ordinary nullable column, which allows several rows per company. None of them names a key
    // sequence, so an insert has to bring the id; addSequences declares a sequence for each of the
    // seven.
    c.tables.push_back(
        table(s, "parametros_natureza_operacao",
              {I(10, "id_parametros_nat_operacao").required(), I(6, "codigo_empresa"),
               I(10, "sequencial_categoria_entrada"), D(7, 3, "natureza_dentro_estado"),
               D(7, 3, "natureza_fora_estado"), I(1, "gera_financeiro")},
              {"id_parametros_nat_operacao"}));
    // The key is the id alone, so it does not stop two rates for the same company and species.
    // D(15, 4) allows 11 digits before the point and 4 decimals.
    c.tables.push_back(table(s, "parametros_tfsa",
                             {I(10, "id_parametros_tfsa").required(), I(6, "codigo_empresa"),
                              I(6, "id_especie_gado"), D(15, 4, "aliquota"), T(1, "tipo")},
                             {"id_parametros_tfsa"}));
    c.tables.push_back(table(s, "parametros_fundesa",
                             {I(10, "id_parametros_fundesa").required(), I(6, "codigo_empresa"),
                              I(6, "id_grupo_especie"), D(15, 4, "valor_indice")},
                             {"id_parametros_fundesa"}));
    c.tables.push_back(table(s, "parametros_fundeinfra",
                             {I(10, "id_parametros_fundeinfra").required(), I(6, "codigo_empresa"),
                              I(10, "categoria_entrada_isenta"), I(10, "codigo_fornecedor_isento")},
                             {"id_parametros_fundeinfra"}));
    // No flag stands beside the company and the user, so the presence of a row carries the whole
    // meaning, and withdrawing it means deleting the row. usuario has the 30 characters it has in
    // usuario_empresa.
    c.tables.push_back(table(s, "parametros_permite_alt_pesagem",
                             {I(10, "id_param_permite_alt_pesagem").required(),
                              I(6, "codigo_empresa"), T(30, "usuario")},
                             {"id_param_permite_alt_pesagem"}));
    // The 3 decimals match tara_pesagem_carcaca and tara_pesagem_feto in parametros, so a weight
    // can pass between them without rounding.
    c.tables.push_back(table(s, "tara_grupo_especie",
                             {I(10, "id_tara_grupo_especie").required(), I(6, "id_grupo_especie"),
                              D(12, 3, "tara"), I(6, "codigo_empresa")},
                             {"id_tara_grupo_especie"}));
    c.tables.push_back(table(s, "parametros_sumario",
                             {I(10, "id_parametros_sumario").required(), I(6, "codigo_empresa"),
                              T(30, "motivo_sumario_tag"), T(200, "motivo_sumario_descricao"),
                              T(10, "motivo_sigla_brevanta")},
                             {"id_parametros_sumario"}));
}

// situacao starts as 'A', the value that v_funcionario_ativo selects, so a new employee appears in
// that view at once. The default and the filter of the view have to change together.
void addRh(Catalog& c) {
    c.tables.push_back(table("korva_rh", "funcionario",
                             {I(10, "id_funcionario").required(), T(100, "nome"), T(30, "username"),
                              T(1, "situacao").def("'A'"), I(1, "permite_valor_adicional_frete"),
                              I(10, "id_entidade")},
                             {"id_funcionario"}));
}

// Items belong to a group through sequencial_grupo_icms. They are in turn named by
// item_grupo_icms_imposto, item_grupo_icms_produto_pauta and grupo_icms_beneficio_fiscal through
// sequencial_item_grupo_icms. The description holds no cascading rule, so whoever deletes an item
// has to clear those three tables as well, or rows without an item stay behind.
void addVen(Catalog& c) {
    const QString s = "korva_ven";
    c.tables.push_back(table(s, "categoria_pedido",
                             {I(10, "sequencial_categoria_pedido").required(), T(100, "descricao"),
                              I(1, "ativa").def("1"), I(1, "nfe_estorno").def("0")},
                             {"sequencial_categoria_pedido"}));
    c.tables.push_back(table(s, "entidade",
                             {I(10, "id_entidade").required(), T(100, "nome"), T(60, "fantasia"),
                              T(18, "cnpj_cpf"), T(1, "tipo_pessoa"), I(1, "ativa").def("1")},
                             {"id_entidade"}));
    c.tables.push_back(table(s, "layout_exp",
                             {I(10, "id_layout_exp").required(), T(100, "descricao"),
                              I(6, "codigo_empresa"), T(10, "tipo"), I(1, "ativo").def("1")},
                             {"id_layout_exp"}));
    // codigo_produto is nullable and may repeat; only sequencial_produto identifies a product, and
    // item_grupo_icms_produto_pauta stores that one.
    c.tables.push_back(
        table(s, "produto",
              {I(10, "sequencial_produto").required(), I(10, "codigo_produto"), T(100, "descricao"),
               T(6, "codigo_unidade_medida"), I(10, "sequencial_grupo_icms"),
               I(1, "produto_cupim").def("0"), I(6, "id_especie_gado_cupim")},
              {"sequencial_produto"}));
    // The insert of a group gives no key: the database draws it from the group sequence.
    c.tables.push_back(table(
        s, "grupo_icms",
        {I(10, "sequencial_grupo_icms").required(), I(6, "codigo_grupo_icms"), T(100, "descricao")},
        {"sequencial_grupo_icms"}, "korva_ven.sq_grupo_icms"));
    // Columns with a default start from a known value, while those without one, such as aliquota,
    // margem_lucro and codigo_dae, are NULL until set. The difference matters in calculations: an
    // omitted reducao counts as 0, but an omitted aliquota makes an SQL product NULL. Adding or
    // dropping a default therefore changes what an incomplete insert means.
    std::vector<Column> item = {
        I(10, "sequencial_item_grupo_icms"),
        I(10, "sequencial_grupo_icms"),
        T(5, "destino"),
        I(10, "sequencial_categoria_pedido"),
        D(7, 3, "codigo_natureza_operacao"),
        T(3, "codigo_situacao_tributaria"),
        D(15, 4, "aliquota"),
        T(20, "iva_inciso"),
        D(15, 4, "reducao").def("0"),
        T(2000, "observacao"),
        I(1, "gera_comissao").def("0"),
        I(1, "gera_contas_receber").def("0"),
        I(1, "gera_saida_estoque").def("0"),
        I(1, "regime_ricms_decreto_49113").def("0"),
        D(15, 4, "desconto_suframa").def("0"),
        D(15, 4, "margem_lucro"),
        D(15, 4, "reducao_substituicao"),
        D(15, 4, "anulacao_proporcional"),
        D(15, 4, "icms_interno"),
        I(1, "calcula_icmsst_retido_ant").def("0"),
        I(1, "desconta_icms_isento").def("0"),
        D(15, 4, "aliquota_desconto_icms_isento").def("0"),
        I(1, "agregar_ipi_icms").def("0"),
        D(15, 4, "icms_diferido").def("0"),
        D(15, 4, "aliquota_fundeinfra").def("0"),
        D(15, 4, "adremicmsret").def("0"),
        D(15, 4, "adremicmsreten"),
        I(1, "motredadrem").def("9"),
        D(15, 4, "aliquota_destino").def("0"),
        I(1, "possui_excecao_base_pis_cofins").def("0"),
        I(1, "deduz_icms_base_pis").def("0"),
        I(1, "deduz_icms_base_cofins").def("0"),
        I(1, "deduz_fecp_base_pis").def("0"),
        I(1, "deduz_fecp_base_cofins").def("0"),
        I(1, "nao_utilizar_pauta_icms").def("0"),
        I(1, "nao_utilizar_pauta_icms_st").def("0"),
        D(15, 4, "iva").def("0"),
        D(15, 4, "icms_interno_destino").def("0"),
        D(15, 4, "icms_operacao").def("0"),
        D(15, 4, "reducao_st_antecipado").def("0"),
        I(1, "gerar_titulo_pagar_icmsst_ant").def("0"),
        T(1, "tipo_documento_icmsst_antec").def("'G'"),
        T(20, "codigo_dae"),
        I(2, "operacao_st_dief"),
        I(2, "operacao_st_dief_sem"),
        D(15, 4, "aliquota_interna_dest_difal").def("0"),
        D(15, 4, "aliq_int_reducao_dest_difal").def("0"),
        T(1, "tipo_fundo_pobreza_difal").def("'G'"),
        D(15, 4, "aliquota_fundo_pobreza_difal").def("0"),
        T(1, "forma_difal_consumidor_final").def("'N'"),
        T(1, "forma_difal_nao_contribuinte").def("'U'"),
        I(1, "possui_excec_simples_nacional").def("0"),
        T(3, "cst_simples_nacional"),
        D(15, 4, "aliquota_simples_nacional"),
        D(15, 4, "reducao_simples_nacional"),
        T(350, "observacao_simples_nacional"),
        D(15, 4, "icms_diferido_simples_nacional").def("0"),
        D(15, 4, "retencao_simples_nacional").def("0"),
        D(15, 4, "presumido_simples_nacional").def("0"),
        D(15, 4, "margem_lucro_ssn").def("0"),
        D(15, 4, "reducao_substituicao_ssn").def("0"),
        D(15, 4, "anulacao_proporcional_ssn").def("0"),
        D(15, 4, "icms_interno_ssn").def("0"),
        I(1, "calcula_icmsst_retido_ssn").def("0"),
        T(3, "cst_consumidor_final"),
        D(15, 4, "aliquota_consumidor_final"),
        D(15, 4, "reducao_consumidor_final"),
        T(350, "observacao_consumidor_final"),
        D(15, 4, "icms_diferido_consumidor_final").def("0"),
        D(15, 4, "margem_lucro_ssc").def("0"),
        D(15, 4, "reducao_substituicao_ssc").def("0"),
        D(15, 4, "anulacao_proporcional_ssc").def("0"),
        D(15, 4, "icms_interno_ssc").def("0"),
        I(1, "calcula_icmsst_retido_ssc").def("0"),
        D(15, 4, "aliquota_fundersul").def("0"),
        I(1, "gerar_titulo_pagar_fundersul").def("0"),
        I(6, "empresa_local_fundersul"),
        I(10, "especie_fundersul"),
        I(10, "fornecedor_fundersul"),
        I(15, "conta_contabil_fundersul"),
        I(10, "objeto_custo_fundersul"),
        I(1, "gerar_titulo_pagar_retencao").def("0"),
        D(15, 4, "aliquota_retencao").def("0"),
        I(6, "empresa_local_retencao"),
        I(10, "especie_retencao"),
        I(10, "fornecedor_retencao"),
        I(10, "conta_contabil_retencao"),
        I(10, "objeto_custo_retencao"),
        D(15, 4, "aliquota_credito_presumido"),
        D(15, 4, "aliquota_credito_presumido_mt").def("0"),
        D(15, 4, "aliquota_desoneracao_beneficio").def("0"),
    };
    // Marks whatever column stands first, so the key has to stay at the top of the list. A column
    // placed above it would become NOT NULL instead, whereas the loop over the korva_pec
    // parameters searches by name.
    item.front().required();
    // Kept in a local variable because the table helper takes no indexes; they are added to the
    // finished Table before it enters the catalogue.
    Table items = table(s, "item_grupo_icms", std::move(item), {"sequencial_item_grupo_icms"});
    // A group's items in the order its editor lists them, read from the first row on without
    // sorting the whole group.
    items.indexes.push_back({"sequencial_grupo_icms", "destino", "sequencial_categoria_pedido",
                             "codigo_natureza_operacao", "codigo_situacao_tributaria"});
    // The index has to be in place by now, since the move hands over the contents of items. In the
    // index the group comes first: with that column fixed, the entries are already sorted by the
    // other four.
    c.tables.push_back(std::move(items));
    // Each row gives one tax of an item, with a rate that starts at 0. Both formulas are long
    // texts without a declared length, unlike the 1000 characters of formula_beneficio_fiscal.
    // ordem is nullable, so rows without a position are possible.
    c.tables.push_back(
        table(s, "item_grupo_icms_imposto",
              {I(10, "id_item_grupo_icms_imposto").required(), I(10, "sequencial_item_grupo_icms"),
               I(6, "codigo_tipo_imposto"), D(15, 4, "aliquota").def("0"), I(4, "ordem"),
               LT("formula"), LT("formula_devolucao")},
              {"id_item_grupo_icms_imposto"}));
    // Links an item to a product. The key is a separate id, so the pair itself is not kept unique
    // by the key.
    c.tables.push_back(table(s, "item_grupo_icms_produto_pauta",
                             {I(10, "id_item_grupo_icms_prod_pauta").required(),
                              I(10, "sequencial_item_grupo_icms"), I(10, "sequencial_produto")},
                             {"id_item_grupo_icms_prod_pauta"}));
    // No column here has a default, unlike in item_grupo_icms. A field left out of an insert stays
    // NULL, including flags such as gerar_titulo_pagar_retencao and possui_resolucao_sefaz_33.
    std::vector<Column> beneficio = {
        I(10, "id_grupo_icms_beneficio_fiscal"),
        I(10, "sequencial_item_grupo_icms"),
        T(10, "beneficio_fiscal"),
        I(6, "codigo_empresa"),
        T(2, "uf"),
        D(15, 4, "aliquota_credito_presumido"),
        D(15, 4, "aliquota_retencao"),
        T(200, "decreto"),
        D(15, 4, "aliquota_custo_icms"),
        T(20, "codigo_ajuste"),
        T(20, "codigo_ajuste_apuracao"),
        I(10, "id_historico_icms"),
        T(4000, "observacao"),
        I(1, "gerar_titulo_pagar_retencao"),
        I(10, "empresa_local_retencao"),
        I(10, "especie_retencao"),
        I(10, "fornecedor_retencao"),
        I(10, "conta_contabil_retencao"),
        I(10, "objeto_custo_retencao"),
        D(15, 4, "aliquota_beneficio_fiscal"),
        D(15, 4, "reducao_beneficio_fiscal"),
        I(1, "possui_resolucao_sefaz_33"),
    };
    // As with item, this depends on the key being the first column of the list.
    beneficio.front().required();
    // The benefit code has 10 characters here and in beneficio_fiscal, formula_beneficio_fiscal
    // and variavel_dados_inf_efd. Widening it in one of them calls for the same change in the
    // other three.
    c.tables.push_back(table(s, "grupo_icms_beneficio_fiscal", std::move(beneficio),
                             {"id_grupo_icms_beneficio_fiscal"}));
    // Kinds of fiscal benefit, their formulas per state and the substitution fields of the
    // assessment text.
    c.tables.push_back(
        table(s, "beneficio_fiscal",
              {T(10, "codigo_beneficio_fiscal").required(), T(100, "descricao_beneficio_fiscal")},
              {"codigo_beneficio_fiscal"}));
    // The pair allows one formula per benefit and state; a second insert for the same two values
    // fails, so a changed formula has to be an update.
    c.tables.push_back(
        table(s, "formula_beneficio_fiscal",
              {T(10, "beneficio_fiscal").required(), T(2, "uf").required(), T(1000, "formula")},
              {"beneficio_fiscal", "uf"}));
    // The benefit is part of the key, so the same campo can occur under several benefits, each
    // time with its own significado.
    c.tables.push_back(table(
        s, "variavel_dados_inf_efd",
        {T(10, "beneficio_fiscal").required(), T(40, "campo").required(), T(200, "significado")},
        {"beneficio_fiscal", "campo"}));
}

// The values of an entry are schema, name, neutral body, SQLite body and PostgreSQL body, in that
// order. All are strings, so a text put one place too far still compiles but applies to a
// different engine. An entry with just the neutral text serves both engines; one with the text of
// a single engine is meant for that engine alone.
void addViews(Catalog& c) {
    // {korva_fis.empresa} becomes korva_fis.empresa on PostgreSQL and korva_fis__empresa on
    // SQLite. The permission function is applied to the code of a company, and the row passes only
    // on a result of 1; a result of 0 or NULL drops it.
    c.views.push_back({"korva",
                       "empresas_permitidas",
                       "SELECT e.codigo_empresa FROM {korva_fis.empresa} e"
                       " WHERE {fn:korva.permissao_empresa}(e.codigo_empresa) = 1",
                       {},
                       {}});
    // This placeholder is the only one without a schema part, so a change to resolveNames has to
    // keep that form working.
    c.views.push_back({"korva", "dual", "SELECT dummy FROM {dual}", {}, {}});
    // Stands in for the user$ table, with casts that give the same types: numeric(10),
    // varchar(128) and numeric(1). An oid goes through bigint, and its largest value, 4294967295,
    // has ten digits and just fits. Roles that can log in get type# 1 and the others 0. The '#'
    // names need their quotes, as PostgreSQL does not accept that character in a plain identifier.
    c.views.push_back(
        {"sys",
         "user$",
         {},
         {},
         "SELECT r.oid::bigint::numeric(10) AS \"user#\", r.rolname::varchar(128) AS name,"
         " CASE WHEN r.rolcanlogin THEN 1 ELSE 0 END::numeric(1) AS \"type#\" FROM pg_roles r"});
    // The member becomes the grantee and the role it belongs to becomes the privilege. If role
    // 16500 is a member of role 16400, the row reads grantee# 16500, privilege# 16400. Both are
    // oids, as is user# in the view above, so the two views can be joined. PostgreSQL has no
    // counterpart for sequence#, which is a constant 0.
    c.views.push_back(
        {"sys",
         "sysauth$",
         {},
         {},
         "SELECT m.member::bigint::numeric(10) AS \"grantee#\","
         " m.roleid::bigint::numeric(10) AS \"privilege#\", 0::numeric(6) AS \"sequence#\""
         " FROM pg_auth_members m"});
    c.views.push_back({"korva_fis",
                       "v_op_st_dief_saida",
                       "SELECT codigo, descricao FROM {korva_fis.op_st_dief}",
                       {},
                       {}});
    // The view has no ORDER BY and so promises no order of rows; ordem is passed on for the reader
    // to sort by.
    c.views.push_back({"korva_pec",
                       "v_descricao_ponto_controle",
                       "SELECT ponto_controle, descricao, ordem FROM {korva_pec.ponto_controle}",
                       {},
                       {}});
    // A row whose situacao is NULL is left out as well, since NULL = 'A' is not true. PostgreSQL
    // expands f.* when the view is created, so a column added to funcionario later shows up there
    // only once the view is created again.
    c.views.push_back({"korva_rh",
                       "v_funcionario_ativo",
                       "SELECT f.* FROM {korva_rh.funcionario} f WHERE f.situacao = 'A'",
                       {},
                       {}});
    // Passes every row on, inactive ones included: a reader who wants active entities has to test
    // ativa.
    c.views.push_back(
        {"korva_ven", "v_entidade", "SELECT e.* FROM {korva_ven.entidade} e", {}, {}});
    // The columns are listed by name, so one added to grupo_icms stays out of the view until it is
    // added here too.
    c.views.push_back({"korva_ven",
                       "v_grupo_icms",
                       "SELECT g.sequencial_grupo_icms, g.codigo_grupo_icms, g.descricao"
                       " FROM {korva_ven.grupo_icms} g",
                       {},
                       {}});
    // The host's table function of substitution fields; PostgreSQL has it as a function.
    c.views.push_back({"korva_ven",
                       "pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd",
                       {},
                       "SELECT v.campo, v.significado, v.beneficio_fiscal"
                       " FROM {korva_ven.variavel_dados_inf_efd} v",
                       {}});
    // Both columns keep their full names from the table, so a renamed column has to be changed
    // here as well.
    c.views.push_back({"korva_ven",
                       "v_beneficio_fiscal",
                       "SELECT b.codigo_beneficio_fiscal, b.descricao_beneficio_fiscal"
                       " FROM {korva_ven.beneficio_fiscal} b",
                       {},
                       {}});
    // Adds the names behind the codes of an item. The joins are LEFT joins, so an item with an
    // empty or unknown code stays in the list with NULL names. All but one use the primary key of
    // the joined table and add at most one row; the region join trims and upper-cases only the
    // region code, so a destino of "sp" finds no name. situacao_tributaria is joined three times,
    // once per code column. Company, kind, supplier, account and cost object come from the
    // _retencao columns. Repeated descricao columns need aliases, because a PostgreSQL view
    // rejects duplicate column names.
    c.views.push_back(
        {"korva_ven",
         "v_item_grupo_icms",
         "SELECT i.*, n.nome, r.descricao AS descricao_destino,"
         " cp.descricao AS descricao_categoria, st.descricao AS descricao_situacao_tributaria,"
         " st.codigo_tipo_tributacao, sn.descricao AS descricao_cst_simples_nacional,"
         " cf.descricao AS descricao_cst_consumidor_final, e.razao_social AS nome_empresa,"
         " et.codigo_especie, et.descricao AS nome_especie, f.razao_social AS nome_fornecedor,"
         " cc.conta, cc.descricao AS nome_conta_contabil, oc.descricao AS nome_obj_custo"
         " FROM {korva_ven.item_grupo_icms} i"
         " LEFT JOIN {korva_mat.natureza_operacao} n"
         " ON n.codigo_natureza_operacao = i.codigo_natureza_operacao"
         " LEFT JOIN {korva_fis.regiao_uf} r ON UPPER(TRIM(r.codigo_regiao_uf)) = i.destino"
         " LEFT JOIN {korva_ven.categoria_pedido} cp"
         " ON cp.sequencial_categoria_pedido = i.sequencial_categoria_pedido"
         " LEFT JOIN {korva_fis.situacao_tributaria} st"
         " ON st.codigo_situacao_tributaria = i.codigo_situacao_tributaria"
         " LEFT JOIN {korva_fis.situacao_tributaria} sn"
         " ON sn.codigo_situacao_tributaria = i.cst_simples_nacional"
         " LEFT JOIN {korva_fis.situacao_tributaria} cf"
         " ON cf.codigo_situacao_tributaria = i.cst_consumidor_final"
         " LEFT JOIN {korva_fis.empresa} e ON e.codigo_empresa = i.empresa_local_retencao"
         " LEFT JOIN {korva_fin.especie_titulo} et"
         " ON et.sequencial_especie_titulo = i.especie_retencao"
         " LEFT JOIN {korva_mat.fornecedor} f ON f.codigo_fornecedor = i.fornecedor_retencao"
         " LEFT JOIN {korva_fis.conta_contabil} cc"
         " ON cc.codigo_conta_contabil = i.conta_contabil_retencao"
         " LEFT JOIN {korva_ger.objeto_custo} oc"
         " ON oc.codigo_objeto_custo = i.objeto_custo_retencao",
         {},
         {}});
    // The substitution fields: a table function on PostgreSQL (Services), a view on SQLite.
    c.views.push_back({"korva_ven",
                       "pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd",
                       {},
                       "SELECT v.campo, v.significado, v.beneficio_fiscal"
                       " FROM {korva_ven.variavel_dados_inf_efd} v",
                       {}});
}

// Declares the sequences by name only. The link from a table to its sequence is the keySequence
// text, which grupo_icms alone sets, as "korva_ven.sq_grupo_icms"; renaming that sequence here
// means changing the text there. For the other tables the code that inserts has to obtain the
// number itself.
void addSequences(Catalog& c) {
    const char* pec[] = {"sq_parametros_nat_operacao",   "sq_parametros_tfsa",
                         "sq_parametros_fundesa",        "sq_parametros_fundeinfra",
                         "sq_param_permite_alt_pesagem", "sq_tara_grupo_especie",
                         "sq_parametros_sumario"};
    // The last value is the start, so the first number drawn for a new, empty table is 1.
    for (const char* name : pec)
        c.sequences.push_back({"korva_pec", name, 1});
    // The names follow the key columns rather than the tables: sq_item_grupo_icms_prod_pauta goes
    // with id_item_grupo_icms_prod_pauta of item_grupo_icms_produto_pauta.
    const char* ven[] = {"sq_grupo_icms", "sq_item_grupo_icms", "sq_item_grupo_icms_imposto",
                         "sq_item_grupo_icms_prod_pauta", "sq_grupo_icms_beneficio_fiscal"};
    for (const char* name : ven)
        c.sequences.push_back({"korva_ven", name, 1});
}

// The add functions only append, so the order of the calls decides the order within each list and
// nothing else. Calling one of them twice would enter its objects twice, as no step looks for
// duplicates.
Catalog build() {
    Catalog c;
    // Lists each schema that the tables, views and sequences name. It is not derived from them, so
    // an object in a new schema needs an entry here as well.
    c.schemas = {"korva",     "korva_fis", "korva_fin", "korva_ger", "korva_mat",
                 "korva_pcp", "korva_pec", "korva_rh",  "korva_ven", "sys"};
    addKorva(c);
    addSys(c);
    addFis(c);
    addFin(c);
    addGer(c);
    addMat(c);
    addPcp(c);
    addPec(c);
    addRh(c);
    addVen(c);
    addViews(c);
    addSequences(c);
    return c;
}

} // namespace

// Searches from the front and ignores case, so "KORVA_VEN" with "PRODUTO" finds korva_ven.produto.
// Views are not searched: v_entidade gives a null pointer. The engine flags are not considered
// either, so sys.user$ is returned even though it is no table on PostgreSQL, and a caller working
// for one engine has to test onSqlite or onPostgres.
const Table* Catalog::table(const QString& schema, const QString& name) const {
    for (const Table& t : tables) {
        // Both parts have to match, as parametros exists in korva_fin and in korva_pec. The result
        // points into the vector, so it stays valid only while the catalogue exists and its table
        // list does not change.
        if (t.schema.compare(schema, Qt::CaseInsensitive) == 0 &&
            t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Gives every caller the same read-only object, so pointers obtained from its table function can
// be kept as long as the catalogue lives.
const Catalog& catalog() {
    // A local static is built on the first call, and since C++11 that is done once even when
    // several threads arrive together. Building on demand also lets initialisers of other globals
    // call catalog() without depending on the order in which globals are set up.
    static const Catalog c = build();
    return c;
}

} // namespace hostdb
