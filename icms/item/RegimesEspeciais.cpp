/*
 * Builds the special-regime tabs of the ICMS item editor (anticipated tax substitution, DIEF,
 * DIFAL, Simples Nacional, final consumer and Fundersul) and keeps their fields consistent with
 * the item. Controls are bound to columns of one shared item query through a single data source,
 * so handlers read and write columns and leave display to the bindings. build() creates the pages
 * and then connects the handlers; plan() adds the steps that bring the controls in line with an
 * item being shown. Exit handlers look up a typed code, fill in its description and stop with
 * Abort when the code is unknown. Column writes are mostly held back unless the item is in edit or
 * insert state, so that merely looking at an item does not change it.
 */
#include "icms/item/RegimesEspeciais.h"

#include "framework/FieldExit.h"
#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/GrupoIcmsSql.h"
#include "icms/item/GrupoIcmsItem.h"
#include "icms/item/RegimeControls.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <cmath>

namespace icms::item {

namespace {

// The situation's description and tax-substitution flag, one read.
struct Situacao {
    // False when the code has no row; the other two members then keep their defaults, a null
    // description and a flag of 0.
    bool found = false;
    QVariant descricao;
    // Compared with 1 by the callers: 1 opens the substitution parameters, and any other value
    // locks them.
    qint64 substituicao = 0;
};

// Runs one query per call and keeps nothing, so callers that need both the description and the
// flag should hold on to the result. An unknown code is not an error here; the exit handlers turn
// found == false into a message, while HabilitaSimplesNacional simply uses the default flag 0.
Situacao leSituacao(const QString& code) {
    db::Query q;
    q.setSql(icms::sql::situacaoTributaria());
    q.paramByName(QStringLiteral("codigo_situacao_tributaria")).setAsString(code);
    q.open();
    Situacao s;
    if (q.isEmpty())
        return s;
    s.found = true;
    s.descricao = q.fieldByName(QStringLiteral("DESCRICAO")).value();
    s.substituicao = q.fieldByName(QStringLiteral("SUBSTITUICAO_TRIBUTARIA")).asInteger();
    return s;
}

// The codes are pasted into the SQL text instead of being bound, because an IN list of varying
// length cannot be one parameter; pass fixed literals only, such as "2, 3, 4". The null row from
// dual gives the combo an empty choice, so that a stored operation can be removed again. Oracle
// sorts nulls last in ascending order, which puts that row after the codes.
QStringList diefSql(const char* codigos) {
    return {QStringLiteral("select null codigo, null descritivo from korva.dual"),
            QStringLiteral("union"),
            QStringLiteral("select codigo, codigo || ' - ' || descricao descritivo"),
            QStringLiteral("  from korva_fis.v_op_st_dief_saida"),
            QStringLiteral(" where codigo in (") + QLatin1String(codigos) + QStringLiteral(")"),
            QStringLiteral(" order by 1")};
}

QString empresaAtualTexto() {
    return QString::number(EmpresaAtual());
}

// The company code is the second column, which is why the Fundersul table asks this search for
// result 2. Changing the column order in any of these search statements means changing the result
// number there too.
QString pesquisaEmpresa() {
    return QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_EMPRESA \"Código\" "
                          "FROM KORVA_FIS.EMPRESA");
}
// The sequence number comes first because it is what ESPECIE_FUNDERSUL stores and what the lookup
// compares; CODIGO_ESPECIE is listed just for the user to recognise.
QString pesquisaEspecie() {
    return QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO \"Cód\", CODIGO_ESPECIE || ' - ' || "
                          "DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" "
                          "FROM KORVA_FIN.ESPECIE_TITULO");
}
QString pesquisaFornecedor() {
    return QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Nome do "
                          "Fornecedor\" FROM KORVA_MAT.FORNECEDOR");
}
// Offers active accounts visible to finance that belong to the current company or to a company
// linked to it through FILIAL, and for which POSSUI_FILHOS returns 0. Both %1 markers are filled
// by the single arg() call, since QString::arg replaces each occurrence of the lowest-numbered
// marker.
QString pesquisaConta() {
    const QString empresa = empresaAtualTexto();
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CONTA \"Conta\" "
                          "FROM KORVA_FIS.CONTA_CONTABIL "
                          "WHERE ATIVA = 1 AND VISIVEL_FINANCEIRO = 1 "
                          "AND (CODIGO_EMPRESA = %1 OR CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA "
                          "FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA_FILIAL = %1)) "
                          "AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) "
                          "= 0")
        .arg(empresa);
}
QString pesquisaObjetoCusto() {
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_OBJETO_CUSTO \"Código\" "
                          "FROM KORVA_GER.OBJETO_CUSTO WHERE ATIVO = 1");
}

// Oracle's ROUND to two places: halves away from zero.
double arredonda2(double v) {
    // The tiny push away from zero makes up for halves that binary doubles store slightly too low:
    // 1.005 * 100 comes out just under 100.5 and would round to 100, but with 1e-9 added it rounds
    // to 101, giving 1.01. copysign makes negative values mirror positive ones.
    return std::round(v * 100.0 + std::copysign(1e-9, v)) / 100.0;
}

} // namespace

// Finds the unit by the object name set in the constructor, among the editor's direct children
// only. It therefore returns null until build() has made the editor the parent, and changing the
// name in one place breaks the lookup.
RegimesEspeciais* regimesEspeciais(const TF_Grupo_Icms_Item& editor) {
    return editor.findChild<RegimesEspeciais*>(QStringLiteral("RegimesEspeciais"),
                                               Qt::FindDirectChildrenOnly);
}

RegimesEspeciais::RegimesEspeciais() {
    setObjectName(QStringLiteral("RegimesEspeciais"));
}

// The page actions registered in connectHandlers capture this and would otherwise outlive the
// object they call.
RegimesEspeciais::~RegimesEspeciais() {
    desligaTrocaDeAba(editor_);
}

db::Query& RegimesEspeciais::item() const {
    return editor_->item();
}

// The guard used before column writes in handlers that also run when an item is just displayed.
bool RegimesEspeciais::editando() const {
    return editor_->emAlteracao() || editor_->emInsercao();
}

QVariant RegimesEspeciais::column(const char* name) const {
    return item().fieldByName(QString::fromLatin1(name)).value();
}

// Does not look at the item's state: a caller that may run while the item is only being shown has
// to test editando() or call item().edit() first. An empty QVariant stores Null.
void RegimesEspeciais::setColumn(const char* name, const QVariant& value) {
    item().fieldByName(QString::fromLatin1(name)).setValue(value);
}

