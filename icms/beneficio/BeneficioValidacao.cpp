/*
 * Checks a benefit row before it is posted and decides whether it duplicates a stored one.
 * validaBeneficio builds a Regras on the row, the context and the window, and run goes through the
 * rules in a fixed order: the kind, the rules of that kind, then the lookups of kind and history
 * and the duplicate search. A failing rule shows its message, moves the focus and throws, so later
 * rules can rely on the earlier ones having passed. The duplicate search and its message are free
 * functions because the editor also uses them to warn before posting.
 */
#include "icms/beneficio/BeneficioValidacao.h"

#include "icms/beneficio/BeneficioFiscalSql.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace icms::beneficio {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A text of spaces alone counts as empty, so "   " does not satisfy a required field.
bool vazio(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// The first row of a statement with one parameter; empty when there is none.
struct Linha {
    std::unique_ptr<db::Query> q;
    // Must be asked before operator[], which reads the current row without a test of its own.
    bool found() const { return q && !q->isEmpty(); }
    QVariant operator[](const char* column) const {
        return q->fieldByName(QString::fromLatin1(column)).value();
    }
};

// The field kind must suit the key column: numeric keys are bound as Float, codes such as the
// account or the species as String. The returned Linha owns the open query, so its values can be
// read as long as it lives.
Linha le(const QStringList& sql, const char* param, db::FieldKind kind, const QVariant& value) {
    Linha l{std::make_unique<db::Query>()};
    l.q->setSql(sql);
    l.q->paramByName(QString::fromLatin1(param)).setValue(kind, value);
    l.q->open();
    return l;
}

class Regras {
public:
    Regras(db::Query& row, const Contexto& c, Janela& j) : row_(row), c_(c), j_(j) {}

    db::Field& f(const char* column) { return row_.fieldByName(QString::fromLatin1(column)); }

    [[noreturn]] void recusa(const char* message, const char* control,
                             ui::MsgKind kind = ui::MsgKind::Information) {
        recusaTexto(u8(message), control, kind);
    }
    // The message comes before the focus move, so the user lands on the control after reading it.
    // The throw is what makes [[noreturn]] true, and callers go on to read rows without an else
    // because of it.
    [[noreturn]] void recusaTexto(const QString& message, const char* control, ui::MsgKind kind) {
        ui::messageBox(message, kind);
        j_.foca(QString::fromLatin1(control));
        throw Abort();
    }
    void exige(const char* column, const char* message, const char* control) {
        if (vazio(f(column)))
            recusa(message, control);
    }
    // A rate that must be above 0 and at most 100.
    void taxa(const char* column, const char* zero, const char* cem, const char* control) {
        // Null is refused with the same message as 0. The upper bound is included: 0.01 and 100
        // pass, 100.01 does not.
        const db::Field& v = f(column);
        if (v.isNull() || v.asFloat() <= 0)
            recusa(zero, control);
        if (v.asFloat() > 100)
            recusa(cem, control);
    }

    void run();

private:
    void creditoPresumido();
    void retencao();
    void apuracao();
    void tipoConhecido();
    void historicoConhecido();
    void duplicado();

    db::Query& row_;
    const Contexto& c_;
    Janela& j_;
};

void Regras::run() {
    // The kind is tested first because it selects the rules that follow.
    if (vazio(f("BENEFICIO_FISCAL")))
        recusa("O campo Benefício Fiscal deve ser informado!", "DBLookupComboBox1");
    // Trimmed before comparing, so a stored "CP " is still taken as CP.
    const QString tipo = f("BENEFICIO_FISCAL").asString().trimmed();
    if (tipo == kCreditoPresumido) {
        // Kinds other than CP and ID have no rules of their own here and go straight to the
        // lookups; ID needs an observation only when the resolution box is ticked.
        creditoPresumido();
    } else if (tipo == kResolucao && f("POSSUI_RESOLUCAO_SEFAZ_33").asInteger() == 1) {
        exige("OBSERVACAO", "O campo Observação da Apuração e EFD deve ser informado!",
              "DBMemoObservacao");
    }
    // Kept apart from creditoPresumido so that errors in the company, rates and retention are
    // reported before those in the assessment fields lower in the window.
    if (tipo == kCreditoPresumido)
        apuracao();
    tipoConhecido();
    historicoConhecido();
    duplicado();
}

void Regras::creditoPresumido() {
    exige("CODIGO_EMPRESA", "O campo Empresa deve ser informado!", "Edit_CodigoEmpresa");
    // The credit rate is demanded only when there is neither a retention title nor a retention
    // rate. With the box unticked and a retention rate of 2, a credit rate of 0 passes.
    if (f("GERAR_TITULO_PAGAR_RETENCAO").asInteger() == 0 && f("ALIQUOTA_RETENCAO").asFloat() == 0)
        taxa("ALIQUOTA_CREDITO_PRESUMIDO", "O valor do campo Alíquota deve ser maior que 0(zero)!",
             "O valor do campo Alíquota não por ser maior que 100%!", "DBEditAliquota");
    exige("DECRETO", "O campo Decreto deve ser informado!", "DBEditDecreto");
    db::Field& custo = f("ALIQUOTA_CUSTO_ICMS");
    // The zero is written into the row, so the benefit is stored with 0 and not null; 0 itself is
    // accepted here.
    if (custo.isNull())
        custo.setValue(0);
    if (custo.asFloat() < 0)
        recusa("O valor do campo Alíquota Custo ICMS deve ser maior que 0 (zero)!",
               "DBEditAliquotaCusto");
    if (custo.asFloat() > 100)
        recusa("O valor do campo Alíquota Custo ICMS não por ser maior que 100%!",
               "DBEditAliquotaCusto");
    // Both the group's setting and the benefit's own box are needed; if either is off, the
    // retention fields are not checked.
    if (c_.utilizaCreditoPresumido == 1 && f("GERAR_TITULO_PAGAR_RETENCAO").asInteger() == 1)
        retencao();
}

void Regras::retencao() {
    taxa("ALIQUOTA_RETENCAO", "O valor do campo Alíquota Retenção deve ser maior que zero(0)!",
         "O valor do campo Alíquota Retenção não por ser maior que 100%!", "DBEdit17");

    exige("EMPRESA_LOCAL_RETENCAO", "O campo Empresa Local deve ser informado!",
          "DBEditEmpresaLocal");
    // The code is kept and only the name derived from it is cleared, so the user can correct the
    // code without a stale name beside it.
    if (!le(sql::empresa(), "codigo_empresa", db::FieldKind::Float,
            f("EMPRESA_LOCAL_RETENCAO").asFloat())
             .found()) {
        f("NOME_EMPRESA").clear();
        recusa("Empresa Local não cadastrada.", "DBEditEmpresaLocal", ui::MsgKind::Warning);
    }

    exige("CODIGO_ESPECIE", "O campo Espécie deve ser informado!", "DBEditEspecie");
    if (!le(sql::especie(), "codigo_especie", db::FieldKind::String, f("CODIGO_ESPECIE").asString())
             .found()) {
        // Both fields are derived from the species code, so they are cleared together.
        f("NOME_ESPECIE").clear();
        f("ESPECIE_RETENCAO").clear();
        recusa("Espécie não cadastrada.", "DBEditEspecie", ui::MsgKind::Warning);
    }

    exige("FORNECEDOR_RETENCAO", "O campo Fornecedor deve ser informado!", "DBEditFornecedor");
    if (!le(sql::fornecedor(), "codigo_fornecedor", db::FieldKind::Float,
            f("FORNECEDOR_RETENCAO").asFloat())
             .found()) {
        f("NOME_FORNECEDOR").clear();
        recusa("Fornecedor não cadastrado.", "DBEditFornecedor", ui::MsgKind::Warning);
    }

    exige("CONTA", "O campo Conta Contábil deve ser informado!", "DBEditConta");
    const Linha conta =
        le(sql::contaFinanceiro(), "conta", db::FieldKind::String, f("CONTA").asString());
    // An account that is not found gets the same message as an inactive one. found() must stay
    // first, because ATIVA can be read only from an existing row.
    if (!conta.found() || conta["ATIVA"].toInt() == 0)
        recusa("Conta Desativada!!", "DBEditConta", ui::MsgKind::Warning);
    if (conta["VISIVEL_FINANCEIRO"].toInt() == 0)
        recusa("Conta não permitida para Financeiro!!", "DBEditConta", ui::MsgKind::Warning);

    // The cost object is optional, but one that is given must exist and be active.
    if (!vazio(f("OBJETO_CUSTO_RETENCAO"))) {
        const Linha objeto = le(sql::objetoCusto(), "codigo_objeto_custo", db::FieldKind::String,
                                f("OBJETO_CUSTO_RETENCAO").asString());
        if (!objeto.found())
            recusa("Objeto de Custo não cadastrado!", "DBEditObjetoCusto", ui::MsgKind::Warning);
        if (objeto["ATIVO"].toInt() == 0)
            recusa("Objeto de Custo não está Ativo!", "DBEditObjetoCusto", ui::MsgKind::Warning);
    }
}

void Regras::apuracao() {
    exige("CODIGO_AJUSTE",
          "O campo Código Ajuste Doc. Fiscal da Apuração e EFD deve ser informado!",
          "DBEditCodigoAjuste");
    exige("CODIGO_AJUSTE_APURACAO",
          "O campo Código Ajuste Apuração ICMS da Apuração e EFD deve ser informado!",
          "DBEditCodigoAjusteApuracao");
    exige("ID_HISTORICO_ICMS", "O campo Histórico da Apuração e EFD deve ser informado!",
          "DBEdit2");
    exige("OBSERVACAO", "O campo Observação da Apuração e EFD deve ser informado!",
          "DBMemoObservacao");
}

void Regras::tipoConhecido() {
    const Linha tipo = le(sql::tipoBeneficio(), "codigo_beneficio_fiscal", db::FieldKind::String,
                          f("BENEFICIO_FISCAL").asString().trimmed());
    // The description is taken from the table again at each post, so the row does not keep a text
    // that no longer matches its kind.
    if (!tipo.found()) {
        f("DESCRICAO_BENEFICIO_FISCAL").clear();
        recusa("Benefício Fiscal não cadastrado.", "DBLookupComboBox1", ui::MsgKind::Warning);
    }
    f("DESCRICAO_BENEFICIO_FISCAL").setValue(tipo["DESCRICAO_BENEFICIO_FISCAL"]);
}

void Regras::historicoConhecido() {
    // Null is allowed for kinds other than CP; for CP, apuracao has already required the history.
    if (f("ID_HISTORICO_ICMS").isNull())
        return;
    const Linha h = le(sql::historico(), "id_historico_icms", db::FieldKind::Float,
                       f("ID_HISTORICO_ICMS").asFloat());
    if (!h.found()) {
        f("HISTORICO_ICMS").clear();
        recusa("Histórico não cadastrado.", "DBEdit2", ui::MsgKind::Warning);
    }
    f("HISTORICO_ICMS").setValue(h["DESCRICAO"]);
}

void Regras::duplicado() {
    const QString tipo = f("BENEFICIO_FISCAL").asString().trimmed();
    const QString uf = f("UF").asString();
    // The company goes in as a variant so that a null stays null and is not turned into company 0.
    if (!Fn_VerificaBeneficioFiscal(tipo, uf, f("CODIGO_EMPRESA").value(),
                                    f("ID_GRUPO_ICMS_BENEFICIO_FISCAL").asInteger(), c_.item))
        return;
    recusaTexto(avisoDuplicado(tipo, c_.nomeItem, j_.textoTipo(), f("RAZAO_SOCIAL").asString(), uf),
                "DBEdit2", ui::MsgKind::Warning);
}

} // namespace

