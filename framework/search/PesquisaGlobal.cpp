#include "framework/search/PesquisaGlobal.h"

#include "framework/SpeedButton.h"
#include "framework/search/SearchParts.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace fw::search;

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

namespace {

const QString kWordSearchParam = QStringLiteral("WordSearch");

QRadioButton* modeButton(QWidget* parent, const char* name, const QString& caption,
                         const QString& hint) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    return b;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TF_Global_Form(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    F_PesquisaGlobal = this;

    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    B_Tabela->setButtonVisible(false);

    Panel1 = new QWidget(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    RadioButton1 = modeButton(Panel1, "RadioButton1", QStringLiteral("Conteúdo"),
                              "Considera o conteúdo do campo para executar a pesquisa");
    RadioButton2 = modeButton(Panel1, "RadioButton2", QStringLiteral("Iniciado por"),
                              "Considera o início do campo para executar a pesquisa");
    RadioButton3 = modeButton(Panel1, "RadioButton3", QStringLiteral("Finalizado por"),
                              "Considera o final do campo para executar a pesquisa");
    RadioButton1->setChecked(true);
    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->addWidget(Word_Search, 0, 0, 1, 3);
    panelLayout->addWidget(B_Pesquisa, 0, 3);
    panelLayout->addWidget(Label1, 1, 0, 1, 4);
    panelLayout->addWidget(RadioButton1, 2, 0);
    panelLayout->addWidget(RadioButton2, 2, 1);
    panelLayout->addWidget(RadioButton3, 2, 2);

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
    Pesquisar2 =
        addMenuItem(PopupMenu2, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"));
    placeEnterItems(this, OK1, {DBGrid1, Panel_ToolBar}, Pesquisar2, Panel1);
    useAsContextMenu(PopupMenu1, {DBGrid1});
    useAsContextMenu(PopupMenu2, {Panel1, Word_Search});

    fw::onClick(B_OK, this, [this] { B_OKClick(); });
    fw::onClick(B_Cancela, this, [this] { B_CancelaClick(); });
    ui::connectGuarded(B_Pesquisa, &QPushButton::clicked, this, [this] { B_PesquisaClick(); });
    connect(Pesquisar1, &QAction::triggered, B_Pesquisa, &QPushButton::click);
    fw::performsClickOf(OK1, B_OK);
    fw::performsClickOf(Cancela1, B_Cancela);
    ui::connectGuarded(Pesquisar2, &QAction::triggered, this, [this] { Pesquisar2Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, B_OK, &QAbstractButton::click);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](int column, const QString&) { OrdenaPorTitulo(DBGrid1, column); });
}

QVariant TF_PesquisaGlobal::Open() {
    const bool chosen = ui::execModal(this) == ui::mrOk;
    Results = chosen ? rowValues(*Query) : QVariantList();
    const QVariant result = chosen ? columnValue(*Query, ResultField) : QVariant();
    Query->close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    return index >= 1 && index <= Results.size() ? Results[index - 1] : QVariant();
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        bindWord();
    }
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::bindWord() {
    const SearchMode mode = RadioButton2->isChecked()   ? SearchMode::StartsWith
                            : RadioButton3->isChecked() ? SearchMode::EndsWith
                                                        : SearchMode::Content;
    // A statement without the parameter simply lists its rows.
    if (db::Param* p = Query->params().find(kWordSearchParam))
        p->setAsString(wordPattern(mode, Word_Search->text()));
}

void TF_PesquisaGlobal::B_OKClick() {
    ui::setModalResult(this, ui::mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick() {
    ui::setModalResult(this, ui::mrCancel);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    bindWord();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::Pesquisar2Click() {
    B_Pesquisa->click();
    DBGrid1->setFocus();
}

void OrdenaPorTitulo(ui::DBGrid* grid, int column) {
    db::Query* query = grid->dataModel()->dataSet();
    if (!query)
        return;
    // Changing the text keeps the values of the parameters it still names.
    const QString previous = query->sqlText();
    try {
        query->setSqlText(orderedByTitle(previous, grid->fieldNameOf(column)));
        query->open();
    } catch (const std::exception&) {
        ui::messageBox(QStringLiteral("Erro no filtro!"), ui::MsgKind::Error);
        query->setSqlText(previous);
        query->open();
    }
}
