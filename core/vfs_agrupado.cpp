#include "vfs_agrupado.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* kNombre = "tallyra-agrupado";
// Past this many gathered bytes the journal is written out and gathering starts again.
constexpr size_t kMaximoReunido = size_t{1} << 20;
// The system layer writes at most 128 KB less one byte per call (it masks larger sizes), so a
// run goes out in pieces of whole 4 KB blocks below that.
constexpr size_t kMaximoPorEscritura = 31 * 4096;

sqlite3_vfs* gReal = nullptr;
std::atomic<unsigned long long> gPedidas{0};
std::atomic<unsigned long long> gHechas{0};

// A database file or a rollback journal opened through the layer; any other file (temporary
// databases, statement journals, super-journals) is the system layer's own object.
struct Archivo {
    sqlite3_file base;
    sqlite3_file* real = nullptr;
    bool diario = false;
    // A journal's name; for a database, the name of its journal ("<file>-journal").
    std::string nombreDiario;
    // A journal's gathered run of bytes, from offset `inicio`.
    std::vector<char> reunido;
    sqlite3_int64 inicio = 0;
    // Where a journal's content ends, in the file or in the run: only writes from there on
    // are gathered.
    sqlite3_int64 fin = 0;
};

// The layer's state lives to the process's very end (it is never destroyed): a connection
// closed by a destructor at exit still closes its files through it.
// Journals holding gathered bytes; the lock guards them and every journal's run.
std::mutex& gCerrojo = *new std::mutex;
std::vector<Archivo*>& gConReunido = *new std::vector<Archivo*>;
std::atomic<int> gCuantosConReunido{0};
// The memory of closed journals' runs, for the next ones: a save opens and closes its journal,
// and a run's memory taken afresh each time would be set up page by page by the system.
constexpr size_t kRunsGuardados = 4;
constexpr size_t kReservaInicial = size_t{256} << 10;
std::vector<std::vector<char>>& gMemoriaLibre = *new std::vector<std::vector<char>>;

size_t LugarArchivo() {
    return (sizeof(Archivo) + 15) & ~size_t{15};
}

Archivo* De(sqlite3_file* f) {
    return reinterpret_cast<Archivo*>(f);
}

const sqlite3_io_methods* MetodosReales(Archivo* a) {
    return a->real->pMethods;
}

// Writes a journal's run out (under gCerrojo). The run is kept when the write fails, so a
// later sync or close still reports the failure.
int VolcarBloqueado(Archivo* a) {
    if (a->reunido.empty()) return SQLITE_OK;
    for (size_t hecho = 0; hecho < a->reunido.size();) {
        const size_t trozo = std::min(kMaximoPorEscritura, a->reunido.size() - hecho);
        const int rc =
            MetodosReales(a)->xWrite(a->real, a->reunido.data() + hecho, static_cast<int>(trozo),
                                     a->inicio + static_cast<sqlite3_int64>(hecho));
        if (rc != SQLITE_OK) {
            // What went out leaves the run.
            a->reunido.erase(a->reunido.begin(),
                             a->reunido.begin() + static_cast<std::ptrdiff_t>(hecho));
            a->inicio += static_cast<sqlite3_int64>(hecho);
            return rc;
        }
        gHechas.fetch_add(1, std::memory_order_relaxed);
        hecho += trozo;
    }
    a->reunido.clear();
    gConReunido.erase(std::remove(gConReunido.begin(), gConReunido.end(), a), gConReunido.end());
    gCuantosConReunido.store(static_cast<int>(gConReunido.size()), std::memory_order_release);
    return SQLITE_OK;
}

int Volcar(Archivo* a) {
    std::lock_guard<std::mutex> g(gCerrojo);
    return VolcarBloqueado(a);
}

