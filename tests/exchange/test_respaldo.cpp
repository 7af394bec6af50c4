// Backup and restore of the loaded year: the windows frmBackUp and frmRestore driven offscreen
// against the real year file, the zip read back, and every refusal leaving the year file as it
// was, byte for byte.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "actualizacion.h"
#include "archivos.h"
#include "configuracion.h"
#include "constantes.h"
#include "frmBackUp.h"
#include "frmRestore.h"
#include "proceso_hijo.h"
#include "prueba_paquetes.h"
#include "prueba_zip.h"
#include "respaldo.h"
#include "selector_carpeta.h"
#include "temporales.h"
#include "turno_trabajo.h"
#include "zip_intercambio.h"

namespace {

class RespaldoPrueba : public PaquetesPrueba {
  protected:
    void TearDown() override {
        InstalarEspacioLibre({});
        PaquetesPrueba::TearDown();
    }
    QString RutaZip() const { return carpeta + QStringLiteral("/Tallyra Backup-Acme SA/2025.zip"); }
    QString CarpetaZip() const { return QFileInfo(RutaZip()).absolutePath(); }
    QString Temporal() const { return QDir(CarpetaPrograma()).filePath(kCarpetaTemporal); }
    // A process that holds a temporary folder of `prefijo` under `carpeta` while the test runs;
    // the folder's name.
    static QString Vivo(std::unique_ptr<ProcesoHijo>& hijo, const QString& carpeta,
                        const QString& prefijo) {
        hijo = std::make_unique<ProcesoHijo>([&](const ProcesoHijo::Listo& listo) {
            CarpetaTemporal t(carpeta, prefijo);
            listo(QFile::encodeName(QFileInfo(t.Ruta()).fileName()).toStdString());
        });
        EXPECT_TRUE(hijo->EstaListo());
        return QString::fromStdString(hijo->Texto());
    }

    // A backup through the window, answering the notice and the question with OK (`preguntas`:
    // how many of them the run is expected to reach).
    QStringList HacerBackup(bool reemplazar = false, int preguntas = 2) {
        mensajes->mostrados.clear();
        frmBackUp w(VentanaPrincipal());
        Mostrar(&w);
        w.Carpeta->Drive1->clear();
        QTest::keyClicks(w.Carpeta->Drive1, carpeta);
        w.Check1->setChecked(reemplazar);
        for (int i = 0; i < preguntas; ++i) mensajes->Responder(Respuesta::Aceptar);
        QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
        return Mostrados();
    }

    // A restore through the window, answering the two notices and the question with OK
    // (`preguntas`: how many of them the run is expected to reach).
    QStringList Restaurar(int preguntas = 3, std::vector<Respuesta> despues = {}) {
        mensajes->mostrados.clear();
        auto* w = new frmRestore(VentanaPrincipal());
        Mostrar(w);
        w->Carpeta->FijarCarpeta(carpeta);
        for (int i = 0; i < preguntas; ++i) mensajes->Responder(Respuesta::Aceptar);
        for (Respuesta r : despues) mensajes->Responder(r);
        QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
        delete w;
        return Mostrados();
    }

    // A zip at the backup's place holding `archivo` under `miembro`.
    void ZipDeBackup(const QString& archivo, const QString& miembro, const QString& clave = {}) {
        QDir().mkpath(QFileInfo(RutaZip()).absolutePath());
        ASSERT_TRUE(ComprimirArchivo(RutaZip(), archivo, miembro, clave).Correcto());
    }

    long long Asientos() {
        return gDbEjercicio->Valor("SELECT count(*) FROM AsiCabeza").toLongLong();
    }

    const QString finalizado = QStringLiteral("Backup finalizado");
    const QString aseguresePrefijo =
        QStringLiteral("Asegúrese de que nadie esté usando este ejercicio al realizar el backup.");
};

}  // namespace

