/*
 * Supplies the checks made before a parameters row is posted with their fixed inputs: tables of
 * columns, controls and messages, and the text of single lookups. It opens no query and shows no
 * message itself. Each table is a local static, built on the first call and handed out by const
 * reference, so the reference stays valid between calls and the row order is the order a walker
 * meets. The statement functions build a new list on each call, one entry per SQL line, whose
 * :name parameters need a value before the query runs. Several tables pair with a statement, as
 * tiposImposto does with tipoImpostoSql.
 */
#include "parameters/ParametrosValidacaoDados.h"

namespace parametros::validacao {

// EMPENHO_TRANSFERENCIA is the one row with onlyWhenFilled set; the other three have it false, so
// an empty column is not exempted there. Rows are filled by position: a new member of AccountCheck
// must go at the end or every row needs changing.
const std::vector<AccountCheck>& contasPlanoUnificado() {
    static const std::vector<AccountCheck> table = {
        {"EMPENHO_FUNRURAL", false,
         "Conta Contábil Funrural inválida, não pertencente á empresa ou não visível no Módulo "
         "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
        {"EMPENHO_TRANSFERENCIA", true,
         "Conta Contábil Transferência inválida, não pertencente a empresa ou não visível no "
         "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
        {"EMPENHO_ADIANTAMENTO", false,
         "Conta Contábil Compra inválida, não pertencente á empresa ou não visível no Módulo "
         "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
        {"EMPENHO_ADIANTAMENTO_ICMS", false,
         "Conta Contábil Adiantamento ICMS inválida, não pertencente á empresa ou não visível no "
         "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
    };
    return table;
}

// The control is nullptr in all four rows, so a walker shared with the other RequiredField tables
// must test the pointer before it looks a control up.
const std::vector<RequiredField>& limitesBonificacaoRcm() {
    static const std::vector<RequiredField> table = {
        {"RCM_MINIMO", nullptr, "É necessário informar um valor para o RCM Mínimo! "},
        {"RCM_MAXIMO", nullptr, "É necessário informar um valor para o RCM Máximo! "},
        {"INDICE_BONIFICACAO_MIN", nullptr,
         "É necessário informar uma aliquota para o Índice de Bonificação Mínimo! "},
        {"INDICE_BONIFICACAO_MAX", nullptr,
         "É necessário informar uma aliquota para o Índice de Bonificação Máximo! "},
    };
    return table;
}

// The second entry of each row is an objectName matched at run time. Renaming a control in the
// editor still compiles but breaks the link, so change both together.
const std::vector<RequiredField>& dadosFundepec() {
    static const std::vector<RequiredField> table = {
        {"DESCRICAO_CAMPO_FUNDEPEC", "edtDescricaoCampo",
         "É necessário informar a Descrição do Campo Fundepec!"},
        {"ALIQUOTA_FUNDEPEC", "edtAliquotaFundepec", "É necessário informar a Alíquota Fundepec!"},
        {"TIPO_IMPOSTO_FUNDEPEC", "edtTipoImpostoFundepec",
         "É necessário informar o Tipo Imposto Fundepec!"},
    };
    return table;
}

// Same three inputs as dadosFundepec, in the same order (description, rate, tax type), but kept
// apart so that each discount can be checked without the other.
const std::vector<RequiredField>& dadosFundeinfra() {
    static const std::vector<RequiredField> table = {
        {"DESCRICAO_CAMPO_FUNDEINFRA", "edtDescricaoCampoFundeinfra",
         "É necessário informar a Descrição do Campo Fundeinfra!"},
        {"ALIQUOTA_FUNDEINFRA", "edtAliquotaFundeinfra",
         "É necessário informar a Alíquota Fundeinfra!"},
        {"TIPO_IMPOSTO_FUNDEINFRA", "edtTipoImpostoFundeinfra",
         "É necessário informar o Tipo Imposto Fundeinfra!"},
    };
    return table;
}

// The label and the place are separate texts, so a message can name both the category and the
// screen area where it is set. CATEGORIA_COMPLEMENTO is in categoriasAtivas but not here.
const std::vector<CategoriaNatureza>& categoriasTabelaNatureza() {
    static const std::vector<CategoriaNatureza> table = {
        {"CATEGORIA_A_PRAZO", "Categoria A Prazo",
         "Na Aba Faturamento -  Natureza da Operação / Categoria - Faturamento Entrada - Grupo "
         "Categoria - Campo A Prazo. "},
        {"CATEGORIA_A_VISTA", "Categoria A Vista",
         "Na Aba Faturamento -  Natureza da Operação / Categoria - Faturamento Entrada - Grupo "
         "Categoria - A Vista. "},
        {"CATEGORIA_DEVOLUCAO_ENTRADA", "Categoria de Devolução",
         "Na Aba Faturamento -  Natureza da Operação / Categoria - Devolução - Grupo Categoria - "
         "NF Entrada. "},
    };
    return table;
}

const std::vector<RequiredField>& categoriasAtivas() {
    static const std::vector<RequiredField> table = {
        {"CATEGORIA_A_PRAZO", "DBEdit6", "Categoria a Prazo informada não está ativa! "},
        {"CATEGORIA_A_VISTA", "DBEdit7", "Categoria a Vista informada não está ativa! "},
        {"CATEGORIA_COMPLEMENTO", "DBEdit2", "Categoria de Complemento informada não está ativa! "},
        {"CATEGORIA_DEVOLUCAO_ENTRADA", "DBEdit29",
         "Categoria de Devolução de Entrada informada não está ativa! "},
    };
    return table;
}

// The three messages are positional and of one type, so swapping two of them compiles and shows
// the wrong text. The last one is the same in all four rows; the first two name the tax.
const std::vector<TaxTypeMessages>& tiposImposto() {
    static const std::vector<TaxTypeMessages> table = {
        {"TIPO_IMPOSTO_FUNRURAL", "Tipo Imposto Funrural/Descontos não cadastrado !",
         "Tipo Imposto Funrural/Descontos não é do tipo entrada !", "Tipo Imposto inválido !"},
        {"TIPO_IMPOSTO_CONTRIBUICAO_PREV",
         "Tipo Imposto Contribuição Previdenciária não cadastrado !",
         "Tipo Imposto Contribuição Previdenciária não é do tipo entrada !",
         "Tipo Imposto inválido !"},
        {"TIPO_IMPOSTO_GILRAT", "Tipo Imposto GILRAT não cadastrado !",
         "Tipo Imposto GILRAT não é do tipo entrada !", "Tipo Imposto inválido !"},
        {"TIPO_IMPOSTO_SENAR", "Tipo Imposto SENAR não cadastrado !",
         "Tipo Imposto SENAR não é do tipo entrada !", "Tipo Imposto inválido !"},
    };
    return table;
}

// ID_ESPECIE_COBRANCA stands before CODIGO_BANCO and NUMERO_CONTA_CORRENTE, whose condition
// depends on it; keep that order when adding rows.
const std::vector<RequiredField>& dadosRessarcimento() {
    // The conditions differ per row (agent only when the company requires one, bank and account
    // only for "CO" collection kinds, the prefix filled instead of refused); the rule applies
    // them. The prefix row has no field and no message.
    static const std::vector<RequiredField> table = {
        {"CODIGO_EMPRESA_LOCAL", "Edt_CodigoEmpresaLocal",
         "É necessário informar a Empresa Local do Ressarcimento!"},
        {"CODIGO_ESPECIE_RESSARCIMENTO", "Edt_SequencialEspecieTitulo",
         "É necessário informar a Espécie do Ressarcimento!"},
        {"CONTA_CONTABIL", "Edt_CodigoContaContabil",
         "É necessário informar a Conta Contábil do Ressarcimento!"},
        {"ID_ESPECIE_COBRANCA", "Edt_IdEspecieCobranca",
         "É necessário informar a Espécie Cobrança do Ressarcimento!"},
        {"CODIGO_REPRESENTANTE_RE", "Edt_AgenteRessarcimento",
         "É necessário informar o Agente do Ressarcimento!"},
        {"CODIGO_BANCO", "Edt_CodigoBanco", "É necessário informar o Banco do Ressarcimento!"},
        {"NUMERO_CONTA_CORRENTE", "Edt_SequencialContaCorrente",
         "É necessário informar a Conta Corrente do Ressarcimento!"},
        {"CODIGO_INDICE", "Edt_Moeda", "É necessário informar a Moeda do Ressarcimento!"},
        {"PREFIXO_DOCUMENTO", nullptr, nullptr},
        {"DIAS_VENCIMENTO", "SpE_DiaVencimento",
         "É necessário informar o Dia Vencimento do Ressarcimento!"},
        {"CODIGO_SITUACAO", "Edit_SituacaoCliente",
         "É necessário informar a Situação do Cliente para Ressarcimento!"},
    };
    return table;
}

// The deduction flag is selected, not filtered on, so an unknown occurrence (no row) can be told
// from one that does not deduct.
QStringList ocorrenciaTfsaSql() {
    return {" Select p.codigo_ocorrencia, ", "        p.deduzir_acerto ",
            "   From KORVA_PEC.OCORRENCIA p ", "  where p.CODIGO_OCORRENCIA = :codigo_ocorrencia "};
}

// The key comes back under the alias SEQUENCIAL, which is the name to read it by.
QStringList grupoIcmsSql() {
    return {"SELECT /*PRG# 1733*/ sequencial_grupo_icms SEQUENCIAL FROM KORVA_VEN.Grupo_Icms ",
            "WHERE (Codigo_Grupo_Icms = :cod_grupo_icms)"};
}

// The filter takes both category and company, so the same category stored for another company
// gives no row.
QStringList naturezaCategoriaSql() {
    const QStringList lines = {
        "SELECT /*PRG #6101*/ PNO.ID_PARAMETROS_NAT_OPERACAO,",
        "       PNO.CODIGO_EMPRESA,",
        "       PNO.SEQUENCIAL_CATEGORIA_ENTRADA",
        "  FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO PNO",
        " WHERE PNO.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
        "   AND PNO.CODIGO_EMPRESA = :CODIGO_EMPRESA"};
    QStringList padded;
    // Pads each line with blanks to 74 characters: the category condition has 71 and gains 3, the
    // company condition has 43 and gains 31. A longer line would stay whole, as leftJustified does
    // not cut by default.
    for (const QString& l : lines)
        padded << l.leftJustified(74, ' ');
    return padded;
}

// Returns the entry flag instead of filtering on it: no row fits the notFound text of
// tiposImposto, a row without the flag the notEntry text.
QStringList tipoImpostoSql() {
    return {"SELECT /*PRG #6101*/ t.codigo_tipo_imposto, t.entrada, t.descricao ",
            "  FROM korva_fis.tipo_imposto t",
            " WHERE t.codigo_tipo_imposto = :codigo_tipo_imposto "};
}

QStringList unidadeMedidaSql() {
    return {" select visivel_faturamento_entrada ", "   from korva_mat.unidade_medida u ",
            "  where codigo_unidade_medida = :codigo_unidade_medida "};
}

QStringList integracaoApiSql() {
    return {"SELECT I.NOME ", "  FROM KORVA_MAT.INTEGRACAO_API I",
            " WHERE I.ID_INTEGRACAO_API = :ID_INTEGRACAO_API"};
}

// NVL turns an empty setting into 0, but a company with no row still gives an empty result, not 0.
QStringList necessitaAgenteSql() {
    return {"select nvl(necessita_agente,0)necessita_agente  ", "  from korva_fin.parametros ",
            " where codigo_empresa = :codigo_empresa "};
}

// Inactive categories are returned too, since ativa and nfe_estorno are only selected; the caller
// has to test both.
QStringList categoriaEntradaEstornoSql() {
    return {"select sequencial_categoria_entrada  ",
            "    ,  descricao                 ",
            "    ,  ativa                    ",
            "    ,  nfe_estorno                    ",
            "  from korva_mat.categoria_nota_entrada   ",
            " where sequencial_categoria_entrada = :sequencial_categoria_entrada "};
}

// Differs from the entry statement in table and key name only; descricao, ativa and nfe_estorno
// can be read the same way from both.
QStringList categoriaSaidaEstornoSql() {
    return {"select sequencial_categoria_pedido  ",
            "    ,  descricao              ",
            "    ,  ativa                    ",
            "    ,  nfe_estorno              ",
            "  from korva_ven.categoria_pedido   ",
            " where sequencial_categoria_pedido = :sequencial_categoria_pedido "};
}

// Reads the same table by the same key as ocorrenciaTfsaSql, but for the type instead of the
// deduction flag.
QStringList ocorrenciaAcertoSql() {
    return {" select tipo ", "   from korva_pec.ocorrencia ",
            "  where codigo_ocorrencia = :codigo_ocorrencia "};
}

} // namespace parametros::validacao
