// Temporary folders of the operations: made and marked by their owner, removed when it goes,
// and the sweeps that remove what killed processes left while a live process's folder, a user's
// files of similar names and a real backup beside them are never touched; what a compaction or
// a restore killed in its hold of a year leaves beside it goes when the year is loaded again.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <sqlite3.h>

#include <utility>

#include "carga.h"
#include "carga_prueba.h"
#include "compactacion.h"
#include "constantes.h"
#include "copia_base.h"
#include "entorno.h"
#include "proceso_hijo.h"
#include "reintento.h"
#include "temporales.h"

// Failures show names as text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '"' << l.join("\" \"").toStdString() << '"';
}

namespace {

const QByteArray kPrimeraLinea = QByteArrayLiteral("Tallyra: carpeta temporal en uso\n");

class TemporalesPrueba : public EntornoPrueba {
  protected:
    static void Escribir(const QString& ruta, const QByteArray& datos) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
        f.write(datos);
    }
    // Sets the modification time of a file or folder `segundos` into the past.
    static void Envejecer(const QString& ruta, int segundos) {
        timeval ahora{};
        ::gettimeofday(&ahora, nullptr);
        timeval tiempos[2] = {ahora, ahora};
        tiempos[0].tv_sec -= segundos;
        tiempos[1].tv_sec -= segundos;
        ASSERT_EQ(::utimes(QFile::encodeName(ruta).constData(), tiempos), 0) << ruta.toStdString();
    }
    // A folder with a marker written by hand (`marca`), its folder made `segundos` old.
    static void ConMarca(const QString& carpeta, const QByteArray& marca, int segundos = 0) {
        QDir().mkpath(carpeta);
        Escribir(carpeta + "/.tallyra-en-uso", marca);
        if (segundos) {
            Envejecer(carpeta + "/.tallyra-en-uso", segundos);
            Envejecer(carpeta, segundos);
        }
    }
    static QByteArray Marca(const QByteArray& puesto, long long pid) {
        return kPrimeraLinea + "puesto=" + puesto + "\nproceso=" + QByteArray::number(pid) +
               "\ninicio=1\narranque=x\n";
    }
    // A child that makes a temporary folder with a file in it and waits; its path.
    static std::unique_ptr<ProcesoHijo> Hijo(const QString& carpeta, const QString& prefijo) {
        auto hijo = std::make_unique<ProcesoHijo>([&](const ProcesoHijo::Listo& listo) {
            CarpetaTemporal t(carpeta, prefijo);
            QFile f(t.Archivo("2025.db"));
            if (!f.open(QIODevice::WriteOnly)) return;
            f.write(QByteArray(64 * 1024, 'a'));
            f.close();
            listo(QFile::encodeName(t.Ruta()).toStdString());
        });
        EXPECT_TRUE(hijo->EstaListo());
        return hijo;
    }
    static QString RutaDe(const ProcesoHijo& h) { return QFile::decodeName(h.Texto().c_str()); }

    static QStringList Entradas(const QString& carpeta) {
        QStringList l = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
        l.sort();
        return l;
    }
};

}  // namespace

