#pragma once

#include "parameters/screens/ParametrosCompraGado.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TF_PesquisaGlobal5;

// A fresh copy of the host database with its demo data on the engine under test, adopted by the
// "Data_Base" component, with the session's company 1 and every permission granted. Message
// boxes and modal windows are scripted.
//
// Demo data: companies 1, 2 and 4 have a parameters row (company 4's fails the save: its
// receiving place is "Loca"); companies 3, 5 and 9 have none.
class ScreensDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The database the test opens: a fresh copy for each test unless a fixture shares one.
    virtual QString databaseUrl();

    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    void exec(const QString& sql, const QVariantMap& params = {});
    // A column of the stored parameters row of a company.
    QVariant stored(int company, const QString& column);
    int parameterRows() {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS")).toInt();
    }

    // The browse screen, shown (its main query open).
    TF_ParametrosCompraGado& browse();
    // Moves the browse screen's main query to a company's row.
    void locate(int company);
    // Opens the editor as the browse screen's button does and runs `step` while it is shown.
    void withEditor(QObject* button,
                    const std::function<void(TF_ParametrosCompraGadoDetalhe&)>& step);
    db::Query& row() { return *browse().MainTable; }
    db::Field& field(const QString& name) { return row().fieldByName(name); }
    // A listed company's row as the browse screen reads it, by upper-case column name.
    QVariantMap companyValues(int company);
    // Fills the row being edited with a model row's values (a valid row), all but the company.
    void fillLike(const QVariantMap& model);

    QString url;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
    TF_PesquisaGlobal5* search = nullptr;

private:
    std::unique_ptr<TF_ParametrosCompraGado> browse_;
};
