/*
 * Shows the list of configured companies and turns each add, change or delete into one short-lived
 * editor window over the same MainTable row. The constructor wires MainTable's insert and post
 * events to this class, so a new row gets its defaults and a posted row passes the validation
 * rules before the save goes on. The editor reports back through OnCommit, which stores the two
 * Funrural note texts. The global F_ParametrosCompraGadoDetalhe links the two windows: the post
 * handler, the note texts and the lot check box all look there for an open editor and have a path
 * for when there is none.
 */
#include "parameters/screens/ParametrosCompraGado.h"

#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "parameters/validation/MainTableBeforePost.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>

QPointer<TF_ParametrosCompraGado> F_ParametrosCompraGado;
QPointer<TF_ParametrosCompraGadoDetalhe> F_ParametrosCompraGadoDetalhe;

namespace {

db::Query* makeQuery(QObject* owner, const QString& name, const QStringList& sql) {
    auto* q = new db::Query(owner, name);
    q->setSql(sql);
    return q;
}

// The text of a memo of the editor, or the row's value when the editor has no such memo.
QString noteText(const QString& memoName, db::Query& row, const QString& column) {
    // A memo that exists wins even when its text is empty, so a note the user has erased is stored
    // as empty instead of falling back to the row's old text.
    if (F_ParametrosCompraGadoDetalhe)
        if (auto* memo = F_ParametrosCompraGadoDetalhe->findChild<QPlainTextEdit*>(memoName))
            return memo->toPlainText();
    return row.fieldByName(column).asString();
}

} // namespace

