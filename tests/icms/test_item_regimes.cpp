// The special-regime tabs of the item editor: what the destination, the nature of operation,
// the tax situations and the switches of each tab show, lock and clear, and the values the
// tabs derive from the item's rate and reduction.
#include "framework/SpeedButton.h"
#include "icms/item/RegimesEspeciais.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "tests/icms/IcmsFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

using icms::item::RegimesEspeciais;

namespace {

// Asks the tab widget for its visible flag, so a tab counts as shown even when another one is
// current. A page that is not in the widget has index -1, which gives false.
bool tabShown(const TF_Grupo_Icms_Item& e, QWidget* page) {
    return e.PageControl1->isTabVisible(e.PageControl1->indexOf(page));
}

// A field can be locked in two ways, by being disabled or by being read-only. Qt also reports a
// field as disabled when its panel is, so locking a panel shows up here for the fields inside it.
bool editable(const QLineEdit* field) {
    return field->isEnabled() && !field->isReadOnly();
}

} // namespace

class ItemRegimes : public IcmsDb {
protected:
    // The base set-up goes first, since the settings and the update below need its database.
    // Nature 6.101, the one of item 4, is made an outgoing one of type DE; the DIEF rule starts
    // from there and then moves to 5.101, which is not changed here.
    void SetUp() override {
        IcmsDb::SetUp();
        configure("utiliza_icms_st_antecipado", 1);
        configure("utiliza_fundersul", 1);
        exec("UPDATE KORVA_MAT.NATUREZA_OPERACAO SET OPERACAO = 'S', TIPO_NATUREZA = 'DE' WHERE "
             "CODIGO_NATUREZA_OPERACAO = 6.101");
    }
};

// ---- visibility, locks and clearing ----------------------------------------------------------

struct Regra {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, as GoogleTest requires.
    const char* name;
    // Runs on item 4 of group 20 (destination SP, nature 6.101, situation "000", rate 12).
    void (*run)(ItemRegimes& t, TF_Grupo_Icms_Item& e, RegimesEspeciais& r);
};

// The rules in kRegras are lambdas outside the class. These public methods pass the fixture's
// inherited helpers for typing, leaving a control and reading messages on to them.
class RegrasDeExibicao : public ItemRegimes, public ::testing::WithParamInterface<Regra> {
public:
    static bool digita(QLineEdit* edit, const QString& text) { return type(edit, text); }
    static bool sai(QWidget* control) { return leave(control); }
    ui::ScriptedMessages& mensagens() { return messages; }
};

// Gives the live field of the item's current row, so setting a value through it skips the typing
// and leaving of a control that digita goes through.
db::Field& col(TF_Grupo_Icms_Item& e, const char* name) {
    return e.item().fieldByName(QString::fromLatin1(name));
}

