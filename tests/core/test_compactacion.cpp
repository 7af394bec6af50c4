// Compaction of the open year: same rows afterwards, a .bak of the original, No does nothing,
// a failure leaves the original; on a large year the main window answers while it runs and Esc
// stops it, leaving the file as it was, until the write-back begins.
#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "archivos.h"
#include "basedatos.h"
#include "compactacion.h"
#include "ejercicio_generado.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "prueba_compactacion.h"
#include "reparacion.h"
#include "rutas.h"
#include "vigia_corrida.h"
#include "vigia_sentencias.h"

// Failures show texts as text.
static void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '"' << l.join("\" \"").toStdString() << '"';
}

namespace {

class Compactacion : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ruta_ = CrearEjercicio(1, "Empresa", "2024");
        ASSERT_TRUE(CargarRutaEjercicio(1));
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta_);
        auto& db = *gDbEjercicio;
        db.Ejecutar("INSERT INTO Parametros (EjerFecha1, COLOR1) VALUES ('2024-01-01', 255)");
        db.Ejecutar("CREATE TABLE Movimientos (Numero INTEGER, Detalle TEXT, Monto INTEGER)");
        Transaccion t(db);
        for (int i = 1; i <= 4000; ++i)
            db.Ejecutar("INSERT INTO Movimientos VALUES (?, ?, ?)",
                        {i, QString("Detalle %1").arg(i).leftJustified(200, '.'), i * 10000});
        for (int i = 1; i <= 20; ++i)
            db.Ejecutar("INSERT INTO ImpresorasMatriciales (Codigo, Nombre) VALUES (?, ?)",
                        {QString::number(i), QString("Impresora %1").arg(i)});
        t.Confirmar();
        db.Ejecutar("DELETE FROM Movimientos WHERE Numero % 10 <> 0");
    }
    void TearDown() override {
        gDbEjercicio.reset();
        gDbRutas.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // Every row of every table of the file, in a stable order.
    static QStringList Contenido(BaseDatos& db) {
        QStringList filas;
        QStringList tablas;
        auto t =
            db.Preparar("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
        while (t.Siguiente()) tablas << t.Texto(0);
        for (const QString& tabla : tablas) {
            auto c = db.Preparar("SELECT * FROM main.\"" + tabla + "\" ORDER BY 1, 2");
            while (c.Siguiente()) {
                QStringList f{tabla};
                for (int i = 0; i < c.Columnas(); ++i) f << c.Valor(i).toString();
                filas << f.join('|');
            }
        }
        return filas;
    }
    static QByteArray Huella(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QString ruta_;
};

}  // namespace

TEST_F(Compactacion, ElEjercicioCompactadoTieneLasMismasFilas) {
    const QStringList antes = Contenido(*gDbEjercicio);
    const QByteArray original = Huella(ruta_);
    const qint64 tamano = QFileInfo(ruta_).size();

    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    CompactarEjercicio();

    EXPECT_EQ(
        mensajes->Textos(),
        (QStringList{"Antes de compactar la base de datos de este ejercicio es necesario "
                     "asegurarse de que nadie más esté usando este ejercicio en la red.",
                     "¿Desea compactar la base de datos?", "La base de datos ha sido compactada"}));
    EXPECT_EQ(mensajes->mostrados[1].porDefecto, Respuesta::Si);
    EXPECT_LT(QFileInfo(ruta_).size(), tamano / 2);
    EXPECT_EQ(Huella(RutaCopiaSeguridad(ruta_)), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCompactada(ruta_)));
    EXPECT_EQ(QFileInfo(RutaCompactada(ruta_)).fileName(), "22024.db");
    EXPECT_TRUE(ComprobarIntegridad(ruta_));

    // The open connection reads and writes the compacted file; so does a new one.
    EXPECT_EQ(Contenido(*gDbEjercicio), antes);
    gDbEjercicio->Ejecutar("INSERT INTO Movimientos VALUES (5000, 'nuevo', 1)");
    auto otra = BaseDatos::Abrir(ruta_, kClavePrueba);
    EXPECT_EQ(Contenido(*otra).size(), antes.size() + 1);
}

TEST_F(Compactacion, ResponderNoNoHaceNada) {
    const QByteArray original = Huella(ruta_);
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::No);
    CompactarEjercicio();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kTextoAntesDeCompactar, kTextoConfirmarCompactar}));
    EXPECT_EQ(Huella(ruta_), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
    EXPECT_FALSE(QFileInfo::exists(RutaCompactada(ruta_)));
}

