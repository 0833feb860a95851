#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QObject;

namespace db {
class Query;
class UpdateSql;
} // namespace db

// The parameters row of KORVA_PEC.PARAMETROS as data: its columns, the description joins and
// computed columns of the main query, the defaults of a new row, and the child and fixed-list
// queries of the editor. Every long statement is generated from these tables, so a column is
// named in exactly one place.
namespace parametros {

// What a column holds.
enum class ColumnKind {
    Flag,        // number 0 or 1
    Code,        // short letter or digit code of a fixed set
    Reference,   // points at a row of some other host table
    Value,       // number, text or time typed by the user
    HostDefined, // read only by the main query; the host owns its meaning
};

// The editor area where a column is edited (SemControle: it has no control).
enum class Area {
    Cabecalho,
    Geral,
    Adiantamento,
    ObservacoesNotaEntrada,
    Abate,
    Rastreabilidade,
    Faturamento,
    FaturamentoContribuicoes,
    FaturamentoTitulos,
    FaturamentoTfsa,
    FaturamentoRessarcimento,
    SemControle,
};

// Which of the main query's update statements write a column.
enum class Write {
    Both,       // insert and modify
    InsertOnly, // stored when the row is first inserted, never changed afterwards
    ReadOnly,   // never written by the insert or modify statement
};

struct Column {
    const char* name;
    ColumnKind kind;
    Area area;
    Write write = Write::Both;
    // SQL literal stored in place of an empty value ("NVL(:X, literal)"), or nullptr.
    const char* nullAs = nullptr;
    // The same replacement also applies when the row is read.
    bool nullAsOnRead = false;
};

// Every column of KORVA_PEC.PARAMETROS the module knows, key first.
const std::vector<Column>& columns();
const Column* findColumn(const QString& name);

// A description join of the main query: the source table joined on its key to a parameters
// column, giving result columns named after what they describe.
struct DescriptionJoin {
    struct Result {
        const char* sourceColumn;
        const char* resultName; // may hold blanks or accents: then written quoted
    };
    const char* table;
    const char* alias;
    const char* sourceKey;
    const char* parametersColumn;
    bool inner; // only the company join; a row whose company vanished is not listed
    std::vector<Result> results;
};
const std::vector<DescriptionJoin>& descriptionJoins();

// A column of the main query computed from the others.
struct ComputedColumn {
    const char* name;
    const char* expression;
};
const std::vector<ComputedColumn>& computedColumns();

// Every result column name of the main query, in select order.
QStringList mainSelectColumnNames();

// The statement of MainTable: an outer select over the parameters and their descriptions,
// followed by the marker lines that filtering and title sorting rewrite.
QStringList mainSelectSql();

// The statements of UPD_MainTable.
QStringList insertSql();
QStringList modifySql();
QStringList deleteSql();
// Fills an update object with the three statements.
void fillUpdateSql(db::UpdateSql& update);
// The stored row of the one being altered, locked for the save and read as the main query
// reads it (its own columns only), to see whether another user changed it meanwhile.
QStringList lockRowSql();

// Columns written by the insert and by the modify statement, in statement order.
QStringList insertColumnNames();
QStringList modifyColumnNames();

// Defaults of a new row, in the order they are set.
struct Default {
    const char* column;
    QVariant value;
};
const std::vector<Default>& newRowDefaults();
// Sets the defaults on the data set's row being inserted.
void applyNewRowDefaults(db::Query& mainTable);

// Display formats set after MainTable opens.
struct DisplayFormat {
    const char* column;
    const char* format;
};
const std::vector<DisplayFormat>& displayFormats();
void applyDisplayFormats(db::Query& mainTable);

// Writes the two Funrural note texts, which the insert and modify statements do not carry.
// Runs inside the save's own transaction, after the row itself was applied, so a failed save
// leaves neither the row nor the notes behind.
QStringList notasFunruralSql();

// Grants or revokes the freight surcharge right of host users (an empty user: all of them).
QStringList permissaoValorAdicionalFreteSql();

// The browse screen's own queries.
QStringList empresaSql();              // Q_Empresa
QStringList empenhoSql();              // Q_Empenho
QStringList validaCategoriaAtivaSql(); // Q_validaCategoriaAtiva

// Whether the editor shows the accounting history of payable titles (1 shows it).
QStringList visualizaHistoricoSql();

// A query of a sub-grid of the editor, with its own cached updates.
struct ChildQuery {
    QString name;
    // Sequence giving the key of a new row (through ProximoSequencial), and that key's field.
    QString sequence;
    QString keyField;
    // The company parameter of the select ("CODIGO_EMPRESA" or "codigo_empresa"); empty when
    // the query is not per company.
    QString companyParam;
    QStringList selectSql;
    QStringList insertSql;
    QStringList modifySql;
    QStringList deleteSql;
};
const std::vector<ChildQuery>& childQueries();
const ChildQuery* findChildQuery(const QString& name);

// The live query of a child list, made once for every list on `owner`: cached updates through
// "Upd_" + name, a data source "DS_" + name, and what every child list does with its rows:
// - a new row takes its key from its sequence (ProximoSequencial) as soon as it is inserted;
// - a posted or deleted row is written to its table at once, whatever becomes of the
//   parameters row; a failed write leaves the change in the list's cache (the editor's save
//   writes it) and goes on to the caller (the error dialog, for a user action).
// A screen that needs more on one of these events wraps the handler it finds there; a list
// that must never hold a refused row sets writeListChange instead.
db::Query* createChildQuery(QObject* owner, const ChildQuery& child);

// Writes the list's pending change to its table now. When the database refuses it, the change
// is dropped and the list read again, so it shows what the table holds; the failure goes on to
// the caller (the error dialog, for a user action). For lists whose rows are never written
// by the editor's save.
void writeListChange(db::Query& list);
// Makes a list of createChildQuery write its posted and deleted rows through writeListChange:
// for lists the editor's save never writes, which must not hold a refused row.
void readAgainOnRefusal(db::Query& list);

// For lists that keep a refused change in their cache: posts the row being edited (its
// after-post writes it) and writes whatever change the cache still holds, so that the editor's
// save leaves none of the user's list changes behind. A refusal goes on to the caller, with
// the change still in the cache.
void writePendingChanges(db::Query& list);

// The list is open and has a row to act on.
bool hasCurrentRow(const db::Query& list);
// Runs `action` on the list's current row and returns true; with no such row (an empty or
// closed list) it does nothing and returns false, so a remove button of an empty list never
// reaches the data layer.
bool withCurrentRow(db::Query& list, const std::function<void(db::Query&)>& action);

// A combo box's constant list of codes and texts (or a small host table read as such).
struct FixedList {
    QString name;
    QStringList selectSql;
};
const std::vector<FixedList>& fixedLists();
const FixedList* findFixedList(const QString& name);

} // namespace parametros
