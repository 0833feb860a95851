/*
 * Supplies the SQL of the ICMS group screens as plain text. The functions open no query and keep
 * no state: callers put the text into a query or update object, bind the named parameters and run
 * it. The lists are read from views, while inserts, updates and deletes go to the tables behind
 * them. Statements returned as a list of lines mostly take parameters; the search statements are
 * single strings without any, and their quoted column names are the headings a user sees.
 */
#include "icms/GrupoIcmsSql.h"

#include "platform/db/UpdateSql.h"

namespace icms::sql {

// Columns come from the view, but only the code and description are written back, by the
// statements of fillGrupoIcmsUpdate. The ordering by code sits inside the outer select.
QStringList grupoIcms() {
    return {QStringLiteral("select * from ("), QStringLiteral("      Select * "),
            QStringLiteral("        From Korva_Ven.V_Grupo_Icms"),
            QStringLiteral("      order by codigo_grupo_icms"), QStringLiteral("               )")};
}

// The row is found by the old value of its key, so changing the code or the description never
// loses the row being updated.
void fillGrupoIcmsUpdate(db::UpdateSql& update) {
    update.modifySql = {QStringLiteral("update Korva_Ven.Grupo_Icms"),
                        QStringLiteral("set"),
                        QStringLiteral("  CODIGO_GRUPO_ICMS = :CODIGO_GRUPO_ICMS,"),
                        QStringLiteral("  DESCRICAO = :DESCRICAO"),
                        QStringLiteral("where"),
                        QStringLiteral("  SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS")};
    // The key is left out, so after an insert the cached row does not know it. A caller that needs
    // the key has to read the group again, as gravaGrupoNovo does by looking for the code.
    update.insertSql = {QStringLiteral("insert into Korva_Ven.Grupo_Icms"),
                        QStringLiteral("  (CODIGO_GRUPO_ICMS, DESCRICAO)"),
                        QStringLiteral("values"),
                        QStringLiteral("  (:CODIGO_GRUPO_ICMS, :DESCRICAO)")};
    update.deleteSql = {QStringLiteral("delete from Korva_Ven.Grupo_Icms"), QStringLiteral("where"),
                        QStringLiteral("  SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS")};
}

// Reads the two editable columns and locks the row until the transaction ends. Other sessions can
// still read it, but they cannot change it meanwhile. A group that was deleted in the meantime
// returns no row.
QStringList travaGrupo() {
    return {QStringLiteral("select CODIGO_GRUPO_ICMS, DESCRICAO"),
            QStringLiteral("  from Korva_Ven.Grupo_Icms"),
            QStringLiteral(" where SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS"),
            QStringLiteral("   for update")};
}

// Only the presence of a row matters, not the value selected. Without a further condition the
// search also finds the group being edited, so this form suits a new group only.
QStringList codigoGrupoExiste() {
    return {QStringLiteral(" select 1 existe"), QStringLiteral("   from korva_ven.grupo_icms g "),
            QStringLiteral("  where g.codigo_grupo_icms = :codigo_grupo_icms ")};
}

// Adds one more condition to the end of the statement above, which works only while that statement
// ends inside its where clause; an order by added there would break this one. With code 12 and key
// 3, a group 3 holding code 12 is ignored and a group 8 holding it is found.
QStringList codigoGrupoExisteEmOutro() {
    QStringList sql = codigoGrupoExiste();
    sql << QStringLiteral("    and g.sequencial_grupo_icms <> :sequencial_grupo_icms ");
    return sql;
}

// The parameter limits the list to one group, and the order decides how the rows appear when the
// list is opened. The columns are those of the view, which is where the grid's NOME comes from.
QStringList itensGrupo() {
    return {QStringLiteral("select * from("),
            QStringLiteral("Select /*PRG# 4433*/ *"),
            QStringLiteral("   from Korva_Ven.V_Item_Grupo_Icms "),
            QStringLiteral("   where sequencial_grupo_icms = :sequencial_grupo_icms"),
            QStringLiteral("   order by destino, SEQUENCIAL_CATEGORIA_PEDIDO, "
                           "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, NOME"),
            QStringLiteral(")")};
}

// Deletes only the item's own row. Run it after the statements of excluiFilhosItem, in the same
// transaction, so that a failure cannot leave an item stripped of its details.
QStringList excluiItem() {
    return {QStringLiteral("delete from korva_ven.item_grupo_icms where "
                           "sequencial_item_grupo_icms = :sequencial_item_grupo_icms")};
}

// Builds one delete per detail table, for example "delete from korva_ven.item_grupo_icms_imposto
// where sequencial_item_grupo_icms = :sequencial_item_grupo_icms". The parameter has the same name
// in each, and the same as in excluiItem, so a caller can treat them alike. A new table that
// refers to the item has to be added to this list.
QList<QStringList> excluiFilhosItem() {
    QList<QStringList> deletes;
    for (const char* table : {"item_grupo_icms_imposto", "item_grupo_icms_produto_pauta",
                              "grupo_icms_beneficio_fiscal"})
        deletes.append({QStringLiteral("delete from korva_ven.") + QLatin1String(table) +
                        QStringLiteral(" where sequencial_item_grupo_icms = "
                                       ":sequencial_item_grupo_icms")});
    return deletes;
}

// The tables are joined without outer joins, so an item appears only if both its order category
// and its tax situation exist. An item that fails either match is silently left out of the result;
// itensForaDoRelatorio finds such items. A group without items returns no rows at all, not even
// its own code and description.
QStringList relatorio() {
    // The number formats pad to a fixed width of nine characters, sign position included: category
    // 12 becomes seven blanks and "12", and situation 41 becomes six blanks and "041", since the
    // three zeros force at least three digits. The plain numbers are selected as well, for use
    // without the padding. The note is cut to its first 255 characters.
    return {
        QStringLiteral("SELECT /*PRG# 4433*/  GI.SEQUENCIAL_GRUPO_ICMS,"),
        QStringLiteral("       GI.CODIGO_GRUPO_ICMS,"),
        QStringLiteral("       GI.DESCRICAO DESC_GRUPO_ICMS,"),
        QStringLiteral("       IGI.DESTINO,"),
        QStringLiteral("       TO_CHAR(CP.SEQUENCIAL_CATEGORIA_PEDIDO,'99999999')||' - '||"),
        QStringLiteral("       CP.DESCRICAO DESC_CATEGORIA,"),
        QStringLiteral("       CP.SEQUENCIAL_CATEGORIA_PEDIDO,"),
        QStringLiteral("       IGI.CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("       TO_CHAR(IGI.CODIGO_SITUACAO_TRIBUTARIA,'99999000')||' - '||"),
        QStringLiteral("       ST.DESCRICAO DESC_SITUACAO_TRIBUTARIA,"),
        QStringLiteral("       IGI.CODIGO_SITUACAO_TRIBUTARIA,"),
        QStringLiteral("       IGI.ALIQUOTA,"),
        QStringLiteral("       IGI.REDUCAO,"),
        QStringLiteral("       IGI.GERA_COMISSAO,"),
        QStringLiteral("       IGI.GERA_CONTAS_RECEBER,"),
        QStringLiteral("       IGI.GERA_SAIDA_ESTOQUE,"),
        QStringLiteral("       SUBSTR(IGI.OBSERVACAO,1,255) OBSERVACAO,"),
        QStringLiteral("       IGI.SEQUENCIAL_ITEM_GRUPO_ICMS"),
        QStringLiteral("  FROM KORVA_VEN.GRUPO_ICMS GI,"),
        QStringLiteral("       KORVA_VEN.ITEM_GRUPO_ICMS IGI,"),
        QStringLiteral("       KORVA_VEN.CATEGORIA_PEDIDO CP,"),
        QStringLiteral("       KORVA_FIS.SITUACAO_TRIBUTARIA ST"),
        QStringLiteral(" WHERE GI.SEQUENCIAL_GRUPO_ICMS        = IGI.SEQUENCIAL_GRUPO_ICMS"),
        QStringLiteral("   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO"),
        QStringLiteral("   AND IGI.CODIGO_SITUACAO_TRIBUTARIA  = ST.CODIGO_SITUACAO_TRIBUTARIA"),
        QStringLiteral("   AND GI.SEQUENCIAL_GRUPO_ICMS        = :SEQUENCIAL_GRUPO_ICMS"),
        QStringLiteral(" ORDER BY GI.CODIGO_GRUPO_ICMS,"),
        QStringLiteral("          IGI.DESTINO,"),
        QStringLiteral("          IGI.SEQUENCIAL_CATEGORIA_PEDIDO,"),
        QStringLiteral("          IGI.CODIGO_NATUREZA_OPERACAO"),
    };
}

// Lists the taxes attached to one item in the order stored in ordem, each with the description of
// its type. A tax whose type is not in tipo_imposto drops out of the join.
QStringList impostosAgregados() {
    return {QStringLiteral("select /*PRG# 4433*/  ip.*,"),
            QStringLiteral("       t.descricao descricao_tipo_imposto"),
            QStringLiteral("  from korva_fis.tipo_imposto t,"),
            QStringLiteral("       korva_ven.item_grupo_icms_imposto ip"),
            QStringLiteral(" where t.codigo_tipo_imposto         = ip.codigo_tipo_imposto"),
            QStringLiteral("   and ip.sequencial_item_grupo_icms = :sequencial_item_grupo_icms"),
            QStringLiteral("order by ip.ordem")};
}

// The counterpart of the report's joins: items of the group whose category or tax situation has no
// matching row. A null in either column counts as missing too, because the comparison inside "not
// exists" then matches nothing. For example, an item with category 9 is returned when no category
// 9 exists, even if its tax situation is in order.
QStringList itensForaDoRelatorio() {
    return {
        QStringLiteral("select igi.sequencial_item_grupo_icms, igi.destino,"),
        QStringLiteral("       igi.sequencial_categoria_pedido, igi.codigo_situacao_tributaria"),
        QStringLiteral("  from korva_ven.item_grupo_icms igi"),
        QStringLiteral(" where igi.sequencial_grupo_icms = :sequencial_grupo_icms"),
        QStringLiteral("   and (not exists (select 1 from korva_ven.categoria_pedido cp"),
        QStringLiteral("                     where cp.sequencial_categoria_pedido ="),
        QStringLiteral("                           igi.sequencial_categoria_pedido)"),
        QStringLiteral("        or not exists (select 1 from korva_fis.situacao_tributaria st"),
        QStringLiteral("                        where st.codigo_situacao_tributaria ="),
        QStringLiteral("                              igi.codigo_situacao_tributaria))"),
        QStringLiteral(" order by igi.sequencial_item_grupo_icms")};
}

// Only the column is trimmed and put in upper case, not the parameter. A stored "sp " is found
// with "SP" but not with "sp", so the caller has to pass the code trimmed and in upper case.
QStringList regiaoUf() {
    return {QStringLiteral("select descricao from korva_fis.regiao_uf"),
            QStringLiteral(" where upper(trim(codigo_regiao_uf)) = :destino")};
}

// Goes from the company to its country through id_pais. A company without a country returns no
// row, the same as an unknown company, so the caller cannot tell the two apart.
QStringList paisEmpresa() {
    return {QStringLiteral("select p.codigo_pais"),
            QStringLiteral("  from korva_fis.empresa e, korva_fis.pais p"),
            QStringLiteral(" where p.id_pais = e.id_pais"),
            QStringLiteral("   and e.codigo_empresa = :codigo_empresa")};
}

// A deduction setting that is null comes back as 0, so a company that exists gives four usable
// numbers. An unknown company gives no row, which is a different result from four zeros.
QStringList deducoesEmpresa() {
    return {QStringLiteral("select nvl(deduz_icms_pis,0) deduz_icms_pis,"),
            QStringLiteral("       nvl(deduz_icms_cofins,0) deduz_icms_cofins,"),
            QStringLiteral("       nvl(deduz_fecp_base_cofins,0) deduz_fecp_base_cofins,"),
            QStringLiteral("       nvl(deduz_fecp_base_pis,0) deduz_fecp_base_pis"),
            QStringLiteral("  from korva_fis.empresa"),
            QStringLiteral(" where codigo_empresa = :codigo_empresa")};
}

// Returns the code it was given only if that operation nature also has operacao 'S' and
// tipo_natureza 'DE'. An empty result can therefore mean an existing code of another kind, not
// just an unknown one. The parameter is called CODIGO_NP, unlike the column.
QStringList naturezaDief() {
    return {QStringLiteral("select codigo_natureza_operacao"),
            QStringLiteral("  from korva_mat.natureza_operacao"),
            QStringLiteral(" where operacao = 'S'"), QStringLiteral("   and tipo_natureza = 'DE'"),
            QStringLiteral("   and codigo_natureza_operacao = :CODIGO_NP")};
}

// Fetches the description together with the columns that classify the situation, so one lookup by
// code is enough to show it and to judge it.
QStringList situacaoTributaria() {
    return {QStringLiteral("select descricao, codigo_tipo_reducao, codigo_tipo_tributacao,"),
            QStringLiteral("       substituicao_tributaria, diferimento, tributacao_monofasica"),
            QStringLiteral("  from korva_fis.situacao_tributaria"),
            QStringLiteral(" where codigo_situacao_tributaria = :codigo_situacao_tributaria")};
}

// The second column is shaped with UPPER and TRIM exactly as regiaoUf compares it, so a code
// picked from this search can be passed there unchanged. ORDER BY 2 sorts by that second column,
// the code.
QString pesquisaDestino() {
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", UPPER(TRIM(CODIGO_REGIAO_UF)) \"Região "
                          "UF\" FROM KORVA_FIS.REGIAO_UF ORDER BY 2");
}

// Offers only active categories. The report does not test ATIVA, so an item whose category was
// switched off later is still printed, although the category can no longer be picked here.
QString pesquisaCategoria() {
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", SEQUENCIAL_CATEGORIA_PEDIDO \"Categoria "
                          "Pedido\" FROM KORVA_VEN.CATEGORIA_PEDIDO WHERE ATIVA = 1 ORDER BY 2");
}

