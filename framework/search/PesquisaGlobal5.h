#pragma once

#include "framework/search/SearchDialog.h"

#include <QPointer>

// The generation-5 search dialog: its operators start with "Iniciado", a search that finds a
// single row chooses it at once, ROWID stays out of sight, and the list can be sorted by a
// field the caller names. One instance serves the whole module, so whatever the user last set
// (word, field, operator, letter case) is still there when the next caller opens it.
class TF_PesquisaGlobal5 : public fw::search::WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QPushButton* B_Localiza;

    // Narrows the list by the word; a single row found is chosen at once.
    void B_LocalizaClick();
};

// The module-wide instance (the last one created).
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
