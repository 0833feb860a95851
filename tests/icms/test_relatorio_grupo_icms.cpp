// The check report of an ICMS group: its rows for a group with items, without items and with
// items whose category or tax situation vanished; the banded pages made of them; the PDF; and
// the print button of the group editor, which previews the pages and lets go of them also when
// the preview fails.
#include "framework/SpeedButton.h"
#include "icms/report/RelatorioGrupoIcms.h"
#include "platform/db/Errors.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "tests/icms/IcmsFixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

using icms::relatorio::Dados;
using icms::relatorio::Pagina;

// Accented text goes through this helper so the literal's bytes are read explicitly as UTF-8
// before being compared with the report's strings.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Reads the report data through the two queries of the group editor itself, so these tests
// exercise those queries and not copies of them.
class RelatorioGrupoIcms : public IcmsDb {
protected:
    // browse() has to run first: the global F_Grupo_Icms_Detalhe is dereferenced right after it,
    // and its queries are handed to leDados. The argument is the group's sequential key, not its
    // code; an invalid QVariant stands for no current group.
    Dados dadosDo(const QVariant& grupo) {
        TF_Grupo_Icms& b = browse();
        TF_Grupo_Icms_Detalhe& g = *F_Grupo_Icms_Detalhe;
        Q_UNUSED(b);
        return icms::relatorio::leDados(*g.Q_Relatorio, *g.Q_R_ImpostosAgregados, grupo);
    }
};

TEST_F(RelatorioGrupoIcms, RowsOfAGroupWithItemsAndTheirAggregatedTaxes) {
    // Key 2 is the group whose printed code is 20, as the codigoGrupo check below shows.
    const Dados d = dadosDo(2);
    // A fatal check, because the rows are indexed right after it.
    ASSERT_EQ(d.linhas.size(), 3u);
    // Ordered by destination: EX, GO, SP.
    EXPECT_EQ(d.linhas[0].destino, "EX");
    EXPECT_EQ(d.linhas[1].destino, "GO");
    EXPECT_EQ(d.linhas[2].destino, "SP");
    const auto& go = d.linhas[1];
    EXPECT_EQ(go.codigoGrupo.toInt(), 20);
    EXPECT_EQ(go.descricaoGrupo, u8("Venda de Carnes e Miúdos"));
    EXPECT_EQ(go.descricaoCategoria, "1 - Venda de Carne Bovina");
    EXPECT_EQ(go.codigoSituacao, "020");
    EXPECT_DOUBLE_EQ(go.aliquota.toDouble(), 17);
    EXPECT_DOUBLE_EQ(go.reducao.toDouble(), 41.18);
    EXPECT_TRUE(go.geraComissao);
    EXPECT_EQ(go.observacao, u8("Redução de base conforme Anexo IX do RCTE"));
    ASSERT_EQ(go.impostos.size(), 2u);
    EXPECT_EQ(go.impostos[0].ordem.toInt(), 1);
    EXPECT_EQ(go.impostos[1].codigoTipoImposto.toInt(), 4);
    EXPECT_FALSE(go.impostos[0].descricaoTipoImposto.isEmpty());
    // GO has two taxes, SP one and EX none. An item without taxes keeps its own row and merely has
    // an empty tax list.
    EXPECT_EQ(d.linhas[2].impostos.size(), 1u);
    EXPECT_TRUE(d.linhas[0].impostos.empty());
    EXPECT_TRUE(d.foraDoRelatorio.empty());
}

TEST_F(RelatorioGrupoIcms, AGroupWithoutItemsHasNoRows) {
    // Removes the items and leaves the group itself in place, so the empty result comes from the
    // missing items.
    exec("DELETE FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 3");
    EXPECT_TRUE(dadosDo(3).linhas.empty());
    // The report takes its group from the item list's current row: an empty list gives none.
    EXPECT_TRUE(dadosDo(QVariant()).linhas.empty());
    // An empty report still yields one page. It bears the title "Grupo ICMS" but not the group
    // heading "Grupo ICMS:"; the list's contains compares whole texts, so the colon tells the two
    // apart.
    const std::vector<Pagina> pages = icms::relatorio::diagrama(dadosDo(3));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].textos().contains("Grupo ICMS"));
    EXPECT_FALSE(pages[0].textos().contains("Grupo ICMS:"));
}

