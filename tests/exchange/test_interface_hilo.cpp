// The interface window's long runs on DOS files and years large enough that they last seconds:
// the take-over of the DOS entries, the write-back into the DOS files and the entries of
// another year. The window's thread keeps handling events in every phase of each (the longest
// gap between two ticks of a timer of that thread stays under a quarter of a second), and a
// stop by Esc or by a click on "Cancelar" at the start, in the middle or just before the run's
// point of no return ends it at once having changed nothing: the year file and the DOS files
// byte for byte as they were, "Proceso cancelado" in the window.
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <climits>
#include <map>

#include "actualizar_numeradores.h"
#include "copia_base.h"
#include "esquema.h"
#include "frmActuInterface.h"
#include "generador.h"
#include "prueba_grabar_opa.h"
#include "respuestas_dialogo.h"
#include "rutas.h"
#include "teclado.h"
#include "vigia_corrida.h"

namespace {

const QString kPregunta = QStringLiteral(
    "La importación agrega los datos al sistema manteniendo los datos viejos. ¿Desea comenzar?");
constexpr int kLineaAsientosDos = 14;      // "Asientos [OPA 6.0]"
constexpr int kLineaAsientosWindows = 29;  // "Asientos (Windows)"
// Statements the runs' workers begin in the middle of their work: an entry's header written
// from the DOS files, a block of the year's lines read for the DOS files, and the full check of
// the other year.
const QString kFaseTomaDos = QStringLiteral("INSERT INTO AsiCabeza");
const QString kFaseGrabacionDos = QStringLiteral("FROM AsiReng WHERE Asiento BETWEEN");
const QString kFaseOtroEjercicio = QStringLiteral("PRAGMA main.integrity_check");

// The large DOS entry files: entries of four lines, a party for every tenth.
constexpr int kAsientosDos = 20000;
constexpr int kRenglonesPorAsientoDos = 4;
// The large year: entries of five lines, with customers, suppliers and occasional parties.
constexpr int kAsientosAnio = 20000;

enum class Punto { Inicio, Medio, AntesDelPunto };
enum class Forma { Tecla, Clic };
struct CasoDetencion {
    Punto punto;
    Forma forma;
};

std::string NombreCaso(const testing::TestParamInfo<CasoDetencion>& i) {
    const char* punto = i.param.punto == Punto::Inicio  ? "Inicio"
                        : i.param.punto == Punto::Medio ? "Medio"
                                                        : "AntesDelPunto";
    return std::string(punto) + (i.param.forma == Forma::Tecla ? "Esc" : "Clic");
}

// Sends the stop (Esc on a control other than "Cancelar", or a click on it) the first time
// `cuando` holds - it is looked at whenever the caption or the bar changes and at every tick of
// a timer, on the window's thread, while the run goes on - or, with a phase named, when the
// worker begins that statement, the worker waiting until the window has handled the stop.
class Detenedor {
  public:
    Detenedor(frmActuInterface& ventana, Forma forma, std::function<bool()> cuando)
        : ventana_(ventana), forma_(forma), cuando_(std::move(cuando)) {
        QObject::connect(&ventana, &QWidget::windowTitleChanged, &receptor_, [this] { Mirar(); });
        QObject::connect(ventana.ProgressBar1, &QProgressBar::valueChanged, &receptor_,
                         [this] { Mirar(); });
        QObject::connect(&reloj_, &QTimer::timeout, &receptor_, [this] { Mirar(); });
        reloj_.start(2);
    }

    void EnFase(const QString& texto, int vez, const QString& archivo = {}) {
        vigia.Fase(
            texto, [this] { Enviar(); }, vez, archivo);
    }

    bool enviada = false;
    bool conCancelarHabilitado = false;  // the run was before its point of no return
    VigiaCorrida vigia;                  // the run's steps after the stop

