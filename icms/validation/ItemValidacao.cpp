/*
 * Runs twelve numbered checks on an ICMS item before it is posted, and stops at the first that
 * refuses it. firstFailure walks rules() in order, giving each check a Verificacao with the row,
 * the editor and the configuration; an empty result means the check passed. Some checks also write
 * derived or cleaned columns, and those writes stay in the row even when a later check refuses.
 * validaItem passes a refusal to the editor's applyFailure, which shows it and throws Abort to
 * stop the caller.
 */
#include "icms/validation/ItemValidacao.h"

#include "icms/GrupoIcmsSql.h"
#include "module/DbRoutines.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"

#include <initializer_list>

namespace icms::validacao {

namespace {

using Result = std::optional<Failure>;
using ui::MsgKind;

// Without a field the focus stays where it is, and without pages no tab is changed; applyFailure
// skips whichever part is empty.
Failure fail(const QString& message, MsgKind kind = MsgKind::Error, const QString& field = {},
             const QStringList& pages = {}) {
    Failure f;
    f.message = message;
    f.kind = kind;
    f.field = field;
    f.pages = pages;
    return f;
}

// A refusal whose routine has already told the user; only the focus moves.
Failure silent(const QString& field) {
    // The empty message is what makes applyFailure skip the message box.
    Failure f;
    f.field = field;
    return f;
}

bool nullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Two Nulls are equal, and a Null differs from any value, 0 included. If both sides convert to
// numbers they are compared as numbers, so the text "01" equals 1; otherwise their texts are
// compared.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (nullValue(a) || nullValue(b))
        return nullValue(a) == nullValue(b);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString() == b.toString();
}

bool outsidePercent(double v) {
    return v < 0 || v > 100;
}

// A value of the tax-situation rules counts as empty when its text is empty or it is 0.
bool vazio(const ItemRow& row, const QString& column) {
    const QString text = row.asString(column).trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    // Text that is not a number counts as filled, unlike asFloat, which would throw: "0.00" is
    // empty, "abc" is not.
    const double d = text.toDouble(&ok);
    return ok && d == 0;
}

// A named parameter with its type, so that the value is bound as the statement expects.
struct Bind {
    const char* name;
    db::FieldKind kind;
    QVariant value;
};

// Whether a statement, run on a query of its own (freed on return, also on failure), finds a
// row.
bool exists(const QStringList& sql, std::initializer_list<Bind> binds) {
    db::Query q;
    q.setSql(sql);
    for (const Bind& b : binds)
        q.paramByName(QString::fromLatin1(b.name)).setValue(b.kind, b.value);
    q.open();
    return !q.isEmpty();
}

// 1
Result categoriaPedido(Verificacao& v) {
    const QString column = QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO");
    // A category the item already had is not checked again, even if it has since been
    // deactivated: only a new item or a changed category is.
    if (!v.row.inserting() && sameValue(v.row.value(column), v.row.oldValue(column)))
        return {};
    // A Null category reaches the lookup as 0.
    if (CategoriaPedidoAtiva(v.row.asFloat(column)))
        return {};
    return silent(controles::Categoria);
}

// 2
Result situacaoTributaria(Verificacao& v) {
    return situacaoInformada(v.row);
}

// 3
Result especieRetencao(Verificacao& v) {
    // Never refuses: it only derives ESPECIE_RETENCAO from the code. Without a code the column is
    // left as it is.
    if (v.row.isNull(QStringLiteral("CODIGO_ESPECIE")))
        return {};
    v.row.setValue(QStringLiteral("ESPECIE_RETENCAO"),
                   BuscaCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"),
                              QStringLiteral("sequencial_especie_titulo"),
                              QStringLiteral("Codigo_especie"),
                              v.row.asString(QStringLiteral("CODIGO_ESPECIE"))));
    return {};
}

// 4
Result descontoIcmsIsento(Verificacao& v) {
    const QString rate = QStringLiteral("ALIQUOTA_DESCONTO_ICMS_ISENTO");
    // The option counts only when its box is both enabled and checked; a checked but disabled box
    // is treated as off.
    const bool on = v.editor.descontaIcmsIsentoEnabled() && v.editor.descontaIcmsIsentoChecked();
    if (on && v.row.asFloat(rate) == 0)
        return fail(QStringLiteral(
            "É necessário informar a Aliquota de Desconto do Icms Isento na Aba Geral! "));
    // With the option off, a leftover rate is reset together with its flag instead of being
    // refused.
    if (!on && v.row.asFloat(rate) > 0) {
        v.row.setValue(rate, 0);
        v.row.setValue(QStringLiteral("DESCONTA_ICMS_ISENTO"), 0);
    }
    return {};
}

