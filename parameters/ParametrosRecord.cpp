// The statements of the main query and its update object, generated from the column tables.
#include "parameters/ParametrosRecord.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace parametros {

namespace {

const char* const kTable = "KORVA_PEC.PARAMETROS";
const char* const kWhereOldKey = " WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA";

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A result name that is not a plain identifier (blanks, accents) is written quoted.
QString alias(const char* name) {
    const QString n = u8(name);
    for (const QChar c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_')
            return '"' + n + '"';
    return n;
}

// SQLite joins at most 64 tables, and the descriptions need more than that. A description
// join that yields one column is read by a scalar subquery instead: the same outer join on a
// unique key (a missing row gives an empty description) on every engine.
bool readAsSubquery(const DescriptionJoin& j) {
    return !j.inner && j.results.size() == 1;
}

QString descriptionExpression(const DescriptionJoin& j, const DescriptionJoin::Result& r) {
    if (readAsSubquery(j))
        return QStringLiteral("(SELECT %1.%2 FROM %3 %1 WHERE %1.%4 = P.%5)")
            .arg(u8(j.alias), u8(r.sourceColumn), u8(j.table), u8(j.sourceKey),
                 u8(j.parametersColumn));
    return QStringLiteral("%1.%2").arg(u8(j.alias), u8(r.sourceColumn));
}

bool writtenBy(const Column& c, bool insert) {
    return c.write == Write::Both || (insert && c.write == Write::InsertOnly);
}

// The parameter of a column, wrapped so an empty value is stored as the column's default.
QString parameterFor(const Column& c) {
    const QString param = ':' + u8(c.name);
    return c.nullAs ? QStringLiteral("NVL(%1, %2)").arg(param, u8(c.nullAs)) : param;
}

// The column as the main query reads it.
QString readExpression(const Column& c) {
    const QString col = QStringLiteral("P.") + u8(c.name);
    if (c.nullAs && c.nullAsOnRead)
        return QStringLiteral("NVL(%1, %2) %3").arg(col, u8(c.nullAs), u8(c.name));
    return col;
}

// Joins each entry with a comma, one per line, each line starting with the indent.
QStringList commaLines(const QStringList& items, const QString& indent) {
    QStringList lines;
    for (int i = 0; i < items.size(); ++i)
        lines << indent + items[i] + (i + 1 < items.size() ? QStringLiteral(",") : QString());
    return lines;
}

QStringList writtenColumnNames(bool insert) {
    QStringList names;
    for (const Column& c : columns())
        if (writtenBy(c, insert))
            names << u8(c.name);
    return names;
}

} // namespace

const Column* findColumn(const QString& name) {
    for (const Column& c : columns())
        if (name.compare(u8(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList insertColumnNames() {
    return writtenColumnNames(true);
}
QStringList modifyColumnNames() {
    return writtenColumnNames(false);
}

QStringList mainSelectColumnNames() {
    QStringList names;
    for (const Column& c : columns())
        names << u8(c.name);
    for (const DescriptionJoin& j : descriptionJoins())
        for (const DescriptionJoin::Result& r : j.results)
            names << u8(r.resultName);
    for (const ComputedColumn& c : computedColumns())
        names << u8(c.name);
    return names;
}

QStringList mainSelectSql() {
    QStringList items;
    for (const Column& c : columns())
        items << readExpression(c);
    for (const DescriptionJoin& j : descriptionJoins())
        for (const DescriptionJoin::Result& r : j.results)
            items << descriptionExpression(j, r) + ' ' + alias(r.resultName);
    for (const ComputedColumn& c : computedColumns())
        items << QStringLiteral("%1 %2").arg(u8(c.expression), u8(c.name));

    QStringList sql;
    sql << QStringLiteral("SELECT * FROM (");
    QStringList select = commaLines(items, QStringLiteral("       "));
    select[0].replace(0, 7, QStringLiteral("SELECT "));
    sql << select;
    sql << QStringLiteral("  FROM %1 P").arg(u8(kTable));
    for (const DescriptionJoin& j : descriptionJoins())
        if (!readAsSubquery(j))
            sql << QStringLiteral(" %1 JOIN %2 %3 ON %3.%4 = P.%5")
                       .arg(j.inner ? QStringLiteral("INNER") : QStringLiteral("LEFT OUTER"),
                            u8(j.table), u8(j.alias), u8(j.sourceKey), u8(j.parametersColumn));
    sql << QStringLiteral(" ORDER BY P.CODIGO_EMPRESA");
    sql << QStringLiteral(") PARAMETROS");
    sql << QStringLiteral("/* Clausula WHERE */");
    sql << QStringLiteral("/* Clausula ORDER BY */");
    return sql;
}

QStringList insertSql() {
    QStringList names, values;
    for (const Column& c : columns())
        if (writtenBy(c, true)) {
            names << u8(c.name);
            values << parameterFor(c);
        }
    QStringList sql;
    sql << QStringLiteral("INSERT INTO %1").arg(u8(kTable));
    QStringList nameLines = commaLines(names, QStringLiteral("   "));
    nameLines.first().replace(0, 3, QStringLiteral("  ("));
    nameLines.last() += ')';
    sql << nameLines << QStringLiteral("VALUES");
    QStringList valueLines = commaLines(values, QStringLiteral("   "));
    valueLines.first().replace(0, 3, QStringLiteral("  ("));
    valueLines.last() += ')';
    sql << valueLines;
    return sql;
}

QStringList modifySql() {
    QStringList sets;
    for (const Column& c : columns())
        if (writtenBy(c, false))
            sets << QStringLiteral("%1 = %2").arg(u8(c.name), parameterFor(c));
    QStringList sql;
    sql << QStringLiteral("UPDATE %1").arg(u8(kTable));
    QStringList setLines = commaLines(sets, QStringLiteral("       "));
    setLines.first().replace(0, 7, QStringLiteral("   SET "));
    sql << setLines << u8(kWhereOldKey);
    return sql;
}

QStringList lockRowSql() {
    QStringList items;
    for (const Column& c : columns())
        items << readExpression(c);
    QStringList sql = commaLines(items, QStringLiteral("       "));
    sql[0].replace(0, 7, QStringLiteral("SELECT "));
    sql << QStringLiteral("  FROM %1 P").arg(u8(kTable));
    sql << QStringLiteral(" WHERE P.CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    sql << QStringLiteral("   FOR UPDATE");
    return sql;
}

QStringList deleteSql() {
    return {QStringLiteral("DELETE FROM KORVA_PEC.PARAMETROS"), u8(kWhereOldKey)};
}

void fillUpdateSql(db::UpdateSql& update) {
    update.insertSql = insertSql();
    update.modifySql = modifySql();
    update.deleteSql = deleteSql();
}

void applyNewRowDefaults(db::Query& mainTable) {
    for (const Default& d : newRowDefaults())
        mainTable.fieldByName(u8(d.column)).setValue(d.value);
}

void applyDisplayFormats(db::Query& mainTable) {
    for (const DisplayFormat& f : displayFormats())
        mainTable.fieldByName(u8(f.column)).displayFormat = u8(f.format);
}

QStringList notasFunruralSql() {
    // The host's block also committed by itself; inside the save it must not, or a save that
    // fails afterwards would leave the notes written and the row not.
    return {QStringLiteral("begin   "),
            QStringLiteral("  UPDATE KORVA_PEC.PARAMETROS                          "),
            QStringLiteral("  SET OBSERVACAO_FUNRURAL_FOLHA = :OBSERVACAO_FUNRURAL_FOLHA, "),
            QStringLiteral("      OBSERVACAO_FUNRURAL_RECEITA = :OBSERVACAO_FUNRURAL_RECEITA "),
            QStringLiteral("  WHERE  CODIGO_EMPRESA = :CODIGO_EMPRESA        ;     "),
            QStringLiteral("end ;                                                  ")};
}

QStringList permissaoValorAdicionalFreteSql() {
    return {
        QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO F"),
        QStringLiteral("   SET F.PERMITE_VALOR_ADICIONAL_FRETE = :PERMITE_VALOR_ADICIONAL_FRETE "),
        QStringLiteral(" WHERE F.USERNAME = DECODE(NVL(:USERNAME, 'TODOS'), 'TODOS', "
                       "F.USERNAME, :USERNAME) "),
        QStringLiteral("   AND F.USERNAME IS NOT NULL")};
}

} // namespace parametros
