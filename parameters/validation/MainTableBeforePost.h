#pragma once

#include "parameters/validation/EditorValidacao.h"
#include "parameters/validation/Registro.h"

#include <functional>
#include <optional>
#include <vector>

class QObject;
namespace db {
class Query;
}

namespace parametros::validacao {

// What a rule works with: the row, the editor and the browse screen's two queries.
struct Verificacao {
    Registro& row;
    EditorValidacao& editor;
    db::Query& qEmpenho;
    db::Query& qValidaCategoriaAtiva;
};

// One rule of the check before the post. It passes (nothing), changes the row and passes, or
// returns why it refuses.
struct Rule {
    int number;
    const char* title;
    std::function<std::optional<Failure>(Verificacao&)> run;
};

// The rules in the order they run.
const std::vector<Rule>& rules();

// The browse screen's queries used by the checks, created as children of the screen with their
// statements; the screen owns them.
struct ConsultasValidacao {
    db::Query* Q_Empenho = nullptr;
    db::Query* Q_validaCategoriaAtiva = nullptr;
};
ConsultasValidacao criaConsultasValidacao(QObject* owner);

// MainTableBeforePost of the browse screen: every rule in order over the row being posted; the
// first failure is handed to the editor, which shows it and aborts the post.
class MainTableBeforePost {
public:
    MainTableBeforePost(db::Query& qEmpenho, db::Query& qValidaCategoriaAtiva)
        : qEmpenho_(qEmpenho), qValidaCategoriaAtiva_(qValidaCategoriaAtiva) {}

    void operator()(Registro& row, EditorValidacao& editor) const;
    // The same over a data set's current row.
    void operator()(db::Query& mainTable, EditorValidacao& editor) const;

    // Runs the rules up to the first failure and gives it back without showing it, switching
    // pages, clearing or aborting (derivations of the rules before it are done).
    std::optional<Failure> firstFailure(Registro& row, EditorValidacao& editor) const;

private:
    db::Query& qEmpenho_;
    db::Query& qValidaCategoriaAtiva_;
};

} // namespace parametros::validacao
