// The queries of the editor's sub-grids and combo lists, and the browse screen's own queries.
#include "parameters/ParametrosRecord.h"

#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace parametros {

namespace {

// Lays out one item per line: the first line starts with the opening text, the others with the
// indent, and the last ends with the closing text instead of a comma. Items A and B with "  (", "
// " and ")" give "  (A," and "   B)". A single item gets both opening and closing; an empty list
// gives no lines at all, so callers must pass at least one column.
QStringList commaList(const QString& first, const QString& indent, const QStringList& items,
                      const QString& close) {
    QStringList lines;
    for (int i = 0; i < items.size(); ++i)
        lines << (i == 0 ? first : indent) + items[i] + (i + 1 < items.size() ? "," : close);
    return lines;
}

// Insert, modify and delete of a child table whose rows are addressed by one key column.
QStringList insertFor(const QString& table, const QStringList& columns) {
    // Each parameter carries its column's name and both lists keep the same order, so the names
    // and the VALUES match by position whatever order the caller lists the columns in.
    QStringList params;
    for (const QString& c : columns)
        params << ':' + c;
    return QStringList{"INSERT INTO " + table} + commaList("  (", "   ", columns, ")") +
           QStringList{"VALUES"} + commaList("  (", "   ", params, ")");
}

// The key is addressed through a separate :OLD_ parameter because the SET list may contain the key
// as well. For the key ID_X the condition reads "WHERE ID_X = :OLD_ID_X", while a SET entry would
// read "ID_X = :ID_X".
QStringList modifyFor(const QString& table, const QStringList& columns, const QString& key) {
    QStringList sets;
    for (const QString& c : columns)
        sets << c + " = :" + c;
    return QStringList{"UPDATE " + table} + commaList("   SET ", "       ", sets, "") +
           QStringList{" WHERE " + key + " = :OLD_" + key};
}

// Deletes by key alone, so the key column has to be unique in the table or one deleted grid row
// would take others with it.
QStringList deleteFor(const QString& table, const QString& key) {
    return {"DELETE FROM " + table, " WHERE " + key + " = :OLD_" + key};
}

// Builds all three write statements from one column list. Only real columns of the table belong in
// that list: a description that the select joins in is shown in the grid, but would make the
// insert and update fail if it were listed. The key must be listed too, since createChildQuery
// fills it from the sequence and the insert has to store it.
ChildQuery standardChild(const QString& name, const QString& sequence, const QString& table,
                         const QString& key, const QString& companyParam, const QStringList& select,
                         const QStringList& columns) {
    // The values are positional and must follow the member order of ChildQuery. Several neighbours
    // are plain strings, so swapping two of them would still compile.
    return {name,
            sequence,
            key,
            companyParam,
            select,
            insertFor(table, columns),
            modifyFor(table, columns, key),
            deleteFor(table, key)};
}

// The exemption lists of the Fundeinfra share one table and one statement shape.
ChildQuery fundeinfraChild(const QString& name, const QString& column, const QStringList& select) {
    // Only the given column differs between the lists. The insert names the key, the company and
    // that one column, so a row added through one list leaves the other list's column out of the
    // statement.
    return {name,
            "KORVA_PEC.SQ_PARAMETROS_FUNDEINFRA",
            "id_parametros_fundeinfra",
            "codigo_empresa",
            select,
            {"insert into korva_pec.parametros_fundeinfra", "  (id_parametros_fundeinfra,",
             "   codigo_empresa,", "   " + column + ")", "values", "  (:id_parametros_fundeinfra,",
             "   :codigo_empresa,", "   :" + column + ")"},
            {"update korva_pec.parametros_fundeinfra",
             "   set id_parametros_fundeinfra = :id_parametros_fundeinfra,",
             "       codigo_empresa = :codigo_empresa,", "       " + column + " = :" + column,
             " where id_parametros_fundeinfra = :old_id_parametros_fundeinfra"},
            {"delete korva_pec.parametros_fundeinfra",
             " where id_parametros_fundeinfra = :old_id_parametros_fundeinfra"}};
}

// A constant list over the one-row table: each entry a code and its text.
QStringList constantList(const std::vector<std::pair<QString, QString>>& rows,
                         bool numericCodes = false, bool orderByCode = false) {
    // Codes and texts are pasted between single quotes as they are, so an entry must not contain a
    // quote itself. With numericCodes the code stays bare and the column is a number: the entry
    // "0" becomes SELECT 0 CODIGO, not SELECT '0' CODIGO, which matters for matching it with the
    // type of the stored value.
    QStringList sql;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString code = numericCodes ? rows[i].first : "'" + rows[i].first + "'";
        sql << QStringLiteral("SELECT %1 CODIGO, '%2' DESCRICAO FROM DUAL")
                       .arg(code, rows[i].second) +
                   (i + 1 < rows.size() ? QStringLiteral(" UNION ALL") : QString());
    }
    // Comes after the last SELECT and therefore sorts the whole union. Without it the database
    // promises no particular order of the rows, even though they are written in sequence.
    if (orderByCode)
        sql << QStringLiteral(" ORDER BY CODIGO");
    return sql;
}

