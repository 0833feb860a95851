/*
 * Builds the database state and the helpers that the ICMS screen tests stand on. SetUp opens a
 * connection, lends it to the database component, pins the company and the host configuration, and
 * rewrites the ICMS tables with known rows. The tests reach the windows through nested steps: a
 * helper queues a callback on the modal runner and then clicks the button that opens the window,
 * so queueing has to come before the click. The connection, the runner and the browse screen are
 * shared by the helpers, and TearDown releases them from the screen down to the connection.
 */
#include "tests/icms/IcmsFixture.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "host/db/HostDatabase.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

QString IcmsDb::databaseUrl() {
    return testdb::freshHostUrl();
}

// A test may call TearDown and then SetUp again in its own body, so this builds each member anew
// and relies on nothing left from before.
void IcmsDb::SetUp() {
    url = databaseUrl();
    conn = db::Connection::open(url);
    database = std::make_unique<db::Database>(nullptr, QStringLiteral("Database1"));
    // The component receives a raw pointer while conn keeps the ownership, so the connection has
    // to outlive the component.
    database->adopt(conn.get());
    hostdb::setSessionCompany(*conn, 1);
    hostdb::setRoutinePermissions(*conn, false, false, false);
    // Empties the item table before the tax situations below are replaced, so no item left by an
    // earlier test still names '220' or '330' when those rows go.
    resetIcmsData();
    // (A fixture that shares one database among its tests finds them there already.)
    exec("DELETE FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN "
         "('220', '330')");
    exec("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
         "CODIGO_TIPO_REDUCAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, DIFERIMENTO, "
         "TRIBUTACAO_MONOFASICA) VALUES ('220', 'Reducao tipo 2', 2, 1, 0, 0, 0)");
    // Unlike '220', this row has DIFERIMENTO 1, which is why the TaxSituation case for '330'
    // expects the deferral field enabled and the one for '220' does not.
    exec("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
         "CODIGO_TIPO_REDUCAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, DIFERIMENTO, "
         "TRIBUTACAO_MONOFASICA) VALUES ('330', 'Reducao tipo 3', 3, 1, 0, 1, 0)");
    for (const char* column : {"plano_contas_unificado", "utiliza_fundersul",
                               "utiliza_credito_presumido", "utiliza_icms_st_antecipado"})
        configure(QString::fromLatin1(column), 0);
    // The configuration has a country of its own, apart from the company's country set on the next
    // line; ItemVisibility varies the two independently.
    configure(QStringLiteral("codigo_pais_empresa"), 1058);
    setCountry(55);
    setBranch(QStringLiteral("FRIG"));
}

