// The billing sub-pages "Ressarcimento" and "Animais Mortos": whether a reimbursement title is
// made for the producer when the settlement closes, and the data of that title; and whether
// animals that died on the way or in sequestration are told in the settlement, with which
// destination and quality. Several of the codes typed here are not the keys the row stores:
// the checks below read the stored key from the looked-up row, never from the typed text.
#include "parameters/screens/AbaAbate.h"
#include "parameters/screens/AbaFaturamentoNatureza.h"
#include "parameters/screens/CampoCodigo.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "parameters/screens/EditorUnit.h"
#include "parameters/screens/LookupField.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <map>

namespace parametros::editor {

namespace {

using namespace faturamento;
using abate::Control;
using abate::Kind;

// ---- the controls as data ---------------------------------------------------------------------

Control make(Kind kind, const char* host, const char* name, const char* caption,
             const char* column) {
    // The initialiser is positional, so it depends on the order of the members of abate::Control.
    // Entries that need choices or columns set them on the returned value, as the mode does below.
    return {kind, host, name,    caption, column,  nullptr, {},
            {},   1,    nullptr, nullptr, nullptr, false};
}

// A host stands ahead of the controls that name it: GroupBoxAnimaisMortos comes before its two
// inner groups. Panels and groups carry no column because they hold other controls and store
// nothing.
std::vector<Control> buildTable() {
    Control modo = make(Kind::Radio, "tsRessarcimento", "RdG_RessarcimentoAutomatico",
                        "Ressarcimento Automático", "RESSARCIMENTO_AUTOMATICO");
    modo.items = {"Não Gerar", "Perguntar", "Gerar Automaticamente"};
    // Runs parallel to the captions above by position: the third choice, "Gerar Automaticamente",
    // stands for "G". Reordering one list without the other would change the meaning of stored
    // rows.
    modo.values = {"N", "P", "G"};
    modo.columns = 3;
    return {
        modo,
        make(Kind::Panel, "tsRessarcimento", "pnlRessarcimentoTitulo", "", nullptr),
        make(Kind::Edit, "tsRessarcimento", "Edt_PrefixoDocumento", "Prefixo Documento",
             "PREFIXO_DOCUMENTO"),
        make(Kind::Spin, "tsRessarcimento", "SpE_DiaVencimento", "Dia Vencimento",
             "DIAS_VENCIMENTO"),
        make(Kind::Check, "tsRessarcimento", "Ckb_VencimentoProximoMes",
             "Vencimento no Próximo Mês", "VENCIMENTO_PROXIMO_MES"),
        make(Kind::Panel, "tsRessarcimento", "pnlRessarcimentoCobranca", "", nullptr),
        make(Kind::Group, "tsRessarcimento", "GroupBoxCliente", " Cliente", nullptr),
        make(Kind::Check, "tsRessarcimento", "Ckb_ExibirAdiantamentoOrdemCompra",
             "Exibir somente Adiantamentos da Ordem de Compra", "ADIANTAMENTO_ORDEM_COMPRA"),

        make(Kind::Check, "tsAnimaisMortos", "DBChk_AnimaisMortos",
             "Informar Animais Mortos no Acerto", "INFORMAR_ANIMAIS_MORTOS"),
        make(Kind::Group, "tsAnimaisMortos", "GroupBoxAnimaisMortos", "", nullptr),
        make(Kind::Group, "GroupBoxAnimaisMortos", "GroupBoxMortosViagem", "Mortos em Viagem",
             nullptr),
        make(Kind::Group, "GroupBoxAnimaisMortos", "GroupBoxMortosSequestro", "Mortos em Sequestro",
             nullptr),
    };
}

// The table is built at the first call and the same one is returned afterwards, so the reference
// stays valid.
const std::vector<Control>& controls() {
    static const std::vector<Control> table = buildTable();
    return table;
}

// ---- the reimbursement fields ---------------------------------------------------------------

// The code fields of the sub-page, by their edit's name.
using Fields = std::map<QString, CodeField>;

// Each entry gives the host, the edit, its button, the column typed into, the description column
// and the caption. The edit's name is also the key in Fields. For the title species, the account,
// the current account and the customer situation, the exit fills a further key column that is not
// named here.
const CodeFieldSpec kReimbursementFields[] = {
    {"pnlRessarcimentoTitulo", "Edt_CodigoEmpresaLocal", "Sp_EmpresaLocal", "CODIGO_EMPRESA_LOCAL",
     "DESCRICAO_EMPRESA_LOCAL", "Empresa Local"},
    {"pnlRessarcimentoTitulo", "Edt_SequencialEspecieTitulo", "Spb_EspecieTitulo",
     "CODIGO_ESPECIE_RESSARCIMENTO", "DESCRICAO_ESPECIE_RESSARC", "Espécie"},
    {"pnlRessarcimentoTitulo", "Edt_CodigoContaContabil", "Spb_ContaContabil", "CONTA_CONTABIL",
     "DESCRICAO_CONTA_CONTABIL", "Conta Contábil"},
    {"pnlRessarcimentoCobranca", "Edt_IdEspecieCobranca", "Spb_EspecieCobranca",
     "ID_ESPECIE_COBRANCA", "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança"},
    {"pnlRessarcimentoCobranca", "Edt_CodigoBanco", "Spb_Banco", "CODIGO_BANCO", "DESCRICAO_BANCO",
     "Banco"},
    {"pnlRessarcimentoCobranca", "Edt_SequencialContaCorrente", "Spb_ContaCorrente",
     "NUMERO_CONTA_CORRENTE", "DESCRICAO_CONTA_CORRENTE", "Conta Corrente"},
    {"pnlRessarcimentoCobranca", "Edt_Moeda", "Spb_Moeda", "CODIGO_INDICE", "DESCRICAO_MOEDA",
     "Moeda"},
    {"pnlRessarcimentoCobranca", "Edt_AgenteRessarcimento", "SpB_AgenteRessarcimento",
     "CODIGO_REPRESENTANTE_RE", "RAZAO_SOCIAL_AGE_RESSARCIMENTO", "Agente"},
    {"GroupBoxCliente", "Edit_SituacaoCliente", "Spb_SituacaoCliente", "CODIGO_SITUACAO",
     "DESCRICAO_SITUACAO_CLIENTE", "Situação"},
};

// The fields that follow the reimbursement mode (the bank and the current account follow the
// charge species as well).
const char* const kFollowMode[] = {"Edt_CodigoEmpresaLocal",  "Edt_SequencialEspecieTitulo",
                                   "Edt_CodigoContaContabil", "Edt_IdEspecieCobranca",
                                   "Edt_AgenteRessarcimento", "Edt_Moeda",
                                   "Edit_SituacaoCliente"};
// These are not code fields and have no entry in the map, so HabilitaRessarcimento reaches them as
// plain widgets.
const char* const kFollowModeOthers[] = {"Edt_PrefixoDocumento", "SpE_DiaVencimento",
                                         "Ckb_VencimentoProximoMes",
                                         "Ckb_ExibirAdiantamentoOrdemCompra"};
// The bank and its account are emptied as one set, including the account key the user does not
// see. Leaving one out would keep part of a bank the charge species no longer uses.
const char* const kBankColumns[] = {"CODIGO_BANCO", "DESCRICAO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
                                    "NUMERO_CONTA_CORRENTE", "DESCRICAO_CONTA_CORRENTE"};

// Null reads as 0, which lets the exits treat an empty field and a zero with the same test.
double numberIn(const Editor& e, const char* name) {
    const db::Field& f = column(e, name);
    return f.isNull() ? 0 : f.asFloat();
}

// False for the result of a search that was closed without a choice.
bool chosen(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

// One row read by the statement, with its parameters; empty when there is none.
std::unique_ptr<db::Query> readRow(const QStringList& sql,
                                   const std::vector<std::pair<QString, QVariant>>& params,
                                   db::FieldKind kind = db::FieldKind::Float) {
    // The caller owns the returned query and reads it while it stands on the first row. All
    // parameters are bound with one kind, so a statement cannot mix text and numeric codes; text
    // codes pass FieldKind::String.
    auto q = std::make_unique<db::Query>();
    q->setSql(sql);
    for (const auto& [name, value] : params)
        q->paramByName(name).setValue(kind, value);
    q->open();
    // Null is how the exits learn that the code does not exist, so a caller must test the result
    // before reading a value.
    if (q->isEmpty())
        return nullptr;
    return q;
}

// Reads a column of a row that readRow found. The name is the one in the select list, or its alias
// where there is one, such as DESCRICAO_CONTA.
QVariant valueOf(db::Query& q, const char* name) {
    return q.fieldByName(u8(name)).value();
}

// Holds the reimbursement code fields and their rules. Leaving a field, or choosing from its
// search, runs an exit that looks the code up and writes the description, and the key where there
// is one, into the parameters row. Which fields are enabled follows the mode and, for the bank and
// account, the type of the charge species. The connected handlers capture this object, so it has
// to live as long as the controls.
class Reimbursement {
public:
    explicit Reimbursement(Editor& e) : e_(e) {}

    void build() {
        // All the fields are created before the first wire(), which looks them up by name and
        // would throw for one not yet in the map.
        for (const CodeFieldSpec& spec : kReimbursementFields)
            fields_[u8(spec.field)] = buildCodeField(e_, spec);
        wire(
            "Edt_CodigoEmpresaLocal", [this] { empresaLocalExit(); },
            [this] {
                // The three numbers are the result column, the default search column and the
                // default operator. Here the code is the second selected column, hence the 2.
                searchInto("Edt_CodigoEmpresaLocal", "CODIGO_EMPRESA_LOCAL",
                           "Select razao_social \"Razão Social      \"      , codigo_empresa "
                           "\"Código     \" From KORVA_FIS.EMPRESA",
                           2, 2, 1);
            });
        wire(
            "Edt_SequencialEspecieTitulo", [this] { especieExit(); },
            [this] {
                searchInto("Edt_SequencialEspecieTitulo", "CODIGO_ESPECIE_RESSARCIMENTO",
                           "Select DESCRICAO \"Descrição           \"      , CODIGO_ESPECIE "
                           "\"Código          \" From KORVA_FIN.ESPECIE_TITULO",
                           2, 2, 1);
            });
        wire(
            "Edt_CodigoContaContabil", [this] { contaExit(); },
            [this] {
                // The statement is put together when the search opens, so it uses the company the
                // row has at that moment. The last argument has the chosen account written as a
                // number.
                searchInto("Edt_CodigoContaContabil", "CONTA_CONTABIL", contaSearch(), 2, 2, 1,
                           true);
            });
        wire(
            "Edt_IdEspecieCobranca", [this] { especieCobrancaExit(); },
            [this] {
                // The type is spelled out for display alone; what goes into the row is the second
                // column, the identifier.
                searchInto("Edt_IdEspecieCobranca", "ID_ESPECIE_COBRANCA",
                           "SELECT c.descricao \"Descrição       \"   ,    c.id_especie_cobranca "
                           "\"Código   \"   ,    decode(c.tipo, 'CO', 'Cobrança', 'CA', "
                           "'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', c.tipo) \"Tipo      "
                           "\"   FROM korva_fin.especie_cobranca c  ORDER BY c.descricao asc ",
                           2, 2, 1);
            });
        wire(
            "Edt_CodigoBanco", [this] { bancoExit(); },
            [this] {
                searchInto("Edt_CodigoBanco", "CODIGO_BANCO",
                           "Select nome \"Descrição                  \"      , codigo_banco "
                           "\"Código     \"   From KORVA_FIN.BANCO ORDER BY codigo_banco ASC",
                           2, 2, 1);
            });
        // The current account has a search of its own because the column it shows, the number, is
        // not the key the search returns.
        wire(
            "Edt_SequencialContaCorrente", [this] { contaCorrenteExit(); },
            [this] { contaCorrenteSearch(); });
        wire(
            "Edt_Moeda", [this] { moedaExit(); },
            [this] {
                searchInto("Edt_Moeda", "CODIGO_INDICE",
                           "Select descricao \"Descrição                  \"      , "
                           "codigo_indice \"Código     \"      , tipo \"Tipo    \"   From "
                           "KORVA_FIN.INDICE ORDER BY codigo_indice ASC",
                           2, 2, 1);
            });
        wire(
            "Edt_AgenteRessarcimento", [this] { agenteExit(); },
            [this] {
                // F3 reaches this search without passing through the button, so the button's state
                // is checked here as well.
                if (!field("Edt_AgenteRessarcimento").button->isEnabled())
                    return;
                // The code is the first column in this statement, so the result column is 1 and
                // the search starts on the name, column 2.
                searchInto("Edt_AgenteRessarcimento", "CODIGO_REPRESENTANTE_RE",
                           "SELECT r.codigo_representante \"Código\",        r.razao_social "
                           "\"Razão Social\"   FROM korva_fin.representante r,        "
                           "korva_ven.v_entidade      e  WHERE r.id_entidade = e.id_entidade  "
                           "ORDER BY e.fantasia ASC",
                           1, 2, 3, true);
            });
        wire(
            "Edit_SituacaoCliente", [this] { situacaoExit(); },
            [this] {
                if (!field("Edit_SituacaoCliente").button->isEnabled())
                    return;
                searchInto("Edit_SituacaoCliente", "CODIGO_SITUACAO",
                           "SELECT descricao \"Descrição\"     ,  codigo_situacao \"Código\"  "
                           "FROM korva_fin.situacao_cliente ",
                           2, 1, 1);
            });
        // Entering the bank field remembers the bank it had, so that leaving it can tell
        // whether it changed.
        field("Edt_CodigoBanco").edit->installEventFilter(new BankEntry(this));

        auto* modo = qobject_cast<ui::DBRadioGroup*>(widget(e_, "RdG_RessarcimentoAutomatico"));
        ui::connectGuarded(modo, &ui::DBRadioGroup::itemChanged, &e_, [this] { modoClick(); });
        // Everything waits for the mode, but the agent.
        HabilitaRessarcimento(false);
        // Addresses the agent's edit alone. This is the state up to show(), which sets the whole
        // field again from the mode.
        HabilitaCampo(field("Edt_AgenteRessarcimento").edit, true);
        field("Edt_AgenteRessarcimento").edit->setEnabled(true);
    }

    // At the show: Nulls read as their meaning, then the mode decides.
    void show() {
        // A new row has its own defaults.
        if (e_.alteracao()) {
            // Without this, a row saved with no mode would show none of the three choices,
            // although mode() already reads it as "N".
            if (column(e_, "RESSARCIMENTO_AUTOMATICO").isNull())
                storeAsRead(e_, "RESSARCIMENTO_AUTOMATICO", "N");
            if (column(e_, "DIAS_VENCIMENTO").isNull())
                storeAsRead(e_, "DIAS_VENCIMENTO", 0);
            // The one Null here that reads as ticked: a row without a value means the due date
            // falls in the next month.
            if (column(e_, "VENCIMENTO_PROXIMO_MES").isNull())
                storeAsRead(e_, "VENCIMENTO_PROXIMO_MES", 1);
            if (column(e_, "ADIANTAMENTO_ORDEM_COMPRA").isNull())
                storeAsRead(e_, "ADIANTAMENTO_ORDEM_COMPRA", 0);
        }
        // Done for new rows too, after the Nulls are filled, so the fields agree with the mode
        // that is shown.
        HabilitaRessarcimento(mode() != "N");
    }

    // Brings the whole sub-page in line with the mode. It runs at the build, at the show and at
    // each change of the mode, and the bank comes last because it depends on more than the mode.
    void HabilitaRessarcimento(bool on) {
        for (const char* name : kFollowMode)
            enableCodeField(field(name), on);
        for (const char* name : kFollowModeOthers) {
            QWidget* w = widget(e_, name);
            // A plain edit changes colour along with its state; the spin and the check boxes are
            // just enabled or disabled.
            if (qobject_cast<ui::DBEdit*>(w))
                enableEdit(w, on);
            else
                w->setEnabled(on);
        }
        // Two conditions must hold. With mode "G" and type "CO" the bank is open; with mode "G"
        // and type "CH", or with mode "N" and type "CO", it is closed.
        HabilitaBancoRessarcimento(on && column(e_, "TIPO_ESPECIE_COBRANCA").asString() == "CO");
    }

    // Kept apart from the mode because leaving the charge species changes these two fields and no
    // others.
    void HabilitaBancoRessarcimento(bool on) {
        enableCodeField(field("Edt_CodigoBanco"), on);
        enableCodeField(field("Edt_SequencialContaCorrente"), on);
    }

    // A name that is not in the map throws std::out_of_range, so a misspelled edit name fails at
    // its first use instead of being ignored.
    const CodeField& field(const char* name) const { return fields_.at(u8(name)); }

private:
    // Event filter on the bank's edit that notes the bank code each time the field gains focus.
    // The edit is its parent and deletes it.
    class BankEntry : public QObject {
    public:
        explicit BankEntry(Reimbursement* owner)
            : QObject(owner->field("Edt_CodigoBanco").edit), owner_(owner) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // The value comes from the row, not from the edit's text, and bancoExit compares it
            // with the same column later.
            if (event->type() == QEvent::FocusIn)
                owner_->e_.OldCodBanco = numberIn(owner_->e_, "CODIGO_BANCO");
            // The event goes on to the edit, which still has to take the focus.
            return false;
        }

    private:
        Reimbursement* owner_;
    };

    // An empty mode counts as "N", so callers can compare with "N" and need no separate test for
    // Null.
    QString mode() const {
        const QString m = column(e_, "RESSARCIMENTO_AUTOMATICO").asString();
        return m.isEmpty() ? QStringLiteral("N") : m;
    }

    // Connects the three ways a field is used: leaving it, its button and F3. The button and F3
    // share one search, so they cannot drift apart.
    void wire(const char* name, std::function<void()> exit, std::function<void()> search) {
        const CodeField& f = field(name);
        onExit(f, exit);
        onSearch(e_, f, search);
        onF3(f, search);
    }

    // The search of a field: the focus goes to it first, the chosen value is written and the
    // field's exit runs.
    void searchInto(const char* name, const char* target, const QString& sql, int resultField,
                    int defaultField, int defaultOperator, bool asNumber = false) {
        const CodeField& f = field(name);
        // An edit on a page not showing is left without focus. For the bank, gaining focus also
        // lets BankEntry note the old code before the search overwrites it.
        if (f.edit->isVisible())
            f.edit->setFocus();
        const QVariant value = searchCode(sql, resultField, defaultField, defaultOperator);
        // A cancelled search ends here, with the row unchanged and the exit not run.
        if (!chosen(value))
            return;
        column(e_, target).setValue(asNumber ? QVariant(value.toDouble()) : value);
        // The focus may still be in the edit, so the exit is called directly. Otherwise the
        // description and key would belong to the previous code until the user left the field.
        fw::exitHandler(f.edit)(f.edit);
    }

    // Choosing a mode that generates a title opens the fields and proposes starting values. Going
    // back to "N" closes the fields but does not empty them.
    void modoClick() {
        const bool generates = mode() != "N";
        HabilitaRessarcimento(generates);
        if (!generates || !editing(e_))
            return;
        // A prefix already in the row is kept; the proposal fills a Null alone.
        if (column(e_, "PREFIXO_DOCUMENTO").isNull())
            store(e_, "PREFIXO_DOCUMENTO", QStringLiteral("RESSARCIMENTO / "));
        // Null and 0 both count as not set: 0 becomes 20, while 15 stays 15.
        if (numberIn(e_, "DIAS_VENCIMENTO") == 0)
            store(e_, "DIAS_VENCIMENTO", 20);
        // Unlike the two values above, this is set whatever it held before, so changing from "P"
        // to "G" ticks it again.
        store(e_, "VENCIMENTO_PROXIMO_MES", 1);
    }

    // A message that only keeps the user in the field: the save refuses what stays wrong.
    void keepFocus(const char* name, const char* message) {
        // No exception is thrown, so the calling exit carries on after this and has to put the row
        // in order itself.
        ui::showError(u8(message));
        focusBack(field(name).edit);
    }

    // Pattern of the simple exits: no code empties the description in silence, a known code fills
    // it, and an unknown one empties it and keeps the user in the field.
    void empresaLocalExit() {
        const double code = numberIn(e_, "CODIGO_EMPRESA_LOCAL");
        if (code <= 0) {
            store(e_, "DESCRICAO_EMPRESA_LOCAL", QVariant());
            return;
        }
        auto found =
            readRow({" select RAZAO_SOCIAL ", "       ,CODIGO_EMPRESA  ",
                     "   from KORVA_FIS.EMPRESA ", "  where CODIGO_EMPRESA = :CODIGO_EMPRESA "},
                    {{"CODIGO_EMPRESA", code}});
        if (found) {
            store(e_, "DESCRICAO_EMPRESA_LOCAL", valueOf(*found, "RAZAO_SOCIAL"));
            return;
        }
        // The code typed stays in the row so that the user can correct it; the description goes
        // because it belonged to another company.
        store(e_, "DESCRICAO_EMPRESA_LOCAL", QVariant());
        keepFocus("Edt_CodigoEmpresaLocal", "Empresa Local informada não cadastrada!");
    }

    // The code here is text, so emptiness is tested on the trimmed string and not with a
    // comparison to zero.
    void especieExit() {
        const QString code = column(e_, "CODIGO_ESPECIE_RESSARCIMENTO").asString().trimmed();
        if (code.isEmpty()) {
            store(e_, "DESCRICAO_ESPECIE_RESSARC", QVariant());
            store(e_, "SEQUENCIAL_ESPECIE_TITULO", QVariant());
            return;
        }
        // Bound as String to match the text code; readRow would otherwise bind it as a number.
        auto found = readRow(
            {" select DESCRICAO ", "       ,CODIGO_ESPECIE  ", "       ,SEQUENCIAL_ESPECIE_TITULO",
             "   from KORVA_FIN.ESPECIE_TITULO ", "  where CODIGO_ESPECIE = :CODIGO_ESPECIE "},
            {{"CODIGO_ESPECIE", code}}, db::FieldKind::String);
        // Description and key come from the same row found, or are both emptied. A new code is
        // thus not left beside the key of the one before.
        store(e_, "DESCRICAO_ESPECIE_RESSARC", found ? valueOf(*found, "DESCRICAO") : QVariant());
        store(e_, "SEQUENCIAL_ESPECIE_TITULO",
              found ? valueOf(*found, "SEQUENCIAL_ESPECIE_TITULO") : QVariant());
        if (!found)
            keepFocus("Edt_SequencialEspecieTitulo", "Espécie informada não cadastrada!");
    }

    // The company as text, for a statement that is put together by joining strings.
    QString companyCode() const { return lookup::companyCodeText(column(e_, "CODIGO_EMPRESA")); }

    // The last-level, active financial accounts of the company or of a head office it is a
    // branch of.
    QString contaSearch() const {
        // searchCode receives a finished statement and no parameters, so the company is written
        // into the text at two places. contaExit binds the company instead.
        const QString company = companyCode();
        return QStringList{
            QStringLiteral("select emp.descricao \"Descrição      \"     ,  emp.codigo_empenho "
                           "\"Conta   \""),
            QStringLiteral("  from korva_fis.conta_contabil cc"),
            QStringLiteral("     , korva_ger.empenho emp"),
            QStringLiteral("     , korva_ger.grupo_empenho ge"),
            QStringLiteral(" where ge.tipo in ('R','I')"),
            QStringLiteral("   and emp.codigo_grupo_empenho = ge.codigo_grupo_empenho"),
            QStringLiteral("   and emp.ativo = 1"),
            QStringLiteral("   and emp.tipo_empenho_financeiro = 1"),
            QStringLiteral("   and emp.codigo_empenho = cc.conta"),
            QStringLiteral("   and cc.ativa = 1"),
            QStringLiteral("   and ((cc.codigo_empresa = ") + company + QStringLiteral(") or"),
            QStringLiteral("        (cc.codigo_empresa in (select f.codigo_empresa"),
            QStringLiteral("                                 from korva_fis.filial f"),
            QStringLiteral("                                where f.codigo_empresa_filial = ") +
                company + QStringLiteral(")))"),
            QStringLiteral(
                "   and korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0"),
            QStringLiteral(" order by cc.classificacao")}
            .join('\n');
    }

    void contaExit() {
        const double conta = numberIn(e_, "CONTA_CONTABIL");
        // The description and the key are emptied together, both for an empty account and for one
        // not found.
        auto clear = [this] {
            store(e_, "DESCRICAO_CONTA_CONTABIL", QVariant());
            store(e_, "CODIGO_CONTA_CONTABIL", QVariant());
        };
        if (conta <= 0) {
            clear();
            return;
        }
        // Whether the account is active and whether it has children are read as columns and not
        // filtered in the statement. This lets the code below tell an unknown account from an
        // inactive or upper-level one and give each its own message.
        auto found = readRow(
            {" SELECT CC.DESCRICAO", "      , CC.CONTA", "      , CC.CODIGO_CONTA_CONTABIL",
             "      , CC.ATIVA",
             "      , KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) "
             "POSSUI_FILHO",
             "   FROM KORVA_FIS.CONTA_CONTABIL CC", "      , KORVA_GER.EMPENHO EMP",
             "  WHERE EMP.CODIGO_EMPENHO = CC.CONTA",
             "    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR",
             "         (CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA",
             "                                  FROM KORVA_FIS.FILIAL F",
             "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))",
             "    AND CC.CONTA = :CONTA"},
            {{"CODIGO_EMPRESA", numberIn(e_, "CODIGO_EMPRESA")}, {"CONTA", conta}});
        const CodeField& f = field("Edt_CodigoContaContabil");
        if (!found) {
            clear();
            keepFocus("Edt_CodigoContaContabil", "Conta Contábil informada não cadastrada!");
            return;
        }
        // An account with children is a grouping level and takes no entries. Abort, unlike
        // keepFocus, also stops whatever action ran the exit.
        if (valueOf(*found, "POSSUI_FILHO").toDouble() == 1) {
            ui::showWarning(QStringLiteral("Não pode haver lançamentos para conta ") +
                            f.edit->text() + QStringLiteral(" porque ela não é do Ultimo Nível"));
            throw Abort();
        }
        if (valueOf(*found, "ATIVA").toDouble() == 0) {
            ui::showWarning(QStringLiteral("Conta Contábil Desativada!!"));
            throw Abort();
        }
        // Reached just for an active, last-level account. The row keeps the number typed and,
        // beside it, the key read from the account found.
        store(e_, "DESCRICAO_CONTA_CONTABIL", valueOf(*found, "DESCRICAO"));
        store(e_, "CODIGO_CONTA_CONTABIL", valueOf(*found, "CODIGO_CONTA_CONTABIL"));
    }

    void clearBank() {
        for (const char* c : kBankColumns)
            store(e_, c, QVariant());
    }

    // The type found here decides on the bank: it is stored in the row, where
    // HabilitaRessarcimento reads it again whenever the mode changes.
    void especieCobrancaExit() {
        const double code = numberIn(e_, "ID_ESPECIE_COBRANCA");
        if (code <= 0) {
            store(e_, "DESCRICAO_ESPECIE_COBRANCA", QVariant());
            store(e_, "TIPO_ESPECIE_COBRANCA", QVariant());
            // Without a charge species there is no type, so the bank and account cannot be filled
            // in.
            HabilitaBancoRessarcimento(false);
            return;
        }
        auto found = readRow({" select ID_ESPECIE_COBRANCA ", "       ,DESCRICAO  ", "       ,TIPO",
                              "   from KORVA_FIN.ESPECIE_COBRANCA ",
                              "  where ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA "},
                             {{"ID_ESPECIE_COBRANCA", code}});
        if (!found) {
            store(e_, "DESCRICAO_ESPECIE_COBRANCA", QVariant());
            store(e_, "TIPO_ESPECIE_COBRANCA", QVariant());
            // An unknown species cannot justify a bank, so the bank columns are emptied before the
            // fields are closed.
            clearBank();
            HabilitaBancoRessarcimento(false);
            keepFocus("Edt_IdEspecieCobranca", "Espécie Cobrança informada não cadastrada!");
            return;
        }
        const QVariant type = valueOf(*found, "TIPO");
        store(e_, "DESCRICAO_ESPECIE_COBRANCA", valueOf(*found, "DESCRICAO"));
        store(e_, "TIPO_ESPECIE_COBRANCA", type);
        // Just "CO" works with a bank and account. Changing to a species of type "CH" closes both
        // fields and empties the five bank columns; changing to another "CO" species leaves them
        // as they are.
        const bool charged = type.toString() == QLatin1String("CO");
        HabilitaBancoRessarcimento(charged);
        if (!charged)
            clearBank();
    }

    // Fills in the bank's name and proposes the account registered for that bank. It relies on
    // OldCodBanco, noted on entering the field, to see whether the bank changed.
    void bancoExit() {
        e_.NewCodBanco = numberIn(e_, "CODIGO_BANCO");
        if (e_.NewCodBanco <= 0) {
            store(e_, "DESCRICAO_BANCO", QVariant());
            return;
        }
        // Passing through the field without changing it must not replace an account the user
        // chose. Entering with bank 10 and leaving with 10 ends here; leaving with 20 goes on and
        // takes the account of 20.
        if (e_.NewCodBanco == e_.OldCodBanco)
            return;
        // The (+) is Oracle's outer join: a bank with no account of its own still returns a row,
        // with the account columns null. An inner join would report such a bank as not registered.
        auto found = readRow(
            {" SELECT B.CODIGO_BANCO ", "       ,B.NOME  ", "       ,CC.NOME DESCRICAO_CONTA ",
             "       ,CC.SEQUENCIAL_CONTA_CORRENTE  ", "       ,CC.NUMERO_CONTA  ",
             "   FROM KORVA_FIN.BANCO B", "     ,  KORVA_FIN.CONTA_CORRENTE CC",
             "  WHERE CC.SEQUENCIAL_CONTA_CORRENTE(+) = B.SEQUENCIAL_CONTA_CORRENTE",
             "   AND B.CODIGO_BANCO = :CODIGO_BANCO"},
            {{"CODIGO_BANCO", e_.NewCodBanco}});
        if (!found) {
            store(e_, "DESCRICAO_BANCO", QVariant());
            keepFocus("Edt_CodigoBanco", "Banco informado não cadastrado!");
            return;
        }
        store(e_, "DESCRICAO_BANCO", valueOf(*found, "NOME"));
        // Whether the bank has an account is judged by the account number. If there is none, the
        // three account columns are emptied, so that the account of the previous bank does not
        // stay under the new one.
        const bool hasAccount = !valueOf(*found, "NUMERO_CONTA").toString().isEmpty();
        store(e_, "SEQUENCIAL_CONTA_CORRENTE",
              hasAccount ? valueOf(*found, "SEQUENCIAL_CONTA_CORRENTE") : QVariant());
        store(e_, "NUMERO_CONTA_CORRENTE",
              hasAccount ? valueOf(*found, "NUMERO_CONTA") : QVariant());
        store(e_, "DESCRICAO_CONTA_CORRENTE",
              hasAccount ? valueOf(*found, "DESCRICAO_CONTA") : QVariant());
        // The bank now shown is the one a later exit compares with.
        e_.OldCodBanco = e_.NewCodBanco;
    }

    // Lets the user choose an account, limited to the bank in the row when there is one.
    void contaCorrenteSearch() {
        const CodeField& f = field("Edt_SequencialContaCorrente");
        if (f.edit->isVisible())
            f.edit->setFocus();
        const QString bank = lookup::companyCodeText(column(e_, "CODIGO_BANCO"));
        // The DECODE makes the bank filter optional. With bank 20 it yields 20 and restricts the
        // list; with 0 or null it yields B.CODIGO_BANCO, which equals itself, so accounts of all
        // banks are listed.
        const QString sql =
            QStringLiteral(
                "    SELECT C.NOME \"Descrição\"         ,  C.NUMERO_CONTA \"Conta   \"  "
                "        ,  B.NOME \"Banco\"           ,  A.NOME \"Agência\"          ,"
                "  C.SEQUENCIAL_CONTA_CORRENTE \"ID\"") +
            QStringLiteral("\n      FROM KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A, "
                           "KORVA_FIN.BANCO B") +
            QStringLiteral("\n     WHERE A.ID_AGENCIA = C.ID_AGENCIA") +
            QStringLiteral("\n       AND B.CODIGO_BANCO = C.CODIGO_BANCO") +
            QStringLiteral("\n       AND B.CODIGO_BANCO = DECODE(NVL(") + bank +
            QStringLiteral(",0),0,B.CODIGO_BANCO, ") + bank + QStringLiteral(" )") +
            QStringLiteral("\n     ORDER BY C.NOME");
        // Column 5 is the account's key. The number in column 2 is where the search starts, but it
        // can repeat between banks.
        const QVariant id = searchCode(sql, 5, 2, 1);
        if (!chosen(id))
            return;
        column(e_, "SEQUENCIAL_CONTA_CORRENTE").setValue(id);
        // The edit shows the number and the search returned the key, so the number is read back
        // before the exit runs.
        auto found = readRow({" select NUMERO_CONTA ", "   from KORVA_FIN.CONTA_CORRENTE ",
                              "  where SEQUENCIAL_CONTA_CORRENTE   = :SEQUENCIAL_CONTA_CORRENTE "},
                             {{"SEQUENCIAL_CONTA_CORRENTE", id}});
        store(e_, "NUMERO_CONTA_CORRENTE", found ? valueOf(*found, "NUMERO_CONTA") : QVariant());
        contaCorrenteExit();
    }

    void contaCorrenteExit() {
        // The test looks at what the edit shows, while the lookup below takes the number from the
        // row.
        if (typedNumber(field("Edt_SequencialContaCorrente").edit) <= 0) {
            store(e_, "DESCRICAO_CONTA_CORRENTE", QVariant());
            return;
        }
        // Several banks may have an account of the same number: the first one found is taken.
        auto found = readRow(
            {" select NUMERO_CONTA ", "       ,NOME  DESCRICAO ",
             "       ,SEQUENCIAL_CONTA_CORRENTE", "   from KORVA_FIN.CONTA_CORRENTE ",
             "  where NUMERO_CONTA   = :NUMERO_CONTA ", "  order by SEQUENCIAL_CONTA_CORRENTE"},
            {{"NUMERO_CONTA", column(e_, "NUMERO_CONTA_CORRENTE").asString()}},
            db::FieldKind::String);
        // The key is emptied with the description, so a number that does not exist is not saved
        // with the key of an earlier account.
        if (!found) {
            store(e_, "DESCRICAO_CONTA_CORRENTE", QVariant());
            store(e_, "SEQUENCIAL_CONTA_CORRENTE", QVariant());
            keepFocus("Edt_SequencialContaCorrente", "Conta Corrente informada não cadastrada!");
            return;
        }
        store(e_, "SEQUENCIAL_CONTA_CORRENTE", valueOf(*found, "SEQUENCIAL_CONTA_CORRENTE"));
        store(e_, "DESCRICAO_CONTA_CORRENTE", valueOf(*found, "DESCRICAO"));
    }

    // The currency has no separate key: the code typed is what the row stores, and just the
    // description is filled in.
    void moedaExit() {
        const double code = numberIn(e_, "CODIGO_INDICE");
        if (code <= 0) {
            store(e_, "DESCRICAO_MOEDA", QVariant());
            return;
        }
        auto found =
            readRow({" select CODIGO_INDICE ", "       ,DESCRICAO  ", "   from KORVA_FIN.INDICE ",
                     "  where CODIGO_INDICE = :CODIGO_INDICE "},
                    {{"CODIGO_INDICE", code}});
        store(e_, "DESCRICAO_MOEDA", found ? valueOf(*found, "DESCRICAO") : QVariant());
        if (!found)
            keepFocus("Edt_Moeda", "Moeda informada não cadastrada!");
    }

    // Checks that the agent exists and is active. Both failures throw Abort after the message, so
    // the action that ran the exit does not go on.
    void agenteExit() {
        const qint64 code = typedNumber(field("Edt_AgenteRessarcimento").edit);
        if (code == 0) {
            store(e_, "RAZAO_SOCIAL_AGE_RESSARCIMENTO", QVariant());
            return;
        }
        // Whether the agent is active is kept in the entity, hence the join. An agent without an
        // entity returns no row and is treated as not found.
        auto found =
            readRow({"SELECT REP.CODIGO_REPRESENTANTE  ", "    ,  REP.RAZAO_SOCIAL      ",
                     "    ,  REP.ID_ENTIDADE       ", "    ,  E.ATIVA              ",
                     "  FROM KORVA_FIN.REPRESENTANTE  REP ", "  ,    KORVA_VEN.ENTIDADE       E   ",
                     " WHERE E.ID_ENTIDADE            = REP.ID_ENTIDADE ",
                     "   AND REP.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE "},
                    {{"CODIGO_REPRESENTANTE", double(code)}});
        if (!found) {
            ui::showWarning(
                QStringLiteral("ATENÇÃO! Agente não encontrado. Por favor verifique.!"));
            store(e_, "RAZAO_SOCIAL_AGE_RESSARCIMENTO", QVariant());
            throw Abort();
        }
        // A null ATIVA converts to 0, so an entity without this value is refused like an inactive
        // one.
        if (valueOf(*found, "ATIVA").toDouble() == 0) {
            ui::showError(QStringLiteral("ATENÇÃO! Esse Agente encontra-se inativado no Sistema. "
                                         "Verificar o Cadastro de Entidades! "));
            throw Abort();
        }
        store(e_, "RAZAO_SOCIAL_AGE_RESSARCIMENTO", valueOf(*found, "RAZAO_SOCIAL"));
    }

    // The user types the situation's code, and the row also needs its sequence number, which is
    // taken from the situation found.
    void situacaoExit() {
        const qint64 code = typedNumber(field("Edit_SituacaoCliente").edit);
        if (code == 0) {
            // Clearing the code clears the key as well; otherwise the row would still point to a
            // situation the user removed.
            store(e_, "SEQUENCIAL_SITUACAO_CLIENTE_RE", QVariant());
            store(e_, "DESCRICAO_SITUACAO_CLIENTE", QVariant());
            return;
        }
        auto found =
            readRow({"select sequencial_situacao_cliente  ", "    ,  codigo_situacao              ",
                     "    ,  descricao                    ", "  from korva_fin.situacao_cliente   ",
                     " where codigo_situacao = :codigo_situacao "},
                    {{"codigo_situacao", double(code)}});
        if (!found) {
            ui::showWarning(QStringLiteral(
                "Situação Cliente não localizada, ou não cadastrada no Brevanta. !"));
            store(e_, "DESCRICAO_SITUACAO_CLIENTE", QVariant());
            throw Abort();
        }
        // The stored key and the description come from the same row, so they always describe one
        // situation.
        store(e_, "SEQUENCIAL_SITUACAO_CLIENTE_RE", valueOf(*found, "sequencial_situacao_cliente"));
        store(e_, "DESCRICAO_SITUACAO_CLIENTE", valueOf(*found, "descricao"));
    }

    Editor& e_;
    // Filled at the start of build() and not changed afterwards; field() relies on that.
    Fields fields_;
};

// ---- dead animals -----------------------------------------------------------------------------

struct DeadField {
    // Its column and description names are used again by click() and exit(), so one entry drives
    // both the controls and the checks.
    CodeFieldSpec spec;
    bool destination; // a carcass classification (else a quality)
    bool clearsCode;  // a quality that is not found empties its code too
};

// The handlers in DeadAnimals keep references to these entries, which is sound because the array
// lasts as long as the program. The two qualities differ in the last flag: an unknown one for the
// journey keeps its code, an unknown one for sequestration loses it.
const DeadField kDeadFields[] = {
    {{"GroupBoxMortosViagem", "DBEditDestino", "b_Destino", "TIPIFICACAO_MORTOS",
      "DESCRICAO_DESTINO_MORTOS", "Destino", "Pesquisa Pecuarista"},
     true,
     true},
    {{"GroupBoxMortosViagem", "DBEditQualidade", "b_Qualidade", "QUALIDADE_MORTOS",
      "DESCRICAO_QUALIDADE_MORTOS", "Qualidade", "Pesquisa Propriedade Rural"},
     false,
     false},
    {{"GroupBoxMortosSequestro", "edtDestinoSequestro", "btnDestinoSequestro",
      "TIPIFICACAO_SEQUESTRO", "DESCRICAO_DESTINO_SEQUEST", "Destino", "Pesquisa Pecuarista"},
     true,
     true},
    {{"GroupBoxMortosSequestro", "edtQualidadeSequestro", "btnQualidadeSequestro",
      "QUALIDADE_SEQUESTRO", "DESCRICAO_QUALIDADE_SEQUEST", "Qualidade",
      "Pesquisa Propriedade Rural"},
     false,
     true},
};

// Handles the four dead-animal fields: two destinations and two qualities, for animals dead on the
// journey and in sequestration. The check box opens or closes them together, and a typed or chosen
// code is checked by the same exit().
class DeadAnimals {
public:
    explicit DeadAnimals(Editor& e) : e_(e) {}

