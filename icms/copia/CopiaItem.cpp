/*
 * Writes a copy of one ICMS group item under a new destination, order category, nature of
 * operation, tax situation and rate. insereCopia draws on two sources: Destino holds what the user
 * chose, and the current row of the source query gives the group and the columns listed in
 * kCarried. Both are bound to the insert before its transaction starts. existeItem is a separate
 * check that insereCopia does not make, so a caller has to run it first to keep duplicates out.
 */
#include "icms/copia/CopiaItem.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace icms::copia {

// Nature of operation, tax situation and rate take no part in the match: a copy that differs from
// an existing item only in those still counts as a duplicate.
QStringList duplicadoSql() {
    return {QStringLiteral("SELECT /*PRG# 7629*/ 1 FROM KORVA_VEN.ITEM_GRUPO_ICMS"),
            QStringLiteral(" WHERE SEQUENCIAL_GRUPO_ICMS = :SEQUENCIAL_GRUPO_ICMS"),
            QStringLiteral("   AND SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"),
            QStringLiteral("   AND DESTINO = :DESTINO")};
}

// A parameter added here also needs a value in bindCopy or an entry in kCarried. The columns under
// NVL store 0 when the source holds null, while a null REDUCAO, for example, stays null.
QStringList insereSql() {
    return {QStringLiteral("insert /*PRG# 7629*/ into Korva_Ven.Item_Grupo_Icms"),
            QStringLiteral("  (SEQUENCIAL_ITEM_GRUPO_ICMS, DESTINO, SEQUENCIAL_GRUPO_ICMS,"),
            QStringLiteral("   CODIGO_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_PEDIDO,"),
            QStringLiteral("   CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO,"),
            QStringLiteral("   GERA_COMISSAO, GERA_CONTAS_RECEBER, GERA_SAIDA_ESTOQUE,"),
            QStringLiteral("   MARGEM_LUCRO, REDUCAO_SUBSTITUICAO, ICMS_INTERNO,"),
            QStringLiteral("   ANULACAO_PROPORCIONAL, IVA_INCISO, REGIME_RICMS_DECRETO_49113,"),
            QStringLiteral("   ALIQUOTA_CONSUMIDOR_FINAL, REDUCAO_CONSUMIDOR_FINAL,"),
            QStringLiteral("   OBSERVACAO_CONSUMIDOR_FINAL)"),
            QStringLiteral("values"),
            QStringLiteral("  (KORVA_VEN.SQ_ITEM_GRUPO_ICMS.NEXTVAL, :DESTINO,"),
            QStringLiteral("   :SEQUENCIAL_GRUPO_ICMS, :CODIGO_NATUREZA_OPERACAO,"),
            QStringLiteral("   :SEQUENCIAL_CATEGORIA_PEDIDO, :CODIGO_SITUACAO_TRIBUTARIA,"),
            QStringLiteral("   :ALIQUOTA, :REDUCAO, :OBSERVACAO, :GERA_COMISSAO,"),
            QStringLiteral("   :GERA_CONTAS_RECEBER, :GERA_SAIDA_ESTOQUE,"),
            QStringLiteral("   NVL(:MARGEM_LUCRO,0), NVL(:REDUCAO_SUBSTITUICAO,0),"),
            QStringLiteral("   NVL(:ICMS_INTERNO,0), NVL(:ANULACAO_PROPORCIONAL,0),"),
            QStringLiteral("   :IVA_INCISO, :REGIME_RICMS_DECRETO_49113,"),
            QStringLiteral("   :ALIQUOTA_CONSUMIDOR_FINAL, :REDUCAO_CONSUMIDOR_FINAL,"),
            QStringLiteral("   :OBSERVACAO_CONSUMIDOR_FINAL)")};
}

// Upper-cases as well as trims: " go " becomes "GO". The duplicate check and the insert both go
// through here, so they compare and store the same code.
QString destinoNormalizado(const QString& typed) {
    return typed.trimmed().toUpper();
}

