// The billing pages "Ressarcimento" and "Animais Mortos": the mode and its defaults, the checks
// of the reimbursement codes (and the stored keys they write), the bank and its default
// account, and the dead animals' lock and checks.
#include "tests/parameters/screens/AbateFixture.h"

#include "framework/FieldExit.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>

namespace {

// Literals here hold accented text as UTF-8 bytes, so they are decoded explicitly before being
// compared with the QStrings the screen shows or stores.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Adds two ways of driving the editor to the inherited fixture. The tests work inside the lambda
// given to alter or create: they change a control through leave or chooseMode, then read the
// result from the row with field() and from the recorded messages.
class Ressarcimento : public AbateTab {
protected:
    // Types a value into a field and leaves it; true when the exit refused (aborted).
    bool leave(TF_ParametrosCompraGadoDetalhe& e, const char* name, const QString& text) {
        auto* edit = find<ui::DBEdit>(e, name);
        // sendEvent delivers synchronously, so whatever the control does on entry is finished
        // before its text is replaced.
        QFocusEvent entering(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &entering);
        edit->setText(text);
        edit->link()->setModified(true); // as typed
        // The pending text is written before the exit handler runs, so the order of these steps
        // matters. It also stands outside the try: an Abort thrown here would fail the test
        // instead of counting as a refusal.
        fw::writePendingValue(edit);
        const fw::ExitHandler exit = fw::exitHandler(edit);
        EXPECT_TRUE(exit) << name;
        try {
            // The handler is called directly, without moving the focus to another control. Abort
            // is the one exception read as a refusal; anything else leaves the helper and fails
            // the test.
            exit(edit);
        } catch (const Abort&) {
            return true;
        }
        // False means that the handler returned normally, not that the value was accepted: some
        // checks show an error and still let the user leave. Tests therefore compare the messages
        // as well.
        return false;
    }
    // The index is the button's position in the group: 1 stores "P" in RESSARCIMENTO_AUTOMATICO,
    // and 0 is the mode that switches the fields off.
    void chooseMode(TF_ParametrosCompraGadoDetalhe& e, int index) {
        find<ui::DBRadioGroup>(e, "RdG_RessarcimentoAutomatico")->buttons().at(index)->click();
    }
};

TEST_F(Ressarcimento, ChoosingAModeFillsItsDefaultsOnlyWhereEmpty) {
    // A day of 0 counts as empty, just like a null prefix: the first case ends with the default
    // prefix and day 20, while "X" and 5 survive in the second.
    const struct {
        QVariant prefix;
        QVariant day;
        QString prefixAfter;
        int dayAfter;
    } cases[] = {{QVariant(), 0, u8("RESSARCIMENTO / "), 20}, {"X", 5, "X", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefixAfter.toStdString());
        alter(2, [&](TF_ParametrosCompraGadoDetalhe& e) {
            // Both passes of the loop expect "N" here, so the mode chosen in the first pass must
            // not reach the stored row.
            EXPECT_EQ(field("RESSARCIMENTO_AUTOMATICO").asString(), "N");
            // "Não Gerar" leaves every field off, the agent's too.
            EXPECT_FALSE(find(e, "Edt_CodigoEmpresaLocal")->isEnabled());
            EXPECT_FALSE(find(e, "Edt_AgenteRessarcimento")->isEnabled());
            // The values are set on the row because the controls are still disabled in this mode.
            field("PREFIXO_DOCUMENTO").setValue(c.prefix);
            field("DIAS_VENCIMENTO").setValue(c.day);
            // Starts at 0 so that the 1 expected below can be credited to the choice of mode; it
            // is expected in both cases, even where prefix and day are kept.
            field("VENCIMENTO_PROXIMO_MES").setValue(0);
            chooseMode(e, 1);
            EXPECT_EQ(field("RESSARCIMENTO_AUTOMATICO").asString(), "P");
            EXPECT_EQ(field("PREFIXO_DOCUMENTO").asString(), c.prefixAfter);
            EXPECT_EQ(field("DIAS_VENCIMENTO").asInteger(), c.dayAfter);
            EXPECT_EQ(field("VENCIMENTO_PROXIMO_MES").asInteger(), 1);
            EXPECT_TRUE(find(e, "Edt_CodigoEmpresaLocal")->isEnabled());
            EXPECT_TRUE(find(e, "Spb_Moeda")->isEnabled());
            EXPECT_TRUE(find(e, "SpB_AgenteRessarcimento")->isEnabled());
            // Company 2 charges by bank collection: bank and account follow.
            EXPECT_TRUE(find(e, "Edt_CodigoBanco")->isEnabled());

            // Going back disables the fields but must not empty them, as the checks of prefix and
            // bank after the loop show.
            chooseMode(e, 0);
            for (const char* name :
                 {"Edt_CodigoEmpresaLocal", "Spb_EspecieTitulo", "Edt_PrefixoDocumento",
                  "SpE_DiaVencimento", "Ckb_VencimentoProximoMes", "Edt_CodigoBanco",
                  "Spb_ContaCorrente", "Edit_SituacaoCliente"})
                EXPECT_FALSE(find(e, name)->isEnabled()) << name;
            EXPECT_EQ(field("PREFIXO_DOCUMENTO").asString(), c.prefixAfter) << "values kept";
            EXPECT_EQ(field("CODIGO_BANCO").asInteger(), 1);
        });
    }
}

TEST_F(Ressarcimento, ChargeSpeciesDecidesTheBank) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_EQ(field("TIPO_ESPECIE_COBRANCA").asString(), "CO");
        EXPECT_TRUE(find(e, "Edt_CodigoBanco")->isEnabled());
        EXPECT_FALSE(leave(e, "Edt_IdEspecieCobranca", "2"));
        EXPECT_EQ(field("TIPO_ESPECIE_COBRANCA").asString(), "CA");
        // Leaving the bank collection species clears the bank and its account together, so no
        // account is left without its bank.
        for (const char* c : {"CODIGO_BANCO", "DESCRICAO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
                              "NUMERO_CONTA_CORRENTE", "DESCRICAO_CONTA_CORRENTE"})
            EXPECT_TRUE(field(c).isNull()) << c;
        EXPECT_FALSE(find(e, "Edt_CodigoBanco")->isEnabled());
        EXPECT_FALSE(find(e, "Spb_ContaCorrente")->isEnabled());
        EXPECT_FALSE(leave(e, "Edt_IdEspecieCobranca", "1"));
        EXPECT_TRUE(find(e, "Edt_CodigoBanco")->isEnabled());
        // Going back to species 1 enables the bank again but does not bring back the value cleared
        // by species 2.
        EXPECT_TRUE(field("CODIGO_BANCO").isNull());

