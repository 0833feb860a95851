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
    // MainTableFiltro's statement captured at show time: filters always start again from it.
    QString SQL_INICIAL_Filtro;
    // What the last filter left behind: its criteria text, its sort fields (separated by
    // commas) and the extra condition it ran with.
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;

    QAction* Permisses1 = nullptr;

    // Filters again, invisibly, with another extra condition.
    void AplicaFiltro(const QString& Condicao);
    // Refreshes the current row with what the database holds now; nothing is written.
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
