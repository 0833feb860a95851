/*
 * Brings up two child processes, Xvfb and then x11vnc, and points this process at the new display.
 * VncDisplay::start() goes step by step: it checks the password file and the port, writes the
 * cookie file, waits for Xvfb to name its display, then waits until x11vnc accepts connections.
 * The object owns both processes and the cookie's directory from the moment they exist, so an
 * early return on failure also stops what was already started.
 */
#include "host/app/VncDisplay.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 10000;

// Starts a program with these arguments. Its standard output and error go to /dev/null unless
// `verbose`; `keepFd` stays open in it. It is ended when korva-host ends, however that happens.
pid_t spawn(const std::vector<QByteArray>& arguments, bool verbose, int keepFd = -1) {
    // The pointers refer to the strings in `arguments`, which outlive the call. The list is built
    // before fork() so that the child does not have to allocate memory.
    std::vector<char*> argv;
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // The parent gets the child's pid, or -1 when fork() failed; stop() ignores the latter.
    if (pid != 0)
        return pid;
    // Linux sends this signal when the thread that forked ends, so the caller's thread must last
    // as long as the server should.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl() took effect, no signal would ever come; a changed parent
    // pid reveals that.
    if (getppid() != parent)
        _exit(127);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    if (!verbose) {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    // Keeps the host's other open files and sockets out of the server, which could otherwise hold
    // them open after the host closed them.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execvp(argv[0], argv.data());
    // Reached only when execvp() failed. _exit() skips the exit handlers and buffered output
    // copied from the parent.
    _exit(127);
}

void stop(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Allows 50 waits of 20 ms, about one second, for an orderly end before SIGKILL. The waitpid()
    // calls also collect the child so that no zombie remains.
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool exited(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

// The display number Xvfb writes to its -displayfd once it accepts clients.
QString readDisplayNumber(int fd, pid_t xvfb) {
    QByteArray text;
    for (int waited = 0; waited < kStartTimeoutMs; waited += 100) {
        pollfd p{fd, POLLIN, 0};
        // A closed pipe also wakes poll(); read() then returns 0 and the wait ends early. Digits
        // are gathered until the newline because they may come in pieces: 1, then 2 and a newline,
        // make display 12.
        if (poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, int(n));
            if (text.contains('\n'))
                return QString::fromLatin1(text.trimmed());
        } else if (exited(xvfb)) {
            break;
        }
    }
    return {};
}

// An X authority file with one random cookie, good for any display number of this machine.
// Xvfb then admits only clients that show the cookie: the display's socket is open to every
// local user, the file only to us.
bool writeXAuthority(const QString& path) {
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray cookie(reinterpret_cast<const char*>(random), sizeof random);
    QByteArray record;
    const auto counted = [&record](const QByteArray& bytes) {
        // Each field is a two-byte length, high byte first, and then its bytes. The 16-byte cookie
        // is preceded by 00 10, and an empty field is just 00 00.
        record.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xff)).append(bytes);
    };
    record.append("\xff\xff", 2); // any address family
    counted({});                  // any address
    counted({});                  // any display number
    counted("MIT-MAGIC-COOKIE-1");
    counted(cookie);
    QFile f(path);
    // The permissions are narrowed before the cookie is written, so it is never in a file with
    // wider ones.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    return f.write(record) == record.size() && f.flush();
}

bool listensOnLoopback(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

} // namespace

std::unique_ptr<VncDisplay> VncDisplay::start(const Options& o, QString& error) {
    if (!o.passwordFile.isEmpty() && !QFileInfo(o.passwordFile).isReadable()) {
        error = QStringLiteral("cannot read the VNC password file %1").arg(o.passwordFile);
        return nullptr;
    }
    // Besides giving a clear message, this makes the later wait meaningful: a server already on
    // the port would be mistaken for x11vnc.
    if (listensOnLoopback(o.port)) {
        error =
            QStringLiteral("port %1 is already in use: choose another with --vnc-port").arg(o.port);
        return nullptr;
    }
    std::unique_ptr<VncDisplay> d(new VncDisplay);
    d->port_ = o.port;

    d->authorityDir_ = std::make_unique<QTemporaryDir>();
    const QString authority = d->authorityDir_->filePath(QStringLiteral("Xauthority"));
    if (!d->authorityDir_->isValid() || !writeXAuthority(authority)) {
        error = QStringLiteral("cannot write the display's authority file");
        return nullptr;
    }
    const QByteArray authorityName = QFile::encodeName(authority);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = QStringLiteral("cannot start the display: %1").arg(strerror(errno));
        return nullptr;
    }
    d->xvfb_ = spawn({"Xvfb", "-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                      "1280x800x24", "-nolisten", "tcp", "-auth", authorityName},
                     o.verbose, pipeFds[1]);
    // Our copy of the write end must go, or the pipe would stay open after Xvfb died and reading
    // would never see its end.
    close(pipeFds[1]);
    const QString number = readDisplayNumber(pipeFds[0], d->xvfb_);
    close(pipeFds[0]);
    if (number.isEmpty()) {
        error = QStringLiteral("the virtual display (Xvfb) did not start; is the package xvfb "
                               "installed? (tools/ensure-packages installs it)");
        return nullptr;
    }
    d->display_ = QLatin1Char(':') + number;

    std::vector<QByteArray> vnc = {"x11vnc",     "-display",   d->display_.toLatin1(),
                                   "-localhost", "-rfbport",   QByteArray::number(o.port),
                                   "-forever",   "-shared",    "-nocmds",
                                   "-auth",      authorityName};
    if (o.passwordFile.isEmpty()) {
        vnc.push_back("-nopw");
    } else {
        vnc.push_back("-passwdfile");
        vnc.push_back(QFile::encodeName(o.passwordFile));
    }
    d->x11vnc_ = spawn(vnc, o.verbose);
    bool up = false;
    for (int waited = 0; waited < kStartTimeoutMs && !up; waited += 100) {
        if (exited(d->x11vnc_)) {
            // exited() has already collected the process, so the pid is forgotten; the destructor
            // might otherwise signal an unrelated process that was given the same number.
            d->x11vnc_ = -1;
            break;
        }
        up = listensOnLoopback(o.port);
        if (!up)
            usleep(100000);
    }
    if (!up) {
        error = QStringLiteral("the VNC server (x11vnc) did not start on 127.0.0.1:%1; is the "
                               "package x11vnc installed? (tools/ensure-packages installs it)")
                    .arg(o.port);
        return nullptr;
    }
    // Set only once both servers are up, so a failed start leaves the environment as it was.
    // Programs started later inherit both variables.
    qputenv("DISPLAY", d->display_.toLatin1());
    qputenv("XAUTHORITY", authorityName);
    return d;
}

VncDisplay::~VncDisplay() {
    // x11vnc is a client of the display, so it goes first. The cookie's directory is removed after
    // both, when the members are destroyed.
    stop(x11vnc_);
    stop(xvfb_);
}

// Defined here because the unique_ptr member needs the complete QTemporaryDir, which the header
// only declares.
VncDisplay::VncDisplay() = default;