TEST_F(TemporalesPrueba, UnaCarpetaVivePorSuDueno) {
    const QString base = Ruta("t");
    QString ruta;
    {
        CarpetaTemporal t(base, kTemporalBackup);
        ASSERT_TRUE(t.Valida()) << t.Error().toStdString();
        ruta = t.Ruta();
        EXPECT_TRUE(QRegularExpression("^backup-[A-Za-z0-9]{6}$")
                        .match(QFileInfo(ruta).fileName())
                        .hasMatch())
            << ruta.toStdString();
        Escribir(t.Archivo("sub/2025.db"), "x");
        EXPECT_TRUE(EsCarpetaTemporal(ruta));
        // In use: a sweep, even one of this same process, leaves it.
        EXPECT_EQ(BarrerTemporales(base, kTemporalBackup), 0);
        EXPECT_TRUE(QFileInfo::exists(t.Archivo("sub/2025.db")));
        // Another owner takes it over.
        CarpetaTemporal otra = std::move(t);
        EXPECT_FALSE(t.Valida());
        EXPECT_EQ(otra.Ruta(), ruta);
        EXPECT_EQ(BarrerTemporales(base, kTemporalBackup), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_EQ(Entradas(base), QStringList());

    // Handed over, it stays until a sweep of its operation finds nobody using it.
    QString entregada;
    {
        CarpetaTemporal t(base, kTemporalRestauracion);
        entregada = t.Entregar();
    }
    EXPECT_TRUE(QFileInfo(entregada).isDir());
    EXPECT_EQ(BarrerTemporales(base, kTemporalBackup), 0);
    EXPECT_EQ(BarrerTemporales(base, kTemporalRestauracion), 1);
    EXPECT_FALSE(QFileInfo::exists(entregada));

    // A folder that cannot be made says why.
    Escribir(Ruta("archivo"), "x");
    CarpetaTemporal mala(Ruta("archivo/sub"), kTemporalBackup);
    EXPECT_FALSE(mala.Valida());
    EXPECT_TRUE(mala.Error().startsWith("No se pudo crear la carpeta"))
        << mala.Error().toStdString();
}

// What a sweep removes and what it leaves, beside a real backup.
TEST_F(TemporalesPrueba, ElBarridoQuitaSoloLoQueNadieUsa) {
    const QString base = Ruta("Tallyra Backup-Acme SA");
    const QByteArray puesto = QSysInfo::machineHostName().toUtf8();
    Escribir(base + "/2025.zip", "un backup de verdad");
    Escribir(base + "/backup-notas/leeme.txt", "del usuario");
    Escribir(base + "/backup-Pp66Rr", "un archivo del usuario");

    auto muerto = Hijo(base, kTemporalBackup);
    muerto->Matar();
    auto muertoOtro = Hijo(base, kTemporalRestauracion);
    muertoOtro->Matar();
    auto vivo = Hijo(base, kTemporalBackup);

    struct Caso {
        const char* nombre;
        std::function<void(const QString&)> preparar;
        bool queda;
    };
    const int dosHoras = 2 * 3600, dosDias = 2 * 24 * 3600;
    const std::vector<Caso> casos = {
        {"backup-Ab12Cd",  // the user's folder of a temporary folder's name, without a marker
         [&](const QString& c) {
             Escribir(c + "/mio.txt", "x");
             Envejecer(c, dosHoras);
         },
         true},
        {"backup-Zz99Yy",  // made and never marked by a run killed long ago
         [&](const QString& c) {
             QDir().mkpath(c);
             Envejecer(c, dosHoras);
         },
         false},
        {"backup-Qq11Ww",  // being made right now
         [&](const QString& c) { QDir().mkpath(c); }, true},
        {"backup-Ee00Tt",  // marked with an empty marker just now: being made
         [&](const QString& c) { ConMarca(c, {}); }, true},
        {"backup-Ff22Gg",  // somebody else's marker
         [&](const QString& c) { ConMarca(c, "otra cosa\n", dosDias); }, true},
        {"backup-Hh33Jj",  // another workstation's, unlocked but recent
         [&](const QString& c) { ConMarca(c, Marca("otro-puesto", 1)); }, true},
        {"backup-Kk44Ll",  // another workstation's, unlocked and two days old
         [&](const QString& c) { ConMarca(c, Marca("otro-puesto", 1), dosDias); }, false},
        // This workstation's, naming a process id that runs (this test's own, as if it had been
        // given to another program): nobody holds its lock, so it is a leftover.
        {"backup-Uu77Ii", [&](const QString& c) { ConMarca(c, Marca(puesto, ::getpid())); }, false},
        {"backup-Mm55Nn",  // a link to a leftover elsewhere: neither followed nor removed
         [&](const QString& c) {
             const QString fuera = Ruta("fuera/backup-Vv88Oo");
             ConMarca(fuera, Marca(puesto, 1));
             ASSERT_TRUE(QFile::link(fuera, c));
         },
         true},
    };
    for (const Caso& c : casos) c.preparar(base + "/" + c.nombre);

    const QString deMuerto = QFileInfo(RutaDe(*muerto)).fileName();
    const QString deVivo = QFileInfo(RutaDe(*vivo)).fileName();
    const QString deOtraOperacion = QFileInfo(RutaDe(*muertoOtro)).fileName();
    ASSERT_TRUE(QFileInfo::exists(base + "/" + deMuerto + "/2025.db"));

    EXPECT_EQ(BarrerTemporales(base, kTemporalBackup), 4);
    QStringList quedan = {"2025.zip", "backup-notas", "backup-Pp66Rr", deVivo, deOtraOperacion};
    for (const Caso& c : casos)
        if (c.queda) quedan << c.nombre;
    quedan.sort();
    EXPECT_EQ(Entradas(base), quedan);
    EXPECT_EQ(Entradas(base + "/" + deVivo), (QStringList{".tallyra-en-uso", "2025.db"}));
    EXPECT_EQ(Entradas(Ruta("fuera/backup-Vv88Oo")), QStringList{".tallyra-en-uso"});

    // The leftover of the other operation goes with its own sweep; the live one once it is gone.
    EXPECT_EQ(BarrerTemporales(base, kTemporalRestauracion), 1);
    EXPECT_FALSE(QFileInfo::exists(base + "/" + deOtraOperacion));
    vivo->Matar();
    EXPECT_EQ(BarrerTemporales(base, kTemporalBackup), 1);
    EXPECT_FALSE(QFileInfo::exists(base + "/" + deVivo));
    EXPECT_TRUE(QFileInfo::exists(base + "/2025.zip"));
}

// At start-up the program's Temporal folder and the copies of the check and of the console's
// reads in the system's temporary folder are swept: what killed runs left goes, what the
// program keeps there stays.
TEST_F(TemporalesPrueba, AlIniciarSeBarreLaCarpetaTemporal) {
    const QString temporal = QDir(CarpetaPrograma()).filePath(kCarpetaTemporal);
    const QString sistema = Ruta("tmp");
    QDir().mkpath(sistema);
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(sistema));

    Escribir(temporal + "/Temporal.db", "la base de trabajo");
    Escribir(temporal + "/Tallyra Exportación-Acme SA/2025/Exportar.db", "el paquete");
    Escribir(sistema + "/otro-programa-Ab12Cd/archivo", "ajeno");
    std::vector<std::unique_ptr<ProcesoHijo>> muertos;
    for (const QString& p : PrefijosTemporales()) muertos.push_back(Hijo(temporal, p));
    muertos.push_back(Hijo(sistema, kTemporalComprobacion));
    muertos.push_back(Hijo(sistema, "tallyra-consola"));
    for (auto& m : muertos) m->Matar();
    auto vivo = Hijo(temporal, kTemporalBackup);
    auto vivoSistema = Hijo(sistema, kTemporalComprobacion);
    auto consolaViva = Hijo(sistema, "tallyra-consola");

    BarrerTemporalesAlIniciar(CarpetaPrograma());
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);

    EXPECT_EQ(Entradas(temporal), (QStringList{"Tallyra Exportación-Acme SA", "Temporal.db",
                                               QFileInfo(RutaDe(*vivo)).fileName()}));
    EXPECT_TRUE(QFileInfo::exists(temporal + "/Tallyra Exportación-Acme SA/2025/Exportar.db"));
    QStringList vivos{"otro-programa-Ab12Cd", QFileInfo(RutaDe(*vivoSistema)).fileName(),
                      QFileInfo(RutaDe(*consolaViva)).fileName()};
    vivos.sort();
    EXPECT_EQ(Entradas(sistema), vivos);
}

