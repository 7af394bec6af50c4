/*
 * Copies entries, accounts, suppliers and customers from the year's database into six existing DOS
 * files, adding only what those files lack. GrabarEnOPA makes one Corrida per attempt, which opens
 * and indexes the files, appends the missing records and closes them. An entry counts as present
 * when its header stands in SDMOVIM, so its header is written after its lines and party, and
 * leftovers without a header are replaced. Counters wait in the Corrida until the files confirm
 * the records, and only then join the caller's totals. Because present records are skipped, a
 * further attempt continues where the last confirmed one ended.
 */
#include "grabar_opa.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "escritor_dbase.h"
#include "marco_lectura.h"
#include "reintento.h"

namespace {

constexpr qint64 kIntervaloEventosMs = 50;
// Every so often the files count what was written (each count waits for the disk).
constexpr qint64 kIntervaloConfirmarMs = 2000;
// Entries are read in slices, so memory stays bounded and a retried read repeats one slice only.
// With 4500 entries the reads bring 2000, 2000 and 500, and a fourth, empty one ends the loop.
constexpr int kAsientosPorTramo = 2000;

// A value that does not fit its DOS field: the run stops.
struct Detencion {
    QString motivo;
};
// The user cancelled (the window's "Cancelar" or a retry prompt of the year).
struct Cancelacion {};

// Optional values of the year (a Null column is a blank DOS field).
std::optional<long long> EnteroO(const Consulta& c, int i) {
    if (c.EsNulo(i)) return std::nullopt;
    return c.Entero(i);
}
std::optional<double> RealO(const Consulta& c, int i) {
    if (c.EsNulo(i)) return std::nullopt;
    return c.Real(i);
}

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
void Monto(RegistroDbase& r, int campo, const std::optional<Importe>& v) {
    if (v)
        r.Monto(campo, *v);
    else
        r.Blanco(campo);
}

// What the year holds of one entry.
struct Cabecera {
    long long asiento = 0;
    QDate fecha, vencimiento, fechaComprobante;
    QString tipo, detalle, jurisdiccionComercial, jurisdiccion, producto, cuenta, letra;
    std::optional<long long> numero, puntoVenta;
    std::optional<Importe> monto;
    // Not optional, unlike the amount above: a Null is read as zero, because this value is only
    // ever subtracted.
    Importe pagado;
};
struct Renglon {
    long long asiento = 0;
    QDate fecha, vencimiento;
    QString cuenta, descripcion, iva, ingresosBrutos;
    // Quantity and unit price are floating-point values, while money stays in Importe and so is
    // not passed through a double here.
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
    // These are column positions, not values. Members are initialised in the order declared here,
    // which matches the list above; keep both in step when adding one. Note the crossed names: the
    // voucher number goes to MONCOMP, and F_NUMCOMP receives the point of sale.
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
    // The position called orden takes a line number counted anew for each entry, not a value read
    // from the year.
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

// One attempt at the export. Abrir comes first, then Grabar, then either Cerrar or Abandonar. It
// keeps references to the window, the database and the totals, so these must outlive it; the
// totals belong to the caller and survive a failed attempt, while the pending counters vanish with
// the object.
class Corrida {
  public:
    Corrida(VistaLectura& vista, BaseDatos& db, const QString& carpeta, ResultadoGrabarOpa& total)
        : vista_(vista), db_(db), carpeta_(carpeta), total_(total) {}

    // Opens the six files and reads what they hold. Throws ErrorDbase.
    void Abrir();
    // Entries, accounts, suppliers, customers. Throws Detencion, Cancelacion, ErrorDbase.
    void Grabar();
    // Counts what was written and closes the files. Throws ErrorDbase.
    void Cerrar();
    // Closes the files without counting what was written since the last count.
    void Abandonar();

  private:
    // The caption (built only when shown) and events, at most every 50 ms; throws Cancelacion.
    void Avance(const std::function<QString()>& titulo);
    // Counts what was written when the time has come (or `ya`); the pending counters join the
    // totals once their records are counted by the files.
    void Confirmar(bool ya);
    // The step may run several times before it succeeds, so it must empty its output containers
    // first. A false result means the retry was given up, and that becomes a cancellation of the
    // whole run.
    template <class F>
    void LeerDelAnio(F&& paso) {
        if (!ConReintento(paso)) throw Cancelacion{};
    }

