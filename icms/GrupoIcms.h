#pragma once

#include "framework/EntryGrid2.h"

#include <QPointer>

class TF_Grupo_Icms_Detalhe;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class DBGrid;
}

// "Grupo Icms": the list of ICMS groups, from which a group is created, changed or deleted in
// the group editor. The screen creates one group editor for its whole life and reuses it for
// every action; the editor's fields and item list hang on this screen's group query.
class TF_Grupo_Icms : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms(QWidget* parent = nullptr);
    ~TF_Grupo_Icms() override;

    db::Query* Q_Grupo_Icms = nullptr;
    db::DataSource* DS_Grupo_Icms = nullptr;
    db::UpdateSql* Upd_Grupo_Icms = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;

    // The screen's one group editor.
    TF_Grupo_Icms_Detalhe* detalhe() const { return detalhe_; }

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;

    // The duplicate-code check before a group is posted: refused with its message when another
    // group has the code, on a new group and when an existing group's code is changed.
    void Q_Grupo_IcmsBeforePost();

protected:
    void FormShow(QObject* sender) override;

private:
    TF_Grupo_Icms_Detalhe* detalhe_ = nullptr;
};

// The module-wide references to the ICMS group windows while they exist.
extern QPointer<TF_Grupo_Icms> F_Grupo_Icms;
extern QPointer<TF_Grupo_Icms_Detalhe> F_Grupo_Icms_Detalhe;
