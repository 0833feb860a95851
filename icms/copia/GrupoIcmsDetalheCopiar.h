#pragma once

#include "framework/BaseForms.h"

#include <functional>

class QLabel;
class QLineEdit;
class TNumEdit;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBText;
}

// What the copy dialog takes from the window that opens it: the item list whose current row is
// copied, its data source (the "Origem" panel shows that row), and how to read the list again
// once a copy was tried.
struct OrigemCopiaItem {
    QWidget* owner = nullptr;
    db::Query* itens = nullptr;
    db::DataSource* dsItens = nullptr;
    std::function<void()> reabreItens;
};

// The copy dialog of the group editor: the row selected in the item list is the source (shown
// in "Origem"); what the user types in "Destino" (state, category, CFOP, tax situation, rate)
// replaces those columns in the new item.
// Everything else of the item's general rule is carried over by the insert (icms::copia).
class TF_Grupo_Icms_Detalhe_Copiar : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms_Detalhe_Copiar(OrigemCopiaItem origem);

    QWidget* PanelOrigem = nullptr;
    QWidget* PanelDestino = nullptr;
    QLineEdit* Edit1 = nullptr; // Destino
    fw::SpeedButton* B_Destino = nullptr;
    QLabel* LblDestino = nullptr;
    TNumEdit* nEdit2 = nullptr; // Categoria Pedido
    fw::SpeedButton* B_Categoria = nullptr;
    QLabel* LblCategoria = nullptr;
    QLineEdit* nEdit3 = nullptr; // Natureza Operação
    fw::SpeedButton* B_Natureza = nullptr;
    QLabel* LblNatureza = nullptr;
    QLineEdit* Edit2 = nullptr; // Situação Tributária
    fw::SpeedButton* B_Situacao = nullptr;
    QLabel* LblSituacao = nullptr;
    TNumEdit* nEdit5 = nullptr;              // Alíquota
    fw::SpeedButton* SpeedButton5 = nullptr; // "&Copiar"

    // Handlers.
    void Edit1Exit();
    void nEdit2Exit();
    void nEdit3Exit();
    void Edit2Exit();
    void B_DestinoClick();
    void B_CategoriaClick();
    void B_NaturezaClick();
    void B_SituacaoClick();
    void SpeedButton5Click();

protected:
    void FormShow(QObject* sender) override;

private:
    void buildOrigem();
    void buildDestino();
    // Refuses the copy, with the message and the focus on the field, while the code of a
    // field finds nothing in its table.
    void exigeCodigoConhecido(QWidget* field, bool known, const char* message);

    OrigemCopiaItem origem_;
};
