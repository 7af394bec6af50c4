#include "vfs_agrupado.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

std::atomic<unsigned long long> gPedidas{0};
std::atomic<unsigned long long> gHechas{0};

// A database file or a rollback journal opened through the layer; any other file (temporary
// databases, statement journals, super-journals) is the lower layer's own object.
//
// A database and the journal its connection opens are paired while both are open. Both are
// only ever used by that connection, under its mutex: the pair and the journal's run need no
// lock of their own.
struct Archivo {
    sqlite3_file base;
    sqlite3_file* real = nullptr;
    bool diario = false;
    // A database's journal, or a journal's database. A journal without its database (one the
    // layer could not pair) writes straight to the file.
    Archivo* pareja = nullptr;
    // A journal's gathered run of bytes, from offset `inicio`.
    std::vector<char> reunido;
    sqlite3_int64 inicio = 0;
    // Where a journal's content ends, in the file or in the run: only writes from there on
    // are gathered.
    sqlite3_int64 fin = 0;
};

// The memory of closed journals' runs, for the next ones: a save opens and closes its journal,
// and a run's memory taken afresh each time would be set up page by page by the system. Its
// lock is held only to take or leave one, never across a write. Never destroyed: a connection
// closed by a destructor at the process's exit still closes its files through it.
constexpr size_t kRunsGuardados = 4;
constexpr size_t kReservaInicial = size_t{256} << 10;
std::mutex& gCerrojoMemoria = *new std::mutex;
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

sqlite3_vfs* Inferior(sqlite3_vfs* capa) {
    return static_cast<sqlite3_vfs*>(capa->pAppData);
}

// Writes a journal's run out. The run is kept when the write fails, so a later sync or close
// still reports the failure.
int Volcar(Archivo* a) {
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
    return SQLITE_OK;
}

// Before a database file is written, truncated, synced, given a file control, unlocked or
// closed, or its lock rises to PENDING, the gathered bytes of the journal its connection opened
// are in the journal file (a connection with synchronous = OFF never syncs its journal; the
// order of the two files is what keeps it safe from a crash of the process).
int VolcarDiarioDe(Archivo* base) {
    return base->pareja ? Volcar(base->pareja) : SQLITE_OK;
}

// What must be in the files before a call reaches this one below: a journal's own run, or the
// journal of a database's connection.
int VolcarAntes(Archivo* a) {
    return a->diario ? Volcar(a) : VolcarDiarioDe(a);
}

// Run memory for a journal's first gathered bytes: a kept one, or a new one.
void TomarMemoria(Archivo* a) {
    {
        std::lock_guard<std::mutex> g(gCerrojoMemoria);
        if (!gMemoriaLibre.empty()) {
            a->reunido = std::move(gMemoriaLibre.back());
            gMemoriaLibre.pop_back();
            return;
        }
    }
    a->reunido.reserve(kReservaInicial);
}

void DejarMemoria(Archivo* a) {
    if (a->reunido.capacity() == 0 || a->reunido.capacity() > kMaximoReunido) return;
    a->reunido.clear();
    std::lock_guard<std::mutex> g(gCerrojoMemoria);
    if (gMemoriaLibre.size() < kRunsGuardados) gMemoriaLibre.push_back(std::move(a->reunido));
}

// ---- The file's methods

int Cerrar(sqlite3_file* f) {
    Archivo* a = De(f);
    int rc = VolcarAntes(a);
    if (a->pareja) a->pareja->pareja = nullptr;
    // A run that could not be written is dropped with the file.
    if (a->diario) DejarMemoria(a);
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
    // Only what is added at the end is gathered. A rewrite of what the journal already holds
    // is its header: the record count before the second sync, or the zeroing that commits a
    // persisted journal (or any journal of a file held exclusively), which without a sync must
    // reach the file before the commit returns. It goes straight to the file, as before.
    const bool anexo = desde >= a->fin;
    const bool seguido = anexo && !a->reunido.empty() &&
                         desde == a->inicio + static_cast<sqlite3_int64>(a->reunido.size()) &&
                         a->reunido.size() + static_cast<size_t>(cuanto) <= kMaximoReunido;
    if (!seguido) {
        if (const int rc = Volcar(a); rc != SQLITE_OK) return rc;
        if (!anexo || !a->pareja || static_cast<size_t>(cuanto) > kMaximoPorEscritura) {
            gHechas.fetch_add(1, std::memory_order_relaxed);
            const int rc = MetodosReales(a)->xWrite(a->real, datos, cuanto, desde);
            if (rc == SQLITE_OK) a->fin = std::max(a->fin, desde + cuanto);
            return rc;
        }
        a->inicio = desde;
    }
    try {
        if (a->reunido.capacity() == 0) TomarMemoria(a);
        const char* c = static_cast<const char*>(datos);
        a->reunido.insert(a->reunido.end(), c, c + cuanto);
    } catch (const std::bad_alloc&) {
        // No memory to gather: what was gathered goes out, and this write goes straight on.
        if (const int rc = Volcar(a); rc != SQLITE_OK) return rc;
        gHechas.fetch_add(1, std::memory_order_relaxed);
        const int rc = MetodosReales(a)->xWrite(a->real, datos, cuanto, desde);
        if (rc == SQLITE_OK) a->fin = std::max(a->fin, desde + cuanto);
        return rc;
    }
    a->fin = desde + cuanto;
    return SQLITE_OK;
}

