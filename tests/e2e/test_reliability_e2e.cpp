// Reliability of the parameters screens through korva-host and the real module library: a
// session the server ends never traps the user in the editor, two workstations cannot undo each
// other's changes silently, and --vnc is reachable from this machine only.
#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");

class ReliabilityE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }
    std::unique_ptr<e2e::Host> start(QStringList extra = {}) {
        e2e::HostOptions options;
        options.databaseUrl = url;
        options.extraArguments = extra;
        auto host = std::make_unique<e2e::Host>(options);
        EXPECT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
        return host;
    }
    // The editor over company 1 (the first row of the list).
    void openEditorOnCompany1(e2e::Host& host) {
        const e2e::Grid list = host.grid(kBrowse + "/DBGrid1");
        for (int r = 0; r < list.rows.size(); ++r)
            if (list.cell(r, "Código") == "1")
                host.gridSelect(kBrowse + "/DBGrid1", r, "Código");
        host.click(kBrowse + "/B_Altera");
        ASSERT_TRUE(host.waitForWindow(kEditor));
    }
    // Types a Funrural note (one of the few texts an existing company's editor lets change).
    void typeNote(e2e::Host& host, const QString& text) {
        for (const char* page :
             {"TabSheet1", "tsFunrural", "tsDadosAdicionaisDanfe", "tsFolhaPagamento"})
            host.selectPage(kEditor + "/" + page);
        host.setFocus(kEditor + "/mmDadosFolha");
        host.type(kEditor + "/mmDadosFolha", text);
    }
    void finish(e2e::Host& host) {
        host.click(kBrowse + "/B_Sair");
        EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();
    }
    QVariant stored(const QString& column) {
        return database->scalar(
            QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                .arg(column));
    }
    QString url;
    std::unique_ptr<db::Connection> database;
};

// ---- a session the server ends ------------------------------------------------------------------