        messages.clear();
        // An unknown species is reported without refusing the exit. The bank was enabled just
        // before, so its disabled state afterwards comes from this exit.
        EXPECT_FALSE(leave(e, "Edt_IdEspecieCobranca", "9"));
        EXPECT_EQ(messages.texts(), QStringList{u8("Espécie Cobrança informada não cadastrada!")});
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
        EXPECT_FALSE(find(e, "Edt_CodigoBanco")->isEnabled());
    });
}

TEST_F(Ressarcimento, BankIsLookedUpOnlyWhenItChanges) {
    // The cases share one editor and depend on their order. The first must type the bank the row
    // already holds, and 756 follows 237 so that its empty account proves that account 3 was
    // cleared.
    const struct {
        const char* bank;
        const char* name;   // the description after leaving
        QVariant account;   // SEQUENCIAL_CONTA_CORRENTE after leaving
        const char* number; // NUMERO_CONTA_CORRENTE
    } cases[] = {
        {"1", "(as it was)", 1, "123456"}, // the same bank: no lookup at all
        {"237", "Banco Bradesco S.A.", 3, "345678"},
        {"756", "Banco Cooperativo Sicoob", QVariant(), nullptr},
    };
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.bank);
            // A description nobody would read from the bank table shows whether it was read.
            field("DESCRICAO_BANCO").setValue("(as it was)");
            EXPECT_FALSE(leave(e, "Edt_CodigoBanco", c.bank));
            EXPECT_EQ(field("DESCRICAO_BANCO").asString(), u8(c.name));
            // A null account converts to 0 on both sides, so the row for 756 compares 0 with 0.
            EXPECT_EQ(field("SEQUENCIAL_CONTA_CORRENTE").value().toInt(), c.account.toInt());
            EXPECT_EQ(field("NUMERO_CONTA_CORRENTE").asString(),
                      c.number ? QString(c.number) : QString());
        }
        messages.clear();
        EXPECT_FALSE(leave(e, "Edt_CodigoBanco", "5"));
        EXPECT_EQ(messages.texts(), QStringList{u8("Banco informado não cadastrado!")});
    });
}

