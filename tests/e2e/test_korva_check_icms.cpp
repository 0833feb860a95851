// korva-check --icms over the host database of each engine: the demo items, items prepared to
// pass or fail given checks, every failure of an item, one group, groups with nothing to check,
// the company the account checks look at, the output formats, and a database left as it was.
#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "tests/e2e/KorvaCheckRun.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/TestDb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using korvacheck_test::Outcome;
using korvacheck_test::run;

const QString kDae =
    QStringLiteral("Para o Tipo Documento DAE o Código do DAE deve ser Informado! ");
const QString kSimplesAliquota =
    QStringLiteral("Informar o Alíquota referente a Aba Simples Nacional ! ");
const QString kDescontoIsento =
    QStringLiteral("É necessário informar a Aliquota de Desconto do Icms Isento na Aba Geral! ");
const QString kDifalDestino =
    QStringLiteral("O valor da Alíquota Interna Destino deve ser maior que o valor da Alíquota!");
const QString kIcmsInterno = QStringLiteral(
    "Atenção! O campo \"ICMS Interno do Destino\" do grupo \"Parâmetros Substituição "
    "Tributária\" da aba \"Geral\" deve ser informado.");
const QString kTituloStAntecipada = QStringLiteral(
    "Quando marcar o campo \"Gerar Título a Pagar\" na aba Substituição Tributária "
    "Antecipada, é necessário informar os campos: ICMS Interno do Destino e ICMS Sobre "
    "Operação! ");
