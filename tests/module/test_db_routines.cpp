// The common database routines against the host database, on both engines.
#include "ModuleDb.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"

#include <QBuffer>
#include <QImage>
#include <functional>

#ifdef KORVA_HAVE_HOSTDB
#include "host/db/HostDatabase.h"
#endif

namespace {

// Runs the common database routines against a host session that the data module has adopted, and
// checks their results for found, absent, null and refused input. The routines take no connection
// argument, so the fixture's data module must exist before they are called. The tests write their
// rows through the same session, and compare its statement count before and after a call where a
// routine must answer without a query. The later tests cover routines that also act on the screen
// or on a data set: messages, the state of an edit and the check for a changed record.
constexpr int kCompany = 9001;

class RoutinesTest : public ModuleDbTest {
protected:
    void SetUp() override {
        // The base comes first: it opens the session that addCompany writes through.
        ModuleDbTest::SetUp();
        addCompany(kCompany, "Frigorífico Teste Ltda", "01");
    }
    void addCompany(int code, const QString& name, const QString& ramo) {
        // Deleting first lets a code be added again with another name without meeting a duplicate.
        exec("DELETE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c", {{"c", code}});
        exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) "
             "VALUES (:c, :n, :r)",
             {{"c", code}, {"n", name}, {"r", ramo}});
    }
    // An existing code is updated in place, so its description and other columns stay; a new one
    // is inserted with a fixed description. The deferral flag is written in both cases, so leaving
    // the argument out sets it to 0.
    void setSituacao(const QString& code, int monofasica, int diferimento = 0) {
        const QVariantMap p{{"c", code}, {"m", monofasica}, {"d", diferimento}};
        if (exists(
                "SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :c",
                {{"c", code}}))
            exec("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA SET TRIBUTACAO_MONOFASICA = :m, "
                 "DIFERIMENTO = :d WHERE CODIGO_SITUACAO_TRIBUTARIA = :c",
                 p);
        else
            exec(
                "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES (:c, 'Teste', :m, :d)",
                p);
    }
    // The difference between two readings tells whether a routine sent anything on the adopted
    // session; the tests' own exec() calls count too, so they belong outside the two readings.
    quint64 statements() const { return session->statementCount(); }
};

TEST_F(RoutinesTest, BuscaCampoFindsTheColumnOrNull) {
    EXPECT_EQ(
        BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", kCompany).toString(),
        "Frigorífico Teste Ltda");
    // The key may come as a number or as its text: 9001 and "9001" find the same row.
    EXPECT_EQ(
        BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", QString::number(kCompany))
            .toString(),
        "Frigorífico Teste Ltda");
    // No row with the key, and a null key, both give Null and no exception. Together with the null
    // column below, a caller cannot tell these cases apart from the result.
    EXPECT_TRUE(BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 98765).isNull());
    EXPECT_TRUE(
        BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", QVariant()).isNull());
    // A null column also gives Null.
    EXPECT_TRUE(BuscaCampo("KORVA_FIS.EMPRESA", "CNPJ", "CODIGO_EMPRESA", kCompany).isNull());
}

TEST_F(RoutinesTest, BuscaCampoAddsTheExtraConditionAsItsOwnLine) {
    // The condition narrows the match by key: the company was added with activity "01", so the
    // first condition keeps the row and the second loses it, though the key is right in both.
    EXPECT_FALSE(BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", kCompany,
                            "RAMO_ATIVIDADE = '01' ")
                     .isNull());
    EXPECT_TRUE(BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", kCompany,
                           "RAMO_ATIVIDADE = '02' ")
                    .isNull());
    // The condition is parenthesised: an OR inside it cannot widen the key match.
    EXPECT_TRUE(
        BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 98765, "1 = 1 OR 1 = 1")
            .isNull());
}

