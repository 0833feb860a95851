// An ICMS item's fiscal benefits: the checks before a benefit is posted and the duplicate rule
// (run on a row of the benefit list), the list and the benefit editor opened from the item
// editor's tab, and the host's substitution fields read through its table function.
#include "framework/SpeedButton.h"
#include "framework/search/SearchDialog.h"
#include "icms/beneficio/BeneficioFiscalSql.h"
#include "icms/beneficio/BeneficioFiscalTab.h"
#include "icms/beneficio/BeneficioValidacao.h"
#include "icms/beneficio/GrupoIcmsItemBeneficioFiscal.h"
#include "icms/beneficio/ObservacoesAnteriores.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "tests/icms/IcmsFixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace icms::beneficio;

// Decodes the literal's UTF-8 bytes, so the accented messages below compare equal to the ones the
// program shows; read as Latin-1, each accent would become two characters and no comparison would
// match.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Takes the place of the editor window while the checks run: validaBeneficio gets it as its
// Janela, so the checks can be run on a bare query row without building a form.
class JanelaDeTeste : public Janela {
public:
    // Only the last control asked for is kept. It stays null when no check moves the focus, which
    // is what the passing cases compare with.
    void foca(const QString& control) override { focused = control; }
    QString textoTipo() const override { return texto; }
    QString focused;
    // The kind's wording as the window would give it; the expected duplicate message quotes it
    // between "do" and "cadastrado".
    QString texto = QStringLiteral("Crédito Presumido");
};

// A "CP" benefit that passes every check.
const QVariantMap kCreditoValido = {
    {"BENEFICIO_FISCAL", "CP"},
    {"CODIGO_EMPRESA", 2},
    {"UF", "MT"},
    {"RAZAO_SOCIAL", "Empresa 2"},
    {"ALIQUOTA_CREDITO_PRESUMIDO", 9},
    {"ALIQUOTA_RETENCAO", 0},
    {"GERAR_TITULO_PAGAR_RETENCAO", 0},
    {"DECRETO", "Decreto 1/2020"},
    {"ALIQUOTA_CUSTO_ICMS", 3},
    {"CODIGO_AJUSTE", "MT20000001"},
    {"CODIGO_AJUSTE_APURACAO", "MT020001"},
    {"ID_HISTORICO_ICMS", 1},
    {"OBSERVACAO", "Crédito [VL_CREDITO]"},
    {"POSSUI_RESOLUCAO_SEFAZ_33", 0},
};

} // namespace

// Adds two stored benefits to the fixture's data and offers two ways in: storeBenefit writes a row
// straight to the table, and check runs the validation on a row that is never posted. The editor
// tests further down derive from it and start from the same two rows.
class BeneficioFiscal : public IcmsDb {
protected:
    void SetUp() override {
        // Must come first: the inserts below need the open connection and item 3, which the base
        // class sets up.
        IcmsDb::SetUp();
        // Item 3 (group 20) carries a presumed credit of company 1 in GO and one "ID".
        storeBenefit(1, 3, "CP", 1, "GO");
        // Company and state are null here, so this row can only be matched by its kind.
        storeBenefit(2, 3, "ID", QVariant(), QVariant());
    }

    // Inserts a benefit directly, with no check and no duplicate rule applied, so a test can set
    // up whatever state it needs. The id also goes into the observation ("Obs 7" for id 7), which
    // lets a test tell which row a text came from. A null company or state is stored as NULL.
    void storeBenefit(int id, int item, const char* kind, const QVariant& company,
                      const QVariant& uf) {
        exec("INSERT INTO KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL (ID_GRUPO_ICMS_BENEFICIO_FISCAL, "
             "SEQUENCIAL_ITEM_GRUPO_ICMS, BENEFICIO_FISCAL, CODIGO_EMPRESA, UF, "
             "ALIQUOTA_CREDITO_PRESUMIDO, ALIQUOTA_RETENCAO, DECRETO, ALIQUOTA_CUSTO_ICMS, "
             "OBSERVACAO, GERAR_TITULO_PAGAR_RETENCAO, POSSUI_RESOLUCAO_SEFAZ_33) VALUES (:i, :it, "
             ":k, :c, :u, 9, 0, 'D', 0, :o, 0, 0)",
             {{"i", id},
              {"it", item},
              {"k", QString::fromLatin1(kind)},
              {"c", company},
              {"u", uf},
              {"o", QStringLiteral("Obs %1").arg(id)}});
    }

