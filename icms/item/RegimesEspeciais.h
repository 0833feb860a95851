#pragma once

#include "icms/item/ItemEditorUnit.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <vector>

class QGroupBox;
class QLabel;
class QWidget;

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
class DBRadioGroup;
class DBText;
} // namespace ui

namespace icms::item {

// The special-regime tabs of the item editor: anticipated tax substitution, DIEF, DIFAL,
// Simples Nacional, final consumer and Fundersul. The three regimes that have no tab on the
// screen keep their columns in the item record and need nothing here. The unit is a child of
// the editor named "RegimesEspeciais", so tests and the other units find it by name.
class RegimesEspeciais : public QObject, public Unit {
    Q_OBJECT
public:
    RegimesEspeciais();
    ~RegimesEspeciais() override;

    void build(TF_Grupo_Icms_Item& editor) override;
    void plan(TF_Grupo_Icms_Item& editor, ShowPlan& plan) override;

    // "Substituição Tributária Antecipada ".
    ui::DBEdit* DBEdit19 = nullptr; // IVA
    ui::DBEdit* DBEdit20 = nullptr; // ICMS_INTERNO_DESTINO
    ui::DBEdit* DBEdit21 = nullptr; // ICMS_OPERACAO
    ui::DBEdit* DBEdtReducaoSTAntecipado = nullptr;
    ui::DBCheckBox* DBCheckBox2 = nullptr; // GERAR_TITULO_PAGAR_ICMSST_ANT
    ui::DBRadioGroup* rdgTipoDocumento = nullptr;
    ui::DBEdit* DBEdit_CODIGO_DAE = nullptr;

    // "DIEF".
    db::Query* Q_DiefCom = nullptr;
    db::Query* Q_DiefSem = nullptr;
    ui::DBLookupComboBox* cbOperacaoStDief = nullptr;
    ui::DBLookupComboBox* cbOperacaoStDiefSem = nullptr;

    // "DIFAL".
    ui::DBEdit* dbeAliquotaInternaDestino = nullptr;
    ui::DBEdit* dbeAliquotaInternaReducao = nullptr;
    ui::DBRadioGroup* rdgAliqFundoPobreza = nullptr;
    QLabel* lblAliquotaFundoPobreza = nullptr;
    ui::DBEdit* dbeAliquotaFundoPobreza = nullptr;
    QLabel* lblPercentualFundoPobreza = nullptr;
    ui::DBRadioGroup* rdgFormaDifalConsumidorFinal = nullptr;
    ui::DBRadioGroup* rdgFormaDifalNaoContribuinte = nullptr;

    // "Simples Nacional".
    ui::DBCheckBox* ckbPossuiExcecaoSimplesNacional = nullptr;
    ui::DBEdit* edtCSTSimplesNacional = nullptr;
    fw::SpeedButton* btnCSTSimplesNacional = nullptr;
    ui::DBText* lblDescricaoCSTSimplesNacional = nullptr;
    ui::DBEdit* edtAliquotaSimplesNacional = nullptr;
    ui::DBEdit* edtReducaoSimplesNacional = nullptr;
    ui::DBMemo* mmoObservacaoSimplesNacional = nullptr;
    ui::DBEdit* edtIcmsDiferidoSimplesNacional = nullptr;
    ui::DBEdit* edtRetencaoSimplesNacional = nullptr;
    ui::DBEdit* edtPresumidoSimplesNacional = nullptr;
    QGroupBox* pnlSubstituicaoSSN = nullptr;
    ui::DBEdit* edtMargemLucroSSN = nullptr;
    ui::DBEdit* edtReducaoSubstituicaoSSN = nullptr;
    ui::DBEdit* edtAnulacaoProporcionalSSN = nullptr;
    ui::DBEdit* edtIcmsInternoSSN = nullptr;
    ui::DBCheckBox* cxCalculaICMSRetidoSSN = nullptr;

    // "Consumidor Final".
    ui::DBEdit* edt_CST_CONSUMIDOR_FINAL = nullptr;
    fw::SpeedButton* btn_CST_CONSUMIDOR_FINAL = nullptr;
    ui::DBText* lblDescricaoCSTConsumidorFinal = nullptr;
    ui::DBEdit* edtAliquotaConsumidorFinal = nullptr;
    ui::DBEdit* edtReducaoConsumidorFinal = nullptr;
    ui::DBMemo* mmoObservacaoConsumidorFinal = nullptr;
    ui::DBEdit* edtIcmsDiferidoConsumidorFinal = nullptr;
    QGroupBox* pnlSubstituicaoSSC = nullptr;
    ui::DBEdit* edtMargemLucroSSC = nullptr;
    ui::DBEdit* edtReducaoSubstituicaoSSC = nullptr;
    ui::DBEdit* edtAnulacaoProporcionalSSC = nullptr;
    ui::DBEdit* edtIcmsInternoSSC = nullptr;
    ui::DBCheckBox* cxCalculaICMSRetidoSSC = nullptr;

    // "Fundersul".
    ui::DBEdit* DBE_Aliquota = nullptr;
    ui::DBCheckBox* DBCHK_GeraTituloPagar = nullptr;
    // One code field of the tab: its edit, search button and description label.
    struct CodigoFundersul;
    const std::vector<CodigoFundersul>& codigosFundersul() const { return fundersul_; }

    // Operations.
    void controleCodigoDae();
    void rdgAliqFundoPobrezaClick();
    void DBEdit20Exit();
    void HabilitaSimplesNacional(bool enable);
    void ckbPossuiExcecaoSimplesNacionalClick();
    void edtCSTSimplesNacionalExit();
    void edtRetencaoSimplesNacionalExit();
    void consumidorFinalAtivado();
    void edt_CST_CONSUMIDOR_FINALExit();
    void HabilitaFundersul(bool status, const QColor& colour, bool clear);
    void DBCHK_GeraTituloPagarClick();
    void TBS_FundersulShow();
    void ForcaOnExit();
    void DBE_AliquotaExit();
    void fundersulExit(const CodigoFundersul& codigo);
    void fundersulPesquisa(const CodigoFundersul& codigo);

private:
    void buildSubstituicaoAntecipada();
    void buildDief();
    void buildDifal();
    void buildSimplesNacional();
    void buildConsumidorFinal();
    void buildFundersul();
    void connectHandlers();
    // The enabling the situation of a tab's own tax-substitution panel gives it.
    void controlePainelSubstituicao(QGroupBox* panel, const std::vector<ui::DBEdit*>& fields,
                                    ui::DBCheckBox* retido, qint64 substituicao,
                                    const QString& cst);
    void diferimento(const QString& cst, ui::DBEdit* field);

    db::Query& item() const;
    bool editando() const;
    QVariant column(const char* name) const;
    void setColumn(const char* name, const QVariant& value);

    TF_Grupo_Icms_Item* editor_ = nullptr;
    db::DataSource* source_ = nullptr;
    std::vector<CodigoFundersul> fundersul_;
};

struct RegimesEspeciais::CodigoFundersul {
    ui::DBEdit* edit;
    fw::SpeedButton* button;
    QLabel* label;
    const char* column;
    bool writtenAsText;
    QStringList lookupSql; // :codigo -> description
    QString (*searchSql)();
    QString notFound;
    bool warning; // a warning box that refocuses and empties the label; else an error box
    int resultField;
};

// The unit of the editor, or null when it has none.
RegimesEspeciais* regimesEspeciais(const TF_Grupo_Icms_Item& editor);

} // namespace icms::item