// Lists the operation natures without any filter, so it also offers codes that naturezaDief would
// not return.
QString pesquisaNatureza() {
    return QStringLiteral("SELECT NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Natureza "
                          "Operação\" FROM KORVA_MAT.NATUREZA_OPERACAO ORDER BY 2");
}

QString pesquisaSituacao() {
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Situação "
                          "Tributária\" FROM KORVA_FIS.SITUACAO_TRIBUTARIA ORDER BY 2");
}

// Offers the values per litre that are valid today. A missing start or end is replaced by the
// current date, which leaves that side open: a row starting on 1 March with no end matches on 10
// March and on later days. TRUNC drops the time of day, so the first and the last day both count
// in full. The grouping shows a value once even when several rows hold it.
QString pesquisaMonofasico() {
    return QStringLiteral("SELECT ADREM_ICMS \"Valor ad rem ICMS por litro\" FROM "
                          "KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC"
                          " WHERE TRUNC(SYSDATE) BETWEEN TRUNC(NVL(INICIO_VIGENCIA, SYSDATE))"
                          " AND TRUNC(NVL(FIM_VIGENCIA, SYSDATE)) AND UNIDADE_TRIBUTAVEL = 'L'"
                          " GROUP BY ADREM_ICMS ORDER BY ADREM_ICMS");
}