namespace {

class RestosEjercicio : public Carga {
  protected:
    void SetUp() override {
        Carga::SetUp();
        ruta_ = Ejercicio(1, "2024");
        LlenarRenglones(ruta_);
        filas_ = Renglones();
    }
    // The files of the year's folder.
    QStringList Archivos() const {
        return QDir(QFileInfo(ruta_).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    }
    QStringList Renglones() const {
        QStringList r;
        auto db = BaseDatos::Abrir(ruta_, kClavePrueba, true);
        auto c = db->Preparar("SELECT Asiento, Debe FROM AsiReng ORDER BY Asiento");
        while (c.Siguiente()) r << c.Texto(0) + "|" + c.Texto(1);
        return r;
    }
    // Holds the year as the compaction and the restore do, and copies it into the compacted
    // copy's place; `alPaso` is called every few steps of the copy.
    std::shared_ptr<BaseDatos> TomarYCopiar(const std::function<void()>& alPaso = {}) {
        ReglaReintento regla;
        auto bloqueo = BloquearBaseExclusiva(ruta_, kClavePrueba, regla);
        if (!bloqueo) return nullptr;
        static std::function<void()> paso;
        paso = alPaso;
        sqlite3_progress_handler(
            bloqueo->Sql().getHandle(), 50,
            [](void*) {
                if (paso) paso();
                return 0;
            },
            nullptr);
        bloqueo->Ejecutar("VACUUM main INTO ?", {RutaCompactada(ruta_)});
        sqlite3_progress_handler(bloqueo->Sql().getHandle(), 0, nullptr, nullptr);
        return bloqueo;
    }

    QString ruta_;
    QStringList filas_;
};

}  // namespace

// A compaction or a restore killed (kill -9) while it held the year leaves the compacted copy
// with its journal, or the year's own journal zeroed by the exclusive hold: the next start
// removes them before the year opens, and the year is whole and as it was committed.
TEST_F(RestosEjercicio, LoQueDejaUnaRetencionMatadaSeQuitaAlCargar) {
    struct Caso {
        const char* nombre;
        std::function<void(const ProcesoHijo::Listo&)> hijo;
        QStringList dejados;
        QStringList quedan;
    };
    const std::vector<Caso> casos = {
        {"mientras copia",
         [&](const ProcesoHijo::Listo& listo) {
             const QString diario = RutaCompactada(ruta_) + "-journal";
             TomarYCopiar([&] {
                 if (QFileInfo::exists(diario)) listo({});
             });
         },
         {"2024.db", "22024.db", "22024.db-journal"},
         {"2024.db"}},
        {"después de escribir el ejercicio",
         [&](const ProcesoHijo::Listo& listo) {
             auto bloqueo = TomarYCopiar();
             if (!bloqueo) return;
             auto copia = BaseDatos::Abrir(RutaCompactada(ruta_), kClavePrueba, true);
             Reemplazo r;
             ReemplazarEjercicioDesdeCopia(*bloqueo, *copia, kClavePrueba, r);
             listo({});
         },
         {"2024.db", "2024.db-journal", "2024.db.bak", "22024.db"},
         {"2024.db", "2024.db.bak"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        {
            ProcesoHijo hijo(c.hijo);
            ASSERT_TRUE(hijo.EstaListo());
        }
        ASSERT_EQ(Archivos(), c.dejados);
        EscribirConta(kEmpresa, 1);
        Arrancar();
        ASSERT_TRUE(CargarEjercicio());
        EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
        EXPECT_EQ(Archivos(), c.quedan);
        EXPECT_EQ(Renglones(), filas_);
        EXPECT_EQ(gDbEjercicio->Valor("PRAGMA integrity_check").toString(), "ok");
        DescargarVentanaPrincipal();
        Arrancar();
        QFile::remove(RutaCopiaSeguridad(ruta_));
    }
}

// Nothing is removed while a live process holds the year; a journal that still holds a
// transaction to undo is SQLite's: its read rolls it back, and the year is as it was.
TEST_F(RestosEjercicio, NadaDeUnaRetencionVivaNiUnDiarioPorDeshacer) {
    {
        ProcesoHijo vivo([&](const ProcesoHijo::Listo& listo) {
            auto bloqueo = TomarYCopiar();
            if (!bloqueo) return;
            auto copia = BaseDatos::Abrir(RutaCompactada(ruta_), kClavePrueba, true);
            Reemplazo r;
            ReemplazarEjercicioDesdeCopia(*bloqueo, *copia, kClavePrueba, r);
            QFile parcial(RutaCopiaParcial(RutaCopiaSeguridad(ruta_)));
            if (!parcial.open(QIODevice::WriteOnly)) return;
            parcial.write(QByteArray(4096, 'x'));
            parcial.close();
            listo({});
        });
        ASSERT_TRUE(vivo.EstaListo());
        const QStringList dejados = {"2024.db", "2024.db-journal", "2024.db.bak",
                                     "2024.db.bak.parcial", "22024.db"};
        ASSERT_EQ(Archivos(), dejados);
        EXPECT_EQ(BarrerRestosEjercicio(ruta_), 0);
        EXPECT_EQ(Archivos(), dejados);
        vivo.Matar();
        EXPECT_EQ(BarrerRestosEjercicio(ruta_), 3);
        EXPECT_EQ(Archivos(), (QStringList{"2024.db", "2024.db.bak"}));
        EXPECT_EQ(BarrerRestosEjercicio(ruta_), 0);
    }
    QFile::remove(RutaCopiaSeguridad(ruta_));

    // Killed in the middle of an ordinary write whose pages already reached the file.
    {
        ProcesoHijo matado([&](const ProcesoHijo::Listo& listo) {
            auto db = BaseDatos::Abrir(ruta_, kClavePrueba);
            db->Ejecutar("PRAGMA cache_size = 2");
            db->Ejecutar("BEGIN IMMEDIATE");
            db->Ejecutar("UPDATE AsiReng SET Debe = Debe + 1, CuenDesc = hex(randomblob(40))");
            listo({});
        });
        ASSERT_TRUE(matado.EstaListo());
    }
    ASSERT_EQ(Archivos(), (QStringList{"2024.db", "2024.db-journal"}));
    EXPECT_EQ(BarrerRestosEjercicio(ruta_), 0);
    EXPECT_EQ(Archivos(), QStringList{"2024.db"});
    EXPECT_EQ(Renglones(), filas_);
    auto db = BaseDatos::Abrir(ruta_, kClavePrueba, true);
    EXPECT_EQ(db->Valor("PRAGMA integrity_check").toString(), "ok");
}
