// The item record as data: every column of the host table once, written by the insert and
// modify statements the way each is stored, and the statements run on both engines.
#include "host/db/Schema.h"
#include "icms/GrupoIcmsSql.h"
#include "icms/ItemGrupoIcmsRecord.h"
#include "platform/db/UpdateSql.h"
#include "tests/icms/IcmsFixture.h"

#include <QSet>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST(ItemRecord, EveryColumnOfTheTableOnce) {
    const hostdb::Table* table = hostdb::catalog().table("korva_ven", "item_grupo_icms");
    ASSERT_NE(table, nullptr);
    QStringList hostColumns;
    // The catalog is asked with lower-case names and its columns are turned to upper case, the
    // form used in itemColumns().
    for (const hostdb::Column& c : table->columns)
        hostColumns << c.name.toUpper();
    QStringList ours;
    for (const icms::ItemColumn& c : icms::itemColumns())
        ours << u8(c.name);
    // The total is fixed on purpose: a column added to the table and to the record also has to be
    // counted here.
    EXPECT_EQ(ours.size(), 91);
    // A set drops repeated names, so a column listed twice makes it smaller than the list.
    EXPECT_EQ(QSet<QString>(ours.begin(), ours.end()).size(), ours.size());
    // List equality also compares positions, so the record has to follow the table's column order
    // and not just hold the same names.
    EXPECT_EQ(ours, hostColumns);
}

TEST(ItemRecord, HowEachColumnIsWritten) {
    const QString insert = icms::itemInsertSql().join('\n');
    const QString modify = icms::itemModifySql().join('\n');
    // The two fragments are searched for as plain text in the statements, so they must match their
    // spelling and spacing exactly.
    struct Row {
        const char* column;
        const char* onInsert;
        const char* onModify; // nullptr: not written
    };
    // The cases cover each way a Null is treated. MOTREDADREM goes in as given and becomes 9 on
    // modify, while REDUCAO_ST_ANTECIPADO becomes 0 on insert and is stored as given on modify.
    // The closing comma keeps :ALIQUOTA from matching the start of a longer name such as
    // :ALIQUOTA_RETENCAO, and "= :" right before a parameter rules out an NVL around it.
    const Row rows[] = {
        {"SEQUENCIAL_ITEM_GRUPO_ICMS", ":SEQUENCIAL_ITEM_GRUPO_ICMS", nullptr},
        {"DESTINO", "UPPER(TRIM(:DESTINO))", "DESTINO = UPPER(TRIM(:DESTINO))"},
        {"MARGEM_LUCRO", "NVL(:MARGEM_LUCRO,0)", "MARGEM_LUCRO = NVL(:MARGEM_LUCRO,0)"},
        {"CALCULA_ICMSST_RETIDO_ANT", "NVL(:CALCULA_ICMSST_RETIDO_ANT,0)",
         "CALCULA_ICMSST_RETIDO_ANT = NVL(:CALCULA_ICMSST_RETIDO_ANT,0)"},
        {"MOTREDADREM", ":MOTREDADREM,", "MOTREDADREM = NVL(:MOTREDADREM,9)"},
        {"REDUCAO_ST_ANTECIPADO", "NVL(:REDUCAO_ST_ANTECIPADO,0)",
         "REDUCAO_ST_ANTECIPADO = :REDUCAO_ST_ANTECIPADO,"},
        {"FORMA_DIFAL_CONSUMIDOR_FINAL", ":FORMA_DIFAL_CONSUMIDOR_FINAL,",
         "FORMA_DIFAL_CONSUMIDOR_FINAL = NVL(:FORMA_DIFAL_CONSUMIDOR_FINAL,'N')"},
        {"FORMA_DIFAL_NAO_CONTRIBUINTE", ":FORMA_DIFAL_NAO_CONTRIBUINTE,",
         "FORMA_DIFAL_NAO_CONTRIBUINTE = NVL(:FORMA_DIFAL_NAO_CONTRIBUINTE,'U')"},
        {"CALCULA_ICMSST_RETIDO_SSN", "NVL(:CALCULA_ICMSST_RETIDO_SSN,0)",
         "CALCULA_ICMSST_RETIDO_SSN = :CALCULA_ICMSST_RETIDO_SSN,"},
        {"NAO_UTILIZAR_PAUTA_ICMS_ST", "NVL(:NAO_UTILIZAR_PAUTA_ICMS_ST,0)",
         "NAO_UTILIZAR_PAUTA_ICMS_ST = NVL(:NAO_UTILIZAR_PAUTA_ICMS_ST,0)"},
        {"ALIQUOTA", ":ALIQUOTA,", "ALIQUOTA = :ALIQUOTA,"},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(insert.contains(u8(r.onInsert))) << r.column;
        // A null pointer marks the key, which the modify statement must not assign. The search is
        // for the name set to its own parameter, so the condition on
        // :OLD_SEQUENCIAL_ITEM_GRUPO_ICMS does not count as an assignment.
        if (r.onModify)
            EXPECT_TRUE(modify.contains(u8(r.onModify))) << r.column;
        else
            EXPECT_FALSE(modify.contains(u8(r.column) + " = :" + u8(r.column))) << r.column;
    }
    // The row is found by the key's old value, and that condition closes the statement.
    EXPECT_TRUE(modify.endsWith("SEQUENCIAL_ITEM_GRUPO_ICMS = :OLD_SEQUENCIAL_ITEM_GRUPO_ICMS"));
    // The view's descriptive columns are never written.
    for (const QString& c : icms::itemViewOnlyColumns())
        EXPECT_FALSE(insert.contains(':' + c + ',') || insert.contains(':' + c + '\n'))
            << c.toStdString();
}

