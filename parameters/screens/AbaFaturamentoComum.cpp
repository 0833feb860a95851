// Helpers shared by the billing sub-pages of contributions and TFSA, and the seven tax-type
// fields: each names an entry tax type of the fiscal tables, refused when unknown, not an entry
// type or one of the four types the system keeps for itself.
#include "parameters/screens/AbaAbate.h"
#include "parameters/screens/AbaFaturamento.h"

#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace parametros::editor::faturamento {

// Every name and caption in these pages passes through here, because the literals hold accented
// Portuguese as UTF-8 bytes.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The row is dereferenced without a test, so the editor must already have a data source with a
// data set attached.
db::Query& row(const Editor& e) {
    return *e.dataSource()->dataSet();
}

db::Field& column(const Editor& e, const char* name) {
    return row(e).fieldByName(u8(name));
}

bool editing(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

bool editing(const Editor& e) {
    return editing(row(e));
}

// A row being inserted also counts as editing and is left as it is; edit() is called just from the
// other states.
void beginEdit(const Editor& e) {
    if (!editing(e))
        row(e).edit();
}

// Blanks count as empty, so a text of three spaces gives true, while a stored 0 reads as "0" and
// gives false.
bool isEmpty(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// A search that ends without a choice gives an invalid or null variant. The test is not on the
// value, so a code of 0 still counts as chosen.
bool chosen(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

// Saves pending changes of the parameters row before a list line is touched, then reopens the row
// so that the user goes on editing. A row that is merely being browsed is neither saved nor
// opened. An exception from Grava leaves this function and stops the caller's list change too.
void saveRowFirst(Editor& e) {
    if (!editing(e))
        return;
    e.Grava();
    beginEdit(e);
}

// Looks for a speed button first, since those are wired through their own fw::onClick; whatever
// else has the name must be a QAbstractButton, such as a check box. The slot is moved into just
// one of the two connections.
void onClicked(Editor& e, const char* name, std::function<void()> slot) {
    if (auto* speed = e.findChild<fw::SpeedButton*>(u8(name))) {
        fw::onClick(speed, &e, std::move(slot));
        return;
    }
    auto* button = w<QAbstractButton>(e, name);
    ui::connectGuarded(button, &QAbstractButton::clicked, &e, std::move(slot));
}

ui::GridPanel* gridPanel(Editor& e, QWidget* host, const char* panelName, const char* gridName,
                         const char* query, const QList<ui::GridColumn>& columns) {
    auto* panel = new ui::GridPanel(host);
    panel->setObjectName(u8(panelName));
    panel->grid()->setObjectName(u8(gridName));
    panel->grid()->setColumns(columns);
    panel->grid()->setDataSource(e.querySource(u8(query)));
    panel->setMinimumHeight(120);
    // A widget takes one layout only, so an existing vertical box is reused. The host must have a
    // vertical box or no layout at all.
    auto* column = qobject_cast<QVBoxLayout*>(host->layout());
    if (!column)
        column = new QVBoxLayout(host);
    column->addWidget(panel, 1);
    return panel;
}

// The button gets a parent but no place: the caller has to add it to a layout.
fw::SpeedButton* toolButton(QWidget* host, const char* name, const char* caption,
                            const char* hint) {
    auto* b = new fw::SpeedButton(host);
    b->setObjectName(u8(name));
    b->setText(u8(caption));
    b->setToolTip(u8(hint));
    return b;
}

// A row of list buttons placed on `host`, below what it holds.
QHBoxLayout* buttonRow(QWidget* host) {
    auto* column = qobject_cast<QVBoxLayout*>(host->layout());
    if (!column)
        column = new QVBoxLayout(host);
    // The row lands at the end of the column, so the call order decides the look: called after
    // gridPanel the buttons stand below the grid, called before it they stand above.
    auto* line = new QHBoxLayout();
    column->addLayout(line);
    return line;
}

// ---- code fields with their own search or check -----------------------------------------------

namespace {

lookup::LookupContext contextOf(Editor& e) {
    lookup::LookupContext context;
    context.dataSource = e.dataSource();
    // Captured by reference, so the flag is read when the lookup asks for it and not when the
    // field is built. The editor must therefore outlive the lookup.
    context.planoContasUnificado = [&e] { return e.plano_contas_unificado; };
    return context;
}

} // namespace

// Either action may be empty, and then the base class behaviour stays in force for that event.
OwnLookup::OwnLookup(const lookup::LookupInstance& instance, Editor& e, QWidget* parent,
                     Action exit, Action search)
    : LookupField(instance, contextOf(e), parent), editor_(e), exit_(std::move(exit)),
      search_(std::move(search)) {}

void OwnLookup::ButtonClick() {
    if (search_)
        search_(*this);
    else
        LookupField::ButtonClick();
}

// A given action replaces the base exit entirely. It can also be reached from code:
// searchTipoImposto calls Exit so that a picked code passes the same check as a typed one.
void OwnLookup::Exit() {
    if (exit_)
        exit_(*this);
    else
        LookupField::Exit();
}

// Resolved by name on the current row at each call, so no field reference is kept between calls.
db::Field& OwnLookup::code() const {
    return column(editor_, instance().column);
}

db::Field& OwnLookup::description() const {
    return column(editor_, instance().description);
}

// ---- the tax types ----------------------------------------------------------------------------

namespace {

struct TipoImposto {
    const char* column;
    const char* field;
    const char* button;
    const char* description;
    const char* container;
    const char* label;
    bool marker; // the statements carry the routine's marker comment
    const char* naoCadastrado;
    const char* naoEntrada;
    const char* invalido;
    bool invalidoLimpaCodigo; // a reserved code empties the code (else only the description)
    lookup::F3Rule f3;
};

// The order matters: buildTiposImposto pairs entry i with instances()[i]. Three entries have no
// label because their containers are cells of the rate composition grid, which has headings of its
// own. The array is static, so the handlers can keep references to its entries.
const TipoImposto kTiposImposto[] = {
    {"TIPO_IMPOSTO_FUNRURAL", "dbtTipoImpostoFunrural", "b_TipoFunrural",
     "DESCRICAO_IMPOSTO_FUNRURAL", "pnlTipoImpostoFunrural", "Tipo Imposto Funrural/Descontos",
     true, "Tipo Imposto Funrural/Descontos não cadastrado !",
     "Tipo Imposto Funrural/Descontos não é do tipo entrada !", "Tipo Imposto inválido !", true,
     lookup::F3Rule::IfEnabled},
    {"TIPO_IMPOSTO_SENAR", "edtTipoImpostoSENAR", "btnTipoImpostoSENAR", "DESC_TIPO_IMPOSTO_SENAR",
     "pnlTipoImpostoSENAR", nullptr, true, "Tipo Imposto SENAR não cadastrado !",
     "Tipo Imposto SENAR não é do tipo entrada !", "Tipo Imposto inválido !", true,
     lookup::F3Rule::IfEnabled},
    {"TIPO_IMPOSTO_GILRAT", "edtTipoImpostoGilrat", "btnTipoImpostoGilrat",
     "DESC_TIPO_IMPOSTO_GILRAT", "pnlTipoImpostoGilrat", nullptr, true,
     "Tipo Imposto GILRAT não cadastrado !", "Tipo Imposto Gilrat não é do tipo entrada !",
     "Tipo Imposto inválido !", true, lookup::F3Rule::IfEnabled},
    {"TIPO_IMPOSTO_CONTRIBUICAO_PREV", "edtTipoImpostoPrevidencia", "btnTipoImpostoPrevidencia",
     "DESC_IMPOSTO_CONTRIBUICAO_PREV", "pnlTipoImpostoPrevidencia", nullptr, true,
     "Tipo Imposto Contribuição Previdenciária não cadastrado !",
     "Tipo Imposto Contribuição Previdenciária não é do tipo entrada !", "Tipo Imposto inválido !",
     true, lookup::F3Rule::IfEnabled},
    {"TIPO_IMPOSTO_FUNDEPEC", "edtTipoImpostoFundepec", "btnTipoImpostoFundepec",
     "DESCRICAO_IMPOSTO_FUNDEPEC", "pnlTipoImpostoFundepec", "Tipo Imposto Fundepec", false,
     "Tipo Imposto Fundepec não cadastrado!", "Tipo Imposto Fundepec não é do tipo entrada!",
     "Tipo Imposto inválido!", true, lookup::F3Rule::IfEnabled},
    {"TIPO_IMPOSTO_FUNDEINFRA", "edtTipoImpostoFundeinfra", "btnTipoImpostoFundeinfra",
     "DESCRICAO_IMPOSTO_FUNDEINFRA", "pnlTipoImpostoFundeinfra", "Tipo Imposto", false,
     "Tipo Imposto Fundeinfra não cadastrado!", "Tipo Imposto Fundeinfra não é do tipo entrada!",
     "Tipo Imposto inválido!", true, lookup::F3Rule::IfEnabled},
    {"FUNDESA_CODIGO_TIPO_IMPOSTO", "DBEditFundesaTipoImposto", "bFundesaTipoImposto",
     "FUNDESA_DESCRICAO_TP_IMPOSTO", "pnlTipoImpostoFundesa", "Tipo Imposto", false,
     "Tipo Imposto informado não cadastrado!", "Tipo Imposto informado não é do tipo entrada!",
     "Tipo Imposto inválido!", false, lookup::F3Rule::Always},
};

// ENTRADA is selected rather than filtered on, so that an unknown code and a code of the wrong
// kind can get different messages.
QStringList checkSql(bool marker) {
    return {marker ? QStringLiteral("SELECT /*PRG #1737*/ t.codigo_tipo_imposto, t.entrada, "
                                    "t.descricao ")
                   : QStringLiteral("SELECT t.codigo_tipo_imposto, t.entrada, t.descricao "),
            QStringLiteral("  FROM korva_fis.tipo_imposto t"),
            QStringLiteral(" WHERE t.codigo_tipo_imposto = :codigo_tipo_imposto ")};
}

// The list already leaves out non-entry types and the codes 1 to 4. A typed code never meets this
// filter, which is why checkTipoImposto tests both again.
QString searchSql(bool marker) {
    return QStringLiteral("SELECT ") + (marker ? QStringLiteral("/*PRG# 1737*/ ") : QString()) +
           QStringLiteral("descricao \"Descrição\", Codigo_Tipo_Imposto \"Código\" FROM "
                          "KORVA_FIS.Tipo_Imposto WHERE entrada = 1 AND codigo_tipo_imposto not "
                          "in (1,2,3,4)");
}

// The types 1 to 4 are the system's own and cannot be chosen for a contribution.
bool reservado(double code) {
    // The code arrives as a double, so whole numbers are asked for: 3.0 is reserved, 2.5 and 5.0
    // are not.
    return code >= 1 && code <= 4 && std::floor(code) == code;
}

// An empty code is accepted and just clears the description. Otherwise the tests run from unknown,
// to not an entry type, to reserved, and the description is written when all three pass.
void checkTipoImposto(const TipoImposto& t, OwnLookup& f) {
    db::Field& code = f.code();
    db::Field& description = f.description();
    if (isEmpty(code)) {
        description.clear();
        return;
    }
    // Ends by throwing Abort, so no test below needs an else and the description is not filled
    // after a refusal.
    auto refuse = [&](const char* message, bool clearCode) {
        ui::showError(u8(message));
        if (clearCode)
            code.clear();
        description.clear();
        f.edit()->setFocus();
        throw Abort();
    };
    db::Query q;
    q.setSql(checkSql(t.marker));
    q.paramByName(QStringLiteral("codigo_tipo_imposto"))
        .setValue(db::FieldKind::Float, code.asFloat());
    q.open();
    // Must come first: without a row there is no ENTRADA to read. The typed code stays in the box
    // so that it can be corrected.
    if (q.isEmpty())
        refuse(t.naoCadastrado, false);
    if (q.fieldByName(QStringLiteral("ENTRADA")).asInteger() == 0)
        refuse(t.naoEntrada, false);
    // Code 3, if registered as an entry type, gets this far. The Funrural field then empties both
    // code and description, while the Fundesa field keeps the 3 and loses just the description.
    if (reservado(code.asFloat()))
        refuse(t.invalido, t.invalidoLimpaCodigo);
    description.setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
}

// The single-list search, returning the code (its second column).
void searchTipoImposto(const TipoImposto& t, OwnLookup& f) {
    if (f.edit()->isVisible())
        f.edit()->setFocus();
    // The dialog is created on first use and shared afterwards through the global pointer, which
    // is also what the call below goes through.
    if (!F_PesquisaGlobal5) {
        auto* dialog = new TF_PesquisaGlobal5(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    const QVariant code = F_PesquisaGlobal5->Open(searchSql(t.marker), 2, 1, 1, pgSingle, {});
    // Leaving before beginEdit keeps a cancelled search from putting the row into edit state.
    if (!chosen(code))
        return;
    beginEdit(f.editor());
    f.code().setValue(code.toDouble());
    // Setting the field from code is not a focus exit, so the check is run by hand; it also fills
    // in the description.
    f.Exit();
}

std::vector<lookup::LookupInstance> buildInstances() {
    std::vector<lookup::LookupInstance> list;
    for (const TipoImposto& t : kTiposImposto)
        list.push_back({.column = t.column,
                        .field = t.field,
                        .button = t.button,
                        .description = t.description,
                        .container = t.container,
                        .label = t.label,
                        .descriptionControl = nullptr,
                        .searchKind = lookup::SearchKind::Fixed,
                        .searchSql = "",
                        .table = "KORVA_FIS.TIPO_IMPOSTO",
                        .returned = "DESCRICAO",
                        .key = "CODIGO_TIPO_IMPOSTO",
                        .f3 = t.f3});
    return list;
}

// Built once and never changed afterwards, so references to its elements stay valid for the
// lookups.
const std::vector<lookup::LookupInstance>& instances() {
    static const std::vector<lookup::LookupInstance> list = buildInstances();
    return list;
}

} // namespace

// The containers are looked up by name and must exist already, so this runs after
// buildContribuicoesControles. The handlers capture a reference to a static table entry, which
// stays valid after the loop.
void buildTiposImposto(Editor& e) {
    for (size_t i = 0; i < std::size(kTiposImposto); ++i) {
        const TipoImposto& t = kTiposImposto[i];
        new OwnLookup(
            instances()[i], e, w(e, t.container), [&t](OwnLookup& f) { checkTipoImposto(t, f); },
            [&t](OwnLookup& f) { searchTipoImposto(t, f); });
    }
}

// Climbs from the edit box through its ancestors and looks among the direct children of each for
// the lookup owning that very box. Comparing the edit pointer picks the right one where several
// lookups share an ancestor. The result is null when none matches.
OwnLookup* tipoImposto(const Editor& e, const char* field) {
    auto* edit = w<QWidget>(e, field);
    for (QObject* o = edit; o; o = o->parent())
        for (QObject* child : o->children())
            if (auto* l = dynamic_cast<OwnLookup*>(child); l && l->edit() == edit)
                return l;
    return nullptr;
}

} // namespace parametros::editor::faturamento
