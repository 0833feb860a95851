// Four small lists of the slaughter tab keep their own tables: each posted or deleted line is
// stored right away, independent of saving or discarding the parameters row. They are the tare
// per species group, the users who may change weighings, the hump products and the mapping of
// the imported slaughter-summary reasons.
#include "parameters/screens/AbaAbate.h"

#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/ChildList.h"
#include "parameters/screens/LookupField.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMetaProperty>
#include <optional>

namespace parametros::editor::abate {

namespace {

using Editor = TF_ParametrosCompraGadoDetalhe;
using Handler = std::function<void(db::Query&)>;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

bool editing(const db::Query* q) {
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

// The open test comes before the position and emptiness tests, so a null or closed list answers
// false without being asked for its row. Button and search handlers call this first, since an
// empty list still shows its buttons.
bool hasCurrentRow(db::Query* q) {
    return q && q->isOpen() && q->recNo() >= 0 && !q->isEmpty();
}

// Posting runs the list's before-post checks, so this can throw. Callers place it first, and a
// refused row then stops whatever they meant to do next.
void postPending(db::Query* q) {
    if (editing(q))
        q->post();
}

// Runs our handler after whatever the data set already does at that moment.
void chain(Handler& slot, Handler next) {
    // The old handler is copied out before the slot is overwritten. The lambda holds that copy by
    // value because the slot will contain the lambda itself, and calling through the slot would
    // recurse without end.
    Handler before = slot;
    slot = [before, next](db::Query& q) {
        // A slot nobody has filled yet is an empty std::function, and calling one throws, hence
        // the test.
        if (before)
            before(q);
        next(q);
    };
}

// A key taken from its sequence, unless the row already has one.
void keyFromSequence(db::Field& key, const char* sequence) {
    // Null, 0 and negative values count as no key. A row that already has key 57 keeps it and
    // draws no sequence number, so this can run at insert or again at a later post of the same
    // row.
    if (key.isNull() || key.asFloat() <= 0)
        key.setValue(ProximoSequencial(u8(sequence)));
}

// The lists' searches: result column 1, word search, "Contendo" on the second column.
QVariant search(const char* sql) {
    return lookup::searchWithDialog(u8(sql), 2, 3);
}

// An invalid or null result means nothing was picked; callers then return before they put any row
// into edit.
bool chosen(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

// A widget holds one layout at a time, so a vertical layout already on the host is reused and the
// new grid goes below what stands there.
QVBoxLayout* columnOf(QWidget* host) {
    if (auto* v = qobject_cast<QVBoxLayout*>(host->layout()))
        return v;
    return new QVBoxLayout(host);
}

// Places a grid in a container of the tab and binds it to one of the editor's queries. The columns
// arrive by value, so display settings such as format, band or read-only must be finished before
// the call. The panel is a child of the container, which therefore owns it.
ui::GridPanel* gridPanel(Editor& e, const char* host, const char* panelName, const char* gridName,
                         const char* query, QList<ui::GridColumn> columns) {
    QWidget* parent = e.control(u8(host));
    auto* panel = new ui::GridPanel(parent);
    panel->setObjectName(u8(panelName));
    panel->grid()->setObjectName(u8(gridName));
    panel->grid()->setColumns(columns);
    panel->grid()->setDataSource(e.querySource(u8(query)));
    panel->setMinimumHeight(120);
    columnOf(parent)->addWidget(panel, 1);
    return panel;
}

ui::GridColumn column(const char* field, const char* caption, int width,
                      ui::CellKind kind = ui::CellKind::Text, bool readOnly = false) {
    ui::GridColumn c(u8(field), u8(caption), width, kind);
    c.readOnly = readOnly;
    return c;
}

// The button must already exist under this name, which is why the unit runs buildControls before
// buildLists. The assertion reports a misspelt name in debug builds.
void onButton(Editor& e, const char* name, std::function<void()> slot) {
    auto* b = e.findChild<fw::SpeedButton*>(u8(name));
    Q_ASSERT_X(b, "onButton", name);
    fw::onClick(b, &e, std::move(slot));
}

// A grid's search button on one of its columns.
void onCellSearch(Editor& e, ui::DBGrid* grid, const char* field, std::function<void()> slot) {
    // The grid has one signal for all its search buttons, so the handler compares the clicked
    // field with its own and ignores the others. The name is kept as a QString copy inside the
    // lambda because the connection outlives this call.
    const QString name = u8(field);
    QObject::connect(grid, &ui::DBGrid::searchButtonClicked, &e,
                     [name, slot](int, int, const QString& clicked) {
                         if (clicked.compare(name, Qt::CaseInsensitive) == 0)
                             ui::guard(slot);
                     });
}

// ---- tare by species group ----------------------------------------------------------------

void buildTare(Editor& e) {
    db::Query* tara = e.query(QStringLiteral("qryTaraGrupoEspecie"));
    // These lines are stored apart from the parameters row, so a refused one must not linger in
    // the cache waiting for the editor's save.
    parametros::readAgainOnRefusal(*tara);
    ui::GridColumn value = column("TARA", "Tara Pesagem Carcaça", 140);
    value.displayFormat = QStringLiteral("0.000");
    value.postAtOnce = true;
    ui::GridPanel* panel = gridPanel(
        e, "grbVariacaoGrupoEspecie", "grdTaraPesagem", "grdTaraPesagemDBTableView1",
        "qryTaraGrupoEspecie",
        {column("GRUPO_DESCRICAO", "Grupo Espécie", 260, ui::CellKind::SearchButton, true), value});
    ui::DBGrid* grid = panel->grid();

    // The format is set on the data field as well as on the grid column above. Doing it after
    // opening means the field exists by then, and it is set again whenever the list is reopened.
    chain(tara->events.afterOpen, [](db::Query& q) {
        q.fieldByName(QStringLiteral("TARA")).displayFormat = QStringLiteral("0.000");
    });
    // Runs as part of append(), so the new line has its key, company and a zero tare before the
    // user types. The species group stays empty until it is chosen through the cell's search.
    chain(tara->events.afterInsert, [&e](db::Query& q) {
        keyFromSequence(q.fieldByName(QStringLiteral("ID_TARA_GRUPO_ESPECIE")),
                        "korva_pec.sq_tara_grupo_especie");
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.codigoEmpresa());
        q.fieldByName(QStringLiteral("TARA")).setValue(0);
    });

    // A new line belongs to a stored company: the parameters row is saved first (its checks
    // included), and a refusal leaves the list as it was.
    onButton(e, "btnInserirTaraPesagem", [&e, tara, grid] {
        // If saving throws, append() is not reached. If the row was not being edited, nothing is
        // saved and it goes straight into edit.
        db::Query* row = e.dataSource()->dataSet();
        if (editing(row))
            e.Grava();
        // The state is asked again because Grava may have ended the edit. The parameters row is
        // put back into edit so the user can go on changing the other settings while filling in
        // the tare line.
        if (!editing(row))
            row->edit();
        tara->append();
        grid->setFocus();
    });
    onButton(e, "btnExcluirTaraPesagem", [tara] {
        if (hasCurrentRow(tara))
            tara->remove();
    });
    // The group column is read-only for typing, so this search is how a line gets its group.
    // Cancelling it leaves the line untouched and out of edit.
    onCellSearch(e, grid, "GRUPO_DESCRICAO", [tara] {
        if (!hasCurrentRow(tara))
            return;
        const QVariant group = search("SELECT id_grupo_especie \"Código\", descricao "
                                      "\"Descrição\" FROM korva_pec.grupo_especie order by "
                                      "descricao");
        if (!chosen(group))
            return;
        // A line just appended is already in insert state and stays there; a stored line has to
        // enter edit before its fields can be set.
        if (!editing(tara))
            tara->edit();
        tara->fieldByName(QStringLiteral("ID_GRUPO_ESPECIE")).setValue(group);
        // The search hands back just the code, so the description is looked up separately. Without
        // this the grid would go on showing the previous group's name beside the new code. The
        // line is left unposted here.
        tara->fieldByName(QStringLiteral("GRUPO_DESCRICAO"))
            .setValue(BuscaCampo(QStringLiteral("korva_pec.grupo_especie"),
                                 QStringLiteral("DESCRICAO"), QStringLiteral("id_grupo_especie"),
                                 group));
    });
}

// ---- users allowed to alter weighings -------------------------------------------------------

void buildUsers(Editor& e) {
    db::Query* usuarios = e.query(QStringLiteral("qryUsuario"));
    parametros::readAgainOnRefusal(*usuarios);
    ui::GridPanel* panel =
        gridPanel(e, "grbUsuariosPesagem", "grdUsuario", "grdUsuarioDBTableView1", "qryUsuario",
                  {column("USUARIO", "Usuários Autorizados", 300)});
    // Lines come and go through the two buttons alone; typing in the grid could enter a name that
    // skipped the search's conditions.
    panel->grid()->setReadOnly(true);

    // Key and company are completed at posting, so the add button needs to set just the user name.
    // An existing key is kept.
    chain(usuarios->events.beforePost, [&e](db::Query& q) {
        keyFromSequence(q.fieldByName(QStringLiteral("ID_PARAM_PERMITE_ALT_PESAGEM")),
                        "KORVA_PEC.SQ_PARAM_PERMITE_ALT_PESAGEM");
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.codigoEmpresa());
    });

    onButton(e, "B_AdicionaUsuario", [usuarios] {
        // Only active employees with a user name who are authorised at no company yet.
        const QVariant user = search(
            "SELECT USERNAME \"Usuário\", NOME \"Nome\" FROM KORVA_rh.funcionario WHERE username "
            "IS NOT NULL AND situacao = 'A'AND NOT EXISTS(SELECT USUARIO FROM "
            "KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM  WHERE USUARIO = USERNAME)");
        if (!chosen(user))
            return;
        // Insert, fill and post happen in one go, so the authorisation is stored as soon as the
        // user is picked and no half-filled line stays in the grid. Repeated names are kept out by
        // the search's NOT EXISTS condition, not by a test here.
        usuarios->insert();
        usuarios->fieldByName(QStringLiteral("USUARIO")).setValue(user);
        usuarios->post();
    });
    // The row test comes before the question, so an empty list does not ask the user to confirm a
    // deletion.
    onButton(e, "B_ExcluiUsuario", [usuarios] {
        if (!hasCurrentRow(usuarios))
            return;
        if (ui::confirm(QStringLiteral("Deseja excluir registro?")))
            usuarios->remove();
    });
}

// ---- hump products --------------------------------------------------------------------------

// Puts a product into the hump list (1) or takes it out (0). The list is the same for every
// company, so this is written at once and the list read again.
void setHumpFlag(Editor& e, const QVariant& product, int flag) {
    writeThenReadAgain(e, QStringLiteral("Q_Produto"), [&] {
        // Membership of this list is a flag on the product itself, not a row of its own. A
        // separate update is therefore used instead of inserting into or deleting from the grid's
        // query; taking a product out leaves the product in its table.
        db::Query update;
        // The statement is set before the parameters are addressed, because their names come from
        // its text.
        update.setSql({QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET PRODUTO_CUPIM = :TIPO WHERE "
                                      "CODIGO_PRODUTO = :CODIGO_PRODUTO")});
        update.paramByName(QStringLiteral("TIPO")).setValue(db::FieldKind::Float, flag);
        update.paramByName(QStringLiteral("CODIGO_PRODUTO"))
            .setValue(db::FieldKind::Float, product);
        update.execSql();
    });
}

// The species of origin is the one column the user can change here, and it is set by search. Which
// products appear is decided by the flag that the two buttons write through setHumpFlag.
void buildHumpProducts(Editor& e) {
    db::Query* produtos = e.query(QStringLiteral("Q_Produto"));
    parametros::readAgainOnRefusal(*produtos);
    ui::GridPanel* panel = gridPanel(
        e, "grbProdutosCupim", "cxGridRemocaoCupim", "cxRemocaoCupim", "Q_Produto",
        {column("CODIGO_PRODUTO", "Código", 80, ui::CellKind::Text, true),
         column("DESCRICAO", "Descrição", 240, ui::CellKind::Text, true),
         column("ID_ESPECIE_GADO_CUPIM", "Espécie Origem", 110, ui::CellKind::SearchButton),
         column("DESCRICAO_ESPECIE", "Descrição", 200, ui::CellKind::Text, true)});

    // The search offers products whose flag is 0, so those already in the list do not appear. In
    // SQL a null flag does not equal 0, so such a product is not offered either.
    onButton(e, "btnIncluirProduto", [&e] {
        const QVariant product =
            search("SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\" FROM "
                   "KORVA_VEN.PRODUTO WHERE PRODUTO_CUPIM = 0");
        if (chosen(product))
            setHumpFlag(e, product, 1);
    });
    onButton(e, "btnExcluiProduto", [&e, produtos] {
        if (!hasCurrentRow(produtos))
            return;
        if (!ui::confirm(QStringLiteral("Deseja excluir registro?")))
            return;
        // Passes 0 to clear the flag; calling remove() on the list would ask for the deletion of a
        // row instead.
        setHumpFlag(e, produtos->fieldByName(QStringLiteral("CODIGO_PRODUTO")).value(), 0);
    });
    onCellSearch(e, panel->grid(), "ID_ESPECIE_GADO_CUPIM", [produtos] {
        if (!hasCurrentRow(produtos))
            return;
        const QVariant species =
            search("SELECT id_especie_gado \"Código\", descricao \"Descrição\" FROM "
                   "korva_pec.especie_gado where ativo = 1 order by descricao");
        if (!chosen(species))
            return;
        if (!editing(produtos))
            produtos->edit();
        produtos->fieldByName(QStringLiteral("ID_ESPECIE_GADO_CUPIM")).setValue(species);
        produtos->fieldByName(QStringLiteral("DESCRICAO_ESPECIE"))
            .setValue(BuscaCampo(QStringLiteral("korva_pec.especie_gado"),
                                 QStringLiteral("DESCRICAO"), QStringLiteral("id_especie_gado"),
                                 species));
        // Posting here stores the species at once, with no further step by the user. The searches
        // of the tare and summary lists differ: they leave their row in edit.
        produtos->post();
    });
}

// ---- reasons of the imported slaughter summary ----------------------------------------------

const char* const kSigla = "MOTIVO_SIGLA_BREVANTA";

// The summary grid's own keys and cell editors: Tab walks the cells row by row and opens the
// next one for editing, F3 on the reason code searches it, Delete empties it, and a typed
// reason code is checked before the cell takes it.
class SumarioKeys : public ui::GridDelegate {
public:
    // The delegate knows nothing of the data set: searching, checking and clearing come in as
    // functions, so the row logic stays in buildSummary and this class deals with keys and
    // editors.
    SumarioKeys(ui::DBGrid* grid, std::function<void()> searchReason,
                std::function<std::optional<QString>(const QString&)> checkReason,
                std::function<void()> clearReason)
        : GridDelegate(grid), grid_(grid), searchReason_(std::move(searchReason)),
          checkReason_(std::move(checkReason)), clearReason_(std::move(clearReason)) {
        grid->setItemDelegate(this);
        // Plain Tab is taken by the event filter before the view sees it. Shift+Tab carries a
        // modifier, passes the filter and is handled by the view's own navigation, which this
        // setting turns on.
        grid->setTabKeyNavigation(true);
        // Qt already installs a delegate as event filter on the cell editors it creates. The grid
        // has to be added by hand so that keys also work while no editor is open.
        grid->installEventFilter(this);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = GridDelegate::createEditor(parent, option, index);
        // The event filter receives the editor widget without its cell index, so the column number
        // is stored on the widget for the F3 test. The base class may create no editor, hence the
        // null test.
        if (editor)
            editor->setProperty("korvaColumn", index.column());
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The other columns have nothing to verify and take the standard path.
        if (!isReason(index.column()))
            return GridDelegate::setModelData(editor, model, index);
        // Read before the check: filling the reason's description refreshes the row, and
        // with it the text of this editor.
        const QString typed =
            editor->metaObject()->userProperty().read(editor).toString().trimmed();
        // The check also fills the description in the row. An unknown code is reported and not
        // written, so the cell keeps its former code, and the description stays as it was because
        // checkReason returns before touching it.
        bool refused = false;
        ui::guard([&] {
            if (const auto error = checkReason_(typed)) {
                refused = true;
                ui::showError(*error);
            }
        });
        // The trimmed text is what goes into the cell: " AB " is checked and stored as "AB".
        if (!refused)
            model->setData(index, typed, Qt::EditRole);
    }

protected:
    // Watches the grid itself (its keys only) and, as every delegate does, its cell editors.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool keyPress = event->type() == QEvent::KeyPress;
        auto* key = keyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool plain = key && key->modifiers() == Qt::NoModifier;
        // For the grid itself the result says whether the key was used up; false lets the grid
        // handle the event normally.
        if (watched == grid_)
            return keyPress && gridKey(key, plain);
        // Other events must still reach the base class, whose filter among other things commits
        // and closes an editor that loses the focus.
        if (!keyPress)
            return GridDelegate::eventFilter(watched, event);
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && plain && key->key() == Qt::Key_Tab) {
            // Committing comes before closing, since closing alone would drop the typed text.
            // NoHint keeps the view from picking a next cell itself, as moveToNextCell does that
            // with its own order.
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            moveToNextCell();
            return true;
        }
        if (editor && plain && key->key() == Qt::Key_F3 &&
            isReason(editor->property("korvaColumn").toInt())) {
            // Closed without a commit: the text typed so far is given up for the search result. No
            // open editor is then left holding an old code that could be written over the chosen
            // one.
            emit closeEditor(editor, NoHint);
            ui::guard(searchReason_);
            return true;
        }
        return GridDelegate::eventFilter(watched, event);
    }