TEST_F(RespaldoPrueba, BackupYSegundoBackupSinReemplazar) {
    Asiento(*db, 1, "2025-03-01");
    EXPECT_EQ(HacerBackup(),
              (QStringList{aseguresePrefijo, "Pulsar [Aceptar] para comenzar", finalizado}));
    ASSERT_TRUE(QFileInfo::exists(RutaZip()));
    // The member is the year file, under its own name and without a password.
    const QString extraido = Ruta("extraido.db");
    ASSERT_TRUE(ExtraerArchivo(RutaZip(), "2025.db", extraido, QString()).Correcto());
    {
        auto copia = BaseDatos::Abrir(extraido, kClavePrueba, true);
        EXPECT_EQ(copia->Valor("SELECT count(*) FROM AsiCabeza").toInt(), 1);
    }
    EXPECT_EQ(LeerValor(kAjusteCarpetaBackup), carpeta);

    const QByteArray antes = Bytes(RutaZip());
    Asiento(*db, 2, "2025-03-02");
    EXPECT_EQ(HacerBackup(false, 0), QStringList{"Existe un backup realizado en \n" + RutaZip() +
                                                 "\nNo se ha podido realizar el Backup."});
    EXPECT_EQ(Bytes(RutaZip()), antes);

    EXPECT_EQ(HacerBackup(true),
              (QStringList{aseguresePrefijo, "Pulsar [Aceptar] para comenzar", finalizado}));
    ASSERT_TRUE(ExtraerArchivo(RutaZip(), "2025.db", extraido, QString()).Correcto());
    auto copia = BaseDatos::Abrir(extraido, kClavePrueba, true);
    EXPECT_EQ(copia->Valor("SELECT count(*) FROM AsiCabeza").toInt(), 2);
}

TEST_F(RespaldoPrueba, CancelarOUnaCarpetaQueNoExisteNoEscribenNada) {
    frmBackUp w(VentanaPrincipal());
    Mostrar(&w);
    w.Carpeta->FijarCarpeta(carpeta);
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Cancelar);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados().last(), "Pulsar [Aceptar] para comenzar");
    EXPECT_FALSE(QFileInfo::exists(RutaZip()));

    mensajes->mostrados.clear();
    w.Carpeta->FijarCarpeta(carpeta + "/no-existe");
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"No se encuentra la carpeta " + carpeta +
                                       "/no-existe.\nNo se ha podido realizar el Backup."});
}

TEST_F(RespaldoPrueba, RestaurarDevuelveLasFilasDelBackupYGuardaElArchivo) {
    Asiento(*db, 1, "2025-03-01");
    HacerBackup();
    Asiento(*db, 2, "2025-03-02");
    Asiento(*db, 3, "2025-03-03");
    const QByteArray antes = Bytes(rutaEjercicio);
    db.reset();
    EXPECT_EQ(Restaurar(),
              (QStringList{"Tenga en cuenta que se reemplazará la información de este ejercicio "
                           "por la que está guardada en el Backup.",
                           "Asegúrese de que nadie esté usando este ejercicio al realizar la "
                           "recuperación del backup.",
                           "Pulsar [Aceptar] para comenzar",
                           "La recuperación del Backup ha finalizado"}));
    // The year is open again, on the backup's rows; the former file is kept.
    ASSERT_TRUE(gDbEjercicio);
    EXPECT_EQ(Filas(*gDbEjercicio, "SELECT Asiento FROM AsiCabeza"), QStringList{"1"});
    EXPECT_EQ(Bytes(rutaEjercicio + ".bak"), antes);
    EXPECT_EQ(gDbEjercicio->Valor("PRAGMA integrity_check").toString(), "ok");
    EXPECT_TRUE(finales.empty());
}

TEST_F(RespaldoPrueba, SinBackup) {
    EXPECT_EQ(Restaurar(0), QStringList{"No existe un backup realizado en \n" + RutaZip() + "\n"});
}

