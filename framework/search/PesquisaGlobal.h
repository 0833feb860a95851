#pragma once

#include "framework/BaseForms.h"

#include <QPointer>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace fw {
class SpeedButton;
}
namespace ui {
class DBGrid;
}

// The generation-1 search dialog. The caller writes its own statement into `Query` (it may
// use a text parameter named "WordSearch", which the search binds to the word with its
// wildcards), sets ResultField and WordSearch, and calls Open; GetResults then gives any column
// of the chosen row.
class TF_PesquisaGlobal : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Shows the list modally; on OK returns the ResultField-th column (from 1) of the chosen
    // row and keeps every column of it for GetResults; otherwise returns Null.
    QVariant Open();
    // A column of the row chosen by the last Open (from 1); Null when there is none.
    QVariant GetResults(int index) const;

    int ResultField = 1;
    // Shows the search panel.
    bool WordSearch = false;

    fw::SpeedButton* B_OK;
    fw::SpeedButton* B_Cancela;
    fw::SpeedButton* B_Tabela;
    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* Word_Search;
    QPushButton* B_Pesquisa;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    ui::DBGrid* DBGrid1;
    db::Query* Query;
    db::DataSource* DataSource1;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Pesquisar2;

    void B_OKClick();
    void B_CancelaClick();
    // Binds the word to "WordSearch" by the chosen mode and reopens the list.
    void B_PesquisaClick();
    // Searches, then moves to the list.
    void Pesquisar2Click();

protected:
    void FormShow(QObject* sender) override;

private:
    void bindWord();

    QVariantList Results;
};

// Sorts the grid's query by the column whose title was clicked: ascending, then descending on
// the next click of the same column. A statement that no longer opens is put back after the
// message "Erro no filtro!".
void OrdenaPorTitulo(ui::DBGrid* grid, int column);

// The module-wide instance (the last one created).
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