// Finds an account by its number, either in the given company itself or in a company that lists
// the given one as its branch in filial. The same number can exist in both, so more than one row
// may come back; the final order by makes their sequence repeatable.
QStringList contaContabil() {
    // The inner select counts the cost objects linked to the account and names one only when there
    // is no choice to make. With one link the count is 1 and its code is returned; with none or
    // with three, the code is null. The (+) keeps the account in the result when that code is
    // null, with an empty description.
    return {
        QStringLiteral("select /*PRG# 5998*/ x.conta, x.possui_centro_custo,"),
        QStringLiteral("       x.possui_objeto_custo, x.codigo_objeto_custo,"),
        QStringLiteral("       x.codigo_conta_contabil, oc.descricao"),
        QStringLiteral(
            "  from (select cc.conta, cc.possui_centro_custo, cc.codigo_conta_contabil,"),
        QStringLiteral("               (select count(*)"),
        QStringLiteral("                  from korva_fis.conta_contabil_objeto_custo co"),
        QStringLiteral(
            "                 where co.codigo_conta_contabil = cc.codigo_conta_contabil)"),
        QStringLiteral("                 possui_objeto_custo,"),
        QStringLiteral("               (select decode(count(*), 1, max(co.codigo_objeto_custo), "
                       "null)"),
        QStringLiteral("                  from korva_fis.conta_contabil_objeto_custo co"),
        QStringLiteral(
            "                 where co.codigo_conta_contabil = cc.codigo_conta_contabil)"),
        QStringLiteral("                 codigo_objeto_custo"),
        QStringLiteral("          from korva_fis.conta_contabil cc"),
        QStringLiteral("         where cc.conta = :conta"),
        QStringLiteral("           and (cc.codigo_empresa = :codigo_empresa"),
        QStringLiteral("                or cc.codigo_empresa in (select f.codigo_empresa"),
        QStringLiteral("                                           from korva_fis.filial f"),
        QStringLiteral("                                          where f.codigo_empresa_filial = "
                       ":codigo_empresa))) x,"),
        QStringLiteral("       korva_ger.objeto_custo oc"),
        QStringLiteral(" where oc.codigo_objeto_custo(+) = x.codigo_objeto_custo"),
        QStringLiteral(" order by x.codigo_conta_contabil"),
    };
}

