// The load while another workstation works on the same files: a read lock or a write lock of
// a second connection, taken the moment the load reaches one of its steps and held for more
// than a second; and a workstation saving one entry after another during several loads. The
// real year opens every time: nothing is called damaged, no upgrade error shows, nobody is
// asked anything.

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "carga.h"
#include "carga_prueba.h"
#include "rutas.h"

namespace {

using namespace std::chrono_literals;

enum class Cerrojo { Lectura, Escritura };

// The other workstation: its own connection, which takes its lock when asked and holds it.
class OtroPuesto {
  public:
    OtroPuesto(const QString& ruta, Cerrojo cerrojo, std::chrono::milliseconds retener)
        : db_(ruta.toStdString(), SQLite::OPEN_READWRITE, 10000),
          cerrojo_(cerrojo),
          retener_(retener),
          hilo_([this] { Trabajar(); }) {}
    ~OtroPuesto() {
        {
            std::lock_guard<std::mutex> l(m_);
            pedido_ = true;  // a lock never asked for is not taken
            terminar_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }
    // Asks for the lock and waits a moment until it is held: a lock the load itself still
    // holds lets the other workstation in only once the load's statement ends.
    void Tomar() {
        std::unique_lock<std::mutex> l(m_);
        pedido_ = true;
        cv_.notify_all();
        cv_.wait_for(l, 500ms, [this] { return tomado_; });
    }
    // Whether the lock was held, waiting a little for one still asked for: on a busy machine
    // the other workstation can get in only after the load's last statement on the file.
    bool Tomado() {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, 3s, [this] { return tomado_; });
    }
    std::string error;

  private:
    void Trabajar() {
        {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait(l, [this] { return pedido_; });
            if (terminar_) return;
        }
        try {
            if (cerrojo_ == Cerrojo::Escritura) {
                db_.exec("BEGIN EXCLUSIVE");
            } else {
                db_.exec("BEGIN");
                db_.exec("SELECT count(*) FROM sqlite_master");
            }
            {
                std::lock_guard<std::mutex> l(m_);
                tomado_ = true;
            }
            cv_.notify_all();
            std::this_thread::sleep_for(retener_);
            db_.exec("COMMIT");
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    SQLite::Database db_;
    Cerrojo cerrojo_;
    std::chrono::milliseconds retener_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pedido_ = false;
    bool tomado_ = false;
    bool terminar_ = false;
    std::thread hilo_;
};

// A step of the load: a statement on one of its files, told by a piece of its text.
struct Paso {
    const char* nombre;
    const char* archivo;    // file name of the database
    const char* sentencia;  // text the statement contains
};

// When the load's first statement of the step starts on its file, the other workstation is
// asked for its lock (SQLite reports a statement before it takes any lock of its own).
struct Disparador {
    Paso paso;
    OtroPuesto* otro = nullptr;
    std::atomic<bool> disparado{false};
};
std::atomic<Disparador*> gDisparador{nullptr};

int Traza(unsigned, void*, void* p, void*) {
    Disparador* d = gDisparador.load();
    if (!d || d->disparado) return 0;
    auto* st = static_cast<sqlite3_stmt*>(p);
    const char* archivo = sqlite3_db_filename(sqlite3_db_handle(st), "main");
    const char* sql = sqlite3_sql(st);
    if (!archivo || !sql) return 0;
    if (QFileInfo(QString::fromUtf8(archivo))
                .fileName()
                .compare(QString::fromLatin1(d->paso.archivo), Qt::CaseInsensitive) != 0 ||
        !QString::fromUtf8(sql).contains(QString::fromLatin1(d->paso.sentencia)))
        return 0;
    if (d->disparado.exchange(true)) return 0;
    d->otro->Tomar();
    return 0;
}

// Every connection opened from now on reports its statements.
int InstalarTraza(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, Traza, nullptr);
    return SQLITE_OK;
}

const QString kArchivoEjercicio = QStringLiteral("2024") + kExtensionBase;

const Paso kPasos[] = {
    {"AperturaDeLaBaseDeRutas", "Baseruta.db", "SELECT count(*) FROM sqlite_master"},
    {"FilaDelEjercicioEnRutas", "Baseruta.db", "SELECT SOCIEDAD, NOMBRE FROM RUTAS"},
    {"AperturaDelEjercicio", "2024.db", "SELECT count(*) FROM sqlite_master"},
    {"VerificadorDeLaContrasena", "2024.db", "FROM TallyraSeguridad"},
    {"TablasDeLaEmpresa", "2024.db", "sqlite_master WHERE type IN"},
    {"ComprobacionDeIntegridad", "2024.db", "integrity_check"},
    {"BaseTemporalAdjunta", "2024.db", "ATTACH DATABASE"},
    {"FechasDelEjercicio", "2024.db", "SELECT * FROM Parametros"},
    {"VersionDelEsquema", "2024.db", "user_version"},
    {"ColumnasEnLaActualizacion", "2024.db", "table_info("},
    {"EscriturasDeLaActualizacion", "2024.db", "DELETE FROM main."},  // its write lock
    {"Colores", "2024.db", "SELECT Color1"},
    {"Estilo", "2024.db", "Skin_Name"},
    {"MenuDeEjercicios", "Baseruta.db", "SELECT NOMBRE, EJERCICIO FROM RUTAS"},
};

struct Caso {
    Paso paso;
    Cerrojo cerrojo;
};

const char* NombreCerrojo(Cerrojo c) {
    return c == Cerrojo::Lectura ? "Lectura" : "Escritura";
}

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.paso.nombre << ", " << NombreCerrojo(c.cerrojo);
}

std::vector<Caso> Casos() {
    std::vector<Caso> r;
    for (const Paso& p : kPasos)
        for (Cerrojo c : {Cerrojo::Lectura, Cerrojo::Escritura}) r.push_back({p, c});
    return r;
}

class CargaOcupada : public Carga, public ::testing::WithParamInterface<Caso> {
  protected:
    void TearDown() override {
        gDisparador = nullptr;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalarTraza));
        Carga::TearDown();
    }
};

}  // namespace

