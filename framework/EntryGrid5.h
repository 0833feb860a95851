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

// Generation-5 browse screen. MainTable holds edits until they are applied through
// UPD_MainTable; the screen built on it fills in both statements, binds its grid to
// DS_MainTable and implements New, Alter and Delete. Clicking a column title of any grid bound
// to the main query reorders the list by that column.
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
    // Points at the running filter dialog; null otherwise.
    QPointer<QWidget> F_FiltroGlobal2;

    fw::SpeedButton* B_Localiza = nullptr;
    fw::SpeedButton* B_Pesquisa_Principal = nullptr;

    // Brings New, Alter, Delete, Print and their menu items in line with the permissions, the
    // rows listed and the installed hooks.
    void Ativa_Desativa_Botoes();
    // Title sorts: ascending by the column; the table-view form alternates the direction.
    void CliqueTitulo(ui::DBGrid* grid, int column);
    void CliqueTituloCxGrid(ui::DBGrid* view, int column);

    void B_FiltroClick() override;
    // Clears the focus (so a pending edit is committed); the screen built on it does the rest.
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