  private:
    void Mirar() {
        if (!enviada && cuando_ && cuando_()) Enviar();
    }
    void Enviar() {
        if (enviada) return;
        enviada = true;
        reloj_.stop();
        conCancelarHabilitado =
            ventana_.cmdCancelar->isVisible() && ventana_.cmdCancelar->isEnabled();
        if (forma_ == Forma::Tecla)
            QTest::keyClick(ventana_.ProgressBar1, Qt::Key_Escape);
        else
            QTest::mouseClick(ventana_.cmdCancelar, Qt::LeftButton);
        vigia.MarcarDetencion();
    }

    frmActuInterface& ventana_;
    Forma forma_;
    std::function<bool()> cuando_;
    QObject receptor_;
    QTimer reloj_;
};

class InterfaceLarga : public GrabarOpaPrueba, public TecladoPrueba {
  protected:
    // The large files, each made once for the test program when a test first needs it (before
    // anything is measured).
    static QTemporaryDir& Carpeta() {
        static QTemporaryDir dir;
        return dir;
    }
    // The folder of SDMOVIM, SDASIENT and SDASISUJ.
    static QString ArchivosDosGrandes() {
        static const QString carpeta = [] {
            const QString c = Carpeta().filePath(QStringLiteral("DOS"));
            QDir().mkpath(c);
            EscribirAsientosDos(c);
            return c;
        }();
        return carpeta;
    }
    // A year of this system made by the generator.
    static QString AnioGenerado() {
        static const QString ruta = [] {
            const QString r = Carpeta().filePath(QStringLiteral("Grande.db"));
            OpcionesGenerador o;
            o.asientos = kAsientosAnio;
            o.comprobantesIva = true;
            GenerarEjercicio(*::CrearBaseEmpresa(r, kClavePrueba), o);
            return r;
        }();
        return ruta;
    }

    static void EscribirAsientosDos(const QString& carpeta) {
        const auto fecha = [](int i) {
            return QDate(2025, 1, 1).addDays(i % 365).toString(u"yyyyMMdd").toLatin1();
        };
        EscribirDbf(carpeta + QStringLiteral("/SDMOVIM.DBF"), CamposMovim(Opcionales()),
                    kAsientosDos, [&](int i, int campo) -> ValorDbf {
                        const QByteArray n = QByteArray::number(i + 1);
                        switch (campo) {
                            case 0:  // MONAS
                            case 6:  // MONCOMP
                                return n;
                            case 1:  // MOFECHA
                                return fecha(i);
                            case 3:  // MODET
                                return "Asiento " + n;
                            case 4:  // MOTICOM
                                return QByteArray("AS");
                            case 5:  // F_NUMCOMP
                                return QByteArray("1");
                            default:
                                return std::nullopt;
                        }
                    });
        EscribirDbf(carpeta + QStringLiteral("/SDASIENT.DBF"), CamposAsient(),
                    kAsientosDos * kRenglonesPorAsientoDos, [&](int i, int campo) -> ValorDbf {
                        const int asiento = i / kRenglonesPorAsientoDos;
                        const int renglon = i % kRenglonesPorAsientoDos;
                        const bool debe = renglon % 2 == 0;
                        switch (campo) {
                            case 0:  // MONAS
                                return QByteArray::number(asiento + 1);
                            case 1:  // ASRENG
                                return QByteArray::number(renglon + 1);
                            case 2:  // MOFECHA
                                return fecha(asiento);
                            case 4:  // ASCUENTA
                                return debe ? QByteArray("1101") : QByteArray("3101");
                            case 5:  // ASDESCR
                                return QByteArray("Renglon");
                            case 11:  // ASDEBE
                                return debe ? ValorDbf("100.00") : std::nullopt;
                            case 12:  // ASHABER
                                return debe ? std::nullopt : ValorDbf("100.00");
                            default:
                                return std::nullopt;
                        }
                    });
        EscribirDbf(carpeta + QStringLiteral("/SDASISUJ.DBF"), CamposAsisuj(), kAsientosDos / 10,
                    [](int i, int campo) -> ValorDbf {
                        const QByteArray n = QByteArray::number((i + 1) * 10);
                        if (campo == 0) return n;
                        if (campo == 1) return QByteArray("20-12345678-9");
                        return "Cliente ocasional " + n;
                    });
    }

