#pragma once

#include "framework/search/SearchDialog.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <optional>

class QCheckBox;
class QPushButton;

// How a caller configures the multi-select search before Open. They fall back to their
// defaults on creation, on every OK and whenever the user leaves without OK.
struct TParametrosPesquisa {
    // The list's statement; with multiple selection its first column is SEL (0 or 1).
    QString Sql;
    // With multiple selection: the column returned for each ticked row, counting the data
    // columns from 1 after SEL.
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    // The active-flag column (1 active, 0 inactive); found by itself when empty.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch; // kept for callers; nothing reads it
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;

    void reset() { *this = TParametrosPesquisa(); }
};

// The generation-5 search that can give back several rows: the user ticks rows (or all of them,
// none, the opposite) and gets one text per ticked row; rows carry an active flag the list can
// be narrowed by, and inactive rows are drawn in red. Ticks live only in the list's cache.
class TF_PesquisaGlobal5Report : public fw::search::WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QPushButton* B_Localiza;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    QPushButton* b_SelecionarTodos;
    QPushButton* b_DesmarcarTodos;
    QPushButton* b_InverterSelecao;

    // Shows the list of parametrosPesquisa.Sql modally. On OK: with multiple selection the
    // ResultField column of every ticked row in the list's order (all the columns when the list
    // has a single row); otherwise all the columns of the chosen row. Nothing on Cancel.
    std::optional<QStringList> Open();

    void B_LocalizaClick();

    // How a row is drawn: in red while the active panel is shown and its flag is not "1".
    bool rowInRed(int row) const;

protected:
    void search() override;
    void FormShow(QObject* sender) override;

private:
    QStringList statement() const;
    void bindColumns();
    void markRows(int how); // 1 ticks, 0 unticks, -1 inverts
    QStringList result();
    bool multi() const { return multi_; }

    bool multi_ = false;
    QString activeColumn_;
};

// The module-wide instance (the last one created).
extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
