// The values a new parameters row starts with, written out here one by one in the order they
// are set, independently of the code, and held against the record's table, against a new row
// of the main query and what its save stores, and against the demo data's own copy.
#include "host/db/HostDatabase.h"
#include "parameters/ParametrosRecord.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace parametros;

namespace {

// The kind held in value matters as much as its content, since sameDefault() compares kinds before
// values. The column name keeps the record's own letter case, because the first test compares
// names character by character.
struct Expected {
    const char* column;
    QVariant value; // a QString for a text, a double for a number
};

QVariant text(const char* value) {
    return QString::fromUtf8(value);
}
// The double parameter turns whole literals such as 0 and 1 into doubles, so the numbers in the
// list share one type with 2.3 and are compared in the same way.
QVariant number(double value) {
    return value;
}

// The list is built on the first call and the same object is returned afterwards, so references
// into it stay valid for the whole run. Its order is part of the expectation: a new default has to
// be entered at the position where the record sets it, not simply appended.
const std::vector<Expected>& expectedDefaults() {
    static const std::vector<Expected> list = {
        {"TIPO_FORMULARIO_RELATORIO_SIF", text("P")},
        {"DIGITA_FUNRURAL_ORDEM_COMPRA", number(0)},
        {"IMPRIME_PAUTA_NOTA", number(0)},
        {"EXIBIR_MEDIA_PESAGEM_CARCACA", number(0)},
        {"IMPRIME_IMPOSTO_LIVROS", number(1)},
        {"PESAGEM_RECEBIMENTO", number(0)},
        {"APROVACAO_ORDEM_COMPRA", number(0)},
        {"UTILIZA_ALIQUOTA_DESCONTO", number(0)},
        {"FUNRURAL_PESSOA_FISICA", number(2.3)},
        {"FUNRURAL_PESSOA_JURIDICA", number(0)},
        {"DESCRICAO_FUNRURAL", text("Desconto")},
        {"IMPRIME_DATA_ENTRADA_NOTA", number(1)},
        {"DESTACA_FUNRURAL_NOTA", number(1)},
        {"FECHAMENTO_ESCALA_ABATE", number(1)},
        {"ITENS_COMPRA_AUTOMATICO", number(0)},
        {"ITENS_RECEBIDO_AUTOMATICO", number(0)},
        {"IMPRIME_SOMENTE_LOTE_INTEGRAL", number(0)},
        {"PESAGEM_RASTREABILIDADE", number(0)},
        {"UTILIZA_SEQ_ESCALA_ABATE", number(0)},
        {"UTILIZA_END_CLASS_FINAL", number(0)},
        {"PERMITE_ALTERAR_SEQ_ABATE", number(0)},
        {"FORMA_IMPRESSAO_ETIQUETA", text("UN")},
        {"DESCRICAO_FORMA_IMPRESSAO_ETQ", text("Única")},
        {"GRAVA_DADOS_PORTA", number(1)},
        {"IMPRIME_ROMANEIO_FINAL", number(0)},
        {"AGUARDA_ESTABILIZACAO", number(1)},
        {"INCLUIR_RASTREADO_MESMO_LOTE", number(0)},
        {"UTILIZA_CLASSIFICACAO_CANALETA", number(0)},
        {"IDENTIFICACAO_EMPRESA_ESCALA", number(0)},
        {"PERMITE_ALTERAR_DIA", number(1)},
        {"DATA_ENTRADA_INFERIOR_SAIDA", number(0)},
        {"IMPRIME_PROCEDENCIA", number(0)},
        {"UTILIZA_MOTIVO_RECLASSIFICACAO", number(1)},
        {"OBRIGATORIO_DESC_ADIANTAMENTO", number(0)},
        {"COTA_ABATE_DATA_DIGITACAO", number(0)},
        {"IMPRIME_INSS", number(1)},
        {"ETQ_ABATE_SEM_RASTREABILIDADE", number(0)},
        {"HABILITADO_UE", number(0)},
        {"MODO_DESCLASSIFICACAO_RASTREAB", number(1)},
        {"METODO_IDENTIFICA_ANIMAL_ABATE", text("C")},
        {"PONTO_LEITURA_CRACHA_RASTREAB", number(1)},
        {"DATA_EMISSAO_RELATORIO", number(1)},
        {"GERA_ICMS_NFP", number(0)},
        {"IMPR_FRETE_COMISS_DESPESA_GTA", number(0)},
        {"FORMA_CALCULO_VENCIMENTO", text("F")},
        {"LIMPA_BRINCO_PRIMEIRO_PONTO", number(0)},
        {"CLASSIFICA_CARCACA_PH", number(0)},
        {"IMPRIME_DESPESAS_ACESSORIAS", number(0)},
        {"OBRIGATORIO_DATA_ABATE_TENDAL", number(0)},
        {"DESTINATARIO_NF_DEVOLUCAO_PJ", text("R")},
        {"SOMA_DEVOLUCAO_NOTA_ENTRADA", number(0)},
        {"RATEAR_ICMS_ITENS", number(0)},
        {"QUANDO_IMP_ETQ_CARCACA_ABATE", text("S")},
        {"INFORMA_GENERO_PRIMEIRO_PONTO", number(0)},
        {"OBRIGA_RACA_PRIMEIRO_PONTO", number(0)},
        {"UNIDADE_MEDIDA_NOTA_ENTRADA", text("CB")},
        {"UTILIZA_WORKFLOW_PRECO_ACERTO", number(0)},
        {"UTILIZA_DESCONTO_DEFAULT_PRECO", number(0)},
        {"TIPO_LOTE_ABATE", text("A")},
        {"MODO_CLASSIFICACAO_FINAL", number(1)},
        {"UTILIZA_SEQ_AUTOMATICA_PONTO1", number(0)},
        {"PERMITE_ALTERAR_SEQ_LOTE", number(1)},
        {"UTILIZA_VALIDADE_OC", number(0)},
        {"BLOQ_NEGOCIACAO_OC_APROVADA", number(0)},
        {"TFSA_UTILIZA", number(0)},
        {"FINALIDADE_EMISSAO", number(1)},
        {"SOLICITA_SENHA_CLASS_FINAL", number(1)},
        {"EXIBIR_RESUMO_ABATE_DESTINO", number(1)},
        {"EXIBIR_RESUMO_ABATE_SEXO", number(0)},
        {"EXIBIR_RESUMO_ABATE_PESO", number(1)},
        {"EXIBIR_RESUMO_ABATE_ESPECIE", number(0)},
        {"EXIBIR_RESUMO_ABATE_CLASSIF", number(1)},
        {"UTILIZA_TOLERANCIA_DESCL_IDADE", number(0)},
        {"TIPO_SEQUENCIA_ABATE", text("U")},
        {"FORMA_ESCALA_ABATE", text("E")},
        {"IMPRIME_DESPESAS_ACESSORIAS_OC", number(0)},
        {"INFORMAR_IDADE_CLASSIF_FINAL", number(0)},
        {"LOCAL_IMP_ETQ_RASTREABILIDADE", number(0)},
        {"LOTE_ABATE_RESERVA_PECUARISTA", number(0)},
        {"RENDIMENTO_PADRAO_CARCACA", number(0)},
        {"LEITURA_ETIQUETA_PESAGEM_ABATE", number(0)},
        {"INFORMAR_ANIMAIS_MORTOS", number(0)},
        {"LOCAL_RECEBIMENTO_ANIMAIS", text("Local")},
        {"UTILIZA_BONIFICACAO_RCM", number(0)},
        {"VALIDAR_ESPECIE_NEGOCIADA_OC", number(0)},
        {"ABATE_GENERO_NAO_NEGOCIADO", number(1)},
        {"UTILIZA_ETIQUETAS_SIMULTANEAS", number(0)},
        {"IMPRIMIR_P1_TRASEIRO", number(0)},
        {"IMPRIMIR_P1_DIANTEIRO", number(0)},
        {"IMPRIMIR_P1_PONTA_AGULHA", number(0)},
        {"IMPRIMIR_P2_TRASEIRO", number(0)},
        {"IMPRIMIR_P2_DIANTEIRO", number(0)},
        {"IMPRIMIR_P2_PONTA_AGULHA", number(0)},
        {"UTILIZA_APONTAMENTO_OCORRENCIA", number(0)},
        {"EXIBIR_QUADRO_PONTO1", number(0)},
        {"IMPRIME_TOT_TRIBUTO_INF_NOTA", number(1)},
        {"IMPRIME_VALOR_FUNRURAL_NOTA", number(1)},
        {"IMPRIME_ADIANTAMENTO_GRUPO_FAT", number(0)},
        {"INFORMAR_VEICULO_PONTO1", number(0)},
        {"OBRIGATORIO_FECHAR_REC_GADO", number(0)},
        {"VALIDAR_COTA_OC", number(0)},
        {"VALIDAR_COTA_METODO", text("G")},
        {"REBAIXAMENTO_PROCEDENCIA", number(0)},
        {"LAYOUT_ACERTO", text("A")},
        {"PERCENT_REBAIXAMENTO_LOTE", number(50)},
        {"PONTO_DESCLASS_CRONOLOGIA", text("CAL")},
        {"UTILIZA_DESCLASSIFICACAO_BANDA", number(0)},
        {"UTILIZA_CLASS_AUTO_CARCACA", number(0)},
        {"VALIDA_DESTINO_CAMARA", number(0)},
        {"CADASTRAR_GTA_LOTE_ABATE", number(0)},
        {"UTILIZA_LIBERACAO_CAMARA", number(0)},
        {"OBRIGATORIO_ENTRADA_VEICULO", number(0)},
        {"EXIBIR_CARCACA_FORA_SEQUENCIA", number(0)},
        {"VALIDA_CLASSIF_FINAL_BANDA", number(0)},
        {"REMOCAO_CUPIM", text("P")},
        {"CONFIRMAR_GENERO_CLAS_FINAL", number(0)},
        {"DIGITA_PH_COLETOR", number(0)},
        {"NAO_ALTERA_CLASSIF_PONTO_ANT", number(0)},
        {"FUNDESA_CALCULAR", number(0)},
        {"AGRUPAR_ITENS_VALOR_UNITARIO", number(0)},
        {"VALIDA_OC_MESMO_CURRAL", number(0)},
        {"DESCONTAR_FUNDEINFRA", number(0)},
        {"DESCONTAR_FUNDEPEC", number(0)},
        {"modo_nota_produtor_obs", text("R")},
        {"ATIVA_ALCADA_COMPRA", number(0)},
        {"imprimir_etiqueta_couro_p1", number(0)},
        {"PERMITE_ALTERAR_TITULOS_FAT", number(0)},
        {"RESSARCIMENTO_AUTOMATICO", text("N")},
        {"DIAS_VENCIMENTO", number(0)},
        {"VENCIMENTO_PROXIMO_MES", number(0)},
        {"ATIVA_VALIDACAO_PAGAMENTO_OC", number(0)},
        {"ENVIA_GTA_XML", number(0)},
        {"DESCLASSIFCA_ANIMAL_PH", number(0)},
    };
    return list;
}

// Looks at the type alone. Anything that is not a QString counts as a number, an empty variant
// included, which is why sameDefault() deals with null before it asks for the kind.
bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// Same kind (text or number) and same value.
::testing::AssertionResult sameDefault(const QVariant& actual, const QVariant& expected) {
    // Null has to be caught first: it would convert to 0 and pass as equal to the many defaults
    // that are number(0).
    if (actual.isNull())
        return ::testing::AssertionFailure() << "is null";
    // The kinds are compared before the values because conversion would hide a difference: the
    // text "0" and the number 0 have the same string form and the same numeric value.
    if (isText(expected) != isText(actual))
        return ::testing::AssertionFailure() << "is a " << (isText(actual) ? "text" : "number")
                                             << ", " << actual.toString().toStdString();
    // Texts must match exactly, while numbers may differ by less than 1e-9, so a fraction such as
    // 2.3 is not rejected for a rounding difference in its last binary digits.
    const bool equal = isText(expected) ? actual.toString() == expected.toString()
                                        : qAbs(actual.toDouble() - expected.toDouble()) < 1e-9;
    if (!equal)
        return ::testing::AssertionFailure() << "is " << actual.toString().toStdString() << ", not "
                                             << expected.toString().toStdString();
    return ::testing::AssertionSuccess();
}

// Columns the insert statement writes (the list also sets a computed column of the query).
bool isStored(const char* column) {
    // A name that is not in the record's table yields null and counts as not stored, like a
    // read-only column. Insert-only columns do count as stored: TIPO_SEQUENCIA_ABATE is left out
    // of the update statement, yet a new row's save writes it.
    const Column* c = findColumn(column);
    return c && c->write != Write::ReadOnly;
}

} // namespace

