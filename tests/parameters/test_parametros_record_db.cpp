// The parameters record on the host database of each engine: the main query lists the rows
// with their descriptions, and the cached row is written through the generated insert, modify
// and delete statements.
#include "host/db/Schema.h"
#include "parameters/ParametrosRecord.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace parametros;

namespace {

// SetUp registers these three codes as companies before each test, because the main query lists a
// parameters row only while its company exists. The filter test asks for codes of 9001 and up and
// expects exactly its own two rows, so a smaller code here would fall outside that filter.
constexpr qint64 kCompany = 9001;
constexpr qint64 kOtherCompany = 9002;
constexpr qint64 kMovedCompany = 9003;

// Edits made through q stay cached until applyUpdates sends them through the statements held in
// update. The session runs SQL directly on the same connection, which lets a test see what was
// really stored, or store something the generated statements would have replaced.
class ParametrosRecordDb : public ::testing::Test {
protected:
    void SetUp() override {
        session = testdb::openHost();
        database.setDatabaseName("Data_Base");
        // adopt gets the raw pointer while session keeps the ownership, so TearDown detaches the
        // database before the connection is destroyed.
        database.adopt(session.get());
        fillUpdateSql(update);
        q.setSql(mainSelectSql());
        q.setCachedUpdates(true);
        q.setUpdateObject(&update);
        // The company rows go in through the session, outside the cached query. The name is built
        // from the code, so 9001 becomes "Empresa 9001", the text a later test expects to read
        // back through the join.
        for (qint64 code : {kCompany, kOtherCompany, kMovedCompany})
            session->exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                          "VALUES (:c, :r)",
                          {{"c", code}, {"r", QStringLiteral("Empresa %1").arg(code)}});
    }
    void TearDown() override {
        // The query is closed first, while the connection it reads from is still attached.
        q.close();
        database.detach();
    }

    // Inserts a row with the defaults of a new row, changed by `fill`, and applies it.
    void insertRow(qint64 company, const std::function<void(db::Query&)>& fill = {}) {
        // The defaults go in before `fill` runs, so a value set by the test wins over the default
        // of the same column.
        q.open();
        q.insert();
        applyNewRowDefaults(q);
        q.fieldByName("CODIGO_EMPRESA").setValue(company);
        // The default argument is an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (fill)
            fill(q);
        q.post();
        // post puts the row in the cache, applyUpdates runs the generated statement for it, and
        // commitUpdates then closes the cached round. It ends no database transaction: a rollback
        // after insertRow still removes the row.
        q.applyUpdates();
        q.commitUpdates();
    }
    void editRow(qint64 company, const std::function<void(db::Query&)>& change) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // with the row unchanged.
        ASSERT_TRUE(locate(company));
        q.edit();
        change(q);
        q.post();
        q.applyUpdates();
        q.commitUpdates();
    }
    // Reads the list again and moves to the company's row.
    bool locate(qint64 company) {
        // Closing and opening runs the select again, so what is read next comes from the tables
        // and not from the values just edited. On success q stays on the row found, ready for edit
        // or remove.
        q.close();
        q.open();
        for (q.first(); !q.eof(); q.next())
            if (q.fieldByName("CODIGO_EMPRESA").asInteger() == company)
                return true;
        return false;
    }
    // The column name is joined into the text because SQL cannot bind a name as a parameter; the
    // company is bound. A null result can mean an empty column or no row at all, which is why
    // rowExists is separate.
    QVariant stored(qint64 company, const QString& column) {
        return session->scalar("SELECT " + column +
                                   " FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :c",
                               {{"c", company}});
    }
    // Selects the key itself, which a stored row has filled, so a null result here means that
    // there is no such row.
    bool rowExists(qint64 company) {
        return !session
                    ->scalar("SELECT CODIGO_EMPRESA FROM KORVA_PEC.PARAMETROS "
                             "WHERE CODIGO_EMPRESA = :c",
                             {{"c", company}})
                    .isNull();
    }

    // Members are destroyed in reverse order, so q goes first, then the update statements it
    // points to, then the database, and the connection last.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    db::UpdateSql update{nullptr, "UPD_MainTable"};
    db::Query q{nullptr, "MainTable"};
};

