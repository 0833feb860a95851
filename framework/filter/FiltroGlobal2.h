#pragma once

#include "framework/BaseForms.h"
#include "framework/BrowseScreen.h"
#include "framework/filter/FilterStatements.h"
#include "platform/db/Param.h"

#include <vector>

class QLabel;
class QToolButton;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
} // namespace ui

// The criteria filter of the generation-5 browse screens. The user keeps a short table of
// criteria (connector, field, operator, one or two values); OK writes them as the list's
// condition between its marker lines, checks the new statement against the database without
// rows, and only then puts it in place of the old one and reopens the list.
class TF_FiltroGlobal2 : public TF_Global_Form5, public fw::CriteriaFilterDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    // True once the user confirmed and the rewritten list opened.
    bool OK = false;

    // The criteria, one row each; rows live only in the query's cache.
    db::Query* Q_Criterio = nullptr;
    db::UpdateSql* Upd_Criterio = nullptr;
    db::DataSource* DS_Criterio = nullptr;

    // The rows (eight in sight) and the current row's boxes.
    ui::DBGrid* DBCtrlGrid1 = nullptr;
    ui::DBComboBox* DBComboBoxConector = nullptr;
    ui::DBComboBox* DBComboBoxCampo = nullptr;
    ui::DBComboBox* DBComboBoxOperador = nullptr;
    ui::DBEdit* DBEditValor1 = nullptr;
    ui::DBEdit* DBEditValor2 = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QToolButton* nbInsert = nullptr;
    QToolButton* nbDelete = nullptr;
    fw::SpeedButton* B_OK = nullptr;
    fw::SpeedButton* B_Cancela = nullptr;

    // Shows the dialog over the list; on OK rewrites and reopens it. True when it did.
    bool Filtro(db::Query& MTable) override;

    QWidget* window() override { return this; }
    db::Query& criteriaTable() override { return *Q_Criterio; }

private:
    void buildCriteriaArea();
    void Q_CriterioAfterOpen();
    void Q_CriterioAfterInsert();
    // Operator rules: the second value only for "ENTRE", no value for "NULO".
    void OperadorChange();
    void followOperator();
    QList<fw::filter::Criterion> criteria();
    bool apply(db::Query& MTable);

    QString CampoDefault;
    std::vector<db::Param> ParametersValues;
    fw::filter::ListColumns columns_;
    QStringList lines_;
};