TEST(ParametrosDefaults, TheRecordsTableIsTheListInItsOrder) {
    const std::vector<Default>& defaults = newRowDefaults();
    // The sizes are asserted before the loop because it uses one index for both lists; with a
    // longer record table it would read past the end of the expected one.
    ASSERT_EQ(defaults.size(), expectedDefaults().size());
    for (size_t i = 0; i < defaults.size(); ++i) {
        const Expected& e = expectedDefaults()[i];
        // Compares the characters, case included, so modo_nota_produtor_obs has to stay in lower
        // case in both lists. The position in the message shows where the order first departs.
        EXPECT_STREQ(defaults[i].column, e.column) << "position " << i;
        EXPECT_TRUE(sameDefault(defaults[i].value, e.value)) << e.column;
    }
}

TEST(ParametrosDefaults, TheDemoDataStartsItsRowsFromTheRecordsValues) {
    // The two sets are compared in both directions: the first loop finds stored defaults that the
    // demo data lacks or gives another value, and the second finds demo entries that no stored
    // default accounts for.
    const QVariantMap demo = hostdb::parametersNewRowDefaults();
    QStringList covered;
    for (const Default& d : newRowDefaults()) {
        if (!isStored(d.column))
            continue;
        // The demo map is keyed by lower-case names, while the record's table is mostly in upper
        // case, so the name is lowered before the lookup.
        const QString key = QString::fromLatin1(d.column).toLower();
        ASSERT_TRUE(demo.contains(key)) << d.column;
        EXPECT_TRUE(sameDefault(demo.value(key), d.value)) << d.column;
        covered << key;
    }
    for (auto it = demo.begin(); it != demo.end(); ++it)
        EXPECT_TRUE(covered.contains(it.key())) << it.key().toStdString() << " is no default";
}