    // A new row of the benefit list of item 3, filled with `values`; the checks run on it.
    // Returns the message shown ("" when the row passed), the focused control and the row.
    struct Outcome {
        // The text of the last message box, since that is the one that goes with the refusal.
        QString message;
        QString focused;
        bool passed = false;
    };
    // Builds an unposted row and validates it, so the table keeps its two stored benefits from one
    // call to the next. utilizaCreditoPresumido is the group's setting that decides whether the
    // retention fields are looked at; it is off unless a test passes 1.
    Outcome check(const QVariantMap& values, int utilizaCreditoPresumido = 0) {
        // A new query for each call drops the row left in insertion by the previous one. It is a
        // member and not a local so that a test can read, after the call, what the checks wrote
        // into the row.
        list = std::make_unique<db::Query>();
        list->setSql(sql::lista());
        list->paramByName("sequencial_item_grupo_icms").setAsFloat(3);
        list->open();
        list->append();
        // A key that no stored benefit has. With 1 or 2 the duplicate rule would take the row for
        // the stored one itself and let it pass.
        list->fieldByName("ID_GRUPO_ICMS_BENEFICIO_FISCAL").setValue(99);
        list->fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").setValue(3);
        // Runs after the keys are set, so `values` may also override them. The names must be
        // columns of the list query, display columns such as RAZAO_SOCIAL included.
        for (auto it = values.begin(); it != values.end(); ++it)
            list->fieldByName(it.key()).setValue(it.value());
        // Without this a row that passes would report the message of the case before it.
        messages.clear();
        JanelaDeTeste janela;
        Outcome o;
        // A refusal leaves validaBeneficio as an Abort, so `passed` is reached only on a normal
        // return. Any other exception is not caught here and fails the test.
        try {
            validaBeneficio(*list, Contexto{3, "Venda de produção", utilizaCreditoPresumido},
                            janela);
            o.passed = true;
        } catch (const Abort&) {
        }
        o.message = messages.shown.isEmpty() ? QString() : messages.last().text;
        o.focused = janela.focused;
        return o;
    }
    std::unique_ptr<db::Query> list;
};

// Checks the duplicate rule alone, against the two rows of SetUp. For "CP" the item, company and
// state must all match: company 1 with "GO" hits row 1, while company 2 or "MT" does not. For "ID"
// the item is enough, so even "MT" with company 5 hits row 2.
TEST_F(BeneficioFiscal, DuplicatesArePerKindAndForThePresumedCreditPerCompanyAndState) {
    const struct {
        const char* kind;
        QVariant uf;
        QVariant company;
        // The key of the row being checked, which is left out of the search. 0 stands for a row
        // not stored yet and excludes nothing: "CP" for company 1 in "GO" is a duplicate with 0,
        // but not with 1, the stored row's own key.
        int ownKey;
        int item;
        bool duplicate;
    } cases[] = {
        {"CP", "GO", 1, 0, 3, true},                // same item, company and state
        {"CP", "GO", 1, 1, 3, false},               // the stored row itself
        {"CP", "GO", 2, 0, 3, false},               // another company
        {"CP", "MT", 1, 0, 3, false},               // another state
        {"CP", "GO", 1, 0, 4, false},               // another item
        {"ID", QVariant(), QVariant(), 0, 3, true}, // any other kind: once per item
        {"ID", "MT", 5, 0, 3, true},                // whatever the company
        {"ID", QVariant(), QVariant(), 2, 3, false},
        {"RB", QVariant(), QVariant(), 0, 3, false},
    };
    // The streamed text identifies the failing case; a null company is printed as 0.
    for (const auto& c : cases)
        EXPECT_EQ(Fn_VerificaBeneficioFiscal(QString::fromLatin1(c.kind), c.uf.toString(),
                                             c.company, c.ownKey, c.item),
                  c.duplicate)
            << c.kind << " " << c.uf.toString().toStdString() << " " << c.company.toInt() << " key "
            << c.ownKey << " item " << c.item;
}

