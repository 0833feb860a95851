#pragma once

#include "framework/BaseForms.h"

#include <QVariant>

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBGrid;
}

// "Detalhes Benefício Fiscal Observações Anteriores": the observations other benefits of the
// same kind already carry, one of which the user may take over whole.
class TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais(QWidget* parent);

    db::Query* Qr_Observacoes = nullptr;
    db::DataSource* DS_Observacoes = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    fw::SpeedButton* B_Retornar = nullptr;

    // The observation chosen by "&Retornar...", Null while none was.
    QVariant escolhida;

    void B_RetornarClick();
};

namespace icms::beneficio {

// Shows the dialog over the observations of the kind other than those of the benefit `id`;
// the chosen observation, or Null.
QVariant escolheObservacaoAnterior(QWidget* parent, const QString& tipo, qint64 id);

} // namespace icms::beneficio