// ---- building --------------------------------------------------------------------------------

void RegimesEspeciais::build(TF_Grupo_Icms_Item& editor) {
    // editor_ and source_ must be set before the page builders run, as these take their tab sheets
    // from the one and bind their controls to the other. setParent hands ownership to the editor,
    // which deletes this unit along with its other children.
    editor_ = &editor;
    setParent(&editor);
    source_ = editor.grupo()->DS_Item_Grupo_Icms;
    buildSubstituicaoAntecipada();
    buildDief();
    buildDifal();
    buildSimplesNacional();
    buildConsumidorFinal();
    buildFundersul();
    // Comes last because it connects controls created by the builders above and walks fundersul_,
    // which buildFundersul fills.
    connectHandlers();
}

void RegimesEspeciais::buildSubstituicaoAntecipada() {
    Form f(conteudoRolavel(editor_->TabSheet2), source_);
    DBEdit19 = f.edit("DBEdit19", "IVA");
    DBEdit20 = f.edit("DBEdit20", "ICMS_INTERNO_DESTINO");
    DBEdit21 = f.edit("DBEdit21", "ICMS_OPERACAO");
    DBEdtReducaoSTAntecipado = f.edit("DBEdtReducaoSTAntecipado", "REDUCAO_ST_ANTECIPADO");
    f.row("IVA", DBEdit19, {f.label("%")});
    f.row("ICMS Interno do Destino", DBEdit20, {f.label("%")});
    f.row("ICMS Sobre Operação", DBEdit21, {f.label("%")});
    f.row("Redução", DBEdtReducaoSTAntecipado, {f.label("%")});
    DBCheckBox2 = f.check("DBCheckBox2", "Gerar Título Pagar", "GERAR_TITULO_PAGAR_ICMSST_ANT");
    f.span(DBCheckBox2);
    // The order of the options matters: controleCodigoDae treats index 0, GNRE, as the case
    // without a DAE code.
    rdgTipoDocumento = f.radio("rdgTipoDocumento", "Tipo Documento", "TIPO_DOCUMENTO_ICMSST_ANTEC",
                               {QStringLiteral("GNRE"), QStringLiteral("DAE")},
                               {QStringLiteral("G"), QStringLiteral("D")});
    f.span(rdgTipoDocumento);
    DBEdit_CODIGO_DAE = f.edit("DBEdit_CODIGO_DAE", "CODIGO_DAE", 120);
    f.row("Código DAE", DBEdit_CODIGO_DAE);
    f.finish();
}

void RegimesEspeciais::buildDief() {
    Form f(conteudoRolavel(editor_->tsDief), source_);
    auto* grupo = new QGroupBox(QStringLiteral("Operação ICMS ST - Anexo II DIEF"), f.parent());
    grupo->setObjectName(QStringLiteral("gbOperacaoStDief"));
    // The group box gets a Form, and so a grid, of its own; the box as a whole is then placed on
    // the page's grid by f.span.
    Form g(grupo, source_);
    // Creates one lookup combo with its own query and data source. The list side (setListSource,
    // key and list field) supplies the choices, while the data side (setDataSource, setDataField)
    // ties the chosen code to the item's column. The query is only prepared here; plan() opens it,
    // and the combo has nothing to offer before that.
    const auto lista = [&](db::Query*& query, ui::DBLookupComboBox*& combo, const char* name,
                           const char* queryName, const char* codigos, const char* column) {
        query = new db::Query(editor_, QString::fromLatin1(queryName));
        query->setSql(diefSql(codigos));
        auto* ds = new db::DataSource(editor_, QStringLiteral("DS_") + query->objectName());
        ds->setDataSet(query);
        combo = new ui::DBLookupComboBox(grupo);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setListSource(ds);
        combo->setKeyField(QStringLiteral("CODIGO"));
        combo->setListField(QStringLiteral("DESCRITIVO"));
        combo->setDataSource(source_);
        combo->setDataField(QString::fromLatin1(column));
        combo->setMinimumWidth(360);
    };
    // The two combos split the operation codes between them, 1 here and 2 to 4 in the next, and
    // each writes to its own column.
    lista(Q_DiefCom, cbOperacaoStDief, "cbOperacaoStDief", "Q_DiefCom", "1", "OPERACAO_ST_DIEF");
    lista(Q_DiefSem, cbOperacaoStDiefSem, "cbOperacaoStDiefSem", "Q_DiefSem", "2, 3, 4",
          "OPERACAO_ST_DIEF_SEM");
    g.row("Com ICMS ST Destacado na Nota Fiscal", cbOperacaoStDief);
    g.row("Sem ICMS ST Destacado na Nota Fiscal", cbOperacaoStDiefSem);
    f.span(grupo);
    f.finish();
}

void RegimesEspeciais::buildDifal() {
    Form f(conteudoRolavel(editor_->tsDifal), source_);
    dbeAliquotaInternaDestino = f.edit("dbeAliquotaInternaDestino", "ALIQUOTA_INTERNA_DEST_DIFAL");
    dbeAliquotaInternaReducao = f.edit("dbeAliquotaInternaReducao", "ALIQ_INT_REDUCAO_DEST_DIFAL");
    f.row("Alíquota Interna Destino", dbeAliquotaInternaDestino, {f.label("%")});
    f.row("Alíquota Interna Redução Destino", dbeAliquotaInternaReducao, {f.label("%")});
    // Index 0 must remain "Geral": rdgAliqFundoPobrezaClick tests the index, while plan() tests
    // the stored value "G", and both have to mean the same choice.
    rdgAliqFundoPobreza =
        f.radio("rdgAliqFundoPobreza", "Fundo Pobreza", "TIPO_FUNDO_POBREZA_DIFAL",
                {QStringLiteral("Geral"), QStringLiteral("por NCM")},
                {QStringLiteral("G"), QStringLiteral("P")});
    f.span(rdgAliqFundoPobreza);
    lblAliquotaFundoPobreza = f.label("Alíquota Fundo Pobreza", "lblAliquotaFundoPobreza");
    dbeAliquotaFundoPobreza = f.edit("dbeAliquotaFundoPobreza", "ALIQUOTA_FUNDO_POBREZA_DIFAL");
    lblPercentualFundoPobreza = f.label("%", "lblPercentualFundoPobreza");
    // Placed by hand instead of through f.row because the caption and the percent sign must be
    // kept as members, to be shown and hidden with the field. Row 3 follows the two rates and the
    // radio group on rows 0 to 2, so a line inserted above means renumbering this row, the box on
    // row 4 and the stretch on row 5.
    f.grid()->addWidget(lblAliquotaFundoPobreza, 3, 0);
    f.grid()->addWidget(dbeAliquotaFundoPobreza, 3, 1);
    f.grid()->addWidget(lblPercentualFundoPobreza, 3, 2);
    auto* forma = new QGroupBox(QStringLiteral(" Forma de Cálculo "), f.parent());
    forma->setObjectName(QStringLiteral("gbFormaCalculoDifal"));
    Form g(forma, source_);
    rdgFormaDifalConsumidorFinal =
        g.radio("rdgFormaDifalConsumidorFinal", "Consumidor Final Contribuinte do ICMS",
                "FORMA_DIFAL_CONSUMIDOR_FINAL",
                {QStringLiteral("Não Calcular"), QStringLiteral("Base Única (Por Fora)"),
                 QStringLiteral("Base Dupla (Por Dentro)")},
                {QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("D")});
    rdgFormaDifalNaoContribuinte = g.radio(
        "rdgFormaDifalNaoContribuinte", "Não Contribuinte do ICMS", "FORMA_DIFAL_NAO_CONTRIBUINTE",
        {QStringLiteral("Base Única (Por Fora)")}, {QStringLiteral("U")});
    g.span(rdgFormaDifalConsumidorFinal);
    g.span(rdgFormaDifalNaoContribuinte);
    f.grid()->addWidget(forma, 4, 0, 1, 6);
    f.grid()->setRowStretch(5, 1);
    f.grid()->setColumnStretch(5, 1);
}

