/*
 * Supplies the SQL text for the tax benefits attached to an ICMS group item; nothing here runs it.
 * lista() reads an item's benefits with their descriptions, and fillUpdate() builds the statements
 * that write them back, both from the column list kColumns. The counting queries look for other
 * benefits of the same type, and the short lookups turn a code into its description and flags.
 * Functions returning a QStringList leave values as named parameters for the caller to bind,
 * whereas the pesquisa functions return one complete string with any value already written into
 * it.
 */
#include "icms/beneficio/BeneficioFiscalSql.h"

#include "platform/db/UpdateSql.h"
#include "platform/db/dialect/DialectRules.h"

namespace icms::beneficio::sql {

namespace {

// Needed for literals with accents, such as "Código" or "Fórmula", whose bytes must be read as
// UTF-8.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The 22 columns of the table, the key and the owning item first.
const char* const kColumns[] = {
    "ID_GRUPO_ICMS_BENEFICIO_FISCAL",
    "SEQUENCIAL_ITEM_GRUPO_ICMS",
    "BENEFICIO_FISCAL",
    "CODIGO_EMPRESA",
    "UF",
    "ALIQUOTA_CREDITO_PRESUMIDO",
    "ALIQUOTA_RETENCAO",
    "DECRETO",
    "ALIQUOTA_CUSTO_ICMS",
    "CODIGO_AJUSTE",
    "CODIGO_AJUSTE_APURACAO",
    "ID_HISTORICO_ICMS",
    "OBSERVACAO",
    "GERAR_TITULO_PAGAR_RETENCAO",
    "EMPRESA_LOCAL_RETENCAO",
    "ESPECIE_RETENCAO",
    "FORNECEDOR_RETENCAO",
    "CONTA_CONTABIL_RETENCAO",
    "OBJETO_CUSTO_RETENCAO",
    "ALIQUOTA_BENEFICIO_FISCAL",
    "REDUCAO_BENEFICIO_FISCAL",
    "POSSUI_RESOLUCAO_SEFAZ_33",
};

} // namespace

// The join to V_BENEFICIO_FISCAL is an inner one, so a benefit whose type is absent from that view
// drops out of the list. The other joins are outer and merely leave their descriptions Null.
// EMPRESA is joined twice: E is the benefit's company, EL the one in EMPRESA_LOCAL_RETENCAO.
QStringList lista() {
    QStringList s{QStringLiteral("SELECT /*PRG# 4433*/")};
    for (const char* c : kColumns) {
        // Left out here because it is added below wrapped in NVL under the same name; selecting it
        // twice would make the name ambiguous.
        if (QLatin1String(c) == QLatin1String("POSSUI_RESOLUCAO_SEFAZ_33"))
            continue;
        s << QStringLiteral("       B.%1,").arg(QLatin1String(c));
    }
    // The two CASE columns pick the rates by UF. Without a UF they take the benefit's own rate and
    // reduction, with Null shown as 0; with a UF they take the presumed credit and retention
    // rates, where Null stays Null. So a row with no UF and ALIQUOTA_BENEFICIO_FISCAL of 3 shows
    // 3, whatever its ALIQUOTA_CREDITO_PRESUMIDO. If the package returns no formula, FORMULA
    // carries the message text instead, so it must not be taken for a formula without checking.
    s << QStringLiteral("       NVL(B.POSSUI_RESOLUCAO_SEFAZ_33, 0) POSSUI_RESOLUCAO_SEFAZ_33,")
      << QStringLiteral("       E.RAZAO_SOCIAL,")
      << QStringLiteral("       V.DESCRICAO_BENEFICIO_FISCAL,")
      << QStringLiteral("       CASE WHEN B.UF IS NULL THEN NVL(B.ALIQUOTA_BENEFICIO_FISCAL, 0)")
      << QStringLiteral("            ELSE B.ALIQUOTA_CREDITO_PRESUMIDO END "
                        "ALIQUOTA_CREDITO_BENEFICIO,")
      << QStringLiteral("       CASE WHEN B.UF IS NULL THEN NVL(B.REDUCAO_BENEFICIO_FISCAL, 0)")
      << QStringLiteral("            ELSE B.ALIQUOTA_RETENCAO END ALIQUOTA_RETENCAO_BENEFICIO,")
      << QStringLiteral("       NVL(KORVA_VEN.PKG_GRUPO_ICMS_BENEFICIOFISCAL.FORMULA_BENEFICIO(")
      << u8("           B.BENEFICIO_FISCAL, B.UF, 'N'), 'Fórmula para Cálculo ainda não "
            "definida! Realize a parametrização no Cadastro de Fórmulas Benefício Fiscal') "
            "FORMULA,")
      << QStringLiteral("       H.DESCRICAO HISTORICO_ICMS,")
      << QStringLiteral("       EL.RAZAO_SOCIAL NOME_EMPRESA,")
      << QStringLiteral("       ET.CODIGO_ESPECIE,")
      << QStringLiteral("       ET.DESCRICAO NOME_ESPECIE,")
      << QStringLiteral("       F.RAZAO_SOCIAL NOME_FORNECEDOR,")
      << QStringLiteral("       CC.DESCRICAO NOME_CONTA_CONTABIL,")
      << QStringLiteral("       CC.CONTA,") << QStringLiteral("       OC.DESCRICAO NOME_OBJ_CUSTO")
      << QStringLiteral("  FROM KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL B")
      << QStringLiteral("  JOIN KORVA_VEN.V_BENEFICIO_FISCAL V")
      << QStringLiteral("    ON V.CODIGO_BENEFICIO_FISCAL = B.BENEFICIO_FISCAL")
      << QStringLiteral("  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = B.CODIGO_EMPRESA")
      << QStringLiteral("  LEFT JOIN KORVA_FIS.HISTORICO_ICMS H")
      << QStringLiteral("    ON H.ID_HISTORICO_ICMS = B.ID_HISTORICO_ICMS")
      << QStringLiteral("  LEFT JOIN KORVA_FIS.EMPRESA EL")
      << QStringLiteral("    ON EL.CODIGO_EMPRESA = B.EMPRESA_LOCAL_RETENCAO")
      << QStringLiteral("  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET")
      << QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = B.ESPECIE_RETENCAO")
      << QStringLiteral("  LEFT JOIN KORVA_MAT.FORNECEDOR F")
      << QStringLiteral("    ON F.CODIGO_FORNECEDOR = B.FORNECEDOR_RETENCAO")
      << QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CC")
      << QStringLiteral("    ON CC.CODIGO_CONTA_CONTABIL = B.CONTA_CONTABIL_RETENCAO")
      << QStringLiteral("  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC")
      << QStringLiteral("    ON OC.CODIGO_OBJETO_CUSTO = B.OBJETO_CUSTO_RETENCAO")
      << QStringLiteral(" WHERE B.SEQUENCIAL_ITEM_GRUPO_ICMS = :sequencial_item_grupo_icms")
      << QStringLiteral(" ORDER BY B.CODIGO_EMPRESA, B.UF");
    return s;
}

// Builds the three statements in one pass over kColumns, so names and values stay in step. Values
// are written as bound, with no NVL: a Null POSSUI_RESOLUCAO_SEFAZ_33 is stored as Null and read
// as 0 by lista().
void fillUpdate(db::UpdateSql& update) {
    QStringList names;
    QStringList values;
    QStringList sets;
    for (const char* c : kColumns) {
        const QString column = QString::fromLatin1(c);
        names << column;
        values << QLatin1Char(':') + column;
        // The key and the owning item are inserted but never updated, so a modify cannot move a
        // benefit to another item. The other 20 columns are assigned each time. Both %1 marks take
        // the name, giving "UF = :UF".
        if (column != QLatin1String("ID_GRUPO_ICMS_BENEFICIO_FISCAL") &&
            column != QLatin1String("SEQUENCIAL_ITEM_GRUPO_ICMS"))
            sets << QStringLiteral("%1 = :%1").arg(column);
    }
    update.insertSql = {QStringLiteral("insert into KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL"),
                        QStringLiteral("  (%1)").arg(names.join(QStringLiteral(", "))),
                        QStringLiteral("values"),
                        QStringLiteral("  (%1)").arg(values.join(QStringLiteral(", ")))};
    update.modifySql = {QStringLiteral("update KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL set"),
                        QStringLiteral("  %1").arg(sets.join(QStringLiteral(", "))),
                        QStringLiteral("where id_grupo_icms_beneficio_fiscal = "
                                       ":old_id_grupo_icms_beneficio_fiscal")};
    update.deleteSql = {QStringLiteral("delete from KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL"),
                        QStringLiteral("where id_grupo_icms_beneficio_fiscal = "
                                       ":old_id_grupo_icms_beneficio_fiscal")};
}

// Reads the same view that lista() joins to, so a type offered here is also one the list can show.
QStringList tipos() {
    return {QStringLiteral("SELECT CODIGO_BENEFICIO_FISCAL, DESCRICAO_BENEFICIO_FISCAL"),
            QStringLiteral("  FROM KORVA_VEN.V_BENEFICIO_FISCAL"),
            QStringLiteral(" ORDER BY CODIGO_BENEFICIO_FISCAL")};
}

// The benefit being edited is left out by its key. That parameter must not be Null: a comparison
// with Null matches no row, and the count would be 0 even where duplicates exist.
QStringList contaMesmoTipo() {
    return {QStringLiteral("SELECT COUNT(*) QTDE FROM KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL"),
            QStringLiteral(" WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = :sequencial_item_grupo_icms"),
            QStringLiteral("   AND BENEFICIO_FISCAL = :beneficio_fiscal"),
            QStringLiteral("   AND ID_GRUPO_ICMS_BENEFICIO_FISCAL <> "
                           ":id_grupo_icms_beneficio_fiscal")};
}

// Extends the query above, which must therefore keep ending inside its WHERE clause. If an item
// has the same type for company 1 in SP and in RJ, checking the SP row counts 1 with the wider
// query and 0 with this one. Rows with a Null UF or company are never counted, because "=" does
// not match Null.
QStringList contaMesmoTipoEmpresaUf() {
    QStringList s = contaMesmoTipo();
    s << QStringLiteral("   AND UF = :uf")
      << QStringLiteral("   AND CODIGO_EMPRESA = :codigo_empresa");
    return s;
}

// Unlike lista(), this puts no message in place of a missing formula, so FORMULA can come back
// Null.
QStringList formula() {
    return {QStringLiteral("SELECT KORVA_VEN.PKG_GRUPO_ICMS_BENEFICIOFISCAL.FORMULA_BENEFICIO("
                           ":beneficio_fiscal, :uf) FORMULA FROM KORVA.DUAL")};
}

// Searches the benefits of all items, not just the current one. GROUP BY returns each distinct
// text once. As in contaMesmoTipo(), a Null key would match nothing.
QStringList observacoesAnteriores() {
    return {QStringLiteral("SELECT OBSERVACAO FROM KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL"),
            QStringLiteral(" WHERE BENEFICIO_FISCAL = :beneficio_fiscal"),
            QStringLiteral("   AND ID_GRUPO_ICMS_BENEFICIO_FISCAL <> "
                           ":id_grupo_icms_beneficio_fiscal"),
            QStringLiteral("   AND OBSERVACAO IS NOT NULL"),
            QStringLiteral(" GROUP BY OBSERVACAO"),
            QStringLiteral(" ORDER BY OBSERVACAO")};
}

QStringList empresa() {
    return {QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM KORVA_FIS.EMPRESA"),
            QStringLiteral(" WHERE CODIGO_EMPRESA = :codigo_empresa")};
}

// The user's code is CODIGO_ESPECIE, but ESPECIE_RETENCAO holds SEQUENCIAL_ESPECIE_TITULO, as the
// join in lista() shows; the query returns both so that the caller can store the latter.
QStringList especie() {
    return {
        QStringLiteral("SELECT CODIGO_ESPECIE, DESCRICAO, SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  FROM KORVA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :codigo_especie")};
}

QStringList fornecedor() {
    return {QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR"),
            QStringLiteral(" WHERE CODIGO_FORNECEDOR = :codigo_fornecedor")};
}

QStringList historico() {
    return {QStringLiteral("SELECT ID_HISTORICO_ICMS, DESCRICAO, CODIGO_SUBITEM,"),
            QStringLiteral("       DESCRICAO_FUNDAMENTACAO_LEGAL FROM KORVA_FIS.HISTORICO_ICMS"),
            QStringLiteral(" WHERE ID_HISTORICO_ICMS = :id_historico_icms")};
}

// The two flags are returned rather than filtered on, so the caller can tell an unknown account,
// which gives no row, from an inactive or hidden one.
QStringList contaFinanceiro() {
    return {
        QStringLiteral("SELECT DESCRICAO, ATIVA, VISIVEL_FINANCEIRO FROM KORVA_FIS.CONTA_CONTABIL"),
        QStringLiteral(" WHERE CONTA = :conta")};
}

// ATIVO is returned for the same reason: no row means an unknown code, while a row can still be an
// inactive object.
QStringList objetoCusto() {
    return {QStringLiteral("SELECT ATIVO, DESCRICAO FROM KORVA_GER.OBJETO_CUSTO"),
            QStringLiteral(" WHERE CODIGO_OBJETO_CUSTO = :codigo_objeto_custo")};
}

QStringList tipoBeneficio() {
    return {QStringLiteral("SELECT DESCRICAO_BENEFICIO_FISCAL FROM KORVA_VEN.V_BENEFICIO_FISCAL"),
            QStringLiteral(" WHERE CODIGO_BENEFICIO_FISCAL = :codigo_beneficio_fiscal")};
}

// The aliases are in double quotes to keep their spaces, accents and letter case. The subquery
// limits the choice to companies listed in EMPRESAS_PERMITIDAS.
QString pesquisaEmpresas() {
    return u8("SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\""
              " FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN"
              " (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS) ORDER BY RAZAO_SOCIAL");
}

// Offers CODIGO_ESPECIE, which especie() can then resolve to the sequence that is stored.
QString pesquisaEspecies() {
    return u8("SELECT CODIGO_ESPECIE \"Código Espécie\", DESCRICAO \"Descrição\""
              " FROM KORVA_FIN.ESPECIE_TITULO ORDER BY DESCRICAO");
}

QString pesquisaFornecedores() {
    return u8("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Nome do Fornecedor\""
              " FROM KORVA_MAT.FORNECEDOR ORDER BY RAZAO_SOCIAL");
}

// Offers active accounts visible to finance for which POSSUI_FILHOS returns 0. One arg() call
// fills both %1 marks. With empresa 7 and a FILIAL row of CODIGO_EMPRESA 1 and
// CODIGO_EMPRESA_FILIAL 7, the accounts of both 7 and 1 are listed.
QString pesquisaContas(qint64 empresa) {
    const QString code = db::singleQuoted(QString::number(empresa));
    return u8("SELECT CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta\" FROM KORVA_FIS.CONTA_CONTABIL "
              "CC"
              " WHERE CC.ATIVA = 1 AND CC.VISIVEL_FINANCEIRO = 1"
              " AND (CC.CODIGO_EMPRESA = %1 OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"
              " FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = %1))"
              " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"
              " ORDER BY CC.CONTA")
        .arg(code);
}

QString pesquisaObjetosCusto() {
    return u8("SELECT DESCRICAO \"Descrição\", CODIGO_OBJETO_CUSTO \"Código\""
              " FROM KORVA_GER.OBJETO_CUSTO WHERE ATIVO = 1 ORDER BY DESCRICAO");
}

// Narrows the search above to objects linked to one account, so an account with no links gives an
// empty list. It expects CODIGO_CONTA_CONTABIL, not the CONTA text shown to the user. Being an
// integer, the value needs no quotes, and %1 writes it without digit grouping.
QString pesquisaObjetosCustoDaConta(qint64 contaContabil) {
    return u8("SELECT OC.DESCRICAO \"Descrição\", OC.CODIGO_OBJETO_CUSTO \"Código\""
              " FROM KORVA_GER.OBJETO_CUSTO OC WHERE OC.ATIVO = 1 AND OC.CODIGO_OBJETO_CUSTO IN"
              " (SELECT CO.CODIGO_OBJETO_CUSTO FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
              " WHERE CO.CODIGO_CONTA_CONTABIL = %1) ORDER BY OC.DESCRICAO")
        .arg(contaContabil);
}

// In the first DECODE the last value is the fallback, so a TIPO other than E or D, Null included,
// shows as "Crédito". For "Estorno" only 1 gives "Sim"; Null is turned into 0 and shows "Não".
QString pesquisaHistoricos() {
    return u8("SELECT ID_HISTORICO_ICMS \"Código Histórico\", DESCRICAO \"Descrição\","
              " DECODE(TIPO, 'E', 'Dedução', 'D', 'Débito', 'Crédito') \"Tipo\","
              " DECODE(NVL(ESTORNO, 0), 1, 'Sim', 'Não') \"Estorno\","
              " CODIGO_SUBITEM \"Código SubItem\","
              " DESCRICAO_FUNDAMENTACAO_LEGAL \"Fundamentação Legal\""
              " FROM KORVA_FIS.HISTORICO_ICMS ORDER BY DESCRICAO");
}

// TABLE() lets the package function's result be queried like a table. The benefit code is text, so
// it goes through db::singleQuoted() to become a SQL literal before it is placed in the statement.
QString pesquisaVariaveis(const QString& beneficio) {
    return QStringLiteral("SELECT CAMPO \"Campo\", SIGNIFICADO \"Significado\""
                          " FROM TABLE(KORVA_VEN.PKG_GRUPO_ICMS_BENEFICIOFISCAL."
                          "PPL_VARIAVEIS_DADOS_INF_EFD)"
                          " WHERE BENEFICIO_FISCAL = %1")
        .arg(db::singleQuoted(beneficio));
}

} // namespace icms::beneficio::sql
