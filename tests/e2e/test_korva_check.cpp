// korva-check over the host database of each engine: the demo rows, rows prepared to fail one or
// several rules, one company, a company without a row, the output formats, the arguments it
// refuses, and a database left exactly as it was.
#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "tests/e2e/KorvaCheckRun.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korvacheck_test::Outcome;
using korvacheck_test::run;

const QString kLocalCurto = QStringLiteral(
    "Atenção! O Local Recebimento de Animais - Aba Abate / Escala - não poder ser menor que 5 "
    "caracteres.");
const QString kRendimento = QStringLiteral("ATENÇÃO! O Redinmento Padrão da Carcaça deverá ser "
                                           "maior que 0 (Zero). Por favor verique.");
const QString kFunruralNaoEntrada =
    QStringLiteral("Tipo Imposto Funrural/Descontos não é do tipo entrada !");
const QString kApiObrigatoria =
    QStringLiteral("Atenção! É obrigatório informar a Api de Classificação Automatizada de "
                   "Carcaças. Por favor verifique!");
const QString kSenarNaoEntrada = QStringLiteral("Tipo Imposto SENAR não é do tipo entrada !");
// Rule 16 breaks its text over lines.
const QString kFormaEtiqueta = QStringLiteral(
    "O campo \"Forma de Impressão Etiqueta\" deve conter algum dos seguintes valores:\r-> "
    "Única\r\n-> Traseiro/Dianteiro\r-> Traseiro/PA/Dianteiro");

// One line of the tab-separated report.
struct Line {
    qint64 company;
    QString name;
    QString rule; // empty for "ok"
    QString message;
    bool operator==(const Line&) const = default;
};

std::vector<Line> tsvLines(const QString& out) {
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.value(0), "empresa\tnome\tregra\tmensagem");
    std::vector<Line> result;
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split('\t');
        EXPECT_EQ(cells.size(), 4) << line.toStdString();
        result.push_back(
            {cells.value(0).toLongLong(), cells.value(1), cells.value(2), cells.value(3)});
    }
    return result;
}

std::vector<int> rulesOf(const std::vector<Line>& lines) {
    std::vector<int> rules;
    for (const Line& l : lines)
        rules.push_back(l.rule.toInt());
    return rules;
}

class KorvaCheck : public ::testing::Test {
protected:
    void SetUp() override {
        hostdb::registerSqliteServices();
        url = testdb::freshHostUrl();
        session = db::Connection::open(url);
    }

    Outcome check(QStringList arguments) {
        arguments.prepend(url);
        arguments.prepend("--db");
        return run(arguments);
    }
    void update(qint64 company, const QString& assignments) {
        session->exec("UPDATE KORVA_PEC.PARAMETROS SET " + assignments +
                          " WHERE CODIGO_EMPRESA = :c",
                      {{"c", company}});
    }
    QString name(qint64 company) {
        return session
            ->scalar("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c",
                     {{"c", company}})
            .toString();
    }
    QList<QVariantList> storedParameters() {
        return session->select("SELECT * FROM KORVA_PEC.PARAMETROS ORDER BY CODIGO_EMPRESA");
    }

    QString url;
    std::unique_ptr<db::Connection> session;
};

// The demo database: the head office and its branch save, company 4 is refused by rule 9; the
// row of a company that no longer exists is not listed (the screen does not list it either).
TEST_F(KorvaCheck, DemoDatabase) {
    const Outcome r = check({});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    static const QRegularExpression form(QStringLiteral("^ *(\\d+)  (.*\\S) +(ok|regra .*)$"));
    QMap<qint64, QString> outcome;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
        const auto m = form.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(2), name(m.captured(1).toLongLong()));
        outcome.insert(m.captured(1).toLongLong(), m.captured(3));
    }
    const QMap<qint64, QString> expected{{1, "ok"}, {2, "ok"}, {4, "regra 9: " + kLocalCurto}};
    EXPECT_EQ(outcome, expected) << r.out.toStdString();
}

