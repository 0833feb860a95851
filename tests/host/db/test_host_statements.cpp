// Every statement the module sends to the host database, as the module writes it, run through
// the data-access layer (and so through the dialect translation) against the demo database, with
// its parameters bound. Each runs inside a transaction that is rolled back afterwards.

#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

const char* const kStatements[] = {
    R"sql(select * from korva.korva_session where name like '*BDE*%' order by n_value)sql",
    R"sql(delete korva.korva_session where name like '*BDE*%')sql",
    R"sql(select user "USER" from dual)sql",
    R"sql(SELECT SYSDATE "Data" FROM DUAL)sql",
    R"sql(SELECT plano_contas_unificado FROM KORVA.CONFIG_KORVA)sql",
    R"sql(SELECT utiliza_fundersul FROM KORVA.CONFIG_KORVA)sql",
    R"sql(SELECT utiliza_credito_presumido FROM KORVA.CONFIG_KORVA)sql",
    R"sql(SELECT UTILIZA_ICMS_ST_ANTECIPADO FROM KORVA.CONFIG_KORVA)sql",
    R"sql(SELECT LOTES_ABATE_MANUAL_RESERVADOS FROM KORVA.CONFIG_KORVA)sql",
    R"sql(SELECT UTILIZA_ORDEM_RECEBIMENTO FROM KORVA.CONFIG_KORVA)sql",
    R"sql(SELECT KORVA_PEC.SQ_PARAMETROS_TFSA.NEXTVAL SEQUENCIAL FROM DUAL)sql",
    R"sql(SELECT korva_pec.sq_tara_grupo_especie.NEXTVAL SEQUENCIAL FROM DUAL)sql",
    R"sql(SELECT KORVA_VEN.SQ_GRUPO_ICMS_BENEFICIO_FISCAL.NEXTVAL SEQUENCIAL FROM DUAL)sql",
    R"sql(SELECT name USERNAME, user# USER_ID
    FROM sys.user$
    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role
                          where privs.grantee# = user$.user#
                            and privs.privilege# = role.user#
                            and role.name = :ROLE)
      AND name = USER)sql",
    R"sql(SELECT RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA 
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA )sql",
    R"sql(SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA)sql",
    R"sql(SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1)sql",
    R"sql(SELECT DESCRICAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :1
AND (ATIVA = 1 ))sql",
    R"sql(SELECT DESCRICAO FROM KORVA_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :1
AND (OPERACAO = 'E'))sql",
    R"sql(SELECT DESCRICAO FROM KORVA_PEC.MOTIVO_DESCLASSIFICACAO WHERE SIGLA = :1
AND (ATIVO = 1))sql",
    R"sql(BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;)sql",
    R"sql(BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;)sql",
    R"sql(SELECT * FROM (
 select * from korva.korva_session where name like '*BDE*%' order by n_value
) X
/* Clausula ORDER BY */
ORDER BY "NAME" ASC /* ORDER ASC */)sql",
    R"sql(BEGIN KORVA.SET_NLS_PARAMETERS; END;)sql",
    R"sql(BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;)sql",
    R"sql(select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual)sql",
    R"sql(select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa)sql",
    R"sql(SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA)sql",
    R"sql( Select Ativa 
   from korva_ven.categoria_pedido 
  where sequencial_categoria_pedido = :sequencial_categoria_pedido)sql",
    R"sql(SELECT ativo FROM korva_ven.layout_exp WHERE id_layout_exp = :id_layout_exp)sql",
    R"sql( select ativa 
   from korva_ven.entidade 
  where id_entidade = :id_entidade )sql",
    R"sql(select st.tributacao_monofasica 
  from korva_fis.situacao_tributaria st 
 where nvl(st.tributacao_monofasica,0) = 1 
   and st.codigo_situacao_tributaria   = :codigo_situacao_tributaria)sql",
    R"sql(select  rpad(' ',2) conector, 
           rpad(' ',30) campo,
           rpad(' ',15) operador,
           rpad(' ',40) valor1,
           rpad(' ',40) valor2
    from dual
