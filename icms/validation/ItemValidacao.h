#pragma once

#include "icms/validation/ItemRow.h"
#include "platform/ui/Messages.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
}

// The checks an ICMS group item passes before it is posted, as an ordered table of small rules
// over the row. A rule never touches a widget: what it needs of the item editor (the state of
// the exempt-ICMS discount box, the retention account, where the focus goes) it asks through
// ItemEditor, which the window implements and a headless stand-in answers for tests.
namespace icms::validacao {

// The group editor's settings that switch rules on (1 = on).
struct Configuracao {
    int plano_contas_unificado = 0;
    int utiliza_credito_presumido = 0;
    int utiliza_ICMS_ST_antecipado = 0;
};

// Why a rule refused the item.
struct Failure {
    int rule = 0;
    // Empty when the routine that refused has already told the user.
    QString message;
    ui::MsgKind kind = ui::MsgKind::Error;
    // objectName of the item editor's control that takes the focus, when it can.
    QString field;
    // objectNames of the item editor's pages to show first.
    QStringList pages;
};

// The first row of the retention account query (Q_ContaContabil), as the checks read it.
struct ContaContabil {
    qint64 possuiCentroCusto = 0;
    qint64 possuiObjetoCusto = 0;
    QVariant codigoContaContabil;
    QVariant codigoObjetoCusto;
    QVariant descricaoObjetoCusto;
};

// The first row of an open Q_ContaContabil, or an empty one.
ContaContabil contaContabilDe(db::Query& query);
// Reads Q_ContaContabil for an account number and the company on a query of its own.
ContaContabil leContaContabil(const QVariant& conta, qint64 empresa);
// What the retention account resolution does to the item: the account's internal code, and the
// cost object filled in (one object, cost centre required) or cleared (no cost centre).
void aplicaContaContabil(ItemRow& row, const QVariant& conta, const ContaContabil& found);

// What the checks ask of the item editor, and how it shows a refusal.
class ItemEditor {
public:
    virtual ~ItemEditor() = default;

    // The "Descontar Valor ICMS Isento " box.
    virtual bool descontaIcmsIsentoEnabled() const = 0;
    virtual bool descontaIcmsIsentoChecked() const = 0;
    // verifica_conta_contabil: resolves the retention account into the row and gives the query's
    // row back.
    virtual ContaContabil verifica_conta_contabil(ItemRow& row, const QVariant& conta);

    virtual bool canTakeFocus(const QString& control) const = 0;
    virtual void focusControl(const QString& control) = 0;
    virtual void showPages(const QStringList& pages) = 0;

    // The message box (none when the failure has none), the pages, the focus when the control
    // can take it, then the silent abort.
    [[noreturn]] virtual void applyFailure(const Failure& failure);
};

// An item editor without a window: answers from its settings, records what it was asked.
class ItemEditorSemJanela : public ItemEditor {
public:
    bool descontaIcmsIsentoEnabled() const override { return descontaEnabled; }
    bool descontaIcmsIsentoChecked() const override { return descontaChecked; }
    bool canTakeFocus(const QString& control) const override { return focusable.contains(control); }
    void focusControl(const QString& control) override { focused = control; }
    void showPages(const QStringList& pages) override { pagesShown += pages; }

    bool descontaEnabled = false;
    bool descontaChecked = false;
    QSet<QString> focusable;
    QString focused;
    QStringList pagesShown;
};

struct Verificacao {
    ItemRow& row;
    ItemEditor& editor;
    Configuracao config;
};

// One rule: it passes, changes the row and passes, or says why it refuses.
struct Rule {
    int number;
    const char* title;
    std::function<std::optional<Failure>(Verificacao&)> run;
};

// The rules in the order they run.
const std::vector<Rule>& rules();

// Runs the rules up to the first refusal and gives it back without showing it (the derivations
// of the rules before it are made).
std::optional<Failure> firstFailure(ItemRow& row, ItemEditor& editor, const Configuracao& config);

// The check before the post: every rule in order; the first refusal is shown by the editor,
// which aborts the post.
void validaItem(ItemRow& row, ItemEditor& editor, const Configuracao& config);

// The check of verificarRed: an item without a tax situation description is refused.
std::optional<Failure> situacaoInformada(const ItemRow& row);

// objectNames of the item editor's controls and pages the checks name.
namespace controles {
inline const QString Categoria = QStringLiteral("DBEdit1");
inline const QString Situacao = QStringLiteral("DBEdit3");
inline const QString AliquotaInternaDestino = QStringLiteral("edtAliquotaInternaDestino");
inline const QString AliquotaInternaReducaoDestino =
    QStringLiteral("edtAliquotaInternaReducaoDestino");
inline const QString AliquotaFundoPobreza = QStringLiteral("edtAliquotaFundoPobreza");
inline const QString CodigoDae = QStringLiteral("DBEdit_CODIGO_DAE");
inline const QString PaginaStAntecipada = QStringLiteral("TabSheet2");
} // namespace controles

} // namespace icms::validacao
