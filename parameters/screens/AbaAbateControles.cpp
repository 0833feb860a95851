// The controls of the "Abate" tab as data: every sub-page, group and data control with its
// caption, column and kind, and the one routine that places them on the editor's pages.
#include "parameters/screens/AbaAbate.h"

#include "framework/SpeedButton.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/ui/DataControls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace parametros::editor::abate {

namespace {

// The literals in this file are UTF-8, so captions such as "Espécie" need this conversion to keep
// their accents. A null pointer gives a null QString, so an entry without a column can still pass
// through here.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// ---- short forms for the table -------------------------------------------------------------

Control make(Kind kind, const char* host, const char* name, const char* caption,
             const char* column) {
    // The values are matched to the members of Control by position, so this list must follow the
    // declaration order: hint is null, items and values are empty, columns is 1, the three list
    // members are null and first is false. A member added in the middle of Control has to be added
    // at the same place here, or the later values shift.
    return {kind, host, name,    caption, column,  nullptr, {},
            {},   1,    nullptr, nullptr, nullptr, false};
}

// An empty caption gives a frame without a title, as for grbSemRastreabilidade.
Control group(const char* host, const char* name, const char* caption) {
    return make(Kind::Group, host, name, caption, nullptr);
}
// Pass first as true when the host already has content that must stay below the panel. pnlEscala
// does this on tbEscala, and place() then inserts it at index 0 instead of appending it.
Control panel(const char* host, const char* name, bool first = false) {
    Control c = make(Kind::Panel, host, name, "", nullptr);
    c.first = first;
    return c;
}
// What sets a row apart from a panel is the property create() puts on it, which makes layoutOf()
// choose a horizontal layout when the first child arrives.
Control row(const char* host, const char* name) {
    return make(Kind::Row, host, name, "", nullptr);
}
// Mind the order of the arguments: column and caption come before name here, while make() takes
// name, caption, column. All are plain strings, so a swap compiles. Without a name, the column
// EXIBIR_RESUMO_ABATE_SEXO gives the objectName "dbchk_EXIBIR_RESUMO_ABATE_SEXO".
Control check(const char* host, const char* column, const char* caption, const char* name = nullptr,
              const char* hint = nullptr) {
    Control c = make(Kind::Check, host, name, caption, column);
    c.hint = hint;
    return c;
}
// The caption is not drawn by the edit itself; place() puts it on a label. Pass "" for no label,
// as DBEdit27 does because the radio button beside it already says what it is. The caption must
// not be null, since place() reads its first character.
Control edit(const char* host, const char* column, const char* caption, const char* name,
             const char* hint = nullptr) {
    Control c = make(Kind::Edit, host, name, caption, column);
    c.hint = hint;
    return c;
}
Control memo(const char* host, const char* column, const char* caption, const char* name) {
    return make(Kind::Memo, host, name, caption, column);
}
Control timeEdit(const char* host, const char* column, const char* caption, const char* name) {
    return make(Kind::Time, host, name, caption, column);
}
Control spin(const char* host, const char* column, const char* caption, const char* name) {
    return make(Kind::Spin, host, name, caption, column);
}
// The texts are taken by value and then moved, so a shared list such as kNinePorts is copied for
// each combo and stays intact.
Control combo(const char* host, const char* column, const char* caption, const char* name,
              std::vector<const char*> items) {
    Control c = make(Kind::Combo, host, name, caption, column);
    c.items = std::move(items);
    return c;
}
// list is the name of a query that create() asks the editor for, while key and text name two
// columns of that query. The column argument belongs to the edited row instead. For cmbTipoLote
// the row column is TIPO_LOTE_ABATE and the list is Q_TipoLote with CODIGO and DESCRICAO.
Control lookupCombo(const char* host, const char* column, const char* caption, const char* name,
                    const char* list, const char* key, const char* text) {
    Control c = make(Kind::LookupCombo, host, name, caption, column);
    c.list = list;
    c.listKey = key;
    c.listText = text;
    return c;
}
// items and values are parallel lists, so they need the same length and the same order. For
// REMOCAO_CUPIM the first caption goes with "A" and the second with "P"; reordering only the
// captions would change the meaning of rows already stored.
Control radio(const char* host, const char* column, const char* caption, const char* name,
              std::vector<const char*> items, std::vector<const char*> values, int columns) {
    Control c = make(Kind::Radio, host, name, caption, column);
    c.items = std::move(items);
    c.values = std::move(values);
    c.columns = columns;
    return c;
}
// There is no column to derive a name from, so a name has to be given. The same holds for the
// other helpers that pass a null column.
Control radioButton(const char* host, const char* name, const char* caption) {
    return make(Kind::RadioButton, host, name, caption, nullptr);
}
Control text(const char* host, const char* name, const char* caption) {
    return make(Kind::Text, host, name, caption, nullptr);
}
// Only the look of the button is described here. Building the table connects no click, so the code
// that gives the button its action has to find it by this name.
Control button(const char* host, const char* name, const char* caption, const char* hint) {
    Control c = make(Kind::Button, host, name, caption, nullptr);
    c.hint = hint;
    return c;
}

// Shared by the three label printer combos. The lists are filled when the program starts, before
// buildTable() normally copies them; calling controls() from the initializer of a global in
// another source file could find them still empty.
const std::vector<const char*> kNinePorts = {"PRN",  "TSPRN", "LPT1", "LPT2", "LPT3",
                                             "COM1", "COM2",  "COM3", "COM4"};
// The choices for the slaughter report printer, which are those of kNinePorts without the COM
// ports.
const std::vector<const char*> kFivePorts = {"PRN", "TSPRN", "LPT1", "LPT2", "LPT3"};

// A Control keeps only the pointer to its texts and never frees it. String literals like this one
// last as long as the program, which is what the table relies on; a pointer into a temporary
// string would dangle.
const char* const kHintEspecies = "Não permitirá encerrar o lote que tenha pesagens em espécies "
                                  "diferentes das negociadas na Ordem de Compra";

// ---- the table ------------------------------------------------------------------------------

std::vector<Control> buildTable() {
    // Order matters twice. A container must come before the entries placed in it, because
    // buildControls() looks up each host by name when it reaches the entry: pnlTopGeralEsquerda
    // has to exist before dbeBalanca. The order is also the order on the page, as controls are
    // appended unless first is set. Hosts that have no entry of their own, such as pnlTopGeral or
    // tsTaraPesagem, must already be on the editor.
    return {
        // Sub-page "Geral": the summaries shown while weighing.
        check("GroupBoxModoResumos", "EXIBIR_RESUMO_ABATE_DESTINO", "Destino"),
        check("GroupBoxModoResumos", "EXIBIR_RESUMO_ABATE_SEXO", "Sexo"),
        check("GroupBoxModoResumos", "EXIBIR_RESUMO_ABATE_PESO", "Faixa Peso"),
        check("GroupBoxModoResumos", "EXIBIR_RESUMO_ABATE_ESPECIE", "Espécie"),
        check("GroupBoxModoResumos", "EXIBIR_RESUMO_ABATE_CLASSIF", "Classificação"),

        // The weighing station, in two columns.
        panel("pnlTopGeral", "pnlTopGeralEsquerda"),
        panel("pnlTopGeral", "pnlTopGeralDireita"),
        edit("pnlTopGeralEsquerda", "BALANCA", "Balança", "dbeBalanca"),
        check("pnlTopGeralEsquerda", "EXIBIR_MEDIA_PESAGEM_CARCACA",
              "Exibir Médias na Pesagem Carcaça"),
        check("pnlTopGeralEsquerda", "GRAVA_DADOS_PORTA", "Grava Dados na Porta Serial"),
        check("pnlTopGeralEsquerda", "IMPRIME_ROMANEIO_FINAL",
              "Imprime o Romaneio Somente no Final do Lote"),
        check("pnlTopGeralEsquerda", "AGUARDA_ESTABILIZACAO", "Aguarda Estabilização"),
        check("pnlTopGeralEsquerda", "UTILIZA_PISTOLA_CLASSIFICADORA",
              "Utiliza Pistola Serial para Tipificação de Carcaças"),
        check("pnlTopGeralEsquerda", "LEITURA_ETIQUETA_PESAGEM_ABATE",
              "Leitura Etiqueta Pesagem Animais"),
        check("pnlTopGeralEsquerda", "VALIDAR_ESPECIE_NEGOCIADA_OC",
              "Validar Espécies Negociadas no Encerramento", nullptr, kHintEspecies),
        check("pnlTopGeralEsquerda", "ABATE_GENERO_NAO_NEGOCIADO",
              "Permitir Recebimento/Abate de \"Generos\" não negociados na Ordem de Compra",
              "DBCheckBox32", kHintEspecies),
        group("pnlTopGeralDireita", "grbSemRastreabilidade", ""),
        lookupCombo("grbSemRastreabilidade", "QUANDO_IMP_ETQ_CARCACA_ABATE", "Quando Imprimir",
                    "cmbQuandoImprimir", "qryQuandoImprimir", "CODIGO", "DESCRICAO"),
        combo("grbSemRastreabilidade", "PORTA_IMPRESSAO_ETQ_ABATE", "Porta", "DBComboBox8",
              kNinePorts),
        panel("grbSemRastreabilidade", "pnlLayoutAbate"),
        check("grbSemRastreabilidade", "ETQ_ABATE_SEM_RASTREABILIDADE",
              "Imprime Etiqueta Carcaça sem \"Controle de Rastreabilidade\"", "DBCheckBox27"),
        group("pnlTopGeralDireita", "grbPortaRomaneio", "Porta Impressora Romaneio Abate"),
        combo("grbPortaRomaneio", "PORTA_IMPRESSAO_ROMANEIO_ABATE", "Porta", "cmbPortaRomaneio",
              kFivePorts),

        // "Tara Pesagem".
        edit("tsTaraPesagem", "TARA_PESAGEM_CARCACA", "Tara Pesagem Carcaça",
             "dbeTaraPesagemCarcaca"),
        edit("tsTaraPesagem", "TARA_PESAGEM_FETO", "Tara Pesagem Feto", "dbeTaraPesagemFeto"),
        group("tsTaraPesagem", "grbVariacaoGrupoEspecie", "Variação por Grupo Espécie"),
        row("grbVariacaoGrupoEspecie", "pnlBotoesTara"),
        button("pnlBotoesTara", "btnInserirTaraPesagem", "+", "Inclui Usuário"),
        button("pnlBotoesTara", "btnExcluirTaraPesagem", "-", "Exclui Usuário"),

        // "Permissão Alteração Pesagem".
        group("tsPermissaoAlteracaoPesagem", "grbUsuariosPesagem",
              "Usuários com Permissões para Alterações nas Pesagens do Abate"),
        row("grbUsuariosPesagem", "pnlBotoesUsuario"),
        button("pnlBotoesUsuario", "B_AdicionaUsuario", "+", "Inclui Usuário"),
        button("pnlBotoesUsuario", "B_ExcluiUsuario", "-", "Exclui Usuário"),

        // "Remoção Cupim".
        radio("tsRemocaoCupim", "REMOCAO_CUPIM", "", "rgRemocaoCupim",
              {"Remoção Cupim antes da Balança Abate", "Remoção Cupim após Balança Abate"},
              {"A", "P"}, 2),
        group("tsRemocaoCupim", "grbProdutosCupim", "Produtos Cupim"),
        row("grbProdutosCupim", "pnlBotoesCupim"),
        button("pnlBotoesCupim", "btnIncluirProduto", "+", "Inclui Produto"),
        button("pnlBotoesCupim", "btnExcluiProduto", "-", "Exclui Produto"),

        // Sub-page "Escala": the schedule above its two pages.
        panel("tbEscala", "pnlEscala", true),
        check("pnlEscala", "FECHAMENTO_ESCALA_ABATE", "Utiliza Fechamento"),
        timeEdit("pnlEscala", "HORA_INICIO_ABATE", "Hora Início Abate no Dia",
                 "dbteHoraInicioAbate"),
        timeEdit("pnlEscala", "LIMITE_HORAS_INICIO_ABATE", "Limite Horas para Início do Abate",
                 "dbteLimiteHorasInicioAbate"),
        spin("pnlEscala", "QUANTIDADE_CABECA_ABATE_HORA", "Quantidade Cabeças Abatidas por Hs",
             "dbseQuantidadeCabecaAbateHora"),
        check("pnlEscala", "INCLUIR_RASTREADO_MESMO_LOTE",
              "Incluir Animais Rastreados e Não Rastreados no mesmo Lote"),
        edit("pnlEscala", "LOCAL_RECEBIMENTO_ANIMAIS", "Local Recebimento de Animais",
             "dbeLocalRecebimentoAnimais"),
        check("tsImpressao", "IMPRIME_SOMENTE_LOTE_INTEGRAL",
              "Imprimir somente lotes com Recebimento Integral"),
        check("tsImpressao", "IMPRIME_PROCEDENCIA", "Imprimir Procedência"),
        group("tsImpressao", "grbIdentificacaoEmpresa", "Identificação Empresa"),
        radioButton("grbIdentificacaoEmpresa", "rb_razao_social", "Razão Social"),
        row("grbIdentificacaoEmpresa", "pnlIdentificacaoOutra"),
        radioButton("pnlIdentificacaoOutra", "rb_outra", "Outra"),
        edit("pnlIdentificacaoOutra", "IDENTIFICACAO_EMPRESA_ESCALA", "", "DBEdit27"),
        panel("tsLoteAbate", "pnlLoteAbate", true),
        lookupCombo("pnlLoteAbate", "TIPO_LOTE_ABATE", "Tipo Lote", "cmbTipoLote", "Q_TipoLote",
                    "CODIGO", "DESCRICAO"),
        lookupCombo("pnlLoteAbate", "FORMA_ESCALA_ABATE", "Forma Escala de Abate", "cmbFormaEscala",
                    "Q_FormaEscala", "CODIGO", "DESCRICAO"),

        // Sub-page "Estoque": the movement types are code fields; then the standard yield.
        edit("tsEstoque", "RENDIMENTO_PADRAO_CARCACA", "Rendimento Padrão Carcaça",
             "dbeRendimentoPadraoCarcaca"),

        // Sub-page "Boletim de Abate".
        radio("tsBoletimAbate", "PORTARIA_BOLETIM_ABATE", "Modelo", "rgModeloBoletim",
              {"\"A\"", "\"B\""}, {"0", "1"}, 2),
        row("tsBoletimAbate", "pnlPortariaCat"),
        edit("pnlPortariaCat", "BOLETIM_ABATE_PORTARIA_CAT", "Portaria CAT", "dbePortariaCat"),
        text("pnlPortariaCat", "lblPortariaCatAno", "/"),
        edit("pnlPortariaCat", "BOLETIM_ABATE_PORTARIA_CAT_ANO", "", "dbePortariaCatAno"),

        // Sub-page "Rastreabilidade", page "Dados Gerais".
        check("tsDadosGerais", "PESAGEM_RASTREABILIDADE",
              "Utiliza Rastreabilidade na Pesagem de Carcaça"),
        check("tsDadosGerais", "PERMITE_ALTERAR_DIA",
              "Permite Manutenção no DIA após início da Rastreabilidade "),
        check("tsDadosGerais", "DATA_EMISSAO_RELATORIO",
              "Imprimi Data de Emissão nos Relatórios de  Rastreabilidade"),
        check("tsDadosGerais", "CLASSIFICA_CARCACA_PH",
              "Classificar carcaça como 'EX' na Digitação do pH\""),
        check("tsDadosGerais", "OBRIGATORIO_DATA_ABATE_TENDAL",
              "Obrigatório informar Data do Abate na produção Tendal"),
        check("tsDadosGerais", "REBAIXAMENTO_PROCEDENCIA",
              "Utilizar Controle de Rebaixamento Automático da Procedência"),
        check("tsDadosGerais", "UTILIZA_DESCLASSIFICACAO_BANDA",
              "Utilizar Controle Desclassificação por Banda"),
        check("tsDadosGerais", "CADASTRAR_GTA_LOTE_ABATE",
              "Cadastrar Guia Trânsito Animal por Lote Abate"),
        check("tsDadosGerais", "DIGITA_PH_COLETOR", "Digitação de PH por Coletor"),
        check("tsDadosGerais", "DESCLASSIFCA_ANIMAL_PH",
              "Desclassificar o animal caso uma das bandas esteja fora da faixa de PH permitida"),
        memo("tsDadosGerais", "OBSERVACAO_CHECAGEM_PH", "Procedimento Checagem PH",
             "dbmProcedimentoChecagemPH"),
        edit("tsDadosGerais", "PERCENT_REBAIXAMENTO_LOTE", "% Rebaixamento do Lote",
             "dbePercentRebaixamentoLote",
             "Percentual de ocorrências de Motivos de Desclassificação que rebaixam o lote (R01 "
             "e R02)"),

        // "Ponto Controle #1", in two columns.
        panel("tsPontoControle1", "pnlPonto1Esquerda"),
        panel("tsPontoControle1", "pnlPonto1Direita"),
        radio("pnlPonto1Esquerda", "METODO_IDENTIFICA_ANIMAL_ABATE",
              "Método de Identificação do animal na Rastreabilidade", "DBRadioGroup1",
              {"Crachá", "Etiqueta"}, {"C", "E"}, 2),
        spin("pnlPonto1Esquerda", "TAMANHO_CRACHA_IDENTIFICACAO", "Tamanho Crachá",
             "cxDBSpinEdit2"),
        panel("pnlPonto1Esquerda", "pnlLayoutEtqIdentificacao"),
        panel("pnlPonto1Esquerda", "pnlMotivoDesclassificacao"),
        lookupCombo("pnlPonto1Esquerda", "PONTO_DESCLASS_CRONOLOGIA",
                    "Ponto Desclassificação Cronologia", "cmbPontoControle",
                    "Q_PontoDesclassificacao", "PONTO_CONTROLE", "DESCRICAO"),
        combo("pnlPonto1Esquerda", "PORTA_IMPRESSAO_PONTO1", "Porta Impressão", "DBComboBox1",
              kNinePorts),
        check("pnlPonto1Esquerda", "UTILIZA_SEQ_ESCALA_ABATE",
              "Obedecer Sequência da Escala Abate no processo"),
        check("pnlPonto1Esquerda", "UTILIZA_CLASSIFICACAO_CANALETA",
              "Utiliza Classificação na Canaleta"),
        radio("pnlPonto1Esquerda", "MODO_DESCLASSIFICACAO_RASTREAB",
              "Modo de Desclassificação no 1º Ponto", "rgModoDesclassificacao",
              {"Apenas assinalar", "Verificar consistência de Dados"}, {"1", "2"}, 1),
        check("pnlPonto1Direita", "UTILIZA_TOLERANCIA_DESCL_IDADE",
              "Utiliza Tolerância para Idade Diferente de D.I.A",
              "DBCheckBoxUtilizaToleranciaDesclassificacaoIdadePonto1"),
        row("pnlPonto1Direita", "pnlTolerancia"),
        text("pnlTolerancia", "lblTolerancia", "Tolerância (+-)"),
        edit("pnlTolerancia", "TOLERANCIA_MES", "", "DBEditToleranciaMeses"),
        text("pnlTolerancia", "lblToleranciaMeses", "Meses"),
        check("pnlPonto1Direita", "INFORMA_GENERO_PRIMEIRO_PONTO",
              "Informar Gênero da Carcaça  no 1º.Ponto ", "DBChckInformaGeneroPonto1"),
        check("pnlPonto1Direita", "LIMPA_BRINCO_PRIMEIRO_PONTO",
              "Limpar dados do último Brinco lido no 1º.Ponto "),
        check("pnlPonto1Direita", "OBRIGA_RACA_PRIMEIRO_PONTO",
              "Obrigatório a Identificação da Raça no 1º.Ponto "),
        check("pnlPonto1Direita", "EXIBIR_QUADRO_PONTO1",
              "Exibir quadro com as sequências geradas no 1º Ponto"),
        check("pnlPonto1Direita", "INFORMAR_VEICULO_PONTO1",
              "Informar Veículo Responsável pelo Transporte dos Animais para Abate"),
        check("pnlPonto1Direita", "CONFIRMAR_GENERO_CLAS_FINAL",
              "Confirmar Gênero da Carcaça  na Classificação Final", "DBChkBxConfirmaGenero"),
        check("pnlPonto1Direita", "IMPRIMIR_ETIQUETA_COURO_P1",
              "Imprimir Etiqueta de  Rastreabilidade do Couro", "DBCheckBoxEtiquetaCouro"),
        group("pnlPonto1Direita", "GbRastreabilidadeCouro", ""),
        panel("GbRastreabilidadeCouro", "pnlLayoutEtqCouro"),
        combo("GbRastreabilidadeCouro", "PORTA_IMPRESSAO_PONTO1_COURO", "Porta", "DBComboBox2",
              kNinePorts),

        // "Classificação Final", in two columns.
        panel("tsClassificacaoFinal", "pnlClassFinalEsquerda"),
        panel("tsClassificacaoFinal", "pnlClassFinalDireita"),
        panel("pnlClassFinalEsquerda", "pnlLayoutClassificacao"),
        radio("pnlClassFinalEsquerda", "MODO_CLASSIFICACAO_FINAL", "Modo de Classificação Final",
              "rdgModoClassificacaoFinal",
              {"Antes da Pesagem do Abate", "Na Pesagem do Abate", "Após a Pesagem do Abate"},
              {"0", "1", "2"}, 3),
        radio("pnlClassFinalEsquerda", "LOCAL_IMP_ETQ_RASTREABILIDADE",
              "Local Impressão Etiqueta Rastreabilidade", "rdgLocalImpressaoRastreado",
              {"Classificação Final", "Pesagem Abate"}, {"0", "1"}, 2),
        check("pnlClassFinalEsquerda", "EXIBIR_CARCACA_FORA_SEQUENCIA",
              "Exibir mensagem e solicitar confirmação na Pesagem do Abate caso a carcaça esteja "
              "classificada fora de sequência",
              "DBCheckBoxForaSequencia"),
        check("pnlClassFinalEsquerda", "SOLICITA_SENHA_CLASS_FINAL",
              "Solicita Senha Leitura Manual", "dbchkSolicitarSenhaLeituraManual"),
        check("pnlClassFinalEsquerda", "MANTER_FOCO_CLASS_FINAL",
              "Manter tela sempre em Primeiro Plano", "chkManterFocoCalssFinal"),
        check("pnlClassFinalEsquerda", "INFORMAR_IDADE_CLASSIF_FINAL", "Informar Cronologia"),
        check("pnlClassFinalEsquerda", "UTILIZA_END_CLASS_FINAL",
              "Utiliza Endereçamento na Classificação Final"),
        check("pnlClassFinalEsquerda", "UTILIZA_ETIQUETAS_SIMULTANEAS",
              "Utiliza Impressão de Etiquetas Simultâneas", "chkEtqSimultaneas"),
        row("pnlClassFinalEsquerda", "pnlImpressora1"),
        text("pnlImpressora1", "lblImpressora1", "Imprimir na Impressora #1:"),
        check("pnlImpressora1", "IMPRIMIR_P1_TRASEIRO", "Traseiro", "chkTraseiro_P1"),
        check("pnlImpressora1", "IMPRIMIR_P1_DIANTEIRO", "Dianteiro", "chkDianteiro_P1"),
        check("pnlImpressora1", "IMPRIMIR_P1_PONTA_AGULHA", "Ponta de Agulha", "chkPA_P1"),
        row("pnlClassFinalEsquerda", "pnlImpressora2"),
        text("pnlImpressora2", "lblImpressora2", "Imprimir na Impressora #2:"),
        check("pnlImpressora2", "IMPRIMIR_P2_TRASEIRO", "Traseiro", "chkTraseiro_P2"),
        check("pnlImpressora2", "IMPRIMIR_P2_DIANTEIRO", "Dianteiro", "chkDianteiro_P2"),
        check("pnlImpressora2", "IMPRIMIR_P2_PONTA_AGULHA", "Ponta de Agulha", "chkPA_P2"),
        check("pnlClassFinalDireita", "UTILIZA_APONTAMENTO_OCORRENCIA",
              "Utiliza Apontamento Ocorrência Qualidade", "DBCheckBox35"),
        check("pnlClassFinalDireita", "VALIDA_DESTINO_CAMARA",
              "Validar Destinos Permitidos na Câmara"),
        check("pnlClassFinalDireita", "UTILIZA_LIBERACAO_CAMARA",
              "Utiliza Controle de Liberação de Câmara"),
        check("pnlClassFinalDireita", "VALIDA_CLASSIF_FINAL_BANDA",
              "Garantir a Classificação do Animal como um Todo (quando utilizar processo por "
              "banda)"),
        check("pnlClassFinalDireita", "NAO_ALTERA_CLASSIF_PONTO_ANT",
              "Não permitir alterar dados de classificação feitos em pontos anteriores"),
        group("pnlClassFinalDireita", "grbClassificacaoAutomatizada",
              "Classificação Automatizada de Carcaças (Integração com sistema de terceiro)"),
        radio("grbClassificacaoAutomatizada", "UTILIZA_CLASS_AUTO_CARCACA", "", "cxDBRadioGroup5",
              {"Desativado", "Versão 1.0", "Versão 2.0"}, {"0", "1", "2"}, 3),

        // Below the two control-point pages.
        radio("pnlGeraCracha", "PONTO_LEITURA_CRACHA_RASTREAB",
              "Gerar Crachá\\Etiqueta da Rastreabilidade", "rgGeraCracha",
              {"No 1º Ponto", "No 2º Ponto"}, {"1", "2"}, 2),

        // "Habilitação".
        check("tsHabilitacao", "HABILITADO_UE", "Empresa Habilitada para Exportação União Europeia",
              "DB_Habilitado_ue"),

        // "Importação D.I.A. (Sumário)": the buttons above the summary grid.
        row("tsImportacaoDIA", "pnlBotoesSumario"),
        button("pnlBotoesSumario", "btnIncluirTagSumarioDIA", "+", "Incluir nova Tag Sumário"),
        button("pnlBotoesSumario", "btnExcluirTagSumarioDIA", "-", "Excluir Tag Sumário"),
        button("pnlBotoesSumario", "btnEditarTagSumarioDIA", "...", "Editar Tag Sumário"),
    };
}

// Containers whose children sit side by side.
const char* const kSideBySide[] = {"GroupBoxModoResumos", "pnlTopGeral", "tsPontoControle1",
                                   "tsClassificacaoFinal"};

// Pages whose few controls stay at the top.
const char* const kTopAligned[] = {"tsDadosGerais", "tsEstoque",   "tsBoletimAbate",
                                   "tsHabilitacao", "tsImpressao", "tsLoteAbate"};

// Two sources decide the direction. The names in kSideBySide cover hosts that this table does not
// build, while rows it does build carry the "korvaRow" property. On a widget without that property
// the value is invalid and toBool() gives false, so a column is the default.
bool sideBySide(const QWidget* host) {
    for (const char* name : kSideBySide)
        if (host->objectName() == QLatin1String(name))
            return true;
    return host->property("korvaRow").toBool();
}

// The direction is chosen once, when the first control is placed in a host without a layout. An
// existing box layout is returned as it is, with its own direction, margins and spacing. The host
// must have either a box layout or none, because a widget does not accept a second layout.
QBoxLayout* layoutOf(QWidget* host) {
    if (auto* box = qobject_cast<QBoxLayout*>(host->layout()))
        return box;
    // The casts give both branches the common type the conditional operator needs. Passing host to
    // the constructor installs the layout on it, and the host then owns it.
    QBoxLayout* box = sideBySide(host) ? static_cast<QBoxLayout*>(new QHBoxLayout(host))
                                       : static_cast<QBoxLayout*>(new QVBoxLayout(host));
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);
    return box;
}

