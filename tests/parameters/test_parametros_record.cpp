// The parameters record's generated statements, read as text: which columns each statement
// writes, how empty values are replaced, and what the main query lists.
#include "parameters/ParametrosRecord.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace parametros;

namespace {

QString text(const QStringList& lines) {
    return lines.join('\n');
}

// The pattern is a regular expression, not plain text, so callers escape a bracket as in "NVL\\("
// and end a parameter name with "\\b" to keep longer names out of the count.
int occurrences(const QString& haystack, const QString& pattern) {
    return int(haystack.count(QRegularExpression(pattern)));
}

// The entries between the first "(" and its ")" after the given keyword, split on commas at the
// outermost level.
QStringList parenthesisedList(const QString& sql, const QString& after) {
    // The bracket is searched from the keyword onwards, so "VALUES" finds the second list of the
    // insert statement and not the column list before it.
    const int start = int(sql.indexOf('(', sql.indexOf(after)));
    QStringList items;
    QString current;
    int depth = 0;
    // Commas inside a nested call do not split. From "(A, NVL(:B, 0))" the loop takes "A" at the
    // first comma, keeps the comma at depth 1 as part of the text, and ends up with "A" and
    // "NVL(:B, 0)".
    for (int i = start + 1; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '(')
            ++depth;
        // The depth is lowered only when the character is a closing bracket. At depth 0 that
        // bracket ends the list; deeper down it closes a nested call and is kept in the entry.
        if (c == ')' && depth-- == 0)
            break;
        if (c == ',' && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma follows the last entry, so it is added after the loop. An empty pair of brackets
    // therefore gives one empty entry, not an empty list.
    items << current.trimmed();
    return items;
}

// Columns the main query reads but neither statement writes. These 14 are the difference between
// the 262 columns of the table and the 248 of the insert.
const QStringList kReadOnly = {"UTILIZA_PISTOLA_CLASSIFICADORA",
                               "OBSERVACAO_FUNRURAL_FOLHA",
                               "OBSERVACAO_FUNRURAL_RECEITA",
                               "CODIGO_ALMOXARIFADO_PADRAO",
                               "CODIGO_TIPO_TRIBUTACAO",
                               "FILTRA_ORDEM_FECHADA",
                               "CATEGORIA_PESAGEM",
                               "OBSERVACAO_CORPO_NOTA",
                               "PESAGEM_ITEM_RECEBIMENTO",
                               "UTILIZA_NOVILHO_PRECOCE",
                               "ID_ESPECIE_GADO_NOVILHO",
                               "SEQUENCIAL_GRUPO_ICMS_NOVILHO",
                               "CODIGO_ITEM_NFE_NOVILHO",
                               "DESCRICAO_ITEM_NFE_NOVILHO"};
// Written when the row is created and left alone by later updates. These 4 are the difference
// between the 248 inserted columns and the 244 modified ones.
const QStringList kInsertOnly = {"MODELO_NPR", "OBSERVACAO_NPR", "TIPO_SEQUENCIA_ABATE",
                                 "UTILIZA_ORDEM_RECEBIMENTO_GADO"};

// Column -> what is stored in its place when it is empty.
const std::vector<std::pair<QString, QString>> kStoredWhenEmpty = {
    {"DIAS_LIMITE_ABATE", "30"},
    {"FUNRURAL_PF_CONTRIBUICAO", "0"},
    {"FUNRURAL_PF_GILRAL", "0"},
    {"FUNRURAL_PF_SENAR", "0"},
    {"FUNRURAL_PJ_CONTRIBUICAO", "0"},
    {"FUNRURAL_PJ_GILRAL", "0"},
    {"FUNRURAL_PJ_SENAR", "0"},
    {"RESSARCIMENTO_AUTOMATICO", "'N'"},
    {"DIAS_VENCIMENTO", "0"},
    {"VENCIMENTO_PROXIMO_MES", "1"},
    {"ADIANTAMENTO_ORDEM_COMPRA", "0"},
    {"ATIVA_VALIDACAO_PAGAMENTO_OC", "0"},
    {"ENVIA_GTA_XML", "0"}};

// Works on its own copy, so the caller's list keeps its case. It is needed because some columns
// are named in lower case in the record, while the lists here are in upper case.
QStringList upper(QStringList l) {
    for (QString& s : l)
        s = s.toUpper();
    return l;
}

} // namespace

TEST(ParametrosColumns, NamesAreUniqueAndTheWrittenSetsHaveTheirSizes) {
    QSet<QString> names;
    for (const Column& c : columns()) {
        // SQL ignores the case of unquoted names, so two entries that differ only in case would be
        // the same column; names are therefore compared in upper case.
        EXPECT_FALSE(names.contains(QString(c.name).toUpper())) << c.name;
        names.insert(QString(c.name).toUpper());
    }
    // The three sizes depend on each other: a new written column raises all of them, a read-only
    // one just the first, and an insert-only one the first two. The lists above have to follow.
    EXPECT_EQ(columns().size(), 262u);
    EXPECT_EQ(insertColumnNames().size(), 248);
    EXPECT_EQ(modifyColumnNames().size(), 244);
    EXPECT_STREQ(columns().front().name, "CODIGO_EMPRESA");
}

TEST(ParametrosInsert, EveryWrittenColumnOnceWithItsOwnParameterInTheSamePosition) {
    const QString sql = text(insertSql());
    EXPECT_TRUE(sql.startsWith("INSERT INTO KORVA_PEC.PARAMETROS\n"));
    const QStringList cols = parenthesisedList(sql, "INSERT INTO");
    const QStringList values = parenthesisedList(sql, "VALUES");
    // Both sizes are asserted because the loop below pairs column i with value i, and a shorter
    // value list would be read past its end.
    ASSERT_EQ(cols.size(), 248);
    ASSERT_EQ(values.size(), 248);
    EXPECT_EQ(QSet<QString>(cols.begin(), cols.end()).size(), 248);
    for (int i = 0; i < cols.size(); ++i) {
        // Values are matched to columns by position alone, so a swapped pair would store data in
        // the wrong column without an SQL error. DIAS_LIMITE_ABATE, for example, must face
        // "NVL(:DIAS_LIMITE_ABATE, 30)"; the comma after the name keeps a longer parameter from
        // matching.
        const QString param = ':' + cols[i];
        EXPECT_TRUE(values[i] == param || values[i].startsWith("NVL(" + param + ", "))
            << cols[i].toStdString() << " <- " << values[i].toStdString();
        // The word boundary matters where one name begins another: without it,
        // :IMPRIME_DESPESAS_ACESSORIAS would also be counted inside
        // :IMPRIME_DESPESAS_ACESSORIAS_OC.
        EXPECT_EQ(occurrences(sql, ":" + cols[i] + "\\b"), 1) << cols[i].toStdString();
    }
    for (const QString& c : kInsertOnly)
        EXPECT_TRUE(cols.contains(c)) << c.toStdString();
    for (const QString& c : kReadOnly)
        EXPECT_FALSE(upper(cols).contains(c)) << c.toStdString();
}

TEST(ParametrosModify, SetsEveryColumnButInsertOnlyAndReadOnlyKeyedByTheOldCompany) {
    const QStringList lines = modifySql();
    EXPECT_EQ(lines.first(), "UPDATE KORVA_PEC.PARAMETROS");
    // The OLD_ parameter carries the code the row had before the edit. Since the statement also
    // sets CODIGO_EMPRESA, searching by the new code would miss the row whenever the code is
    // changed.
    EXPECT_EQ(lines.last(), " WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    const QString sql = text(lines);
    QStringList set;
    // Captures the column and its value from one assignment per line, with or without a leading
    // SET. The lazy value group leaves a trailing comma outside but keeps an inner one, so "X =
    // NVL(:X, 0)," gives "X" and "NVL(:X, 0)".
    const QRegularExpression assignment(R"(^\s*(?:SET\s+)?(\w+) = (.*?),?$)");
    // Starts after the UPDATE line and stops before the WHERE line, which were checked above and
    // are not assignments.
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const auto m = assignment.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const QString col = m.captured(1);
        set << col;
        EXPECT_TRUE(m.captured(2) == ':' + col || m.captured(2).startsWith("NVL(:" + col + ", "))
            << lines[i].toStdString();
        // The colon is part of the pattern, so :OLD_CODIGO_EMPRESA in the WHERE line is not
        // counted as a second :CODIGO_EMPRESA.
        EXPECT_EQ(occurrences(sql, ":" + col + "\\b"), 1) << col.toStdString();
    }
    EXPECT_EQ(set.size(), 244);
    EXPECT_EQ(QSet<QString>(set.begin(), set.end()).size(), 244);
    // The company itself is among the columns set, so an altered company code moves the row.
    EXPECT_TRUE(set.contains("CODIGO_EMPRESA"));
    for (const QString& c : kInsertOnly + kReadOnly)
        EXPECT_FALSE(upper(set).contains(c)) << c.toStdString();
}

TEST(ParametrosModify, EmptyValuesAreStoredAsTheirDefaultsInBothStatements) {
    const QString ins = text(insertSql());
    const QString mod = text(modifySql());
    for (const auto& [column, literal] : kStoredWhenEmpty) {
        // The replacement acts on null alone and need not equal the new row's default.
        // VENCIMENTO_PROXIMO_MES starts at 0 and is saved as 0, but if it is emptied before
        // saving, 1 is stored.
        const QString wrapped = QStringLiteral("NVL(:%1, %2)").arg(column, literal);
        EXPECT_TRUE(ins.contains(wrapped)) << wrapped.toStdString();
        // The column is included on the left, so the update is also shown to assign the wrapped
        // value to the column it belongs to.
        EXPECT_TRUE(mod.contains(column + " = " + wrapped)) << wrapped.toStdString();
    }
    // No other column is wrapped.
    EXPECT_EQ(occurrences(ins, "NVL\\("), int(kStoredWhenEmpty.size()));
    EXPECT_EQ(occurrences(mod, "NVL\\("), int(kStoredWhenEmpty.size()));
}

TEST(ParametrosDelete, RemovesByTheOldCompany) {
    // The lines are compared exactly, leading space included. As in the update, the row is found
    // by the code it had when read, so an edited but unsaved company code cannot direct the delete
    // to another row.
    EXPECT_EQ(deleteSql(), (QStringList{"DELETE FROM KORVA_PEC.PARAMETROS",
                                        " WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA"}));
}

TEST(ParametrosSelect, ListsEveryColumnOnceWithTheMarkerLinesLast) {
    const QStringList names = upper(mainSelectColumnNames());
    // Fields are looked up by name, so a repeated result name would make it unclear which column a
    // field stands for. Upper case also exposes repeats that differ in case alone.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << "a result column appears twice";
    // This covers read-only and insert-only columns too: what the statements leave out must still
    // be readable.
    for (const Column& c : columns())
        EXPECT_TRUE(names.contains(QString(c.name).toUpper())) << c.name;
    for (const char* computed :
         {"RAZAO_SOCIAL", "DESCRICAO_FORMA_IMPRESSAO_ETQ", "FUNRURAL_PF_TOTAL", "FUNRURAL_PJ_TOTAL",
          "FUNDESA_DESCRICAO_INDICE", "FUNDESA_DESCRICAO_INDICE_GRID", "FUNDESA_COTACAO_INDICE",
          "CODIGO_ESPECIE_TRANSF", "CODIGO_HISTORICO", "CODIGO_GRUPO_ICMS",
          "CODIGO_ESPECIE_RESSARCIMENTO", "CONTA_CONTABIL", "NUMERO_CONTA_CORRENTE",
          "CODIGO_SITUACAO", "TIPO_ESPECIE_COBRANCA", "DESC_API_CLASS_AUTO_CARCACA"})
        EXPECT_TRUE(names.contains(computed)) << computed;
    // These accented names are looked up in the list as returned, since the upper-case copy no
    // longer contains them in this spelling.
    EXPECT_TRUE(mainSelectColumnNames().contains(QString::fromUtf8("Descrição Ocorrência")));
    EXPECT_TRUE(mainSelectColumnNames().contains(QString::fromUtf8("Descrição Índice")));

    const QStringList sql = mainSelectSql();
    EXPECT_EQ(sql.first(), "SELECT * FROM (");
    // Guards the index below, which reads the line before the last.
    ASSERT_GE(sql.size(), 3);
    EXPECT_EQ(sql[sql.size() - 2], "/* Clausula WHERE */");
    EXPECT_EQ(sql.last(), "/* Clausula ORDER BY */");
    EXPECT_TRUE(sql.contains(" ORDER BY P.CODIGO_EMPRESA"));
    const QString all = text(sql);
    // The markers must be unique as well as last, so that a search for one of them finds a single
    // place.
    EXPECT_EQ(all.count("/* Clausula WHERE */"), 1);
    EXPECT_EQ(all.count("/* Clausula ORDER BY */"), 1);
    // The name contains a space and accents, so it has to stand in double quotes to be read as one
    // identifier.
    EXPECT_NE(all.indexOf("\"Descrição Ocorrência\""), -1);
}

TEST(ParametrosSelect, OnlyTheCompanyJoinIsInner) {
    // An inner join drops a parameters row that has no match, while an outer join keeps it with an
    // empty description. A second inner join would make rows with an unset code vanish from the
    // query.
    const QStringList sql = mainSelectSql();
    QStringList inner, outer;
    // Joins are recognised line by line, so the statement has to keep a join and its condition on
    // one line.
    for (const QString& l : sql) {
        if (l.contains(" INNER JOIN "))
            inner << l;
        if (l.contains(" LEFT OUTER JOIN "))
            outer << l;
    }
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(inner.first(),
              " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA");
    // Every other description is read by an outer join or a subquery on the source's key, and
    // the statement stays within the 64 tables SQLite can join.
    const QString all = text(sql);
    for (const DescriptionJoin& j : descriptionJoins()) {
        EXPECT_NE(findColumn(j.parametersColumn), nullptr) << j.parametersColumn;
        if (j.inner)
            continue;
        const QString key =
            QStringLiteral("%1.%2 = P.%3").arg(j.alias, j.sourceKey, j.parametersColumn);
        const bool joined = outer.contains(
            QStringLiteral(" LEFT OUTER JOIN %1 %2 ON %3").arg(j.table, j.alias, key));
        const bool subquery =
            all.contains(QStringLiteral("FROM %1 %2 WHERE %3)").arg(j.table, j.alias, key));
        // Exactly one of the two forms must be present: neither would leave the description
        // unread, and both would read it twice.
        EXPECT_TRUE(joined != subquery) << j.table << " " << j.alias;
    }
    // The added 1 is the parameters table itself, named in FROM. Subqueries are not counted
    // because their tables do not belong to this join, so turning a join into a subquery makes
    // room under the limit.
    EXPECT_LE(inner.size() + outer.size() + 1, 64);
}

TEST(ParametrosSelect, NullsReplacedOnReadOnlyWhereTheRecordSaysSo) {
    const QString sql = text(mainSelectSql());
    for (const auto& [column, literal] : kStoredWhenEmpty) {
        const QString replaced = QStringLiteral("NVL(P.%1, %2) %1").arg(column, literal);
        // The limit of days is defaulted when stored, never when read.
        EXPECT_EQ(sql.contains(replaced), column != "DIAS_LIMITE_ABATE") << column.toStdString();
    }
    EXPECT_TRUE(sql.contains("P.DIAS_LIMITE_ABATE,"));
    // DECODE without a final default gives null for a code outside these three. The new-row
    // defaults set "Única" next to the code "UN", matching what this expression gives once the row
    // is read back.
    EXPECT_TRUE(sql.contains(QString::fromUtf8(
        "DECODE(P.FORMA_IMPRESSAO_ETIQUETA, 'UN', 'Única', 'TP', 'Traseiro/PA/Dianteiro', "
        "'TD', 'Traseiro/Dianteiro') DESCRICAO_FORMA_IMPRESSAO_ETQ")));
}

TEST(ParametrosDefaults, AHundredAndThirtyThreeColumnsOfTheMainQuery) {
    const auto& defaults = newRowDefaults();
    EXPECT_EQ(defaults.size(), 133u);
    QSet<QString> seen;
    const QStringList names = upper(mainSelectColumnNames());
    for (const Default& d : defaults) {
        const QString name = QString(d.column).toUpper();
        EXPECT_FALSE(seen.contains(name)) << d.column;
        seen.insert(name);
        // A default may name a computed column, such as the print form's description, but it must
        // be a column of the main query, because the values are set on that query's new row.
        EXPECT_TRUE(names.contains(name)) << d.column;
        EXPECT_TRUE(d.value.isValid()) << d.column;
    }
    // The company identifies the row, so it has to be chosen for each new row and must not come
    // from a fixed value.
    EXPECT_FALSE(seen.contains("CODIGO_EMPRESA"));
    // Defaults are set in the listed order: first and last of the table.
    EXPECT_STREQ(defaults.front().column, "TIPO_FORMULARIO_RELATORIO_SIF");
    EXPECT_STREQ(defaults.back().column, "DESCLASSIFCA_ANIMAL_PH");
}

TEST(ParametrosChildQueries, EveryQueryWithItsStatements) {
    for (const char* name :
         {"Q_Paramentros_Natureza_Operacao", "Q_TFSA", "Q_Fundesa", "Q_Fundeinfra_Categoria",
          "Q_Fundeinfra_Fornecedor", "Q_UsuarioValorAdicionalFrete", "Q_Imprime_GTA",
          "Q_LinhaProducao", "qryUsuario", "qryTaraGrupoEspecie", "Q_Produto",
          "Q_ParametrosSumario"}) {
        const ChildQuery* q = findChildQuery(name);
        // Stops the test here when a name is unknown, since the pointer is dereferenced right
        // after.
        ASSERT_NE(q, nullptr) << name;
        EXPECT_FALSE(q->selectSql.isEmpty()) << name;
        // A query filled by a sequence writes its key and addresses rows by the old key.
        if (!q->sequence.isEmpty()) {
            // The key checks ignore case because the statements are written partly in upper and
            // partly in lower case. The insert must carry the key itself, while update and delete
            // find the row by its former value.
            EXPECT_TRUE(text(q->insertSql).contains(':' + q->keyField, Qt::CaseInsensitive))
                << name;
            for (const QStringList& s : {q->modifySql, q->deleteSql}) {
                EXPECT_TRUE(text(s).contains(":OLD_" + q->keyField, Qt::CaseInsensitive)) << name;
            }
        }
        if (!q->companyParam.isEmpty()) {
            EXPECT_TRUE(text(q->selectSql).contains(':' + q->companyParam)) << name;
        }
    }
    // Compared in full because the statement writes to a table outside the parameters: it may
    // change this one column and must stay limited to the row of the old UF.
    EXPECT_EQ(findChildQuery("Q_Imprime_GTA")->modifySql,
              (QStringList{"update KORVA_MAT.ESTADO", "set",
                           "  IMPRIME_GTA_NOTA = :IMPRIME_GTA_NOTA", "where", "  UF = :OLD_UF"}));
    EXPECT_EQ(findChildQuery("Q_LinhaProducao")->modifySql,
              (QStringList{"update korva_pcp.linha_producao",
                           "set pesagem_item_recebimento = :pesagem_item_recebimento", "where",
                           "  ID_LINHA_PRODUCAO = :OLD_ID_LINHA_PRODUCAO"}));
    EXPECT_EQ(findChildQuery("Q_Produto")->modifySql,
              (QStringList{"update korva_ven.produto",
                           " set id_especie_gado_cupim = :id_especie_gado_cupim",
                           "where sequencial_produto = :old_sequencial_produto"}));
    // Products can be changed through this query but not added, so its insert statement stays
    // empty.
    EXPECT_TRUE(findChildQuery("Q_Produto")->insertSql.isEmpty());
    EXPECT_TRUE(text(findChildQuery("Q_Paramentros_Natureza_Operacao")->deleteSql)
                    .contains(":OLD_SEQUENCIAL_CATEGORIA_ENTRADA"));
    // The summary rows change only their tag, description and reason code.
    const QString sumario = text(findChildQuery("Q_ParametrosSumario")->modifySql);
    // Rows of the summary keep their company: the update has no parameter for it, so an edit
    // cannot move a row to another one.
    EXPECT_FALSE(sumario.contains(":codigo_empresa"));
    EXPECT_TRUE(sumario.contains(":motivo_sigla_brevanta"));
}

TEST(ParametrosFixedLists, EveryListExists) {
    for (const char* name : {"qryQuandoImprimir", "Q_TipoLote", "Q_FormaEscala", "Q_PesquisaTipo",
                             "Q_PontoDesclassificacao", "Q_boletimAbate", "Q_CategoriaPesagem"})
        EXPECT_NE(findFixedList(name), nullptr) << name;
    // The choices of a fixed list are written into its SELECT as literals, so the wording itself
    // is checked.
    EXPECT_TRUE(text(findFixedList("Q_boletimAbate")->selectSql).contains("'1 - CAT165/11'"));
}

TEST(ParametrosNotes, TheNoteUpdateDoesNotCommitByItself) {
    const QString sql = text(notasFunruralSql());
    EXPECT_TRUE(sql.contains(":OBSERVACAO_FUNRURAL_FOLHA"));
    EXPECT_TRUE(sql.contains(":OBSERVACAO_FUNRURAL_RECEITA"));
    // A commit inside the statement would end the surrounding transaction, and work done before it
    // could no longer be rolled back if a later step failed. The search ignores case, so no
    // spelling of the word gets through.
    EXPECT_FALSE(sql.contains("commit", Qt::CaseInsensitive));
}
