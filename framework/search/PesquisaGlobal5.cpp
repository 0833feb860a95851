/*
 * Sets up the word-search dialog that leaves ROWID out and takes a search's only row as if OK were
 * clicked; its traits switch this on and the base class carries it out.
 */
#include "framework/search/PesquisaGlobal5.h"

#include <QPushButton>

using namespace fw::search;

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

// clang-format off
constexpr SearchDescriptor kPesquisaGlobal5{
    "F_PesquisaGlobal5", fw::styles::kGlobalForm5, PanelKind::FieldAndOperator, kOperators5,
    {"B_Localiza", "&Localizar", "Localiza um registro"}, "&Localizar", "Localizar1",
    NeedsWord | HidesRowid | ChoosesSingleRow | RemembersWordSearch,
    ShowFocus::WordSelectedOrTheGrid};
// clang-format on

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchDialog(parent, kPesquisaGlobal5), B_Localiza(Panel1->searchButton) {
    F_PesquisaGlobal5 = this;
}

// Called directly, this searches even with an empty word, since the disabled button only stops
// clicks.
void TF_PesquisaGlobal5::B_LocalizaClick() {
    search();
}
