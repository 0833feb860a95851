/*
 * Runs a statement and keeps its rows in memory in packed form, reading more from the cursor as
 * callers move on. Changes pass through one edit buffer: insert() or edit() fills it, fields write
 * into it, and post() packs it back into the list. Without cached updates, post() and remove() run
 * their statement at once. With them, rows are only marked or set aside until applyUpdates() sends
 * them; commitUpdates() then makes them the new baseline, or cancelUpdates() undoes them. state_,
 * editRow_ and current_ together decide whether a value comes from the buffer or from a packed
 * row.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/db/UpdateSql.h"

#include <algorithm>

namespace db {

namespace {

// One invalid QVariant per column, so that the edit buffer of a new row can be indexed by field
// from the start.
QVariantList nulls(int n) {
    QVariantList l;
    l.reserve(n);
    for (int i = 0; i < n; ++i)
        l.append(QVariant());
    return l;
}

} // namespace

Query::Query(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
}

Query::~Query() = default;

Database& Query::database() const {
    Database* d = Database::find(databaseName_);
    if (!d)
        throw DatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName_));
    return *d;
}

Connection& Query::connection() const {
    return database().connection();
}

void Query::setSql(const QStringList& lines) {
    // The rows and the cursor belong to the old text, so they go before the text changes. Unposted
    // edits and cached changes go with them.
    close();
    sql_ = lines;
    params_.parseFrom(sqlText());
}

void Query::addSql(const QString& line) {
    QStringList l = sql_;
    l.append(line);
    // Goes through setSql, so each added line closes the data set and parses the whole text again
    // for parameters.
    setSql(l);
}

QVariant Query::lookupParam(const QString& name) const {
    const Param* p = params_.find(name);
    if (!p)
        throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    // A Null that was set on purpose is bound and passes. So does a valid value assigned directly
    // to the parameter without marking it bound.
    if (!p->bound && !p->value.isValid())
        throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
    return p->boundValue();
}

void Query::open() {
    if (isOpen())
        return;
    if (sqlText().trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: no SQL statement available").arg(objectName()));
    auto cursor =
        connection().stream(sqlText(), [this](const QString& n) { return lookupParam(n); });
    // The cursor is still local here, so a statement that fails or returns no rows leaves the data
    // set closed, with its earlier fields in place.
    if (!cursor->hasResult())
        throw DatabaseError(
            QStringLiteral("%1: the statement returns no result set").arg(objectName()));
    cursor_ = std::move(cursor);
    columns_ = cursor_->columns();
    buildFields();
    rows_.clear();
    deleted_.clear();
    // Reads only a first batch. If the result ends within it, fetchRow drops the cursor and the
    // data set is already complete.
    for (int i = 0; i < batchSize_ && fetchRow(); ++i) {
    }
    // The state and position are settled before any signal goes out, because the receivers may
    // read values or navigate straight away.
    state_ = DataSetState::Browse;
    database().registerDataSet(this);
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    emit opened();
    emit rowsReset();
    emit stateChanged();
    if (events.afterOpen)
        events.afterOpen(*this);
}

void Query::close() {
    if (state_ == DataSetState::Inactive)
        return;
    // Nothing is posted or applied here. fields_ is left alone so that buildFields can carry its
    // settings over to the next open.
    cursor_.reset();
    rows_.clear();
    deleted_.clear();
    current_ = -1;
    editRow_ = -1;
    eof_ = bof_ = true;
    state_ = DataSetState::Inactive;
    emit closed();
    emit rowsReset();
    emit stateChanged();
}

void Query::execSql() {
    // The cursor is a temporary that ends with this expression. Only rowsAffected_ changes; an
    // open result and its rows stay as they are.
    rowsAffected_ = connection()
                        .stream(sqlText(), [this](const QString& n) { return lookupParam(n); })
                        ->rowsAffected();
}

void Query::buildFields() {
    // Fields keep their settings (formats, handlers) across a re-open when the column is still
    // there.
    std::vector<std::unique_ptr<Field>> rebuilt;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const ColumnInfo& c = columns_[i];
        auto f = std::make_unique<Field>(this, int(i), c.name, c.kind, c.size);
        for (auto& old : fields_) {
            if (old && old->fieldName().compare(c.name, Qt::CaseInsensitive) == 0) {
                f->displayFormat = old->displayFormat;
                f->displayLabel = old->displayLabel;
                f->readOnly = old->readOnly;
                f->visible = old->visible;
                f->onValidate = old->onValidate;
                f->onChange = old->onChange;
            }
        }
        rebuilt.push_back(std::move(f));
    }
    // The previous Field objects are destroyed here, so a pointer taken from findField does not
    // survive a re-open and has to be looked up again.
    fields_ = std::move(rebuilt);
}

// Names match without regard to case, and when two columns share a name the first one is returned.
Field* Query::findField(const QString& name) {
    for (auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name) {
    if (Field* f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

// ---- reading rows ---------------------------------------------------------------------------

bool Query::fetchRow() {
    // No cursor means that the result has been read to its end, which is also the condition on
    // which fetchAll stops.
    if (!cursor_)
        return false;
    PackedRow values;
    if (!cursor_->fetch(values)) {
        cursor_.reset();
        return false;
    }
    // The empty original and stored rows stand for "same as the values", so an unchanged row is
    // held only once.
    rows_.push_back(Row{std::move(values), {}, {}, UpdateStatus::Unmodified});
    return true;
}

int Query::fetchMore(int n) {
    // Announces the new rows with one signal for the batch. With 200 rows held, n = 100 and 30
    // left to read, it reports rows 200 to 229 and returns 30; with none left it emits nothing and
    // returns 0.
    const int first = int(rows_.size());
    for (int i = 0; i < n && fetchRow(); ++i) {
    }
    const int last = int(rows_.size()) - 1;
    if (last >= first)
        emit rowsFetched(first, last);
    return last - first + 1;
}

void Query::fetchAll() {
    while (cursor_)
        fetchMore(1000);
}

QVariant Query::valueAt(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        return {};
    // While a row is being edited, rows_ still holds its earlier contents, so that row is answered
    // from the buffer. A row not yet fetched gives an invalid value and is not read on demand.
    if (row == editRow_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
        return editBuffer_.values[column];
    return rows_[size_t(row)].values.value(column);
}

bool Query::isEmpty() {
    requireOpen();
    // With no rows held, one is fetched before the answer, since the result may still have rows to
    // give.
    return rows_.empty() && !fetchRow();
}

int Query::recordCount() {
    requireOpen();
    // The count needs the whole result in memory, which can be slow for a large query; isEmpty()
    // reads at most one row.
    fetchAll();
    return int(rows_.size());
}

// ---- navigation -----------------------------------------------------------------------------

void Query::setCurrent(int row) {
    current_ = row;
    emit scrolled();
    if (events.afterScroll)
        events.afterScroll(*this);
}

void Query::moveTo(int row) {
    requireOpen();
    // Leaving a row posts it. If post() throws, the position has not changed and the edit is still
    // open.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
    while (row >= int(rows_.size()) && fetchRow()) {
    }
    if (rows_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    const int target = std::clamp(row, 0, int(rows_.size()) - 1);
    // The flags follow the row asked for, not the one reached. With 5 rows, moveTo(7) stops on row
    // 4 with eof_ true, while moveTo(4) reaches the same row with eof_ false.
    bof_ = row <= 0;
    eof_ = row >= int(rows_.size());
    setCurrent(target);
}

void Query::first() {
    moveTo(0);
}

void Query::last() {
    requireOpen();
    fetchAll();
    moveTo(int(rows_.size()) - 1);
    // The last index lies within the rows, so moveTo leaves eof_ false and it is set here. With a
    // single row, both bof_ and eof_ end up true.
    eof_ = true;
}

void Query::next() {
    requireOpen();
    // eof_ becomes true only on a step past the last row, with current_ staying on that row. A
    // loop that runs until eof_ therefore still visits the last row.
    if (current_ + 1 < int(rows_.size()) || fetchRow()) {
        moveTo(current_ + 1);
        bof_ = false;
    } else {
        if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
            post();
        eof_ = true;
    }
}

void Query::prior() {
    requireOpen();
    if (current_ > 0) {
        moveTo(current_ - 1);
        eof_ = false;
    } else {
        bof_ = true;
    }
}

// ---- states -------------------------------------------------------------------------------

void Query::requireOpen() const {
    if (state_ == DataSetState::Inactive)
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                                .arg(objectName()));
}

void Query::requireEditing(const QString& what) const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError(
            QStringLiteral("%1: Dataset not in edit or insert mode (%2)").arg(objectName(), what));
}

Query::Row& Query::currentRow() {
    // Does no range check: callers test currentRowPtr() first, because current_ is -1 when there
    // are no rows.
    return rows_[size_t(current_)];
}

const Query::Row* Query::currentRowPtr() const {
    if (current_ < 0 || current_ >= int(rows_.size()))
        return nullptr;
    return &rows_[size_t(current_)];
}

void Query::insert() {
    requireOpen();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
    // The new row goes in front of the current one, or at 0 when there is none.
    insertAt(current_ < 0 ? 0 : current_);
}

void Query::append() {
    requireOpen();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
    // Fetched rows are added at the end of rows_, so the rest must be read first or later rows
    // would land behind the new one.
    fetchAll();
    insertAt(int(rows_.size()));
}

void Query::insertAt(int row) {
    const int n = int(columns_.size());
    editBuffer_ = EditRow{nulls(n), nulls(n), {}, UpdateStatus::Inserted};
    editRow_ = row;
    // A placeholder takes the new row's place in the list at once, so that row numbers and counts
    // include it. The values typed stay in the buffer until post(), and cancel() erases the
    // placeholder.
    rows_.insert(rows_.begin() + editRow_, pack(editBuffer_));
    current_ = editRow_;
    eof_ = bof_ = false;
    state_ = DataSetState::Insert;
    emit rowsReset();
    emit stateChanged();
    if (events.afterInsert)
        events.afterInsert(*this);
}

void Query::edit() {
    requireOpen();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // Editing with no current row starts an insert instead, so the state afterwards may be Insert
    // rather than Edit.
    if (!currentRowPtr()) {
        insert();
        return;
    }
    // Runs before the buffer is filled, so a handler that throws leaves the data set browsing.
    if (events.beforeEdit)
        events.beforeEdit(*this);
    editBuffer_ = unpack(currentRow());
    editRow_ = current_;
    state_ = DataSetState::Edit;
    emit stateChanged();
}

void Query::post() {
    requireEditing(QStringLiteral("post"));
    // The signal and beforePost come before packing, so values they write into the buffer are part
    // of the posted row.
    emit updateRecordRequested();
    if (events.beforePost)
        events.beforePost(*this);
    Row posted = pack(editBuffer_);
    // A cached new row that is edited again keeps its Inserted status, carried through the buffer,
    // so applyUpdates still sends an insert for it and not an update.
    if (state_ == DataSetState::Insert)
        posted.status = UpdateStatus::Inserted;
    else if (posted.status == UpdateStatus::Unmodified)
        posted.status = UpdateStatus::Modified;
    if (!cachedUpdates_) {
        if (!updateObject_)
            throw DatabaseError(
                QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
        // Runs before rows_ is touched: if the statement fails, the exception leaves the data set
        // in its edit state with the buffer intact.
        runUpdate(posted.status == UpdateStatus::Inserted ? updateObject_->insertSql
                                                          : updateObject_->modifySql,
                  posted);
        // The database now holds these values, so they become the baseline for the next edit.
        posted.original = {};
        posted.stored = {};
        posted.status = UpdateStatus::Unmodified;
    }
    rows_[size_t(editRow_)] = std::move(posted);
    current_ = editRow_;
    editRow_ = -1;
    state_ = DataSetState::Browse;
    emit stateChanged();
    emit rowsReset();
    if (events.afterPost)
        events.afterPost(*this);
}

void Query::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    // An edited row needs no undoing, because its changes were only in the buffer. An inserted one
    // has its placeholder in the list, which must go.
    if (state_ == DataSetState::Insert) {
        rows_.erase(rows_.begin() + editRow_);
        if (current_ >= int(rows_.size()))
            current_ = int(rows_.size()) - 1;
    }
    editRow_ = -1;
    state_ = DataSetState::Browse;
    emit rowsReset();
    emit stateChanged();
    if (events.afterCancel)
        events.afterCancel(*this);
}

void Query::remove() {
    requireOpen();
    // A row still being inserted is only dropped: no statement is run and the delete handlers are
    // not called.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        cancel();
    if (!currentRowPtr())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset")
                                .arg(objectName()));
    if (events.beforeDelete)
        events.beforeDelete(*this);
    // Copied because the entry in rows_ is erased below, while the set-aside row has to live on
    // with its own status.
    Row row = currentRow();
    if (cachedUpdates_) {
        // A row inserted in the cache has not been sent yet, so it simply disappears. Others are
        // set aside with their position, which cancelUpdates needs to put them back.
        if (row.status != UpdateStatus::Inserted) {
            row.status = UpdateStatus::Deleted;
            deleted_.push_back({row, current_});
        }
    } else {
        if (!updateObject_)
            throw DatabaseError(
                QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
        runUpdate(updateObject_->deleteSql, row);
    }
    rows_.erase(rows_.begin() + current_);
    // Deleting the last row moves to the new last one: from row 2 of 3 to row 1. Deleting the only
    // row leaves current_ at -1.
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    emit rowsReset();
    emit scrolled();
    if (events.afterDelete)
        events.afterDelete(*this);
}

// ---- values ---------------------------------------------------------------------------------

QVariant Query::currentValue(int column) const {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return editBuffer_.values[column];
    const Row* r = currentRowPtr();
    return r ? r->values.value(column) : QVariant();
}

QVariant Query::originalValue(int column) const {
    if (state_ == DataSetState::Insert)
        return QVariant();
    if (state_ == DataSetState::Edit)
        return editBuffer_.original[column];
    const Row* r = currentRowPtr();
    return r ? r->oldValue(column) : QVariant();
}

void Query::storeValue(Field& f, const QVariant& v) {
    requireEditing(f.fieldName());
    if (f.readOnly)
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f.fieldName()));
    QVariant& slot = editBuffer_.values[f.index()];
    const QVariant previous = slot;
    // Stored before the validate handler runs, so that the handler reads the new value through the
    // field. If it throws, the previous value is put back and neither change notification is sent.
    slot = v;
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            editBuffer_.values[f.index()] = previous;
            throw;
        }
    }
    emit fieldChanged(&f);
    if (f.onChange)
        f.onChange(f);
}

void Query::acceptAsRead(Field& f) {
    // A new row has no old value to adjust, so this has an effect only while editing an existing
    // one.
    if (state_ != DataSetState::Edit)
        return;
    // Only the first call copies the originals, so later ones cannot overwrite what was read from
    // the database. If a Null is normalised to 0, the old value becomes 0 while the stored value
    // remains Null.
    if (editBuffer_.stored.isEmpty())
        editBuffer_.stored = editBuffer_.original;
    editBuffer_.original[f.index()] = editBuffer_.values[f.index()];
}

QVariant Query::storedValue(int column) const {
    if (state_ == DataSetState::Insert)
        return QVariant();
    if (state_ == DataSetState::Edit)
        return editBuffer_.stored.isEmpty() ? editBuffer_.original[column]
                                            : editBuffer_.stored[column];
    const Row* r = currentRowPtr();
    return r ? r->storedValue(column) : QVariant();
}

// ---- packed rows ------------------------------------------------------------------------------

QVariant Query::Row::oldValue(int column) const {
    return original.isEmpty() ? values.value(column) : original.value(column);
}

QVariant Query::Row::storedValue(int column) const {
    return stored.isEmpty() ? oldValue(column) : stored.value(column);
}

Query::Row Query::pack(const EditRow& row) {
    Row packed{PackedRow(row.values), PackedRow(row.original), {}, row.status};
    if (!row.stored.isEmpty())
        packed.stored = PackedRow(row.stored);
    // A copy the same as the values it stands beside is not kept.
    if (packed.stored.sameBytes(packed.original))
        packed.stored = {};
    // Has to come after the comparison with stored. If original were emptied first, a stored copy
    // equal to it would no longer match and would be kept for nothing.
    if (packed.original.sameBytes(packed.values))
        packed.original = {};
    return packed;
}

Query::EditRow Query::unpack(const Row& row) {
    EditRow e{row.values.values(), {}, {}, row.status};
    // The buffer always gets a full set of originals, since it is indexed by column. stored may
    // stay empty, which means the same as original.
    e.original = row.original.isEmpty() ? e.values : row.original.values();
    if (!row.stored.isEmpty())
        e.stored = row.stored.values();
    return e;
}

// ---- cached updates ---------------------------------------------------------------------------

bool Query::updatesPending() const {
    // An edit in progress on an unmodified row does not count until post() marks the row.
    if (!deleted_.empty())
        return true;
    for (const Row& r : rows_)
        if (r.status != UpdateStatus::Unmodified)
            return true;
    return state_ == DataSetState::Insert;
}

UpdateStatus Query::updateStatus() const {
    if (state_ == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const Row* r = currentRowPtr();
    return r ? r->status : UpdateStatus::Unmodified;
}

QVariant Query::rowParam(const Row& row, const QString& name) const {
    // For a column ID, the parameter ID takes the new value and OLD_ID the value before the
    // change, which lets an update find a row whose key was edited.
    const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
    const QString fieldName = old ? name.mid(4) : name;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return nullIfEmpty(old ? row.oldValue(int(i)) : row.values.value(int(i)));
        }
    }
    // A parameter that is no field may still be set on the update object's own parameters.
    if (const Param* p = params_.find(name))
        return p->boundValue();
    throw DatabaseError(
        QStringLiteral("%1: no field for update parameter '%2'").arg(objectName(), name));
}

void Query::runUpdate(const QStringList& statement, const Row& row) {
    const QString text = statement.join('\n');
    // A statement of comments only keeps rows in the cache without touching the database
    // (in-memory tables use such update statements).
    if (holdsNoStatement(text))
        return;
    rowsAffected_ = connection()
                        .stream(text, [&](const QString& n) { return rowParam(row, n); })
                        ->rowsAffected();
}

void Query::applyUpdates() {
    requireOpen();
    // The open edit is posted first, so that it is sent along with the other changes.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
    if (!updateObject_) {
        // A missing update object is an error only when there is something to send.
        if (updatesPending())
            throw DatabaseError(
                QStringLiteral("%1: no update object to apply the changes").arg(objectName()));
        return;
    }
    // Deletes go first, so that a new row may reuse a key that a deleted one held. Statuses and
    // deleted_ are left as they are: if a statement fails, the cache still describes all the
    // changes, and calling this again before commitUpdates() would send them again.
    for (const DeletedRow& d : deleted_)
        runUpdate(updateObject_->deleteSql, d.row);
    // Updates and inserts are sent in list order, not in the order in which the user made them.
    for (const Row& r : rows_) {
        if (r.status == UpdateStatus::Modified)
            runUpdate(updateObject_->modifySql, r);
        else if (r.status == UpdateStatus::Inserted)
            runUpdate(updateObject_->insertSql, r);
    }
}

void Query::commitUpdates() {
    // Touches only memory. It belongs after the changes have been applied, since it forgets the
    // deleted rows and the old values needed to send or undo them.
    deleted_.clear();
    for (Row& r : rows_) {
        r.original = {};
        r.stored = {};
        r.status = UpdateStatus::Unmodified;
    }
}

void Query::cancelUpdates() {
    // Comes first so that the placeholder of an open insert is gone before positions matter. With
    // rows A, B, C, deleting A and then B records position 0 twice; putting back B and then A,
    // each at 0, gives A, B, C again.
    cancel();
    // Deleted rows go back to their places, the last deleted first, so that each finds the
    // neighbours it had when it went; the list reads as it did before the deletes.
    for (auto d = deleted_.rbegin(); d != deleted_.rend(); ++d)
        rows_.insert(rows_.begin() + std::clamp(d->at, 0, int(rows_.size())), std::move(d->row));
    deleted_.clear();
    std::vector<Row> kept;
    for (Row& r : rows_) {
        if (r.status == UpdateStatus::Inserted)
            continue;
        // An empty original means that the values never changed, so there is nothing to restore.
        // stored is kept, because an old value accepted as read may still differ from what the
        // database holds.
        if (!r.original.isEmpty())
            r.values = std::move(r.original);
        r.original = {};
        r.status = UpdateStatus::Unmodified;
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    // If the deletes had emptied the list, current_ was -1, and the restored rows need a current
    // one again.
    if (current_ < 0 && !rows_.empty())
        current_ = 0;
    emit rowsReset();
    emit scrolled();
}

} // namespace db
