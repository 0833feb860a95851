#pragma once

#include <QString>
#include <vector>

// The host's translation of raw engine errors into short messages for the user
// (KORVA.PKG_ERRO.MENSAGEM_ERRO). One table of rules serves both engines: SQLite runs it in C++,
// PostgreSQL gets a PL/pgSQL function generated from it.
namespace hostdb {

struct ErrorRule {
    // Case-insensitive regular expressions; the rule applies when any of them matches.
    std::vector<QString> patterns;
    // The message shown; several lines are separated by '\n'.
    QString message;
    // Optional: an expression whose first group names the object at fault, and the label of
    // the extra line that shows it ("Campo: KORVA_VEN.GRUPO_ICMS.CODIGO_GRUPO_ICMS").
    QString detailPattern;
    QString detailLabel;
};

const std::vector<ErrorRule>& errorRules();

// The message for a raw error text: the first rule that matches, or the text itself.
QString translateError(const QString& rawMessage);

// CREATE FUNCTION statement of korva.pkg_erro__mensagem_erro for PostgreSQL.
QString postgresErrorFunction();

} // namespace hostdb
