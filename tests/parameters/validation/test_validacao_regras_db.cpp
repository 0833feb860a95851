// The checks before a parameters row is posted, on the host database of each engine: every rule
// refuses with its own text, kind, focus, pages and cleared columns, and leaves the database as
// it was; the derivations land in the saved row; the cases that must pass do.
#include "parameters/ParametrosRecord.h"
#include "parameters/validation/MainTableBeforePost.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace parametros;
using namespace parametros::validacao;
using ui::MsgKind;

namespace {

using Values = std::vector<std::pair<const char*, QVariant>>;
// An empty QVariant in a case's values clears the column; in its expected values it stands for a
// column stored as null.
const QVariant Null;

// Demo company 1 holds a row that passes every check; company 2 is its branch; company 3 has
// no parameters row yet.
constexpr qint64 kMatriz = 1;
constexpr qint64 kFilial = 2;
constexpr qint64 kSemParametros = 3;

// Every control a rule focuses; the cases assume the user is on the page that shows it.
const QSet<QString> kControls = {"dbLayoutAbate",
                                 "DBEdit22",
                                 "DBEdit6",
                                 "DBEdit7",
                                 "DBEdit2",
                                 "DBEdit29",
                                 "edtPercentualDescontoAbate",
                                 "edtDiasValidadeOC",
                                 "edtDescricaoCampo",
                                 "edtAliquotaFundepec",
                                 "edtTipoImpostoFundepec",
                                 "edtDescricaoCampoFundeinfra",
                                 "edtAliquotaFundeinfra",
                                 "edtTipoImpostoFundeinfra",
                                 "Edt_CodigoEmpresaLocal",
                                 "Edt_SequencialEspecieTitulo",
                                 "Edt_CodigoContaContabil",
                                 "Edt_IdEspecieCobranca",
                                 "Edt_AgenteRessarcimento",
                                 "Edt_CodigoBanco",
                                 "Edt_SequencialContaCorrente",
                                 "Edt_Moeda",
                                 "SpE_DiaVencimento",
                                 "Edit_SituacaoCliente",
                                 "Edit_CategoriaNotaEntradaEstorno",
                                 "Edt_CategoriaNotaSaidaEstorno"};

// The editor without a window, remembering the failure it was handed.
class RecordingEditor : public EditorSemJanela {
public:
    // Keeps a copy before calling the base, because the base call ends by throwing Abort and
    // nothing after it would run.
    void applyFailure(const Failure& failure, Registro& row) override {
        applied = failure;
        EditorSemJanela::applyFailure(failure, row);
    }
    // Stays empty until a rule refuses, which lets a test tell "no refusal" from a refusal without
    // a message. It is not reset between two saves, so it holds the latest failure.
    std::optional<Failure> applied;
};

// save() posts the row, the post fires beforePost, and the handler runs the checks with the
// recording editor. A refusal throws Abort through the post back into save(), which rolls back and
// throws on. Tests then compare three places: the failure kept by the editor, the boxes in
// `messages`, and the row in the table.
class ValidacaoDb : public ::testing::Test {
protected:
    void SetUp() override {
        session = testdb::openHost();
        database.setDatabaseName("Data_Base");
        database.adopt(session.get());
        fillUpdateSql(update);
        table.setSql(mainSelectSql());
        table.setCachedUpdates(true);
        table.setUpdateObject(&update);
        // The two queries must exist before the validation object, which is built on references to
        // them. They get `owner` as their parent, so they live as long as the fixture.
        consultas = criaConsultasValidacao(&owner);
        validation = std::make_unique<MainTableBeforePost>(*consultas.Q_Empenho,
                                                           *consultas.Q_validaCategoriaAtiva);
        // The checks run inside table.post(), before the row reaches the cache. An exception
        // thrown here stops the post and leaves the row in its edit or insert state.
        table.events.beforePost = [this](db::Query& t) { (*validation)(t, editor); };
        // Some rules are skipped when their control cannot take the focus. Making all the controls
        // focusable puts those rules in force; a case that wants them skipped replaces the set.
        editor.focusable = kControls;
    }
    void TearDown() override {
        // SetUp may have stopped early (no database for the engine).
        table.close();
        if (consultas.Q_Empenho)
            consultas.Q_Empenho->close();
        if (consultas.Q_validaCategoriaAtiva)
            consultas.Q_validaCategoriaAtiva->close();
        // Detaching comes after the three queries are closed, and before the session that owns the
        // connection is destroyed.
        database.detach();
    }

    // Runs outside any transaction the fixture starts, so a later rollback in save() does not undo
    // the preparation. It has to be called before alter(), which reads the row.
    void prepare(const QStringList& statements) {
        for (const QString& sql : statements)
            session->exec(sql);
    }
    // Reads the list again and leaves the table in edit state on the company's row. The reopening
    // makes statements run by prepare() visible in the row being edited.
    void alter(qint64 company) {
        table.close();
        table.open();
        for (table.first(); !table.eof(); table.next())
            if (table.fieldByName("CODIGO_EMPRESA").asInteger() == company) {
                table.edit();
                return;
            }
        // FAIL leaves this helper only, so the calling test carries on without a row in edit state
        // and reports further failures after this one.
        FAIL() << "company " << company << " is not listed";
    }
    // Leaves the new row unposted, so a test can still change it with set(). The defaults go in
    // first and the company after them, as the key is not among the defaults.
    void insertNew(qint64 company) {
        table.close();
        table.open();
        table.insert();
        applyNewRowDefaults(table);
        table.fieldByName("CODIGO_EMPRESA").setValue(company);
    }
    // Values are written in the order given, on whatever row is being edited or inserted. A Null
    // entry empties the column.
    void set(const Values& values) {
        for (const auto& [column, value] : values)
            table.fieldByName(column).setValue(value);
    }
    // The editor's save: post (with the checks), apply and commit, all undone on a failure.
    void save() {
        // The transaction starts before the post because the checks and the writes belong to one
        // save.
        database.startTransaction();
        try {
            // A refusal leaves from this line, before applyUpdates, so no statement for the row
            // has been sent by then.
            table.post();
            table.applyUpdates();
            database.commit();
        } catch (...) {
            // The failure may come at a point where the transaction is no longer open, so the
            // rollback asks first.
            if (database.inTransaction())
                database.rollback();
            // The exception goes on to the test, which tells a refusal (Abort) from a database
            // error by its type.
            throw;
        }
        // The cached round is closed only after the commit succeeded. After a failure this line is
        // not reached and the user's changes stay in the row.
        table.commitUpdates();
    }
    // Reads the whole row, so a comparison before and after a save covers columns the test did not
    // think of. The list is empty when the company has no row.
    QList<QVariantList> storedRow(qint64 company) {
        return session->select("SELECT * FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :c",
                               {{"c", company}});
    }
    // Reads past the edited row straight from the table, which is how a test tells a value saved
    // from one that is just held in the editor.
    QVariant stored(qint64 company, const QString& column) {
        return session->scalar("SELECT " + column +
                                   " FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :c",
                               {{"c", company}});
    }

