/*
 * Reads the rows of one ICMS group with their taxes, lays them out as pages of elements placed in
 * millimetres, and hands those pages to a painter, a PDF file or a preview. Data goes one way:
 * leDados fills Dados, diagrama has a Diagramador turn it into Pagina objects, and desenha or
 * paginasParaVisualizacao turns those into output. The page breaks are settled before output
 * starts, so the outputs share them. imprimeRelatorio ties the steps together for the editor and
 * adds the user, the time and the logo, which leDados leaves unset.
 */
#include "icms/report/RelatorioGrupoIcms.h"

#include "framework/report/Preview.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/GrupoIcmsSql.h"
#include "module/Conversions.h"
#include "module/DbRoutines.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/report/Page.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace icms::relatorio {

namespace {

using db::isNull;

// The const_cast is there only to call the non-const fieldByName from a const query; the field is
// read, not written.
QString texto(const db::Query& q, const char* column) {
    return const_cast<db::Query&>(q).fieldByName(QString::fromLatin1(column)).asString();
}

// Keeps the QVariant instead of a number, so that Null stays distinct from 0 until the cell is
// formatted.
QVariant valor(db::Query& q, const char* column) {
    return q.fieldByName(QString::fromLatin1(column)).value();
}

// Flag columns are compared as text: "1" is marked, and other contents such as "0" or "S" are not.
bool marcado(db::Query& q, const char* column) {
    return q.fieldByName(QString::fromLatin1(column)).asString() == QLatin1String("1");
}

std::vector<ImpostoAgregado> leImpostos(db::Query& qImpostos, qint64 item) {
    // The same query object serves item after item, so it is closed before the new key is bound
    // and opened again to run for that key. It is left open on the last item.
    qImpostos.close();
    qImpostos.paramByName(QStringLiteral("sequencial_item_grupo_icms")).setAsFloat(double(item));
    qImpostos.open();
    std::vector<ImpostoAgregado> impostos;
    for (qImpostos.first(); !qImpostos.eof(); qImpostos.next())
        impostos.push_back({valor(qImpostos, "ORDEM"), valor(qImpostos, "CODIGO_TIPO_IMPOSTO"),
                            texto(qImpostos, "DESCRICAO_TIPO_IMPOSTO"),
                            valor(qImpostos, "ALIQUOTA")});
    return impostos;
}

// Runs on a query of its own, so the two report queries keep their position. A Null group returns
// an empty list without reaching the database.
std::vector<ItemForaDoRelatorio> leForaDoRelatorio(const QVariant& grupo) {
    std::vector<ItemForaDoRelatorio> fora;
    if (isNull(grupo))
        return fora;
    db::Query q;
    q.setSql(sql::itensForaDoRelatorio());
    q.paramByName(QStringLiteral("sequencial_grupo_icms")).setAsFloat(grupo.toDouble());
    q.open();
    for (q.first(); !q.eof(); q.next())
        fora.push_back({q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).asInteger(),
                        texto(q, "DESTINO"), valor(q, "SEQUENCIAL_CATEGORIA_PEDIDO"),
                        texto(q, "CODIGO_SITUACAO_TRIBUTARIA")});
    return fora;
}

// ---- layout constants, in millimetres --------------------------------------------------------

constexpr double kEsquerda = kMargemMm;
// With a 210 mm sheet and 6.35 mm margins the right edge is 203.65 and the usable width 197.3.
constexpr double kDireita = kLarguraMm - kMargemMm;
constexpr double kLargura = kDireita - kEsquerda;
constexpr double kTopo = kMargemMm;
constexpr double kRodapeAltura = 12.0;
// 297 - 6.35 - 12 = 278.65: bands must end above this line. The body starts at 6.35 + 25 = 31.35,
// which leaves 247.3 mm for bands on each page.
constexpr double kRodapeTopo = kAlturaMm - kMargemMm - kRodapeAltura;
constexpr double kCabecalhoAltura = 25.0;
constexpr double kLinhaTexto = 4.2;
constexpr double kInch = 25.4;
// Detail band heights and the sub-report's place, as the report is designed (inches).
constexpr double kDetalheSemImpostos = 0.3333 * kInch;
// Minimum heights, about 8.47 mm without taxes and 11.11 mm with them; detalhe enlarges them when
// the contents need more.
constexpr double kDetalheComImpostos = 0.4375 * kInch;
constexpr double kSubRelatorioTopo = 0.2813 * kInch;

