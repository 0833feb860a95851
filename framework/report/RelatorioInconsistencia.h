#pragma once

#include "platform/report/Report.h"

class TF_ProcessarContabilizacaoInconsistencia;

// The report "Relatorio" of the accounting inconsistencies window: the company and the period
// in the header, one line per inconsistency with its full description (growing as it needs),
// the system's name, the print date and the page number in the footer.
class RelatorioInconsistencia : public report::Report {
    Q_OBJECT
public:
    explicit RelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& window);

    report::Band* PageHeader = nullptr;
    report::Label* L_Titulo = nullptr;
    report::Label* L_EmpresaContabil = nullptr;
    report::Label* L_PeriodoContabil = nullptr;
    report::Band* Detail = nullptr;
    report::Band* PageFooter = nullptr;
};

namespace fw {
// Sends the window's report straight to the printer.
void imprimeRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& window);
} // namespace fw