TEST_F(RelatorioGrupoIcms, ItemsWhoseCategoryOrSituationVanishedAreLeftOut) {
    // Items 1 and 2 of group 1 refer to this category. With it gone they leave linhas and are
    // listed in foraDoRelatorio instead of disappearing silently.
    exec("DELETE FROM KORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 3");
    const Dados d = dadosDo(1);
    EXPECT_TRUE(d.linhas.empty());
    ASSERT_EQ(d.foraDoRelatorio.size(), 2u);
    EXPECT_EQ(d.foraDoRelatorio[0].sequencialItem, 1);
    EXPECT_EQ(d.foraDoRelatorio[1].sequencialItem, 2);

    // Gives item 4 a tax situation code that has no match, so of the three rows of group 2 two
    // remain and one is reported as left out.
    exec("UPDATE KORVA_VEN.ITEM_GRUPO_ICMS SET CODIGO_SITUACAO_TRIBUTARIA = '999' WHERE "
         "SEQUENCIAL_ITEM_GRUPO_ICMS = 4");
    const Dados g = dadosDo(2);
    ASSERT_EQ(g.linhas.size(), 2u);
    ASSERT_EQ(g.foraDoRelatorio.size(), 1u);
    EXPECT_EQ(g.foraDoRelatorio[0].sequencialItem, 4);
    // The code that could not be resolved is kept, so it can be named to the user.
    EXPECT_EQ(g.foraDoRelatorio[0].situacao, "999");
}

TEST_F(RelatorioGrupoIcms, PagesCarryTheBandsOfTheReport) {
    Dados d = dadosDo(2);
    // User and issue time are filled in after reading the data. Fixed values make the footer
    // predictable: 4 March 2026 prints day first, as "04/03/2026 10:20:30".
    d.usuario = "KORVA";
    d.emissao = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
    const std::vector<Pagina> pages = icms::relatorio::diagrama(d);
    ASSERT_EQ(pages.size(), 1u);
    const QStringList t = pages[0].textos();
    // Each expected string must be a complete text element of the page. Rates have two decimals
    // and a decimal comma, so 17 becomes "17,00 %" and 41.18 becomes "41,18 %". "Alíquota" and
    // "Aliquota" are separate texts and both must be there.
    for (const char* expected : {"Grupo ICMS",
                                 "Grupo ICMS:",
                                 "20",
                                 "Destino:",
                                 "GO",
                                 "Categoria",
                                 "CFOP",
                                 "S.Tribut.",
                                 "Alíquota",
                                 "Redução",
                                 "Comissão",
                                 "A Receber",
                                 "Estoque",
                                 "Observação",
                                 "17,00 %",
                                 "41,18 %",
                                 "Ordem",
                                 "Tipo Imposto",
                                 "Nome",
                                 "Aliquota",
                                 "1,65 %",
                                 "7,60 %",
                                 "Korva - Sistemas Corporativos",
                                 "Usuário: KORVA",
                                 "04/03/2026 10:20:30",
                                 "1"})
        EXPECT_TRUE(t.contains(u8(expected))) << expected;
    // One title row of the sub-report per item that has taxes (two of the three).
    EXPECT_EQ(t.count("Tipo Imposto"), 2);
    // Three check marks per row.
    int marks = 0, ticked = 0;
    for (const auto& e : pages[0].elementos)
        if (e.tipo == icms::relatorio::Elemento::Tipo::Marca) {
            ++marks;
            ticked += e.marcado ? 1 : 0;
        }
    // Three rows with three marks each give 9. Equal counts mean that the flags behind the marks
    // are set on all three items.
    EXPECT_EQ(marks, 9);
    EXPECT_EQ(ticked, 9);
}

