// The billing sub-pages through korva-host and the real module library: a new company's
// parameters made on the screen, its Funrural rates and their composition typed in the boxes of
// "Funrural", saved, and found in the database.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Builds a valid new company by copying most of an existing row, so that the test types just the
// fields it is about. The row of company 1 is read from the host's MainTable, stripped of the
// columns in kFromTheScreen and of dates, and written into the new record. typeEach() then fills
// the two Funrural pages from the kGeral and kComposicao tables. The totals are checked on the
// screen and in the data set before saving; the typed values are read from the database after the
// host has exited.
const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");

// What the user types on "Funrural": the rates and their parts, then the tax types.
struct Typed {
    // Name of the box inside the editor window; typeEach() puts the window's name in front.
    const char* control;
    const char* text;
};
// The rates must agree with the parts in kComposicao: 2 = 1 + 0 + 1 for PESSOA_FISICA and 3 = 2 +
// 0 + 1 for PESSOA_JURIDICA. Change both tables together, along with the expected values at the
// end of the test.
const Typed kGeral[] = {{"dbedt_FUNRURAL_PESSOA_FISICA", "2"},
                        {"dbedt_FUNRURAL_PESSOA_JURIDICA", "3"},
                        {"dbtTipoImpostoFunrural", "10"}};
// The four tax types, 10 here above and 11 to 13 below, all differ, so a value saved in the wrong
// column shows up in the final comparison.
const Typed kComposicao[] = {{"dbedt_FUNRURAL_PF_CONTRIBUICAO", "1"},
                             {"dbedt_FUNRURAL_PF_GILRAL", "0"},
                             {"dbedt_FUNRURAL_PF_SENAR", "1"},
                             {"dbedt_FUNRURAL_PJ_CONTRIBUICAO", "2"},
                             {"dbedt_FUNRURAL_PJ_GILRAL", "0"},
                             {"dbedt_FUNRURAL_PJ_SENAR", "1"},
                             {"edtTipoImpostoPrevidencia", "11"},
                             {"edtTipoImpostoGilrat", "12"},
                             {"edtTipoImpostoSENAR", "13"}};

// Columns left for the screen; the rest of the new row is copied from company 1's.
const char* const kFromTheScreen[] = {"CODIGO_EMPRESA",
                                      "RAZAO_SOCIAL",
                                      "FUNRURAL_PESSOA_FISICA",
                                      "FUNRURAL_PESSOA_JURIDICA",
                                      "FUNRURAL_PF_CONTRIBUICAO",
                                      "FUNRURAL_PF_GILRAL",
                                      "FUNRURAL_PF_SENAR",
                                      "FUNRURAL_PF_TOTAL",
                                      "FUNRURAL_PJ_CONTRIBUICAO",
                                      "FUNRURAL_PJ_GILRAL",
                                      "FUNRURAL_PJ_SENAR",
                                      "FUNRURAL_PJ_TOTAL",
                                      "TIPO_IMPOSTO_FUNRURAL",
                                      "DESCRICAO_IMPOSTO_FUNRURAL",
                                      "TIPO_IMPOSTO_SENAR",
                                      "DESC_TIPO_IMPOSTO_SENAR",
                                      "TIPO_IMPOSTO_GILRAT",
                                      "DESC_TIPO_IMPOSTO_GILRAT",
                                      "TIPO_IMPOSTO_CONTRIBUICAO_PREV",
                                      "DESC_IMPOSTO_CONTRIBUICAO_PREV"};

// Takes a half-open range, last being one past the end, so tables of different lengths share it.
// The page holding the boxes has to be selected beforehand.
void typeEach(e2e::Host& host, const Typed* first, const Typed* last) {
    for (const Typed* t = first; t != last; ++t) {
        host.setFocus(kEditor + "/" + t->control);
        host.key(kEditor + "/" + t->control, "Ctrl+A"); // typing replaces what the box shows
        host.type(kEditor + "/" + t->control, QString::fromUtf8(t->text));
    }
}

} // namespace

