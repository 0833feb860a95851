#include "host/app/DatabaseChoice.h"

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool isServerUrl(const QString& url) {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

// The user information of a server URL ("user:password" before the last '@' of the part
// between "://" and the path), read on the text as typed: reading it through QUrl would
// rewrite a malformed URL that the connection must still see, and refuse, as it was given.
struct UserInfo {
    qsizetype at = -1; // index of the '@' in the whole URL; -1 when there is none
    bool hasPassword = false;
};

UserInfo userInfoOf(const QString& url) {
    const qsizetype start = url.indexOf(QLatin1String("://")) + 3;
    qsizetype end = url.indexOf(u'/', start);
    if (end < 0)
        end = url.size();
    UserInfo info;
    const qsizetype at = url.lastIndexOf(u'@', end - 1);
    if (at < start)
        return info;
    info.at = at;
    info.hasPassword = url.mid(start, at - start).contains(u':');
    return info;
}

QString withPassword(const QString& url, const QString& password) {
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
    const UserInfo info = userInfoOf(url);
    if (info.at >= 0)
        return url.left(info.at) + u':' + encoded + url.mid(info.at);
    const qsizetype start = url.indexOf(QLatin1String("://")) + 3;
    return url.left(start) + u':' + encoded + u'@' + url.mid(start);
}

// The first line of a file only its owner may read, or the problem. As ssh does with its keys,
// a file that others can read is refused rather than used: the password would not be secret.
QString readPasswordFile(const QString& path, QString& problem) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        problem = QStringLiteral("cannot read the password file %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    if ((st.st_mode & 077) != 0) {
        problem =
            QStringLiteral("the password file %1 is open to other users (permissions %2): "
                           "make it readable by you only (chmod 600 %1)")
                .arg(path, QStringLiteral("%1").arg(st.st_mode & 0777, 4, 8, QLatin1Char('0')));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem =
            QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
        return {};
    }
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        problem =
            QStringLiteral("the password file %1 has no password on its first line").arg(path);
    return QString::fromUtf8(line);
}

} // namespace

DatabaseChoice chooseDatabase(const DatabaseRequest& request, const QString& environmentUrl) {
    DatabaseChoice choice;
    const bool fromCommandLine = !request.url.isEmpty();
    choice.url = fromCommandLine ? request.url : environmentUrl;
    const bool server = isServerUrl(choice.url);
    const bool urlHasPassword = server && userInfoOf(choice.url).hasPassword;
    if (!request.passwordFile.isEmpty()) {
        if (!server) {
            choice.problem = QStringLiteral(
                "--db-password-file goes with a postgresql:// URL (--db or KORVA_DB)");
            return choice;
        }
        if (urlHasPassword) {
            choice.problem = QStringLiteral(
                "the database URL already holds a password: give it in one place only");
            return choice;
        }
        const QString password = readPasswordFile(request.passwordFile, choice.problem);
        if (!choice.problem.isEmpty())
            return choice;
        choice.url = withPassword(choice.url, password);
    } else if (fromCommandLine && urlHasPassword) {
        choice.warning = QStringLiteral(
            "warning: the password in --db can be read by every local user in the process list; "
            "use --db-password-file FILE, PGPASSWORD or ~/.pgpass (or the URL in KORVA_DB) "
            "instead");
    }
    return choice;
}

DatabaseChoice chooseDatabase(const DatabaseRequest& request) {
    return chooseDatabase(request, qEnvironmentVariable("KORVA_DB"));
}