// x is an offset from the left margin, not from the paper's edge, and x and largura are in
// millimetres. alinhamento holds the horizontal flag only; the drawing code adds the vertical one.
// Titles are UTF-8 literals, so they must be read with fromUtf8.
struct Coluna {
    const char* titulo;
    double x;
    double largura;
    int alinhamento;
};

// The detail's columns, left to right.
const Coluna kColunas[] = {
    {"Categoria", 0, 45, Qt::AlignLeft},
    {"CFOP", 46, 14, Qt::AlignLeft},
    {"S.Tribut.", 61, 14, Qt::AlignLeft},
    {"Alíquota", 76, 18, Qt::AlignRight},
    {"Redução", 95, 18, Qt::AlignRight},
    {"Comissão", 114, 15, Qt::AlignHCenter},
    {"A Receber", 130, 15, Qt::AlignHCenter},
    {"Estoque", 146, 14, Qt::AlignHCenter},
    {"Observação", 161, kLargura - 161, Qt::AlignLeft},
};
// Indexes into kColunas, so both must keep the same order; moving a column in one alone would
// print values under another column's title.
enum { cCategoria, cCfop, cSituacao, cAliquota, cReducao, cComissao, cReceber, cEstoque, cObs };

// Same offsets from the left margin as kColunas. The order and the number of entries must match
// the cells array in subRelatorio.
const Coluna kColunasImpostos[] = {
    {"Ordem", 20, 15, Qt::AlignLeft},
    {"Tipo Imposto", 36, 22, Qt::AlignLeft},
    {"Nome", 59, 70, Qt::AlignLeft},
    {"Aliquota", 130, 20, Qt::AlignRight},
};

// Sizes are in points, so the text keeps its physical size whatever the resolution of the output.
QFont fonte(int pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QString percentual(const QVariant& v) {
    // A Null rate prints as an empty cell, while a stored 0 still prints as a percentage.
    if (isNull(v))
        return {};
    return db::formatNumber(v.toDouble(), QStringLiteral("0.00")) + QStringLiteral(" %");
}

// The height a word-wrapped text takes in a column, measured on a 300 dpi reference.
double alturaTexto(const QString& text, const QFont& font, double larguraMm) {
    // An empty observation still takes one text line, so the detail's height never starts from
    // zero.
    if (text.isEmpty())
        return kLinhaTexto;
    // Built once and kept: only its resolution matters, not its single pixel. 11811 dots per metre
    // times 0.0254 is 300 dpi. Measuring against a fixed reference keeps the page breaks
    // independent of the device printed on later.
    static QImage referencia = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(11811);
        img.setDotsPerMeterY(11811);
        return img;
    }();
    // Must agree with the resolution of the reference image: 300 / 25.4 gives 11.81 pixels per
    // millimetre.
    const double pxPorMm = 300.0 / kInch;
    const QFontMetricsF metrics(font, &referencia);
    // The width is the real limit, which makes the text wrap; the height of 1e6 pixels is just
    // large enough not to matter. The 36.3 mm observation column becomes about 429 pixels.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, larguraMm * pxPorMm, 1e6),
                                            Qt::TextWordWrap | Qt::AlignLeft, text);
    // Converts back to millimetres with 0.5 mm of slack, never below one line. A box 118.11 pixels
    // high is 10 mm and returns 10.5.
    return std::max(kLinhaTexto, box.height() / pxPorMm + 0.5);
}