where 1 = 0)sql",
    R"sql(SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL)sql",
    R"sql(UPDATE DUAL SET DUMMY = DUMMY)sql",
    R"sql(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from korva_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie)sql",
    R"sql(select korva.pkg_erro.mensagem_erro(:1) mensagem from dual)sql",
    R"sql(DELETE FROM KORVA_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA)sql",
    R"sql(update KORVA_MAT.ESTADO
set
  IMPRIME_GTA_NOTA = :IMPRIME_GTA_NOTA
where
  UF = :OLD_UF)sql",
    R"sql(update korva_pcp.linha_producao
set pesagem_item_recebimento = :pesagem_item_recebimento
where
  ID_LINHA_PRODUCAO = :OLD_ID_LINHA_PRODUCAO)sql",
    R"sql(update korva_ven.produto
 set id_especie_gado_cupim = :id_especie_gado_cupim
where sequencial_produto = :old_sequencial_produto)sql",
    R"sql(select /*PRG# 6101*/ * from(
select codigo_empresa,
       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social
from korva_fis.empresa
where korva.permissao_empresa(empresa.codigo_empresa) = 1
)order by razao_social)sql",
    R"sql(UPDATE KORVA_RH.FUNCIONARIO F
   SET F.PERMITE_VALOR_ADICIONAL_FRETE = :PERMITE_VALOR_ADICIONAL_FRETE 
 WHERE F.USERNAME = DECODE(NVL(:USERNAME, 'TODOS'), 'TODOS', F.USERNAME, :USERNAME) 
   AND F.USERNAME IS NOT NULL)sql",
    R"sql(begin   
  UPDATE KORVA_PEC.PARAMETROS                          
  SET OBSERVACAO_FUNRURAL_FOLHA = :OBSERVACAO_FUNRURAL_FOLHA, 
      OBSERVACAO_FUNRURAL_RECEITA = :OBSERVACAO_FUNRURAL_RECEITA 
  WHERE  CODIGO_EMPRESA = :CODIGO_EMPRESA        ;     
commit;                                                
end ;                                                  )sql",
    R"sql( Select p.codigo_ocorrencia, 
        p.deduzir_acerto 
   From KORVA_PEC.OCORRENCIA p 
  where p.CODIGO_OCORRENCIA = :codigo_ocorrencia )sql",
    R"sql( SELECT /*PRG# 6101*/ E.CODIGO_EMPENHO
   FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC 
  WHERE E.ATIVO                   = 1 
    AND E.TIPO_EMPENHO_FINANCEIRO = 1 
    AND E.CODIGO_EMPENHO = CC.CONTA 
    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR      
           (       CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA 
                                        FROM KORVA_FIS.FILIAL E  
                                       WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) 
       AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0
    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO)sql",
    R"sql(SELECT /*PRG# 1733*/ sequencial_grupo_icms SEQUENCIAL FROM KORVA_VEN.Grupo_Icms 
WHERE (Codigo_Grupo_Icms = :cod_grupo_icms))sql",
    R"sql( select ativa
   from korva_mat.categoria_nota_entrada