private:
    // Goes by field name instead of a fixed position, so reordering the grid's columns does not
    // move the special keys to the wrong cell.
    bool isReason(int column) const {
        return grid_->fieldNameOf(column).compare(QLatin1String(kSigla), Qt::CaseInsensitive) == 0;
    }

    // Handles keys while no cell editor has the focus. True means the key was used; false hands it
    // on, so Delete or F3 outside the reason code, and keys with a modifier, keep the grid's own
    // behaviour.
    bool gridKey(QKeyEvent* key, bool plain) {
        if (!plain)
            return false;
        const bool onReason = isReason(grid_->currentIndex().column());
        switch (key->key()) {
        case Qt::Key_Tab:
            moveToNextCell();
            return true;
        case Qt::Key_F3:
            if (!onReason)
                return false;
            ui::guard(searchReason_);
            return true;
        case Qt::Key_Delete:
            if (!onReason)
                return false;
            ui::guard(clearReason_);
            return true;
        default:
            return false;
        }
    }

    // The next visible column of the row; after the last one, the first of the next row; at
    // the last cell of the last row the focus stays where it is.
    void moveToNextCell() {
        // With four columns of which column 2 is hidden, Tab goes from column 1 to 3, and from 3
        // to the first visible column of the row below.
        const QModelIndex current = grid_->currentIndex();
        if (!current.isValid())
            return;
        const int columns = grid_->model()->columnCount();
        // -1 stands for no visible column further right; the loop ends as soon as one is found.
        int next = -1;
        for (int c = current.column() + 1; c < columns && next < 0; ++c)
            if (!grid_->isColumnHidden(c))
                next = c;
        QModelIndex target = current;
        if (next >= 0) {
            target = current.siblingAtColumn(next);
        } else if (current.row() + 1 < grid_->model()->rowCount()) {
            int first = 0;
            while (first < columns && grid_->isColumnHidden(first))
                ++first;
            target = grid_->model()->index(current.row() + 1, first);
        }
        if (target != current)
            grid_->setCurrentIndex(target);
        // A cell that cannot be edited just receives the focus. The next Tab then arrives through
        // gridKey instead of through an editor, and the walk continues.
        if (target.flags() & Qt::ItemIsEditable)
            grid_->edit(target);
    }

    ui::DBGrid* grid_;
    std::function<void()> searchReason_;
    // Returns the error text to show, or nullopt when the code is accepted.
    std::function<std::optional<QString>(const QString&)> checkReason_;
    std::function<void()> clearReason_;
};

