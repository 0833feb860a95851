// The "Abate" tab: its controls, its pages, the states the show leaves for an existing and a
// new company, and the enable and visibility rules between its settings.
#include "tests/parameters/screens/AbateFixture.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Look.h"

#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

namespace {

// Decodes accented literals as UTF-8, so that a caption such as "Crachá" compares equal to the
// text on the widget. Captions that are plain ASCII are written without it.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Keeps the tab order, so comparing the result with a list fails on a page that was moved as well
// as on one that was added, dropped or renamed.
QStringList captionsOf(const QTabWidget* tabs) {
    QStringList list;
    for (int i = 0; i < tabs->count(); ++i)
        list << tabs->tabText(i);
    return list;
}

// The caption a user reads on a control: its own text, its title, or the label at its left.
QString captionOf(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    // Edits, combos and spin boxes carry no caption of their own, so the label is found by name:
    // "Label_" followed by the control's object name. The search starts at the window because the
    // label may sit under another parent. A control without such a label gives an empty string,
    // which the case tables write as "".
    if (auto* label = w->window()->findChild<QLabel*>(QStringLiteral("Label_") + w->objectName()))
        return label->text();
    return {};
}

// The column a data control is bound to.
QString boundColumn(QWidget* w) {
    // Each kind of data control is tried in turn and asked for its own dataField. A kind that is
    // not in this chain reads as unbound, so a new one has to be added here; otherwise
    // EveryColumnOfTheTabHasItsControl reports its column as missing.
    if (auto* c = qobject_cast<ui::DBCheckBox*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBEdit*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBMemo*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBTimeEdit*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBSpinEdit*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBComboBox*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBLookupComboBox*>(w))
        return c->dataField();
    if (auto* c = qobject_cast<ui::DBRadioGroup*>(w))
        return c->dataField();
    return {};
}

// Returns the displayed texts in list order, not the item data behind them.
QStringList comboItems(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

} // namespace

// The empty subclass gives these tests a suite name of their own that a filter can select, while
// the helpers stay inherited. The tests construct the editor directly on the browse screen instead
// of going through alter or create, so they check what construction builds and not what opening it
// for a company does to it.
class AbateControls : public AbateTab {};

TEST_F(AbateControls, SubPagesAndTheirPagesInOrder) {
    TF_ParametrosCompraGadoDetalhe e(&browse());
    // The lists are compared whole. The other tests of this tab select pages by index, for example
    // 3 for "Estoque", so a change of order here also changes what those tests open.
    EXPECT_EQ(captionsOf(e.PageControl2),
              (QStringList{"Geral", "Escala", "Rastreabilidade", "Estoque", "Boletim de Abate"}));
    EXPECT_EQ(
        captionsOf(find<QTabWidget>(e, "pgctrlPesagem")),
        (QStringList{"Tara Pesagem", u8("Permissão Alteração Pesagem"), u8("Remoção Cupim")}));
    EXPECT_EQ(captionsOf(find<QTabWidget>(e, "PgCEscala")),
              (QStringList{u8("Impressão"), "Lote Abate"}));
    EXPECT_EQ(captionsOf(find<QTabWidget>(e, "PgCRastreabilidade")),
              (QStringList{"Dados Gerais", "Ponto de Controle", u8("Habilitação"),
                           u8("Importação D.I.A. (Sumário)")}));
    EXPECT_EQ(captionsOf(find<QTabWidget>(e, "PgCPontoControle")),
              (QStringList{"Ponto Controle #1", u8("Classificação Final")}));
    // The panel below the control points.
    EXPECT_EQ(find(e, "pnlGeraCracha")->parentWidget()->objectName(), "TabSheet10");
}

TEST_F(AbateControls, EachControlWithItsCaptionColumnAndKind) {
    TF_ParametrosCompraGadoDetalhe e(&browse());
    // One row per control. The caption is what captionOf reads, "" where the control has neither a
    // text nor a label. The column is nullptr for controls that store nothing themselves, such as
    // the group boxes and the two identification radio buttons.
    const struct {
        const char* name;
        const QMetaObject* kind;
        const char* caption;
        const char* column;
    } cases[] = {
        {"dbchk_EXIBIR_RESUMO_ABATE_DESTINO", &ui::DBCheckBox::staticMetaObject, "Destino",
         "EXIBIR_RESUMO_ABATE_DESTINO"},
        {"dbchk_EXIBIR_RESUMO_ABATE_PESO", &ui::DBCheckBox::staticMetaObject, "Faixa Peso",
         "EXIBIR_RESUMO_ABATE_PESO"},
        {"dbeBalanca", &ui::DBEdit::staticMetaObject, "Balança", "BALANCA"},
        {"dbchk_AGUARDA_ESTABILIZACAO", &ui::DBCheckBox::staticMetaObject, "Aguarda Estabilização",
         "AGUARDA_ESTABILIZACAO"},
        {"cmbQuandoImprimir", &ui::DBLookupComboBox::staticMetaObject, "Quando Imprimir",
         "QUANDO_IMP_ETQ_CARCACA_ABATE"},
        {"DBComboBox8", &ui::DBComboBox::staticMetaObject, "Porta", "PORTA_IMPRESSAO_ETQ_ABATE"},
        {"DBCheckBox27", &ui::DBCheckBox::staticMetaObject,
         "Imprime Etiqueta Carcaça sem \"Controle de Rastreabilidade\"",
         "ETQ_ABATE_SEM_RASTREABILIDADE"},
        {"cmbPortaRomaneio", &ui::DBComboBox::staticMetaObject, "Porta",
         "PORTA_IMPRESSAO_ROMANEIO_ABATE"},
        {"dbchk_UTILIZA_PISTOLA_CLASSIFICADORA", &ui::DBCheckBox::staticMetaObject,
         "Utiliza Pistola Serial para Tipificação de Carcaças", "UTILIZA_PISTOLA_CLASSIFICADORA"},
        {"DBCheckBox32", &ui::DBCheckBox::staticMetaObject,
         "Permitir Recebimento/Abate de \"Generos\" não negociados na Ordem de Compra",
         "ABATE_GENERO_NAO_NEGOCIADO"},
        {"dbeTaraPesagemFeto", &ui::DBEdit::staticMetaObject, "Tara Pesagem Feto",
         "TARA_PESAGEM_FETO"},
        {"rgRemocaoCupim", &ui::DBRadioGroup::staticMetaObject, "", "REMOCAO_CUPIM"},
        {"dbchk_FECHAMENTO_ESCALA_ABATE", &ui::DBCheckBox::staticMetaObject, "Utiliza Fechamento",
         "FECHAMENTO_ESCALA_ABATE"},
        {"dbteHoraInicioAbate", &ui::DBTimeEdit::staticMetaObject, "Hora Início Abate no Dia",
         "HORA_INICIO_ABATE"},
        {"dbteLimiteHorasInicioAbate", &ui::DBTimeEdit::staticMetaObject,
         "Limite Horas para Início do Abate", "LIMITE_HORAS_INICIO_ABATE"},
        {"dbseQuantidadeCabecaAbateHora", &ui::DBSpinEdit::staticMetaObject,
         "Quantidade Cabeças Abatidas por Hs", "QUANTIDADE_CABECA_ABATE_HORA"},
        {"dbeLocalRecebimentoAnimais", &ui::DBEdit::staticMetaObject,
         "Local Recebimento de Animais", "LOCAL_RECEBIMENTO_ANIMAIS"},
        {"rb_razao_social", &QRadioButton::staticMetaObject, "Razão Social", nullptr},
        {"rb_outra", &QRadioButton::staticMetaObject, "Outra", nullptr},
        {"DBEdit27", &ui::DBEdit::staticMetaObject, "", "IDENTIFICACAO_EMPRESA_ESCALA"},
        {"cmbTipoLote", &ui::DBLookupComboBox::staticMetaObject, "Tipo Lote", "TIPO_LOTE_ABATE"},
        {"cmbFormaEscala", &ui::DBLookupComboBox::staticMetaObject, "Forma Escala de Abate",
         "FORMA_ESCALA_ABATE"},
        {"dbeRendimentoPadraoCarcaca", &ui::DBEdit::staticMetaObject, "Rendimento Padrão Carcaça",
         "RENDIMENTO_PADRAO_CARCACA"},
        {"rgModeloBoletim", &ui::DBRadioGroup::staticMetaObject, "Modelo",
         "PORTARIA_BOLETIM_ABATE"},
        {"dbePortariaCat", &ui::DBEdit::staticMetaObject, "Portaria CAT",
         "BOLETIM_ABATE_PORTARIA_CAT"},
        {"dbePortariaCatAno", &ui::DBEdit::staticMetaObject, "", "BOLETIM_ABATE_PORTARIA_CAT_ANO"},
        {"dbchk_DATA_EMISSAO_RELATORIO", &ui::DBCheckBox::staticMetaObject,
         "Imprimi Data de Emissão nos Relatórios de  Rastreabilidade", "DATA_EMISSAO_RELATORIO"},
        {"dbchk_CLASSIFICA_CARCACA_PH", &ui::DBCheckBox::staticMetaObject,
         "Classificar carcaça como 'EX' na Digitação do pH\"", "CLASSIFICA_CARCACA_PH"},
        {"dbchk_PERMITE_ALTERAR_DIA", &ui::DBCheckBox::staticMetaObject,
         "Permite Manutenção no DIA após início da Rastreabilidade ", "PERMITE_ALTERAR_DIA"},
        {"dbmProcedimentoChecagemPH", &ui::DBMemo::staticMetaObject, "Procedimento Checagem PH",
         "OBSERVACAO_CHECAGEM_PH"},
        {"dbePercentRebaixamentoLote", &ui::DBEdit::staticMetaObject, "% Rebaixamento do Lote",
         "PERCENT_REBAIXAMENTO_LOTE"},
        {"DBRadioGroup1", &ui::DBRadioGroup::staticMetaObject,
         "Método de Identificação do animal na Rastreabilidade", "METODO_IDENTIFICA_ANIMAL_ABATE"},
        {"cxDBSpinEdit2", &ui::DBSpinEdit::staticMetaObject, "Tamanho Crachá",
         "TAMANHO_CRACHA_IDENTIFICACAO"},
        {"cmbPontoControle", &ui::DBLookupComboBox::staticMetaObject,
         "Ponto Desclassificação Cronologia", "PONTO_DESCLASS_CRONOLOGIA"},
        {"DBComboBox1", &ui::DBComboBox::staticMetaObject, "Porta Impressão",
         "PORTA_IMPRESSAO_PONTO1"},
        {"rgModoDesclassificacao", &ui::DBRadioGroup::staticMetaObject,
         "Modo de Desclassificação no 1º Ponto", "MODO_DESCLASSIFICACAO_RASTREAB"},
        {"DBCheckBoxUtilizaToleranciaDesclassificacaoIdadePonto1",
         &ui::DBCheckBox::staticMetaObject, "Utiliza Tolerância para Idade Diferente de D.I.A",
         "UTILIZA_TOLERANCIA_DESCL_IDADE"},
        {"DBEditToleranciaMeses", &ui::DBEdit::staticMetaObject, "", "TOLERANCIA_MES"},
        {"DBChckInformaGeneroPonto1", &ui::DBCheckBox::staticMetaObject,
         "Informar Gênero da Carcaça  no 1º.Ponto ", "INFORMA_GENERO_PRIMEIRO_PONTO"},
        {"dbchk_LIMPA_BRINCO_PRIMEIRO_PONTO", &ui::DBCheckBox::staticMetaObject,
         "Limpar dados do último Brinco lido no 1º.Ponto ", "LIMPA_BRINCO_PRIMEIRO_PONTO"},
        {"DBChkBxConfirmaGenero", &ui::DBCheckBox::staticMetaObject,
         "Confirmar Gênero da Carcaça  na Classificação Final", "CONFIRMAR_GENERO_CLAS_FINAL"},
        {"DBCheckBoxEtiquetaCouro", &ui::DBCheckBox::staticMetaObject,
         "Imprimir Etiqueta de  Rastreabilidade do Couro", "IMPRIMIR_ETIQUETA_COURO_P1"},
        {"DBComboBox2", &ui::DBComboBox::staticMetaObject, "Porta", "PORTA_IMPRESSAO_PONTO1_COURO"},
        {"rdgModoClassificacaoFinal", &ui::DBRadioGroup::staticMetaObject,
         "Modo de Classificação Final", "MODO_CLASSIFICACAO_FINAL"},
        {"rdgLocalImpressaoRastreado", &ui::DBRadioGroup::staticMetaObject,
         "Local Impressão Etiqueta Rastreabilidade", "LOCAL_IMP_ETQ_RASTREABILIDADE"},
        {"DBCheckBoxForaSequencia", &ui::DBCheckBox::staticMetaObject,
         "Exibir mensagem e solicitar confirmação na Pesagem do Abate caso a carcaça esteja "
         "classificada fora de sequência",
         "EXIBIR_CARCACA_FORA_SEQUENCIA"},
        {"dbchkSolicitarSenhaLeituraManual", &ui::DBCheckBox::staticMetaObject,
         "Solicita Senha Leitura Manual", "SOLICITA_SENHA_CLASS_FINAL"},
        {"chkManterFocoCalssFinal", &ui::DBCheckBox::staticMetaObject,
         "Manter tela sempre em Primeiro Plano", "MANTER_FOCO_CLASS_FINAL"},
        {"chkEtqSimultaneas", &ui::DBCheckBox::staticMetaObject,
         "Utiliza Impressão de Etiquetas Simultâneas", "UTILIZA_ETIQUETAS_SIMULTANEAS"},
        {"chkTraseiro_P1", &ui::DBCheckBox::staticMetaObject, "Traseiro", "IMPRIMIR_P1_TRASEIRO"},
        {"chkPA_P2", &ui::DBCheckBox::staticMetaObject, "Ponta de Agulha",
         "IMPRIMIR_P2_PONTA_AGULHA"},
        {"DBCheckBox35", &ui::DBCheckBox::staticMetaObject,
         "Utiliza Apontamento Ocorrência Qualidade", "UTILIZA_APONTAMENTO_OCORRENCIA"},
        {"cxDBRadioGroup5", &ui::DBRadioGroup::staticMetaObject, "", "UTILIZA_CLASS_AUTO_CARCACA"},
        {"grbClassificacaoAutomatizada", &QGroupBox::staticMetaObject,
         "Classificação Automatizada de Carcaças (Integração com sistema de terceiro)", nullptr},
        {"rgGeraCracha", &ui::DBRadioGroup::staticMetaObject,
         "Gerar Crachá\\Etiqueta da Rastreabilidade", "PONTO_LEITURA_CRACHA_RASTREAB"},
        {"DB_Habilitado_ue", &ui::DBCheckBox::staticMetaObject,
         "Empresa Habilitada para Exportação União Europeia", "HABILITADO_UE"},
        {"grbUsuariosPesagem", &QGroupBox::staticMetaObject,
         "Usuários com Permissões para Alterações nas Pesagens do Abate", nullptr},
        {"grbVariacaoGrupoEspecie", &QGroupBox::staticMetaObject, "Variação por Grupo Espécie",
         nullptr},
        {"grbProdutosCupim", &QGroupBox::staticMetaObject, "Produtos Cupim", nullptr},
        {"grbIdentificacaoEmpresa", &QGroupBox::staticMetaObject, "Identificação Empresa", nullptr},
        {"grbPortaRomaneio", &QGroupBox::staticMetaObject, "Porta Impressora Romaneio Abate",
         nullptr},
    };
    for (const auto& c : cases) {
        QWidget* w = find(e, c.name);
        // Moves on to the next row when the control is not found, since the checks below
        // dereference it. One missing control therefore does not keep the rest of the table from
        // being checked.
        if (!w)
            continue;
        // Compares the exact class, not an inheritance relation: a control of a class derived from
        // the expected one fails here, although a qobject_cast would accept it.
        EXPECT_EQ(w->metaObject(), c.kind) << c.name;
        EXPECT_EQ(captionOf(w), u8(c.caption)) << c.name;
        // A nullptr column becomes an empty string, the same value boundColumn returns for a
        // widget that is not a data control. The check thus also proves that such a control is not
        // bound to anything.
        EXPECT_EQ(boundColumn(w), c.column ? u8(c.column) : QString()) << c.name;
    }
}

TEST_F(AbateControls, ItemsValuesAndHints) {
    TF_ParametrosCompraGadoDetalhe e(&browse());
    // The three label ports offer the same nine entries. The port of the slaughter report, checked
    // after them, stops at LPT3 and has no COM entries, so it needs its own list.
    const QStringList nine{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
    for (const char* port : {"DBComboBox8", "DBComboBox1", "DBComboBox2"})
        EXPECT_EQ(comboItems(find<QComboBox>(e, port)), nine) << port;
    EXPECT_EQ(comboItems(find<QComboBox>(e, "cmbPortaRomaneio")),
              (QStringList{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3"}));

    // Captions and values run in parallel: the caption at position i stands for the stored value
    // at position i. For rdgModoClassificacaoFinal, choosing "Na Pesagem do Abate" at position 1
    // stores "1", while DBRadioGroup1 stores the letters "C" and "E". Reordering one list without
    // the other would change the meaning of rows already saved, which is why both are pinned.
    const struct {
        const char* group;
        QStringList captions;
        QStringList values;
    } radios[] = {
        {"rgRemocaoCupim",
         {u8("Remoção Cupim antes da Balança Abate"), u8("Remoção Cupim após Balança Abate")},
         {"A", "P"}},
        {"rgModeloBoletim", {"\"A\"", "\"B\""}, {"0", "1"}},
        {"DBRadioGroup1", {u8("Crachá"), "Etiqueta"}, {"C", "E"}},
        {"rgModoDesclassificacao",
         {"Apenas assinalar", u8("Verificar consistência de Dados")},
         {"1", "2"}},
        {"rdgModoClassificacaoFinal",
         {"Antes da Pesagem do Abate", "Na Pesagem do Abate", u8("Após a Pesagem do Abate")},
         {"0", "1", "2"}},
        {"rdgLocalImpressaoRastreado", {u8("Classificação Final"), "Pesagem Abate"}, {"0", "1"}},
        {"cxDBRadioGroup5", {"Desativado", u8("Versão 1.0"), u8("Versão 2.0")}, {"0", "1", "2"}},
        {"rgGeraCracha", {u8("No 1º Ponto"), u8("No 2º Ponto")}, {"1", "2"}},
    };
    for (const auto& r : radios) {
        auto* group = find<ui::DBRadioGroup>(e, r.group);
        EXPECT_EQ(group->items(), r.captions) << r.group;
        EXPECT_EQ(group->values(), r.values) << r.group;
    }

    // Two different check boxes share this hint word for word, so the text is kept once and used
    // in both rows below.
    const QString species = u8("Não permitirá encerrar o lote que tenha pesagens em espécies "
                               "diferentes das negociadas na Ordem de Compra");
    const struct {
        const char* name;
        QString hint;
    } hints[] = {
        {"dbchk_VALIDAR_ESPECIE_NEGOCIADA_OC", species},
        {"DBCheckBox32", species},
        {"dbePercentRebaixamentoLote",
         u8("Percentual de ocorrências de Motivos de Desclassificação que rebaixam o lote (R01 e "
            "R02)")},
        {"btnInserirTaraPesagem", u8("Inclui Usuário")},
        {"btnExcluirTaraPesagem", u8("Exclui Usuário")},
        {"B_AdicionaUsuario", u8("Inclui Usuário")},
        {"B_ExcluiUsuario", u8("Exclui Usuário")},
        {"btnIncluirProduto", "Inclui Produto"},
        {"btnExcluiProduto", "Exclui Produto"},
        {"btnIncluirTagSumarioDIA", u8("Incluir nova Tag Sumário")},
        {"btnExcluirTagSumarioDIA", u8("Excluir Tag Sumário")},
        {"btnEditarTagSumarioDIA", u8("Editar Tag Sumário")},
    };
    for (const auto& h : hints)
        EXPECT_EQ(find(e, h.name)->toolTip(), h.hint) << h.name;

    // The grids and their columns.
    const struct {
        const char* grid;
        QStringList captions;
    } grids[] = {
        {"grdTaraPesagemDBTableView1", {u8("Grupo Espécie"), u8("Tara Pesagem Carcaça")}},
        {"grdUsuarioDBTableView1", {u8("Usuários Autorizados")}},
        {"cxRemocaoCupim", {u8("Código"), u8("Descrição"), u8("Espécie Origem"), u8("Descrição")}},
        {"cxGridParametrosSumarioDBBTV", {"Tag", u8("Descrição"), "Sigla", "Motivo"}},
    };
    for (const auto& g : grids) {
        // Only the column captions are compared, in display order. The grid of the hump products
        // has two columns with the caption "Descrição", one for the product and one after the
        // species, so the captions do not identify a column by themselves.
        auto* grid = find<ui::DBGrid>(e, g.grid);
        QStringList captions;
        for (const ui::GridColumn& c : grid->columns())
            captions << c.caption;
        EXPECT_EQ(captions, g.captions) << g.grid;
    }
    auto* summary = find<ui::GridPanel>(e, "cxGridParametrosSumario");
    EXPECT_EQ(summary->bandCaptionOf(0), u8("Sumário de Animais Abatidos"));
    EXPECT_EQ(summary->bandCaptionOf(2), "Brevanta");
    EXPECT_TRUE(find<ui::DBGrid>(e, "grdUsuarioDBTableView1")->isReadOnly());
}

// Every column the record places on this tab has a control bound to it.
TEST_F(AbateControls, EveryColumnOfTheTabHasItsControl) {
    TF_ParametrosCompraGadoDetalhe e(&browse());
    // Collected in upper case, because the lookup below compares with the record's names exactly
    // as they are written there.
    QSet<QString> bound;
    // findChildren descends through all levels, so controls on the nested pages are collected too,
    // whichever page is selected at the moment.
    for (QWidget* w : e.Pesagem->findChildren<QWidget*>())
        if (const QString column = boundColumn(w); !column.isEmpty())
            bound.insert(column.toUpper());
    // The check runs one way only. Each column that the record assigns to one of the two areas
    // must have a control, but a control bound to a column of another area is not reported. Both
    // areas are accepted because traceability is a sub-page of this tab and not a tab of its own.
    for (const parametros::Column& c : parametros::columns()) {
        if (c.area != parametros::Area::Abate && c.area != parametros::Area::Rastreabilidade)
            continue;
        EXPECT_TRUE(bound.contains(QString::fromLatin1(c.name))) << c.name;
    }
}

class AbatePages : public AbateTab {};

// Walks through the page changes in one editor, since each expectation depends on the pages
// selected before it. Steps that are moved or left out change what the later checks see.
TEST_F(AbatePages, FirstOpeningShowsTraceabilityThenTheLastSubPage) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* rastreabilidade = find<QTabWidget>(e, "PgCRastreabilidade");
        auto* pontos = find<QTabWidget>(e, "PgCPontoControle");
        auto* pesagem = find<QTabWidget>(e, "pgctrlPesagem");
        // Selecting the outer tab is what brings up the sub-pages. The first time, it lands on
        // "Rastreabilidade", the third sub-page, and not on the first one, "Geral".
        e.PageControl1->setCurrentWidget(e.Pesagem);
        EXPECT_EQ(e.PageControl2->currentWidget()->objectName(), "tbRastreabilidade");
        EXPECT_EQ(rastreabilidade->currentWidget()->objectName(), "tsDadosGerais");

        // Each page that is shown starts on its first page.
        rastreabilidade->setCurrentIndex(1);
        // Puts the control points on their second page, then leaves the surrounding page for index
        // 2 and comes back to index 1. Showing that page again has to bring the control points
        // back to "Ponto Controle #1"; without the detour nothing would be shown anew and the
        // second page would stay selected.
        pontos->setCurrentIndex(1);
        rastreabilidade->setCurrentIndex(2);
        rastreabilidade->setCurrentIndex(1);
        EXPECT_EQ(pontos->currentWidget()->objectName(), "tsPontoControle1");
        e.PageControl2->setCurrentIndex(0);
        // The same rule on "Geral": the weighing pages are left on the third one, "Remoção Cupim",
        // then the outer control goes to "Estoque" and back, and the first page, "Tara Pesagem",
        // must be selected again.
        pesagem->setCurrentIndex(2);
        e.PageControl2->setCurrentIndex(3);
        e.PageControl2->setCurrentIndex(0);
        EXPECT_EQ(pesagem->currentWidget()->objectName(), "tsTaraPesagem");

        // Leaving the tab and coming back keeps the sub-page; "Rastreabilidade" starts again on
        // "Dados Gerais".
        e.PageControl2->setCurrentIndex(1);
        e.PageControl1->setCurrentWidget(e.TabSheet3);
        e.PageControl1->setCurrentWidget(e.Pesagem);
        // The sub-page chosen before leaving is "Escala", index 1. Finding it again shows that the
        // jump to "Rastreabilidade" belongs to the first opening only and is not repeated when the
        // tab is selected later.
        EXPECT_EQ(e.PageControl2->currentWidget()->objectName(), "tbEscala");
        e.PageControl2->setCurrentWidget(find(e, "tbRastreabilidade"));
        EXPECT_EQ(rastreabilidade->currentWidget()->objectName(), "tsDadosGerais");
    });
}

// These tests look at the state right after the editor is opened, before any control is touched.
// Most of them first change company 1's stored row with SQL, because the show decides from the
// stored values what to lock and what to clear.
class AbateShow : public AbateTab {};

// What the show leaves, for an existing company (the lock applied, then the steps after it)
// and for a new one. Company 1 has the carcass label off, the reclassification types and the
// standard yield filled, version 2.0 of the automated classification, badges, the second
// classification mode, the password flag set and the focus flag empty.
TEST_F(AbateShow, StatesForAnExistingAndANewCompany) {
    // Says which property of the control a row tests, and so how its two flags are read. With
    // Enabled, true means usable; with ReadOnly, true means locked; with Hidden, true means out of
    // sight.
    enum What { Enabled, ReadOnly, Hidden };
    // Each row holds the expected value for an existing company, then for a new one. The row for
    // dbeBalanca reads ReadOnly, true, false: locked when company 1 is altered, open when a
    // company is created. The row for cmbTipoLote says the same with Enabled, false, true. A
    // control may appear twice, as the API edit does, when both its enabled and its read-only
    // state matter.
    const struct {
        const char* name;
        What what;
        bool existing;
        bool created;
    } cases[] = {
        // Step 12: always disabled; the port of the carcass label only for a new company.
        {"cmbQuandoImprimir", Enabled, false, false},
        {"DBComboBox8", Enabled, false, true},
        {"DBCheckBox27", Enabled, false, true},
        {"dbeBalanca", ReadOnly, true, false},
        {"dbchk_EXIBIR_RESUMO_ABATE_SEXO", Enabled, true, true},
        // The lists' pages stay usable.
        {"dbeTaraPesagemCarcaca", ReadOnly, false, false},
        {"btnInserirTaraPesagem", Enabled, true, true},
        {"B_AdicionaUsuario", Enabled, true, true},
        {"btnIncluirProduto", Enabled, true, true},
        {"rgRemocaoCupim", Enabled, true, true},
        // "Escala": head count and times only for a new company; the form of the schedule
        // always; the identification's radio buttons are never locked.
        {"dbseQuantidadeCabecaAbateHora", Enabled, false, true},
        {"dbteHoraInicioAbate", Enabled, false, true},
        {"dbteLimiteHorasInicioAbate", Enabled, false, true},
        {"cmbFormaEscala", Enabled, true, true},
        {"cmbTipoLote", Enabled, false, true},
        {"dbeLocalRecebimentoAnimais", ReadOnly, true, false},
        {"rb_razao_social", Enabled, true, true},
        {"DBEdit27", ReadOnly, true, false},
        // "Estoque": filled types and yield stay locked.
        {"DBEntClass", ReadOnly, true, false},
        {"b_classent", Enabled, false, true},
        {"edtTipoMovimentacao", ReadOnly, true, false},
        {"dbeRendimentoPadraoCarcaca", ReadOnly, true, false},
        // "Boletim de Abate" is never locked.
        {"rgModeloBoletim", Enabled, true, true},
        {"dbePortariaCat", ReadOnly, false, false},
        // "Rastreabilidade".
        {"dbchk_PESAGEM_RASTREABILIDADE", Enabled, false, true},
        {"dbmProcedimentoChecagemPH", Enabled, true, true},
        {"chkEtqSimultaneas", Enabled, true, true},
        {"chkTraseiro_P1", Enabled, false, false},
        {"dbchkSolicitarSenhaLeituraManual", Enabled, false, true},
        {"chkManterFocoCalssFinal", Enabled, true, true},
        {"DBCheckBoxForaSequencia", Enabled, false, false},
        {"rdgLocalImpressaoRastreado", Hidden, true, true},
        {"cxDBRadioGroup5", Enabled, true, true},
        {"edtAPIIntegracaoClassificacaoAutomatica", ReadOnly, false, true},
        {"edtAPIIntegracaoClassificacaoAutomatica", Enabled, true, false},
        {"btnQualidadePadraoCarcaca", Enabled, true, false},
        {"cxDBSpinEdit2", Enabled, true, true},
        {"DBCheckBoxEtiquetaCouro", Enabled, true, true},
        {"DBEditLayoutEtqCouro", ReadOnly, true, true},
        {"DBChkBxConfirmaGenero", Enabled, false, false},
        {"DBEdit34", ReadOnly, true, false},
        // The age tolerance is applied before the lock, which then decides for both kinds.
        {"DBEditToleranciaMeses", ReadOnly, true, false},
        {"DB_Habilitado_ue", Enabled, false, true},
        {"cxGridParametrosSumarioDBBTV", Enabled, true, true},
        {"btnExcluirTagSumarioDIA", Enabled, true, true},
    };
    // One function serves both kinds of opening, so that the two expectations of a control stay
    // side by side in the table. The flag picks the column of the table and also the wording of
    // the failure message.
    auto check = [&](TF_ParametrosCompraGadoDetalhe& e, bool existing) {
        for (const auto& c : cases) {
            QWidget* w = find(e, c.name);
            if (!w)
                continue;
            const bool expected = existing ? c.existing : c.created;
            bool actual = false;
            switch (c.what) {
            case Enabled:
                actual = w->isEnabled();
                break;
            case ReadOnly:
                // Read through the property system because the rows name different widget classes.
                // On a widget that has no such property the value is invalid and converts to
                // false, so a ReadOnly row that expects false proves something only for a control
                // that does have it.
                actual = w->property("readOnly").toBool();
                break;
            case Hidden:
                // isHidden reports only whether the control itself was hidden. isVisible would
                // also be false for each control on a page that is not selected, and the rows
                // cover several pages that cannot be shown at the same time.
                actual = w->isHidden();
                break;
            }
            EXPECT_EQ(actual, expected)
                << c.name << (existing ? " (existing company)" : " (new company)");
        }
    };
    // Both openings run within one test against the same database. Neither check changes a value,
    // so the second one does not depend on the first.
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) { check(e, true); });
    create([&](TF_ParametrosCompraGadoDetalhe& e) { check(e, false); });
}

