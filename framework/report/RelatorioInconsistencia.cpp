/*
 * Lays out the list of accounting inconsistencies from a fixed column table and prints it without
 * a preview. The constructor takes its rows from the window's query and places each column's title
 * and field at the same left edge, so the two bands stay lined up. Company and period are filled
 * in only when printing begins. imprimeRelatorioInconsistencia builds the report, makes a document
 * of it and sends that to the printer, so the window has to stay alive throughout.
 */
#include "framework/report/RelatorioInconsistencia.h"

#include "framework/ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Painter.h"

namespace {

// One column of the list: the data set field, its title, and its place in band units. A width of 0
// means the rest of the line.
struct Column {
    const char* field;
    const char* title;
    double left;
    double width;
};

// The columns of the list; the description takes the rest of the line and grows downwards.
const Column kColumns[] = {
    {"CODIGO_EMPRESA", "Empresa", 0, 50}, {"DATA", "Data", 56, 66},
    {"CHAVE", "Chave", 128, 90},          {"ESPECIE", "Espécie", 224, 50},
    {"DOCUMENTO", "Documento", 280, 84},  {"DESCRICAO_ERRO", "Descrição", 370, 0},
};

// Gives a label the common height of 14 and font size of 8; the title label overrides both
// afterwards.
report::Label* label(report::Band* band, const QString& name, const QString& text, double left,
                     double top, double width, bool bold = false) {
    auto* l = band->add<report::Label>(name, text);
    l->setGeometry(left, top, width, 14);
    l->font = report::defaultFont(8, bold);
    return l;
}

} // namespace

RelatorioInconsistencia::RelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& window)
    : report::Report(&window, QStringLiteral("Relatorio")) {
    using report::BandKind;
    // The query stays the window's, so the report must not outlive the window.
    dataSet = window.Q_Inconsistencia;
    title = QStringLiteral("Relação Inconsistências Contabilização");
    const double width = page.bandWidth();

    PageHeader = addBand(BandKind::PageHeader, QStringLiteral("PageHeader"), 90);
    L_Titulo = label(PageHeader, QStringLiteral("L_Titulo"), title, 0, 0, width, true);
    L_Titulo->setGeometry(0, 0, width, 22);
    L_Titulo->font = report::defaultFont(12, true);
    L_Titulo->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    label(PageHeader, QStringLiteral("L_Empresa"), QStringLiteral("Empresa:"), 0, 30, 52, true);
    L_EmpresaContabil = label(PageHeader, QStringLiteral("L_EmpresaContabil"), {}, 60, 30, 500);
    label(PageHeader, QStringLiteral("L_Periodo"), QStringLiteral("Período:"), 0, 48, 52, true);
    L_PeriodoContabil = label(PageHeader, QStringLiteral("L_PeriodoContabil"), {}, 60, 48, 300);
    Detail = addBand(BandKind::Detail, QStringLiteral("Detail"), 16);
    for (const Column& c : kColumns) {
        // DESCRICAO_ERRO starts at 370 with width 0, so on a band 700 wide, say, it would get 330.
        const double w = c.width > 0 ? c.width : width - c.left;
        label(PageHeader, QStringLiteral("T_") + QLatin1String(c.field), QString::fromUtf8(c.title),
              c.left, 70, w, true);
        auto* text = Detail->add<report::DataText>(QStringLiteral("D_") + QLatin1String(c.field),
                                                   QString::fromLatin1(c.field));
        text->setGeometry(c.left, 1, w, 14);
        text->grows = c.width == 0;
    }
    PageHeader->add<report::Shape>(QStringLiteral("HeaderLine"))->setGeometry(0, 85, width, 4);

    PageFooter = addBand(BandKind::PageFooter, QStringLiteral("PageFooter"), 22);
    PageFooter->add<report::Shape>(QStringLiteral("FooterLine"))->setGeometry(0, 0, width, 4);
    label(PageFooter, QStringLiteral("L_Sistema"),
          QStringLiteral("Korva - Sistemas Corporativos - RB"), 0, 5, 260);
    label(PageFooter, QStringLiteral("L_Emissao"), QStringLiteral("Emissão:"), 460, 5, 52);
    auto* date =
        PageFooter->add<report::SysData>(QStringLiteral("S_Emissao"), report::SysData::Data::Date);
    date->setGeometry(514, 5, 80, 14);
    label(PageFooter, QStringLiteral("L_Pagina"), QStringLiteral("Pag.:"), 610, 5, 30);
    auto* pageNumber = PageFooter->add<report::SysData>(QStringLiteral("S_Pagina"),
                                                        report::SysData::Data::PageNumber);
    pageNumber->setGeometry(642, 5, 60, 14);

    // The texts are read when printing starts, so values the window sets after construction still
    // appear. The captured pointer requires the window to be alive at that point.
    beforePrint = [this, w = &window](report::Report&) {
        L_EmpresaContabil->text = w->sEmpresaContabil;
        L_PeriodoContabil->text = w->sPeriodoContabil;
    };
}

namespace fw {

void imprimeRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& window) {
    // Being a local child of the window, the report is destroyed on return and leaves the window's
    // children; the document built from it is destroyed first.
    RelatorioInconsistencia relatorio(window);
    report::Document pages(relatorio);
    report::printDirect(pages, &window);
}

} // namespace fw
