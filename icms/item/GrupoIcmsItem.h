#pragma once

#include "framework/RecordEditor.h"
#include "icms/item/ItemEditorUnit.h"
#include "icms/validation/ItemValidacao.h"

#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QTabWidget;
class TF_Grupo_Icms_Detalhe;

namespace db {
class Query;
}
namespace fw {
class SpeedButton;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
} // namespace ui

// "Item Grupo Icms ": one item of an ICMS group (one rule per destination, order category,
// nature of operation and tax situation). Every data control is bound to the group editor's
// item list (DS_Item_Grupo_Icms); the editor has no row of its own. The window holds the header
// with the key fields and the rate, the Suframa and observation panels and the tab area; the
// rules of the tax situation, the reductions and the "Geral" tab live here, the special tabs
// in their own units.
class TF_Grupo_Icms_Item : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms_Item(TF_Grupo_Icms_Detalhe* owner);
    ~TF_Grupo_Icms_Item() override;

    // Read at every show (1 = on).
    int UTILIZA_FUNDERSUL = 0;

    // Header.
    QWidget* Panel1 = nullptr;
    ui::DBEdit* DBEdit4 = nullptr; // Destino
    fw::SpeedButton* b_destino = nullptr;
    ui::DBText* DBTextDestino = nullptr;
    ui::DBEdit* DBEdit1 = nullptr; // Categoria Pedido
    fw::SpeedButton* b_categoria = nullptr;
    ui::DBText* DBTextCategoria = nullptr;
    ui::DBEdit* DBEdit2 = nullptr; // Natureza Operação
    fw::SpeedButton* B_Pesquisa = nullptr;
    ui::DBText* DBTextNatureza = nullptr;
    QLabel* Label7 = nullptr; // "Situação Tributária" / "Rubro"
    ui::DBEdit* DBEdit3 = nullptr;
    fw::SpeedButton* b_tributaria = nullptr;
    ui::DBText* DBTextSituacao = nullptr;
    QLabel* lblAliquota = nullptr;
    ui::DBEdit* DBEdit5 = nullptr; // ALIQUOTA
    fw::SpeedButton* SpB_TributacaoMonofasica = nullptr;
    QLabel* lblUnidadeAliquota = nullptr; // "%" / "Por Litro"
    QLabel* lblInciso = nullptr;
    ui::DBEdit* DBEditInciso = nullptr;

    // Suframa and observation panels.
    QWidget* pnlSuframa = nullptr;
    ui::DBEdit* DBEdit11 = nullptr;
    QWidget* pnlObservacao = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    ui::DBCheckBox* AdrockDBCheckBox1 = nullptr; // Gera Comissão
    ui::DBCheckBox* AdrockDBCheckBox2 = nullptr; // Gera Contas a Receber
    ui::DBCheckBox* AdrockDBCheckBox3 = nullptr; // Gera Saida do Estoque

    // Tab area.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Geral"
    QWidget* tsImpostosAgregados = nullptr;
    QWidget* TabSheet2 = nullptr; // "Substituição Tributária Antecipada "
    QWidget* tsDifal = nullptr;
    QWidget* tsSimplesNacional = nullptr;
    QWidget* tsConsumidorFinal = nullptr;
    QWidget* TBS_Fundersul = nullptr;
    QWidget* tsDief = nullptr;
    QWidget* tsPauta = nullptr;
    QWidget* tsBeneficioFiscal = nullptr;
    QWidget* tsCreditoPresumidoMS = nullptr;
    QWidget* tsCreditoPresumidoMT = nullptr;
    QWidget* tsBeneficioFiscalIcms = nullptr;

    // "Geral".
    QLabel* lblReducao = nullptr;
    ui::DBEdit* DBEdit6 = nullptr;               // REDUCAO
    ui::DBCheckBox* AdrockDBCheckBox4 = nullptr; // Regime RCMS - Decreto 49113
    QGroupBox* gbSubstituicaoTributaria = nullptr;
    ui::DBEdit* DBEdit7 = nullptr;  // MARGEM_LUCRO
    ui::DBEdit* DBEdit8 = nullptr;  // REDUCAO_SUBSTITUICAO
    ui::DBEdit* DBEdit9 = nullptr;  // ANULACAO_PROPORCIONAL
    ui::DBEdit* DBEdit10 = nullptr; // ICMS_INTERNO
    ui::DBCheckBox* cxCalculaICMSRetido = nullptr;
    ui::DBCheckBox* dbcheckDescontaIcmsIsento = nullptr;
    ui::DBEdit* DBEdit22 = nullptr;        // ALIQUOTA_DESCONTO_ICMS_ISENTO
    ui::DBCheckBox* DBCheckBox3 = nullptr; // AGREGAR_IPI_ICMS
    ui::DBEdit* dbIcmsDiferidoGeral = nullptr;
    ui::DBEdit* dbeFundeinfra = nullptr;
    QLabel* lblMotivoReducao = nullptr;
    ui::DBRadioGroup* RdG_MotivoReducao = nullptr;
    QLabel* lblAdRemRetido = nullptr;
    ui::DBEdit* Edt_AliquotaIcmsRetido = nullptr;
    QLabel* lblAdRemRetidoUnidade = nullptr;
    ui::DBEdit* Edt_AliquotaIcmsRetencao = nullptr; // never shown
    QLabel* lblPercentualDestino = nullptr;
    ui::DBEdit* Edt_AliquotaDestino = nullptr;
    QLabel* lblPercentualDestinoUnidade = nullptr;
    ui::DBCheckBox* DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS = nullptr;
    ui::DBCheckBox* DBCB_DEDUZ_ICMS_BASE_PIS = nullptr;
    ui::DBCheckBox* DBCB_DEDUZ_ICMS_BASE_COFINS = nullptr;
    ui::DBCheckBox* DBCB_DEDUZ_FECP_BASE_PIS = nullptr;
    ui::DBCheckBox* DBCB_DEDUZ_FECP_BASE_COFINS = nullptr;

    // The retention account query, re-read by verifica_conta_contabil.
    db::Query* Q_ContaContabil = nullptr;

    TF_Grupo_Icms_Detalhe* grupo() const { return owner_; }
    // The item list whose current row is edited.
    db::Query& item() const;
    bool emAlteracao() const;
    bool emInsercao() const;

    // Operations the other windows and the checks use.
    void verificarRed();
    void validaReducao();
    void controleSubstituicaoTributaria(int flag, const QString& cst);
    void controleAdRem(const QString& cst);
    void usaDifal();
    bool usaDief(double codigo);
    icms::validacao::ContaContabil verifica_conta_contabil(const QVariant& conta);
    // What the checks before the post ask of this window.
    icms::validacao::ItemEditor& validacao();

    // Handlers.
    void DBEdit4Exit();
    void DBEdit1Exit();
    void DBEdit2Exit();
    void DBEdit3Exit();
    void DBEdit6Exit();
    void SpB_TributacaoMonofasicaClick();
    void dbcheckDescontaIcmsIsentoClick();
    void DBCB_POSSUI_EXCECAO_BASE_PIS_COFINSClick();
    void pr_HabilitaExcecaoBaseCalculoPisCofins();
    void PageControl1Change();
    void B_NovoClick() override;

    // Shows or hides a page's tab header.
    void mostraAba(QWidget* page, bool visible);
    // What activating a page does, for the pages whose units have such a rule.
    void whenPageActivated(QWidget* page, std::function<void()> action);

    // The window's units and show plan (for the curious).
    const icms::item::ShowPlan& showPlan() const { return plan_; }

    // The four header lookups.
    struct HeaderLookup;

protected:
    void FormShow(QObject* sender) override;
    // Unlike the other record editors, this one never locks itself for a user who may not
    // alter.
    void FormActivate() override {}

private:
    void buildHeader();
    void buildPanels();
    void buildTabs();
    void buildGeral();
    void connectHandlers();
    void planShow();

    void pesquisa(const HeaderLookup& lookup);
    void setColumn(const char* column, const QVariant& value);
    QVariant column(const char* column) const;
    QString situacao() const;

    TF_Grupo_Icms_Detalhe* owner_;
    std::vector<HeaderLookup> lookups_;
    std::vector<std::unique_ptr<icms::item::Unit>> units_;
    icms::item::ShowPlan plan_;
    QMap<QWidget*, std::function<void()>> pageActions_;
    // The sender of the show handler running now (the window, or "Novo").
    QObject* showSender_ = nullptr;
    std::unique_ptr<icms::validacao::ItemEditor> validacao_;
};