// Places a control: side by side in a row; below the others in a column, with its caption on
// a label at its left when it has one.
void place(QWidget* host, QWidget* control, const Control& c, bool labelled) {
    // Asking for the layout first also creates it when needed, so its type can be tested below to
    // tell a row from a column.
    QBoxLayout* box = layoutOf(host);
    // labelled tells whether this kind needs a separate label, and the second test rejects an
    // empty caption. A check box fails the first test since it draws its own caption, and
    // dbePortariaCatAno fails the second.
    if (labelled && *c.caption) {
        auto* label = new QLabel(u8(c.caption), host);
        label->setObjectName(QStringLiteral("Label_") + nameOf(c));
        // If a caption contains a shortcut letter marked with "&", the label passes the focus to
        // this control.
        label->setBuddy(control);
        // In a row, the label and the control go straight into the host's layout. pnlPortariaCat
        // thus reads from left to right: the label "Portaria CAT", its edit, the text "/" and the
        // year edit.
        if (qobject_cast<QHBoxLayout*>(box)) {
            box->addWidget(label);
            box->addWidget(control);
            return;
        }
        // In a column the pair needs a widget of its own to stay on one line. The control's parent
        // is then this line and not the host named in the table, which matters to code that uses
        // parentWidget(). Hiding "Row_dbeBalanca", for example, hides the label and the edit
        // together.
        auto* line = new QWidget(host);
        line->setObjectName(QStringLiteral("Row_") + nameOf(c));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        label->setParent(line);
        // The common minimum width lines up the fields of a column. A caption wider than 170
        // pixels still pushes its own field further right.
        label->setMinimumWidth(170);
        control->setParent(line);
        h->addWidget(label);
        // The stretch factor hands the spare width of the line to the field, so the label does not
        // grow with the page.
        h->addWidget(control, 1);
        box->addWidget(line);
        return;
    }
    // Index 0 puts the container above what the host already holds. If two entries of one host set
    // first, the later one ends up on top.
    if (c.first)
        box->insertWidget(0, control);
    else
        box->addWidget(control);
}