// Runs the main query against a test session with cached updates, so the test can look at a new
// row first as the query shows it and then as the table holds it. SetUp() connects the database
// object before the query is configured, and TearDown() undoes this in the opposite order.
class ParametrosDefaultsDb : public ::testing::Test {
protected:
    void SetUp() override {
        session = testdb::openHost();
        database.setDatabaseName("Data_Base");
        // Hands over a plain pointer while the session member keeps ownership, so the session has
        // to outlive the database object's use of it.
        database.adopt(session.get());
        fillUpdateSql(update);
        q.setSql(mainSelectSql());
        // With cached updates a posted row stays in the query until applyUpdates() sends it
        // through the update object's statements, so the save under test is the record's own
        // insert statement.
        q.setCachedUpdates(true);
        q.setUpdateObject(&update);
        // The main query joins the company table with an inner join, so a parameters row is listed
        // only if its company exists. This gives the new row a company to belong to.
        session->exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                      "VALUES (:c, 'Empresa nova')",
                      {{"c", kCompany}});
    }
    // The query is closed while its connection is still attached, and the database lets go of the
    // session before the members are destroyed.
    void TearDown() override {
        q.close();
        database.detach();
    }
    // Reads one column straight from the table instead of through q, so the result is what the
    // save stored and not the row the query still holds. The column name is placed in the text
    // because an identifier cannot be a bound parameter; the company code is bound.
    QVariant stored(const char* column) {
        return session->scalar(QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS "
                                              "WHERE CODIGO_EMPRESA = :c")
                                   .arg(QLatin1String(column)),
                               {{"c", kCompany}});
    }

    // SetUp() inserts this company, the test assigns it to the new row, and stored() looks it up,
    // so the three must use the same code.
    static constexpr qint64 kCompany = 9101;
    // Members are destroyed in reverse order of declaration: the query goes before the update
    // object it points to, and the database before the session it adopted. Keep this order when
    // adding members.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    db::UpdateSql update{nullptr, "UPD_MainTable"};
    db::Query q{nullptr, "MainTable"};
};