// Each case spoils a row that otherwise passes, so the message and the focus can only come from
// the check on the changed columns. The limits are tried just outside the range or at its edge: a
// credit rate of 0 and one of 100.01 are refused, as are cost rates of -1 and 101.
TEST_F(BeneficioFiscal, TheChecksBeforeThePostRefuseInTheirOrder) {
    // The names in the text are those the test supplies: the group from the Contexto, the kind
    // from textoTipo, the company and the state from the row's RAZAO_SOCIAL and UF.
    const QString duplicateCp =
        u8("Atenção! Para o Grupo Icms \"Venda de produção\", já existe Benefício Fiscal do "
           "\"Crédito Presumido\" cadastado para Empresa \"Frigorífico\" e UF \"GO\".");
    // An empty message means that the row must pass, and a null focus that no control may be asked
    // for.
    const struct {
        QVariantMap change;
        QString message;
        const char* focus;
    } cases[] = {
        {{{"BENEFICIO_FISCAL", " "}},
         u8("O campo Benefício Fiscal deve ser informado!"),
         "DBLookupComboBox1"},
        {{{"CODIGO_EMPRESA", QVariant()}},
         u8("O campo Empresa deve ser informado!"),
         "Edit_CodigoEmpresa"},
        {{{"ALIQUOTA_CREDITO_PRESUMIDO", 0}},
         u8("O valor do campo Alíquota deve ser maior que 0(zero)!"),
         "DBEditAliquota"},
        {{{"ALIQUOTA_CREDITO_PRESUMIDO", QVariant()}},
         u8("O valor do campo Alíquota deve ser maior que 0(zero)!"),
         "DBEditAliquota"},
        {{{"ALIQUOTA_CREDITO_PRESUMIDO", 100.01}},
         u8("O valor do campo Alíquota não por ser maior que 100%!"),
         "DBEditAliquota"},
        {{{"DECRETO", QVariant()}}, u8("O campo Decreto deve ser informado!"), "DBEditDecreto"},
        {{{"ALIQUOTA_CUSTO_ICMS", -1}},
         u8("O valor do campo Alíquota Custo ICMS deve ser maior que 0 (zero)!"),
         "DBEditAliquotaCusto"},
        {{{"ALIQUOTA_CUSTO_ICMS", 101}},
         u8("O valor do campo Alíquota Custo ICMS não por ser maior que 100%!"),
         "DBEditAliquotaCusto"},
        {{{"CODIGO_AJUSTE", QVariant()}},
         u8("O campo Código Ajuste Doc. Fiscal da Apuração e EFD deve ser informado!"),
         "DBEditCodigoAjuste"},
        {{{"CODIGO_AJUSTE_APURACAO", QVariant()}},
         u8("O campo Código Ajuste Apuração ICMS da Apuração e EFD deve ser informado!"),
         "DBEditCodigoAjusteApuracao"},
        {{{"ID_HISTORICO_ICMS", QVariant()}},
         u8("O campo Histórico da Apuração e EFD deve ser informado!"),
         "DBEdit2"},
        {{{"OBSERVACAO", QVariant()}},
         u8("O campo Observação da Apuração e EFD deve ser informado!"),
         "DBMemoObservacao"},
        {{{"BENEFICIO_FISCAL", "XX"}}, u8("Benefício Fiscal não cadastrado."), "DBLookupComboBox1"},
        {{{"ID_HISTORICO_ICMS", 999}}, u8("Histórico não cadastrado."), "DBEdit2"},
        {{{"CODIGO_EMPRESA", 1}, {"UF", "GO"}, {"RAZAO_SOCIAL", u8("Frigorífico")}},
         duplicateCp,
         "DBEdit2"},
        // A retention rate stands in for the presumed-credit rate.
        {{{"ALIQUOTA_CREDITO_PRESUMIDO", 0}, {"ALIQUOTA_RETENCAO", 2}}, QString(), nullptr},
        // Any other kind: only an "ID" with the resolution needs the observation.
        {{{"BENEFICIO_FISCAL", "RB"}, {"DECRETO", QVariant()}, {"OBSERVACAO", QVariant()}},
         QString(),
         nullptr},
        {{{"BENEFICIO_FISCAL", "ID"}, {"POSSUI_RESOLUCAO_SEFAZ_33", 1}, {"OBSERVACAO", QVariant()}},
         u8("O campo Observação da Apuração e EFD deve ser informado!"),
         "DBMemoObservacao"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so one case's change does not leak into the next.
        QVariantMap row = kCreditoValido;
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            row[it.key()] = it.value();
        // The group's setting is left at 0, which keeps the retention checks out of these cases.
        const Outcome o = check(row);
        SCOPED_TRACE(c.change.keys().join(",").toStdString());
        EXPECT_EQ(o.message, c.message);
        // Ties the two results together: a refusal without a message fails here, and so does a
        // message on a row that was let through.
        EXPECT_EQ(o.passed, c.message.isEmpty());
        EXPECT_EQ(o.focused, c.focus ? QString::fromLatin1(c.focus) : QString());
    }
}

// Null and negative cost rates are treated differently: -1 is refused in the test above, while an
// empty rate passes and the check itself writes 0 into the row.
TEST_F(BeneficioFiscal, AnEmptyCostRateIsStoredAsZeroAndDescriptionsAreFilled) {
    QVariantMap row = kCreditoValido;
    row["ALIQUOTA_CUSTO_ICMS"] = QVariant();
    const Outcome o = check(row);
    ASSERT_TRUE(o.passed) << o.message.toStdString();
    EXPECT_EQ(list->fieldByName("ALIQUOTA_CUSTO_ICMS").value().toDouble(), 0.0);
    // Needed besides the comparison with 0.0, because a null value also converts to 0.0.
    EXPECT_FALSE(list->fieldByName("ALIQUOTA_CUSTO_ICMS").isNull());
    // The row was given only ID_HISTORICO_ICMS = 1, so this text must have been looked up and
    // filled in by the checks.
    EXPECT_EQ(list->fieldByName("HISTORICO_ICMS").asString(),
              u8("Crédito presumido de ICMS - carne bovina"));
    EXPECT_FALSE(list->fieldByName("DESCRICAO_BENEFICIO_FISCAL").asString().isEmpty());
}

// The base row holds a complete retention whose codes all exist. Its first case changes nothing
// and must pass, which shows that each later refusal is caused by the one column it changes.
TEST_F(BeneficioFiscal, TheRetentionIsCheckedWhenTheGroupUsesThePresumedCredit) {
    QVariantMap retention = kCreditoValido;
    retention["GERAR_TITULO_PAGAR_RETENCAO"] = 1;
    retention["ALIQUOTA_RETENCAO"] = 2;
    retention["EMPRESA_LOCAL_RETENCAO"] = 1;
    retention["CODIGO_ESPECIE"] = "DP";
    retention["FORNECEDOR_RETENCAO"] = 1;
    retention["CONTA"] = 2130101;
    const struct {
        // One changed column at most; the cases separate a code that does not exist (company or
        // supplier 77) from one that exists but may not be used (accounts 2130103 and 2130104,
        // cost object 103).
        QVariantMap change;
        QString message;
        const char* focus;
    } cases[] = {
        {{}, QString(), nullptr},
        {{{"ALIQUOTA_RETENCAO", 0}},
         u8("O valor do campo Alíquota Retenção deve ser maior que zero(0)!"),
         "DBEdit17"},
        {{{"EMPRESA_LOCAL_RETENCAO", 77}},
         u8("Empresa Local não cadastrada."),
         "DBEditEmpresaLocal"},
        {{{"CODIGO_ESPECIE", QVariant()}},
         u8("O campo Espécie deve ser informado!"),
         "DBEditEspecie"},
        {{{"FORNECEDOR_RETENCAO", 77}}, u8("Fornecedor não cadastrado."), "DBEditFornecedor"},
        {{{"CONTA", 2130103}}, u8("Conta Desativada!!"), "DBEditConta"},
        {{{"CONTA", 2130104}}, u8("Conta não permitida para Financeiro!!"), "DBEditConta"},
        {{{"OBJETO_CUSTO_RETENCAO", 103}},
         u8("Objeto de Custo não está Ativo!"),
         "DBEditObjetoCusto"},
    };
    for (const auto& c : cases) {
        QVariantMap row = retention;
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            row[it.key()] = it.value();
        SCOPED_TRACE(c.change.keys().join(",").toStdString());
        // The 1 switches on the group's setting, without which none of these refusals would
        // appear.
        const Outcome o = check(row, 1);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.focused, c.focus ? QString::fromLatin1(c.focus) : QString());
    }
    // Without the group's setting the retention is not looked at.
    QVariantMap unknown = retention;
    // The same supplier 77 that is refused above when the setting is 1.
    unknown["FORNECEDOR_RETENCAO"] = 77;
    EXPECT_TRUE(check(unknown, 0).passed);
}

