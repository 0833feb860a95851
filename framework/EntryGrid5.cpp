#include "framework/EntryGrid5.h"

#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>

using fw::EnterAction;

QStringList criterioFiltroSql() {
    return {
        QStringLiteral("select  rpad(' ',2) conector, "),
        QStringLiteral("           rpad(' ',30) campo,"),
        QStringLiteral("           rpad(' ',15) operador,"),
        QStringLiteral("           rpad(' ',40) valor1,"),
        QStringLiteral("           rpad(' ',40) valor2"),
        QStringLiteral("    from dual"),
        QStringLiteral("where 1 = 0"),
    };
}

namespace {

i18n::Table texts() {
    struct Row {
        QStringList names;
        const char* pt;
        const char* es;
        const char* en;
    };
    const Row rows[] = {
        {{"B_Novo", "Novo1"}, "&Novo", "&Nuevo", "&New"},
        {{"B_Altera", "Altera1"}, "&Altera", "&Edita", "&Edit"},
        {{"B_Exclui", "Exclui1"}, "&Exclui", "&Borra", "&Delete"},
        {{"B_Localiza"}, "&Localiza", "En&contra", "&Find"},
        {{"B_Filtro", "Filtro1"}, "&Filtro", "&Filtro", "&Filter"},
        {{"B_Print", "Imprime1"}, "&Imprime", "&Imprime", "&Print"},
        {{"B_Sair", "Sair1"}, "&Sair", "&Salir", "E&xit"},
    };
    i18n::Table table;
    for (const Row& r : rows)
        for (const QString& name : r.names)
            table.append({name, i18n::Property::Caption, QString::fromUtf8(r.pt),
                          QString::fromUtf8(r.es), QString::fromUtf8(r.en)});
    table.append({QStringLiteral("IDS_0"), i18n::Property::Text, QStringLiteral("Listagem "),
                  QStringLiteral("Listado"), QStringLiteral("Report")});
    return table;
}

} // namespace

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : fw::BrowseScreen(parent, Generation::Five) {
    setObjectName(QStringLiteral("F_EntryGrid5"));
    buildToolBar();

    UPD_MainTable = new db::UpdateSql(this, QStringLiteral("UPD_MainTable"));
    MainTable = new db::Query(this, QStringLiteral("MainTable"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable);
    MainTable->events.afterOpen = [this](db::Query&) { MainTableAfterOpen(); };
    MainTable->events.afterPost = [this](db::Query&) { MainTableAfterPost(); };
    MainTable->events.afterDelete = [this](db::Query&) { MainTableAfterDelete(); };
    DS_MainTable = new db::DataSource(this, QStringLiteral("DS_MainTable"));
    DS_MainTable->setDataSet(MainTable);

    Upd_Criterio = new db::UpdateSql(this, QStringLiteral("Upd_Criterio"));
    Upd_Criterio->modifySql = {QStringLiteral("/* inserido para permitir alterar */")};
    Upd_Criterio->insertSql = {QStringLiteral("/* inserido para permitir inserir */")};
    Upd_Criterio->deleteSql = {QStringLiteral("/* inserido para permitir excluir */")};
    Q_Criterio_Filtro2 = new db::Query(this, QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2->setCachedUpdates(true);
    Q_Criterio_Filtro2->setUpdateObject(Upd_Criterio);
    Q_Criterio_Filtro2->setSql(criterioFiltroSql());

    // Only the keys that reach the window itself.
    setEnterRule(
        {EnterAction::NextColumn, EnterAction::MoveOn, EnterAction::MoveOn, EnterAction::MoveOn},
        false);
    i18n::dispatcher().registerWindow(this, texts());
}

TF_EntryGrid5::~TF_EntryGrid5() {
    // FormDestroy: the main query closes with the window.
    MainTable->events = {};
    MainTable->close();
}

void TF_EntryGrid5::addMiddleButtons() {
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                               QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = addToolButton(QStringLiteral("B_Pesquisa_Principal"),
                                         QStringLiteral("&Pesquisa"), QString());
    B_Pesquisa_Principal->setButtonVisible(false);
    fw::onClick(B_Localiza, this, [this] { B_LocalizaClick(); });
}

void TF_EntryGrid5::FormShow(QObject*) {
    Q_Criterio_Filtro2->open();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    readPermissions();
    MainTable->open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::closeEvent(QCloseEvent* e) {
    // The criteria are forgotten when the window closes.
    Q_Criterio_Filtro2->close();
    fw::BrowseScreen::closeEvent(e);
}

void TF_EntryGrid5::MainTableAfterOpen() {
    Ativa_Desativa_Botoes();
}
void TF_EntryGrid5::MainTableAfterPost() {
    Ativa_Desativa_Botoes();
}
void TF_EntryGrid5::MainTableAfterDelete() {
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!NO_Insert);
    const bool hasRows = MainTable->isOpen() && !MainTable->isEmpty();
    // An invisible button keeps its state. A user who may not delete never gets Delete
    // enabled: the editor's deletion does not check the flag again.
    if (hasRows) {
        if (B_Altera->isButtonVisible())
            B_Altera->setEnabled(true);
        if (B_Print->isButtonVisible())
            B_Print->setEnabled(true);
        if (B_Exclui->isButtonVisible())
            B_Exclui->setEnabled(!NO_Delete);
    } else {
        for (fw::SpeedButton* b : {B_Altera, B_Exclui, B_Print})
            if (b->isButtonVisible())
                b->setEnabled(false);
    }
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::CliqueTitulo(ui::DBGrid* grid, int column) {
    db::Query* query = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    if (!query)
        return;
    fw::sortGridQuery5(*query, grid->fieldNameOf(column), QString(),
                       fw::sortsql::WhereMarkerWhen::NoWhereMarker);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::DBGrid* view, int column) {
    db::Query* query = view->dataSource() ? view->dataSource()->dataSet() : nullptr;
    if (!query)
        return;
    QHeaderView* header = view->horizontalHeader();
    const bool ascendingNow = header->isSortIndicatorShown() &&
                              header->sortIndicatorSection() == column &&
                              header->sortIndicatorOrder() == Qt::AscendingOrder;
    const QString direction = ascendingNow ? QStringLiteral("DESC") : QStringLiteral("ASC");
    fw::sortGridQuery5(*query, view->fieldNameOf(column), direction,
                       fw::sortsql::WhereMarkerWhen::NoWhereMarker);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TF_EntryGrid5::B_LocalizaClick() {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void TF_EntryGrid5::copyCriteria(db::Query& from, db::Query& to) {
    to.close();
    to.open();
    if (!from.isOpen())
        return;
    const int count = from.recordCount();
    for (int row = 0; row < count; ++row) {
        from.moveTo(row);
        to.append();
        for (int i = 0; i < from.fieldCount() && i < to.fieldCount(); ++i)
            to.field(i).setValue(from.field(i).value());
        to.post();
    }
}

void TF_EntryGrid5::B_FiltroClick() {
    const fw::CriteriaFilterFactory& create = fw::browseHooks().criteriaFilter;
    if (!create)
        return;
    std::unique_ptr<fw::CriteriaFilterDialog> dialog = create(this);
    if (!dialog)
        return;
    F_FiltroGlobal2 = dialog->window();
    struct Release {
        TF_EntryGrid5* screen;
        ~Release() { screen->F_FiltroGlobal2 = nullptr; }
    } release{this};
    copyCriteria(*Q_Criterio_Filtro2, dialog->criteriaTable());
    if (dialog->Filtro(*MainTable))
        copyCriteria(dialog->criteriaTable(), *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick() {
    const fw::ListingHook& preview = fw::browseHooks().listing;
    ui::DBGrid* source = Grid ? Grid.data() : cxGridTV ? cxGridTV.data() : cxGridBandTV.data();
    if (!source || !preview)
        return;
    fw::ListingRequest request;
    request.report = fw::ListingRequest::Report::Listagem5;
    request.source = source;
    request.title = i18n::text(this, QStringLiteral("IDS_0")) + windowTitle();
    request.owner = this;
    preview(request);
}