// Ties a control to a column of the row being edited. It returns the concrete type T rather than a
// QWidget, so create() can go on with calls that only that control class has, such as
// setListSource() or setColumns().
template <typename T> T* bound(T* control, TF_ParametrosCompraGadoDetalhe& e, const Control& c) {
    control->setDataSource(e.dataSource());
    control->setDataField(u8(c.column));
    return control;
}

// Makes the bare widget for an entry, with host as its parent and so its owner. The name, the tool
// tip and the place in the layout are left to buildControls(). Captions of edits, memos, time and
// spin edits and combos are ignored here, because place() shows them.
QWidget* create(TF_ParametrosCompraGadoDetalhe& e, QWidget* host, const Control& c) {
    switch (c.kind) {
    case Kind::Group:
        return new QGroupBox(u8(c.caption), host);
    case Kind::Panel:
        return new QWidget(host);
    case Kind::Row: {
        auto* w = new QWidget(host);
        // This has to be set before the first child is placed, since layoutOf() reads it only when
        // it creates the layout. Setting it later would leave the children stacked.
        w->setProperty("korvaRow", true);
        return w;
    }
    case Kind::Check:
        return bound(new ui::DBCheckBox(u8(c.caption), host), e, c);
    case Kind::Edit:
        return bound(new ui::DBEdit(host), e, c);
    case Kind::Memo: {
        auto* m = bound(new ui::DBMemo(host), e, c);
        // The height limit keeps the memo from taking the space of the controls that share its
        // page.
        m->setMaximumHeight(80);
        return m;
    }
    case Kind::Time:
        return bound(new ui::DBTimeEdit(host), e, c);
    case Kind::Spin:
        return bound(new ui::DBSpinEdit(host), e, c);
    case Kind::Combo: {
        auto* combo = bound(new ui::DBComboBox(host), e, c);
        QStringList items;
        for (const char* item : c.items)
            items << u8(item);
        combo->setItems(items);
        return combo;
    }
    case Kind::LookupCombo: {
        auto* combo = bound(new ui::DBLookupComboBox(host), e, c);
        // This combo has two sources: bound() has set the one of the edited row, and this one
        // supplies the choices.
        combo->setListSource(e.querySource(u8(c.list)));
        combo->setKeyField(u8(c.listKey));
        combo->setListField(u8(c.listText));
        return combo;
    }
    case Kind::Radio: {
        auto* group = bound(new ui::DBRadioGroup(u8(c.caption), host), e, c);
        QStringList captions, values;
        for (const char* item : c.items)
            captions << u8(item);
        for (const char* value : c.values)
            values << u8(value);
        group->setColumns(c.columns);
        // Captions and values go in together, paired by index. For rgModeloBoletim the captions
        // "A" and "B" stand beside the values 0 and 1, laid out in two columns.
        group->setItems(captions, values);
        return group;
    }
    case Kind::RadioButton:
        return new QRadioButton(u8(c.caption), host);
    case Kind::Text:
        return new QLabel(u8(c.caption), host);
    case Kind::Button: {
        auto* b = new fw::SpeedButton(host);
        b->setText(u8(c.caption));
        return b;
    }
    }
    // Each Kind returns from its own case, so this is reached only by a value without one. The
    // switch has no default, which lets the compiler warn about a new Kind. Such a Kind needs a
    // case, as buildControls() uses the result without a null test.
    return nullptr;
}

