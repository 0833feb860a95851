// The checks an ICMS group item passes before its post, as a table of item rows and what each
// gives: the rule that refuses it (with its message, box, focus and page) or the values the
// rules derive, on the host database of each engine. Rows are held in memory and the item
// editor is the headless stand-in, so the table reads the rules alone.
#include "host/db/HostDatabase.h"
#include "icms/validation/ItemValidacao.h"
#include "platform/db/Errors.h"
#include "tests/icms/IcmsFixture.h"

#include <optional>

namespace {

using icms::validacao::Configuracao;
using icms::validacao::ItemEditorSemJanela;
using icms::validacao::ItemRowMap;
using ui::MsgKind;

// Decodes the bytes as UTF-8, so that accented texts such as "Situação" compare equal to the
// QString the rules produce. The parentheses matter at each call: u8("x") calls this function,
// while u8"x" without them is a C++ literal prefix.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// An item every rule lets through with the switches off.
QVariantMap validItem() {
    // Each case lays its own columns over these, so a change here moves many rows at once. The
    // "110 complete" row, for example, sets the situation and ICMS_INTERNO 17 and takes its rate
    // of 12 from here. Columns such as CODIGO_DAE, CONTA and the Simples Nacional values are left
    // out of the map, so a case that needs them has to add them.
    return {{"SEQUENCIAL_ITEM_GRUPO_ICMS", 900},
            {"SEQUENCIAL_GRUPO_ICMS", 2},
            {"DESTINO", "GO"},
            {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
            {"CODIGO_NATUREZA_OPERACAO", 5.101},
            {"CODIGO_SITUACAO_TRIBUTARIA", "000"},
            {"DESCRICAO_SITUACAO_TRIBUTARIA", "Tributada integralmente"},
            {"ALIQUOTA", 12},
            {"REDUCAO", 0},
            {"ALIQUOTA_DESCONTO_ICMS_ISENTO", 0},
            {"DESCONTA_ICMS_ISENTO", 0},
            {"ICMS_INTERNO_DESTINO", 0},
            {"ICMS_OPERACAO", 0},
            {"GERAR_TITULO_PAGAR_ICMSST_ANT", 0},
            {"GERAR_TITULO_PAGAR_RETENCAO", 0},
            {"ALIQUOTA_INTERNA_DEST_DIFAL", 0},
            {"ALIQ_INT_REDUCAO_DEST_DIFAL", 0},
            {"ALIQUOTA_FUNDO_POBREZA_DIFAL", 0},
            {"POSSUI_EXCEC_SIMPLES_NACIONAL", 0},
            {"TIPO_DOCUMENTO_ICMSST_ANTEC", "G"},
            {"ALIQUOTA_DESTINO", 0},
            {"ADREMICMSRET", 0},
            {"ICMS_INTERNO", 0}};
}

// The defaults describe a passing item, which is why a bare {} in the table means "no refusal".
// Rows fill the members by position and may stop early: {4, "..."} keeps the Error kind and
// expects no focus and no page.
struct Expected {
    int rule = 0; // 0: the item passes
    // An empty text means the message is not compared; the category rows use this, and a test of
    // their own checks those texts.
    const char* message = "";
    MsgKind kind = MsgKind::Error;
    // Unlike the message, an empty field or page is still compared: it demands that no box took
    // the focus and no page was shown.
    const char* field = "";
    const char* page = "";
};

// The table fills this aggregate by position, so a new member belongs at the end, with a default;
// put in the middle it would shift the values of the existing rows. For the same reason a row that
// needs config first spells out after, inserting and old, usually as {}, true, {}.
struct Case {
    const char* name;
    // Columns that replace or extend those of validItem().
    QVariantMap values;
    Expected expected;
    QVariantMap after = {}; // values the rules leave in the row
    bool inserting = true;
    // Holds just the columns whose stored value differs from the new one; the test fills in the
    // rest from the new values. This is how a category changed from 1 to 5 is told from one that
    // was 5 all along.
    QVariantMap old = {};
    Configuracao config = {};
    // State of the discount check box in the editor, kept apart from the row's
    // DESCONTA_ICMS_ISENTO column. The box counts as on when it is both enabled and checked: the
    // row with false and true here expects the rate of 5 and the flag of 1 to be zeroed.
    bool descontoEnabled = false;
    bool descontoChecked = false;
};

// The third switch turns on the checks of rule 6. With it off, an internal rate of 12 without an
// operation rate passes; with it on, the same values are refused.
const Configuracao kStAntecipado{0, 0, 1};
// The second switch turns on the presumed credit checks of rule 7.
const Configuracao kCreditoPresumido{0, 1, 0};

// The texts are compared character for character, including the space before the exclamation mark
// and the one at the end. Adjacent literals are joined with nothing between them, so the space at
// each break has to stay inside the quotes.
const char* const kStPreencher = "Na aba Substituição Tributária Antecipada, se o campo \"ICMS "
                                 "Interno do Destino\" estiver preenchido, o campo \"ICMS Sobre "
                                 "Operação\" também deverá conter valor ! ";
// Expected for 101 and for -1. Both fields at 0 still pass while the payable flag is 0, and 100 is
// accepted as the upper end.
const char* const kStFaixa = "Os Campos ICMS Interno do Destino e ICMS Sobre Operação da aba "
                             "Substituição Tributária Antecipada , devem ser preenchidos com valor "
                             "entre 1 e 100! ";
// The payable flag is what makes two zero rates a refusal: the same zeros pass when
// GERAR_TITULO_PAGAR_ICMSST_ANT is 0.
const char* const kStTitulo = "Quando marcar o campo \"Gerar Título a Pagar\" na aba Substituição "
                              "Tributária Antecipada, é necessário informar os campos: ICMS "
                              "Interno do Destino e ICMS Sobre Operação! ";
// The rates are compared after their reductions. An item at 20 reduced by 50 percent counts as 10
// and passes against a destination of 10; a destination of 18 reduced by 50 percent counts as 9
// and is refused against an item at 12.
const char* const kDifalMaior =
    "O valor da Alíquota Interna Destino deve ser maior que o valor da Alíquota!";

// Builds the rows in rule order, with the rule number in the comment above each group. The names
// and messages are pointers to string literals, which outlive this function; text built at run
// time could not be stored in them.
std::vector<Case> cases() {
    const char* sn[] = {"ALIQUOTA_SIMPLES_NACIONAL", "REDUCAO_SIMPLES_NACIONAL",
                        "OBSERVACAO_SIMPLES_NACIONAL", "RETENCAO_SIMPLES_NACIONAL",
                        "PRESUMIDO_SIMPLES_NACIONAL"};
    // Starts from the flag that turns the Simples Nacional checks on, then gives each of the five
    // columns a value, so that the complete row passes and a variant can take out one column at a
    // time.
    QVariantMap simplesCompleto{{"POSSUI_EXCEC_SIMPLES_NACIONAL", 1}};
    for (const char* c : sn)
        simplesCompleto.insert(c, 1);
    // The copy differs from the complete map in one null column, so the refusal can come from the
    // presumed credit alone.
    QVariantMap simplesSemPresumido = simplesCompleto;
    simplesSemPresumido.insert("PRESUMIDO_SIMPLES_NACIONAL", QVariant());

    // A row should break just the rule it is about, because the first failing rule hides the later
    // ones. The last row breaks two on purpose: it has no situation description (rule 2) and a 010
    // item with rate 0 (rule 12), and it expects rule 2.
    return {
        {"a valid item passes", {}, {}},
        // 1. order category
        {"new item with an inactive category",
         {{"SEQUENCIAL_CATEGORIA_PEDIDO", 5}},
         {1, "", MsgKind::Error, "DBEdit1"}},
        {"new item with an unknown category",
         {{"SEQUENCIAL_CATEGORIA_PEDIDO", 99}},
         {1, "", MsgKind::Error, "DBEdit1"}},
        {"unchanged category of an existing item, since deactivated",
         {{"SEQUENCIAL_CATEGORIA_PEDIDO", 5}, {"ALIQUOTA", 7}},
         {},
         {},
         false,
         {{"SEQUENCIAL_CATEGORIA_PEDIDO", 5}}},
        {"existing item changed to an inactive category",
         {{"SEQUENCIAL_CATEGORIA_PEDIDO", 5}},
         {1, "", MsgKind::Error, "DBEdit1"},
         {},
         false,
         {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}}},
        {"category 0 passes", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 0}}, {}},
        // 2. tax situation
        {"no tax situation description",
         {{"DESCRICAO_SITUACAO_TRIBUTARIA", QVariant()}},
         {2, "É necessário informar a Situação Tributária do ICMS", MsgKind::Error, "DBEdit3"}},
        // 4. exempt-ICMS discount
        {"discount checked without its rate",
         {},
         {4, "É necessário informar a Aliquota de Desconto do Icms Isento na Aba Geral! "},
         {},
         true,
         {},
         {},
         true,
         true},
        {"discount box off with a rate: both zeroed",
         {{"ALIQUOTA_DESCONTO_ICMS_ISENTO", 5}, {"DESCONTA_ICMS_ISENTO", 1}},
         {},
         {{"ALIQUOTA_DESCONTO_ICMS_ISENTO", 0}, {"DESCONTA_ICMS_ISENTO", 0}},
         true,
         {},
         {},
         false,
         true},
        {"discount checked with its rate",
         {{"ALIQUOTA_DESCONTO_ICMS_ISENTO", 5}},
         {},
         {{"ALIQUOTA_DESCONTO_ICMS_ISENTO", 5}},
         true,
         {},
         {},
         true,
         true},
        // 6. anticipated substitution
        {"ST: internal 12 without operation",
         {{"ICMS_INTERNO_DESTINO", 12}},
         {6, kStPreencher},
         {},
         true,
         {},
         kStAntecipado},
        {"ST off: internal 12 without operation passes", {{"ICMS_INTERNO_DESTINO", 12}}, {}},
        {"ST: both 0 pass", {}, {}, {}, true, {}, kStAntecipado},
        {"ST: internal above 100",
         {{"ICMS_INTERNO_DESTINO", 101}, {"ICMS_OPERACAO", 12}},
         {6, kStFaixa},
         {},
         true,
         {},
         kStAntecipado},
        {"ST: operation below 0",
         {{"ICMS_OPERACAO", -1}},
         {6, kStFaixa},
         {},
         true,
         {},
         kStAntecipado},
        {"ST: 100 and 100 pass",
         {{"ICMS_INTERNO_DESTINO", 100}, {"ICMS_OPERACAO", 100}},
         {},
         {},
         true,
         {},
         kStAntecipado},
        {"ST: payable with both 0",
         {{"GERAR_TITULO_PAGAR_ICMSST_ANT", 1}},
         {6, kStTitulo},
         {},
         true,
         {},
         kStAntecipado},
        // 7. presumed-credit payable
        {"retention payable without its data",
         {{"GERAR_TITULO_PAGAR_RETENCAO", 1}},
         {7, "Quando marcar o campo \"Gerar Título a Pagar\" na aba Crédito Presumido, é "
             "necessário informar os campos: Alíquota Retenção, Empresa Local, Espécie, "
             "Fornecedor e Conta Contábil! "},
         {},
         true,
         {},
         kCreditoPresumido},
        // 8. DIFAL
        {"DIFAL: destination 0 skips every check",
         {{"ALIQUOTA", 30}, {"ALIQ_INT_REDUCAO_DEST_DIFAL", 500}},
         {}},
        {"DIFAL: destination null skips every check",
         {{"ALIQUOTA_INTERNA_DEST_DIFAL", QVariant()}, {"ALIQUOTA_FUNDO_POBREZA_DIFAL", -5}},
         {}},
        {"DIFAL: destination 100.01",
         {{"ALIQUOTA_INTERNA_DEST_DIFAL", 100.01}},
         {8, "O valor do campo alíquota interna destino deve ser entre 0 e 100!",
          MsgKind::Information, "edtAliquotaInternaDestino"}},
        {"DIFAL: destination reduction above 100",
         {{"ALIQUOTA_INTERNA_DEST_DIFAL", 17}, {"ALIQ_INT_REDUCAO_DEST_DIFAL", 100.5}},
         {8, "O valor do campo alíquota interna redução destino deve ser entre 0 e 100!",
          MsgKind::Information, "edtAliquotaInternaReducaoDestino"}},
        {"DIFAL: poverty fund below 0",
         {{"ALIQUOTA_INTERNA_DEST_DIFAL", 17}, {"ALIQUOTA_FUNDO_POBREZA_DIFAL", -1}},
         {8, "O valor do campo alíquota fundo pobreza deve ser entre 0 e 100!",
          MsgKind::Information, "edtAliquotaFundoPobreza"}},
        {"DIFAL: item rate above the destination's",
         {{"ALIQUOTA", 18}, {"ALIQUOTA_INTERNA_DEST_DIFAL", 17}},
         {8, kDifalMaior, MsgKind::Information, "edtAliquotaInternaDestino"}},
        {"DIFAL: equal effective rates pass",
         {{"ALIQUOTA", 20}, {"REDUCAO", 50}, {"ALIQUOTA_INTERNA_DEST_DIFAL", 10}},
         {}},
        {"DIFAL: reduced destination below the item",
         {{"ALIQUOTA", 12},
          {"ALIQUOTA_INTERNA_DEST_DIFAL", 18},
          {"ALIQ_INT_REDUCAO_DEST_DIFAL", 50}},
         {8, kDifalMaior, MsgKind::Information, "edtAliquotaInternaDestino"}},
        // 9. Simples Nacional
        {"Simples Nacional without its rate",
         {{"POSSUI_EXCEC_SIMPLES_NACIONAL", 1}},
         {9, "Informar o Alíquota referente a Aba Simples Nacional ! ", MsgKind::Error,
          "edtAliquotaSimplesNacional"}},
        {"Simples Nacional without its presumed credit",
         simplesSemPresumido,
         {9, "Informar o Crédito Presumido referente a Aba Simples Nacional ! ", MsgKind::Error,
          "edtPresumidoSimplesNacional"}},
        {"Simples Nacional complete", simplesCompleto, {}},
        // 10. DAE code
        {"DAE without its code",
         {{"TIPO_DOCUMENTO_ICMSST_ANTEC", "D"}, {"CODIGO_DAE", "  "}},
         {10, "Para o Tipo Documento DAE o Código do DAE deve ser Informado! ", MsgKind::Error,
          "DBEdit_CODIGO_DAE", "TabSheet2"}},
        {"GNRE clears a DAE code", {{"CODIGO_DAE", "1234"}}, {}, {{"CODIGO_DAE", QVariant()}}},
        // 11. destination
        {"destination trimmed", {{"DESTINO", " GO "}}, {}, {{"DESTINO", "GO"}}},
        // 12. by tax situation
        {"002 without the ad rem value",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "002"}, {"ALIQUOTA", 0}},
         {12, "Atenção! O campo \"Valor ad rem ICMS\" deve ser informado."}},
        {"053 with a null ad rem value",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "053"}, {"ALIQUOTA", QVariant()}},
         {12, "Atenção! O campo \"Valor ad rem ICMS\" deve ser informado."}},
        {"015 without destination percentage gets 0.3333",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "015"}, {"ALIQUOTA", 1.0635}, {"ALIQUOTA_DESTINO", 0}},
         {},
         {{"ALIQUOTA_DESTINO", 0.3333}}},
        {"015 keeps a destination percentage",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "015"}, {"ALIQUOTA", 1.0635}, {"ALIQUOTA_DESTINO", 0.5}},
         {},
         {{"ALIQUOTA_DESTINO", 0.5}}},
        {"061 without the retained ad rem rate",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "061"}, {"ADREMICMSRET", QVariant()}},
         {12,
          "Atenção! O campo \"Alíquota ad rem ICMS Retido anteriormente\" deve ser informado."}},
        {"010 with rate 18 and no internal rate",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "010"}, {"ALIQUOTA", 18}},
         {12, "Atenção! O campo \"ICMS Interno do Destino\" do grupo \"Parâmetros Substituição "
              "Tributária\" da aba \"Geral\" deve ser informado."}},
        {"010 with rate 0",
         {{"CODIGO_SITUACAO_TRIBUTARIA", "010"}, {"ALIQUOTA", 0}},
         {12, "Atenção! O campo \"Aliquota\" deve ser informado."}},
        {"110 complete", {{"CODIGO_SITUACAO_TRIBUTARIA", "110"}, {"ICMS_INTERNO", 17}}, {}},
        // order
        {"the first rule that fails speaks",
         {{"DESCRICAO_SITUACAO_TRIBUTARIA", QVariant()},
          {"CODIGO_SITUACAO_TRIBUTARIA", "010"},
          {"ALIQUOTA", 0}},
         {2, "É necessário informar a Situação Tributária do ICMS", MsgKind::Error, "DBEdit3"}},
    };
}

