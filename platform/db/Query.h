#pragma once

#include "platform/db/Cursor.h"
#include "platform/db/Field.h"
#include "platform/db/PackedRow.h"
#include "platform/db/Param.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Database;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// The data set: a statement with named parameters on a named database, its rows read from the
// engine in batches as they are needed, a current row, the states browse / edit / insert, and
// cached updates applied through an UpdateSql.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr, const QString& name = {});
    ~Query() override;

    // The database this data set runs on, by name ("Data_Base", any letter case).
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    const QString& databaseName() const { return databaseName_; }
    Database& database() const;
    Connection& connection() const;

    // The statement, one line per entry. Changing it closes the data set and rebuilds the
    // parameter list (values of parameters whose names remain are kept).
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text) { setSql(text.split('\n')); }
    void clearSql() { setSql({}); }
    void addSql(const QString& line);
    QString sqlText() const { return sql_.join('\n'); }

    Params& params() { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }

    // Rows fetched from the engine at a time (the session's rowset size).
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    void open();
    void close();
    // Runs a statement that returns no rows.
    void execSql();
    bool isOpen() const { return state_ != DataSetState::Inactive; }
    int rowsAffected() const { return rowsAffected_; }

    // Fields of the open data set, matched without regard to case.
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int i) { return *fields_[size_t(i)]; }

    // Navigation. recNo is 0-based; -1 when there is no row.
    bool isEmpty();
    int recNo() const { return current_; }
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Every row read (reads the rest from the engine).
    int recordCount();
    // Rows read so far, and reading more on demand (grids page with these).
    int fetchedCount() const { return int(rows_.size()); }
    bool allFetched() const { return !cursor_; }
    int fetchMore(int n);
    QVariant valueAt(int row, int column) const;

    // States.
    DataSetState state() const { return state_; }
    void insert();
    // insert() opens a new row before the current one, append() after the last one.
    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    // Cached updates.
    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void setUpdateObject(UpdateSql* u) { updateObject_ = u; }
    UpdateSql* updateObject() const { return updateObject_; }
    bool updatesPending() const;
    UpdateStatus updateStatus() const;
    // Runs the update statements of every changed row; a failure leaves the cache as it was.
    void applyUpdates();
    // Forgets the applied changes: the rows' current values become their old values.
    void commitUpdates();
    // Discards every unapplied change.
    void cancelUpdates();

    // Events. They may throw (Abort or DatabaseError): the operation then stops.
    struct Events {
        std::function<void(Query&)> afterOpen, afterInsert, beforePost, afterPost, beforeDelete,
            afterDelete, afterScroll, beforeEdit, afterCancel;
    } events;

    // Used by Field.
    QVariant currentValue(int column) const;
    QVariant originalValue(int column) const;
    QVariant storedValue(int column) const;
    void storeValue(Field& f, const QVariant& v);
    // In edit mode, the field's current value becomes its value as read.
    void acceptAsRead(Field& f);

signals:
    void opened();
    void closed();
    void stateChanged();
    void scrolled();
    void fieldChanged(db::Field* field);
    // Rows were added at the end by reading more from the engine.
    void rowsFetched(int first, int last);
    // The row set changed shape (insert, delete, cancel of an insert, re-open).
    void rowsReset();
    // Asks bound controls to write their pending text into the fields (before a post).
    void updateRecordRequested();

private:
    // A row as the data set keeps it. Old values and what the database holds are kept only for
    // the rows that differ from them (a row changed in the cache, a value set as read).
    struct Row {
        PackedRow values;
        // The old values; empty while they are the current ones.
        PackedRow original;
        // What the database holds; empty while it is the old values.
        PackedRow stored;
        UpdateStatus status = UpdateStatus::Unmodified;

        QVariant oldValue(int column) const;
        QVariant storedValue(int column) const;
    };
    // The row being edited or inserted, unpacked: fields read and write it value by value.
    struct EditRow {
        QVariantList values;
        QVariantList original;
        // What the database holds, when a value set as read (acceptAsRead) replaced it in
        // `original`; empty otherwise.
        QVariantList stored;
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    static Row pack(const EditRow& row);
    static EditRow unpack(const Row& row);

    void requireOpen() const;
    void requireEditing(const QString& what) const;
    bool fetchRow();
    void fetchAll();
    void buildFields();
    void insertAt(int row);
    void setCurrent(int row);
    QVariant lookupParam(const QString& name) const;
    QVariant rowParam(const Row& row, const QString& name) const;
    void runUpdate(const QStringList& statement, const Row& row);
    Row& currentRow();
    const Row* currentRowPtr() const;

    QString databaseName_ = QStringLiteral("Data_Base");
    QStringList sql_;
    Params params_;
    int batchSize_ = 20;
    std::unique_ptr<Cursor> cursor_;
    std::vector<ColumnInfo> columns_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Row> rows_;
    // A row deleted in the cache and the position it had, so that cancelling puts it back.
    struct DeletedRow {
        Row row;
        int at = 0;
    };
    std::vector<DeletedRow> deleted_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    EditRow editBuffer_;
    int editRow_ = -1;
    bool cachedUpdates_ = false;
    QPointer<UpdateSql> updateObject_;
    int rowsAffected_ = -1;
};

} // namespace db