// The lambdas capture nothing, which is what lets them be stored as plain function pointers. All
// they work on comes through their three parameters.
const Regra kRegras[] = {
    {"DestinoDEEscondeDifalEZeraAliquotas",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais&) {
         EXPECT_TRUE(tabShown(e, e.tsDifal));
         // Values other than the expected results go in first, 7 for the rates and P for the type.
         // Without them the zeros and the G below could have been there all along.
         for (const char* c : {"ALIQUOTA_INTERNA_DEST_DIFAL", "ALIQ_INT_REDUCAO_DEST_DIFAL",
                               "ALIQUOTA_FUNDO_POBREZA_DIFAL"})
             col(e, c).setValue(7);
         col(e, "TIPO_FUNDO_POBREZA_DIFAL").setValue("P");
         RegrasDeExibicao::digita(e.DBEdit4, "DE");
         EXPECT_FALSE(tabShown(e, e.tsDifal));
         for (const char* c : {"ALIQUOTA_INTERNA_DEST_DIFAL", "ALIQ_INT_REDUCAO_DEST_DIFAL",
                               "ALIQUOTA_FUNDO_POBREZA_DIFAL"})
             EXPECT_EQ(col(e, c).asFloat(), 0) << c;
         EXPECT_EQ(col(e, "TIPO_FUNDO_POBREZA_DIFAL").asString(), "G");
         RegrasDeExibicao::digita(e.DBEdit4, "GO");
         EXPECT_TRUE(tabShown(e, e.tsDifal));
     }},
    {"PorNcmEscondeEApagaAliquotaDoFundo",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         // The tab has to be current. Qt hides the pages that are not, and isVisibleTo would then
         // give false for the rate field whatever the rule did.
         e.PageControl1->setCurrentWidget(e.tsDifal);
         col(e, "ALIQUOTA_FUNDO_POBREZA_DIFAL").setValue(2);
         // The second button stores P, hides the rate and empties it.
         r.rdgAliqFundoPobreza->buttons().at(1)->click();
         EXPECT_EQ(col(e, "TIPO_FUNDO_POBREZA_DIFAL").asString(), "P");
         EXPECT_TRUE(col(e, "ALIQUOTA_FUNDO_POBREZA_DIFAL").isNull());
         EXPECT_FALSE(r.dbeAliquotaFundoPobreza->isVisibleTo(&e));
         // Going back shows the field again but does not bring back the 2 that was cleared: the
         // rate stays Null.
         r.rdgAliqFundoPobreza->buttons().at(0)->click();
         EXPECT_TRUE(r.dbeAliquotaFundoPobreza->isVisibleTo(&e));
         EXPECT_TRUE(col(e, "ALIQUOTA_FUNDO_POBREZA_DIFAL").isNull());
     }},
    {"NaturezaQueNaoEDeSaidaDEEscondeDiefEGuardaAEscolha",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         EXPECT_TRUE(tabShown(e, e.tsDief));
         // The lists offer the empty row and the codes of each kind.
         EXPECT_EQ(r.Q_DiefCom->recordCount(), 2);
         EXPECT_EQ(r.Q_DiefSem->recordCount(), 4);
         // Two different codes, so a mix-up between the two columns would be noticed.
         col(e, "OPERACAO_ST_DIEF").setValue(1);
         col(e, "OPERACAO_ST_DIEF_SEM").setValue(3);
         RegrasDeExibicao::digita(e.DBEdit2, "5.101");
         EXPECT_FALSE(tabShown(e, e.tsDief));
         // Unlike the DIFAL tab, which resets its columns when it is hidden, this one keeps what
         // had been chosen.
         EXPECT_EQ(col(e, "OPERACAO_ST_DIEF").asInteger(), 1);
         EXPECT_EQ(col(e, "OPERACAO_ST_DIEF_SEM").asInteger(), 3);
     }},
    {"GnreApagaOCodigoDaeEDaeOLibera",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         // The item starts with the first document type, for which the DAE code is locked.
         EXPECT_FALSE(r.DBEdit_CODIGO_DAE->isEnabled());
         r.rdgTipoDocumento->buttons().at(1)->click();
         EXPECT_TRUE(r.DBEdit_CODIGO_DAE->isEnabled());
         RegrasDeExibicao::digita(r.DBEdit_CODIGO_DAE, "1244");
         EXPECT_EQ(col(e, "CODIGO_DAE").asString(), "1244");
         // Returning to the first type does more than lock the field: the 1244 just typed is
         // erased.
         r.rdgTipoDocumento->buttons().at(0)->click();
         EXPECT_FALSE(r.DBEdit_CODIGO_DAE->isEnabled());
         EXPECT_TRUE(col(e, "CODIGO_DAE").isNull());
     }},
    {"SemExcecaoSimplesNacionalTudoSoLeitura",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         e.PageControl1->setCurrentWidget(e.tsSimplesNacional);
         // The casts bring the three controls to one common type, which the braced list needs for
         // the loop to compile.
         for (QLineEdit* f : {static_cast<QLineEdit*>(r.edtCSTSimplesNacional),
                              static_cast<QLineEdit*>(r.edtAliquotaSimplesNacional),
                              static_cast<QLineEdit*>(r.edtRetencaoSimplesNacional)})
             EXPECT_FALSE(editable(f)) << f->objectName().toStdString();
         EXPECT_TRUE(r.mmoObservacaoSimplesNacional->isReadOnly());
         EXPECT_FALSE(r.btnCSTSimplesNacional->isEnabled());
         EXPECT_FALSE(r.pnlSubstituicaoSSN->isEnabled());
         // Checking it on the active tab frees the fields and checks the situation typed.
         col(e, "CST_SIMPLES_NACIONAL").setValue("010");
         r.ckbPossuiExcecaoSimplesNacional->click();
         // The situation was set directly in the column, so no typing has looked it up. The
         // description found below comes from the click itself.
         EXPECT_EQ(col(e, "POSSUI_EXCEC_SIMPLES_NACIONAL").asInteger(), 1);
         EXPECT_TRUE(editable(r.edtCSTSimplesNacional));
         EXPECT_TRUE(editable(r.edtAliquotaSimplesNacional));
         EXPECT_TRUE(r.btnCSTSimplesNacional->isEnabled());
         EXPECT_EQ(col(e, "DESCRICAO_CST_SIMPLES_NACIONAL").asString().left(8), "Tributad");
         EXPECT_TRUE(r.pnlSubstituicaoSSN->isEnabled());
         EXPECT_TRUE(editable(r.edtMargemLucroSSN));
         // Situation 010 opens the substitution panel but not the retained-ICMS box, which the
         // next rule sees enabled with 060.
         EXPECT_FALSE(r.cxCalculaICMSRetidoSSN->isEnabled());
     }},
    {"SituacaoDesconhecidaNoSimplesNacionalERecusada",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         e.PageControl1->setCurrentWidget(e.tsSimplesNacional);
         r.ckbPossuiExcecaoSimplesNacional->click();
         // digita returns false when the field refuses the text. 999 is no known situation, while
         // 060 and 020 are accepted by the same field.
         EXPECT_FALSE(RegrasDeExibicao::digita(r.edtCSTSimplesNacional, "999"));
         EXPECT_TRUE(RegrasDeExibicao::digita(r.edtCSTSimplesNacional, "060"));
         EXPECT_TRUE(r.pnlSubstituicaoSSN->isEnabled());
         EXPECT_TRUE(r.cxCalculaICMSRetidoSSN->isEnabled());
         // A situation without substitution locks the panel and its four parameters.
         EXPECT_TRUE(RegrasDeExibicao::digita(r.edtCSTSimplesNacional, "020"));
         EXPECT_FALSE(r.pnlSubstituicaoSSN->isEnabled());
         EXPECT_FALSE(editable(r.edtMargemLucroSSN));
         EXPECT_FALSE(r.cxCalculaICMSRetidoSSN->isEnabled());
     }},
    {"ConsumidorFinalSemSubstituicaoZeraParametros",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         col(e, "CST_CONSUMIDOR_FINAL").setValue("000");
         // All five columns get 1 so that the reset to 0 can be seen. They are set while the tab
         // is not current, because opening it is what applies the rule.
         for (const char* c :
              {"MARGEM_LUCRO_SSC", "REDUCAO_SUBSTITUICAO_SSC", "ANULACAO_PROPORCIONAL_SSC",
               "ICMS_INTERNO_SSC", "CALCULA_ICMSST_RETIDO_SSC"})
             col(e, c).setValue(1);
         // Opening the tab with situation 000, which has no substitution, clears the parameters
         // and locks the panel without anything being typed.
         e.PageControl1->setCurrentWidget(e.tsConsumidorFinal);
         for (const char* c :
              {"MARGEM_LUCRO_SSC", "REDUCAO_SUBSTITUICAO_SSC", "ANULACAO_PROPORCIONAL_SSC",
               "ICMS_INTERNO_SSC", "CALCULA_ICMSST_RETIDO_SSC"})
             EXPECT_EQ(col(e, c).asFloat(), 0) << c;
         EXPECT_FALSE(r.pnlSubstituicaoSSC->isEnabled());
         EXPECT_FALSE(editable(r.edtMargemLucroSSC));
     }},
    {"ConsumidorFinal060LiberaPainelERetido",
     [](ItemRegimes&, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         // The situation and its values are in place before the tab opens, so the rule meets them
         // already filled and has to keep them.
         col(e, "CST_CONSUMIDOR_FINAL").setValue("060");
         col(e, "CALCULA_ICMSST_RETIDO_SSC").setValue(1);
         col(e, "MARGEM_LUCRO_SSC").setValue(30);
         e.PageControl1->setCurrentWidget(e.tsConsumidorFinal);
         EXPECT_TRUE(r.pnlSubstituicaoSSC->isEnabled());
         EXPECT_TRUE(r.cxCalculaICMSRetidoSSC->isEnabled());
         EXPECT_EQ(col(e, "CALCULA_ICMSST_RETIDO_SSC").asInteger(), 1);
         // "060" is a substitution situation: the four parameters stay editable and kept.
         EXPECT_TRUE(editable(r.edtMargemLucroSSC));
         EXPECT_EQ(col(e, "MARGEM_LUCRO_SSC").asFloat(), 30);
         // Another substitution situation keeps them, without the retained-ICMS box.
         EXPECT_TRUE(RegrasDeExibicao::digita(r.edt_CST_CONSUMIDOR_FINAL, "010"));
         EXPECT_TRUE(editable(r.edtMargemLucroSSC));
         EXPECT_FALSE(r.cxCalculaICMSRetidoSSC->isEnabled());
         EXPECT_FALSE(RegrasDeExibicao::digita(r.edt_CST_CONSUMIDOR_FINAL, "999"));
     }},
    {"FundersulDesmarcarApagaOsCincoCodigos",
     [](ItemRegimes& t, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         EXPECT_TRUE(tabShown(e, e.TBS_Fundersul));
         for (const auto& c : r.codigosFundersul())
             EXPECT_FALSE(c.edit->isEnabled()) << c.column;
         // Ticking the box enables the five codes; they have to be open before anything can be
         // typed in them.
         r.DBCHK_GeraTituloPagar->click();
         for (const auto& c : r.codigosFundersul())
             EXPECT_TRUE(c.edit->isEnabled()) << c.column;
         // One code for each entry, in the order codigosFundersul() lists them, with i moving
         // along in step. A change in that order, or a sixth entry, needs a matching change here.
         const char* const codes[] = {"1", "5", "1", "1130101", "100"};
         int i = 0;
         for (const auto& c : r.codigosFundersul())
             EXPECT_TRUE(RegrasDeExibicao::digita(c.edit, QString::fromLatin1(codes[i++])))
                 << c.column << " "
                 << static_cast<RegrasDeExibicao&>(t).mensagens().texts().join('|').toStdString();
         // Each accepted code fills the label beside it, so a label with text shows that the code
         // was found.
         for (const auto& c : r.codigosFundersul())
             EXPECT_FALSE(c.label->text().isEmpty()) << c.column;
         r.DBCHK_GeraTituloPagar->click();
         // Unticking undoes all of it for each code: the column becomes Null, the label is emptied
         // and the field is locked again.
         for (const auto& c : r.codigosFundersul()) {
             EXPECT_TRUE(col(e, c.column).isNull()) << c.column;
             EXPECT_TRUE(c.label->text().isEmpty()) << c.column;
             EXPECT_FALSE(c.edit->isEnabled()) << c.column;
         }
     }},
    {"FundersulCodigosDesconhecidosEAliquotaNegativa",
     [](ItemRegimes& t, TF_Grupo_Icms_Item& e, RegimesEspeciais& r) {
         // The cast to the derived fixture is valid because NoItemAberto, which runs the rules,
         // passes itself as t.
         auto& m = static_cast<RegrasDeExibicao&>(t).mensagens();
         r.DBCHK_GeraTituloPagar->click();
         const auto& codigos = r.codigosFundersul();
         // A marker text that shows what a refusal does to the label. An unknown company leaves it
         // as it was; an unknown supplier, further down, empties it.
         codigos[0].label->setText("Anterior");
         // texts() is compared as a whole list, so earlier messages have to be removed before each
         // attempt.
         m.clear();
         EXPECT_FALSE(RegrasDeExibicao::digita(codigos[0].edit, "987"));
         EXPECT_EQ(m.texts(), QStringList{"Empresa não encontrada. Verifique!"});
         EXPECT_EQ(m.last().kind, ui::MsgKind::Error);
         EXPECT_EQ(codigos[0].label->text(), "Anterior");
         m.clear();
         codigos[2].label->setText("Anterior");
         EXPECT_FALSE(RegrasDeExibicao::digita(codigos[2].edit, "987"));
         EXPECT_EQ(m.texts(), QStringList{"Fornecedor não encontrado. por favor, verifique!"});
         EXPECT_EQ(m.last().kind, ui::MsgKind::Warning);
         EXPECT_TRUE(codigos[2].label->text().isEmpty());
         m.clear();
         // A negative rate is refused with a message, and the same field then takes 2 and stores
         // it.
         EXPECT_FALSE(RegrasDeExibicao::digita(r.DBE_Aliquota, "-1"));
         EXPECT_EQ(m.texts(),
                   QStringList{"A Porcentagem da Aliquota não pode ser negativa. Verifique!"});
         m.clear();
         EXPECT_TRUE(RegrasDeExibicao::digita(r.DBE_Aliquota, "2"));
         EXPECT_DOUBLE_EQ(col(e, "ALIQUOTA_FUNDERSUL").asFloat(), 2);
     }},
};