// IcmsDb brings the database and the recorded messages, and WithParamInterface adds GetParam().
// Keeping them apart lets the TEST_F cases below use IcmsDb without a parameter.
class ItemValidacao : public IcmsDb, public ::testing::WithParamInterface<Case> {};

// Merges the case into a valid item, runs the full validation for its visible effects, then asks
// for the failing rule by number, and last compares the values left in the row. The value check
// runs for refused rows too.
TEST_P(ItemValidacao, RowGivesItsRefusalOrItsDerivedValues) {
    const Case& c = GetParam();
    QVariantMap values = validItem();
    // insert() replaces the value of a key that is already there, so the case wins over the base
    // item.
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
        values.insert(it.key(), it.value());
    // Taken after the merge, so that a case with no old values describes an item whose columns
    // have not changed. Copied from validItem() instead, the "unchanged category" row would look
    // like a change to 5.
    QVariantMap old = values;
    for (auto it = c.old.cbegin(); it != c.old.cend(); ++it)
        old.insert(it.key(), it.value());
    ItemRowMap row(values, c.inserting, old);
    ItemEditorSemJanela editor;
    editor.descontaEnabled = c.descontoEnabled;
    editor.descontaChecked = c.descontoChecked;
    // Holds each box name that the table expects in field, so a row that expects the focus
    // elsewhere needs its box added here.
    editor.focusable = {"DBEdit1",
                        "DBEdit3",
                        "edtAliquotaInternaDestino",
                        "edtAliquotaInternaReducaoDestino",
                        "edtAliquotaFundoPobreza",
                        "edtAliquotaSimplesNacional",
                        "edtPresumidoSimplesNacional",
                        "DBEdit_CODIGO_DAE"};

    bool aborted = false;
    // Abort is the one exception that stands for a refusal. Anything else, such as a database
    // error, leaves the test body and fails the test.
    try {
        icms::validacao::validaItem(row, editor, c.config);
    } catch (const Abort&) {
        aborted = true;
    }
    // Abort as caught here gives no rule number, so the rules are asked again. This second pass
    // sees the row as validaItem left it, so for a passing case it also shows that the derived
    // values are accepted, such as the 0.3333 filled in for situation 015.
    const std::optional<icms::validacao::Failure> failure =
        icms::validacao::firstFailure(row, editor, c.config);

    if (c.expected.rule == 0) {
        EXPECT_FALSE(aborted);
        // The text after << is evaluated when the expectation fails, that is when failure holds a
        // value, so reading failure->rule there is valid.
        EXPECT_FALSE(failure.has_value()) << "rule " << failure->rule;
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    } else {
        EXPECT_TRUE(aborted);
        // ASSERT leaves the test at once, which is needed because the next line reads through the
        // optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->rule, c.expected.rule);
        // For a row without a field, u8("") equals both an empty and a null QString, so a focus
        // that was never set matches.
        EXPECT_EQ(editor.focused, u8(c.expected.field));
        EXPECT_EQ(editor.pagesShown.join(','), u8(c.expected.page));
        // Tests the first character: an empty literal starts with the terminator, and the text and
        // kind are then skipped.
        if (*c.expected.message) {
            ASSERT_FALSE(messages.shown.isEmpty());
            // The earliest box is the one compared; any shown after it are ignored here.
            EXPECT_EQ(messages.shown.first().text, u8(c.expected.message));
            EXPECT_EQ(messages.shown.first().kind, c.expected.kind);
        }
    }
    // The type of the expected value picks the comparison: null must be null, a string is compared
    // as text, and anything else as a double. That lets an expected int 0 match a column stored as
    // 0.0.
    for (auto it = c.after.cbegin(); it != c.after.cend(); ++it) {
        const QVariant v = row.value(it.key());
        if (it.value().isNull())
            EXPECT_TRUE(v.isNull()) << it.key().toStdString();
        else if (it.value().typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), it.value().toString()) << it.key().toStdString();
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), it.value().toDouble()) << it.key().toStdString();
    }
}

