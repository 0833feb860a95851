// A fault at every statement of each write of the editor's lists that store a change at once
// (TFSA, Fundesa, Fundeinfra exemptions, tare, authorised users, hump products, summary reasons,
// freight permission, GTA states, production lines, other operations): after each failure the
// tables are as they were, the editor is open, one message was shown and no transaction is left
// open, and the list does what it is meant to do with the refused change: read the table again, or
// keep the change for the editor's save. Then the write goes through.
#include "tests/parameters/screens/AbateFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ActionGuard.h"
#include "tests/support/FaultSweep.h"

#include <QAbstractButton>
#include <QApplication>
#include <cstdio>

// Drives a table of list changes against a database made to fail at a chosen statement, then
// compares the tables and the list with what they should hold. cases() supplies the changes, and
// sweep() hands makeChange(), write() and expectRefusalHandled() to testdb::sweepFaults, so a
// change is prepared, tried and judged again for each fault. In the first test the cases share one
// editor, and what one case stores is the next one's starting state. The second test takes only
// the lists that keep a refused change and lets the editor's save write it. ListFaults is declared
// outside the unnamed namespace because ListCase refers to it.
class ListFaults;

namespace {

using Editor = TF_ParametrosCompraGadoDetalhe;

// What a list does with a change the database refused.
enum class Refusal {
    ReadAgain,   // drops it and shows what the table holds
    KeepPending, // keeps it in its cache, for the editor's save to write
};

// How the user makes the change: on the list's data set, or through a button of its page.
enum class Op { Insert, Change, Delete, Press };

// One change to one list, with all that is needed to make it again after a fault and to judge the
// outcome. The same case is replayed many times, so nothing in it may depend on how many attempts
// came before.
struct ListCase {
    const char* name;
    const char* query;
    Op op;
    // Null when there is no existing row to find: the Insert cases, and the buttons that add
    // something through a search.
    QVariant key;       // the row changed or deleted, by keyField
    // A QVariantMap is ordered by column name, so the values are set in that order and not as the
    // case lists them: TfsaNewRow sets ALIQUOTA before ID_ESPECIE_GADO.
    QVariantMap values; // what the user types into the row (Insert, Change)
    Refusal refusal;
    // Also what a successful write must alter, since sweep() compares the same dump at the end.
    QStringList tables; // what a failed write must leave as it was
    const char* keyField;
    // Null in the KeepPending cases. Only the ReadAgain branches call tableKeys(), so a case that
    // reads again must supply it.
    const char* keysSql; // the keys the table holds for the list, as it reads them
    // The default lets the other cases leave it out. write() calls it for every Op::Press case,
    // and calling an empty std::function throws, so such a case must set it.
    std::function<void(ListFaults&, Editor&)> press = {}; // Op::Press: the button, its dialogs
};

// Compares by value and not by type, because a typed value and the one read back may differ in
// type: the integer 2 equals the text "2".
bool sameValue(const QVariant& a, const QVariant& b) {
    bool numA = false, numB = false;
    const double x = a.toDouble(&numA), y = b.toDouble(&numB);
    // qFuzzyCompare is relative, so near zero it would accept almost no difference. Adding 1 to
    // both sides makes 0 and 1e-17 compare equal.
    if (numA && numB)
        return qFuzzyCompare(1.0 + x, 1.0 + y);
    // Reached when at least one side is not a number. A null value becomes empty text here, so it
    // equals another null but not 0.
    return a.toString() == b.toString();
}

// Sorts as text, so "10" comes before "2". That does no harm, because both sides of a comparison
// are sorted the same way. Duplicates stay, so a row listed twice still shows as a difference.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Gives a key one spelling whatever type it was read as: 3, 3.0 and "3" all become "3", while a
// user name such as "KORVA" stays as it is. Without it the list's keys and the table's could
// differ in form alone.
QString keyText(const QVariant& v) {
    bool number = false;
    const double d = v.toDouble(&number);
    return number ? QString::number(d, 'g', 15) : v.toString();
}

// True while the current row has been started or changed but not yet posted.
bool editingRow(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

} // namespace

// The helpers the cases' press functions call are public, because those functions are lambdas
// built outside the class and cannot reach the fixture's protected members.
class ListFaults : public AbateTab {
public:
    // A missing button records a failure and returns from this helper alone; the caller carries
    // on.
    void clickButton(Editor& e, const char* name) {
        auto* b = e.findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    void chooseInSearchFor(const QVariant& code) { chooseInSearch(code); }
    // Has to come before the click that raises the question, since the click does not return until
    // its dialogs are done.
    void answerYes() { messages.answer(ui::mrYes); }

protected:
    db::Query& list(Editor& e, const ListCase& c) {
        db::Query* q = e.query(QString::fromUtf8(c.query));
        EXPECT_NE(q, nullptr) << c.query;
        return *q;
    }

    // Leaves the list standing on the row it finds, and the edit or remove that follows acts on
    // that row. A key that is not listed is recorded as a failure.
    bool locateKey(db::Query& q, const ListCase& c) {
        for (q.first(); !q.eof(); q.next())
            if (sameValue(q.fieldByName(QString::fromUtf8(c.keyField)).value(), c.key))
                return true;
        ADD_FAILURE() << c.query << " lists no " << c.key.toString().toStdString();
        return false;
    }

    // Walks the list to its end, so the current row is lost. Anything that has to be checked on
    // the current row must be read before this is called.
    QStringList listKeys(db::Query& q, const ListCase& c) {
        QStringList keys;
        for (q.first(); !q.eof(); q.next())
            keys << keyText(q.fieldByName(QString::fromUtf8(c.keyField)).value());
        return sorted(keys);
    }

    // Reads the keys with a select on the connection, past the list and its cache, so that it can
    // serve as the reference for what the list shows.
    QStringList tableKeys(const ListCase& c) {
        QStringList keys;
        for (const QVariantList& r : conn->select(QString::fromUtf8(c.keysSql)))
            keys << keyText(r.value(0));
        return sorted(keys);
    }

    // The list as the editor shows it, and the user's change made on it (without its write).
    void makeChange(Editor& e, const ListCase& c) {
        db::Query& q = list(e, c);
        // A KeepPending list still holds the change refused in the previous attempt. It is dropped
        // before the list is read again, so that each attempt starts from the table's rows and one
        // single change.
        q.cancelUpdates();
        e.reabreQuery(QString::fromUtf8(c.query));
        runner.steps.clear();
        // sweep() counts the messages of one attempt, so those of the previous one must go.
        messages.clear();
        switch (c.op) {
        case Op::Insert:
            q.append();
            break;
        case Op::Change:
            // The row is put in edit only if it was found.
            if (locateKey(q, c))
                q.edit();
            break;
        case Op::Delete:
        case Op::Press:
            // Nothing is changed yet for these two: the removal or the click is the write itself.
            // A button that adds through a search has a null key and needs no row.
            if (!c.key.isNull())
                locateKey(q, c);
            break;
        }
        // The map is empty in the Delete and Press cases, so this sets nothing there.
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            q.fieldByName(it.key()).setValue(it.value());
    }

    // What the list's page does to store the change.
    void write(Editor& e, const ListCase& c) {
        db::Query& q = list(e, c);
        switch (c.op) {
        case Op::Insert:
        case Op::Change:
            // The data set is called directly here, with no page handler around it, so the guard
            // takes that place: a refusal has to end as a message that sweep() can count, not as
            // an exception leaving the test. A pressed button goes through the page's own handler
            // instead.
            ui::guard([&] { q.post(); });
            break;
        case Op::Delete:
            ui::guard([&] { q.remove(); });
            break;
        case Op::Press:
            c.press(*this, e);
            break;
        }
    }

    // Looks at the current row only. With no typed values it is true without reading anything.
    bool rowHoldsTypedValues(db::Query& q, const ListCase& c) {
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            if (!sameValue(q.fieldByName(it.key()).value(), it.value()))
                return false;
        return true;
    }

    // After a failed write: what the list shows of the refused change.
    void expectRefusalHandled(Editor& e, const ListCase& c) {
        db::Query& q = list(e, c);
        // This comes before the look at c.refusal because a fault in a statement that runs ahead
        // of the post leaves either kind of list the same way, with the row still open and the
        // user's values in it.
        if (editingRow(q)) {
            // The row's own checks failed before it was posted: it is still being edited.
            EXPECT_TRUE(rowHoldsTypedValues(q, c));
            return;
        }
        if (c.refusal == Refusal::KeepPending) {
            EXPECT_TRUE(q.updatesPending()) << "the refused change waits for the editor's save";
            // After a refused delete there is no typed row to compare, so the pending update alone
            // is checked.
            if (c.op != Op::Delete) {
                EXPECT_TRUE(rowHoldsTypedValues(q, c));
            }
            return;
        }
        // The keys below cannot reveal a refused change of a value: if TARA was to become 3.1, the
        // same rows are listed either way. This check covers that case, and the keys cover rows
        // added or removed.
        EXPECT_FALSE(q.updatesPending()) << "a refused change must not linger in the list";
        EXPECT_EQ(listKeys(q, c), tableKeys(c)) << "the list shows what the table holds";
    }

    // Expects the list's tables to stay untouched through every fault and to differ once the write
    // has succeeded.
    testdb::SweepFigures sweep(Editor& e, const ListCase& c) {
        // Taken anew for each case, because the cases before it have already stored their changes.
        const QString before = testdb::dump(*conn, c.tables);
        const testdb::SweepFigures figures = testdb::sweepFaults(
            *conn, [&] { write(e, c); },
            [&](quint64 k) {
                SCOPED_TRACE(QStringLiteral("fault at statement %1").arg(k).toStdString());
                EXPECT_EQ(testdb::dump(*conn, c.tables).toStdString(), before.toStdString());
                EXPECT_TRUE(e.isVisible());
                EXPECT_FALSE(conn->inTransaction());
                // A remove button asks for confirmation first, so a failed removal shows two
                // messages, the question and the error. Only the second counts, and there must be
                // exactly one.
                const int errors = int(std::count_if(messages.shown.begin(), messages.shown.end(),
                                                     [](const ui::MessageRequest& m) {
                                                         return m.kind != ui::MsgKind::Confirmation;
                                                     }));
                EXPECT_EQ(errors, 1) << messages.texts().join(" | ").toStdString();
                expectRefusalHandled(e, c);
            },
            [&] { makeChange(e, c); });
        // A write that ran no statement would never meet a fault, and all the checks above would
        // pass without having run.
        EXPECT_GE(figures.faults, 1u);
        // makeChange() empties the messages before an attempt, so these belong to the last one,
        // which succeeded. A question is still allowed, an error is not.
        for (const ui::MessageRequest& m : messages.shown) {
            EXPECT_EQ(m.kind, ui::MsgKind::Confirmation) << m.text.toStdString();
        }
        db::Query& q = list(e, c);
        EXPECT_FALSE(editingRow(q));
        // Holds for KeepPending lists too: they keep a change only when it was refused, and
        // otherwise store it at once.
        EXPECT_FALSE(q.updatesPending());
        // For this to hold, a case must type something other than what the row already has,
        // counting what earlier cases stored.
        EXPECT_NE(testdb::dump(*conn, c.tables).toStdString(), before.toStdString())
            << "the write went through";
        if (c.refusal == Refusal::ReadAgain) {
            EXPECT_EQ(listKeys(q, c), tableKeys(c));
        }
        return figures;
    }
};

namespace {

const QStringList kTfsa = {"KORVA_PEC.PARAMETROS_TFSA"};
const QStringList kFundesa = {"KORVA_PEC.PARAMETROS_FUNDESA"};
const QStringList kFundeinfra = {"KORVA_PEC.PARAMETROS_FUNDEINFRA"};
const QStringList kUsuarios = {"KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM"};
const QStringList kTara = {"KORVA_PEC.TARA_GRUPO_ESPECIE"};
const QStringList kSumario = {"KORVA_PEC.PARAMETROS_SUMARIO"};
const QStringList kProduto = {"KORVA_VEN.PRODUTO"};
const QStringList kFuncionario = {"KORVA_RH.FUNCIONARIO"};
const QStringList kEstado = {"KORVA_MAT.ESTADO"};
const QStringList kLinha = {"KORVA_PCP.LINHA_PRODUCAO"};

// The key queries must select the same rows as their lists do. Those filtered by company use 1,
// the number the tests pass to alter().
const char* const kTfsaKeys =
    "SELECT ID_PARAMETROS_TFSA FROM KORVA_PEC.PARAMETROS_TFSA WHERE CODIGO_EMPRESA = 1";
const char* const kFundesaKeys =
    "SELECT ID_PARAMETROS_FUNDESA FROM KORVA_PEC.PARAMETROS_FUNDESA WHERE CODIGO_EMPRESA = 1";
// Both exemption lists live in one table, and the column that is filled in tells which list a row
// belongs to. Without the last condition the other list's rows would be counted here.
const char* const kCategoriaKeys =
    "SELECT ID_PARAMETROS_FUNDEINFRA FROM KORVA_PEC.PARAMETROS_FUNDEINFRA WHERE CODIGO_EMPRESA = "
    "1 AND CATEGORIA_ENTRADA_ISENTA IS NOT NULL";
const char* const kFornecedorKeys =
    "SELECT ID_PARAMETROS_FUNDEINFRA FROM KORVA_PEC.PARAMETROS_FUNDEINFRA WHERE CODIGO_EMPRESA = "
    "1 AND CODIGO_FORNECEDOR_ISENTO IS NOT NULL";
const char* const kUsuarioKeys =
    "SELECT ID_PARAM_PERMITE_ALT_PESAGEM FROM "
    "KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM WHERE CODIGO_EMPRESA = 1";
const char* const kTaraKeys =
    "SELECT ID_TARA_GRUPO_ESPECIE FROM KORVA_PEC.TARA_GRUPO_ESPECIE WHERE CODIGO_EMPRESA = 1";
const char* const kSumarioKeys =
    "SELECT ID_PARAMETROS_SUMARIO FROM KORVA_PEC.PARAMETROS_SUMARIO WHERE CODIGO_EMPRESA = 1";
// No company here: a product belongs to the list by a flag on its own row.
const char* const kProdutoKeys =
    "SELECT SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO WHERE PRODUTO_CUPIM = 1";
// A user whose permission is null counts as 0 and is not listed.
const char* const kFreteKeys = "SELECT USERNAME FROM KORVA_RH.FUNCIONARIO WHERE "
                               "NVL(PERMITE_VALOR_ADICIONAL_FRETE, 0) = 1";

// If a column is given twice, the later value replaces the earlier one.
QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> list) {
    QVariantMap map;
    for (const auto& [k, v] : list)
        map.insert(QString::fromUtf8(k), v);
    return map;
}

// A button of a list's page that opens a search: the row chosen there, then the click.
std::function<void(ListFaults&, Editor&)> searchAndClick(QVariant chosen, const char* button) {
    // Captured by value, because the function is stored in its ListCase and runs long after
    // searchAndClick() has returned. The choice is made before the click, since the search opens
    // while the click is still running.
    return [chosen, button](ListFaults& f, Editor& e) {
        f.chooseInSearchFor(chosen);
        f.clickButton(e, button);
    };
}

// A remove button that asks first: "Yes", then the click.
std::function<void(ListFaults&, Editor&)> confirmAndClick(const char* button) {
    // The pointer is kept, not the text, so button must outlive the case; the string literals
    // passed in cases() do.
    return [button](ListFaults& f, Editor& e) {
        f.answerYes();
        f.clickButton(e, button);
    };
}

// The cases run in order on one editor: a case may rely on the one before (Fundesa's new row
// takes the species group the delete before it freed).
std::vector<ListCase> cases() {
    const QVariant none;
    // Every successful write stays, so a row has to be changed before the case that deletes it, as
    // with row 1 of Q_Fundeinfra_Categoria. The KeepPending cases also run without the others in
    // the second test, so they must not rely on any case above them.
    return {
        {"TfsaNewRow", "Q_TFSA", Op::Insert, none,
         values({{"ID_ESPECIE_GADO", 3}, {"ALIQUOTA", 1.5}}), Refusal::ReadAgain, kTfsa,
         "ID_PARAMETROS_TFSA", kTfsaKeys},
        {"TfsaChangedRow", "Q_TFSA", Op::Change, 2, values({{"ALIQUOTA", 4.5}}), Refusal::ReadAgain,
         kTfsa, "ID_PARAMETROS_TFSA", kTfsaKeys},
        {"TfsaDeletedRow",
         "Q_TFSA",
         Op::Delete,
         1,
         {},
         Refusal::ReadAgain,
         kTfsa,
         "ID_PARAMETROS_TFSA",
         kTfsaKeys},

        {"FundesaChangedRow", "Q_Fundesa", Op::Change, 1, values({{"VALOR_INDICE", 0.2}}),
         Refusal::ReadAgain, kFundesa, "ID_PARAMETROS_FUNDESA", kFundesaKeys},
        {"FundesaDeletedRow",
         "Q_Fundesa",
         Op::Delete,
         3,
         {},
         Refusal::ReadAgain,
         kFundesa,
         "ID_PARAMETROS_FUNDESA",
         kFundesaKeys},
        {"FundesaNewRow", "Q_Fundesa", Op::Insert, none,
         values({{"ID_GRUPO_ESPECIE", 3}, {"VALOR_INDICE", 0.07}}), Refusal::ReadAgain, kFundesa,
         "ID_PARAMETROS_FUNDESA", kFundesaKeys},

        {"FundeinfraCategoryNewRow", "Q_Fundeinfra_Categoria", Op::Insert, none,
         values({{"CATEGORIA_ENTRADA_ISENTA", 11}}), Refusal::ReadAgain, kFundeinfra,
         "ID_PARAMETROS_FUNDEINFRA", kCategoriaKeys},
        {"FundeinfraCategoryChangedRow", "Q_Fundeinfra_Categoria", Op::Change, 1,
         values({{"CATEGORIA_ENTRADA_ISENTA", 4}}), Refusal::ReadAgain, kFundeinfra,
         "ID_PARAMETROS_FUNDEINFRA", kCategoriaKeys},
        {"FundeinfraCategoryDeletedRow",
         "Q_Fundeinfra_Categoria",
         Op::Delete,
         1,
         {},
         Refusal::ReadAgain,
         kFundeinfra,
         "ID_PARAMETROS_FUNDEINFRA",
         kCategoriaKeys},
        {"FundeinfraSupplierNewRow", "Q_Fundeinfra_Fornecedor", Op::Insert, none,
         values({{"CODIGO_FORNECEDOR_ISENTO", 3}}), Refusal::ReadAgain, kFundeinfra,
         "ID_PARAMETROS_FUNDEINFRA", kFornecedorKeys},
        {"FundeinfraSupplierDeletedRow",
         "Q_Fundeinfra_Fornecedor",
         Op::Delete,
         2,
         {},
         Refusal::ReadAgain,
         kFundeinfra,
         "ID_PARAMETROS_FUNDEINFRA",
         kFornecedorKeys},

        {"TareNewRow", "qryTaraGrupoEspecie", Op::Insert, none,
         values({{"ID_GRUPO_ESPECIE", 3}, {"TARA", 1.9}}), Refusal::ReadAgain, kTara,
         "ID_TARA_GRUPO_ESPECIE", kTaraKeys},
        {"TareChangedRow", "qryTaraGrupoEspecie", Op::Change, 1, values({{"TARA", 3.1}}),
         Refusal::ReadAgain, kTara, "ID_TARA_GRUPO_ESPECIE", kTaraKeys},
        {"TareDeletedRow",
         "qryTaraGrupoEspecie",
         Op::Delete,
         2,
         {},
         Refusal::ReadAgain,
         kTara,
         "ID_TARA_GRUPO_ESPECIE",
         kTaraKeys},

        {"AuthorisedUserNewRow", "qryUsuario", Op::Insert, none, values({{"USUARIO", "MRIBEIRO"}}),
         Refusal::ReadAgain, kUsuarios, "ID_PARAM_PERMITE_ALT_PESAGEM", kUsuarioKeys},
        {"AuthorisedUserDeletedRow",
         "qryUsuario",
         Op::Delete,
         1,
         {},
         Refusal::ReadAgain,
         kUsuarios,
         "ID_PARAM_PERMITE_ALT_PESAGEM",
         kUsuarioKeys},

        {"HumpProductSpecies", "Q_Produto", Op::Change, 4, values({{"ID_ESPECIE_GADO_CUPIM", 2}}),
         Refusal::ReadAgain, kProduto, "SEQUENCIAL_PRODUTO", kProdutoKeys},
        {"HumpProductAdded",
         "Q_Produto",
         Op::Press,
         none,
         {},
         Refusal::ReadAgain,
         kProduto,
         "SEQUENCIAL_PRODUTO",
         kProdutoKeys,
         searchAndClick(2003, "btnIncluirProduto")},
        {"HumpProductRemoved",
         "Q_Produto",
         Op::Press,
         3,
         {},
         Refusal::ReadAgain,
         kProduto,
         "SEQUENCIAL_PRODUTO",
         kProdutoKeys,
         confirmAndClick("btnExcluiProduto")},

        {"SummaryReasonNewRow", "Q_ParametrosSumario", Op::Insert, none,
         values({{"MOTIVO_SUMARIO_TAG", "PH"},
                 {"MOTIVO_SUMARIO_DESCRICAO", "pH fora da faixa"},
                 {"MOTIVO_SIGLA_BREVANTA", "PH"}}),
         Refusal::ReadAgain, kSumario, "ID_PARAMETROS_SUMARIO", kSumarioKeys},
        {"SummaryReasonChangedRow", "Q_ParametrosSumario", Op::Change, 1,
         values({{"MOTIVO_SUMARIO_DESCRICAO", "Idade fora do protocolo"}}), Refusal::ReadAgain,
         kSumario, "ID_PARAMETROS_SUMARIO", kSumarioKeys},
        {"SummaryReasonDeletedRow",
         "Q_ParametrosSumario",
         Op::Delete,
         2,
         {},
         Refusal::ReadAgain,
         kSumario,
         "ID_PARAMETROS_SUMARIO",
         kSumarioKeys},

        {"FreightPermissionGranted",
         "Q_UsuarioValorAdicionalFrete",
         Op::Press,
         none,
         {},
         Refusal::ReadAgain,
         kFuncionario,
         "USERNAME",
         kFreteKeys,
         searchAndClick("MRIBEIRO", "BtnIncluirUsuarioValorAdicionalFrete")},
        {"FreightPermissionWithdrawn",
         "Q_UsuarioValorAdicionalFrete",
         Op::Press,
         "KORVA",
         {},
         Refusal::ReadAgain,
         kFuncionario,
         "USERNAME",
         kFreteKeys,
         confirmAndClick("BtnExcluirUsuarioValorAdicionalFrete")},

        {"GtaState", "Q_Imprime_GTA", Op::Change, "SP", values({{"IMPRIME_GTA_NOTA", 1}}),
         Refusal::KeepPending, kEstado, "UF", nullptr},
        {"OtherOperationsChangedRow",
         "Q_Paramentros_Natureza_Operacao",
         Op::Change,
         1,
         values({{"GERA_FINANCEIRO", 0}}),
         Refusal::KeepPending,
         {"KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO"},
         "ID_PARAMETROS_NAT_OPERACAO",
         nullptr},
        {"ProductionLine", "Q_LinhaProducao", Op::Change, 2,
         values({{"PESAGEM_ITEM_RECEBIMENTO", 1}}), Refusal::KeepPending, kLinha,
         "ID_LINHA_PRODUCAO", nullptr},
    };
}

} // namespace

TEST_F(ListFaults, EachWriteOfAListIsAllOrNothing) {
    alter(1, [&](Editor& e) {
        QApplication::setActiveWindow(&e);
        for (const ListCase& c : cases()) {
            SCOPED_TRACE(c.name);
            const testdb::SweepFigures figures = sweep(e, c);
            std::printf("[ figures  ] list %s: %llu statements, %llu faults\n", c.name,
                        static_cast<unsigned long long>(figures.statements),
                        static_cast<unsigned long long>(figures.faults));
        }
        // Given before the click, so that a question raised on leaving is answered with "No" and
        // the editor's own save does not run.
        messages.answer(ui::mrNo);
        e.B_Sair->click();
    });
}

// A change the database refused stays in the list's cache and is written by the editor's save.
TEST_F(ListFaults, ARefusedChangeKeptByItsListIsWrittenByTheEditorsSave) {
    for (const ListCase& c : cases()) {
        if (c.refusal != Refusal::KeepPending)
            continue;
        SCOPED_TRACE(c.name);
        const QString before = testdb::dump(*conn, c.tables);
        // Each case gets an editor of its own, because a successful save closes it.
        alter(1, [&](Editor& e) {
            QApplication::setActiveWindow(&e);
            // The change refused at its own UPDATE (the statements before it are the row's
            // checks, which leave the row in edit).
            bool refusedAtWrite = false;
            // Moves the fault one statement further each time until it hits the UPDATE. If a write
            // ran two SELECTs and then its UPDATE, k = 1 and k = 2 would leave the row in edit and
            // k = 3 would end the loop. The 20 only bounds the search.
            for (quint64 k = 1; k <= 20 && !refusedAtWrite; ++k) {
                makeChange(e, c);
                // Created after makeChange(), so that the statements that read the list again are
                // not counted, and gone at the end of each pass, so that neither the next
                // preparation nor the save below meets a fault.
                db::FaultInjection fault(*conn, k);
                write(e, c);
                // A fault that did not fire means k has passed the last statement and the write
                // went through. The assertion leaves only this lambda; the comparison after
                // alter() still runs.
                ASSERT_TRUE(fault.fired()) << "no UPDATE among the write's statements";
                refusedAtWrite = fault.texts().last().trimmed().startsWith(QLatin1String("UPDATE"),
                                                                           Qt::CaseInsensitive);
            }
            ASSERT_TRUE(refusedAtWrite);
            // Pending means the row was posted to the cache and only its write was refused, which
            // is the state the save has to start from.
            ASSERT_TRUE(list(e, c).updatesPending());
            EXPECT_EQ(testdb::dump(*conn, c.tables).toStdString(), before.toStdString());
            // The refusal's own message is still there and would fail the check that the save
            // shows none.
            messages.clear();
            e.B_Grava->click();
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
            EXPECT_FALSE(e.isVisible());
        });
        EXPECT_NE(testdb::dump(*conn, c.tables).toStdString(), before.toStdString())
            << "the save wrote the kept change";
    }
}
