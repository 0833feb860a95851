#pragma once

#include "framework/BrowseScreen.h"

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

// Generation-5 browse screen. Its main query keeps its changes in a cache applied through
// UPD_MainTable; the screen built on it writes the query's statement and the update
// statements, puts its grid on DS_MainTable and says what New, Alter and Delete do. A title
// click on a grid of the main query sorts the list by that column.
class TF_EntryGrid5 : public fw::BrowseScreen {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    db::Query* MainTable = nullptr;
    db::DataSource* DS_MainTable = nullptr;
    db::UpdateSql* UPD_MainTable = nullptr;
    // The screen's filter criteria. Rows are only ever held in the query's cache: its update
    // statements are comments, so nothing of them reaches the database.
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
    bool filterAvailable() const override;
    // A data grid sorts ascending; a table view of the grid library alternates.
    void titleClicked(ui::DBGrid* grid, int column) override;

private:
    static void copyCriteria(db::Query& from, db::Query& to);
};
