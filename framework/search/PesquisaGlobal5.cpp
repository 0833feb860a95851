#include "framework/search/PesquisaGlobal5.h"

#include <QPushButton>

using namespace fw::search;

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

constexpr SearchDescriptor kPesquisaGlobal5{
    .windowName = "F_PesquisaGlobal5",
    .window = fw::styles::kGlobalForm5,
    .panel = PanelKind::FieldAndOperator,
    .operators = kOperators5,
    .searchButton = {"B_Localiza", "&Localizar", "Localiza um registro"},
    .searchNeedsWord = true,
    .searchItemCaption = "&Localizar",
    .panelItemName = "Localizar1",
    .hideRowid = true,
    .choosesSingleRow = true,
    .remembersWordSearch = true,
    .focus = ShowFocus::WordSelectedOrTheGrid,
};

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchDialog(parent, kPesquisaGlobal5), B_Localiza(Panel1->searchButton) {
    F_PesquisaGlobal5 = this;
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    search();
}