TEST_F(RoutinesTest, NamesThatAreNotIdentifiersNeverReachTheDatabase) {
    // One reading covers the three calls. An exception alone could also come from the engine
    // refusing the statement; the unchanged count shows the names are checked before anything is
    // sent.
    const quint64 before = statements();
    EXPECT_THROW(BuscaCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL FROM DUAL --", "CODIGO_EMPRESA", 1),
                 db::DatabaseError);
    EXPECT_THROW(BuscaCampo("KORVA_FIS.EMPRESA; DROP TABLE X", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 1),
                 db::DatabaseError);
    EXPECT_THROW(ValorConfiguracao("utiliza_fundersul FROM korva.config_korva --"),
                 db::DatabaseError);
    EXPECT_EQ(statements(), before);
}

// Every hostile text as the key of a lookup: looked up through the bound parameter, so it is
// found as the text it is or not at all; one no engine can store is refused naming the key
// column before anything is sent.
TEST_F(RoutinesTest, HostileKeysAreLookedUpAsTheyAreOrRefusedNamingTheColumn) {
    for (const hostile::Text& t : hostile::texts()) {
        SCOPED_TRACE(t.name);
        // Removes the row the previous text left, so that each text starts with no company bearing
        // it and the lookups that must find nothing are meaningful.
        exec("DELETE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 9002");
        // The usual lookup is turned round: the name is the key and the code is the result, so the
        // hostile text travels as the key.
        const auto find = [&] {
            return BuscaCampo("KORVA_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", t.text);
        };
        const auto findMany = [&] {
            return BuscaCampos("KORVA_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", t.text);
        };
        if (t.unstorable) {
            // Two lambdas have different types, so both are wrapped as std::function to share one
            // list; the wrapping also drops their results.
            for (const auto& lookup :
                 {std::function<void()>(find), std::function<void()>(findMany)}) {
                try {
                    lookup();
                    // Records the failure and goes on, so that the second lookup is tried even
                    // when the first one was not refused.
                    ADD_FAILURE() << "looked up";
                } catch (const db::ValueError& e) {
                    EXPECT_EQ(e.problem(), db::ValueError::Problem::NotStorable);
                    EXPECT_TRUE(e.message().contains("RAZAO_SOCIAL")) << e.message().toStdString();
                }
            }
            continue;
        }
        // The two routines report an absent row differently: BuscaCampo gives a null value,
        // BuscaCampos a null pointer.
        EXPECT_TRUE(find().isNull());
        EXPECT_EQ(findMany(), nullptr);
        // A text of exactly 100 characters is still stored and looked up; one of 101 stops here,
        // after the check that it is not found.
        if (t.text.size() > 100 || t.text.trimmed().isEmpty())
            continue; // longer than the column, or stored as it is but not worth a name
        // Now that the text exists as a name, the same lookups must find it unchanged: a key
        // trimmed, escaped or cut on the way would miss the row and give 0 instead of 9002.
        addCompany(9002, t.text, "01");
        EXPECT_EQ(find().toInt(), 9002) << hostile::shown(t.text);
        ASSERT_NE(findMany(), nullptr);
    }
}

