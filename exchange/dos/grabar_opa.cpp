/*
 * Adds to six DOS dBASE files the entries, accounts, suppliers and customers of the year's
 * database whose numbers those files lack. GrabarEnOPA runs a fresh Corrida for each attempt:
 * Abrir checks and copies the files and collects the numbers they hold, Grabar appends to the
 * copies, and Cerrar counts, syncs and renames them over the originals. Rows go from queries into
 * plain structs and then into RegistroDbase records, which are fully formatted before being
 * appended. The sets of known numbers, shared by reading and writing, let a repeated run skip what
 * is already there. Until the first rename, a cancel or an error just drops the copies.
 */
#include "grabar_opa.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archivos.h"
#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "escritor_dbase.h"
#include "hilo_corrida.h"
#include "marco_lectura.h"
#include "reintento.h"
#include "temporales.h"

namespace {

// Avance is called for each block copied, record scanned and row written, so this limit keeps the
// view from being polled at that rate.
constexpr qint64 kIntervaloSondeoMs = 50;
// The copies being written, in a folder of their own beside the DOS files.
const QString kTemporalArchivosDos = QStringLiteral("tallyra-dos");
// One mebibyte per read. A cancel is noticed between blocks, so a larger block makes copying
// slower to stop.
constexpr qint64 kBloqueCopia = 1 << 20;
// The six files; their copies take their place in this order: lines and parties before the
// headers that name them, the chart and the parties before the entries.
const std::array<QString, 6> kArchivosDos = {
    QStringLiteral("SDPLAN.DBF"),   QStringLiteral("SDPROVEE.DBF"), QStringLiteral("SDDEUDOR.DBF"),
    QStringLiteral("SDASIENT.DBF"), QStringLiteral("SDASISUJ.DBF"), QStringLiteral("SDMOVIM.DBF")};
// Every so often the files count what was written (each count waits for the disk).
constexpr qint64 kIntervaloConfirmarMs = 2000;
// Bounds the memory one pass holds and the reading that has to be repeated when a pass is retried.
constexpr int kAsientosPorTramo = 2000;

// A value that does not fit its DOS field: the run stops.
struct Detencion {
    // Complete sentence for the user; GrabarEnOPA hands it on in the result's motivo.
    QString motivo;
};
// The user cancelled (the window's "Cancelar" or a retry prompt of the year).
struct Cancelacion {};

// Optional values of the year (a Null column is a blank DOS field).
std::optional<long long> EnteroO(const Consulta& c, int i) {
    // Null is kept apart from zero: a stored 0 is written as a digit, a Null leaves the DOS field
    // blank.
    if (c.EsNulo(i)) return std::nullopt;
    return c.Entero(i);
}
std::optional<double> RealO(const Consulta& c, int i) {
    if (c.EsNulo(i)) return std::nullopt;
    return c.Real(i);
}

// These three helpers turn an absent value into a blank field and otherwise leave the range check
// to the record's setter, which throws ErrorValorDbase when the value does not fit.
void Entero(RegistroDbase& r, int campo, const std::optional<long long>& v) {
    if (v)
        r.Entero(campo, *v);
    else
        r.Blanco(campo);
}
void Real(RegistroDbase& r, int campo, const std::optional<double>& v) {
    if (v)
        r.Real(campo, *v);
    else
        r.Blanco(campo);
}
// A plain Importe also converts to the optional parameter, which is how the computed balance is
// passed.
void Monto(RegistroDbase& r, int campo, const std::optional<Importe>& v) {
    if (v)
        r.Monto(campo, *v);
    else
        r.Blanco(campo);
}

// What the year holds of one entry.
struct Cabecera {
    // One row of AsiCabeza. The dates are plain QDate because an invalid one is already written as
    // blank, while numbers need an optional to say the same.
    long long asiento = 0;
    QDate fecha, vencimiento, fechaComprobante;
    QString tipo, detalle, jurisdiccionComercial, jurisdiccion, producto, cuenta, letra;
    std::optional<long long> numero, puntoVenta;
    std::optional<Importe> monto;
    // Not optional: the balance is computed from it, so a Null payment is read as zero.
    Importe pagado;
};
// One row of AsiReng. It carries no line number; GrabarAsiento numbers the lines by their order in
// the vector.
struct Renglon {
    long long asiento = 0;
    QDate fecha, vencimiento;
    QString cuenta, descripcion, iva, ingresosBrutos;
    std::optional<double> unidad, precio;
    std::optional<Importe> debe, haber;
};
struct Ocasional {
    long long asiento = 0;
    QString cuit, nombre;
};

// Rows of a DOS file by entry number: (entry, record), sorted.
using RegistrosPorAsiento = std::vector<std::pair<long long, int>>;

// The fields each mapping names, found when the files are opened (a missing one refuses the
// file there).
struct CamposMovim {
    // The indexes belong to the table given here, so they must be looked up in the same copy that
    // the records are made for.
    explicit CamposMovim(const TablaDbase& t)
        : fecha(t.Campo(QStringLiteral("MOFECHA"))),
          monas(t.Campo(QStringLiteral("MONAS"))),
          tipo(t.Campo(QStringLiteral("MOTICOM"))),
          detalle(t.Campo(QStringLiteral("MODET"))),
          numero(t.Campo(QStringLiteral("MONCOMP"))),
          vencimiento(t.Campo(QStringLiteral("MOFVENC"))),
          jurisdiccionComercial(t.Campo(QStringLiteral("MOJCOM"))),
          jurisdiccion(t.Campo(QStringLiteral("MOJPRO"))),
          producto(t.Campo(QStringLiteral("MOPROD"))),
          cuenta(t.Campo(QStringLiteral("F_CUENTA"))),
          monto(t.Campo(QStringLiteral("F_MONTO"))),
          saldo(t.Campo(QStringLiteral("F_SALDO"))),
          letra(t.Campo(QStringLiteral("F_LETRA"))),
          puntoVenta(t.Campo(QStringLiteral("F_NUMCOMP"))),
          fechaComprobante(t.Campo(QStringLiteral("MOFIMP"))) {}
    // Same order as the initializers above, since members are initialized in the order they are
    // declared.
    int fecha, monas, tipo, detalle, numero, vencimiento, jurisdiccionComercial, jurisdiccion,
        producto, cuenta, monto, saldo, letra, puntoVenta, fechaComprobante;
};
struct CamposAsient {
    explicit CamposAsient(const TablaDbase& t)
        : fecha(t.Campo(QStringLiteral("MOFECHA"))),
          monas(t.Campo(QStringLiteral("MONAS"))),
          orden(t.Campo(QStringLiteral("ASRENG"))),
          cuenta(t.Campo(QStringLiteral("ASCUENTA"))),
          descripcion(t.Campo(QStringLiteral("ASDESCR"))),
          unidad(t.Campo(QStringLiteral("ASUNIDAD"))),
          precio(t.Campo(QStringLiteral("ASPU"))),
          debe(t.Campo(QStringLiteral("ASDEBE"))),
          haber(t.Campo(QStringLiteral("ASHABER"))),
          iva(t.Campo(QStringLiteral("ASIVA"))),
          ingresosBrutos(t.Campo(QStringLiteral("ASINGBRU"))),
          vencimiento(t.Campo(QStringLiteral("ASFV"))) {}
    int fecha, monas, orden, cuenta, descripcion, unidad, precio, debe, haber, iva, ingresosBrutos,
        vencimiento;
};
struct CamposAsisuj {
    explicit CamposAsisuj(const TablaDbase& t)
        : monas(t.Campo(QStringLiteral("F_MONAS"))),
          nombre(t.Campo(QStringLiteral("F_NOMBRE"))),
          cuit(t.Campo(QStringLiteral("F_CUIT"))),
          documento(t.Campo(QStringLiteral("F_TDOC"))) {}
    int monas, nombre, cuit, documento;
};
struct CamposPlan {
    explicit CamposPlan(const TablaDbase& t)
        : numero(t.Campo(QStringLiteral("PLNROCTA"))),
          nombre(t.Campo(QStringLiteral("PLNOMBRE"))),
          sumariza(t.Campo(QStringLiteral("PLSUMAR"))),
          tipo(t.Campo(QStringLiteral("PLTIPO"))),
          unidad(t.Campo(QStringLiteral("PLUFISICA"))),
          ajuste(t.Campo(QStringLiteral("PLTIPOAJ"))),
          imputable(t.Campo(QStringLiteral("PLIMPUTAB"))) {}
    int numero, nombre, sumariza, tipo, unidad, ajuste, imputable;
};
// Customers and suppliers share one layout.
struct CamposParte {
    explicit CamposParte(const TablaDbase& t)
        : numero(t.Campo(QStringLiteral("F_CUENTA"))),
          contacto(t.Campo(QStringLiteral("F_CONT"))),
          domicilio(t.Campo(QStringLiteral("F_DOM"))),
          localidad(t.Campo(QStringLiteral("F_LOC"))),
          provincia(t.Campo(QStringLiteral("F_PCIA"))),
          cuit(t.Campo(QStringLiteral("F_CUIT"))),
          iva(t.Campo(QStringLiteral("F_IVA"))),
          telefonos(t.Campo(QStringLiteral("F_TEL"))),
          fax(t.Campo(QStringLiteral("F_FAX"))),
          documento(t.Campo(QStringLiteral("F_TDOC"))) {}
    int numero, contacto, domicilio, localidad, provincia, cuit, iva, telefonos, fax, documento;
};

// One attempt at the whole run, used once: Abrir, Grabar, Cerrar, or Abandonar from any point
// where one of these threw. It keeps references to the view, the database and the result, which
// must outlive it.
class Corrida {
  public:
    // The result is held by reference, so counts confirmed before a stop are visible to the caller
    // without being returned.
    Corrida(VistaLectura& vista, BaseDatos& db, const QString& carpeta, ResultadoGrabarOpa& total)
        : vista_(vista), db_(db), carpeta_(carpeta), total_(total) {}

