/*
 * Runs a modal picker of earlier observations and hands back the one the user takes. Callers enter
 * through the free function, which builds the dialog, binds both query parameters, opens the query
 * and blocks in the modal loop while the grid shows the rows through the data source. The button
 * handler stores the current row's text in the result member before it closes the window, and the
 * function reads that member once the loop has ended, so closing without that button yields a null
 * variant.
 */
#include "icms/beneficio/ObservacoesAnteriores.h"

#include "framework/SpeedButton.h"
#include "icms/beneficio/BeneficioFiscalSql.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"

#include <QVBoxLayout>
#include <memory>

TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais::
    TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais(QWidget* parent)
    : TF_Single_Form(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais"));
    setWindowTitle(QString::fromUtf8("Detalhes Benefício Fiscal Observações Anteriores"));
    B_Retornar = addToolButton(QStringLiteral("B_Retornar"),
                               QString::fromUtf8("&Retornar Observação para o Valor Selecionado"),
                               QStringLiteral("Gravar e fechar a tela"), B_Sair);
    // Only the statement is set here. The query stays closed until escolheObservacaoAnterior has
    // bound its parameters, so the constructor alone fills no grid.
    Qr_Observacoes = new db::Query(this, QStringLiteral("Qr_Observacoes"));
    Qr_Observacoes->setSql(icms::beneficio::sql::observacoesAnteriores());
    DS_Observacoes = new db::DataSource(this, QStringLiteral("DS_Observacoes"));
    DS_Observacoes->setDataSet(Qr_Observacoes);
    auto* layout = new QVBoxLayout(ClientArea);
    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Observacoes);
    DBGrid1->setColumns({{QStringLiteral("OBSERVACAO"), QString::fromUtf8("Observação EFD"), 660}});
    DBGrid1->setReadOnly(true);
    layout->addWidget(DBGrid1);
    fw::onClick(B_Retornar, this, [this] { B_RetornarClick(); });
    resize(700, 400);
}

void TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais::B_RetornarClick() {
    // Without an open result or a current row there is nothing to read: the result stays null and
    // the window simply closes.
    if (Qr_Observacoes->isOpen() && !Qr_Observacoes->isEmpty())
        escolhida = Qr_Observacoes->fieldByName(QStringLiteral("OBSERVACAO")).value();
    closeWindow();
}

namespace icms::beneficio {

QVariant escolheObservacaoAnterior(QWidget* parent, const QString& tipo, qint64 id) {
    // The dialog has a Qt parent but is owned here. Deleting it on return also removes it from the
    // parent's children, so it is not deleted twice.
    auto dialog = std::make_unique<TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais>(parent);
    db::Query& q = *dialog->Qr_Observacoes;
    q.paramByName(QStringLiteral("beneficio_fiscal")).setAsString(tipo);
    q.paramByName(QStringLiteral("id_grupo_icms_beneficio_fiscal")).setAsFloat(double(id));
    q.open();
    ui::execModal(dialog.get());
    return dialog->escolhida;
}

} // namespace icms::beneficio
