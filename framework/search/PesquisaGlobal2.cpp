#include "framework/search/PesquisaGlobal2.h"

#include <QPushButton>

using namespace fw::search;

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

namespace {

constexpr SearchDescriptor kPesquisaGlobal2{
    .windowName = "F_PesquisaGlobal2",
    .window = fw::styles::kGlobalForm,
    .panel = PanelKind::FieldAndOperator,
    .operators = kOperators2,
    .searchButton = {"B_Pesquisa", "&Pesquisar", nullptr},
    .searchNeedsWord = false,
    .searchItemCaption = "&Pesquisar",
    .panelItemName = "Localizar1",
    .hideRowid = false,
    .choosesSingleRow = false,
    .remembersWordSearch = false,
    .focus = ShowFocus::WordBoxWhenItCan,
};

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchDialog(parent, kPesquisaGlobal2), B_Pesquisa(Panel1->searchButton) {
    F_PesquisaGlobal2 = this;
}

QVariant TF_PesquisaGlobal2::Open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style) {
    return WordSearchDialog::Open(sql, resultField, defaultField, defaultOperator, style);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    search();
}