TEST_F(ParametrosDefaultsDb, ANewRowShowsTheListedValuesAndItsSaveStoresThem) {
    q.open();
    q.insert();
    applyNewRowDefaults(q);
    for (const Expected& e : expectedDefaults()) {
        // Converts in one direction: a shown "0" becomes 0.0 and matches number(0), but a number
        // shown where a text is expected still fails on its kind.
        const QVariant shown = q.fieldByName(e.column).value();
        // A field reads a number through a text column as its text ("0").
        const QVariant comparable = isText(shown) && !isText(e.value) ? shown.toDouble() : shown;
        EXPECT_TRUE(sameDefault(comparable, e.value)) << e.column;
    }
    // The loop above converts this column before comparing it, so the text the field really shows
    // is pinned here.
    EXPECT_EQ(q.fieldByName("IDENTIFICACAO_EMPRESA_ESCALA").asString(), "0");

    // The company code is not among the defaults, so it is set separately, and before the post,
    // because it is the key by which the stored row is found below.
    q.fieldByName("CODIGO_EMPRESA").setValue(kCompany);
    q.post();
    // The post leaves the row in the query's cache; applying runs the insert, and committing
    // afterwards tells the query that its cached changes are done.
    q.applyUpdates();
    q.commitUpdates();
    for (const Expected& e : expectedDefaults()) {
        // The computed description has no column in the table, so selecting it through stored()
        // would fail.
        if (!isStored(e.column))
            continue;
        // The table's column type decides whether a value comes back as text or number, so it is
        // brought to the expected kind in either direction: "0" becomes 0.0 for a number, and a
        // numeric result becomes its string form for a text. The comparison here is about content
        // alone.
        QVariant value = stored(e.column);
        if (isText(value) && !isText(e.value))
            value = value.toDouble();
        else if (!isText(value) && isText(e.value))
            value = value.toString();
        EXPECT_TRUE(sameDefault(value, e.value)) << e.column;
    }
}