TEST_F(AbateShow, AnEmptyReclassificationTypeCanBeFilledOnce) {
    // Uses the two forms of an empty type, NULL for the entry and 0 for the exit. Both have to
    // leave the edit and its button open, as the loop below checks.
    exec("UPDATE KORVA_PEC.PARAMETROS SET TIPO_MOVIMENTACAO_CLASS_ENT = NULL, "
         "TIPO_MOVIMENTACAO_CLASS_SAI = 0 WHERE CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        for (const char* name : {"DBEntClass", "DBSaiClass"}) {
            EXPECT_FALSE(find<ui::DBEdit>(e, name)->isReadOnly()) << name;
            EXPECT_TRUE(e.lookup(name)->button()->isEnabled()) << name;
        }
        // Setting the field does not look up the description. Exit is called by hand in place of
        // leaving the edit, and it is what fills DESC_MOV_CL_ENT for movement type 5.
        field("TIPO_MOVIMENTACAO_CLASS_ENT").setValue(5);
        e.lookup("DBEntClass")->Exit();
        EXPECT_EQ(field("DESC_MOV_CL_ENT").asString(),
                  u8("Reclassificação de Matéria-Prima - Entrada"));
        e.B_Grava->click();
    });
    EXPECT_EQ(stored(1, "TIPO_MOVIMENTACAO_CLASS_ENT").toInt(), 5);
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        // In the second opening the entry type holds 5 and is locked together with its button. The
        // exit type was saved without being filled, so it is still open. The lock is decided for
        // each type by itself, not for the pair.
        EXPECT_TRUE(find<ui::DBEdit>(e, "DBEntClass")->isReadOnly());
        EXPECT_FALSE(e.lookup("DBEntClass")->button()->isEnabled());
        EXPECT_FALSE(find<ui::DBEdit>(e, "DBSaiClass")->isReadOnly());
    });
}