    void TearDown() override {
        ventana.reset();
        GrabarOpaPrueba::TearDown();
    }

    // The open year becomes a copy of the large generated one.
    void AnioGrande() {
        db.reset();
        gDbEjercicio.reset();
        ASSERT_TRUE(QFile::remove(rutaBase));
        ASSERT_TRUE(QFile::copy(AnioGenerado(), rutaBase));
        AbrirBaseEjercicio(rutaBase);
        db = gDbEjercicio;
    }

    void AbrirVentana() {
        ventana = std::make_unique<frmActuInterface>(nullptr, db);
        ventana->hoy = [] { return QDate(2025, 7, 1); };
        ventana->elegirArchivo = [this](const frmActuInterface::PedidoArchivo&) { return elegido; };
        Activar(*ventana);
    }

    // The import of a line of the list, confirmed.
    void Importar(int linea, const QString& ruta) {
        elegido = ruta;
        ventana->cboArchivo->setCurrentIndex(linea);
        mensajes->Responder(Respuesta::Si);
        ventana->cmdImportar->click();
    }
    // The write-back into the DOS files of the test's DOS folder.
    void GrabarEnOpa() {
        elegido = Dos(QStringLiteral("SDMOVIM.DBF"));
        RespuestasDialogo dialogos;
        dialogos.Responder(kClaveMantenimiento);
        mensajes->Responder(Respuesta::Si);
        ventana->cmdGrabarEnOPA->click();
    }

    // The year file's bytes, read through SQLite's file layer (the year is open).
    QByteArray HuellaAnio() const {
        return QCryptographicHash::hash(LeerPrincipioArchivo(rutaBase, INT_MAX),
                                        QCryptographicHash::Sha256);
    }
    QStringList Carpetas(const QString& carpeta) const {
        return QDir(carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    bool Leyendo() const {
        return ventana->cmdCancelar->isVisible() && ventana->cmdCancelar->isEnabled();
    }

    // After a stop: it was sent before the point of no return and ended the run at once, with
    // nothing but `preguntas` asked and "Proceso cancelado" in the window.
    void ComprobarDetenida(const Detenedor& d, const QStringList& preguntas) {
        ASSERT_TRUE(d.enviada) << "la corrida no llegó a ese punto";
        EXPECT_TRUE(d.conCancelarHabilitado);
        ComprobarDetencionInmediata(d.vigia);
        EXPECT_EQ(mensajes->Textos(), preguntas);
        EXPECT_EQ(ventana->lblAviso->text(), "Proceso cancelado");
        EXPECT_EQ(ventana->windowTitle(), "Interface");
        EXPECT_EQ(ventana->ProgressBar1->value(), 0);
        EXPECT_FALSE(ventana->cmdCancelar->isVisible());
        EXPECT_TRUE(ventana->cmdImportar->isEnabled());
        EXPECT_TRUE(ventana->isVisible());
    }

    std::unique_ptr<frmActuInterface> ventana;
    QString elegido;
};

class InterfaceLargaDetenida : public InterfaceLarga,
                               public testing::WithParamInterface<CasoDetencion> {
  protected:
    // The stop of the case: at the run's first step, when `medio` holds, or when `antes` does
    // (the last step before the point of no return).
    std::unique_ptr<Detenedor> DetenerEn(std::function<bool()> medio, std::function<bool()> antes) {
        std::function<bool()> cuando;
        switch (GetParam().punto) {
            case Punto::Inicio:
                cuando = [this] { return Leyendo(); };
                break;
            case Punto::Medio:
                cuando = std::move(medio);
                break;
            case Punto::AntesDelPunto:
                cuando = std::move(antes);
                break;
        }
        return std::make_unique<Detenedor>(*ventana, GetParam().forma, std::move(cuando));
    }
    // The same, the middle told by the `vez`-th statement of the worker whose text contains
    // `texto` (on a file whose name ends with `archivo`).
    std::unique_ptr<Detenedor> DetenerEn(const QString& texto, int vez, const QString& archivo,
                                         std::function<bool()> antes) {
        auto d = DetenerEn({}, std::move(antes));
        if (GetParam().punto == Punto::Medio) d->EnFase(texto, vez, archivo);
        return d;
    }
    // The reading is over and the write about to begin: the frame's caption of the write.
    bool EscrituraPorEmpezar() const {
        return ventana->windowTitle().startsWith(u"Grabando 0 de ");
    }
};

}  // namespace

TEST_F(InterfaceLarga, LaTomaDeAsientosDosNoDetieneLaVentana) {
    const QString sdmovim = ArchivosDosGrandes() + QStringLiteral("/SDMOVIM.DBF");
    AbrirVentana();
    VigiaCorrida vigia;
    vigia.Fase(kFaseTomaDos, {}, kAsientosDos / 2);
    Importar(kLineaAsientosDos, sdmovim);
    vigia.Terminar();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT count(*), max(Asiento) FROM AsiCabeza"),
              QStringList{QStringLiteral("%1|%1").arg(kAsientosDos)});
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiReng"),
              QStringList{QString::number(kAsientosDos * kRenglonesPorAsientoDos)});
    EXPECT_EQ(Filas("SELECT count(*) FROM Ocasionales"),
              QStringList{QString::number(kAsientosDos / 10)});
    EXPECT_EQ(Filas("SELECT ASIENTO FROM Numeros"), QStringList{QString::number(kAsientosDos)});
    EXPECT_EQ(ventana->windowTitle(), "Importación de datos");
    ComprobarVentanaAtendida(vigia);
}