TEST(FaturamentoE2e, NewCompanyWithItsFunruralCompositionIsSavedFromTheScreen) {
    const QString url = testdb::freshHostUrl();
    auto database = db::Connection::open(url);
    e2e::HostOptions options;
    options.databaseUrl = url;
    e2e::Host host(options);
    ASSERT_TRUE(host.waitForWindow(kBrowse)) << host.log().toStdString();

    // Company 1's row as the browse screen reads it, as the model of the new one.
    const e2e::Grid list = host.grid(kBrowse + "/DBGrid1");
    for (int r = 0; r < list.rows.size(); ++r)
        if (list.cell(r, "Código") == "1")
            host.gridSelect(kBrowse + "/DBGrid1", r, "Código");
    // Reads the record the grid selection has made current; the next line stops the test if that
    // is not company 1.
    QVariantMap model = host.dataSet("MainTable").fields;
    ASSERT_EQ(model.value("CODIGO_EMPRESA").toInt(), 1);
    for (const char* name : kFromTheScreen)
        model.remove(QString::fromLatin1(name));
    // Times and dates come back as text; the new row keeps its own defaults for them.
    for (auto it = model.begin(); it != model.end();)
        if (QDateTime::fromString(it.value().toString(), Qt::ISODateWithMs).isValid())
            it = model.erase(it);
        else
            ++it;

    host.click(kBrowse + "/B_Novo");
    ASSERT_TRUE(host.waitForWindow(kEditor)) << host.windowNames().join(',').toStdString();
    // The code is typed before the model is written. CODIGO_EMPRESA was removed from the model, so
    // the 3 is not overwritten with company 1's code.
    host.type(kEditor + "/DBEdit1", "3");
    host.editDataSet("MainTable", "edit", model);
    // A refused write can surface as the F_Erro window or as a message box, so both are looked for
    // before going on.
    ASSERT_FALSE(host.windowNames().contains("F_Erro"))
        << host.control("F_Erro/Memo1").text.toStdString();
    ASSERT_FALSE(host.message()) << host.message()->text.toStdString();

    host.selectPage(kEditor + "/TabSheet1");
    // These pages are expected to be open already, which is why kGeral is typed without selecting
    // a page first.
    EXPECT_EQ(host.control(kEditor + "/PageControl3").current, "tsFunrural");
    EXPECT_EQ(host.control(kEditor + "/PgCFunrural").current, "tsFunruralGeral");
    typeEach(host, std::begin(kGeral), std::end(kGeral));
    host.selectPage(kEditor + "/tsComposicaoAliquota");
    typeEach(host, std::begin(kComposicao), std::end(kComposicao));
    // Leaves the SENAR tax type, the last box typed, before its description and the totals are
    // read.
    host.setFocus(kEditor + "/dbedt_FUNRURAL_PF_CONTRIBUICAO");
    EXPECT_EQ(host.control(kEditor + "/Desc_edtTipoImpostoSENAR").text, "SENAR");
    // The totals are not typed anywhere: 1 + 0 + 1 shows as "2,00" and 2 + 0 + 1 as "3,00", with a
    // decimal comma.
    EXPECT_EQ(host.control(kEditor + "/dbedt_FUNRURAL_PF_TOTAL").text, "2,00");
    EXPECT_EQ(host.control(kEditor + "/dbedt_FUNRURAL_PJ_TOTAL").text, "3,00");

    {
        // The same totals as numbers in the record, before the save, so a wrong total can be told
        // from a wrong display.
        const QVariantMap f = host.dataSet("MainTable").fields;
        EXPECT_DOUBLE_EQ(f.value("FUNRURAL_PESSOA_FISICA").toDouble(), 2);
        EXPECT_DOUBLE_EQ(f.value("FUNRURAL_PF_TOTAL").toDouble(), 2);
        EXPECT_DOUBLE_EQ(f.value("FUNRURAL_PJ_TOTAL").toDouble(), 3);
    }
    host.click(kEditor + "/B_Grava");
    // Looked at before waiting for the editor to close, so a refused save is reported with its own
    // text and not as a window that never went away.
    const auto box = host.message();
    ASSERT_FALSE(box) << box->text.toStdString();
    ASSERT_FALSE(host.windowNames().contains("F_Erro"))
        << host.control("F_Erro/Memo1").text.toStdString();
    EXPECT_TRUE(host.waitForWindowGone(kEditor));
    host.click(kBrowse + "/B_Sair");
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();

    const QList<QVariantList> rows = database->select(
        "SELECT FUNRURAL_PESSOA_FISICA, FUNRURAL_PESSOA_JURIDICA, FUNRURAL_PF_CONTRIBUICAO, "
        "FUNRURAL_PF_GILRAL, FUNRURAL_PF_SENAR, FUNRURAL_PJ_CONTRIBUICAO, FUNRURAL_PJ_GILRAL, "
        "FUNRURAL_PJ_SENAR, TIPO_IMPOSTO_FUNRURAL, TIPO_IMPOSTO_CONTRIBUICAO_PREV, "
        "TIPO_IMPOSTO_GILRAT, TIPO_IMPOSTO_SENAR FROM KORVA_PEC.PARAMETROS WHERE "
        "CODIGO_EMPRESA = 3");
    ASSERT_EQ(rows.size(), 1);
    // In the order of the SELECT: the two rates, the three PF parts, the three PJ parts, then the
    // tax types. A column added to the statement needs its value at the same position here.
    const QList<double> expected = {2, 3, 1, 0, 1, 2, 0, 1, 10, 11, 12, 13};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(rows[0][i].toDouble(), expected[i]) << "column " << i;
}
