/*
 * Keeps the show handler's actions grouped by step number and supplies the factories that create
 * the special-tab units.
 */
#include "icms/item/ItemEditorUnit.h"

#include "icms/beneficio/BeneficioFiscalTab.h"
#include "icms/imposto/GrupoIcmsItemImposto.h"
#include "icms/item/RegimesEspeciais.h"
#include "icms/pauta/GrupoIcmsItemProdutoPauta.h"

namespace icms::item {

void ShowPlan::add(int step, std::function<void()> action) {
    // Indexing the map creates an empty list the first time a step number is used.
    steps_[step].push_back(std::move(action));
}

void ShowPlan::run() const {
    // The map iterates by ascending key, so step 5 runs before step 10 even if added later.
    for (const auto& [step, actions] : steps_)
        for (const auto& action : actions)
            action();
}

int ShowPlan::count() const {
    int n = 0;
    for (const auto& [step, actions] : steps_)
        n += int(actions.size());
    return n;
}

std::vector<UnitFactory> itemEditorUnits() {
    return {
        [] { return std::make_unique<ImpostosAgregados>(); },
        [] { return std::make_unique<RegimesEspeciais>(); },
        [] { return std::make_unique<ProdutosPauta>(); },
        &icms::beneficio::makeBeneficioFiscalTab,
    };
}

} // namespace icms::item