// Places the bands from top to bottom. Two pieces of state drive it: the last entry of paginas_ is
// the page being filled, and y_ is where its next band starts. Each band first asks cabe for its
// height, draws at y_, then moves y_ down by that same height. It keeps a reference to the Dados,
// which must outlive it.
class Diagramador {
public:
    explicit Diagramador(const Dados& dados) : dados_(dados) {}

    std::vector<Pagina> run() {
        // Opened before looking at the rows, so a report without rows still yields one page with
        // header and footer.
        novaPagina();
        QVariant grupo;
        QString destino;
        bool primeiro = true;
        for (const Linha& l : dados_.linhas) {
            // The flag is needed because grupo starts as an invalid QVariant, which a first row
            // with an empty group code could equal, and the header would be lost. Groups are
            // detected by change between neighbours, so rows must arrive sorted by group and then
            // destination: codes A, B, A would print three headers.
            if (primeiro || l.codigoGrupo != grupo) {
                cabecalhoGrupo(l);
                destino.clear();
                primeiro = false;
                grupo = l.codigoGrupo;
                // A new group prints its destination even when it is the same as the last one of
                // the previous group.
                cabecalhoDestino(l);
                destino = l.destino;
            } else if (l.destino != destino) {
                cabecalhoDestino(l);
                destino = l.destino;
            }
            detalhe(l);
        }
        // Moves the pages out, so an object can run only once.
        return std::move(paginas_);
    }

private:
    // Valid only after novaPagina has added the first page.
    Pagina& pagina() { return paginas_.back(); }

    // Inside this class the name hides the free function texto that reads a query column. The
    // element's type is not set because Texto is its default.
    void texto(double x, double y, double w, double h, const QString& t, const QFont& f,
               int alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
        Elemento e;
        e.mm = QRectF(x, y, w, h);
        e.texto = t;
        e.fonte = f;
        e.alinhamento = alinhamento;
        pagina().elementos.push_back(e);
    }
    // A rule is stored as a box of zero height across the full usable width; the outputs draw it
    // along the top edge.
    void linha(double y) {
        Elemento e;
        e.tipo = Elemento::Tipo::Linha;
        e.mm = QRectF(kEsquerda, y, kLargura, 0);
        pagina().elementos.push_back(e);
    }
    // Centres a 3.2 mm box in the column, and 0.5 mm down centres it in a 4.2 mm text line. For
    // the column at 114 with width 15, the box starts at 6.35 + 114 + 7.5 - 1.6 = 126.25.
    void marca(double x, double y, double w, bool on) {
        Elemento e;
        e.tipo = Elemento::Tipo::Marca;
        e.mm = QRectF(x + w / 2 - 1.6, y + 0.5, 3.2, 3.2);
        e.marcado = on;
        pagina().elementos.push_back(e);
    }

