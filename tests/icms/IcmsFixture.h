#pragma once

#include "icms/GrupoIcms.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/item/GrupoIcmsItem.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QLineEdit>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A fresh copy of the host database on the engine under test, adopted by the "Data_Base"
// component, with the session's company 1 and every permission granted; message boxes and
// modal windows are scripted. The fixture fixes what the ICMS screens read of the company and
// the host configuration (country "55", branch "FRIG", every switch off) so the tests do not
// hang on the demo data; a test changes them through setCountry, setBranch and configure.
//
// The fixture puts in the ICMS data the tests rely on (resetIcmsData): groups 10, 20 and 30
// (keys 1, 2, 3); group 20 holds items 3, 4 and 5, item 3 with two aggregated taxes; order
// categories 1 to 5, category 5 inactive; the tax situations of the demo plus "220" and "330"
// (reduction types 2 and 3).
class IcmsDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The database the test opens: a fresh copy for each test unless a fixture shares one.
    virtual QString databaseUrl();

    void resetIcmsData();
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    void exec(const QString& sql, const QVariantMap& params = {});
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1"));

    void setCountry(int codigoPais);
    void setBranch(const QString& ramo);
    // A column of KORVA.CONFIG_KORVA.
    void configure(const QString& column, const QVariant& value);

    // The browse screen, shown (its group query open).
    TF_Grupo_Icms& browse();
    TF_Grupo_Icms_Detalhe& detalhe() { return *F_Grupo_Icms_Detalhe; }
    // Moves the group query to the group with this code.
    void locateGroup(int code);
    // Runs `step` while the group editor is shown for New or Alter.
    void withGroupEditor(bool novo, const std::function<void(TF_Grupo_Icms_Detalhe&)>& step);
    // Inside the group editor: queues `step` for the item editor the next action opens.
    void nextItemEditor(const std::function<void(TF_Grupo_Icms_Item&)>& step);
    // Opens the item editor on an existing item of a group (Alter the group, position the list
    // on the item, "M&odifica") and runs `step` while it is shown.
    void withItem(int groupCode, qint64 itemKey,
                  const std::function<void(TF_Grupo_Icms_Item&)>& step);

    // Types a text into an edit (replacing what it shows) and leaves it; false when the field
    // or its exit handler refused it.
    static bool type(QLineEdit* edit, const QString& text);
    // Leaves a control as the focus moving on does.
    static bool leave(QWidget* control);

    QString url;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;

private:
    std::unique_ptr<TF_Grupo_Icms> browse_;
};
