#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TF_ParametrosCompraGadoDetalhe;

// The parameters editor is put together from units, one per tab group. Each unit builds the
// controls of its pages and contributes numbered steps to the editor's handlers; the editor runs
// the steps of a handler in their number's order (and, within one number, in the order the units
// are listed). A tab that is built later adds its unit to the list and its steps to the plan,
// without touching the others.
namespace parametros::editor {

enum class Phase {
    Show,       // FormShow, steps 1 to 23
    AfterLock,  // the alteration lock's own adjustments (step 11), in the order they are made
    BeforeSave, // B_GravaClick before the base's save: the sub-grids' pending rows
    AfterClose, // FormClose, after the base's close handling
    AfterNovo,  // B_NovoClick, after the base's handler: enable rules re-applied
};

class Plan {
public:
    void add(Phase phase, int step, std::function<void()> action);
    void run(Phase phase) const;
    // How many actions a phase holds (for the curious).
    int count(Phase phase) const;

private:
    std::map<std::pair<Phase, int>, std::vector<std::function<void()>>> steps_;
};

class Unit {
public:
    virtual ~Unit() = default;
    // Creates the unit's controls on the editor's pages.
    virtual void build(TF_ParametrosCompraGadoDetalhe& editor) = 0;
    // Adds the unit's steps to the editor's handlers.
    virtual void plan(TF_ParametrosCompraGadoDetalhe& editor, Plan& plan) = 0;
};

using UnitFactory = std::function<std::unique_ptr<Unit>()>;

// The units of the editor in the order of the tabs they serve: the shell (header, pages, the
// editor's queries, the lock), then the tab groups that exist so far.
std::vector<UnitFactory> editorUnits();

// The units built so far.
std::unique_ptr<Unit> makeShellUnit();
std::unique_ptr<Unit> makeGeralUnit();     // "Geral", "Adiantamento", "Observações Nota Entrada"
std::unique_ptr<Unit> makeAbateUnit();     // "Abate"
std::unique_ptr<Unit> makeGrupoIcmsUnit(); // "Faturamento": the ICMS group screen's button
// "Faturamento": "Funrural", "Fundepec", "Fundeinfra", "Fundesa".
std::unique_ptr<Unit> makeContribuicoesUnit();
// "Faturamento": "TFSA", "Despesas Acessórias (ICMS Origem)", "Bonificação", "Fechamento Frete".
std::unique_ptr<Unit> makeTfsaUnit();
// "Faturamento": the common panel, "Título a Pagar", "Natureza da Operação / Categoria" and
// "NF-e de Estorno"; then "Ressarcimento" and "Animais Mortos".
std::unique_ptr<Unit> makeFaturamentoNaturezaUnit();
std::unique_ptr<Unit> makeFaturamentoRessarcimentoUnit();

} // namespace parametros::editor