// These are the kinds whose widget gets no caption in create(). A new field kind of that sort must
// be added here too, or its caption is silently dropped.
bool hasLabel(Kind kind) {
    return kind == Kind::Edit || kind == Kind::Memo || kind == Kind::Time || kind == Kind::Spin ||
           kind == Kind::Combo || kind == Kind::LookupCombo;
}

// The default serves every other data field, combos and memos included. A container, text or
// button without a name would get just "dbedt_", so those entries need one.
QString prefixOf(Kind kind) {
    switch (kind) {
    case Kind::Check:
        return QStringLiteral("dbchk_");
    case Kind::Radio:
        return QStringLiteral("dbrg_");
    default:
        return QStringLiteral("dbedt_");
    }
}

} // namespace

// The table is built on the first call and kept until the program ends, so the reference and
// pointers to its entries stay valid and all editors share one copy.
const std::vector<Control>& controls() {
    static const std::vector<Control> table = buildTable();
    return table;
}

// A name of its own wins over the derived one. Two unnamed check boxes on the same column would
// get equal names, and a search by name could no longer tell them apart, so one of them has to be
// named.
QString nameOf(const Control& c) {
    if (c.name)
        return u8(c.name);
    return prefixOf(c.kind) + u8(c.column);
}

// Call this once for each editor, as a second call would add every control again under the same
// names. The stretches come last because they are appended to the page's layout: any control added
// afterwards would land below the empty space. They apply to this tab only, so the overload for
// other tables leaves its pages without them.
void buildControls(TF_ParametrosCompraGadoDetalhe& e) {
    buildControls(e, controls());
    for (const char* page : kTopAligned)
        layoutOf(e.control(u8(page)))->addStretch(1);
}

