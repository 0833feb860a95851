#pragma once

#include "framework/RecordEditor.h"
#include "icms/item/ItemEditorUnit.h"

#include <QObject>

class QPushButton;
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
class DBEdit;
class DBGrid;
class DBMemo;
class DBText;
} // namespace ui

// "Detalhes Impostos Agregados": one aggregated tax of an item (its type, rate, place in the
// item's sequence and the two formulas). It edits the current row of the item editor's tax
// list; only holders of the KORVA_ADMIN role may change the formulas.
class TF_Grupo_Icms_Item_Imposto : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms_Item_Imposto(TF_Grupo_Icms_Item* owner, db::DataSource* source);

    ui::DBEdit* DBEdit1 = nullptr; // CODIGO_TIPO_IMPOSTO
    fw::SpeedButton* b_tipo_imposto = nullptr;
    ui::DBText* DBTextTipoImposto = nullptr;
    ui::DBEdit* DBEdit2 = nullptr; // ALIQUOTA
    ui::DBEdit* DBEdit3 = nullptr; // ORDEM
    ui::DBMemo* DBFormula = nullptr;
    ui::DBMemo* DBFormulaDevolucao = nullptr;

    void DBEdit1Exit();
    void b_tipo_impostoClick();

    using TF_DetailGrid2::ExcluiRegistro;

protected:
    void FormShow(QObject* sender) override;
};

namespace icms::item {

// The tab "Impostos Agregados": the item's list of aggregated taxes with its statements, the
// three buttons and the tax editor.
class ImpostosAgregados : public QObject, public Unit {
    Q_OBJECT
public:
    ImpostosAgregados();
    ~ImpostosAgregados() override;

    void build(TF_Grupo_Icms_Item& editor) override;
    void plan(TF_Grupo_Icms_Item& editor, ShowPlan& plan) override;

    db::Query* Q_Imposto = nullptr;
    db::DataSource* DS_Imposto = nullptr;
    db::UpdateSql* Upd_Imposto = nullptr;
    ui::DBGrid* grdImpostos = nullptr;
    QPushButton* b_adiciona = nullptr;
    QPushButton* b_modifica = nullptr;
    QPushButton* b_exclui = nullptr;
    TF_Grupo_Icms_Item_Imposto* F_Grupo_Icms_Item_Imposto = nullptr;

    void ReabreImpostos();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void Q_ImpostoAfterInsert();
    void Q_ImpostoBeforePost();

private:
    TF_Grupo_Icms_Item* editor_ = nullptr;
};

ImpostosAgregados* impostosAgregados(const TF_Grupo_Icms_Item& editor);

// A child row needs the item's key, so an item not stored yet is saved before its first
// child row is added.
void gravaItemNovo(TF_Grupo_Icms_Item& editor);

} // namespace icms::item