void RegimesEspeciais::buildSimplesNacional() {
    Form f(conteudoRolavel(editor_->tsSimplesNacional), source_);
    auto* frame = new QGroupBox(f.parent());
    frame->setObjectName(QStringLiteral("gbExcecaoSimplesNacional"));
    Form g(frame, source_);
    // Belongs to the page and not to the frame below it, and HabilitaSimplesNacional leaves it
    // alone, so it stays usable while the fields it controls are locked.
    ckbPossuiExcecaoSimplesNacional =
        f.check("ckbPossuiExcecaoSimplesNacional",
                "       Possui exceção de regra para Clientes Simples Nacional    ",
                "POSSUI_EXCEC_SIMPLES_NACIONAL");
    f.span(ckbPossuiExcecaoSimplesNacional);
    edtCSTSimplesNacional = g.edit("edtCSTSimplesNacional", "CST_SIMPLES_NACIONAL", 60);
    btnCSTSimplesNacional = g.button("btnCSTSimplesNacional");
    lblDescricaoCSTSimplesNacional =
        g.text("lblDescricaoCSTSimplesNacional", "DESCRICAO_CST_SIMPLES_NACIONAL");
    g.row("Situação Tributária", edtCSTSimplesNacional,
          {btnCSTSimplesNacional, lblDescricaoCSTSimplesNacional});
    edtAliquotaSimplesNacional = g.edit("edtAliquotaSimplesNacional", "ALIQUOTA_SIMPLES_NACIONAL");
    edtReducaoSimplesNacional = g.edit("edtReducaoSimplesNacional", "REDUCAO_SIMPLES_NACIONAL");
    g.row("Alíquota", edtAliquotaSimplesNacional, {g.label("%")});
    g.row("Redução", edtReducaoSimplesNacional, {g.label("%")});
    mmoObservacaoSimplesNacional =
        g.memo("mmoObservacaoSimplesNacional", "OBSERVACAO_SIMPLES_NACIONAL", 350);
    g.row("Observação", mmoObservacaoSimplesNacional);
    edtIcmsDiferidoSimplesNacional =
        g.edit("edtIcmsDiferidoSimplesNacional", "ICMS_DIFERIDO_SIMPLES_NACIONAL");
    g.row("ICMS Diferido", edtIcmsDiferidoSimplesNacional, {g.label("%")});
    auto* credito = new QGroupBox(QStringLiteral("Crédito Presumido "), frame);
    credito->setObjectName(QStringLiteral("gbCreditoPresumidoSimplesNacional"));
    Form c(credito, source_);
    edtRetencaoSimplesNacional = c.edit("edtRetencaoSimplesNacional", "RETENCAO_SIMPLES_NACIONAL");
    edtPresumidoSimplesNacional =
        c.edit("edtPresumidoSimplesNacional", "PRESUMIDO_SIMPLES_NACIONAL");
    c.row("Retenção", edtRetencaoSimplesNacional, {c.label("%")});
    c.row("Presumido", edtPresumidoSimplesNacional, {c.label("%")});
    g.span(credito);
    // A box of its own, so that the whole group can be switched with one setEnabled. Qt disables
    // the children of a disabled box, so a field in here can be used only if both it and the panel
    // are enabled.
    pnlSubstituicaoSSN = new QGroupBox(QStringLiteral("Parâmetros Substituição Tributária"), frame);
    pnlSubstituicaoSSN->setObjectName(QStringLiteral("pnlSubstituicaoSSN"));
    Form s(pnlSubstituicaoSSN, source_);
    edtMargemLucroSSN = s.edit("edtMargemLucroSSN", "MARGEM_LUCRO_SSN");
    edtReducaoSubstituicaoSSN = s.edit("edtReducaoSubstituicaoSSN", "REDUCAO_SUBSTITUICAO_SSN");
    edtAnulacaoProporcionalSSN = s.edit("edtAnulacaoProporcionalSSN", "ANULACAO_PROPORCIONAL_SSN");
    edtIcmsInternoSSN = s.edit("edtIcmsInternoSSN", "ICMS_INTERNO_SSN");
    s.row("Margem Lucro", edtMargemLucroSSN);
    s.row("Redução", edtReducaoSubstituicaoSSN);
    s.row("Anulação Proporcional", edtAnulacaoProporcionalSSN);
    s.row("ICMS Interno do Destino", edtIcmsInternoSSN);
    cxCalculaICMSRetidoSSN =
        s.check("cxCalculaICMSRetidoSSN", "Calcula ICMS ST Retido Anteriormente",
                "CALCULA_ICMSST_RETIDO_SSN");
    s.span(cxCalculaICMSRetidoSSN);
    g.span(pnlSubstituicaoSSN);
    f.span(frame);
    f.span(f.label("* Ao marcar essa opção, para Simples Nacional, será usada a configuração "
                   "dessa aba"));
    f.span(f.label("** Os Parâmetros de Substituição Tributária deverão ser configurados com "
                   "base na"));
    f.span(f.label(" Situação Tributária informada nesta aba"));
    f.finish();
}

