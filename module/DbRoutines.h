#pragma once

#include "platform/db/Param.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class Query;
}

// The common database routines every screen uses. Each one creates its own query on
// "Data_Base", runs it and frees it before returning, also when the statement fails (the
// failure goes on to the caller).
//
// Table, column and sequence names are pasted into the statement, so they must be constants
// of our own code: a name that is not a plain (qualified) identifier, or list of them, is
// refused before anything runs. Values always go in as bound parameters. The extra condition
// of BuscaCampo/BuscaCampos is a literal of the caller's code (hence `const char*`).

// One column of the row whose key column equals the key (bound as text), or Null when there is
// no such row. A Null key finds nothing.
QVariant BuscaCampo(const QString& table, const QString& field, const QString& keyColumn,
                    const QVariant& key, const char* condition = "");

// The columns of the first row whose key column equals the key (bound with its own type), as
// one input-output parameter per column, named and typed like it, holding the value as text
// (empty for Null); none when there is no such row.
std::unique_ptr<db::Params> BuscaCampos(const QString& table, const QString& fields,
                                        const QString& keyColumn, const QVariant& key,
                                        const char* condition = "");

// The session's current company.
qint64 EmpresaAtual();
// The company's name in upper case; "<Todas>" for a code <= 0; empty when it does not exist.
QString NomeDaEmpresa(double code);
// The current company's logo, or none (no row, no picture, or one that cannot be loaded).
// Never fails.
std::unique_ptr<QImage> LogotipoEmpresa();
// The database user of the session.
QString UsuarioBanco();
// The database server's date and time.
QDateTime DataHoraServidor();
// A column of the host's configuration row, or Null when there is none.
QVariant ValorConfiguracao(const QString& column);
// The next value of a sequence; any failure becomes "Sequence NAME não existe!".
double ProximoSequencial(const QString& sequenceName);
// Whether the role was granted straight to the logged-in user (a grant through another role
// does not count).
bool PossuiRole(const QString& role);
// The company's line of business; empty when the company does not exist.
QString RamoAtividadeEmpresa(double code);
// True for 0 or an active order category; otherwise tells the user why and gives false.
bool CategoriaPedidoAtiva(double category);
// ATIVO of the export layout, or 0 for an id no layout has.
double LayoutExportacaoAtivo(double layoutId);
// ATIVO of the entity, or 0 for an id no entity has.
qint64 EntidadeAtiva(double entityId);
// Whether the tax situation code ends in one of the single-phase endings (02, 15, 53, 61).
bool SituacaoMonofasica(const QString& code);
// True when the data set's current row has changes not yet posted.
bool RegistroAlterado(db::Query* dataSet);
// a when the condition reads as true, else b.
QVariant ValorCondicional(const QVariant& condition, const QVariant& a, const QVariant& b);

namespace korva {
// Throws db::DatabaseError unless the text is a list of (schema-qualified) identifiers.
void requireSqlNames(const QString& names);
} // namespace korva