// Entries that depart from the standard statements are corrected through list.back() straight
// after their push_back; putting another entry in between would change the wrong one.
std::vector<ChildQuery> buildChildQueries() {
    std::vector<ChildQuery> list;

    // The category description comes from an inner join, so a row whose category does not exist is
    // not listed. DESCRICAO_CATEGORIA is absent from the column list because it belongs to the
    // category table.
    list.push_back(standardChild(
        "Q_Paramentros_Natureza_Operacao", "korva_pec.sq_parametros_nat_operacao",
        "KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO", "ID_PARAMETROS_NAT_OPERACAO", "CODIGO_EMPRESA",
        {"SELECT /*PRG #6102*/ PNO.ID_PARAMETROS_NAT_OPERACAO,", "       PNO.CODIGO_EMPRESA,",
         "       PNO.SEQUENCIAL_CATEGORIA_ENTRADA,", "       CNE.DESCRICAO DESCRICAO_CATEGORIA,",
         "       PNO.NATUREZA_DENTRO_ESTADO,", "       PNO.NATUREZA_FORA_ESTADO,",
         "       PNO.GERA_FINANCEIRO", "  FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO PNO",
         " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CNE",
         "    ON CNE.SEQUENCIAL_CATEGORIA_ENTRADA = PNO.SEQUENCIAL_CATEGORIA_ENTRADA",
         " WHERE PNO.CODIGO_EMPRESA = :CODIGO_EMPRESA", " ORDER BY PNO.ID_PARAMETROS_NAT_OPERACAO"},
        {"ID_PARAMETROS_NAT_OPERACAO", "CODIGO_EMPRESA", "SEQUENCIAL_CATEGORIA_ENTRADA",
         "NATUREZA_DENTRO_ESTADO", "NATUREZA_FORA_ESTADO", "GERA_FINANCEIRO"}));
    // A row is removed by its id and the category it had when read.
    list.back().deleteSql = {
        "DELETE FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO",
        " WHERE ID_PARAMETROS_NAT_OPERACAO = :OLD_ID_PARAMETROS_NAT_OPERACAO",
        "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :OLD_SEQUENCIAL_CATEGORIA_ENTRADA"};

    // The join to the parameters table adds no column; it limits the list to companies that have a
    // parameters row. The description's result name holds a blank and accents, so it must stay
    // quoted and be looked up exactly so.
    list.push_back(standardChild(
        "Q_TFSA", "KORVA_PEC.SQ_PARAMETROS_TFSA", "KORVA_PEC.PARAMETROS_TFSA", "ID_PARAMETROS_TFSA",
        "codigo_empresa",
        {"SELECT * FROM (", "SELECT pt.id_parametros_tfsa,", "       pt.codigo_empresa,",
         "       pt.id_especie_gado,", "       eg.descricao \"Descrição Espécie\",",
         "       pt.aliquota,", "       pt.tipo", "  FROM korva_pec.parametros_tfsa pt",
         " INNER JOIN korva_pec.parametros p ON p.codigo_empresa = pt.codigo_empresa",
         " INNER JOIN korva_pec.especie_gado eg ON eg.id_especie_gado = pt.id_especie_gado",
         " WHERE pt.codigo_empresa = :codigo_empresa", ") TFSA"},
        {"ID_PARAMETROS_TFSA", "CODIGO_EMPRESA", "ID_ESPECIE_GADO", "ALIQUOTA", "TIPO"}));

    // VALOR_CABECA is worked out on reading and never written: the row's index quantity times the
    // value the index function gives for today, rounded to 4 places. A quantity of 0.5 and an
    // index value of 3.12345 give 1.561725, shown as 1.5617. TRUNC drops the time of day, so the
    // function is asked for a whole date.
    list.push_back(standardChild(
        "Q_Fundesa", "KORVA_PEC.SQ_PARAMETROS_FUNDESA", "korva_pec.parametros_fundesa",
        "id_parametros_fundesa", "CODIGO_EMPRESA",
        {"SELECT PF.*,", "       G.DESCRICAO DESCRICAO_GRUPO_ESPECIE,",
         "       ROUND(PF.VALOR_INDICE * KORVA_FIN.VALOR_INDICE "
         "(P.FUNDESA_CODIGO_INDICE,TRUNC(SYSDATE)),4) VALOR_CABECA",
         "  FROM KORVA_PEC.PARAMETROS_FUNDESA PF",
         " INNER JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = PF.CODIGO_EMPRESA",
         " INNER JOIN KORVA_PEC.GRUPO_ESPECIE G ON G.ID_GRUPO_ESPECIE = PF.ID_GRUPO_ESPECIE",
         " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA", " ORDER BY G.ID_GRUPO_ESPECIE"},
        {"id_parametros_fundesa", "codigo_empresa", "id_grupo_especie", "valor_indice"}));

    // The inner join also separates this list from the supplier list in the shared table: a row
    // with no exempt category matches nothing here, because a null never equals a key. An outer
    // join would bring in the other list's rows.
    list.push_back(fundeinfraChild(
        "Q_Fundeinfra_Categoria", "categoria_entrada_isenta",
        {"select f.id_parametros_fundeinfra,", "       f.codigo_empresa,",
         "       f.categoria_entrada_isenta,", "       c.descricao descricao_Categoria",
         "  from korva_pec.parametros_fundeinfra f",
         " inner join korva_mat.categoria_nota_entrada c",
         "    on c.sequencial_categoria_entrada = f.categoria_entrada_isenta",
         " where f.codigo_empresa = :codigo_empresa", " order by f.id_parametros_fundeinfra"}));

    // Works like the category list above, with the join on the exempt supplier keeping out rows
    // that hold only a category.
    list.push_back(fundeinfraChild(
        "Q_Fundeinfra_Fornecedor", "codigo_fornecedor_isento",
        {"select f.id_parametros_fundeinfra,", "       f.codigo_empresa,",
         "       f.codigo_fornecedor_isento,", "       fo.razao_social",
         "  from korva_pec.parametros_fundeinfra f", " inner join korva_mat.fornecedor fo",
         "    on fo.codigo_fornecedor = f.codigo_fornecedor_isento",
         " where f.codigo_empresa = :codigo_empresa", " order by f.id_parametros_fundeinfra"}));

    // Has no write statements, so createChildQuery gives it no write handlers. The flag it filters
    // on is changed by the statement of permissaoValorAdicionalFreteSql, and the list has to be
    // read again to show the result. NVL makes an employee with no value count as not permitted.
    list.push_back(
        {"Q_UsuarioValorAdicionalFrete",
         {},
         {},
         {},
         {"SELECT F.USERNAME", "  FROM KORVA_RH.FUNCIONARIO F",
          " WHERE NVL(F.PERMITE_VALOR_ADICIONAL_FRETE, 0) = 1", " ORDER BY F.USERNAME ASC"},
         {},
         {},
         {}});

    // Only the print flag can be written; with no insert or delete statement, states cannot be
    // added or removed here. The NVL result keeps the column's own name so that it feeds the
    // :IMPRIME_GTA_NOTA parameter. There is no company parameter, so a change holds for the state
    // whatever company is being edited.
    list.push_back(
        {"Q_Imprime_GTA",
         {},
         {},
         {},
         {"SELECT E.UF,", "       E.NOME,", "       NVL(E.IMPRIME_GTA_NOTA, 0) IMPRIME_GTA_NOTA",
          "  FROM KORVA_MAT.ESTADO E", " ORDER BY E.UF"},
         {},
         {"update KORVA_MAT.ESTADO", "set", "  IMPRIME_GTA_NOTA = :IMPRIME_GTA_NOTA", "where",
          "  UF = :OLD_UF"},
         {}});

    // Only the weighing flag is saved; the line's description is shown for reference and is not
    // part of the update.
    list.push_back({"Q_LinhaProducao",
                    {},
                    {},
                    "codigo_empresa",
                    {"select l.id_linha_producao,", "       l.descricao,",
                     "       l.pesagem_item_recebimento", "  from korva_pcp.linha_producao l",
                     " where l.codigo_empresa = :codigo_empresa", " order by l.id_linha_producao"},
                    {},
                    {"update korva_pcp.linha_producao",
                     "set pesagem_item_recebimento = :pesagem_item_recebimento", "where",
                     "  ID_LINHA_PRODUCAO = :OLD_ID_LINHA_PRODUCAO"},
                    {}});

    list.push_back(
        standardChild("qryUsuario", "KORVA_PEC.SQ_PARAM_PERMITE_ALT_PESAGEM",
                      "KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM", "ID_PARAM_PERMITE_ALT_PESAGEM",
                      "CODIGO_EMPRESA",
                      {"SELECT U.ID_PARAM_PERMITE_ALT_PESAGEM,", "       U.CODIGO_EMPRESA,",
                       "       U.USUARIO", "  FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM U",
                       " WHERE U.CODIGO_EMPRESA = :CODIGO_EMPRESA", " ORDER BY U.USUARIO"},
                      {"ID_PARAM_PERMITE_ALT_PESAGEM", "CODIGO_EMPRESA", "USUARIO"}));

    // A tare whose species group is missing is not listed, because of the inner join. The group
    // description is read only.
    list.push_back(standardChild(
        "qryTaraGrupoEspecie", "korva_pec.sq_tara_grupo_especie", "korva_pec.tara_grupo_especie",
        "ID_TARA_GRUPO_ESPECIE", "codigo_empresa",
        {"select t.id_tara_grupo_especie,", "       t.id_grupo_especie,",
         "       g.descricao grupo_descricao,", "       t.tara,", "       t.codigo_empresa",
         "  from korva_pec.tara_grupo_especie t",
         " inner join KORVA_PEC.GRUPO_ESPECIE g on g.id_grupo_especie = t.id_grupo_especie",
         " where t.codigo_empresa = :codigo_empresa", " order by t.id_tara_grupo_especie"},
        {"id_tara_grupo_especie", "id_grupo_especie", "tara", "codigo_empresa"}));

    // The outer join keeps products that have no species yet, which are the ones still to be
    // filled in; an inner join would hide them. The update writes the species id alone, so the
    // joined description stays as read until the query is opened again.
    list.push_back(
        {"Q_Produto",
         {},
         {},
         {},
         {"SELECT P.SEQUENCIAL_PRODUTO,", "       P.CODIGO_PRODUTO,", "       P.DESCRICAO,",
          "       P.ID_ESPECIE_GADO_CUPIM,", "       EG.DESCRICAO DESCRICAO_ESPECIE",
          "  FROM KORVA_VEN.PRODUTO P", "  LEFT OUTER JOIN KORVA_PEC.ESPECIE_GADO EG",
          "    ON EG.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_CUPIM", " WHERE P.PRODUTO_CUPIM = 1",
          " ORDER BY P.CODIGO_PRODUTO"},
         {},
         {"update korva_ven.produto", " set id_especie_gado_cupim = :id_especie_gado_cupim",
          "where sequencial_produto = :old_sequencial_produto"},
         {}});

    // The reason code is optional: the outer join keeps a row whose code is empty or unknown and
    // leaves its description null.
    list.push_back(standardChild(
        "Q_ParametrosSumario", "KORVA_PEC.SQ_PARAMETROS_SUMARIO", "korva_pec.parametros_sumario",
        "id_parametros_sumario", "codigo_empresa",
        {"select s.id_parametros_sumario,", "       s.codigo_empresa,",
         "       s.motivo_sumario_tag,", "       s.motivo_sumario_descricao,",
         "       s.motivo_sigla_brevanta,", "       m.descricao descricao_motivo_brevanta",
         "  from korva_pec.parametros_sumario s",
         "  left outer join KORVA_PEC.MOTIVO_DESCLASSIFICACAO m on m.sigla = "
         "s.motivo_sigla_brevanta",
         " where s.codigo_empresa = :codigo_empresa", " order by s.id_parametros_sumario"},
        {"id_parametros_sumario", "codigo_empresa", "motivo_sumario_tag",
         "motivo_sumario_descricao", "motivo_sigla_brevanta"}));
    // Only the tag, its description and the reason code change on an existing row.
    list.back().modifySql =
        modifyFor("korva_pec.parametros_sumario",
                  {"motivo_sumario_tag", "motivo_sumario_descricao", "motivo_sigla_brevanta"},
                  "id_parametros_sumario");
    return list;
}