bool Fn_VerificaBeneficioFiscal(const QString& tipo, const QString& uf, const QVariant& empresa,
                                qint64 id, qint64 item) {
    // CP may repeat within an item for another company or state: with CP stored for company 1 in
    // SP, company 2 in SP is free and company 1 in SP again is a duplicate. Another kind may occur
    // once per item.
    const bool cp = tipo == kCreditoPresumido;
    db::Query q;
    q.setSql(cp ? sql::contaMesmoTipoEmpresaUf() : sql::contaMesmoTipo());
    q.paramByName(QStringLiteral("sequencial_item_grupo_icms")).setAsFloat(double(item));
    q.paramByName(QStringLiteral("beneficio_fiscal")).setAsString(tipo);
    // The row's own id is left out of the count, otherwise changing a stored benefit would report
    // it as its own duplicate.
    q.paramByName(QStringLiteral("id_grupo_icms_beneficio_fiscal")).setAsFloat(double(id));
    // These two parameters belong to the CP statement alone, so they are set only when that
    // statement was chosen.
    if (cp) {
        q.paramByName(QStringLiteral("uf")).setAsString(uf);
        q.paramByName(QStringLiteral("codigo_empresa"))
            .setValue(db::FieldKind::Float,
                      empresa.isNull() ? QVariant() : QVariant(empresa.toDouble()));
    }
    q.open();
    return q.fieldByName(QStringLiteral("QTDE")).asInteger() > 0;
}

QString avisoDuplicado(const QString& tipo, const QString& nomeItem, const QString& textoTipo,
                       const QString& razaoSocial, const QString& uf) {
    const auto quoted = [](const QString& s) { return u'"' + s + u'"'; };
    QString text = u8("Atenção! Para o Grupo Icms ") + quoted(nomeItem) +
                   u8(", já existe Benefício Fiscal do ") + quoted(textoTipo);
    // Other kinds are unique per item, so naming a company and state would mislead; their text
    // ends here.
    if (tipo != kCreditoPresumido)
        return text + u8(" cadastado.");
    return text + u8(" cadastado para Empresa ") + quoted(razaoSocial) + u8(" e UF ") + quoted(uf) +
           u'.';
}

void validaBeneficio(db::Query& row, const Contexto& contexto, Janela& janela) {
    Regras(row, contexto, janela).run();
}

} // namespace icms::beneficio
