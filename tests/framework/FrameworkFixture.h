#pragma once

#include "framework/EntryGrid2.h"
#include "framework/EntryGrid5.h"
#include "framework/RecordEditor.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// A fresh host database per test on the engine under test, adopted by the "Data_Base"
// component, with a small table of items the demo screens below list and edit.
class FrameworkDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host's permission flags for the routine; a null QVariant leaves the flag null.
    void setFlags(const QVariant& noInsert, const QVariant& noUpdate, const QVariant& noDelete);
    QVariant scalar(const QString& sql) { return conn->scalar(sql); }
    int itemCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM demo_item")).toInt(); }
    QString descricaoOf(int codigo);

    // A second session on the same database: sees only what the first one committed.
    std::unique_ptr<db::Connection> otherSession() { return db::Connection::open(url); }
    // PostgreSQL: the server ends this test's session, as an administrator's
    // pg_terminate_backend or a restart of the server would.
    void endSessionOnServer();

    QString url;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
};

// The item query as the demo screens write it.
QStringList demoStatement();
void fillDemoUpdates(db::UpdateSql& u);
QList<ui::GridColumn> demoColumns();

// A browse screen of generation 5 over the items.
class DemoBrowse5 : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit DemoBrowse5(QWidget* parent = nullptr);
    ui::DBGrid* DBGrid1 = nullptr;
};

// A browse screen of generation 2 over the items, with its own query.
class DemoBrowse2 : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit DemoBrowse2(QWidget* parent = nullptr);
    db::Query* Q_Item = nullptr;
    db::UpdateSql* Upd_Item = nullptr;
    db::DataSource* DS_Item = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
};

// The controls a demo editor shows: code, description, a memo and a child data grid.
struct EditorControls {
    ui::DBEdit* DBEdit1 = nullptr;
    ui::DBEdit* DBEdit2 = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    db::DataSource* DS_Edit = nullptr;
    int shows = 0;
};

template <typename Base> class DemoEditor : public Base {
public:
    // The controls are bound to `edited` (the query the entry operations will be given).
    explicit DemoEditor(db::Query* edited, QWidget* parent = nullptr);
    EditorControls c;

protected:
    void FormShow(QObject* sender) override {
        ++c.shows;
        Base::FormShow(sender);
    }
};

using DemoEditor5 = DemoEditor<TF_DetailGrid5>;
using DemoEditor2 = DemoEditor<TF_DetailGrid2>;
