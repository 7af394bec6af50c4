// Copies of the year while another workstation works on it: a second real process commits a
// row after another throughout. The restore and the compaction hold the year exclusively for
// their whole run: the other workstation only ever finds the file busy and waits, none of the
// commits it was told were saved is lost (the restore replaces only what it committed before the
// restore held the year), and the file is sound afterwards. Reading a year by path (the repair's
// copy, the interface's look at a file's kind) never takes away the hold this program has on it.
#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <set>

#include "compactacion.h"
#include "escritor_concurrente.h"
#include "origen_windows.h"
#include "prueba_paquetes.h"
#include "reintento.h"
#include "reparacion.h"
#include "respaldo.h"

namespace {

class OtroPuestoCopias : public PaquetesPrueba {
  protected:
    void SetUp() override {
        PaquetesPrueba::SetUp();
        // The other workstation's waits are real ones.
        InstalarReloj(nullptr);
        db->Ejecutar("CREATE TABLE Escrituras (n INTEGER PRIMARY KEY)");
        // A year of some size, so that the copies take a while.
        db->Ejecutar("CREATE TABLE Relleno (Id INTEGER PRIMARY KEY, Datos BLOB)");
        Transaccion t(*db);
        for (int i = 0; i < 5000; ++i)
            db->Ejecutar("INSERT INTO Relleno (Datos) VALUES (zeroblob(4000))");
        t.Confirmar();
    }
    void TearDown() override {
        InstalarReloj(&reloj);
        PaquetesPrueba::TearDown();
    }

    std::set<long long> Presentes() {
        auto b = BaseDatos::Abrir(rutaEjercicio, kClavePrueba, true);
        std::set<long long> n;
        auto c = b->Preparar("SELECT n FROM Escrituras");
        while (c.Siguiente()) n.insert(c.Entero(0));
        return n;
    }
    std::string Integridad() {
        auto b = BaseDatos::Abrir(rutaEjercicio, kClavePrueba, true);
        return b->Valor("PRAGMA integrity_check").toString().toStdString();
    }
    static std::string Errores(const EscritorConcurrente& e) {
        return e.Errores().join(" | ").toStdString();
    }
};

}  // namespace

TEST_F(OtroPuestoCopias, CompactarMientrasOtroPuestoGraba) {
    EscritorConcurrente otro(rutaEjercicio, "Escrituras", Ruta("escritor.log"));
    ASSERT_TRUE(otro.Iniciado());
    const ResultadoCompactacion r = CompactarBaseDatos(rutaEjercicio, kClavePrueba);
    EXPECT_TRUE(r.compactada) << r.error.toStdString();
    EXPECT_TRUE(otro.EsperarConfirmadas(10));
    otro.Detener();

    EXPECT_TRUE(otro.Errores().isEmpty()) << Errores(otro);
    EXPECT_EQ(Integridad(), "ok");
    const std::set<long long> confirmadas(otro.Confirmadas().begin(), otro.Confirmadas().end());
    EXPECT_EQ(Presentes(), confirmadas);
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
}

TEST_F(OtroPuestoCopias, RestaurarMientrasOtroPuestoGraba) {
    const QString zip = Ruta("Backup/2025.zip");
    QDir().mkpath(QFileInfo(zip).absolutePath());
    const QString temporal = QDir(CarpetaPrograma()).filePath("Temporal");
    ASSERT_EQ(HacerBackup(*db, zip, "2025.db", temporal).estado, ResultadoBackup::Estado::Hecho);

    EscritorConcurrente otro(rutaEjercicio, "Escrituras", Ruta("escritor.log"));
    ASSERT_TRUE(otro.Iniciado());
    // The other workstation's log of acknowledged commits when the restore begins to hold the
    // year and when it is done with it.
    int antes = -1, despues = -1;
    Seguimiento seguimiento;
    seguimiento.escritura = [&](bool comienza) {
        (comienza ? antes : despues) = otro.ContarConfirmadas();
    };
    const ResultadoRestauracion r =
        RestaurarBackup(zip, "2025.db", rutaEjercicio, kClavePrueba, temporal, seguimiento);
    EXPECT_EQ(r.estado, ResultadoRestauracion::Estado::Restaurado) << r.detalle.toStdString();
    EXPECT_TRUE(otro.EsperarConfirmadas(10));
    otro.Detener();

    EXPECT_TRUE(otro.Errores().isEmpty()) << Errores(otro);
    EXPECT_EQ(Integridad(), "ok");
    // The backup held none of the other workstation's rows. Every row acknowledged before the
    // restore began is gone (replaced), every one acknowledged after it ended is there; of those
    // acknowledged meanwhile (committed before the hold, or after it, and logged late), the
    // ones gone all come before the ones kept.
    ASSERT_GE(antes, 5);
    ASSERT_GE(despues, antes);
    const std::vector<long long>& confirmadas = otro.Confirmadas();
    ASSERT_GE(confirmadas.size(), static_cast<size_t>(despues) + 10);
    const std::set<long long> presentes = Presentes();
    bool yaPresente = false;
    for (size_t i = 0; i < confirmadas.size(); ++i) {
        const long long n = confirmadas[i];
        const bool presente = presentes.count(n) != 0;
        if (i < static_cast<size_t>(antes))
            EXPECT_FALSE(presente) << "fila " << n << ", confirmada antes de la restauración";
        else if (i >= static_cast<size_t>(despues))
            EXPECT_TRUE(presente) << "fila " << n << ", confirmada después de la restauración";
        else
            EXPECT_TRUE(presente || !yaPresente) << "fila " << n << ", perdida entre dos guardadas";
        yaPresente = yaPresente || presente;
    }
    // Nor is any row there that the other workstation was not told was saved.
    const std::set<long long> todas(confirmadas.begin(), confirmadas.end());
    EXPECT_TRUE(std::includes(todas.begin(), todas.end(), presentes.begin(), presentes.end()));
}

