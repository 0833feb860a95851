#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Query;
}

// Duplicating an item inside its own ICMS group: the checks and the insert behind the copy
// dialog, kept apart from any window so the rules can be run and tested on their own.
namespace icms::copia {

// The values the user gives the copy.
struct Destino {
    QString destino;
    double categoria = 0;
    QString natureza; // as typed: the decimal comma of the host's number format
    QString situacao;
    double aliquota = 0;
};

// The statements: the duplicate check (:SEQUENCIAL_GRUPO_ICMS, :SEQUENCIAL_CATEGORIA_PEDIDO,
// :DESTINO) and the insert of the copy (the new key from the item sequence inside the
// statement).
QStringList duplicadoSql();
QStringList insereSql();

// The destination as it is compared and stored: trimmed, so " GO" is the "GO" already there.
QString destinoNormalizado(const QString& typed);

// The nature of operation typed with a decimal comma ("5,101") read as its number; false when
// the text is not a number.
bool naturezaComoNumero(const QString& typed, double* value);

// Another item of the group already has this destination and order category.
bool existeItem(double grupo, double categoria, const QString& destino);

// Inserts the copy of the current row of `source` (the group editor's item list) with the
// values of `destino`, in a transaction of its own unless one is already open, and runs
// `alsoInside` (reading the list again) in the same transaction; nothing stays written when
// either fails.
void insereCopia(db::Query& source, const Destino& destino,
                 const std::function<void()>& alsoInside = {});

} // namespace icms::copia