// Returns a row only if the cost object is active and is linked to this very account. An empty
// result covers an unknown object, an inactive one and one linked only to other accounts.
QStringList objetoCustoDaConta() {
    return {QStringLiteral("select /*PRG# 4049*/ o.codigo_objeto_custo"),
            QStringLiteral("  from korva_ger.objeto_custo o,"),
            QStringLiteral("       korva_fis.conta_contabil_objeto_custo c"),
            QStringLiteral(" where o.ativo = 1"),
            QStringLiteral("   and o.codigo_objeto_custo = :objeto_custo"),
            QStringLiteral("   and c.codigo_objeto_custo = o.codigo_objeto_custo"),
            QStringLiteral("   and c.codigo_conta_contabil = :codigo_conta_contabil")};
}

// Applies the same company rule as contaContabil but is stricter: the account must also be active,
// visible to the financial side and without child accounts. An account found by contaContabil can
// therefore still be refused here, and an empty result does not say which condition failed.
QStringList contaPresumidoValida() {
    return {QStringLiteral("select /*PRG# 4049*/ cc.codigo_conta_contabil"),
            QStringLiteral("  from korva_fis.conta_contabil cc"),
            QStringLiteral(" where cc.ativa = 1"),
            QStringLiteral("   and cc.visivel_financeiro = 1"),
            QStringLiteral("   and (cc.codigo_empresa = :codigo_empresa"),
            QStringLiteral("        or cc.codigo_empresa in (select f.codigo_empresa"),
            QStringLiteral("                                   from korva_fis.filial f"),
            QStringLiteral("                                  where f.codigo_empresa_filial = "
                           ":codigo_empresa))"),
            QStringLiteral("   and korva_fis.pkg_conta_contabil.possui_filhos("
                           "cc.codigo_conta_contabil) = 0"),
            QStringLiteral("   and cc.conta = :conta")};
}

} // namespace icms::sql