// The type of `expected` picks the comparison, since a column may come back as another type than
// the one written. A null `actual` fails at once, so callers test for nulls themselves.
void expectSameValue(const QVariant& actual, const QVariant& expected, const QString& what) {
    ASSERT_FALSE(actual.isNull()) << what.toStdString();
    switch (expected.typeId()) {
    case QMetaType::QString:
        EXPECT_EQ(actual.toString(), expected.toString()) << what.toStdString();
        break;
    case QMetaType::QDateTime:
        EXPECT_EQ(actual.toDateTime(), expected.toDateTime()) << what.toStdString();
        break;
    default:
        // Whole numbers and decimals meet here as doubles. A default of 0 in a text column also
        // passes, because the text "0" converts to 0.
        EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-9) << what.toStdString();
    }
}

// A value of the column's declared kind; `second` gives another one, to see a change.
QVariant sampleFor(const char* column, bool second) {
    // The kind comes from the host catalog and not from the record, so the sample fits the column
    // as the database declares it.
    const hostdb::Table* table = hostdb::catalog().table("korva_pec", "parametros");
    for (const hostdb::Column& c : table->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        switch (c.kind) {
        case hostdb::Kind::Whole:
            // The two samples of a kind must differ, or a column that an edit failed to write
            // would look the same as one that was written.
            return second ? 0 : 1;
        case hostdb::Kind::Decimal:
            // Both decimals are exact in binary, so a round trip through the database adds no
            // rounding of its own.
            return second ? 2.25 : 1.5;
        case hostdb::Kind::DateTime:
            return QDateTime(QDate(2024, 1, second ? 3 : 2), QTime(7, 30));
        default:
            // One character fits even the narrowest text column.
            return QString(second ? "B" : "A");
        }
    }
    // ADD_FAILURE records the unknown name and lets the run go on, so a value must still be
    // returned; the empty one reads as null.
    ADD_FAILURE() << column << " is not a column of the host table";
    return {};
}

} // namespace

// Checks the defaults twice: in the row before the post, then in the table after the save. Only
// columns the record writes can be compared in the table.
TEST_F(ParametrosRecordDb, ANewRowStartsWithTheDefaultsAndStoresThem) {
    q.open();
    q.insert();
    applyNewRowDefaults(q);
    for (const Default& d : newRowDefaults())
        expectSameValue(q.fieldByName(d.column).value(), d.value, d.column);
    // A number default of a text column reads as its text.
    EXPECT_EQ(q.fieldByName("IDENTIFICACAO_EMPRESA_ESCALA").asString(), "0");
    // The company has no default, so it is filled in below before the post.
    EXPECT_TRUE(q.fieldByName("CODIGO_EMPRESA").isNull());
    EXPECT_TRUE(q.fieldByName("FUNCAO").isNull());
    q.fieldByName("CODIGO_EMPRESA").setValue(kCompany);
    q.post();
    q.applyUpdates();
    q.commitUpdates();

    for (const Default& d : newRowDefaults()) {
        const Column* c = findColumn(d.column);
        // A default may belong to a column outside the record, where findColumn gives null, or to
        // one that is shown but not written. Neither can be looked for in the table.
        if (c && c->write != Write::ReadOnly)
            expectSameValue(stored(kCompany, d.column), d.value, d.column);
    }
    // Left empty, the limit of days is stored as 30.
    EXPECT_EQ(stored(kCompany, "DIAS_LIMITE_ABATE").toInt(), 30);
    EXPECT_TRUE(stored(kCompany, "FUNCAO").isNull());
}