// "5,101" becomes "5.101" and reads as 5.101; "1.234,5" becomes "1.234.5", which is no number. On
// failure *value keeps what it had, and a null pointer is accepted when only the check matters.
bool naturezaComoNumero(const QString& typed, double* value) {
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok && !text.isEmpty();
}

bool existeItem(double grupo, double categoria, const QString& destino) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("data_base"));
    q.setSql(duplicadoSql());
    q.paramByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).setAsFloat(grupo);
    q.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setAsFloat(categoria);
    q.paramByName(QStringLiteral("DESTINO")).setAsString(destinoNormalizado(destino));
    q.open();
    return !q.isEmpty();
}

namespace {

// The columns of the source row carried over as they are, with the kind they are bound as.
struct Carried {
    const char* column;
    db::FieldKind kind;
};

// Each name is used both as the source column and as the insert parameter, so the two must be
// spelled alike.
constexpr Carried kCarried[] = {
    {"REDUCAO", db::FieldKind::Float},
    {"OBSERVACAO", db::FieldKind::String},
    {"GERA_COMISSAO", db::FieldKind::Float},
    {"GERA_CONTAS_RECEBER", db::FieldKind::Float},
    {"GERA_SAIDA_ESTOQUE", db::FieldKind::Float},
    {"MARGEM_LUCRO", db::FieldKind::Float},
    {"REDUCAO_SUBSTITUICAO", db::FieldKind::Float},
    {"ICMS_INTERNO", db::FieldKind::Float},
    {"ANULACAO_PROPORCIONAL", db::FieldKind::Float},
    {"IVA_INCISO", db::FieldKind::String},
    {"REGIME_RICMS_DECRETO_49113", db::FieldKind::Float},
    {"ALIQUOTA_CONSUMIDOR_FINAL", db::FieldKind::Float},
    {"REDUCAO_CONSUMIDOR_FINAL", db::FieldKind::Float},
    {"OBSERVACAO_CONSUMIDOR_FINAL", db::FieldKind::String},
};

void bindCopy(db::Query& q, db::Query& source, const Destino& d) {
    const auto param = [&q](const char* name) -> db::Param& {
        return q.paramByName(QString::fromLatin1(name));
    };
    const auto field = [&source](const char* name) -> const db::Field& {
        return source.fieldByName(QString::fromLatin1(name));
    };
    param("DESTINO").setAsString(destinoNormalizado(d.destino));
    param("SEQUENCIAL_GRUPO_ICMS").setAsFloat(field("SEQUENCIAL_GRUPO_ICMS").asFloat());
    double natureza = 0;
    // Text that is no number binds a null of the Float kind, not the 0 that natureza starts with.
    if (naturezaComoNumero(d.natureza, &natureza))
        param("CODIGO_NATUREZA_OPERACAO").setAsFloat(natureza);
    else
        param("CODIGO_NATUREZA_OPERACAO").setValue(db::FieldKind::Float, QVariant());
    param("SEQUENCIAL_CATEGORIA_PEDIDO").setAsFloat(d.categoria);
    param("CODIGO_SITUACAO_TRIBUTARIA").setAsString(d.situacao.trimmed());
    param("ALIQUOTA").setAsFloat(d.aliquota);
    for (const Carried& c : kCarried) {
        const db::Field& f = field(c.column);
        param(c.column).setValue(c.kind, f.isNull() ? QVariant() : f.value());
    }
}

} // namespace

void insereCopia(db::Query& source, const Destino& destino,
                 const std::function<void()>& alsoInside) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("data_base"));
    q.setSql(insereSql());
    // The source row is read here, before alsoInside gets the chance to reopen that same query.
    bindCopy(q, source, destino);
    // The insert runs first, so that a list read by alsoInside in the same transaction already
    // includes the new row.
    q.database().allOrNothing([&] {
        q.execSql();
        if (alsoInside)
            alsoInside();
    });
}

} // namespace icms::copia