where sequencial_categoria_entrada = :sequencial_categoria_entrada)sql",
    R"sql(SELECT /*PRG #6101*/ t.codigo_tipo_imposto, t.entrada, t.descricao 
  FROM korva_fis.tipo_imposto t
 WHERE t.codigo_tipo_imposto = :codigo_tipo_imposto )sql",
    R"sql( select visivel_faturamento_entrada 
   from korva_mat.unidade_medida u 
  where codigo_unidade_medida = :codigo_unidade_medida )sql",
    R"sql(SELECT I.NOME 
  FROM KORVA_MAT.INTEGRACAO_API I
 WHERE I.ID_INTEGRACAO_API = :ID_INTEGRACAO_API)sql",
    R"sql(select nvl(necessita_agente,0)necessita_agente  
  from korva_fin.parametros 
 where codigo_empresa = :codigo_empresa )sql",
    R"sql(select sequencial_categoria_entrada  
    ,  descricao                 
    ,  ativa                    
    ,  nfe_estorno                    
  from korva_mat.categoria_nota_entrada   
 where sequencial_categoria_entrada = :sequencial_categoria_entrada )sql",
    R"sql(select sequencial_categoria_pedido  
    ,  descricao              
    ,  ativa                    
    ,  nfe_estorno              
  from korva_ven.categoria_pedido   
 where sequencial_categoria_pedido = :sequencial_categoria_pedido )sql",
    R"sql( select tipo 
   from korva_pec.ocorrencia 
  where codigo_ocorrencia = :codigo_ocorrencia )sql",
    R"sql(SELECT /*PRG #6101*/ h.valor_n visualiza
  FROM korva_fis.parametro_contabil h
 WHERE h.nome ='p$_visualiza_historico_titulo_pagar')sql",
    R"sql( SELECT X.* FROM( Select Codigo_Empenho "Código", Descricao "Descrição"   From korva_Ger.Empenho   Where Ativo = 1 and tipo_empenho_financeiro = 1      )X )sql",
    R"sql(SELECT CODIGO_EMPRESA "Código", RAZAO_SOCIAL "Razão Social" FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1)sql",
    R"sql(SELECT CODIGO_ESPECIE "Código", DESCRICAO "Descrição" FROM KORVA_FIN.ESPECIE_TITULO )sql",
    R"sql(SELECT codigo_natureza_operacao "Código", nome "Descrição"  FROM korva_mat.natureza_operacao )sql",
    R"sql(SELECT ID_ENTIDADE "Código", NOME "Nome" FROM KORVA_VEN.ENTIDADE )sql",
    R"sql(SELECT ID_PROPRIEDADE_RURAL "Código", DESCRICAO "Descrição" FROM KORVA_PEC.PROPRIEDADE_RURAL )sql",
    R"sql(Select codigo_objeto_custo "Código", descricao "Descrição"   From korva_ger.Objeto_Custo  Where ativo = 1 )sql",
    R"sql( SELECT /*PRG #6101*/ codigo_historico "Código", descricao "Descrição" FROM korva_fis.historico order by descricao)sql",
    R"sql( SELECT /*PRG #6101*/ id_layout_exp "Código", descricao "Descrição" FROM korva_ven.layout_exp where ATIVO = 1)sql",
    R"sql(Select codigo_tipo_movimentacao "Código", descricao "Movimentação" from Korva_Mat.tipo_movimentacao m where m.operacao = 'E' )sql",
    R"sql(SELECT sigla "Sigla", descricao "Descrição" FROM korva_pec.motivo_desclassificacao where nvl(ativo,1) = 1 )sql",
    R"sql(select i.id_integracao_api "Código",        i.nome "Descrição"   from korva_mat.integracao_api i  order by i.nome asc )sql",
    R"sql(select i.ID_QUALIDADE_CARCACA "Código",        i.DESCRICAO "Descrição" from korva_pec.qualidade_carcaca i order by i.ID_QUALIDADE_CARCACA )sql",
    R"sql(SELECT id_grupo_especie "Código", descricao "Descrição" FROM korva_pec.grupo_especie order by descricao)sql",
    R"sql(SELECT USERNAME "Usuário", NOME "Nome" FROM KORVA_rh.funcionario WHERE username IS NOT NULL AND situacao = 'A'AND NOT EXISTS(SELECT USUARIO FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM  WHERE USUARIO = USERNAME))sql",
    R"sql(SELECT CODIGO_PRODUTO "Código", DESCRICAO "Descrição" FROM KORVA_VEN.PRODUTO WHERE PRODUTO_CUPIM = 0)sql",
    R"sql(UPDATE KORVA_VEN.PRODUTO SET PRODUTO_CUPIM = :TIPO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO)sql",
    R"sql(SELECT id_especie_gado "Código", descricao "Descrição" FROM korva_pec.especie_gado where ativo = 1 order by descricao)sql",
    R"sql(insert into korva_pec.parametros_fundeinfra
  (id_parametros_fundeinfra,
   codigo_empresa,
   categoria_entrada_isenta)
