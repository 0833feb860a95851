#pragma once

#include <QString>
#include <QStringList>

namespace db {
class UpdateSql;
}

// The statements of an item's fiscal benefits, as the host database knows them.
namespace icms::beneficio::sql {

// Qr_BeneficioFiscal: the benefits of one item (:sequencial_item_grupo_icms) with their
// descriptions; a benefit whose kind the host does not know is not listed.
QStringList lista();
// Upd_BeneficioFiscal.
void fillUpdate(db::UpdateSql& update);

// The benefit kinds of the drop-down list, by code.
QStringList tipos();
// Stored benefits of the item (:sequencial_item_grupo_icms) of the kind (:beneficio_fiscal),
// other than the row :id_grupo_icms_beneficio_fiscal; for "CP" also of the company and state
// (:codigo_empresa, :uf).
QStringList contaMesmoTipo();
QStringList contaMesmoTipoEmpresaUf();
// The formula of a kind and state (:beneficio_fiscal, :uf).
QStringList formula();
// The distinct earlier observations of the kind (:beneficio_fiscal), other than those of the
// row :id_grupo_icms_beneficio_fiscal.
QStringList observacoesAnteriores();

// One row by its key, for the lookups of the editor.
QStringList empresa();         // :codigo_empresa
QStringList especie();         // :codigo_especie
QStringList fornecedor();      // :codigo_fornecedor
QStringList historico();       // :id_historico_icms
QStringList contaFinanceiro(); // :conta
QStringList objetoCusto();     // :codigo_objeto_custo
QStringList tipoBeneficio();   // :codigo_beneficio_fiscal

// The searches of the editor (the company code of the account search written in).
QString pesquisaEmpresas();
QString pesquisaEspecies();
QString pesquisaFornecedores();
QString pesquisaContas(qint64 empresa);
QString pesquisaObjetosCusto();
QString pesquisaObjetosCustoDaConta(qint64 contaContabil);
QString pesquisaHistoricos();
// The substitution fields of a kind (the code written in as a literal).
QString pesquisaVariaveis(const QString& beneficio);

} // namespace icms::beneficio::sql