// Pairs each list name with its select. Most are constants over DUAL and need no table; the others
// read their rows from the database, so their content can change without a new build.
// Q_PesquisaTipo asks for sorting, so A comes before V although V is written first.
std::vector<FixedList> buildFixedLists() {
    return {
        {"qryQuandoImprimir", constantList({{"S", "Segunda Carcaça"}, {"C", "Primeira Carcaça"}})},
        {"Q_TipoLote", constantList({{"A", "Automático"}, {"M", "Manual"}})},
        {"Q_FormaEscala", constantList({{"E", "Por Empresa"}, {"L", "Por Linha de Produção"}})},
        {"Q_PesquisaTipo",
         constantList({{"V", "Por Valor do Animal Abatido"}, {"A", "Por Animal Abatido"}}, false,
                      true)},
        {"Q_PontoDesclassificacao",
         {"SELECT V.PONTO_CONTROLE,", "       V.DESCRICAO",
          "  FROM KORVA_PEC.V_DESCRICAO_PONTO_CONTROLE V",
          " WHERE V.PONTO_CONTROLE IN ('CAL', 'CRO', 'FIN')", " ORDER BY V.ORDEM"}},
        {"Q_boletimAbate", constantList({{"0", "0 - CAT14/82"}, {"1", "1 - CAT165/11"}}, true)},
        {"Q_CategoriaPesagem",
         {"SELECT C.ID_CATEGORIA_PESAGEM,", "       C.DESCRICAO",
          "  FROM KORVA_PEC.CATEGORIA_PESAGEM C"}},
    };
}