// While this program holds the year (the hold of a restore or a compaction), reading the file
// by its path never takes the hold away: another process finds the file busy until the hold
// ends, and the other workstation's commits go on after it.
TEST_F(OtroPuestoCopias, LeerElEjercicioPorSuRutaNoSueltaLaRetencion) {
    struct Caso {
        const char* nombre;
        std::function<void()> leer;
    };
    const std::vector<Caso> casos = {
        {"el tipo de archivo de la interfaz",
         [&] { EXPECT_EQ(FormatoArchivo(rutaEjercicio), FormatoArchivoWindows::Sqlite); }},
        // The repair reads the file only under a lock of its own: it waits for the hold, and
        // the user gives up at the retry prompt.
        {"la reparación",
         [&] {
             RelojQueSalta salta;
             InstalarReloj(&salta);
             mensajes->Responder(Respuesta::Cancelar);
             const ResultadoReparacion r = RepararBaseDatos(rutaEjercicio, kClavePrueba);
             InstalarReloj(nullptr);
             EXPECT_EQ(r.estado, ResultadoReparacion::Estado::Fallida);
             EXPECT_EQ(mensajes->mostrados.size(), 1u);
         }},
    };
    EscritorConcurrente otro(rutaEjercicio, "Escrituras", Ruta("escritor.log"));
    ASSERT_TRUE(otro.Iniciado());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes->mostrados.clear();
        ReglaReintento regla;
        auto retencion = BloquearBaseExclusiva(rutaEjercicio, kClavePrueba, regla);
        ASSERT_TRUE(retencion);
        // The other workstation waits stopped, so that it cannot take the place of a hold the
        // read let go: a workstation that does not wait finds the file busy, before the read
        // and after it.
        otro.Pausar();
        EXPECT_FALSE(EscribibleEnOtroProceso(rutaEjercicio)) << "antes de leer";
        c.leer();
        EXPECT_FALSE(EscribibleEnOtroProceso(rutaEjercicio));
        otro.Seguir();
        retencion.reset();
        EXPECT_TRUE(otro.EsperarConfirmadas(5));
    }
    otro.Detener();
    EXPECT_TRUE(otro.Errores().isEmpty()) << Errores(otro);
    const std::set<long long> confirmadas(otro.Confirmadas().begin(), otro.Confirmadas().end());
    EXPECT_EQ(Presentes(), confirmadas);
}

// The wait for the year says in the user's words why it waits.
TEST_F(OtroPuestoCopias, LaEsperaDeLaRestauracionDiceQueOtroPuestoUsaElEjercicio) {
    const QString zip = Ruta("Backup/2025.zip");
    QDir().mkpath(QFileInfo(zip).absolutePath());
    const QString temporal = QDir(CarpetaPrograma()).filePath("Temporal");
    ASSERT_EQ(HacerBackup(*db, zip, "2025.db", temporal).estado, ResultadoBackup::Estado::Hecho);
    auto otro = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
    otro->Ejecutar("BEGIN IMMEDIATE");
    RelojQueSalta salta;
    InstalarReloj(&salta);
    mensajes->Responder(Respuesta::Cancelar);
    const ResultadoRestauracion r =
        RestaurarBackup(zip, "2025.db", rutaEjercicio, kClavePrueba, temporal);
    InstalarReloj(nullptr);
    otro->Ejecutar("ROLLBACK");
    EXPECT_EQ(r.estado, ResultadoRestauracion::Estado::Bloqueado);
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Se ha producido el error 5. El ejercicio está siendo usado en otro "
                          "puesto de trabajo: espere a que termine lo que está grabando, o "
                          "ciérrelo allí. ¿Desea reintentar?"});
}