TEST_F(Ressarcimento, CodesWriteTheStoredKeysFromTheLookup) {
    // The rows run in order in one editor, and some rely on the key left by the row before.
    // Account 1130101 stores 10; 2130000 is refused and keeps that 10; 9999 is reported, not
    // refused, and clears the key; 0 clears it without a message.
    const struct {
        const char* field;
        const char* typed;
        const char* key; // the stored column
        QVariant keyAfter;
        const char* message; // nullptr: none
        bool refused;
    } cases[] = {
        {"Edt_SequencialEspecieTitulo", "AD", "SEQUENCIAL_ESPECIE_TITULO", 6, nullptr, false},
        {"Edt_SequencialEspecieTitulo", "ZZ", "SEQUENCIAL_ESPECIE_TITULO", QVariant(),
         "Espécie informada não cadastrada!", false},
        {"Edt_CodigoContaContabil", "1130101", "CODIGO_CONTA_CONTABIL", 10, nullptr, false},
        {"Edt_CodigoContaContabil", "2130000", "CODIGO_CONTA_CONTABIL", 10,
         "Não pode haver lançamentos para conta 2130000 porque ela não é do Ultimo Nível", true},
        {"Edt_CodigoContaContabil", "9999", "CODIGO_CONTA_CONTABIL", QVariant(),
         "Conta Contábil informada não cadastrada!", false},
        {"Edt_CodigoContaContabil", "0", "CODIGO_CONTA_CONTABIL", QVariant(), nullptr, false},
        {"Edt_SequencialContaCorrente", "345678", "SEQUENCIAL_CONTA_CORRENTE", 3, nullptr, false},
        {"Edt_SequencialContaCorrente", "777", "SEQUENCIAL_CONTA_CORRENTE", QVariant(),
         "Conta Corrente informada não cadastrada!", false},
        {"Edit_SituacaoCliente", "2", "SEQUENCIAL_SITUACAO_CLIENTE_RE", 2, nullptr, false},
        {"Edit_SituacaoCliente", "9", "SEQUENCIAL_SITUACAO_CLIENTE_RE", 2,
         "Situação Cliente não localizada, ou não cadastrada no Brevanta. !", true},
        {"Edit_SituacaoCliente", "0", "SEQUENCIAL_SITUACAO_CLIENTE_RE", QVariant(), nullptr, false},
        {"Edt_CodigoEmpresaLocal", "99", "DESCRICAO_EMPRESA_LOCAL", QVariant(),
         "Empresa Local informada não cadastrada!", false},
        {"Edt_Moeda", "99", "DESCRICAO_MOEDA", QVariant(), "Moeda informada não cadastrada!",
         false},
    };
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            messages.clear();
            // Refusal and message are checked separately because an unknown code may show an error
            // and still let the user leave.
            EXPECT_EQ(leave(e, c.field, c.typed), c.refused);
            EXPECT_EQ(messages.texts(), c.message ? QStringList{u8(c.message)} : QStringList{});
            // Comparing as text makes a null key equal to the empty QVariant in the table.
            EXPECT_EQ(field(c.key).value().toString(), c.keyAfter.toString());
        }
    });
}

TEST_F(Ressarcimento, AgentMustExistAndBeActive) {
    // Runs before the editor opens, so that the row typing agent 2 meets an inactive entity.
    exec("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 302");
    const struct {
        const char* typed;
        const char* message;
        // Compared only when a message is expected; the value in the accepted row is a filler.
        ui::MsgKind kind;
        const char* name;
    } cases[] = {
        {"99", "ATENÇÃO! Agente não encontrado. Por favor verifique.!", ui::MsgKind::Warning,
         nullptr},
        {"2",
         "ATENÇÃO! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         ui::MsgKind::Error, nullptr},
        {"1", nullptr, ui::MsgKind::Warning, "Boa Vista Representações Agropecuárias Ltda"},
    };
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            messages.clear();
            // Unlike several of the code fields, both failures here refuse the exit, so a message
            // and a refusal go together.
            EXPECT_EQ(leave(e, "Edt_AgenteRessarcimento", c.typed), c.message != nullptr);
            EXPECT_EQ(messages.texts(), c.message ? QStringList{u8(c.message)} : QStringList{});
            if (c.message) {
                EXPECT_EQ(messages.last().kind, c.kind);
            }
            if (c.name) {
                EXPECT_EQ(field("RAZAO_SOCIAL_AGE_RESSARCIMENTO").asString(), u8(c.name));
            }
        }
    });
}

