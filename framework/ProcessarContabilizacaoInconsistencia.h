#pragma once

#include "framework/BaseForms.h"

#include <QStringList>
#include <functional>

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class GridPanel;
}

// The statement of the list below.
QStringList inconsistenciaSql();

// The list of accounting inconsistencies the host recorded, shown when an online accounting
// failure reaches the error dialog.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    fw::SpeedButton* B_Imprime = nullptr;
    db::Query* Q_Inconsistencia = nullptr;
    db::DataSource* DS_Inconsistencia = nullptr;
    ui::GridPanel* cxGrid1 = nullptr;

    // The report's header texts: the company's name and the period (today " a " today).
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Sends the report straight to the printer.
    void B_ImprimeClick();

    // How the report "Relatorio" is printed; installed by the listings. Imprime stays
    // disabled while it is empty.
    static std::function<void(TF_ProcessarContabilizacaoInconsistencia&)>& printReport();

protected:
    void FormShow(QObject* sender) override;
};