const QString kContaInvalida = QStringLiteral(
    "Conta Contábil Crédito Presumido inválida, não pertencente á empresa ou não visível no "
    "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
const QString kTsvHeader =
    QStringLiteral("grupo\titem\tdestino\tcategoria\tnatureza\tsituacao\tregra\tmensagem\n");

// One line of the tab-separated report: the item's key and the outcome.
struct Line {
    QString group;
    QString item;
    QString rule; // empty for "ok"
    QString message;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << l.group.toStdString() << '/' << l.item.toStdString() << ' ' << l.rule.toStdString()
              << ' ' << l.message.toStdString();
}

std::vector<Line> tsvLines(const QString& out) {
    EXPECT_TRUE(out.startsWith(kTsvHeader)) << out.toStdString();
    std::vector<Line> result;
    for (const QString& line : out.mid(kTsvHeader.size()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split('\t');
        EXPECT_EQ(cells.size(), 8) << line.toStdString();
        result.push_back({cells.value(0), cells.value(1), cells.value(6), cells.value(7)});
    }
    return result;
}

class KorvaCheckIcms : public ::testing::Test {
protected:
    void SetUp() override {
        hostdb::registerSqliteServices();
        url = testdb::freshHostUrl();
        session = db::Connection::open(url);
    }
    // The demo item 7 asks for a payable of the anticipated substitution without its rates;
    // given them, every demo item saves.
    void everyItemSaves() { update(7, "ICMS_INTERNO_DESTINO = 17, ICMS_OPERACAO = 12"); }

    Outcome check(QStringList arguments) {
        arguments.prepend("--icms");
        arguments.prepend(url);
        arguments.prepend("--db");
        return run(arguments);
    }
    void update(qint64 item, const QString& assignments) {
        session->exec("UPDATE KORVA_VEN.ITEM_GRUPO_ICMS SET " + assignments +
                          " WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = :i",
                      {{"i", item}});
    }
    QString dump() {
        return testdb::dump(*session, {"KORVA_VEN.GRUPO_ICMS", "KORVA_VEN.ITEM_GRUPO_ICMS"});
    }

    QString url;
    std::unique_ptr<db::Connection> session;
};

// The demo items: item 7 is refused (the switch of the anticipated substitution is on in the
// demo configuration), the others save. Each line names the item as the database holds it, in
// group code order and, inside a group, in the group editor's order.
TEST_F(KorvaCheckIcms, DemoDatabase) {
    const Outcome r = check({});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString() << r.out.toStdString();
    EXPECT_EQ(r.err, "");
    static const QRegularExpression form(
        QStringLiteral("^ *(\\d+)  +(\\d+)  (\\S+) +(\\d+)  +([\\d.]+)  (\\d{3})  (ok|regra .*)$"));
    QStringList seen;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
        const auto m = form.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const QList<QVariantList> stored =
            session->select("SELECT G.CODIGO_GRUPO_ICMS, I.DESTINO, I.SEQUENCIAL_CATEGORIA_PEDIDO, "
                            "I.CODIGO_NATUREZA_OPERACAO, I.CODIGO_SITUACAO_TRIBUTARIA "
                            "FROM KORVA_VEN.ITEM_GRUPO_ICMS I INNER JOIN KORVA_VEN.GRUPO_ICMS G "
                            "ON G.SEQUENCIAL_GRUPO_ICMS = I.SEQUENCIAL_GRUPO_ICMS "
                            "WHERE I.SEQUENCIAL_ITEM_GRUPO_ICMS = :i",
                            {{"i", m.captured(2).toLongLong()}});
        ASSERT_EQ(stored.size(), 1) << line.toStdString();
        EXPECT_EQ(stored[0][0].toLongLong(), m.captured(1).toLongLong());
        EXPECT_EQ(stored[0][1].toString(), m.captured(3));
        EXPECT_EQ(stored[0][2].toLongLong(), m.captured(4).toLongLong());
        EXPECT_DOUBLE_EQ(stored[0][3].toDouble(), m.captured(5).toDouble());
        EXPECT_EQ(stored[0][4].toString(), m.captured(6));
        seen << m.captured(1) + "/" + m.captured(3) + " " + m.captured(7);
    }
    const QString refused = "regra 6: " + kTituloStAntecipada.trimmed();
    EXPECT_EQ(seen, (QStringList{"10/DE ok", "10/FE ok", "20/EX ok", "20/GO ok", "20/MT " + refused,
                                 "20/RJ ok", "20/SP ok", "30/DE ok"}));
}

// An item that saves and the same item changed to fail one check, check by check; the first
// refusal is the one reported.
TEST_F(KorvaCheckIcms, PassAndFailOneCheck) {
    struct Case {
        const char* what;
        qint64 item;
        const char* group;
        QString assignments; // empty: the demo item as it is
        QString rule;
        QString message;
    };
    const Case cases[] = {
        {"DAE document with its code", 7, "20", {}, {}, "ok"},
        {"DAE document without its code", 7, "20", "CODIGO_DAE = '  '", "10", kDae},
        {"Simples Nacional exception without its rate", 7, "20",
         "POSSUI_EXCEC_SIMPLES_NACIONAL = 1", "9", kSimplesAliquota},
        // A tax situation of kind 2 enables the discount box; one that reduces nothing leaves it
        // disabled, and the rate is then zeroed instead of asked for.
        {"exempt-ICMS discount ticked without its rate", 5, "20",
         "DESCONTA_ICMS_ISENTO = 1, ALIQUOTA_DESCONTO_ICMS_ISENTO = 0", "4", kDescontoIsento},
        {"exempt-ICMS discount of a situation without reduction",
         4,
         "20",
         "DESCONTA_ICMS_ISENTO = 1, ALIQUOTA_DESCONTO_ICMS_ISENTO = 0",
         {},
         "ok"},
        {"DIFAL: item rate above the destination's", 8, "20", "ALIQUOTA_INTERNA_DEST_DIFAL = 10",
         "8", kDifalDestino},
        {"DIFAL: equal effective rates", 8, "20", "ALIQUOTA_INTERNA_DEST_DIFAL = 12", {}, "ok"},
        {"tax substitution without the internal rate", 6, "30", "ICMS_INTERNO = 0", "12",
         kIcmsInterno},
        // An existing item's category is not checked again when it has not changed.
        {"category deactivated since", 6, "30", "SEQUENCIAL_CATEGORIA_PEDIDO = 5", {}, "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session = db::Connection::open(url = testdb::freshHostUrl());
        everyItemSaves();
        if (!c.assignments.isEmpty())
            update(c.item, c.assignments);
        const Outcome r = check({"--group", c.group, "--format", "tsv"});
        EXPECT_EQ(r.exitCode, c.rule.isEmpty() ? 0 : 1) << r.err.toStdString();
        const std::vector<Line> lines = tsvLines(r.out);
        const QString item = QString::number(c.item);
        const auto it =
            std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.item == item; });
        ASSERT_NE(it, lines.end()) << r.out.toStdString();
        EXPECT_EQ(*it, (Line{c.group, item, c.rule, c.message}));
        // The others of the group still pass.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const Line& l) { return l.message == "ok"; }),
                  qsizetype(lines.size()) - (c.rule.isEmpty() ? 0 : 1));
    }
}

