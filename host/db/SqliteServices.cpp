/*
 * Lets SQL running on SQLite call C++ code for sequences, session settings, permission checks,
 * role activation and accounting lookups. Registration hands SQLite a table of entry points, and
 * each one passes through a single adapter that turns SQLite values into QVariants, runs a body
 * function and converts its result or exception back. Bodies that need data run nested statements
 * on the handle that is evaluating them, so their writes belong to the caller's transaction.
 * Session values live on the Connection passed at registration, which has to happen before any SQL
 * uses these functions.
 */
#include "host/db/Ddl.h"
#include "host/db/ErrorMessages.h"
#include "host/db/RolePassword.h"
#include "host/db/Services.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>
#include <sqlite3.h>

// The host's packages on SQLite: C++ functions registered on each connection. The session state
// (company, permission flags, user, enabled role) is the Connection's sessionState(), so two
// connections never see each other's values.
namespace hostdb {

namespace {

// The user data is the &conn given to sqlite3_create_function_v2, so the cast holds only for
// functions registered by registerSqliteFunctions.
db::Connection& connectionOf(sqlite3_context* ctx) {
    return *static_cast<db::Connection*>(sqlite3_user_data(ctx));
}

// Text and blobs are copied into Qt objects, so the result outlives the statement or call that
// owned the value. SQL NULL takes the default branch and becomes an invalid QVariant, which the
// bodies detect with isNull().
QVariant fromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return {};
    }
}