// Each bad backup leaves the year file as it was, and the year open.
TEST_F(RespaldoPrueba, UnBackupQueNoSeVerificaNoToca) {
    Asiento(*db, 1, "2025-03-01");
    // Another installation's year: another database password.
    const QString ajena = Ruta("ajena/2025.db");
    QDir().mkpath(Ruta("ajena"));
    ::CrearBaseEmpresa(ajena, QStringLiteral("OtraClave99"));
    // A year file without the password verifier.
    const QString sinClave = Ruta("sinclave/2025.db");
    QDir().mkpath(Ruta("sinclave"));
    { ::CrearBaseEmpresa(sinClave, QString()); }
    // A year of a later version of the program.
    const QString posterior = Ruta("posterior/2025.db");
    QDir().mkpath(Ruta("posterior"));
    {
        auto b = ::CrearBaseEmpresa(posterior, kClavePrueba);
        b->FijarVersionEsquema(kVersionEsquema + 1);
    }
    // A database without the company tables.
    const QString otra = Ruta("otra/2025.db");
    QDir().mkpath(Ruta("otra"));
    {
        auto b = BaseDatos::Crear(otra, kClavePrueba);
        b->Ejecutar("CREATE TABLE Cosas (a)");
    }
    const QString noBase = Ruta("nobase/2025.db");
    QDir().mkpath(Ruta("nobase"));
    {
        QFile f(noBase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'z'));
    }

    struct Caso {
        QString archivo;
        QString miembro;
        QString clave;
        QString mensaje;
    };
    const QString invalido =
        "Error: El archivo del backup no es un ejercicio válido de esta instalación: %1.\nNo se "
        "ha podido realizar la Restauración.";
    const std::vector<Caso> casos = {
        {ajena,
         "2025.db",
         {},
         invalido.arg("está protegido con otra contraseña de la base de datos")},
        {sinClave,
         "2025.db",
         {},
         invalido.arg("no está protegido con la contraseña de la base de datos")},
        {posterior,
         "2025.db",
         {},
         invalido.arg(QStringLiteral("es de una versión posterior del programa (%1; este programa "
                                     "admite hasta la %2)")
                          .arg(kVersionEsquema + 1)
                          .arg(kVersionEsquema))},
        {otra,
         "2025.db",
         {},
         invalido.arg("le faltan las tablas Parametros, PlanCuentas, AsiCabeza, AsiReng")},
        {rutaEjercicio, "2024.db", {}, QStringLiteral("El archivo ZIP no contiene 2025.db: 9")},
        {rutaEjercicio, "2025.db", "clave", "Error: La contraseña puede ser incorrecta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo.toStdString() + " " + c.miembro.toStdString());
        ZipDeBackup(c.archivo, c.miembro, c.clave);
        const QByteArray antes = Bytes(rutaEjercicio);
        const QStringList vistos = Restaurar();
        ASSERT_EQ(vistos.size(), 4);
        EXPECT_EQ(vistos.last(), c.mensaje);
        EXPECT_EQ(Bytes(rutaEjercicio), antes);
        EXPECT_FALSE(QFileInfo::exists(rutaEjercicio + ".bak"));
        EXPECT_EQ(Asientos(), 1);
    }
    // Not a zip, and a database that is not one.
    QDir().mkpath(QFileInfo(RutaZip()).absolutePath());
    {
        QFile f(RutaZip());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'q'));
    }
    EXPECT_EQ(Restaurar().last(), "Error: No se puede abrir el archivo ZIP.");
    ZipDeBackup(noBase, "2025.db");
    EXPECT_TRUE(Restaurar().last().contains("no es una base de datos"));
    EXPECT_EQ(Asientos(), 1);
}

TEST_F(RespaldoPrueba, ElEjercicioTomadoPorOtroPuesto) {
    Asiento(*db, 1, "2025-03-01");
    HacerBackup();
    Asiento(*db, 2, "2025-03-02");
    const QByteArray antes = Bytes(rutaEjercicio);
    RelojQueSalta salta;
    InstalarReloj(&salta);
    auto otro = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
    otro->Ejecutar("BEGIN IMMEDIATE");
    const QStringList vistos = Restaurar(3, {Respuesta::Cancelar});  // Cancel at the retry prompt
    otro->Ejecutar("ROLLBACK");
    InstalarReloj(&reloj);
    ASSERT_EQ(vistos.size(), 5);
    EXPECT_TRUE(vistos[3].startsWith("Se ha producido el error")) << vistos[3].toStdString();
    EXPECT_EQ(vistos[4],
              "Error: No se ha podido recuperar el backup debido a que el ejercicio se encuentra "
              "abierto por algún usuario.");
    EXPECT_EQ(Bytes(rutaEjercicio), antes);
    EXPECT_EQ(Asientos(), 2);
}

