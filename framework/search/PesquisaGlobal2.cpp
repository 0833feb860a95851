#include "framework/search/PesquisaGlobal2.h"

#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace fw::search;

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

namespace {

const QStringList kOperators{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_Global_Form(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    F_PesquisaGlobal2 = this;

    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    B_Tabela->setButtonVisible(false);

    Panel1 = new WordSearchPanel(ClientArea, kOperators, QStringLiteral("B_Pesquisa"),
                                 QStringLiteral("&Pesquisar"));
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    B_Pesquisa = Panel1->searchButton;

    const ResultArea area = buildResultArea(this, ClientArea, Panel1, false);
    Query = area.query;
    DataSource1 = area.source;
    DBGrid1 = area.grid;

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                             QKeySequence(Qt::Key_F3));
    OK1 = addMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"));
    Cancela1 = addMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                           QKeySequence(Qt::Key_Escape));
    setWindowMenu(PopupMenu1);
    PopupMenu2 = addPopupMenu(QStringLiteral("PopupMenu2"));
    Localizar1 =
        addMenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"));
    placeEnterItems(this, OK1, {DBGrid1, Panel_ToolBar}, Localizar1, Panel1);
    useAsContextMenu(PopupMenu1, {DBGrid1});
    useAsContextMenu(PopupMenu2, {Panel1, Word_Search});

    fw::onClick(B_OK, this, [this] { B_OKClick(); });
    fw::onClick(B_Cancela, this, [this] { B_CancelaClick(); });
    ui::connectGuarded(B_Pesquisa, &QPushButton::clicked, this, [this] { B_PesquisaClick(); });
    connect(Pesquisar1, &QAction::triggered, B_Pesquisa, &QPushButton::click);
    fw::performsClickOf(OK1, B_OK);
    fw::performsClickOf(Cancela1, B_Cancela);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, B_OK, &QAbstractButton::click);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](int, const QString& field) { DBGrid1TitleClick(field); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style) {
    Query->close();
    Query->setSql(wrapStatement(sql));
    Query->open();

    const bool wordSearch = style == pgWordSearch;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        Panel1->fillFields(*Query, defaultField);
        Panel1->selectOperator(defaultOperator);
    }

    const bool chosen = ui::execModal(this) == ui::mrOk;
    const QVariant result = chosen ? columnValue(*Query, resultField) : QVariant();
    Query->close();
    return result;
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_OKClick() {
    ui::setModalResult(this, ui::mrOk);
}

void TF_PesquisaGlobal2::B_CancelaClick() {
    ui::setModalResult(this, ui::mrCancel);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    Panel1->runSearch(*Query);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& fieldName) {
    Query->setSql(fw::sortsql::orderBy5(Query->sql(), fieldName, {},
                                        fw::sortsql::WhereMarkerWhen::NoWhereMarker));
    Query->open();
}

void TF_PesquisaGlobal2::Localizar1Click() {
    B_Pesquisa->click();
    DBGrid1->setFocus();
}
