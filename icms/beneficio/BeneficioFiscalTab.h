#pragma once

#include "icms/item/ItemEditorUnit.h"

#include <QObject>
#include <memory>

class TF_Grupo_Icms_Item;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace fw {
class SpeedButton;
}
namespace ui {
class DBGrid;
}

// The item editor's "Benefício Fiscal" tab: the item's benefits (Qr_BeneficioFiscal, written
// at once through Upd_BeneficioFiscal) and the buttons that add, change or delete one in the
// benefit editor.
namespace icms::beneficio {

class BeneficioFiscalTab : public QObject, public icms::item::Unit {
    Q_OBJECT
public:
    void build(TF_Grupo_Icms_Item& editor) override;
    void plan(TF_Grupo_Icms_Item& editor, icms::item::ShowPlan& plan) override;

    // Reads the item's benefits again.
    void reabre();
    void Spb_AdicionarBeneficioFiscalClick();
    void Spb_AtualizaBeneficioFiscalClick();
    void Spb_ExcluirBeneficioFiscalClick();

    db::Query* Qr_BeneficioFiscal = nullptr;
    db::DataSource* DS_BeneficioFiscal = nullptr;
    db::UpdateSql* Upd_BeneficioFiscal = nullptr;
    ui::DBGrid* GridBeneficioFiscal = nullptr;
    fw::SpeedButton* Spb_AdicionarBeneficioFiscal = nullptr;
    fw::SpeedButton* Spb_AtualizaBeneficioFiscal = nullptr;
    fw::SpeedButton* Spb_ExcluirBeneficioFiscal = nullptr;

private:
    void createQuery();
    void buildPage();
    void enableButtons();
    void afterInsert();
    void beforePost();
    qint64 itemKey() const;

    TF_Grupo_Icms_Item* editor_ = nullptr;
};

// The unit as the item editor's list of units makes it.
std::unique_ptr<icms::item::Unit> makeBeneficioFiscalTab();

} // namespace icms::beneficio
