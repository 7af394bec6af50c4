#include "reporte_texto.h"

#include <fcntl.h>

#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "hilo_corrida.h"
#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"

namespace {
// Buffered single-byte writer over a QSaveFile. The buffer grows with what is written, up to
// kBufer, and is used again for every block after: a small report touches only what it writes.
// Each block is written on this thread (the kernel copies it in a fraction of the time its
// lines take to make).
class Escritor {
  public:
    explicit Escritor(const QString& ruta) : f_(ruta) {
        if (!f_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw ErrorInforme(
                kErrorSalidaInforme,
                QStringLiteral("No se puede crear el archivo %1: %2").arg(ruta, f_.errorString()));
    }
    // A line as single-byte text: characters outside Latin-1 become '?'.
    void Linea(QStringView s) {
        const qsizetype desde = bufer_.size();
        bufer_.resize(desde + s.size() + 2);
        char* d = bufer_.data() + desde;
        for (QChar c : s) *d++ = c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
        *d++ = '\r';
        *d = '\n';
        if (bufer_.size() >= kBufer) Vaciar();
    }
    // For lines composed straight into the buffer: the buffer, and a call after a line that
    // leaves Limite() bytes or more in it.
    QByteArray& Bufer() { return bufer_; }
    static constexpr qsizetype Limite() { return kBufer; }
    void LineaHecha() {
        if (bufer_.size() >= kBufer) Vaciar();
    }
    void Cerrar() {
        Vaciar();
        if (!f_.commit())
            throw ErrorInforme(kErrorSalidaInforme, QStringLiteral("No se pudo grabar el archivo "
                                                                   "%1: %2")
                                                        .arg(f_.fileName(), f_.errorString()));
    }

  private:
    // The buffer written out. Each write starts the disk's writeback of what it wrote, so that
    // the sync of the whole file at the end has little left to wait for, and waits only for
    // what lies more than kVentana behind it: the file's unwritten pages stay bounded.
    // A run's stop ends the text here (the file is not kept): CorridaDetenida.
    void Vaciar() {
        if (DetencionPedida()) throw CorridaDetenida();
        if (bufer_.isEmpty()) return;
        const qint64 desde = escrito_;
        if (f_.write(bufer_) != bufer_.size())
            throw ErrorInforme(kErrorSalidaInforme, QStringLiteral("No se pudo escribir el archivo "
                                                                   "%1: %2")
                                                        .arg(f_.fileName(), f_.errorString()));
        escrito_ += bufer_.size();
        if (f_.handle() >= 0) {
            ::sync_file_range(f_.handle(), desde, bufer_.size(), SYNC_FILE_RANGE_WRITE);
            if (desde - esperado_ > kVentana) {
                const qint64 hasta = desde - kVentana;
                ::sync_file_range(f_.handle(), esperado_, hasta - esperado_,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                      SYNC_FILE_RANGE_WAIT_AFTER);
                esperado_ = hasta;
            }
        }
        bufer_.resize(0);  // keeps the capacity
    }
    QSaveFile f_;
    static constexpr qsizetype kBufer = 1 << 20;
    static constexpr qint64 kVentana = qint64(64) << 20;
    QByteArray bufer_;
    qint64 escrito_ = 0;   // bytes handed to the file
    qint64 esperado_ = 0;  // bytes known on disk
};

std::vector<const CeldaInforme*> EnOrden(const LineaInforme& l) {
    std::vector<const CeldaInforme*> v;
    for (const auto& c : l.celdas) v.push_back(&c);
    std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->columna < b->columna; });
    return v;
}
}  // namespace

QString TextoLineaInforme(const LineaInforme& linea) {
    QString t;
    t.truncate(ComponerLinea(linea, t));
    return t;
}

void EscribirTextoPlano(const std::shared_ptr<Informe>& informe, const QString& ruta) {
    Escritor w(ruta);
    Paginador pag(informe, informe->MaquetacionTexto());
    pag.LeerEnBloques();
    pag.LeerComoTexto();
    const SumideroTexto s{&w.Bufer(), w.Limite(), [&w] { w.LineaHecha(); }};
    while (pag.Siguiente(nullptr, nullptr, &s)) {
    }
    w.Cerrar();
}