TEST_F(InterfaceLarga, LaGrabacionEnLosArchivosDosNoDetieneLaVentana) {
    AnioGrande();
    ArchivosVacios();
    AbrirVentana();
    VigiaCorrida vigia;
    vigia.Fase(kFaseGrabacionDos, {}, 5);
    GrabarEnOpa();
    vigia.Terminar();
    const QString resumen =
        QStringLiteral(
            "Asientos Generados %1\n\nCuentas Generadas %2\n\nDeudores Generados %3\n\n"
            "Proveedores Generados %4\n\nOcasionales Generados %5")
            .arg(Filas("SELECT count(*) FROM AsiCabeza").value(0),
                 Filas("SELECT count(*) FROM PlanCuentas").value(0),
                 Filas("SELECT count(*) FROM Deudores").value(0),
                 Filas("SELECT count(*) FROM Proveedores").value(0),
                 Filas("SELECT count(DISTINCT Asiento) FROM Ocasionales").value(0));
    EXPECT_EQ(mensajes->Textos(), (QStringList{"¿ OK ?", resumen}));
    EXPECT_EQ(TablaDbase::Abrir(dos, QStringLiteral("SDMOVIM.DBF"))->RegistrosVigentes(),
              Filas("SELECT count(*) FROM AsiCabeza").value(0).toInt());
    EXPECT_EQ(Carpetas(dos), QStringList{});
    ComprobarVentanaAtendida(vigia);
}

TEST_F(InterfaceLarga, LaTomaDeAsientosDeOtroEjercicioNoDetieneLaVentana) {
    const QString origen = AnioGenerado();
    AbrirVentana();
    VigiaCorrida vigia;
    vigia.Fase(kFaseOtroEjercicio);
    Importar(kLineaAsientosWindows, origen);
    vigia.Terminar();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, "Importación finalizada"}));
    auto fuente = BaseDatos::Abrir(origen, kClavePrueba, true);
    for (const char* tabla : {"AsiCabeza", "AsiReng", "Ocasionales"}) {
        const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabla));
        EXPECT_EQ(Filas(sql), FilasConsulta(*fuente, sql)) << tabla;
    }
    ComprobarVentanaAtendida(vigia);
}