// Each case becomes a test of its own, so one failing row does not stop the others. The last
// argument turns the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Regras, ItemValidacao, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             // GoogleTest accepts ASCII letters, digits and underscores in a name,
                             // and isLetterOrNumber() alone would let accented letters through.
                             // "ST: both 0 pass" becomes "ST__both_0_pass". Names must stay
                             // distinct after this step, since GoogleTest refuses duplicates.
                             for (QChar& ch : name)
                                 if (!ch.isLetterOrNumber() || ch.unicode() > 127)
                                     ch = '_';
                             return name.toStdString();
                         });

// The category rule tells why itself, in the host's box.
TEST_F(IcmsDb, CategoryRuleUsesTheHostBoxWithItsOwnTexts) {
    // Category 5 exists but is inactive and 99 does not exist. The table expects rule 1 for both,
    // and the two texts checked here tell them apart.
    QVariantMap values = validItem();
    values.insert("SEQUENCIAL_CATEGORIA_PEDIDO", 5);
    ItemRowMap inactive(values, true);
    ItemEditorSemJanela editor;
    EXPECT_THROW(icms::validacao::validaItem(inactive, editor, {}), Abort);
    // Exactly one box: the rule has already spoken, so the refusal must not add a second, general
    // message.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().text, u8("Atenção! Esta categoria está desativada!"));
    EXPECT_TRUE(messages.last().hostBox);
    values.insert("SEQUENCIAL_CATEGORIA_PEDIDO", 99);
    ItemRowMap unknown(values, true);
    EXPECT_THROW(icms::validacao::validaItem(unknown, editor, {}), Abort);
    // The box of the first refusal is still in the list, so the second one is read from the end.
    EXPECT_EQ(messages.last().text, u8("Categoria não cadastrada!"));
}

