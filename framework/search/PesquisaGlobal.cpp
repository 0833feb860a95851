/*
 * Runs a search dialog whose statement can take the typed word as a parameter, and hands back the
 * chosen row. Showing the dialog opens the list, a search binds the word again and reopens the
 * query, and Open reads the chosen values before closing it. OrdenaPorTitulo sorts a grid by
 * rewriting its query's text; titleClick applies it to this dialog's grid.
 */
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

// A QPointer, so it turns null when the dialog is deleted; each new dialog takes its place.
QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

namespace {

const QString kWordSearchParam = QStringLiteral("WordSearch");

// Its panel binds the word to the caller's parameter; it has no operators.
// clang-format off
constexpr SearchDescriptor kPesquisaGlobal{
    "F_PesquisaGlobal", fw::styles::kGlobalForm, PanelKind::Modes, {},
    {"B_Pesquisa", "&Pesquisar", nullptr}, "&Pesquisar", "Pesquisar2", 0, ShowFocus::OwnRule};
// clang-format on

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : SearchDialog(parent, kPesquisaGlobal), Panel1(searchPanel()),
      B_Pesquisa(searchPanel()->searchButton), Pesquisar2(panelItem()) {
    // The cast relies on the descriptor's PanelKind::Modes; another kind there would make it
    // invalid.
    auto* modes = static_cast<ModesPanel*>(searchPanel());
    Label1 = modes->Label1;
    RadioButton1 = modes->RadioButton1;
    RadioButton2 = modes->RadioButton2;
    RadioButton3 = modes->RadioButton3;
    F_PesquisaGlobal = this;
}

QVariant TF_PesquisaGlobal::Open() {
    const bool chosen = choose();
    // The row has to be read before the query closes below. A cancel leaves Results empty and
    // returns an invalid QVariant, so no values of an earlier search remain.
    Results = chosen ? rowValues(*Query) : QVariantList();
    const QVariant result = chosen ? columnValue(*Query, ResultField) : QVariant();
    Query->close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // Indexes count from 1: with three values, 3 gives Results[2], while 0 and 4 give an invalid
    // QVariant.
    return index >= 1 && index <= Results.size() ? Results[index - 1] : QVariant();
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    Word_Search->clear();
    showSearchPanel(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        bindWord();
    }
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::bindWord() {
    const SearchMode mode = static_cast<ModesPanel*>(searchPanel())->mode();
    // A statement without the parameter simply lists its rows.
    if (db::Param* p = Query->params().find(kWordSearchParam))
        p->setAsString(wordPattern(mode, Word_Search->text()));
}

void TF_PesquisaGlobal::search() {
    bindWord();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    search();
}

void TF_PesquisaGlobal::Pesquisar2Click() {
    searchAndGoToList();
}

void TF_PesquisaGlobal::titleClick(int column, const QString&) {
    OrdenaPorTitulo(DBGrid1, column);
}

void OrdenaPorTitulo(ui::DBGrid* grid, int column) {
    db::Query* query = grid->dataModel()->dataSet();
    if (!query)
        return;
    // Changing the text keeps the values of the parameters it still names.
    const QString previous = query->sqlText();
    // If rewriting the text or opening with the new order throws, the previous text is put back
    // and reopened, so the grid returns to its former order.
    try {
        query->setSqlText(orderedByTitle(previous, grid->fieldNameOf(column)));
        query->open();
    } catch (const std::exception&) {
        ui::messageBox(QStringLiteral("Erro no filtro!"), ui::MsgKind::Error);
        query->setSqlText(previous);
        query->open();
    }
}