TEST_F(RoutinesTest, BuscaCamposGivesOneTextParameterPerColumn) {
    // The columns are given as one text parted by commas, and the parameters come back in that
    // order, so they can be read by position.
    auto found = BuscaCampos("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL, RAMO_ATIVIDADE, CNPJ",
                             "CODIGO_EMPRESA", kCompany);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->count(), 3);
    // Compared in capitals because the engines need not report a column's name in the same case.
    EXPECT_EQ((*found)[0].name.toUpper(), "RAZAO_SOCIAL");
    EXPECT_EQ((*found)[0].value.toString(), "Frigorífico Teste Ltda");
    // The value stays a text, so the leading zero of "01" is kept. Note that a null column is an
    // empty text here, while BuscaCampo gives Null for it.
    EXPECT_EQ((*found)[1].value.toString(), "01");
    EXPECT_EQ((*found)[2].value.toString(), "") << "a null column gives the empty text";
    EXPECT_EQ((*found)[0].dataType, db::FieldKind::String);

    EXPECT_EQ(BuscaCampos("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 98765), nullptr);
}

TEST_F(RoutinesTest, NomeDaEmpresa) {
    const quint64 before = statements();
    EXPECT_EQ(NomeDaEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeDaEmpresa(-5), "<Todas>");
    EXPECT_EQ(statements(), before) << "no query for codes <= 0";
    // The name comes back in capitals, accented letters included: the stored "Frigorífico" has to
    // become "FRIGORÍFICO". An unknown positive code gives an empty text, not the text for all
    // companies.
    EXPECT_EQ(NomeDaEmpresa(kCompany), "FRIGORÍFICO TESTE LTDA");
    EXPECT_EQ(NomeDaEmpresa(98765), "");
}

TEST_F(RoutinesTest, CompanyOfTheSession) {
    // The company of the session is set as a plain number; the logo test below sets 98765, which
    // has no row, and meets no error until then or after.
    dataModule->SetEmpresa(kCompany);
    EXPECT_EQ(EmpresaAtual(), kCompany);
    EXPECT_EQ(RamoAtividadeEmpresa(kCompany), "01");
    EXPECT_EQ(RamoAtividadeEmpresa(98765), "");
}

QByteArray pngBytes() {
    // Width and height differ, so a picture read with the two swapped would fail the size check.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into the array, which therefore holds the whole PNG once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(RoutinesTest, LogotipoEmpresaGivesAPictureOrNone) {
    // The routine takes no argument and uses the company of the session, so this has to be set
    // before each group of checks.
    dataModule->SetEmpresa(kCompany);
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "no picture";

    // The column is not null here, so the routine gets as far as decoding; bytes that are no
    // picture must end as "none", without an exception.
    exec("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :p WHERE CODIGO_EMPRESA = :c",
         {{"p", QByteArray("not a picture")}, {"c", kCompany}});
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "a picture that cannot be loaded";

    exec("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :p WHERE CODIGO_EMPRESA = :c",
         {{"p", pngBytes()}, {"c", kCompany}});
    auto logo = LogotipoEmpresa();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(4, 3));

    dataModule->SetEmpresa(98765);
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "no row";
}

TEST_F(RoutinesTest, UserAndServerClock) {
#ifdef KORVA_HAVE_HOSTDB
    // SQLite has no database users, so the session is given a name to answer with; on PostgreSQL
    // the user depends on the connection and is just checked to be there.
    if (testdb::engine() == db::Engine::SQLite)
        hostdb::setSqliteSessionUser(*session, "JOAO");
#endif
    const QString user = UsuarioBanco();
    if (testdb::engine() == db::Engine::SQLite)
        EXPECT_EQ(user, "JOAO");
    else
        EXPECT_FALSE(user.isEmpty());
    const QDateTime server = DataHoraServidor();
    ASSERT_TRUE(server.isValid());
    // The difference may have either sign, hence the absolute value. One day, 24 * 3600 = 86400
    // seconds, leaves room for a server that keeps another time zone.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 24 * 3600);
}

TEST_F(RoutinesTest, ValorConfiguracaoReadsTheFirstRowOrNull) {
    // The routine reads the first row, so the table is emptied first: that gives the case with no
    // row, and then makes the inserted row the one that is read.
    exec("DELETE FROM KORVA.CONFIG_KORVA");
    EXPECT_TRUE(ValorConfiguracao("utiliza_fundersul").isNull());
    exec("INSERT INTO KORVA.CONFIG_KORVA (utiliza_fundersul, UTILIZA_ORDEM_RECEBIMENTO) "
         "VALUES (1, 0)");
    EXPECT_EQ(ValorConfiguracao("utiliza_fundersul").toInt(), 1);
    // A stored 0 is a value and must not be confused with Null, which is what the column left out
    // of the INSERT gives below.
    EXPECT_EQ(ValorConfiguracao("UTILIZA_ORDEM_RECEBIMENTO").toInt(), 0);
    EXPECT_TRUE(ValorConfiguracao("plano_contas_unificado").isNull());
}