    // Destruction runs from the bottom up: the validation goes before the queries' owner, the
    // table before its update statements, and the connection last.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    QObject owner;
    db::UpdateSql update{nullptr, "UPD_MainTable"};
    db::Query table{nullptr, "MainTable"};
    ConsultasValidacao consultas;
    std::unique_ptr<MainTableBeforePost> validation;
    RecordingEditor editor;
    // Being alive is enough for it to collect the boxes: nothing passes it to the editor or to the
    // checks. It also keeps them in order, so a test can count them.
    ui::ScriptedMessages messages;
};

// Null equals only null, so a stored 0 does not pass for an empty column.
bool sameValue(const QVariant& actual, const QVariant& expected) {
    if (expected.isNull() || actual.isNull())
        return expected.isNull() == actual.isNull();
    bool okA = false, okE = false;
    const double a = actual.toDouble(&okA), e = expected.toDouble(&okE);
    // Two values that both read as numbers are compared as numbers, so the text "2" equals the
    // number 2 and 0.3 matches a sum that is off in the last binary digits. If one of them is no
    // number, as with "TD", the texts are compared.
    if (okA && okE)
        return qAbs(a - e) < 1e-9;
    return actual.toString() == expected.toString();
}

// ---------------------------------------------------------------------------------------------
// Refusals

struct Refusal {
    // Becomes the last part of the test's name, so it must be unique in its list and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // The number the failure must carry. The text alone would not do: rules 2 and 3 give the same
    // words for layout 5, and rules 19, 30, 31 and 32 share "Tipo Imposto inválido !".
    int rule;
    // The change made to company 1's row, which passes as it stands. Whatever is refused is
    // therefore due to these values or to the `prepare` statements.
    Values values;
    const char* message; // the text of the one message box shown
    MsgKind kind;
    // The control expected to get the focus, empty when the rule moves it nowhere. Cases use
    // designated initializers, which must follow the order of these members, so moving a member
    // means reordering the cases.
    const char* field = "";
    // Columns the refusal empties in the row being edited. They need not be the ones the case set:
    // the unknown API clears the description and leaves the code 999 in place.
    QStringList cleared = {};
    QStringList pages = {};
    const char* hostCaption = ""; // set for the host application's box
    // Handed to the editor before the save. With 1 the accounting rule 11 is in force; with 0 an
    // empty Funrural account is accepted.
    int plano = 0;
    // Statements that change the stored data before the row is opened, for states the edited
    // values alone cannot produce, such as a print form code 'XX' already in the table.
    QStringList prepare = {};
};

// Outer tab first, then the tab inside it, in the order the editor has to turn them.
const QStringList kRessarcimento = {"TabSheet1", "tsRessarcimento"};
const QStringList kEstorno = {"TabSheet1", "tsNFeEstorno"};

// Lists one case per way a rule can refuse. The values are tied to the demo data of the host
// database: layout 5 is inactive there and 987 does not exist, category 8 is inactive and 99
// unknown, occurrence 12 is a credit. A change to that data can move a case to another rule, which
// the check on the rule number then shows.
std::vector<Refusal> refusals() {
    // A rule that asks for several fields has a case per field, each filling in one more than the
    // last. For rule 15, no values stop at the minimum RCM; 180 moves the refusal to the maximum;
    // 180 and 260 move it to the minimum index; adding 0.5 leaves the maximum index. Limits are
    // tried on the refusing side here and on the accepting side in passing(): four characters
    // against five, five summaries against four, a yield of -0.01 against 0.
    return {
        {.name = "TfsaOccurrenceNotDeducting",
         .rule = 1,
         .values = {{"TFSA_CODIGO_OCORRENCIA", 11}, {"TFSA_UTILIZA", 0}},
         .message = "Atenção! O tipo de ocorrência informado deve deduzir do acerto. Por favor "
                    "verifique",
         .kind = MsgKind::Warning},
        {.name = "CarcassLayoutInactive",
         .rule = 2,
         .values = {{"ID_LAYOUT_ETQ_ABATE", 5}},
         .message = "O Layout (5) encontra-se inativo! Por favor, verifique! ",
         .kind = MsgKind::Error,
         .field = "dbLayoutAbate"},
        {.name = "CarcassLayoutMissing",
         .rule = 2,
         .values = {{"ID_LAYOUT_ETQ_ABATE", 987}},
         .message = "O Layout (987) encontra-se inativo! Por favor, verifique! ",
         .kind = MsgKind::Error,
         .field = "dbLayoutAbate"},
        {.name = "ClassificationLayoutInactive",
         .rule = 3,
         .values = {{"LAYOUT_ETIQUETA_CLASSIFICACAO", 5}},
         .message = "O Layout (5) encontra-se inativo! Por favor, verifique! ",
         .kind = MsgKind::Error,
         .field = "DBEdit22"},
        {.name = "BandControlWithBadges",
         .rule = 4,
         .values = {{"UTILIZA_DESCLASSIFICACAO_BANDA", 1}, {"METODO_IDENTIFICA_ANIMAL_ABATE", "C"}},
         .message = "Atenção! Quando o Método de Identificação do animal na Rastreabilidade é por "
                    "\"Crahá\", não é possível utilizar o \"Controle Desclassificação por "
                    "Banda\"!",
         .kind = MsgKind::Warning},
        {.name = "FundepecAndFundeinfra",
         .rule = 5,
         .values = {{"DESCONTAR_FUNDEPEC", 1}, {"DESCONTAR_FUNDEINFRA", 1}},
         .message = "Atenção! Não pode ativar a geração do Fundepec e Fundeinfra ao mesmo tempo. "
                    "Desative uma opção!.",
         .kind = MsgKind::Warning},
        {.name = "WorkflowWithoutForm",
         .rule = 6,
         .values = {{"UTILIZA_WORKFLOW_PRECO_ACERTO", 1}, {"FORMA_CONTROLE_WORKFLOW_ACERTO", Null}},
         .message = "Atenção! Informe a Forma de Controle de Alteração de Preços no Acerto - Aba "
                    "Faturamento",
         .kind = MsgKind::Warning},
        {.name = "AgeToleranceZero",
         .rule = 7,
         .values = {{"UTILIZA_TOLERANCIA_DESCL_IDADE", 1}, {"TOLERANCIA_MES", Null}},
         .message = "Atenção! Informe a Tolerância para Desclassificação por Idade - Aba Abate - "
                    "Rastreabilidade - Ponto de Controle - Ponto de Controle #1",
         .kind = MsgKind::Warning},
        {.name = "TfsaWithoutOccurrence",
         .rule = 8,
         .values = {{"TFSA_UTILIZA", 1}, {"TFSA_CODIGO_OCORRENCIA", Null}},
         .message = "Atenção! Informe o Código da Ocorrência TFSA no Acerto - Aba Faturamento / "
                    "TFSA",
         .kind = MsgKind::Warning},
        {.name = "TfsaWithoutCurrency",
         .rule = 8,
         .values = {{"TFSA_UTILIZA", 1}, {"TFSA_CODIGO_INDICE", Null}},
         .message = "Atenção! Informe o Código da Moeda TFSA no Acerto - Aba Faturamento / TFSA",
         .kind = MsgKind::Warning},
        {.name = "ReceivingPlaceEmpty",
         .rule = 9,
         .values = {{"LOCAL_RECEBIMENTO_ANIMAIS", Null}},
         .message = "Atenção! Informe o Local Recebimento de Animais - Aba Abate / Escala.",
         .kind = MsgKind::Warning},
        {.name = "ReceivingPlaceFourCharacters",
         .rule = 9,
         .values = {{"LOCAL_RECEBIMENTO_ANIMAIS", "Loca"}},
         .message = "Atenção! O Local Recebimento de Animais - Aba Abate / Escala - não poder ser "
                    "menor que 5 caracteres.",
         .kind = MsgKind::Warning},
        {.name = "ReturnCategoryInactive",
         .rule = 10,
         .values = {{"CATEGORIA_DEVOLUCAO_SAIDA", 5}},
         .message = "Atenção! Esta categoria está desativada!",
         .kind = MsgKind::Error,
         .hostCaption = "Atenção"},
        {.name = "ReturnCategoryUnknown",
         .rule = 10,
         .values = {{"CATEGORIA_DEVOLUCAO_SAIDA", 99}},
         .message = "Categoria não cadastrada!",
         .kind = MsgKind::Warning,
         .hostCaption = "Atenção"},
        {.name = "UnifiedFunruralAccountEmpty",
         .rule = 11,
         .values = {{"EMPENHO_FUNRURAL", Null}},
         .message = "Conta Contábil Funrural inválida, não pertencente á empresa ou não visível no "
                    "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ",
         .kind = MsgKind::Error,
         .plano = 1},
        {.name = "UnifiedFunruralAccountNotALeaf",
         .rule = 11,
         .values = {{"EMPENHO_FUNRURAL", 2130000}},
         .message = "Conta Contábil Funrural inválida, não pertencente á empresa ou não visível no "
                    "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ",
         .kind = MsgKind::Error,
         .plano = 1},
        {.name = "UnifiedTransferAccountInactive",
         .rule = 11,
         .values = {{"EMPENHO_TRANSFERENCIA", 3110101}},
         .message = "Conta Contábil Transferência inválida, não pertencente a empresa ou não "
                    "visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano "
                    "de Contas! ",
         .kind = MsgKind::Error,
         .plano = 1},
        {.name = "UnifiedPurchaseAccountNotFinancial",
         .rule = 11,
         .values = {{"EMPENHO_ADIANTAMENTO", 4110101}},
         .message = "Conta Contábil Compra inválida, não pertencente á empresa ou não visível no "
                    "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ",
         .kind = MsgKind::Error,
         .plano = 1},
        {.name = "UnifiedIcmsAccountEmpty",
         .rule = 11,
         .values = {{"EMPENHO_ADIANTAMENTO_ICMS", Null}},
         .message = "Conta Contábil Adiantamento ICMS inválida, não pertencente á empresa ou não "
                    "visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano "
                    "de Contas! ",
         .kind = MsgKind::Error,
         .plano = 1},
        {.name = "ReturnOccurrenceEmpty",
         .rule = 12,
         .values = {{"SOMA_DEVOLUCAO_NOTA_ENTRADA", 1}, {"CODIGO_OCORRENCIA_DEV_PFISICA", Null}},
         .message = "Ocorrência Acerto não informada!",
         .kind = MsgKind::Warning,
         .hostCaption = "Atenção"},
        {.name = "ReturnOccurrenceUnknown",
         .rule = 12,
         .values = {{"CODIGO_OCORRENCIA_DEV_PFISICA", 999}},
         .message = "Ocorrência não cadastrada!",
         .kind = MsgKind::Warning,
         .hostCaption = "Atenção"},
        {.name = "ReturnOccurrenceCredit",
         .rule = 12,
         .values = {{"CODIGO_OCORRENCIA_DEV_PFISICA", 12}},
         .message = "Ocorrência não permitida! Informe apenas ocorrências do tipo Débito",
         .kind = MsgKind::Warning,
         .hostCaption = "Atenção"},
        {.name = "AddressingWithoutWarehouse",
         .rule = 14,
         .values = {{"UTILIZA_END_CLASS_FINAL", 1}},
         .message = "Como Utiliza Endereçamento na Classificação Final, o Almoxarifado Padrão deve "
                    "ser preenchido! ",
         .kind = MsgKind::Error,
         .prepare = {"UPDATE KORVA_PEC.PARAMETROS SET CODIGO_ALMOXARIFADO_PADRAO = NULL "
                     "WHERE CODIGO_EMPRESA = 1"}},
        {.name = "RcmMinimum",
         .rule = 15,
         .values = {{"UTILIZA_BONIFICACAO_RCM", 1}},
         .message = "É necessário informar um valor para o RCM Mínimo! ",
         .kind = MsgKind::Error},
        {.name = "RcmMaximum",
         .rule = 15,
         .values = {{"UTILIZA_BONIFICACAO_RCM", 1}, {"RCM_MINIMO", 180}},
         .message = "É necessário informar um valor para o RCM Máximo! ",
         .kind = MsgKind::Error},
        {.name = "RcmIndexMinimum",
         .rule = 15,
         .values = {{"UTILIZA_BONIFICACAO_RCM", 1}, {"RCM_MINIMO", 180}, {"RCM_MAXIMO", 260}},
         .message = "É necessário informar uma aliquota para o Índice de Bonificação Mínimo! ",
         .kind = MsgKind::Error},
        {.name = "RcmIndexMaximum",
         .rule = 15,
         .values = {{"UTILIZA_BONIFICACAO_RCM", 1},
                    {"RCM_MINIMO", 180},
                    {"RCM_MAXIMO", 260},
                    {"INDICE_BONIFICACAO_MIN", 0.5}},
         .message = "É necessário informar uma aliquota para o Índice de Bonificação Máximo! ",
         .kind = MsgKind::Error},
        {.name = "LabelPrintFormOtherCase",
         .rule = 16,
         .values = {{"DESCRICAO_FORMA_IMPRESSAO_ETQ", "única"}},
         .message = "O campo \"Forma de Impressão Etiqueta\" deve conter algum dos seguintes "
                    "valores:\r-> Única\r\n-> Traseiro/Dianteiro\r-> Traseiro/PA/Dianteiro",
         .kind = MsgKind::Warning,
         .hostCaption = ".:: Advertência ::."},
        {.name = "LabelPrintFormUnknownStoredCode",
         .rule = 16,
         .values = {},
         .message = "O campo \"Forma de Impressão Etiqueta\" deve conter algum dos seguintes "
                    "valores:\r-> Única\r\n-> Traseiro/Dianteiro\r-> Traseiro/PA/Dianteiro",
         .kind = MsgKind::Warning,
         .hostCaption = ".:: Advertência ::.",
         .prepare = {"UPDATE KORVA_PEC.PARAMETROS SET FORMA_IMPRESSAO_ETIQUETA = 'XX' "
                     "WHERE CODIGO_EMPRESA = 1"}},
        {.name = "CategoryOnCreditInNaturesTable",
         .rule = 17,
         .values = {{"CATEGORIA_A_PRAZO", 5}},
         .message = "Categoria A Prazo Já Cadastrada na Tabela de Parametros de Natureza de "
                    "Operação! Por Favor Verifique\rNa Aba Faturamento -  Natureza da Operação / "
                    "Categoria - Faturamento Entrada - Grupo Categoria - Campo A Prazo. ",
         .kind = MsgKind::Error},
        {.name = "CategoryInCashInNaturesTable",
         .rule = 17,
         .values = {{"CATEGORIA_A_VISTA", 6}},
         .message = "Categoria A Vista Já Cadastrada na Tabela de Parametros de Natureza de "
                    "Operação! Por Favor Verifique\rNa Aba Faturamento -  Natureza da Operação / "
                    "Categoria - Faturamento Entrada - Grupo Categoria - A Vista. ",
         .kind = MsgKind::Error},
        {.name = "ReturnCategoryInNaturesTable",
         .rule = 17,
         .values = {{"CATEGORIA_DEVOLUCAO_ENTRADA", 5}},
         .message = "Categoria de Devolução Já Cadastrada na Tabela de Parametros de Natureza de "
                    "Operação! Por Favor Verifique\rNa Aba Faturamento -  Natureza da Operação / "
                    "Categoria - Devolução - Grupo Categoria - NF Entrada. ",
         .kind = MsgKind::Error},
        {.name = "CategoryOnCreditInactive",
         .rule = 18,
         .values = {{"CATEGORIA_A_PRAZO", 8}},
         .message = "Categoria a Prazo informada não está ativa! ",
         .kind = MsgKind::Error,
         .field = "DBEdit6"},
        {.name = "CategoryInCashInactive",
         .rule = 18,
         .values = {{"CATEGORIA_A_VISTA", 8}},
         .message = "Categoria a Vista informada não está ativa! ",
         .kind = MsgKind::Error,
         .field = "DBEdit7"},
        {.name = "ComplementCategoryUnknown",
         .rule = 18,
         .values = {{"CATEGORIA_COMPLEMENTO", 99}},
         .message = "Categoria de Complemento informada não está ativa! ",
         .kind = MsgKind::Error,
         .field = "DBEdit2"},
        {.name = "ReturnEntryCategoryInactive",
         .rule = 18,
         .values = {{"CATEGORIA_DEVOLUCAO_ENTRADA", 8}},
         .message = "Categoria de Devolução de Entrada informada não está ativa! ",
         .kind = MsgKind::Error,
         .field = "DBEdit29"},
        {.name = "FunruralTaxTypeUnknown",
         .rule = 19,
         .values = {{"TIPO_IMPOSTO_FUNRURAL", 999}},
         .message = "Tipo Imposto Funrural/Descontos não cadastrado !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_FUNRURAL"}},
        {.name = "FunruralTaxTypeNotEntry",
         .rule = 19,
         .values = {{"TIPO_IMPOSTO_FUNRURAL", 20}},
         .message = "Tipo Imposto Funrural/Descontos não é do tipo entrada !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_FUNRURAL"}},
        {.name = "FunruralTaxTypeOne",
         .rule = 19,
         .values = {{"TIPO_IMPOSTO_FUNRURAL", 1}},
         .message = "Tipo Imposto inválido !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_FUNRURAL"}},
        {.name = "FunruralTaxTypeFour",
         .rule = 19,
         .values = {{"TIPO_IMPOSTO_FUNRURAL", 4}},
         .message = "Tipo Imposto inválido !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_FUNRURAL"}},
        {.name = "EntryUnitUnknown",
         .rule = 20,
         .values = {{"UNIDADE_MEDIDA_NOTA_ENTRADA", "ZZ"}},
         .message = "Atenção Unidade de Medida Nota Entrada não cadastrada!",
         .kind = MsgKind::Warning},
        {.name = "EntryUnitNotForEntryBilling",
         .rule = 20,
         .values = {{"UNIDADE_MEDIDA_NOTA_ENTRADA", "UN"}},
         .message = "Atenção Unidade de Medida não permitida para o Faturamento de Entrada de "
                    "Matéria Prima!",
         .kind = MsgKind::Warning},
        {.name = "SettlementDiscountZero",
         .rule = 21,
         .values = {{"UTILIZA_DESCONTO_DEFAULT_PRECO", 1}, {"PERC_DESCONTO_ACERTO_PRECO", Null}},
         .message = "É Necessário Informar um Percentual de Desconto para o Acerto!",
         .kind = MsgKind::Warning,
         .field = "edtPercentualDescontoAbate"},
        {.name = "OrderValidityZero",
         .rule = 22,
         .values = {{"UTILIZA_VALIDADE_OC", 1}, {"DIAS_VALIDADE_OC", 0}},
         .message = "É Necessário Informar uma quantidade de dias para Validade!",
         .kind = MsgKind::Warning,
         .field = "edtDiasValidadeOC"},
        {.name = "FiveSummaries",
         .rule = 23,
         .values = {{"EXIBIR_RESUMO_ABATE_DESTINO", 1},
                    {"EXIBIR_RESUMO_ABATE_SEXO", 1},
                    {"EXIBIR_RESUMO_ABATE_PESO", 1},
                    {"EXIBIR_RESUMO_ABATE_ESPECIE", 1},
                    {"EXIBIR_RESUMO_ABATE_CLASSIF", 1}},
         .message = "Não é Permitido marcar os Cinco resumos para o Abate, devido ao "
                    "Posicionamento de Tela, Marque no Máximo Quatro!",
         .kind = MsgKind::Warning},
        {.name = "NoSummary",
         .rule = 23,
         .values = {{"EXIBIR_RESUMO_ABATE_DESTINO", 0},
                    {"EXIBIR_RESUMO_ABATE_SEXO", Null},
                    {"EXIBIR_RESUMO_ABATE_PESO", 0},
                    {"EXIBIR_RESUMO_ABATE_ESPECIE", 0},
                    {"EXIBIR_RESUMO_ABATE_CLASSIF", 0}},
         .message = "É Necessário Marcar ao Menos um Resumo de Abate!",
         .kind = MsgKind::Warning},
        {.name = "NegativeYield",
         .rule = 24,
         .values = {{"RENDIMENTO_PADRAO_CARCACA", -0.01}},
         .message = "ATENÇÃO! O Redinmento Padrão da Carcaça deverá ser maior que 0 (Zero). Por "
                    "favor verique.",
         .kind = MsgKind::Warning},
        {.name = "DeadAnimalsWithoutSeizureQuality",
         .rule = 26,
         .values = {{"INFORMAR_ANIMAIS_MORTOS", 1}, {"QUALIDADE_SEQUESTRO", Null}},
         .message =
             "Operação não permitida! Foi marcado o campo Informar Animais Mortos no Acerto "
             "e não foram informados todos os dados referentes ao Destino e a Qualidade. Por "
             "favor verifique.",
         .kind = MsgKind::Warning},
        {.name = "FundepecDescription",
         .rule = 27,
         .values = {{"DESCONTAR_FUNDEINFRA", 0}, {"DESCONTAR_FUNDEPEC", 1}},
         .message = "É necessário informar a Descrição do Campo Fundepec!",
         .kind = MsgKind::Information,
         .field = "edtDescricaoCampo"},
        {.name = "FundepecRate",
         .rule = 27,
         .values = {{"DESCONTAR_FUNDEINFRA", 0},
                    {"DESCONTAR_FUNDEPEC", 1},
                    {"DESCRICAO_CAMPO_FUNDEPEC", "Fundepec"}},
         .message = "É necessário informar a Alíquota Fundepec!",
         .kind = MsgKind::Information,
         .field = "edtAliquotaFundepec"},
        {.name = "FundepecTaxType",
         .rule = 27,
         .values = {{"DESCONTAR_FUNDEINFRA", 0},
                    {"DESCONTAR_FUNDEPEC", 1},
                    {"DESCRICAO_CAMPO_FUNDEPEC", "Fundepec"},
                    {"ALIQUOTA_FUNDEPEC", 0.3}},
         .message = "É necessário informar o Tipo Imposto Fundepec!",
         .kind = MsgKind::Information,
         .field = "edtTipoImpostoFundepec"},
        {.name = "FundeinfraDescription",
         .rule = 28,
         .values = {{"DESCRICAO_CAMPO_FUNDEINFRA", Null}},
         .message = "É necessário informar a Descrição do Campo Fundeinfra!",
         .kind = MsgKind::Information,
         .field = "edtDescricaoCampoFundeinfra"},
        {.name = "FundeinfraRate",
         .rule = 28,
         .values = {{"ALIQUOTA_FUNDEINFRA", Null}},
         .message = "É necessário informar a Alíquota Fundeinfra!",
         .kind = MsgKind::Information,
         .field = "edtAliquotaFundeinfra"},
        {.name = "FundeinfraTaxType",
         .rule = 28,
         .values = {{"TIPO_IMPOSTO_FUNDEINFRA", Null}},
         .message = "É necessário informar o Tipo Imposto Fundeinfra!",
         .kind = MsgKind::Information,
         .field = "edtTipoImpostoFundeinfra"},
        {.name = "IndividualRateOffComposition",
         .rule = 29,
         .values = {{"FUNRURAL_PESSOA_FISICA", 2.3}},
         .message = "Atenção! O Percetual do Funrural Pessoa Física esta diferente do Total de "
                    "Percentual da Composição da Alíquota - Aba Faturamento - Funrural - "
                    "Composição Alíquota",
         .kind = MsgKind::Warning},
        {.name = "CompanyRateOffComposition",
         .rule = 29,
         .values = {{"FUNRURAL_PESSOA_JURIDICA", 2.01}},
         .message = "Atenção! O Percetual do Funrural Pessoa Jurídica esta diferente do Total de "
                    "Percentual da Composição da Alíquota - Aba Faturamento - Funrural - "
                    "Composição Alíquota",
         .kind = MsgKind::Warning},
        {.name = "SocialSecurityTaxTypeUnknown",
         .rule = 30,
         .values = {{"TIPO_IMPOSTO_CONTRIBUICAO_PREV", 999}},
         .message = "Tipo Imposto Contribuição Previdenciária não cadastrado !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_CONTRIBUICAO_PREV"}},
        {.name = "SocialSecurityTaxTypeNotEntry",
         .rule = 30,
         .values = {{"TIPO_IMPOSTO_CONTRIBUICAO_PREV", 30}},
         .message = "Tipo Imposto Contribuição Previdenciária não é do tipo entrada !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_CONTRIBUICAO_PREV"}},
        {.name = "SocialSecurityTaxTypeTwo",
         .rule = 30,
         .values = {{"TIPO_IMPOSTO_CONTRIBUICAO_PREV", 2}},
         .message = "Tipo Imposto inválido !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_CONTRIBUICAO_PREV"}},
        {.name = "SocialSecurityEqualsFunrural",
         .rule = 30,
         .values = {{"TIPO_IMPOSTO_CONTRIBUICAO_PREV", 10}},
         .message = "Tipo Imposto Contribuição Previdenciária não pode ser Igual ao Tipo Imposto "
                    "Funrural! Por favor Verique.",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_CONTRIBUICAO_PREV"}},
        {.name = "GilratTaxTypeUnknown",
         .rule = 31,
         .values = {{"TIPO_IMPOSTO_GILRAT", 999}},
         .message = "Tipo Imposto GILRAT não cadastrado !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_GILRAT"}},
        {.name = "GilratTaxTypeThree",
         .rule = 31,
         .values = {{"TIPO_IMPOSTO_GILRAT", 3}},
         .message = "Tipo Imposto inválido !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_GILRAT"}},
        {.name = "GilratEqualsSocialSecurity",
         .rule = 31,
         .values = {{"TIPO_IMPOSTO_GILRAT", 11}},
         .message = "Tipo Imposto GILRAT não pode ser igual ao Tipo Imposto Contribuição "
                    "Previdenciária! Por favor Verifique.",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_GILRAT"}},
        {.name = "GilratEqualsFunrural",
         .rule = 31,
         .values = {{"TIPO_IMPOSTO_GILRAT", 10}},
         .message = "Tipo Imposto GILRAT não pode ser Igual ao Tipo Imposto Funrural! Por favor "
                    "Verique.",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_GILRAT"}},
        {.name = "SenarTaxTypeNotEntry",
         .rule = 32,
         .values = {{"TIPO_IMPOSTO_SENAR", 21}},
         .message = "Tipo Imposto SENAR não é do tipo entrada !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_SENAR"}},
        {.name = "SenarTaxTypeFour",
         .rule = 32,
         .values = {{"TIPO_IMPOSTO_SENAR", 4}},
         .message = "Tipo Imposto inválido !",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_SENAR"}},
        {.name = "SenarEqualsGilrat",
         .rule = 32,
         .values = {{"TIPO_IMPOSTO_SENAR", 12}},
         .message = "Tipo Imposto SENAR não pode ser igual ao Tipo Imposto GILRAT! Por favor "
                    "Verifique.",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_SENAR"}},
        {.name = "SenarEqualsFunrural",
         .rule = 32,
         .values = {{"TIPO_IMPOSTO_SENAR", 10}},
         .message = "Tipo Imposto SENAR não pode ser Igual ao Tipo Imposto Funrural! Por favor "
                    "Verique.",
         .kind = MsgKind::Error,
         .cleared = {"TIPO_IMPOSTO_SENAR"}},
        {.name = "ClassificationApiMissing",
         .rule = 33,
         .values = {{"UTILIZA_CLASS_AUTO_CARCACA", "2"}, {"ID_API_CLASS_AUTO_CARCACA", 0}},
         .message = "Atenção! É obrigatório informar a Api de Classificação Automatizada de "
                    "Carcaças. Por favor verifique!",
         .kind = MsgKind::Error,
         .cleared = {"ID_API_CLASS_AUTO_CARCACA", "DESC_API_CLASS_AUTO_CARCACA"}},
        {.name = "ClassificationApiUnknown",
         .rule = 33,
         .values = {{"UTILIZA_CLASS_AUTO_CARCACA", "2"}, {"ID_API_CLASS_AUTO_CARCACA", 999}},
         .message = "Atenção! Api de Classificação Automatizada de Carcaças não localizada. Por "
                    "favor verifique!",
         .kind = MsgKind::Error,
         .cleared = {"DESC_API_CLASS_AUTO_CARCACA"}},
        {.name = "ReimbursementLocalCompany",
         .rule = 34,
         .values = {{"CODIGO_EMPRESA_LOCAL", Null}},
         .message = "É necessário informar a Empresa Local do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_CodigoEmpresaLocal",
         .pages = kRessarcimento},
        {.name = "ReimbursementSpecies",
         .rule = 34,
         .values = {{"RESSARCIMENTO_AUTOMATICO", "G"}, {"CODIGO_ESPECIE_RESSARCIMENTO", Null}},
         .message = "É necessário informar a Espécie do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_SequencialEspecieTitulo",
         .pages = kRessarcimento},
        {.name = "ReimbursementAccount",
         .rule = 34,
         .values = {{"CONTA_CONTABIL", Null}},
         .message = "É necessário informar a Conta Contábil do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_CodigoContaContabil",
         .pages = kRessarcimento},
        {.name = "ReimbursementChargeSpecies",
         .rule = 34,
         .values = {{"ID_ESPECIE_COBRANCA", Null}},
         .message = "É necessário informar a Espécie Cobrança do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_IdEspecieCobranca",
         .pages = kRessarcimento},
        {.name = "ReimbursementAgentRequired",
         .rule = 34,
         .values = {{"CODIGO_REPRESENTANTE_RE", Null}},
         .message = "É necessário informar o Agente do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_AgenteRessarcimento",
         .pages = kRessarcimento},
        {.name = "ReimbursementBankForCollection",
         .rule = 34,
         .values = {{"TIPO_ESPECIE_COBRANCA", "CO"}, {"CODIGO_BANCO", 0}},
         .message = "É necessário informar o Banco do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_CodigoBanco",
         .pages = kRessarcimento},
        {.name = "ReimbursementCurrentAccountForCollection",
         .rule = 34,
         .values = {{"TIPO_ESPECIE_COBRANCA", "CO"}, {"NUMERO_CONTA_CORRENTE", "0"}},
         .message = "É necessário informar a Conta Corrente do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_SequencialContaCorrente",
         .pages = kRessarcimento},
        {.name = "ReimbursementCurrency",
         .rule = 34,
         .values = {{"CODIGO_INDICE", Null}},
         .message = "É necessário informar a Moeda do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edt_Moeda",
         .pages = kRessarcimento},
        {.name = "ReimbursementDueDay",
         .rule = 34,
         .values = {{"DIAS_VENCIMENTO", 0}},
         .message = "É necessário informar o Dia Vencimento do Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "SpE_DiaVencimento",
         .pages = kRessarcimento},
        {.name = "ReimbursementClientSituation",
         .rule = 34,
         .values = {{"CODIGO_SITUACAO", Null}},
         .message = "É necessário informar a Situação do Cliente para Ressarcimento!",
         .kind = MsgKind::Information,
         .field = "Edit_SituacaoCliente",
         .pages = kRessarcimento},
        {.name = "ReversalEntryCategoryUnknown",
         .rule = 35,
         .values = {{"CATEGORIA_ENTRADA_NFE_ESTORNO", 99}},
         .message = "Categoria Entrada não localizada, ou não cadastrada no Brevanta. !",
         .kind = MsgKind::Warning,
         .field = "Edit_CategoriaNotaEntradaEstorno",
         .pages = kEstorno},
        {.name = "ReversalEntryCategoryInactive",
         .rule = 35,
         .values = {{"CATEGORIA_ENTRADA_NFE_ESTORNO", 9}},
         .message = "Categoria Entrada não está ativa. !",
         .kind = MsgKind::Warning,
         .field = "Edit_CategoriaNotaEntradaEstorno",
         .pages = kEstorno},
        {.name = "ReversalEntryCategoryNotReversal",
         .rule = 35,
         .values = {{"CATEGORIA_ENTRADA_NFE_ESTORNO", 1}},
         .message = "Categoria Entrada não é do Tipo NFe de Estorno !",
         .kind = MsgKind::Warning,
         .field = "Edit_CategoriaNotaEntradaEstorno",
         .pages = kEstorno},
        {.name = "ReversalOutputCategoryUnknown",
         .rule = 36,
         .values = {{"CATEGORIA_SAIDA_NFE_ESTORNO", 99}},
         .message = "Categoria Saída não localizada, ou não cadastrada no Brevanta. !",
         .kind = MsgKind::Warning,
         .field = "Edt_CategoriaNotaSaidaEstorno",
         .pages = kEstorno},
        {.name = "ReversalOutputCategoryInactive",
         .rule = 36,
         .values = {{"CATEGORIA_SAIDA_NFE_ESTORNO", 6}},
         .message = "Categoria Saída não está ativa. !",
         .kind = MsgKind::Warning,
         .field = "Edt_CategoriaNotaSaidaEstorno",
         .pages = kEstorno},
        {.name = "ReversalOutputCategoryNotReversal",
         .rule = 36,
         .values = {{"CATEGORIA_SAIDA_NFE_ESTORNO", 1}},
         .message = "Categoria Saída não é do Tipo NFe de Estorno !",
         .kind = MsgKind::Warning,
         .field = "Edt_CategoriaNotaSaidaEstorno",
         .pages = kEstorno},
    };
}

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as the struct. A failing case is then reported by its name and not as a dump of bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

// Takes the database and the editor from the fixture and the case from the parameter, so each case
// gets its own SetUp and TearDown.
class Refusals : public ValidacaoDb, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, StopTheSaveWithTheirMessageAndLeaveTheDatabaseAsItWas) {
    const Refusal& c = GetParam();
    // Preparation comes before alter(), so the row is opened with the prepared data as its old
    // values.
    prepare(c.prepare);
    editor.plano = c.plano;
    alter(kMatriz);
    set(c.values);
    // Taken after the preparation and before the save, so a difference found at the end can only
    // come from the save.
    const auto before = storedRow(kMatriz);