// A backup taken while another workstation is saving holds the year as it was committed.
TEST_F(RespaldoPrueba, BackupMientrasOtroPuestoGraba) {
    Asiento(*db, 1, "2025-03-01");
    auto otro = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
    otro->Ejecutar("BEGIN IMMEDIATE");
    Asiento(*otro, 2, "2025-03-02");
    Asiento(*otro, 3, "2025-03-03");
    EXPECT_EQ(HacerBackup().last(), finalizado);
    otro->Ejecutar("COMMIT");
    Asiento(*otro, 4, "2025-03-04");
    otro.reset();
    db.reset();
    EXPECT_EQ(Restaurar().last(), "La recuperación del Backup ha finalizado");
    EXPECT_EQ(Filas(*gDbEjercicio, "SELECT Asiento, count(*) FROM AsiReng GROUP BY Asiento"),
              QStringList{"1|2"});
    EXPECT_EQ(Filas(*gDbEjercicio, "SELECT Asiento FROM AsiCabeza"), QStringList{"1"});
    EXPECT_EQ(gDbEjercicio->Valor("PRAGMA integrity_check").toString(), "ok");
}

// A backup of an older version is brought up to the program's schema when the year opens.
TEST_F(RespaldoPrueba, UnBackupViejoSeActualiza) {
    const QString vieja = Ruta("vieja/2025.db");
    QDir().mkpath(Ruta("vieja"));
    {
        auto b = ::CrearBaseEmpresa(vieja, kClavePrueba);
        PrepararEjercicio(*b);
        Asiento(*b, 7, "2025-06-01");
        b->Ejecutar("DROP TABLE EXPORTACIONES");
        b->FijarVersionEsquema(0);
    }
    ZipDeBackup(vieja, "2025.db");
    db.reset();
    EXPECT_EQ(Restaurar().last(), "La recuperación del Backup ha finalizado");
    EXPECT_TRUE(gDbEjercicio->ExisteTabla("EXPORTACIONES"));
    EXPECT_EQ(gDbEjercicio->VersionEsquema(), kVersionEsquema);
    EXPECT_EQ(Filas(*gDbEjercicio, "SELECT Asiento FROM AsiCabeza"), QStringList{"7"});
}

// The exit shows the backup window modally and ends once it is closed.
TEST_F(RespaldoPrueba, AlSalirSeOfreceElBackup) {
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmBackUp*>(QApplication::activeModalWidget());
        visto = w != nullptr;
        if (w) QTest::keyClick(w->Carpeta->Drive1, Qt::Key_Escape);
    });
    mensajes->Responder(Respuesta::Si);
    VentanaPrincipal()->close();
    EXPECT_TRUE(visto);
    EXPECT_EQ(finales, std::vector<int>{0});
}

// A backup whose member holds far more than it declares is refused as a damaged archive without
// writing more than it declares; one the program's temporary folder has no room for, before
// anything is written. The year stays as it was and nothing is left behind.
TEST_F(RespaldoPrueba, UnBackupQueNoCumpleLoQueDeclara) {
    Asiento(*db, 1, "2025-03-01");
    const QByteArray antes = Bytes(rutaEjercicio);
    ZipConMiembro(RutaZip(), "2025.db", DatosBomba());
    DeclararTamano(RutaZip(), 8192);
    const long long escritos = BytesEscritos();
    EXPECT_EQ(Restaurar().last(), "Error: No se puede abrir el archivo ZIP.");
    EXPECT_LT(BytesEscritos() - escritos, 1024 * 1024);
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());

    ZipConMiembro(RutaZip(), "2025.db", DatosBomba());
    InstalarEspacioLibre([](const QString&) { return 1024LL * 1024; });
    EXPECT_EQ(Restaurar().last(), "Error: No hay espacio suficiente en la carpeta " + Temporal() +
                                      " para descomprimir el archivo ZIP: se necesitan 21 MB y "
                                      "hay 1 MB libres.");
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());
    EXPECT_EQ(Bytes(rutaEjercicio), antes);
    EXPECT_FALSE(QFileInfo::exists(rutaEjercicio + ".bak"));
    EXPECT_EQ(Asientos(), 1);
}