int Truncar(sqlite3_file* f, sqlite3_int64 largo) {
    Archivo* a = De(f);
    if (const int rc = VolcarAntes(a); rc != SQLITE_OK) return rc;
    const int rcTruncar = MetodosReales(a)->xTruncate(a->real, largo);
    if (a->diario && rcTruncar == SQLITE_OK) a->fin = std::min(a->fin, largo);
    return rcTruncar;
}

int Sincronizar(sqlite3_file* f, int banderas) {
    Archivo* a = De(f);
    if (const int rc = VolcarAntes(a); rc != SQLITE_OK) return rc;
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
    // From PENDING on, no other connection or workstation starts a read: the gathered journal
    // goes out before, while they still read, as plain SQLite writes its journal under
    // RESERVED. When that write fails the lock stays as it was and SQLite gets the write's
    // error: what it wanted the lock for (its commit, or writing part of a large change early)
    // fails before the database is touched.
    if (!a->diario && nivel >= SQLITE_LOCK_PENDING)
        if (const int rc = VolcarDiarioDe(a); rc != SQLITE_OK) return rc;
    return MetodosReales(a)->xLock(a->real, nivel);
}

int Desbloquear(sqlite3_file* f, int nivel) {
    Archivo* a = De(f);
    // Ending a transaction (a journal zeroed or truncated as its commit) is not left in memory
    // once the file is free for other workstations. The lock is let go even when that write
    // fails (SQLite takes the file as unlocked either way); the failure is reported after it.
    const int rc = a->diario ? SQLITE_OK : VolcarDiarioDe(a);
    const int rcSoltar = MetodosReales(a)->xUnlock(a->real, nivel);
    return rc != SQLITE_OK ? rc : rcSoltar;
}

int ReservaTomada(sqlite3_file* f, int* tomada) {
    Archivo* a = De(f);
    return MetodosReales(a)->xCheckReservedLock(a->real, tomada);
}

