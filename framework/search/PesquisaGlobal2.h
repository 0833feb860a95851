#pragma once

#include "framework/search/SearchDialog.h"

#include <QPointer>

// The generation-2 search dialog: its operators start with "Contendo"; the list keeps every
// row a search finds and the order the caller's statement gives it.
class TF_PesquisaGlobal2 : public fw::search::WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QPushButton* B_Pesquisa;

    // As the generation-5 Open, without a sort field.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style);

    // Narrows the list by the word.
    void B_PesquisaClick();
};

// The module-wide instance (the last one created).
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