void setResult(sqlite3_context* ctx, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Whole values go back as integers, as NUMERIC columns store them.
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            sqlite3_result_int64(ctx, qint64(d));
        else
            sqlite3_result_double(ctx, d);
        return;
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because the byte array is destroyed on
        // leaving this block.
        sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void setError(sqlite3_context* ctx, const QString& message) {
    const QByteArray text = message.toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// Runs a statement on the connection of the function being evaluated and returns the first
// column of its first row (no row: nullopt). Throws DatabaseError.
std::optional<QVariant> queryValue(sqlite3* handle, const QString& sql,
                                   const QVariantList& args = {}) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw db::DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
    // SQLite numbers parameters from 1 while the list starts at 0, hence i + 1 in each bind.
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& a = args[i];
        if (a.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (a.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, i + 1, a.toDouble());
        else if (a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int)
            sqlite3_bind_int64(stmt, i + 1, a.toLongLong());
        else {
            const QByteArray t = a.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    // An empty optional means no row, whereas a row whose first column is NULL gives a filled
    // optional holding an invalid variant. The callers that only test for existence rely on this.
    // One step is enough for the INSERT, UPDATE and DELETE callers too, since these run to
    // completion in it and end with SQLITE_DONE.
    std::optional<QVariant> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        result = fromSqlite(sqlite3_column_value(stmt, 0));
    else if (rc != SQLITE_DONE) {
        // The message is copied before sqlite3_finalize, which may change the error state of the
        // handle.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        throw db::DatabaseError(msg);
    }
    sqlite3_finalize(stmt);
    return result;
}

using Body = QVariant (*)(sqlite3_context*, const QVariantList&);

// Adapts a body that takes the arguments as variants and may throw into an SQLite function.
template <Body body> void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QVariantList args;
    for (int i = 0; i < argc; ++i)
        args << fromSqlite(argv[i]);
    // SQLite calls this from C code, which a C++ exception must not cross, so a failure in the
    // body is reported as an error of the SQL statement instead.
    try {
        setResult(ctx, body(ctx, args));
    } catch (const std::exception& e) {
        setError(ctx, QString::fromUtf8(e.what()));
    }
}

QVariant stateValue(sqlite3_context* ctx, const char* key) {
    return connectionOf(ctx).sessionState().value(QLatin1String(key));
}

// Falls back to KORVA when no user is stored or the stored name is empty, so permission checks
// have a name to compare.
QString sessionUser(sqlite3_context* ctx) {
    const QString user = stateValue(ctx, kStateUser).toString();
    return user.isEmpty() ? QStringLiteral("KORVA") : user;
}

template <const char* key> QVariant getState(sqlite3_context* ctx, const QVariantList&) {
    return stateValue(ctx, key);
}

// Passing NULL removes the key rather than storing a null, and the matching getter then returns
// NULL as if it had never been set. The call itself yields NULL.
template <const char* key> QVariant setState(sqlite3_context* ctx, const QVariantList& args) {
    const QVariant v = args.value(0);
    if (v.isNull())
        connectionOf(ctx).sessionState().remove(QLatin1String(key));
    else
        connectionOf(ctx).sessionState().insert(QLatin1String(key), v);
    return {};
}

QVariant korvaUser(sqlite3_context* ctx, const QVariantList&) {
    return sessionUser(ctx);
}

// Increments first and then reads, so a row with value 10 and increment 1 returns 11. The name is
// trimmed and lowercased before the lookup. Because the update runs on the caller's connection,
// rolling back that transaction also takes back the number.
QVariant nextval(sqlite3_context* ctx, const QVariantList& args) {
    const QString name = args.value(0).toString().trimmed().toLower();
    sqlite3* h = sqlite3_context_db_handle(ctx);
    const QString table = QString::fromLatin1(kSqliteSequenceTable);
    queryValue(h, "UPDATE " + table + " SET value = value + increment WHERE name = ?", {name});
    // The change count must be read straight after the UPDATE; zero means that no row has this
    // name.
    if (sqlite3_changes(h) == 0)
        throw db::DatabaseError(QStringLiteral("A sequência %1 não existe").arg(name));
    return queryValue(h, "SELECT value FROM " + table + " WHERE name = ?", {name})
        .value_or(QVariant());
}

// Stores one fixed string whatever the caller does; the date parsing in dayOf doesn't consult it.
QVariant setNls(sqlite3_context* ctx, const QVariantList&) {
    connectionOf(ctx).sessionState().insert(QLatin1String(kStateNls),
                                            QStringLiteral("BRAZILIAN PORTUGUESE;DD/MM/YYYY;,."));
    return {};
}

// Returns 1 or 0, never NULL. A user row with company 0 stands for every company, but the
// requested one must still exist: with such a row, asking for 5 gives 1 only if korva_fis__empresa
// contains 5.
QVariant permissaoEmpresa(sqlite3_context* ctx, const QVariantList& args) {
    if (args.value(0).isNull())
        return 0;
    const auto found = queryValue(
        sqlite3_context_db_handle(ctx),
        "SELECT 1 FROM korva__usuario_empresa u"
        " WHERE upper(u.usuario) = upper(?) AND (u.codigo_empresa = ? OR u.codigo_empresa = 0)"
        " AND EXISTS (SELECT 1 FROM korva_fis__empresa e WHERE e.codigo_empresa = ?)",
        {sessionUser(ctx), args[0].toDouble(), args[0].toDouble()});
    return found ? 1 : 0;
}

QVariant mensagemErro(sqlite3_context*, const QVariantList& args) {
    if (args.value(0).isNull())
        return {};
    return translateError(args[0].toString());
}

// The role is stored only after the password hashes, with the stored salt, to the stored hash.
// Each failure throws before that point, so a role enabled earlier in the session stays as it was.
QVariant setRole(sqlite3_context* ctx, const QVariantList& args) {
    const QString role = args.value(0).toString().toUpper();
    sqlite3* h = sqlite3_context_db_handle(ctx);
    const auto salt = queryValue(h, "SELECT salt FROM korva__senha_role WHERE role = ?", {role});
    const auto hash = queryValue(h, "SELECT hash FROM korva__senha_role WHERE role = ?", {role});
    if (!salt || !hash)
        throw db::DatabaseError(
            QStringLiteral("ORA-01979: senha da role %1 não configurada no banco de dados")
                .arg(role));
    if (args.value(1).isNull() ||
        passwordHash(salt->toString(), args[1].toString()) != hash->toString())
        throw db::DatabaseError(
            QStringLiteral("ORA-01979: senha inválida para a role %1").arg(role));
    connectionOf(ctx).sessionState().insert(QLatin1String(kStateRole), role);
    return {};
}

QVariant possuiFilhos(sqlite3_context* ctx, const QVariantList& args) {
    const auto found =
        queryValue(sqlite3_context_db_handle(ctx),
                   "SELECT 1 FROM korva_fis__conta_contabil WHERE codigo_conta_contabil_pai = ?",
                   {args.value(0).toDouble()});
    return found ? 1 : 0;
}

// Copies the pending rows of the session's company and leaves them in place, so it has to run
// before zeraInconsistencia, which deletes that source. With no company set, the parameter is
// NULL, the comparison matches nothing and no row is copied.
QVariant gravaInconsistencia(sqlite3_context* ctx, const QVariantList&) {
    queryValue(sqlite3_context_db_handle(ctx),
               "INSERT INTO korva_fis__inconsistencia_contabilizacao"
               " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
               " SELECT codigo_empresa, data, chave, especie, documento, descricao_erro"
               " FROM korva_fis__inconsistencia_pendente WHERE codigo_empresa = ?",
               {stateValue(ctx, kStateCompany)});
    return {};
}

QVariant zeraInconsistencia(sqlite3_context* ctx, const QVariantList&) {
    queryValue(sqlite3_context_db_handle(ctx),
               "DELETE FROM korva_fis__inconsistencia_pendente WHERE codigo_empresa = ?",
               {stateValue(ctx, kStateCompany)});
    return {};
}

// The day of a date argument as "YYYY-MM-DD": ISO text, "dd/mm/yyyy" text or a Julian day.
QString dayOf(const QVariant& v) {
    // Julian days begin at noon, so midnight falls on a half: 2000-01-01 00:00 is 2451544.5, and
    // adding 0.5 gives 2451545, the number QDate uses for that day. A whole number is unchanged by
    // the truncation.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return QDate::fromJulianDay(qint64(v.toDouble() + 0.5)).toString(Qt::ISODate);
    const QString text = v.toString().trimmed();
    static const QRegularExpression brazilian(QStringLiteral(R"(^(\d{2})/(\d{2})/(\d{4}))"));
    // The pattern is anchored only at the start, so a time after the date is ignored: "05/03/2024
    // 10:30" gives "2024-03-05".
    const auto m = brazilian.match(text);
    if (m.hasMatch())
        return m.captured(3) + '-' + m.captured(2) + '-' + m.captured(1);
    return text.left(10);
}

// Finds the latest quotation on or before the given day. With quotations on 2024-01-01 and
// 2024-01-10, the date 09/01/2024 returns the first one. Comparing as text works because ISO dates
// sort chronologically, and substr drops any time so that a quotation from the same day still
// counts. No earlier quotation gives NULL.
QVariant valorIndice(sqlite3_context* ctx, const QVariantList& args) {
    if (args.value(0).isNull() || args.value(1).isNull())
        return {};
    return queryValue(sqlite3_context_db_handle(ctx),
                      "SELECT valor FROM korva_fin__cotacao_indice"
                      " WHERE codigo_indice = ? AND substr(data, 1, 10) <= ?"
                      " ORDER BY data DESC LIMIT 1",
                      {args[0].toDouble(), dayOf(args[1])})
        .value_or(QVariant());
}

// The second argument may be left out or NULL, and "**" is then looked up as the uf. A given uf
// without a row returns NULL; there is no second lookup with "**".
QVariant formulaBeneficio(sqlite3_context* ctx, const QVariantList& args) {
    const QString uf = args.value(1).isNull() ? QStringLiteral("**") : args[1].toString();
    return queryValue(sqlite3_context_db_handle(ctx),
                      "SELECT formula FROM korva_ven__formula_beneficio_fiscal"
                      " WHERE beneficio_fiscal = ? AND uf = ?",
                      {args.value(0).toString(), uf})
        .value_or(QVariant());
}

// Named arrays are needed here because a pointer to a string literal, such as kStateCompany, can't
// be a template argument. Their text must stay equal to the keys in Services.h: set_empresa writes
// through kCompany, while gravaInconsistencia reads through kStateCompany.
constexpr char kCompany[] = "korva.empresa";
constexpr char kNoInsert[] = "korva.no_insert";
constexpr char kNoUpdate[] = "korva.no_update";
constexpr char kNoDelete[] = "korva.no_delete";

struct FunctionEntry {
    const char* name;
    int args; // -1: any number
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// SQLite matches calls by name and argument count, so a call with another count fails before
// reaching the body unless the entry says -1.
const FunctionEntry kFunctions[] = {
    {"nextval", 1, call<nextval>},
    {"korva_user", 0, call<korvaUser>},
    {"korva__pkg_korva__set_empresa", 1, call<setState<kCompany>>},
    {"korva__pkg_korva__get_empresa", 0, call<getState<kCompany>>},
    {"korva__pkg_korva__set_no_insert", 1, call<setState<kNoInsert>>},
    {"korva__pkg_korva__set_no_update", 1, call<setState<kNoUpdate>>},
    {"korva__pkg_korva__set_no_delete", 1, call<setState<kNoDelete>>},
    {"korva__pkg_korva__get_no_insert", 0, call<getState<kNoInsert>>},
    {"korva__pkg_korva__get_no_update", 0, call<getState<kNoUpdate>>},
    {"korva__pkg_korva__get_no_delete", 0, call<getState<kNoDelete>>},
    {"korva__set_nls_parameters", 0, call<setNls>},
    {"korva__permissao_empresa", 1, call<permissaoEmpresa>},
    {"korva__pkg_erro__mensagem_erro", 1, call<mensagemErro>},
    {"korva__set_role", 2, call<setRole>},
    {"korva_fis__pkg_conta_contabil__possui_filhos", 1, call<possuiFilhos>},
    {"korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, call<gravaInconsistencia>},
    {"korva_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, call<zeraInconsistencia>},
    {"korva_fin__valor_indice", 2, call<valorIndice>},
    {"korva_ven__pkg_grupo_icms_beneficiofiscal__formula_beneficio", -1, call<formulaBeneficio>},
};

} // namespace

// Must run once for each connection, with conn wrapping the same handle, since queries use the
// handle and session values use conn. SQLite keeps only the pointer, so conn must outlive the use
// of these functions. The first failed registration throws, before the session table is created.
void registerSqliteFunctions(sqlite3* handle, db::Connection& conn) {
    for (const FunctionEntry& f : kFunctions) {
        // SQLITE_DETERMINISTIC is left out on purpose of correctness: nextval and the state
        // getters can return different values for identical arguments, so SQLite must not reuse an
        // earlier result.
        if (sqlite3_create_function_v2(handle, f.name, f.args, SQLITE_UTF8, &conn, f.fn, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw db::DatabaseError(
                QStringLiteral("Cannot register the host function %1: %2")
                    .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
    conn.execNative(sqliteSessionTable());
}

} // namespace hostdb