    // Checks the six files where they are, copies them beside them (the run writes the copies)
    // and reads what they hold. Throws ErrorDbase, Cancelacion.
    void Abrir();
    // Entries, accounts, suppliers, customers. Throws Detencion, Cancelacion, ErrorDbase.
    void Grabar();
    // Counts what was written, closes the copies and puts those written in place of their
    // files. Throws ErrorDbase.
    void Cerrar();
    // Closes and drops the copies: the DOS files stay as they were.
    void Abandonar();

  private:
    // The caption (built only when shown) and a poll of the view, at most every 50 ms and at
    // the last step of a pass (`ultimo`); throws Cancelacion.
    void Avance(const std::function<QString()>& titulo, bool ultimo = false);
    // Counts what was written when the time has come (or `ya`); the pending counters join the
    // totals once their records are counted by the files.
    void Confirmar(bool ya);
    // The copy of one file, opened to be appended to.
    std::unique_ptr<EscritorDbase> Copiar(const QString& nombre);
    void CopiarArchivo(const QString& origen, const QString& copia);
    template <class F>
    void LeerDelAnio(F&& paso) {
        // A reading step can run more than once, so it must clear its output before filling it. A
        // false answer from the retry means the user gave up, and it is turned into the same
        // exception as a cancel from the window.
        if (!ConReintento(paso)) throw Cancelacion{};
    }

