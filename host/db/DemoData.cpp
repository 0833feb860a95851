/*
 * Fills an empty host database with a small, linked set of demo rows, and can add a large volume
 * of generated ones. loadDemoData() runs one function per subject area inside a single
 * transaction, and the rows refer to each other by literal keys across those functions, so a key
 * changed in one place must be followed in the others. Parameter rows start from the defaults of a
 * new row and are overlaid with a complete set of values. Explicit keys bypass the sequences, so
 * both entry points move the sequences forward after inserting.
 */
#include "host/db/HostDatabase.h"

#include "host/db/Native.h"
#include "host/db/Schema.h"
#include "platform/db/Connection.h"

#include <QDate>

// The demo data: a small meat-packing group, Frigorífico Vale do Taquari, with its head office in
// Goiânia and branches in Rio Verde and Barra do Garças, and the reference tables the parameters
// routine looks up. All names, codes and documents are invented.
namespace hostdb {

namespace {

using Rows = std::vector<QVariantList>;
// A default-made QVariant holds no value; the row lists below use it wherever a column has none,
// so that they read like SQL.
const QVariant null;

// Values are matched to columns by position, so each row must have as many values as there are
// column names, in the same order. The QLatin1String wrapping expects plain ASCII schema and table
// names; accented text belongs in the rows.
void put(db::Connection& c, const char* schema, const char* table, const QStringList& columns,
         const Rows& rows) {
    native::insert(c, QLatin1String(schema), QLatin1String(table), columns, rows);
}

// Gives midnight of the day in the text form used for date-time columns: day(2026, 3, 2) is
// "2026-03-02 00:00:00". The arguments must form a real date, because an invalid QDate formats as
// empty text and leaves only the time.
QString day(int y, int m, int d) {
    return QDate(y, m, d).toString(Qt::ISODate) + " 00:00:00";
}

// Companies link to countries by id_pais, not by the dialling code: company 6 has id_pais 2, which
// leads to code 595. Companies 2 and 3 are branches of 1 through filial. Only 1, 2 and 4 get a
// parameters row later, so 3, 5, 6 and 9 are companies without one. Company 9 is also left out of
// the user permissions, which stop at 6.
void companies(db::Connection& c) {
    // The host codes its countries by their international dialling code here; the item editor
    // shows its full layout to companies of country "55".
    put(c, "korva_fis", "pais", {"id_pais", "codigo_pais", "nome"},
        {{1, 55, "Brasil"}, {2, 595, "Paraguai"}});
    // The meat packers are of the branch "FRIG", which the ICMS item editor tells apart (its
    // "Pauta" tab); the export branch in Paraguay sees the editor of a company outside Brazil.
    put(c, "korva_fis", "empresa",
        {"codigo_empresa", "razao_social", "nome_fantasia", "cnpj", "inscricao_estadual", "cidade",
         "uf", "ramo_atividade", "id_pais", "deduz_icms_pis", "deduz_icms_cofins", "ativa"},
        {{1, "Frigorífico Vale do Taquari S/A", "Vale do Taquari Matriz", "12.345.678/0001-90",
          "10.456.789-1", "Goiânia", "GO", "FRIG", 1, 1, 1, 1},
         {2, "Frigorífico Vale do Taquari S/A - Filial Rio Verde", "Vale do Taquari Rio Verde",
          "12.345.678/0002-71", "10.456.790-5", "Rio Verde", "GO", "FRIG", 1, 1, 1, 1},
         {3, "Frigorífico Vale do Taquari S/A - Filial Barra do Garças",
          "Vale do Taquari Barra do Garças", "12.345.678/0003-52", "13.221.004-8",
          "Barra do Garças", "MT", "FRIG", 1, 0, 0, 1},
         {4, "Taquari Comércio de Carnes Ltda", "Taquari Carnes", "23.456.789/0001-01",
          "145.332.118.110", "São Paulo", "SP", "COM", 1, 0, 0, 1},
         {5, "Curtume Pantanal Ltda", "Curtume Pantanal", "34.567.890/0001-12", "28.774.112-3",
          "Campo Grande", "MS", "CURT", 1, 0, 0, 1},
         {6, "Frigorífico Vale do Taquari Paraguay S.A.", "Vale do Taquari Paraguay", "80012345-6",
          null, "Concepción", null, "FRIG", 2, 0, 0, 1},
         {9, "Agropecuária Serra Azul Ltda", "Serra Azul", "45.678.901/0001-23", "10.998.877-6",
          "Jataí", "GO", "AGRO", 1, 0, 0, 1}});
    // The head office and its branches.
    put(c, "korva_fis", "filial", {"codigo_empresa", "codigo_empresa_filial"}, {{1, 2}, {1, 3}});
    // A single row with no company code, so these settings hold for the whole host, unlike
    // korva_pec.parametros, which is kept per company. The country code here is not one of the
    // pais.codigo_pais values, which are 55 and 595.
    put(c, "korva", "config_korva",
        {"plano_contas_unificado", "utiliza_fundersul", "utiliza_credito_presumido",
         "utiliza_icms_st_antecipado", "lotes_abate_manual_reservados", "utiliza_ordem_recebimento",
         "codigo_pais_empresa"},
        {{1, 1, 1, 1, 1, 1, 1058}});
}

// Writes one list of states to two tables, so that each state code is also a valid region code.
// ICMS items name their destination by region code, which may be a state such as GO or a wider
// area such as FE.
void statesAndRegions(db::Connection& c) {
    const Rows states = {{"AC", "Acre", 12},
                         {"AL", "Alagoas", 27},
                         {"AP", "Amapá", 16},
                         {"AM", "Amazonas", 13},
                         {"BA", "Bahia", 29},
                         {"CE", "Ceará", 23},
                         {"DF", "Distrito Federal", 53},
                         {"ES", "Espírito Santo", 32},
                         {"GO", "Goiás", 52},
                         {"MA", "Maranhão", 21},
                         {"MT", "Mato Grosso", 51},
                         {"MS", "Mato Grosso do Sul", 50},
                         {"MG", "Minas Gerais", 31},
                         {"PA", "Pará", 15},
                         {"PB", "Paraíba", 25},
                         {"PR", "Paraná", 41},
                         {"PE", "Pernambuco", 26},
                         {"PI", "Piauí", 22},
                         {"RJ", "Rio de Janeiro", 33},
                         {"RN", "Rio Grande do Norte", 24},
                         {"RS", "Rio Grande do Sul", 43},
                         {"RO", "Rondônia", 11},
                         {"RR", "Roraima", 14},
                         {"SC", "Santa Catarina", 42},
                         {"SP", "São Paulo", 35},
                         {"SE", "Sergipe", 28},
                         {"TO", "Tocantins", 17}};
    Rows estado;
    Rows regiao;
    for (const QVariantList& s : states) {
        // The flag is derived here instead of being repeated in the list: GO becomes {"GO",
        // "Goiás", 52, 1}, while SP ends in 0.
        const bool gta = s[0] == "GO" || s[0] == "MT" || s[0] == "MS";
        estado.push_back({s[0], s[1], s[2], gta ? 1 : 0});
        regiao.push_back({s[0], s[1]});
    }
    put(c, "korva_mat", "estado", {"uf", "nome", "codigo_ibge", "imprime_gta_nota"}, estado);
    // These wider regions go only to regiao_uf, never to estado. Their codes must not equal a
    // state code, since both kinds share the column codigo_regiao_uf. With the 27 states they make
    // 31 regions.
    regiao.push_back({"DE", "Dentro do Estado"});
    regiao.push_back({"FE", "Fora do Estado"});
    regiao.push_back({"EX", "Exterior"});
    regiao.push_back({"CO", "Região Centro-Oeste"});
    put(c, "korva_fis", "regiao_uf", {"codigo_regiao_uf", "descricao"}, regiao);
}

// An account has a key (10) and a number (1130101), and the number is its classification without
// the dots: 1.1.3.01.01. Parents are listed before their children, which is why 15 comes before
// 13. Account 17 is inactive and 18 is hidden from finance, so filters on either flag have a row
// to drop. Number 2110101 exists twice, as 12 for company 1 and 30 for company 4, so a lookup by
// number also needs the company.
void accounts(db::Connection& c) {
    put(c, "korva_ger", "grupo_empenho", {"codigo_grupo_empenho", "descricao", "tipo"},
        {{1, "Ativo Circulante", "I"},
         {2, "Passivo Circulante", "R"},
         {3, "Despesas Operacionais", "D"}});
    // Parent accounts (1, 2, 15) and leaves; only leaves take postings.
    put(c, "korva_fis", "conta_contabil",
        {"codigo_conta_contabil", "codigo_empresa", "conta", "classificacao", "descricao",
         "codigo_conta_contabil_pai", "ativa", "visivel_financeiro", "possui_centro_custo"},
        {{1, 1, 1, "1", "Ativo", null, 1, 1, 0},
         {2, 1, 2, "2", "Passivo", null, 1, 1, 0},
         {10, 1, 1130101, "1.1.3.01.01", "Adiantamento a Fornecedores de Gado", 1, 1, 1, 1},
         {11, 1, 1130201, "1.1.3.02.01", "ICMS a Recuperar sobre Adiantamentos", 1, 1, 1, 0},
         {14, 1, 1140101, "1.1.4.01.01", "Transferências entre Filiais", 1, 1, 1, 0},
         {15, 1, 2130000, "2.1.3", "Obrigações Fiscais", 2, 1, 1, 0},
         {13, 1, 2130101, "2.1.3.01.01", "Funrural a Recolher", 15, 1, 1, 0},
         {12, 1, 2110101, "2.1.1.01.01", "Fornecedores de Gado", 2, 1, 1, 1},
         {16, 1, 2130102, "2.1.3.01.02", "Fundersul a Recolher", 15, 1, 1, 0},
         {17, 1, 2130103, "2.1.3.01.03", "ICMS Retido a Recolher", 15, 0, 1, 0},
         {18, 1, 2130104, "2.1.3.01.04", "Provisão Contábil (não financeira)", 15, 1, 0, 0},
         {30, 4, 2110101, "2.1.1.01.01", "Fornecedores", null, 1, 1, 0}});
    // codigo_empenho uses the account number, not the account key: 1130101 here is account 10
    // above. 2130000 is the number of a parent account, 3110101 is inactive and 4110101 is not
    // financial, which gives a filtered lookup one row to reject for each reason.
    put(c, "korva_ger", "empenho",
        {"codigo_empenho", "descricao", "ativo", "tipo_empenho_financeiro", "codigo_grupo_empenho"},
        {{1130101, "Adiantamento a Fornecedores de Gado", 1, 1, 1},
         {1130201, "ICMS a Recuperar sobre Adiantamentos", 1, 1, 1},
         {1140101, "Transferências entre Filiais", 1, 1, 1},
         {2130101, "Funrural a Recolher", 1, 1, 2},
         {2130000, "Obrigações Fiscais (sintética)", 1, 1, 2},
         {2110101, "Fornecedores de Gado", 1, 1, 2},
         {3110101, "Fretes sobre Compras (desativado)", 0, 1, 3},
         {4110101, "Rateio Gerencial de Abate", 1, 0, 3}});
    // Object 102 is active but linked to no account below, and 103 is inactive, so a list limited
    // to an account differs from the full list.
    put(c, "korva_ger", "objeto_custo", {"codigo_objeto_custo", "descricao", "ativo"},
        {{100, "Abate de Bovinos", 1},
         {101, "Desossa", 1},
         {102, "Graxaria", 1},
         {103, "Curral de Espera (desativado)", 0}});
    // Links exist just for accounts 10 and 12, the two leaves of company 1 marked
    // possui_centro_custo. The parameters depend on this: advances use 1130101, which is account
    // 10, with cost object 100, and the pair {10, 100} is here.
    put(c, "korva_fis", "conta_contabil_objeto_custo",
        {"codigo_conta_contabil", "codigo_objeto_custo"}, {{10, 100}, {10, 101}, {12, 100}});
    // The parameters store id_historico, so their value 1 means the entry whose visible code is
    // 101.
    put(c, "korva_fis", "historico", {"id_historico", "codigo_historico", "descricao"},
        {{1, 101, "Adiantamento de compra de gado"},
         {2, 102, "Pagamento de acerto de gado"},
         {3, 103, "Transferência de gado entre filiais"}});
    // Entry 1 is the one the presumed credit benefit in icmsItems() points to, and its
    // codigo_subitem, GO020001, is repeated there as codigo_ajuste_apuracao. Change the two
    // together. Only entry 2 is marked as a reversal.
    put(c, "korva_fis", "historico_icms",
        {"id_historico_icms", "descricao", "tipo", "estorno", "codigo_subitem",
         "descricao_fundamentacao_legal"},
        {{1, "Crédito presumido de ICMS - carne bovina", "C", 0, "GO020001",
          "Art. 11, inciso III, Anexo IX do RCTE-GO"},
         {2, "Estorno de crédito de ICMS", "D", 1, "GO010002", "Art. 61 do RCTE-GO"},
         {3, "Dedução de ICMS - Fundeinfra", "E", 0, "GO040001", "Lei 21.670/2022"}});
    // A parameter has a numeric and a text column; this one is numeric, so valor_c stays empty.
    put(c, "korva_fis", "parametro_contabil", {"nome", "valor_n", "valor_c"},
        {{"p$_visualiza_historico_titulo_pagar", 1, null}});
    // Two pending problems of company 1 on the same day, told apart by chave and especie. Entity
    // 101 is mentioned only inside the message text, so it does not matter that people() inserts
    // it later.
    put(c, "korva_fis", "inconsistencia_pendente",
        {"codigo_empresa", "data", "chave", "especie", "documento", "descricao_erro"},
        {{1, day(2026, 3, 2), "NFE-000123", "NFE", "000123",
          "Conta contábil do fornecedor não informada no cadastro da entidade 101."},
         {1, day(2026, 3, 2), "TP-004411", "DP", "004411",
          "Histórico contábil inexistente para o título a pagar."}});
}

void taxes(db::Connection& c) {
    // The entrada and saida flags split the taxes into three sets: 1 to 4 apply both ways, 10 to
    // 16 to entries only, and 20, 21 and 30 to exits only. The tax types named by the parameters
    // (10, 11, 12, 13, 15 and 16) all come from the entry set.
    put(c, "korva_fis", "tipo_imposto",
        {"codigo_tipo_imposto", "descricao", "sigla", "entrada", "saida"},
        {{1, "ICMS", "ICMS", 1, 1},
         {2, "IPI", "IPI", 1, 1},
         {3, "PIS", "PIS", 1, 1},
         {4, "COFINS", "COFINS", 1, 1},
         {10, "Funrural", "FUNRURAL", 1, 0},
         {11, "Contribuição Previdenciária Rural", "INSS", 1, 0},
         {12, "GILRAT", "GILRAT", 1, 0},
         {13, "SENAR", "SENAR", 1, 0},
         {14, "Fundepec", "FUNDEPEC", 1, 0},
         {15, "Fundeinfra", "FUNDEINFRA", 1, 0},
         {16, "Fundesa", "FUNDESA", 1, 0},
         {20, "FECP - Fundo de Combate à Pobreza", "FECP", 0, 1},
         {21, "ICMS Substituição Tributária", "ICMSST", 0, 1},
         {30, "ISS", "ISS", 0, 1}});
    // The first number is id_pais. Brazil gets the general taxes and the exit taxes, while
    // Paraguay gets only type 1, so a list filtered by country is visibly shorter for company 6.
    // The rural contributions, 10 to 16, are tied to no country.
    put(c, "korva_fis", "pais_tipo_imposto", {"id_pais", "codigo_tipo_imposto"},
        {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 20}, {1, 21}, {1, 30}, {2, 1}});
    // Codes are text, because the leading zeros count: "020" is not 20. Each row with
    // tributacao_monofasica set also has codigo_tipo_tributacao 6, and only 020 has a reduction
    // type. The ICMS items below and the generated ones pick their codes from this list, so
    // removing a code here affects both.
    put(c, "korva_fis", "situacao_tributaria",
        {"codigo_situacao_tributaria", "descricao", "codigo_tipo_reducao", "codigo_tipo_tributacao",
         "substituicao_tributaria", "diferimento", "tributacao_monofasica"},
        {{"000", "Tributada integralmente", 0, 1, 0, 0, 0},
         {"010", "Tributada e com cobrança do ICMS por substituição tributária", 0, 1, 1, 0, 0},
         {"020", "Com redução de base de cálculo", 1, 1, 0, 0, 0},
         {"040", "Isenta", 0, 2, 0, 0, 0},
         {"041", "Não tributada", 0, 2, 0, 0, 0},
         {"051", "Diferimento", 0, 3, 0, 1, 0},
         {"060", "ICMS cobrado anteriormente por substituição tributária", 0, 4, 1, 0, 0},
         {"090", "Outras", 0, 5, 0, 1, 0},
         {"002", "Tributação monofásica própria sobre combustíveis", 0, 6, 0, 0, 1},
         {"015", "Tributação monofásica própria e com responsabilidade pela retenção", 0, 6, 1, 0,
          1},
         {"053", "Tributação monofásica sobre combustíveis com recolhimento diferido", 0, 6, 0, 1,
          1},
         {"061", "Tributação monofásica sobre combustíveis cobrada anteriormente", 0, 6, 0, 0, 1},
         {"102", "Simples Nacional - monofásica própria", 0, 6, 0, 0, 1},
         {"110", "Simples Nacional - monofásica com outra tributação", 0, 6, 0, 0, 1}});
    // The tax is an amount per unit, not a percentage, and so each row names its unit; LT is
    // defined in materials(). A null fim_vigencia leaves the period open.
    put(c, "korva_fis", "combustiveis_trib_monofasic",
        {"id_combustivel", "descricao", "adrem_icms", "inicio_vigencia", "fim_vigencia",
         "unidade_tributavel"},
        {{1, "Óleo diesel", 1.0635, day(2025, 2, 1), null, "LT"},
         {2, "Gasolina", 1.37, day(2025, 2, 1), null, "LT"}});
    put(c, "korva_fis", "op_st_dief", {"codigo", "descricao"},
        {{1, "Operação com ICMS ST destacado na nota fiscal"},
         {2, "Sem destaque - ICMS ST retido anteriormente"},
         {3, "Sem destaque - operação isenta ou não tributada"},
         {4, "Sem destaque - demais operações"}});
}

void finance(db::Connection& c) {
    // Banks and current accounts refer to each other: bank 1 names account 1 and bank 237 names
    // account 3, both inserted further down. Neither order can put both sides first. The third
    // bank has no branch or account, hence its null.
    put(c, "korva_fin", "banco", {"codigo_banco", "nome", "sequencial_conta_corrente"},
        {{1, "Banco do Brasil S.A.", 1},
         {237, "Banco Bradesco S.A.", 3},
         {756, "Banco Cooperativo Sicoob", null}});
    // Branch numbers are text, which keeps the check digit of "2345-6" and the leading zero of
    // "0812".
    put(c, "korva_fin", "agencia", {"id_agencia", "codigo_banco", "numero", "nome"},
        {{1, 1, "2345-6", "Agência Goiânia Centro"},
         {2, 1, "3456-7", "Agência Rio Verde"},
         {3, 237, "0812", "Agência Setor Bueno"}});
    // The bank is stored again beside the branch and must agree with it: account 3 has branch 3,
    // which belongs to bank 237. The parameters choose bank 1 together with account 1, so that
    // pair has to stay matched as well.
    put(c, "korva_fin", "conta_corrente",
        {"sequencial_conta_corrente", "numero_conta", "nome", "codigo_banco", "id_agencia",
         "codigo_empresa"},
        {{1, "123456", "Conta Movimento Matriz", 1, 1, 1},
         {2, "234567", "Conta Movimento Rio Verde", 1, 2, 2},
         {3, "345678", "Conta Cobrança Matriz", 237, 3, 1}});
    put(c, "korva_fin", "especie_cobranca", {"id_especie_cobranca", "descricao", "tipo"},
        {{1, "Cobrança Bancária", "CO"}, {2, "Carteira", "CA"}, {3, "Depósito em Conta", "DP"}});
    // The parameters refer to the key, not the two-letter code: 4 (TR) for transfers between
    // branches and 5 (RS) for reimbursements.
    put(c, "korva_fin", "especie_titulo",
        {"sequencial_especie_titulo", "codigo_especie", "descricao"},
        {{1, "DP", "Duplicata"},
         {2, "NP", "Nota Promissória"},
         {3, "RC", "Recibo"},
         {4, "TR", "Transferência entre Filiais"},
         {5, "RS", "Ressarcimento"},
         {6, "AD", "Adiantamento"}});
    // The type separates currencies (M) from other indexes (I). Index 5 is the one the Fundesa
    // parameters name, and index 1 is used for the TFSA and for reimbursements. Index 3 has no
    // symbol, so displays meet an empty cifra.
    put(c, "korva_fin", "indice", {"codigo_indice", "descricao", "tipo", "cifra"},
        {{1, "Real", "M", "R$"},
         {2, "Dólar Americano", "M", "US$"},
         {3, "Arroba do Boi Gordo - Goiás", "I", null},
         {5, "UPF-RS (Fundesa)", "I", "UPF"}});
    // Index 1 has a single quotation of 1, as the base currency. The others have several dates, so
    // that a lookup by date has something to choose between: index 2 is 6.18, 5.67 or 5.41
    // depending on the day.
    put(c, "korva_fin", "cotacao_indice", {"codigo_indice", "data", "valor"},
        {{1, day(2000, 1, 1), 1},
         {2, day(2025, 1, 2), 6.18},
         {2, day(2025, 6, 2), 5.67},
         {2, day(2026, 1, 2), 5.41},
         {3, day(2025, 1, 2), 312.5},
         {3, day(2026, 1, 2), 318.75},
         {5, day(2025, 1, 1), 26.2746},
         {5, day(2026, 1, 1), 27.4931}});
    // Not the same list as korva_pec.ocorrencia in cattle(): id_ocorrencia_pagar in the parameters
    // points here, while the codes 10 and 14 there point to the cattle list.
    put(c, "korva_fin", "ocorrencia_pagar", {"id_ocorrencia_pagar", "descricao"},
        {{1, "Desconto de Funrural"}, {2, "Taxa de emissão de GTA"}});
    // Company 1 has the flag on and its two branches have it off; the other companies have no row
    // at all.
    put(c, "korva_fin", "parametros", {"codigo_empresa", "necessita_agente"},
        {{1, 1}, {2, 0}, {3, 0}});
    // Entities 301 and 302 are inserted later, by people(), within the same transaction.
    put(c, "korva_fin", "representante", {"codigo_representante", "razao_social", "id_entidade"},
        {{1, "Boa Vista Representações Agropecuárias Ltda", 301},
         {2, "Marcos Vinícius Teixeira", 302}});
    put(c, "korva_fin", "situacao_cliente",
        {"sequencial_situacao_cliente", "codigo_situacao", "descricao"},
        {{1, 1, "Ativo"}, {2, 2, "Bloqueado"}, {3, 3, "Inadimplente"}});
}

void materials(db::Connection& c) {
    put(c, "korva_mat", "almoxarifado", {"codigo_almoxarifado", "nome", "codigo_empresa"},
        {{1, "Almoxarifado Central", 1},
         {2, "Câmara Fria 01", 1},
         {3, "Almoxarifado Rio Verde", 2}});
    // The parameters pick categories whose flags fit their use: 3 is marked as a complement, 4
    // prints a return note and 7 is a reversal. Rows 8, 9 and 13 are inactive versions of the
    // plain, reversal and complement kinds, so a filter that forgets ativa shows them. Categories
    // 5 and 6 get their own operation natures in parameters(), and 10 is the one exempt from
    // Fundeinfra.
    put(c, "korva_mat", "categoria_nota_entrada",
        {"sequencial_categoria_entrada", "descricao", "ativa", "nfe_estorno", "visibilidade",
         "imprime_nota_devolucao", "nota_complemento"},
        {{1, "Compra de Gado a Prazo", 1, 0, "F", 0, 0},
         {2, "Compra de Gado à Vista", 1, 0, "F", 0, 0},
         {3, "Complemento de Preço de Gado", 1, 0, "F", 0, 1},
         {4, "Devolução de Compra de Gado", 1, 0, "F", 1, 0},
         {5, "Compra de Gado para Recria", 1, 0, "F", 0, 0},
         {6, "Entrada de Gado em Transferência", 1, 0, "F", 0, 0},
         {7, "Estorno de NF-e de Entrada", 1, 1, "F", 0, 0},
         {8, "Compra de Gado - Modelo Antigo", 0, 0, "F", 0, 0},
         {9, "Estorno de Entrada - Modelo Antigo", 0, 1, "F", 0, 0},
         {10, "Compra de Gado de Produtor Isento", 1, 0, "F", 1, 0},
         {11, "Compra de Gado com Reembolso", 1, 0, "F", 1, 0},
         {12, "Complemento de ICMS de Gado", 1, 0, "F", 0, 1},
         {13, "Complemento de Preço - Modelo Antigo", 0, 0, "F", 0, 1}});
    // Supplier 2 is named as exempt from Fundeinfra in parameters(); supplier 4 is the only one
    // with situation I.
    put(c, "korva_mat", "fornecedor", {"codigo_fornecedor", "razao_social", "cnpj_cpf", "situacao"},
        {{1, "Transportadora Boiadeira do Cerrado Ltda", "56.789.012/0001-34", "A"},
         {2, "Casa do Pecuarista Insumos Agropecuários Ltda", "67.890.123/0001-45", "A"},
         {3, "Nutrição Animal Planalto Ltda", "78.901.234/0001-56", "A"},
         {4, "Leilões Rurais Araguaia Ltda", "89.012.345/0001-67", "I"}});
    // The addresses use the reserved .invalid domain, which never resolves, so a demo installation
    // cannot reach a real service. Row 1 is the one the parameters select for automatic carcass
    // classification.
    put(c, "korva_mat", "integracao_api", {"id_integracao_api", "nome", "url"},
        {{1, "Classificação Automatizada de Carcaças - VisaoCarne",
          "https://api.exemplo.invalid/carcaca"},
         {2, "Rastreabilidade SISBOV", "https://api.exemplo.invalid/sisbov"}});
    // The first digit follows the operation: 1 and 2 are entries (E), 5 and 6 are exits (S), and 2
    // and 6 are for another state. The codes are doubles, and other rows repeat the same literals,
    // so 1.101 is written alike wherever it is referred to. 5.405 is the only row of type DE,
    // which sets it apart from the ordinary NO natures.
    put(c, "korva_mat", "natureza_operacao",
        {"codigo_natureza_operacao", "nome", "operacao", "tipo_natureza"},
        {{1.101, "Compra para industrialização", "E", "NO"},
         {2.101, "Compra para industrialização - outro estado", "E", "NO"},
         {1.201, "Devolução de venda de produção", "E", "NO"},
         {1.949, "Outra entrada não especificada", "E", "NO"},
         {5.101, "Venda de produção do estabelecimento", "S", "NO"},
         {6.101, "Venda de produção - outro estado", "S", "NO"},
         {5.151, "Transferência de produção do estabelecimento", "S", "NO"},
         {6.151, "Transferência de produção - outro estado", "S", "NO"},
         {5.201, "Devolução de compra para industrialização", "S", "NO"},
         {6.201, "Devolução de compra - outro estado", "S", "NO"},
         {5.405, "Venda de mercadoria com ICMS ST (DIEF)", "S", "DE"}});
    // The parameters use all six, and the direction has to suit each use: reclassification takes 5
    // for the entry side and 6 for the exit side, and a return (3) counts as an exit.
    put(c, "korva_mat", "tipo_movimentacao", {"codigo_tipo_movimentacao", "descricao", "operacao"},
        {{1, "Entrada de Gado para Abate", "E"},
         {2, "Saída de Matéria-Prima para Produção", "S"},
         {3, "Devolução de Matéria-Prima", "S"},
         {4, "Entrada de Matéria-Prima", "E"},
         {5, "Reclassificação de Matéria-Prima - Entrada", "E"},
         {6, "Reclassificação de Matéria-Prima - Saída", "S"}});
    // CB, the default unit of the entry note in parametersNewRowDefaults(), is among the units
    // visible for entry billing. UN and LT are not, though products and fuels use them.
    put(c, "korva_mat", "unidade_medida",
        {"codigo_unidade_medida", "descricao", "visivel_faturamento_entrada"},
        {{"CB", "Cabeça", 1},
         {"KG", "Quilograma", 1},
         {"AR", "Arroba", 1},
         {"UN", "Unidade", 0},
         {"LT", "Litro", 0}});
    // Company 1 has two lines, of which only the slaughter line weighs items on receipt; company 2
    // has a slaughter line of its own.
    put(c, "korva_pcp", "linha_producao",
        {"id_linha_producao", "codigo_empresa", "descricao", "pesagem_item_recebimento"},
        {{1, 1, "Linha de Abate de Bovinos", 1},
         {2, 1, "Linha de Desossa", 0},
         {3, 2, "Linha de Abate Rio Verde", 1}});
}

void cattle(db::Connection& c) {
    put(c, "korva_pec", "grupo_especie", {"id_grupo_especie", "descricao"},
        {{1, "Machos Adultos"}, {2, "Fêmeas Adultas"}, {3, "Jovens"}});
    // Each species belongs to one of the groups above, and rates are set at either level: the TFSA
    // rows in parameters() are by species, the Fundesa and tare rows by group. Species 6 is
    // inactive. Groups do not follow sex strictly, since group 3 holds only males here but is
    // named for age.
    put(c, "korva_pec", "especie_gado",
        {"id_especie_gado", "codigo_especie", "descricao", "id_grupo_especie", "sexo", "ativo"},
        {{1, "BOI", "Boi Gordo", 1, "M", 1},
         {2, "VACA", "Vaca Gorda", 2, "F", 1},
         {3, "NOVILHA", "Novilha Precoce", 2, "F", 1},
         {4, "NOVILHO", "Novilho Precoce", 3, "M", 1},
         {5, "BEZERRO", "Bezerro", 3, "M", 1},
         {6, "TOURO", "Touro de Descarte", 1, "M", 0}});
    put(c, "korva_pec", "categoria_pesagem", {"id_categoria_pesagem", "descricao"},
        {{1, "Boi Gordo"}, {2, "Vaca Gorda"}, {3, "Novilha"}});
    // The short code is the key, so other rows refer to "HEM" and "IDA" directly: the parameters
    // use HEM, and the summary reasons use both. OLD is inactive.
    put(c, "korva_pec", "motivo_desclassificacao", {"sigla", "descricao", "ativo"},
        {{"HEM", "Hematoma na carcaça", 1},
         {"ABC", "Abscesso vacinal", 1},
         {"IDA", "Idade divergente do D.I.A.", 1},
         {"PH", "pH fora da faixa permitida", 1},
         {"OLD", "Motivo antigo (desativado)", 0}});
    // The rows cover debit and credit, each with and without deduction from the settlement. The
    // two codes the parameters use, 10 and 14, are both debits that are deducted.
    put(c, "korva_pec", "ocorrencia", {"codigo_ocorrencia", "descricao", "tipo", "deduzir_acerto"},
        {{10, "Desconto de frete do pecuarista", "D", 1},
         {11, "Desconto de pesagem sem dedução", "D", 0},
         {12, "Bonificação de qualidade", "C", 0},
         {13, "Prêmio de rastreabilidade", "C", 1},
         {14, "Taxa Fundo de Sanidade Animal (TFSA)", "D", 1}});
    // Entity 101 owns farms 1 and 3, and entity 102 owns farm 2. The parameters name producer 101
    // with farm 1, so changing the owner here would break that pair. The owners themselves are
    // inserted later, by people().
    put(c, "korva_pec", "propriedade_rural",
        {"id_propriedade_rural", "descricao", "id_entidade", "municipio", "uf"},
        {{1, "Fazenda Santa Luzia", 101, "Jataí", "GO"},
         {2, "Fazenda Boa Esperança", 102, "Mineiros", "GO"},
         {3, "Sítio Três Irmãos", 101, "Barra do Garças", "MT"}});
    // The parameters use quality 4 for dead animals, 3 for seized ones and 1 for the automatic
    // classification.
    put(c, "korva_pec", "qualidade_carcaca", {"id_qualidade_carcaca", "descricao"},
        {{1, "Carcaça Padrão"},
         {2, "Carcaça Premium"},
         {3, "Carcaça Desclassificada"},
         {4, "Condenada - Graxaria"}});
    // Used together with the qualities above: dead animals take type 4 and seized ones type 2.
    // Only type 3 carries the graxaria flag.
    put(c, "korva_pec", "tipificacao_gado", {"id_tipificacao_gado", "descricao", "graxaria"},
        {{1, "Abate Normal", 0},
         {2, "Abate Sanitário", 0},
         {3, "Graxaria", 1},
         {4, "Morte em Trânsito", 0}});
    // Points are keyed by short text and sorted by ordem. CAL is also the default of
    // ponto_desclass_cronologia, so it must remain a valid key.
    put(c, "korva_pec", "ponto_controle", {"ponto_controle", "descricao", "ordem"},
        {{"CAL", "Calibração - 1º Ponto", 1},
         {"CRO", "Cronologia Dentária", 2},
         {"FIN", "Classificação Final", 3}});
}

void people(db::Connection& c) {
    // Key ranges show the role: 101 to 103 are producers, 201 to 204 employees and 301 to 302
    // sales representatives. Type F or J goes with the form of the document number, a personal or
    // a company one. Entities 103 and 204 are inactive, so each of the first two ranges has a row
    // that a filter on ativa should drop.
    put(c, "korva_ven", "entidade",
        {"id_entidade", "nome", "fantasia", "cnpj_cpf", "tipo_pessoa", "ativa"},
        {{101, "João Batista Pereira", "João Batista", "123.456.789-01", "F", 1},
         {102, "Agropecuária Boa Vista Ltda", "Boa Vista", "90.123.456/0001-78", "J", 1},
         {103, "Pedro Henrique Lopes", "Pedro Lopes", "234.567.890-12", "F", 0},
         {201, "Carlos Henrique Almeida", "Carlos", "345.678.901-23", "F", 1},
         {202, "Mariana Souza Ribeiro", "Mariana", "456.789.012-34", "F", 1},
         {203, "José Antônio Ferreira", "José Antônio", "567.890.123-45", "F", 1},
         {204, "Ana Paula Martins", "Ana Paula", "678.901.234-56", "F", 0},
         {301, "Boa Vista Representações Agropecuárias Ltda", "Boa Vista Rep.",
          "01.234.567/0001-89", "J", 1},
         {302, "Marcos Vinícius Teixeira", "Marcos Teixeira", "789.012.345-67", "F", 1}});
    // The user name links an employee to a login, as employee 1 does with KORVA. The last rows are
    // edge cases: employee 4 is active but its entity is not, and its freight permission is null;
    // employee 5 has neither login nor entity; employee 6 has situation D.
    put(c, "korva_rh", "funcionario",
        {"id_funcionario", "nome", "username", "situacao", "permite_valor_adicional_frete",
         "id_entidade"},
        {{1, "Carlos Henrique Almeida", "KORVA", "A", 1, 201},
         {2, "Mariana Souza Ribeiro", "MRIBEIRO", "A", 0, 202},
         {3, "José Antônio Ferreira", "JFERREIRA", "A", 1, 203},
         {4, "Ana Paula Martins", "APMARTINS", "A", null, 204},
         {5, "Roberto Carlos Nogueira", null, "A", 1, null},
         {6, "Luciana Prado Campos", "LCAMPOS", "D", 0, null}});
}

void sales(db::Connection& c) {
    // This is the exit counterpart of the entry note categories, with keys of its own: a parameter
    // value of 4 means a return in categoria_devolucao_entrada but a reversal in
    // categoria_saida_nfe_estorno. Categories 5 and 6 are inactive.
    put(c, "korva_ven", "categoria_pedido",
        {"sequencial_categoria_pedido", "descricao", "ativa", "nfe_estorno"},
        {{1, "Venda de Carne Bovina", 1, 0},
         {2, "Venda de Couro Salgado", 1, 0},
         {3, "Devolução de Compra de Gado", 1, 0},
         {4, "Estorno de NF-e de Saída", 1, 1},
         {5, "Venda para Exportação - Modelo Antigo", 0, 0},
         {6, "Estorno de Saída - Modelo Antigo", 0, 1}});
    // Layouts belong to a company. The common parameter set uses 1 to 4, which are of company 1,
    // and the branch row replaces its slaughter label with 6, which is of company 2. Layout 5 is
    // inactive.
    put(c, "korva_ven", "layout_exp",
        {"id_layout_exp", "descricao", "codigo_empresa", "tipo", "ativo"},
        {{1, "Etiqueta de Carcaça 10x15 - Zebra", 1, "ETQ", 1},
         {2, "Etiqueta de Classificação Final", 1, "ETQ", 1},
         {3, "Etiqueta de Identificação (Crachá)", 1, "ETQ", 1},
         {4, "Etiqueta de Rastreabilidade do Couro", 1, "ETQ", 1},
         {5, "Etiqueta de Carcaça - Modelo Antigo", 1, "ETQ", 0},
         {6, "Etiqueta de Carcaça Rio Verde", 2, "ETQ", 1}});
    // Items and products refer to the key (1 to 3), while the user sees the code (10 to 30).
    // generateLarge() has to find a free value for each of them separately.
    put(c, "korva_ven", "grupo_icms", {"sequencial_grupo_icms", "codigo_grupo_icms", "descricao"},
        {{1, 10, "Compra de Gado em Pé"},
         {2, 20, "Venda de Carnes e Miúdos"},
         {3, 30, "Venda de Couro"}});
    // Products 3 and 4 are the ones flagged produto_cupim; 3 names a species and 4 leaves it
    // empty, so code must accept both. The ICMS price list in icmsItems() refers to these same two
    // by key, not by their codes 2001 and 2002.
    put(c, "korva_ven", "produto",
        {"sequencial_produto", "codigo_produto", "descricao", "codigo_unidade_medida",
         "sequencial_grupo_icms", "produto_cupim", "id_especie_gado_cupim"},
        {{1, 1001, "Boi Gordo em Pé", "CB", 1, 0, null},
         {2, 1002, "Vaca Gorda em Pé", "CB", 1, 0, null},
         {3, 2001, "Cupim Bovino Resfriado", "KG", 2, 1, 1},
         {4, 2002, "Cupim Bovino Congelado", "KG", 2, 1, null},
         {5, 2003, "Contrafilé Resfriado", "KG", 2, 0, null},
         {6, 2004, "Picanha Resfriada", "KG", 2, 0, null},
         {7, 2005, "Fraldinha Congelada", "KG", 2, 0, null},
         {8, 3001, "Couro Bovino Salgado", "UN", 3, 0, null}});
    put(c, "korva_ven", "beneficio_fiscal",
        {"codigo_beneficio_fiscal", "descricao_beneficio_fiscal"},
        {{"CP", "Crédito Presumido"},
         {"ID", "Isenção / Diferimento (Resolução SEFAZ)"},
         {"RB", "Redução de Base de Cálculo"}});
    // A formula is chosen by benefit and state: CP works on the ICMS base in GO but on the
    // operation value in MT. ID has one row, with "**" in place of a state code, and RB has no
    // formula. With a base of 1000 and a rate of 9, the GO formula gives 90.
    put(c, "korva_ven", "formula_beneficio_fiscal", {"beneficio_fiscal", "uf", "formula"},
        {{"CP", "GO", "[VL_BC_ICMS] * [ALIQ_CREDITO_PRESUMIDO] / 100"},
         {"CP", "MT", "[VL_OPERACAO] * [ALIQ_CREDITO_PRESUMIDO] / 100"},
         {"ID", "**", "[VL_ICMS_DIFERIDO]"}});
    // These are the bracketed names a text may use for each benefit. The remarks inserted by
    // icmsItems() use [ALIQ_CREDITO_PRESUMIDO] and [NR_DECRETO] for CP and [NR_RESOLUCAO] for ID,
    // so renaming one here means changing it there.
    put(c, "korva_ven", "variavel_dados_inf_efd", {"beneficio_fiscal", "campo", "significado"},
        {{"CP", "[VL_CREDITO]", "Valor do crédito presumido apurado"},
         {"CP", "[ALIQ_CREDITO_PRESUMIDO]", "Alíquota do crédito presumido"},
         {"CP", "[NR_DECRETO]", "Número do decreto concessivo"},
         {"ID", "[NR_RESOLUCAO]", "Número da resolução SEFAZ"},
         {"ID", "[VL_ICMS_DIFERIDO]", "Valor do ICMS diferido"},
         {"RB", "[PERC_REDUCAO]", "Percentual de redução da base"}});
}

// An ICMS item joins a group, a destination region, an order category, an operation nature and a
// tax situation, all inserted by earlier functions. It is split into two inserts with different
// column lists, so columns left out of one take the table's defaults. Item 8 shows the rate
// difference: 20 percent inside the destination state against 12 on the sale leaves 8 points,
// besides the 2 percent fund.
void icmsItems(db::Connection& c) {
    // Item 3 has situation 020, the one with a reduced base: taking 41.18 percent off the base at
    // a rate of 17 leaves 9.9994, about 10 percent of the full value. Item 5, for export, has rate
    // 0 with situation 041. Item 6 is the substitution case, so it alone has a profit margin (30)
    // and an internal rate (17).
    put(c, "korva_ven", "item_grupo_icms",
        {"sequencial_item_grupo_icms", "sequencial_grupo_icms", "destino",
         "sequencial_categoria_pedido", "codigo_natureza_operacao", "codigo_situacao_tributaria",
         "aliquota", "reducao", "observacao", "gera_comissao", "gera_contas_receber",
         "gera_saida_estoque", "margem_lucro", "reducao_substituicao", "anulacao_proporcional",
         "icms_interno"},
        {{1, 1, "DE", 3, 1.101, "051", 12, 0,
          "ICMS diferido na compra de gado em pé dentro do Estado", 0, 0, 0, 0, 0, 0, 0},
         {2, 1, "FE", 3, 2.101, "000", 7, 0, null, 0, 0, 0, 0, 0, 0, 0},
         {3, 2, "GO", 1, 5.101, "020", 17, 41.18, "Redução de base conforme Anexo IX do RCTE", 1, 1,
          1, 0, 0, 0, 0},
         {4, 2, "SP", 1, 6.101, "000", 12, 0, null, 1, 1, 1, 0, 0, 0, 0},
         {5, 2, "EX", 1, 6.101, "041", 0, 0, "Exportação - não incidência", 1, 1, 1, 0, 0, 0, 0},
         {6, 3, "DE", 2, 5.101, "010", 17, 0, null, 1, 1, 1, 30, 0, 0, 17}});
    // Sales to other states: tax substitution already retained, paid by a state collection
    // document (DAE), and the rate difference owed to the destination state (DIFAL).
    put(c, "korva_ven", "item_grupo_icms",
        {"sequencial_item_grupo_icms", "sequencial_grupo_icms", "destino",
         "sequencial_categoria_pedido", "codigo_natureza_operacao", "codigo_situacao_tributaria",
         "aliquota", "observacao", "gera_comissao", "gera_contas_receber", "gera_saida_estoque",
         "calcula_icmsst_retido_ant", "gerar_titulo_pagar_icmsst_ant",
         "tipo_documento_icmsst_antec", "codigo_dae", "aliquota_interna_dest_difal",
         "tipo_fundo_pobreza_difal", "aliquota_fundo_pobreza_difal",
         "forma_difal_consumidor_final"},
        {{7, 2, "MT", 1, 6.101, "060", 12, "ICMS ST retido anteriormente", 1, 1, 1, 1, 1, "D",
          "1244", 0, "G", 0, "N"},
         {8, 2, "RJ", 1, 6.101, "000", 12, "Venda a consumidor final contribuinte", 1, 1, 1, 0, 0,
          "G", null, 20, "G", 2, "U"}});
    // The rate is written both in aliquota and as a number inside the formulas, so a change has to
    // be made in each. For a product value of 1000, item 3 gives 16.50 for tax 3 and 76.00 for tax
    // 4, in that order. The last row has no formula for returns.
    put(c, "korva_ven", "item_grupo_icms_imposto",
        {"id_item_grupo_icms_imposto", "sequencial_item_grupo_icms", "codigo_tipo_imposto",
         "aliquota", "ordem", "formula", "formula_devolucao"},
        {{1, 3, 3, 1.65, 1, "[VL_PRODUTO] * 1.65 / 100", "[VL_PRODUTO] * 1.65 / 100"},
         {2, 3, 4, 7.6, 2, "[VL_PRODUTO] * 7.6 / 100", "[VL_PRODUTO] * 7.6 / 100"},
         {3, 4, 20, 2, 1, "[VL_BC_ICMS] * 2 / 100", null}});
    // Item 3, the sale within GO, lists products 3 and 4; no other item has products here.
    put(c, "korva_ven", "item_grupo_icms_produto_pauta",
        {"id_item_grupo_icms_prod_pauta", "sequencial_item_grupo_icms", "sequencial_produto"},
        {{1, 3, 3}, {2, 3, 4}});
    // Item 3 has two benefits. The first is bound to company 1 and to GO and points to ICMS
    // history 1; the second leaves company, state and history empty, so readers of this table must
    // cope with nulls in all three.
    put(c, "korva_ven", "grupo_icms_beneficio_fiscal",
        {"id_grupo_icms_beneficio_fiscal", "sequencial_item_grupo_icms", "beneficio_fiscal",
         "codigo_empresa", "uf", "aliquota_credito_presumido", "aliquota_retencao", "decreto",
         "aliquota_custo_icms", "codigo_ajuste", "codigo_ajuste_apuracao", "id_historico_icms",
         "observacao", "gerar_titulo_pagar_retencao", "possui_resolucao_sefaz_33"},
        {{1, 3, "CP", 1, "GO", 9, 0, "Decreto 9.724/2020", 0, "GO20000001", "GO020001", 1,
          "Crédito presumido de [ALIQ_CREDITO_PRESUMIDO]% conforme [NR_DECRETO]", 0, 0},
         {2, 3, "ID", null, null, 0, 0, null, 0, null, null, null,
          "Diferimento conforme resolução [NR_RESOLUCAO]", 0, 1}});
}

} // namespace