// A backup killed half-way (kill -9) is never taken for a backup, and the next backup removes
// what it left: the copy of the year and the partial archive. Another year's backup beside them
// and another process's run meanwhile are left alone.
TEST_F(RespaldoPrueba, UnBackupMatadoNoDejaRastro) {
    Asiento(*db, 1, "2025-03-01");
    ZipConMiembro(CarpetaZip() + "/2024.zip", "2024.db", "el backup de 2024");
    const QByteArray otroAnio = Bytes(CarpetaZip() + "/2024.zip");
    {
        ProcesoHijo matado([&](const ProcesoHijo::Listo& listo) {
            auto propia = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
            // Killed while it zips: the snapshot is whole and the archive is in the making.
            Seguimiento s;
            s.progreso = [&](int) {
                if (!TemporalesEn(CarpetaZip()).isEmpty()) listo({});
            };
            ::HacerBackup(*propia, RutaZip(), "2025.db", Temporal(), s);
        });
        ASSERT_TRUE(matado.EstaListo());
    }
    EXPECT_EQ(TemporalesEn(Temporal()).size(), 1);
    EXPECT_EQ(TemporalesEn(CarpetaZip()).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(RutaZip()));
    EXPECT_EQ(Restaurar(0), QStringList{"No existe un backup realizado en \n" + RutaZip() + "\n"});

    std::unique_ptr<ProcesoHijo> vivo, vivoZip;
    const QString deVivo = Vivo(vivo, Temporal(), kTemporalBackup);
    const QString deVivoZip = Vivo(vivoZip, CarpetaZip(), kTemporalZip);
    EXPECT_EQ(HacerBackup().last(), finalizado);
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{deVivo});
    EXPECT_EQ(TemporalesEn(CarpetaZip()), QStringList{deVivoZip});
    EXPECT_EQ(Bytes(CarpetaZip() + "/2024.zip"), otroAnio);
    const QString extraido = Ruta("extraido.db");
    ASSERT_TRUE(ExtraerArchivo(RutaZip(), "2025.db", extraido, QString()).Correcto());
    EXPECT_EQ(BaseDatos::Abrir(extraido, kClavePrueba, true)
                  ->Valor("SELECT count(*) FROM AsiCabeza")
                  .toInt(),
              1);
}

// A restore killed while it unzips leaves the year and the backup as they were; the next
// restore removes what it left and restores.
TEST_F(RespaldoPrueba, UnaRestauracionMatadaNoDejaRastro) {
    Asiento(*db, 1, "2025-03-01");
    HacerBackup();
    Asiento(*db, 2, "2025-03-02");
    const QByteArray backup = Bytes(RutaZip());
    const QByteArray anio = Bytes(rutaEjercicio);
    {
        ProcesoHijo matado([&](const ProcesoHijo::Listo& listo) {
            RestaurarBackup(RutaZip(), "2025.db", rutaEjercicio, kClavePrueba, Temporal(),
                            Seguimiento{[&](int) { listo({}); }, {}, {}});
        });
        ASSERT_TRUE(matado.EstaListo());
    }
    const QStringList dejado = TemporalesEn(Temporal());
    EXPECT_EQ(dejado.size(), 1);
    EXPECT_TRUE(dejado.value(0).startsWith("restauracion-"));
    EXPECT_EQ(Bytes(rutaEjercicio), anio);

    std::unique_ptr<ProcesoHijo> vivo;
    const QString deVivo = Vivo(vivo, Temporal(), kTemporalRestauracion);
    db.reset();
    EXPECT_EQ(Restaurar().last(), "La recuperación del Backup ha finalizado");
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{deVivo});
    EXPECT_EQ(Filas(*gDbEjercicio, "SELECT Asiento FROM AsiCabeza"), QStringList{"1"});
    EXPECT_EQ(Bytes(RutaZip()), backup);
}

namespace {

// A year of a few megabytes: its snapshot takes several steps and its zip many percents.
void Agrandar(BaseDatos& b) {
    b.Ejecutar("CREATE TABLE Relleno (Dato BLOB)");
    b.Ejecutar(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
        "INSERT INTO Relleno SELECT randomblob(4000) FROM n");
}

// Files whose name ends in `fin` anywhere under `carpeta`.
QStringList ArchivosEn(const QString& carpeta, const QString& fin = {}) {
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(fin)) r << f;
    }
    return r;
}

enum class Momento { Inicio, Copia, Zip, Extraccion, Escritura };

struct Parada {
    Momento momento;
    bool tecla;  // Esc from the folder's field; otherwise a click on the cancel button
};

std::string TextoParada(const Parada& p) {
    static const char* momentos[] = {"Inicio", "Copia", "Zip", "Extraccion", "Escritura"};
    return std::string(momentos[static_cast<int>(p.momento)]) + (p.tecla ? "Esc" : "Clic");
}

std::string Nombre(const ::testing::TestParamInfo<Parada>& i) {
    return TextoParada(i.param);
}