TEST_F(BeneficioFiscal, TheSubstitutionFieldsComeFromTheHostTableFunction) {
    db::Query q;
    // The order is added here because the result is compared with a fixed list, and SQL promises
    // no row order without it.
    q.setSqlText(sql::pesquisaVariaveis("CP") + " ORDER BY 1");
    q.open();
    QStringList fields;
    for (q.first(); !q.eof(); q.next())
        fields << q.field(0).asString();
    EXPECT_EQ(fields, (QStringList{"[ALIQ_CREDITO_PRESUMIDO]", "[NR_DECRETO]", "[VL_CREDITO]"}));
    // A quote in the kind stays inside the literal.
    db::Query quoted;
    // The quote must be doubled when the kind is put into the text. Then the query is valid and
    // looks for a kind that does not exist, giving no rows; otherwise the literal would end after
    // the C and the statement would be malformed.
    quoted.setSqlText(sql::pesquisaVariaveis("C'P"));
    quoted.open();
    EXPECT_TRUE(quoted.isEmpty());
}

// ---- the tab and the benefit editor ----------------------------------------------------------

class BeneficioFiscalEditor : public BeneficioFiscal {
protected:
    // Finds the list by its object name in the item editor, which owns it. This is the live query
    // behind the tab, so its record count shows whether the screen was refreshed after a save or a
    // delete.
    static db::Query& listOf(TF_Grupo_Icms_Item& item) {
        return *item.findChild<db::Query*>("Qr_BeneficioFiscal");
    }
    // Puts the list on the benefit of that kind (engines order the empty company apart).
    static void goToKind(db::Query& list, const char* kind) {
        // Returns as soon as the row is found, which leaves the query positioned on it for the
        // button that follows. When nothing matches, the failure is recorded but the test goes on
        // with the list at its end.
        for (list.first(); !list.eof(); list.next())
            if (list.fieldByName("BENEFICIO_FISCAL").asString() == QLatin1String(kind))
                return;
        ADD_FAILURE() << "no " << kind << " listed";
    }
    static fw::SpeedButton* button(TF_Grupo_Icms_Item& item, const char* name) {
        return item.findChild<fw::SpeedButton*>(QString::fromLatin1(name));
    }
    // Queues a step for the benefit editor the next button opens.
    void nextBenefitEditor(const std::function<void(TF_Grupo_Icms_Item_BeneficioFiscal&)>& step) {
        // Must be called before the click, since the click itself opens the window and returns
        // only once it has closed. The step is captured by value because it runs after this
        // function has returned. A step may capture the test's locals by reference, as they are
        // still alive during the click.
        runner.then([step](QWidget* w) {
            auto* editor = qobject_cast<TF_Grupo_Icms_Item_BeneficioFiscal*>(w);
            ASSERT_NE(editor, nullptr);
            step(*editor);
        });
    }
    // Writes to the row behind the editor and not to the control, so no exit handler runs. The
    // tests use it for plain values, and type() where leaving the field has to look up a code or
    // fill other columns.
    static void set(TF_Grupo_Icms_Item_BeneficioFiscal& e, const char* column, const QVariant& v) {
        e.MainTable->fieldByName(QString::fromLatin1(column)).setValue(v);
    }
    // Reads the row and not the control, which shows that a change on the screen has reached the
    // data to be saved.
    static QVariant get(TF_Grupo_Icms_Item_BeneficioFiscal& e, const char* column) {
        return e.MainTable->fieldByName(QString::fromLatin1(column)).value();
    }
    // Picks the entry whose data is the code or whose text begins with it. If none does, the kind
    // stays as it was and nothing is reported here.
    static void chooseKind(TF_Grupo_Icms_Item_BeneficioFiscal& e, const QString& code) {
        auto* combo = e.DBLookupComboBox1;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i).toString() == code || combo->itemText(i).startsWith(code)) {
                combo->setCurrentIndex(i);
                // setCurrentIndex does not emit this signal, which Qt sends only when the user
                // picks an entry, so it is emitted by hand to imitate that.
                emit combo->activated(i);
                return;
            }
    }
};

