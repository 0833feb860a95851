#include "library/LibrarySetup.h"

#include "framework/Erro.h"
#include "framework/filter/FilterSeams.h"
#include "framework/report/ReportSeams.h"
#include "framework/search/PesquisaGlobal.h"
#include "framework/search/PesquisaGlobal2.h"
#include "framework/search/PesquisaGlobal5.h"
#include "framework/search/PesquisaGlobal5Report.h"
#include "icms/GrupoIcms.h"
#include "module/DataModuleLibrary.h"
#include "parameters/screens/ParametrosCompraGado.h"

namespace korva {

namespace {

template <typename T> QObject* create(QWidget* owner) {
    return new T(owner);
}

template <typename T> QWidget* newScreen(QWidget* owner) {
    return new T(owner);
}

} // namespace

ModuleApplication::Setup librarySetup() {
    fw::installReportSeams();
    fw::installFilterSeams();
    ModuleApplication::Setup setup;
    // Creation order of the module-wide objects; an entry without a factory is not built yet.
    setup.objects = {
        {"TF_PesquisaGlobal", &create<TF_PesquisaGlobal>},
        {"TF_PesquisaGlobal2", &create<TF_PesquisaGlobal2>},
        {"TF_PesquisaGlobal5", &create<TF_PesquisaGlobal5>},
        {"TF_PesquisaGlobal5Report", &create<TF_PesquisaGlobal5Report>, false},
        {"TF_Erro", &create<TF_Erro>},
        {"TDataModule_Library", &create<TDataModule_Library>},
    };
    setup.errorHandler = [] {
        auto* erro = qobject_cast<TF_Erro*>(ModuleApplication::instance()->object("TF_Erro"));
        return ui::ErrorHandler([erro = QPointer<TF_Erro>(erro)](std::exception_ptr failure) {
            if (erro)
                erro->Translate(nullptr, failure);
        });
    };
    // Windows opened by class name. This is where one screen folder reaches another that it
    // may not include: the ICMS group browse that the parameters editor opens.
    setup.screens = {
        {kParametersScreen, &newScreen<TF_ParametrosCompraGado>},
        {"TF_Grupo_Icms", &newScreen<TF_Grupo_Icms>},
    };
    return setup;
}

} // namespace korva