    EXPECT_THROW(save(), Abort);

    // Has to be an ASSERT, as the next line reads through the optional, which would be undefined
    // behaviour when empty.
    ASSERT_TRUE(editor.applied.has_value()) << "no rule refused";
    EXPECT_EQ(editor.applied->rule, c.rule);
    // One box, no more: a rule that lets a lookup routine show the message must not add a second
    // box of its own. On a mismatch the texts of all the boxes are printed.
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
    const ui::MessageRequest& box = messages.last();
    // Compares the box and not the failure's message, because for rule 10 the routine shows the
    // box itself and the failure comes without a text.
    EXPECT_EQ(box.text, QString(c.message));
    EXPECT_EQ(box.kind, c.kind);
    EXPECT_EQ(box.buttons, ui::MsgButtons::Ok);
    // A caption in the case means the host application's box is expected. The default is an empty
    // string, whose first character is the terminator, so the comparison gives false.
    EXPECT_EQ(box.hostBox, *c.hostCaption != '\0');
    if (box.hostBox) {
        // Checked for a host box alone, since the other cases give no caption to compare with.
        EXPECT_EQ(box.caption, QString(c.hostCaption));
    }
    // With no field in the case this expects an empty string, so a rule that moves the focus
    // without being asked to fails here.
    EXPECT_EQ(editor.focused, QString(c.field));
    EXPECT_EQ(editor.pagesShown, c.pages);