// Fills the row with the first samples on insert and the second ones on edit, then checks what
// each column kept according to its write kind.
TEST_F(ParametrosRecordDb, EveryWrittenColumnRoundTripsAndInsertOnlyAndReadOnlyStayPut) {
    insertRow(kCompany, [](db::Query& row) {
        for (const Column& c : columns())
            if (QString(c.name) != "CODIGO_EMPRESA")
                row.fieldByName(c.name).setValue(sampleFor(c.name, false));
    });
    ASSERT_TRUE(locate(kCompany));
    for (const Column& c : columns()) {
        // The company is the key that locate searches for, so it gets no sample value.
        if (QString(c.name) == "CODIGO_EMPRESA")
            continue;
        const QVariant first = sampleFor(c.name, false);
        // The sample was set in the row, so a null in the table shows that the insert left this
        // column out.
        if (c.write == Write::ReadOnly)
            EXPECT_TRUE(stored(kCompany, c.name).isNull()) << c.name;
        else
            expectSameValue(q.fieldByName(c.name).value(), first, c.name);
    }

    editRow(kCompany, [](db::Query& row) {
        for (const Column& c : columns())
            if (QString(c.name) != "CODIGO_EMPRESA")
                row.fieldByName(c.name).setValue(sampleFor(c.name, true));
    });
    ASSERT_TRUE(locate(kCompany));
    for (const Column& c : columns()) {
        if (QString(c.name) == "CODIGO_EMPRESA")
            continue;
        const db::Field& f = q.fieldByName(c.name);
        // For a whole-number column the insert sets 1 and the edit sets 0. A column written by
        // both statements must now read 0, an insert-only one still 1, and a read-only one is
        // still null in the table.
        switch (c.write) {
        case Write::Both:
            expectSameValue(f.value(), sampleFor(c.name, true), c.name);
            break;
        case Write::InsertOnly:
            expectSameValue(f.value(), sampleFor(c.name, false), c.name);
            break;
        case Write::ReadOnly:
            EXPECT_TRUE(stored(kCompany, c.name).isNull()) << c.name;
            break;
        }
    }
}

// Covers both directions: what the statements store when a column is cleared, and what the query
// gives when the table itself holds a null.
TEST_F(ParametrosRecordDb, EmptyValuesAreStoredAsDefaultsAndNullsReadAsReplacements) {
    insertRow(kCompany);
    editRow(kCompany, [](db::Query& row) {
        for (const Column& c : columns())
            if (c.nullAs)
                row.fieldByName(c.name).clear();
    });
    // Most replacements are zero, but the days limit becomes 30, the month flag 1 and the
    // reimbursement mode "N".
    const std::vector<std::pair<const char*, QVariant>> storedDefaults = {
        {"DIAS_LIMITE_ABATE", 30},
        {"FUNRURAL_PF_GILRAL", 0},
        {"FUNRURAL_PJ_SENAR", 0},
        {"RESSARCIMENTO_AUTOMATICO", QString("N")},
        {"DIAS_VENCIMENTO", 0},
        {"VENCIMENTO_PROXIMO_MES", 1},
        {"ADIANTAMENTO_ORDEM_COMPRA", 0},
        {"ATIVA_VALIDACAO_PAGAMENTO_OC", 0},
        {"ENVIA_GTA_XML", 0}};
    for (const auto& [column, value] : storedDefaults)
        expectSameValue(stored(kCompany, column), value, column);

    // Nulls written by someone else read as the replacements; the days limit stays empty.
    session->exec("UPDATE KORVA_PEC.PARAMETROS SET RESSARCIMENTO_AUTOMATICO = NULL, "
                  "VENCIMENTO_PROXIMO_MES = NULL, DIAS_VENCIMENTO = NULL, "
                  "FUNRURAL_PF_GILRAL = NULL, FUNRURAL_PF_CONTRIBUICAO = NULL, "
                  "FUNRURAL_PF_SENAR = NULL, FUNRURAL_PJ_GILRAL = NULL, "
                  "FUNRURAL_PJ_CONTRIBUICAO = NULL, FUNRURAL_PJ_SENAR = NULL, "
                  "ENVIA_GTA_XML = NULL, DIAS_LIMITE_ABATE = NULL WHERE CODIGO_EMPRESA = :c",
                  {{"c", kCompany}});
    ASSERT_TRUE(locate(kCompany));
    EXPECT_EQ(q.fieldByName("RESSARCIMENTO_AUTOMATICO").asString(), "N");
    EXPECT_EQ(q.fieldByName("VENCIMENTO_PROXIMO_MES").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("DIAS_VENCIMENTO").asInteger(), 0);
    EXPECT_EQ(q.fieldByName("ENVIA_GTA_XML").asInteger(), 0);
    for (const char* part : {"FUNRURAL_PF_GILRAL", "FUNRURAL_PF_CONTRIBUICAO", "FUNRURAL_PF_SENAR",
                             "FUNRURAL_PJ_GILRAL", "FUNRURAL_PJ_CONTRIBUICAO", "FUNRURAL_PJ_SENAR",
                             "FUNRURAL_PF_TOTAL", "FUNRURAL_PJ_TOTAL"}) {
        // Null and value are checked separately, so the test proves the replacement itself and not
        // just what asFloat makes of the field. The two totals are included because one null part
        // must not turn a sum into null.
        EXPECT_FALSE(q.fieldByName(part).isNull()) << part;
        EXPECT_EQ(q.fieldByName(part).asFloat(), 0.0) << part;
    }
    EXPECT_TRUE(q.fieldByName("DIAS_LIMITE_ABATE").isNull());
}