TEST_F(AbateShow, AnEmptyStandardYieldIsEditableInAlteration) {
    // Company 1 normally has a yield, and the table of states expects that filled yield to be
    // read-only in an alteration. Emptying it first shows that the lock follows the stored value
    // and not the mode alone.
    exec("UPDATE KORVA_PEC.PARAMETROS SET RENDIMENTO_PADRAO_CARCACA = NULL WHERE "
         "CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_FALSE(find<ui::DBEdit>(e, "dbeRendimentoPadraoCarcaca")->isReadOnly());
    });
}

TEST_F(AbateShow, PasswordAndFocusFlagsCanBeSetWhileEmpty) {
    // Here NULL and 0 are not the same. The password flag is NULL, counts as not yet answered and
    // can be ticked; the focus flag is 0, counts as answered and is locked. For the
    // reclassification types, in contrast, 0 still counts as empty.
    exec("UPDATE KORVA_PEC.PARAMETROS SET SOLICITA_SENHA_CLASS_FINAL = NULL, "
         "MANTER_FOCO_CLASS_FINAL = 0 WHERE CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(find(e, "dbchkSolicitarSenhaLeituraManual")->isEnabled());
        EXPECT_FALSE(find(e, "chkManterFocoCalssFinal")->isEnabled());
    });
}

