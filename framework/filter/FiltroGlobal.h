#pragma once

#include "framework/BaseForms.h"
#include "framework/filter/FilterStatements.h"

#include <QVariant>
#include <optional>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Query;
}

// A parameter of the list's statement, kept so the new statement runs with the same values.
struct FiltroParameter {
    QVariant value;
    QString name;
    db::FieldKind dataType = db::FieldKind::Unknown;
};

// The statement filter of the generation-2 browse screens: a criteria text built with operator
// buttons (or typed within the criteria grammar) and a list of sort fields, turned into a new
// statement over the screen's initial one. The statement is checked against the database
// without rows before it is handed back.
class TF_FiltroGlobal : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    QString SQL_MAINTABLE;
    // A condition the calling screen adds from its own code; never typed by a user.
    QString CONDICAO_EXTRA;
    QString ResultCommand;
    QString SQLCommand;
    QString Valor;
    QList<FiltroParameter> ParametersValues;
    int ParametersCount = 0;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QListWidget* ListFieldWhere;
    QPlainTextEdit* MemoWhere;
    QPushButton* B_Limpar;
    QPushButton* B_Restaurar;
    QGroupBox* GroupBoxOperadores;
    QListWidget* ListFieldOrder;
    QListWidget* ListFieldOrderSelect;
    QPushButton* B_Adiciona;
    QPushButton* B_Remove;
    QCheckBox* ckDesc;
    fw::SpeedButton* B_OK;
    fw::SpeedButton* B_Cancela;

    // Returns the new statement (the list's current one when the user cancels). Oculto runs
    // the OK step without showing the dialog.
    QString Filtro(db::Query& MainTable, bool Oculto);

    // The OK step: true when the statement was built and its test opened.
    bool B_OKClick();

    // The sort list as comma-separated text, and back.
    QString sortListText() const;
    void setSortListText(const QString& text);

    // The criteria text, shown in MemoWhere. A text box turns some characters of a value into
    // others (a carriage return and line feed into one line break, a no-break space into a
    // blank), so the text written by the buttons or handed in is kept exactly, and used for as
    // long as the memo shows just that; once the user edits the memo, the memo's text is used.
    QString criteriaText() const;
    void setCriteriaText(const QString& text);

private:
    void buildCriteriaTab();
    void buildSortTab();
    void appendCriteria(const QString& text);
    // The selected field of ListFieldWhere and its column; null when none is selected.
    const fw::filter::ListColumn* selectedColumn() const;
    // The buttons' value literal of the selected column; nothing (after the message) for a
    // value that does not fit it.
    std::optional<QString> buttonLiteral(const fw::filter::ListColumn& column,
                                         const QString& value);
    void comparison(const QString& op, const QString& caption);
    void like(const QString& caption, const char* before, const char* after);
    void periodo();
    void adiciona();
    void remove();
    void refuse(const QString& reason);

    db::Query* MTable = nullptr;
    QString StrWhere;
    QString criteria_;      // the criteria exactly as written
    QString criteriaShown_; // what the memo showed of it
    fw::filter::ListColumns columns_;
};