class ItemStatements : public IcmsDb {};

TEST_F(ItemStatements, InsertModifyAndDeleteRunOnTheEngine) {
    db::Query items;
    items.setSql(icms::sql::itensGrupo());
    // This is the group's key, not its code: key 2 is the group with code 20.
    items.paramByName("sequencial_grupo_icms").setAsInteger(2);
    // Changes are cached, so each one below is followed by applyUpdates, which runs the insert,
    // modify or delete statement held in update.
    items.setCachedUpdates(true);
    db::UpdateSql update;
    icms::fillItemUpdateSql(update);
    items.setUpdateObject(&update);
    items.open();
    EXPECT_EQ(items.recordCount(), 3);
    items.append();
    items.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").setValue(500);
    items.fieldByName("SEQUENCIAL_GRUPO_ICMS").setValue(2);
    // The defaults go in before the test's own values. In the other order they could replace the
    // destination or the Null set below.
    icms::applyNewItemDefaults(items);
    // Blanks and lower case on purpose: the insert statement trims " mt " to "mt" and raises it to
    // "MT".
    items.fieldByName("DESTINO").setValue(" mt ");
    items.fieldByName("MOTREDADREM").clear();
    items.post();
    items.applyUpdates();
    items.commitUpdates();
    EXPECT_EQ(scalar("SELECT DESTINO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                     "SEQUENCIAL_ITEM_GRUPO_ICMS = 500"),
              "MT");
    // Null on insert: MOTREDADREM is written as given; the table's default does not apply to
    // an explicit Null, and the modify statement puts 9 back.
    EXPECT_TRUE(scalar("SELECT MOTREDADREM FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                       "SEQUENCIAL_ITEM_GRUPO_ICMS = 500")
                    .isNull());
    EXPECT_EQ(scalar("SELECT MARGEM_LUCRO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                     "SEQUENCIAL_ITEM_GRUPO_ICMS = 500")
                  .toDouble(),
              0);
    // Just the rate is changed, but the modify statement writes MOTREDADREM as well, through
    // NVL(...,9), and so the Null stored by the insert turns into 9.
    items.edit();
    items.fieldByName("ALIQUOTA").setValue(4);
    items.post();
    items.applyUpdates();
    items.commitUpdates();
    EXPECT_EQ(scalar("SELECT MOTREDADREM FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                     "SEQUENCIAL_ITEM_GRUPO_ICMS = 500")
                  .toInt(),
              9);
    // A removal needs no post; applying the updates is enough to run the delete statement.
    items.remove();
    items.applyUpdates();
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_ITEM_GRUPO_ICMS = 500"), 0);
}

TEST_F(ItemStatements, LookupStatementsRunOnTheEngine) {
    // Returns the first column of the first row, or an invalid QVariant when there is no row.
    // isNull() is true for both no row and a Null column, so an expectation that it is false asks
    // for a row with a value.
    const auto first = [&](const QStringList& sql, const QVariantMap& params) {
        db::Query q;
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.paramByName(it.key()).setValue(it.value());
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    };
    EXPECT_EQ(first(icms::sql::regiaoUf(), {{"destino", "DE"}}).toString(), "Dentro do Estado");
    EXPECT_EQ(first(icms::sql::paisEmpresa(), {{"codigo_empresa", 1}}).toInt(), 55);
    EXPECT_FALSE(first(icms::sql::deducoesEmpresa(), {{"codigo_empresa", 1}}).isNull());
    EXPECT_TRUE(first(icms::sql::naturezaDief(), {{"CODIGO_NP", 5.101}}).isNull());
    EXPECT_EQ(
        first(icms::sql::situacaoTributaria(), {{"codigo_situacao_tributaria", "020"}}).toString(),
        "Com redução de base de cálculo");
    // Code 20 exists, which gives 1. The next query leaves out the group with key 2, the one that
    // has this code, and finds nothing: a group does not clash with itself while it is being
    // altered.
    EXPECT_EQ(first(icms::sql::codigoGrupoExiste(), {{"codigo_grupo_icms", 20}}).toInt(), 1);
    EXPECT_TRUE(first(icms::sql::codigoGrupoExisteEmOutro(),
                      {{"codigo_grupo_icms", 20}, {"sequencial_grupo_icms", 2}})
                    .isNull());
    // The retention account of company 1: account 1130101 has two cost objects.
    db::Query conta;
    conta.setSql(icms::sql::contaContabil());
    conta.paramByName("conta").setAsFloat(1130101);
    conta.paramByName("codigo_empresa").setAsFloat(1);
    conta.open();
    ASSERT_FALSE(conta.isEmpty());
    // The account has two cost objects, so the query reports the count and leaves the object's
    // code Null.
    EXPECT_EQ(conta.fieldByName("POSSUI_OBJETO_CUSTO").asInteger(), 2);
    EXPECT_TRUE(conta.fieldByName("CODIGO_OBJETO_CUSTO").isNull());
    EXPECT_EQ(first(icms::sql::contaPresumidoValida(), {{"conta", 1130101}, {"codigo_empresa", 2}})
                  .toInt(),
              10);
    // Searches of the item editor.
    for (const QString& search : {icms::sql::pesquisaDestino(), icms::sql::pesquisaCategoria(),
                                  icms::sql::pesquisaNatureza(), icms::sql::pesquisaSituacao(),
                                  icms::sql::pesquisaMonofasico()}) {
        // Each search runs without parameters and its rows are not looked at; what counts is that
        // the engine in use accepts the statement.
        db::Query q;
        q.setSql({search});
        EXPECT_NO_THROW(q.open()) << search.toStdString();
    }
}