void EscribirTextoSeparado(const std::shared_ptr<Informe>& informe, const QString& ruta,
                           const QString& separador) {
    Escritor w(ruta);
    Paginador pag(informe, Maquetacion::Continua());
    pag.LeerPorAdelantado();
    const SumideroLineas s = [&](const LineaInforme& l, bool) {
        QStringList partes;
        bool valor = false;
        for (const CeldaInforme* c : EnOrden(l)) {
            if (c->raya) continue;
            QString t = c->texto.trimmed();
            t.replace(separador, QStringLiteral(" "));
            valor = valor || !t.isEmpty();
            partes << t;
        }
        if (valor) w.Linea(partes.join(separador));
    };
    while (pag.Siguiente(nullptr, &s)) {
    }
    w.Cerrar();
}

namespace {
QString EscaparRtf(const QString& s) {
    QString r;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            r += u'\\' + QString(c);
        else if (u < 128)
            r += c;
        else
            r += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return r;
}

// The line with the runs of bold, italic and underlined cells marked.
QString LineaRtf(const LineaInforme& l, const std::vector<FuenteInforme>& fuentes) {
    const QString texto = TextoLineaInforme(l);
    std::vector<int> estilo(texto.size(), 0);
    for (const auto& c : l.celdas) {
        if (c.fuente < 0 || c.fuente >= static_cast<int>(fuentes.size())) continue;
        const auto& f = fuentes[c.fuente];
        const int e = (f.negrita ? 1 : 0) | (f.cursiva ? 2 : 0) | (f.subrayado ? 4 : 0);
        for (int i = c.columna - 1; i < c.columna - 1 + c.ancho && i < texto.size(); ++i)
            estilo[i] = e;
    }
    QString r;
    int i = 0;
    while (i < texto.size()) {
        int j = i;
        while (j < texto.size() && estilo[j] == estilo[i]) ++j;
        const QString tramo = EscaparRtf(texto.mid(i, j - i));
        if (estilo[i] == 0) {
            r += tramo;
        } else {
            r += u'{';
            if (estilo[i] & 1) r += QStringLiteral("\\b");
            if (estilo[i] & 2) r += QStringLiteral("\\i");
            if (estilo[i] & 4) r += QStringLiteral("\\ul");
            r += u' ' + tramo + u'}';
        }
        i = j;
    }
    return r;
}
}  // namespace

void EscribirRtf(const std::shared_ptr<Informe>& informe, const QString& ruta) {
    const Maquetacion m = informe->MaquetacionGrafica();
    const Plantilla& p = informe->plantilla();
    auto tw = [](double pt) { return static_cast<long long>(std::lround(pt * 20)); };
    const double tamano = p.fuentes[0].tamano * m.escalaFuente;
    const double usado = m.lineasPorPagina * m.altoLinea;
    Escritor w(ruta);
    const double margenDerecho = m.anchoPapel - m.margenIzquierdo - p.columnas * m.anchoColumna;
    w.Linea(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 "
                       "Courier New;}}"));
    w.Linea(QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7")
                .arg(tw(m.anchoPapel))
                .arg(tw(m.altoPapel))
                .arg(tw(m.margenIzquierdo))
                .arg(tw(std::max(0.0, margenDerecho)))
                .arg(tw(m.margenSuperior))
                .arg(std::max(0LL, tw(m.altoPapel - m.margenSuperior - usado) - 20))
                .arg(m.apaisado ? QStringLiteral("\\landscape") : QString()));
    const QString parrafo = QStringLiteral("\\pard\\plain\\f0\\fs%1\\sl-%2\\slmult0 ")
                                .arg(std::lround(tamano * 2))
                                .arg(tw(m.altoLinea));
    Paginador pag(informe, m);
    pag.LeerPorAdelantado();
    PaginaInforme pagina;
    bool primera = true;
    while (pag.Siguiente(&pagina)) {
        QString salto = primera ? QString() : QStringLiteral("\\page ");
        primera = false;
        int lineas = 0;
        auto escribir = [&](const LineaInforme& l) {
            w.Linea(parrafo + salto + LineaRtf(l, p.fuentes) + QStringLiteral("\\par"));
            salto.clear();
            lineas += l.alto;
            for (int k = 1; k < l.alto; ++k) w.Linea(parrafo + QStringLiteral("\\par"));
        };
        for (const auto& l : pagina.cuerpo) escribir(l);
        int altoPie = 0;
        for (const auto& l : pagina.pie) altoPie += l.alto;
        if (!pagina.pie.empty())
            for (int k = lineas; k < m.lineasPorPagina - altoPie; ++k) escribir(LineaInforme{});
        for (const auto& l : pagina.pie) escribir(l);
    }
    w.Linea(QStringLiteral("}"));
    w.Cerrar();
}
