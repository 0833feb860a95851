/*
 * Edits a list's filter as rows of criteria and, on OK, rewrites the list's statement and reopens
 * it. The rows live in the dataset Q_Criterio; the boxes above the grid edit its current row, and
 * its events fill in defaults and keep the value boxes in step with the operator. Filtro takes
 * columns, parameters and statement lines from the list's query, shows the dialog and passes on to
 * apply. There the rows become WHERE lines, a variant without rows is opened as a test, and only
 * then is the list's query changed.
 */
#include "framework/filter/FiltroGlobal2.h"

#include "framework/EntryGrid5.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace fw::filter;

namespace {

// Field names of the criteria dataset, shared by the boxes, the grid and the code that reads the
// rows.
const QString kConector = QStringLiteral("CONECTOR");
const QString kCampo = QStringLiteral("CAMPO");
const QString kOperador = QStringLiteral("OPERADOR");
const QString kValor1 = QStringLiteral("VALOR1");
const QString kValor2 = QStringLiteral("VALOR2");
// These two operators decide which value boxes are in use. They must match their entries in
// kOperadores letter for letter, as the comparisons below are exact.
const QString kEntre = QStringLiteral("ENTRE");
const QString kNulo = QStringLiteral("NULO");

constexpr int kVisibleRows = 8;

QString text(db::Query& q, const QString& field) {
    return q.fieldByName(field).asString();
}

bool editing(db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    // Closes without checking anything: the criteria are tested in apply, after the dialog has
    // gone, so an error there ends the filtering instead of returning to the rows.
    fw::onClick(B_OK, this, [this] { ui::setModalResult(this, ui::mrOk); });
    fw::onClick(B_Cancela, this, [this] { ui::setModalResult(this, ui::mrCancel); });

    Upd_Criterio = new db::UpdateSql(this, QStringLiteral("Upd_Criterio"));
    // Each of the three statements is nothing but an SQL comment, so running one would change no
    // table.
    Upd_Criterio->modifySql = {QStringLiteral("/* inserido para permitir alterar */")};
    Upd_Criterio->insertSql = {QStringLiteral("/* inserido para permitir inserir */")};
    Upd_Criterio->deleteSql = {QStringLiteral("/* inserido para permitir excluir */")};
    Q_Criterio = new db::Query(this, QStringLiteral("Q_Criterio"));
    Q_Criterio->setCachedUpdates(true);
    Q_Criterio->setUpdateObject(Upd_Criterio);
    Q_Criterio->setSql(criterioFiltroSql());
    Q_Criterio->events.afterOpen = [this](db::Query&) { Q_CriterioAfterOpen(); };
    Q_Criterio->events.afterInsert = [this](db::Query&) { Q_CriterioAfterInsert(); };
    DS_Criterio = new db::DataSource(this, QStringLiteral("DS_Criterio"));
    DS_Criterio->setDataSet(Q_Criterio);

    buildCriteriaArea();
    // The read-only state of the value boxes depends on the current row, so it is worked out again
    // after a move, a change of state and an opening. Connected after buildCriteriaArea because
    // followOperator needs the boxes to exist.
    connect(Q_Criterio, &db::Query::scrolled, this, [this] { followOperator(); });
    connect(Q_Criterio, &db::Query::stateChanged, this, [this] { followOperator(); });
    connect(Q_Criterio, &db::Query::opened, this, [this] { followOperator(); });
    resize(640, 380);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() {
    // The callbacks call methods of this class through the captured pointer, so they are dropped
    // before the rest of the form is taken down.
    Q_Criterio->events = {};
}

void TF_FiltroGlobal2::buildCriteriaArea() {
    auto* layout = new QVBoxLayout(ClientArea);
    auto* title = new QLabel(QStringLiteral("Critério de Seleção"), ClientArea);
    title->setObjectName(QStringLiteral("Label1"));

    DBNavigator1 = new QWidget(ClientArea);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nbInsert = new QToolButton(DBNavigator1);
    nbInsert->setObjectName(QStringLiteral("nbInsert"));
    nbInsert->setText(QStringLiteral("+"));
    nbInsert->setToolTip(QStringLiteral("Inserir"));
    nbDelete = new QToolButton(DBNavigator1);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbDelete->setText(QStringLiteral("-"));
    nbDelete->setToolTip(QStringLiteral("Excluir"));
    nav->addWidget(nbInsert);
    nav->addWidget(nbDelete);
    // Deleting asks nothing.
    ui::connectGuarded(nbInsert, &QToolButton::clicked, this, [this] {
        // A row still being edited is posted first, so its values are kept before the new one
        // starts; the insert then gets its defaults from Q_CriterioAfterInsert.
        if (editing(*Q_Criterio))
            Q_Criterio->post();
        Q_Criterio->insert();
    });
    ui::connectGuarded(nbDelete, &QToolButton::clicked, this, [this] {
        // With no rows, or before the dataset is open, the button does nothing.
        if (Q_Criterio->isOpen() && !Q_Criterio->isEmpty())
            Q_Criterio->remove();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(DBNavigator1);
    layout->addLayout(top);

    auto* boxes = new QGridLayout;
    const QStringList captions{QString(), QStringLiteral("Campo"), QStringLiteral("Operador"),
                               QStringLiteral("Valor"), QString()};
    // The index is also the grid column, so a caption sits above its box; the empty ones keep
    // their place. Label1 is the title, which makes these Label2 to Label4.
    for (int i = 0; i < captions.size(); ++i)
        if (!captions[i].isEmpty()) {
            auto* label = new QLabel(captions[i], ClientArea);
            label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
            boxes->addWidget(label, 0, i);
        }
    auto combo = [this](const QString& name, const QString& field) {
        auto* c = new ui::DBComboBox(ClientArea);
        c->setObjectName(name);
        c->setDataSource(DS_Criterio);
        c->setDataField(field);
        return c;
    };
    DBComboBoxConector = combo(QStringLiteral("DBComboBoxConector"), kConector);
    DBComboBoxConector->setItems({QStringLiteral("E"), QStringLiteral("OU")});
    // Gets its items in Filtro, because they are the columns of the list being filtered.
    DBComboBoxCampo = combo(QStringLiteral("DBComboBoxCampo"), kCampo);
    DBComboBoxOperador = combo(QStringLiteral("DBComboBoxOperador"), kOperador);
    QStringList operators;
    for (const char* op : kOperadores)
        operators << QLatin1String(op);
    DBComboBoxOperador->setItems(operators);
    auto edit = [this](const QString& name, const QString& field) {
        auto* e = new ui::DBEdit(ClientArea);
        e->setObjectName(name);
        e->setDataSource(DS_Criterio);
        e->setDataField(field);
        return e;
    };
    DBEditValor1 = edit(QStringLiteral("DBEditValor1"), kValor1);
    DBEditValor2 = edit(QStringLiteral("DBEditValor2"), kValor2);
    QWidget* row[] = {DBComboBoxConector, DBComboBoxCampo, DBComboBoxOperador, DBEditValor1,
                      DBEditValor2};
    for (int i = 0; i < 5; ++i)
        boxes->addWidget(row[i], 1, i);
    boxes->setColumnStretch(1, 2);
    boxes->setColumnStretch(3, 2);
    boxes->setColumnStretch(4, 2);
    layout->addLayout(boxes);

    DBCtrlGrid1 = new ui::DBGrid(ClientArea);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setColumns({{kConector, QString(), 40},
                             {kCampo, QStringLiteral("Campo"), 160},
                             {kOperador, QStringLiteral("Operador"), 110},
                             {kValor1, QStringLiteral("Valor"), 130},
                             {kValor2, QString(), 130}});
    DBCtrlGrid1->setDataSource(DS_Criterio);
    // The grid is for looking and choosing a row; changes go through the boxes above.
    DBCtrlGrid1->setReadOnly(true);
    // Makes room for exactly kVisibleRows rows: with a header of 24, rows of 30 and a frame of 1
    // pixel, the height is 24 + 8 * 30 + 2 = 266.
    const int rowHeight = DBCtrlGrid1->verticalHeader()->defaultSectionSize();
    DBCtrlGrid1->setFixedHeight(DBCtrlGrid1->horizontalHeader()->sizeHint().height() +
                                kVisibleRows * rowHeight + 2 * DBCtrlGrid1->frameWidth());
    layout->addWidget(DBCtrlGrid1);
}

// The change handler hangs on the field rather than on the dataset, so it is attached once the
// fields are there, after opening.
void TF_FiltroGlobal2::Q_CriterioAfterOpen() {
    if (db::Field* op = Q_Criterio->findField(kOperador))
        op->onChange = [this](db::Field&) { OperadorChange(); };
}

// Gives a new row a usable start: connector E, operator IGUAL and, if no field is set yet, the
// first column of the list.
void TF_FiltroGlobal2::Q_CriterioAfterInsert() {
    Q_Criterio->fieldByName(kConector).setValue(QStringLiteral("E"));
    Q_Criterio->fieldByName(kOperador).setValue(QStringLiteral("IGUAL"));
    if (text(*Q_Criterio, kCampo).trimmed().isEmpty())
        Q_Criterio->fieldByName(kCampo).setValue(CampoDefault);
}

// Removes values the new operator does not use, so no hidden leftover reaches the criteria: ENTRE
// keeps both, NULO loses both, the others keep the first.
void TF_FiltroGlobal2::OperadorChange() {
    const QString op = text(*Q_Criterio, kOperador).trimmed();
    if (op == kNulo)
        Q_Criterio->fieldByName(kValor1).clear();
    if (op != kEntre)
        Q_Criterio->fieldByName(kValor2).clear();
    followOperator();
}

// Changes the boxes but not the data, which makes it fit to run on every move between rows. With
// no current row the operator is empty, leaving the first box open and the second locked.
void TF_FiltroGlobal2::followOperator() {
    QString op;
    if (Q_Criterio->isOpen() && !Q_Criterio->isEmpty())
        op = text(*Q_Criterio, kOperador).trimmed();
    DBEditValor1->setReadOnly(op == kNulo);
    const bool second = op == kEntre;
    DBEditValor2->setReadOnly(!second);
    DBEditValor2->setCursor(second ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Walks through the dataset itself, so it moves the current row and returns it to the first. A row
// being edited has to be posted beforehand, which Filtro does.
QList<Criterion> TF_FiltroGlobal2::criteria() {
    QList<Criterion> list;
    const int count = Q_Criterio->recordCount();
    for (int row = 0; row < count; ++row) {
        Q_Criterio->moveTo(row);
        list << Criterion{text(*Q_Criterio, kConector), text(*Q_Criterio, kCampo),
                          text(*Q_Criterio, kOperador), text(*Q_Criterio, kValor1),
                          text(*Q_Criterio, kValor2)};
    }
    if (count > 0)
        Q_Criterio->first();
    return list;
}

// Returns true when the list now runs with the new filter. On cancel or error it returns false,
// with the list's statement and parameters as they were if the criteria or the test failed.
bool TF_FiltroGlobal2::Filtro(db::Query& MTable) {
    columns_.clear();
    QStringList names;
    for (const auto& f : MTable.fields()) {
        columns_ << ListColumn{f->fieldName(), valueKindOf(f->kind())};
        names << f->fieldName();
    }
    DBComboBoxCampo->setItems(names);
    // Becomes an empty text when the list has no columns.
    CampoDefault = names.value(0);
    ParametersValues.clear();
    for (int i = 0; i < MTable.params().count(); ++i)
        ParametersValues.push_back(MTable.params()[i]);
    lines_ = MTable.sql();
    // Opened on first use and not closed afterwards, so a form that is kept shows the criteria of
    // its last use.
    if (!Q_Criterio->isOpen())
        Q_Criterio->open();
    if (!Q_Criterio->isEmpty())
        Q_Criterio->first();
    followOperator();
    OK = false;
    if (ui::execModal(this) != ui::mrOk)
        return false;
    // OK can be clicked while a row is half edited; posting it makes it part of what criteria
    // reads.
    if (editing(*Q_Criterio))
        Q_Criterio->post();
    OK = apply(MTable);
    return OK;
}

// Builds, tests and only then replaces. Until the test has opened, MTable is merely read, so a bad
// criterion leaves the list as it was.
bool TF_FiltroGlobal2::apply(db::Query& MTable) {
    Filter5 filter;
    try {
        filter = buildFilter5(lines_, criteria(), columns_);
    } catch (const BadDate&) {
        ui::messageBox(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"),
                       ui::MsgKind::Error);
        return false;
    } catch (const BadCriterion&) {
        ui::messageBox(QStringLiteral("Erro no Critério de Seleção!"), ui::MsgKind::Error);
        return false;
    }
    // Matches parameters by position and stops at the shorter of the two lists. Has to run after
    // setSql, since it fills the parameters of the statement now in the query.
    auto restoreParams = [this](db::Query& q) {
        for (int i = 0; i < q.params().count() && i < int(ParametersValues.size()); ++i)
            q.params()[i].setValue(ParametersValues[size_t(i)].dataType,
                                   ParametersValues[size_t(i)].value);
    };
    // A throwaway query on the list's database tries the statement; the database's own error text
    // is not shown.
    try {
        db::Query test;
        test.setDatabaseName(MTable.databaseName());
        test.setSql(filter.test);
        restoreParams(test);
        test.open();
        test.close();
    } catch (const std::exception&) {
        ui::messageBox(QStringLiteral("Erro no Critério de Seleção!"), ui::MsgKind::Error);
        return false;
    }
    MTable.setSql(filter.statement);
    restoreParams(MTable);
    MTable.open();
    return true;
}