// An item refused by two checks: the first only, or both with --all-rules.
TEST_F(KorvaCheckIcms, AllRulesListsEveryFailure) {
    everyItemSaves();
    update(7, "CODIGO_DAE = NULL, POSSUI_EXCEC_SIMPLES_NACIONAL = 1");
    Outcome r = check({"--group", "20", "--format", "tsv"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    std::vector<Line> lines = tsvLines(r.out);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.item == "7"; }), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{"20", "7", "9", kSimplesAliquota}),
              lines.end());

    r = check({"--group", "20", "--format", "tsv", "--all-rules"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    lines = tsvLines(r.out);
    std::vector<Line> item7;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(item7),
                 [](const Line& l) { return l.item == "7"; });
    EXPECT_EQ(item7,
              (std::vector<Line>{{"20", "7", "9", kSimplesAliquota}, {"20", "7", "10", kDae}}));
}

// One group: its items only, and the status of its items alone; a group that does not exist or
// has no items is an error of the request.
TEST_F(KorvaCheckIcms, OneGroup) {
    everyItemSaves();
    update(7, "CODIGO_DAE = NULL");
    Outcome r = check({"--group", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "30  6  DE  2  5.101  010  ok\n");

    r = check({"--group", "10", "--format", "tsv"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(tsvLines(r.out), (std::vector<Line>{{"10", "1", "", "ok"}, {"10", "2", "", "ok"}}));

    session->exec("INSERT INTO KORVA_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, "
                  "DESCRICAO) VALUES (40, 40, 'Sem itens')");
    struct Case {
        const char* group;
        QString message;
    };
    const Case cases[] = {
        {"99", "korva-check: o grupo de ICMS 99 não existe\n"},
        {"40", "korva-check: o grupo de ICMS 40 não tem itens\n"},
    };
    for (const Case& c : cases) {
        r = check({"--group", c.group});
        EXPECT_EQ(r.exitCode, 2) << c.group;
        EXPECT_EQ(r.out, "") << c.group;
        EXPECT_EQ(r.err, c.message);
    }
}

// The retention account is looked for among the accounts of the session's company and of the
// head office it is a branch of: company 1 (the default) and its branch 2 accept the head
// office's account, company 4 does not. A company that does not exist is an error of the
// request.
TEST_F(KorvaCheckIcms, CompanyOfTheAccountChecks) {
    update(6, "CONTA_CONTABIL_RETENCAO = 13"); // account 2130101 of company 1
    struct Case {
        QStringList company;
        Line expected;
    };
    const Case cases[] = {
        {{}, {"30", "6", "", "ok"}},
        {{"--company", "2"}, {"30", "6", "", "ok"}},
        {{"--company", "4"}, {"30", "6", "5", kContaInvalida}},
    };
    for (const Case& c : cases) {
        const Outcome r = check(QStringList{"--group", "30", "--format", "tsv"} + c.company);
        EXPECT_EQ(tsvLines(r.out), std::vector<Line>{c.expected})
            << c.company.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.expected.rule.isEmpty() ? 0 : 1);
    }

    const Outcome r = check({"--company", "999"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korva-check: a empresa 999 não existe\n");
}

// Each format, for an item that saves and one refused.
TEST_F(KorvaCheckIcms, OutputFormats) {
    everyItemSaves();
    update(7, "CODIGO_DAE = NULL");
    struct Case {
        const char* group;
        QStringList format;
        QString out;
    };
    const Case cases[] = {
        {"30", {}, "30  6  DE  2  5.101  010  ok\n"},
        {"30", {"--format", "text"}, "30  6  DE  2  5.101  010  ok\n"},
        {"20",
         {"--format", "text"},
         "20  5  EX  1  6.101  041  ok\n"
         "20  3  GO  1  5.101  020  ok\n"
         "20  7  MT  1  6.101  060  regra 10: " +
             kDae.trimmed() +
             "\n"
             "20  8  RJ  1  6.101  000  ok\n"
             "20  4  SP  1  6.101  000  ok\n"},
        {"30", {"--format", "tsv"}, kTsvHeader + "30\t6\tDE\t2\t5.101\t010\t\tok\n"},
        {"20",
         {"--format", "tsv"},
         kTsvHeader + "20\t5\tEX\t1\t6.101\t041\t\tok\n" + "20\t3\tGO\t1\t5.101\t020\t\tok\n" +
             "20\t7\tMT\t1\t6.101\t060\t10\t" + kDae + "\n" + "20\t8\tRJ\t1\t6.101\t000\t\tok\n" +
             "20\t4\tSP\t1\t6.101\t000\t\tok\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = check(QStringList{"--group", c.group} + c.format);
        EXPECT_EQ(r.out, c.out) << c.group << " " << c.format.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, QString(c.group) == "30" ? 0 : 1);
    }

    const Outcome r = check({"--group", "10", "--format", "json"});
    EXPECT_EQ(r.exitCode, 0);
    auto item = [](qint64 code, const char* destino, qint64 categoria, double natureza,
                   const char* situacao) {
        return QJsonObject{{"grupo", 10},          {"item", code},
                           {"destino", destino},   {"categoria", categoria},
                           {"natureza", natureza}, {"situacao", situacao},
                           {"ok", true},           {"falhas", QJsonArray()}};
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(document.array(),
              (QJsonArray{item(1, "DE", 3, 1.101, "051"), item(2, "FE", 3, 2.101, "000")}))
        << r.out.toStdString();

    const Outcome refused = check({"--group", "20", "--format", "json"});
    const QJsonArray items = QJsonDocument::fromJson(refused.out.toUtf8()).array();
    ASSERT_EQ(items.size(), 5) << refused.out.toStdString();
    EXPECT_EQ(items[2].toObject().value("item").toInt(), 7);
    EXPECT_FALSE(items[2].toObject().value("ok").toBool());
    EXPECT_EQ(items[2].toObject().value("falhas"),
              (QJsonArray{QJsonObject{{"regra", 10}, {"mensagem", kDae}}}));
}

// What the checks derive is never written: a destination with blanks (trimmed), a DAE code of a
// document that is not a DAE (cleared), a tax situation whose destination rate is filled in, a
// discount rate with the discount box disabled (zeroed), all checks of every item.
TEST_F(KorvaCheckIcms, LeavesTheDatabaseUnchanged) {
    everyItemSaves();
    update(4, "CODIGO_DAE = '999', ALIQUOTA_DESCONTO_ICMS_ISENTO = 5, DESCONTA_ICMS_ISENTO = 1");
    update(5, "CODIGO_SITUACAO_TRIBUTARIA = '015', ALIQUOTA = 3, ALIQUOTA_DESTINO = NULL");
    update(2, "DESTINO = ' FE '");
    update(7, "CODIGO_DAE = NULL");
    const QString before = dump();

    const Outcome r = check({"--all-rules", "--format", "tsv"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const std::vector<Line> lines = tsvLines(r.out);
    EXPECT_EQ(lines.size(), 8u) << r.out.toStdString();
    for (const Line& l : lines)
        EXPECT_EQ(l.message, l.item == "7" ? kDae : "ok") << l;

    EXPECT_EQ(dump(), before);
    EXPECT_EQ(session
                  ->scalar("SELECT CODIGO_DAE FROM KORVA_VEN.ITEM_GRUPO_ICMS "
                           "WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
                  .toString(),
              "999");
}

// Over 1 000 items, a run at a terminal shows how far it has come on standard error; without a
// terminal it shows nothing. The terminal is a pseudo-terminal of script(1).
TEST_F(KorvaCheckIcms, ProgressAtATerminal) {
    hostdb::LargeDataOptions options;
    options.companies = 1;
    options.itemsInOneGroup = 1200;
    hostdb::generateLarge(*session, options);
    const int items = session->scalar("SELECT COUNT(*) FROM KORVA_VEN.ITEM_GRUPO_ICMS").toInt();
    const QString done = QStringLiteral("korva-check: %1/%1 itens").arg(items);

    const Outcome quiet = check({"--format", "tsv"});
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(tsvLines(quiet.out).size(), size_t(items));

    const QString command =
        QStringList{KORVA_CHECK_EXE, "--db", url, "--icms", "--format", "tsv", ">/dev/null"}.join(
            ' ');
    QProcess terminal;
    terminal.start("script", {"-qec", command, "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(300000));
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    EXPECT_TRUE(shown.contains("\rkorva-check: 100/" + QString::number(items) + " itens"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(done)) << shown.toStdString();
}

} // namespace