    // Header and footer are both drawn when the page opens, so nothing has to be done when it is
    // full. The pages share one logo image through its pointer.
    void novaPagina() {
        paginas_.emplace_back();
        // Page header: the logo (the same picture on every page), a line, the title.
        if (dados_.logotipo) {
            Elemento logo;
            logo.tipo = Elemento::Tipo::Imagem;
            logo.mm = QRectF(kEsquerda, kTopo, 45, 15);
            logo.imagem = dados_.logotipo;
            pagina().elementos.push_back(logo);
        }
        linha(kTopo + 16.5);
        texto(kEsquerda, kTopo + 17.5, kLargura, 6.5, QStringLiteral("Grupo ICMS"), fonte(12, true),
              Qt::AlignHCenter | Qt::AlignVCenter);
        // Page footer.
        const double y = kRodapeTopo + 2;
        linha(kRodapeTopo);
        const QFont f = fonte(7);
        texto(kEsquerda, y, 60, kLinhaTexto, QStringLiteral("Korva - Sistemas Corporativos"), f);
        texto(kEsquerda + 62, y, 60, kLinhaTexto, QStringLiteral("Usuário: ") + dados_.usuario, f);
        texto(kEsquerda + 124, y, 45, kLinhaTexto,
              dados_.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), f);
        // The new page is already in paginas_, so its size is the current page number, counted
        // from 1. The total is not known at this point.
        texto(kDireita - 25, y, 25, kLinhaTexto, QString::number(paginas_.size()), f,
              Qt::AlignRight | Qt::AlignVCenter);
        // The body starts at 31.35 mm, 1 mm below the title box, which ends at 30.35.
        y_ = kTopo + kCabecalhoAltura;
    }

    // Starts a new page when a band of this height does not fit on the current one.
    void cabe(double altura) {
        // From y_ = 270 a band of 8.47 mm ends at 278.47 and stays; from 271 it would end at
        // 279.47, past 278.65, and moves to a new page. The second test keeps a band taller than
        // the body on a page that is still empty; without it, a blank page would be left before
        // that band.
        if (y_ + altura > kRodapeTopo && y_ > kTopo + kCabecalhoAltura)
            novaPagina();
    }

    void cabecalhoGrupo(const Linha& l) {
        // 11 mm covers the group line (6) and the column titles (5), so the two are never split
        // between pages. The titles belong to this band, not to the page header, so a page that
        // continues a group does not repeat them.
        cabe(11);
        const QFont negrito = fonte(9, true);
        texto(kEsquerda, y_, 22, 5, QStringLiteral("Grupo ICMS:"), negrito);
        texto(kEsquerda + 23, y_, 15, 5, korva::variantToText(l.codigoGrupo), negrito);
        texto(kEsquerda + 40, y_, kLargura - 40, 5, l.descricaoGrupo, negrito);
        y_ += 6;
        for (const Coluna& c : kColunas)
            texto(kEsquerda + c.x, y_, c.largura, kLinhaTexto, QString::fromUtf8(c.titulo),
                  fonte(7, true), c.alinhamento | Qt::AlignVCenter);
        y_ += 5;
    }

    void cabecalhoDestino(const Linha& l) {
        // The height asked for here must equal the step added to y_ below.
        cabe(5);
        texto(kEsquerda, y_, 16, 5, QStringLiteral("Destino:"), fonte(8, true));
        texto(kEsquerda + 17, y_, 40, 5, l.destino, fonte(8, true));
        y_ += 5;
    }

    // Measures the whole band before drawing, because a detail and its taxes are kept on one page.
    // With a one-line observation and two taxes, the sub-report starts at max(7.15, 4.7) = 7.15
    // and takes 4.2 * 3 = 12.6, giving about 19.75 mm. An observation of 10.5 mm pushes the start
    // down to 11 and the band to 23.6. Without taxes the one-line case stays at the 8.47 mm
    // minimum.
    void detalhe(const Linha& l) {
        const QFont f = fonte(7);
        const Coluna& obs = kColunas[cObs];
        const double memo = alturaTexto(l.observacao, f, obs.largura);
        const bool comImpostos = !l.impostos.empty();
        const double subTopo = std::max(kSubRelatorioTopo, memo + 0.5);
        const double subAltura = comImpostos ? kLinhaTexto * double(1 + l.impostos.size()) : 0;
        const double altura = comImpostos ? std::max(kDetalheComImpostos, subTopo + subAltura)
                                          : std::max(kDetalheSemImpostos, memo + 0.5);
        cabe(altura);
        // Taken only after cabe, which may have opened a page and reset y_.
        const double y = y_;
        // These cells have one fixed line of height; only the observation wraps and makes the band
        // grow.
        const auto celula = [&](int i, const QString& t) {
            const Coluna& c = kColunas[i];
            texto(kEsquerda + c.x, y, c.largura, kLinhaTexto, t, f,
                  c.alinhamento | Qt::AlignVCenter);
        };
        celula(cCategoria, l.descricaoCategoria);
        celula(cCfop, korva::variantToText(l.codigoNatureza));
        celula(cSituacao, l.codigoSituacao);
        celula(cAliquota, percentual(l.aliquota));
        celula(cReducao, percentual(l.reducao));
        marca(kEsquerda + kColunas[cComissao].x, y, kColunas[cComissao].largura, l.geraComissao);
        marca(kEsquerda + kColunas[cReceber].x, y, kColunas[cReceber].largura, l.geraContasReceber);
        marca(kEsquerda + kColunas[cEstoque].x, y, kColunas[cEstoque].largura, l.geraSaidaEstoque);
        texto(kEsquerda + obs.x, y, obs.largura, memo, l.observacao, f,
              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        if (comImpostos)
            subRelatorio(l, y + subTopo);
        y_ = y + altura;
    }

    // "Impostos Agregados": titles, then one line per tax.
    void subRelatorio(const Linha& l, double y) {
        // y is a copy, so moving it here does not touch y_; detalhe has already counted one title
        // line plus one line per tax in the band's height.
        const QFont titulo = fonte(7, true);
        const QFont f = fonte(7);
        for (const Coluna& c : kColunasImpostos)
            texto(kEsquerda + c.x, y, c.largura, kLinhaTexto, QString::fromUtf8(c.titulo), titulo,
                  c.alinhamento | Qt::AlignVCenter);
        for (const ImpostoAgregado& i : l.impostos) {
            // Advances before drawing, so the first tax lands one line below the titles.
            y += kLinhaTexto;
            // One cell per entry of kColunasImpostos, in the same order; the loop below relies on
            // there being four of each.
            const QString cells[] = {korva::variantToText(i.ordem),
                                     korva::variantToText(i.codigoTipoImposto),
                                     i.descricaoTipoImposto, percentual(i.aliquota)};
            for (int c = 0; c < 4; ++c)
                texto(kEsquerda + kColunasImpostos[c].x, y, kColunasImpostos[c].largura,
                      kLinhaTexto, cells[c], f, kColunasImpostos[c].alinhamento | Qt::AlignVCenter);
        }
    }

    const Dados& dados_;
    std::vector<Pagina> paginas_;
    // Top of the next band, in millimetres from the top of the paper.
    double y_ = 0;
};