// Checks how the window follows the kind. It opens as "CP" with the company panel and a height of
// 638; after changing to "ID" the company and title panels are gone, the resolution panel appears
// and the height drops to 400.
TEST_F(BeneficioFiscalEditor, TheTabListsTheItemsBenefitsAndANewOneIsAPresumedCreditWindow) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
        db::Query& list = listOf(item);
        EXPECT_EQ(list.recordCount(), 2);
        goToKind(list, "CP");
        EXPECT_EQ(list.fieldByName("FORMULA").asString(),
                  "[VL_BC_ICMS] * [ALIQ_CREDITO_PRESUMIDO] / 100");
        EXPECT_TRUE(button(item, "Spb_AtualizaBeneficioFiscal")->isEnabled());
        item.PageControl1->setCurrentWidget(item.tsBeneficioFiscal);

        int heightNew = 0, heightId = 0;
        // Each starts at the opposite of what is expected, and the heights at 0, so the test fails
        // if the editor never opens and the step is not run.
        bool companyShown = false, resolutionShown = true, resolutionShownAfter = false;
        nextBenefitEditor([&](TF_Grupo_Icms_Item_BeneficioFiscal& e) {
            EXPECT_EQ(e.windowTitle(), u8("Detalhes Benefício Fiscal"));
            EXPECT_EQ(get(e, "BENEFICIO_FISCAL").toString(), "CP");
            heightNew = e.height();
            // isVisibleTo asks whether the panel would show whenever the editor does, so the
            // answer does not depend on the state of the window itself.
            companyShown = e.Pnl_Empresa->isVisibleTo(&e);
            resolutionShown = e.Pnl_PossuiResolucao->isVisibleTo(&e);
            chooseKind(e, "ID");
            heightId = e.height();
            resolutionShownAfter = e.Pnl_PossuiResolucao->isVisibleTo(&e);
            EXPECT_FALSE(e.Pnl_Empresa->isVisibleTo(&e));
            EXPECT_FALSE(e.Pnl_GeraTitulo->isVisibleTo(&e));
            EXPECT_TRUE(e.Pnl_ApuracaoEFD->isVisibleTo(&e));
            e.Cancela();
        });
        // Returns after the editor has been cancelled, so the values noted in the step are ready
        // for the comparisons below.
        button(item, "Spb_AdicionarBeneficioFiscal")->click();
        EXPECT_EQ(heightNew, 638);
        EXPECT_TRUE(companyShown);
        EXPECT_FALSE(resolutionShown);
        EXPECT_EQ(heightId, 400);
        EXPECT_TRUE(resolutionShownAfter);
        EXPECT_EQ(listOf(item).recordCount(), 2) << "nothing was saved";
    });
}