TF_ParametrosCompraGado::TF_ParametrosCompraGado(QWidget* parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_ParametrosCompraGado"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    // The global is a QPointer, so it turns null by itself once the window is destroyed.
    F_ParametrosCompraGado = this;

    MainTable->setSql(parametros::mainSelectSql());
    parametros::fillUpdateSql(*UPD_MainTable);
    // Both handlers capture this, which is why the destructor has to take them off MainTable
    // again.
    MainTable->events.afterInsert = [this](db::Query&) { MainTableAfterInsert(); };
    MainTable->events.beforePost = [this](db::Query&) { MainTableBeforePost(); };

    const auto checks = parametros::validacao::criaConsultasValidacao(this);
    // These two queries are handed to the rules by reference on each post, so they are created
    // once here and reused, not built per save.
    Q_Empenho = checks.Q_Empenho;
    Q_validaCategoriaAtiva = checks.Q_validaCategoriaAtiva;
    Q_Empresa = makeQuery(this, QStringLiteral("Q_Empresa"), parametros::empresaSql());
    DS_Empresa = new db::DataSource(this, QStringLiteral("DS_Empresa"));
    DS_Empresa->setDataSet(Q_Empresa);

    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_MainTable);
    DBGrid1->setColumns({{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Código"), 89},
                         {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Empresa"), 519}});
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    Grid = DBGrid1;
    // The grid passes itself as the sender, which B_NovoClick treats like the alter button. The
    // work runs inside ui::guard because it starts from a signal handler.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guard([this] { B_NovoClick(DBGrid1); }); });

    B_Print->setButtonVisible(false);
    Imprime1->setVisible(false);
    resize(680, 460);
}

TF_ParametrosCompraGado::~TF_ParametrosCompraGado() {
    // MainTable comes from the base class and is still there after this body ends. Without the
    // reset, a late insert or post would call into an object whose derived part is already gone.
    MainTable->events.afterInsert = nullptr;
    MainTable->events.beforePost = nullptr;
}

void TF_ParametrosCompraGado::B_NovoClick() {
    B_NovoClick(B_Novo);
}
void TF_ParametrosCompraGado::B_AlteraClick() {
    B_NovoClick(B_Altera);
}
void TF_ParametrosCompraGado::B_ExcluiClick() {
    B_NovoClick(B_Exclui);
}

// Picks the action by comparing the sender with the buttons. The unique_ptr destroys the editor on
// return or on an exception, and the global QPointer then becomes null, so later calls see no open
// editor. OnCommit and StoredRow must be set before the action starts, since the save uses them.
void TF_ParametrosCompraGado::B_NovoClick(QObject* sender) {
    // The editor lives for this one action, and goes also when the action fails.
    auto editor = std::make_unique<TF_ParametrosCompraGadoDetalhe>(this);
    F_ParametrosCompraGadoDetalhe = editor.get();
    // The note texts go with the row, inside the save's transaction.
    editor->OnCommit = [this](bool deleting) {
        // A deleted row has no notes left to write, so the update is left out.
        if (!deleting)
            GravaObservacoesFunrural();
    };
    // Two workstations altering one company: the second save must see the first one.
    editor->StoredRow = {parametros::lockRowSql()};
    if (sender == B_Novo)
        editor->NovoRegistro(MainTable);
    else if (sender == B_Altera || sender == DBGrid1)
        editor->AlteraRegistro(MainTable);
    else if (sender == B_Exclui)
        editor->ExcluiRegistro(MainTable, true, 0);
}

void TF_ParametrosCompraGado::FormShow(QObject* sender) {
    TF_EntryGrid5::FormShow(sender);
    // Comes after the base has shown the form, and fills the list through the same button the user
    // would press.
    B_Localiza->click();
}

void TF_ParametrosCompraGado::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    // An open query keeps the rows it has already fetched; closing it first makes open run the
    // select again.
    MainTable->close();
    MainTable->open();
}

void TF_ParametrosCompraGado::MainTableAfterInsert() {
    parametros::applyNewRowDefaults(*MainTable);
}

// Runs for each post of MainTable and builds the rules' view of the editor. A refusal leaves as an
// exception thrown by applyFailure, so a normal return means that the row was accepted.
void TF_ParametrosCompraGado::MainTableBeforePost() {
    using namespace parametros::validacao;
    const parametros::validacao::MainTableBeforePost checks(*Q_Empenho, *Q_validaCategoriaAtiva);
    TF_ParametrosCompraGadoDetalhe* editor = F_ParametrosCompraGadoDetalhe;
    if (!editor) {
        // A post without the editor (none is made by this module): the checks still run.
        EditorSemJanela headless;
        checks(*MainTable, headless);
        return;
    }
    // The chart setting is passed as a function, so it is read when a rule asks for it. Capturing
    // the raw editor pointer is fine because window does not outlive this call.
    EditorJanela window(
        editor, [editor] { return editor->plano_contas_unificado; },
        [editor] {
            db::Query* tfsa = editor->query(QStringLiteral("Q_TFSA"));
            // Posting is limited to a sub-grid row that is being edited or inserted; in other
            // states there is nothing pending.
            if (tfsa && (tfsa->state() == db::DataSetState::Edit ||
                         tfsa->state() == db::DataSetState::Insert))
                tfsa->post();
        });
    checks(*MainTable, window);
}

void TF_ParametrosCompraGado::MainTableAfterOpen() {
    TF_EntryGrid5::MainTableAfterOpen();
    parametros::applyDisplayFormats(*MainTable);
}

void TF_ParametrosCompraGado::MainTableAfterPost() {
    // The cached row is applied by the editor's save, inside its transaction; the note texts
    // follow it there (GravaObservacoesFunrural), so a save is all or nothing.
    TF_EntryGrid5::MainTableAfterPost();
}

void TF_ParametrosCompraGado::GravaObservacoesFunrural() {
    // A statement of its own writes the notes, taking the texts from the memos and the key from
    // MainTable's current row.
    db::Query q;
    q.setSql(parametros::notasFunruralSql());
    q.paramByName(QStringLiteral("OBSERVACAO_FUNRURAL_FOLHA"))
        .setAsString(noteText(QStringLiteral("mmDadosFolha"), *MainTable,
                              QStringLiteral("OBSERVACAO_FUNRURAL_FOLHA")));
    q.paramByName(QStringLiteral("OBSERVACAO_FUNRURAL_RECEITA"))
        .setAsString(noteText(QStringLiteral("mmDadosReceita"), *MainTable,
                              QStringLiteral("OBSERVACAO_FUNRURAL_RECEITA")));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setValue(db::FieldKind::Float,
                  MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    q.execSql();
}

void TF_ParametrosCompraGado::AtualizaPermissaoUsuarioValorAdicionalFrete(
    const QString& Username, TPermissaoUsuario permissao) {
    db::Query q;
    q.setSql(parametros::permissaoValorAdicionalFreteSql());
    // Granting stores 1; the other value of the enum, puExcluir, stores 0.
    q.paramByName(QStringLiteral("PERMITE_VALOR_ADICIONAL_FRETE"))
        .setAsInteger(permissao == puIncluir ? 1 : 0);
    q.paramByName(QStringLiteral("USERNAME")).setAsString(Username);
    q.execSql();
}

// Does nothing without an open editor or when the check box was not built. For example, a setting
// of 1 with lot type "M" shows the box, while a missing setting or another lot type hides it.
void TF_ParametrosCompraGado::HabilitaDesabilitaCheckLote() {
    if (!F_ParametrosCompraGadoDetalhe)
        return;
    auto* check = F_ParametrosCompraGadoDetalhe->findChild<QWidget*>(
        QStringLiteral("dbcbLoteAbateReservaPecuarista"));
    if (!check)
        return;
    const QVariant reservados = ValorConfiguracao(QStringLiteral("LOTES_ABATE_MANUAL_RESERVADOS"));
    const bool manual =
        MainTable->isOpen() &&
        MainTable->fieldByName(QStringLiteral("TIPO_LOTE_ABATE")).asString() == QLatin1String("M");
    check->setVisible(!reservados.isNull() && reservados.toDouble() == 1 && manual);
}