// Returns a pointer into the given list, not a copy, so the list must outlive the result and must
// not be resized. Both callers pass static constant lists. The first match wins, ignoring case,
// and an unknown name gives nullptr, which the caller has to test.
template <class T> const T* findByName(const std::vector<T>& list, const QString& name) {
    for (const T& item : list)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

} // namespace

// Built once on the first call and never changed afterwards, so pointers from findChildQuery stay
// valid until the program ends.
const std::vector<ChildQuery>& childQueries() {
    static const std::vector<ChildQuery> list = buildChildQueries();
    return list;
}

const ChildQuery* findChildQuery(const QString& name) {
    return findByName(childQueries(), name);
}

const std::vector<FixedList>& fixedLists() {
    static const std::vector<FixedList> list = buildFixedLists();
    return list;
}

const FixedList* findFixedList(const QString& name) {
    return findByName(fixedLists(), name);
}

namespace {

// Writes the list's pending change (the row just posted or deleted) and forgets it; a refused
// change stays in the cache for the editor's save to write.
void writeAtOnce(db::Query& list) {
    list.applyUpdates();
    // Reached only when applyUpdates did not throw; calling it first would drop the change before
    // it was written.
    list.commitUpdates();
}

} // namespace

// Takes the place of writeAtOnce for lists that must show only what the table holds. A refused
// change is thrown away, the select is run again and the same error goes on to whoever posted or
// deleted.
void writeListChange(db::Query& list) {
    try {
        list.applyUpdates();
    } catch (...) {
        // The refused change must not linger in the cache, where the list would go on showing
        // (and counting) a row the table does not hold.
        list.cancelUpdates();
        // Closing and opening runs the select again, which also brings back a row whose delete was
        // refused.
        list.close();
        list.open();
        throw;
    }
    list.commitUpdates();
}