TEST_F(RelatorioGrupoIcms, ManyItemsRunOverSeveralNumberedPages) {
    Dados d = dadosDo(2);
    // Copying one real row keeps its taxes, so each copy also brings its sub-report and takes
    // realistic height.
    const auto model = d.linhas.front();
    d.linhas.clear();
    for (int i = 0; i < 120; ++i) {
        auto l = model;
        // Integer division gives ten neighbouring rows the same destination: rows 0 to 9 get D0,
        // rows 110 to 119 get D11.
        l.destino = QStringLiteral("D%1").arg(i / 10);
        d.linhas.push_back(l);
    }
    const std::vector<Pagina> pages = icms::relatorio::diagrama(d);
    ASSERT_GT(pages.size(), 2u);
    // The index starts at 0 and the printed page number at 1. The title repeats on each page, and
    // no element, footer included, may reach below the page height less the margin.
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].textos().contains(QString::number(i + 1)));
        EXPECT_TRUE(pages[i].textos().contains("Grupo ICMS"));
        for (const auto& e : pages[i].elementos)
            EXPECT_LE(e.mm.bottom(), icms::relatorio::kAlturaMm - icms::relatorio::kMargemMm);
    }
}

TEST_F(RelatorioGrupoIcms, PdfOfThePages) {
    QTemporaryDir dir;
    const QString file = dir.filePath("grupo.pdf");
    Dados d = dadosDo(2);
    // Attaching an image makes layout and PDF writing run with a logo present.
    d.logotipo = std::make_shared<QImage>(40, 20, QImage::Format_RGB32);
    ASSERT_TRUE(icms::relatorio::salvaPdf(icms::relatorio::diagrama(d), file));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    // The folders in this path are not created, so the file cannot be opened. The failure comes
    // back as false, not as an exception.
    EXPECT_FALSE(icms::relatorio::salvaPdf({}, dir.filePath("missing/folder/x.pdf")));
}

TEST_F(RelatorioGrupoIcms, PrintButtonPreviewsTheGroupOfTheItemList) {
    // Here the group is found by its code 20, whereas dadosDo takes the key 2.
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        // The listings layer's preview shows the pages and saves them as PDF.
        QTemporaryDir dir;
        const QString pdfFile = dir.filePath("grupo.pdf");
        // The callback must be queued before the click: the preview is modal, so click() returns
        // only after the callback has run and the window has closed.
        runner.then([&](QWidget* w) {
            auto* preview = qobject_cast<report::PreviewWindow*>(w);
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(w->windowTitle(), u8("Visualização"));
            ASSERT_EQ(preview->document()->pageCount(), 1);
            EXPECT_TRUE(preview->document()->page(1)->texts().contains("Grupo ICMS:"));
            EXPECT_TRUE(preview->savePdfTo(pdfFile));
        });
        g.SpeedButton1->click();
        // One window was already on record before the click, so the preview is the second entry.
        ASSERT_EQ(runner.shown.size(), 2);
        EXPECT_EQ(runner.shown.last().objectName, "F_Preview");
        EXPECT_TRUE(runner.shown.last().window.isNull()) << "the preview is released";
        // The temporary folder belongs to the outer scope, so the file can still be read after the
        // preview is gone.
        QFile pdf(pdfFile);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

        // An installed preview gets the pages; the logo was read once, at the first print.
        std::vector<Pagina> got;
        // visualizador() returns a reference to a shared hook that takes the place of the built-in
        // preview. This function refers to the local variable got, so it must be replaced before
        // got goes out of scope.
        icms::relatorio::visualizador() = [&](const std::vector<Pagina>& p, QWidget*) { got = p; };
        // The menu action leads to the same printing as the button.
        g.Imprime1->trigger();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].textos().contains("Grupo ICMS:"));
        EXPECT_TRUE(g.logotipoCarregado);

        // A failing preview goes to the error handler and leaves nothing behind.
        icms::relatorio::visualizador() = [](const std::vector<Pagina>&, QWidget*) {
            throw db::DatabaseError("falha na visualização");
        };
        g.SpeedButton1->click();
        // Clearing the hook brings back the built-in preview for whatever runs next in this
        // process.
        icms::relatorio::visualizador() = nullptr;
        // Exactly one text in the list also proves that the two earlier previews raised no
        // message.
        EXPECT_EQ(messages.texts(), QStringList{u8("falha na visualização")});
        EXPECT_TRUE(g.isVisible());
    });
}