// The retention account of the presumed credit, with the unified chart of accounts on: the
// account's cost object is filled in when it has exactly one, required when it has several,
// and must be one linked to the account; the account must be a visible leaf of the company.
TEST_F(IcmsDb, PresumedCreditAccountResolvesAndChecksItsCostObject) {
    // Three active cost objects: 801 will be linked to one account, 802 and 803 to another, which
    // gives the "exactly one" and the "several" cases.
    exec("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
         "(801, 'Objeto Unico', 1)");
    exec("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
         "(802, 'Objeto A', 1)");
    exec("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
         "(803, 'Objeto B', 1)");
    // Adds an account that is active and visible to the financial module; callers vary the key,
    // the account number, the company and the cost centre flag. The number (9990001) is what the
    // item carries in CONTA, while the key (9001) is what the rules have to store.
    const auto account = [&](int code, qint64 conta, int company, int costCentre) {
        exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
             "DESCRICAO, ATIVA, VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES "
             "(:c, :e, :n, 'Conta teste', 1, 1, :p)",
             {{"c", code}, {"e", company}, {"n", conta}, {"p", costCentre}});
    };
    account(9001, 9990001, 1, 1);
    exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (9001, 801)");
    account(9002, 9990002, 1, 1);
    exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (9002, 802)");
    exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (9002, 803)");
    account(9003, 9990003, 4, 0); // another company's

    // Adds the first switch, the unified chart of accounts, to the presumed credit switch that
    // kCreditoPresumido sets by itself.
    const Configuracao config{1, 1, 0};
    ItemEditorSemJanela editor;
    // Validates a fresh item with the given columns and hands the row back, so that the values can
    // be read after a refusal as well. The messages are cleared first, so each check sees those of
    // its own run.
    const auto run = [&](const QVariantMap& extra) {
        QVariantMap values = validItem();
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            values.insert(it.key(), it.value());
        auto row = std::make_unique<ItemRowMap>(values, true);
        messages.clear();
        // The refusal itself is not reported to the caller; the checks below recognise it by the
        // message list, which is empty when the item passes.
        try {
            icms::validacao::validaItem(*row, editor, config);
        } catch (const Abort&) {
        }
        return row;
    };

    // The account number resolves to key 9001, and its single link supplies both the cost object
    // and its name, none of which the item gave.
    auto row = run({{"CONTA", 9990001}});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(row->asInteger("CONTA_CONTABIL_RETENCAO"), 9001);
    EXPECT_EQ(row->asInteger("OBJETO_CUSTO_RETENCAO"), 801);
    EXPECT_EQ(row->asString("NOME_OBJ_CUSTO"), "Objeto Unico");

    // With 802 and 803 both linked there is no single object to fill in, so the user has to
    // choose.
    run({{"CONTA", 9990002}});
    EXPECT_EQ(
        messages.texts(),
        QStringList{u8("É necessário informar o Objeto de Custo na Aba Crédito Presumido! ")});
    // Object 801 exists and is active, but it is linked to account 9001 and not to 9002, so being
    // a valid cost object is not enough.
    run({{"CONTA", 9990002}, {"OBJETO_CUSTO_RETENCAO", 801}});
    EXPECT_EQ(messages.texts(),
              QStringList{u8("Objeto de Custo Crédito Presumido não permitido para esta Conta "
                             "Contábil! Verificar Tabela de Rateio! ")});
    row = run({{"CONTA", 9990002}, {"OBJETO_CUSTO_RETENCAO", 803}});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(row->asInteger("CONTA_CONTABIL_RETENCAO"), 9002);

    // A branch (company 2) uses its head office's accounts.
    hostdb::setSessionCompany(*conn, 2);
    // Account 9001 was added for company 1, so finding it while the session is in company 2 shows
    // that the lookup goes through the head office.
    row = run({{"CONTA", 9990001}});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(row->asInteger("OBJETO_CUSTO_RETENCAO"), 801);
    // Must come before the next check, which is about an account of company 4 seen from company 1.
    hostdb::setSessionCompany(*conn, 1);

    // Company 4's account is not company 1's: no account row is found, the cost object is
    // cleared and the account is refused.
    row = run({{"CONTA", 9990003}, {"OBJETO_CUSTO_RETENCAO", 801}});
    EXPECT_EQ(messages.texts(),
              QStringList{u8("Conta Contábil Crédito Presumido inválida, não pertencente á "
                             "empresa ou não visível no Módulo Financeiro! É necessário "
                             "configurá-la no cadastro de Plano de Contas! ")});
    // The 801 handed in must not survive the refusal, or the row would keep a cost object without
    // an account.
    EXPECT_TRUE(row->isNull("OBJETO_CUSTO_RETENCAO"));
    EXPECT_EQ(row->asInteger("CONTA_CONTABIL_RETENCAO"), 0);
}

