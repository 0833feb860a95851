#pragma once

#include "framework/RecordEditor.h"
#include "parameters/screens/EditorUnit.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class TF_ParametrosCompraGado;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace fw {
class SpeedButton;
}
namespace ui {
class DBEdit;
class DBText;
} // namespace ui
namespace parametros::lookup {
class LookupField;
}

// "Detalhe dos Parâmetros": the tabbed window over one company's parameters row. The row is
// the browse screen's (its DS_MainTable feeds every field here, so both windows see one
// buffer); the sub-grids read queries the editor owns. The window is assembled from units, one per
// tab group (EditorUnit.h); this class holds what they share.
class TF_ParametrosCompraGadoDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ParametrosCompraGadoDetalhe(TF_ParametrosCompraGado* owner);
    ~TF_ParametrosCompraGadoDetalhe() override;

    // The host switch "plano_contas_unificado" (1: one shared chart of accounts), read again
    // each time the window is shown.
    int plano_contas_unificado = 0;
    // The bank field of the reimbursement tab.
    double NewCodBanco = 0;
    double OldCodBanco = 0;

    QWidget* Panel1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    fw::SpeedButton* b_empresa = nullptr;
    ui::DBText* DBText1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr; // "Geral"
    QWidget* TabSheet1 = nullptr; // "Faturamento"
    QWidget* Pesagem = nullptr;   // "Abate"
    QWidget* TabSheet3 = nullptr; // "Adiantamento"
    QWidget* TabSheet4 = nullptr; // "Observações Nota Entrada"
    QWidget* Panel3 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QTabWidget* PageControl3 = nullptr;

    // The data source every data control binds to (the browse screen's).
    db::DataSource* dataSource() const { return dataSource_; }
    // The editor's own queries (sub-grids and fixed lists), by name.
    db::Query* query(const QString& name) const;
    db::DataSource* querySource(const QString& name) const;
    // A page, panel or control of the window by its objectName (nullptr when there is none).
    QWidget* control(const QString& name) const;
    // The lookup of a code field.
    parametros::lookup::LookupField* lookup(const QString& fieldName) const;
    const QList<parametros::lookup::LookupField*>& lookups() const { return lookups_; }

    // True while an existing row is being altered (the lock applies).
    bool alteracao() const;
    // The row's company code, as a value (Null for a new row without one).
    QVariant codigoEmpresa() const;
    // Closes and opens one of the editor's queries, binding the row's company when it has
    // that parameter.
    void reabreQuery(const QString& name);

    // Handlers of the window.
    void B_GravaClick() override;
    void B_NovoClick() override;
    void PageControl1Change();

    const parametros::editor::Plan& plan() const { return plan_; }

protected:
    void FormShow(QObject* sender) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void createQueries();
    void createLookups();

    TF_ParametrosCompraGado* owner_;
    db::DataSource* dataSource_;
    std::vector<std::unique_ptr<parametros::editor::Unit>> units_;
    parametros::editor::Plan plan_;
    QList<parametros::lookup::LookupField*> lookups_;
};