// The state is never set in `fill`, yet the refusal names "GO": it follows from typing the
// company. Company 2 has no "CP" on item 3 and is saved; company 1 in "GO" meets the row from
// SetUp and is refused.
TEST_F(BeneficioFiscalEditor, APresumedCreditIsSavedAndASecondOneForTheSameCompanyRefused) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
        const auto fill = [&](TF_Grupo_Icms_Item_BeneficioFiscal& e, int company) {
            // True for company 1 as well: leaving the field shows the duplicate warning but does
            // not hold the focus. Only the save refuses.
            EXPECT_TRUE(type(e.Edit_CodigoEmpresa, QString::number(company)));
            set(e, "ALIQUOTA_CREDITO_PRESUMIDO", 5);
            set(e, "DECRETO", "Decreto 2/2021");
            set(e, "CODIGO_AJUSTE", "GO20000002");
            set(e, "CODIGO_AJUSTE_APURACAO", "GO020002");
            EXPECT_TRUE(type(e.DBEdit2, "1"));
            set(e, "OBSERVACAO", "Obs");
            e.B_Grava->click();
        };
        // Company 2 (state of its own): accepted.
        nextBenefitEditor([&](TF_Grupo_Icms_Item_BeneficioFiscal& e) { fill(e, 2); });
        button(item, "Spb_AdicionarBeneficioFiscal")->click();
        EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL",
                        "SEQUENCIAL_ITEM_GRUPO_ICMS = 3 AND CODIGO_EMPRESA = 2"),
                  1);
        // The two rows of SetUp plus the new one, already reloaded into the list.
        EXPECT_EQ(listOf(item).recordCount(), 3);

        // Company 1 again: the exit warns and the save refuses.
        messages.clear();
        QString refusal;
        nextBenefitEditor([&](TF_Grupo_Icms_Item_BeneficioFiscal& e) {
            fill(e, 1);
            // Read while the editor is still up, right after the save was tried, so that a message
            // shown on closing cannot be mistaken for the refusal.
            refusal = messages.shown.isEmpty() ? QString() : messages.last().text;
        });
        button(item, "Spb_AdicionarBeneficioFiscal")->click();
        EXPECT_TRUE(refusal.startsWith(u8("Atenção! Para o Grupo Icms "))) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(u8(" e UF \"GO\"."))) << refusal.toStdString();
        // One message from leaving the company field and one from the save. It is an ASSERT
        // because first() below must not be called on an empty list.
        ASSERT_GE(messages.shown.size(), 2);
        EXPECT_EQ(messages.shown.first().text, refusal) << "the exit warns with the same text";
        EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL",
                        "SEQUENCIAL_ITEM_GRUPO_ICMS = 3 AND CODIGO_EMPRESA = 1"),
                  1);
    });
}

