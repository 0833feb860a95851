/*
 * Sets up and dismantles the database and screen environment of a test, and wraps the moves the
 * tests share: reading stored values, finding a company and scripting the editor. One connection
 * serves the database component, the session settings and the direct SQL. The browse screen is
 * created on first use and then kept, so a test that changes rows after that has to reopen its
 * query to see them.
 */
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/search/PesquisaGlobal5.h"
#include "host/db/HostDatabase.h"
#include "tests/support/TestDb.h"

QString ScreensDb::databaseUrl() {
    return testdb::freshHostUrl();
}

void ScreensDb::SetUp() {
    url = databaseUrl();
    conn = db::Connection::open(url);
    database = std::make_unique<db::Database>(nullptr, QStringLiteral("Database1"));
    database->adopt(conn.get());
    hostdb::setSessionCompany(*conn, 1);
    hostdb::setRoutinePermissions(*conn, false, false, false);
    search = new TF_PesquisaGlobal5(nullptr);
}

// The screen goes before the search dialog and the database component, and the connection goes
// last because the component holds it as a raw pointer.
void ScreensDb::TearDown() {
    browse_.reset();
    delete search;
    database.reset();
    conn.reset();
}

QVariant ScreensDb::scalar(const QString& sql, const QVariantMap& params) {
    return conn->scalar(sql, params);
}

void ScreensDb::exec(const QString& sql, const QVariantMap& params) {
    conn->exec(sql, params);
}

QVariant ScreensDb::stored(int company, const QString& column) {
    return scalar(
        QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :c").arg(column),
        {{QStringLiteral("c"), company}});
}

TF_ParametrosCompraGado& ScreensDb::browse() {
    if (!browse_) {
        browse_ = std::make_unique<TF_ParametrosCompraGado>();
        browse_->show();
    }
    return *browse_;
}

void ScreensDb::locate(int company) {
    db::Query& q = row();
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger() == company)
            return;
    // FAIL leaves only this method: the caller goes on, with the query at its end.
    FAIL() << "company " << company << " is not listed";
}

void ScreensDb::withEditor(QObject* button,
                           const std::function<void(TF_ParametrosCompraGadoDetalhe&)>& step) {
    // Queued before the click, because the editor is modal and the step has to run while the click
    // is still in progress.
    runner.then([step](QWidget* w) {
        auto* editor = qobject_cast<TF_ParametrosCompraGadoDetalhe*>(w);
        ASSERT_NE(editor, nullptr);
        step(*editor);
    });
    browse().B_NovoClick(button);
}

QVariantMap ScreensDb::companyValues(int company) {
    locate(company);
    QVariantMap values;
    for (const auto& f : row().fields())
        values.insert(f->fieldName().toUpper(), f->value());
    return values;
}

void ScreensDb::fillLike(const QVariantMap& model) {
    for (auto it = model.begin(); it != model.end(); ++it)
        if (it.key() != QLatin1String("CODIGO_EMPRESA") &&
            it.key() != QLatin1String("RAZAO_SOCIAL"))
            field(it.key()).setValue(it.value());
}