    void build() {
        for (const DeadField& d : kDeadFields) {
            const CodeField f = buildCodeField(e_, d.spec);
            fields_.push_back(f);
            onExit(f, [this, &d] { exit(d); });
            // The field is captured by value because fields_ grows during this loop and may move
            // its elements; a reference into it could dangle.
            auto search = [this, &d, f] {
                if (!f.button->isEnabled())
                    return;
                if (f.edit->isVisible())
                    f.edit->setFocus();
                // The destination list leaves out the types marked graxaria. exit() applies the
                // same condition, so a destination chosen here is accepted there.
                const char* sql =
                    d.destination
                        ? "Select id_tipificacao_gado \"Código\", descricao \"Descrição\"   From "
                          "korva_pec.tipificacao_gado  where graxaria = 0  order by "
                          "id_tipificacao_gado "
                        : "Select id_qualidade_carcaca \"Código\", descricao \"Descrição\"   From "
                          "korva_pec.qualidade_carcaca  order by id_qualidade_carcaca ";
                const QVariant value = searchCode(u8(sql), 1, 2, 3);
                if (!chosen(value))
                    return;
                column(e_, d.spec.column).setValue(value);
                // The check is run directly, since setting the column does not mean that the user
                // has left the edit.
                exit(d);
            };
            onSearch(e_, f, search);
            onF3(f, [f, search] {
                if (f.button->isEnabled())
                    search();
            });
        }
        // A click by the user counts as a change of the row, unlike the call made at the opening.
        onClickOf("DBChk_AnimaisMortos", [this] { click(false); });
    }

