#pragma once

#include "framework/BrowseScreen.h"

namespace db {
class Query;
}

// Generation-2 browse screen. Here the screen built on the base brings its own query and hands
// it over as MainTable while it is being created. Filtering and sorting by a title rewrite
// MainTableFiltro, which is MainTable unless the screen points it at another query.
class TF_EntryGrid2 : public fw::BrowseScreen {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    QPointer<db::Query> MainTable;
    QPointer<db::Query> MainTableFiltro;
    // The statement of MainTableFiltro as it was when the screen was shown.
    QString SQL_INICIAL_Filtro;
    // The last filter criteria, sort (comma-separated fields) and extra condition.
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;

    QAction* Permisses1 = nullptr;

    // Re-runs the filter with a new extra condition, without showing the dialog.
    void AplicaFiltro(const QString& Condicao);
    // Reloads the current row from the database, writing nothing to it.
    void AtualizaValueFields(const QString& pChaveUnica);
    void SetMaintableFiltro(db::Query* query);
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

    // Title sort alternating ascending and descending.
    void OnCliqueTitulo(ui::DBGrid* grid, int column);

    void B_FiltroClick() override;

protected:
    void FormShow(QObject* sender) override;
    bool filterAvailable() const override;

private:
    void runFilter(const QString& condition, bool visible);
};

// Title sort by a column without a direction.
void OrdenaPorColuna(ui::DBGrid* grid, int column);