// Before a database file is written, truncated, synced, unlocked or closed, its journal's
// gathered bytes are in the journal file (a connection with synchronous = OFF never syncs
// its journal; the order of the two files is what keeps it safe from a crash of the process).
int VolcarDiarioDe(Archivo* base) {
    if (gCuantosConReunido.load(std::memory_order_acquire) == 0) return SQLITE_OK;
    std::lock_guard<std::mutex> g(gCerrojo);
    for (size_t i = 0; i < gConReunido.size();) {
        Archivo* j = gConReunido[i];
        if (j->nombreDiario != base->nombreDiario) {
            ++i;
            continue;
        }
        // Written out, the journal leaves the list.
        if (const int rc = VolcarBloqueado(j); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// ---- The file's methods

int Cerrar(sqlite3_file* f) {
    Archivo* a = De(f);
    int rc = a->diario ? Volcar(a) : VolcarDiarioDe(a);
    if (a->diario) {
        // A run that could not be written is dropped with the file.
        std::lock_guard<std::mutex> g(gCerrojo);
        gConReunido.erase(std::remove(gConReunido.begin(), gConReunido.end(), a),
                          gConReunido.end());
        gCuantosConReunido.store(static_cast<int>(gConReunido.size()), std::memory_order_release);
        if (a->reunido.capacity() > 0 && a->reunido.capacity() <= kMaximoReunido &&
            gMemoriaLibre.size() < kRunsGuardados) {
            a->reunido.clear();
            gMemoriaLibre.push_back(std::move(a->reunido));
        }
    }
    const int rcCierre = MetodosReales(a)->xClose(a->real);
    if (rc == SQLITE_OK) rc = rcCierre;
    a->~Archivo();
    return rc;
}

int Leer(sqlite3_file* f, void* datos, int cuanto, sqlite3_int64 desde) {
    Archivo* a = De(f);
    if (a->diario)
        if (const int rc = Volcar(a); rc != SQLITE_OK) return rc;
    return MetodosReales(a)->xRead(a->real, datos, cuanto, desde);
}

int Escribir(sqlite3_file* f, const void* datos, int cuanto, sqlite3_int64 desde) {
    Archivo* a = De(f);
    if (!a->diario) {
        if (const int rc = VolcarDiarioDe(a); rc != SQLITE_OK) return rc;
        return MetodosReales(a)->xWrite(a->real, datos, cuanto, desde);
    }
    gPedidas.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(gCerrojo);
    const sqlite3_int64 finAnterior = a->fin;
    a->fin = std::max(a->fin, desde + cuanto);
    // Only what is added at the end is gathered. A rewrite of what the journal already holds
    // is its header: the record count before the second sync, or the zeroing that commits a
    // persisted journal (or any journal of a file held exclusively), which without a sync must
    // reach the file before the commit returns. It goes straight to the file, as before.
    const bool anexo = desde >= finAnterior;
    const bool seguido = anexo && !a->reunido.empty() &&
                         desde == a->inicio + static_cast<sqlite3_int64>(a->reunido.size()) &&
                         a->reunido.size() + static_cast<size_t>(cuanto) <= kMaximoReunido;
    if (!seguido) {
        if (const int rc = VolcarBloqueado(a); rc != SQLITE_OK) return rc;
        if (!anexo || static_cast<size_t>(cuanto) > kMaximoPorEscritura) {
            gHechas.fetch_add(1, std::memory_order_relaxed);
            return MetodosReales(a)->xWrite(a->real, datos, cuanto, desde);
        }
        a->inicio = desde;
    }
    const bool eraVacio = a->reunido.empty();
    try {
        if (a->reunido.capacity() == 0) {
            if (!gMemoriaLibre.empty()) {
                a->reunido = std::move(gMemoriaLibre.back());
                gMemoriaLibre.pop_back();
            } else {
                a->reunido.reserve(kReservaInicial);
            }
        }
        const char* c = static_cast<const char*>(datos);
        a->reunido.insert(a->reunido.end(), c, c + cuanto);
    } catch (const std::bad_alloc&) {
        // No memory to gather: what was gathered goes out, and this write goes straight on.
        if (const int rc = VolcarBloqueado(a); rc != SQLITE_OK) return rc;
        gHechas.fetch_add(1, std::memory_order_relaxed);
        return MetodosReales(a)->xWrite(a->real, datos, cuanto, desde);
    }
    if (eraVacio) {
        try {
            gConReunido.push_back(a);
        } catch (const std::bad_alloc&) {
            // Not listed, the run could be missed before its database is written: out now.
            return VolcarBloqueado(a);
        }
        gCuantosConReunido.store(static_cast<int>(gConReunido.size()), std::memory_order_release);
    }
    return SQLITE_OK;
}

int Truncar(sqlite3_file* f, sqlite3_int64 largo) {
    Archivo* a = De(f);
    const int rc = a->diario ? Volcar(a) : VolcarDiarioDe(a);
    if (rc != SQLITE_OK) return rc;
    const int rcTruncar = MetodosReales(a)->xTruncate(a->real, largo);
    if (a->diario && rcTruncar == SQLITE_OK) {
        std::lock_guard<std::mutex> g(gCerrojo);
        a->fin = std::min(a->fin, largo);
    }
    return rcTruncar;
}

int Sincronizar(sqlite3_file* f, int banderas) {
    Archivo* a = De(f);
    const int rc = a->diario ? Volcar(a) : VolcarDiarioDe(a);
    if (rc != SQLITE_OK) return rc;
    return MetodosReales(a)->xSync(a->real, banderas);
}

int Largo(sqlite3_file* f, sqlite3_int64* largo) {
    Archivo* a = De(f);
    if (a->diario)
        if (const int rc = Volcar(a); rc != SQLITE_OK) return rc;
    return MetodosReales(a)->xFileSize(a->real, largo);
}

int Bloquear(sqlite3_file* f, int nivel) {
    Archivo* a = De(f);
    return MetodosReales(a)->xLock(a->real, nivel);
}

int Desbloquear(sqlite3_file* f, int nivel) {
    Archivo* a = De(f);
    // Ending a transaction (a journal zeroed or truncated as its commit) is not left in memory
    // once the file is free for other workstations.
    if (!a->diario)
        if (const int rc = VolcarDiarioDe(a); rc != SQLITE_OK) return rc;
    return MetodosReales(a)->xUnlock(a->real, nivel);
}

int ReservaTomada(sqlite3_file* f, int* tomada) {
    Archivo* a = De(f);
    return MetodosReales(a)->xCheckReservedLock(a->real, tomada);
}

int ControlArchivo(sqlite3_file* f, int op, void* arg) {
    Archivo* a = De(f);
    if (a->diario)
        if (const int rc = Volcar(a); rc != SQLITE_OK) return rc;
    return MetodosReales(a)->xFileControl(a->real, op, arg);
}

int TamanoSector(sqlite3_file* f) {
    Archivo* a = De(f);
    return MetodosReales(a)->xSectorSize(a->real);
}

int Caracteristicas(sqlite3_file* f) {
    Archivo* a = De(f);
    return MetodosReales(a)->xDeviceCharacteristics(a->real);
}

int MapaCompartido(sqlite3_file* f, int region, int tamano, int extender, void volatile** p) {
    Archivo* a = De(f);
    if (MetodosReales(a)->iVersion < 2 || !MetodosReales(a)->xShmMap) return SQLITE_IOERR;
    return MetodosReales(a)->xShmMap(a->real, region, tamano, extender, p);
}

int BloqueoCompartido(sqlite3_file* f, int desde, int cuantos, int banderas) {
    Archivo* a = De(f);
    if (MetodosReales(a)->iVersion < 2 || !MetodosReales(a)->xShmLock) return SQLITE_IOERR;
    return MetodosReales(a)->xShmLock(a->real, desde, cuantos, banderas);
}

void BarreraCompartida(sqlite3_file* f) {
    Archivo* a = De(f);
    if (MetodosReales(a)->iVersion >= 2 && MetodosReales(a)->xShmBarrier)
        MetodosReales(a)->xShmBarrier(a->real);
}

int SoltarCompartido(sqlite3_file* f, int borrar) {
    Archivo* a = De(f);
    if (MetodosReales(a)->iVersion < 2 || !MetodosReales(a)->xShmUnmap) return SQLITE_OK;
    return MetodosReales(a)->xShmUnmap(a->real, borrar);
}

int Traer(sqlite3_file* f, sqlite3_int64 desde, int cuanto, void** p) {
    Archivo* a = De(f);
    if (MetodosReales(a)->iVersion < 3 || !MetodosReales(a)->xFetch) {
        *p = nullptr;
        return SQLITE_OK;
    }
    return MetodosReales(a)->xFetch(a->real, desde, cuanto, p);
}

int Devolver(sqlite3_file* f, sqlite3_int64 desde, void* p) {
    Archivo* a = De(f);
    if (MetodosReales(a)->iVersion < 3 || !MetodosReales(a)->xUnfetch) return SQLITE_OK;
    return MetodosReales(a)->xUnfetch(a->real, desde, p);
}

const sqlite3_io_methods kMetodos = {
    3,
    Cerrar,
    Leer,
    Escribir,
    Truncar,
    Sincronizar,
    Largo,
    Bloquear,
    Desbloquear,
    ReservaTomada,
    ControlArchivo,
    TamanoSector,
    Caracteristicas,
    MapaCompartido,
    BloqueoCompartido,
    BarreraCompartida,
    SoltarCompartido,
    Traer,
    Devolver,
};

// ---- The layer's methods: opening wraps databases and journals; the rest is the system's.

int Abrir(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int banderas, int* salida) {
    const bool base = (banderas & SQLITE_OPEN_MAIN_DB) != 0;
    const bool diario = (banderas & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    if (!nombre || (!base && !diario)) return gReal->xOpen(gReal, nombre, f, banderas, salida);
    Archivo* a = new (f) Archivo;
    a->base.pMethods = nullptr;
    a->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + LugarArchivo());
    a->real->pMethods = nullptr;
    a->diario = diario;
    try {
        a->nombreDiario = diario ? std::string(nombre) : std::string(nombre) + "-journal";
    } catch (const std::bad_alloc&) {
        a->~Archivo();
        f->pMethods = nullptr;
        return SQLITE_NOMEM;
    }
    const int rc = gReal->xOpen(gReal, nombre, a->real, banderas, salida);
    if (rc != SQLITE_OK) {
        if (a->real->pMethods) a->real->pMethods->xClose(a->real);
        a->~Archivo();
        f->pMethods = nullptr;
        return rc;
    }
    // A journal left from before (a persisted one) holds content to its end.
    if (diario && a->real->pMethods->xFileSize(a->real, &a->fin) != SQLITE_OK)
        a->fin = std::numeric_limits<sqlite3_int64>::max();
    a->base.pMethods = &kMetodos;
    return SQLITE_OK;
}

int Borrar(sqlite3_vfs*, const char* nombre, int sincronizarCarpeta) {
    return gReal->xDelete(gReal, nombre, sincronizarCarpeta);
}
int Acceso(sqlite3_vfs*, const char* nombre, int banderas, int* r) {
    return gReal->xAccess(gReal, nombre, banderas, r);
}
int RutaCompleta(sqlite3_vfs*, const char* nombre, int n, char* salida) {
    return gReal->xFullPathname(gReal, nombre, n, salida);
}
void* AbrirBiblioteca(sqlite3_vfs*, const char* nombre) {
    return gReal->xDlOpen(gReal, nombre);
}
void ErrorBiblioteca(sqlite3_vfs*, int n, char* salida) {
    gReal->xDlError(gReal, n, salida);
}
void (*SimboloBiblioteca(sqlite3_vfs*, void* b, const char* s))(void) {
    return gReal->xDlSym(gReal, b, s);
}
void CerrarBiblioteca(sqlite3_vfs*, void* b) {
    gReal->xDlClose(gReal, b);
}
int Azar(sqlite3_vfs*, int n, char* salida) {
    return gReal->xRandomness(gReal, n, salida);
}
int Dormir(sqlite3_vfs*, int micro) {
    return gReal->xSleep(gReal, micro);
}
int Hora(sqlite3_vfs*, double* r) {
    return gReal->xCurrentTime(gReal, r);
}
int UltimoError(sqlite3_vfs*, int n, char* salida) {
    return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, salida) : 0;
}
int Hora64(sqlite3_vfs*, sqlite3_int64* r) {
    if (gReal->iVersion >= 2 && gReal->xCurrentTimeInt64) return gReal->xCurrentTimeInt64(gReal, r);
    double d = 0;
    const int rc = gReal->xCurrentTime(gReal, &d);
    *r = static_cast<sqlite3_int64>(d * 86400000.0);
    return rc;
}

sqlite3_vfs gVfs{};

}  // namespace

const char* VfsAgrupado() {
    static std::once_flag una;
    std::call_once(una, [] {
        sqlite3_initialize();
        gReal = sqlite3_vfs_find(nullptr);
        // Set aside once: keeping a run's memory never allocates.
        gMemoriaLibre.reserve(kRunsGuardados);
        gVfs.iVersion = 2;
        gVfs.szOsFile = static_cast<int>(LugarArchivo()) + gReal->szOsFile;
        gVfs.mxPathname = gReal->mxPathname;
        gVfs.zName = kNombre;
        gVfs.xOpen = Abrir;
        gVfs.xDelete = Borrar;
        gVfs.xAccess = Acceso;
        gVfs.xFullPathname = RutaCompleta;
        gVfs.xDlOpen = AbrirBiblioteca;
        gVfs.xDlError = ErrorBiblioteca;
        gVfs.xDlSym = SimboloBiblioteca;
        gVfs.xDlClose = CerrarBiblioteca;
        gVfs.xRandomness = Azar;
        gVfs.xSleep = Dormir;
        gVfs.xCurrentTime = Hora;
        gVfs.xGetLastError = UltimoError;
        gVfs.xCurrentTimeInt64 = Hora64;
        sqlite3_vfs_register(&gVfs, 0);
    });
    return kNombre;
}

CuentasVfsAgrupado CuentasVfs() {
    CuentasVfsAgrupado c;
    c.escriturasPedidas = gPedidas.load(std::memory_order_relaxed);
    c.escriturasHechas = gHechas.load(std::memory_order_relaxed);
    return c;
}