// The groups, items, taxes and order categories the tests speak of, whatever the demo data
// holds of them.
void IcmsDb::resetIcmsData() {
    // Rows that point to others go first: taxes, price-list products and benefits before the
    // items, items before their groups and order categories.
    for (const char* table :
         {"KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO", "KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA",
          "KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL", "KORVA_VEN.ITEM_GRUPO_ICMS",
          "KORVA_VEN.GRUPO_ICMS", "KORVA_VEN.CATEGORIA_PEDIDO"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const struct {
        int key;
        const char* description;
        int active;
    } categories[] = {{1, "Venda de Carne Bovina", 1},
                      {2, "Venda de Couro Salgado", 1},
                      {3, "Devolução de Compra de Gado", 1},
                      {4, "Estorno de NF-e de Saída", 1},
                      {5, "Venda para Exportação - Modelo Antigo", 0}};
    for (const auto& c : categories)
        exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
             "ATIVA, NFE_ESTORNO) VALUES (:k, :d, :a, 0)",
             {{"k", c.key}, {"d", QString::fromUtf8(c.description)}, {"a", c.active}});
    // Key and code differ (key 2 has code 20), so a mix-up of the two shows: locateGroup takes the
    // code, while SEQUENCIAL_GRUPO_ICMS in the SQL takes the key.
    const struct {
        int key;
        int code;
        const char* description;
    } groups[] = {{1, 10, "Compra de Gado em Pé"},
                  {2, 20, "Venda de Carnes e Miúdos"},
                  {3, 30, "Venda de Couro"}};
    for (const auto& g : groups)
        exec("INSERT INTO KORVA_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, "
             "DESCRICAO) VALUES (:k, :c, :d)",
             {{"k", g.key}, {"c", g.code}, {"d", QString::fromUtf8(g.description)}});
    const struct {
        int key, group;
        const char* destination;
        int category;
        double nature;
        const char* situation;
        double rate, reduction;
        // A null pointer is bound as an empty QVariant instead of a text.
        const char* note;
        // One value for three columns: it is bound to GERA_COMISSAO, GERA_CONTAS_RECEBER and
        // GERA_SAIDA_ESTOQUE alike.
        int flags;
        double margin, internal;
    } items[] = {
        {1, 1, "DE", 3, 1.101, "051", 12, 0,
         "ICMS diferido na compra de gado em pé dentro do Estado", 0, 0, 0},
        {2, 1, "FE", 3, 2.101, "000", 7, 0, nullptr, 0, 0, 0},
        {3, 2, "GO", 1, 5.101, "020", 17, 41.18, "Redução de base conforme Anexo IX do RCTE", 1, 0,
         0},
        {4, 2, "SP", 1, 6.101, "000", 12, 0, nullptr, 1, 0, 0},
        {5, 2, "EX", 1, 6.101, "041", 0, 0, "Exportação - não incidência", 1, 0, 0},
        {6, 3, "DE", 2, 5.101, "010", 17, 0, nullptr, 1, 30, 17},
    };
    for (const auto& i : items)
        exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_ITEM_GRUPO_ICMS, "
             "SEQUENCIAL_GRUPO_ICMS, DESTINO, SEQUENCIAL_CATEGORIA_PEDIDO, "
             "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO, "
             "GERA_COMISSAO, GERA_CONTAS_RECEBER, GERA_SAIDA_ESTOQUE, MARGEM_LUCRO, "
             "REDUCAO_SUBSTITUICAO, ANULACAO_PROPORCIONAL, ICMS_INTERNO) VALUES (:k, :g, :d, :c, "
             ":n, :s, :r, :red, :o, :f, :f, :f, :m, 0, 0, :i)",
             {{"k", i.key},
              {"g", i.group},
              {"d", QString::fromLatin1(i.destination)},
              {"c", i.category},
              {"n", i.nature},
              {"s", QString::fromLatin1(i.situation)},
              {"r", i.rate},
              {"red", i.reduction},
              {"o", i.note ? QVariant(QString::fromUtf8(i.note)) : QVariant()},
              {"f", i.flags},
              {"m", i.margin},
              {"i", i.internal}});
    const struct {
        int key, item, type;
        double rate;
        int order;
    } taxes[] = {{1, 3, 3, 1.65, 1}, {2, 3, 4, 7.6, 2}, {3, 4, 20, 2, 1}};
    for (const auto& t : taxes)
        exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO (ID_ITEM_GRUPO_ICMS_IMPOSTO, "
             "SEQUENCIAL_ITEM_GRUPO_ICMS, CODIGO_TIPO_IMPOSTO, ALIQUOTA, ORDEM) VALUES (:k, :i, "
             ":t, :a, :o)",
             {{"k", t.key}, {"i", t.item}, {"t", t.type}, {"a", t.rate}, {"o", t.order}});
}

// The screen goes while the connection is still open, and the component goes before the connection
// it was lent.
void IcmsDb::TearDown() {
    browse_.reset();
    // A search window that outlived the screen is deleted through its global pointer, so it does
    // not reach the next test.
    if (F_PesquisaGlobal)
        delete F_PesquisaGlobal.data();
    database.reset();
    conn.reset();
}

QVariant IcmsDb::scalar(const QString& sql, const QVariantMap& params) {
    return conn->scalar(sql, params);
}

