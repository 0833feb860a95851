#pragma once

#include "framework/BaseForms.h"
#include "framework/search/SearchParts.h"

#include <QPointer>
#include <QVariant>

class QComboBox;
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

// The generation-5 search dialog: a list over the caller's statement, narrowed by a word, from
// which the user picks a row; Open returns a column of it or Null. Created once per module and
// reused: the word, field, operator and case option stay from one call to the next.
class TF_PesquisaGlobal5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of `sql` modally; on OK returns the resultField-th column (from 1) of the
    // chosen row, otherwise Null. defaultField and defaultOperator count from 1 ("Iniciado",
    // "Finalizado", "Contendo", "=", ...); orderField, when given, sorts the list. Throws, before
    // anything is shown, when the statement fails.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style, const QString& orderField);

    // Carried for callers of the older dialogs; no operation of this one uses them.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;
    // 1 when the last call used word search, 0 otherwise.
    int Tag = 0;

    fw::SpeedButton* B_OK;
    fw::SpeedButton* B_Cancela;
    fw::SpeedButton* B_Tabela;
    fw::search::WordSearchPanel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QPushButton* B_Localiza;
    ui::DBGrid* DBGrid1;
    db::Query* Query;
    db::DataSource* DataSource1;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    void B_OKClick();
    void B_CancelaClick();
    // Narrows the list by the word; a single row found is chosen at once.
    void B_LocalizaClick();
    // Sorts the list by the column whose title was clicked (always ascending).
    void DBGrid1TitleClick(const QString& fieldName);
    // Searches, then moves to the list.
    void Localizar1Click();

protected:
    void FormShow(QObject* sender) override;
};

// The module-wide instance (the last one created).
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