void RegimesEspeciais::buildConsumidorFinal() {
    Form f(conteudoRolavel(editor_->tsConsumidorFinal), source_);
    edt_CST_CONSUMIDOR_FINAL = f.edit("edt_CST_CONSUMIDOR_FINAL", "CST_CONSUMIDOR_FINAL", 60);
    btn_CST_CONSUMIDOR_FINAL = f.button("btn_CST_CONSUMIDOR_FINAL");
    lblDescricaoCSTConsumidorFinal =
        f.text("lblDescricaoCSTConsumidorFinal", "DESCRICAO_CST_CONSUMIDOR_FINAL");
    f.row("Situação Tributária", edt_CST_CONSUMIDOR_FINAL,
          {btn_CST_CONSUMIDOR_FINAL, lblDescricaoCSTConsumidorFinal});
    edtAliquotaConsumidorFinal = f.edit("edtAliquotaConsumidorFinal", "ALIQUOTA_CONSUMIDOR_FINAL");
    edtReducaoConsumidorFinal = f.edit("edtReducaoConsumidorFinal", "REDUCAO_CONSUMIDOR_FINAL");
    f.row("Alíquota", edtAliquotaConsumidorFinal, {f.label("%")});
    f.row("Redução", edtReducaoConsumidorFinal, {f.label("%")});
    mmoObservacaoConsumidorFinal =
        f.memo("mmoObservacaoConsumidorFinal", "OBSERVACAO_CONSUMIDOR_FINAL", 350);
    f.row("Observação", mmoObservacaoConsumidorFinal);
    edtIcmsDiferidoConsumidorFinal =
        f.edit("edtIcmsDiferidoConsumidorFinal", "ICMS_DIFERIDO_CONSUMIDOR_FINAL");
    f.row("ICMS Diferido", edtIcmsDiferidoConsumidorFinal, {f.label("%")});
    pnlSubstituicaoSSC =
        new QGroupBox(QStringLiteral("Parâmetros Substituição Tributária"), f.parent());
    pnlSubstituicaoSSC->setObjectName(QStringLiteral("pnlSubstituicaoSSC"));
    Form s(pnlSubstituicaoSSC, source_);
    edtMargemLucroSSC = s.edit("edtMargemLucroSSC", "MARGEM_LUCRO_SSC");
    edtReducaoSubstituicaoSSC = s.edit("edtReducaoSubstituicaoSSC", "REDUCAO_SUBSTITUICAO_SSC");
    edtAnulacaoProporcionalSSC = s.edit("edtAnulacaoProporcionalSSC", "ANULACAO_PROPORCIONAL_SSC");
    edtIcmsInternoSSC = s.edit("edtIcmsInternoSSC", "ICMS_INTERNO_SSC");
    s.row("Margem Lucro", edtMargemLucroSSC);
    s.row("Redução", edtReducaoSubstituicaoSSC);
    s.row("Anulação Proporcional", edtAnulacaoProporcionalSSC);
    s.row("ICMS Interno do Destino", edtIcmsInternoSSC);
    cxCalculaICMSRetidoSSC =
        s.check("cxCalculaICMSRetidoSSC", "Calcula ICMS ST Retido Anteriormente",
                "CALCULA_ICMSST_RETIDO_SSC");
    s.span(cxCalculaICMSRetidoSSC);
    f.span(pnlSubstituicaoSSC);
    f.span(f.label("** Os Parâmetros de Substituição Tributária deverão ser configurados com "
                   "base na"));
    f.span(f.label(" Situação Tributária informada nesta aba"));
    f.finish();
}

void RegimesEspeciais::buildFundersul() {
    Form f(conteudoRolavel(editor_->TBS_Fundersul), source_);
    DBE_Aliquota = f.edit("DBE_Aliquota", "ALIQUOTA_FUNDERSUL");
    f.row("Aliquota", DBE_Aliquota, {f.label("%")});
    DBCHK_GeraTituloPagar =
        f.check("DBCHK_GeraTituloPagar", "Gerar Titulo Pagar", "GERAR_TITULO_PAGAR_FUNDERSUL");
    f.span(DBCHK_GeraTituloPagar);
    // One line of the table below describes a code completely: its controls, its column, how it is
    // looked up and how it is searched. A code added to the table gets its exit check, search
    // button, F3 key and clearing from the loops over fundersul_ without further wiring.
    struct Linha {
        const char* caption;
        const char* edit;
        const char* button;
        const char* label;
        const char* column;
        // Whether the search writes the chosen code to the column as text; otherwise it is written
        // as a number.
        bool asText;
        const char* lookup;
        const char* notFound;
        // Chooses how an unknown code is reported: true gives a warning, takes the focus back and
        // clears the description; false gives a plain error and leaves both as they are.
        bool warning;
        QString (*search)();
        // Position of the code among the search statement's columns, counted from 1: in
        // pesquisaEmpresa the name is 1 and CODIGO_EMPRESA is 2.
        int result;
    };
    const Linha linhas[] = {
        {"Empresa Local", "DBE_EmpresaLocal", "B_EmpresaLocal", "lblEmpresaLocal",
         "EMPRESA_LOCAL_FUNDERSUL", false,
         "select razao_social from korva_fis.empresa where codigo_empresa = :codigo",
         "Empresa não encontrada. Verifique!", false, &pesquisaEmpresa, 2},
        {"Espécie", "DBE_Especie", "B_Especie", "lblEspecie", "ESPECIE_FUNDERSUL", true,
         "select codigo_especie || ' - ' || descricao from korva_fin.especie_titulo "
         "where sequencial_especie_titulo = :codigo",
         "Espécie não encontrada, por favor, verifique!", true, &pesquisaEspecie, 1},
        {"Fornecedor", "DBE_Fornecedor", "B_Fornecedor", "lblFornecedor", "FORNECEDOR_FUNDERSUL",
         false, "select razao_social from korva_mat.fornecedor where codigo_fornecedor = :codigo",
         "Fornecedor não encontrado. por favor, verifique!", true, &pesquisaFornecedor, 1},
        {"Conta Contábil", "DBE_ContaContabil", "B_ContaContabil", "lblContaContabil",
         "CONTA_CONTABIL_FUNDERSUL", false,
         "select descricao from korva_fis.conta_contabil where conta = :codigo",
         "Conta Contábil não encontrada, por favor, verifique", true, &pesquisaConta, 2},
        {"Objeto Custo", "DBE_ObjetoCusto", "B_ObjetoCusto", "lblObjetoCusto",
         "OBJETO_CUSTO_FUNDERSUL", false,
         "select descricao from korva_ger.objeto_custo where codigo_objeto_custo = :codigo",
         "Objeto Custo não encontrado, por favor, verifique!", true, &pesquisaObjetoCusto, 2},
    };
    for (const Linha& l : linhas) {
        // The values are matched by position, so their order has to follow the member order of
        // CodigoFundersul.
        CodigoFundersul c{f.edit(l.edit, l.column),
                          f.button(l.button),
                          f.label("-", l.label),
                          l.column,
                          l.asText,
                          {u8(l.lookup)},
                          l.search,
                          u8(l.notFound),
                          l.warning,
                          l.result};
        c.label->setMinimumWidth(240);
        // Locked from the start; HabilitaFundersul opens the fields when the item generates a
        // payable title.
        c.edit->setEnabled(false);
        c.button->setEnabled(false);
        f.row(l.caption, c.edit, {c.button, c.label});
        fundersul_.push_back(c);
    }
    f.finish();
}