TEST_F(RoutinesTest, ProximoSequencialDrawsTheNextValueOrSaysTheSequenceIsMissing) {
    // The spaces around the name are trimmed before use, so both calls draw from one sequence. The
    // second value is the first plus one as long as nobody else draws in between.
    const double first = ProximoSequencial("  KORVA_PEC.SQ_PARAMETROS_TFSA ");
    EXPECT_EQ(ProximoSequencial("KORVA_PEC.SQ_PARAMETROS_TFSA"), first + 1);
    try {
        ProximoSequencial("  KORVA_PEC.SQ_NAO_EXISTE ");
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        // The message carries the trimmed name. It has accented letters, so what() is read as
        // UTF-8 before comparing.
        EXPECT_EQ(QString::fromUtf8(e.what()), "Sequence KORVA_PEC.SQ_NAO_EXISTE não existe!");
    }
    try {
        // A name that is no identifier ends in the same message as a missing sequence, so callers
        // have one failure to handle.
        ProximoSequencial("X FROM DUAL; --");
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Sequence X FROM DUAL; -- não existe!");
    }
}

TEST_F(RoutinesTest, PossuiRoleIsFalseForARoleNotGranted) {
    EXPECT_FALSE(PossuiRole("KORVA_ROLE_QUE_NAO_EXISTE"));
}

TEST_F(RoutinesTest, PossuiRoleSeesADirectGrant) {
    if (testdb::engine() != db::Engine::SQLite)
        GTEST_SKIP() << "roles of a PostgreSQL server are shared by every database on it";
#ifdef KORVA_HAVE_HOSTDB
    // The role is looked up for the user of the session, so this name must match the row inserted
    // for user 9901.
    hostdb::setSqliteSessionUser(*session, "MARIA");
#endif
    // The grants go before the users and roles they refer to, so a second run starts without
    // leftovers of the two numbers.
    exec("DELETE FROM sys.sysauth$ WHERE grantee# IN (9901, 9902)");
    exec("DELETE FROM sys.user$ WHERE user# IN (9901, 9902)");
    exec("INSERT INTO sys.user$ (user#, name, type#) VALUES (9901, 'MARIA', 1)");
    exec("INSERT INTO sys.user$ (user#, name, type#) VALUES (9902, 'KORVA_TESTE', 0)");
    // The role exists at this point but nobody has it: existence alone must not count as
    // possession.
    EXPECT_FALSE(PossuiRole("KORVA_TESTE"));
    // The grant links the two rows by number: 9901 is the user who receives, 9902 the role
    // received.
    exec("INSERT INTO sys.sysauth$ (grantee#, privilege#) VALUES (9901, 9902)");
    EXPECT_TRUE(PossuiRole("KORVA_TESTE"));
}

TEST_F(RoutinesTest, CategoriaPedidoAtiva) {
    exec(
        "DELETE FROM KORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO IN (9001, 9002)");
    exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) "
         "VALUES (9001, 'Ativa', 1)");
    exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) "
         "VALUES (9002, 'Desativada', 0)");
    // Has to exist before the calls, since it takes the messages that would otherwise wait for a
    // user, and keeps them for the checks.
    ui::ScriptedMessages msgs;

    const quint64 before = statements();
    // Code 0 counts as active without being looked up, so an order without a category passes this
    // check.
    EXPECT_TRUE(CategoriaPedidoAtiva(0));
    EXPECT_EQ(statements(), before) << "0 queries nothing";

    EXPECT_TRUE(CategoriaPedidoAtiva(9001));
    EXPECT_TRUE(msgs.shown.isEmpty());

    // An unknown category and a disabled one both give false, but with different texts and kinds:
    // a warning for the first, an error for the second. The sizes 1 and then 2 show that each
    // refusal gives a single message.
    EXPECT_FALSE(CategoriaPedidoAtiva(98765));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().text, "Categoria não cadastrada!");
    EXPECT_EQ(msgs.last().caption, "Atenção");
    EXPECT_EQ(msgs.last().kind, ui::MsgKind::Warning);

    EXPECT_FALSE(CategoriaPedidoAtiva(9002));
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_EQ(msgs.last().text, "Atenção! Esta categoria está desativada!");
    EXPECT_EQ(msgs.last().caption, "Atenção");
    EXPECT_EQ(msgs.last().kind, ui::MsgKind::Error);
}