void PrintTo(const Parada& p, std::ostream* os) {
    *os << TextoParada(p);
}

class RespaldoDetenido : public RespaldoPrueba, public ::testing::WithParamInterface<Parada> {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        RespaldoPrueba::TearDown();
    }
    // Stops the run of `w` at the first poll where `aqui` holds; whether it was running then.
    void DetenerEn(VentanaRespaldo& w, const std::function<bool()>& aqui) {
        FijarGanchoEventos([&, aqui] {
            if (parada_ >= 0) {
                ++despues_;
                return;
            }
            ++sondeos_;
            if (!aqui()) return;
            parada_ = sondeos_;
            QPushButton* cancelar = w.cmdBotones[1];
            corriendo_ =
                w.Corriendo() && cancelar->isEnabled() && cancelar->accessibleName() == "Cancelar";
            if (GetParam().tecla)
                QCoreApplication::postEvent(
                    w.Carpeta->Drive1,
                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QTimer::singleShot(0, cancelar,
                                   [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
        });
    }
    int sondeos_ = 0, parada_ = -1, despues_ = 0;
    bool corriendo_ = false;
};

}  // namespace

// A backup stopped by Esc or its cancel button at the start, mid-snapshot or mid-zip stops at
// once, says so, leaves no snapshot and no archive, and leaves the window open and ready.
TEST_P(RespaldoDetenido, Backup) {
    Agrandar(*db);
    Asiento(*db, 1, "2025-03-01");
    frmBackUp w(VentanaPrincipal());
    Mostrar(&w);
    w.Carpeta->FijarCarpeta(carpeta);
    QDir().mkpath(CarpetaZip());
    const Momento m = GetParam().momento;
    DetenerEn(w, [&] {
        switch (m) {
            case Momento::Inicio:
                return true;
            case Momento::Copia:
                return sondeos_ == 3 && !ArchivosEn(Temporal(), ".parcial").isEmpty();
            default:
                return !TemporalesEn(CarpetaZip()).isEmpty() && w.pb->value() > 20 &&
                       w.pb->value() < 80;
        }
    });
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    FijarGanchoEventos({});

    ASSERT_GT(parada_, 0) << "el backup no llegó a esa pausa";
    EXPECT_TRUE(corriendo_);
    // Stopped at that step: at most the window's own last poll follows.
    EXPECT_LE(despues_, 1);
    EXPECT_EQ(Mostrados(), (QStringList{aseguresePrefijo, "Pulsar [Aceptar] para comenzar"}));
    EXPECT_EQ(w.lblEstado->text(), "Proceso cancelado");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Corriendo());
    EXPECT_EQ(w.windowTitle(), "Backup");
    EXPECT_TRUE(w.cmdBotones[0]->isEnabled());
    EXPECT_EQ(w.cmdBotones[1]->accessibleName(), "Salir");
    EXPECT_EQ(w.pb->value(), 0);
    EXPECT_FALSE(QFileInfo::exists(RutaZip()));
    EXPECT_EQ(ArchivosEn(Temporal(), ".parcial"), QStringList{});
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{});
    EXPECT_EQ(ArchivosEn(CarpetaZip()), QStringList{});
    EXPECT_EQ(TemporalesEn(CarpetaZip()), QStringList{});

    // The next backup runs whole.
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados().last(), finalizado);
    EXPECT_TRUE(w.lblEstado->text().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(RutaZip()));
}

INSTANTIATE_TEST_SUITE_P(Paradas, RespaldoDetenido,
                         ::testing::Values(Parada{Momento::Inicio, true},
                                           Parada{Momento::Inicio, false},
                                           Parada{Momento::Copia, true},
                                           Parada{Momento::Copia, false},
                                           Parada{Momento::Zip, true}, Parada{Momento::Zip, false}),
                         Nombre);

class RestauracionDetenida : public RespaldoDetenido {};

