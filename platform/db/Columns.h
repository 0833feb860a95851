#pragma once

#include "platform/db/Field.h"

#include <QString>

namespace db {

// Description of one result column.
struct ColumnInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
};

// Kind of a column from its declared type ("NUMERIC(15,2)", "VARCHAR(60)", "TIMESTAMP", ...).
FieldKind kindFromDeclaredType(const QString& declared, int* size = nullptr);

} // namespace db