TEST_F(RoutinesTest, ActiveFlagsOfLayoutsAndEntities) {
    exec("DELETE FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP IN (9001, 9002)");
    exec(
        "INSERT INTO KORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (9001, 'A', 1)");
    exec(
        "INSERT INTO KORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (9002, 'B', 0)");
    // These two routines give 0 both for an inactive row and for a code with no row, and show
    // nothing, so the caller cannot tell which of the two it was.
    EXPECT_EQ(LayoutExportacaoAtivo(9001), 1);
    EXPECT_EQ(LayoutExportacaoAtivo(9002), 0);
    EXPECT_EQ(LayoutExportacaoAtivo(98765), 0);

    exec("DELETE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE IN (9001, 9002)");
    exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (9001, 'A', 1)");
    exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (9002, 'B', 0)");
    EXPECT_EQ(EntidadeAtiva(9001), 1);
    EXPECT_EQ(EntidadeAtiva(9002), 0);
    EXPECT_EQ(EntidadeAtiva(98765), 0);
}

TEST_F(RoutinesTest, SituacaoMonofasicaCodes) {
    // A code passes when its situation has the flag and it has the right form. The accepted ones
    // have three digits and end in 02, 15, 53 or 61; "110" has the flag but another ending, "02"
    // has the ending but lacks the first digit, and "202" has both but its flag is 0.
    const struct {
        const char* code;
        int monofasica; // -1: the code does not exist
        bool expected;
    } cases[] = {
        {"102", 1, true},  {"115", 1, true},   {"253", 1, true}, {"061", 1, true},
        {"110", 1, false}, {"1", 1, false},    {"02", 1, false}, {"202", 0, false},
        {"9AB", 1, false}, {"999", -1, false}, {"", -1, false},
    };
    // Every situation is written before any is checked. The cases with -1 are left out here, and
    // "999" is deleted below in case the host's data has it.
    for (const auto& c : cases)
        if (c.monofasica >= 0)
            setSituacao(c.code, c.monofasica);
    exec("DELETE FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '999'");
    for (const auto& c : cases)
        EXPECT_EQ(SituacaoMonofasica(c.code), c.expected) << c.code;
}

TEST_F(RoutinesTest, HabilitaDiferimentoFollowsTheTaxSituation) {
    setSituacao("941", 0, 1);
    setSituacao("940", 0, 0);
    db::Query q;
    q.setSqlText("SELECT CODIGO_EMPRESA, RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA "
                 "WHERE CODIGO_EMPRESA = :c");
    q.paramByName("c").setAsInteger(kCompany);
    q.open();
    // The row must be in edit state, because the routine writes to the edit's field when deferral
    // is not allowed.
    q.edit();
    // A mark other than 0, so that a field left alone ("7") can be told from one that was reset
    // ("0").
    q.fieldByName("RAMO_ATIVIDADE").setValue("7");
    // The query, the source and the edit are declared in this order so that they are destroyed the
    // other way round, each before the one it points to.
    db::DataSource source;
    source.setDataSet(&q);
    ui::DBEdit edit;
    edit.setDataSource(&source);
    edit.setDataField("RAMO_ATIVIDADE");

    // With -1 the routine reads the flag from the tax situation: 941 has it, so the edit is
    // enabled and its value kept.
    HabilitaDiferimento("941", &edit, -1);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(ui::lookOf(&edit), ui::Look::Editable);
    EXPECT_EQ(q.fieldByName("RAMO_ATIVIDADE").asString(), "7");

    // 940 does not allow deferral, so besides disabling the edit the routine puts 0 in its field;
    // a value typed earlier does not survive under a disabled control.
    HabilitaDiferimento("940", &edit, -1);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(ui::lookOf(&edit), ui::Look::ReadOnly);
    EXPECT_EQ(q.fieldByName("RAMO_ATIVIDADE").asString(), "0");

    // Covers the next two calls: neither a given flag nor an empty code needs the database.
    const quint64 before = statements();
    HabilitaDiferimento("940", &edit, 1);
    EXPECT_TRUE(edit.isEnabled()) << "a given flag wins";
    HabilitaDiferimento("", &edit, -1);
    EXPECT_FALSE(edit.isEnabled()) << "-1 without a code is not 1";
    EXPECT_EQ(statements(), before);

    // The call before left the edit disabled; enabling it again makes the state after the
    // exception tell something, since a routine that disabled the edit before failing would be
    // noticed.
    HabilitaDiferimento("941", &edit, -1);
    EXPECT_THROW(HabilitaDiferimento("998", &edit, -1), db::DatabaseError);
    EXPECT_TRUE(edit.isEnabled()) << "an unknown code keeps the control's state";
    // Drops the edit without posting, so the "0" written by the routine does not reach the
    // company's row.
    q.cancel();
}

