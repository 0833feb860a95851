// Columns the screens compare with a fixed value (a branch of activity, a letter code, a tax
// situation) must be able to hold that value: declared wide enough in the host's description
// and in the engine's own catalogue, so a row with the value can be stored on either engine.
#include "host/db/HostDatabase.h"
#include "host/db/Native.h"
#include "host/db/Schema.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One host column and the literals it must be able to hold. The names are written in lower case
// because engineType compares the column name exactly, while describedColumn ignores its case.
struct Compared {
    const char* schema;
    const char* table;
    const char* column;
    QStringList values;
};

// Where a screen or a statement of the module compares a host column with a literal, or
// writes one of a column's fixed codes.
const std::vector<Compared>& comparedColumns() {
    // Built on the first call and never changed afterwards, so tests can hold references into it
    // and use a row's index as their parameter. A new row becomes a new test without further
    // registration.
    static const std::vector<Compared> list = {
        {"korva_fis", "empresa", "ramo_atividade", {"FRIG"}},
        {"korva_fis", "pais", "codigo_pais", {"55"}},
        {"korva", "config_korva", "codigo_pais_empresa", {"5860"}},
        {"korva_fis", "situacao_tributaria", "codigo_situacao_tributaria", {"060"}},
        {"korva_fis", "parametro_contabil", "nome", {"p$_visualiza_historico_titulo_pagar"}},
        {"korva_fin", "especie_cobranca", "tipo", {"CO"}},
        {"korva_ger", "grupo_empenho", "tipo", {"R", "I"}},
        {"korva_mat", "categoria_nota_entrada", "visibilidade", {"F"}},
        {"korva_mat", "categoria_nota_entrada", "nota_complemento", {"1"}},
        {"korva_mat", "fornecedor", "situacao", {"A"}},
        {"korva_mat", "tipo_movimentacao", "operacao", {"E", "S"}},
        {"korva_mat", "unidade_medida", "codigo_unidade_medida", {"KG"}},
        {"korva_pec", "ocorrencia", "tipo", {"D"}},
        {"korva_pec", "ponto_controle", "ponto_controle", {"CAL", "CRO", "FIN"}},
        {"korva_pec", "parametros_tfsa", "tipo", {"V", "A"}},
        {"korva_rh", "funcionario", "situacao", {"A"}},
        {"korva_pec", "parametros", "layout_acerto", {"A", "B"}},
        {"korva_pec", "parametros", "modelo_npr", {"0", "1"}},
        {"korva_pec", "parametros", "tipo_formulario_relatorio_sif", {"P", "B"}},
        {"korva_pec", "parametros", "quando_imp_etq_carcaca_abate", {"S", "C"}},
        {"korva_pec",
         "parametros",
         "porta_impressao_etq_abate",
         {"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"}},
        {"korva_pec",
         "parametros",
         "porta_impressao_romaneio_abate",
         {"PRN", "TSPRN", "LPT1", "LPT2", "LPT3"}},
        {"korva_pec", "parametros", "remocao_cupim", {"A", "P"}},
        {"korva_pec", "parametros", "tipo_lote_abate", {"A", "M"}},
        {"korva_pec", "parametros", "forma_escala_abate", {"E", "L"}},
        {"korva_pec", "parametros", "metodo_identifica_animal_abate", {"C", "E"}},
        {"korva_pec", "parametros", "modo_desclassificacao_rastreab", {"1", "2"}},
        {"korva_pec", "parametros", "ponto_desclass_cronologia", {"CAL", "CRO", "FIN"}},
        {"korva_pec", "parametros", "ponto_leitura_cracha_rastreab", {"1", "2"}},
        {"korva_pec", "parametros", "modo_classificacao_final", {"0", "1", "2"}},
        {"korva_pec", "parametros", "utiliza_class_auto_carcaca", {"0", "1", "2"}},
        {"korva_pec", "parametros", "modo_nota_produtor_obs", {"R", "D"}},
        {"korva_pec", "parametros", "forma_calculo_vencimento", {"F", "A", "E"}},
        {"korva_pec", "parametros", "destinatario_nf_devolucao_pj", {"P", "R"}},
        {"korva_pec", "parametros", "ressarcimento_automatico", {"N", "P", "G"}},
        {"korva_pec", "parametros", "forma_impressao_etiqueta", {"UN", "TD", "TP"}},
        {"korva_pec", "parametros", "tipo_sequencia_abate", {"U"}},
        {"korva_pec", "parametros", "validar_cota_metodo", {"G"}},
        {"korva_pec", "parametros", "unidade_medida_nota_entrada", {"CB", "KG"}},
        {"korva_ven", "item_grupo_icms", "destino", {"DE", "FE", "EX"}},
        {"korva_ven", "item_grupo_icms", "codigo_situacao_tributaria", {"060"}},
        {"korva_ven", "item_grupo_icms", "tipo_documento_icmsst_antec", {"G", "D"}},
        {"korva_ven", "item_grupo_icms", "tipo_fundo_pobreza_difal", {"G", "P"}},
        {"korva_ven", "item_grupo_icms", "forma_difal_consumidor_final", {"N", "U", "D"}},
        {"korva_ven", "item_grupo_icms", "forma_difal_nao_contribuinte", {"U"}},
        {"korva_ven", "grupo_icms_beneficio_fiscal", "beneficio_fiscal", {"CP", "ID"}},
    };
    return list;
}