    void GrabarAsientos();
    void GrabarAsiento(const Cabecera& c, const std::vector<Renglon>& renglones,
                       const Ocasional* ocasional);
    void GrabarCuentas();
    void GrabarPartes(const QString& tabla, EscritorDbase& archivo, const CamposParte& campos,
                      std::unordered_set<QString>& presentes, const QString& titulo,
                      const QString& cual, long long& pendientes);

    VistaLectura& vista_;
    BaseDatos& db_;
    QString carpeta_;
    ResultadoGrabarOpa& total_;
    // Not started until the first call of Avance, so that first call always gets through.
    QElapsedTimer eventos_;
    QElapsedTimer confirmado_;

    std::unique_ptr<EscritorDbase> movim_, asient_, asisuj_, plan_, proveedores_, deudores_;
    std::optional<CamposMovim> cMovim_;
    std::optional<CamposAsient> cAsient_;
    std::optional<CamposAsisuj> cAsisuj_;
    std::optional<CamposPlan> cPlan_;
    std::optional<CamposParte> cProveedores_, cDeudores_;
    // Entries whose header is in SDMOVIM, from the scan at opening plus those added in this run.
    // Membership is what makes GrabarAsientos skip an entry.
    std::unordered_set<long long> enMovim_;
    // Leftover records found at opening, kept in order so that those of one entry can be found by
    // binary search.
    RegistrosPorAsiento renglonesSueltos_, ocasionalesSueltos_;
    // Numbers are held in the form ClaveTexto gives them, so every lookup must pass through the
    // same function.
    std::unordered_set<QString> enPlan_, enProveedores_, enDeudores_;