values
  (:id_parametros_fundeinfra,
   :codigo_empresa,
   :categoria_entrada_isenta))sql",
    R"sql(delete korva_pec.parametros_fundeinfra
 where id_parametros_fundeinfra = :old_id_parametros_fundeinfra)sql",
    R"sql( select i.descricao 
       ,CASE WHEN I.CIFRA IS NOT NULL THEN 'Valor '||I.Cifra else 'Valor Índice' end CIFRA  
       ,korva_fin.valor_indice(i.codigo_indice, trunc(sysdate)) cotacao_indice 
   from korva_fin.indice i 
  where i.codigo_indice = :codigo_indice )sql",
    R"sql(select 1 reg 
  from korva_pec.parametros_natureza_operacao p 
 where p.sequencial_categoria_entrada = :sequencial_categoria_entrada 
   and p.codigo_empresa = :codigo_empresa )sql",
    R"sql( SELECT NOP.NOME
   FROM KORVA_MAT.NATUREZA_OPERACAO NOP
  WHERE NOP.CODIGO_NATUREZA_OPERACAO = :NATUREZA_DENTRO_ESTADO)sql",
    R"sql( select RAZAO_SOCIAL 
       ,CODIGO_EMPRESA  
   from KORVA_FIS.EMPRESA 
  where CODIGO_EMPRESA = :CODIGO_EMPRESA )sql",
    R"sql( select DESCRICAO 
       ,CODIGO_ESPECIE  
       ,SEQUENCIAL_ESPECIE_TITULO
   from KORVA_FIN.ESPECIE_TITULO 
  where CODIGO_ESPECIE = :CODIGO_ESPECIE )sql",
    R"sql( select CODIGO_INDICE 
       ,DESCRICAO  
   from KORVA_FIN.INDICE 
  where CODIGO_INDICE = :CODIGO_INDICE )sql",
    R"sql(SELECT REP.CODIGO_REPRESENTANTE  
    ,  REP.RAZAO_SOCIAL      
    ,  REP.ID_ENTIDADE       
    ,  E.ATIVA              
  FROM KORVA_FIN.REPRESENTANTE  REP 
  ,    KORVA_VEN.ENTIDADE       E   
 WHERE E.ID_ENTIDADE            = REP.ID_ENTIDADE 
   AND REP.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE )sql",
    R"sql(select sequencial_situacao_cliente  
    ,  codigo_situacao              
    ,  descricao                    
  from korva_fin.situacao_cliente   
 where codigo_situacao = :codigo_situacao )sql",
    R"sql( select ID_ESPECIE_COBRANCA 
       ,DESCRICAO  
       ,TIPO
   from KORVA_FIN.ESPECIE_COBRANCA 
  where ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA )sql",
    R"sql( SELECT B.CODIGO_BANCO 
       ,B.NOME  
       ,CC.NOME DESCRICAO_CONTA 
       ,CC.SEQUENCIAL_CONTA_CORRENTE  
       ,CC.NUMERO_CONTA  
   FROM KORVA_FIN.BANCO B
     ,  KORVA_FIN.CONTA_CORRENTE CC
  WHERE CC.SEQUENCIAL_CONTA_CORRENTE(+) = B.SEQUENCIAL_CONTA_CORRENTE
   AND B.CODIGO_BANCO = :CODIGO_BANCO)sql",
    R"sql( select NUMERO_CONTA 
   from KORVA_FIN.CONTA_CORRENTE 
  where SEQUENCIAL_CONTA_CORRENTE   = :SEQUENCIAL_CONTA_CORRENTE )sql",
    R"sql( select NUMERO_CONTA 
       ,NOME  DESCRICAO 
       ,SEQUENCIAL_CONTA_CORRENTE
   from KORVA_FIN.CONTA_CORRENTE 
  where NUMERO_CONTA   = :NUMERO_CONTA )sql",
    R"sql(SELECT     md.sigla AS "Sigla",     md.descricao AS "Descrição" FROM     korva_pec.motivo_desclassificacao md WHERE     md.ativo = 1 ORDER BY     md.sigla ASC)sql",
    R"sql(SELECT F.USERNAME
  FROM KORVA_RH.FUNCIONARIO F
 WHERE NVL(F.PERMITE_VALOR_ADICIONAL_FRETE, 0) = 1
 ORDER BY F.USERNAME ASC)sql",
    R"sql(select 1 reg 
