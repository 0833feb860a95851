/*
 * Builds the page header and footer that the default reports share and loads the company logo when
 * printing starts. The constructor places the fixed elements and registers loadLogo on both the
 * report and the header band; the listings derived from it add their own bands afterwards. Preview
 * takes its caption from the title label, so the label's text has to be set before it is called.
 */
#include "framework/report/RelatorioDefault.h"

#include "module/DbRoutines.h"
#include "platform/report/PreviewWindow.h"

namespace {

// The footer's first text in each generation.
const char* const kFooterGeneration2 = "KORVA - Sistemas Corporativos";
const char* const kFooterGeneration5 = " KORVA - Sistemas Corporativos";

} // namespace

RelatorioDefaultBase::RelatorioDefaultBase(QObject* parent, const QString& name,
                                           const QString& footerText)
    : report::Report(parent, name) {
    using report::BandKind;
    QRBand2 = addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 64);
    QRImage1 = QRBand2->add<report::Picture>(QStringLiteral("QRImage1"));
    QRImage1->setGeometry(0, 0, 160, 56);
    QRLabel1 = QRBand2->add<report::Label>(QStringLiteral("QRLabel1"),
                                           QStringLiteral("Título do Relatório"));
    QRLabel1->setGeometry(0, 18, 420, 24);
    QRLabel1->alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRLabel1->alignToBand = true;
    QRLabel1->font = report::defaultFont(14, true);
    QRShape1 = QRBand2->add<report::Shape>(QStringLiteral("QRShape1"));
    // Takes the band width of the page as it stands at construction.
    QRShape1->setGeometry(0, 58, page.bandWidth(), 4);

    QRBand4 = addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 20);
    QRLabel4 = QRBand4->add<report::Label>(QStringLiteral("QRLabel4"), footerText);
    QRLabel4->setGeometry(0, 3, 260, 14);
    QRLabel5 = QRBand4->add<report::Label>(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"));
    QRLabel5->setGeometry(416, 3, 50, 14);
    QRSysData1 = QRBand4->add<report::SysData>(QStringLiteral("QRSysData1"),
                                               report::SysData::Data::DateTime);
    QRSysData1->setGeometry(468, 3, 130, 14);
    QRLabel6 = QRBand4->add<report::Label>(QStringLiteral("QRLabel6"), QStringLiteral("Página:"));
    QRLabel6->setGeometry(604, 3, 46, 14);
    QRSysData2 = QRBand4->add<report::SysData>(QStringLiteral("QRSysData2"),
                                               report::SysData::Data::PageNumber);
    QRSysData2->setGeometry(652, 3, 54, 14);

    // Either hook may come first, so both call loadLogo, and the picture's tag makes the second
    // call do nothing.
    beforePrint = [this](report::Report&) { loadLogo(); };
    QRBand2->beforePrint = [this](report::Band&, const report::Row&) { loadLogo(); };
}

// QRLabel4 is left out because it sits at the left edge and needs no move when the page widens.
QList<report::Element*> RelatorioDefaultBase::datePageItems() const {
    return {QRLabel5, QRSysData1, QRLabel6, QRSysData2};
}

void RelatorioDefaultBase::loadLogo() {
    // The tag marks the logo as already tried. A disabled picture returns before the tag is set,
    // so enabling it later still lets the logo load.
    if (!QRImage1->enabled || QRImage1->tag != 0)
        return;
    // Set before the attempt, so a missing or failing logo is not looked up again on each page.
    QRImage1->tag = 1;
    // A company without a logo, or a logo that is no picture, prints an empty box.
    try {
        if (std::unique_ptr<QImage> logo = LogotipoEmpresa())
            QRImage1->picture = *logo;
    } catch (...) {
    }
}

int RelatorioDefaultBase::Preview(QWidget* owner) {
    title = QRLabel1->text;
    report::PreviewWindow window(owner);
    window.setObjectName(QStringLiteral("QRPreview"));
    window.setWindowTitle(title);
    window.setInitialZoom(report::PreviewWindow::WholePage);
    window.setWindowState(Qt::WindowMaximized);
    return window.preview(*this);
}

TF_Relatorio_Default::TF_Relatorio_Default(QObject* parent, const QString& name)
    : RelatorioDefaultBase(parent, name, QString::fromUtf8(kFooterGeneration2)) {}

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject* parent, const QString& name)
    : RelatorioDefaultBase(parent, name, QString::fromUtf8(kFooterGeneration5)) {}