TEST_F(AbateShow, ACarcassLabelTickedAtShowLeavesQuandoImprimirDisabled) {
    // The box is ticked in the stored row and not by a click. A click on it enables
    // cmbQuandoImprimir, as CarcassLabelDrivesQuandoImprimir shows, but in an alteration the show
    // leaves the combo disabled whatever the box says.
    exec("UPDATE KORVA_PEC.PARAMETROS SET ETQ_ABATE_SEM_RASTREABILIDADE = 1 WHERE "
         "CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(find<QCheckBox>(e, "DBCheckBox27")->isChecked());
        auto* quando = find(e, "cmbQuandoImprimir");
        EXPECT_FALSE(quando->isEnabled());
        // The button-face background is checked besides the enabled flag because the look is set
        // along with the state, and a user tells a locked field by its colour.
        EXPECT_EQ(ui::backgroundOf(quando), ui::buttonFaceColor());
    });
}

TEST_F(AbateShow, SimultaneousLabelsOffClearTheCutsAtShow) {
    // Stores a combination the screen does not allow, two cuts ticked with simultaneous labels
    // off, so that the clearing has something to do. With the cuts already at 0 the test would
    // pass without any clearing.
    exec("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_ETIQUETAS_SIMULTANEAS = 0, "
         "IMPRIMIR_P1_TRASEIRO = 1, IMPRIMIR_P2_PONTA_AGULHA = 1 WHERE CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        // The fields of the row being edited are already 0 here, without a click. So opening the
        // editor can change values by itself, and a save that follows has to be expected to write
        // them.
        EXPECT_EQ(field("IMPRIMIR_P1_TRASEIRO").asInteger(), 0);
        EXPECT_EQ(field("IMPRIMIR_P2_PONTA_AGULHA").asInteger(), 0);
        EXPECT_FALSE(find<QCheckBox>(e, "chkTraseiro_P1")->isChecked());
    });
}

