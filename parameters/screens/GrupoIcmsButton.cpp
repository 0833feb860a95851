#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "module/ScreenDirectory.h"
#include "parameters/screens/EditorUnit.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

// The button of the billing tab's top panel that opens the ICMS group screen.
namespace parametros::editor {

namespace {

class GrupoIcmsUnit : public Unit {
public:
    void build(TF_ParametrosCompraGadoDetalhe& e) override {
        QWidget* panel = e.control(QStringLiteral("Panel3"));
        if (!panel)
            return;
        auto* button = new fw::SpeedButton(panel);
        button->setObjectName(QStringLiteral("b_cad_icms"));
        button->setText(QStringLiteral("Grupos ICMS"));
        button->setToolTip(QStringLiteral("Cadastro de Grupos ICMS"));
        auto* column = qobject_cast<QVBoxLayout*>(panel->layout());
        if (!column && !panel->layout()) {
            column = new QVBoxLayout(panel);
            column->setContentsMargins(4, 4, 4, 4);
        }
        if (column) {
            auto* row = new QHBoxLayout();
            row->addWidget(button);
            row->addStretch(1);
            column->addLayout(row);
        }
        fw::onClick(button, &e, [&e] { abreGrupoIcms(e); });
    }

    void plan(TF_ParametrosCompraGadoDetalhe&, Plan&) override {}

private:
    // The focus goes to the group field (when the tab has it), then the group screen runs
    // modally, owned by the editor, and goes when it closes. A group renamed there shows its
    // new name here at once. The screen sits in a folder beside this one, so it is asked for
    // by its class name.
    static void abreGrupoIcms(TF_ParametrosCompraGadoDetalhe& e) {
        if (QWidget* field = e.control(QStringLiteral("DBEdit28")); field && field->isVisible())
            field->setFocus();
        std::unique_ptr<QWidget> screen(korva::createScreen(QStringLiteral("TF_Grupo_Icms"), &e));
        ui::execModal(screen.get());
        screen.reset();
        refreshDescription(e);
    }

    // The description is only shown beside the code, never stored: reading it again is no
    // change of the row.
    static void refreshDescription(TF_ParametrosCompraGadoDetalhe& e) {
        db::Query* row = e.dataSource()->dataSet();
        if (!row ||
            (row->state() != db::DataSetState::Edit && row->state() != db::DataSetState::Insert))
            return;
        db::Field& code = row->fieldByName(QStringLiteral("CODIGO_GRUPO_ICMS"));
        db::Field& description = row->fieldByName(QStringLiteral("DESCRICAO_GRUPO_ICMS"));
        const QVariant name =
            code.isNull()
                ? QVariant()
                : BuscaCampo(QStringLiteral("KORVA_VEN.GRUPO_ICMS"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_GRUPO_ICMS"), code.asFloat());
        if (name.toString() != description.asString())
            description.setValueAsRead(name);
    }
};

} // namespace

std::unique_ptr<Unit> makeGrupoIcmsUnit() {
    return std::make_unique<GrupoIcmsUnit>();
}

} // namespace parametros::editor