    // Written and not yet counted by the files.
    long long asientos_ = 0, ocasionales_ = 0, cuentas_ = 0, proveedoresPend_ = 0,
              deudoresPend_ = 0;
};

// Called for each record, it usually returns at the first test. The exception it throws on
// cancelling unwinds out of loops and scans alike, so it must be called only where stopping leaves
// no entry half appended.
void Corrida::Avance(const std::function<QString()>& titulo) {
    if (eventos_.isValid() && eventos_.elapsed() < kIntervaloEventosMs) return;
    eventos_.restart();
    // The scans at opening pass an empty function: they leave the caption alone and only look for
    // a cancellation.
    if (titulo) vista_.FijarTitulo(titulo());
    if (vista_.Cancelado()) throw Cancelacion{};
}

void Corrida::Abrir() {
    // Confirmar measures against this timer, so it has to be running before the first record is
    // written.
    confirmado_.start();
    // The records of the entries that SDMOVIM lacks, wherever they stand.
    auto sueltos = [this](EscritorDbase& archivo, int c, RegistrosPorAsiento& r) {
        TablaDbase& t = archivo.Tabla();
        while (t.Siguiente()) {
            Avance({});
            const auto monas = t.Entero(c);
            // Records with a blank entry number are left alone. If SDMOVIM holds 10 and 11 and
            // this file has lines of 10 and 12, only those of 12 are listed.
            if (monas && !enMovim_.count(*monas)) r.emplace_back(*monas, t.Registro());
        }
        // Ordered by entry and then by record number, as the binary search in GrabarAsiento
        // requires.
        std::sort(r.begin(), r.end());
    };
    auto claves = [this](EscritorDbase& archivo, int c, std::unordered_set<QString>& r) {
        TablaDbase& t = archivo.Tabla();
        while (t.Siguiente()) {
            Avance({});
            // Repeated numbers in the file collapse into one key.
            r.insert(ClaveTexto(t.Texto(c)));
        }
    };
    // Should one of these throw, the pointers after it are still null, which is why Abandonar
    // tests each one.
    movim_ = EscritorDbase::Abrir(carpeta_, QStringLiteral("SDMOVIM.DBF"));
    asient_ = EscritorDbase::Abrir(carpeta_, QStringLiteral("SDASIENT.DBF"));
    asisuj_ = EscritorDbase::Abrir(carpeta_, QStringLiteral("SDASISUJ.DBF"));
    plan_ = EscritorDbase::Abrir(carpeta_, QStringLiteral("SDPLAN.DBF"));
    deudores_ = EscritorDbase::Abrir(carpeta_, QStringLiteral("SDDEUDOR.DBF"));
    proveedores_ = EscritorDbase::Abrir(carpeta_, QStringLiteral("SDPROVEE.DBF"));
    cMovim_.emplace(movim_->Tabla());
    cAsient_.emplace(asient_->Tabla());
    cAsisuj_.emplace(asisuj_->Tabla());
    cPlan_.emplace(plan_->Tabla());
    cProveedores_.emplace(proveedores_->Tabla());
    cDeudores_.emplace(deudores_->Tabla());

    // This scan has to finish before the leftovers are gathered. With enMovim_ still empty, every
    // line in SDASIENT would look like a leftover, and an incomplete set would do the same to part
    // of them.
    TablaDbase& m = movim_->Tabla();
    while (m.Siguiente()) {
        Avance({});
        if (const auto n = m.Entero(cMovim_->monas)) enMovim_.insert(*n);
    }
    sueltos(*asient_, cAsient_->monas, renglonesSueltos_);
    sueltos(*asisuj_, cAsisuj_->monas, ocasionalesSueltos_);
    claves(*plan_, cPlan_->numero, enPlan_);
    claves(*proveedores_, cProveedores_->numero, enProveedores_);
    claves(*deudores_, cDeudores_->numero, enDeudores_);
}

void Corrida::Confirmar(bool ya) {
    // The time test keeps this cheap enough to call after every entry, account or party.
    if (!ya && confirmado_.elapsed() < kIntervaloConfirmarMs) return;
    // Lines and parties are counted before the headers that name them.
    asient_->Confirmar();
    asisuj_->Confirmar();
    movim_->Confirmar();
    // Reached only when all three files of an entry have confirmed. If one of them throws, the
    // totals keep their earlier values and the pending counts are dropped with the attempt.
    total_.asientos += asientos_;
    total_.ocasionales += ocasionales_;
    asientos_ = ocasionales_ = 0;
    // From here each file has its own counter, added straight after its own confirmation, so a
    // failure in a later file does not lose the counts of the earlier ones.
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

// Needs all six files open, since Confirmar uses them without a test; it is therefore called only
// once Abrir has succeeded.
void Corrida::Cerrar() {
    Confirmar(true);
    for (auto* a : {&asient_, &asisuj_, &movim_, &plan_, &proveedores_, &deudores_})
        if (*a) (*a)->Cerrar();
}

// Can be called after an opening that failed halfway, so files not yet opened are passed over.
void Corrida::Abandonar() {
    for (auto* a : {&asient_, &asisuj_, &movim_, &plan_, &proveedores_, &deudores_})
        if (*a) (*a)->Abandonar();
}

// The stages run in sequence, and an exception in one skips those after it. A value that stops the
// entries therefore leaves accounts, suppliers and customers for a later run.
void Corrida::Grabar() {
    GrabarAsientos();
    GrabarCuentas();
    GrabarPartes(QStringLiteral("Proveedores"), *proveedores_, *cProveedores_, enProveedores_,
                 QStringLiteral("Proveedor: "), QStringLiteral("el proveedor"), proveedoresPend_);
    GrabarPartes(QStringLiteral("Deudores"), *deudores_, *cDeudores_, enDeudores_,
                 QStringLiteral("Deudor: "), QStringLiteral("el deudor"), deudoresPend_);
}

void Corrida::GrabarAsientos() {
    // Starting from the smallest possible number lets the first slice begin with the lowest entry,
    // negative ones included.
    long long desde = std::numeric_limits<long long>::min();
    for (;;) {
        std::vector<Cabecera> cabeceras;
        std::vector<Renglon> renglones;
        std::vector<Ocasional> ocasionales;
        // The three queries form one retried step, so that headers, lines and parties of a slice
        // are read again together if one of them fails.
        LeerDelAnio([&] {
            cabeceras.clear();
            renglones.clear();
            ocasionales.clear();
            // Each slice asks for numbers above the last one handled instead of counting an
            // offset, so no entry is passed over or repeated at the boundary between slices.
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
            // This leaves only the step; the same test after it ends the method. Without it, front
            // and back would be called on an empty vector.
            if (cabeceras.empty()) return;
            const Parametros tramo{cabeceras.front().asiento, cabeceras.back().asiento};
            // The range between first and last number can also bring lines that have no header;
            // the walk below steps over them. Ordering by rowid within an entry settles the
            // sequence from which the line numbers are made.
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
        // With headers 5 and 7 and lines of 5, 5, 6 and 7, header 5 takes positions 0 and 1, the
        // first loop then steps over the line of 6, and header 7 takes position 3. Both indexes
        // only move forward, so one pass serves the whole slice.
        for (const Cabecera& c : cabeceras) {
            while (r < renglones.size() && renglones[r].asiento < c.asiento) ++r;
            // The lines of this header are those from here up to, but not including, where r stops
            // next.
            const size_t primero = r;
            while (r < renglones.size() && renglones[r].asiento == c.asiento) ++r;
            while (o < ocasionales.size() && ocasionales[o].asiento < c.asiento) ++o;
            // When an entry has several rows here, the first by rowid is used and the others are
            // stepped over at the next header. The pointer stays valid because the vector does not
            // change during the walk.
            const Ocasional* ocasional =
                o < ocasionales.size() && ocasionales[o].asiento == c.asiento ? &ocasionales[o]
                                                                              : nullptr;
            // Placed before the test for present entries, so the window also responds during a
            // long stretch of skipped ones. A cancellation falls between two entries, never within
            // one.
            Avance([&] { return QStringLiteral("Asiento: %1").arg(c.asiento); });
            if (enMovim_.count(c.asiento)) continue;
            GrabarAsiento(c,
                          std::vector<Renglon>(renglones.begin() + static_cast<long>(primero),
                                               renglones.begin() + static_cast<long>(r)),
                          ocasional);
            // Called only after a complete entry, so a confirmation never separates an entry's
            // lines from its header.
            Confirmar(false);
        }
        // The last header read, even if it was skipped; otherwise a slice of entries already
        // present would be read for ever.
        desde = cabeceras.back().asiento;
    }
}

// Works in two stages: all records are built in memory, then old leftovers are deleted and the new
// records appended. Only the second stage touches the files, so an ErrorValorDbase can arise
// without anything to undo.
void Corrida::GrabarAsiento(const Cabecera& c, const std::vector<Renglon>& renglones,
                            const Ocasional* ocasional) {
    // The whole entry is made first: a value that does not fit leaves nothing of it written.
    std::vector<RegistroDbase> lineas;
    std::optional<RegistroDbase> sujeto;
    std::optional<RegistroDbase> cabecera;
    try {
        const CamposAsient& a = *cAsient_;
        // Lines are numbered from 1 in each entry, following the order in which they were read.
        long long numeroRenglon = 0;
        for (const Renglon& r : renglones) {
            // Only the description is shortened, to 30 characters. The other texts are handed over
            // whole, and one that its field refuses stops the run through the handler below.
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
        // Without a party nothing is built, and sujeto stays empty for the writing stage. The name
        // is cut to the width the column has in the file at hand, not to a fixed length.
        if (ocasional) {
            const CamposAsisuj& s = *cAsisuj_;
            RegistroDbase p = asisuj_->Nuevo();
            p.Entero(s.monas, c.asiento)
                .Texto(s.nombre, ocasional->nombre.left(asisuj_->Ancho(s.nombre)))
                .Texto(s.cuit, ocasional->cuit)
                .Texto(s.documento, QStringLiteral("80"));
            sujeto = std::move(p);
        }
        const CamposMovim& m = *cMovim_;
        RegistroDbase h = movim_->Nuevo();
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
        // A Null amount leaves this field blank, yet the balance is still computed, with the
        // amount taken as zero. An amount of 100 with 30 paid gives a balance of 70; an amount of
        // 100 with nothing paid gives 100.
        Monto(h, m.monto, c.monto);
        // The DOS balance is what remains unpaid.
        Monto(h, m.saldo, c.monto.value_or(Importe()) - c.pagado);
        cabecera = std::move(h);
    } catch (const ErrorValorDbase& e) {
        throw Detencion{QStringLiteral("No se puede grabar el asiento %1: %2.")
                            .arg(c.asiento)
                            .arg(e.Mensaje())};
    }

    // Lines and party first, each replacing what an interrupted run left; the header last.
    const auto borrar = [](EscritorDbase& archivo, const RegistrosPorAsiento& sueltos,
                           long long asiento) {
        // Pairing the entry with the smallest int lands on its first record. With (12, 3), (12, 9)
        // and (15, 4), a search for 12 starts at (12, 3), deletes records 3 and 9, and stops at
        // 15.
        auto it = std::lower_bound(sueltos.begin(), sueltos.end(),
                                   std::make_pair(asiento, std::numeric_limits<int>::min()));
        for (; it != sueltos.end() && it->first == asiento; ++it) archivo.Borrar(it->second);
    };
    // The list dates from the opening of the file, so it names old records only and the ones
    // appended next cannot be among those deleted.
    borrar(*asient_, renglonesSueltos_, c.asiento);
    for (const RegistroDbase& l : lineas) asient_->Agregar(l);
    // Done even when the entry has no party now, so that one left by an interrupted run does not
    // remain attached to it.
    borrar(*asisuj_, ocasionalesSueltos_, c.asiento);
    if (sujeto) {
        asisuj_->Agregar(*sujeto);
        ++ocasionales_;
    }
    // Until this record is in, a later run regards the entry as missing and replaces its lines.
    movim_->Agregar(*cabecera);
    // Keeps the set in step with the file for the rest of the run.
    enMovim_.insert(c.asiento);
    ++asientos_;
}

// The chart of accounts is read in one go and only then written, so a retried read never repeats a
// write.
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
        Avance([&] { return QStringLiteral("Cuenta: ") + c.numero; });
        // The insertion doubles as the test: it fails for a number already in the file, and also
        // for a second number in the year that ClaveTexto turns into the same key.
        if (!enPlan_.insert(ClaveTexto(c.numero)).second) continue;
        RegistroDbase r = plan_->Nuevo();
        try {
            // The last field reverses the sense of the year's column: 1 is written as N, and any
            // other value as S.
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
        ++cuentas_;
        // Each account is a single record, so a confirmation may come after any of them.
        Confirmar(false);
    }
}

// One routine serves both tables. The set of present numbers and the pending counter are passed by
// reference and belong to the Corrida, so Confirmar sees each increment. The caption uses titulo,
// while cual names the party in the message of a stopped run.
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
        while (c.Siguiente())
            partes.push_back({c.Texto(0), c.Texto(1), c.Texto(2), c.Texto(3), c.Texto(4),
                              c.Texto(5), c.Texto(6), c.Texto(7), c.Texto(8)});
    });
    // The VAT condition only goes into a column that holds more than 22 characters.
    const bool conIva = archivo.Ancho(f.iva) > 22;
    for (const Parte& p : partes) {
        Avance([&] { return titulo + p.numero; });
        // The key is added before the record is built; that does no harm when a value is refused,
        // because the run then stops and the set is discarded.
        if (!presentes.insert(ClaveTexto(p.numero)).second) continue;
        RegistroDbase r = archivo.Nuevo();
        try {
            r.Texto(f.numero, p.numero)
                .Texto(f.contacto, p.contacto.left(30))
                .Texto(f.domicilio, p.domicilio.left(30))
                .Texto(f.localidad, p.localidad.left(30))
                .Texto(f.provincia, p.provincia)
                .Texto(f.cuit, p.cuit)
                .Texto(f.telefonos, p.telefonos.left(15))
                .Texto(f.fax, p.fax.left(15))
                .Texto(f.documento, QStringLiteral("80"));
            // 23 is the narrowest width the test above lets through, so the shortened text fits
            // every column that is written. In a narrower column the field is left as Nuevo made
            // it.
            if (conIva) r.Texto(f.iva, p.iva.left(23));
        } catch (const ErrorValorDbase& e) {
            throw Detencion{
                QStringLiteral("No se puede grabar %1 %2: %3.").arg(cual, p.numero, e.Mensaje())};
        }
        archivo.Agregar(r);
        // Increments the counter of suppliers or customers, whichever the caller passed.
        ++pendientes;
        Confirmar(false);
    }
}

// The retry prompt's text wants a full stop before its question.
QString ConPunto(const QString& texto) {
    // "Archivo en uso" becomes "Archivo en uso.", and a text that already ends in a full stop is
    // returned unchanged.
    return texto.endsWith(u'.') ? texto : texto + u'.';
}

}  // namespace

// Runs attempts under the retry rule until one ends or the user gives up. A stop or a cancellation
// is a normal end recorded in fin; only an ErrorDbase leads to another attempt, since it alone is
// turned into the error the rule handles.
ResultadoGrabarOpa GrabarEnOPA(VistaLectura& vista, BaseDatos& db, const QString& carpeta) {
    // Lives outside the attempts, so the counts add up. If 300 entries were confirmed before a
    // failure, the next attempt finds them in SDMOVIM, skips them and adds only the rest.
    ResultadoGrabarOpa r;
    std::optional<ResultadoGrabarOpa::Fin> fin;
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    const bool hecho = regla.Ejecutar([&] {
        // An attempt may have set this and then failed while closing, so each new one starts
        // without a result.
        fin.reset();
        // A new object for each attempt, so the sets and leftover lists are built again from what
        // the files hold now.
        Corrida corrida(vista, db, carpeta, r);
        try {
            corrida.Abrir();
            // The inner handlers deal with a run that ended early while writing and then fall
            // through to the closing. An ErrorDbase is not caught here and goes to the outer
            // handler.
            try {
                corrida.Grabar();
                fin = ResultadoGrabarOpa::Fin::Terminada;
            } catch (const Detencion& d) {
                fin = ResultadoGrabarOpa::Fin::Detenida;
                r.motivo = d.motivo;
            } catch (const Cancelacion&) {
                fin = ResultadoGrabarOpa::Fin::Cancelada;
            }
            // What was written whole stays, also after a stop or a cancel.
            corrida.Cerrar();
        } catch (const Cancelacion&) {
            // Only a cancellation during the opening scans arrives here; no record has been
            // appended yet, so there is nothing to confirm.
            corrida.Abandonar();
            fin = ResultadoGrabarOpa::Fin::Cancelada;
        } catch (const ErrorDbase& e) {
            // Nothing written since the last count is trusted: Retry starts again.
            corrida.Abandonar();
            // Translated into the error type that the retry rule understands, with the DOS files
            // named as the source of the trouble.
            throw ErrorOperacion(0, ConPunto(e.Mensaje()), false,
                                 QStringLiteral("los archivos DOS"));
        }
    });
    // When the user declines another attempt the result is Cancelada, whatever the failed attempt
    // had recorded.
    r.fin = hecho && fin ? *fin : ResultadoGrabarOpa::Fin::Cancelada;
    return r;
}

// The figures are confirmed records only, so after a stop or a cancellation they still tell what
// remains in the files. Entries, accounts and parties that were already there are not included.
QString TextoResumenGrabarOpa(const ResultadoGrabarOpa& r) {
    const QString blanco = QStringLiteral("\n\n");
    return QStringLiteral("Asientos Generados %1").arg(r.asientos) + blanco +
           QStringLiteral("Cuentas Generadas %1").arg(r.cuentas) + blanco +
           QStringLiteral("Deudores Generados %1").arg(r.deudores) + blanco +
           QStringLiteral("Proveedores Generados %1").arg(r.proveedores) + blanco +
           QStringLiteral("Ocasionales Generados %1").arg(r.ocasionales);
}