TEST_F(AbateShow, VersionOneAtShowLocksTheFieldsWithoutClearingThem) {
    // Company 1 has version 2.0 with an API and a quality stored. Only the version is changed, so
    // the row still holds both identifiers when the editor opens.
    exec("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = '1' WHERE "
         "CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* api = find<ui::DBEdit>(e, "edtAPIIntegracaoClassificacaoAutomatica");
        EXPECT_FALSE(api->isEnabled());
        EXPECT_TRUE(api->isReadOnly());
        EXPECT_FALSE(find(e, "btnAPIIntegracaoClassificacaoAutomatica")->isEnabled());
        // Both identifiers keep their value 1 although the fields are locked. Opening on version
        // 1.0 only locks, whereas changing from 2.0 to 1.0 in the open editor also clears, as
        // LeavingVersionTwoForgetsTheApiAndTheQuality shows. Running the same handler in both
        // places would lose stored values on opening.
        EXPECT_EQ(field("ID_API_CLASS_AUTO_CARCACA").asInteger(), 1);
        EXPECT_EQ(field("ID_QUALIDADE_CARCACA_IA").asInteger(), 1);
    });
}

// These tests act on an open editor and check how one setting drives another. Several of them also
// pin whether a value survives when its control is disabled or hidden, since the rules differ on
// that point.
class AbateRules : public AbateTab {};

