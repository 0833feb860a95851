#pragma once

// Runs the korva-check program built with the tests and collects what it printed.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace korvacheck_test {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

inline Outcome run(const QStringList& arguments) {
    QProcess p;
    p.start(KORVA_CHECK_EXE, arguments);
    EXPECT_TRUE(p.waitForFinished(300000)) << "korva-check did not finish";
    Outcome r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace korvacheck_test