// The server ends korva-host's session while the editor is open with a note typed and the focus
// in a code field whose exit looks it up. Whether the user first tries to save or not, Esc or
// Sair close the editor after one warning, and nothing is written.
TEST_F(ReliabilityE2e, EditorClosesAfterTheServerEndedTheSession) {
    if (testdb::engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a database file has no session a server could end";
    const struct {
        const char* name;
        bool saveFirst;
        const char* close; // "Escape" or "B_Sair"
    } cases[] = {{"EscAtOnce", false, "Escape"}, {"SaveThenSair", true, "B_Sair"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant before = stored("OBSERVACAO_FUNRURAL_FOLHA");
        auto host = start();
        openEditorOnCompany1(*host);
        typeNote(*host, "Nota perdida");
        host->selectPage(kEditor + "/TabSheet2");
        host->setFocus(kEditor + "/DBEdit13");
        database->exec(
            QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                           "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        if (c.saveFirst) {
            host->click(kEditor + "/B_Grava");
            ASSERT_TRUE(host->waitForWindow("F_Erro"));
            EXPECT_EQ(host->control("F_Erro/Memo1").text,
                      "A conexão com o banco de dados foi perdida.\n"
                      "Feche a rotina e conecte-se novamente.");
            host->click("F_Erro/SpeedButton1");
            ASSERT_TRUE(host->waitForWindowGone("F_Erro"));
            EXPECT_TRUE(host->control(kEditor + "/mmDadosFolha").text.contains("Nota perdida"));
        }
        if (QLatin1String(c.close) == "Escape")
            host->key(kEditor + "/DBEdit13", "Escape");
        else
            host->click(kEditor + "/B_Sair");
        const auto box = host->message();
        ASSERT_TRUE(box) << host->windowNames().join(',').toStdString();
        EXPECT_EQ(box->text, "A conexão com o banco de dados foi perdida.\n"
                             "As alterações não gravadas serão descartadas.");
        host->answer("OK");
        EXPECT_TRUE(host->waitForWindowGone(kEditor));
        EXPECT_FALSE(host->message());
        EXPECT_FALSE(host->windowNames().contains("F_Erro"));
        finish(*host);
        EXPECT_EQ(stored("OBSERVACAO_FUNRURAL_FOLHA"), before);
    }
}

// A PostgreSQL cluster of this test's own, which it may restart without disturbing the others.
class PrivateCluster {
public:
    PrivateCluster() {
        const QString out = run("start");
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("KORVA_TEST_PG_URL=(\\S+)")).match(out);
        if (m.hasMatch())
            url = m.captured(1);
    }
    ~PrivateCluster() { run("stop"); }
    void restart() { run("restart"); }
    QString url;

private:
    QString run(const char* command) {
        QProcess p;
        p.start(QStringLiteral(KORVA_SOURCE_DIR "/tools/pg-test-cluster"),
                {QString::fromLatin1(command), dir_.path()});
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << command << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir dir_{QStringLiteral("/tmp/korva-restart.XXXXXX")};
};

// The whole server restarts while the editor is open with a note typed: the save says the
// connection was lost and keeps the note; closing discards it after one warning; nothing is
// written, and the restarted server holds the note as it was.
TEST_F(ReliabilityE2e, EditorClosesAfterTheServerRestarted) {
    if (testdb::engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a database file has no server to restart";
    PrivateCluster cluster;
    ASSERT_FALSE(cluster.url.isEmpty());
    {
        auto c = db::Connection::open(cluster.url);
        hostdb::createOrUpgrade(*c);
        hostdb::loadDemoData(*c);
    }
    url = cluster.url;
    const QString noteBefore = [&] {
        database = db::Connection::open(url);
        return stored("OBSERVACAO_FUNRURAL_FOLHA").toString();
    }();
    database.reset();

    auto host = start();
    openEditorOnCompany1(*host);
    typeNote(*host, "Nota perdida");
    cluster.restart();
    host->click(kEditor + "/B_Grava");
    ASSERT_TRUE(host->waitForWindow("F_Erro"));
    EXPECT_EQ(host->control("F_Erro/Memo1").text, "A conexão com o banco de dados foi perdida.\n"
                                                  "Feche a rotina e conecte-se novamente.");
    host->click("F_Erro/SpeedButton1");
    ASSERT_TRUE(host->waitForWindowGone("F_Erro"));
    EXPECT_TRUE(host->control(kEditor + "/mmDadosFolha").text.contains("Nota perdida"));
    host->click(kEditor + "/B_Sair");
    const auto box = host->message();
    ASSERT_TRUE(box) << host->windowNames().join(',').toStdString();
    EXPECT_EQ(box->text, "A conexão com o banco de dados foi perdida.\n"
                         "As alterações não gravadas serão descartadas.");
    host->answer("OK");
    EXPECT_TRUE(host->waitForWindowGone(kEditor));
    finish(*host);
    database = db::Connection::open(url);
    EXPECT_EQ(stored("OBSERVACAO_FUNRURAL_FOLHA").toString(), noteBefore);
    database.reset();
}

// ---- two workstations ---------------------------------------------------------------------------

// Another user saves company 1 while this editor has it open: this save is refused with one
// warning, the editor keeps what the user typed, and the other user's change stays.
TEST_F(ReliabilityE2e, SecondWorkstationCannotOverwriteTheFirstOnesSave) {
    const QVariant note = stored("OBSERVACAO_FUNRURAL_FOLHA");
    const int dias = stored("DIAS_LIMITE_ABATE").toInt();
    auto host = start();
    openEditorOnCompany1(*host);
    typeNote(*host, "Nota da segunda estacao");
    database->exec(QStringLiteral("UPDATE KORVA_PEC.PARAMETROS SET DIAS_LIMITE_ABATE = :d "
                                  "WHERE CODIGO_EMPRESA = 1"),
                   {{"d", dias + 1}});
    host->click(kEditor + "/B_Grava");
    const auto box = host->message();
    ASSERT_TRUE(box) << host->windowNames().join(',').toStdString();
    EXPECT_TRUE(box->text.startsWith("Atenção! Outro usuário alterou este registro"))
        << box->text.toStdString();
    host->answer("OK");
    EXPECT_TRUE(host->windowNames().contains(kEditor));
    EXPECT_TRUE(host->control(kEditor + "/mmDadosFolha").text.contains("Nota da segunda estacao"));
    host->click(kEditor + "/B_Sair");
    if (host->message())
        host->answer("Não");
    EXPECT_TRUE(host->waitForWindowGone(kEditor));
    finish(*host);
    EXPECT_EQ(stored("OBSERVACAO_FUNRURAL_FOLHA"), note);
    EXPECT_EQ(stored("DIAS_LIMITE_ABATE").toInt(), dias + 1);
}

// ---- VNC on loopback ----------------------------------------------------------------------------

int freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

// The local addresses listening on a TCP port, from /proc/net/tcp and tcp6 (hex, as there).
QStringList listeningAddresses(int port) {
    QStringList found;
    const QString portHex = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f{QString::fromLatin1(path)};
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            if (cols.size() < 4 || cols[3] != "0A") // LISTEN
                continue;
            const QString local = QString::fromLatin1(cols[1]);
            if (local.section(':', 1, 1) == portHex)
                found << local.section(':', 0, 0);
        }
    }
    return found;
}

// Reads exactly n bytes (or fewer when the server stops sending).
QByteArray receive(int s, int n) {
    QByteArray data;
    char buffer[256];
    while (data.size() < n) {
        const ssize_t got = recv(s, buffer, size_t(std::min<int>(n - int(data.size()), 256)), 0);
        if (got <= 0)
            break;
        data.append(buffer, int(got));
    }
    return data;
}

// The security types a VNC server on 127.0.0.1 offers a viewer (1: none, 2: VNC password).
QList<int> securityTypes(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QList<int> types;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        receive(s, 12).startsWith("RFB 003.") && send(s, "RFB 003.008\n", 12, 0) == 12) {
        const QByteArray count = receive(s, 1);
        if (count.size() == 1)
            for (char t : receive(s, quint8(count.at(0))))
                types << quint8(t);
    }
    close(s);
    return types;
}