// The individual total is 1.2 + 0.2 with an empty part, so 1.4. The company total has one part of
// 0.1 and the others at zero.
TEST_F(ParametrosRecordDb, FunruralTotalsAddThePartsTakingEmptyAsZero) {
    insertRow(kCompany, [](db::Query& row) {
        row.fieldByName("FUNRURAL_PF_CONTRIBUICAO").setValue(1.2);
        row.fieldByName("FUNRURAL_PF_SENAR").setValue(0.2);
        row.fieldByName("FUNRURAL_PJ_GILRAL").setValue(0.1);
    });
    EXPECT_NEAR(stored(kCompany, "FUNRURAL_PF_SENAR").toDouble(), 0.2, 1e-9);
    EXPECT_NEAR(stored(kCompany, "FUNRURAL_PF_CONTRIBUICAO").toDouble(), 1.2, 1e-9);
    // The null is written directly because the modify statement would store a zero for this part.
    session->exec("UPDATE KORVA_PEC.PARAMETROS SET FUNRURAL_PF_GILRAL = NULL "
                  "WHERE CODIGO_EMPRESA = :c",
                  {{"c", kCompany}});
    ASSERT_TRUE(locate(kCompany));
    EXPECT_NEAR(q.fieldByName("FUNRURAL_PF_TOTAL").asFloat(), 1.4, 1e-9);
    EXPECT_NEAR(q.fieldByName("FUNRURAL_PJ_TOTAL").asFloat(), 0.1, 1e-9);
    EXPECT_EQ(q.fieldByName("FUNRURAL_PF_GILRAL").asFloat(), 0.0);
}

TEST_F(ParametrosRecordDb, ARowWhoseCompanyVanishedIsNotListedButMissingReferencesAre) {
    insertRow(kCompany, [](db::Query& row) {
        // No row has this code, so the description lookups find nothing. The parameters row must
        // still be listed, with those descriptions null.
        row.fieldByName("CODIGO_TIPO_MOVIMENTACAO").setValue(987654);
        row.fieldByName("TIPO_IMPOSTO_FUNRURAL").setValue(987654);
    });
    insertRow(kOtherCompany);
    session->exec("DELETE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c",
                  {{"c", kOtherCompany}});
    // The row is gone from the list but still in the table: a vanished company hides its
    // parameters and deletes nothing.
    EXPECT_FALSE(locate(kOtherCompany));
    EXPECT_TRUE(rowExists(kOtherCompany));
    ASSERT_TRUE(locate(kCompany));
    EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").asString(), "Empresa 9001");
    EXPECT_TRUE(q.fieldByName("DESCRICAO_TIPO_MOVIMENTACAO").isNull());
    EXPECT_TRUE(q.fieldByName("DESCRICAO_IMPOSTO_FUNRURAL").isNull());
    EXPECT_EQ(q.fieldByName("DESCRICAO_FORMA_IMPRESSAO_ETQ").asString(),
              QString::fromUtf8("Única"));
    // Listed in company order.
    qint64 previous = -1;
    // Strictly greater also rules out the same company appearing twice, as it would if a join
    // matched several rows.
    for (q.first(); !q.eof(); q.next()) {
        EXPECT_GT(q.fieldByName("CODIGO_EMPRESA").asInteger(), previous);
        previous = q.fieldByName("CODIGO_EMPRESA").asInteger();
    }
}

TEST_F(ParametrosRecordDb, ChangingTheCompanyMovesTheRowAndDeleteRemovesIt) {
    insertRow(kCompany);
    // The modify statement has to find the row by its old key, 9001, while writing the new one,
    // 9003.
    editRow(kCompany,
            [](db::Query& row) { row.fieldByName("CODIGO_EMPRESA").setValue(kMovedCompany); });
    EXPECT_FALSE(rowExists(kCompany));
    EXPECT_TRUE(rowExists(kMovedCompany));

    ASSERT_TRUE(locate(kMovedCompany));
    // remove is cached like an edit, so the row leaves the table when applyUpdates runs the delete
    // statement.
    q.remove();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_FALSE(rowExists(kMovedCompany));
}

