#pragma once

#include "framework/BrowseScreen.h"

#include <QStringList>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

// The empty statement the filter criteria grid starts from: the columns of one criterion.
QStringList criterioFiltroSql();

// Generation-5 browse screen. The screen built on it fills in MainTable's statement and the
// statements of UPD_MainTable, binds its grid to DS_MainTable and handles New, Alter, Delete.
class TF_EntryGrid5 : public fw::BrowseScreen {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    // The listed rows, with cached updates applied through UPD_MainTable.
    db::Query* MainTable = nullptr;
    db::DataSource* DS_MainTable = nullptr;
    db::UpdateSql* UPD_MainTable = nullptr;
    // The filter criteria of this screen: an in-memory table (its update statements are only
    // comments, so rows live in the cache and never reach the database).
    db::Query* Q_Criterio_Filtro2 = nullptr;
    db::UpdateSql* Upd_Criterio = nullptr;
    // The filter dialog while it is open.
    QPointer<QWidget> F_FiltroGlobal2;

    fw::SpeedButton* B_Localiza = nullptr;
    fw::SpeedButton* B_Pesquisa_Principal = nullptr;

    // Enables the buttons and menu items for the current state.
    void Ativa_Desativa_Botoes();
    // Title sorts: ascending by the column; the table-view form alternates the direction.
    void CliqueTitulo(ui::DBGrid* grid, int column);
    void CliqueTituloCxGrid(ui::DBGrid* view, int column);

    void B_FiltroClick() override;
    void B_PrintClick() override;
    // Takes the focus away from every control; the screen built on it then searches.
    virtual void B_LocalizaClick();

protected:
    // MainTable's events; a screen that handles them calls these too.
    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();

    void FormShow(QObject* sender) override;
    void closeEvent(QCloseEvent* e) override;
    void addMiddleButtons() override;

private:
    static void copyCriteria(db::Query& from, db::Query& to);
};
