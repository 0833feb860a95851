/*
 * Decides whether a parameters row may be posted, by running a numbered list of rules over it and
 * stopping at the first refusal. Each rule gets a Verificacao holding the row, the editor and two
 * reusable queries, and returns either nothing or a Failure that says what to show, focus and
 * clear. Some rules also complete the row as they go, so their place in the list matters. The call
 * operator passes a refusal to the editor's applyFailure, which throws; returning normally means
 * that the row was accepted.
 */
#include "parameters/validation/MainTableBeforePost.h"

#include "module/DbRoutines.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/ParametrosValidacaoDados.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"

#include <QVariantMap>
#include <cmath>

namespace parametros::validacao {

namespace {

using Result = std::optional<Failure>;
using ui::MsgKind;

// Leaves the rule number at 0; firstFailure fills it in, so a check need not know its own number.
Failure fail(const QString& message, MsgKind kind, const QString& field = {},
             const QStringList& pages = {}, const QStringList& cleared = {}) {
    Failure f;
    f.message = message;
    f.kind = kind;
    f.field = field;
    f.pages = pages;
    f.cleared = cleared;
    return f;
}

// A refusal whose routine has already told the user.
Failure silent() {
    // With an empty message applyFailure shows no box but still aborts the post.
    return Failure();
}

// Null counts as 0, so a flag that was never filled in reads as off. Doubles are rounded instead
// of cut: 0.9999999 gives 1, where truncation would give 0.
qint64 whole(const QVariant& v) {
    if (db::isNull(v))
        return 0;
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}

// Rates of two decimals compared as the decimal numbers they are: the sum of the parts read as
// binary floating point (2.0 + 0.1 + 0.2) must not differ from the same typed rate (2.3).
bool sameRate(double a, double b) {
    // Both sides are scaled to millionths and rounded. So 2.3 and 2.0 + 0.1 + 0.2 both become
    // 2300000 and match, while 2.3 and 2.31 give 2300000 and 2310000 and differ.
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

// The value is blank, or a number equal to 0.
bool blankOrZero(const Registro& row, const QString& column) {
    const QString text = row.asString(column).trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Text that is not a number counts as filled: "0" and "0.00" give true, "AB" gives false.
    return ok && d == 0;
}

// One named parameter with its type, so that callers can list their bindings inline in the call to
// lookup().
struct Bind {
    const char* name;
    db::FieldKind kind;
    QVariant value;
};

// The first row of a statement run on a query of its own, which is freed on return also when
// the statement fails; none when there is no row. Columns by upper-case name.
std::optional<QVariantMap> lookup(const QStringList& sql, std::initializer_list<Bind> binds) {
    db::Query q;
    q.setSql(sql);
    for (const Bind& b : binds)
        q.paramByName(QString::fromLatin1(b.name)).setValue(b.kind, b.value);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    QVariantMap row;
    // Values are copied into the map because q and its fields are gone after the return.
    // Upper-case keys free the callers from the case in which the database reports column names,
    // so they must ask in upper case.
    for (const auto& f : q.fields())
        row.insert(f->fieldName().toUpper(), f->value());
    return row;
}

// 1
Result ocorrenciaTfsaDeduz(Verificacao& v) {
    const auto found = lookup(ocorrenciaTfsaSql(), {{"codigo_ocorrencia", db::FieldKind::Integer,
                                                     v.row.asInteger("TFSA_CODIGO_OCORRENCIA")}});
    // An occurrence that is not found passes this rule. One that is found with a null
    // DEDUZIR_ACERTO reads as 0 and is refused.
    if (found && whole(found->value("DEDUZIR_ACERTO")) == 0)
        return fail("Atenção! O tipo de ocorrência informado deve deduzir do acerto. Por favor "
                    "verifique",
                    MsgKind::Warning);
    return {};
}

// 2, 3
Result layoutAtivo(Verificacao& v, const char* column, const char* field) {
    // A blank column means that no layout was chosen and is accepted without a lookup. A result of
    // 0 from LayoutExportacaoAtivo is what refuses the layout.
    if (v.row.isNull(column) || LayoutExportacaoAtivo(v.row.asFloat(column)) != 0)
        return {};
    return fail("O Layout (" + v.row.asString(column) +
                    ") encontra-se inativo! Por favor, verifique! ",
                MsgKind::Error, field);
}

// 4
Result bandaPrecisaEtiqueta(Verificacao& v) {
    // Both conditions must hold: band control is refused only together with identification method
    // "C", and either setting alone is accepted.
    if (v.row.asInteger("UTILIZA_DESCLASSIFICACAO_BANDA") == 1 &&
        v.row.asString("METODO_IDENTIFICA_ANIMAL_ABATE") == QLatin1String("C"))
        return fail("Atenção! Quando o Método de Identificação do animal na Rastreabilidade é por "
                    "\"Crahá\", não é possível utilizar o \"Controle Desclassificação por "
                    "Banda\"!",
                    MsgKind::Warning);
    return {};
}

// 5
Result fundepecOuFundeinfra(Verificacao& v) {
    if (v.row.asInteger("DESCONTAR_FUNDEPEC") == 1 && v.row.asInteger("DESCONTAR_FUNDEINFRA") == 1)
        return fail("Atenção! Não pode ativar a geração do Fundepec e Fundeinfra ao mesmo tempo. "
                    "Desative uma opção!.",
                    MsgKind::Warning);
    return {};
}

// 6
Result workflowPreco(Verificacao& v) {
    if (v.row.asInteger("UTILIZA_WORKFLOW_PRECO_ACERTO") == 1 &&
        v.row.isNull("FORMA_CONTROLE_WORKFLOW_ACERTO"))
        return fail("Atenção! Informe a Forma de Controle de Alteração de Preços no Acerto - Aba "
                    "Faturamento",
                    MsgKind::Warning);
    return {};
}

// 7
Result toleranciaIdade(Verificacao& v) {
    if (v.row.asInteger("UTILIZA_TOLERANCIA_DESCL_IDADE") == 1 &&
        v.row.asInteger("TOLERANCIA_MES") == 0)
        return fail("Atenção! Informe a Tolerância para Desclassificação por Idade - Aba Abate - "
                    "Rastreabilidade - Ponto de Controle - Ponto de Controle #1",
                    MsgKind::Warning);
    return {};
}

// 8
Result dadosTfsa(Verificacao& v) {
    // The occurrence and index are demanded only while TFSA is switched on with 1. The occurrence
    // is tested first, so when both are missing the user hears about that one.
    if (v.row.isNull("TFSA_UTILIZA") || v.row.asInteger("TFSA_UTILIZA") != 1)
        return {};
    if (v.row.isNull("TFSA_CODIGO_OCORRENCIA"))
        return fail("Atenção! Informe o Código da Ocorrência TFSA no Acerto - Aba Faturamento / "
                    "TFSA",
                    MsgKind::Warning);
    if (v.row.isNull("TFSA_CODIGO_INDICE"))
        return fail("Atenção! Informe o Código da Moeda TFSA no Acerto - Aba Faturamento / TFSA",
                    MsgKind::Warning);
    return {};
}

// 9
Result localRecebimento(Verificacao& v) {
    // Null has its own message, hence the separate test before the length. The length counts
    // characters, so a text of 4 is refused and one of 5 is accepted.
    if (v.row.isNull("LOCAL_RECEBIMENTO_ANIMAIS"))
        return fail("Atenção! Informe o Local Recebimento de Animais - Aba Abate / Escala.",
                    MsgKind::Warning);
    if (v.row.asString("LOCAL_RECEBIMENTO_ANIMAIS").length() < 5)
        return fail("Atenção! O Local Recebimento de Animais - Aba Abate / Escala - não poder ser "
                    "menor que 5 caracteres.",
                    MsgKind::Warning);
    return {};
}

// 10
Result categoriaDevolucaoSaida(Verificacao& v) {
    const QString column = QStringLiteral("CATEGORIA_DEVOLUCAO_SAIDA");
    // On an existing row an unchanged category is not checked again, so other settings can still
    // be saved after the category has been deactivated. A new row is always checked.
    if (!v.row.inserting() && db::sameValue(v.row.value(column), v.row.oldValue(column)))
        return {};
    if (!CategoriaPedidoAtiva(double(v.row.asInteger(column))))
        return silent();
    return {};
}

// 11
Result contasPlanoUnificadoValidas(Verificacao& v) {
    // Applies only when the editor reports the single shared chart. Each listed account must then
    // be found by code and company, and the first one missing ends the rule with that account's
    // message.
    if (v.editor.planoContasUnificado() != 1)
        return {};
    for (const AccountCheck& account : contasPlanoUnificado()) {
        // Optional accounts may stay blank. An account without this mark is looked up even when
        // blank, so it has to lead to a record.
        if (account.onlyWhenFilled && v.row.isNull(account.column))
            continue;
        // The query is shared by all turns of the loop and by later posts; it is closed so that
        // open runs again with the new parameters.
        v.qEmpenho.close();
        v.qEmpenho.paramByName("CODIGO_EMPENHO").setAsInteger(v.row.asInteger(account.column));
        v.qEmpenho.paramByName("CODIGO_EMPRESA").setAsInteger(v.row.asInteger("CODIGO_EMPRESA"));
        v.qEmpenho.open();
        if (v.qEmpenho.isEmpty())
            return fail(account.message, MsgKind::Error);
    }
    return {};
}

// 12
Result ocorrenciaDevolucao(Verificacao& v) {
    if (v.row.asInteger("SOMA_DEVOLUCAO_NOTA_ENTRADA") == 1 &&
        !v.editor.ValidarOcorrenciaAcerto(v.row.asFloat("CODIGO_OCORRENCIA_DEV_PFISICA")))
        return silent();
    return {};
}

// 13
Result chaveGrupoIcms(Verificacao& v) {
    // Completes the row and never refuses it. The sequential is derived from the group code, so
    // blanking the group must blank it too; otherwise the row would keep a key to a group it no
    // longer names.
    if (v.row.isNull("CODIGO_GRUPO_ICMS")) {
        v.row.clear("SEQUENCIAL_GRUPO_ICMS");
        return {};
    }
    const auto found =
        lookup(grupoIcmsSql(),
               {{"cod_grupo_icms", db::FieldKind::Integer, v.row.asInteger("CODIGO_GRUPO_ICMS")}});
    if (found)
        v.row.setValue("SEQUENCIAL_GRUPO_ICMS", found->value("SEQUENCIAL"));
    return {};
}

// 14
Result almoxarifadoPadrao(Verificacao& v) {
    if (v.row.asInteger("UTILIZA_END_CLASS_FINAL") == 1 &&
        v.row.isNull("CODIGO_ALMOXARIFADO_PADRAO"))
        return fail("Como Utiliza Endereçamento na Classificação Final, o Almoxarifado Padrão "
                    "deve ser preenchido! ",
                    MsgKind::Error);
    return {};
}

// 15
Result limitesRcm(Verificacao& v) {
    if (v.row.asInteger("UTILIZA_BONIFICACAO_RCM") != 1)
        return {};
    // The limits are required only while the bonus is on; the first null one in the table's order
    // supplies the message.
    for (const RequiredField& r : limitesBonificacaoRcm())
        if (v.row.isNull(r.column))
            return fail(r.message, MsgKind::Error);
    return {};
}

// 16
Result formaImpressaoEtiqueta(Verificacao& v) {
    // Maps the description shown to the user to the stored code, for example "Traseiro/Dianteiro"
    // to "TD". The comparison is exact, so a new option needs an entry here and a line in the
    // message below.
    static const QList<QPair<QString, QString>> codes = {
        {QStringLiteral("Única"), QStringLiteral("UN")},
        {QStringLiteral("Traseiro/Dianteiro"), QStringLiteral("TD")},
        {QStringLiteral("Traseiro/PA/Dianteiro"), QStringLiteral("TP")},
    };
    const QString text = v.row.asString("DESCRICAO_FORMA_IMPRESSAO_ETQ");
    for (const auto& [description, code] : codes) {
        if (text == description) {
            v.row.setValue("FORMA_IMPRESSAO_ETIQUETA", code);
            return {};
        }
    }
    Failure f = fail("O campo \"Forma de Impressão Etiqueta\" deve conter algum dos seguintes "
                     "valores:\r-> Única\r\n-> Traseiro/Dianteiro\r-> Traseiro/PA/Dianteiro",
                     MsgKind::Warning);
    // A caption makes applyFailure use the host application's message box instead of the module's
    // own.
    f.hostCaption = QStringLiteral(".:: Advertência ::.");
    return f;
}

// 17
Result categoriasNaTabelaNatureza(Verificacao& v) {
    // Here finding a row is the refusal: a category already registered for this company in the
    // natures table may not be used again. One lookup runs for each listed column.
    for (const CategoriaNatureza& c : categoriasTabelaNatureza()) {
        const auto found =
            lookup(naturezaCategoriaSql(),
                   {{"SEQUENCIAL_CATEGORIA_ENTRADA", db::FieldKind::Float, v.row.asFloat(c.column)},
                    {"CODIGO_EMPRESA", db::FieldKind::Float, v.row.asFloat("CODIGO_EMPRESA")}});
        if (found)
            return fail(QString(c.label) +
                            " Já Cadastrada na Tabela de Parametros de Natureza de Operação! Por "
                            "Favor Verifique\r" +
                            c.place,
                        MsgKind::Error);
    }
    return {};
}

// 18
Result categoriasEntradaAtivas(Verificacao& v) {
    // A reference to the shared query, which is closed and rebound for each category. Blank
    // categories are skipped.
    db::Query& q = v.qValidaCategoriaAtiva;
    for (const RequiredField& c : categoriasAtivas()) {
        if (v.row.isNull(c.column))
            continue;
        q.close();
        q.paramByName("sequencial_categoria_entrada").setAsFloat(v.row.asFloat(c.column));
        q.open();
        // A category that no longer exists is treated like an inactive one.
        const bool inactive = q.isEmpty() || q.fieldByName("ativa").asInteger() == 0;
        // Refused only where the user can be taken to the field.
        if (inactive && v.editor.canTakeFocus(c.field))
            return fail(c.message, MsgKind::Error, c.field);
    }
    return {};
}

// 19, 30, 31, 32: the tax type exists, is an entry type and is not one of the reserved codes;
// then it differs from the types it must not repeat. Every refusal clears the column.
struct Distinct {
    const char* other;
    const char* message;
};

// The index which selects the column and messages from tiposImposto(). A blank type is accepted.
// Otherwise the tests run from existence to entry type to code range to duplicates, and the first
// that fails supplies the message.
Result tipoImposto(Verificacao& v, int which, std::initializer_list<Distinct> distinct = {}) {
    const TaxTypeMessages& m = tiposImposto()[size_t(which)];
    if (v.row.isNull(m.column))
        return {};
    auto refuse = [&](const char* message) {
        // Each refusal names the column in cleared, so applyFailure empties it and the rejected
        // type does not stay in the row.
        return fail(message, MsgKind::Error, {}, {}, {QString(m.column)});
    };
    const auto found = lookup(
        tipoImpostoSql(), {{"codigo_tipo_imposto", db::FieldKind::Float, v.row.asFloat(m.column)}});
    if (!found)
        return refuse(m.notFound);
    if (whole(found->value("ENTRADA")) == 0)
        return refuse(m.notEntry);
    const qint64 code = v.row.asInteger(m.column);
    // Both ends are included: 1 and 4 are refused, 5 passes.
    if (code >= 1 && code <= 4)
        return refuse(m.invalid);
    for (const Distinct& d : distinct)
        if (!v.row.isNull(d.other) && v.row.asFloat(d.other) == v.row.asFloat(m.column))
            return refuse(d.message);
    return {};
}

// 20
Result unidadeMedidaNotaEntrada(Verificacao& v) {
    // The unit is optional. When given, it must exist and be marked visible for entry billing; a
    // null mark reads as 0 and is refused.
    if (v.row.isNull("UNIDADE_MEDIDA_NOTA_ENTRADA"))
        return {};
    const auto found =
        lookup(unidadeMedidaSql(), {{"codigo_unidade_medida", db::FieldKind::String,
                                     v.row.asString("UNIDADE_MEDIDA_NOTA_ENTRADA")}});
    if (!found)
        return fail("Atenção Unidade de Medida Nota Entrada não cadastrada!", MsgKind::Warning);
    if (whole(found->value("VISIVEL_FATURAMENTO_ENTRADA")) == 0)
        return fail("Atenção Unidade de Medida não permitida para o Faturamento de Entrada de "
                    "Matéria Prima!",
                    MsgKind::Warning);
    return {};
}

// 21
Result descontoAcerto(Verificacao& v) {
    if (v.row.asInteger("UTILIZA_DESCONTO_DEFAULT_PRECO") == 1 &&
        v.row.asFloat("PERC_DESCONTO_ACERTO_PRECO") == 0)
        return fail("É Necessário Informar um Percentual de Desconto para o Acerto!",
                    MsgKind::Warning, "edtPercentualDescontoAbate");
    return {};
}

// 22
Result validadeOrdemCompra(Verificacao& v) {
    if (v.row.asInteger("UTILIZA_VALIDADE_OC") == 1 && v.row.asFloat("DIAS_VALIDADE_OC") == 0)
        return fail("É Necessário Informar uma quantidade de dias para Validade!", MsgKind::Warning,
                    "edtDiasValidadeOC");
    return {};
}

// 23
Result resumosAbate(Verificacao& v) {
    qint64 ticked = 0;
    for (const char* column :
         {"EXIBIR_RESUMO_ABATE_DESTINO", "EXIBIR_RESUMO_ABATE_SEXO", "EXIBIR_RESUMO_ABATE_PESO",
          "EXIBIR_RESUMO_ABATE_ESPECIE", "EXIBIR_RESUMO_ABATE_CLASSIF"})
        ticked += v.row.asInteger(column);
    if (ticked == 5)
        return fail("Não é Permitido marcar os Cinco resumos para o Abate, devido ao "
                    "Posicionamento de Tela, Marque no Máximo Quatro!",
                    MsgKind::Warning);
    if (ticked == 0)
        return fail("É Necessário Marcar ao Menos um Resumo de Abate!", MsgKind::Warning);
    return {};
}

// 24
Result rendimentoCarcaca(Verificacao& v) {
    if (v.row.asFloat("RENDIMENTO_PADRAO_CARCACA") < 0)
        return fail("ATENÇÃO! O Redinmento Padrão da Carcaça deverá ser maior que 0 (Zero). Por "
                    "favor verique.",
                    MsgKind::Warning);
    return {};
}

// 25
Result linhaTfsaPendente(Verificacao& v) {
    // Never returns a failure of its own. Posting the sub-grid row at this point makes its own
    // checks part of the save, and an exception from them ends the run before the later rules.
    v.editor.postPendingTfsa();
    return {};
}

// 26
Result animaisMortos(Verificacao& v) {
    if (v.row.asInteger("INFORMAR_ANIMAIS_MORTOS") != 1)
        return {};
    // All four columns must be filled once dead animals are reported; one shared message covers
    // whichever is missing.
    for (const char* column :
         {"TIPIFICACAO_MORTOS", "QUALIDADE_MORTOS", "TIPIFICACAO_SEQUESTRO", "QUALIDADE_SEQUESTRO"})
        if (v.row.isNull(column))
            return fail("Operação não permitida! Foi marcado o campo Informar Animais Mortos no "
                        "Acerto e não foram informados todos os dados referentes ao Destino e a "
                        "Qualidade. Por favor verifique.",
                        MsgKind::Warning);
    return {};
}

// 27, 28
Result dadosContribuicao(Verificacao& v, const char* flag,
                         const std::vector<RequiredField>& required) {
    // Shared by the Fundepec and Fundeinfra rules, which differ only in the flag and the list. The
    // first empty column in the list's order gives the message and the control to focus.
    if (v.row.asInteger(flag) != 1)
        return {};
    for (const RequiredField& r : required)
        if (v.row.asString(r.column).isEmpty())
            return fail(r.message, MsgKind::Information, r.field);
    return {};
}

// 29
Result funruralIgualComposicao(Verificacao& v) {
    // The typed rate must agree with the total of its parts, first for natural persons and then
    // for legal entities. sameRate absorbs the tiny differences that binary addition leaves.
    if (!sameRate(v.row.asFloat("FUNRURAL_PESSOA_FISICA"), v.row.asFloat("FUNRURAL_PF_TOTAL")))
        return fail("Atenção! O Percetual do Funrural Pessoa Física esta diferente do Total de "
                    "Percentual da Composição da Alíquota - Aba Faturamento - Funrural - "
                    "Composição Alíquota",
                    MsgKind::Warning);
    if (!sameRate(v.row.asFloat("FUNRURAL_PESSOA_JURIDICA"), v.row.asFloat("FUNRURAL_PJ_TOTAL")))
        return fail("Atenção! O Percetual do Funrural Pessoa Jurídica esta diferente do Total de "
                    "Percentual da Composição da Alíquota - Aba Faturamento - Funrural - "
                    "Composição Alíquota",
                    MsgKind::Warning);
    return {};
}

// 33
Result classificacaoAutomatica(Verificacao& v) {
    const QStringList both = {QStringLiteral("ID_API_CLASS_AUTO_CARCACA"),
                              QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")};
    // Only option "2" works with an API. For the other options the id and description are emptied,
    // so the row cannot keep a reference that is not in use.
    if (v.row.asString("UTILIZA_CLASS_AUTO_CARCACA") != QLatin1String("2")) {
        // Version 1.0 and "Desativado" keep no API.
        for (const QString& column : both)
            v.row.clear(column);
        return {};
    }
    if (v.row.asInteger("ID_API_CLASS_AUTO_CARCACA") == 0)
        return fail("Atenção! É obrigatório informar a Api de Classificação Automatizada de "
                    "Carcaças. Por favor verifique!",
                    MsgKind::Error, {}, {}, both);
    const auto found = lookup(integracaoApiSql(), {{"ID_INTEGRACAO_API", db::FieldKind::Float,
                                                    v.row.asFloat("ID_API_CLASS_AUTO_CARCACA")}});
    // Unlike the refusal above, this one clears only the description and leaves the id that was
    // entered.
    if (!found)
        return fail("Atenção! Api de Classificação Automatizada de Carcaças não localizada. Por "
                    "favor verifique!",
                    MsgKind::Error, {}, {}, {QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")});
    // The name is taken from the API's own record, so the stored description follows the id
    // whatever the row held before.
    v.row.setValue("DESC_API_CLASS_AUTO_CARCACA", found->value("NOME"));
    return {};
}

// 34
bool necessitaAgente(Verificacao& v) {
    const auto found =
        lookup(necessitaAgenteSql(),
               {{"codigo_empresa", db::FieldKind::Float, v.row.asFloat("CODIGO_EMPRESA")}});
    // A company for which the statement returns no row counts as not needing an agent.
    return found && whole(found->value("NECESSITA_AGENTE")) == 1;
}

// Whether a reimbursement setting is missing; most only need to be filled.
bool faltaRessarcimento(Verificacao& v, const QString& column) {
    // Bank and account matter only for collection type "CO". With "CO" and bank "0" the bank is
    // missing but the account is not reported; with bank "12" and a blank account, the account is.
    const bool cobranca = v.row.asString("TIPO_ESPECIE_COBRANCA") == QLatin1String("CO");
    if (column == QLatin1String("CODIGO_REPRESENTANTE_RE"))
        return v.row.isBlank(column) && necessitaAgente(v);
    if (column == QLatin1String("CODIGO_BANCO"))
        return cobranca && blankOrZero(v.row, column);
    if (column == QLatin1String("NUMERO_CONTA_CORRENTE"))
        return cobranca && !blankOrZero(v.row, "CODIGO_BANCO") && blankOrZero(v.row, column);
    if (column == QLatin1String("DIAS_VENCIMENTO"))
        return v.row.asInteger(column) == 0;
    return v.row.isBlank(column);
}

Result dadosRessarcimentoCompletos(Verificacao& v) {
    // Only "N" switches the rule off; a blank setting still has its reimbursement data checked.
    if (v.row.asString("RESSARCIMENTO_AUTOMATICO").trimmed() == QLatin1String("N"))
        return {};
    for (const RequiredField& r : dadosRessarcimento()) {
        if (!faltaRessarcimento(v, r.column))
            continue;
        // An entry without a message must not reach fail(). It gets its default text, and the loop
        // goes on to the remaining settings.
        if (!r.message) {
            // The document prefix is filled in instead of refused.
            v.row.setValue(r.column, QStringLiteral("RESSARCIMENTO /"));
            continue;
        }
        return fail(r.message, MsgKind::Information, r.field,
                    {paginas::Faturamento, paginas::Ressarcimento});
    }
    return {};
}

// 35, 36
struct CategoriaEstorno {
    // Holds what differs between the entry and output checks: column, statement, parameter,
    // control and texts. Both statements must return ATIVA and NFE_ESTORNO, since categoriaEstorno
    // reads them by those names.
    const char* column;
    QStringList (*sql)();
    const char* param;
    const char* field;
    const char* notFound;
    const char* inactive;
    const char* notReversal;
};

// A blank category is accepted. Otherwise it must exist, be active and be of the reversal kind,
// tested in that order; a null flag reads as 0 and is refused.
Result categoriaEstorno(Verificacao& v, const CategoriaEstorno& c) {
    if (v.row.isBlank(c.column))
        return {};
    auto refuse = [&](const char* message) {
        return fail(message, MsgKind::Warning, c.field,
                    {paginas::Faturamento, paginas::NfeEstorno});
    };
    const auto found = lookup(c.sql(), {{c.param, db::FieldKind::Float, v.row.asFloat(c.column)}});
    if (!found)
        return refuse(c.notFound);
    if (whole(found->value("ATIVA")) == 0)
        return refuse(c.inactive);
    if (whole(found->value("NFE_ESTORNO")) == 0)
        return refuse(c.notReversal);
    return {};
}

// The initialisers follow the member order of CategoriaEstorno, and the parameter name must be the
// one used in the statement beside it.
const CategoriaEstorno kEstornoEntrada = {
    "CATEGORIA_ENTRADA_NFE_ESTORNO",
    categoriaEntradaEstornoSql,
    "sequencial_categoria_entrada",
    "Edit_CategoriaNotaEntradaEstorno",
    "Categoria Entrada não localizada, ou não cadastrada no Brevanta. !",
    "Categoria Entrada não está ativa. !",
    "Categoria Entrada não é do Tipo NFe de Estorno !"};

const CategoriaEstorno kEstornoSaida = {
    "CATEGORIA_SAIDA_NFE_ESTORNO",
    categoriaSaidaEstornoSql,
    "sequencial_categoria_pedido",
    "Edt_CategoriaNotaSaidaEstorno",
    "Categoria Saída não localizada, ou não cadastrada no Brevanta. !",
    "Categoria Saída não está ativa. !",
    "Categoria Saída não é do Tipo NFe de Estorno !"};

// The values are used as indexes into tiposImposto(), so their order must match that table.
enum TaxType { Funrural, ContribuicaoPrev, Gilrat, Senar };

} // namespace

// The order of the list is the order of execution, and it decides which message a row with several
// problems gets. Rules 13, 16, 33 and 34 may write to the row, so later rules see their changes.
// The number identifies a rule in its Failure and does not control the sequence. The list is built
// on the first call and shared afterwards.
const std::vector<Rule>& rules() {
    using V = Verificacao;
    static const std::vector<Rule> list = {
        {1, "TFSA occurrence deducts from the settlement", ocorrenciaTfsaDeduz},
        {2, "carcass label layout active",
         [](V& v) { return layoutAtivo(v, "ID_LAYOUT_ETQ_ABATE", "dbLayoutAbate"); }},
        {3, "classification label layout active",
         [](V& v) { return layoutAtivo(v, "LAYOUT_ETIQUETA_CLASSIFICACAO", "DBEdit22"); }},
        {4, "band control needs labels", bandaPrecisaEtiqueta},
        {5, "Fundepec and Fundeinfra exclude each other", fundepecOuFundeinfra},
        {6, "price workflow needs its form of control", workflowPreco},
        {7, "age tolerance", toleranciaIdade},
        {8, "TFSA data", dadosTfsa},
        {9, "receiving place", localRecebimento},
        {10, "return output category active", categoriaDevolucaoSaida},
        {11, "accounts of the unified chart of accounts", contasPlanoUnificadoValidas},
        {12, "settlement occurrence of returns", ocorrenciaDevolucao},
        {13, "ICMS group key", chaveGrupoIcms},
        {14, "addressing needs a default warehouse", almoxarifadoPadrao},
        {15, "RCM bonus limits", limitesRcm},
        {16, "label print form", formaImpressaoEtiqueta},
        {17, "categories already in the natures table", categoriasNaTabelaNatureza},
        {18, "entry categories active", categoriasEntradaAtivas},
        {19, "Funrural tax type", [](V& v) { return tipoImposto(v, Funrural); }},
        {20, "unit of measure of the entry note", unidadeMedidaNotaEntrada},
        {21, "settlement weight discount", descontoAcerto},
        {22, "purchase order validity", validadeOrdemCompra},
        {23, "slaughter summaries", resumosAbate},
        {24, "standard carcass yield", rendimentoCarcaca},
        {25, "pending TFSA row", linhaTfsaPendente},
        {26, "dead animals", animaisMortos},
        {27, "Fundepec data",
         [](V& v) { return dadosContribuicao(v, "DESCONTAR_FUNDEPEC", dadosFundepec()); }},
        {28, "Fundeinfra data",
         [](V& v) { return dadosContribuicao(v, "DESCONTAR_FUNDEINFRA", dadosFundeinfra()); }},
        {29, "Funrural rates equal their composition", funruralIgualComposicao},
        {30, "social security tax type",
         [](V& v) {
             return tipoImposto(v, ContribuicaoPrev,
                                {{"TIPO_IMPOSTO_FUNRURAL",
                                  "Tipo Imposto Contribuição Previdenciária não pode ser Igual ao "
                                  "Tipo Imposto Funrural! Por favor Verique."}});
         }},
        {31, "GILRAT tax type",
         [](V& v) {
             // Matches are reported in the order given, so a type equal to both others is refused
             // with the first message.
             return tipoImposto(v, Gilrat,
                                {{"TIPO_IMPOSTO_CONTRIBUICAO_PREV",
                                  "Tipo Imposto GILRAT não pode ser igual ao Tipo Imposto "
                                  "Contribuição Previdenciária! Por favor Verifique."},
                                 {"TIPO_IMPOSTO_FUNRURAL",
                                  "Tipo Imposto GILRAT não pode ser Igual ao Tipo Imposto "
                                  "Funrural! Por favor Verique."}});
         }},
        {32, "SENAR tax type",
         [](V& v) {
             return tipoImposto(
                 v, Senar,
                 {{"TIPO_IMPOSTO_GILRAT",
                   "Tipo Imposto SENAR não pode ser igual ao Tipo Imposto GILRAT! "
                   "Por favor Verifique."},
                  {"TIPO_IMPOSTO_FUNRURAL", "Tipo Imposto SENAR não pode ser Igual ao Tipo Imposto "
                                            "Funrural! Por favor Verique."}});
         }},
        {33, "automated carcass classification", classificacaoAutomatica},
        {34, "reimbursement data", dadosRessarcimentoCompletos},
        {35, "reversal e-invoice entry category",
         [](V& v) { return categoriaEstorno(v, kEstornoEntrada); }},
        {36, "reversal e-invoice output category",
         [](V& v) { return categoriaEstorno(v, kEstornoSaida); }},
    };
    return list;
}

// Creates both queries under the given owner with their SQL set but leaves them closed; rules 11
// and 18 bind the parameters and open them.
ConsultasValidacao criaConsultasValidacao(QObject* owner) {
    ConsultasValidacao c;
    c.Q_Empenho = new db::Query(owner, QStringLiteral("Q_Empenho"));
    c.Q_Empenho->setSql(empenhoSql());
    c.Q_validaCategoriaAtiva = new db::Query(owner, QStringLiteral("Q_validaCategoriaAtiva"));
    c.Q_validaCategoriaAtiva->setSql(validaCategoriaAtivaSql());
    return c;
}

// Stops at the first refusal and returns it without showing anything. Values written by earlier
// rules remain in the row, and a rule may also leave by exception, as when the pending TFSA row is
// rejected.
std::optional<Failure> MainTableBeforePost::firstFailure(Registro& row,
                                                         EditorValidacao& editor) const {
    Verificacao v{row, editor, qEmpenho_, qValidaCategoriaAtiva_};
    for (const Rule& rule : rules()) {
        if (auto failure = rule.run(v)) {
            // Stamped here so that the list is the only place where rule numbers are kept.
            failure->rule = rule.number;
            return failure;
        }
    }
    return std::nullopt;
}

void MainTableBeforePost::operator()(Registro& row, EditorValidacao& editor) const {
    if (const auto failure = firstFailure(row, editor))
        editor.applyFailure(*failure, row);
}

void MainTableBeforePost::operator()(db::Query& mainTable, EditorValidacao& editor) const {
    // Wraps the data set as a Registro, so the rules read and write the row being posted without
    // depending on the query class.
    RegistroDataSet row(mainTable);
    (*this)(row, editor);
}

} // namespace parametros::validacao