    // The editor stays open on the row with the user's input, less what the rule cleared.
    EXPECT_EQ(table.state(), db::DataSetState::Edit);
    // Cleared columns are looked up in the edited row. With TIPO_IMPOSTO_GILRAT set to 10, for
    // instance, the row must hold null afterwards, while the table keeps its old value.
    for (const QString& column : c.cleared)
        EXPECT_TRUE(table.fieldByName(column).isNull()) << column.toStdString();
    for (const auto& [column, value] : c.values) {
        // A column can be both set and cleared, as ID_API_CLASS_AUTO_CARCACA is when 0 is refused.
        // It was checked as null above, so it is left out here.
        if (!c.cleared.contains(column)) {
            EXPECT_TRUE(sameValue(table.fieldByName(column).value(), value)) << column;
        }
    }
    // Compares all the columns of the stored row, which also catches a derived value that was
    // written although the save was refused.
    EXPECT_EQ(storedRow(kMatriz), before);
}

// The list is read when the tests are registered, and the last argument names each instance after
// its case, so one case can be run by a name filter.
INSTANTIATE_TEST_SUITE_P(EveryRule, Refusals, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Rows that pass, and what the derivations leave in the saved row

struct Passing {
    // Names the test instance, under the same rules as in Refusal.
    const char* name;
    // Company 1 unless a case says otherwise; the branch case uses company 2 to show that it
    // passes with the accounts of its head office.
    qint64 company = kMatriz;
    Values values = {};
    // Left empty, the case proves just that the row is saved without a message.
    Values storedAfter = {}; // columns of the saved row
    int plano = 0;
    QStringList prepare = {};
    // The default puts every focusing rule in force. One case empties the set, and the inactive
    // category 8, refused by rule 18 otherwise, is then saved.
    QSet<QString> focusable = kControls;
};

// Holds the accepting side of the limits and the values the checks fill in on their own. Several
// cases show when a rule does not apply: a return category that is already stored and unchanged is
// not looked up again, bank and account are not asked for outside the "CO" kind, and with
// reimbursement "N" its other fields may stay empty.
std::vector<Passing> passing() {
    // The derivations can be followed from input to stored value. ICMS group code 20 stores key 2,
    // no code stores null, and the unknown code 999 leaves the key 1 already there. The print form
    // is chosen by its description, so "Traseiro/PA/Dianteiro" stores "TP". A prefix of three
    // spaces counts as empty and becomes "RESSARCIMENTO /". Classification "1" or "0" stores no
    // API, whatever the row held before.
    return {
        {.name = "HeadOfficeRow"},
        {.name = "HeadOfficeRowWithUnifiedChart", .plano = 1},
        {.name = "BranchUsesHeadOfficeAccounts", .company = kFilial, .plano = 1},
        {.name = "EmptyTransferAccountWithUnifiedChart",
         .values = {{"EMPENHO_TRANSFERENCIA", Null}},
         .plano = 1},
        {.name = "EmptyFunruralAccountWithoutUnifiedChart",
         .values = {{"EMPENHO_FUNRURAL", Null}},
         .storedAfter = {{"EMPENHO_FUNRURAL", Null}}},
        {.name = "ReceivingPlaceOfFiveLetters", .values = {{"LOCAL_RECEBIMENTO_ANIMAIS", "Local"}}},
        {.name = "ReceivingPlaceOfFiveSpaces", .values = {{"LOCAL_RECEBIMENTO_ANIMAIS", "     "}}},
        {.name = "FourSummaries",
         .values = {{"EXIBIR_RESUMO_ABATE_DESTINO", 1},
                    {"EXIBIR_RESUMO_ABATE_SEXO", 1},
                    {"EXIBIR_RESUMO_ABATE_PESO", 1},
                    {"EXIBIR_RESUMO_ABATE_ESPECIE", 1},
                    {"EXIBIR_RESUMO_ABATE_CLASSIF", 0}}},
        {.name = "ZeroYield", .values = {{"RENDIMENTO_PADRAO_CARCACA", 0}}},
        {.name = "InactiveCategoryWhilePageNotShowing",
         .values = {{"CATEGORIA_A_PRAZO", 8}},
         .storedAfter = {{"CATEGORIA_A_PRAZO", 8}},
         .focusable = {}},
        {.name = "UnchangedReturnCategoryNotCheckedAgain",
         .values = {{"FUNCAO", "Gerente de Compras"}},
         .prepare = {"UPDATE KORVA_PEC.PARAMETROS SET CATEGORIA_DEVOLUCAO_SAIDA = 5 "
                     "WHERE CODIGO_EMPRESA = 1"}},
        {.name = "SenarMayEqualSocialSecurity",
         .values = {{"TIPO_IMPOSTO_SENAR", 11}},
         .storedAfter = {{"TIPO_IMPOSTO_SENAR", 11}}},
        // The total of the parts is summed by the database; read back it may carry binary
        // floating point noise (2.0 + 0.1 + 0.2), which must not count as a difference.
        {.name = "RateEqualsCompositionSummedByTheDatabase",
         .values = {{"FUNCAO", "Comprador"}},
         .prepare = {"UPDATE KORVA_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = 2.3, "
                     "FUNRURAL_PF_CONTRIBUICAO = 2.0, FUNRURAL_PF_GILRAL = 0.1, "
                     "FUNRURAL_PF_SENAR = 0.2 WHERE CODIGO_EMPRESA = 1"}},
        {.name = "BankNotNeededOutsideCollection",
         .values = {{"TIPO_ESPECIE_COBRANCA", "CA"},
                    {"CODIGO_BANCO", Null},
                    {"NUMERO_CONTA_CORRENTE", Null}}},
        {.name = "AgentNotNeededByTheCompany",
         .values = {{"CODIGO_REPRESENTANTE_RE", Null}},
         .storedAfter = {{"CODIGO_REPRESENTANTE_RE", Null}},
         .prepare = {"UPDATE KORVA_FIN.PARAMETROS SET NECESSITA_AGENTE = 0 "
                     "WHERE CODIGO_EMPRESA = 1"}},
        {.name = "NoReimbursementNeedsNothing",
         .values = {{"RESSARCIMENTO_AUTOMATICO", "N"},
                    {"CODIGO_EMPRESA_LOCAL", Null},
                    {"CODIGO_INDICE", Null},
                    {"DIAS_VENCIMENTO", 0}}},
        {.name = "NonNumericAccountNumberCountsAsGiven",
         .values = {{"TIPO_ESPECIE_COBRANCA", "CO"}, {"NUMERO_CONTA_CORRENTE", "12345-X"}}},
        // Derivations.
        {.name = "IcmsGroupKeyFromItsCode",
         .values = {{"CODIGO_GRUPO_ICMS", 20}},
         .storedAfter = {{"SEQUENCIAL_GRUPO_ICMS", 2}}},
        {.name = "IcmsGroupKeyClearedWithoutCode",
         .values = {{"CODIGO_GRUPO_ICMS", Null}},
         .storedAfter = {{"SEQUENCIAL_GRUPO_ICMS", Null}}},
        {.name = "IcmsGroupKeyKeptForUnknownCode",
         .values = {{"CODIGO_GRUPO_ICMS", 999}},
         .storedAfter = {{"SEQUENCIAL_GRUPO_ICMS", 1}}},
        {.name = "LabelPrintFormSingle",
         .values = {{"DESCRICAO_FORMA_IMPRESSAO_ETQ", "Única"}},
         .storedAfter = {{"FORMA_IMPRESSAO_ETIQUETA", "UN"}}},
        {.name = "LabelPrintFormHindFore",
         .values = {{"DESCRICAO_FORMA_IMPRESSAO_ETQ", "Traseiro/Dianteiro"}},
         .storedAfter = {{"FORMA_IMPRESSAO_ETIQUETA", "TD"}}},
        {.name = "LabelPrintFormHindPaFore",
         .values = {{"DESCRICAO_FORMA_IMPRESSAO_ETQ", "Traseiro/PA/Dianteiro"}},
         .storedAfter = {{"FORMA_IMPRESSAO_ETIQUETA", "TP"}}},
        {.name = "ClassificationVersionOneKeepsNoApi",
         .values = {{"UTILIZA_CLASS_AUTO_CARCACA", "1"}},
         .storedAfter = {{"ID_API_CLASS_AUTO_CARCACA", Null}}},
        {.name = "ClassificationDisabledKeepsNoApi",
         .values = {{"UTILIZA_CLASS_AUTO_CARCACA", "0"}},
         .storedAfter = {{"ID_API_CLASS_AUTO_CARCACA", Null}}},
        {.name = "ClassificationApiOfVersionTwo",
         .values = {{"ID_API_CLASS_AUTO_CARCACA", 2}},
         .storedAfter = {{"ID_API_CLASS_AUTO_CARCACA", 2}}},
        {.name = "ReimbursementPrefixFilledIn",
         .values = {{"PREFIXO_DOCUMENTO", "   "}},
         .storedAfter = {{"PREFIXO_DOCUMENTO", "RESSARCIMENTO /"}}},
    };
}

// Prints the case's name in reports, found by GoogleTest in the same way as the overload for
// Refusal.
void PrintTo(const Passing& c, std::ostream* os) {
    *os << c.name;
}

// Shares the fixture with the refusals, so both lists run against the same demo data and the same
// save.
class Passes : public ValidacaoDb, public ::testing::WithParamInterface<Passing> {};

TEST_P(Passes, SaveWithoutAMessage) {
    const Passing& c = GetParam();
    // As with the refusals, the stored data is changed before the row is read. The unchanged
    // return category depends on it: the inactive 5 must be the old value, not a new one.
    prepare(c.prepare);
    editor.plano = c.plano;
    // Replaces the full set from SetUp with the case's own, before the save asks which controls
    // can take the focus.
    editor.focusable = c.focusable;
    alter(c.company);
    set(c.values);

    // No exception is expected, so a refusal or a database error thrown from here ends the test as
    // a failure.
    save();

    // If a rule did speak, its text is printed, which tells which rule refused the row.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_FALSE(editor.applied.has_value());
    // Reads the table and not the edited row, so a derived value counts only if the statement
    // really wrote it. An expected Null passes when the column is stored empty.
    for (const auto& [column, value] : c.storedAfter)
        EXPECT_TRUE(sameValue(stored(c.company, column), value))
            << column << " stored " << stored(c.company, column).toString().toStdString();
}

// Works like the list of refusals: one test per case, named after it.
INSTANTIATE_TEST_SUITE_P(EdgeCases, Passes, ::testing::ValuesIn(passing()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The whole pass

TEST_F(ValidacaoDb, NewRecordWithItsDefaultsStopsAtTheFunruralComposition) {
    // Company 3 has no parameters row, so the row consists of the defaults and the key.
    insertNew(kSemParametros);
    EXPECT_THROW(save(), Abort);
    ASSERT_TRUE(editor.applied.has_value());
    // The defaults get past the rules before the rate check and stop where the individual rate
    // differs from the sum of its parts. If a default changes, this number shows how far a new row
    // now gets.
    EXPECT_EQ(editor.applied->rule, 29);
    EXPECT_EQ(messages.last().text,
              "Atenção! O Percetual do Funrural Pessoa Física esta diferente do Total de "
              "Percentual da Composição da Alíquota - Aba Faturamento - Funrural - Composição "
              "Alíquota");
    // The refused row stays open as an insert, so the user can correct it and save again.
    EXPECT_EQ(table.state(), db::DataSetState::Insert);
    EXPECT_TRUE(storedRow(kSemParametros).isEmpty());
}

TEST_F(ValidacaoDb, NewRecordWithUnifiedChartStopsAtTheFunruralAccount) {
    // The same new row that reached rule 29 above now stops at rule 11, because with 1 here its
    // Funrural account is checked as well.
    editor.plano = 1;
    insertNew(kSemParametros);
    EXPECT_THROW(save(), Abort);
    ASSERT_TRUE(editor.applied.has_value());
    EXPECT_EQ(editor.applied->rule, 11);
    // The beginning of the text is enough to tell the Funrural account from the other accounts the
    // rule checks, which have messages of their own.
    EXPECT_TRUE(messages.last().text.startsWith("Conta Contábil Funrural inválida"));
    EXPECT_TRUE(storedRow(kSemParametros).isEmpty());
}

// Completes the case of the unchanged category among the passing rows. There the inactive category
// 5 was already stored and is let through; in a new row it counts as a change and is refused.
TEST_F(ValidacaoDb, ReturnCategoryOfANewRowIsChecked) {
    insertNew(kSemParametros);
    set({{"CATEGORIA_DEVOLUCAO_SAIDA", 5}});
    EXPECT_THROW(save(), Abort);
    ASSERT_TRUE(editor.applied.has_value());
    EXPECT_EQ(editor.applied->rule, 10);
    EXPECT_TRUE(editor.applied->message.isEmpty()); // the routine spoke for itself
    // The one box comes from the lookup routine, so a failure without a message must not lead to a
    // second box.
    EXPECT_EQ(messages.texts(), QStringList{"Atenção! Esta categoria está desativada!"});
}

// The checks fill in columns as they go, and a later refusal does not take those values back. The
// row in the editor may therefore differ from what the user typed, while the table is untouched.
TEST_F(ValidacaoDb, DerivationsBeforeTheRefusingRuleStayInTheRow) {
    alter(kMatriz);
    set({{"DESCRICAO_FORMA_IMPRESSAO_ETQ", "Traseiro/Dianteiro"},
         {"PREFIXO_DOCUMENTO", Null},
         {"DIAS_VENCIMENTO", 0}});
    EXPECT_THROW(save(), Abort);
    ASSERT_TRUE(editor.applied.has_value());
    // The due day of 0 is what refuses here. The print form and the prefix were already derived by
    // then.
    EXPECT_EQ(editor.applied->rule, 34);
    EXPECT_EQ(table.fieldByName("FORMA_IMPRESSAO_ETIQUETA").asString(), "TD");
    EXPECT_EQ(table.fieldByName("PREFIXO_DOCUMENTO").asString(), "RESSARCIMENTO /");
    // The table still holds the old prefix, because the save was rolled back; the new one lives in
    // the edited row alone.
    EXPECT_TRUE(sameValue(stored(kMatriz, "PREFIXO_DOCUMENTO"), "RESSARC /"));
}

// Asks the checks directly, without a post, to look at a derived column that belongs to another
// table and is not part of what the save stores.
TEST_F(ValidacaoDb, ClassificationApiDescriptionComesFromTheApi) {
    alter(kMatriz);
    set({{"ID_API_CLASS_AUTO_CARCACA", 2}, {"DESC_API_CLASS_AUTO_CARCACA", Null}});
    // Wraps the table's current row in the interface the checks work on, so what they set lands in
    // the table's edited row and is read from there below.
    RegistroDataSet row(table);
    const auto failure = validation->firstFailure(row, editor);
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(table.fieldByName("DESC_API_CLASS_AUTO_CARCACA").asString(),
              "Rastreabilidade SISBOV");
}

// Fixes the place of the pending row's post by refusing first on one side of it and then on the
// other.
TEST_F(ValidacaoDb, PendingTfsaRowIsPostedAfterTheYieldAndBeforeTheDeadAnimals) {
    int posted = 0;
    // The counter is captured by reference, so it must live as long as the saves that may call
    // this hook.
    editor.tfsa = [&] { ++posted; };
    alter(kMatriz);
    set({{"RENDIMENTO_PADRAO_CARCACA", -1}});
    EXPECT_THROW(save(), Abort);
    // The yield of -1 was refused before the hook's turn, so nothing was posted.
    EXPECT_EQ(posted, 0);

    set({{"RENDIMENTO_PADRAO_CARCACA", 50}, {"QUALIDADE_MORTOS", Null}});
    // The first refusal left its box behind and the row in edit state. The boxes are cleared, and
    // the second save goes on with the same row.
    messages.clear();
    EXPECT_THROW(save(), Abort);
    // With the yield at 50 the checks reach the hook, which runs once, and then stop at the
    // missing quality. The pending row was thus handled before rule 26 looked at the data.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(editor.applied->rule, 26);
}

TEST_F(ValidacaoDb, FailingTfsaRowEndsTheSave) {
    // Stands for a pending row that refuses its own post. The exception comes from the hook and
    // not from a rule of this table.
    editor.tfsa = [] { throw Abort(); };
    alter(kMatriz);
    set({{"FUNCAO", "Outra"}});
    const auto before = storedRow(kMatriz);
    EXPECT_THROW(save(), Abort);
    // The abort passes through the checks unchanged: no failure is built from it and no second
    // message is shown, but the save is still undone.
    EXPECT_FALSE(editor.applied.has_value());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(table.state(), db::DataSetState::Edit);
    EXPECT_EQ(storedRow(kMatriz), before);
}

// firstFailure decides and applyFailure acts. Calling the first alone gives the verdict without a
// box, without moving the focus and without emptying the column.
TEST_F(ValidacaoDb, FirstFailureReportsWithoutShowingOrClearing) {
    alter(kMatriz);
    set({{"TIPO_IMPOSTO_GILRAT", 10}});
    RegistroDataSet row(table);
    const auto failure = validation->firstFailure(row, editor);
    ASSERT_TRUE(failure.has_value());
    // 10 is the demo row's Funrural tax type, so using it for GILRAT as well breaks the rule that
    // the two must differ.
    EXPECT_EQ(failure->rule, 31);
    EXPECT_EQ(failure->cleared, QStringList{"TIPO_IMPOSTO_GILRAT"});
    EXPECT_TRUE(messages.shown.isEmpty());
    // The failure names the column to clear, but the value is still there until the failure is
    // applied.
    EXPECT_EQ(table.fieldByName("TIPO_IMPOSTO_GILRAT").asInteger(), 10);
}

TEST_F(ValidacaoDb, BrowseScreenQueriesAreNamedChildrenOfTheScreen) {
    // findChild goes by object name and parent, so this holds only if the queries were created
    // with `owner` as parent and with these names.
    EXPECT_EQ(owner.findChild<db::Query*>("Q_Empenho"), consultas.Q_Empenho);
    EXPECT_EQ(owner.findChild<db::Query*>("Q_validaCategoriaAtiva"),
              consultas.Q_validaCategoriaAtiva);
    // The checks run on the same statement text as the browse screen; the next test relies on
    // being able to replace it.
    EXPECT_EQ(consultas.Q_Empenho->sql(), empenhoSql());
    EXPECT_EQ(consultas.Q_validaCategoriaAtiva->sql(), validaCategoriaAtivaSql());
}

TEST_F(ValidacaoDb, LookupFailureIsNotCaughtByTheChecks) {
    // The table in this text does not exist, but the parameters keep their names. Filling them in
    // still works, and the error comes when the query is opened.
    consultas.Q_Empenho->setSql({"SELECT E.CODIGO_EMPENHO FROM KORVA_GER.SEM_TABELA E",
                                 " WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO",
                                 "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Without this the accounting rule would not run its query and the broken statement would go
    // unnoticed.
    editor.plano = 1;
    alter(kMatriz);
    // A database error must reach the caller as itself. Turned into Abort, it would look like a
    // refusal the user had already been told about.
    EXPECT_THROW(save(), db::DatabaseError);
    EXPECT_FALSE(editor.applied.has_value());
    // The post did not complete, so the row is still being edited and the changes are not lost.
    EXPECT_EQ(table.state(), db::DataSetState::Edit);
}

// ---------------------------------------------------------------------------------------------
// The editor's settlement-occurrence check

struct Occurrence {
    double code;
    // When true, the routine must also stay silent, so the message of that case is empty and not
    // compared.
    bool accepted;
    const char* message;
};

// The routine is called without an editor or a row; the fixture is used for its open database and
// for the collected boxes.
class OcorrenciaAcerto : public ValidacaoDb, public ::testing::WithParamInterface<Occurrence> {};

TEST_P(OcorrenciaAcerto, AcceptsOnlyExistingDebitOccurrences) {
    const Occurrence& c = GetParam();
    // The routine both answers and speaks: it returns false and has already shown the reason.
    // Callers such as rule 10's counterpart for categories therefore add no text of their own.
    EXPECT_EQ(ValidarOcorrenciaAcerto(c.code), c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(messages.shown.isEmpty());
        // The checks below read the last box, and an accepted code shows none.
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().text, QString(c.message));
    EXPECT_TRUE(messages.last().hostBox);
    EXPECT_EQ(messages.last().caption, "Atenção");
    EXPECT_EQ(messages.last().kind, MsgKind::Warning);
}

// Code 0 counts as not given, 999 is not registered, 12 is registered as a credit and 10 is a
// debit, the one kind accepted. The order from "not given" to "wrong kind" matches the three
// messages, so each code gets past one more step than the one before.
INSTANTIATE_TEST_SUITE_P(
    Codes, OcorrenciaAcerto,
    ::testing::Values(Occurrence{0, false, "Ocorrência Acerto não informada!"},
                      Occurrence{999, false, "Ocorrência não cadastrada!"},
                      Occurrence{12, false,
                                 "Ocorrência não permitida! Informe apenas ocorrências do tipo "
                                 "Débito"},
                      Occurrence{10, true, ""}));

} // namespace