void RegimesEspeciais::connectHandlers() {
    QObject* ctx = this;
    ui::connectGuarded(rdgTipoDocumento, &ui::DBRadioGroup::itemChanged, ctx,
                       [this] { controleCodigoDae(); });
    ui::connectGuarded(rdgAliqFundoPobreza, &ui::DBRadioGroup::itemChanged, ctx,
                       [this] { rdgAliqFundoPobrezaClick(); });
    fw::setExitHandler(DBEdit20, [this](QWidget*) { DBEdit20Exit(); });

    ui::connectGuarded(ckbPossuiExcecaoSimplesNacional, &QCheckBox::toggled, ctx,
                       [this] { ckbPossuiExcecaoSimplesNacionalClick(); });
    fw::setExitHandler(edtCSTSimplesNacional, [this](QWidget*) { edtCSTSimplesNacionalExit(); });
    fw::setExitHandler(edtRetencaoSimplesNacional,
                       [this](QWidget*) { edtRetencaoSimplesNacionalExit(); });
    fw::setExitHandler(edt_CST_CONSUMIDOR_FINAL,
                       [this](QWidget*) { edt_CST_CONSUMIDOR_FINALExit(); });
    // Both situation searches list the same table and write the code as text.
    const auto pesquisaCst = [this](fw::SpeedButton* button, const char* column,
                                    void (RegimesEspeciais::*exit)()) {
        // The column is written before the exit handler is called, because that handler reads the
        // code from the column to look up the description and adjust the substitution panel. A
        // cancelled search yields Null and leaves the item as it was.
        fw::onClick(button, this, [this, button, column, exit] {
            if (!button->isEnabled())
                return;
            const QVariant chosen = pesquisaSimples(icms::sql::pesquisaSituacao(), 2);
            if (isNull(chosen))
                return;
            setColumn(column, chosen.toString());
            (this->*exit)();
        });
    };
    pesquisaCst(btnCSTSimplesNacional, "CST_SIMPLES_NACIONAL",
                &RegimesEspeciais::edtCSTSimplesNacionalExit);
    pesquisaCst(btn_CST_CONSUMIDOR_FINAL, "CST_CONSUMIDOR_FINAL",
                &RegimesEspeciais::edt_CST_CONSUMIDOR_FINALExit);
    ui::f3Presses(edtCSTSimplesNacional, btnCSTSimplesNacional);
    ui::f3Presses(edt_CST_CONSUMIDOR_FINAL, btn_CST_CONSUMIDOR_FINAL);

    ui::connectGuarded(DBCHK_GeraTituloPagar, &QCheckBox::toggled, ctx,
                       [this] { DBCHK_GeraTituloPagarClick(); });
    fw::setExitHandler(DBE_Aliquota, [this](QWidget*) { DBE_AliquotaExit(); });
    for (const CodigoFundersul& c : fundersul_) {
        // The handlers keep pointers to the elements of fundersul_, so the list must be complete
        // by now and must not grow, shrink or be reordered afterwards; a reallocation would leave
        // the pointers dangling.
        const CodigoFundersul* codigo = &c;
        fw::setExitHandler(c.edit, [this, codigo](QWidget*) { fundersulExit(*codigo); });
        fw::onClick(c.button, this, [this, codigo] { fundersulPesquisa(*codigo); });
        ui::f3Presses(c.edit, c.button);
        // Removes the description as soon as the code is deleted, without waiting for the field to
        // be left. While a new code is being typed the old description stays until the exit check
        // replaces it.
        QObject::connect(c.edit, &QLineEdit::textChanged, ctx, [codigo](const QString& text) {
            if (text.trimmed().isEmpty())
                codigo->label->clear();
        });
    }

    // Repeats the locking on each visit to the page, since the checkbox handler does nothing while
    // another page is in front.
    editor_->whenPageActivated(editor_->tsSimplesNacional, [this] {
        HabilitaSimplesNacional(ckbPossuiExcecaoSimplesNacional->isChecked());
    });
    editor_->whenPageActivated(editor_->tsConsumidorFinal, [this] { consumidorFinalAtivado(); });
    editor_->whenPageActivated(editor_->TBS_Fundersul, [this] { TBS_FundersulShow(); });
}

void RegimesEspeciais::plan(TF_Grupo_Icms_Item& editor, ShowPlan& plan) {
    // The poverty fund's rate is shown for the general kind only (the shell cleared it for the
    // other kind already).
    plan.add(15, [this] {
        const bool geral = column("TIPO_FUNDO_POBREZA_DIFAL").toString() == QLatin1String("G");
        lblAliquotaFundoPobreza->setVisible(geral);
        dbeAliquotaFundoPobreza->setVisible(geral);
        lblPercentualFundoPobreza->setVisible(geral);
    });
    // The steps run later than this call, so the editor captured by reference has to outlive the
    // plan.
    plan.add(18, [this, &editor] {
        if (editor.UTILIZA_FUNDERSUL != 1)
            return;
        const bool gera = DBCHK_GeraTituloPagar->isChecked();
        // The last argument is false so that showing an item without a payable title locks its
        // codes but does not wipe them.
        HabilitaFundersul(gera, gera ? ui::windowColor() : ui::menuColor(), false);
        ForcaOnExit();
    });
    // The order matters: diferimento may unlock the deferral field, and the lock for an item
    // without the exception has to come after it to prevail.
    plan.add(19, [this] {
        diferimento(column("CST_SIMPLES_NACIONAL").toString(), edtIcmsDiferidoSimplesNacional);
        diferimento(column("CST_CONSUMIDOR_FINAL").toString(), edtIcmsDiferidoConsumidorFinal);
        // Until the tab is activated, an item without the exception shows its fields locked.
        if (!ckbPossuiExcecaoSimplesNacional->isChecked())
            HabilitaSimplesNacional(false);
    });
    plan.add(20, [this] { controleCodigoDae(); });
    plan.add(22, [this] {
        // The lists are opened on first use and then stay open, so later showings skip the query
        // and just refill the combos.
        for (db::Query* lista : {Q_DiefCom, Q_DiefSem})
            if (!lista->isOpen())
                lista->open();
        cbOperacaoStDief->reloadList();
        cbOperacaoStDiefSem->reloadList();
    });
}