TEST_F(AbateRules, CarcassLabelDrivesQuandoImprimir) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* check = find<QCheckBox>(e, "DBCheckBox27");
        auto* quando = find(e, "cmbQuandoImprimir");
        // The starting state is checked first, because otherwise the enabled state after the click
        // could have been there from the beginning. The second click then proves that the rule
        // works in both directions and restores the grey background.
        EXPECT_FALSE(quando->isEnabled());
        check->click();
        EXPECT_EQ(field("ETQ_ABATE_SEM_RASTREABILIDADE").asInteger(), 1);
        EXPECT_TRUE(quando->isEnabled());
        EXPECT_EQ(ui::lookOf(quando), ui::Look::Editable);
        check->click();
        EXPECT_FALSE(quando->isEnabled());
        EXPECT_EQ(ui::backgroundOf(quando), ui::buttonFaceColor());
    });
}

TEST_F(AbateRules, ManualLotShowsReservedLotsOnlyWhenTheHostReservesThem) {
    // Two conditions must hold together: the host reserves lots, and the type is manual. Only the
    // pair 1 and "M" shows the box; "A" hides it despite the setting, and a setting of 0 or NULL
    // hides it despite "M".
    const struct {
        QVariant config;
        const char* lot;
        bool visible;
    } cases[] = {{1, "M", true}, {1, "A", false}, {0, "M", false}, {QVariant(), "M", false}};
    for (const auto& c : cases) {
        // Written before the editor is created, so that each case opens a new editor with its own
        // setting already in place.
        exec("UPDATE KORVA.CONFIG_KORVA SET LOTES_ABATE_MANUAL_RESERVADOS = :v", {{"v", c.config}});
        create([&](TF_ParametrosCompraGadoDetalhe& e) {
            auto* combo = find<ui::DBLookupComboBox>(e, "cmbTipoLote");
            // Looks the entry up by its stored code and not by its position, so the order of the
            // list does not matter. The assertion guards the next line: findData gives -1 for a
            // missing code, and index -1 would only clear the selection.
            const int index = combo->findData(QString::fromLatin1(c.lot));
            ASSERT_GE(index, 0);
            combo->setCurrentIndex(index);
            // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the
            // test emits it to stand for that choice. Without it the handlers connected to the
            // signal would not run.
            emit combo->activated(index);
            EXPECT_EQ(field("TIPO_LOTE_ABATE").asString(), c.lot);
            EXPECT_EQ(!find(e, "dbcbLoteAbateReservaPecuarista")->isHidden(), c.visible)
                << c.config.toString().toStdString() << " " << c.lot;
        });
    }
}

TEST_F(AbateRules, RazaoSocialClearsTheIdentificationAtOnceEvenWhenLocked) {
    // Gives company 1 an identification text, so that the editor opens on "Outra" with the text
    // shown but locked. That is the starting point the test needs.
    exec(u8("UPDATE KORVA_PEC.PARAMETROS SET IDENTIFICACAO_EMPRESA_ESCALA = 'Frigorífico Sul' "
            "WHERE CODIGO_EMPRESA = 1"));
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* razao = find<QRadioButton>(e, "rb_razao_social");
        auto* outra = find<QRadioButton>(e, "rb_outra");
        auto* text = find<ui::DBEdit>(e, "DBEdit27");
        EXPECT_TRUE(outra->isChecked());
        EXPECT_FALSE(text->isHidden());
        EXPECT_TRUE(text->isReadOnly());
        // The radio buttons are not covered by the lock, so this click reaches the locked field:
        // it becomes NULL at once, before any save, and the edit is emptied and hidden.
        razao->click();
        EXPECT_TRUE(field("IDENTIFICACAO_EMPRESA_ESCALA").isNull());
        EXPECT_TRUE(text->isHidden());
        EXPECT_TRUE(text->text().isEmpty());
        // Going back to "Outra" shows the edit again but does not bring the old text back. The
        // save that follows therefore stores NULL, which is checked after the editor has closed.
        outra->click();
        EXPECT_FALSE(text->isHidden());
        EXPECT_FALSE(razao->isChecked());
        e.B_Grava->click();
    });
    EXPECT_TRUE(stored(1, "IDENTIFICACAO_EMPRESA_ESCALA").isNull());
}

TEST_F(AbateRules, ANewCompanyShowsOutraWithItsZero) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        EXPECT_TRUE(find<QRadioButton>(e, "rb_outra")->isChecked());
        // The new row brings "0" as its identification, and the edit displays it as ordinary text.
        // Because it is not an empty value, the editor stands on "Outra" and not on "Razão
        // Social".
        EXPECT_EQ(find<ui::DBEdit>(e, "DBEdit27")->text(), "0");
    });
}