// Follows two check boxes of one unsaved benefit. Clearing the retention box has to empty every
// column that was filled under it, the looked-up names and internal keys too, or they would be
// saved with a benefit that has no retention.
TEST_F(BeneficioFiscalEditor, UncheckingTheRetentionClearsItAndTheResolutionCopiesTheItemsRate) {
    configure("plano_contas_unificado", 0);
    withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
        nextBenefitEditor([&](TF_Grupo_Icms_Item_BeneficioFiscal& e) {
            e.DBCheckBox1->click();
            EXPECT_TRUE(e.DBEditEmpresaLocal->isEnabled());
            set(e, "ALIQUOTA_RETENCAO", 2);
            EXPECT_TRUE(type(e.DBEditEmpresaLocal, "1"));
            EXPECT_TRUE(type(e.DBEditEspecie, "DP"));
            EXPECT_TRUE(type(e.DBEditFornecedor, "1"));
            // The account's internal code is kept also without the unified chart.
            EXPECT_TRUE(type(e.DBEditConta, "2130101"));
            // The typed code stays in CONTA, while this column holds the account's internal key:
            // 2130101 becomes 13. The species works alike, "DP" becoming 1.
            EXPECT_EQ(get(e, "CONTA_CONTABIL_RETENCAO").toInt(), 13);
            EXPECT_EQ(get(e, "NOME_CONTA_CONTABIL").toString(), "Funrural a Recolher");
            EXPECT_EQ(get(e, "ESPECIE_RETENCAO").toInt(), 1);
            // The second click unchecks the box. The rate goes to 0, whereas the columns in the
            // loop below become null.
            e.DBCheckBox1->click();
            EXPECT_FALSE(e.DBEditEmpresaLocal->isEnabled());
            EXPECT_EQ(get(e, "ALIQUOTA_RETENCAO").toDouble(), 0.0);
            for (const char* c :
                 {"EMPRESA_LOCAL_RETENCAO", "NOME_EMPRESA", "ESPECIE_RETENCAO", "CODIGO_ESPECIE",
                  "NOME_ESPECIE", "FORNECEDOR_RETENCAO", "NOME_FORNECEDOR", "CONTA",
                  "NOME_CONTA_CONTABIL", "OBJETO_CUSTO_RETENCAO", "NOME_OBJ_CUSTO",
                  "CONTA_CONTABIL_RETENCAO"})
                EXPECT_TRUE(get(e, c).isNull()) << c;

            // The resolution box belongs to the "ID" kind; its panel is hidden for a presumed
            // credit.
            chooseKind(e, "ID");
            e.DBCheckBoxResolucao->click();
            EXPECT_EQ(get(e, "ALIQUOTA_BENEFICIO_FISCAL").toDouble(), 17.0);
            EXPECT_DOUBLE_EQ(get(e, "REDUCAO_BENEFICIO_FISCAL").toDouble(), 41.18);
            // Unchecking is not a full undo: the reduction goes from 41.18 to 0, but the rate
            // stays at 17.
            e.DBCheckBoxResolucao->click();
            EXPECT_EQ(get(e, "REDUCAO_BENEFICIO_FISCAL").toDouble(), 0.0);
            EXPECT_EQ(get(e, "ALIQUOTA_BENEFICIO_FISCAL").toDouble(), 17.0);
            e.Cancela();
        });
        button(item, "Spb_AdicionarBeneficioFiscal")->click();
    });
}

