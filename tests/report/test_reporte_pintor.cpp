// The painted page: every field drawn on screen, at each zoom the viewer offers, as it is on
// paper, and whole.
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "reporte_pintor.h"
#include "reporte_visor.h"
#include "test_reporte.h"

namespace {
// A proportional font beside the monospaced ones: fields drawn in their box.
const char* const kProporcional = R"([informe]
papel = A4
orientacion = apaisado
margenes = 5 10 5 10
columnas = 169
fuente = Courier New, 8
tabla = frmInfMayor
[detalle]
suprimir si Asiento = 0
linea
  campo Fecha col=1 ancho=8 fuente="Arial,8"
  campo Asiento col=10 ancho=7 alinear=derecha fuente="Arial,8"
  campo Comprob col=21 ancho=12 fuente="Arial,8"
  campo Comentario col=34 ancho=29 fuente="Arial,8"
  campo Debe importe blanco_si_cero col=113 ancho=18 fuente="Arial,8,N"
  campo Saldo importe col=151 ancho=19 alinear=centro fuente="Arial,8,C"
linea
  texto "WWWWWWWW" col=1 ancho=8 fuente="Arial,8,N"
  texto "Totales del período" col=34 fuente="Arial,8"
)";

// The ink of a field's box in an image drawn at `escala` pixels per point: the darkness (0
// white, 1 black) of each pixel column summed over the line, for the pixels whose centre lies
// in the box.
struct Columnas {
    int x0 = 0;
    std::vector<double> tinta;
};
Columnas Tinta(const QImage& img, const QRectF& caja, double escala) {
    const auto primero = [&](double v) { return static_cast<int>(std::ceil(v * escala - 0.5)); };
    Columnas c;
    c.x0 = std::max(0, primero(caja.left()));
    const int x1 = std::min(img.width(), primero(caja.right()));
    const int y0 = std::max(0, primero(caja.top()));
    const int y1 = std::min(img.height(), primero(caja.bottom()));
    c.tinta.assign(static_cast<size_t>(std::max(0, x1 - c.x0)), 0.0);
    for (int y = y0; y < y1; ++y) {
        const auto* fila = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = c.x0; x < x1; ++x)
            c.tinta[static_cast<size_t>(x - c.x0)] += (255 - qGray(fila[x])) / 255.0;
    }
    return c;
}

// That ink summed onto a grid of `rejilla` cells per point from the box's left edge, each
// pixel's ink scaled to the grid's cell size.
std::vector<double> Perfil(const Columnas& c, const QRectF& caja, double escala, double rejilla) {
    const int g0 = static_cast<int>(std::floor(caja.left() * rejilla));
    const int g1 = static_cast<int>(std::ceil(caja.right() * rejilla));
    std::vector<double> perfil(static_cast<size_t>(std::max(1, g1 - g0)), 0.0);
    const double area = (rejilla / escala) * (rejilla / escala);
    for (size_t i = 0; i < c.tinta.size(); ++i) {
        const double x = c.x0 + static_cast<double>(i) + 0.5;
        const int g = std::clamp(static_cast<int>(std::floor(x / escala * rejilla)) - g0, 0,
                                 static_cast<int>(perfil.size()) - 1);
        perfil[static_cast<size_t>(g)] += c.tinta[i] * area;
    }
    return perfil;
}

// How far apart, in grid cells, the ink of two profiles lies (the earth mover's distance of
// their normalised ink), and the ratio of their amounts of ink.
struct Diferencia {
    double desplazamiento = 0;
    double tinta = 1;
};
Diferencia Comparar(const std::vector<double>& a, const std::vector<double>& b) {
    double ta = 0, tb = 0;
    for (double v : a) ta += v;
    for (double v : b) tb += v;
    Diferencia d;
    if (ta <= 0 || tb <= 0) {
        d.tinta = ta == tb ? 1 : 0;
        return d;
    }
    double ca = 0, cb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ca += a[i] / ta;
        cb += b[i] / tb;
        d.desplazamiento += std::abs(ca - cb);
    }
    d.tinta = ta / tb;
    return d;
}

