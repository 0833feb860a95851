#include "framework/search/PesquisaGlobal5.h"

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

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

const QStringList kOperators{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

// True when the open query has exactly one row (reads at most one row more to know).
bool hasOneRow(db::Query& q) {
    if (q.fetchedCount() != 1)
        return false;
    return q.allFetched() || q.fetchMore(1) == 0;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    F_PesquisaGlobal5 = this;

    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    B_Tabela->setButtonVisible(false);

    Panel1 =
        new WordSearchPanel(ClientArea, kOperators, QStringLiteral("B_Localiza"),
                            QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    B_Localiza = Panel1->searchButton;
    B_Localiza->setEnabled(false);

    const ResultArea area = buildResultArea(this, ClientArea, Panel1, true);
    Query = area.query;
    DataSource1 = area.source;
    DBGrid1 = area.grid;

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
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
    ui::connectGuarded(B_Localiza, &QPushButton::clicked, this, [this] { B_LocalizaClick(); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(Pesquisar1, &QAction::triggered, B_Localiza, &QPushButton::click);
    fw::performsClickOf(OK1, B_OK);
    fw::performsClickOf(Cancela1, B_Cancela);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, B_OK, &QAbstractButton::click);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](int, const QString& field) { DBGrid1TitleClick(field); });
}

QVariant TF_PesquisaGlobal5::Open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style, const QString& orderField) {
    Query->close();
    Query->setSql(wrapStatement(sql, orderField));
    Query->open();

    const bool wordSearch = style == pgWordSearch;
    Tag = wordSearch ? 1 : 0;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        Panel1->fillFields(*Query, defaultField);
        Panel1->selectOperator(defaultOperator);
        const int rowid = ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString);
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
    }

    const bool chosen = ui::execModal(this) == ui::mrOk;
    const QVariant result = chosen ? columnValue(*Query, resultField) : QVariant();
    Query->close();
    return result;
}

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_OKClick() {
    ui::setModalResult(this, ui::mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    ui::setModalResult(this, ui::mrCancel);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    Panel1->runSearch(*Query);
    if (hasOneRow(*Query))
        B_OK->click();
    else if (!Query->isEmpty())
        Query->first();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& fieldName) {
    Query->setSql(fw::sortsql::orderBy5(Query->sql(), fieldName, {},
                                        fw::sortsql::WhereMarkerWhen::NoWhereMarker));
    Query->open();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    B_Localiza->click();
    DBGrid1->setFocus();
}
