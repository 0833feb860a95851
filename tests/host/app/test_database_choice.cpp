// Which database the programs open and how a password file's password gets into the URL: the
// URL as typed must reach the connection (which refuses malformed ones), and any character of
// the password must come back whole when the URL is read.
#include "host/app/DatabaseChoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString passwordFile(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("senha");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

TEST(DatabaseChoice, TheUrlComesFromDbThenKorvaDbThenNowhere) {
    EXPECT_EQ(chooseDatabase({"a.sqlite", {}}, "b.sqlite").url, "a.sqlite");
    EXPECT_EQ(chooseDatabase({{}, {}}, "b.sqlite").url, "b.sqlite");
    const DatabaseChoice demo = chooseDatabase({{}, {}}, {});
    EXPECT_TRUE(demo.url.isEmpty());
    EXPECT_TRUE(demo.problem.isEmpty());
}

TEST(DatabaseChoice, OnlyAPasswordOnTheCommandLineIsWarnedAbout) {
    const QString withPassword = "postgresql://u:Segredo9@127.0.0.1:5432/db";
    const DatabaseChoice typed = chooseDatabase({withPassword, {}}, {});
    EXPECT_EQ(typed.url, withPassword);
    EXPECT_FALSE(typed.warning.isEmpty());
    EXPECT_FALSE(typed.warning.contains("Segredo9"));
    EXPECT_TRUE(chooseDatabase({{}, {}}, withPassword).warning.isEmpty());
    EXPECT_TRUE(chooseDatabase({"postgresql://u@127.0.0.1:5432/db", {}}, {}).warning.isEmpty());
    // An '@' or ':' in the path or the query is not user information.
    EXPECT_TRUE(
        chooseDatabase({"postgresql://u@h:1/d?application_name=a:b@c", {}}, {}).warning.isEmpty());
}

TEST(DatabaseChoice, ThePasswordFileFillsTheUrlAsTyped) {
    QTemporaryDir dir;
    const QString odd = QString::fromUtf8("p@ss:w/o%rd #ç\t");
    const QString file = passwordFile(dir, odd.toUtf8() + "\r\nsegunda linha\n");
    struct Case {
        QString url;
        QString user;
        QString rest; // what follows the user information, unchanged
    };
    const Case cases[] = {
        {"postgresql://korva@127.0.0.1:5432/banco", "korva", "@127.0.0.1:5432/banco"},
        {"postgres://127.0.0.1:5432/banco", "", "127.0.0.1:5432/banco"},
        // A malformed port stays as typed, for the connection to refuse.
        {"postgresql://korva@127.0.0.1:54x2/banco", "korva", "@127.0.0.1:54x2/banco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const DatabaseChoice choice = chooseDatabase({c.url, file}, {});
        ASSERT_TRUE(choice.problem.isEmpty()) << choice.problem.toStdString();
        EXPECT_TRUE(choice.warning.isEmpty());
        EXPECT_TRUE(choice.url.endsWith(c.rest)) << choice.url.toStdString();
        const QUrl read(choice.url);
        if (read.isValid() && read.port() > 0) {
            EXPECT_EQ(read.password(), odd);
            EXPECT_EQ(read.userName(), c.user);
        }
    }
    // From KORVA_DB too.
    EXPECT_EQ(QUrl(chooseDatabase({{}, file}, "postgresql://k@h:1/d").url).password(), odd);
}

} // namespace