// A field of the page and its box, in points, where the page grid places it.
struct Campo {
    QString texto;
    QRectF caja;
};
std::vector<Campo> Campos(const PaginaInforme& p, const Maquetacion& m) {
    std::vector<Campo> r;
    const auto agregar = [&](const LineaInforme& l, double y) {
        for (const auto& c : l.celdas)
            if (!c.raya && !c.texto.trimmed().isEmpty())
                r.push_back({c.texto, QRectF(m.margenIzquierdo + (c.columna - 1) * m.anchoColumna,
                                             y, c.ancho * m.anchoColumna, l.alto * m.altoLinea)});
    };
    RecorrerLineas(p, m, agregar);
    return r;
}

// The desktop's text rendering: hinting that rounds glyph advances to whole pixels, as many
// desktops set it, or the platform's own.
class HintingEscritorio {
  public:
    explicit HintingEscritorio(QFont::HintingPreference h) : anterior_(QGuiApplication::font()) {
        QFont f = anterior_;
        f.setHintingPreference(h);
        QGuiApplication::setFont(f);
    }
    ~HintingEscritorio() { QGuiApplication::setFont(anterior_); }

  private:
    QFont anterior_;
};
}  // namespace

class PintorInforme : public ReportePrueba {
  protected:
    void SetUp() override {
        ReportePrueba::SetUp();
        for (const char* nombre : {"Mayor.Rpt", "Mayor3.Rpt"})
            Plantilla(QLatin1String(nombre),
                      QString::fromUtf8(Leer(QFileInfo(QStringLiteral(__FILE__))
                                                 .dir()
                                                 .filePath(QStringLiteral("../../Reports/") +
                                                           QLatin1String(nombre)))));
        Plantilla("Proporcional.Rpt", QString::fromUtf8(kProporcional));
        LlenarMayor();
    }

    // A ledger's work table: an account with its opening balance and lines of every width
    // the template gives them.
    void LlenarMayor() {
        CrearTablaTrabajo(
            *db, "frmInfMayor",
            "Cuenta TEXT, Nombre TEXT, Acumulado TEXT, AcuUnidad REAL, AcuPreUni REAL, "
            "AcuDebe INTEGER, AcuHaber INTEGER, AcuSaldo INTEGER, NomUnid TEXT, Cheque TEXT, "
            "Unidad REAL, PreUni REAL, TotPreUni REAL, TotPreUni2 REAL, NomUnid2 TEXT, "
            "Promedia INTEGER, Fecha TEXT, MesAMostrar TEXT, Asiento TEXT, Comentario TEXT, "
            "TipoComp TEXT, Comprob TEXT, Debe INTEGER, Haber INTEGER, Saldo INTEGER, "
            "NComp TEXT, LComp TEXT, BComp TEXT, Mes TEXT, Trans TEXT, SaldoMes INTEGER",
            "main");
        Transaccion t(*db);
        const char* const comentarios[] = {"Cobranza factura 0001-00004567",
                                           "Pago proveedor según orden 1234",
                                           "Depósito en cuenta corriente"};
        long long saldo = 12345678900LL;
        for (int i = 0; i < 30; ++i) {
            const long long debe = i % 2 ? 0 : 98765432100LL + i * 10000;
            const long long haber = i % 2 ? 1234567800LL : 0;
            saldo += debe - haber;
            db->Ejecutar(
                "INSERT INTO frmInfMayor (Cuenta, Nombre, Acumulado, AcuUnidad, AcuDebe, "
                "AcuHaber, AcuSaldo, NomUnid, NomUnid2, Cheque, PreUni, TotPreUni, TotPreUni2, "
                "Fecha, MesAMostrar, Asiento, Comentario, TipoComp, Comprob, Debe, Haber, "
                "Saldo, Mes, SaldoMes) VALUES ('11010001', 'Banco Nación cuenta corriente en "
                "pesos', '(Acumulado hasta 01/06/2025)', 1234.5, 12345678900, 0, 12345678900, "
                "'Kilogramos', 'Toneladas', '1.234,56', 1234.56, 98765.43, 876543.21, ?, "
                "'06/25', ?, ?, 'FA', ?, ?, ?, ?, '2025-06', ?)",
                {QStringLiteral("%1/06/25").arg(10 + i % 20), QString::number(90000 + i),
                 QString::fromUtf8(comentarios[i % 3]),
                 QStringLiteral("A0001-%1").arg(i, 7, 10, QChar('0')), debe, haber, saldo, saldo});
        }
        t.Confirmar();
    }