int ControlArchivo(sqlite3_file* f, int op, void* arg) {
    Archivo* a = De(f);
    // What a file control does below is the lower layer's own (SIZE_HINT grows a database by
    // its chunk size): the journal is in its file first. With nothing gathered it costs nothing.
    if (const int rc = VolcarAntes(a); rc != SQLITE_OK) return rc;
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

// ---- The layer's methods: opening wraps databases and journals; the rest is the lower layer's.

int Abrir(sqlite3_vfs* capa, sqlite3_filename nombre, sqlite3_file* f, int banderas, int* salida) {
    sqlite3_vfs* inferior = Inferior(capa);
    const bool base = (banderas & SQLITE_OPEN_MAIN_DB) != 0;
    const bool diario = (banderas & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    if (!nombre || (!base && !diario))
        return inferior->xOpen(inferior, nombre, f, banderas, salida);
    Archivo* a = new (f) Archivo;
    a->base.pMethods = nullptr;
    a->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + LugarArchivo());
    a->real->pMethods = nullptr;
    a->diario = diario;
    const int rc = inferior->xOpen(inferior, nombre, a->real, banderas, salida);
    if (rc != SQLITE_OK) {
        if (a->real->pMethods) a->real->pMethods->xClose(a->real);
        a->~Archivo();
        f->pMethods = nullptr;
        return rc;
    }
    if (diario) {
        // A journal left from before (a persisted one) holds content to its end.
        if (a->real->pMethods->xFileSize(a->real, &a->fin) != SQLITE_OK)
            a->fin = std::numeric_limits<sqlite3_int64>::max();
        // The database of the connection opening the journal (SQLite names a journal by its
        // pager's own copy of the name, which leads back to the pager's database file).
        sqlite3_file* deBase = sqlite3_database_file_object(nombre);
        if (deBase && deBase->pMethods == &kMetodos && !De(deBase)->diario) {
            a->pareja = De(deBase);
            a->pareja->pareja = a;
        }
    }
    a->base.pMethods = &kMetodos;
    return SQLITE_OK;
}

int Borrar(sqlite3_vfs* capa, const char* nombre, int sincronizarCarpeta) {
    return Inferior(capa)->xDelete(Inferior(capa), nombre, sincronizarCarpeta);
}
int Acceso(sqlite3_vfs* capa, const char* nombre, int banderas, int* r) {
    return Inferior(capa)->xAccess(Inferior(capa), nombre, banderas, r);
}
int RutaCompleta(sqlite3_vfs* capa, const char* nombre, int n, char* salida) {
    return Inferior(capa)->xFullPathname(Inferior(capa), nombre, n, salida);
}
void* AbrirBiblioteca(sqlite3_vfs* capa, const char* nombre) {
    return Inferior(capa)->xDlOpen(Inferior(capa), nombre);
}
void ErrorBiblioteca(sqlite3_vfs* capa, int n, char* salida) {
    Inferior(capa)->xDlError(Inferior(capa), n, salida);
}
void (*SimboloBiblioteca(sqlite3_vfs* capa, void* b, const char* s))(void) {
    return Inferior(capa)->xDlSym(Inferior(capa), b, s);
}
void CerrarBiblioteca(sqlite3_vfs* capa, void* b) {
    Inferior(capa)->xDlClose(Inferior(capa), b);
}
int Azar(sqlite3_vfs* capa, int n, char* salida) {
    return Inferior(capa)->xRandomness(Inferior(capa), n, salida);
}
int Dormir(sqlite3_vfs* capa, int micro) {
    return Inferior(capa)->xSleep(Inferior(capa), micro);
}
int Hora(sqlite3_vfs* capa, double* r) {
    return Inferior(capa)->xCurrentTime(Inferior(capa), r);
}
int UltimoError(sqlite3_vfs* capa, int n, char* salida) {
    sqlite3_vfs* i = Inferior(capa);
    return i->xGetLastError ? i->xGetLastError(i, n, salida) : 0;
}
int Hora64(sqlite3_vfs* capa, sqlite3_int64* r) {
    sqlite3_vfs* i = Inferior(capa);
    if (i->iVersion >= 2 && i->xCurrentTimeInt64) return i->xCurrentTimeInt64(i, r);
    double d = 0;
    const int rc = i->xCurrentTime(i, &d);
    *r = static_cast<sqlite3_int64>(d * 86400000.0);
    return rc;
}

// One registered layer over one layer below. Registered layers are never taken back: SQLite
// keeps a pointer to each.
struct Capa {
    sqlite3_vfs vfs{};
    std::string nombre;
};
std::mutex& gCerrojoCapas = *new std::mutex;
std::vector<Capa*>& gCapas = *new std::vector<Capa*>;

const char* Registrar(sqlite3_vfs* inferior, std::string nombre) {
    std::lock_guard<std::mutex> g(gCerrojoCapas);
    for (const Capa* c : gCapas)
        if (c->vfs.pAppData == inferior) return c->nombre.c_str();
    auto* c = new Capa;
    c->nombre = std::move(nombre);
    sqlite3_vfs& v = c->vfs;
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(LugarArchivo()) + inferior->szOsFile;
    v.mxPathname = inferior->mxPathname;
    v.zName = c->nombre.c_str();
    v.pAppData = inferior;
    v.xOpen = Abrir;
    v.xDelete = Borrar;
    v.xAccess = Acceso;
    v.xFullPathname = RutaCompleta;
    v.xDlOpen = AbrirBiblioteca;
    v.xDlError = ErrorBiblioteca;
    v.xDlSym = SimboloBiblioteca;
    v.xDlClose = CerrarBiblioteca;
    v.xRandomness = Azar;
    v.xSleep = Dormir;
    v.xCurrentTime = Hora;
    v.xGetLastError = UltimoError;
    v.xCurrentTimeInt64 = Hora64;
    gCapas.push_back(c);
    sqlite3_vfs_register(&v, 0);
    return c->nombre.c_str();
}

// Set aside before the first journal: keeping a run's memory never allocates.
void ReservarMemoria() {
    std::lock_guard<std::mutex> g(gCerrojoMemoria);
    gMemoriaLibre.reserve(kRunsGuardados);
}

}  // namespace

const char* VfsAgrupado() {
    static const char* const nombre = []() -> const char* {
        const char* sin = std::getenv("TALLYRA_SIN_CAPA_DIARIO");
        if (sin && *sin && std::string(sin) != "0") return nullptr;
        sqlite3_initialize();
        ReservarMemoria();
        return Registrar(sqlite3_vfs_find(nullptr), kNombre);
    }();
    return nombre;
}

const char* VfsAgrupadoSobre(sqlite3_vfs* inferior) {
    sqlite3_initialize();
    ReservarMemoria();
    return Registrar(inferior, std::string(kNombre) + '-' + inferior->zName);
}

CuentasVfsAgrupado CuentasVfs() {
    CuentasVfsAgrupado c;
    c.escriturasPedidas = gPedidas.load(std::memory_order_relaxed);
    c.escriturasHechas = gHechas.load(std::memory_order_relaxed);
    return c;
}