TEST_F(AbateRules, AnEmptyReceivingPlaceKeepsTheFocusWithItsWarning) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* local = find<ui::DBEdit>(e, "dbeLocalRecebimentoAnimais");
        // The handler is fetched and called directly, so the test does not depend on real focus
        // changes, which need an active window. The assertion stops the test if no handler is
        // attached, before the empty function is called.
        const fw::ExitHandler exit = fw::exitHandler(local);
        ASSERT_TRUE(exit);
        // Three spaces and not an empty string: a text of blanks alone counts as empty too.
        local->setText("   ");
        // The handler refuses the exit by throwing Abort after it has shown the warning. Both have
        // to happen, since the exception by itself carries no text for the user.
        EXPECT_THROW(exit(local), Abort);
        EXPECT_EQ(messages.texts(),
                  QStringList{u8("Atenção! Informe o Local Recebimento de Animais.")});
        EXPECT_EQ(messages.last().kind, ui::MsgKind::Warning);
        // Clears the recorded warning, so that the last check speaks only about the exit with the
        // valid text.
        messages.clear();
        local->setText("Local");
        EXPECT_NO_THROW(exit(local));
        EXPECT_TRUE(messages.shown.isEmpty());
    });
}

TEST_F(AbateRules, ReceivingPlaceOfFiveCharactersIsSavedAndThreeAreRefused) {
    // "Loc" with three characters has to be refused and "Local" with five accepted. The refused
    // case runs first, while the row still holds its original place.
    const struct {
        const char* place;
        bool saved;
    } cases[] = {{"Loc", false}, {"Local", true}};
    for (const auto& c : cases) {
        messages.clear();
        alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
            field("LOCAL_RECEBIMENTO_ANIMAIS").setValue(c.place);
            e.B_Grava->click();
            // A refused save leaves the editor open and an accepted one closes it, so visibility
            // tells the outcome before the database is asked.
            EXPECT_EQ(e.isVisible(), !c.saved) << c.place;
        });
        // Compares two truths: for "Local" the stored text must equal the place, for "Loc" it must
        // differ. The refused case thus also proves that nothing was written.
        EXPECT_EQ(stored(1, "LOCAL_RECEBIMENTO_ANIMAIS").toString() == c.place, c.saved);
    }
}

TEST_F(AbateRules, AtMostFourSummariesAreSaved) {
    const char* const summaries[] = {"EXIBIR_RESUMO_ABATE_DESTINO", "EXIBIR_RESUMO_ABATE_SEXO",
                                     "EXIBIR_RESUMO_ABATE_PESO", "EXIBIR_RESUMO_ABATE_ESPECIE",
                                     "EXIBIR_RESUMO_ABATE_CLASSIF"};
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        // Clicks only the boxes that are not ticked yet, since a click on a ticked one would clear
        // it. All five end up ticked whatever company 1 has stored. Each box is named after its
        // column with "dbchk_" in front.
        for (const char* s : summaries)
            if (!find<QCheckBox>(e, (QByteArray("dbchk_") + s).constData())->isChecked())
                find<QCheckBox>(e, (QByteArray("dbchk_") + s).constData())->click();
        e.B_Grava->click();
        // With five ticked the save is refused and the editor stays open, so the correction can be
        // made in the same editor.
        EXPECT_TRUE(e.isVisible());
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_TRUE(messages.last().text.startsWith(u8("Não é Permitido marcar os Cinco")));
        // Unticking one of the five leaves four, the highest number that is accepted, and the
        // second save goes through and closes the editor.
        find<QCheckBox>(e, "dbchk_EXIBIR_RESUMO_ABATE_ESPECIE")->click();
        e.B_Grava->click();
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_EQ(stored(1, "EXIBIR_RESUMO_ABATE_SEXO").toInt(), 1);
    EXPECT_EQ(stored(1, "EXIBIR_RESUMO_ABATE_ESPECIE").toInt(), 0);
}

TEST_F(AbateRules, SimultaneousLabelsDriveTheSixCuts) {
    // The two arrays run in parallel: cuts[i] is the check box that is bound to columns[i], first
    // the three of P1 and then the three of P2. An entry added or moved in one array has to be
    // added or moved in the other.
    const char* const cuts[] = {"chkTraseiro_P1", "chkDianteiro_P1", "chkPA_P1",
                                "chkTraseiro_P2", "chkDianteiro_P2", "chkPA_P2"};
    const char* const columns[] = {"IMPRIMIR_P1_TRASEIRO",     "IMPRIMIR_P1_DIANTEIRO",
                                   "IMPRIMIR_P1_PONTA_AGULHA", "IMPRIMIR_P2_TRASEIRO",
                                   "IMPRIMIR_P2_DIANTEIRO",    "IMPRIMIR_P2_PONTA_AGULHA"};
    // All six cuts start at 1 along with the main flag, so that each later 0 is the result of the
    // click and not the value the row already had.
    exec("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_ETIQUETAS_SIMULTANEAS = 1, "
         "IMPRIMIR_P1_TRASEIRO = 1, IMPRIMIR_P1_DIANTEIRO = 1, IMPRIMIR_P1_PONTA_AGULHA = 1, "
         "IMPRIMIR_P2_TRASEIRO = 1, IMPRIMIR_P2_DIANTEIRO = 1, IMPRIMIR_P2_PONTA_AGULHA = 1 "
         "WHERE CODIGO_EMPRESA = 1");
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* simultaneous = find<QCheckBox>(e, "chkEtqSimultaneas");
        for (const char* cut : cuts)
            EXPECT_TRUE(find(e, cut)->isEnabled()) << cut;
        // The first click switches the simultaneous labels off. Each cut has to be disabled,
        // unticked on screen and set to 0 in the row, and all three are checked because the
        // control and the field could get out of step.
        simultaneous->click();
        for (int i = 0; i < 6; ++i) {
            EXPECT_FALSE(find(e, cuts[i])->isEnabled()) << cuts[i];
            EXPECT_FALSE(find<QCheckBox>(e, cuts[i])->isChecked()) << cuts[i];
            EXPECT_EQ(field(columns[i]).asInteger(), 0) << columns[i];
        }
        // Switching the labels on again enables the cuts but leaves them at 0. The earlier ticks
        // are not remembered, so a user who clicks twice has to choose the cuts again, and a save
        // after that stores 0.
        simultaneous->click();
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(find(e, cuts[i])->isEnabled()) << cuts[i];
            EXPECT_EQ(field(columns[i]).asInteger(), 0) << columns[i];
        }
        e.B_Grava->click();
    });
    EXPECT_EQ(stored(1, "IMPRIMIR_P1_TRASEIRO").toInt(), 0);
}

TEST_F(AbateRules, OccurrenceNotesActOnTheSimultaneousLabelsState) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        // The value goes straight into the field because the check box is disabled while
        // simultaneous labels are off, as they are for a new company.
        field("IMPRIMIR_P2_DIANTEIRO").setValue(1);
        // This click sets its own flag to 1 and also applies the rule of the cuts. Simultaneous
        // labels are off, so the cut that was just set to 1 falls back to 0.
        find<QCheckBox>(e, "DBCheckBox35")->click();
        EXPECT_EQ(field("UTILIZA_APONTAMENTO_OCORRENCIA").asInteger(), 1);
        EXPECT_EQ(field("IMPRIMIR_P2_DIANTEIRO").asInteger(), 0);
        // With simultaneous labels on, the next click on the occurrence box leaves the cuts
        // enabled. What decides is the state of the simultaneous labels, not whether the
        // occurrence box itself is being ticked or unticked.
        find<QCheckBox>(e, "chkEtqSimultaneas")->click();
        EXPECT_TRUE(find(e, "chkDianteiro_P2")->isEnabled());
        find<QCheckBox>(e, "DBCheckBox35")->click();
        EXPECT_TRUE(find(e, "chkDianteiro_P2")->isEnabled());
    });
}