    // The alteration lock leaves a company that informs dead animals as it is; one that does
    // not starts with the four fields off and empty.
    void afterLock() {
        QWidget* check = widget(e_, "DBChk_AnimaisMortos");
        QWidget* group = widget(e_, "GroupBoxAnimaisMortos");
        // On a new row everything is open, whatever the check box shows, and nothing is emptied.
        if (!e_.alteracao()) {
            check->setEnabled(true);
            HabilitaControles(group, true);
            for (const CodeField& f : fields_)
                enableCodeField(f, true);
            return;
        }
        check->setEnabled(false);
        // Sets the fields by the check box and, when it is off, empties any codes left in the row.
        // Passing true keeps this from counting as an alteration.
        click(true);
        // A company already informing dead animals keeps the group and the check box disabled. For
        // one that does not, the lines below open them again, so the user can tick the box and
        // then fill in the fields.
        if (column(e_, "INFORMAR_ANIMAIS_MORTOS").asString() == "1") {
            HabilitaControles(group, false);
            return;
        }
        group->setEnabled(true);
        check->setEnabled(true);
    }

private:
    // The widget must be a button for the cast to succeed. The connection is guarded, so the slot
    // may throw Abort.
    void onClickOf(const char* name, std::function<void()> slot) {
        auto* b = qobject_cast<QAbstractButton*>(widget(e_, name));
        ui::connectGuarded(b, &QAbstractButton::clicked, &e_, std::move(slot));
    }