TEST_F(BeneficioFiscalEditor, TheSubstitutionFieldGoesInAtTheCaretAndEarlierObservationsReplace) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
        db::Query& list = listOf(item);
        // The update button opens the editor on the list's current row, so the position decides
        // which benefit is edited.
        goToKind(list, "CP");
        nextBenefitEditor([&](TF_Grupo_Icms_Item_BeneficioFiscal& e) {
            EXPECT_FALSE(e.DBLookupComboBox1->isEnabled()) << "the kind is fixed once stored";
            EXPECT_FALSE(e.Edit_CodigoEmpresa->isEnabled());
            e.DBMemoObservacao->setPlainText("Antes  depois");
            QTextCursor cursor = e.DBMemoObservacao->textCursor();
            // Position 6 lies between the two blanks, after the five letters of "Antes" and the
            // first blank. The inserted field therefore gets one blank on each side.
            cursor.setPosition(6);
            e.DBMemoObservacao->setTextCursor(cursor);
            // Queued from inside a running step: the next window to open is the search dialog
            // raised by the click below, nested in the benefit editor.
            runner.then([](QWidget* w) {
                auto* d = qobject_cast<fw::search::SearchDialog*>(w);
                ASSERT_NE(d, nullptr);
                db::Query& rows = *d->Query;
                // The break leaves the query on the wanted row, which is the one that OK takes.
                for (rows.first(); !rows.eof(); rows.next())
                    if (rows.field(0).asString() == "[NR_DECRETO]")
                        break;
                d->B_OK->click();
            });
            e.B_AdicionaVariavelDados->click();
            EXPECT_EQ(get(e, "OBSERVACAO").toString(), "Antes [NR_DECRETO] depois");

            // Another "CP" of another item holds an earlier observation.
            runner.then([](QWidget* w) {
                auto* d = qobject_cast<TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais*>(w);
                ASSERT_NE(d, nullptr);
                // Just the benefit of item 4. Neither the edited "CP" nor the "ID" of item 3 is
                // offered, so returning at once picks "Obs 7".
                ASSERT_EQ(d->Qr_Observacoes->recordCount(), 1);
                d->B_Retornar->click();
            });
            e.B_SubstituirVariavelDados->click();
            EXPECT_EQ(get(e, "OBSERVACAO").toString(), "Obs 7");
            e.Cancela();
        });
        // Comes after the step in the text but runs before it: the step waits for the click below,
        // so the row is already stored when the editor looks for earlier observations.
        storeBenefit(7, 4, "CP", 1, "SP");
        button(item, "Spb_AtualizaBeneficioFiscal")->click();
    });
}

TEST_F(BeneficioFiscalEditor, DeletingABenefitAsksAndTheListFollows) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
        db::Query& list = listOf(item);
        list.first();
        // The answer is queued first, because the question appears during the click.
        messages.answer(ui::mrYes);
        button(item, "Spb_ExcluirBeneficioFiscal")->click();
        // One of the two rows of SetUp is left. Which one goes depends on the engine's order, so
        // only the number is checked.
        EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL"), 1);
        EXPECT_EQ(listOf(item).recordCount(), 1);
    });
}

// Three windows are nested here: group editor, item editor, benefit editor. A benefit row refers
// to its item by key, so an item still being inserted has to be stored before the benefit editor
// can open.
TEST_F(BeneficioFiscalEditor,
       ABenefitOnAnItemBeingInsertedSavesTheItemFirstAndKeepsItInAlteration) {
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        // Only queued at this point; it runs when b_adiciona is clicked at the end of the outer
        // step.
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            type(e.DBEdit4, "mt");
            type(e.DBEdit1, "2");
            type(e.DBEdit2, "6.101");
            type(e.DBEdit3, "000");
            type(e.DBEdit5, "12");
            ASSERT_TRUE(e.emInsercao());
            bool itemStored = false;
            nextBenefitEditor([&](TF_Grupo_Icms_Item_BeneficioFiscal& b) {
                // Counted while the benefit editor is open, which proves that the item was written
                // before it and not together with the benefit. The "mt" typed above is stored as
                // "MT".
                itemStored = count("KORVA_VEN.ITEM_GRUPO_ICMS",
                                   "DESTINO = 'MT' AND SEQUENCIAL_CATEGORIA_PEDIDO = 2") == 1;
                chooseKind(b, "RB");
                set(b, "OBSERVACAO", "Base reduzida");
                b.B_Grava->click();
            });
            button(e, "Spb_AdicionarBeneficioFiscal")->click();
            EXPECT_TRUE(itemStored);
            // The item editor must have changed mode, otherwise saving it later would insert the
            // same item a second time.
            EXPECT_TRUE(e.emAlteracao());
            EXPECT_EQ(listOf(e).recordCount(), 1);
            EXPECT_EQ(listOf(e).fieldByName("BENEFICIO_FISCAL").asString(), "RB");
            e.Cancela();
        });
        g.b_adiciona->click();
    });
    // The benefit outlasts the cancelled item editor, as it was saved by its own window.
    EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL", "BENEFICIO_FISCAL = 'RB'"), 1);
}