// A row refused by two independent rules: the first only, or both with --all-rules.
TEST_F(KorvaCheck, AllRulesListsEveryFailure) {
    update(1, "LOCAL_RECEBIMENTO_ANIMAIS = 'abc', RENDIMENTO_PADRAO_CARCACA = -1");
    const QString n = name(1);

    Outcome r = check({"--company", "1", "--format", "tsv"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(tsvLines(r.out), (std::vector<Line>{{1, n, "9", kLocalCurto}}));

    r = check({"--company", "1", "--format", "tsv", "--all-rules"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(tsvLines(r.out),
              (std::vector<Line>{{1, n, "9", kLocalCurto}, {1, n, "24", kRendimento}}));
}

// A failure that clears a column ends the row where a later rule would read that column; until
// then the other failures are listed.
TEST_F(KorvaCheck, AllRulesStopsWhereARuleDependsOnAnEarlierFailure) {
    // Rule 24 and rule 33 fail on their own.
    update(1, "RENDIMENTO_PADRAO_CARCACA = -1, ID_API_CLASS_AUTO_CARCACA = NULL");
    Outcome r = check({"--company", "1", "--format", "tsv", "--all-rules"});
    EXPECT_EQ(rulesOf(tsvLines(r.out)), (std::vector<int>{24, 33})) << r.out.toStdString();
    EXPECT_EQ(tsvLines(r.out).back().message, kApiObrigatoria);

    // An output tax type as Funrural type: rule 19 refuses and clears it; rule 30 compares the
    // social security type with it, so the row ends there and rule 33 is not reached.
    update(1, "TIPO_IMPOSTO_FUNRURAL = 20");
    r = check({"--company", "1", "--format", "tsv", "--all-rules"});
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<Line> lines = tsvLines(r.out);
    EXPECT_EQ(rulesOf(lines), (std::vector<int>{19, 24})) << r.out.toStdString();
    EXPECT_EQ(lines.front().message, kFunruralNaoEntrada);
}

// One company: only its line, and the status of its row alone.
TEST_F(KorvaCheck, OneCompany) {
    Outcome r = check({"--company", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "1  " + name(1) + "  ok\n");

    r = check({"--company", "4"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "4  " + name(4) + "  regra 9: " + kLocalCurto + "\n");
}

// A company without a row is an error of the request: nothing on standard output.
TEST_F(KorvaCheck, CompanyWithoutParameters) {
    struct Case {
        const char* company;
        QString message;
    };
    const Case cases[] = {
        {"999", "korva-check: a empresa 999 não existe\n"},
        {"3", "korva-check: a empresa 3 (" + name(3).toUpper() + ") não tem parâmetros gravados\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = check({"--company", c.company});
        EXPECT_EQ(r.exitCode, 2) << c.company;
        EXPECT_EQ(r.out, "") << c.company;
        EXPECT_EQ(r.err, c.message);
    }
}

// Each format, for a row that saves, one refused with a one-line message and one refused with a
// message of several lines.
TEST_F(KorvaCheck, OutputFormats) {
    update(2, "FORMA_IMPRESSAO_ETIQUETA = 'XX'");
    const QString n1 = name(1), n2 = name(2), n4 = name(4);
    const QString tsvHeader = "empresa\tnome\tregra\tmensagem\n";
    struct Case {
        const char* company;
        QStringList format;
        QString out;
    };
    const Case cases[] = {
        {"1", {}, "1  " + n1 + "  ok\n"},
        {"1", {"--format", "text"}, "1  " + n1 + "  ok\n"},
        {"4", {"--format", "text"}, "4  " + n4 + "  regra 9: " + kLocalCurto + "\n"},
        {"2",
         {"--format", "text"},
         "2  " + n2 +
             "  regra 16: O campo \"Forma de Impressão Etiqueta\" deve conter algum dos "
             "seguintes valores: -> Única -> Traseiro/Dianteiro -> Traseiro/PA/Dianteiro\n"},
        {"1", {"--format", "tsv"}, tsvHeader + "1\t" + n1 + "\t\tok\n"},
        {"4", {"--format", "tsv"}, tsvHeader + "4\t" + n4 + "\t9\t" + kLocalCurto + "\n"},
        {"2",
         {"--format", "tsv"},
         tsvHeader + "2\t" + n2 +
             "\t16\tO campo \"Forma de Impressão Etiqueta\" deve conter algum dos seguintes "
             "valores:\\r-> Única\\r\\n-> Traseiro/Dianteiro\\r-> Traseiro/PA/Dianteiro\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = check(QStringList{"--company", c.company} + c.format);
        EXPECT_EQ(r.out, c.out) << c.company << " " << c.format.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, QString(c.company) == "1" ? 0 : 1);
    }

    const Outcome r = check({"--format", "json"});
    EXPECT_EQ(r.exitCode, 1);
    auto company = [](qint64 code, const QString& n, const QJsonArray& failures) {
        return QJsonObject{
            {"empresa", code}, {"nome", n}, {"ok", failures.isEmpty()}, {"falhas", failures}};
    };
    const QJsonArray expected{
        company(1, n1, {}),
        company(2, n2, {QJsonObject{{"regra", 16}, {"mensagem", kFormaEtiqueta}}}),
        company(4, n4, {QJsonObject{{"regra", 9}, {"mensagem", kLocalCurto}}})};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(document.array(), expected) << r.out.toStdString();
}

// What the rules derive or clear is never written: a row whose document prefix the check fills
// in (and then passes), one whose tax type a failure clears, all rules of every row.
TEST_F(KorvaCheck, LeavesTheDatabaseUnchanged) {
    update(1, "PREFIXO_DOCUMENTO = NULL");
    update(2, "TIPO_IMPOSTO_SENAR = 20");
    const QList<QVariantList> before = storedParameters();

    const Outcome r = check({"--all-rules", "--format", "tsv"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const std::vector<Line> lines = tsvLines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out.toStdString();
    EXPECT_EQ(lines[0], (Line{1, name(1), "", "ok"}));
    EXPECT_EQ(lines[1], (Line{2, name(2), "32", kSenarNaoEntrada}));
    EXPECT_EQ(lines[2], (Line{4, name(4), "9", kLocalCurto}));

    EXPECT_EQ(storedParameters(), before);
    EXPECT_TRUE(session
                    ->scalar("SELECT PREFIXO_DOCUMENTO FROM KORVA_PEC.PARAMETROS "
                             "WHERE CODIGO_EMPRESA = 1")
                    .isNull());
}

// Arguments it cannot use, the help, a database file that does not exist (never created), one
// that is not a host database, and a server that cannot be reached.
TEST(KorvaCheckArguments, Answers) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("nao-existe.sqlite");
    const QString empty = dir.filePath("vazio.sqlite");
    QFile(empty).open(QIODevice::WriteOnly);
    struct Case {
        QStringList arguments;
        int exitCode;
        QString stdoutHas;
        QString stderrHas;
    };
    const Case cases[] = {
        {{"--help"}, 0, "uso: korva-check", ""},
        {{"--format", "xml"}, 2, "", "--format espera text, tsv ou json, não \"xml\""},
        {{"--company", "abc"}, 2, "", "--company espera o código de uma empresa"},
        {{"--company", "0"}, 2, "", "--company espera o código de uma empresa"},
        {{"--company"}, 2, "", "--company precisa de um valor"},
        {{"--group", "10"}, 2, "", "--group só vale com --icms"},
        {{"--icms", "--group", "0"}, 2, "", "--group espera o código de um grupo de ICMS"},
        {{"--bogus"}, 2, "", "opção desconhecida: --bogus"},
        {{"--db", missing}, 2, "", "o banco " + missing + " não existe"},
        {{"--db", empty}, 2, "", empty + " não é um banco do host"},
        {{"--db", "postgresql://ninguem@127.0.0.1:1/nada"}, 2, "", "korva-check: Cannot open"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what;
        EXPECT_TRUE(r.out.contains(c.stdoutHas)) << what << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.stderrHas)) << what << ": " << r.err.toStdString();
        if (c.exitCode == 2 && !c.arguments.contains("--db")) {
            EXPECT_TRUE(r.err.contains("korva-check --help")) << what;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
