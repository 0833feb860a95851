/*
 * Sets up the word-search dialog whose search button works from the start, even with no word
 * typed, and which leaves a single hit in the list for the user to choose; opening, searching and
 * returning the value run in the base class.
 */
#include "framework/search/PesquisaGlobal2.h"

#include <QPushButton>

using namespace fw::search;

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

namespace {

// clang-format off
constexpr SearchDescriptor kPesquisaGlobal2{
    "F_PesquisaGlobal2", fw::styles::kGlobalForm, PanelKind::FieldAndOperator, kOperators2,
    {"B_Pesquisa", "&Pesquisar", nullptr}, "&Pesquisar", "Localizar1", 0,
    ShowFocus::WordBoxWhenItCan};
// clang-format on

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchDialog(parent, kPesquisaGlobal2), B_Pesquisa(Panel1->searchButton) {
    // The QPointer turns null by itself when this dialog is destroyed.
    F_PesquisaGlobal2 = this;
}

QVariant TF_PesquisaGlobal2::Open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style) {
    return WordSearchDialog::Open(sql, resultField, defaultField, defaultOperator, style);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    search();
}