TEST_F(Compactacion, UnaFallaDejaElOriginal) {
    // A folder where the compacted copy should go makes the compaction fail.
    ASSERT_TRUE(QDir().mkpath(RutaCompactada(ruta_)));
    const QByteArray original = Huella(ruta_);
    const QStringList antes = Contenido(*gDbEjercicio);

    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    CompactarEjercicio();

    ASSERT_EQ(mensajes->mostrados.size(), 3u);
    EXPECT_EQ(mensajes->mostrados[2].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->mostrados[2].texto.startsWith("No se pudo compactar la base de datos: "));
    EXPECT_TRUE(mensajes->mostrados[2].texto.endsWith("La base de datos no fue modificada."));
    EXPECT_EQ(Huella(ruta_), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
    EXPECT_EQ(Contenido(*gDbEjercicio), antes);
}

TEST_F(Compactacion, OtraClaveNoCompacta) {
    const QByteArray original = Huella(ruta_);
    mensajes->Responder(Respuesta::Cancelar);  // at the retry prompt
    const ResultadoCompactacion r = CompactarBaseDatos(ruta_, "OtraClave");
    EXPECT_FALSE(r.compactada);
    EXPECT_EQ(Huella(ruta_), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
}

TEST_F(Compactacion, UnaTransaccionAbiertaImpideCompactar) {
    const QByteArray original = Huella(ruta_);
    Transaccion t(*gDbEjercicio);
    const ResultadoCompactacion r = CompactarBaseDatos(ruta_, kClavePrueba);
    EXPECT_FALSE(r.compactada);
    EXPECT_FALSE(r.error.isEmpty());
    t.Deshacer();
    EXPECT_EQ(Huella(ruta_), original);
}

// A compaction killed half-way leaves its compacted copy and a .bak in the making: the next
// compaction starts by removing them.
TEST_F(Compactacion, LoQueDejaUnaCompactacionMatadaSeQuitaEnLaSiguiente) {
    for (const QString& dejado : {RutaCompactada(ruta_), RutaCopiaSeguridad(ruta_) + ".parcial"}) {
        QFile f(dejado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray original = Huella(ruta_);
    const ResultadoCompactacion r = CompactarBaseDatos(ruta_, kClavePrueba);
    EXPECT_TRUE(r.compactada) << r.error.toStdString();
    EXPECT_EQ(Huella(RutaCopiaSeguridad(ruta_)), original);
    EXPECT_EQ(QDir(QFileInfo(ruta_).absolutePath()).entryList(QDir::Files),
              (QStringList{"2024.db", "2024.db.bak"}));
}

namespace {

// A year of some 25 MB, a tenth of its entries deleted so that the compaction has pages to
// give back.
QString EjercicioGrande() {
    OpcionesGenerador o;
    o.cuentas = 400;
    o.asientos = 30000;
    o.inicio = QDate(2024, 1, 1);
    o.fin = QDate(2024, 12, 31);
    return EjercicioGenerado(QStringLiteral("2024.db"), o, [](BaseDatos& db) {
        db.Ejecutar("DELETE FROM AsiCabeza WHERE Asiento % 10 = 0");
    });
}

// The compaction of a large year from the main window's menu.
class CompactacionGrande : public CompactacionEnVentana {
  protected:
    void SetUp() override {
        CompactacionEnVentana::SetUp();
        ruta_ = CrearEjercicio(1, "Empresa", "2024");
        BorrarArchivoBase(ruta_);
        ASSERT_TRUE(QFile::copy(EjercicioGrande(), ruta_));
        ASSERT_TRUE(CargarRutaEjercicio(1));
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta_);
        principal_ = VentanaPrincipal();
        principal_->show();
    }
    static QByteArray Bytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

// The main window answers while the year is copied, checked and written back: the worker
// copies the year while the window handles its events, and no turn of the window's thread
// takes a quarter of a second of processor.
TEST_F(CompactacionGrande, LaVentanaAtiendeMientrasCompacta) {
    const qint64 tamano = QFileInfo(ruta_).size();
    ASSERT_GT(tamano, 20LL * 1024 * 1024);
    const long long asientos = gDbEjercicio->Valor("SELECT count(*) FROM AsiCabeza").toLongLong();
    std::unique_ptr<VigiaCorrida> vigia;
    mensajes->alMostrar = [&](const Mensaje& m) {
        if (m.texto == kTextoConfirmarCompactar) {
            vigia = std::make_unique<VigiaCorrida>();
            vigia->Fase(QStringLiteral("VACUUM"), {}, 1, QStringLiteral("/2024.db"));
        }
        if (m.texto == "La base de datos ha sido compactada" && vigia) vigia->Terminar();
    };
    Compactar();
    ASSERT_NE(vigia, nullptr);
    vigia->Terminar();
    EXPECT_EQ(mensajes->Textos().last(), "La base de datos ha sido compactada");
    ComprobarVentanaAtendida(*vigia);
    EXPECT_LT(QFileInfo(ruta_).size(), tamano);
    EXPECT_EQ(gDbEjercicio->Valor("SELECT count(*) FROM AsiCabeza").toLongLong(), asientos);
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
}

namespace {

struct ParadaCompactacion {
    const char* sentencia;  // Esc when this statement begins (on the year or its copy)
    const char* archivo;
    bool honrada;  // false: past the point of no return
    const char* nombre;
};

class CompactacionDetenida : public CompactacionGrande,
                             public ::testing::WithParamInterface<ParadaCompactacion> {};

std::string NombreParadaCompactacion(const ::testing::TestParamInfo<ParadaCompactacion>& i) {
    return i.param.nombre;
}

void PrintTo(const ParadaCompactacion& p, std::ostream* os) {
    *os << p.nombre;
}

}  // namespace

// Esc in the main window when the year is taken, while it is copied, and while the copy is
// checked stops the compaction at once: "Proceso cancelado" in the status bar and the file as
// it was. Once the write-back began the window says it cannot be interrupted, and Esc there
// stops nothing.
TEST_P(CompactacionDetenida, EscEnLaVentanaPrincipal) {
    const ParadaCompactacion p = GetParam();
    const QByteArray antes = Bytes(ruta_);
    QString estado;
    bool hecha = false;
    {
        VigiaSentencias vigia(
            QString::fromLatin1(p.sentencia),
            [&] {
                // A key the user pressed at that moment.
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        estado = principal_->Estado();
                        hecha = true;
                        QTest::keyClick(principal_, Qt::Key_Escape);
                    },
                    Qt::QueuedConnection);
            },
            QString::fromLatin1(p.archivo));
        Compactar();
        EXPECT_EQ(vigia.Vistas(), 1);
    }
    // The key is handled by now also where the run did not let events run.
    QCoreApplication::processEvents();
    ASSERT_TRUE(hecha);
    if (p.honrada) {
        EXPECT_EQ(mensajes->Textos(),
                  (QStringList{kTextoAntesDeCompactar, kTextoConfirmarCompactar}));
        EXPECT_EQ(principal_->Estado(), "Proceso cancelado");
        EXPECT_EQ(Bytes(ruta_), antes);
        EXPECT_FALSE(QFileInfo::exists(RutaCompactada(ruta_)));
        EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
    } else {
        EXPECT_EQ(estado, "Grabando: este paso no puede interrumpirse");
        EXPECT_EQ(mensajes->Textos().last(), "La base de datos ha sido compactada");
        EXPECT_EQ(principal_->Estado(), "");
        EXPECT_EQ(Bytes(RutaCopiaSeguridad(ruta_)), antes);
    }
    EXPECT_FALSE(QFileInfo::exists(ruta_ + "-journal"));
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
    // The next compaction runs whole.
    mensajes->mostrados.clear();
    Compactar();
    EXPECT_EQ(mensajes->Textos().last(), "La base de datos ha sido compactada");
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, CompactacionDetenida,
    ::testing::Values(ParadaCompactacion{"BEGIN EXCLUSIVE", "/2024.db", true, "AlTomarElEjercicio"},
                      ParadaCompactacion{"VACUUM", "/2024.db", true, "EnLaCopia"},
                      ParadaCompactacion{"integrity_check", "/22024.db", true,
                                         "EnLaComprobacionDeLaCopia"},
                      ParadaCompactacion{"quick_check", "/2024.db", false, "AlGrabar"}),
    NombreParadaCompactacion);

// A stop that reaches the run between its point of no return and the window's notice is still
// honoured: no notice shows and nothing is written; one asked once the notice shows waits for
// the step and acts when it ends.
TEST_F(Compactacion, UnaParadaAntesDelAvisoSeHonra) {
    DetencionCorrida detencion;
    std::vector<bool> avisos;
    bool escrito = true;
    // Asked right after the point of no return, before the notice: nothing begins.
    FijarGanchoPuntoSinRetorno([&](bool cruzado) {
        if (cruzado) detencion.Pedir();
    });
    CorrerEnHilo(detencion, [&] {
        PasoReemplazo paso([&](bool empieza) { avisos.push_back(empieza); });
        escrito = paso.Comenzar([] { return DetencionPedida(); });
    });
    FijarGanchoPuntoSinRetorno({});
    EXPECT_FALSE(escrito);
    EXPECT_TRUE(avisos.empty());
    EXPECT_TRUE(detencion.Pedida());
    // Asked once the notice shows: it waits for the step, which goes on.
    detencion.Reiniciar();
    CorrerEnHilo(detencion, [&] {
        PasoReemplazo paso([&](bool empieza) {
            avisos.push_back(empieza);
            if (empieza) detencion.Pedir();
        });
        escrito = paso.Comenzar([] { return DetencionPedida(); });
        EXPECT_FALSE(DetencionPedida());
        paso.Terminar();
        EXPECT_TRUE(DetencionPedida());
    });
    EXPECT_TRUE(escrito);
    EXPECT_EQ(avisos, (std::vector<bool>{true, false}));
    // Without a stop the step goes on, and its notice ends with it.
    detencion.Reiniciar();
    avisos.clear();
    CorrerEnHilo(detencion, [&] {
        PasoReemplazo paso([&](bool empieza) { avisos.push_back(empieza); });
        escrito = paso.Comenzar([] { return DetencionPedida(); });
    });
    EXPECT_TRUE(escrito);
    EXPECT_EQ(avisos, (std::vector<bool>{true, false}));
}