// The DOS entries: at the first step, once half of the files is read, and when the reading is
// over and the write about to begin.
TEST_P(InterfaceLargaDetenida, LaTomaDeAsientosDos) {
    const QString sdmovim = ArchivosDosGrandes() + QStringLiteral("/SDMOVIM.DBF");
    // The counters follow the year's data already: the run after the stop leaves them alone.
    ASSERT_TRUE(ActualizarNumeradores(*db));
    const QByteArray antes = HuellaAnio();
    AbrirVentana();
    const auto detenedor = DetenerEn(
        [this] {
            return Leyendo() && ventana->ProgressBar1->value() >= 50 &&
                   ventana->windowTitle().startsWith(u"Importando");
        },
        [this] { return EscrituraPorEmpezar(); });
    Importar(kLineaAsientosDos, sdmovim);
    ComprobarDetenida(*detenedor, {kPregunta});
    EXPECT_EQ(HuellaAnio(), antes);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"0"});
}

// The write-back: at the first step, when the worker reads the year's lines past half of the
// entries, and at the last customer, right before the written copies take the DOS files'
// place.
TEST_P(InterfaceLargaDetenida, LaGrabacionEnLosArchivosDos) {
    AnioGrande();
    ArchivosVacios();
    const QByteArray antes = HuellaAnio();
    const std::map<QString, QByteArray> archivos = ArchivosDos();
    const QString ultimoDeudor =
        Filas("SELECT Numero FROM Deudores ORDER BY Numero DESC LIMIT 1").value(0);
    ASSERT_FALSE(ultimoDeudor.isEmpty());
    AbrirVentana();
    const auto detenedor = DetenerEn(kFaseGrabacionDos, 6, {}, [this, ultimoDeudor] {
        return ventana->windowTitle() == QStringLiteral("Deudor: ") + ultimoDeudor;
    });
    GrabarEnOpa();
    ComprobarDetenida(*detenedor, {"¿ OK ?"});
    EXPECT_EQ(ArchivosDos(), archivos);
    EXPECT_EQ(Carpetas(dos), QStringList{});
    EXPECT_EQ(HuellaAnio(), antes);
}

// The entries of another year: at the first step, when the run tries the other year again while
// another workstation holds the file, and when the reading is over and the write about to
// begin.
TEST_P(InterfaceLargaDetenida, LaTomaDeAsientosDeOtroEjercicio) {
    const QString origen = AnioGenerado();
    ASSERT_TRUE(ActualizarNumeradores(*db));
    const QByteArray antes = HuellaAnio();
    AbrirVentana();
    std::shared_ptr<BaseDatos> otroPuesto;
    if (GetParam().punto == Punto::Medio) {
        otroPuesto = BaseDatos::Abrir(origen, kClavePrueba);
        otroPuesto->Ejecutar("BEGIN EXCLUSIVE");
    }
    // The other year's first statement, begun again after the other workstation's hold met it.
    const auto detenedor = DetenerEn(QStringLiteral("BEGIN"), 2, QFileInfo(origen).fileName(),
                                     [this] { return EscrituraPorEmpezar(); });
    Importar(kLineaAsientosWindows, origen);
    if (otroPuesto) otroPuesto->Ejecutar("ROLLBACK");
    ComprobarDetenida(*detenedor, {kPregunta});
    EXPECT_EQ(HuellaAnio(), antes);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(Puntos, InterfaceLargaDetenida,
                         testing::Values(CasoDetencion{Punto::Inicio, Forma::Tecla},
                                         CasoDetencion{Punto::Inicio, Forma::Clic},
                                         CasoDetencion{Punto::Medio, Forma::Tecla},
                                         CasoDetencion{Punto::Medio, Forma::Clic},
                                         CasoDetencion{Punto::AntesDelPunto, Forma::Tecla},
                                         CasoDetencion{Punto::AntesDelPunto, Forma::Clic}),
                         NombreCaso);