// Gives the values a new parameters row starts with, keyed by column name. It holds no
// codigo_empresa, so a caller must add one before inserting. The keys reach the insert unchanged,
// which means that even a spelling such as desclassifca_animal_ph has to match the column.
QVariantMap parametersNewRowDefaults() {
    return QVariantMap{{"tipo_formulario_relatorio_sif", QStringLiteral("P")},
                       {"digita_funrural_ordem_compra", 0},
                       {"imprime_pauta_nota", 0},
                       {"exibir_media_pesagem_carcaca", 0},
                       {"imprime_imposto_livros", 1},
                       {"pesagem_recebimento", 0},
                       {"aprovacao_ordem_compra", 0},
                       {"utiliza_aliquota_desconto", 0},
                       {"funrural_pessoa_fisica", 2.3},
                       {"funrural_pessoa_juridica", 0},
                       {"descricao_funrural", QStringLiteral("Desconto")},
                       {"imprime_data_entrada_nota", 1},
                       {"destaca_funrural_nota", 1},
                       {"fechamento_escala_abate", 1},
                       {"itens_compra_automatico", 0},
                       {"itens_recebido_automatico", 0},
                       {"imprime_somente_lote_integral", 0},
                       {"pesagem_rastreabilidade", 0},
                       {"utiliza_seq_escala_abate", 0},
                       {"utiliza_end_class_final", 0},
                       {"permite_alterar_seq_abate", 0},
                       {"forma_impressao_etiqueta", QStringLiteral("UN")},
                       {"grava_dados_porta", 1},
                       {"imprime_romaneio_final", 0},
                       {"aguarda_estabilizacao", 1},
                       {"incluir_rastreado_mesmo_lote", 0},
                       {"utiliza_classificacao_canaleta", 0},
                       {"identificacao_empresa_escala", 0},
                       {"permite_alterar_dia", 1},
                       {"data_entrada_inferior_saida", 0},
                       {"imprime_procedencia", 0},
                       {"utiliza_motivo_reclassificacao", 1},
                       {"obrigatorio_desc_adiantamento", 0},
                       {"cota_abate_data_digitacao", 0},
                       {"imprime_inss", 1},
                       {"etq_abate_sem_rastreabilidade", 0},
                       {"habilitado_ue", 0},
                       {"modo_desclassificacao_rastreab", 1},
                       {"metodo_identifica_animal_abate", QStringLiteral("C")},
                       {"ponto_leitura_cracha_rastreab", 1},
                       {"data_emissao_relatorio", 1},
                       {"gera_icms_nfp", 0},
                       {"impr_frete_comiss_despesa_gta", 0},
                       {"forma_calculo_vencimento", QStringLiteral("F")},
                       {"limpa_brinco_primeiro_ponto", 0},
                       {"classifica_carcaca_ph", 0},
                       {"imprime_despesas_acessorias", 0},
                       {"obrigatorio_data_abate_tendal", 0},
                       {"destinatario_nf_devolucao_pj", QStringLiteral("R")},
                       {"soma_devolucao_nota_entrada", 0},
                       {"ratear_icms_itens", 0},
                       {"quando_imp_etq_carcaca_abate", QStringLiteral("S")},
                       {"informa_genero_primeiro_ponto", 0},
                       {"obriga_raca_primeiro_ponto", 0},
                       {"unidade_medida_nota_entrada", QStringLiteral("CB")},
                       {"utiliza_workflow_preco_acerto", 0},
                       {"utiliza_desconto_default_preco", 0},
                       {"tipo_lote_abate", QStringLiteral("A")},
                       {"modo_classificacao_final", 1},
                       {"utiliza_seq_automatica_ponto1", 0},
                       {"permite_alterar_seq_lote", 1},
                       {"utiliza_validade_oc", 0},
                       {"bloq_negociacao_oc_aprovada", 0},
                       {"tfsa_utiliza", 0},
                       {"finalidade_emissao", 1},
                       {"solicita_senha_class_final", 1},
                       {"exibir_resumo_abate_destino", 1},
                       {"exibir_resumo_abate_sexo", 0},
                       {"exibir_resumo_abate_peso", 1},
                       {"exibir_resumo_abate_especie", 0},
                       {"exibir_resumo_abate_classif", 1},
                       {"utiliza_tolerancia_descl_idade", 0},
                       {"tipo_sequencia_abate", QStringLiteral("U")},
                       {"forma_escala_abate", QStringLiteral("E")},
                       {"imprime_despesas_acessorias_oc", 0},
                       {"informar_idade_classif_final", 0},
                       {"local_imp_etq_rastreabilidade", 0},
                       {"lote_abate_reserva_pecuarista", 0},
                       {"rendimento_padrao_carcaca", 0},
                       {"leitura_etiqueta_pesagem_abate", 0},
                       {"informar_animais_mortos", 0},
                       {"local_recebimento_animais", QStringLiteral("Local")},
                       {"utiliza_bonificacao_rcm", 0},
                       {"validar_especie_negociada_oc", 0},
                       {"abate_genero_nao_negociado", 1},
                       {"utiliza_etiquetas_simultaneas", 0},
                       {"imprimir_p1_traseiro", 0},
                       {"imprimir_p1_dianteiro", 0},
                       {"imprimir_p1_ponta_agulha", 0},
                       {"imprimir_p2_traseiro", 0},
                       {"imprimir_p2_dianteiro", 0},
                       {"imprimir_p2_ponta_agulha", 0},
                       {"utiliza_apontamento_ocorrencia", 0},
                       {"exibir_quadro_ponto1", 0},
                       {"imprime_tot_tributo_inf_nota", 1},
                       {"imprime_valor_funrural_nota", 1},
                       {"imprime_adiantamento_grupo_fat", 0},
                       {"informar_veiculo_ponto1", 0},
                       {"obrigatorio_fechar_rec_gado", 0},
                       {"validar_cota_oc", 0},
                       {"validar_cota_metodo", QStringLiteral("G")},
                       {"rebaixamento_procedencia", 0},
                       {"layout_acerto", QStringLiteral("A")},
                       {"percent_rebaixamento_lote", 50},
                       {"ponto_desclass_cronologia", QStringLiteral("CAL")},
                       {"utiliza_desclassificacao_banda", 0},
                       {"utiliza_class_auto_carcaca", 0},
                       {"valida_destino_camara", 0},
                       {"cadastrar_gta_lote_abate", 0},
                       {"utiliza_liberacao_camara", 0},
                       {"obrigatorio_entrada_veiculo", 0},
                       {"exibir_carcaca_fora_sequencia", 0},
                       {"valida_classif_final_banda", 0},
                       {"remocao_cupim", QStringLiteral("P")},
                       {"confirmar_genero_clas_final", 0},
                       {"digita_ph_coletor", 0},
                       {"nao_altera_classif_ponto_ant", 0},
                       {"fundesa_calcular", 0},
                       {"agrupar_itens_valor_unitario", 0},
                       {"valida_oc_mesmo_curral", 0},
                       {"descontar_fundeinfra", 0},
                       {"descontar_fundepec", 0},
                       {"modo_nota_produtor_obs", QStringLiteral("R")},
                       {"ativa_alcada_compra", 0},
                       {"imprimir_etiqueta_couro_p1", 0},
                       {"permite_alterar_titulos_fat", 0},
                       {"ressarcimento_automatico", QStringLiteral("N")},
                       {"dias_vencimento", 0},
                       {"vencimento_proximo_mes", 0},
                       {"ativa_validacao_pagamento_oc", 0},
                       {"envia_gta_xml", 0},
                       {"desclassifca_animal_ph", 0}};
}