// Null and empty text both come out empty, so one isEmpty() test covers both in the required-field
// checks.
QString text(db::Query& q, const char* column) {
    db::Field& f = q.fieldByName(u8(column));
    return f.isNull() ? QString() : f.asString();
}

// Does not return: the exception leaves the before-post handler, so the row is not written. Code
// after a call can therefore rely on the tested condition.
void warn(const QString& message) {
    ui::showWarning(message);
    throw Abort();
}

// The checks of a summary row before it is written.
void checkSummaryRow(Editor& e, db::Query& q) {
    // The key has to be there before the duplicate query below. That query excludes the row by its
    // key, and in SQL a comparison with null matches nothing, so without a key no duplicate would
    // be found.
    keyFromSequence(q.fieldByName(QStringLiteral("ID_PARAMETROS_SUMARIO")),
                    "KORVA_PEC.SQ_PARAMETROS_SUMARIO");
    db::Field& company = q.fieldByName(QStringLiteral("CODIGO_EMPRESA"));
    if (company.isNull() || company.asFloat() <= 0)
        company.setValue(e.codigoEmpresa());
    // Checks run in the order tag, description, code and stop at the first failure, so the user
    // sees one message at a time.
    if (text(q, "MOTIVO_SUMARIO_TAG").isEmpty())
        warn(QStringLiteral("Atenção! É obrigatório preencher a Tag. Por favor verifique."));
    const QString description = text(q, "MOTIVO_SUMARIO_DESCRICAO");
    if (description.isEmpty())
        warn(QStringLiteral("Atenção! É obrigatório preencher a Descrição. Por favor verifique."));
    if (text(q, kSigla).isEmpty())
        warn(QStringLiteral("Atenção! É obrigatório preencher a Sigla. Por favor verifique."));

    // Counts other rows of the same company with the same description. Editing row 12 without
    // changing its text gives 0, because its own key is excluded; if row 15 already has that text,
    // the count is 1 and the post is refused.
    db::Query same;
    same.setSql({QStringLiteral("SELECT COUNT(*) QUANTIDADE"),
                 QStringLiteral("  FROM korva_pec.parametros_sumario"),
                 QStringLiteral(" WHERE codigo_empresa = :codigo_empresa"),
                 QStringLiteral("   AND motivo_sumario_descricao = :motivo_sumario_descricao"),
                 QStringLiteral("   AND id_parametros_sumario <> :id_parametros_sumario")});
    same.paramByName(QStringLiteral("codigo_empresa"))
        .setValue(db::FieldKind::Float, company.value());
    same.paramByName(QStringLiteral("motivo_sumario_descricao")).setAsString(description);
    same.paramByName(QStringLiteral("id_parametros_sumario"))
        .setAsInteger(q.fieldByName(QStringLiteral("ID_PARAMETROS_SUMARIO")).asInteger());
    same.open();
    if (same.field(0).asInteger() > 0)
        warn(QStringLiteral("Atenção! Motivo ") + description +
             QStringLiteral(" já está parametrizado para esta empresa."));
}