class RegistroAlteradoTest : public RoutinesTest {
protected:
    // Prepares the query but leaves it closed, so that each test can choose the company and the
    // moment of opening.
    void SetUp() override {
        RoutinesTest::SetUp();
        q.setSqlText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, ATIVA FROM KORVA_FIS.EMPRESA "
                     "WHERE CODIGO_EMPRESA = :c");
        q.paramByName("c").setAsInteger(kCompany);
    }
    void TearDown() override {
        // The query is closed while the session is still there; the base then releases the data
        // module and the session.
        q.close();
        RoutinesTest::TearDown();
    }
    db::Query q;
};

TEST_F(RegistroAlteradoTest, NoDataSetOrNoRowIsUnchanged) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q)) << "closed";
    // The parameter may be changed because the query has not been opened yet; 98765 has no row, so
    // it opens empty.
    q.paramByName("c").setAsInteger(98765);
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q)) << "empty";
}

TEST_F(RegistroAlteradoTest, EditedRowComparesValuesAsText) {
    // Gives ATIVA a known value, so that the text "1" written further down is the same value in
    // another type.
    exec("UPDATE KORVA_FIS.EMPRESA SET ATIVA = 1 WHERE CODIGO_EMPRESA = :c", {{"c", kCompany}});
    q.open();
    // A row that is just being looked at counts as unchanged, and so does one put in edit state
    // with no field touched yet.
    EXPECT_FALSE(RegistroAlterado(&q)) << "browsing";
    q.edit();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.fieldByName("ATIVA").setValue(QString("1"));
    EXPECT_FALSE(RegistroAlterado(&q)) << "1 and \"1\" are the same text";
    // One differing field is enough, even with ATIVA still equal. After cancel() the old values
    // are back and the answer is false again.
    q.fieldByName("RAZAO_SOCIAL").setValue(QString("Outra"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    EXPECT_FALSE(RegistroAlterado(&q));
}

TEST_F(RegistroAlteradoTest, NewRowCountsEveryValueThatIsNotNull) {
    q.open();
    // A new row has no stored values to be compared with, so the test is whether a field holds
    // something. A screen that fills in defaults on insert therefore has a changed record before
    // the user types.
    q.insert();
    EXPECT_FALSE(RegistroAlterado(&q)) << "nothing filled";
    q.fieldByName("ATIVA").setValue(1);
    EXPECT_TRUE(RegistroAlterado(&q)) << "a default that is not null";
    q.cancel();
}

TEST(ValorCondicional, PicksByTheConditionReadAsBoolean) {
    // The condition may be a boolean or a number: 1 picks the first value and 0 the second, and
    // the result keeps the type it was given, here numbers and then texts.
    EXPECT_EQ(ValorCondicional(true, 1, 2).toInt(), 1);
    EXPECT_EQ(ValorCondicional(false, 1, 2).toInt(), 2);
    EXPECT_EQ(ValorCondicional(1, "a", "b").toString(), "a");
    EXPECT_EQ(ValorCondicional(0, "a", "b").toString(), "b");
}

} // namespace