from korva_pec.parametros_tfsa pt 
where pt.codigo_empresa = :codigo_empresa 
  and pt.id_especie_gado = :id_especie_gado 
  and pt.id_parametros_tfsa <> :id_parametros_tfsa )sql",
    R"sql(select * from (
      Select * 
        From Korva_Ven.V_Grupo_Icms
      order by codigo_grupo_icms
               ))sql",
    R"sql(update Korva_Ven.Grupo_Icms
set
  CODIGO_GRUPO_ICMS = :CODIGO_GRUPO_ICMS,
  DESCRICAO = :DESCRICAO
where
  SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS)sql",
    R"sql(insert into Korva_Ven.Grupo_Icms
  (CODIGO_GRUPO_ICMS, DESCRICAO)
values
  (:CODIGO_GRUPO_ICMS, :DESCRICAO))sql",
    R"sql(delete from Korva_Ven.Grupo_Icms
where
  SEQUENCIAL_GRUPO_ICMS = :OLD_SEQUENCIAL_GRUPO_ICMS)sql",
    R"sql(select * from(
Select /*PRG# 4433*/ *
   from Korva_Ven.V_Item_Grupo_Icms 
   where sequencial_grupo_icms = :sequencial_grupo_icms
   order by destino, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, NOME
))sql",
    R"sql(SELECT /*PRG# 4433*/  GI.SEQUENCIAL_GRUPO_ICMS,
       GI.CODIGO_GRUPO_ICMS,
       GI.DESCRICAO DESC_GRUPO_ICMS,
       IGI.DESTINO,
       TO_CHAR(CP.SEQUENCIAL_CATEGORIA_PEDIDO,'99999999')||' - '||
       CP.DESCRICAO DESC_CATEGORIA,
       CP.SEQUENCIAL_CATEGORIA_PEDIDO,
       IGI.CODIGO_NATUREZA_OPERACAO,
       TO_CHAR(IGI.CODIGO_SITUACAO_TRIBUTARIA,'99999000')||' - '||
       ST.DESCRICAO DESC_SITUACAO_TRIBUTARIA,
       IGI.CODIGO_SITUACAO_TRIBUTARIA,
       IGI.ALIQUOTA,
       IGI.REDUCAO,
       IGI.GERA_COMISSAO,
       IGI.GERA_CONTAS_RECEBER,
       IGI.GERA_SAIDA_ESTOQUE,
       SUBSTR(IGI.OBSERVACAO,1,255) OBSERVACAO,
       IGI.SEQUENCIAL_ITEM_GRUPO_ICMS
  FROM KORVA_VEN.GRUPO_ICMS GI,
       KORVA_VEN.ITEM_GRUPO_ICMS IGI,
       KORVA_VEN.CATEGORIA_PEDIDO CP,
       KORVA_FIS.SITUACAO_TRIBUTARIA ST
 WHERE GI.SEQUENCIAL_GRUPO_ICMS        = IGI.SEQUENCIAL_GRUPO_ICMS
   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO
   AND IGI.CODIGO_SITUACAO_TRIBUTARIA  = ST.CODIGO_SITUACAO_TRIBUTARIA
   AND GI.SEQUENCIAL_GRUPO_ICMS        = :SEQUENCIAL_GRUPO_ICMS
 ORDER BY GI.CODIGO_GRUPO_ICMS,
          IGI.DESTINO,
          IGI.SEQUENCIAL_CATEGORIA_PEDIDO,
          IGI.CODIGO_NATUREZA_OPERACAO)sql",
    R"sql(select /*PRG# 4433*/  ip.*,
       t.descricao descricao_tipo_imposto
  from korva_fis.tipo_imposto t,
       korva_ven.item_grupo_icms_imposto ip
 where t.codigo_tipo_imposto         = ip.codigo_tipo_imposto
   and ip.sequencial_item_grupo_icms = :sequencial_item_grupo_icms
