/*
 * Builds a read-only window that lists accounting inconsistencies and can print them. Rows flow
 * from the query through the data source into the grid, which finds its columns by field name.
 * Printing is delegated to one hook shared by every instance, which receives the window itself and
 * so can reach its query and header texts.
 */
#include "framework/ProcessarContabilizacaoInconsistencia.h"

#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QVBoxLayout>

// The alias descricao, the first 250 characters of descricao_erro, feeds the grid's DESCRICAO
// column; rename both together.
QStringList inconsistenciaSql() {
    return {QStringLiteral("select i.*,"),
            QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
            QStringLiteral("  from korva_fis.inconsistencia_contabilizacao i"),
            QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")};
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));

    // The print button goes before the exit button.
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), B_Sair);
    fw::onClick(B_Imprime, this, [this] { B_ImprimeClick(); });
    B_Imprime->setEnabled(bool(printReport()));

    Q_Inconsistencia = new db::Query(this, QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setSql(inconsistenciaSql());
    DS_Inconsistencia = new db::DataSource(this, QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setDataSet(Q_Inconsistencia);

    cxGrid1 = new ui::GridPanel(ClientArea);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->grid()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // Built apart from the other columns because it alone asks for a footer count.
    ui::GridColumn empresa;
    empresa.fieldName = QStringLiteral("CODIGO_EMPRESA");
    empresa.caption = QStringLiteral("Empresa");
    empresa.footerCount = true;
    auto column = [](const char* field, const QString& caption) {
        ui::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = caption;
        return c;
    };
    cxGrid1->grid()->setColumns({empresa, column("DATA", QStringLiteral("Data")),
                                 column("CHAVE", QStringLiteral("Chave")),
                                 column("ESPECIE", QStringLiteral("Espécie")),
                                 column("DOCUMENTO", QStringLiteral("Documento")),
                                 column("DESCRICAO", QStringLiteral("Descrição"))});
    cxGrid1->grid()->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    cxGrid1->grid()->setDataSource(DS_Inconsistencia);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);
    resize(760, 420);

    // FormCreate: the company and the period of the report (the server's current day).
    sEmpresaContabil = NomeDaEmpresa(double(EmpresaAtual()));
    // The server's clock is read once for both ends, so the period cannot straddle midnight: 5
    // March 2030 gives "05/03/2030 a 05/03/2030".
    const QString today = DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = today + QStringLiteral(" a ") + today;
}

// The static is created on the first call, so the hook can be installed before any window exists
// and whatever the initialisation order of other static objects. Callers install it by assigning
// through the returned reference.
std::function<void(TF_ProcessarContabilizacaoInconsistencia&)>&
TF_ProcessarContabilizacaoInconsistencia::printReport() {
    static std::function<void(TF_ProcessarContabilizacaoInconsistencia&)> hook;
    return hook;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender) {
    TF_Single_Form5::FormShow(sender);
    // Printing waits for the listings to install their printer; until then nothing to press.
    B_Imprime->setEnabled(bool(printReport()));
}

// The hook is tested again here because calling an empty std::function throws; without one the
// click does nothing.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    if (printReport())
        printReport()(*this);
}