// Our own preview, until the listings layer installs its window: Qt's print preview over the
// same pages, from which the report is printed or saved as a PDF.
} // namespace

// Reads in two passes: the report rows are first copied into linhas, then the tax query runs once
// per copied row. Both queries are closed before their parameters are set, and they stay open
// afterwards. User, issue time and logo are left for the caller to fill.
Dados leDados(db::Query& qRelatorio, db::Query& qImpostos, const QVariant& sequencialGrupo) {
    Dados dados;
    qRelatorio.close();
    // A Null group is bound as a Null of type Float rather than as 0, so the statement still gets
    // a typed parameter.
    qRelatorio.paramByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"))
        .setValue(db::FieldKind::Float,
                  isNull(sequencialGrupo) ? QVariant() : QVariant(sequencialGrupo.toDouble()));
    qRelatorio.open();
    for (qRelatorio.first(); !qRelatorio.eof(); qRelatorio.next()) {
        Linha l;
        l.sequencialGrupo =
            qRelatorio.fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).asInteger();
        l.codigoGrupo = valor(qRelatorio, "CODIGO_GRUPO_ICMS");
        l.descricaoGrupo = texto(qRelatorio, "DESC_GRUPO_ICMS");
        l.destino = texto(qRelatorio, "DESTINO");
        l.descricaoCategoria = texto(qRelatorio, "DESC_CATEGORIA").trimmed();
        l.codigoNatureza = valor(qRelatorio, "CODIGO_NATUREZA_OPERACAO");
        l.codigoSituacao = texto(qRelatorio, "CODIGO_SITUACAO_TRIBUTARIA");
        l.aliquota = valor(qRelatorio, "ALIQUOTA");
        l.reducao = valor(qRelatorio, "REDUCAO");
        l.geraComissao = marcado(qRelatorio, "GERA_COMISSAO");
        l.geraContasReceber = marcado(qRelatorio, "GERA_CONTAS_RECEBER");
        l.geraSaidaEstoque = marcado(qRelatorio, "GERA_SAIDA_ESTOQUE");
        l.observacao = texto(qRelatorio, "OBSERVACAO");
        l.sequencialItem =
            qRelatorio.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).asInteger();
        dados.linhas.push_back(std::move(l));
    }
    // Each detail reopens the tax query for its own item.
    for (Linha& l : dados.linhas)
        l.impostos = leImpostos(qImpostos, l.sequencialItem);
    dados.foraDoRelatorio = leForaDoRelatorio(sequencialGrupo);
    return dados;
}

