#include "host/db/ErrorMessages.h"
#include "host/db/Schema.h"
#include "host/db/Services.h"

// The host's packages on PostgreSQL. Procedures are functions returning void; the session state
// lives in custom settings of the session (set_config(..., false)), so every connection has its
// own company and permission flags.
namespace hostdb {

namespace {

// A whole-number session setting, null when unset.
QString settingGetter(const QString& function, const QString& setting) {
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS numeric LANGUAGE sql STABLE AS"
                          " $fn$ SELECT nullif(current_setting('%2', true), '')::numeric $fn$")
        .arg(function, setting);
}

QString settingSetter(const QString& function, const QString& setting) {
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION %1(p_valor numeric) RETURNS void LANGUAGE sql AS"
               " $fn$ SELECT set_config('%2', coalesce(p_valor::text, ''), false) $fn$")
        .arg(function, setting);
}

} // namespace

QStringList postgresServiceStatements() {
    QStringList s;
    // Real roles of the server: PossuiRole reads their grants through sys.user$/sys.sysauth$.
    // Roles belong to the whole cluster, so another database may have created them already.
    s << "DO $do$ BEGIN\n"
         "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KORVA_USER') THEN\n"
         "    BEGIN CREATE ROLE \"KORVA_USER\" NOLOGIN;\n"
         "    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
         "  END IF;\n"
         "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KORVA_ADMIN') THEN\n"
         "    BEGIN CREATE ROLE \"KORVA_ADMIN\" NOLOGIN;\n"
         "    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
         "  END IF;\n"
         "EXCEPTION WHEN insufficient_privilege THEN\n"
         "  RAISE NOTICE 'Sem permissão para criar as roles KORVA_USER e KORVA_ADMIN';\n"
         "END $do$";

    s << settingSetter("korva.pkg_korva__set_empresa", "korva.empresa");
    s << settingGetter("korva.pkg_korva__get_empresa", "korva.empresa");
    s << settingSetter("korva.pkg_korva__set_no_insert", "korva.no_insert");
    s << settingSetter("korva.pkg_korva__set_no_update", "korva.no_update");
    s << settingSetter("korva.pkg_korva__set_no_delete", "korva.no_delete");
    s << settingGetter("korva.pkg_korva__get_no_insert", "korva.no_insert");
    s << settingGetter("korva.pkg_korva__get_no_update", "korva.no_update");
    s << settingGetter("korva.pkg_korva__get_no_delete", "korva.no_delete");

    s << "CREATE OR REPLACE FUNCTION korva.set_nls_parameters() RETURNS void LANGUAGE sql AS $fn$\n"
         "  SELECT set_config('korva.nls_language', 'BRAZILIAN PORTUGUESE', false);\n"
         "  SELECT set_config('korva.nls_date_format', 'DD/MM/YYYY', false);\n"
         "  SELECT set_config('korva.nls_numeric_characters', ',.', false);\n"
         "  SELECT set_config('DateStyle', 'ISO, DMY', false)\n"
         "$fn$";

    s << "CREATE OR REPLACE FUNCTION korva.permissao_empresa(p_empresa numeric) RETURNS numeric\n"
         "LANGUAGE sql STABLE AS $fn$\n"
         "  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.usuario_empresa u\n"
         "                            WHERE upper(u.usuario) = upper(current_user::text)\n"
         "                              AND (u.codigo_empresa = p_empresa OR u.codigo_empresa = "
         "0))\n"
         "              AND EXISTS (SELECT 1 FROM korva_fis.empresa e WHERE e.codigo_empresa = "
         "p_empresa)\n"
         "         THEN 1 ELSE 0 END::numeric\n"
         "$fn$";

    // TO_CHAR of a text column holding digits: the host's server converts the text to a
    // number first (the ICMS group report formats the three-digit tax situation this way).
    s << "CREATE OR REPLACE FUNCTION public.to_char(p_valor varchar, p_formato text) RETURNS text"
         " LANGUAGE sql IMMUTABLE AS $fn$\n"
         "  SELECT CASE WHEN p_valor ~ '^ *[-+]?[0-9]+([.][0-9]+)? *$'\n"
         "              THEN to_char(p_valor::numeric, p_formato) ELSE p_valor END\n"
         "$fn$";

    s << postgresErrorFunction();

    // SET ROLE ... IDENTIFIED BY: the password is checked against the stored salted hash. The
    // session user's privileges already include those of the roles granted to it, so a right
    // password only records the role as enabled for the session.
    s << "CREATE OR REPLACE FUNCTION korva.set_role(p_role text, p_senha text) RETURNS void\n"
         "LANGUAGE plpgsql AS $fn$\n"
         "DECLARE v_salt text; v_hash text;\n"
         "BEGIN\n"
         "  SELECT salt, hash INTO v_salt, v_hash FROM korva.senha_role WHERE role = "
         "upper(p_role);\n"
         "  IF v_hash IS NULL THEN\n"
         "    RAISE EXCEPTION 'ORA-01979: senha da role % não configurada no banco de dados', "
         "upper(p_role);\n"
         "  END IF;\n"
         "  IF p_senha IS NULL OR\n"
         "     encode(sha256(convert_to(v_salt || p_senha, 'UTF8')), 'hex') <> v_hash THEN\n"
         "    RAISE EXCEPTION 'ORA-01979: senha inválida para a role %', upper(p_role);\n"
         "  END IF;\n"
         "  PERFORM set_config('korva.role', upper(p_role), false);\n"
         "END $fn$";

    s << "CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil__possui_filhos("
         "p_conta numeric) RETURNS numeric LANGUAGE sql STABLE AS $fn$\n"
         "  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fis.conta_contabil c\n"
         "                            WHERE c.codigo_conta_contabil_pai = p_conta)\n"
         "         THEN 1 ELSE 0 END::numeric\n"
         "$fn$";

    s << "CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"
         " RETURNS void LANGUAGE sql AS $fn$\n"
         "  INSERT INTO korva_fis.inconsistencia_contabilizacao\n"
         "         (codigo_empresa, data, chave, especie, documento, descricao_erro)\n"
         "  SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro\n"
         "    FROM korva_fis.inconsistencia_pendente p\n"
         "   WHERE p.codigo_empresa = korva.pkg_korva__get_empresa()\n"
         "$fn$";
    s << "CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"
         " RETURNS void LANGUAGE sql AS $fn$\n"
         "  DELETE FROM korva_fis.inconsistencia_pendente\n"
         "   WHERE codigo_empresa = korva.pkg_korva__get_empresa()\n"
         "$fn$";

    s << "CREATE OR REPLACE FUNCTION korva_fin.valor_indice(p_indice numeric, p_data timestamp)"
         " RETURNS numeric LANGUAGE sql STABLE AS $fn$\n"
         "  SELECT c.valor FROM korva_fin.cotacao_indice c\n"
         "   WHERE c.codigo_indice = p_indice AND c.data < date_trunc('day', p_data) + interval '1 "
         "day'\n"
         "   ORDER BY c.data DESC LIMIT 1\n"
         "$fn$";
    // A date-time with time zone (now(), current_timestamp) reads the same quotation.
    s << "CREATE OR REPLACE FUNCTION korva_fin.valor_indice(p_indice numeric, p_data timestamptz)"
         " RETURNS numeric LANGUAGE sql STABLE AS $fn$\n"
         "  SELECT korva_fin.valor_indice(p_indice, p_data::timestamp)\n"
         "$fn$";

    s << "CREATE OR REPLACE FUNCTION korva_ven.pkg_grupo_icms_beneficiofiscal__formula_beneficio("
         "p_beneficio text, p_uf text, p_lista text DEFAULT NULL) RETURNS text"
         " LANGUAGE sql STABLE AS $fn$\n"
         "  SELECT f.formula FROM korva_ven.formula_beneficio_fiscal f\n"
         "   WHERE f.beneficio_fiscal = p_beneficio AND f.uf = coalesce(p_uf, '**')\n"
         "$fn$";

    s << "CREATE OR REPLACE FUNCTION "
         "korva_ven.pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd()"
         " RETURNS TABLE (campo varchar, significado varchar, beneficio_fiscal varchar)"
         " LANGUAGE sql STABLE AS $fn$\n"
         "  SELECT v.campo, v.significado, v.beneficio_fiscal FROM "
         "korva_ven.variavel_dados_inf_efd v\n"
         "$fn$";
    return s;
}

QStringList postgresGrantStatements() {
    QStringList s;
    QString schemas;
    for (const QString& name : catalog().schemas) {
        if (name != "sys")
            schemas += (schemas.isEmpty() ? "" : ", ") + name;
    }
    // Only where the roles exist (a server user without CREATEROLE may not have made them).
    s << "DO $do$ BEGIN\n"
         "  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KORVA_USER') THEN\n"
         "    GRANT USAGE ON SCHEMA " +
             schemas +
             ", sys TO \"KORVA_USER\";\n"
             "    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " +
             schemas +
             " TO \"KORVA_USER\";\n"
             "    GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA " +
             schemas +
             " TO \"KORVA_USER\";\n"
             "  END IF;\n"
             "EXCEPTION WHEN insufficient_privilege THEN NULL;\n"
             "END $do$";
    return s;
}

} // namespace hostdb