// Works in two passes. The first builds the entries in table order, so a container is ready for
// the entries after it. The second adds a stretch to each row and panel, which must wait until all
// their children are in place. Panels still empty, such as pnlLayoutAbate, have no layout yet and
// are passed over. Hosts listed in kSideBySide get no stretch, so their two columns share the full
// width.
void buildControls(TF_ParametrosCompraGadoDetalhe& e, const std::vector<Control>& table) {
    for (const Control& c : table) {
        QWidget* host = e.control(u8(c.host));
        // A misspelled host, or one listed after its children, stops a debug build here and shows
        // the host's name. In a release build the assertion is gone and the entry is skipped, as
        // are entries whose host would have been that control.
        Q_ASSERT_X(host, "buildControls", c.host);
        if (!host)
            continue;
        QWidget* control = create(e, host, c);
        // Naming the control before moving on is what lets later entries find it as their host,
        // and the second pass finds rows and panels by the same name.
        control->setObjectName(nameOf(c));
        if (c.hint)
            control->setToolTip(u8(c.hint));
        // The label is decided by kind, while place() still leaves it out when the caption is
        // empty.
        place(host, control, c, hasLabel(c.kind));
    }
    // Rows keep their controls together at the left, columns at the top.
    for (const Control& c : table)
        if (c.kind == Kind::Row || c.kind == Kind::Panel)
            if (auto* box = qobject_cast<QBoxLayout*>(e.control(nameOf(c))->layout()))
                box->addStretch(1);
}

} // namespace parametros::editor::abate