// Includes the header and footer texts, and empty cells too, so a detail without taxes contributes
// six texts whatever its contents. Check marks do not appear here.
QStringList Pagina::textos() const {
    QStringList out;
    for (const Elemento& e : elementos)
        if (e.tipo == Elemento::Tipo::Texto)
            out << e.texto;
    return out;
}

std::vector<Pagina> diagrama(const Dados& dados) {
    return Diagramador(dados).run();
}

// The millimetres are scaled by the device's logical resolution, horizontally and vertically on
// their own: at 300 dpi, 1 mm is 11.81 units. Positions count from the painter's origin and
// already contain the paper margin, so a device with margins of its own would shift the page.
void desenha(const Pagina& pagina, QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double px = device->logicalDpiX() / kInch;
    const double py = device->logicalDpiY() / kInch;
    const auto rect = [&](const QRectF& mm) {
        return QRectF(mm.x() * px, mm.y() * py, mm.width() * px, mm.height() * py);
    };
    // Paired with the restore at the end, so the fonts and pens set here do not carry over to the
    // caller or the next page.
    painter.save();
    for (const Elemento& e : pagina.elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Texto:
            painter.setFont(e.fonte);
            painter.drawText(rect(e.mm), e.alinhamento, e.texto);
            break;
        case Elemento::Tipo::Linha:
            // Pen widths are in device units as well: 0.3 mm is about 3.5 units at 300 dpi.
            painter.setPen(QPen(Qt::black, 0.3 * px));
            painter.drawLine(rect(e.mm).topLeft(), rect(e.mm).topRight());
            break;
        case Elemento::Tipo::Imagem:
            if (e.imagem)
                painter.drawImage(rect(e.mm), *e.imagem);
            break;
        case Elemento::Tipo::Marca: {
            const QRectF r = rect(e.mm);
            painter.setPen(QPen(Qt::black, 0.2 * px));
            painter.drawRect(r);
            // The tick is two strokes, placed by fractions of the box: from 20% across at
            // mid-height down to 45% across and 80% deep, then up to 85% across and 20% deep.
            if (e.marcado) {
                painter.drawLine(
                    QPointF(r.left() + r.width() * 0.2, r.center().y()),
                    QPointF(r.left() + r.width() * 0.45, r.bottom() - r.height() * 0.2));
                painter.drawLine(
                    QPointF(r.left() + r.width() * 0.45, r.bottom() - r.height() * 0.2),
                    QPointF(r.right() - r.width() * 0.15, r.top() + r.height() * 0.2));
            }
            break;
        }
        }
    }
    painter.restore();
}

// One painter spans the whole job. It starts on the device's first page, so a new page is asked
// for only from the second one on; asking before the first would print a blank sheet.
void imprime(const std::vector<Pagina>& paginas, QPagedPaintDevice& device) {
    QPainter painter(&device);
    for (size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0)
            device.newPage();
        desenha(paginas[i], painter);
    }
}

bool salvaPdf(const std::vector<Pagina>& paginas, const QString& arquivo) {
    QPdfWriter writer(arquivo);
    writer.setResolution(300);
    // No margins on the writer, because the elements' positions already include the 6.35 mm.
    // Resolution and layout are set before the painter begins, since desenha scales by the
    // resolution it finds.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Grupo ICMS"));
    QPainter painter;
    // Beginning the painter opens the file, so a path that cannot be written is reported here,
    // before any page is drawn.
    if (!painter.begin(&writer))
        return false;
    for (size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0)
            writer.newPage();
        desenha(paginas[i], painter);
    }
    return painter.end();
}