TEST_F(AbateRules, LeavingVersionTwoForgetsTheApiAndTheQuality) {
    alter(1, [&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* version = find<ui::DBRadioGroup>(e, "cxDBRadioGroup5");
        auto* api = find<ui::DBEdit>(e, "edtAPIIntegracaoClassificacaoAutomatica");
        auto* quality = find<ui::DBEdit>(e, "edtQualidadePadraoCarcaca");
        // The test needs the change away from version 2.0, so it stops here if company 1 does not
        // start on it. The non-null description shows that there is something to clear.
        ASSERT_EQ(version->itemIndex(), 2);
        EXPECT_FALSE(field("DESC_API_CLASS_AUTO_CARCACA").isNull());
        // Position 1 is "Versão 1.0". The change clears both identifiers and also their two
        // descriptions; a description left behind would show a name next to an empty code.
        version->setItemIndex(1);
        for (const char* column : {"ID_API_CLASS_AUTO_CARCACA", "DESC_API_CLASS_AUTO_CARCACA",
                                   "ID_QUALIDADE_CARCACA_IA", "DESCR_QUAL_PADRAO_CARCACA"})
            EXPECT_TRUE(field(column).isNull()) << column;
        for (ui::DBEdit* edit : {api, quality}) {
            EXPECT_FALSE(edit->isEnabled());
            EXPECT_TRUE(edit->isReadOnly());
        }
        EXPECT_FALSE(find(e, "btnQualidadePadraoCarcaca")->isEnabled());
        // Returning to version 2.0 opens the fields again, but the identifiers stay NULL. The user
        // has to choose the API once more.
        version->setItemIndex(2);
        EXPECT_TRUE(api->isEnabled());
        EXPECT_FALSE(api->isReadOnly());
        EXPECT_TRUE(find(e, "btnAPIIntegracaoClassificacaoAutomatica")->isEnabled());
        EXPECT_TRUE(field("ID_API_CLASS_AUTO_CARCACA").isNull());
        messages.clear();
        // Version 2.0 requires an API, so the save is refused with the message below and the
        // editor stays open. The stored row therefore keeps its identifier 1, which the last line
        // of the test confirms.
        e.B_Grava->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(messages.texts().value(0),
                  u8("Atenção! É obrigatório informar a Api de Classificação Automatizada de "
                     "Carcaças. Por favor verifique!"));
    });
    EXPECT_EQ(stored(1, "ID_API_CLASS_AUTO_CARCACA").toInt(), 1);
}

TEST_F(AbateRules, BadgeSizeGenderConfirmationHideLabelAndTolerance) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* method = find<ui::DBRadioGroup>(e, "DBRadioGroup1");
        auto* badge = find(e, "cxDBSpinEdit2");
        // Position 1 is "Etiqueta" and position 0 "Crachá". The badge size makes sense only with a
        // badge, so it is disabled for the first and enabled for the second.
        method->setItemIndex(1);
        EXPECT_FALSE(badge->isEnabled());
        method->setItemIndex(0);
        EXPECT_TRUE(badge->isEnabled());

        auto* informa = find<QCheckBox>(e, "DBChckInformaGeneroPonto1");
        auto* confirma = find<QCheckBox>(e, "DBChkBxConfirmaGenero");
        EXPECT_FALSE(confirma->isEnabled());
        informa->click();
        EXPECT_TRUE(confirma->isEnabled());
        // Ticks the confirmation before the option it depends on is switched off. The box is then
        // disabled but its field keeps the 1, unlike the cuts of the simultaneous labels, which
        // are set to 0.
        confirma->click();
        informa->click();
        EXPECT_FALSE(confirma->isEnabled());
        EXPECT_EQ(field("CONFIRMAR_GENERO_CLAS_FINAL").asInteger(), 1);

        auto* couro = find<ui::DBEdit>(e, "DBEditLayoutEtqCouro");
        EXPECT_TRUE(couro->isReadOnly());
        // Ticking the hide label opens its layout edit and the button beside it. The edit is
        // driven through its read-only state and the button through its enabled state, hence the
        // two different checks.
        find<QCheckBox>(e, "DBCheckBoxEtiquetaCouro")->click();
        EXPECT_FALSE(couro->isReadOnly());
        EXPECT_TRUE(find(e, "BEtqCouro")->isEnabled());

        // A new company's pages are all unlocked; the flag then decides.
        auto* months = find<ui::DBEdit>(e, "DBEditToleranciaMeses");
        auto* tolerance =
            find<QCheckBox>(e, "DBCheckBoxUtilizaToleranciaDesclassificacaoIdadePonto1");
        // The months are already editable in a new company, so the first click alone would prove
        // little. The second one, which unticks the flag, has to lock them, and the third has to
        // open them again.
        tolerance->click();
        EXPECT_FALSE(months->isReadOnly());
        tolerance->click();
        EXPECT_TRUE(months->isReadOnly());
        tolerance->click();
        EXPECT_FALSE(months->isReadOnly());
    });
}

TEST_F(AbateRules, FinalClassificationModeDrivesLabelPlaceAndOutOfSequence) {
    create([&](TF_ParametrosCompraGadoDetalhe& e) {
        auto* mode = find<ui::DBRadioGroup>(e, "rdgModoClassificacaoFinal");
        auto* place = find(e, "rdgLocalImpressaoRastreado");
        auto* sequence = find<QCheckBox>(e, "DBCheckBoxForaSequencia");
        // Position 0 is "Antes da Pesagem do Abate", the only mode in which the place of the label
        // is shown and the out-of-sequence message can be chosen.
        mode->setItemIndex(0);
        EXPECT_FALSE(place->isHidden());
        EXPECT_TRUE(sequence->isEnabled());
        // Sets both dependent settings to 1 while they can still be reached, so that the loop can
        // tell a value that was kept from one that was cleared to 0.
        find<ui::DBRadioGroup>(e, "rdgLocalImpressaoRastreado")->setItemIndex(1);
        sequence->click();
        // The other two modes hide the place and disable the message, yet both fields still hold
        // 1. This rule only changes the controls, so a hidden or disabled setting here can still
        // carry a value into the saved row.
        for (int other : {1, 2}) {
            mode->setItemIndex(other);
            EXPECT_TRUE(place->isHidden());
            EXPECT_FALSE(sequence->isEnabled());
            EXPECT_EQ(field("LOCAL_IMP_ETQ_RASTREABILIDADE").asInteger(), 1);
            EXPECT_EQ(field("EXIBIR_CARCACA_FORA_SEQUENCIA").asInteger(), 1);
        }
    });
}
