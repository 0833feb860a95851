/*
 * Builds the database and the demo screens that the framework tests work on. SetUp opens a new
 * host database, has the Database component adopt the connection and fills demo_item; the helpers
 * then query through that same connection. Shared builders supply the SELECT, the write statements
 * and the grid columns, so changing the SELECT or the write statements affects both browse
 * screens. An editor, by contrast, has no query of its own and binds its controls to the one it is
 * given.
 */
#include "tests/framework/FrameworkFixture.h"

#include "host/db/HostDatabase.h"
#include "tests/support/TestDb.h"

#include <QVBoxLayout>

void FrameworkDb::SetUp() {
    url = testdb::freshHostUrl();
    conn = db::Connection::open(url);
    database = std::make_unique<db::Database>(nullptr, QStringLiteral("Database1"));
    database->adopt(conn.get());
    conn->execNative(QStringLiteral("CREATE TABLE demo_item (codigo INTEGER PRIMARY KEY, "
                                    "descricao VARCHAR(40) NOT NULL, obs VARCHAR(200))"));
    conn->execNative(QStringLiteral("INSERT INTO demo_item VALUES (1, 'Boi gordo', NULL)"));
    conn->execNative(QStringLiteral("INSERT INTO demo_item VALUES (2, 'Vaca', 'prenhe')"));
    conn->execNative(QStringLiteral("INSERT INTO demo_item VALUES (3, 'Novilha', NULL)"));
    hostdb::setSessionCompany(*conn, 1);
    setFlags(0, 0, 0);
}

void FrameworkDb::TearDown() {
    // The component was given a bare pointer to the connection that conn owns, so it goes first;
    // the other order would leave it pointing at a destroyed connection.
    database.reset();
    conn.reset();
}

void FrameworkDb::setFlags(const QVariant& noInsert, const QVariant& noUpdate,
                           const QVariant& noDelete) {
    const bool pg = conn->engine() == db::Engine::PostgreSQL;
    // The first call reads korva.pkg_korva__set_no_insert(0) on PostgreSQL, where korva is a
    // schema, and korva__pkg_korva__set_no_insert(0) otherwise.
    const QString prefix =
        pg ? QStringLiteral("korva.pkg_korva__") : QStringLiteral("korva__pkg_korva__");
    // Values are pasted in without quotes, so a flag has to be a number or null.
    auto arg = [](const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); };
    conn->execNative(QStringLiteral("SELECT %1set_no_insert(%2), %1set_no_update(%3), "
                                    "%1set_no_delete(%4)")
                         .arg(prefix, arg(noInsert), arg(noUpdate), arg(noDelete)));
}

void FrameworkDb::endSessionOnServer() {
    // Asked on conn itself, because pg_backend_pid answers for the session that calls it. A second
    // session does the ending, so its own connection survives to return the result.
    const QVariant pid =
        conn->selectNative(QStringLiteral("SELECT pg_backend_pid()")).value(0).value(0);
    // The second argument waits until the session is really gone.
    otherSession()->selectNative(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid});
}

QString FrameworkDb::descricaoOf(int codigo) {
    return conn
        ->scalar(QStringLiteral("SELECT descricao FROM demo_item WHERE codigo = :c"),
                 {{QStringLiteral("c"), codigo}})
        .toString();
}

QStringList demoStatement() {
    return {QStringLiteral("SELECT codigo, descricao, obs"), QStringLiteral("  FROM demo_item")};
}

void fillDemoUpdates(db::UpdateSql& u) {
    u.insertSql = {QStringLiteral(
        "INSERT INTO demo_item (codigo, descricao, obs) VALUES (:codigo, :descricao, :obs)")};
    // SET may change the key itself, so the WHERE needs its own parameter: when code 2 becomes 9,
    // :codigo is 9 but the row is still stored under 2.
    u.modifySql = {QStringLiteral("UPDATE demo_item SET codigo = :codigo, descricao = :descricao, "
                                  "obs = :obs WHERE codigo = :OLD_codigo")};
    u.deleteSql = {QStringLiteral("DELETE FROM demo_item WHERE codigo = :OLD_codigo")};
}

QList<ui::GridColumn> demoColumns() {
    QList<ui::GridColumn> columns;
    for (const char* name : {"CODIGO", "DESCRICAO", "OBS"}) {
        ui::GridColumn c;
        c.fieldName = QString::fromLatin1(name);
        c.caption = c.fieldName;
        columns.append(c);
    }
    return columns;
}

DemoBrowse5::DemoBrowse5(QWidget* parent) : TF_EntryGrid5(parent) {
    setWindowTitle(QStringLiteral("Itens"));
    MainTable->setSql(demoStatement());
    fillDemoUpdates(*UPD_MainTable);
    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(demoColumns());
    DBGrid1->setDataSource(DS_MainTable);
    (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
}

DemoBrowse2::DemoBrowse2(QWidget* parent) : TF_EntryGrid2(parent) {
    setWindowTitle(QStringLiteral("Itens"));
    Upd_Item = new db::UpdateSql(this, QStringLiteral("Upd_Item"));
    fillDemoUpdates(*Upd_Item);
    Q_Item = new db::Query(this, QStringLiteral("Q_Item"));
    Q_Item->setSql(demoStatement());
    Q_Item->setCachedUpdates(true);
    Q_Item->setUpdateObject(Upd_Item);
    MainTable = Q_Item;
    DS_Item = new db::DataSource(this, QStringLiteral("DS_Item"));
    DS_Item->setDataSet(Q_Item);
    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(demoColumns());
    DBGrid1->setDataSource(DS_Item);
    (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
}

template <typename Base>
DemoEditor<Base>::DemoEditor(db::Query* edited, QWidget* parent) : Base(parent) {
    c.DS_Edit = new db::DataSource(this, QStringLiteral("DS_Edit"));
    c.DS_Edit->setDataSet(edited);
    auto* layout = new QVBoxLayout(this->ClientArea);
    c.DBEdit1 = new ui::DBEdit(this->ClientArea);
    c.DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    c.DBEdit1->setDataSource(c.DS_Edit);
    c.DBEdit1->setDataField(QStringLiteral("CODIGO"));
    c.DBEdit2 = new ui::DBEdit(this->ClientArea);
    c.DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    c.DBEdit2->setDataSource(c.DS_Edit);
    c.DBEdit2->setDataField(QStringLiteral("DESCRICAO"));
    c.DBMemo1 = new ui::DBMemo(this->ClientArea);
    c.DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    c.DBMemo1->setDataSource(c.DS_Edit);
    c.DBMemo1->setDataField(QStringLiteral("OBS"));
    // The child grid gets columns but no data source here, unlike the three controls above.
    c.DBGrid1 = new ui::DBGrid(this->ClientArea);
    c.DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    c.DBGrid1->setColumns(demoColumns());
    // The list type is spelled out because the pointers have different types and could not be
    // deduced from bare braces.
    for (QWidget* w : std::initializer_list<QWidget*>{c.DBEdit1, c.DBEdit2, c.DBMemo1, c.DBGrid1})
        layout->addWidget(w);
    this->FirstTabField = c.DBEdit1;
}

// The constructor is defined in this source file, so other test files can link only against the
// bases instantiated here; a new base needs its own line.
template class DemoEditor<TF_DetailGrid5>;
template class DemoEditor<TF_DetailGrid2>;