void IcmsDb::exec(const QString& sql, const QVariantMap& params) {
    conn->exec(sql, params);
}

// Both texts enter the statement as they are, so callers quote strings themselves. The
// two-argument arg() fills both places in one pass, so a place marker inside `where` is left
// alone.
int IcmsDb::count(const QString& table, const QString& where) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}

// Works on a row of its own, key 99, deleted and inserted again, so a test can call it after
// SetUp: 55 is then replaced by 595.
void IcmsDb::setCountry(int codigoPais) {
    exec("DELETE FROM KORVA_FIS.PAIS WHERE ID_PAIS = 99");
    exec("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (99, :c, 'Teste')",
         {{"c", codigoPais}});
    exec("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = 99 WHERE CODIGO_EMPRESA = 1");
}

void IcmsDb::setBranch(const QString& ramo) {
    exec("UPDATE KORVA_FIS.EMPRESA SET RAMO_ATIVIDADE = :r WHERE CODIGO_EMPRESA = 1",
         {{"r", ramo}});
}

// A column name cannot be a bound parameter, so it is put into the text; the value is bound.
// Without a WHERE, the change applies to the whole table.
void IcmsDb::configure(const QString& column, const QVariant& value) {
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET %1 = :v").arg(column), {{"v", value}});
}

// Made on the first call, so a test can still change country, branch or configuration before the
// screen exists.
TF_Grupo_Icms& IcmsDb::browse() {
    if (!browse_) {
        browse_ = std::make_unique<TF_Grupo_Icms>();
        browse_->show();
    }
    return *browse_;
}

void IcmsDb::locateGroup(int code) {
    db::Query& q = *browse().Q_Grupo_Icms;
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("CODIGO_GRUPO_ICMS")).asInteger() == code)
            return;
    FAIL() << "group " << code << " is not listed";
}

// For Alter the browse query must already stand on the wanted group.
void IcmsDb::withGroupEditor(bool novo, const std::function<void(TF_Grupo_Icms_Detalhe&)>& step) {
    runner.then([step](QWidget* w) {
        auto* editor = qobject_cast<TF_Grupo_Icms_Detalhe*>(w);
        ASSERT_NE(editor, nullptr);
        step(*editor);
    });
    if (novo)
        browse().B_Novo->click();
    else
        browse().B_Altera->click();
}

// Opens nothing itself. If the next action opens no window, the step stays in runner.steps and the
// test has to clear it.
void IcmsDb::nextItemEditor(const std::function<void(TF_Grupo_Icms_Item&)>& step) {
    runner.then([step](QWidget* w) {
        auto* editor = qobject_cast<TF_Grupo_Icms_Item*>(w);
        ASSERT_NE(editor, nullptr);
        step(*editor);
    });
}

void IcmsDb::withItem(int groupCode, qint64 itemKey,
                      const std::function<void(TF_Grupo_Icms_Item&)>& step) {
    locateGroup(groupCode);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        db::Query& items = *g.Q_Item_Grupo_Icms;
        // The loop runs to the end of the list and only notes the row, so moveTo has to bring the
        // query back before the click; -1 means the item was not listed.
        int row = -1;
        for (items.first(); !items.eof(); items.next())
            if (items.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).asInteger() ==
                itemKey)
                row = items.recNo();
        ASSERT_GE(row, 0) << "item " << itemKey;
        items.moveTo(row);
        nextItemEditor(step);
        g.b_modifica->click();
    });
}

bool IcmsDb::type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    // Typing an empty text would send no key and leave the selected text standing, so Delete
    // erases it.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    return leave(edit);
}

bool IcmsDb::leave(QWidget* control) {
    // As the focus leaving it does: the text goes into the field, then the exit handler runs;
    // a failure goes to the action guard.
    return ui::guard([control] {
        // The value is written first because the exit handler works on the field; a text the field
        // refuses never gets as far as the handler.
        fw::writePendingValue(control);
        if (fw::ExitHandler handler = fw::exitHandler(control))
            handler(control);
    });
}