// 5
Result contaCreditoPresumido(Verificacao& v) {
    // Applies only when both settings are on; otherwise the account is not even looked up and the
    // row is not touched.
    if (v.config.plano_contas_unificado != 1 || v.config.utiliza_credito_presumido != 1)
        return {};
    const QVariant conta = v.row.value(QStringLiteral("CONTA"));
    // ItemEditor's lookup also writes to the row: it may fill or clear OBJETO_CUSTO_RETENCAO. The
    // tests below must come after it, because they read that column as the lookup leaves it.
    const ContaContabil found = v.editor.verifica_conta_contabil(v.row, conta);
    // An account with a single cost object has had it filled in by now, so this asks the user to
    // choose in the other cases, for example cost centre 1 with three possible objects and none
    // chosen.
    if (found.possuiCentroCusto == 1 && v.row.isNull(QStringLiteral("OBJETO_CUSTO_RETENCAO")))
        return fail(
            QStringLiteral("É necessário informar o Objeto de Custo na Aba Crédito Presumido! "));
    // A Null cost object is looked up as 0.
    if (found.possuiObjetoCusto >= 1 &&
        !exists(sql::objetoCustoDaConta(),
                {{"objeto_custo", db::FieldKind::Float,
                  v.row.asFloat(QStringLiteral("OBJETO_CUSTO_RETENCAO"))},
                 {"codigo_conta_contabil", db::FieldKind::Float,
                  found.codigoContaContabil.toDouble()}}))
        return fail(QStringLiteral("Objeto de Custo Crédito Presumido não permitido para esta "
                                   "Conta Contábil! Verificar Tabela de Rateio! "));
    // A missing account is accepted here; tituloCreditoPresumido demands one when a title is to be
    // generated.
    if (!nullValue(conta) &&
        !exists(sql::contaPresumidoValida(),
                {{"codigo_empresa", db::FieldKind::Float, double(EmpresaAtual())},
                 {"conta", db::FieldKind::Float, conta.toDouble()}}))
        return fail(QStringLiteral(
            "Conta Contábil Crédito Presumido inválida, não pertencente á empresa ou não visível "
            "no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
    return {};
}

// 6
Result substituicaoAntecipada(Verificacao& v) {
    if (v.config.utiliza_ICMS_ST_antecipado != 1)
        return {};
    const double interno = v.row.asFloat(QStringLiteral("ICMS_INTERNO_DESTINO"));
    const double operacao = v.row.asFloat(QStringLiteral("ICMS_OPERACAO"));
    // Works in one direction only. 18 and 0 is refused here, while 0 and 12 passes and is refused
    // further down only if a title is to be generated.
    if (interno > 0 && operacao == 0)
        return fail(QStringLiteral(
            "Na aba Substituição Tributária Antecipada, se o campo \"ICMS Interno do Destino\" "
            "estiver preenchido, o campo \"ICMS Sobre Operação\" também deverá conter valor ! "));
    // The message speaks of 1 to 100, but 0 is accepted: only values outside 0..100 are refused.
    if (outsidePercent(interno) || outsidePercent(operacao))
        return fail(QStringLiteral(
            "Os Campos ICMS Interno do Destino e ICMS Sobre Operação da aba Substituição "
            "Tributária Antecipada , devem ser preenchidos com valor entre 1 e 100! "));
    // Null reads as 0, so this covers both missing and zero rates.
    if (v.row.asInteger(QStringLiteral("GERAR_TITULO_PAGAR_ICMSST_ANT")) == 1 &&
        (interno == 0 || operacao == 0))
        return fail(QStringLiteral(
            "Quando marcar o campo \"Gerar Título a Pagar\" na aba Substituição Tributária "
            "Antecipada, é necessário informar os campos: ICMS Interno do Destino e ICMS Sobre "
            "Operação! "));
    return {};
}

// 7
Result tituloCreditoPresumido(Verificacao& v) {
    if (v.config.utiliza_credito_presumido != 1 ||
        v.row.asInteger(QStringLiteral("GERAR_TITULO_PAGAR_RETENCAO")) != 1)
        return {};
    // All five columns must be filled, and one message covers whichever is missing. For the four
    // other than the rate only Null counts as missing; the rate must also differ from 0.
    bool complete = true;
    for (const char* column : {"EMPRESA_LOCAL_RETENCAO", "CODIGO_ESPECIE", "FORNECEDOR_RETENCAO",
                               "CONTA", "ALIQUOTA_RETENCAO"})
        complete = complete && !v.row.isNull(QString::fromLatin1(column));
    if (complete && v.row.asFloat(QStringLiteral("ALIQUOTA_RETENCAO")) != 0)
        return {};
    return fail(QStringLiteral(
        "Quando marcar o campo \"Gerar Título a Pagar\" na aba Crédito Presumido, é necessário "
        "informar os campos: Alíquota Retenção, Empresa Local, Espécie, Fornecedor e Conta "
        "Contábil! "));
}

// 8
Result difal(Verificacao& v) {
    const double destino = v.row.asFloat(QStringLiteral("ALIQUOTA_INTERNA_DEST_DIFAL"));
    // Null, zero or a negative rate means DIFAL is not used for the item, and the remaining fields
    // are not checked.
    if (!(destino > 0))
        return {};
    const auto info = [](const char* text, const QString& field) {
        return fail(QString::fromUtf8(text), MsgKind::Information, field);
    };
    if (destino > 100)
        return info("O valor do campo alíquota interna destino deve ser entre 0 e 100!",
                    controles::AliquotaInternaDestino);
    const QString reducao = QStringLiteral("ALIQ_INT_REDUCAO_DEST_DIFAL");
    // The optional rates are checked only when filled; Null is accepted and counts as 0 in the
    // sums below.
    if (!v.row.isNull(reducao) && outsidePercent(v.row.asFloat(reducao)))
        return info("O valor do campo alíquota interna redução destino deve ser entre 0 e 100!",
                    controles::AliquotaInternaReducaoDestino);
    const QString pobreza = QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL");
    if (!v.row.isNull(pobreza) && outsidePercent(v.row.asFloat(pobreza)))
        return info("O valor do campo alíquota fundo pobreza deve ser entre 0 e 100!",
                    controles::AliquotaFundoPobreza);
    const double aliquota = v.row.asFloat(QStringLiteral("ALIQUOTA"));
    // Each rate is compared after its own reduction. An item at 18 with a 10% reduction gives 18 -
    // 1.8 = 16.2. A destination at 17 without reduction passes, but one at 20 with 25% comes down
    // to 15 and is refused. Equal effective rates pass.
    const double efetivaItem = aliquota - v.row.asFloat(QStringLiteral("REDUCAO")) / 100 * aliquota;
    const double efetivaDestino = destino - v.row.asFloat(reducao) / 100 * destino;
    if (efetivaItem > efetivaDestino)
        return info("O valor da Alíquota Interna Destino deve ser maior que o valor da Alíquota!",
                    controles::AliquotaInternaDestino);
    return {};
}

// 9
Result simplesNacional(Verificacao& v) {
    if (v.row.asInteger(QStringLiteral("POSSUI_EXCEC_SIMPLES_NACIONAL")) != 1)
        return {};
    // One mandatory column, with the message to show and the control to focus when it is Null.
    struct Required {
        const char* column;
        const char* message;
        const char* control;
    };
    // The order of the table decides which missing field is reported first. Only Null counts as
    // missing, so a 0 is accepted as an answer.
    static const Required required[] = {
        {"ALIQUOTA_SIMPLES_NACIONAL", "Informar o Alíquota referente a Aba Simples Nacional ! ",
         "edtAliquotaSimplesNacional"},
        {"REDUCAO_SIMPLES_NACIONAL", "Informar o Redução referente a Aba Simples Nacional ! ",
         "edtReducaoSimplesNacional"},
        {"OBSERVACAO_SIMPLES_NACIONAL", "Informar o Observação referente a Aba Simples Nacional ! ",
         "memObsSimplesNacional"},
        {"RETENCAO_SIMPLES_NACIONAL",
         "Informar a Retenção de Crédito Presumido referente a Aba Simples Nacional ! ",
         "edtRetencaoSimplesNacional"},
        {"PRESUMIDO_SIMPLES_NACIONAL",
         "Informar o Crédito Presumido referente a Aba Simples Nacional ! ",
         "edtPresumidoSimplesNacional"},
    };
    for (const Required& r : required)
        if (v.row.isNull(QString::fromLatin1(r.column)))
            return fail(QString::fromUtf8(r.message), MsgKind::Error,
                        QString::fromLatin1(r.control));
    return {};
}

// 10
Result codigoDae(Verificacao& v) {
    const QString dae = QStringLiteral("CODIGO_DAE");
    // Other document types have no DAE code, so one left over is cleared rather than refused.
    if (v.row.asString(QStringLiteral("TIPO_DOCUMENTO_ICMSST_ANTEC")) != QLatin1String("D")) {
        if (!v.row.isBlank(dae))
            v.row.clear(dae);
        return {};
    }
    // The failure also names the tab that holds the field, so it is brought forward before the
    // focus moves.
    if (v.row.isBlank(dae))
        return fail(
            QStringLiteral("Para o Tipo Documento DAE o Código do DAE deve ser Informado! "),
            MsgKind::Error, controles::CodigoDae, {controles::PaginaStAntecipada});
    return {};
}

// 11
Result destino(Verificacao& v) {
    const QString column = QStringLiteral("DESTINO");
    if (v.row.isNull(column))
        return {};
    const QString trimmed = v.row.asString(column).trimmed();
    // Writes back only when there is something to trim, so " SP " becomes "SP" and a value without
    // blanks is not set again.
    if (trimmed != v.row.asString(column))
        v.row.setValue(column, trimmed);
    return {};
}

// 12
Result regrasSituacao(Verificacao& v) {
    const QString cst = v.row.asString(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    const QString aliquota = QStringLiteral("ALIQUOTA");
    // Codes are compared as text with their leading zeros: "015" matches, "15" does not.
    const auto is = [&](std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            if (cst == QLatin1String(c))
                return true;
        return false;
    };
    if (is({"002", "015", "053"}) && vazio(v.row, aliquota))
        return fail(QStringLiteral("Atenção! O campo \"Valor ad rem ICMS\" deve ser informado."));
    // A missing value is filled in here rather than refused. Zero counts as missing, so a 0 typed
    // by the user is replaced too.
    if (is({"015"}) && vazio(v.row, QStringLiteral("ALIQUOTA_DESTINO")))
        v.row.setValue(QStringLiteral("ALIQUOTA_DESTINO"), 0.3333);
    if (is({"061"}) && vazio(v.row, QStringLiteral("ADREMICMSRET")))
        return fail(QStringLiteral("Atenção! O campo \"Alíquota ad rem ICMS Retido anteriormente\" "
                                   "deve ser informado."));
    // These four codes need two fields; ALIQUOTA is tested first, so it is the one reported when
    // both are missing.
    if (is({"070", "170", "010", "110"})) {
        if (vazio(v.row, aliquota))
            return fail(QStringLiteral("Atenção! O campo \"Aliquota\" deve ser informado."));
        if (vazio(v.row, QStringLiteral("ICMS_INTERNO")))
            return fail(QStringLiteral(
                "Atenção! O campo \"ICMS Interno do Destino\" do grupo \"Parâmetros Substituição "
                "Tributária\" da aba \"Geral\" deve ser informado."));
    }
    return {};
}

} // namespace

// Runs on its own query and closes it on return; the result holds copies of the values. A Null
// account is bound as Null, not as 0.
ContaContabil leContaContabil(const QVariant& conta, qint64 empresa) {
    db::Query q;
    q.setSql(sql::contaContabil());
    q.paramByName(QStringLiteral("conta"))
        .setValue(db::FieldKind::Float, nullValue(conta) ? QVariant() : QVariant(conta.toDouble()));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(double(empresa));
    q.open();
    return contaContabilDe(q);
}

// Uses the first row only. A closed or empty query returns the result as constructed, so callers
// need no test of their own before passing one.
ContaContabil contaContabilDe(db::Query& q) {
    ContaContabil found;
    if (!q.isOpen() || q.isEmpty())
        return found;
    q.first();
    found.possuiCentroCusto = q.fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asInteger();
    found.possuiObjetoCusto = q.fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asInteger();
    found.codigoContaContabil = q.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).value();
    found.codigoObjetoCusto = q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    found.descricaoObjetoCusto = q.fieldByName(QStringLiteral("DESCRICAO")).value();
    return found;
}

// Brings the row in line with the account found. A positive account stores its code, or 0 when
// none was found; a Null or zero account leaves that column alone. The cost object then depends on
// the counts: centre 1 with one object fills it in, centre 0 clears it, and centre 1 with, say,
// three objects keeps what the user chose.
void aplicaContaContabil(ItemRow& row, const QVariant& conta, const ContaContabil& found) {
    if (!nullValue(conta) && conta.toDouble() > 0)
        row.setValue(QStringLiteral("CONTA_CONTABIL_RETENCAO"), nullValue(found.codigoContaContabil)
                                                                    ? QVariant(qlonglong(0))
                                                                    : found.codigoContaContabil);
    if (found.possuiCentroCusto == 1 && found.possuiObjetoCusto == 1) {
        row.setValue(QStringLiteral("OBJETO_CUSTO_RETENCAO"), found.codigoObjetoCusto);
        row.setValue(QStringLiteral("NOME_OBJ_CUSTO"), found.descricaoObjetoCusto);
        return;
    }
    if (found.possuiCentroCusto == 0) {
        row.clear(QStringLiteral("OBJETO_CUSTO_RETENCAO"));
        row.clear(QStringLiteral("NOME_OBJ_CUSTO"));
    }
}

// Looks the account up for the current company and applies it to the row in one step. The result
// is returned as well, so that the caller can test the counts without a second query.
ContaContabil ItemEditor::verifica_conta_contabil(ItemRow& row, const QVariant& conta) {
    const ContaContabil found = leContaContabil(conta, EmpresaAtual());
    aplicaContaContabil(row, conta, found);
    return found;
}

// Never returns normally: even a silent failure ends in Abort, so code after the call does not
// run. The order matters: the message comes first, then the tabs, and only then is the control
// asked whether it can take the focus, since it may sit on a tab that has just been shown.
void ItemEditor::applyFailure(const Failure& failure) {
    if (!failure.message.isEmpty())
        ui::messageBox(failure.message, failure.kind);
    if (!failure.pages.isEmpty())
        showPages(failure.pages);
    if (!failure.field.isEmpty() && canTakeFocus(failure.field))
        focusControl(failure.field);
    throw Abort();
}

std::optional<Failure> situacaoInformada(const ItemRow& row) {
    // Tests the description, not the code: a row with a code but a Null description is refused.
    if (!row.isNull(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")))
        return {};
    return fail(QStringLiteral("É necessário informar a Situação Tributária do ICMS"),
                MsgKind::Error, controles::Situacao);
}

// Built on first use and kept. The order is the order of execution, so it decides which refusal
// the user sees when several apply, and which columns have been written by then. The number is
// what firstFailure reports, so it should follow a rule if the rule is moved.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> list = {
        {1, "categoria do pedido ativa", categoriaPedido},
        {2, "situação tributária informada", situacaoTributaria},
        {3, "espécie da retenção", especieRetencao},
        {4, "desconto do ICMS isento", descontoIcmsIsento},
        {5, "conta do crédito presumido", contaCreditoPresumido},
        {6, "substituição tributária antecipada", substituicaoAntecipada},
        {7, "título a pagar do crédito presumido", tituloCreditoPresumido},
        {8, "DIFAL", difal},
        {9, "exceção do Simples Nacional", simplesNacional},
        {10, "código do DAE", codigoDae},
        {11, "destino sem espaços", destino},
        {12, "regras da situação tributária", regrasSituacao},
    };
    return list;
}

// Returns nothing when all the rules pass. A DatabaseError from a column that cannot be converted
// is not turned into a Failure; it goes straight to the caller.
std::optional<Failure> firstFailure(ItemRow& row, ItemEditor& editor, const Configuracao& config) {
    Verificacao v{row, editor, config};
    for (const Rule& rule : rules()) {
        if (std::optional<Failure> f = rule.run(v)) {
            // The checks do not know their own number, so it is stamped here.
            f->rule = rule.number;
            return f;
        }
    }
    return std::nullopt;
}

// Returning normally means the row passed and carries the derived values; a refusal leaves through
// the Abort thrown by applyFailure.
void validaItem(ItemRow& row, ItemEditor& editor, const Configuracao& config) {
    if (const std::optional<Failure> f = firstFailure(row, editor, config))
        editor.applyFailure(*f);
}

} // namespace icms::validacao
