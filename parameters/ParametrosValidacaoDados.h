#pragma once

#include <QStringList>
#include <vector>

// What the checks before posting a parameters row read: the statements they run and the
// tables of columns, fields and messages that several checks walk in order. The checks
// themselves live with the browse screen; these are only their inputs.
namespace parametros::validacao {

enum class MessageKind { Warning, Error, Information };

// A column that must be filled, the control that takes the focus and the message.
struct RequiredField {
    const char* column;
    const char* field; // objectName of the control; nullptr when there is none
    const char* message;
};

// Accounts checked against the unified chart of accounts, in order.
struct AccountCheck {
    const char* column;
    bool onlyWhenFilled;
    const char* message;
};
const std::vector<AccountCheck>& contasPlanoUnificado();

// Bonus limits required when the RCM bonus is on (errors, no focus).
const std::vector<RequiredField>& limitesBonificacaoRcm();
// Fundepec and Fundeinfra data required when their discount is on (information messages).
const std::vector<RequiredField>& dadosFundepec();
const std::vector<RequiredField>& dadosFundeinfra();

// Categories that must not already be in the natures-of-operation table.
struct CategoriaNatureza {
    const char* column;
    const char* label;
    const char* place;
};
const std::vector<CategoriaNatureza>& categoriasTabelaNatureza();

// Entry categories that must be active (checked only when their field can take the focus).
const std::vector<RequiredField>& categoriasAtivas();

// The three messages of a tax-type check: not found, not an entry type, reserved code 1-4.
struct TaxTypeMessages {
    const char* column;
    const char* notFound;
    const char* notEntry;
    const char* invalid;
};
const std::vector<TaxTypeMessages>& tiposImposto(); // Funrural, social security, GILRAT, SENAR

// Reimbursement data, in order of checking (information messages; the tab pages "Faturamento"
// and "Ressarcimento" are shown first).
const std::vector<RequiredField>& dadosRessarcimento();

// Statements of single checks.
QStringList ocorrenciaTfsaSql();          // TFSA occurrence must deduct
QStringList grupoIcmsSql();               // ICMS group key from its code
QStringList naturezaCategoriaSql();       // category already in the natures table
QStringList tipoImpostoSql();             // tax type
QStringList unidadeMedidaSql();           // unit of measure of the entry note
QStringList integracaoApiSql();           // automated classification API
QStringList necessitaAgenteSql();         // the company requires a reimbursement agent
QStringList categoriaEntradaEstornoSql(); // reversal e-invoice entry category
QStringList categoriaSaidaEstornoSql();   // reversal e-invoice output category
QStringList ocorrenciaAcertoSql();        // settlement occurrence of returns

} // namespace parametros::validacao