// Runs once for each entry of kRegras, on item 4 of group 20 opened afresh, so a rule does not
// depend on the ones before it.
TEST_P(RegrasDeExibicao, NoItemAberto) {
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        RegimesEspeciais* r = icms::item::regimesEspeciais(e);
        ASSERT_NE(r, nullptr);
        GetParam().run(*this, e, *r);
    });
}

INSTANTIATE_TEST_SUITE_P(Icms, RegrasDeExibicao, ::testing::ValuesIn(kRegras),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- values the tabs derive ------------------------------------------------------------------

struct Derivacao {
    // Serves as the test's name, with the same limits as in Regra.
    const char* name;
    // Columns not listed keep the value item 4 has in the table, and an empty value stands for
    // Null.
    QVariantMap before; // columns set before leaving the field
    const char* field;  // the control left
    const char* column; // the column it derives
    QVariant expected;
};

class ValoresDerivados : public ItemRegimes, public ::testing::WithParamInterface<Derivacao> {};

TEST_P(ValoresDerivados, AoSairDoCampo) {
    const Derivacao& d = GetParam();
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        // The values go straight into the fields, and in alphabetical order of the columns, as a
        // QVariantMap sorts its keys; the order they are written in has no effect.
        for (auto it = d.before.cbegin(); it != d.before.cend(); ++it)
            e.item().fieldByName(it.key()).setValue(it.value());
        // The control is looked up by its object name, so the text in the table must match that
        // name exactly.
        auto* field = e.findChild<QWidget*>(QString::fromLatin1(d.field));
        ASSERT_NE(field, nullptr);
        // Leaving the field is what triggers the derivation. It must also be accepted, or the
        // result below would say nothing about the rule.
        ASSERT_TRUE(leave(field)) << messages.texts().join('|').toStdString();
        const db::Field& result = e.item().fieldByName(QString::fromLatin1(d.column));
        EXPECT_NEAR(result.asFloat(), d.expected.toDouble(), 1e-9);
    });
}