// Meant for the editor's save, and does nothing for a list that was never opened. An error from
// posting or writing goes to the caller, so the save can stop there.
void writePendingChanges(db::Query& list) {
    if (!list.isOpen())
        return;
    // A row still being typed is not in the cache yet and would be lost from the save without this
    // post.
    if (list.state() == db::DataSetState::Edit || list.state() == db::DataSetState::Insert)
        list.post();
    // On a writable list the post has normally written the row already through afterPost. What can
    // still be pending is a change that writeAtOnce failed to write earlier, which is tried again
    // here.
    if (list.updatesPending())
        writeAtOnce(list);
}

// Replaces the handlers that createChildQuery installs, so it must be called after it.
void readAgainOnRefusal(db::Query& list) {
    list.events.afterPost = writeListChange;
    list.events.afterDelete = writeListChange;
}

// Returns the query closed: the caller sets the company parameter, where the select has one, and
// opens it. The query, its update object and its data source all get the same owner.
db::Query* createChildQuery(QObject* owner, const ChildQuery& child) {
    auto* q = new db::Query(owner, child.name);
    q->setSql(child.selectSql);
    // Posted rows go to the cache and reach the table through the update object's statements. The
    // selects join other tables, so the statements name exactly which table and columns are
    // written.
    q->setCachedUpdates(true);
    auto* update = new db::UpdateSql(owner, QStringLiteral("Upd_") + child.name);
    update->insertSql = child.insertSql;
    update->modifySql = child.modifySql;
    update->deleteSql = child.deleteSql;
    q->setUpdateObject(update);
    (new db::DataSource(owner, QStringLiteral("DS_") + child.name))->setDataSet(q);

    // Lists without a sequence, such as Q_LinhaProducao, skip this and never receive a generated
    // key.
    if (!child.sequence.isEmpty() && !child.keyField.isEmpty()) {
        // Copied so that the handler, which lives as long as the query, does not depend on the
        // child reference passed in.
        const QString sequence = child.sequence;
        const QString key = child.keyField;
        // The number is drawn as soon as a row is started, not when it is posted, so a cancelled
        // row leaves a gap in the ids. A sequence that cannot be read throws from here.
        q->events.afterInsert = [sequence, key](db::Query& list) {
            list.fieldByName(key).setValue(ProximoSequencial(sequence));
        };
    }
    // One statement is enough: Q_Imprime_GTA has just an update and still needs its changes
    // written after each post.
    const bool writable =
        !child.insertSql.isEmpty() || !child.modifySql.isEmpty() || !child.deleteSql.isEmpty();
    if (writable) {
        q->events.afterPost = writeAtOnce;
        q->events.afterDelete = writeAtOnce;
    }
    return q;
}