TEST_F(Ressarcimento, DeadAnimalsInformedAreLockedOnAnExistingCompany) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_FALSE(find(e, "DBChk_AnimaisMortos")->isEnabled());
        // The destination is checked for being read-only, whereas the check box and the search
        // button are checked for being disabled.
        EXPECT_TRUE(find<ui::DBEdit>(e, "DBEditDestino")->isReadOnly());
        EXPECT_FALSE(find(e, "b_Destino")->isEnabled());
        EXPECT_EQ(field("TIPIFICACAO_MORTOS").asInteger(), 4) << "kept";
    });
    exec("UPDATE KORVA_PEC.PARAMETROS SET INFORMAR_ANIMAIS_MORTOS = 0 WHERE CODIGO_EMPRESA = 1");
    // The open query still holds the row as read before the UPDATE; closing and reopening it lets
    // the next alter see the flag at 0.
    row().close();
    row().open();
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* check = find<QCheckBox>(e, "DBChk_AnimaisMortos");
        EXPECT_TRUE(check->isEnabled());
        EXPECT_FALSE(find(e, "DBEditDestino")->isEnabled());
        // The UPDATE changed nothing but the flag, and TIPIFICACAO_MORTOS was 4 in the first half,
        // so these nulls do not come from the statement above.
        for (const char* c : {"TIPIFICACAO_MORTOS", "DESCRICAO_DESTINO_MORTOS", "QUALIDADE_MORTOS",
                              "TIPIFICACAO_SEQUESTRO", "QUALIDADE_SEQUESTRO"})
            EXPECT_TRUE(field(c).isNull()) << c;
        // Ticking the box unlocks the fields at once, within the same edit and before anything is
        // saved.
        check->click();
        EXPECT_TRUE(find(e, "DBEditDestino")->isEnabled());
        EXPECT_TRUE(find(e, "btnQualidadeSequestro")->isEnabled());
    });
}

TEST_F(Ressarcimento, DeadAnimalsDestinationAndQuality) {
    const struct {
        const char* field;
        const char* typed;
        const char* code;        // column
        const char* description; // column
        const char* message;     // nullptr: accepted
        // Tells whether the code column still holds a value after the exit. Refused entries
        // differ: an unknown destination empties its code, as does quality 9 in
        // edtQualidadeSequestro, but quality 9 in DBEditQualidade leaves its code filled.
        bool codeKept;
    } cases[] = {
        {"DBEditDestino", "3", "TIPIFICACAO_MORTOS", "DESCRICAO_DESTINO_MORTOS",
         "Destino não cadastrado ou configurado como \"Graxaria\"!", false},
        {"edtDestinoSequestro", "9", "TIPIFICACAO_SEQUESTRO", "DESCRICAO_DESTINO_SEQUEST",
         "Destino não cadastrado ou configurado como \"Graxaria\"!", false},
        {"DBEditDestino", "4", "TIPIFICACAO_MORTOS", "DESCRICAO_DESTINO_MORTOS", nullptr, true},
        {"DBEditQualidade", "9", "QUALIDADE_MORTOS", "DESCRICAO_QUALIDADE_MORTOS",
         "Qualidade não Cadastrada no Sistema!", true},
        {"edtQualidadeSequestro", "9", "QUALIDADE_SEQUESTRO", "DESCRICAO_QUALIDADE_SEQUEST",
         "Qualidade não Cadastrada no Sistema!", false},
        {"edtQualidadeSequestro", "2", "QUALIDADE_SEQUESTRO", "DESCRICAO_QUALIDADE_SEQUEST",
         nullptr, true},
    };
    // Uses a new company, where the lock seen on an existing one does not apply and the fields
    // start enabled.
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(find(e, "DBChk_AnimaisMortos")->isEnabled());
        EXPECT_TRUE(find(e, "DBEditDestino")->isEnabled());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            messages.clear();
            EXPECT_EQ(leave(e, c.field, c.typed), c.message != nullptr);
            EXPECT_EQ(messages.texts(), c.message ? QStringList{u8(c.message)} : QStringList{});
            EXPECT_EQ(field(c.code).isNull(), !c.codeKept);
            // The description is emptied by every refusal in the table, even where the code stays:
            // after quality 9 in DBEditQualidade, QUALIDADE_MORTOS has a value and
            // DESCRICAO_QUALIDADE_MORTOS is null.
            EXPECT_EQ(field(c.description).isNull(), c.message != nullptr);
        }
    });
}