// The retention species is derived from the code the view shows.
TEST_F(IcmsDb, RetentionSpeciesComesFromItsCode) {
    // Takes a code from the table itself, so the test depends on no particular species. MIN over
    // an empty table gives null, which the next line turns into a clear failure.
    const QVariant species = scalar("SELECT MIN(CODIGO_ESPECIE) FROM KORVA_FIN.ESPECIE_TITULO");
    ASSERT_FALSE(species.isNull());
    // Reads the expected key straight from the table, apart from the rules under test.
    const QVariant key = scalar("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KORVA_FIN.ESPECIE_TITULO "
                                "WHERE CODIGO_ESPECIE = :c",
                                {{"c", species}});
    QVariantMap values = validItem();
    // The item carries the code alone; ESPECIE_RETENCAO is absent from the base values, so a key
    // found there afterwards was put there by the rules.
    values.insert("CODIGO_ESPECIE", species);
    ItemRowMap row(values, true);
    ItemEditorSemJanela editor;
    // Called without a catch, since this item must pass: an Abort would leave the test body and
    // fail it. The default configuration shows that the species is derived without the presumed
    // credit switch.
    icms::validacao::validaItem(row, editor, {});
    EXPECT_EQ(row.asInteger("ESPECIE_RETENCAO"), key.toLongLong());
}

} // namespace