// Does the same job as desenha for the preview: each element becomes one item, converted from
// millimetres to the preview's units by report::mm, with type-specific fields set by the switch.
std::vector<report::Page> paginasParaVisualizacao(const std::vector<Pagina>& paginas) {
    const auto unidades = [](const QRectF& mm) {
        return QRectF(report::mm(mm.x()), report::mm(mm.y()), report::mm(mm.width()),
                      report::mm(mm.height()));
    };
    std::vector<report::Page> saida;
    for (const Pagina& pagina : paginas) {
        // The reference is good only for this turn of the loop, since the next emplace_back may
        // move the pages. The number is taken after the page is added, so it starts at 1.
        report::Page& page = saida.emplace_back();
        page.number = int(saida.size());
        page.size = QSizeF(report::mm(kLarguraMm), report::mm(kAlturaMm));
        for (const Elemento& e : pagina.elementos) {
            report::PageItem item;
            item.rect = unidades(e.mm);
            item.color = Qt::black;
            switch (e.tipo) {
            case Elemento::Tipo::Texto:
                item.kind = report::PageItem::Kind::Text;
                item.text = e.texto;
                item.font = e.fonte;
                item.flags = e.alinhamento;
                break;
            case Elemento::Tipo::Linha:
                // Our rules are drawn along the top edge of their box.
                item.kind = report::PageItem::Kind::Line;
                item.rect.setHeight(0);
                item.penWidth = report::mm(0.3);
                break;
            case Elemento::Tipo::Imagem:
                // This continue acts on the loop over elements, so an element without an image
                // adds no item; a break would append one without a picture.
                if (!e.imagem)
                    continue;
                item.kind = report::PageItem::Kind::Picture;
                item.picture = *e.imagem;
                break;
            case Elemento::Tipo::Marca:
                item.kind = report::PageItem::Kind::Check;
                item.checked = e.marcado;
                break;
            }
            page.items.push_back(std::move(item));
        }
    }
    return saida;
}

// One instance for the whole program, returned by reference so that a viewer is installed by
// assigning to it. Until then the function is empty and tests false; assigning an empty function
// brings the preview window back.
Visualizador& visualizador() {
    static Visualizador installed;
    return installed;
}

void imprimeRelatorio(TF_Grupo_Icms_Detalhe& editor) {
    db::Query& itens = *editor.Q_Item_Grupo_Icms;
    // The group of the item list's current row: a group without items prints no rows.
    const QVariant grupo = itens.isOpen() && !itens.isEmpty()
                               ? itens.fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).value()
                               : QVariant();
    Dados dados = leDados(*editor.Q_Relatorio, *editor.Q_R_ImpostosAgregados, grupo);
    dados.usuario = UsuarioBanco();
    dados.emissao = QDateTime::currentDateTime();
    // The logo is read the first time the report prints and kept for the editor's life.
    if (!editor.logotipoCarregado) {
        // Set before loading, and kept apart from the image pointer, so that a company without a
        // logo is not looked up again at each print.
        editor.logotipoCarregado = true;
        if (std::unique_ptr<QImage> logo = LogotipoEmpresa())
            editor.logotipoRelatorio = std::shared_ptr<const QImage>(std::move(logo));
    }
    dados.logotipo = editor.logotipoRelatorio;
    const std::vector<Pagina> paginas = diagrama(dados);
    // An installed viewer replaces the preview window altogether. The pages are a local of this
    // function, so a viewer that needs them after the call must copy them.
    if (const Visualizador& installed = visualizador()) {
        installed(paginas, &editor);
        return;
    }
    // The pages are already laid out, so this carries only the title and the margins, which must
    // be the same ones the layout used.
    report::Report papel;
    papel.title = QStringLiteral("Grupo ICMS");
    papel.page.leftMargin = papel.page.rightMargin = report::mm(kMargemMm);
    papel.page.topMargin = papel.page.bottomMargin = report::mm(kMargemMm);
    TF_Preview preview(&editor);
    preview.Execute(papel, paginasParaVisualizacao(paginas));
}

} // namespace icms::relatorio