// A restore stopped while it unzips leaves the year as it was and nothing behind; pressed
// while the year is being replaced, Esc and the greyed cancel stop nothing: the window says
// that step cannot be interrupted, and the restore ends.
TEST_P(RestauracionDetenida, Restaurar) {
    Agrandar(*db);
    Asiento(*db, 1, "2025-03-01");
    HacerBackup();
    Asiento(*db, 2, "2025-03-02");
    const QByteArray anio = Bytes(rutaEjercicio);
    db.reset();
    auto* w = new frmRestore(VentanaPrincipal());
    Mostrar(w);
    w->Carpeta->FijarCarpeta(carpeta);
    const Momento m = GetParam().momento;
    QString aviso, descripcion;
    bool habilitado = true;
    DetenerEn(*w, [&] {
        switch (m) {
            case Momento::Inicio:
                return true;
            case Momento::Extraccion:
                return w->pb->value() > 20 && w->pb->value() < 80;
            default:
                if (w->lblEstado->text().isEmpty()) return false;
                aviso = w->lblEstado->text();
                descripcion = w->cmdBotones[1]->accessibleDescription();
                habilitado = w->cmdBotones[1]->isEnabled();
                return true;
        }
    });
    mensajes->mostrados.clear();
    for (int i = 0; i < 3; ++i) mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    FijarGanchoEventos({});
    ASSERT_GT(parada_, 0) << "la restauración no llegó a esa pausa";
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Corriendo());
    EXPECT_EQ(w->cmdBotones[1]->text(), "&Salir");
    EXPECT_TRUE(w->cmdBotones[1]->isEnabled());
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{});
    if (m == Momento::Escritura) {
        EXPECT_EQ(aviso, "Grabando: este paso no puede interrumpirse");
        EXPECT_EQ(descripcion, "Grabando: este paso no puede interrumpirse");
        EXPECT_FALSE(habilitado);
        EXPECT_EQ(Mostrados().last(), "La recuperación del Backup ha finalizado");
        EXPECT_TRUE(w->lblEstado->text().isEmpty());
        EXPECT_EQ(Filas(*gDbEjercicio, "SELECT Asiento FROM AsiCabeza"), QStringList{"1"});
    } else {
        EXPECT_TRUE(corriendo_);
        EXPECT_LE(despues_, 1);
        EXPECT_EQ(Mostrados().size(), 3) << Mostrados().join('|').toStdString();
        EXPECT_EQ(w->lblEstado->text(), "Proceso cancelado");
        EXPECT_EQ(Bytes(rutaEjercicio), anio);
        EXPECT_EQ(Asientos(), 2);
    }
    delete w;
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, RestauracionDetenida,
    ::testing::Values(Parada{Momento::Inicio, true}, Parada{Momento::Inicio, false},
                      Parada{Momento::Extraccion, true}, Parada{Momento::Extraccion, false},
                      Parada{Momento::Escritura, true}, Parada{Momento::Escritura, false}),
    Nombre);

// Another workstation commits while the snapshot is taken, once or at every step: the backup
// ends, and the year it holds is one committed state, whole.
TEST_F(RespaldoPrueba, BackupConOtroPuestoGrabandoEntrePasos) {
    Agrandar(*db);
    for (const bool siempre : {false, true}) {
        SCOPED_TRACE(siempre ? "a cada paso" : "una vez");
        auto otro = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
        long long numero = siempre ? 1000 : 100;
        int sondeos = 0;
        FijarGanchoEventos([&] {
            if (!siempre && ++sondeos != 2) return;
            if (ArchivosEn(Temporal(), ".parcial").isEmpty()) return;
            otro->Ejecutar("BEGIN IMMEDIATE");
            Asiento(*otro, ++numero, "2025-04-01");
            otro->Ejecutar("UPDATE Relleno SET Dato = randomblob(4000) WHERE rowid = 1");
            otro->Ejecutar("COMMIT");
        });
        EXPECT_EQ(HacerBackup(true).last(), finalizado);
        FijarGanchoEventos({});
        EXPECT_GT(numero, siempre ? 1000 : 100);
        const QString extraido = Ruta("extraido.db");
        ASSERT_TRUE(ExtraerArchivo(RutaZip(), "2025.db", extraido, QString()).Correcto());
        auto copia = BaseDatos::Abrir(extraido, kClavePrueba, true);
        EXPECT_EQ(copia->Valor("PRAGMA integrity_check").toString(), "ok");
        // Whole entries only: every header with its two lines.
        EXPECT_EQ(copia->Valor("SELECT count(*) FROM AsiReng").toLongLong(),
                  2 * copia->Valor("SELECT count(*) FROM AsiCabeza").toLongLong());
        EXPECT_EQ(copia->Valor("SELECT count(*) FROM Relleno").toInt(), 900);
    }
}
