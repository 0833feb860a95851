/*
 * Answers the module's small database questions: one field or row by key, the current company,
 * user and server time, a sequence's next number, and whether a record or code is active. Each
 * lookup opens a query local to the call, so nothing is shared between calls but the database
 * session. Key values travel as bind parameters; table, column and sequence names cannot be bound,
 * so they pass requireSqlNames before they are joined into the statement. Two helpers at the end
 * run no SQL: one looks for unsaved changes in a caller's data set, the other picks between two
 * values.
 */
#include "module/DbRoutines.h"

#include "module/Conversions.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/Messages.h"

#include <stdexcept>

namespace korva {

namespace {

// Letters are judged by Unicode, so accented ones pass. Spaces, quotes, parentheses and operators
// do not, which keeps an accepted name from carrying any further SQL.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// One name: identifiers separated by dots, none of them empty.
bool isQualifiedName(const QString& name) {
    // The split keeps empty pieces, so "A..B", ".A" and the empty text each yield an empty part
    // and are refused, while "KORVA_FIS.EMPRESA" yields two good ones.
    const QStringList parts = name.split(QLatin1Char('.'));
    for (const QString& part : parts) {
        // The empty test has to come first: front() must not be called on an empty string.
        if (part.isEmpty() || part.front().isDigit())
            return false;
        for (QChar c : part)
            if (!isNameChar(c))
                return false;
    }
    return true;
}

// Sets a parameter from a value, keeping the value's own type.
void bindTyped(db::Param& p, const QVariant& v) {
    // A null value still has a type, so it has to be caught before the switch, which would
    // otherwise bind it as 0 or as empty text.
    if (!v.isValid() || v.isNull()) {
        p.clear();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    // A Bool shares the integer path and is bound as 1 or 0.
    case QMetaType::Bool:
        p.setAsInteger(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.setAsFloat(v.toDouble());
        break;
    case QMetaType::QDateTime:
        p.setAsDateTime(v.toDateTime());
        break;
    case QMetaType::QDate:
        // A plain date is bound as midnight of that day.
        p.setAsDateTime(QDateTime(v.toDate(), QTime(0, 0)));
        break;
    default:
        p.setAsString(v.toString());
    }
}

// The statement of BuscaCampo and BuscaCampos.
void prepareLookup(db::Query& q, const QString& table, const QString& fields,
                   const QString& keyColumn, const char* condition) {
    requireSqlNames(table);
    requireSqlNames(fields);
    requireSqlNames(keyColumn);
    q.clearSql();
    // For table KORVA_FIS.EMPRESA, field NOME and key CODIGO_EMPRESA this gives "SELECT NOME FROM
    // KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1". The parameter's name is the text "1", and both
    // callers bind it by that name.
    q.addSql(QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table +
             QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1"));
    const QString extra = QString::fromUtf8(condition ? condition : "");
    // The parentheses hold the condition together: without them, "A = 1 OR B = 2" would let rows
    // with B = 2 through whatever their key.
    if (!extra.isEmpty())
        q.addSql(QStringLiteral("AND (") + extra + QStringLiteral(")"));
}

} // namespace

// Takes one name or a comma-separated list, with spaces allowed around each comma. One bad entry
// refuses the whole list, and so do "*", an alias such as "NOME N" and a function call, so callers
// can ask for plain columns only.
void requireSqlNames(const QString& names) {
    const QStringList list = names.split(QLatin1Char(','));
    for (const QString& n : list)
        if (!isQualifiedName(n.trimmed()))
            throw db::DatabaseError(
                QStringLiteral("Nome inválido em comando SQL: \"%1\"").arg(names));
}

} // namespace korva

using korva::variantToText;

// The key is bound as text whatever its type, so the database converts it when the column is not a
// text one; BuscaCampos keeps the key's type instead. When several rows match, the first one
// fetched is used, and the statement sets no order. No row gives an invalid QVariant.
QVariant BuscaCampo(const QString& table, const QString& field, const QString& keyColumn,
                    const QVariant& key, const char* condition) {
    db::Query q;
    korva::prepareLookup(q, table, field, keyColumn, condition);
    // A typed key no engine can store is refused naming its column, not the placeholder.
    db::checkStorable(key, keyColumn);
    q.paramByName(QStringLiteral("1")).setAsString(variantToText(key));
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

// The row is copied into parameters the caller owns, because the query and its fields end with
// this call. A null pointer means no row matched, which differs from a row whose fields are Null.
std::unique_ptr<db::Params> BuscaCampos(const QString& table, const QString& fields,
                                        const QString& keyColumn, const QVariant& key,
                                        const char* condition) {
    db::Query q;
    korva::prepareLookup(q, table, fields, keyColumn, condition);
    db::checkStorable(key, keyColumn);
    korva::bindTyped(q.paramByName(QStringLiteral("1")), key);
    q.open();
    if (q.isEmpty())
        return nullptr;
    auto result = std::make_unique<db::Params>();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field& f = q.field(i);
        result->add(f.fieldName(), f.kind(), f.isNull() ? QString() : f.asString());
    }
    return result;
}

// A select from dual gives one row, so no empty check is needed here, nor in UsuarioBanco and
// DataHoraServidor.
qint64 EmpresaAtual() {
    db::Query q;
    q.addSql(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("EMPRESA")).asInteger();
}

// Zero and negative codes stand for all companies and are answered without a query; an unknown
// positive code gives an empty text.
QString NomeDaEmpresa(double code) {
    if (code <= 0)
        return QStringLiteral("<Todas>");
    db::Query q;
    q.addSql(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(code);
    q.open();
    if (q.isEmpty())
        return {};
    return q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

std::unique_ptr<QImage> LogotipoEmpresa() {
    // Report headers draw the logo when there is one; nothing about it is ever an error.
    try {
        db::Query q;
        q.addSql(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"));
        q.addSql(QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"));
        q.open();
        if (q.isEmpty())
            return nullptr;
        const db::Field& logo = q.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        // No format is passed, so Qt recognises the image type from the bytes themselves; data it
        // cannot decode counts as no logo.
        if (!image->loadFromData(logo.value().toByteArray()) || image->isNull())
            return nullptr;
        return image;
    } catch (...) {
        return nullptr;
    }
}

QString UsuarioBanco() {
    db::Query q;
    // USER is a reserved word in Oracle, so the alias has to be quoted.
    q.addSql(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

QDateTime DataHoraServidor() {
    db::Query q;
    q.addSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

QVariant ValorConfiguracao(const QString& column) {
    korva::requireSqlNames(column);
    db::Query q;
    q.addSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

// Every successful call uses up a number, and a rollback does not give it back. Any failure, a
// refused name included, reaches the caller as the same runtime_error naming the sequence.
double ProximoSequencial(const QString& sequenceName) {
    const QString name = sequenceName.trimmed();
    try {
        korva::requireSqlNames(name);
        db::Query q;
        q.setSqlText(QStringLiteral("SELECT ") + name +
                     QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (...) {
        throw std::runtime_error(
            (QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!")).toStdString());
    }
}

// Finds only roles granted directly to the session's user; one that arrives through another role
// is not matched. The name is compared exactly, so it must be written as the dictionary stores it,
// normally in upper case.
bool PossuiRole(const QString& role) {
    db::Query q;
    q.setSql({
        QStringLiteral("SELECT name USERNAME, user# USER_ID"),
        QStringLiteral("    FROM sys.user$"),
        QStringLiteral("    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role"),
        QStringLiteral("                          where privs.grantee# = user$.user#"),
        QStringLiteral("                            and privs.privilege# = role.user#"),
        QStringLiteral("                            and role.name = :ROLE)"),
        QStringLiteral("      AND name = USER"),
    });
    q.paramByName(QStringLiteral("ROLE")).setAsString(role);
    q.open();
    return !q.isEmpty();
}

QString RamoAtividadeEmpresa(double code) {
    db::Query q;
    q.addSql(QStringLiteral("SELECT RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA "));
    q.addSql(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(code);
    q.open();
    if (q.isEmpty())
        return {};
    return q.fieldByName(QStringLiteral("RAMO_ATIVIDADE")).asString();
}

// Category 0 means none was chosen and passes without a query. Before each false the user has
// already been shown the reason, so the caller needs no message of its own.
bool CategoriaPedidoAtiva(double category) {
    if (category == 0)
        return true;
    db::Query q;
    q.addSql(QStringLiteral(" Select Ativa "));
    q.addSql(QStringLiteral("   from korva_ven.categoria_pedido "));
    q.addSql(QStringLiteral("  where sequencial_categoria_pedido = :sequencial_categoria_pedido"));
    q.paramByName(QStringLiteral("sequencial_categoria_pedido")).setAsFloat(category);
    q.open();
    const QString caption = QStringLiteral("Atenção");
    if (q.isEmpty()) {
        ui::hostMessageBox(QStringLiteral("Categoria não cadastrada!"), caption,
                           ui::MsgKind::Warning);
        return false;
    }
    if (q.fieldByName(QStringLiteral("Ativa")).asInteger() == 0) {
        ui::hostMessageBox(QStringLiteral("Atenção! Esta categoria está desativada!"), caption,
                           ui::MsgKind::Error);
        return false;
    }
    return true;
}

// An unknown layout gives 0, the same answer as an inactive one; EntidadeAtiva treats an unknown
// entity alike.
double LayoutExportacaoAtivo(double layoutId) {
    db::Query q;
    q.addSql(QStringLiteral(
        "SELECT ativo FROM korva_ven.layout_exp WHERE id_layout_exp = :id_layout_exp"));
    q.paramByName(QStringLiteral("id_layout_exp")).setAsFloat(layoutId);
    q.open();
    if (q.isEmpty())
        return 0;
    return q.fieldByName(QStringLiteral("ativo")).asFloat();
}

qint64 EntidadeAtiva(double entityId) {
    db::Query q;
    q.addSql(QStringLiteral(" select ativa "));
    q.addSql(QStringLiteral("   from korva_ven.entidade "));
    q.addSql(QStringLiteral("  where id_entidade = :id_entidade "));
    q.paramByName(QStringLiteral("id_entidade")).setAsFloat(entityId);
    q.open();
    if (q.isEmpty())
        return 0;
    return q.fieldByName(QStringLiteral("ativa")).asInteger();
}

bool SituacaoMonofasica(const QString& code) {
    db::Query q;
    q.addSql(QStringLiteral("select st.tributacao_monofasica "));
    q.addSql(QStringLiteral("  from korva_fis.situacao_tributaria st "));
    q.addSql(QStringLiteral(" where nvl(st.tributacao_monofasica,0) = 1 "));
    q.addSql(
        QStringLiteral("   and st.codigo_situacao_tributaria   = :codigo_situacao_tributaria"));
    q.paramByName(QStringLiteral("codigo_situacao_tributaria")).setAsString(code);
    q.open();
    if (q.isEmpty() || code.size() < 3)
        return false;
    // The last two digits say whether the monophasic rate applies.
    const int lastTwo = korva::textToIntDef(code.right(2), 0);
    // "061" gives 61 and passes, "060" gives 60 and does not. Digits that cannot be read become 0,
    // which is not in the list.
    return lastTwo == 2 || lastTwo == 15 || lastTwo == 53 || lastTwo == 61;
}

bool RegistroAlterado(db::Query* dataSet) {
    if (!dataSet || !dataSet->isOpen())
        return false;
    const db::DataSetState state = dataSet->state();
    // A record being inserted may be the first of an empty data set, so only the other states stop
    // here.
    if (state != db::DataSetState::Insert && dataSet->isEmpty())
        return false;
    for (const auto& f : dataSet->fields()) {
        const bool largeObject =
            f->kind() == db::FieldKind::Blob || f->kind() == db::FieldKind::Memo;
        bool changed = false;
        // Large objects are compared by value, without conversion to text. In an edit the other
        // fields are compared as text, so 5 and 5.0 count as equal, as do Null and the empty text.
        // In an insert any such field that is not Null counts as a change, even one filled in by
        // the program. Outside these two states nothing counts.
        if (largeObject)
            changed = (state == db::DataSetState::Edit || state == db::DataSetState::Insert) &&
                      f->value() != f->oldValue();
        else if (state == db::DataSetState::Edit)
            changed = variantToText(f->value()) != variantToText(f->oldValue());
        else if (state == db::DataSetState::Insert)
            changed = !f->isNull();
        if (changed)
            return true;
    }
    return false;
}

// Both values are worked out before the call, unlike with the ?: operator, so neither may depend
// on the condition to be valid. A Null condition picks b, as do the texts "0" and "false".
QVariant ValorCondicional(const QVariant& condition, const QVariant& a, const QVariant& b) {
    return condition.toBool() ? a : b;
}
