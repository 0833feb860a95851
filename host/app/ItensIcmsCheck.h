#pragma once

#include "host/app/CheckResult.h"
#include "host/app/MessageLog.h"
#include "icms/validation/ItemValidacao.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
}

// The checks an ICMS group item passes before it is posted, run over the items already stored,
// without a window and without writing: what the checks derive stays in memory.
namespace korvacheck {

// A stored item as the checks see it: its values in memory, as read, where the checks'
// derivations land; the columns read and written are noted (to tell which checks rest on an
// earlier one).
class ItemArmazenado : public icms::validacao::ItemRowMap {
public:
    // The item is being altered: its values as read are also its old values.
    explicit ItemArmazenado(const QVariantMap& values) : ItemRowMap(values, false, values) {}

    QVariant value(const QString& column) const override;
    void setValue(const QString& column, const QVariant& value) override;

    // The columns read, or written, since the last call (upper case).
    QSet<QString> takeReads();
    QSet<QString> takeWrites();

private:
    mutable QSet<QString> reads_;
    QSet<QString> writes_;
};

// The item editor as it stands once it has shown a stored item, without a window: the
// exempt-ICMS discount box enabled as the item's tax situation allows and ticked as the item
// says; no control takes the focus.
class ItemEditorDeVerificacao : public icms::validacao::ItemEditorSemJanela {
public:
    void mostra(const icms::validacao::ItemRow& item);

private:
    // The kind of reduction of each tax situation read so far (0 for one not in the table).
    qint64 tipoReducao(const QString& situacao);
    QHash<QString, qint64> tiposReducao_;
};

// Runs the checks in order over an item and gives back the first refusal or, with allRules,
// every refusal, ending at a check that reads what an earlier refusing check wrote (the save
// never gets past a refusal, so such a check would judge an item the user never sees). A
// refusal without a message of its own takes the texts of the boxes its routine showed.
std::vector<RuleFailure> failuresOf(const std::vector<icms::validacao::Rule>& rules,
                                    ItemArmazenado& row, icms::validacao::ItemEditor& editor,
                                    const icms::validacao::Configuracao& config, bool allRules,
                                    MessageLog& messages);

// Runs the item checks over the stored items on the database named "Data_Base". Reads only;
// the caller keeps the session from writing.
class ItensIcmsCheck {
public:
    // company: the session's company, whose chart of accounts the retention account checks
    // look at.
    ItensIcmsCheck(bool allRules, qint64 company);

    // The report's key columns: the group's code, the item's key and what the group editor
    // lists it by (destination, order category, nature of operation, tax situation).
    static QStringList keyColumns();
    // The items of every group, in group code order and each group in the group editor's
    // order, or those of the group with that code. progress is told after each item.
    std::vector<CheckedRow> run(std::optional<qint64> groupCode,
                                const std::function<void(int done)>& progress = {});
    // How many items run() would check without a group (for the progress line).
    static int storedItems();
    // Whether a group has that code.
    static bool groupExists(qint64 groupCode);

private:
    CheckedRow check(const QVariant& groupCode, db::Query& items);

    bool allRules_;
    icms::validacao::Configuracao config_;
    ItemEditorDeVerificacao editor_;
    MessageLog messages_;
};

} // namespace korvacheck
