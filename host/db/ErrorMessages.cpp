/*
 * Turns raw engine error texts into short Portuguese messages by walking one ordered rule table.
 * translateError walks it in C++, while postgresErrorFunction writes the same walk out as
 * PL/pgSQL, one IF block per rule. In both, the first matching rule wins, so moving a rule can
 * change the message shown. Matching and formatting are coded twice, so a change to one path needs
 * its twin in the other.
 */
#include "host/db/ErrorMessages.h"

#include <QRegularExpression>

namespace hostdb {

namespace {

// An object name as the engines report it ("korva_ven__grupo_icms.codigo_grupo_icms") written
// as the host names it ("KORVA_VEN.GRUPO_ICMS.CODIGO_GRUPO_ICMS").
QString hostObjectName(QString name) {
    return name.replace(QLatin1String("__"), QLatin1String(".")).toUpper();
}

// Doubles the quotes on a copy, since replace works in place: a'b becomes 'a''b'. Backslashes stay
// single, which PostgreSQL reads literally while standard_conforming_strings is on.
QString sqlLiteral(const QString& text) {
    QString t = text;
    return '\'' + t.replace('\'', QLatin1String("''")) + '\'';
}

} // namespace

// The table is built at the first call and shared afterwards. In detail patterns the name must be
// the first capturing group. Where that group stops at a comma, a composite key shows its first
// column only: "UNIQUE constraint failed: t.a, t.b" yields t.a.
const std::vector<ErrorRule>& errorRules() {
    // Patterns keep to what both regular-expression engines read alike: literal text, '.', '*',
    // '|', groups and bracket lists without class shorthands.
    static const std::vector<ErrorRule> rules = {
        {{"unique constraint", "duplicate key value", "ORA-00001"},
         "Registro já cadastrado!\nJá existe um registro com os mesmos valores de chave.",
         "(?:UNIQUE constraint failed: |unique constraint \")([^\", ]+)",
         "Restrição: "},
        {{"NOT NULL constraint failed", "violates not-null constraint", "ORA-01400"},
         "Campo obrigatório não informado!",
         "(?:NOT NULL constraint failed: |null value in column \")([^\", ]+)",
         "Campo: "},
        {{"FOREIGN KEY constraint", "violates foreign key constraint", "ORA-02291", "ORA-02292"},
         "Operação não permitida: o registro está relacionado a outro cadastro.\n"
         "Verifique se o código informado existe ou se há registros que dependem dele.",
         "foreign key constraint \"([^\"]+)",
         "Restrição: "},
        {{"CHECK constraint failed", "violates check constraint", "ORA-02290"},
         "Valor não permitido para o campo!",
         "(?:CHECK constraint failed: |check constraint \")([^\", ]+)",
         "Restrição: "},
        {{"value too long", "numeric field overflow", "out of range for type",
          "string or blob too big", "ORA-12899", "ORA-01438"},
         "Valor maior que o permitido para o campo!",
         {},
         {}},
        {{"database is locked", "database table is locked", "deadlock detected",
          "could not obtain lock", "lock timeout", "ORA-00060", "ORA-00054"},
         "O registro está sendo utilizado por outro usuário.\n"
         "Aguarde alguns instantes e tente novamente.",
         {},
         {}},
        {{"readonly database", "read-only transaction", "read only database", "ORA-16000"},
         "O banco de dados está aberto somente para leitura.\n"
         "Nenhuma alteração pode ser gravada.",
         {},
         {}},
        {{"server closed the connection", "terminating connection", "no connection to the server",
          "connection not open", "could not connect to server", "connection to server .*failed",
          "ORA-03113", "ORA-03114", "ORA-12541"},
         "A conexão com o banco de dados foi perdida.\nFeche a rotina e conecte-se novamente.",
         {},
         {}},
    };
    return rules;
}

QString translateError(const QString& rawMessage) {
    for (const ErrorRule& rule : errorRules()) {
        bool matches = false;
        for (const QString& p : rule.patterns) {
            if (QRegularExpression(p, QRegularExpression::CaseInsensitiveOption)
                    .match(rawMessage)
                    .hasMatch()) {
                matches = true;
                break;
            }
        }
        if (!matches)
            continue;
        QString message = rule.message;
        if (!rule.detailPattern.isEmpty()) {
            // Unlike the rule patterns, this one is case-sensitive, as is substring(... from ...)
            // in the PostgreSQL twin. SQLite's "FOREIGN KEY constraint failed" names no object, so
            // that message gets no extra line.
            const auto m = QRegularExpression(rule.detailPattern).match(rawMessage);
            if (m.hasMatch() && !m.captured(1).isEmpty())
                message += '\n' + rule.detailLabel + hostObjectName(m.captured(1));
        }
        return message;
    }
    return rawMessage;
}

// createOrUpgrade runs this statement only when the stored version is below kSchemaVersion, so a
// changed rule needs a higher kSchemaVersion to reach databases that are already current.
QString postgresErrorFunction() {
    QString body;
    for (const ErrorRule& rule : errorRules()) {
        QStringList tests;
        for (const QString& p : rule.patterns)
            tests << "p_erro ~* " + sqlLiteral(p);
        // A rule needs at least one pattern, or the IF would have no condition and the statement
        // would not parse.
        body += "    IF " + tests.join(" OR ") + " THEN\n";
        if (rule.detailPattern.isEmpty()) {
            body += "        RETURN " + sqlLiteral(rule.message) + ";\n";
        } else {
            // substring returns the first capturing group, hence the (?:...) around the
            // alternatives that precede the name.
            body += "        v_objeto := substring(p_erro from " + sqlLiteral(rule.detailPattern) +
                    ");\n";
            // Without a match v_objeto is NULL. The coalesce sends that case to the empty branch;
            // otherwise joining NULL would turn the whole message into NULL.
            body += "        RETURN " + sqlLiteral(rule.message) +
                    " || CASE WHEN coalesce(v_objeto, '') = '' THEN '' ELSE " +
                    sqlLiteral("\n" + rule.detailLabel) +
                    " || upper(replace(v_objeto, '__', '.')) END;\n";
        }
        body += "    END IF;\n";
    }
    // The rule texts sit inside the $fn$ quotes, so none of them may contain $fn$ itself.
    return "CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_erro(p_erro text) RETURNS text\n"
           "LANGUAGE plpgsql IMMUTABLE AS $fn$\n"
           "DECLARE v_objeto text;\n"
           "BEGIN\n"
           "    IF p_erro IS NULL THEN RETURN NULL; END IF;\n" +
           body +
           "    RETURN p_erro;\n"
           "END $fn$";
}

} // namespace hostdb
