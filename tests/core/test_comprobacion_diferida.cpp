// The check of a large year after the main window shows: what it tells the user when the file
// is damaged (the first finding; what this workstation saved since the load), when there is no
// room for its copy, that a killed check leaves nothing behind for long, and that a stop ends
// its copy at once.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "archivos.h"
#include "carga.h"
#include "carga_prueba.h"
#include "globales.h"
#include "integridad.h"
#include "proceso_hijo.h"
#include "temporales.h"
#include "validacion.h"
#include "vigia_sentencias.h"

namespace {

class ComprobacionDiferida : public Carga {
  protected:
    void SetUp() override {
        Carga::SetUp();
        // The check's copy goes to the system's temporary folder: one of the test's own.
        tmpAnterior_ = qgetenv("TMPDIR");
        QDir().mkpath(Ruta("tmp"));
        qputenv("TMPDIR", Ruta("tmp").toLocal8Bit());
        InstalarReloj(nullptr);
    }
    void TearDown() override {
        CancelarComprobacionDiferida();
        InstalarEspacioLibre({});
        InstalarReloj(&reloj);
        if (tmpAnterior_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpAnterior_);
        Carga::TearDown();
    }

    // A year larger than the size checked while it loads.
    QString EjercicioGrande(int numero = 1, const QString& nombre = "2024") {
        const QString ruta = Ejercicio(numero, nombre);
        LlenarRenglones(ruta);
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        db->Ejecutar("UPDATE Parametros SET Imagen = zeroblob(?)",
                     {kLimiteComprobacionInmediata + 4096});
        return ruta;
    }
    // Loads it as the program does; the check starts once the main window is idle.
    void Cargar(int numero = 1) {
        EscribirConta(kEmpresa, numero);
        Arrancar();
        ASSERT_TRUE(CargarEjercicio());
        ASSERT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
        QCoreApplication::processEvents();
    }
    QStringList Temporales() const {
        return QDir(Ruta("tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QByteArray tmpAnterior_;
};

}  // namespace

TEST_F(ComprobacionDiferida, ElAvisoDeDanoNombraElPrimerHallazgoYLoGrabadoDesdeLaCarga) {
    struct Caso {
        const char* nombre;
        std::function<void(const QString& ruta)> danar;
        bool grabar;  // an entry saved after the load, before the check reports
        const char* hallazgo;
        const char* grabado;
    };
    const std::vector<Caso> casos = {
        {"un índice sin una entrada", [](const QString& r) { QuitarEntradaDeIndice(r, 200); },
         false, "missing from index AsiReng_Cuenta", "No se ha grabado nada en ella. "},
        {"un índice sin una entrada y un asiento grabado",
         [](const QString& r) { QuitarEntradaDeIndice(r, 200); }, true,
         "missing from index AsiReng_Cuenta",
         "Desde que se cargó el ejercicio se grabaron datos en ella, entre ellos el asiento 77: "
         "revíselos después de recuperarla. Desde ahora no se grabará nada más en ella. "},
        // Half of the last page (lines written last) is gone: the check's findings begin with
        // a heading line.
        {"la última página cortada a medias",
         [](const QString& r) {
             {
                 auto db = BaseDatos::Abrir(r, kClavePrueba);
                 db->Ejecutar(
                     "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, CuenDesc, Debe, Haber) "
                     "SELECT Asiento + 1000, Fecha, Cuenta, CuenDesc, Debe, Haber FROM AsiReng");
             }
             QFile f(r);
             ASSERT_TRUE(f.resize(f.size() - 2048));
         },
         false, "On tree page ", "No se ha grabado nada en ella. "},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ++numero;
        const QString ruta = EjercicioGrande(numero, QString::number(2023 + numero));
        c.danar(ruta);
        Cargar(numero);
        if (c.grabar) {
            EXPECT_EQ(EscribirConReintento(*gDbEjercicio,
                                           [] {
                                               gDbEjercicio->Ejecutar(
                                                   "INSERT INTO AsiCabeza (Asiento, Fecha) VALUES "
                                                   "(77, '2024-03-01')");
                                               return true;
                                           }),
                      ResultadoEscritura::Confirmada);
        }
        EsperarComprobacionDiferida();

        ASSERT_EQ(mensajes->mostrados.size(), 1u) << mensajes->Textos().join(" | ").toStdString();
        const QString texto = mensajes->mostrados[0].texto;
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
        EXPECT_TRUE(texto.startsWith("La base de datos " + ruta +
                                     " está dañada o no es una base de datos de Tallyra ("))
            << texto.toStdString();
        EXPECT_TRUE(texto.section(".\n\n", 0, 0).contains(c.hallazgo)) << texto.toStdString();
        EXPECT_FALSE(texto.contains("*** in database")) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QString(c.grabado) +
                                   "Puede intentar recuperarla con \"Reparar base de datos\" del "
                                   "menú Herramientas."))
            << texto.toStdString();
        EXPECT_TRUE(gDbEjercicio->Danada());
        // The watch of the entries is gone with the check.
        EXPECT_FALSE(gDbEjercicio->ExisteTabla("AsientosComprobacion", "temp"));
        EXPECT_EQ(Temporales(), QStringList{});

        mensajes->mostrados.clear();
        DescargarVentanaPrincipal();
    }
}

TEST_F(ComprobacionDiferida, SinLugarParaLaCopiaNoSeCompruebaYSeDiceDondeYCuanto) {
    const QString ruta = EjercicioGrande();
    const long long tamano = QFileInfo(ruta).size();
    const long long necesarios =
        (tamano + tamano / 20 + 16 * 1024 * 1024 + 1024 * 1024 - 1) / (1024 * 1024);
    const QString tmp = QDir::toNativeSeparators(Ruta("tmp"));
    auto esperado = [&](const QString& hay) {
        return "No se pudo comprobar la integridad de la base de datos " + ruta +
               ": la carpeta temporal " + tmp + " no tiene lugar para su copia (se necesitan " +
               QString::number(necesarios) + " MB libres y hay " + hay +
               " MB). Libere lugar en esa carpeta y vuelva a cargar el ejercicio para "
               "comprobarlo.";
    };
    QuitarEntradaDeIndice(ruta, 200);

    // The system says there is no room: the live file is not read instead.
    InstalarEspacioLibre([](const QString&) { return 3LL * 1024 * 1024; });
    Cargar();
    const QByteArray antes = Contenido(ruta);
    EsperarComprobacionDiferida();
    ASSERT_EQ(mensajes->Textos(), QStringList{esperado("3")});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_FALSE(gDbEjercicio->Danada());
    EXPECT_EQ(Temporales(), QStringList{});
    EXPECT_EQ(Contenido(ruta), antes);

    // The room runs out while the copy is written (here, the process's file-size limit).
    mensajes->mostrados.clear();
    InstalarEspacioLibre({});
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit antesLimite{};
    getrlimit(RLIMIT_FSIZE, &antesLimite);
    rlimit limite = antesLimite;
    limite.rlim_cur = 1024 * 1024;
    setrlimit(RLIMIT_FSIZE, &limite);
    IniciarComprobacionDiferida(gDbEjercicio, kClavePrueba);
    EsperarComprobacionDiferida();
    setrlimit(RLIMIT_FSIZE, &antesLimite);
    std::signal(SIGXFSZ, senal);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith(
        "No se pudo comprobar la integridad de la base de datos " + ruta +
        ": la carpeta temporal " + tmp + " no tiene lugar para su copia (se necesitan " +
        QString::number(necesarios) + " MB libres y hay "))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_FALSE(gDbEjercicio->Danada());
    EXPECT_EQ(Temporales(), QStringList{});
    EXPECT_EQ(Contenido(ruta), antes);
}