TEST_P(CargaOcupada, ElEjercicioRealAbreSinAvisosNiPreguntas) {
    const Caso& c = GetParam();
    const QString ruta = Ejercicio(1, "2024");
    ASSERT_EQ(QFileInfo(ruta).fileName(), kArchivoEjercicio);
    // A year the upgrade has to record: a skipped upgrade shows in its version.
    BaseDatos::Abrir(ruta, kClavePrueba)->FijarVersionEsquema(0);
    CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
    EscribirConta(kEmpresa, 1);
    Arrancar();
    InstalarReloj(nullptr);
    const QString archivo = QString::fromLatin1(c.paso.archivo) == kArchivoRutas
                                ? QDir(CarpetaServidor()).filePath(kArchivoRutas)
                                : ruta;
    Disparador disparador{c.paso};
    {
        OtroPuesto otro(archivo, c.cerrojo, 1500ms);
        disparador.otro = &otro;
        gDisparador = &disparador;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalarTraza));

        EXPECT_TRUE(CargarEjercicio());

        gDisparador = nullptr;
        EXPECT_TRUE(disparador.disparado) << "the load never ran the step";
        EXPECT_TRUE(otro.Tomado());
        // The other workstation's own connection let go when its time was up.
    }
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_TRUE(finales.empty());
    EXPECT_EQ(gNombreEjercicio, "2024");
    ASSERT_NE(gDbEjercicio, nullptr);
    EXPECT_EQ(gDbEjercicio->Ruta(), ruta);
    EXPECT_FALSE(gDbEjercicio->Danada());
    EXPECT_EQ(gDbEjercicio->VersionEsquema(), kVersionEsquema);
}

INSTANTIATE_TEST_SUITE_P(CadaPaso, CargaOcupada, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(i.param.paso.nombre) + "_" +
                                    NombreCerrojo(i.param.cerrojo);
                         });

TEST_F(Carga, OtroPuestoQueGrabaSinCesarNoImpideNingunaCarga) {
    const QString ruta = Ejercicio(1, "2024");
    CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
    EscribirConta(kEmpresa, 1);
    InstalarReloj(nullptr);
    std::atomic<bool> seguir{true};
    std::atomic<int> grabados{0};
    std::string error;
    // Each save holds the write lock for its inserts and its commit, as the entry editor does;
    // one save follows another.
    std::thread otro([&] {
        try {
            SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READWRITE, 10000);
            for (int n = 1; seguir; ++n) {
                db.exec("BEGIN IMMEDIATE");
                db.exec("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (" + std::to_string(n) +
                        ", '2024-03-01')");
                for (int r = 0; r < 20; ++r)
                    db.exec("INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (" +
                            std::to_string(n) + ", '1101', 100, 0)");
                db.exec("COMMIT");
                ++grabados;
                // A breath between saves, as an import has between entries: without one, SQLite
                // gives no other workstation the write lock at all.
                std::this_thread::sleep_for(2ms);
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    while (grabados == 0) std::this_thread::yield();
    const int antes = grabados;

    constexpr int kCargas = 12;
    int reales = 0;
    for (int i = 0; i < kCargas; ++i) {
        Arrancar();
        if (CargarEjercicio() && gDbEjercicio && gDbEjercicio->Ruta() == ruta) ++reales;
    }
    seguir = false;
    otro.join();

    EXPECT_EQ(error, "");
    EXPECT_EQ(reales, kCargas);
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_TRUE(finales.empty());
    EXPECT_GT(grabados, antes);
}
