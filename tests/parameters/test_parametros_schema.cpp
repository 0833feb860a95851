// The record's tables against the host database's description: every column, join key and
// description column the statements name exists there, so no statement fails on a missing name.
#include "host/db/Schema.h"
#include "parameters/ParametrosRecord.h"

#include <gtest/gtest.h>

using namespace parametros;

namespace {

// Splits "KORVA_PEC.PARAMETROS" into schema and table. QStringList::value gives an empty string
// for a missing part, so a name without a dot does not read past the list.
const hostdb::Table* hostTable(const QString& qualified) {
    const QStringList parts = qualified.split('.');
    return hostdb::catalog().table(parts.value(0), parts.value(1));
}

// Case is ignored, so the record may spell a column differently from the catalog.
bool hasColumn(const hostdb::Table& t, const QString& column) {
    for (const hostdb::Column& c : t.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TEST(ParametrosSchema, EveryColumnOfTheRecordExists) {
    const hostdb::Table* t = hostTable("KORVA_PEC.PARAMETROS");
    ASSERT_NE(t, nullptr);
    // Names are gathered first, so one failure lists every missing column.
    QStringList missing;
    for (const Column& c : columns())
        if (!hasColumn(*t, c.name))
            missing << c.name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

TEST(ParametrosSchema, EveryDescriptionJoinFindsItsTableKeyAndColumns) {
    // The source key and the description columns belong to the joined table, not to the parameters
    // table.
    for (const DescriptionJoin& j : descriptionJoins()) {
        const hostdb::Table* t = hostTable(j.table);
        ASSERT_NE(t, nullptr) << j.table;
        EXPECT_TRUE(hasColumn(*t, j.sourceKey)) << j.table << "." << j.sourceKey;
        for (const DescriptionJoin::Result& r : j.results)
            EXPECT_TRUE(hasColumn(*t, r.sourceColumn)) << j.table << "." << r.sourceColumn;
    }
    // This table is checked by name, apart from the loop over descriptionJoins().
    const hostdb::Table* indice = hostTable("KORVA_FIN.INDICE");
    ASSERT_NE(indice, nullptr);
    EXPECT_TRUE(hasColumn(*indice, "CIFRA"));
}