// What the X server on the display answers a client that shows no authorisation: 0 refused,
// 1 accepted; -1 when nothing answers.
int xSetupWithoutCookie(const QString& display) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray path = "/tmp/.X11-unix/X" + display.mid(1).toLatin1();
    std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
    // Little-endian set-up request for protocol 11.0 with empty name and data.
    const char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int answer = -1;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        send(s, request, sizeof request, 0) == ssize_t(sizeof request)) {
        const QByteArray reply = receive(s, 1);
        if (reply.size() == 1)
            answer = quint8(reply.at(0));
    }
    close(s);
    return answer;
}

TEST_F(ReliabilityE2e, VncListensOnLoopbackOnly) {
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath("vnc-senha");
    {
        QFile f(passwordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Segredo-VNC-77\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const struct {
        const char* name;
        bool password;
        int securityType;
    } cases[] = {{"WithoutPassword", false, 1}, {"WithPasswordFile", true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = freeLoopbackPort();
        QStringList extra = {"--vnc", "--vnc-port", QString::number(port)};
        if (c.password)
            extra << "--vnc-password-file" << passwordFile;
        auto host = start(extra);
        const QStringList addresses = listeningAddresses(port);
        ASSERT_FALSE(addresses.isEmpty()) << host->log().toStdString();
        for (const QString& a : addresses)
            EXPECT_TRUE(a == "0100007F" || a == "00000000000000000000000001000000")
                << "listens on " << a.toStdString();
        EXPECT_EQ(securityTypes(port), QList<int>({c.securityType}));
        EXPECT_TRUE(host->log().contains("127.0.0.1:" + QString::number(port)))
            << host->log().toStdString();
        EXPECT_FALSE(host->log().contains("Segredo-VNC-77"));
        const QRegularExpressionMatch display =
            QRegularExpression(QStringLiteral("display (:\\d+)")).match(host->log());
        ASSERT_TRUE(display.hasMatch()) << host->log().toStdString();
        EXPECT_EQ(xSetupWithoutCookie(display.captured(1)), 0)
            << "another local user must not attach to the display";
        finish(*host);
        EXPECT_TRUE(listeningAddresses(port).isEmpty()) << "the VNC server ends with korva-host";
    }
}

} // namespace