namespace {

// Builds a complete parameters row for one company. Only codigo_empresa depends on the argument;
// accounts, layouts, categories and the rest are the same for each company, so a caller changes
// what must differ. The keys are fixed too, which generateLarge() relies on.
QVariantMap validParameters(int company) {
    QVariantMap p = parametersNewRowDefaults();
    // The values are references to rows inserted by the other functions, and several must agree
    // with each other, such as bank 1 with current account 1, or producer 101 with farm 1. The
    // times carry the date 1899-12-30, the zero day of OLE and Delphi date-times, so only 06:00
    // and 02:00 have meaning.
    const QVariantMap values{
        {"codigo_empresa", company},
        {"empenho_transferencia", 1140101},
        {"especie_transferencia", 4},
        {"natureza_transf_fora_uf", 6.151},
        {"pecuarista_ordem_recebimento", 101},
        {"propriedade_ordem_recebimento", 1},
        {"funcao", "Comprador de Gado"},
        {"modelo_npr", "1"},
        {"observacao_npr", "Nota de produtor rural emitida conforme contrato de compra."},
        {"dias_limite_abate", 30},
        {"empenho_adiantamento", 1130101},
        {"objeto_custo_adiantamento", 100},
        {"empenho_adiantamento_icms", 1130201},
        {"id_historico", 1},
        {"observacao_adicional", "Gado adquirido de produtor rural com GTA vinculada."},
        {"descricao_valor_pagar_nfe", "Valor líquido a pagar ao produtor"},
        {"balanca", "TOLEDO-01"},
        {"porta_impressao_etq_abate", "LPT1"},
        {"id_layout_etq_abate", 1},
        {"porta_impressao_romaneio_abate", "PRN"},
        {"tara_pesagem_carcaca", 2.5},
        {"tara_pesagem_feto", 0.75},
        {"hora_inicio_abate", "1899-12-30 06:00:00"},
        {"limite_horas_inicio_abate", "1899-12-30 02:00:00"},
        {"quantidade_cabeca_abate_hora", 120},
        {"local_recebimento_animais", "Currais de Recepção - Portaria 2"},
        {"identificacao_empresa_escala", null},
        {"codigo_tipo_movimentacao", 1},
        {"tipo_movimentacao_saida", 2},
        {"tipo_mov_devolucao", 3},
        {"tipo_movimentacao_entrada", 4},
        {"tipo_movimentacao_class_ent", 5},
        {"tipo_movimentacao_class_sai", 6},
        {"rendimento_padrao_carcaca", 52.5},
        {"portaria_boletim_abate", 1},
        {"boletim_abate_portaria_cat", 165},
        {"boletim_abate_portaria_cat_ano", 2011},
        {"observacao_checagem_ph", "Medir o pH da carcaça 24 horas após o abate."},
        {"id_layout_etq_identifica_abate", 3},
        {"motivo_desclassifica_canaleta", "HEM"},
        {"tamanho_cracha_identificacao", 6},
        {"porta_impressao_ponto1", "COM1"},
        {"id_layout_etiqueta_couro", 4},
        {"porta_impressao_ponto1_couro", "COM2"},
        {"layout_etiqueta_classificacao", 2},
        {"utiliza_class_auto_carcaca", "2"},
        {"id_api_class_auto_carcaca", 1},
        {"id_qualidade_carcaca_ia", 1},
        {"objeto_custo_faturamento", 100},
        {"sequencial_grupo_icms", 1},
        {"serie", "1"},
        {"utiliza_validade_oc", 1},
        {"dias_validade_oc", 30},
        {"empenho_funrural", 2130101},
        {"tipo_imposto_funrural", 10},
        {"descricao_funrural", "Funrural"},
        // The rates equal their composition exactly (rule of the save): 1.00 + 0.25 + 0.25 and
        // 1.50 + 0.25 + 0.25.
        {"funrural_pessoa_fisica", 1.5},
        {"funrural_pessoa_juridica", 2.0},
        {"funrural_pf_contribuicao", 1.0},
        {"funrural_pf_gilral", 0.25},
        {"funrural_pf_senar", 0.25},
        {"funrural_pj_contribuicao", 1.5},
        {"funrural_pj_gilral", 0.25},
        {"funrural_pj_senar", 0.25},
        {"tipo_imposto_contribuicao_prev", 11},
        {"tipo_imposto_gilrat", 12},
        {"tipo_imposto_senar", 13},
        {"observacao_funrural_folha",
         "Contribuição previdenciária recolhida sobre a folha de pagamento (Lei 8.212/91)."},
        {"observacao_funrural_receita",
         "Contribuição previdenciária de [PERCENTUAL]% sobre a receita bruta da comercialização."},
        {"descontar_fundeinfra", 1},
        {"descricao_campo_fundeinfra", "Fundeinfra"},
        {"aliquota_fundeinfra", 1.65},
        {"tipo_imposto_fundeinfra", 15},
        {"fundesa_calcular", 1},
        {"fundesa_codigo_tipo_imposto", 16},
        {"fundesa_codigo_indice", 5},
        {"soma_devolucao_nota_entrada", 1},
        {"codigo_ocorrencia_dev_pfisica", 10},
        {"obs_ocorrencia_dev_pfisica", "Devolução de gado de pessoa física"},
        {"empresa_cobranca", 1},
        {"categoria_a_prazo", 1},
        {"categoria_a_vista", 2},
        {"natureza_dentro_estado", 1.101},
        {"natureza_fora_estado", 2.101},
        {"categoria_complemento", 3},
        {"codigo_item_nfe_complemento", "COMPL"},
        {"descricao_item_nfe_complemento", "Complemento de preço de gado"},
        {"natureza_dev_dentro_estado", 5.201},
        {"natureza_dev_fora_estado", 6.201},
        {"categoria_devolucao_entrada", 4},
        {"categoria_devolucao_saida", 3},
        {"finalidade_emissao_dev_valor", 4},
        {"categoria_entrada_nfe_estorno", 7},
        {"categoria_saida_nfe_estorno", 4},
        {"tfsa_utiliza", 1},
        {"tfsa_codigo_ocorrencia", 14},
        {"tfsa_codigo_indice", 1},
        {"ressarcimento_automatico", "P"},
        {"codigo_empresa_local", 1},
        {"sequencial_especie_titulo", 5},
        {"codigo_conta_contabil", 12},
        {"id_especie_cobranca", 1},
        {"codigo_banco", 1},
        {"sequencial_conta_corrente", 1},
        {"codigo_indice", 1},
        {"prefixo_documento", "RESSARC /"},
        {"dias_vencimento", 10},
        {"vencimento_proximo_mes", 1},
        {"codigo_representante_re", 1},
        {"sequencial_situacao_cliente_re", 1},
        {"informar_animais_mortos", 1},
        {"tipificacao_mortos", 4},
        {"qualidade_mortos", 4},
        {"tipificacao_sequestro", 2},
        {"qualidade_sequestro", 3},
        {"especie_nao_contabilizar", 6},
        {"quantidade_etiquetas", 2},
        {"id_ocorrencia_pagar", 1},
        {"codigo_almoxarifado_padrao", 2},
        {"utiliza_ordem_recebimento_gado", 1},
    };
    // insert() replaces an existing key, so these values win over the defaults:
    // funrural_pessoa_fisica goes from 2.3 to 1.5. A null wins as well, which is how
    // identificacao_empresa_escala loses its default 0. Defaults not named above remain.
    for (auto it = values.begin(); it != values.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// QMap returns keys() and values() in the same key order, which is what pairs each column with its
// value. One insert per row lets the rows have different sets of columns, as the orphan row below
// does.
void insertParameters(db::Connection& c, const QVariantMap& row) {
    native::insert(c, "korva_pec", "parametros", row.keys(), {row.values()});
}

// Inserts the parameter rows first and then their detail tables. The four rows are chosen to cover
// different cases: a full head office, a branch, a row the save rejects and one without a company.
// Each detail row names its company by code, and nearly all of them belong to company 1.
void parameters(db::Connection& c) {
    insertParameters(c, validParameters(1));
    // The branch posts to the head office's accounts (through KORVA_FIS.FILIAL).
    QVariantMap branch = validParameters(2);
    // Layout 1 from the common set belongs to company 1; 6 is the slaughter label of company 2.
    branch.insert("id_layout_etq_abate", 6);
    // The branch does not deduct Fundeinfra, and it has no exemption rows in parametros_fundeinfra
    // either.
    branch.insert("descontar_fundeinfra", 0);
    branch.insert("ressarcimento_automatico", "N");
    branch.insert("local_recebimento_animais", "Currais de Rio Verde");
    insertParameters(c, branch);
    // A row that fails the save: the receiving place is shorter than five characters.
    QVariantMap failing = validParameters(4);
    // "Loca" has four characters, while the default "Local" has exactly the five needed. A change
    // to the default or to the rule should keep this row on the failing side.
    failing.insert("local_recebimento_animais", "Loca");
    // Company 4 has one account of its own, numbered 2110101; the common value 2130101 exists only
    // for company 1.
    failing.insert("empenho_funrural", 2110101);
    insertParameters(c, failing);
    // A row whose company no longer exists: it stays in the table but is not listed.
    QVariantMap orphan = parametersNewRowDefaults();
    // No function here creates company 77, and this row holds just the defaults plus the code.
    orphan.insert("codigo_empresa", 77);
    insertParameters(c, orphan);

    // Overrides the operation natures for single entry categories. Categories 5 and 6 are not
    // among those named directly in the parameters, which have natures of their own there.
    // Category 6, cattle received in transfer, creates no financial entry, so gera_financeiro is
    // 0.
    put(c, "korva_pec", "parametros_natureza_operacao",
        {"id_parametros_nat_operacao", "codigo_empresa", "sequencial_categoria_entrada",
         "natureza_dentro_estado", "natureza_fora_estado", "gera_financeiro"},
        {{1, 1, 5, 1.101, 2.101, 1}, {2, 1, 6, 1.949, 2.101, 0}, {3, 2, 5, 1.101, 2.101, 1}});
    // The two rows differ in tipo, V and A, so that both kinds of rate appear on the page; species
    // without a row, such as 3, have no rate here.
    put(c, "korva_pec", "parametros_tfsa",
        {"id_parametros_tfsa", "codigo_empresa", "id_especie_gado", "aliquota", "tipo"},
        {{1, 1, 1, 0.5, "V"}, {2, 1, 2, 3.25, "A"}});
    // One row for each species group. The amounts are counted in the index that
    // fundesa_codigo_indice names, which is 5, and not in currency.
    put(c, "korva_pec", "parametros_fundesa",
        {"id_parametros_fundesa", "codigo_empresa", "id_grupo_especie", "valor_indice"},
        {{1, 1, 1, 0.1}, {2, 1, 2, 0.08}, {3, 1, 3, 0.05}});
    // Each row exempts either an entry category or a supplier and leaves the other column null, so
    // a reader must test them separately instead of expecting both.
    put(c, "korva_pec", "parametros_fundeinfra",
        {"id_parametros_fundeinfra", "codigo_empresa", "categoria_entrada_isenta",
         "codigo_fornecedor_isento"},
        {{1, 1, 10, null}, {2, 1, null, 2}});
    // The user is stored by name and has to equal a username in korva_rh.funcionario; this one is
    // employee 3.
    put(c, "korva_pec", "parametros_permite_alt_pesagem",
        {"id_param_permite_alt_pesagem", "codigo_empresa", "usuario"}, {{1, 1, "JFERREIRA"}});
    // Groups 1 and 2 have a tare of their own, unlike group 3, while the parameters row also
    // carries a general carcass tare of 2.5.
    put(c, "korva_pec", "tara_grupo_especie",
        {"id_tara_grupo_especie", "id_grupo_especie", "tara", "codigo_empresa"},
        {{1, 1, 2.8, 1}, {2, 2, 2.4, 1}});
    // The last column takes its codes from motivo_desclassificacao, where IDA and HEM are both
    // active.
    put(c, "korva_pec", "parametros_sumario",
        {"id_parametros_sumario", "codigo_empresa", "motivo_sumario_tag",
         "motivo_sumario_descricao", "motivo_sigla_brevanta"},
        {{1, 1, "IDADE", "Idade acima do permitido pelo protocolo", "IDA"},
         {2, 1, "LESAO", "Lesão de carcaça registrada no D.I.A.", "HEM"}});
}

// Sequences continue after the keys the demo data used.
void advanceSequences(db::Connection& c) {
    // Each number is the highest key inserted above for that table; item_grupo_icms, for example,
    // ends at 8. When a demo row is added, raise the number here too, or the next key drawn would
    // repeat one already in use.
    const QList<QPair<QString, int>> used = {{"korva_pec.sq_parametros_nat_operacao", 3},
                                             {"korva_pec.sq_parametros_tfsa", 2},
                                             {"korva_pec.sq_parametros_fundesa", 3},
                                             {"korva_pec.sq_parametros_fundeinfra", 2},
                                             {"korva_pec.sq_param_permite_alt_pesagem", 1},
                                             {"korva_pec.sq_tara_grupo_especie", 2},
                                             {"korva_pec.sq_parametros_sumario", 2},
                                             {"korva_ven.sq_grupo_icms", 3},
                                             {"korva_ven.sq_item_grupo_icms", 8},
                                             {"korva_ven.sq_item_grupo_icms_imposto", 3},
                                             {"korva_ven.sq_item_grupo_icms_prod_pauta", 2},
                                             {"korva_ven.sq_grupo_icms_beneficio_fiscal", 2}};
    for (const auto& [name, last] : used) {
        // Both branches leave the same state: the given value counts as used, so after 8 the next
        // key is 9. On SQLite the name must be written as schema.sequence, exactly as
        // tableStatements() stored it, since an UPDATE that matches no row changes nothing and
        // reports no error.
        if (c.engine() == db::Engine::PostgreSQL)
            native::exec(c, QStringLiteral("SELECT setval('%1', %2)").arg(name).arg(last));
        else
            native::exec(c, "UPDATE host_sequence SET value = ? WHERE name = ?", {last, name});
    }
}

// Users and roles: on SQLite the dictionary tables; on PostgreSQL real grants to the login.
void usersAndRoles(db::Connection& c) {
    // The name used on SQLite, where there is no login; on PostgreSQL the real login replaces it.
    QString sessionUser = "KORVA";
    if (c.engine() == db::Engine::PostgreSQL) {
        sessionUser = native::value(c, "SELECT current_user::text").toString();
        c.execNative("DO $do$ BEGIN\n"
                     "  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KORVA_ADMIN') THEN\n"
                     "    EXECUTE format('GRANT %I, %I TO %I', 'KORVA_USER', 'KORVA_ADMIN',"
                     " current_user);\n"
                     "  END IF;\n"
                     "EXCEPTION WHEN insufficient_privilege OR invalid_grant_operation THEN NULL;\n"
                     "END $do$");
    } else {
        // Users and roles share this table and are told apart by type#: 1 for a user, 0 for a
        // role. The numbers are what the grants below refer to.
        put(c, "sys", "user$", {"user#", "name", "type#"},
            {{1, "KORVA", 1}, {2, "OPERADOR", 1}, {100, "KORVA_USER", 0}, {101, "KORVA_ADMIN", 0}});
        // Each row gives a role to a user by number: KORVA (1) gets both roles, and OPERADOR (2)
        // gets only KORVA_USER (100).
        put(c, "sys", "sysauth$", {"grantee#", "privilege#", "sequence#"},
            {{1, 100, 1}, {1, 101, 2}, {2, 100, 3}});
    }
    Rows permissions = {{"KORVA", 1}, {"KORVA", 2}, {"KORVA", 3},   {"KORVA", 4},
                        {"KORVA", 5}, {"KORVA", 6}, {"OPERADOR", 1}};
    // A PostgreSQL login with another name gets the same six companies as KORVA. The comparison
    // ignores case, so a login named korva adds no second set of rows. The loop leaves out company
    // 9, as the list above does.
    if (sessionUser.toUpper() != "KORVA") {
        for (int company : {1, 2, 3, 4, 5, 6})
            permissions.push_back({sessionUser, company});
    }
    put(c, "korva", "usuario_empresa", {"usuario", "codigo_empresa"}, permissions);
}

} // namespace

// Returns true only when it loaded the data. A database that already has a company is left
// untouched and gives false, so calling this again does no harm to existing rows.
bool loadDemoData(db::Connection& conn) {
    const QVariant count = native::value(
        conn, "SELECT count(*) FROM " + objectName(conn.engine(), "korva_fis", "empresa"));
    if (count.toInt() > 0)
        return false;
    // One transaction covers the whole load, because the check above looks only at empresa:
    // companies committed without the rest would make the next call return false and leave the
    // data incomplete.
    native::inTransaction(conn, [&] {
        companies(conn);
        statesAndRegions(conn);
        accounts(conn);
        taxes(conn);
        finance(conn);
        materials(conn);
        cattle(conn);
        people(conn);
        sales(conn);
        icmsItems(conn);
        parameters(conn);
        // Runs after the inserts, whose highest keys it records.
        advanceSequences(conn);
        usersAndRoles(conn);
    });
    return true;
}

} // namespace hostdb

namespace hostdb {

// Adds the requested number of companies, each with a parameters row, and one ICMS group with the
// requested number of items, then returns the group's key. New keys continue from the highest
// present, so it can run on top of the demo data and be repeated. The parameter values are those
// of validParameters(), which refer to demo rows such as accounts and categories.
qint64 generateLarge(db::Connection& conn, const LargeDataOptions& options) {
    const db::Engine e = conn.engine();
    qint64 group = 0;
    native::inTransaction(conn, [&] {
        // The next free code: 10 after the demo data, whose highest is 9. On an empty table
        // coalesce turns the NULL maximum into 0, and codes start at 1.
        const qint64 firstCompany =
            native::value(conn, "SELECT coalesce(max(codigo_empresa), 0) + 1 FROM " +
                                    objectName(e, "korva_fis", "empresa"))
                .toLongLong();
        Rows companies;
        Rows permissions;
        std::vector<QVariantList> parameterRows;
        QStringList parameterColumns;
        for (int i = 0; i < options.companies; ++i) {
            const qint64 code = firstCompany + i;
            companies.push_back({code, QStringLiteral("Frigorífico Gerado %1 Ltda").arg(code),
                                 QStringLiteral("Gerado %1").arg(code), "GO", 1});
            QVariantMap row = validParameters(int(code));
            // The column list is taken once, from the first row. This works because
            // validParameters() returns the same keys for each company, so later values line up
            // with it.
            if (parameterColumns.isEmpty())
                parameterColumns = row.keys();
            parameterRows.push_back(row.values());
        }
        // A single permission with company code 0 is written, instead of one row per generated
        // company.
        permissions.push_back({"KORVA", 0});
        put(conn, "korva_fis", "empresa",
            {"codigo_empresa", "razao_social", "nome_fantasia", "uf", "id_pais"}, companies);
        native::insert(conn, "korva_pec", "parametros", parameterColumns, parameterRows);
        // Removes the row left by an earlier run before it is inserted again, so repeated runs
        // keep just one.
        native::exec(conn,
                     "DELETE FROM " + objectName(e, "korva", "usuario_empresa") +
                         " WHERE usuario = ? AND codigo_empresa = 0",
                     {QStringLiteral("KORVA")});
        put(conn, "korva", "usuario_empresa", {"usuario", "codigo_empresa"}, permissions);

        // One group holding many items, keys from the item sequence.
        group = native::value(conn, "SELECT coalesce(max(sequencial_grupo_icms), 0) + 1 FROM " +
                                        objectName(e, "korva_ven", "grupo_icms"))
                    .toLongLong();
        // The visible code is counted apart from the key: after the demo data the key is 4, but
        // the code is 31, as the highest codes there are 3 and 30.
        const qint64 groupCode =
            native::value(conn, "SELECT coalesce(max(codigo_grupo_icms), 0) + 1 FROM " +
                                    objectName(e, "korva_ven", "grupo_icms"))
                .toLongLong();
        put(conn, "korva_ven", "grupo_icms",
            {"sequencial_grupo_icms", "codigo_grupo_icms", "descricao"},
            {{group, groupCode,
              QStringLiteral("Grupo gerado com %1 itens").arg(options.itemsInOneGroup)}});
        // Item keys are reserved as one block starting here. After the demo data the block begins
        // at 9.
        const qint64 firstItem =
            native::value(conn, "SELECT coalesce(max(sequencial_item_grupo_icms), 0) + 1 FROM " +
                                    objectName(e, "korva_ven", "item_grupo_icms"))
                .toLongLong();
        // The same 27 codes that statesAndRegions() inserts as regions; the divisors in the loop
        // below depend on this length.
        static const char* destinations[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                             "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                             "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
        static const double natures[] = {5.101, 6.101, 5.151, 6.151};
        static const char* situations[] = {"000", "020", "040", "041", "051", "060", "090"};
        Rows items;
        items.reserve(size_t(options.itemsInOneGroup));
        for (int i = 0; i < options.itemsInOneGroup; ++i) {
            // The indexes turn like the wheels of a counter: the destination changes with each
            // item, the category every 27, the nature every 108 and the situation every 432, so
            // 3024 combinations pass before one repeats. For i = 500 this gives PB, category 3,
            // nature 5.101, situation 020 and rate 12. A change in the length of a list means new
            // divisors.
            items.push_back({firstItem + i, group, destinations[i % 27], 1 + (i / 27) % 4,
                             natures[(i / 108) % 4], situations[(i / 432) % 7], 7 + (i % 11), 0,
                             QStringLiteral("Item gerado %1").arg(i + 1)});
        }
        put(conn, "korva_ven", "item_grupo_icms",
            {"sequencial_item_grupo_icms", "sequencial_grupo_icms", "destino",
             "sequencial_categoria_pedido", "codigo_natureza_operacao",
             "codigo_situacao_tributaria", "aliquota", "reducao", "observacao"},
            items);
        // The last key of the block: 5000 items from 9 end at 5008. With no items it falls back to
        // firstItem - 1, the highest key already present.
        const qint64 lastItem = firstItem + options.itemsInOneGroup - 1;
        // The keys were given explicitly, so the sequence has not moved; without this step the
        // next item created in the program would draw a key from inside the block.
        if (e == db::Engine::PostgreSQL)
            native::exec(
                conn,
                QStringLiteral("SELECT setval('korva_ven.sq_item_grupo_icms', %1)").arg(lastItem));
        else
            native::exec(conn, "UPDATE host_sequence SET value = ? WHERE name = ?",
                         {lastItem, QStringLiteral("korva_ven.sq_item_grupo_icms")});
        // The new group's key was also chosen by hand, so its sequence is moved in the same way.
        if (e == db::Engine::PostgreSQL)
            native::exec(conn,
                         QStringLiteral("SELECT setval('korva_ven.sq_grupo_icms', %1)").arg(group));
        else
            native::exec(conn, "UPDATE host_sequence SET value = ? WHERE name = ?",
                         {group, QStringLiteral("korva_ven.sq_grupo_icms")});
    });
    // This is the key (sequencial_grupo_icms), not the visible group code.
    return group;
}

} // namespace hostdb