TEST_F(ComprobacionDiferida, LaCopiaDeUnaComprobacionMatadaSeQuitaEnLaSiguiente) {
    const QString ruta = EjercicioGrande();
    // A check killed half-way: its folder with a copy in the making.
    ProcesoHijo muerto([&](const ProcesoHijo::Listo& listo) {
        CarpetaTemporal carpeta(Ruta("tmp"), kTemporalComprobacion);
        QFile f(carpeta.Archivo("ejercicio.db"));
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(QByteArray(1 << 20, 'x'));
        f.close();
        listo(carpeta.Ruta().toStdString());
    });
    ASSERT_TRUE(muerto.EstaListo());
    muerto.Matar();
    const QString dejada = QString::fromStdString(muerto.Texto());
    // A live one, meanwhile, of another check of this workstation.
    ProcesoHijo vivo([&](const ProcesoHijo::Listo& listo) {
        CarpetaTemporal carpeta(Ruta("tmp"), kTemporalComprobacion);
        listo(carpeta.Ruta().toStdString());
    });
    ASSERT_TRUE(vivo.EstaListo());
    ASSERT_TRUE(QFileInfo::exists(dejada));

    Cargar();
    EsperarComprobacionDiferida();
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(dejada));
    EXPECT_EQ(Temporales(),
              QStringList{QFileInfo(QString::fromStdString(vivo.Texto())).fileName()});
    EXPECT_FALSE(gDbEjercicio->Danada());
    (void)ruta;
}

namespace {

// Bytes this process has written so far.
long long BytesEscritos() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("wchar:")) return l.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace

// A stop asked while the check copies the year (a new load, the program's end) ends the copy
// at its next block: the window's thread waits for no more than that (the bytes written after
// the stop are a small part of the file), and nothing is left.
TEST_F(ComprobacionDiferida, UnaParadaTerminaLaCopiaEnSeguida) {
    const QString ruta = EjercicioGrande();
    BaseDatos::Abrir(ruta, kClavePrueba)
        ->Ejecutar("UPDATE Parametros SET Imagen = zeroblob(?)", {48 * 1024 * 1024});
    const long long tamano = QFileInfo(ruta).size();
    std::mutex m;
    std::condition_variable cambio;
    bool enCopia = false, pedida = false;
    // The copy takes its read lock with this statement: the check waits there until the stop
    // has been asked.
    VigiaSentencias vigia(
        "SELECT count(*) FROM main.sqlite_master",
        [&] {
            std::unique_lock<std::mutex> l(m);
            enCopia = true;
            cambio.notify_all();
            cambio.wait(l, [&] { return pedida; });
        },
        QStringLiteral("/2024.db"));
    Cargar();
    {
        std::unique_lock<std::mutex> l(m);
        cambio.wait(l, [&] { return enCopia; });
    }
    const long long antes = BytesEscritos();
    {
        const std::lock_guard<std::mutex> l(m);
        pedida = true;
    }
    cambio.notify_all();
    CancelarComprobacionDiferida();
    EXPECT_LT(BytesEscritos() - antes, tamano / 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_EQ(Temporales(), QStringList{});
    EXPECT_FALSE(gDbEjercicio->Danada());
}
