/*
 * Runs the validation rules for ICMS group items over the stored rows and collects the refusals of
 * each. ItensIcmsCheck::run walks the groups and their items; for each item, check copies the row
 * into memory, sets the editor state from it and hands both to failuresOf. The row notes which
 * columns each rule reads and writes, and failuresOf uses those notes to decide how far it may go
 * after a refusal. One editor, one message log and one configuration serve the whole run, so what
 * belongs to an item is reset before its rules run.
 */
#include "host/app/ItensIcmsCheck.h"

#include "icms/GrupoIcmsSql.h"
#include "module/DbRoutines.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace korvacheck {

using namespace icms::validacao;

// ---------------------------------------------------------------------------------------------
// ItemArmazenado

QVariant ItemArmazenado::value(const QString& column) const {
    // Names are noted in upper case so that a read of "Destino" matches a write of "DESTINO" when
    // the sets are compared.
    reads_.insert(column.toUpper());
    return ItemRowMap::value(column);
}

void ItemArmazenado::setValue(const QString& column, const QVariant& value) {
    writes_.insert(column.toUpper());
    ItemRowMap::setValue(column, value);
}

// The swap empties the member, so each call returns only what was noted since the one before.
QSet<QString> ItemArmazenado::takeReads() {
    QSet<QString> reads;
    reads.swap(reads_);
    return reads;
}

QSet<QString> ItemArmazenado::takeWrites() {
    QSet<QString> writes;
    writes.swap(writes_);
    return writes;
}

// ---------------------------------------------------------------------------------------------
// ItemEditorDeVerificacao

qint64 ItemEditorDeVerificacao::tipoReducao(const QString& situacao) {
    // The kind found is kept for the life of the editor, including the 0 of an unknown situation,
    // so many items with the same situation cost one query.
    const auto known = tiposReducao_.constFind(situacao);
    if (known != tiposReducao_.constEnd())
        return known.value();
    db::Query q;
    q.setSql(icms::sql::situacaoTributaria());
    q.paramByName(QStringLiteral("codigo_situacao_tributaria")).setAsString(situacao);
    q.open();
    const qint64 tipo =
        q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("CODIGO_TIPO_REDUCAO")).asInteger();
    tiposReducao_.insert(situacao, tipo);
    return tipo;
}