    // Every field of the first page of `plantilla` drawn by the viewer at each zoom it offers,
    // compared with the page drawn for paper at 600 dpi: the failures, one per line.
    QStringList CamposCortados(const QString& plantilla) {
        VisorInforme visor;
        visor.resize(1300, 700);
        visor.show();
        visor.FijarInforme(Abrir(plantilla));
        const Maquetacion m = visor.maquetacion();
        const PaginaInforme& pagina = visor.PaginaMostrada();
        const std::vector<Campo> campos = Campos(pagina, m);
        EXPECT_GT(campos.size(), 20u);

        // Paper: the page as the printer and the PDF draw it.
        constexpr double kPapel = 600.0 / 72;
        QImage papel(static_cast<int>(m.anchoPapel * kPapel),
                     static_cast<int>(m.altoPapel * kPapel), QImage::Format_RGB32);
        papel.fill(Qt::white);
        {
            QPainter p(&papel);
            PintarPagina(p, pagina, m, visor.informe()->plantilla().fuentes, kPapel);
        }

        std::vector<Columnas> enPapel;
        for (const Campo& c : campos) enPapel.push_back(Tinta(papel, c.caja, kPapel));
        QStringList fallas;
        auto* zoom = visor.findChild<QComboBox*>(QStringLiteral("cboZoom"));
        EXPECT_NE(zoom, nullptr);
        if (!zoom) return fallas;
        auto* hoja = visor.findChild<QWidget*>(QStringLiteral("Hoja"));
        for (int z = 0; z < zoom->count(); ++z) {
            visor.FijarZoom(zoom->itemData(z).toInt());
            const QImage pantalla = hoja->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const double escala = visor.Escala();
            for (size_t i = 0; i < campos.size(); ++i) {
                const Campo& c = campos[i];
                const Diferencia d =
                    Comparar(Perfil(Tinta(pantalla, c.caja, escala), c.caja, escala, escala),
                             Perfil(enPapel[i], c.caja, kPapel, escala));
                if (d.desplazamiento > 1.0 || d.tinta < 0.8 || d.tinta > 1.25)
                    fallas << QStringLiteral("%1 «%2»: desplazado %3 px, tinta %4")
                                  .arg(zoom->itemText(z), c.texto)
                                  .arg(d.desplazamiento, 0, 'f', 2)
                                  .arg(d.tinta, 0, 'f', 2);
            }
        }
        return fallas;
    }
};

// The ledger's templates and a template with a proportional font, with the desktop's own
// text rendering and with advances hinted to whole pixels: on screen every field is where
// paper puts it and as whole, at every zoom.
TEST_F(PintorInforme, CadaCampoEnPantallaComoEnPapelEnCadaZoom) {
    const struct {
        const char* plantilla;
        QFont::HintingPreference hinting;
    } casos[] = {
        {"Mayor.Rpt", QFont::PreferDefaultHinting},
        {"Mayor.Rpt", QFont::PreferFullHinting},
        {"Mayor3.Rpt", QFont::PreferFullHinting},
        {"Proporcional.Rpt", QFont::PreferDefaultHinting},
        {"Proporcional.Rpt", QFont::PreferFullHinting},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.plantilla) + " hinting " + std::to_string(caso.hinting));
        HintingEscritorio escritorio(caso.hinting);
        const QStringList fallas = CamposCortados(QLatin1String(caso.plantilla));
        EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " campos:\n"
                                      << fallas.mid(0, 25).join(u'\n').toStdString();
    }
}
