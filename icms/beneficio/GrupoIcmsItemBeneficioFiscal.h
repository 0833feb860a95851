#pragma once

#include "framework/RecordEditor.h"

#include <QPointer>
#include <functional>

class QLabel;
class TF_Grupo_Icms_Item;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace fw {
class SpeedButton;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBText;
} // namespace ui

// "Detalhes Benefício Fiscal": one fiscal benefit of an ICMS item, edited on the item editor's
// benefit list (Qr_BeneficioFiscal). The panels shown follow the kind: the presumed credit
// ("CP") and the other kinds show company, rate, decree and retention; "ID" shows the
// resolution panel instead. The assessment and EFD panel is always there.
class TF_Grupo_Icms_Item_BeneficioFiscal : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Icms_Item_BeneficioFiscal(TF_Grupo_Icms_Item& item, db::DataSource* benefits);

    static constexpr int kAlturaCompleta = 638;
    static constexpr int kAlturaResolucao = 400;

    int V_PlanoContasUnificado = 0;
    int V_PossuiObjetoCusto = 0;
    qint64 V_CodigoContaContabil = 0;

    db::Query* Qr_TipoBeneficio = nullptr;
    db::DataSource* DS_TipoBeneficio = nullptr;

    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    QWidget* Pnl_Empresa = nullptr;
    ui::DBEdit* Edit_CodigoEmpresa = nullptr;
    fw::SpeedButton* SpB_Empresa = nullptr;
    ui::DBText* DBTextRazaoSocial = nullptr;
    ui::DBText* DBTextUF = nullptr;
    QWidget* Pnl_Aliquota = nullptr;
    ui::DBEdit* DBEditAliquota = nullptr;
    QWidget* Pnl_Descreto = nullptr;
    ui::DBEdit* DBEditDecreto = nullptr;
    ui::DBEdit* DBEditAliquotaCusto = nullptr;
    ui::DBMemo* DBMemoFormula = nullptr;
    QWidget* Pnl_PossuiResolucao = nullptr;
    ui::DBEdit* DBEditReducao = nullptr;
    ui::DBEdit* DBEditAliquotaBeneficio = nullptr;
    ui::DBCheckBox* DBCheckBoxResolucao = nullptr;
    QWidget* Pnl_GeraTitulo = nullptr;
    ui::DBCheckBox* DBCheckBox1 = nullptr;
    ui::DBEdit* DBEdit17 = nullptr; // Alíquota Retenção
    ui::DBEdit* DBEditEmpresaLocal = nullptr;
    fw::SpeedButton* B_EmpresaLocal = nullptr;
    ui::DBEdit* DBEditEspecie = nullptr;
    fw::SpeedButton* B_Especie = nullptr;
    ui::DBEdit* DBEditFornecedor = nullptr;
    fw::SpeedButton* B_Fornecedor = nullptr;
    ui::DBEdit* DBEditConta = nullptr;
    fw::SpeedButton* B_ContaContabil = nullptr;
    ui::DBEdit* DBEditObjetoCusto = nullptr;
    fw::SpeedButton* B_Objeto_Custo = nullptr;
    QWidget* Pnl_ApuracaoEFD = nullptr;
    ui::DBEdit* DBEditCodigoAjuste = nullptr;
    ui::DBEdit* DBEdit2 = nullptr; // Histórico
    fw::SpeedButton* B_HistoricoEFD = nullptr;
    ui::DBText* DBTextHistorico = nullptr;
    ui::DBEdit* DBEditCodigoAjusteApuracao = nullptr;
    ui::DBMemo* DBMemoObservacao = nullptr;
    fw::SpeedButton* B_AdicionaVariavelDados = nullptr;
    fw::SpeedButton* B_SubstituirVariavelDados = nullptr;

    TF_Grupo_Icms_Item& item() const { return item_; }

    void AjustaPaineis(const QString& tipo);
    void HabilitaRetencao(bool enable);
    void VerificaContaContabil(const QVariant& conta);
    QString BuscaFormulaBeneficio(const QString& tipo, const QString& uf);

    // Handlers.
    void DBLookupComboBox1CloseUp();
    void Edit_CodigoEmpresaExit();
    void DBCheckBox1Click();
    void DBCheckBoxResolucaoClick();
    void DBEdit17Exit();
    void DBEditEmpresaLocalExit();
    void DBEditEspecieExit();
    void DBEditFornecedorExit();
    void DBEditContaExit();
    void DBEditObjetoCustoExit();
    void DBEdit2Exit();
    void B_AdicionaVariavelDadosClick();
    void B_SubstituirVariavelDadosClick();
    // The text the benefit list shows for the chosen kind.
    QString textoTipo() const;

protected:
    void FormShow(QObject* sender) override;

private:
    struct Pesquisa;
    void buildLayout();
    void connectHandlers();
    void pesquisa(const Pesquisa& p);
    bool editando() const;
    void poe(const char* column, const QVariant& value);
    QVariant valor(const char* column) const;
    // A lookup that found nothing: the message, the description cleared, the focus, abort.
    [[noreturn]] void naoCadastrado(const char* message, QWidget* field,
                                    std::initializer_list<const char*> cleared);
    void habilitaObjetoCusto(bool enable);

    TF_Grupo_Icms_Item& item_;
};