    // DBChk_AnimaisMortosClick. At the opening, what it empties was not the user's doing.
    void click(bool atOpening) {
        // Reads the check box itself, which already has its new state when the clicked signal
        // arrives.
        const bool on = ticked(e_, "DBChk_AnimaisMortos");
        for (const CodeField& f : fields_)
            enableCodeField(f, on);
        // A ticked box has nothing to empty, and a row not in edit cannot be written to; the
        // fields have been enabled or disabled by now in either case.
        if (on || !editing(e_))
            return;
        // Empties the code and the description of the four fields, eight columns in all. A code
        // left behind would be saved for a company that does not inform dead animals.
        for (const DeadField& d : kDeadFields)
            for (const char* c : {d.spec.column, d.spec.description})
                atOpening ? storeAsRead(e_, c, QVariant()) : store(e_, c, QVariant());
    }

    // Checks one code, whether typed or chosen. An accepted code gets its description; a refused
    // one gives a message, empties what no longer holds and throws Abort.
    void exit(const DeadField& d) {
        if (!editing(e_))
            return;
        const db::Field& code = column(e_, d.spec.column);
        // Null, blanks and "0" all mean that no code was given. This is allowed, so the
        // description is emptied without a message.
        if (code.isNull() || code.asString().trimmed().isEmpty() || code.asString() == "0") {
            store(e_, d.spec.description, QVariant());
            return;
        }
        // The extra condition makes a destination marked graxaria look the same as a missing one,
        // which is why the message below names both cases.
        const QVariant found =
            d.destination
                ? BuscaCampo(QStringLiteral("KORVA_PEC.TIPIFICACAO_GADO"),
                             QStringLiteral("DESCRICAO"), QStringLiteral("ID_TIPIFICACAO_GADO"),
                             code.asFloat(), "graxaria = 0")
                : BuscaCampo(QStringLiteral("KORVA_PEC.QUALIDADE_CARCACA"),
                             QStringLiteral("DESCRICAO"), QStringLiteral("ID_QUALIDADE_CARCACA"),
                             code.asFloat());
        if (!found.isNull()) {
            store(e_, d.spec.description, found);
            return;
        }
        if (d.destination)
            ui::showError(QStringLiteral("Destino não cadastrado ou configurado como "
                                         "\"Graxaria\"!"));
        else
            ui::showWarning(QStringLiteral("Qualidade não Cadastrada no Sistema!"));
        // With an unknown 99 in edtQualidadeSequestro, the code and description are both emptied;
        // in DBEditQualidade the 99 stays and just the description goes.
        if (d.clearsCode)
            store(e_, d.spec.column, QVariant());
        store(e_, d.spec.description, QVariant());
        // Thrown after the columns are set, so the row is already in order when the action stops.
        throw Abort();
    }

