#pragma once

#include "framework/RecordEditor.h"
#include "icms/item/ItemEditorUnit.h"

#include <QObject>

class QPushButton;
class QWidget;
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
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBText;
} // namespace ui

// "Detalhes Produtos que não incide sobre a Pauta": adds one product of the item's ICMS group
// to the item's products that the fiscal price list does not apply to.
class TF_GrupoIcmsItemProdutoPauta : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_GrupoIcmsItemProdutoPauta(TF_Grupo_Icms_Item* owner, db::DataSource* source);

    ui::DBEdit* edtProduto = nullptr;
    fw::SpeedButton* btnProduto = nullptr;
    ui::DBText* DBTextProduto = nullptr;

    void edtProdutoChange();
    void btnProdutoClick();

private:
    TF_Grupo_Icms_Item* item_;
};

namespace icms::item {

// The tab "Pauta": the two price-list switches of the item and its list of products outside
// the price list, with the product editor.
class ProdutosPauta : public QObject, public Unit {
    Q_OBJECT
public:
    ProdutosPauta();
    ~ProdutosPauta() override;

    void build(TF_Grupo_Icms_Item& editor) override;
    void plan(TF_Grupo_Icms_Item& editor, ShowPlan& plan) override;

    QWidget* pnlPauta = nullptr;
    ui::DBCheckBox* DBCheckBoxNaoUtilizarPautaIcms = nullptr;
    ui::DBCheckBox* DBCheckBoxNaoUtilizarPautaIcmsSt = nullptr;
    db::Query* Q_ItemProdutosPauta = nullptr;
    db::DataSource* DS_ItemProdutosPauta = nullptr;
    db::UpdateSql* UPD_ItemProdutosPauta = nullptr;
    ui::DBGrid* grdProdutosPauta = nullptr;
    QPushButton* b_AdicionaProduto = nullptr;
    QPushButton* b_ExcluiProduto = nullptr;
    TF_GrupoIcmsItemProdutoPauta* F_GrupoIcmsItemProdutoPauta = nullptr;

    void ReabreProdutos();
    void b_AdicionaProdutoClick();
    void b_ExcluiProdutoClick();
    void Q_ItemProdutosPautaAfterInsert();
    void Q_ItemProdutosPautaBeforePost();

private:
    TF_Grupo_Icms_Item* editor_ = nullptr;
};

ProdutosPauta* produtosPauta(const TF_Grupo_Icms_Item& editor);

} // namespace icms::item