// A zero or Null ICMS_OPERACAO takes the item's rate, 12 or 7, while a 5 already there stays. With
// ALIQUOTA_CREDITO_PRESUMIDO Null, the presumed rate is the reduced rate less the retention: 12 -
// 3 = 9; with a reduction of 41.18, 12 x 0.5882 = 7.0584, less 3 is 4.0584, rounded to 4.06; and
// 12 - 15 = -3 becomes 0. With that column filled the rate is not worked out as 9, but the -2
// already there still becomes 0.
const Derivacao kDerivacoes[] = {
    {"OperacaoZeradaTomaAAliquota",
     {{"ICMS_OPERACAO", 0}, {"ALIQUOTA", 12}},
     "DBEdit20",
     "ICMS_OPERACAO",
     12},
    {"OperacaoNulaTomaAAliquota",
     {{"ICMS_OPERACAO", {}}, {"ALIQUOTA", 7}},
     "DBEdit20",
     "ICMS_OPERACAO",
     7},
    {"OperacaoInformadaFica",
     {{"ICMS_OPERACAO", 5}, {"ALIQUOTA", 12}},
     "DBEdit20",
     "ICMS_OPERACAO",
     5},
    {"PresumidoDaRetencao",
     {{"ALIQUOTA_CREDITO_PRESUMIDO", {}},
      {"ALIQUOTA", 12},
      {"REDUCAO", 0},
      {"RETENCAO_SIMPLES_NACIONAL", 3}},
     "edtRetencaoSimplesNacional",
     "PRESUMIDO_SIMPLES_NACIONAL",
     9},
    {"PresumidoComReducaoArredondada",
     {{"ALIQUOTA_CREDITO_PRESUMIDO", {}},
      {"ALIQUOTA", 12},
      {"REDUCAO", 41.18},
      {"RETENCAO_SIMPLES_NACIONAL", 3}},
     "edtRetencaoSimplesNacional",
     "PRESUMIDO_SIMPLES_NACIONAL",
     4.06},
    {"PresumidoNuncaNegativo",
     {{"ALIQUOTA_CREDITO_PRESUMIDO", {}},
      {"ALIQUOTA", 12},
      {"REDUCAO", 0},
      {"RETENCAO_SIMPLES_NACIONAL", 15}},
     "edtRetencaoSimplesNacional",
     "PRESUMIDO_SIMPLES_NACIONAL",
     0},
    {"PresumidoInformadoNegativoViraZero",
     {{"ALIQUOTA_CREDITO_PRESUMIDO", 1},
      {"ALIQUOTA", 12},
      {"RETENCAO_SIMPLES_NACIONAL", 3},
      {"PRESUMIDO_SIMPLES_NACIONAL", -2}},
     "edtRetencaoSimplesNacional",
     "PRESUMIDO_SIMPLES_NACIONAL",
     0},
};

INSTANTIATE_TEST_SUITE_P(Icms, ValoresDerivados, ::testing::ValuesIn(kDerivacoes),
                         [](const auto& info) { return std::string(info.param.name); });

// The three regimes without a tab keep their columns through a save.
TEST_F(ItemRegimes, ColunasDosRegimesSemAbaSaoGravadas) {
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        // The fields are set directly because these regimes have no tab; the save button then has
        // to write them with the rest of the item.
        e.item().fieldByName("ALIQUOTA_CREDITO_PRESUMIDO_MT").setValue(1.5);
        e.item().fieldByName("ALIQUOTA_DESONERACAO_BENEFICIO").setValue(2.5);
        e.item().fieldByName("ALIQUOTA_RETENCAO").setValue(3.5);
        e.B_Grava->click();
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT ALIQUOTA_CREDITO_PRESUMIDO_MT + ALIQUOTA_DESONERACAO_BENEFICIO"
                            " + ALIQUOTA_RETENCAO FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                            "SEQUENCIAL_ITEM_GRUPO_ICMS = 4")
                         .toDouble(),
                     7.5);
}
