/*
 * Generates the SQL and the field settings of an ICMS group item from one column table.
 * itemColumns() builds the table on first use; the insert, update and lock statements, the
 * new-item defaults and the display formats are loops over it, so a row added there reaches them
 * together. valueExpression() decides how a column's parameter is wrapped in a given statement,
 * and listLines() lays the parts out as SQL lines. fillItemUpdateSql() hands over three finished
 * statements, while the lock statement has to be asked for separately. Nothing here executes SQL.
 */
#include "icms/ItemGrupoIcmsRecord.h"

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace icms {

namespace {

// The column table holds plain char pointers; a null one becomes an empty string here.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A valid QVariant holding 0, unlike the {} of other rows, so applyNewItemDefaults() does write
// it. The table copies it when itemColumns() first runs, so that first call must not come from
// another file's static initialiser, which could run before this one is set.
const QVariant zero = QVariant(qlonglong(0));

constexpr const char* kRateFormat = ",0.00";

} // namespace

// The vector is built once and never changed afterwards, so references and pointers into it, such
// as those from findItemColumn(), stay valid while the program runs.
const std::vector<ItemColumn>& itemColumns() {
    using H = Holds;
    using S = Stored;
    // Row values go by position: name, holds, new-item default, stored, nullAs, display format. A
    // row that needs only a format must still fill the places before it, hence the S::AsIs,
    // nullptr pairs. Each name must be a real column of the table, since it goes into the
    // statements unchanged.
    static const std::vector<ItemColumn> columns = {
        // Keys, header and general settings.
        {"SEQUENCIAL_ITEM_GRUPO_ICMS", H::Other, {}, S::KeyInsertOnly},
        {"SEQUENCIAL_GRUPO_ICMS"},
        {"DESTINO", H::Other, {}, S::UpperTrim},
        {"SEQUENCIAL_CATEGORIA_PEDIDO"},
        {"CODIGO_NATUREZA_OPERACAO"},
        {"CODIGO_SITUACAO_TRIBUTARIA"},
        {"ALIQUOTA", H::Percent, {}, S::AsIs, nullptr, ",0.00########"},
        {"IVA_INCISO"},
        {"REDUCAO", H::Percent, zero, S::AsIs, nullptr, ",0.0000"},
        {"OBSERVACAO"},
        {"GERA_COMISSAO", H::Other, zero},
        {"GERA_CONTAS_RECEBER", H::Other, zero},
        {"GERA_SAIDA_ESTOQUE", H::Other, zero},
        {"REGIME_RICMS_DECRETO_49113", H::Other, zero},
        {"DESCONTO_SUFRAMA", H::Percent, zero},
        {"MARGEM_LUCRO", H::Percent, {}, S::NvlBoth, "0"},
        {"REDUCAO_SUBSTITUICAO", H::Percent, {}, S::NvlBoth, "0", ",0.0000"},
        {"ANULACAO_PROPORCIONAL", H::Percent, {}, S::NvlBoth, "0", ",0.000"},
        {"ICMS_INTERNO", H::Percent, {}, S::NvlBoth, "0"},
        {"CALCULA_ICMSST_RETIDO_ANT", H::Other, zero, S::NvlBoth, "0"},
        {"DESCONTA_ICMS_ISENTO", H::Other, zero},
        {"ALIQUOTA_DESCONTO_ICMS_ISENTO", H::Percent, zero},
        {"AGREGAR_IPI_ICMS", H::Other, zero},
        {"ICMS_DIFERIDO", H::Percent, zero, S::AsIs, nullptr, ",0.0000"},
        {"ALIQUOTA_FUNDEINFRA", H::Percent, zero, S::AsIs, nullptr, ",0.0000"},
        {"ADREMICMSRET", H::Percent, zero, S::AsIs, nullptr, ",0.00########"},
        {"ADREMICMSRETEN"},
        {"MOTREDADREM", H::Other, QVariant(qlonglong(9)), S::NvlModifyOnly, "9"},
        {"ALIQUOTA_DESTINO", H::Percent, zero, S::AsIs, nullptr, ",0.00########"},
        {"POSSUI_EXCECAO_BASE_PIS_COFINS", H::Other, zero},
        {"DEDUZ_ICMS_BASE_PIS", H::Other, zero},
        {"DEDUZ_ICMS_BASE_COFINS", H::Other, zero},
        {"DEDUZ_FECP_BASE_PIS", H::Other, zero},
        {"DEDUZ_FECP_BASE_COFINS", H::Other, zero},
        {"NAO_UTILIZAR_PAUTA_ICMS", H::Other, zero, S::NvlBoth, "0"},
        {"NAO_UTILIZAR_PAUTA_ICMS_ST", H::Other, zero, S::NvlBoth, "0"},

        // Special regimes.
        {"IVA", H::Percent, zero},
        {"ICMS_INTERNO_DESTINO", H::Percent, zero},
        {"ICMS_OPERACAO", H::Percent, zero},
        {"REDUCAO_ST_ANTECIPADO", H::Percent, zero, S::NvlInsertOnly, "0", ",0.0000"},
        {"GERAR_TITULO_PAGAR_ICMSST_ANT", H::Other, zero},
        {"TIPO_DOCUMENTO_ICMSST_ANTEC", H::Other, QStringLiteral("G")},
        {"CODIGO_DAE"},
        {"OPERACAO_ST_DIEF"},
        {"OPERACAO_ST_DIEF_SEM"},
        {"ALIQUOTA_INTERNA_DEST_DIFAL", H::Percent, zero},
        {"ALIQ_INT_REDUCAO_DEST_DIFAL", H::Percent, zero},
        {"TIPO_FUNDO_POBREZA_DIFAL", H::Other, QStringLiteral("G")},
        {"ALIQUOTA_FUNDO_POBREZA_DIFAL", H::Percent, zero},
        {"FORMA_DIFAL_CONSUMIDOR_FINAL", H::Other, QStringLiteral("N"), S::NvlModifyOnly, "'N'"},
        {"FORMA_DIFAL_NAO_CONTRIBUINTE", H::Other, QStringLiteral("U"), S::NvlModifyOnly, "'U'"},
        {"POSSUI_EXCEC_SIMPLES_NACIONAL", H::Other, zero, S::NvlBoth, "0"},
        {"CST_SIMPLES_NACIONAL"},
        {"ALIQUOTA_SIMPLES_NACIONAL", H::Percent},
        {"REDUCAO_SIMPLES_NACIONAL", H::Percent},
        {"OBSERVACAO_SIMPLES_NACIONAL"},
        {"ICMS_DIFERIDO_SIMPLES_NACIONAL", H::Percent, zero, S::AsIs, nullptr, ",0.0000"},
        {"RETENCAO_SIMPLES_NACIONAL", H::Percent, zero},
        {"PRESUMIDO_SIMPLES_NACIONAL", H::Percent, zero},
        {"MARGEM_LUCRO_SSN", H::Percent, zero},
        {"REDUCAO_SUBSTITUICAO_SSN", H::Percent, zero},
        {"ANULACAO_PROPORCIONAL_SSN", H::Percent, zero},
        {"ICMS_INTERNO_SSN", H::Percent, zero},
        {"CALCULA_ICMSST_RETIDO_SSN", H::Other, zero, S::NvlInsertOnly, "0"},
        {"CST_CONSUMIDOR_FINAL"},
        {"ALIQUOTA_CONSUMIDOR_FINAL", H::Percent},
        {"REDUCAO_CONSUMIDOR_FINAL", H::Percent},
        {"OBSERVACAO_CONSUMIDOR_FINAL"},
        {"ICMS_DIFERIDO_CONSUMIDOR_FINAL", H::Percent, zero, S::AsIs, nullptr, ",0.0000"},
        {"MARGEM_LUCRO_SSC", H::Percent, zero},
        {"REDUCAO_SUBSTITUICAO_SSC", H::Percent, zero},
        {"ANULACAO_PROPORCIONAL_SSC", H::Percent, zero},
        {"ICMS_INTERNO_SSC", H::Percent, zero},
        {"CALCULA_ICMSST_RETIDO_SSC", H::Other, zero, S::NvlInsertOnly, "0"},
        {"ALIQUOTA_FUNDERSUL", H::Percent, zero},
        {"GERAR_TITULO_PAGAR_FUNDERSUL", H::Other, zero},
        {"EMPRESA_LOCAL_FUNDERSUL"},
        {"ESPECIE_FUNDERSUL"},
        {"FORNECEDOR_FUNDERSUL"},
        {"CONTA_CONTABIL_FUNDERSUL"},
        {"OBJETO_CUSTO_FUNDERSUL"},
        {"GERAR_TITULO_PAGAR_RETENCAO", H::Other, zero},
        {"ALIQUOTA_RETENCAO", H::Percent, zero},
        {"EMPRESA_LOCAL_RETENCAO"},
        {"ESPECIE_RETENCAO"},
        {"FORNECEDOR_RETENCAO"},
        {"CONTA_CONTABIL_RETENCAO"},
        {"OBJETO_CUSTO_RETENCAO"},
        {"ALIQUOTA_CREDITO_PRESUMIDO", H::Percent},
        {"ALIQUOTA_CREDITO_PRESUMIDO_MT", H::Percent, zero},
        {"ALIQUOTA_DESONERACAO_BENEFICIO", H::Percent, zero},
    };
    return columns;
}

// Linear search that ignores case, so "destino" finds DESTINO. Names the table lacks, the view's
// descriptive columns among them, give nullptr, which the caller must test for.
const ItemColumn* findItemColumn(const QString& name) {
    for (const ItemColumn& c : itemColumns())
        if (name.compare(u8(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// None of these names is in itemColumns(), which is what keeps them out of the generated
// statements.
const QStringList& itemViewOnlyColumns() {
    static const QStringList names = {
        QStringLiteral("NOME"),
        QStringLiteral("DESCRICAO_DESTINO"),
        QStringLiteral("DESCRICAO_CATEGORIA"),
        QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"),
        QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
        QStringLiteral("DESCRICAO_CST_SIMPLES_NACIONAL"),
        QStringLiteral("DESCRICAO_CST_CONSUMIDOR_FINAL"),
        QStringLiteral("NOME_EMPRESA"),
        QStringLiteral("CODIGO_ESPECIE"),
        QStringLiteral("NOME_ESPECIE"),
        QStringLiteral("NOME_FORNECEDOR"),
        QStringLiteral("CONTA"),
        QStringLiteral("NOME_CONTA_CONTABIL"),
        QStringLiteral("NOME_OBJ_CUSTO"),
    };
    return names;
}

namespace {

enum class Statement { Insert, Modify };

// The value expression of one column in one statement.
QString valueExpression(const ItemColumn& c, Statement s) {
    const QString param = QLatin1Char(':') + u8(c.name);
    // nullAs is pasted in as SQL text, so a string default carries its own quotes: "'N'" gives
    // NVL(:FORMA_DIFAL_CONSUMIDOR_FINAL,'N') and "0" gives NVL(:MARGEM_LUCRO,0). A row of an Nvl
    // kind must set nullAs, or the second argument comes out empty.
    const auto nvl = [&] { return QStringLiteral("NVL(%1,%2)").arg(param, u8(c.nullAs)); };
    switch (c.stored) {
    case Stored::UpperTrim:
        return QStringLiteral("UPPER(TRIM(%1))").arg(param);
    case Stored::NvlBoth:
        return nvl();
    // On modify a Null passes through, so a user can clear REDUCAO_ST_ANTECIPADO on a stored item,
    // though a new item gets 0.
    case Stored::NvlInsertOnly:
        return s == Statement::Insert ? nvl() : param;
    // The reverse case: a new item relies on its default in the record, and a Null is replaced
    // only on later changes. MOTREDADREM starts at 9 and goes back to 9 if cleared in a modify.
    case Stored::NvlModifyOnly:
        return s == Statement::Modify ? nvl() : param;
    case Stored::AsIs:
    // The key needs no case of its own, because itemModifySql() drops it before asking for an
    // expression.
    case Stored::KeyInsertOnly:
        return param;
    }
    // Reached only by a value outside the enumeration. With no default label in the switch,
    // compilers can warn when a new Stored kind is not handled.
    return param;
}

// "a, b, c" over several lines, each line a few names long, so the statement reads well.
QStringList listLines(const QStringList& items, const QString& indent) {
    QStringList lines;
    // One item per line, with a comma after each but the last: A and B give "A," and "B". An empty
    // list gives no lines.
    for (int i = 0; i < items.size(); ++i)
        lines << indent + items[i] + (i + 1 < items.size() ? QStringLiteral(",") : QString());
    return lines;
}

} // namespace

QStringList itemInsertSql() {
    QStringList names, values;
    // Names and values grow in the same pass, so the nth value belongs to the nth name.
    for (const ItemColumn& c : itemColumns()) {
        names << u8(c.name);
        values << valueExpression(c, Statement::Insert);
    }
    QStringList sql = {QStringLiteral("insert into Korva_Ven.Item_Grupo_Icms")};
    sql << QStringLiteral("  (");
    sql << listLines(names, QStringLiteral("   "));
    sql << QStringLiteral("  )") << QStringLiteral("values") << QStringLiteral("  (");
    sql << listLines(values, QStringLiteral("   "));
    sql << QStringLiteral("  )");
    return sql;
}

QStringList itemModifySql() {
    QStringList assignments;
    for (const ItemColumn& c : itemColumns()) {
        // Skipping the key before listLines() runs keeps the commas right. Each other column is
        // assigned whether it changed or not, the owning group included, so the parameters must
        // carry the full record.
        if (c.stored == Stored::KeyInsertOnly)
            continue;
        assignments << u8(c.name) + QStringLiteral(" = ") + valueExpression(c, Statement::Modify);
    }
    QStringList sql = {QStringLiteral("update Korva_Ven.Item_Grupo_Icms"), QStringLiteral("set")};
    sql << listLines(assignments, QStringLiteral("  "));
    // The row is found through a parameter of its own, apart from the assigned ones.
    sql << QStringLiteral("where")
        << QStringLiteral("  SEQUENCIAL_ITEM_GRUPO_ICMS = :OLD_SEQUENCIAL_ITEM_GRUPO_ICMS");
    return sql;
}

QStringList itemDeleteSql() {
    return {QStringLiteral("delete from Korva_Ven.Item_Grupo_Icms"), QStringLiteral("where"),
            QStringLiteral("  SEQUENCIAL_ITEM_GRUPO_ICMS = :OLD_SEQUENCIAL_ITEM_GRUPO_ICMS")};
}

QStringList itemLockRowSql() {
    QStringList names;
    // Columns are read bare, without NVL or UPPER(TRIM()), so a comparison sees what is really
    // stored. The "for update" at the end holds the row until the transaction ends.
    for (const ItemColumn& c : itemColumns())
        names << u8(c.name);
    QStringList sql = {QStringLiteral("select")};
    sql << listLines(names, QStringLiteral("  "));
    sql << QStringLiteral("from Korva_Ven.Item_Grupo_Icms") << QStringLiteral("where")
        << QStringLiteral("  SEQUENCIAL_ITEM_GRUPO_ICMS = :OLD_SEQUENCIAL_ITEM_GRUPO_ICMS")
        << QStringLiteral("for update");
    return sql;
}

void fillItemUpdateSql(db::UpdateSql& update) {
    update.insertSql = itemInsertSql();
    update.modifySql = itemModifySql();
    update.deleteSql = itemDeleteSql();
}

// Columns without a default are left untouched: REDUCAO is set to 0, while MARGEM_LUCRO stays Null
// and becomes 0 through NVL in the insert. The result of fieldByName() is used untested, so the
// query must contain each column that has a default.
void applyNewItemDefaults(db::Query& items) {
    for (const ItemColumn& c : itemColumns())
        if (c.newItemDefault.isValid())
            items.fieldByName(u8(c.name)).setValue(c.newItemDefault);
}

void applyItemDisplayFormats(db::Query& items) {
    for (const ItemColumn& c : itemColumns()) {
        QString format;
        // A row's own format wins over the one for percentages: ALIQUOTA shows with
        // ",0.00########", IVA falls back to ",0.00", and OBSERVACAO gets none.
        if (c.displayFormat)
            format = u8(c.displayFormat);
        else if (c.holds == Holds::Percent)
            format = QString::fromLatin1(kRateFormat);
        if (format.isEmpty())
            continue;
        // Unlike the defaults, formats tolerate a query that lacks some of the columns.
        if (db::Field* f = items.findField(u8(c.name)))
            f->displayFormat = format;
    }
}

} // namespace icms