TEST_F(ParametrosRecordDb, TheBrowseFilterAndSortLinesApplyAfterTheMarkers) {
    insertRow(kCompany);
    insertRow(kMovedCompany);
    QStringList sql = mainSelectSql();
    // The filter goes in front of the last line of the statement and the sort goes after it. With
    // n lines, WHERE takes index n - 1, the old last line moves to n, and ORDER BY follows at n +
    // 1.
    sql.insert(sql.size() - 1, "WHERE \"CODIGO_EMPRESA\" >= 9001");
    sql << "ORDER BY \"RAZAO_SOCIAL\"";
    q.setSql(sql);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.fieldByName("CODIGO_EMPRESA").asInteger(), kCompany);
}

TEST_F(ParametrosRecordDb, TheNoteTextsAreWrittenInTheSaveAndRolledBackWithIt) {
    // The transaction is opened before insertRow, so the row and the notes written after it share
    // one fate.
    database.startTransaction();
    insertRow(kCompany);
    db::Query notes;
    notes.setSql(notasFunruralSql());
    notes.paramByName("OBSERVACAO_FUNRURAL_FOLHA").setAsString("folha\nlinha 2");
    notes.paramByName("OBSERVACAO_FUNRURAL_RECEITA").setAsString("receita");
    notes.paramByName("CODIGO_EMPRESA").setAsInteger(kCompany);
    notes.execSql();
    // The session is the connection that runs the transaction, so it sees the text before any
    // commit.
    EXPECT_EQ(stored(kCompany, "OBSERVACAO_FUNRURAL_FOLHA").toString(), "folha\nlinha 2");
    database.rollback();
    EXPECT_FALSE(rowExists(kCompany));
}

TEST_F(ParametrosRecordDb, EveryChildAndFixedListQueryOpens) {
    insertRow(kCompany);
    for (const ChildQuery& child : childQueries()) {
        db::Query c;
        c.setSql(child.selectSql);
        // An empty parameter name marks a query that does not depend on the company.
        if (!child.companyParam.isEmpty())
            c.paramByName(child.companyParam).setAsInteger(kCompany);
        // The error is caught per query, so one broken statement is reported by name and the
        // remaining ones still run.
        try {
            c.open();
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << child.name.toStdString() << ": " << e.what();
        }
    }
    for (const FixedList& list : fixedLists()) {
        db::Query c;
        c.setSql(list.selectSql);
        try {
            c.open();
            // Fixed lists must bring rows, with Q_CategoriaPesagem as the one list allowed to be
            // empty.
            EXPECT_FALSE(c.isEmpty() && list.name != "Q_CategoriaPesagem")
                << list.name.toStdString();
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << list.name.toStdString() << ": " << e.what();
        }
    }
    db::Query tipo;
    tipo.setSql(findFixedList("Q_PesquisaTipo")->selectSql);
    tipo.open();
    EXPECT_EQ(tipo.fieldByName("CODIGO").asString(), "A");
}

TEST_F(ParametrosRecordDb, TheBrowseScreensOwnQueriesRun) {
    db::Query empresa;
    empresa.setSql(empresaSql());
    empresa.open();
    EXPECT_FALSE(empresa.isEmpty());

    db::Query empenho;
    empenho.setSql(empenhoSql());
    empenho.paramByName("CODIGO_EMPRESA").setAsInteger(kCompany);
    // Code 0 matches no row: the query has to run and come back empty.
    empenho.paramByName("CODIGO_EMPENHO").setAsInteger(0);
    empenho.open();
    EXPECT_TRUE(empenho.isEmpty());

    db::Query categoria;
    categoria.setSql(validaCategoriaAtivaSql());
    categoria.paramByName("sequencial_categoria_entrada").setAsInteger(0);
    categoria.open();
    EXPECT_TRUE(categoria.isEmpty());

    db::Query frete;
    frete.setSql(permissaoValorAdicionalFreteSql());
    frete.paramByName("PERMITE_VALOR_ADICIONAL_FRETE").setAsInteger(0);
    frete.paramByName("USERNAME").setAsString("NINGUEM");
    // Nothing is read back here; the check is that the statement runs without a database error.
    frete.execSql();
}