void ItemEditorDeVerificacao::mostra(const ItemRow& item) {
    // As the item editor leaves the box once it has shown the item: for a taxation of kind 2
    // the box is always enabled; otherwise only when the tax situation reduces the base in a
    // way that allows the discount (kinds 2 and 3), and a disabled box is unticked.
    const QVariant tributacao = item.value(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
    if (!tributacao.isNull() && tributacao.toDouble() == 2) {
        descontaEnabled = true;
    } else {
        const qint64 reducao =
            tipoReducao(item.asString(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")));
        descontaEnabled = reducao == 2 || reducao == 3;
    }
    // The stored flag counts only while the box is enabled. With a stored 1 and a taxation other
    // than 2, reduction kind 3 gives a ticked box and kind 1 an unticked one.
    descontaChecked =
        descontaEnabled && item.asInteger(QStringLiteral("DESCONTA_ICMS_ISENTO")) == 1;
    focused.clear();
    pagesShown.clear();
}

// ---------------------------------------------------------------------------------------------
// failuresOf

std::vector<RuleFailure> failuresOf(const std::vector<Rule>& rules, ItemArmazenado& row,
                                    ItemEditor& editor, const Configuracao& config, bool allRules,
                                    MessageLog& messages) {
    std::vector<RuleFailure> failures;
    Verificacao v{row, editor, config};
    QSet<QString> unsettled; // written by a refusing check
    // Reading the key and preparing the editor has already noted columns on this row, and the log
    // may hold texts from an earlier item. All are dropped so that the first rule starts with
    // empty notes.
    row.takeReads();
    row.takeWrites();
    messages.take();
    for (const Rule& rule : rules) {
        const std::optional<Failure> failure = rule.run(v);
        const QStringList boxes = messages.take();
        const QSet<QString> writes = row.takeWrites();
        // Tested before the outcome is looked at: a rule that read an unsettled column ends the
        // run whether it passed or refused. If one rule refuses after writing column A, a later
        // rule that reads only B is still reported, but the first that reads A is discarded with
        // everything after it.
        if (row.takeReads().intersects(unsettled))
            break;
        if (!failure)
            continue;
        failures.push_back(
            {rule.number, failure->message.isEmpty() ? boxes.join(' ') : failure->message});
        if (!allRules)
            break;
        // Only the writes of refusing rules are added; what a passing rule derived is a normal
        // input for the next ones.
        unsettled += writes;
    }
    return failures;
}

// ---------------------------------------------------------------------------------------------
// ItensIcmsCheck

namespace {

// A setting with no value counts as 0.
int configuracao(const char* column) {
    const QVariant value = ValorConfiguracao(QString::fromLatin1(column));
    return value.isNull() ? 0 : value.toInt();
}

// The groups in code order, or the one with a code.
QStringList gruposSql(bool oneGroup) {
    QStringList sql{QStringLiteral("select SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS"),
                    QStringLiteral("  from Korva_Ven.V_Grupo_Icms")};
    if (oneGroup)
        sql << QStringLiteral(" where codigo_grupo_icms = :codigo_grupo_icms");
    sql << QStringLiteral(" order by codigo_grupo_icms");
    return sql;
}

// Copies the current row by column name, so the rules can change the values without touching the
// open query.
QVariantMap valores(db::Query& items) {
    QVariantMap values;
    for (const auto& field : items.fields())
        values.insert(field->fieldName(), field->value());
    return values;
}

} // namespace

// Runs queries at once, so the database must be open and registered before an object is created.
// The company is set on the database session, not kept in the object.
ItensIcmsCheck::ItensIcmsCheck(bool allRules, qint64 company) : allRules_(allRules) {
    db::Query setCompany;
    setCompany.setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    setCompany.paramByName(QStringLiteral("empresa")).setAsFloat(double(company));
    setCompany.execSql();
    // The group editor's settings, read as it reads them when it is shown.
    config_.plano_contas_unificado = configuracao("plano_contas_unificado");
    config_.utiliza_credito_presumido = configuracao("utiliza_credito_presumido");
    config_.utiliza_ICMS_ST_antecipado = configuracao("UTILIZA_ICMS_ST_ANTECIPADO");
}

QStringList ItensIcmsCheck::keyColumns() {
    return {QStringLiteral("grupo"),     QStringLiteral("item"),     QStringLiteral("destino"),
            QStringLiteral("categoria"), QStringLiteral("natureza"), QStringLiteral("situacao")};
}

int ItensIcmsCheck::storedItems() {
    // The items the group editors list: those whose group exists.
    db::Query q;
    // The join leaves out items without a group, which run() does not reach either; counting them
    // would give a total that the progress never arrives at.
    q.setSql({QStringLiteral("SELECT COUNT(*) QUANTIDADE"),
              QStringLiteral("  FROM KORVA_VEN.ITEM_GRUPO_ICMS I"),
              QStringLiteral(" INNER JOIN KORVA_VEN.GRUPO_ICMS G"),
              QStringLiteral("    ON G.SEQUENCIAL_GRUPO_ICMS = I.SEQUENCIAL_GRUPO_ICMS")});
    q.open();
    return int(q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger());
}

// Lets a caller tell a missing group from one without items, since run() returns an empty list for
// both.
bool ItensIcmsCheck::groupExists(qint64 groupCode) {
    db::Query q;
    q.setSql(gruposSql(true));
    q.paramByName(QStringLiteral("codigo_grupo_icms")).setAsInteger(groupCode);
    q.open();
    return !q.isEmpty();
}

std::vector<CheckedRow> ItensIcmsCheck::run(std::optional<qint64> groupCode,
                                            const std::function<void(int)>& progress) {
    db::Query groups;
    groups.setSql(gruposSql(groupCode.has_value()));
    if (groupCode)
        groups.paramByName(QStringLiteral("codigo_grupo_icms")).setAsInteger(*groupCode);
    groups.open();
    // The group editor's own item list, so that the description columns the checks read are
    // there.
    db::Query items;
    items.setSql(icms::sql::itensGrupo());
    std::vector<CheckedRow> results;
    for (groups.first(); !groups.eof(); groups.next()) {
        // The same query serves each group in turn: it is closed, given the next group's key and
        // opened again.
        items.close();
        items.paramByName(QStringLiteral("sequencial_grupo_icms"))
            .setAsInteger(groups.fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).asInteger());
        items.open();
        // Items are fetched by the group's sequence number, but the report names the group by its
        // code.
        const QVariant code = groups.fieldByName(QStringLiteral("CODIGO_GRUPO_ICMS")).value();
        for (items.first(); !items.eof(); items.next()) {
            results.push_back(check(code, items));
            // The count runs on across groups: two groups of 3 and 2 items report 1 to 5.
            if (progress)
                progress(int(results.size()));
        }
    }
    items.close();
    groups.close();
    return results;
}

CheckedRow ItensIcmsCheck::check(const QVariant& groupCode, db::Query& items) {
    ItemArmazenado row(valores(items));
    CheckedRow result;
    // The key is read before the rules run, because they may write to the row and the report must
    // name the item as stored.
    const QVariant item = row.value(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"));
    result.key = {groupCode,
                  item,
                  row.value(QStringLiteral("DESTINO")),
                  row.value(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")),
                  row.value(QStringLiteral("CODIGO_NATUREZA_OPERACAO")),
                  row.value(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))};
    try {
        editor_.mostra(row);
        result.failures = failuresOf(rules(), row, editor_, config_, allRules_, messages_);
    } catch (const std::exception& e) {
        // An error in one item ends the whole run, and the rows already checked are not returned.
        // The group and item are put in front of the text because the original error need not say
        // which row it came from.
        throw std::runtime_error(
            QStringLiteral("grupo %1, item %2: %3")
                .arg(groupCode.toString(), item.toString(), QString::fromUtf8(e.what()))
                .toStdString());
    }
    return result;
}

} // namespace korvacheck
