#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Query;
class UpdateSql;
} // namespace db

// The ICMS group item of KORVA_VEN.ITEM_GRUPO_ICMS as data: its columns with the default of a
// new item, how each is written by the item list's insert and modify statements and how it is
// shown. The update statements, the defaults and the display formats are all generated from
// this one table.
namespace icms {

// How the insert and modify statements write a column.
enum class Stored {
    AsIs,          // the value as it is
    KeyInsertOnly, // the key: given on insert, never changed
    UpperTrim,     // UPPER(TRIM(value)) on insert and modify
    NvlBoth,       // NVL(value, nullAs) on insert and modify
    NvlInsertOnly, // NVL(value, nullAs) on insert, the value as it is on modify
    NvlModifyOnly, // the value as it is on insert, NVL(value, nullAs) on modify
};

// What the column holds, which decides its display format.
enum class Holds {
    Other,   // key, code, text or flag
    Percent, // a rate in percent
};

struct ItemColumn {
    const char* name;
    Holds holds = Holds::Other;
    // The value of a new item; an invalid QVariant means none (Null).
    QVariant newItemDefault = {};
    Stored stored = Stored::AsIs;
    // SQL literal written in place of Null for the Nvl kinds.
    const char* nullAs = nullptr;
    // Display format; empty takes the default of what it holds.
    const char* displayFormat = nullptr;
};

// The table's columns, the key first.
const std::vector<ItemColumn>& itemColumns();
const ItemColumn* findItemColumn(const QString& name);

// The descriptive columns the view V_ITEM_GRUPO_ICMS adds; never written.
const QStringList& itemViewOnlyColumns();

// Upd_Item_Grupo_Icms.
QStringList itemInsertSql();
QStringList itemModifySql();
QStringList itemDeleteSql();
void fillItemUpdateSql(db::UpdateSql& update);
// The stored item being altered, locked for the save and read column by column, to see
// whether another user changed it meanwhile.
QStringList itemLockRowSql();

// Defaults of a new item other than its two keys (sequence and group).
void applyNewItemDefaults(db::Query& items);
// The display formats of the item's numeric fields.
void applyItemDisplayFormats(db::Query& items);

} // namespace icms
