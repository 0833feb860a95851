// The tab "Abate" of the parameters editor: weighing station, tare, weighing permissions, hump
// removal, slaughter schedule, stock movement types, bulletin and traceability. Its controls are
// rows of a table (AbaAbateControles.cpp), its lists write at once (AbaAbateListas.cpp); this
// file ties them together: the enable and visibility rules, the handlers of single controls and
// the unit's steps in the editor's show, lock and "Novo".
#include "parameters/screens/AbaAbate.h"
#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "parameters/screens/EditorUnit.h"
#include "parameters/screens/LookupField.h"
#include "parameters/screens/ParametrosCompraGado.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <QTabWidget>

namespace parametros::editor {

namespace {

using Editor = TF_ParametrosCompraGadoDetalhe;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

template <typename T = QWidget> T* w(const Editor& e, const char* name) {
    T* found = e.findChild<T*>(u8(name));
    Q_ASSERT_X(found, "Abate", name);
    return found;
}

bool ticked(const Editor& e, const char* check) {
    return w<QAbstractButton>(e, check)->isChecked();
}

bool firstItem(const Editor& e, const char* radioGroup) {
    return w<ui::DBRadioGroup>(e, radioGroup)->itemIndex() == 0;
}

db::Query& row(const Editor& e) {
    return *e.dataSource()->dataSet();
}

db::Field& column(const Editor& e, const char* name) {
    return row(e).fieldByName(u8(name));
}

bool empty(const db::Field& f) {
    return f.isNull() || f.asString().isEmpty();
}

bool editing(const Editor& e) {
    const db::DataSetState s = row(e).state();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// Sets a column of the row being edited, only when it changes.
void store(const Editor& e, const char* name, const QVariant& value) {
    db::Field& f = column(e, name);
    if (f.isNull() == value.isNull() && (value.isNull() || f.asString() == value.toString()))
        return;
    f.setValue(value);
}

// ---- enable and visibility rules -------------------------------------------------------------

// "Quando Imprimir" follows the carcass-label check box.
void etiquetaCarcaca(Editor& e, bool) {
    QWidget* quando = w(e, "cmbQuandoImprimir");
    const bool on = ticked(e, "DBCheckBox27");
    quando->setEnabled(on);
    if (on)
        ui::setLook(quando, ui::Look::Editable);
    else
        ui::setBackground(quando, ui::buttonFaceColor());
}

void tamanhoCracha(Editor& e, bool) {
    w(e, "cxDBSpinEdit2")->setEnabled(firstItem(e, "DBRadioGroup1"));
}

void toleranciaIdade(Editor& e, bool) {
    HabilitaControles(w(e, "pnlTolerancia"),
                      ticked(e, "DBCheckBoxUtilizaToleranciaDesclassificacaoIdadePonto1"));
}

// At show the first point's check box may itself be locked; then so is the confirmation.
void confirmaGenero(Editor& e, bool atShow) {
    auto* informa = w<QAbstractButton>(e, "DBChckInformaGeneroPonto1");
    w(e, "DBChkBxConfirmaGenero")
        ->setEnabled(informa->isChecked() && (!atShow || informa->isEnabled()));
}

void etiquetaCouro(Editor& e, bool atShow) {
    HabilitaControles(w(e, "GbRastreabilidadeCouro"), ticked(e, "DBCheckBoxEtiquetaCouro"));
    if (atShow)
        w(e, "DBCheckBoxEtiquetaCouro")->setEnabled(true);
}

// HabilitaLocalImpressaoRastreado
void localImpressao(Editor& e, bool) {
    w(e, "rdgLocalImpressaoRastreado")->setVisible(firstItem(e, "rdgModoClassificacaoFinal"));
}

void foraSequencia(Editor& e, bool) {
    w(e, "DBCheckBoxForaSequencia")->setEnabled(firstItem(e, "rdgModoClassificacaoFinal"));
}

struct Cut {
    const char* control;
    const char* column;
};
const Cut kCuts[] = {
    {"chkTraseiro_P1", "IMPRIMIR_P1_TRASEIRO"},   {"chkDianteiro_P1", "IMPRIMIR_P1_DIANTEIRO"},
    {"chkPA_P1", "IMPRIMIR_P1_PONTA_AGULHA"},     {"chkTraseiro_P2", "IMPRIMIR_P2_TRASEIRO"},
    {"chkDianteiro_P2", "IMPRIMIR_P2_DIANTEIRO"}, {"chkPA_P2", "IMPRIMIR_P2_PONTA_AGULHA"}};

// chkEtqSimultaneasClick: without simultaneous labels no cut is printed on either printer.
void etiquetasSimultaneas(Editor& e, bool) {
    if (!editing(e))
        return;
    const bool on = ticked(e, "chkEtqSimultaneas");
    for (const Cut& cut : kCuts) {
        if (!on)
            store(e, cut.column, 0);
        w(e, cut.control)->setEnabled(on);
    }
}

struct AutoField {
    const char* field;
    const char* code;
    const char* description;
};
const AutoField kAutoFields[] = {
    {"edtAPIIntegracaoClassificacaoAutomatica", "ID_API_CLASS_AUTO_CARCACA",
     "DESC_API_CLASS_AUTO_CARCACA"},
    {"edtQualidadePadraoCarcaca", "ID_QUALIDADE_CARCACA_IA", "DESCR_QUAL_PADRAO_CARCACA"}};

// cxDBRadioGroup5Click: the API and the standard quality belong to version 2.0 only; choosing
// another version forgets them (the show only sets the states).
void classificacaoAutomatizada(Editor& e, bool atShow) {
    if (atShow)
        w(e, "cxDBRadioGroup5")->setEnabled(true);
    const bool v2 = column(e, "UTILIZA_CLASS_AUTO_CARCACA").asString().trimmed() == "2";
    for (const AutoField& f : kAutoFields) {
        lookup::LookupField* l = e.lookup(u8(f.field));
        HabilitaCampo(l->edit(), v2);
        l->edit()->setEnabled(v2);
        l->button()->setEnabled(v2);
        if (!v2 && !atShow && editing(e)) {
            store(e, f.code, QVariant());
            store(e, f.description, QVariant());
        }
    }
}

// A rule: what runs it (clicks or choices on controls, a step of the show) and what it does.
struct Rule {
    const char* handler;
    std::vector<const char*> triggers;
    int showStep; // 0: not run by the show
    void (*apply)(Editor&, bool atShow);
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> list = {
        {"DBCheckBox27Click", {"DBCheckBox27"}, 0, etiquetaCarcaca},
        {"DBCheckBoxUtilizaToleranciaDesclassificacaoIdadePonto1Click",
         {"DBCheckBoxUtilizaToleranciaDesclassificacaoIdadePonto1"},
         2,
         toleranciaIdade},
        {"HabilitaLocalImpressaoRastreado", {"rdgModoClassificacaoFinal"}, 19, localImpressao},
        {"chkEtqSimultaneasClick", {"chkEtqSimultaneas", "DBCheckBox35"}, 20, etiquetasSimultaneas},
        {"rdgModoClassificacaoFinalChange", {"rdgModoClassificacaoFinal"}, 20, foraSequencia},
        {"DBChckInformaGeneroPonto1Click", {"DBChckInformaGeneroPonto1"}, 21, confirmaGenero},
        {"cxDBRadioGroup5Click", {"cxDBRadioGroup5"}, 22, classificacaoAutomatizada},
        {"DBRadioGroup1Click", {"DBRadioGroup1"}, 23, tamanhoCracha},
        {"DBCheckBoxEtiquetaCouroClick", {"DBCheckBoxEtiquetaCouro"}, 23, etiquetaCouro},
    };
    return list;
}

// A click on a check box, a choice in a radio group.
void onUserAction(Editor& e, QWidget* control, std::function<void()> slot) {
    if (auto* group = qobject_cast<ui::DBRadioGroup*>(control))
        ui::connectGuarded(group, &ui::DBRadioGroup::itemChanged, &e, std::move(slot));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        ui::connectGuarded(button, &QAbstractButton::clicked, &e, std::move(slot));
}

// ---- handlers of single controls -------------------------------------------------------------

// The schedule's company identification: the corporate name (nothing stored) or a text of its
// own. The radio buttons are bound to nothing, so they stay usable when the page is locked.
void razaoSocialClick(Editor& e) {
    auto* outra = w(e, "DBEdit27");
    if (w<QRadioButton>(e, "rb_razao_social")->isChecked()) {
        outra->setVisible(false);
        w<ui::DBEdit>(e, "DBEdit27")->clear();
        if (editing(e))
            store(e, "IDENTIFICACAO_EMPRESA_ESCALA", QVariant());
        return;
    }
    w<QRadioButton>(e, "rb_outra")->setChecked(true);
    outra->setVisible(true);
}

void outraClick(Editor& e) {
    if (w<QRadioButton>(e, "rb_outra")->isChecked()) {
        w(e, "DBEdit27")->setVisible(true);
        return;
    }
    w<QRadioButton>(e, "rb_razao_social")->setChecked(true);
    w(e, "DBEdit27")->setVisible(false);
}

void identificacaoEmpresa(Editor& e) {
    if (empty(column(e, "IDENTIFICACAO_EMPRESA_ESCALA"))) {
        w<QRadioButton>(e, "rb_razao_social")->setChecked(true);
        razaoSocialClick(e);
    } else {
        w<QRadioButton>(e, "rb_outra")->setChecked(true);
        outraClick(e);
    }
}

void localRecebimentoExit(Editor& e) {
    if (!w<ui::DBEdit>(e, "dbeLocalRecebimentoAnimais")->text().trimmed().isEmpty())
        return;
    ui::showWarning(QStringLiteral("Atenção! Informe o Local Recebimento de Animais."));
    throw Abort();
}

void showFirstPage(Editor& e, const char* tabs, const char* page) {
    w<QTabWidget>(e, tabs)->setCurrentWidget(w(e, page));
}

// ---- the unit ---------------------------------------------------------------------------------

class AbateUnit : public Unit {
public:
    void build(Editor& e) override {
        abate::buildControls(e);
        abate::buildLists(e);
        for (const Rule& rule : rules())
            for (const char* trigger : rule.triggers)
                onUserAction(e, w(e, trigger), [&e, &rule] { rule.apply(e, false); });
        connectHandlers(e);
        // The tab opens on the traceability settings; afterwards it keeps the page last shown.
        e.PageControl2->setCurrentWidget(w(e, "tbRastreabilidade"));
    }

    void plan(Editor& e, Plan& plan) override {
        for (const Rule& rule : rules())
            if (rule.showStep)
                plan.add(Phase::Show, rule.showStep, [&e, &rule] { rule.apply(e, true); });
        plan.add(Phase::Show, 8, [&e] { identificacaoEmpresa(e); });
        plan.add(Phase::Show, 9, [&e] {
            // A qualified company stays qualified.
            if (ticked(e, "DB_Habilitado_ue"))
                w(e, "DB_Habilitado_ue")->setEnabled(false);
        });
        plan.add(Phase::Show, 12, [&e] { enableAfterLock(e); });
        plan.add(Phase::Show, 17, [&e] { reclassificacaoVazia(e); });
        plan.add(Phase::Show, 18, [&e] {
            if (!e.alteracao())
                return;
            w(e, "dbchkSolicitarSenhaLeituraManual")
                ->setEnabled(column(e, "SOLICITA_SENHA_CLASS_FINAL").isNull());
            w(e, "chkManterFocoCalssFinal")
                ->setEnabled(column(e, "MANTER_FOCO_CLASS_FINAL").isNull());
            w(e, "dbmProcedimentoChecagemPH")->setEnabled(true);
        });
        plan.add(Phase::AfterLock, 2, [&e] { w(e, "DBComboBox8")->setEnabled(!e.alteracao()); });
        plan.add(Phase::AfterLock, 4, [&e] {
            for (const char* name : {"dbseQuantidadeCabecaAbateHora", "dbteHoraInicioAbate",
                                     "dbteLimiteHorasInicioAbate"})
                w(e, name)->setEnabled(!e.alteracao());
        });
        plan.add(Phase::AfterLock, 7, [&e] {
            if (e.alteracao() && column(e, "RENDIMENTO_PADRAO_CARCACA").isNull())
                HabilitaCampo(w(e, "dbeRendimentoPadraoCarcaca"), true);
        });
        plan.add(Phase::AfterNovo, 1, [&e] { etiquetaCarcaca(e, false); });
    }

private:
    static void connectHandlers(Editor& e) {
        auto* razao = w<QRadioButton>(e, "rb_razao_social");
        auto* outra = w<QRadioButton>(e, "rb_outra");
        // The two sit in different rows of their frame; one group keeps them exclusive.
        auto* group = new QButtonGroup(w(e, "grbIdentificacaoEmpresa"));
        group->addButton(razao);
        group->addButton(outra);
        ui::connectGuarded(razao, &QAbstractButton::clicked, &e, [&e] { razaoSocialClick(e); });
        ui::connectGuarded(outra, &QAbstractButton::clicked, &e, [&e] { outraClick(e); });

        ui::connectGuarded(w<ui::DBLookupComboBox>(e, "cmbTipoLote"), &QComboBox::activated, &e,
                           [] {
                               if (F_ParametrosCompraGado)
                                   F_ParametrosCompraGado->HabilitaDesabilitaCheckLote();
                           });
        fw::setExitHandler(w(e, "dbeLocalRecebimentoAnimais"),
                           [&e](QWidget*) { localRecebimentoExit(e); });

        // The badge size goes into the row with every step of its arrows.
        auto* badge = w<ui::DBSpinEdit>(e, "cxDBSpinEdit2");
        ui::connectGuarded(badge, &QDoubleSpinBox::valueChanged, &e, [badge] {
            if (badge->hasFocus())
                fw::writePendingValue(badge);
        });

        ui::onShow(w(e, "tsAbateGeral"),
                   [&e] { showFirstPage(e, "pgctrlPesagem", "tsTaraPesagem"); });
        ui::onShow(w(e, "tbRastreabilidade"),
                   [&e] { showFirstPage(e, "PgCRastreabilidade", "tsDadosGerais"); });
        ui::onShow(w(e, "TabSheet10"),
                   [&e] { showFirstPage(e, "PgCPontoControle", "tsPontoControle1"); });
    }

    // What the show enables again after the lock, and "Quando Imprimir", which it always
    // leaves disabled.
    static void enableAfterLock(Editor& e) {
        for (const char* name : {"chkEtqSimultaneas", "GroupBoxModoResumos", "cmbFormaEscala",
                                 "grbSemRastreabilidade"})
            w(e, name)->setEnabled(true);
        QWidget* quando = w(e, "cmbQuandoImprimir");
        quando->setEnabled(false);
        ui::setBackground(quando, ui::buttonFaceColor());
    }

    // A reclassification movement type can be filled while it is still empty (or 0).
    static void reclassificacaoVazia(Editor& e) {
        const struct {
            const char* field;
            const char* column;
        } types[] = {{"DBEntClass", "TIPO_MOVIMENTACAO_CLASS_ENT"},
                     {"DBSaiClass", "TIPO_MOVIMENTACAO_CLASS_SAI"}};
        for (const auto& t : types) {
            const db::Field& f = column(e, t.column);
            if (!f.isNull() && f.asFloat() != 0)
                continue;
            lookup::LookupField* l = e.lookup(u8(t.field));
            HabilitaCampo(l->edit(), true);
            l->button()->setEnabled(true);
        }
    }
};

} // namespace

std::unique_ptr<Unit> makeAbateUnit() {
    return std::make_unique<AbateUnit>();
}

} // namespace parametros::editor
