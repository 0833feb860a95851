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

void IcmsDb::SetUp() {
    url = testdb::freshHostUrl();
    conn = db::Connection::open(url);
    database = std::make_unique<db::Database>(nullptr, QStringLiteral("Database1"));
    database->adopt(conn.get());
    hostdb::setSessionCompany(*conn, 1);
    hostdb::setRoutinePermissions(*conn, false, false, false);
    exec("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
         "CODIGO_TIPO_REDUCAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, DIFERIMENTO, "
         "TRIBUTACAO_MONOFASICA) VALUES ('220', 'Reducao tipo 2', 2, 1, 0, 0, 0)");
    exec("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
         "CODIGO_TIPO_REDUCAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, DIFERIMENTO, "
         "TRIBUTACAO_MONOFASICA) VALUES ('330', 'Reducao tipo 3', 3, 1, 0, 1, 0)");
    for (const char* column : {"plano_contas_unificado", "utiliza_fundersul",
                               "utiliza_credito_presumido", "utiliza_icms_st_antecipado"})
        configure(QString::fromLatin1(column), 0);
    configure(QStringLiteral("codigo_pais_empresa"), 1058);
    setCountry(55);
    setBranch(QStringLiteral("FRIG"));
}

void IcmsDb::TearDown() {
    browse_.reset();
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

int IcmsDb::count(const QString& table, const QString& where) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}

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

void IcmsDb::configure(const QString& column, const QVariant& value) {
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET %1 = :v").arg(column), {{"v", value}});
}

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
        fw::writePendingValue(control);
        if (fw::ExitHandler handler = fw::exitHandler(control))
            handler(control);
    });
}
