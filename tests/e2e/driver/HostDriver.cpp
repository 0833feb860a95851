/*
 * Starts the host process with a private local socket and turns each call of the driver into one
 * blocking request over it. The constructor listens, launches the process and takes the connection
 * its module opens; from then on everything except log() and waitForExit() goes through request(),
 * which sends a JSON line and waits for the line with the same id. The reading methods unpack that
 * answer into plain structs, while the acting ones only need it to arrive without an error.
 * Failures surface as DriverError, many with the host's output attached. The socket, the receive
 * buffer and the id counter are shared by all requests, so a request must finish before the next
 * one starts.
 */
#include "tests/e2e/driver/HostDriver.h"

#include "tests/e2e/driver/Protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QThread>

namespace e2e {

namespace {

// A missing or non-array value gives an empty list. An item that is not a string becomes an empty
// string instead of being dropped, so positions stay aligned, which grid rows depend on.
QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        out << item.toString();
    return out;
}

// The process id keeps parallel test programs apart and the counter keeps hosts within one program
// apart: the second host of process 4711 listens on korva-e2e-4711-2.
QString serverName() {
    static int serial = 0;
    return QStringLiteral("korva-e2e-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}

} // namespace

// Rows count from 0, and the first column with an equal title wins. A row shorter than the title
// list gives an empty string for the missing cell, not an exception.
QString Grid::cell(int row, const QString& column) const {
    const int c = int(columns.indexOf(column));
    if (row < 0 || row >= rows.size() || c < 0)
        throw DriverError(
            QStringLiteral("the grid has no cell %1, %2").arg(row).arg(column).toStdString());
    return rows[row].value(c);
}

// The order matters: the server must listen before the process starts, because the child gets the
// socket's name through its environment and connects by itself. When a step throws, ~Host() does
// not run, but the members already built are destroyed, and QProcess kills its child then.
Host::Host(const HostOptions& o) : server_(std::make_unique<QLocalServer>()) {
    const QString name = serverName();
    // On Unix a crashed program can leave its socket file behind, and listen() would fail on a
    // name still taken by one.
    QLocalServer::removeServer(name);
    if (!server_->listen(name))
        throw DriverError("cannot listen on " + name.toStdString());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(protocol::kSocketVariable, server_->fullServerName());
    env.insert(protocol::kModuleVariable, KORVA_MODULE_SO);
    process_.setProcessEnvironment(env);
    // Into a file, so that however much the host writes it never waits for this side to read.
    if (!output_.open())
        throw DriverError("cannot create the host's output file");
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The temporary file has its final name only once open() has succeeded, so this has to come
    // after it.
    process_.setStandardOutputFile(output_.fileName());
    QStringList args = {"--db",      o.databaseUrl,
                        "--company", QString::number(o.company),
                        "--lang",    QString::number(o.language),
                        "--module",  KORVA_E2E_AGENT_SO};
    if (o.noInsert)
        args << "--no-insert";
    if (o.noUpdate)
        args << "--no-update";
    if (o.noDelete)
        args << "--no-delete";
    args << o.extraArguments;
    // KORVA_E2E_HOST_WRAPPER="gdb -batch -ex run -ex bt --args" runs the host under a
    // debugger (its output lands in log()).
    const QStringList wrapper =
        qEnvironmentVariable("KORVA_E2E_HOST_WRAPPER").split(' ', Qt::SkipEmptyParts);
    // The wrapper's first word becomes the program, and its other words go before the host's path
    // and arguments. With "gdb --args" the process started is gdb, given --args, the host and then
    // args. The split is at spaces only; quotes have no effect.
    if (wrapper.isEmpty())
        process_.start(KORVA_HOST_EXE, args);
    else
        process_.start(wrapper.first(), wrapper.mid(1) + QStringList{KORVA_HOST_EXE} + args);
    if (!process_.waitForStarted(10000))
        throw DriverError("korva-host did not start: " + process_.errorString().toStdString());

    // The agent connects during DBSync.
    const QDeadlineTimer deadline(30000);
    while (!server_->hasPendingConnections()) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            throw DriverError("korva-host's module never connected; its output:\n" +
                              log().toStdString());
        server_->waitForNewConnection(50);
    }
    // The server stays the socket's parent and deletes it, so socket_ is a borrowed pointer that
    // must not outlive server_.
    socket_ = server_->nextPendingConnection();
}

// Members are destroyed in reverse order of declaration, output_ before process_, so the host is
// ended here, while its output file still exists.
Host::~Host() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Reads through a handle of its own, from the start of the file each time, so it works while the
// host is still writing and leaves output_ untouched. An unreadable file gives an empty string.
QString Host::log() {
    QFile file(output_.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QJsonObject Host::request(QJsonObject r, int timeoutMs) {
    const qint64 id = nextId_++;
    r["id"] = id;
    const QString op = r.value("op").toString();
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState)
        throw DriverError("korva-host is gone (" + op.toStdString() + "); its output:\n" +
                          log().toStdString());
    // Compact JSON escapes line breaks inside strings, so a raw newline can only mark the end of a
    // message. The reading side below splits on the same rule.
    socket_->write(QJsonDocument(r).toJson(QJsonDocument::Compact) + '\n');
    socket_->flush();
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The buffer is searched before the deadline and the connection are checked, so an answer
        // that has already arrived counts even if time has just run out.
        const qsizetype end = pending_.indexOf('\n');
        if (end >= 0) {
            const QJsonObject answer = QJsonDocument::fromJson(pending_.left(end)).object();
            // The line must leave the buffer before the id is compared, or the continue below
            // would find the same line forever. If request 3 timed out and request 4 is waiting,
            // the late answer 3 is removed and skipped, and the loop goes on to 4. A line that is
            // not valid JSON reads as id 0 and is skipped too, since ids start at 1.
            pending_.remove(0, end + 1);
            if (answer.value("id").toInteger() != id)
                continue; // an answer to a request that timed out earlier
            if (!answer.value("ok").toBool())
                throw DriverError(op.toStdString() + " " +
                                  r.value("path").toString().toStdString() + ": " +
                                  answer.value("error").toString().toStdString());
            return answer;
        }
        if (deadline.hasExpired())
            throw DriverError(op.toStdString() + " " + r.value("path").toString().toStdString() +
                              ": no answer in time; korva-host's output:\n" + log().toStdString());
        // A closed connection is not the end while bytes are unread: a host that answers and then
        // exits still gets its last answer delivered.
        if (socket_->state() != QLocalSocket::ConnectedState && socket_->bytesAvailable() == 0)
            throw DriverError(op.toStdString() + ": korva-host went away; its output:\n" +
                              log().toStdString());
        // The result is ignored on purpose: on a timeout or a disconnect readAll() returns
        // whatever is there, possibly nothing, and the checks above decide. One read may hold half
        // a line or several, hence the buffer.
        socket_->waitForReadyRead(50);
        pending_ += socket_->readAll();
    }
}

// ---- reading ----------------------------------------------------------------------------------

QList<Window> Host::windows() {
    QList<Window> list;
    for (const QJsonValue& v : request({{"op", "windows"}}).value("windows").toArray()) {
        const QJsonObject w = v.toObject();
        // Filled by position, so the order must follow Window's fields; swapping two of the
        // strings would still compile.
        list.append({w.value("name").toString(), w.value("class").toString(),
                     w.value("title").toString(), w.value("modal").toBool(),
                     w.value("active").toBool()});
    }
    return list;
}

QStringList Host::windowNames() {
    QStringList names;
    for (const Window& w : windows())
        names << w.name;
    return names;
}

// Each round is a full request, so an error there throws instead of returning false. The time
// limit is checked between rounds only: with 0 the windows are still looked at once.
bool Host::waitForWindow(const QString& name, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!windowNames().contains(name)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A window that has not opened yet counts as gone, so wait for it to appear first when that
// matters.
bool Host::waitForWindowGone(const QString& name, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (windowNames().contains(name)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool Host::exists(const QString& path) {
    return request({{"op", "exists"}, {"path", path}}).value("exists").toBool();
}

Control Host::controlFrom(const QJsonObject& o) const {
    Control c;
    c.name = o.value("name").toString();
    c.className = o.value("class").toString();
    // The key's presence decides, not its content, so an empty exact text is still taken over the
    // plain one.
    c.text = o.contains("exactText") ? protocol::fromExactText(o.value("exactText").toString())
                                     : o.value("text").toString();
    c.window = o.value("window").toString();
    c.enabled = o.value("enabled").toBool();
    c.visible = o.value("visible").toBool();
    c.focused = o.value("focused").toBool();
    // Left unset when the key is absent, so a test can tell a control without this property from
    // one where it is false.
    if (o.contains("readOnly"))
        c.readOnly = o.value("readOnly").toBool();
    if (o.contains("checked"))
        c.checked = o.value("checked").toBool();
    c.current = o.value("current").toString();
    c.pages = strings(o.value("pages"));
    c.items = strings(o.value("items"));
    return c;
}

Control Host::control(const QString& path) {
    return controlFrom(request({{"op", "get"}, {"path", path}}).value("control").toObject());
}

QList<Control> Host::tree(const QString& path) {
    QList<Control> list;
    for (const QJsonValue& v : request({{"op", "tree"}, {"path", path}}).value("tree").toArray())
        list << controlFrom(v.toObject());
    return list;
}

QString Host::focusedControl() {
    return request({{"op", "focus"}}).value("name").toString();
}

Grid Host::grid(const QString& path) {
    const QJsonObject a = request({{"op", "grid"}, {"path", path}});
    Grid g;
    g.columns = strings(a.value("columns"));
    for (const QJsonValue& row : a.value("rows").toArray())
        g.rows << strings(row);
    g.current = a.value("current").toInt();
    return g;
}

std::optional<Message> Host::message() {
    const QJsonObject a = request({{"op", "message"}});
    // No box on the screen is an ordinary answer, not an error, so it becomes an empty optional.
    if (!a.value("shown").toBool())
        return std::nullopt;
    return Message{a.value("text").toString(), a.value("caption").toString(),
                   a.value("icon").toString(), strings(a.value("buttons"))};
}

QString Host::clipboard() {
    return request({{"op", "clipboard"}}).value("text").toString();
}

DataSet Host::dataSet(const QString& name) {
    const QJsonObject a = request({{"op", "dataSet"}, {"name", name}});
    return {a.value("state").toString(), a.value("recNo").toInt(), a.value("fetched").toInt(),
            a.value("updatesPending").toBool(), a.value("fields").toObject().toVariantMap()};
}

// ---- acting -----------------------------------------------------------------------------------

void Host::click(const QString& path) {
    // The answer is dropped here and in the other acting calls because request() throws on a
    // refusal; returning at all means the host reported success.
    request({{"op", "click"}, {"path", path}});
}

void Host::key(const QString& path, const QString& keys) {
    request({{"op", "key"}, {"path", path}, {"key", keys}});
}

void Host::type(const QString& path, const QString& text) {
    request({{"op", "type"}, {"path", path}, {"text", text}});
}

void Host::paste(const QString& path, const QString& text) {
    // Encoded by the counterpart of the decoding in controlFrom(), so text pasted here can be
    // compared with Control::text.
    request({{"op", "paste"}, {"path", path}, {"exactText", protocol::exactText(text)}});
}

void Host::setFocus(const QString& path) {
    request({{"op", "setFocus"}, {"path", path}});
}

void Host::answer(const QString& button) {
    request({{"op", "answer"}, {"button", button}});
}

void Host::selectPage(const QString& path) {
    request({{"op", "selectPage"}, {"path", path}});
}

void Host::gridSelect(const QString& path, int row, const QString& column) {
    request({{"op", "gridSelect"}, {"path", path}, {"row", row}, {"column", column}});
}

void Host::gridDoubleClick(const QString& path, int row, const QString& column) {
    request({{"op", "gridDoubleClick"}, {"path", path}, {"row", row}, {"column", column}});
}

void Host::gridTitleClick(const QString& path, const QString& column) {
    request({{"op", "gridTitleClick"}, {"path", path}, {"column", column}});
}

void Host::gridToggle(const QString& path, int row, const QString& column) {
    request({{"op", "gridToggle"}, {"path", path}, {"row", row}, {"column", column}});
}

void Host::editDataSet(const QString& name, const QString& mode, const QVariantMap& values) {
    request({{"op", "dataSetEdit"},
             {"name", name},
             {"mode", mode},
             {"values", QJsonObject::fromVariantMap(values)}});
}

// ---- ending -----------------------------------------------------------------------------------

int Host::waitForExit(int timeoutMs) {
    // waitForFinished() also returns false for a process that has already ended, so the state is
    // checked before this counts as a timeout.
    if (!process_.waitForFinished(timeoutMs) && process_.state() != QProcess::NotRunning)
        throw DriverError("korva-host did not end; its output:\n" + log().toStdString());
    // The exit code means something only after a normal exit.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

} // namespace e2e
