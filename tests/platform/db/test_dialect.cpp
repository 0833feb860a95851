// The dialect translator without a database: each construct of the host dialect with the text
// each engine must receive, the parameter order, what passes through untouched, and the
// failures that must name what could not be translated.
#include "platform/db/Dialect.h"
#include "platform/db/EngineDriver.h"
#include "platform/db/Errors.h"
#include "tests/platform/db/TestHostProfile.h"

#include <gtest/gtest.h>

using namespace db;

// Checks, without a connection, how one statement in the host dialect becomes the text, parameter
// names and bound values for PostgreSQL and SQLite, while Oracle gets its own text back with only
// the placeholders changed. Two tables carry most of the work: kCases pairs a statement with its
// exact translations, and kFailures pairs a text with part of the error it must raise. Separate
// tests cover the points where the engines part ways, SET ROLE with its password, and the cache
// that keeps finished translations. They all share one host profile, which tells the translator
// which names are schemas.
QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// gtest finds PrintTo through the namespace of its argument, so it has to sit in the one that
// holds QString. The macros open that namespace when Qt was built inside one and do nothing
// otherwise.
QT_END_NAMESPACE

namespace {

// Built on first use and kept until the program ends, so the reference stays valid for a
// translation or a cache that outlives the call.
const HostProfile& host() {
    static const HostProfile profile = testHostProfile();
    return profile;
}

// Statements of a block are joined with " ;; " in the expectations.
QString joined(const Translation& t) {
    // A plain statement gives one text with no separator, while a block gives one text for each
    // statement it holds: a procedure call followed by a DELETE reads as a SELECT, the separator
    // and the DELETE. A translation with nothing to run gives an empty string.
    QStringList texts;
    for (const EngineStatement& s : t.statements)
        texts << s.text;
    return texts.join(QStringLiteral(" ;; "));
}

// Commas part the names within a statement and the separator parts the statements, so the result
// also shows which statement owns a name. An UPDATE with :A and :C followed by a commit gives "A,C
// ;; ", and two statements without parameters give the bare separator.
QString joinedParams(const Translation& t) {
    QStringList names;
    for (const EngineStatement& s : t.statements)
        names << s.paramNames.join(u',');
    return names.join(QStringLiteral(" ;; "));
}

// One statement of the host dialect and what must come out for each engine. Texts are compared
// whole, so blanks, comments and letter case count too; a change in the translator that only moves
// a space shows up here.
struct Case {
    // Printed with a mismatch, because gtest only numbers the instances by their place in the
    // table.
    const char* name;
    const char* host;
    // Schemas stay, in lower case, and a package member is joined to its package:
    // korva.pkg_korva__get_empresa(). A parameter is cast where its place says what type it needs,
    // so NVL(:MARGEM,0) casts to numeric while NVL(:R,'N') leaves it untyped. LIKE gains ESCAPE ''
    // because PostgreSQL treats a backslash as an escape by default and Oracle does not.
    // Concatenation goes through concat, which skips NULLs, and NULLIF turns an empty result back
    // into NULL, as Oracle has no empty string apart from NULL.
    const char* postgres;
    // Schema and name are joined by two underscores, and a table in a FROM list gets its short
    // name as alias: korva_fis__empresa empresa. Without the alias a column written as
    // empresa.codigo_empresa would find no table. Sequences differ, as nextval receives the dotted
    // name as a string. Functions whose host behaviour SQLite lacks are called under an ora_ name,
    // such as ora_substr, where PostgreSQL gets an expression written out in full.
    const char* sqlite;
    // One list serves both engines, since parameters are bound by position and not by name. A name
    // used twice is listed twice: :a, :b, :a becomes $1, $2, $3 with the names a,b,a. The order is
    // that of the finished text, so a condition moved into a join takes its parameter along.
    const char* params;
};

// In the outer join rows the joins are ordered by dependence, not by the FROM list: with c tied to
// b and b tied to a, the list a, c, b gives a, then b, then c. A marked constant such as c.v(+) =
// 1 goes into ON, because in WHERE it would drop the rows that found no partner. ROWNUM limits
// become counts: <= 10 gives LIMIT 10 and < 4 gives LIMIT 3. Division gets * 1.0 before the slash,
// as both engines would otherwise cut 5 / 100 down to 0.
const Case kCases[] = {
    {"named parameters by position, repeated names kept", "select :a, :b, :a, :OLD_X, :1 from dual",
     "select $1, $2, $3, $4, $5 from dual", "select ?, ?, ?, ?, ? from dual", "a,b,a,OLD_X,1"},
    {"schema-qualified table; SQLite keeps the short name as alias",
     "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
     "select RAZAO_SOCIAL NOME from korva_fis.empresa WHERE Codigo_Empresa=$1",
     "select RAZAO_SOCIAL NOME from korva_fis__empresa empresa WHERE Codigo_Empresa=?", "empresa"},
    {"table named without its schema in a column reference",
     "select korva.permissao_empresa(empresa.codigo_empresa) from korva_fis.empresa",
     "select korva.permissao_empresa(empresa.codigo_empresa) from korva_fis.empresa",
     "select korva__permissao_empresa(empresa.codigo_empresa) from korva_fis__empresa empresa", ""},
    {"package function without parentheses", "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual",
     "select korva.pkg_korva__get_empresa() EMPRESA from dual",
     "select korva__pkg_korva__get_empresa() EMPRESA from dual", ""},
    {"package function inside NVL",
     "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT from DUAL",
     "SELECT COALESCE(korva.pkg_korva__get_no_insert(),0) NO_INSERT from DUAL",
     "SELECT COALESCE(korva__pkg_korva__get_no_insert(),0) NO_INSERT from DUAL", ""},
    {"rows of a host table function, with or without its empty argument list",
     "SELECT CAMPO FROM TABLE(KORVA_VEN.PKG_GRUPO_ICMS_BENEFICIOFISCAL.PPL_VARIAVEIS_DADOS_INF_EFD)"
     " WHERE BENEFICIO_FISCAL = 'CP'",
     "SELECT CAMPO FROM korva_ven.pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd()"
     " WHERE BENEFICIO_FISCAL = 'CP'",
     "SELECT CAMPO FROM korva_ven__pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd"
     " WHERE BENEFICIO_FISCAL = 'CP'",
     ""},
    {"host table function with an alias and parentheses",
     "select v.campo from table(korva_ven.pkg_x.lista()) v",
     "select v.campo from korva_ven.pkg_x__lista() v",
     "select v.campo from korva_ven__pkg_x__lista v", ""},
    {"package function with arguments",
     "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
     "select korva.pkg_erro__mensagem_erro($1) mensagem from dual",
     "select korva__pkg_erro__mensagem_erro(?) mensagem from dual", "1"},
    {"schema function with a blank before its arguments",
     "select KORVA_FIN.VALOR_INDICE (1, 2) v from dual",
     "select korva_fin.valor_indice (1, 2) v from dual",
     "select korva_fin__valor_indice (1, 2) v from dual", ""},
    {"schema.table.column", "select KORVA_FIS.EMPRESA.RAZAO_SOCIAL from KORVA_FIS.EMPRESA",
     "select korva_fis.empresa.RAZAO_SOCIAL from korva_fis.empresa",
     "select empresa.RAZAO_SOCIAL from korva_fis__empresa empresa", ""},
    {"sequence with schema", "SELECT korva_pec.sq_parametros_tfsa.NEXTVAL SEQUENCIAL FROM DUAL",
     "SELECT nextval('korva_pec.sq_parametros_tfsa') SEQUENCIAL FROM DUAL",
     "SELECT nextval('korva_pec.sq_parametros_tfsa') SEQUENCIAL FROM DUAL", ""},
    {"sequence without schema", "select SQ_X.NEXTVAL from dual", "select nextval('sq_x') from dual",
     "select nextval('sq_x') from dual", ""},
    {"USER and SYSDATE", "select user \"USER\", SYSDATE \"Data\" from dual",
     "select current_user \"user\", localtimestamp(0) \"Data\" from dual",
     "select korva_user() \"USER\", ora_sysdate() \"Data\" from dual", ""},
    {"dictionary names with # and $, USER as the session user",
     "SELECT name USERNAME, user# USER_ID FROM sys.user$ WHERE exists (select * from "
     "sys.sysauth$ privs, sys.user$ role where privs.grantee# = user$.user# and role.name = "
     ":ROLE) AND name = USER",
     "SELECT name USERNAME, \"user#\" USER_ID FROM sys.user$ WHERE exists (select * from "
     "sys.sysauth$ privs, sys.user$ role where privs.\"grantee#\" = user$.\"user#\" and "
     "role.name = $1) AND name = current_user",
     "SELECT name USERNAME, \"user#\" USER_ID FROM \"sys__user$\" \"user$\" WHERE exists "
     "(select * from \"sys__sysauth$\" privs, \"sys__user$\" role where privs.\"grantee#\" = "
     "\"user$\".\"user#\" and role.name = ?) AND name = korva_user()",
     "ROLE"},
    {"DUAL with a schema", "select 1 from KORVA.DUAL", "select 1 from dual", "select 1 from dual",
     ""},
    {"DELETE without FROM", "delete korva.korva_session where name like '*BDE*%'",
     "delete FROM korva.korva_session where name like '*BDE*%' ESCAPE ''",
     "delete FROM korva__korva_session AS korva_session where name like '*BDE*%'", ""},
    {"qualified column in SET, alias of the updated table",
     "UPDATE KORVA_RH.FUNCIONARIO F SET F.PERMITE = :PERMITE, F.X = 1 WHERE F.USERNAME IS NOT "
     "NULL",
     "UPDATE korva_rh.funcionario F SET PERMITE = $1, X = 1 WHERE F.USERNAME IS NOT NULL",
     "UPDATE korva_rh__funcionario AS F SET PERMITE = ?, X = 1 WHERE F.USERNAME IS NOT NULL",
     "PERMITE"},
    {"harmless update of DUAL", "UPDATE DUAL SET DUMMY = DUMMY", "UPDATE DUAL SET DUMMY = DUMMY",
     "UPDATE DUAL SET DUMMY = DUMMY", ""},
    {"insert with sequence and NVL default",
     "insert /*PRG# 7629*/ into Korva_Ven.Item_Grupo_Icms (SEQ, MARGEM) values "
     "(KORVA_VEN.SQ_ITEM_GRUPO_ICMS.NEXTVAL, NVL(:MARGEM,0))",
     "insert /*PRG# 7629*/ into korva_ven.item_grupo_icms (SEQ, MARGEM) values "
     "(nextval('korva_ven.sq_item_grupo_icms'), COALESCE(CAST($1 AS numeric),0))",
     "insert /*PRG# 7629*/ into korva_ven__item_grupo_icms (SEQ, MARGEM) values "
     "(nextval('korva_ven.sq_item_grupo_icms'), COALESCE(?,0))",
     "MARGEM"},
    {"NVL with a text default keeps the parameter untyped", "select NVL(:R, 'N') from dual",
     "select COALESCE($1, 'N') from dual", "select COALESCE(?, 'N') from dual", "R"},
    {"DECODE of literals becomes a simple CASE",
     "select DECODE(P.F, 'UN', 'Única', 'TP', 'Traseiro') D from dual",
     "select CASE P.F WHEN 'UN' THEN 'Única' WHEN 'TP' THEN 'Traseiro' END D from dual",
     "select CASE P.F WHEN 'UN' THEN 'Única' WHEN 'TP' THEN 'Traseiro' END D from dual", ""},
    {"DECODE with NULL and a column compares null-safely",
     "select decode(a, null, 'n', b, 'b', 'x') from dual",
     "select CASE WHEN a IS NULL THEN 'n' WHEN a IS NOT DISTINCT FROM b THEN 'b' ELSE 'x' END "
     "from dual",
     "select CASE WHEN a IS NULL THEN 'n' WHEN a IS b THEN 'b' ELSE 'x' END from dual", ""},
    {"DECODE over NVL of a parameter",
     "UPDATE KORVA_RH.FUNCIONARIO F SET F.P = 1 WHERE F.U = DECODE(NVL(:U, 'TODOS'), 'TODOS', "
     "F.U, :U)",
     "UPDATE korva_rh.funcionario F SET P = 1 WHERE F.U = CASE COALESCE($1, 'TODOS') WHEN "
     "'TODOS' THEN F.U ELSE $2 END",
     "UPDATE korva_rh__funcionario AS F SET P = 1 WHERE F.U = CASE COALESCE(?, 'TODOS') WHEN "
     "'TODOS' THEN F.U ELSE ? END",
     "U,U"},
    {"NVL2", "select nvl2(:p, 1, 0) from dual",
     "select CASE WHEN CAST($1 AS text) IS NOT NULL THEN 1 ELSE 0 END from dual",
     "select CASE WHEN ? IS NOT NULL THEN 1 ELSE 0 END from dual", "p"},
    {"TRUNC of a date",
     "select 1 from dual where trunc(sysdate) between trunc(nvl(I, sysdate)) and trunc(F)",
     "select 1 from dual where date_trunc('day', localtimestamp(0)) between date_trunc('day', "
     "COALESCE(I, localtimestamp(0))) and trunc(F)",
     "select 1 from dual where trunc(ora_sysdate()) between trunc(COALESCE(I, "
     "ora_sysdate())) and trunc(F)",
     ""},
    {"TRUNC of a date to the month", "select trunc(sysdate, 'MM') from dual",
     "select date_trunc('month', localtimestamp(0)) from dual",
     "select trunc(ora_sysdate(), 'MM') from dual", ""},
    {"TRUNC of a number to places", "select trunc(:v, 2) from dual",
     "select trunc(CAST($1 AS numeric), 2) from dual", "select trunc(?, 2) from dual", "v"},
    {"TO_DATE with the filter's format",
     "select 1 from dual where d between TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
     "TO_DATE('29/02/2024', 'DD-MM-YYYY')",
     "select 1 from dual where d between CAST(to_timestamp('01/02/2024', 'DD-MM-YYYY') AS "
     "timestamp(0)) AND CAST(to_timestamp('29/02/2024', 'DD-MM-YYYY') AS timestamp(0))",
     "select 1 from dual where d between to_date('01/02/2024', 'DD-MM-YYYY') AND "
     "to_date('29/02/2024', 'DD-MM-YYYY')",
     ""},
    {"TO_CHAR with and without a format",
     "select to_char(sysdate, 'dd/mm/yyyy hh24:mi:ss'), to_char(5) from dual",
     "select to_char(localtimestamp(0), 'dd/mm/yyyy hh24:mi:ss'), CAST(5 AS text) from dual",
     "select to_char(ora_sysdate(), 'dd/mm/yyyy hh24:mi:ss'), to_char(5) from dual", ""},
    {"RPAD and LPAD", "select rpad(' ',30) campo, lpad(x, 5, '0') from dual",
     "select rpad(CAST(' ' AS text), 30) campo, lpad(CAST(x AS text), 5, CAST('0' AS text)) "
     "from dual",
     "select rpad(' ',30) campo, lpad(x, 5, '0') from dual", ""},
    {"SUBSTR with plain positions", "select substr(i.d, 1, 250) d from dual",
     "select substr(i.d, 1, 250) d from dual", "select ora_substr(i.d, 1, 250) d from dual", ""},
    {"SUBSTR from the end", "select substr(a, -3) from dual",
     "select (CASE WHEN -3 = 0 THEN substr(a, 1) WHEN -3 > 0 THEN substr(a, -3) WHEN -(-3) <= "
     "length(a) THEN substr(a, length(a) + -3 + 1) END) from dual",
     "select ora_substr(a, -3) from dual", ""},
    {"INSTR", "select instr(a, 'x'), instr(a, 'x', 2) from dual",
     "select strpos(a, 'x'), (CASE WHEN strpos(substr(a, 2), 'x') = 0 THEN 0 ELSE "
     "strpos(substr(a, 2), 'x') + 2 - 1 END) from dual",
     "select instr(a, 'x'), ora_instr(a, 'x', 2) from dual", ""},
    {"concatenation skips NULLs and takes numbers",
     "select '('||to_char(c,'09')||') '||r r from dual",
     "select NULLIF(concat('(',to_char(c,'09'),') ',r), '') r from dual",
     "select ora_concat('(',to_char(c,'09'),') ',r) r from dual", ""},
    {"concatenation of parameters, inside CASE and LIKE",
     "select CASE WHEN c IS NOT NULL THEN 'Valor '||c else 'V' end x from dual where n like "
     "'%' || :w || '%'",
     "select CASE WHEN c IS NOT NULL THEN NULLIF(concat('Valor ',c), '') else 'V' end x from "
     "dual where n like NULLIF(concat('%', CAST($1 AS text), '%'), '') ESCAPE ''",
     "select CASE WHEN c IS NOT NULL THEN ora_concat('Valor ',c) else 'V' end x from dual "
     "where n like ora_concat('%', ?, '%')",
     "w"},
    {"concatenation operands with arithmetic and calls", "select a.x + 1 || f(b) || -c from dual",
     "select NULLIF(concat(a.x + 1, f(b), -c), '') from dual",
     "select ora_concat(a.x + 1, f(b), -c) from dual", ""},
    {"arithmetic on parameters and exact division",
     "SELECT (:ai - round(:ai * nvl(:ar, 0) / 100, 2)) - :at v FROM DUAL",
     "SELECT (CAST($1 AS numeric) - round(CAST($2 AS numeric) * COALESCE(CAST($3 AS numeric), 0) "
     "* 1.0 / 100, 2)) - CAST($4 AS numeric) v FROM DUAL",
     "SELECT (? - round(? * COALESCE(?, 0) * 1.0 / 100, 2)) - ? v FROM DUAL", "ai,ai,ar,at"},
    {"parameter tested for NULL", "select 1 from dual where :q is null",
     "select 1 from dual where CAST($1 AS text) is null", "select 1 from dual where ? is null",
     "q"},
    {"MINUS", "select a from x minus select b from y", "select a from x EXCEPT select b from y",
     "select a from x EXCEPT select b from y", ""},
    {"^= is <>", "select 1 from dual where a ^= b", "select 1 from dual where a <> b",
     "select 1 from dual where a <> b", ""},
    {"subquery in FROM without alias",
     "select /*PRG# 6101*/ * from(\nselect c from korva_fis.empresa\n)order by c",
     "select /*PRG# 6101*/ * from(\nselect c from korva_fis.empresa\n) derived_1 order by c",
     "select /*PRG# 6101*/ * from(\nselect c from korva_fis__empresa empresa\n)order by c", ""},
    {"filter text: quoted field names, markers kept",
     "SELECT * FROM (select 1 a from dual) X\n/* Clausula WHERE */\nWHERE \n  \"CODIGO_EMPRESA\" = "
     "1\nOR  \"RAZAO_SOCIAL\" LIKE '%SUL%'\n/* Clausula ORDER BY */\nORDER BY \"Código\"",
     "SELECT * FROM (select 1 a from dual) X\n/* Clausula WHERE */\nWHERE \n  \"codigo_empresa\" = "
     "1\nOR  \"razao_social\" LIKE '%SUL%' ESCAPE ''\n/* Clausula ORDER BY */\nORDER BY \"Código\"",
     "SELECT * FROM (select 1 a from dual) X\n/* Clausula WHERE */\nWHERE \n  \"CODIGO_EMPRESA\" = "
     "1\nOR  \"RAZAO_SOCIAL\" LIKE '%SUL%'\n/* Clausula ORDER BY */\nORDER BY \"Código\"",
     ""},
    {"outer join with the mark on the left",
     "SELECT B.C, CC.N FROM KORVA_FIN.BANCO B, KORVA_FIN.CONTA_CORRENTE CC WHERE "
     "CC.S(+) = B.S AND B.C = :C",
     "SELECT B.C, CC.N FROM korva_fin.banco B LEFT JOIN korva_fin.conta_corrente CC ON CC.S = "
     "B.S WHERE B.C = $1",
     "SELECT B.C, CC.N FROM korva_fin__banco B LEFT JOIN korva_fin__conta_corrente CC ON CC.S = "
     "B.S WHERE B.C = ?",
     "C"},
    {"outer joins next to an inner join, marker comment kept",
     "SELECT P.A, E.R, OC.D FROM KORVA_PEC.PARAMETROS P, KORVA_FIS.EMPRESA E, "
     "KORVA_GER.OBJETO_CUSTO OC, KORVA_GER.OBJETO_CUSTO OC2 WHERE P.C = E.C AND P.O = "
     "OC.C(+) /* c */ AND P.O2 = OC2.C (+) ORDER BY P.C",
     "SELECT P.A, E.R, OC.D FROM korva_pec.parametros P CROSS JOIN korva_fis.empresa E LEFT "
     "JOIN korva_ger.objeto_custo OC ON P.O = OC.C /* c */  LEFT JOIN korva_ger.objeto_custo OC2 "
     "ON P.O2 = OC2.C WHERE P.C = E.C ORDER BY P.C",
     "SELECT P.A, E.R, OC.D FROM korva_pec__parametros P JOIN korva_fis__empresa E LEFT JOIN "
     "korva_ger__objeto_custo OC ON P.O = OC.C /* c */  LEFT JOIN korva_ger__objeto_custo OC2 ON "
     "P.O2 = OC2.C WHERE P.C = E.C ORDER BY P.C",
     ""},
    {"chained outer joins with a constant, BETWEEN kept in WHERE",
     "select a.x from t1 a, t3 c, t2 b where c.j(+) = b.j and b.k(+) = a.k and c.v(+) = 1 and "
     "a.z between 1 and 5",
     "select a.x from t1 a LEFT JOIN t2 b ON b.k = a.k LEFT JOIN t3 c ON c.j = b.j AND c.v = 1 "
     "where a.z between 1 and 5",
     "select a.x from t1 a LEFT JOIN t2 b ON b.k = a.k LEFT JOIN t3 c ON c.j = b.j AND c.v = 1 "
     "where a.z between 1 and 5",
     ""},
    {"outer join next to a CASE holding AND",
     "select a.x from t1 a, t2 b where case when a.p = 1 and a.q = 2 then 1 end = 1 and "
     "b.k(+) = a.k",
     "select a.x from t1 a LEFT JOIN t2 b ON b.k = a.k where case when a.p = 1 and a.q = 2 then "
     "1 end = 1",
     "select a.x from t1 a LEFT JOIN t2 b ON b.k = a.k where case when a.p = 1 and a.q = 2 then "
     "1 end = 1",
     ""},
    {"outer join inside a subquery, parameters in order",
     "select * from (select a.x, :p p from t1 a, t2 b where a.k = b.k(+) and b.n(+) = :n and "
     "a.m = :m) X",
     "select * from (select a.x, $1 p from t1 a LEFT JOIN t2 b ON a.k = b.k AND b.n = $2 where "
     "a.m = $3) X",
     "select * from (select a.x, ? p from t1 a LEFT JOIN t2 b ON a.k = b.k AND b.n = ? where "
     "a.m = ?) X",
     "p,n,m"},
    {"procedure calls and DML in a block",
     "BEGIN  KORVA_FIS.PKG_INC.zera;  DELETE KORVA_FIS.INC;END;",
     "SELECT korva_fis.pkg_inc__zera() ;; DELETE FROM korva_fis.inc",
     "SELECT korva_fis__pkg_inc__zera() ;; DELETE FROM korva_fis__inc AS inc", " ;; "},
    {"schema procedure without parentheses", "BEGIN KORVA.SET_NLS_PARAMETERS; END;",
     "SELECT korva.set_nls_parameters()", "SELECT korva__set_nls_parameters()", ""},
    {"procedure with a parameter", "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
     "SELECT korva.pkg_korva__set_empresa($1)", "SELECT korva__pkg_korva__set_empresa(?)",
     "empresa"},
    {"update and commit in a block",
     "begin   \n  UPDATE KORVA_PEC.PARAMETROS SET A = :A WHERE  C = :C        ;     \ncommit;   "
     "\nend ;   ",
     "UPDATE korva_pec.parametros SET A = $1 WHERE  C = $2 ;; COMMIT",
     "UPDATE korva_pec__parametros AS parametros SET A = ? WHERE  C = ? ;; COMMIT", "A,C ;; "},
    {"ROWNUM alone becomes LIMIT", "select codigo from korva_fis.empresa where rownum <= 10",
     "select codigo from korva_fis.empresa LIMIT 10",
     "select codigo from korva_fis__empresa empresa LIMIT 10", ""},
    {"ROWNUM after other conditions, LIMIT after ORDER BY",
     "select codigo from korva_fis.empresa where codigo > :c and rownum < 4 order by codigo",
     "select codigo from korva_fis.empresa where codigo > $1 order by codigo LIMIT 3",
     "select codigo from korva_fis__empresa empresa where codigo > ? order by codigo LIMIT 3", "c"},
    {"ROWNUM = 1 before other conditions, marker comment kept",
     "select * from dual where rownum = 1 /* primeiro */ and dummy = 'X'",
     "select * from dual where /* primeiro */  dummy = 'X' LIMIT 1",
     "select * from dual where /* primeiro */  dummy = 'X' LIMIT 1", ""},
    {"ROWNUM in a subquery limits the subquery",
     "select * from (select a from t where rownum <= 5) x",
     "select * from (select a from t LIMIT 5) x", "select * from (select a from t LIMIT 5) x", ""},
    {"DROP TABLE of a host table", "DROP TABLE KORVA_PEC.PARAMETROS_TESTE",
     "DROP TABLE korva_pec.parametros_teste", "DROP TABLE korva_pec__parametros_teste", ""},
    {"DROP TABLE IF EXISTS", "drop table if exists korva.t", "drop table if exists korva.t",
     "drop table if exists korva__t", ""},
    {"ALTER TABLE of a host table", "ALTER TABLE KORVA_PEC.T ADD OBS VARCHAR(10)",
     "ALTER TABLE korva_pec.t ADD OBS VARCHAR(10)", "ALTER TABLE korva_pec__t ADD OBS VARCHAR(10)",
     ""},
    {"CREATE SEQUENCE with its start", "CREATE SEQUENCE KORVA_PEC.SQ_TESTE START WITH 10",
     "CREATE SEQUENCE korva_pec.sq_teste START WITH 10",
     "CREATE SEQUENCE korva_pec__sq_teste START WITH 10", ""},
    {"CREATE INDEX on a host table", "CREATE INDEX IX_T ON KORVA_PEC.T (A)",
     "CREATE INDEX IX_T ON korva_pec.t (A)", "CREATE INDEX IX_T ON korva_pec__t (A)", ""},
    {"CREATE VIEW: the object spelled, its query translated",
     "create view korva.v as select nvl(a, 0) a from korva.t",
     "create view korva.v as select COALESCE(a, 0) a from korva.t",
     "create view korva__v as select COALESCE(a, 0) a from korva__t t", ""},
    {"trailing semicolon", "select * from dual;", "select * from dual", "select * from dual", ""},
    {"literals, quoted identifiers and comments untouched",
     "select 'it''s :x -- /* nvl(a,b) */', \"Código :y\" -- :z sysdate\n from dual /* :w user */",
     "select 'it''s :x -- /* nvl(a,b) */', \"Código :y\" -- :z sysdate\n from dual /* :w user */",
     "select 'it''s :x -- /* nvl(a,b) */', \"Código :y\" -- :z sysdate\n from dual /* :w user */",
     ""},
};

class Translations : public ::testing::TestWithParam<Case> {};

// Both engines translate the same text, so a row fails for one engine without hiding the result
// for the other: the four checks are EXPECTs and all of them run.
TEST_P(Translations, EachEngineGetsItsText) {
    const Case& c = GetParam();
    // The table is UTF-8 and some rows hold accented letters, as in 'Única'. Read as Latin-1, each
    // of those would turn into two characters.
    const QString text = QString::fromUtf8(c.host);
    const Translation pg = translate(text, Engine::PostgreSQL, host());
    const Translation lite = translate(text, Engine::SQLite, host());
    EXPECT_EQ(joined(pg).toStdString(), c.postgres) << c.name;
    EXPECT_EQ(joined(lite).toStdString(), c.sqlite) << c.name;
    // The names are checked apart from the text, because the placeholders alone would not show two
    // parameters that had changed places.
    EXPECT_EQ(joinedParams(pg).toStdString(), c.params) << c.name;
    EXPECT_EQ(joinedParams(lite).toStdString(), c.params) << c.name;
}

// Makes one test of each row, so a newly supported construct needs only a new row in kCases. The
// rows are copied here, but the strings they point to are literals and last as long as the
// program.
INSTANTIATE_TEST_SUITE_P(Dialect, Translations, ::testing::ValuesIn(kCases));

TEST(Dialect, OraclePassesTheTextThroughWithPlaceholders) {
    // For the other two engines this block is taken apart and becomes a SELECT of the procedure.
    // Oracle runs blocks itself, so here it must stay one statement, with BEGIN, END and the last
    // semicolon in place.
    const QString block = "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;";
    Translation t = translate(block, Engine::Oracle, host());
    ASSERT_EQ(t.statements.size(), 1u);
    // Only the parameter changes. Its name moves to paramNames, which is the one place left that
    // tells the caller what to bind to the question mark.
    EXPECT_EQ(t.statements[0].text, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(?); END;");
    EXPECT_EQ(t.statements[0].paramNames, QStringList{"empresa"});

    // Three colons, one parameter: :x stands inside a literal and :y inside a comment, so only :b
    // may be replaced. NVL and the (+) mark are Oracle's own syntax and must come through as
    // written.
    const QString query = "select NVL(a, ':x') /* :y */, :b from KORVA_FIS.EMPRESA E, T X where "
                          "E.A = X.B(+)";
    t = translate(query, Engine::Oracle, host());
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements[0].text,
              "select NVL(a, ':x') /* :y */, ? from KORVA_FIS.EMPRESA E, T X where E.A = X.B(+)");
    EXPECT_EQ(t.statements[0].paramNames, QStringList{"b"});
}

TEST(Dialect, TextWithoutAStatementGivesNothingToRun) {
    for (Engine e : {Engine::Oracle, Engine::PostgreSQL, Engine::SQLite}) {
        // Update objects use such comment-only texts to mean that nothing is to be written. An
        // empty statement list lets the caller skip the engine altogether instead of sending it a
        // bare comment.
        EXPECT_TRUE(
            translate("/* inserido para permitir alterar */", e, host()).statements.empty());
        EXPECT_TRUE(translate("  \n ", e, host()).statements.empty());
        // A block that holds only NULL has no statement left once it is taken apart. Oracle is let
        // off, since its blocks are passed through whole and not looked into.
        EXPECT_TRUE(translate("BEGIN NULL; END;", e, host()).statements.empty() ||
                    e == Engine::Oracle);
    }
}

// One text that PostgreSQL and SQLite must both refuse. A refusal is the wanted result here: the
// text has no translation that would surely mean the same, and a wrong result would be harder to
// notice than an error.
struct FailureCase {
    // Most rows break a single rule. For (+), the mark has to stand in a condition joined by AND
    // at the top level of WHERE, on a qualified column, with one marked table per condition; under
    // OR, in parentheses or in the SELECT list it cannot be moved into a LEFT JOIN.
    const char* host;
    // Matched as a substring, so the rest of the message may be reworded as long as it still names
    // the construct. For an unknown package function that is the name itself in capitals: pkg.f
    // gives PKG.F.
    const char* message; // part of the error text
};

// The ROWNUM rows mark where LIMIT stops being equal to it. LIMIT needs a whole number known while
// translating, which rules out :n and 2.5. It cuts the final result, so with COUNT it would limit
// the single result row and not the rows counted, and with UNION it would cut both halves
// together. ROWNUM > 5 and ROWNUM = 2 never match a row in Oracle, because the first row kept has
// to be number 1, so no count can stand for them.
const FailureCase kFailures[] = {
    {"select 'x' from dual where a = 'open", "Unterminated string literal"},
    {"select \"abc from dual", "Unterminated quoted identifier"},
    {"select a from dual /* open", "Unterminated comment"},
    {"select (a from dual", "Unbalanced parentheses"},
    {"select a) from dual", "Unbalanced parentheses"},
    {"select : a from dual", "Empty parameter name"},
    {"select * from table(korva_ven.pkg_x.lista(:a))", "TABLE(...) is supported only"},
    {"select x from t where y = ?", "question mark"},
    {"select 1 from dual; select 2 from dual", "Several statements"},
    {"select rownum from dual", "ROWNUM"},
    {"select a from t where rownum > 5", "only ROWNUM <= n"},
    {"select a from t where rownum = 2", "only ROWNUM <= n"},
    {"select a from t where rownum <= :n", "only ROWNUM <= n"},
    {"select a from t where rownum <= 2.5", "only ROWNUM <= n"},
    {"select a from t where 5 >= rownum", "only ROWNUM <= n"},
    {"select a from t where (rownum <= 5)", "ROWNUM"},
    {"select a from t where a = 1 or rownum <= 5", "with OR"},
    {"select count(*) from t where rownum <= 5", "COUNT"},
    {"select a from t where rownum <= 5 group by a", "GROUP BY"},
    {"select a from t where rownum <= 5 and rownum < 3", "once"},
    {"select a from t order by rownum", "ROWNUM"},
    {"select a from t union select b from u where rownum <= 1", "UNION"},
    {"select a from t where rownum <= 1 union select b from u", "UNION"},
    {"select * from t1 a, t2 b where a.x = b.y(+) and rownum <= 1", "(+)"},
    {"select sysdate - 1 from dual", "Date arithmetic with SYSDATE"},
    {"select 1 + to_date('01/01/2024','dd/mm/yyyy') from dual", "Date arithmetic with TO_DATE"},
    {"select add_months(sysdate, 1) from dual", "ADD_MONTHS"},
    {"select to_date('01/01/2024') from dual", "TO_DATE without a format"},
    {"select x.nextval, y.currval from dual", "CURRVAL"},
    {"select a from t connect by prior a = b", "CONNECT"},
    {"select pkg.f(1) from dual", "PKG.F"},
    {"select * from t1 a, t2 b where a.x = b.y(+) or a.z = 1", "WHERE clause with OR"},
    {"select * from t1 a, t2 b where (a.x = b.y(+))", "(+)"},
    {"select * from t1 a, t2 b where a.x = y(+)", "not qualified"},
    {"select * from t1 a, t2 b where a.x(+) = b.y(+)", "two tables"},
    {"select * from t1 a left join t2 b on a.x = b.y, t3 c where c.x(+) = a.x", "JOIN"},
    {"select * from t1 a, t2 b where a.x(+) = b.y and b.z(+) = a.z", "outer-joined"},
    {"select * from t1 a, t2 b where a.x = z.y(+)", "not in the FROM list"},
    {"select * from t1 a, t2 b where a.x = b.y(+) and b.k(+) in (select 1 from dual)", "subquery"},
    {"select b.y(+) from t1 a, t2 b where a.x = b.y", "outside the WHERE"},
    {"BEGIN IF x THEN NULL; END IF; END;", "IF"},
    {"BEGIN x := 1; END;", "Unsupported statement inside a block"},
    {"BEGIN korva.p", "without ';'"},
    {"DECLARE x number; BEGIN NULL; END;", "declarations"},
    {"select decode(a, 1) from dual", "DECODE"},
    {"select nvl(a) from dual", "NVL"},
    {"select q'[x]' from dual", "Prefixed string literal"},
};

TEST(Dialect, FailuresNameTheConstruct) {
    for (const FailureCase& f : kFailures) {
        // Oracle is left out because its text is not translated: ROWNUM or CONNECT BY is valid
        // there and raises nothing.
        for (Engine e : {Engine::PostgreSQL, Engine::SQLite}) {
            try {
                translate(QString::fromUtf8(f.host), e, host());
                // Records the failure and carries on, so one run lists every text that was wrongly
                // accepted.
                ADD_FAILURE() << "no failure for: " << f.host;
            } catch (const TranslationError& err) {
                // Both the input and the message received are printed, since the loop gives the
                // rows no name of their own. An exception of another type is not caught here and
                // fails the test.
                EXPECT_TRUE(QString::fromUtf8(err.what()).contains(QLatin1String(f.message)))
                    << f.host << " -> " << err.what();
            }
        }
    }
}

// Holds the constructs on which the two engines differ, which have no place in kFailures because
// every row there must fail on both.
TEST(Dialect, EngineSpecificFailures) {
    // SQLite has no row locks; one writer at a time already serialises the transactions.
    EXPECT_EQ(joined(translate("select a from t for update", Engine::SQLite, host()))
                  .trimmed()
                  .toStdString(),
              "select a from t");
    EXPECT_NO_THROW(translate("select a from t for update", Engine::PostgreSQL, host()));
    // The fourth argument asks for a later occurrence. PostgreSQL's version is built from strpos,
    // which finds only the first match, so translating it would give a wrong position without any
    // error. SQLite takes the same call.
    EXPECT_THROW(translate("select instr(a, 'x', 1, 2) from dual", Engine::PostgreSQL, host()),
                 TranslationError);
    EXPECT_NO_THROW(translate("select instr(a, 'x', 1, 2) from dual", Engine::SQLite, host()));
}

TEST(Dialect, SetRoleBecomesAHostCallWithBoundValues) {
    // The apostrophe belongs to the password. It must not be read as the start of a string
    // literal, which would fail as unterminated.
    const QString sql = "SET ROLE korva_user IDENTIFIED BY pa'ss";
    Translation pg = translate(sql, Engine::PostgreSQL, host());
    ASSERT_EQ(pg.statements.size(), 1u);
    // Role and password travel as bound values and do not appear in the text, so a log of
    // statements would not show them and the apostrophe needs no escaping.
    EXPECT_EQ(pg.statements[0].text,
              "SELECT korva.set_role(CAST($1 AS text), CAST($2 AS text)) AS set_role");
    // There is no name for the caller to bind: the values come ready in the translation, in the
    // order of the placeholders.
    EXPECT_TRUE(pg.statements[0].paramNames.isEmpty());
    // An unquoted role is folded to upper case, as Oracle does with plain identifiers, while the
    // password keeps its letters as typed.
    EXPECT_EQ(pg.statements[0].values, (QVariantList{"KORVA_USER", "pa'ss"}));
    // Quotes keep the case and the blank of the role, and let the password hold a blank as well.
    // Inside them a doubled quote stands for one, so "a""b c" yields a"b c. The last semicolon is
    // dropped and does not end up in the password.
    Translation lite =
        translate("set role \"Mixed Role\" identified by \"a\"\"b c\";", Engine::SQLite, host());
    ASSERT_EQ(lite.statements.size(), 1u);
    EXPECT_EQ(lite.statements[0].text, "SELECT korva__set_role(?, ?) AS set_role");
    EXPECT_EQ(lite.statements[0].values, (QVariantList{"Mixed Role", "a\"b c"}));
    // The host's own engine gets the statement as written, with nothing read as a parameter.
    Translation ora = translate("SET ROLE R IDENTIFIED BY x:y", Engine::Oracle, host());
    EXPECT_EQ(ora.statements[0].text, "SET ROLE R IDENTIFIED BY x:y");
    EXPECT_TRUE(ora.statements[0].paramNames.isEmpty());
}

TEST(Dialect, SetRoleFailuresNeverRepeatTheSecret) {
    // The faults sit before, inside and after the password: none given, a quote left open, a word
    // too many, two roles, and a wrong keyword. In the last one the word is not even where a
    // password belongs, so hiding only a recognised password would not be enough.
    const char* malformed[] = {"SET ROLE R IDENTIFIED BY", "SET ROLE R IDENTIFIED BY \"Sekr3t",
                               "SET ROLE R IDENTIFIED BY Sekr3t extra",
                               "SET ROLE R, S IDENTIFIED BY Sekr3t", "SET ROLE R IDENTIFY Sekr3t"};
    for (const char* sql : malformed) {
        for (Engine e : {Engine::PostgreSQL, Engine::SQLite}) {
            try {
                translate(QString::fromUtf8(sql), e, host());
                // The statement is left out of this message, unlike in the test of the other
                // failures, so a failing run does not print the password either.
                ADD_FAILURE() << "accepted a malformed SET ROLE";
            } catch (const TranslationError& err) {
                // An error carries two texts, the message and the engine's part, and either may
                // reach a log or a dialog, so both are searched.
                EXPECT_FALSE(QString::fromUtf8(err.what()).contains(QLatin1String("Sekr3t")));
                EXPECT_FALSE(err.engineMessage().contains(QLatin1String("Sekr3t")));
                // Hiding the password must not make the error useless: it still has to say which
                // statement was refused.
                EXPECT_TRUE(QString::fromUtf8(err.what()).contains(QLatin1String("SET ROLE")));
            }
        }
    }
}

TEST(Dialect, CachedTranslationIsPerEngineAndText) {
    const QString sql = "select nvl(a, 1) from korva.config_korva";
    // A cache is tied to one engine's rules and one host when it is made, so the text alone can
    // serve as the key. Two engines need two caches, or one would be handed the other's SQL.
    TranslationCache pgCache(engineDriver(Engine::PostgreSQL).rules(), host());
    TranslationCache liteCache(engineDriver(Engine::SQLite).rules(), host());
    const auto a = pgCache.get(sql);
    const auto b = pgCache.get(sql);
    const auto c = liteCache.get(sql);
    // The same address means that the second call returned the kept translation and did not build
    // an equal one.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->statements[0].text, "select COALESCE(a, 1) from korva.config_korva");
    EXPECT_EQ(c->statements[0].text, "select COALESCE(a, 1) from korva__config_korva config_korva");
    // A failing text fails every time, it is not remembered as a success.
    EXPECT_THROW(liteCache.get("select rownum from dual"), TranslationError);
    EXPECT_THROW(liteCache.get("select rownum from dual"), TranslationError);
    // Counts only the NVL statement; the text that failed twice has left no entry behind.
    EXPECT_EQ(liteCache.size(), 1u);
    // A statement carrying a password is never kept.
    liteCache.get("SET ROLE KORVA_USER IDENTIFIED BY segredo");
    // The call before it succeeded and gave a translation, but the count has not moved, so neither
    // the password nor the text that holds it stays in memory through the cache.
    EXPECT_EQ(liteCache.size(), 1u);
}

TEST(Dialect, CacheForgetsTheLeastRecentlyUsedTextWhenFull) {
    // The third argument is the capacity. With room for two, the third distinct text already
    // forces one out.
    TranslationCache cache(engineDriver(Engine::SQLite).rules(), host(), 2);
    // Each number gives a different text and so a different key, the way statements with values
    // pasted into them do.
    auto text = [](int n) { return QStringLiteral("select %1 from dual").arg(n); };
    // Holding the result keeps that translation alive after the cache has dropped it. Its address
    // cannot be used again meanwhile, so the pointer comparison at the end of the test can be
    // relied on.
    const auto first = cache.get(text(1));
    cache.get(text(2));
    // This lookup counts as a use: it moves text 1 ahead of text 2, which makes text 2 the next to
    // go.
    EXPECT_EQ(cache.get(text(1)).get(), first.get()) << "still kept, and now the most recent";
    cache.get(text(3)); // full: text 2, used least recently, goes
    EXPECT_EQ(cache.size(), 2u);
    // Text 1 was the first to be stored, so a cache that dropped its oldest entry regardless of
    // use would have lost it and would return a new object here.
    EXPECT_EQ(cache.get(text(1)).get(), first.get());
    // Statements with pasted literals no longer grow it without bound.
    for (int i = 10; i < 100; ++i)
        cache.get(text(i));
    // Ninety more texts have passed through and the size is still the capacity. The last two, 98
    // and 99, are what remains.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.get(text(1)).get(), first.get()) << "translated again after it went";
}

} // namespace
