/*
 * Gives the inherited main query its statement and fills the base's client area with a single grid
 * fed by DS_MainTable; the constructor itself does not open the query.
 */
#include "module/ParametrosPlainBrowse.h"

#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QVBoxLayout>

ParametrosPlainBrowse::ParametrosPlainBrowse(QWidget* parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_ParametrosCompraGado"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    // The two marker lines are plain SQL comments, so the statement is complete and valid with
    // them left in place.
    MainTable->setSql({
        QStringLiteral("SELECT P.CODIGO_EMPRESA, E.RAZAO_SOCIAL"),
        QStringLiteral("  FROM KORVA_PEC.PARAMETROS P, KORVA_FIS.EMPRESA E"),
        QStringLiteral(" WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
        QStringLiteral("/* Clausula WHERE */"),
        QStringLiteral("/* Clausula ORDER BY */"),
        QStringLiteral(" ORDER BY P.CODIGO_EMPRESA"),
    });
    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_MainTable);
    DBGrid1->setColumns({{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Código"), 89},
                         {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Empresa"), 519}});
    DBGrid1->setReadOnly(true);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    // Hands the grid to the base class through its inherited pointer.
    Grid = DBGrid1;
}