order by ip.ordem)sql",
    R"sql( select 1 existe
   from korva_ven.grupo_icms g 
  where g.codigo_grupo_icms = :codigo_grupo_icms )sql",
    R"sql(delete from korva_ven.item_grupo_icms where sequencial_item_grupo_icms = :sequencial_item_grupo_icms)sql",
    R"sql(Select descricao "Descrição", codigo_regiao_uf "Região UF" from korva_fis.regiao_uf)sql",
    R"sql(Select descricao "Descrição", sequencial_categoria_pedido "Categoria Pedido" from korva_ven.categoria_pedido where ativa = 1)sql",
    R"sql(Select nome "Descrição", codigo_natureza_operacao "Natureza Operação" from korva_mat.natureza_operacao)sql",
    R"sql(Select descricao "Descrição", codigo_situacao_tributaria "Situação Tributária" from korva_fis.situacao_tributaria)sql",
    R"sql(SELECT /*PRG# 7629*/ 1 FROM KORVA_VEN.ITEM_GRUPO_ICMS
 WHERE SEQUENCIAL_GRUPO_ICMS = :SEQUENCIAL_GRUPO_ICMS
   AND SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO
   AND DESTINO = :DESTINO)sql",
};

// Parameter values by name (without the colon, any letter case); other names get 1.
QVariant parameterValue(const QString& name) {
    static const QVariantMap values{
        {"1", QStringLiteral("1")},
        {"ROLE", QStringLiteral("KORVA_ADMIN")},
        {"empresa", 1},
        {"codigo_empresa", 1},
        {"OLD_CODIGO_EMPRESA", 77},
        {"codigo_situacao_tributaria", QStringLiteral("060")},
        {"codigo_unidade_medida", QStringLiteral("CB")},
        {"CODIGO_ESPECIE", QStringLiteral("DP")},
        {"NUMERO_CONTA", QStringLiteral("123456")},
        {"OLD_UF", QStringLiteral("GO")},
        {"USERNAME", QStringLiteral("JFERREIRA")},
        {"DESTINO", QStringLiteral("DE")},
        {"DESCRICAO", QStringLiteral("Grupo de teste")},
        {"CODIGO_GRUPO_ICMS", 99},
        {"OBSERVACAO_FUNRURAL_FOLHA", QStringLiteral("Texto da folha")},
        {"OBSERVACAO_FUNRURAL_RECEITA", QStringLiteral("Texto da receita")},
        {"NATUREZA_DENTRO_ESTADO", 1.101},
        {"sequencial_grupo_icms", 1},
        {"SEQUENCIAL_ITEM_GRUPO_ICMS", 3},
        {"id_parametros_fundeinfra", 900},
        {"old_id_parametros_fundeinfra", 900},
        {"categoria_entrada_isenta", 11},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return 1;
}

class HostStatement : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        hostdb::registerSqliteServices();
        conn_ = testdb::openHost().release();
        hostdb::setSessionCompany(*conn_, 1);
    }
    static void TearDownTestSuite() {
        delete conn_;
        conn_ = nullptr;
    }
    static db::Connection* conn_;
};

db::Connection* HostStatement::conn_ = nullptr;

QVariantMap parametersOf(const QString& sql) {
    // Enough of a scan to name the parameters; literals and comments hold none here.
    QVariantMap params;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] != ':' || (i + 1 < sql.size() && sql[i + 1] == '='))
            continue;
        qsizetype j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_'))
            ++j;
        if (j > i + 1)
            params.insert(sql.mid(i + 1, j - i - 1), parameterValue(sql.mid(i + 1, j - i - 1)));
    }
    return params;
}

} // namespace

TEST_P(HostStatement, Executes) {
    const QString sql = QString::fromUtf8(kStatements[GetParam()]);
    db::Connection& c = *conn_;
    c.begin();
    try {
        c.select(sql, parametersOf(sql));
    } catch (const db::DatabaseError& e) {
        ADD_FAILURE() << e.what() << "\n--- statement:\n" << sql.toStdString();
    }
    // A block may commit by itself; the session's transaction is then already over.
    try {
        if (c.inTransaction())
            c.rollback();
    } catch (const db::DatabaseError&) {
    }
}

INSTANTIATE_TEST_SUITE_P(AllStatements, HostStatement,
                         ::testing::Range(0, int(std::size(kStatements))));
