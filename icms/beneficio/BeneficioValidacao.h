#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Query;
}

// The checks of a fiscal benefit before it is posted, and the duplicate rule, apart from the
// editor's window so that they can be run and tested on a row alone.
namespace icms::beneficio {

inline const QString kCreditoPresumido = QStringLiteral("CP");
inline const QString kResolucao = QStringLiteral("ID");

// What the checks ask of the window: the focus on a control (when it can take it) and the
// text the benefit list shows for the chosen kind.
class Janela {
public:
    virtual ~Janela() = default;
    virtual void foca(const QString& control) = 0;
    virtual QString textoTipo() const = 0;
};

struct Contexto {
    qint64 item = 0;                 // the owning item's key
    QString nomeItem;                // the item's NOME (its nature of operation's name)
    int utilizaCreditoPresumido = 0; // the group editor's setting
};

// Whether another stored benefit of the item already has the kind: for "CP" only one of the
// same company and state counts; for any other kind, any one.
bool Fn_VerificaBeneficioFiscal(const QString& tipo, const QString& uf, const QVariant& empresa,
                                qint64 id, qint64 item);

// The warning about a duplicate; for "CP" it names the company and the state.
QString avisoDuplicado(const QString& tipo, const QString& nomeItem, const QString& textoTipo,
                       const QString& razaoSocial, const QString& uf);

// Runs the checks in their order on the current row of the benefit list; the first that fails
// shows its message, moves the focus and aborts (db::Abort). Fills the descriptions it reads
// and stores an empty cost rate as 0.
void validaBeneficio(db::Query& row, const Contexto& contexto, Janela& janela);

} // namespace icms::beneficio