// Fills the reason's description from its code; the error when no active reason has it.
std::optional<QString> checkReason(db::Query& q, const QString& code) {
    // The description can be set just while the row is in edit, so the row enters edit even when
    // the code then proves unknown. The code itself is not written here: the search sets it before
    // this call, the cell editor after it.
    if (!editing(&q))
        q.edit();
    db::Field& description = q.fieldByName(QStringLiteral("DESCRICAO_MOTIVO_BREVANTA"));
    // An empty code is accepted at this point, so a cell can be emptied while editing. Posting is
    // where a missing code is refused, in checkSummaryRow.
    if (code.isEmpty()) {
        description.setAsString(QString());
        return std::nullopt;
    }
    const auto found =
        BuscaCampos(QStringLiteral("KORVA_PEC.MOTIVO_DESCLASSIFICACAO"),
                    QStringLiteral("DESCRICAO"), QStringLiteral("SIGLA"), code, "ATIVO = 1");
    if (!found)
        return QStringLiteral("Sigla Motivo não localizado. Por favor verifique");
    // One field was requested, so the first entry is the description.
    description.setValue((*found)[0].value);
    return std::nullopt;
}

void buildSummary(Editor& e) {
    db::Query* sumario = e.query(QStringLiteral("Q_ParametrosSumario"));
    parametros::readAgainOnRefusal(*sumario);
    ui::GridColumn tag = column("MOTIVO_SUMARIO_TAG", "Tag", 120);
    // Band numbers are positions in the list given to setBands below: 0 is the imported summary's
    // side, 1 the side of the reason it is mapped to.
    tag.band = 0;
    ui::GridColumn description = column("MOTIVO_SUMARIO_DESCRICAO", "Descrição", 300);
    description.band = 0;
    ui::GridColumn sigla = column(kSigla, "Sigla", 80, ui::CellKind::SearchButton);
    sigla.band = 1;
    ui::GridColumn reason =
        column("DESCRICAO_MOTIVO_BREVANTA", "Motivo", 260, ui::CellKind::Text, true);
    reason.band = 1;
    ui::GridPanel* panel =
        gridPanel(e, "tsImportacaoDIA", "cxGridParametrosSumario", "cxGridParametrosSumarioDBBTV",
                  "Q_ParametrosSumario", {tag, description, sigla, reason});
    panel->setBands(
        {{QStringLiteral("Sumário de Animais Abatidos")}, {QStringLiteral("Brevanta")}});
    ui::DBGrid* grid = panel->grid();

    // Hooked to before-post so the same checks apply whether the post comes from a button or from
    // leaving the grid.
    chain(sumario->events.beforePost, [&e](db::Query& q) { checkSummaryRow(e, q); });

    // Shared by F3 and the cell's search button, so both behave alike. It leaves the row in edit;
    // the post comes later.
    auto searchReason = [sumario] {
        if (!hasCurrentRow(sumario))
            return;
        const QVariant code =
            search("SELECT     md.sigla AS \"Sigla\",     md.descricao AS \"Descrição\" FROM     "
                   "korva_pec.motivo_desclassificacao md WHERE     md.ativo = 1 ORDER BY     "
                   "md.sigla ASC");
        if (!chosen(code))
            return;
        if (!editing(sumario))
            sumario->edit();
        sumario->fieldByName(u8(kSigla)).setValue(code);
        // The chosen code goes through the same check as a typed one, mainly to fill the
        // description. An error is still possible if the reason stopped being active after the
        // search listed it.
        if (const auto error = checkReason(*sumario, text(*sumario, kSigla))) {
            ui::showError(*error);
            throw Abort();
        }
    };
    auto clearReason = [sumario] {
        if (!hasCurrentRow(sumario))
            return;
        if (!editing(sumario))
            sumario->edit();
        sumario->fieldByName(u8(kSigla)).clear();
        // The result is not needed: with an empty code this clears the description and reports no
        // error.
        checkReason(*sumario, QString());
    };
    new SumarioKeys(
        grid, searchReason,
        [sumario](const QString& code) -> std::optional<QString> {
            // With no row to act on there is nothing to check or fill in, so the code is passed as
            // accepted instead of putting an empty list into edit.
            return hasCurrentRow(sumario) ? checkReason(*sumario, code) : std::nullopt;
        },
        clearReason);
    onCellSearch(e, grid, kSigla, searchReason);

    onButton(e, "btnIncluirTagSumarioDIA", [sumario, grid] {
        // The row being typed is stored before a new one opens. If its checks refuse it, the
        // exception skips the insert and the user stays on the unfinished row.
        postPending(sumario);
        sumario->insert();
        grid->setFocus();
    });
    onButton(e, "btnEditarTagSumarioDIA", [sumario, grid] {
        postPending(sumario);
        if (!hasCurrentRow(sumario))
            return;
        sumario->edit();
        grid->setFocus();
    });
    onButton(e, "btnExcluirTagSumarioDIA", [sumario] {
        // A pending row goes through its checks first, and a refusal ends the action before the
        // question. What the user then confirms is the deletion of a stored row.
        postPending(sumario);
        if (!hasCurrentRow(sumario))
            return;
        if (ui::confirm(QStringLiteral("Deseja excluir o registro selecionado?")))
            sumario->remove();
    });

    // Leaving the grid for another control of the window posts its pending row (boxes and
    // dialogs that open over the window do not count as leaving).
    QObject::connect(qApp, &QApplication::focusChanged, panel,
                     [panel, sumario](QWidget* old, QWidget* now) {
                         // A null widget on either side means the focus came from or went to
                         // outside the application, which does not count as leaving. Moving
                         // between the grid and its cell editors stays inside the panel and is
                         // ignored as well.
                         if (!old || !now || !panel->isAncestorOf(old) ||
                             panel->isAncestorOf(now) || now->window() != panel->window())
                             return;
                         // A failed check throws, and an exception must not travel through Qt's
                         // signal delivery, so the post runs under the guard.
                         ui::guard([sumario] { postPending(sumario); });
                     });
}

} // namespace

// Expects the tab's containers and buttons to exist already, since the four builders look them up
// by name. Each builder deals with its own query, and none uses what another has set up.
void buildLists(TF_ParametrosCompraGadoDetalhe& e) {
    buildTare(e);
    buildUsers(e);
    buildHumpProducts(e);
    buildSummary(e);
}

} // namespace parametros::editor::abate