// Decides whether the deferral percentage may be edited for a situation. With an unknown code the
// field is locked and keeps its value; with the DIFERIMENTO flag at 1 it is handed to
// HabilitaDiferimento with 1. Otherwise a stored 12 is handed over with 0 if the item is being
// edited, while an empty or zero value, or an item merely shown, gets only the locked look.
void RegimesEspeciais::diferimento(const QString& cst, ui::DBEdit* field) {
    const Situacao s = leSituacao(cst);
    if (!cst.isEmpty() && !s.found) {
        // An unknown stored situation: the field keeps its value, locked.
        pinta(field, false);
        return;
    }
    // An empty code counts as "not allowed" without asking the database, and a null flag converts
    // to 0 with the same result.
    const QVariant permite =
        cst.isEmpty() ? QVariant(0)
                      : primeiroValor({QStringLiteral("select diferimento from "
                                                      "korva_fis.situacao_tributaria where "
                                                      "codigo_situacao_tributaria = :cst")},
                                      {{"cst", db::FieldKind::String, cst}});
    if (permite.toInt() == 1) {
        HabilitaDiferimento(cst, field, 1);
        return;
    }
    // Locked at 0; an empty value is left empty, so that only showing an item does not count
    // as a change to it.
    const db::Field* valor = field->field();
    if (editando() && valor && !valor->isNull() && valor->asFloat() != 0) {
        HabilitaDiferimento(cst, field, 0);
        return;
    }
    field->setEnabled(false);
    ui::setLook(field, ui::Look::ReadOnly);
}

// ---- anticipated tax substitution and DIFAL --------------------------------------------------

void RegimesEspeciais::controleCodigoDae() {
    // Anything but the first option, including an index of -1 for no choice, leaves the DAE code
    // open.
    const bool dae = rdgTipoDocumento->itemIndex() != 0;
    if (dae) {
        pinta(DBEdit_CODIGO_DAE, true);
        return;
    }
    pinta(DBEdit_CODIGO_DAE, false);
    // A GNRE document carries no DAE code, so a code left from an earlier choice is removed, but
    // only while editing: plan() also calls this method for items that are just displayed.
    if (editando())
        setColumn("CODIGO_DAE", QVariant());
}

// Leaving the internal rate proposes the item's own ALIQUOTA as the operation's rate. With
// ALIQUOTA 12, an empty or zero ICMS_OPERACAO becomes 12, while one already set to 7 stays 7.
void RegimesEspeciais::DBEdit20Exit() {
    if (!editando())
        return;
    const QVariant operacao = column("ICMS_OPERACAO");
    const double aliquota = item().fieldByName(QStringLiteral("ALIQUOTA")).asFloat();
    if ((isNull(operacao) || operacao.toDouble() <= 0) && aliquota > 0)
        setColumn("ICMS_OPERACAO", aliquota);
}

void RegimesEspeciais::rdgAliqFundoPobrezaClick() {
    const bool geral = rdgAliqFundoPobreza->itemIndex() == 0;
    lblAliquotaFundoPobreza->setVisible(geral);
    dbeAliquotaFundoPobreza->setVisible(geral);
    lblPercentualFundoPobreza->setVisible(geral);
    // A rate left in a hidden field would be saved without the user seeing it, so it is set to
    // Null together with the hiding.
    if (!geral && editando())
        setColumn("ALIQUOTA_FUNDO_POBREZA_DIFAL", QVariant());
}

// ---- Simples Nacional ------------------------------------------------------------------------

void RegimesEspeciais::controlePainelSubstituicao(QGroupBox* panel,
                                                  const std::vector<ui::DBEdit*>& fields,
                                                  ui::DBCheckBox* retido, qint64 substituicao,
                                                  const QString& cst) {
    // Two independent conditions apply. A flag of 1 makes the parameter fields editable, and code
    // "060" enables the checkbox for ICMS withheld earlier; either one enables the panel, since a
    // disabled panel would disable both. For "060" with flag 0 the panel and checkbox are enabled
    // and the fields read-only. Stored values are not touched here.
    const bool sessenta = cst == QLatin1String("060");
    panel->setEnabled(substituicao == 1 || sessenta);
    for (ui::DBEdit* field : fields)
        habilita(field, substituicao == 1);
    retido->setEnabled(sessenta);
}

// Opens or locks the whole Simples Nacional page apart from its checkbox, without changing any
// stored value. Locking covers the deferral field and the substitution panel as well and then
// returns. Opening leaves those two to the tax situation: the panel is set only if the item's
// stored exception flag is 1 and a code is present, and diferimento has the last word on the
// deferral field.
void RegimesEspeciais::HabilitaSimplesNacional(bool enable) {
    for (QWidget* field : std::initializer_list<QWidget*>{
             edtCSTSimplesNacional, edtAliquotaSimplesNacional, edtReducaoSimplesNacional,
             mmoObservacaoSimplesNacional, edtRetencaoSimplesNacional, edtPresumidoSimplesNacional})
        habilita(field, enable);
    btnCSTSimplesNacional->setEnabled(enable);
    const QString cst = column("CST_SIMPLES_NACIONAL").toString();
    if (!enable) {
        pinta(edtIcmsDiferidoSimplesNacional, false);
        pnlSubstituicaoSSN->setEnabled(false);
        for (QWidget* field :
             std::initializer_list<QWidget*>{edtMargemLucroSSN, edtReducaoSubstituicaoSSN,
                                             edtAnulacaoProporcionalSSN, edtIcmsInternoSSN})
            habilita(field, false);
        cxCalculaICMSRetidoSSN->setEnabled(false);
        return;
    }
    if (item().fieldByName(QStringLiteral("POSSUI_EXCEC_SIMPLES_NACIONAL")).asInteger() == 1 &&
        !cst.isEmpty())
        controlePainelSubstituicao(pnlSubstituicaoSSN,
                                   {edtMargemLucroSSN, edtReducaoSubstituicaoSSN,
                                    edtAnulacaoProporcionalSSN, edtIcmsInternoSSN},
                                   cxCalculaICMSRetidoSSN, leSituacao(cst).substituicao, cst);
    diferimento(cst, edtIcmsDiferidoSimplesNacional);
}