    void GrabarAsientos();
    // Takes the lines of this entry alone, in the order they are to be numbered; `ocasional` is
    // null when the entry has no such party.
    void GrabarAsiento(const Cabecera& c, const std::vector<Renglon>& renglones,
                       const Ocasional* ocasional);
    void GrabarCuentas();
    // `pendientes` refers to one of the counters below, which Confirmar adds to the total and sets
    // back to zero while the loop is still running.
    void GrabarPartes(const QString& tabla, EscritorDbase& archivo, const CamposParte& campos,
                      std::unordered_set<QString>& presentes, const QString& titulo,
                      const QString& cual, long long& pendientes);

    VistaLectura& vista_;
    BaseDatos& db_;
    QString carpeta_;
    ResultadoGrabarOpa& total_;
    // Not started until the first Avance, which therefore polls at once.
    QElapsedTimer sondeo_;
    QElapsedTimer confirmado_;

    // Declared before the writers, so on destruction they are closed before the folder object
    // goes.
    CarpetaTemporal copias_;
    // Each copy's file in the DOS folder, and the copies something was written into.
    std::unordered_map<const EscritorDbase*, QString> originales_;
    // Keyed by the writer's address, so a writer must not be replaced while the run lasts. A copy
    // missing from this set is not renamed, and its original file is left untouched.
    std::unordered_set<const EscritorDbase*> escritos_;
    std::unique_ptr<EscritorDbase> movim_, asient_, asisuj_, plan_, proveedores_, deudores_;
    // Optional because the fields can be looked up only once the copies are open.
    std::optional<CamposMovim> cMovim_;
    std::optional<CamposAsient> cAsient_;
    std::optional<CamposAsisuj> cAsisuj_;
    std::optional<CamposPlan> cPlan_;
    std::optional<CamposParte> cProveedores_, cDeudores_;
    // Entries that have a header in SDMOVIM, those written by this run included. Having a header
    // is what makes an entry count as done; lines without one do not.
    std::unordered_set<long long> enMovim_;
    // Records whose entry had no header when the files were opened, sorted so that GrabarAsiento
    // can find those of one entry by binary search.
    RegistrosPorAsiento renglonesSueltos_, ocasionalesSueltos_;
    // Holds ClaveTexto of each number, not the raw text, so a lookup must go through the same
    // function.
    std::unordered_set<QString> enPlan_, enProveedores_, enDeudores_;