// The length of the longest value.
qsizetype widest(const QStringList& values) {
    // Lengths are counted in characters, for numbers too: {"PRN", "TSPRN", "LPT1"} gives 5 and
    // "060" gives 3. An empty list gives 0, which any width would satisfy.
    qsizetype w = 0;
    for (const QString& v : values)
        w = std::max(w, v.size());
    return w;
}

// Returns a pointer into the host's catalogue, which the caller does not own, or null when either
// the table or the column is not described there.
const hostdb::Column* describedColumn(const Compared& c) {
    const hostdb::Table* table = hostdb::catalog().table(c.schema, c.table);
    if (!table)
        return nullptr;
    for (const hostdb::Column& column : table->columns)
        if (column.name.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

// The column's type as the engine declares it ("VARCHAR(2)", "character varying(2)",
// "numeric(6,0)"); empty when the engine has no such column.
QString engineType(db::Connection& conn, const Compared& c) {
    // to_regclass yields NULL for an unknown table instead of raising an error, so a missing table
    // gives no row, just like a missing column. format_type puts the length into the text, which
    // declaredWidth needs. Dropped columns keep an entry in pg_attribute and have to be filtered
    // out.
    if (conn.engine() == db::Engine::PostgreSQL)
        return hostdb::native::value(
                   conn,
                   "SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a"
                   " WHERE a.attrelid = to_regclass(?) AND a.attname = ? AND NOT a.attisdropped",
                   {QStringLiteral("%1.%2").arg(c.schema, c.table), QString(c.column)})
            .toString();
    // SQLite reports the type as it was written in CREATE TABLE. The schema and table are first
    // turned into the single name objectName gives for this engine; an unknown table yields no
    // rows.
    return hostdb::native::value(
               conn, "SELECT type FROM pragma_table_info(?) WHERE name = ?",
               {hostdb::objectName(db::Engine::SQLite, c.schema, c.table), QString(c.column)})
        .toString();
}

// Takes the first number after an opening parenthesis: "VARCHAR(2)" gives 2 and "numeric(6,0)"
// gives 6, the total digits and not the scale. A type without a length gives 0, which is below the
// width of every listed value and so fails the test.
int declaredWidth(const QString& type) {
    static const QRegularExpression width(QStringLiteral("\\((\\d+)"));
    const auto m = width.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The parameter is an index into comparedColumns(), not the row itself. All cases share one
// connection, which is enough because they only read the catalogue.
class ComparedLiterals : public ::testing::TestWithParam<size_t> {
protected:
    static void SetUpTestSuite() {
        hostdb::registerSqliteServices();
        // release() hands ownership to the raw static pointer, so TearDownTestSuite has to delete
        // it. That closes the connection when the suite ends and not during static destruction.
        conn_ = testdb::openHost().release();
    }
    static void TearDownTestSuite() {
        delete conn_;
        conn_ = nullptr;
    }
    static db::Connection* conn_;
};

db::Connection* ComparedLiterals::conn_ = nullptr;

} // namespace

TEST_P(ComparedLiterals, TheColumnHoldsEveryValue) {
    const Compared& c = comparedColumns()[GetParam()];
    const QString where = QStringLiteral("%1.%2.%3").arg(c.schema, c.table, c.column);
    const hostdb::Column* column = describedColumn(c);
    // These are ASSERTs because the lines below read through the pointer; a missing column has to
    // end the test here.
    ASSERT_NE(column, nullptr) << where.toStdString() << " is not in the host's description";
    ASSERT_NE(column->kind, hostdb::Kind::LongText) << where.toStdString();
    if (column->kind == hostdb::Kind::Whole)
        for (const QString& v : c.values) {
            // Only the success flag matters, not the number. "5860" passes for a whole-number
            // column, whereas "FRIG" would fail however wide the column is.
            bool whole = false;
            v.toLongLong(&whole);
            EXPECT_TRUE(whole) << where.toStdString() << " is a number; " << v.toStdString()
                               << " is not";
        }
    // The description and the engine are measured separately, so a column that is wide enough in
    // one but too narrow in the other still fails. For ramo_atividade the only value is "FRIG", so
    // both must allow at least 4.
    EXPECT_GE(column->size, widest(c.values)) << where.toStdString();

    const QString type = engineType(*conn_, c);
    // Without this stop a missing column would go on to declaredWidth, come back as 0 and be
    // reported as too narrow instead of absent.
    ASSERT_FALSE(type.isEmpty()) << where.toStdString() << " does not exist on the engine";
    EXPECT_GE(declaredWidth(type), widest(c.values))
        << where.toStdString() << " is " << type.toStdString();
}

// Range leaves out its end value, so the indexes run from 0 to size() - 1.
INSTANTIATE_TEST_SUITE_P(Columns, ComparedLiterals,
                         ::testing::Range(size_t(0), comparedColumns().size()),
                         [](const auto& info) {
                             // Gives names such as empresa_ramo_atividade. The schema is left out,
                             // so two rows with the same table and column in different schemas
                             // would clash, and GoogleTest demands unique names.
                             const Compared& c = comparedColumns()[info.param];
                             return std::string(c.table) + "_" + c.column;
                         });

// What the screens compare is what the demo data holds: the meat packers are of the branch the
// item editor looks for, in the country whose companies see its whole layout.
TEST(DemoCompanies, AreMeatPackersOfTheCountryTheItemEditorShowsWhole) {
    // This test stands outside the fixture, so it registers the services and opens a connection of
    // its own.
    hostdb::registerSqliteServices();
    auto conn = testdb::openHost();
    const auto rows =
        conn->select("SELECT E.CODIGO_EMPRESA, E.RAMO_ATIVIDADE, TO_CHAR(P.CODIGO_PAIS) CODIGO_PAIS"
                     "  FROM KORVA_FIS.EMPRESA E, KORVA_FIS.PAIS P"
                     " WHERE P.ID_PAIS = E.ID_PAIS AND E.CODIGO_EMPRESA IN (1, 2, 3, 6)"
                     " ORDER BY E.CODIGO_EMPRESA");
    // Guards the fixed indexes below. The join drops a company whose ID_PAIS matches no country,
    // which would leave fewer than four rows.
    ASSERT_EQ(rows.size(), 4);
    for (const QVariantList& row : rows)
        EXPECT_EQ(row[1].toString(), "FRIG") << "company " << row[0].toInt();
    // ORDER BY makes rows[0] company 1 and rows[3] company 6. The code is compared as text, so
    // spaces around it are trimmed first.
    EXPECT_EQ(rows[0][2].toString().trimmed(), "55");
    EXPECT_NE(rows[3][2].toString().trimmed(), "55") << "one company outside Brazil";
    // The demo data must hold something other than the 5860 listed for this column in
    // comparedColumns(); the column has to be wide enough for that value all the same.
    EXPECT_NE(conn->scalar("SELECT CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA").toInt(), 5860);
    // The billing tab's complement categories.
    EXPECT_GE(conn->scalar("SELECT COUNT(*) FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA"
                           " WHERE NOTA_COMPLEMENTO = 1 AND ATIVA = 1")
                  .toInt(),
              1);
}
