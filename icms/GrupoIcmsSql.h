#pragma once

#include <QStringList>

namespace db {
class UpdateSql;
}

// The statements of the ICMS group screens, as the host database knows them.
namespace icms::sql {

// Q_Grupo_Icms and Upd_Grupo_Icms.
QStringList grupoIcms();
void fillGrupoIcmsUpdate(db::UpdateSql& update);
// The stored group being altered, locked for the save, to see whether another user changed it.
QStringList travaGrupo();

// Another group already has the code (:codigo_grupo_icms). The second form leaves the group
// being changed (:sequencial_grupo_icms) out.
QStringList codigoGrupoExiste();
QStringList codigoGrupoExisteEmOutro();

// Q_Item_Grupo_Icms: the items of one group (:sequencial_grupo_icms).
QStringList itensGrupo();
// The direct delete of one item (:sequencial_item_grupo_icms).
QStringList excluiItem();
// The deletes of an item's aggregated taxes, price-list products and fiscal benefits
// (:sequencial_item_grupo_icms), run before the item's own.
QList<QStringList> excluiFilhosItem();

// The check report: Q_Relatorio (:SEQUENCIAL_GRUPO_ICMS) and Q_R_ImpostosAgregados
// (:sequencial_item_grupo_icms).
QStringList relatorio();
QStringList impostosAgregados();
// The items of a group that the report leaves out: their order category or tax situation is no
// longer in its table (:sequencial_grupo_icms).
QStringList itensForaDoRelatorio();

// The item editor's lookups.
QStringList regiaoUf();           // DESCRICAO of the region (:destino, trimmed upper-case code)
QStringList paisEmpresa();        // CODIGO_PAIS of the company's country (:codigo_empresa)
QStringList deducoesEmpresa();    // the company's four PIS/COFINS deduction settings
QStringList naturezaDief();       // outgoing nature of type 'DE' (:CODIGO_NP)
QStringList situacaoTributaria(); // the tax situation's flags (:codigo_situacao_tributaria)

// The searches of the item editor's header and of the monophasic value.
QString pesquisaDestino();
QString pesquisaCategoria();
QString pesquisaNatureza();
QString pesquisaSituacao();
QString pesquisaMonofasico();

// Q_ContaContabil: the retention account (:conta) of the company or its branches
// (:codigo_empresa), with its cost-centre flag and cost objects.
QStringList contaContabil();
// An active cost object linked to the account (:objeto_custo, :codigo_conta_contabil).
QStringList objetoCustoDaConta();
// A visible leaf account of the company or its branches (:conta, :codigo_empresa).
QStringList contaPresumidoValida();

} // namespace icms::sql