    Editor& e_;
    // Copies of the built fields, kept so that the check box and the lock can switch the four
    // together.
    std::vector<CodeField> fields_;
};

// ---- the unit ---------------------------------------------------------------------------------

class RessarcimentoUnit : public Unit {
public:
    void build(Editor& e) override {
        // Comes first because the panels and groups placed here are the hosts that the code fields
        // of both parts are put into.
        abate::placeControls(e, controls());
        reimbursement_ = std::make_unique<Reimbursement>(e);
        reimbursement_->build();
        deadAnimals_ = std::make_unique<DeadAnimals>(e);
        deadAnimals_->build();
    }

    void plan(Editor&, Plan& plan) override {
        // These steps run after plan() has returned and capture the unit, so the unit must still
        // exist then, and build() must have created both parts.
        plan.add(Phase::AfterLock, 1, [this] { deadAnimals_->afterLock(); });
        // The mode can be applied just when the row's values are there to be read, so this waits
        // for the show and is not done in build().
        plan.add(Phase::Show, 23, [this] { reimbursement_->show(); });
    }

private:
    std::unique_ptr<Reimbursement> reimbursement_;
    std::unique_ptr<DeadAnimals> deadAnimals_;
};

} // namespace

// The caller owns the unit. The class itself is local to this source, so this function is the way
// to obtain one.
std::unique_ptr<Unit> makeFaturamentoRessarcimentoUnit() {
    return std::make_unique<RessarcimentoUnit>();
}

} // namespace parametros::editor