// An open list without rows has a negative record number, so being open is not enough to read a
// field.
bool hasCurrentRow(const db::Query& list) {
    return list.isOpen() && list.recNo() >= 0;
}

// Gives false without calling the action when the list is closed or empty, so the caller can tell
// that nothing was done.
bool withCurrentRow(db::Query& list, const std::function<void(db::Query&)>& action) {
    if (!hasCurrentRow(list))
        return false;
    action(list);
    return true;
}

// Lists the companies for which the permission function gives 1. In Oracle the '09' mask pads to
// two digits and keeps a place for the sign, so code 5 reads "( 05) " before the name, and a code
// above 99 would show as ###. The outer select sorts by this composed text, hence by code first
// and not by name.
QStringList empresaSql() {
    return {"select /*PRG# 6101*/ * from(",
            "select codigo_empresa,",
            "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social",
            "from korva_fis.empresa",
            "where korva.permissao_empresa(empresa.codigo_empresa) = 1",
            ")order by razao_social"};
}

// Checks one code: it gives the code back when usable and no row otherwise. The account must have
// no child accounts and belong to the company itself or to one that lists it as a branch. If
// FILIAL holds company 1 with branch 3, then asking for company 3 accepts accounts of both 3 and
// 1. Inside the subquery E means FILIAL, not EMPENHO.
QStringList empenhoSql() {
    return {" SELECT /*PRG# 6101*/ E.CODIGO_EMPENHO",
            "   FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC ",
            "  WHERE E.ATIVO                   = 1 ",
            "    AND E.TIPO_EMPENHO_FINANCEIRO = 1 ",
            "    AND E.CODIGO_EMPENHO = CC.CONTA ",
            "    AND ((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR      ",
            "           (       CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA ",
            "                                        FROM KORVA_FIS.FILIAL E  ",
            "                                       WHERE E.CODIGO_EMPRESA_FILIAL = "
            ":CODIGO_EMPRESA))) ",
            "       AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
            "    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO"};
}

// An unknown category gives no row at all, which is a different answer from a row whose ativa is
// 0.
QStringList validaCategoriaAtivaSql() {
    return {" select ativa", "   from korva_mat.categoria_nota_entrada",
            "where sequencial_categoria_entrada = :sequencial_categoria_entrada"};
}

// The setting is found by its exact name, in lower case as written, and is not tied to a company.
QStringList visualizaHistoricoSql() {
    return {"SELECT /*PRG #6101*/ h.valor_n visualiza", "  FROM korva_fis.parametro_contabil h",
            " WHERE h.nome ='p$_visualiza_historico_titulo_pagar'"};
}

} // namespace parametros