void RegimesEspeciais::ckbPossuiExcecaoSimplesNacionalClick() {
    // toggled also fires when the box changes because another item's data arrives. With a
    // different page in front nothing is done here, as activating this page applies the state
    // anyway.
    if (editor_->PageControl1->currentWidget() != editor_->tsSimplesNacional)
        return;
    const bool checked = ckbPossuiExcecaoSimplesNacional->isChecked();
    HabilitaSimplesNacional(checked);
    // Ticking the box runs the same check as leaving the code field, so a code already stored gets
    // its description and panel state at once.
    if (checked && edtCSTSimplesNacional->isEnabled() &&
        edtCSTSimplesNacional->isVisibleTo(editor_))
        edtCSTSimplesNacionalExit();
}

// Looks up the code from the column but judges emptiness by the text on screen, so it relies on
// the field having passed its text to the column before this runs. A known code sets the
// description, a default reduction of 0, the panel and the deferral field. An unknown one returns
// the focus, reports the error and throws Abort, which also stops the caller.
void RegimesEspeciais::edtCSTSimplesNacionalExit() {
    const QString cst = column("CST_SIMPLES_NACIONAL").toString();
    const Situacao s = leSituacao(cst);
    if (editando()) {
        if (!cst.isEmpty())
            setColumn("DESCRICAO_CST_SIMPLES_NACIONAL", s.descricao);
        else
            setColumn("CST_SIMPLES_NACIONAL", QVariant());
    }
    if (!edtCSTSimplesNacional->text().isEmpty()) {
        if (!s.found) {
            if (edtCSTSimplesNacional->isEnabled() && edtCSTSimplesNacional->isVisibleTo(editor_))
                edtCSTSimplesNacional->setFocus();
            ui::showError(QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
            throw Abort();
        }
        if (edtReducaoSimplesNacional->text().isEmpty() && editando())
            setColumn("REDUCAO_SIMPLES_NACIONAL", 0);
        controlePainelSubstituicao(pnlSubstituicaoSSN,
                                   {edtMargemLucroSSN, edtReducaoSubstituicaoSSN,
                                    edtAnulacaoProporcionalSSN, edtIcmsInternoSSN},
                                   cxCalculaICMSRetidoSSN, s.substituicao, cst);
        diferimento(cst, edtIcmsDiferidoSimplesNacional);
        return;
    }
    // The code is empty from here on. Without the exception nothing more is needed; with it, the
    // code and reduction fields are opened for input, and the deferral goes back to 0 and is
    // locked, because there is no situation that could allow it.
    if (item().fieldByName(QStringLiteral("POSSUI_EXCEC_SIMPLES_NACIONAL")).asInteger() != 1)
        return;
    pinta(edtCSTSimplesNacional, true);
    pinta(edtReducaoSimplesNacional, true);
    if (editando()) {
        setColumn("DESCRICAO_CST_SIMPLES_NACIONAL", QVariant());
        setColumn("ICMS_DIFERIDO_SIMPLES_NACIONAL", 0);
    }
    pinta(edtIcmsDiferidoSimplesNacional, false);
}

void RegimesEspeciais::edtRetencaoSimplesNacionalExit() {
    const double aliquota = item().fieldByName(QStringLiteral("ALIQUOTA")).asFloat();
    const double retencao =
        item().fieldByName(QStringLiteral("RETENCAO_SIMPLES_NACIONAL")).asFloat();
    if (editando() && (isNull(column("ALIQUOTA_CREDITO_PRESUMIDO")) || retencao <= 0) &&
        aliquota > 0) {
        const double reducao = item().fieldByName(QStringLiteral("REDUCAO")).asFloat();
        // The reduction is rounded to two places before it is subtracted. With ALIQUOTA 12,
        // REDUCAO 41.67 and a retention of 3: 12 * 41.67 / 100 = 5.0004, rounded to 5.00, leaves
        // 7, and less 3 gives a presumed credit of 4.
        setColumn("PRESUMIDO_SIMPLES_NACIONAL",
                  (aliquota - arredonda2(aliquota * reducao / 100.0)) - retencao);
    }
    // A retention above the reduced rate would give a negative credit: 7 less 9 is -2, stored as
    // 0. The test stands apart from the calculation, so it also corrects a negative value that was
    // already in the column.
    if (editando() &&
        item().fieldByName(QStringLiteral("PRESUMIDO_SIMPLES_NACIONAL")).asFloat() < 0)
        setColumn("PRESUMIDO_SIMPLES_NACIONAL", 0);
}

// ---- final consumer --------------------------------------------------------------------------

void RegimesEspeciais::consumidorFinalAtivado() {
    const std::vector<ui::DBEdit*> campos = {edtMargemLucroSSC, edtReducaoSubstituicaoSSC,
                                             edtAnulacaoProporcionalSSC, edtIcmsInternoSSC};
    const QString cst = column("CST_CONSUMIDOR_FINAL").toString();
    if (cst.isEmpty()) {
        // Disabling the panel already blocks the fields inside it; they are only repainted here so
        // that they look locked too.
        pnlSubstituicaoSSC->setEnabled(false);
        for (ui::DBEdit* campo : campos)
            ui::setBackground(campo, ui::buttonFaceColor());
        cxCalculaICMSRetidoSSC->setEnabled(false);
        return;
    }
    const qint64 s = leSituacao(cst).substituicao;
    const bool sessenta = cst == QLatin1String("060");
    pnlSubstituicaoSSC->setEnabled(s == 1 || sessenta);
    for (ui::DBEdit* campo : campos)
        habilita(campo, s == 1);
    if (s != 1 && editando())
        for (const char* c : {"MARGEM_LUCRO_SSC", "REDUCAO_SUBSTITUICAO_SSC",
                              "ANULACAO_PROPORCIONAL_SSC", "ICMS_INTERNO_SSC"})
            setColumn(c, 0);
    cxCalculaICMSRetidoSSC->setEnabled(sessenta);
    if (!sessenta && editando())
        setColumn("CALCULA_ICMSST_RETIDO_SSC", 0);
}

// Follows the same course as edtCSTSimplesNacionalExit, but no exception flag governs this page,
// so an empty code always locks the substitution panel. Parameters that no longer apply are not
// reset here; consumidorFinalAtivado does that when the page is activated.
void RegimesEspeciais::edt_CST_CONSUMIDOR_FINALExit() {
    const QString cst = column("CST_CONSUMIDOR_FINAL").toString();
    const Situacao s = leSituacao(cst);
    if (editando()) {
        if (!cst.isEmpty())
            setColumn("DESCRICAO_CST_CONSUMIDOR_FINAL", s.descricao);
        else
            setColumn("CST_CONSUMIDOR_FINAL", QVariant());
    }
    const std::vector<ui::DBEdit*> campos = {edtMargemLucroSSC, edtReducaoSubstituicaoSSC,
                                             edtAnulacaoProporcionalSSC, edtIcmsInternoSSC};
    if (!edt_CST_CONSUMIDOR_FINAL->text().isEmpty()) {
        if (!s.found) {
            if (edt_CST_CONSUMIDOR_FINAL->isEnabled() &&
                edt_CST_CONSUMIDOR_FINAL->isVisibleTo(editor_))
                edt_CST_CONSUMIDOR_FINAL->setFocus();
            ui::showError(QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
            throw Abort();
        }
        if (edtReducaoConsumidorFinal->text().isEmpty() && editando())
            setColumn("REDUCAO_CONSUMIDOR_FINAL", 0);
        controlePainelSubstituicao(pnlSubstituicaoSSC, campos, cxCalculaICMSRetidoSSC,
                                   s.substituicao, cst);
        diferimento(cst, edtIcmsDiferidoConsumidorFinal);
        return;
    }
    if (editando())
        setColumn("DESCRICAO_CST_CONSUMIDOR_FINAL", QVariant());
    pnlSubstituicaoSSC->setEnabled(false);
    for (ui::DBEdit* campo : campos) {
        habilita(campo, false);
        // Has to follow habilita, which paints a read-only field in the menu colour and would
        // overwrite the button-face colour.
        ui::setBackground(campo, ui::buttonFaceColor());
    }
    cxCalculaICMSRetidoSSC->setEnabled(false);
}

// ---- Fundersul -------------------------------------------------------------------------------

void RegimesEspeciais::HabilitaFundersul(bool status, const QColor& colour, bool clear) {
    for (const CodigoFundersul& c : fundersul_) {
        c.edit->setEnabled(status);
        c.button->setEnabled(status);
        ui::setBackground(c.edit, colour);
    }
    if (!clear)
        return;
    // Columns accept writes only in edit or insert state, so the item is put into edit first.
    if (!editando())
        item().edit();
    for (const CodigoFundersul& c : fundersul_) {
        setColumn(c.column, QVariant());
        c.label->clear();
    }
}

void RegimesEspeciais::DBCHK_GeraTituloPagarClick() {
    if (DBCHK_GeraTituloPagar->isChecked())
        HabilitaFundersul(true, ui::windowColor(), false);
    else
        HabilitaFundersul(false, ui::menuColor(), true);
}

// Refreshes the descriptions on each visit and, without a payable title, paints the code fields in
// the locked colour again.
void RegimesEspeciais::TBS_FundersulShow() {
    ForcaOnExit();
    if (!DBCHK_GeraTituloPagar->isChecked())
        for (const CodigoFundersul& c : fundersul_)
            ui::setBackground(c.edit, ui::menuColor());
}

// The descriptions are plain labels not bound to any column, unlike those on the two tax situation
// pages, so showing an item does not fill them. Running the exit check for each code does.
void RegimesEspeciais::ForcaOnExit() {
    // Each code is checked on its own: a stale code reports itself and the others still get
    // their descriptions.
    for (const CodigoFundersul& c : fundersul_)
        ui::guard([&] { fundersulExit(c); });
}

// The text on screen decides whether there is a code to check, and the value looked up comes from
// the column, so the field must have passed its text on by then. A missing row and a row with a
// null description are treated alike, as not found. Both ways of reporting end in Abort, so code
// after this call runs only if the code was found or the field is empty.
void RegimesEspeciais::fundersulExit(const CodigoFundersul& c) {
    const QString text = c.edit->text().trimmed();
    if (!text.isEmpty()) {
        const QVariant descricao =
            primeiroValor(c.lookupSql, {{"codigo", db::FieldKind::Float, column(c.column)}});
        if (isNull(descricao)) {
            if (!c.warning) {
                ui::showError(c.notFound);
                throw Abort();
            }
            if (c.edit->isEnabled() && c.edit->isVisibleTo(editor_))
                c.edit->setFocus();
            c.label->clear();
            ui::showWarning(c.notFound);
            throw Abort();
        }
        c.label->setText(descricao.toString());
    }
    if (c.edit->text().trimmed().isEmpty())
        c.label->clear();
}

// A cancelled search returns before the item is put into edit, so it causes no change. After a
// choice the column must be written before fundersulExit is called, as that method looks up the
// description from the column.
void RegimesEspeciais::fundersulPesquisa(const CodigoFundersul& c) {
    const QVariant chosen = pesquisaPalavra(c.searchSql(), c.resultField);
    if (isNull(chosen))
        return;
    if (!editando())
        item().edit();
    setColumn(c.column,
              c.writtenAsText ? QVariant(chosen.toString()) : QVariant(chosen.toDouble()));
    fundersulExit(c);
}

void RegimesEspeciais::DBE_AliquotaExit() {
    // The field took the typed text already: a text that is no number was refused there.
    const db::Field& aliquota = item().fieldByName(QStringLiteral("ALIQUOTA_FUNDERSUL"));
    // An empty rate and 0 are both accepted; only a value below 0, such as -0.5, is refused. The
    // value stays in the column, the focus goes back to the field if it can take it, and Abort
    // stops whatever was to follow.
    if (aliquota.isNull() || aliquota.asFloat() >= 0)
        return;
    ui::showError(QStringLiteral("A Porcentagem da Aliquota não pode ser negativa. Verifique!"));
    if (DBE_Aliquota->isEnabled() && DBE_Aliquota->isVisibleTo(editor_))
        DBE_Aliquota->setFocus();
    throw Abort();
}

} // namespace icms::item
