#pragma once

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QWidget;
class TF_Grupo_Icms_Detalhe;

namespace report {
struct Page;
}

namespace db {
class Query;
}

// The check report of an ICMS group: its data (the rows of Q_Relatorio with each item's
// aggregated taxes from Q_R_ImpostosAgregados, and the items the report leaves out), the banded
// page model built from them, and the drawing of that model on any paged device (preview,
// printer, PDF).
namespace icms::relatorio {

struct ImpostoAgregado {
    QVariant ordem;
    QVariant codigoTipoImposto;
    QString descricaoTipoImposto;
    QVariant aliquota;
};

struct Linha {
    qint64 sequencialGrupo = 0;
    QVariant codigoGrupo;
    QString descricaoGrupo;
    QString destino;
    QString descricaoCategoria;
    QVariant codigoNatureza;
    QString codigoSituacao;
    QVariant aliquota;
    QVariant reducao;
    bool geraComissao = false;
    bool geraContasReceber = false;
    bool geraSaidaEstoque = false;
    QString observacao;
    qint64 sequencialItem = 0;
    std::vector<ImpostoAgregado> impostos;
};

// An item of the group that the report does not print: its order category or its tax
// situation is no longer in its table.
struct ItemForaDoRelatorio {
    qint64 sequencialItem = 0;
    QString destino;
    QVariant categoria;
    QString situacao;
};

struct Dados {
    std::vector<Linha> linhas;
    std::vector<ItemForaDoRelatorio> foraDoRelatorio;
    QString usuario;
    QDateTime emissao;
    std::shared_ptr<const QImage> logotipo; // none when the company has no logo
};

// Reads the report's rows for a group (its key Null: none) through the two report queries,
// reopening the tax query for each row, and lists the items left out.
Dados leDados(db::Query& qRelatorio, db::Query& qImpostos, const QVariant& sequencialGrupo);

// ---- the page model --------------------------------------------------------------------------

// One thing drawn on a page, placed in millimetres from the paper's top-left corner.
struct Elemento {
    enum class Tipo { Texto, Linha, Imagem, Marca };
    Tipo tipo = Tipo::Texto;
    QRectF mm;
    QString texto;
    QFont fonte;
    int alinhamento = 0;  // Qt::Alignment flags, with Qt::TextWordWrap for memos
    bool marcado = false; // check marks
    std::shared_ptr<const QImage> imagem;
};

struct Pagina {
    std::vector<Elemento> elementos;
    // The texts of the page, in the order they are drawn (for whoever reads the page back).
    QStringList textos() const;
};

// The paper: A4 portrait, every margin 6.35 mm.
inline constexpr double kLarguraMm = 210.0;
inline constexpr double kAlturaMm = 297.0;
inline constexpr double kMargemMm = 6.35;

// Lays the report out in bands: page header (logo, line, title), a header per group and per
// destination, a detail per row with its "Impostos Agregados" sub-report, and the page footer.
std::vector<Pagina> diagrama(const Dados& dados);

// Draws one page on a painter whose device has the paper's size.
void desenha(const Pagina& pagina, QPainter& painter);
// Draws every page on a paged device (a new page between them).
void imprime(const std::vector<Pagina>& paginas, QPagedPaintDevice& device);
// Writes the pages into a PDF file; false when the file cannot be written.
bool salvaPdf(const std::vector<Pagina>& paginas, const QString& arquivo);

// ---- showing it ------------------------------------------------------------------------------

// The pages as the listings layer's preview shows, prints and saves them.
std::vector<report::Page> paginasParaVisualizacao(const std::vector<Pagina>& paginas);

// Where the report's pages go instead of the preview window, when installed.
using Visualizador = std::function<void(const std::vector<Pagina>& paginas, QWidget* owner)>;
Visualizador& visualizador();

// SpeedButton1 of the group editor: the report of the group of the item list's current row.
void imprimeRelatorio(TF_Grupo_Icms_Detalhe& editor);

} // namespace icms::relatorio
