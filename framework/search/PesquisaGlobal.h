#pragma once

#include "framework/search/SearchDialog.h"

#include <QPointer>
#include <QVariant>

class QLabel;
class QPushButton;
class QRadioButton;

// The generation-1 search dialog. Here the caller owns the statement: it writes it into Query
// (where a text parameter named "WordSearch" receives the typed word with its wildcards), sets
// ResultField and WordSearch, and calls Open; GetResults then reads any column of the row the
// user chose.
class TF_PesquisaGlobal : public fw::search::SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Shows the list modally; on OK returns the ResultField-th column (from 1) of the chosen
    // row and keeps every column of it for GetResults; otherwise returns Null.
    QVariant Open();
    // A column of the row chosen by the last Open (from 1); Null when there is none.
    QVariant GetResults(int index) const;

    QWidget* Panel1;
    QLabel* Label1;
    QPushButton* B_Pesquisa;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QAction* Pesquisar2;

    // Binds the word to "WordSearch" by the chosen mode and reopens the list.
    void B_PesquisaClick();
    // Searches, then moves to the list.
    void Pesquisar2Click();

protected:
    void FormShow(QObject* sender) override;
    void search() override;
    void titleClick(int column, const QString& fieldName) override;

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