    // Written and not yet counted by the files.
    long long asientos_ = 0, ocasionales_ = 0, cuentas_ = 0, proveedoresPend_ = 0,
              deudoresPend_ = 0;
};

void Corrida::Avance(const std::function<QString()>& titulo, bool ultimo) {
    // Skipping a poll only delays a cancel: the next call after the interval sees it. `ultimo`
    // goes past the limit so that the last number of a pass reaches the caption.
    if (!ultimo && sondeo_.isValid() && sondeo_.elapsed() < kIntervaloSondeoMs) return;
    sondeo_.restart();
    // An empty function leaves the caption as it is, which the copying and scanning loops use to
    // poll without showing anything.
    if (titulo) vista_.FijarTitulo(titulo());
    if (vista_.Sondear()) throw Cancelacion{};
}

// What was written into a file is on the disk before the file takes another's place.
void AlDisco(const QString& ruta, bool carpeta) {
    // Read-only is enough, since fsync works on the file and not on what this descriptor wrote.
    const int fd =
        ::open(QFile::encodeName(ruta).constData(), carpeta ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    // Taken before close, which could overwrite it.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    // A folder that cannot be synced is no reason to stop: its renames are done.
    if (!ok && !carpeta)
        throw ErrorDbase(
            QStringLiteral("No se pudo grabar el archivo %1: %2")
                .arg(QDir::toNativeSeparators(ruta), QString::fromLocal8Bit(std::strerror(error))));
}

// Leaves the full contents handed to the system but not yet forced to the disk; Cerrar does that
// after the records are added. A cancel halfway leaves a partial copy, which Abandonar removes
// with its folder.
void Corrida::CopiarArchivo(const QString& origen, const QString& copia) {
    QFile de(origen);
    QFile a(copia);
    // The message names the source even when the copy failed, because the copy's path means
    // nothing to the user; the reason comes from whichever file failed.
    const auto fallo = [&](const QFile& f) {
        return ErrorDbase(QStringLiteral("No se pudo copiar el archivo %1: %2")
                              .arg(QDir::toNativeSeparators(origen), f.errorString()));
    };
    if (!de.open(QIODevice::ReadOnly)) throw fallo(de);
    if (!a.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw fallo(a);
    for (;;) {
        const QByteArray bloque = de.read(kBloqueCopia);
        // An empty block means either the end or a read error; the check after the loop tells them
        // apart, so a truncated copy is not taken for a whole one.
        if (bloque.isEmpty()) break;
        // A short write counts as a failure too.
        if (a.write(bloque) != bloque.size()) throw fallo(a);
        Avance({});
    }
    if (de.error() != QFileDevice::NoError) throw fallo(de);
    // The copy will replace the original, so it must carry the same permissions.
    a.setPermissions(de.permissions());
    // Flushed here so that an error in the last buffered bytes is reported; the destructor would
    // close the file without telling.
    if (!a.flush()) throw fallo(a);
}

// The name is looked up without regard to case and the copy keeps the spelling found on the disk,
// so sdplan.dbf stays sdplan.dbf after the rename.
std::unique_ptr<EscritorDbase> Corrida::Copiar(const QString& nombre) {
    const QString origen = BuscarArchivo(carpeta_, nombre);
    const QString real = QFileInfo(origen).fileName();
    CopiarArchivo(origen, copias_.Archivo(real));
    auto e = EscritorDbase::Abrir(copias_.Ruta(), real);
    // Cerrar needs the original's path as the target of the rename.
    originales_[e.get()] = origen;
    return e;
}

// The order matters: checks before copies, copies before field lookups, and the scan of SDMOVIM
// before the search for loose records, which relies on its result. When it throws, some writers
// may still be null.
void Corrida::Abrir() {
    confirmado_.start();
    // Copies a killed run left behind.
    BarrerTemporales(carpeta_, kTemporalArchivosDos);
    // Each file as the write needs it (there, writable, without a production index) before
    // anything is copied; then room for the copies.
    long long bytes = 0;
    for (const QString& nombre : kArchivosDos) {
        // Opened and abandoned just for the checks done on opening; the header is not rewritten.
        EscritorDbase::Abrir(carpeta_, nombre)->Abandonar();
        bytes += QFileInfo(BuscarArchivo(carpeta_, nombre)).size();
    }
    const long long libre = EspacioLibre(carpeta_);
    const long long necesario = EspacioNecesario(bytes);
    // A negative figure for the free space means it could not be found out, and the run goes on
    // without this check.
    if (libre >= 0 && libre < necesario)
        throw ErrorDbase(QStringLiteral("No hay espacio suficiente en la carpeta %1 para copiar "
                                        "los archivos DOS: se necesitan %2 MB y hay %3 MB libres")
                             .arg(QDir::toNativeSeparators(carpeta_), Megabytes(necesario, true),
                                  Megabytes(libre, false)));
    // Placed inside the DOS folder so that the final renames stay on one file system.
    copias_ = CarpetaTemporal(carpeta_, kTemporalArchivosDos);
    if (!copias_.Valida())
        throw ErrorDbase(QStringLiteral("No se pudo crear una carpeta temporal en %1: %2")
                             .arg(QDir::toNativeSeparators(carpeta_), copias_.Error()));
    // The records of the entries that SDMOVIM lacks, wherever they stand.
    auto sueltos = [this](EscritorDbase& archivo, int c, RegistrosPorAsiento& r) {
        // Reads the copy from its first record, so it has to run before anything is appended. With
        // entries 1 and 2 in SDMOVIM and lines for 1, 2 and 3 in SDASIENT, it keeps just the
        // positions of the lines of 3.
        TablaDbase& t = archivo.Tabla();
        while (t.Siguiente()) {
            Avance({});
            const auto monas = t.Entero(c);
            // A record whose entry number gives no value belongs to no entry and is left alone.
            if (monas && !enMovim_.count(*monas)) r.emplace_back(*monas, t.Registro());
        }
        // Orders by entry and then by record, as the lower_bound in GrabarAsiento requires.
        std::sort(r.begin(), r.end());
    };
    auto claves = [this](EscritorDbase& archivo, int c, std::unordered_set<QString>& r) {
        TablaDbase& t = archivo.Tabla();
        while (t.Siguiente()) {
            Avance({});
            // Numbers that give the same key collapse into one; presence is all that is needed
            // here.
            r.insert(ClaveTexto(t.Texto(c)));
        }
    };
    movim_ = Copiar(QStringLiteral("SDMOVIM.DBF"));
    asient_ = Copiar(QStringLiteral("SDASIENT.DBF"));
    asisuj_ = Copiar(QStringLiteral("SDASISUJ.DBF"));
    plan_ = Copiar(QStringLiteral("SDPLAN.DBF"));
    deudores_ = Copiar(QStringLiteral("SDDEUDOR.DBF"));
    proveedores_ = Copiar(QStringLiteral("SDPROVEE.DBF"));
    // A missing field is refused here, before the longer scans begin.
    cMovim_.emplace(movim_->Tabla());
    cAsient_.emplace(asient_->Tabla());
    cAsisuj_.emplace(asisuj_->Tabla());
    cPlan_.emplace(plan_->Tabla());
    cProveedores_.emplace(proveedores_->Tabla());
    cDeudores_.emplace(deudores_->Tabla());

    TablaDbase& m = movim_->Tabla();
    while (m.Siguiente()) {
        Avance({});
        if (const auto n = m.Entero(cMovim_->monas)) enMovim_.insert(*n);
    }
    // enMovim_ must be complete by now; otherwise lines of finished entries would be taken as
    // loose and could be marked deleted.
    sueltos(*asient_, cAsient_->monas, renglonesSueltos_);
    sueltos(*asisuj_, cAsisuj_->monas, ocasionalesSueltos_);
    claves(*plan_, cPlan_->numero, enPlan_);
    claves(*proveedores_, cProveedores_->numero, enProveedores_);
    claves(*deudores_, cDeudores_->numero, enDeudores_);
}

// Needs all six writers open, so Abrir must have finished. If a file throws, its counter is not
// added, and the total does not include records that no header counts.
void Corrida::Confirmar(bool ya) {
    // Called after each entry, account or party, but in practice it acts once the two seconds have
    // passed.
    if (!ya && confirmado_.elapsed() < kIntervaloConfirmarMs) return;
    // Lines and parties are counted before the headers that name them.
    asient_->Confirmar();
    asisuj_->Confirmar();
    movim_->Confirmar();
    // Added after SDMOVIM is counted, because an entry exists for the DOS program's files only
    // once its header does.
    total_.asientos += asientos_;
    total_.ocasionales += ocasionales_;
    asientos_ = ocasionales_ = 0;
    plan_->Confirmar();
    total_.cuentas += cuentas_;
    cuentas_ = 0;
    proveedores_->Confirmar();
    total_.proveedores += proveedoresPend_;
    proveedoresPend_ = 0;
    deudores_->Confirmar();
    total_.deudores += deudoresPend_;
    deudoresPend_ = 0;
    confirmado_.restart();
}

// Works in two passes: first the copies are closed and synced, then they are renamed. A failure in
// the first pass therefore leaves the six originals as they were.
void Corrida::Cerrar() {
    Confirmar(true);
    // In the order of kArchivosDos: an interruption between two renames leaves at worst lines
    // without their header, which the next run writes again.
    std::vector<std::pair<QString, QString>> cambios;  // copy, file
    for (auto* a : {&plan_, &proveedores_, &deudores_, &asient_, &asisuj_, &movim_}) {
        if (!*a) continue;
        // Path, written state and original are taken while the writer is still open.
        const QString copia = (*a)->Tabla().Ruta();
        const bool escrito = escritos_.count(a->get()) > 0;
        const QString original = originales_[a->get()];
        (*a)->Cerrar();
        // A file that gained nothing keeps its original, so its date and contents do not change.
        if (!escrito) continue;
        // Without this, a power failure after the rename could leave the new name pointing at
        // contents that were not yet stored.
        AlDisco(copia, false);
        cambios.emplace_back(copia, original);
    }
    // If a later rename fails, the earlier files are already replaced. A new attempt reads them
    // afresh and skips the accounts and parties they now hold.
    for (const auto& [copia, original] : cambios) {
        QString error;
        if (!RenombrarArchivo(copia, original, &error))
            throw ErrorDbase(QStringLiteral("No se pudo reemplazar el archivo %1: %2")
                                 .arg(QDir::toNativeSeparators(original), error));
    }
    // A rename is a change to the folder, so the folder is synced for it to survive a power
    // failure.
    if (!cambios.empty()) AlDisco(carpeta_, true);
    copias_.Eliminar();
}

void Corrida::Abandonar() {
    // Abrir may have thrown before opening them all, hence the null check.
    for (auto* a : {&asient_, &asisuj_, &movim_, &plan_, &proveedores_, &deudores_})
        if (*a) (*a)->Abandonar();
    copias_.Eliminar();
}

// The four parts are independent once Abrir has filled the sets. A value that does not fit in one
// part stops the parts after it, but what was written before stays in the copies.
void Corrida::Grabar() {
    GrabarAsientos();
    GrabarCuentas();
    GrabarPartes(QStringLiteral("Proveedores"), *proveedores_, *cProveedores_, enProveedores_,
                 QStringLiteral("Proveedor: "), QStringLiteral("el proveedor"), proveedoresPend_);
    GrabarPartes(QStringLiteral("Deudores"), *deudores_, *cDeudores_, enDeudores_,
                 QStringLiteral("Deudor: "), QStringLiteral("el deudor"), deudoresPend_);
}

// Goes through the year in passes keyed by the last entry seen instead of an offset. With 4500
// entries the passes return 2000, 2000 and 500 headers, and a fourth, empty one ends the loop.
void Corrida::GrabarAsientos() {
    long long desde = std::numeric_limits<long long>::min();
    for (;;) {
        std::vector<Cabecera> cabeceras;
        std::vector<Renglon> renglones;
        std::vector<Ocasional> ocasionales;
        LeerDelAnio([&] {
            // A retry runs this step again from the start; without clearing, the rows read before
            // the failure would appear twice.
            cabeceras.clear();
            renglones.clear();
            ocasionales.clear();
            Consulta c = db_.Preparar(
                QStringLiteral("SELECT Asiento, Fecha, TComp, Detalle, NComp, FVenc, JCom, JProd, "
                               "Prod, Cuenta, Monto, Pagado, LComp, BComp, FComp FROM AsiCabeza "
                               "WHERE Asiento > ? ORDER BY Asiento LIMIT ?"),
                {desde, kAsientosPorTramo});
            while (c.Siguiente()) {
                Cabecera k;
                k.asiento = c.Entero(0);
                k.fecha = c.Fecha(1);
                k.tipo = c.Texto(2);
                k.detalle = c.Texto(3);
                k.numero = EnteroO(c, 4);
                k.vencimiento = c.Fecha(5);
                k.jurisdiccionComercial = c.Texto(6);
                k.jurisdiccion = c.Texto(7);
                k.producto = c.Texto(8);
                k.cuenta = c.Texto(9);
                k.monto = ImporteNulable(c, 10);
                k.pagado = ImporteNulable(c, 11).value_or(Importe());
                k.letra = c.Texto(12);
                k.puntoVenta = EnteroO(c, 13);
                k.fechaComprobante = c.Fecha(14);
                cabeceras.push_back(std::move(k));
            }
            if (cabeceras.empty()) return;
            // Both ends are included by BETWEEN, so the lines and parties read cover exactly the
            // range of these headers. The empty case has returned above, since front() needs an
            // element.
            const Parametros tramo{cabeceras.front().asiento, cabeceras.back().asiento};
            // rowid settles the order of lines within an entry, and with it the line numbers
            // written to SDASIENT.
            Consulta r = db_.Preparar(
                QStringLiteral("SELECT Asiento, Fecha, Cuenta, CuenDesc, unidad, PreUni, Debe, "
                               "Haber, IVA, IB, FVenc FROM AsiReng WHERE Asiento BETWEEN ? AND ? "
                               "ORDER BY Asiento, rowid"),
                tramo);
            while (r.Siguiente()) {
                Renglon k;
                k.asiento = r.Entero(0);
                k.fecha = r.Fecha(1);
                k.cuenta = r.Texto(2);
                k.descripcion = r.Texto(3);
                k.unidad = RealO(r, 4);
                k.precio = RealO(r, 5);
                k.debe = ImporteNulable(r, 6);
                k.haber = ImporteNulable(r, 7);
                k.iva = r.Texto(8);
                k.ingresosBrutos = r.Texto(9);
                k.vencimiento = r.Fecha(10);
                renglones.push_back(std::move(k));
            }
            Consulta o = db_.Preparar(
                QStringLiteral("SELECT Asiento, CUIT, NOMBRE FROM Ocasionales WHERE Asiento "
                               "BETWEEN ? AND ? ORDER BY Asiento, rowid"),
                tramo);
            while (o.Siguiente()) ocasionales.push_back({o.Entero(0), o.Texto(1), o.Texto(2)});
        });
        if (cabeceras.empty()) return;
        // Both lists are in entry order: walk them beside the headers.
        size_t r = 0, o = 0;
        for (const Cabecera& c : cabeceras) {
            while (r < renglones.size() && renglones[r].asiento < c.asiento) ++r;
            const size_t primero = r;
            while (r < renglones.size() && renglones[r].asiento == c.asiento) ++r;
            while (o < ocasionales.size() && ocasionales[o].asiento < c.asiento) ++o;
            // If an entry has several parties, the first by rowid is used; the rest are passed
            // over when the next header is reached.
            const Ocasional* ocasional =
                o < ocasionales.size() && ocasionales[o].asiento == c.asiento ? &ocasionales[o]
                                                                              : nullptr;
            // Called before the skip below, so a long stretch of entries already present can still
            // be cancelled.
            Avance([&] { return QStringLiteral("Asiento: %1").arg(c.asiento); });
            // Skipped after the indexes have moved past its lines, so the next header starts at
            // the right place.
            if (enMovim_.count(c.asiento)) continue;
            GrabarAsiento(c,
                          std::vector<Renglon>(renglones.begin() + static_cast<long>(primero),
                                               renglones.begin() + static_cast<long>(r)),
                          ocasional);
            // Called between whole entries, so a count cannot include part of one.
            Confirmar(false);
        }
        // The next pass asks for entries strictly above this one, so the last header is not read
        // twice.
        desde = cabeceras.back().asiento;
    }
}

// Works in two stages: first it formats the lines, party and header in memory, where a value may
// be refused, then it writes them. Only a file error can interrupt the second stage.
void Corrida::GrabarAsiento(const Cabecera& c, const std::vector<Renglon>& renglones,
                            const Ocasional* ocasional) {
    // The whole entry is made first: a value that does not fit leaves nothing of it written.
    std::vector<RegistroDbase> lineas;
    // Optional because a RegistroDbase can be made only by its writer.
    std::optional<RegistroDbase> sujeto;
    std::optional<RegistroDbase> cabecera;
    try {
        const CamposAsient& a = *cAsient_;
        long long numeroRenglon = 0;
        // Lines are numbered from 1 within the entry. The description is cut to 30 characters,
        // while codes such as the account are passed whole, so one that is too wide stops the run
        // instead of being shortened into another code.
        for (const Renglon& r : renglones) {
            RegistroDbase l = asient_->Nuevo();
            l.Fecha(a.fecha, r.fecha)
                .Entero(a.monas, r.asiento)
                .Entero(a.orden, ++numeroRenglon)
                .Texto(a.cuenta, r.cuenta)
                .Texto(a.descripcion, r.descripcion.left(30))
                .Texto(a.iva, r.iva)
                .Texto(a.ingresosBrutos, r.ingresosBrutos)
                .Fecha(a.vencimiento, r.vencimiento);
            Real(l, a.unidad, r.unidad);
            Real(l, a.precio, r.precio);
            Monto(l, a.debe, r.debe);
            Monto(l, a.haber, r.haber);
            lineas.push_back(std::move(l));
        }
        if (ocasional) {
            const CamposAsisuj& s = *cAsisuj_;
            // The name is cut to the field's own width, taken from the file; the CUIT is not cut
            // and is refused if too wide.
            RegistroDbase p = asisuj_->Nuevo();
            p.Entero(s.monas, c.asiento)
                .Texto(s.nombre, ocasional->nombre.left(asisuj_->Ancho(s.nombre)))
                .Texto(s.cuit, ocasional->cuit)
                .Texto(s.documento, QStringLiteral("80"));
            sujeto = std::move(p);
        }
        const CamposMovim& m = *cMovim_;
        RegistroDbase h = movim_->Nuevo();
        // Only the detail is cut; the other texts are codes and must fit as they are.
        h.Fecha(m.fecha, c.fecha)
            .Entero(m.monas, c.asiento)
            .Texto(m.tipo, c.tipo)
            .Texto(m.detalle, c.detalle.left(30))
            .Fecha(m.vencimiento, c.vencimiento)
            .Texto(m.jurisdiccionComercial, c.jurisdiccionComercial)
            .Texto(m.jurisdiccion, c.jurisdiccion)
            .Texto(m.producto, c.producto)
            .Texto(m.cuenta, c.cuenta)
            .Texto(m.letra, c.letra)
            .Fecha(m.fechaComprobante, c.fechaComprobante);
        Entero(h, m.numero, c.numero);
        Entero(h, m.puntoVenta, c.puntoVenta);
        // A Null amount is left blank here but counts as zero in the balance. An amount of 100
        // with 30 paid gives a balance of 70; a Null amount with nothing paid gives a blank amount
        // and a balance of 0.
        Monto(h, m.monto, c.monto);
        // The DOS balance is what remains unpaid.
        Monto(h, m.saldo, c.monto.value_or(Importe()) - c.pagado);
        cabecera = std::move(h);
    } catch (const ErrorValorDbase& e) {
        // Nothing of this entry has been appended yet, so the entries before it can still be kept
        // when the run closes.
        throw Detencion{QStringLiteral("No se puede grabar el asiento %1: %2.")
                            .arg(c.asiento)
                            .arg(e.Mensaje())};
    }

    // Lines and party first, each replacing what an interrupted run left; the header last.
    const auto borrar = [this](EscritorDbase& archivo, const RegistrosPorAsiento& sueltos,
                               long long asiento) {
        // The smallest int makes the search land on the entry's first record. With loose records
        // (7,3), (7,9) and (8,1), entry 7 starts at (7,3), marks records 3 and 9 deleted and stops
        // at (8,1).
        auto it = std::lower_bound(sueltos.begin(), sueltos.end(),
                                   std::make_pair(asiento, std::numeric_limits<int>::min()));
        for (; it != sueltos.end() && it->first == asiento; ++it) {
            archivo.Borrar(it->second);
            // A deletion is a change as well: the copy must replace its original even if no line
            // is appended.
            escritos_.insert(&archivo);
        }
    };
    // Done even when the entry now has no lines, since old ones would otherwise join the new
    // header.
    borrar(*asient_, renglonesSueltos_, c.asiento);
    for (const RegistroDbase& l : lineas) asient_->Agregar(l);
    if (!lineas.empty()) escritos_.insert(asient_.get());
    borrar(*asisuj_, ocasionalesSueltos_, c.asiento);
    if (sujeto) {
        asisuj_->Agregar(*sujeto);
        escritos_.insert(asisuj_.get());
        ++ocasionales_;
    }
    // Once this header is in, a later run takes the entry as complete and does not look at its
    // lines again.
    movim_->Agregar(*cabecera);
    escritos_.insert(movim_.get());
    // Also guards against a second header with the same number in the year: it would be skipped.
    enMovim_.insert(c.asiento);
    ++asientos_;
}

// Reads the whole chart in one step, so no query is open while the file is being written.
void Corrida::GrabarCuentas() {
    struct Cuenta {
        QString numero, nombre, sumariza, tipo, unidad;
        std::optional<long long> ajuste;
        long long imputable;
    };
    std::vector<Cuenta> cuentas;
    LeerDelAnio([&] {
        cuentas.clear();
        Consulta c = db_.Preparar(
            QStringLiteral("SELECT Numero, NOMBRE, Sumariza, TipoCuenta, unidad, TipoAjuste, "
                           "IMPUTABLE FROM PlanCuentas ORDER BY Numero"));
        while (c.Siguiente())
            cuentas.push_back({c.Texto(0), c.Texto(1), c.Texto(2), c.Texto(3), c.Texto(4),
                               EnteroO(c, 5), c.Entero(6)});
    });
    const CamposPlan& p = *cPlan_;
    for (const Cuenta& c : cuentas) {
        // Comparing addresses tells the last account, whose number is shown even if the previous
        // poll was a moment ago.
        Avance([&] { return QStringLiteral("Cuenta: ") + c.numero; }, &c == &cuentas.back());
        // Tests and marks in one step, so two accounts of the year whose numbers give the same key
        // produce one record, the first in order of Numero.
        if (!enPlan_.insert(ClaveTexto(c.numero)).second) continue;
        RegistroDbase r = plan_->Nuevo();
        try {
            // The sense of the last field is inverted: IMPUTABLE 1 in the year becomes N in the
            // file, and other values become S. The name is cut to 50 characters; the remaining
            // texts must fit.
            r.Texto(p.numero, c.numero)
                .Texto(p.nombre, c.nombre.left(50))
                .Texto(p.sumariza, c.sumariza)
                .Texto(p.tipo, c.tipo)
                .Texto(p.unidad, c.unidad)
                .Texto(p.imputable, c.imputable == 1 ? QStringLiteral("N") : QStringLiteral("S"));
            Entero(r, p.ajuste, c.ajuste);
        } catch (const ErrorValorDbase& e) {
            throw Detencion{
                QStringLiteral("No se puede grabar la cuenta %1: %2.").arg(c.numero, e.Mensaje())};
        }
        plan_->Agregar(r);
        escritos_.insert(plan_.get());
        ++cuentas_;
        Confirmar(false);
    }
}

// Serves both suppliers and customers: the caller passes the table, the open copy, its fields, the
// set of known numbers and the counter that go together. Mixing them would write one kind of party
// into the other's file.
void Corrida::GrabarPartes(const QString& tabla, EscritorDbase& archivo, const CamposParte& f,
                           std::unordered_set<QString>& presentes, const QString& titulo,
                           const QString& cual, long long& pendientes) {
    struct Parte {
        QString numero, contacto, domicilio, localidad, provincia, cuit, iva, telefonos, fax;
    };
    std::vector<Parte> partes;
    LeerDelAnio([&] {
        partes.clear();
        // The table's name comes from the code.
        Consulta c = db_.Preparar(QStringLiteral("SELECT Numero, Contacto, DOMICILIO, LOCALIDAD, "
                                                 "Provincia, CUIT, CondIVA, Telefonos, Telefax "
                                                 "FROM %1 ORDER BY Numero")
                                      .arg(tabla));
        // The columns must stay in the order of Parte's members, which are filled by position.
        while (c.Siguiente())
            partes.push_back({c.Texto(0), c.Texto(1), c.Texto(2), c.Texto(3), c.Texto(4),
                              c.Texto(5), c.Texto(6), c.Texto(7), c.Texto(8)});
    });
    // The VAT condition only goes into a column that holds more than 22 characters.
    const bool conIva = archivo.Ancho(f.iva) > 22;
    for (const Parte& p : partes) {
        Avance([&] { return titulo + p.numero; }, &p == &partes.back());
        // A party already in the file is left as it is there; changes made in the year are not
        // carried over.
        if (!presentes.insert(ClaveTexto(p.numero)).second) continue;
        RegistroDbase r = archivo.Nuevo();
        try {
            // Free texts are cut to 30 or 15 characters, while the number, province and CUIT are
            // passed whole and stop the run if they are too wide.
            r.Texto(f.numero, p.numero)
                .Texto(f.contacto, p.contacto.left(30))
                .Texto(f.domicilio, p.domicilio.left(30))
                .Texto(f.localidad, p.localidad.left(30))
                .Texto(f.provincia, p.provincia)
                .Texto(f.cuit, p.cuit)
                .Texto(f.telefonos, p.telefonos.left(15))
                .Texto(f.fax, p.fax.left(15))
                .Texto(f.documento, QStringLiteral("80"));
            // A width above 22 is at least 23, which matches the cut. In a narrower column the
            // field stays blank instead of holding part of the condition.
            if (conIva) r.Texto(f.iva, p.iva.left(23));
        } catch (const ErrorValorDbase& e) {
            // `cual` brings its own article, so the text reads "No se puede grabar el proveedor
            // 12: ...".
            throw Detencion{
                QStringLiteral("No se puede grabar %1 %2: %3.").arg(cual, p.numero, e.Mensaje())};
        }
        archivo.Agregar(r);
        escritos_.insert(&archivo);
        // Must come before Confirmar, which may count this record at once and would otherwise
        // leave it out of the total.
        ++pendientes;
        Confirmar(false);
    }
}

// The retry prompt's text wants a full stop before its question.
QString ConPunto(const QString& texto) {
    return texto.endsWith(u'.') ? texto : texto + u'.';
}

}  // namespace

// Returns a result for a finished, stopped or cancelled run. File errors go to the retry rule, and
// giving up there is reported as a cancel.
ResultadoGrabarOpa GrabarEnOPA(VistaLectura& vista, const std::shared_ptr<BaseDatos>& db,
                               const QString& carpeta) {
    // The work fills these two by reference, so they are declared outside it and read once
    // CorrerEnHilo has returned.
    ResultadoGrabarOpa r;
    std::optional<ResultadoGrabarOpa::Fin> fin;
    vista.Reiniciar();
    const auto trabajo = [&] {
        BaseDatos& anio = ConexionDeCorrida(*db);
        ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
        const bool hecho = regla.Ejecutar([&] {
            // A failed attempt may have left counts and an outcome behind; the new one copies the
            // files afresh, so its figures must start from zero.
            fin.reset();
            r = ResultadoGrabarOpa{};
            Corrida corrida(vista, anio, carpeta, r);
            try {
                corrida.Abrir();
                // Catches just the value that does not fit, so that control still reaches Cerrar.
                // A cancel or a file error raised in Grabar passes through to the outer handlers.
                try {
                    corrida.Grabar();
                    fin = ResultadoGrabarOpa::Fin::Terminada;
                } catch (const Detencion& d) {
                    fin = ResultadoGrabarOpa::Fin::Detenida;
                    r.motivo = d.motivo;
                }
                // What was written whole takes the files' place, also after a value that does
                // not fit stopped the run; a stop asked until now leaves the files as they were.
                if (!vista.CruzarPuntoSinRetorno()) throw Cancelacion{};
                // Also adds the pending counters to the result, so the totals are complete only
                // after this call, for a stopped run too.
                corrida.Cerrar();
            } catch (const Cancelacion&) {
                // The DOS files stay as they were: the copies go.
                corrida.Abandonar();
                // Counts already confirmed referred to the copies just dropped, so a cancelled run
                // reports zeros.
                r = ResultadoGrabarOpa{};
                fin = ResultadoGrabarOpa::Fin::Cancelada;
            } catch (const ErrorDbase& e) {
                // Nothing written since the last count is trusted: Retry starts again.
                corrida.Abandonar();
                // The copies are gone before the error reaches the retry rule, so nothing of this
                // attempt remains while the user decides.
                throw ErrorOperacion(0, ConPunto(e.Mensaje()), false,
                                     QStringLiteral("los archivos DOS"));
            }
        });
        if (!hecho) r = ResultadoGrabarOpa{};
        // Both conditions are needed: an attempt that ended keeps its own outcome, while giving up
        // after an error counts as cancelled.
        r.fin = hecho && fin ? *fin : ResultadoGrabarOpa::Fin::Cancelada;
    };
    try {
        CorrerEnHilo(vista.Detencion(), trabajo, db);
    } catch (const CorridaDetenida&) {
        // The run was stopped from outside the handlers above, so whatever counts it had gathered
        // are discarded.
        r = ResultadoGrabarOpa{};
        r.fin = ResultadoGrabarOpa::Fin::Cancelada;
    }
    return r;
}

// Lists the totals confirmed by the files, separated by blank lines; a kind with nothing new is
// still shown, as in "Cuentas Generadas 0".
QString TextoResumenGrabarOpa(const ResultadoGrabarOpa& r) {
    const QString blanco = QStringLiteral("\n\n");
    return QStringLiteral("Asientos Generados %1").arg(r.asientos) + blanco +
           QStringLiteral("Cuentas Generadas %1").arg(r.cuentas) + blanco +
           QStringLiteral("Deudores Generados %1").arg(r.deudores) + blanco +
           QStringLiteral("Proveedores Generados %1").arg(r.proveedores) + blanco +
           QStringLiteral("Ocasionales Generados %1").arg(r.ocasionales);
}
