/*
 * Builds a VAT book from the journal entries of a date range and hands it to the preview or writes
 * it as spooler text. ArmarLibroIva takes the shared work tables and runs ArmadoLibroIva::Ejecutar
 * on a worker; Mostrar follows on the calling thread when a preview is wanted. Ejecutar fills in
 * missing voucher dates, creates the work tables, loads the lookups, writes rows to Informe2 date
 * by date, then copies them in voucher-date order to Informe. Database steps run under the retry
 * rule and may be repeated, so results are cleared before they are refilled.
 */
#include "libro_iva.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <optional>

#include "archivo_spooler.h"
#include "basedatos.h"
#include "clave_texto.h"
#include "configuracion.h"
#include "constantes.h"
#include "cryReport.h"
#include "estado.h"
#include "formato.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reintento.h"
#include "turno_trabajo.h"

namespace {

// Headers handled in one short read of the company file (and one work-table transaction).
constexpr size_t kTramo = 256;
// How often the status line and the progress bar are brought up to date.
constexpr qint64 kMsRefresco = 100;

// Columns of the book's rows, in the order of the work tables. Informe2 adds the voucher date
// as stored, by which Informe is ordered.
const QString kColumnasVentas = QStringLiteral(
    "Fecha TEXT, TComp TEXT, Letra TEXT, Asiento TEXT, Prov TEXT, CUIT TEXT, Gravado INTEGER, "
    "OtrosGrav INTEGER, NetoGrav INTEGER, NoGravEx INTEGER, Otros INTEGER, Tasa1 INTEGER, "
    "IVA1 INTEGER, Tasa2 INTEGER, IVA2 INTEGER, IvaNC INTEGER, RetNoIns INTEGER, Percep "
    "INTEGER, Reten INTEGER, Total INTEGER");
const QString kColumnasCompras = QStringLiteral(
    "Fecha TEXT, TComp TEXT, Letra TEXT, Asiento TEXT, Prov TEXT, CUIT TEXT, Gravado INTEGER, "
    "OtrosGrav INTEGER, NetoGrav INTEGER, NoGravEx INTEGER, Otros INTEGER, Tasa1 INTEGER, "
    "IVA1 INTEGER, Tasa2 INTEGER, IVA2 INTEGER, Tasa3 INTEGER, IVA3 INTEGER, IvaNC INTEGER, "
    "Percep INTEGER, Total INTEGER");
const QString kColumnaOrden = QStringLiteral("FechaReal TEXT");

// Reduces a column definition to its names by cutting at the commas and keeping the first word:
// "Fecha TEXT, TComp TEXT" gives "Fecha, TComp". The definitions must therefore not use a type
// that contains a comma.
QString NombresColumnas(const QString& definicion) {
    QStringList nombres;
    for (const QString& c : definicion.split(u',')) nombres << c.trimmed().section(u' ', 0, 0);
    return nombres.join(QStringLiteral(", "));
}

// One entry header with its occasional party, copied out of the query so that the read can end
// before the work tables are written. lcompNulo keeps a Null letter apart from an empty one,
// because the two are stored differently in the book.
struct CabeceraIva {
    long long asiento = 0;
    QDate fcomp;
    QString cuenta;
    QString tcomp;
    QString lcomp;
    bool lcompNulo = true;
    QVariant bcomp;
    QVariant ncomp;
    OcasionalIva ocasional;
};

// The main window's progress bar, from any thread.
void Progreso(int valor, int maximo) {
    AvisarVentana([valor, maximo] { ProgresoMostrar(valor, maximo); });
}
void OcultarProgreso() {
    AvisarVentana([] { ProgresoOcultar(); });
}

// The run of one book: Ejecutar on the run's worker, then Mostrar on the window's thread.
class ArmadoLibroIva {
  public:
    ArmadoLibroIva(const PedidoLibroIva& p, const AvisosLibroIva& a)
        : p_(p), a_(a), def_(DefinicionLibro(p.libro)) {}

    // Everything but the preview: reading, work tables, the text file. Terminado with
    // `mostrar_` when the preview is to be handed over.
    ResultadoLibroIva Ejecutar();
    // The report control's settings and, on screen, the preview.
    FinLibroIva Mostrar();

  private:
    // One step under the retry rule; each step has its own 5 seconds of quiet retries, so a
    // busy file late in a long run is waited for like one at its start.
    bool Paso(const std::function<void()>& paso) {
        regla_.Reiniciar();
        return regla_.Ejecutar(paso);
    }
    // The status line, on the window's thread.
    void Estado(const QString& texto) {
        // The lambda captures copies of the callback and the text, so the posted call does not
        // depend on this frame still being there.
        if (a_.estado) AvisarVentana([estado = a_.estado, texto] { estado(texto); });
    }
    // The poll: asks whether the run was stopped.
    bool Cancelado() {
        AtenderEventos();
        return DetencionPedida() || (a_.cancelado && a_.cancelado());
    }
    void Avance(long long asiento, bool forzar);

    // Completas lets the run go on, Abandonado means the retry rule was given up, and Detenido
    // that a stop came before the write.
    enum class Fechas { Completas, Abandonado, Detenido };
    Fechas CompletarFechasComprobante();
    void CrearTablas();
    void LeerMaestros();
    void LeerFechas(std::vector<QVariant>& fechas);
    void LeerCabeceras(const QVariant& fecha, std::vector<CabeceraIva>& cabeceras);
    // Lines, columns, party and row of the headers [desde, hasta) in one work-table
    // transaction; the counters and rates of the tramo are kept apart until it commits.
    void ProcesarTramo(const std::vector<CabeceraIva>& cabeceras, size_t desde, size_t hasta,
                       long long& escritas, TasasLibroIva& tasas);
    std::vector<RenglonIva> Renglones(long long asiento);
    void LlenarInforme();
    FinLibroIva EscribirTexto();

    // References, not copies: the request and the callbacks must outlive this object, as they do
    // in ArmarLibroIva, and the definition is a static of DefinicionLibro.
    const PedidoLibroIva& p_;
    const AvisosLibroIva& a_;
    const DefinicionLibroIva& def_;
    BaseDatos* db_ = nullptr;  // the run's connection (Ejecutar)
    ReglaReintento regla_;
    // Filled at the end of Ejecutar on the worker and read by Mostrar after the worker has
    // finished, so the two threads do not use it at once.
    std::vector<QString> formulas_;

    QString desde_;  // stored form YYYY-MM-DD; empty: open
    QString hasta_;
    bool sumaPercepcion_ = false;
    bool buscarCuenta_ = false;
    std::optional<CuentasLibroIva> cuentas_;
    QHash<QString, Importe> tasasCuenta_;
    QHash<QString, QString> subdiarios_;  // by voucher type (trimmed, capitals)
    PartesIva partes_;
    QString cobroCo_;
    QString pagoCo_;

    // total_ counts the headers in the range and procesadas_ those handled, listed or not; these
    // two drive the progress bar. escritas_ counts rows written and becomes the number of vouchers
    // in the book.
    long long total_ = 0;
    long long procesadas_ = 0;
    long long escritas_ = 0;
    TasasLibroIva tasas_;
    QElapsedTimer refresco_;
    QString insertar_;
};

ResultadoLibroIva ArmadoLibroIva::Ejecutar() {
    ResultadoLibroIva r;
    // Both ways out hide the progress bar and set the result. The folder refusal below uses
    // neither, because it comes before any progress is shown.
    auto cancelar = [&] {
        OcultarProgreso();
        r.fin = FinLibroIva::Cancelado;
        return r;
    };
    auto abandonar = [&] {
        // A step given up because the run was stopped is a stop.
        if (DetencionPedida()) return cancelar();
        OcultarProgreso();
        Estado(kTextoConfirmar);
        r.fin = FinLibroIva::Abandonado;
        return r;
    };

    if (p_.spooler && !ComprobarCarpetaSpooler(p_.carpetaSpooler)) {
        r.fin = FinLibroIva::Rechazado;
        r.carpetaRechazada = true;
        return r;
    }
    // The run's connection to the year, opened like any step (another workstation may hold
    // the file for a moment).
    if (!Paso([&] { db_ = &DbEjercicio(); })) return abandonar();
    const QDate d = LeerFecha(p_.fechaDesde);
    const QDate h = LeerFecha(p_.fechaHasta);
    // A text that is not a valid date leaves its bound empty, and LeerFechas then adds no
    // condition for it.
    desde_ = d.isValid() ? FechaSql(d).toString() : QString();
    hasta_ = h.isValid() ? FechaSql(h).toString() : QString();
    sumaPercepcion_ = LeerValor(def_.opcionPercepciones) == kSi;
    buscarCuenta_ = LeerValor(kOpcBuscarCuentaEnAsiento) == kSi;

    switch (CompletarFechasComprobante()) {
        case Fechas::Completas:
            break;
        case Fechas::Abandonado:
            return abandonar();
        case Fechas::Detenido:
            return cancelar();
    }
    Estado(kTextoEspere);
    if (!Paso([&] { CrearTablas(); })) return abandonar();
    if (!Paso([&] { LeerMaestros(); })) return abandonar();

    std::vector<QVariant> fechas;
    if (!Paso([&] { LeerFechas(fechas); })) return abandonar();
    refresco_.start();
    std::vector<CabeceraIva> cabeceras;
    // Headers are read one entry date at a time, which keeps the reads of the company file short
    // and gives a place to poll for a stop.
    for (const QVariant& fecha : fechas) {
        if (Cancelado()) return cancelar();
        if (!Paso([&] { LeerCabeceras(fecha, cabeceras); })) return abandonar();
        for (size_t i = 0; i < cabeceras.size(); i += kTramo) {
            // The poll at the date already covers the first tramo. With 600 headers the tramos are
            // 0-255, 256-511 and 512-599, polled again before the second and the third.
            if (i > 0 && Cancelado()) return cancelar();
            const size_t fin = std::min(cabeceras.size(), i + kTramo);
            long long escritas = 0;
            TasasLibroIva tasas;
            if (!Paso([&] {
                    // A retry runs this lambda again from its start, so the tramo's count and
                    // rates go back to zero first.
                    escritas = 0;
                    tasas = TasasLibroIva();
                    ProcesarTramo(cabeceras, i, fin, escritas, tasas);
                }))
                return abandonar();
            // Reached once the tramo has committed. Adding to the totals inside the step would
            // count rows and rates twice when a failed attempt is repeated.
            escritas_ += escritas;
            tasas_.Sumar(tasas);
            procesadas_ += static_cast<long long>(fin - i);
            Avance(cabeceras[fin - 1].asiento, false);
        }
    }
    if (Cancelado()) return cancelar();
    if (!Paso([&] { LlenarInforme(); })) return abandonar();
    OcultarProgreso();
    MsgInformacion(kTextoProcesoFinalizado);

    r.comprobantes = escritas_;
    formulas_ = FormulasLibroIva(p_, escritas_, tasas_.Filas(p_.libro == LibroIva::Compras));
    if (!p_.spooler) return r;  // the preview, on the window's thread
    r.fin = EscribirTexto();
    // Going through abandonar reports Cancelado instead when a stop was asked for. A refusal keeps
    // its own result and continues to the status text.
    if (r.fin == FinLibroIva::Abandonado) return abandonar();
    Estado(kTextoConfirmar);
    return r;
}

void ArmadoLibroIva::Avance(long long asiento, bool forzar) {
    // Updates closer together than kMsRefresco are dropped so that the window is not flooded.
    // refresco_ must already be started, as Ejecutar does before its loop, because the elapsed
    // time of an unstarted QElapsedTimer is undefined.
    if (!forzar && refresco_.elapsed() < kMsRefresco) return;
    refresco_.restart();
    Estado(def_.textoProcesando + QString::number(asiento));
    // The counts are long long and the bar takes int, hence the clamp. The maximum is kept at 1 or
    // more so that the bar has a range.
    Progreso(static_cast<int>(std::min<long long>(procesadas_, INT_MAX)),
             static_cast<int>(std::min<long long>(std::max(total_, 1LL), INT_MAX)));
}

// Gives headers without a voucher date their entry date, because the book prints and sorts by
// FComp. It covers the whole of AsiCabeza, not just the requested range; the read comes first so
// that nothing is written when no date is missing.
ArmadoLibroIva::Fechas ArmadoLibroIva::CompletarFechasComprobante() {
    bool faltan = false;
    if (!Paso([&] {
            faltan = db_->Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE FComp IS NULL "
                                               "LIMIT 1"))
                         .isValid();
        }))
        return Fechas::Abandonado;
    if (!faltan) return Fechas::Completas;
    // The write to the company file: a stop asked until now (by the last poll, or with input
    // the window has not handled yet) is honoured; the write itself is one statement that the
    // window says cannot be interrupted while it lasts.
    if (Cancelado() || !PuntoSinRetorno()) return Fechas::Detenido;
    // Ties the notice to this scope: the constructor tells the window that the write cannot be
    // interrupted, and the destructor ends that state once the write has returned or thrown.
    // Exceptions of the callback must not leave the destructor, since that would end the program.
    struct Aviso {
        const AvisosLibroIva& a;
        explicit Aviso(const AvisosLibroIva& avisos) : a(avisos) {
            if (a.ininterrumpible) EnVentana([&] { a.ininterrumpible(true); });
        }
        ~Aviso() {
            // A stop asked meanwhile (the window's, Esc, the program's end) waited for the
            // write: it stops the book from here on.
            FinSinRetorno();
            if (!a.ininterrumpible) return;
            try {
                EnVentana([&] { a.ininterrumpible(false); });
            } catch (...) {
                // The program ends and no longer waits for this run.
            }
        }
    } aviso(a_);
    // The write does not go through Paso, because EscribirConReintento applies the rule itself;
    // restarting it here gives the write its own quiet retries.
    regla_.Reiniciar();
    return EscribirConReintento(
               *db_,
               [&] {
                   db_->Ejecutar(
                       QStringLiteral("UPDATE AsiCabeza SET FComp = Fecha WHERE FComp IS NULL"));
                   return true;
               },
               &regla_) == ResultadoEscritura::Confirmada
               ? Fechas::Completas
               : Fechas::Abandonado;
}

void ArmadoLibroIva::CrearTablas() {
    const QString columnas = p_.libro == LibroIva::Ventas ? kColumnasVentas : kColumnasCompras;
    Transaccion t(*db_, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(*db_, QStringLiteral("Informe"), columnas);
    CrearTablaTrabajo(*db_, QStringLiteral("Informe2"),
                      columnas + QStringLiteral(", ") + kColumnaOrden);
    CrearTablaTrabajo(*db_, QStringLiteral("Tasas"),
                      QStringLiteral("Tasa INTEGER, Importe INTEGER"));
    t.Confirmar();
    const QString nombres = NombresColumnas(columnas + QStringLiteral(", ") + kColumnaOrden);
    // The placeholders are counted from the names, one more than the commas: 20 book columns plus
    // FechaReal give 21 for either book. ProcesarTramo must supply its values in this same order.
    insertar_ = QStringLiteral("INSERT INTO temporal.Informe2 (%1) VALUES (%2)")
                    .arg(nombres, QStringList(nombres.count(u',') + 1, QStringLiteral("?"))
                                      .join(QStringLiteral(", ")));
}

void ArmadoLibroIva::LeerMaestros() {
    // emplace replaces what an earlier attempt left, as do the clears and the fresh PartesIva
    // below. Loading the lookups once spares a query for them at each voucher.
    cuentas_.emplace(p_.libro, CuentasDatosIva(*db_, p_.libro));
    tasasCuenta_ = TasasIvaPorCuenta(*db_);
    subdiarios_.clear();
    {
        // Inserting replaces, so a code that appears twice keeps the Subdiario of the last row
        // read. Keys pass through ClaveTexto and must be looked up the same way.
        Consulta q = db_->Preparar(QStringLiteral("SELECT Codigo, Subdiario FROM TipoComp"));
        while (q.Siguiente()) subdiarios_.insert(ClaveTexto(q.Texto(0)), q.Texto(1).trimmed());
    }
    partes_ = PartesIva();
    {
        Consulta q =
            db_->Preparar(QStringLiteral("SELECT Numero, Nombre, TipoCuenta FROM "
                                         "PlanCuentas"));
        while (q.Siguiente())
            partes_.plan.insert(ClaveTexto(q.Texto(0)), {q.Texto(1), q.Texto(2).trimmed()});
    }
    for (auto [tabla, destino] : {std::pair{QStringLiteral("Deudores"), &partes_.deudores},
                                  std::pair{QStringLiteral("Proveedores"), &partes_.proveedores}}) {
        // A year without this table leaves its map empty instead of failing the run.
        if (!db_->ExisteTabla(tabla)) continue;
        Consulta q = db_->Preparar(QStringLiteral("SELECT Numero, CUIT FROM %1").arg(tabla));
        while (q.Siguiente()) destino->insert(ClaveTexto(q.Texto(0)), q.Texto(1));
    }
    cobroCo_.clear();
    pagoCo_.clear();
    // Without the table or a row both codes stay empty, and ProcesarTramo then renames no voucher
    // type.
    if (db_->ExisteTabla(QStringLiteral("DefComp"))) {
        Consulta q = db_->Preparar(
            QStringLiteral("SELECT CobroCo, PagoCo FROM DefComp ORDER BY rowid LIMIT 1"));
        if (q.Siguiente()) {
            cobroCo_ = ClaveTexto(q.Texto(0));
            pagoCo_ = ClaveTexto(q.Texto(1));
        }
    }
}

void ArmadoLibroIva::LeerFechas(std::vector<QVariant>& fechas) {
    QStringList condiciones;
    Parametros valores;
    // The bounds are YYYY-MM-DD text, whose alphabetical order is date order. One bound is enough
    // to drop entries with a Null Fecha, since a comparison with NULL is not true; with both open
    // they are included and come first.
    if (!desde_.isEmpty()) {
        condiciones << QStringLiteral("Fecha >= ?");
        valores.push_back(desde_);
    }
    if (!hasta_.isEmpty()) {
        condiciones << QStringLiteral("Fecha <= ?");
        valores.push_back(hasta_);
    }
    const QString donde = condiciones.isEmpty() ? QString()
                                                : QStringLiteral(" WHERE ") +
                                                      condiciones.join(QStringLiteral(" AND "));
    // Uses the same condition and values as the list of dates, so the bar's maximum matches the
    // headers the loop will visit.
    total_ =
        db_->Valor(QStringLiteral("SELECT COUNT(*) FROM AsiCabeza") + donde, valores).toLongLong();
    fechas.clear();
    Consulta q = db_->Preparar(
        QStringLiteral("SELECT DISTINCT Fecha FROM AsiCabeza%1 ORDER BY Fecha").arg(donde),
        valores);
    while (q.Siguiente()) fechas.push_back(q.EsNulo(0) ? QVariant() : QVariant(q.Texto(0)));
}

void ArmadoLibroIva::LeerCabeceras(const QVariant& fecha, std::vector<CabeceraIva>& cabeceras) {
    // Voucher order applies to sales alone; purchases stay in entry order even when voucher
    // numbers are asked for. This order survives in the final book as the tie-break among equal
    // voucher dates.
    const bool porComprobante = p_.porComprobante && p_.libro == LibroIva::Ventas;
    const QString orden = porComprobante
                              ? QStringLiteral("c.TComp, c.LComp, c.BComp, c.NComp, c.Asiento")
                              : QStringLiteral("c.Asiento");
    // A comparison with a NULL parameter matches nothing, so the group without a date needs its
    // own condition and no parameter.
    const QString condicion =
        fecha.isNull() ? QStringLiteral("c.Fecha IS NULL") : QStringLiteral("c.Fecha = ?");
    // The LEFT JOIN keeps entries that have no Ocasionales row. The IS NOT NULL column tells the
    // cases apart, so a row with an empty name still counts as present.
    Consulta q = db_->Preparar(
        QStringLiteral("SELECT c.Asiento, c.FComp, c.Cuenta, c.TComp, c.LComp, c.BComp, "
                       "c.NComp, o.Asiento IS NOT NULL, o.Nombre, o.CUIT FROM AsiCabeza c "
                       "LEFT JOIN Ocasionales o ON o.Asiento = c.Asiento WHERE %1 ORDER BY %2")
            .arg(condicion, orden),
        fecha.isNull() ? Parametros{} : Parametros{fecha});
    cabeceras.clear();
    while (q.Siguiente()) {
        CabeceraIva c;
        c.asiento = q.EsNulo(0) ? -1 : q.Entero(0);
        c.fcomp = q.Fecha(1);
        c.cuenta = q.Texto(2);
        c.tcomp = q.Texto(3);
        c.lcompNulo = q.EsNulo(4);
        c.lcomp = q.Texto(4);
        c.bcomp = q.EsNulo(5) ? QVariant() : q.Valor(5);
        c.ncomp = q.EsNulo(6) ? QVariant() : q.Valor(6);
        c.ocasional.existe = q.Entero(7) != 0;
        c.ocasional.nombre = q.Texto(8);
        c.ocasional.cuit = q.Texto(9);
        cabeceras.push_back(std::move(c));
    }
}

std::vector<RenglonIva> ArmadoLibroIva::Renglones(long long asiento) {
    std::vector<RenglonIva> renglones;
    Consulta q = db_->Preparar(QStringLiteral("SELECT Cuenta, IVA, Debe, Haber FROM "
                                              "AsiReng WHERE Asiento = ? ORDER BY rowid"),
                               {asiento});
    while (q.Siguiente()) {
        RenglonIva r;
        r.cuenta = q.Texto(0);
        r.iva = q.Texto(1).trimmed().toUpper();
        // Debe and Haber are stored as whole ten-thousandths: 1234.50 is 12345000.
        r.debe = Importe::DesdeDiezmilesimos(q.Entero(2));
        r.haber = Importe::DesdeDiezmilesimos(q.Entero(3));
        renglones.push_back(std::move(r));
    }
    return renglones;
}

void ArmadoLibroIva::ProcesarTramo(const std::vector<CabeceraIva>& cabeceras, size_t desde,
                                   size_t hasta, long long& escritas, TasasLibroIva& tasas) {
    const bool ventas = p_.libro == LibroIva::Ventas;
    Transaccion t(*db_, TipoTransaccion::Trabajo);
    for (size_t i = desde; i < hasta; ++i) {
        const CabeceraIva& c = cabeceras[i];
        const QString tipo = ClaveTexto(c.tcomp);
        // A type missing from TipoComp gives an empty text, which is neither "V" nor "C", so its
        // entries are skipped like those of the other book.
        if (subdiarios_.value(tipo) != def_.subdiario) continue;

        const std::vector<RenglonIva> renglones = Renglones(c.asiento);
        ComprobanteIva v;
        // Every line of an entry dated in the range counts, whatever date the line carries.
        for (const RenglonIva& r : renglones) {
            const Importe monto = r.Monto();
            // A line feeds the totals of its IVA letter and, when its account has a destination in
            // the set-up, that destination too, with the account's rate. An account without a rate
            // passes a default Importe.
            v.SumarLetra(r.iva, monto);
            if (const DestinoIva* d = cuentas_->Destino(r.cuenta))
                v.SumarCuenta(*d, monto, tasasCuenta_.value(ClaveTexto(r.cuenta)));
        }
        const bool listado = v.SeLista(p_.libro, sumaPercepcion_);
        // The sales rate totals include vouchers that SeLista keeps out of the list; the purchase
        // totals take in listed vouchers alone.
        if (ventas || listado) tasas.Sumar(v);
        if (!listado) continue;

        const ParteIva parte =
            ParteDelComprobante(p_.libro, c.cuenta, c.ocasional, renglones, partes_, buscarCuenta_);
        QString tcomp = ventas ? c.tcomp.trimmed() : c.tcomp;
        QString letra;
        QString numero = QString::number(c.asiento);
        if (p_.porComprobante) {
            // The empty check matters because a voucher with a blank type would otherwise equal an
            // unset code. If both codes are the same, "FV" wins, being tested first.
            if (!cobroCo_.isEmpty() && tipo == cobroCo_)
                tcomp = QStringLiteral("FV");
            else if (!pagoCo_.isEmpty() && tipo == pagoCo_)
                tcomp = QStringLiteral("FC");
            letra = c.lcompNulo ? QStringLiteral(" ") : c.lcomp;
            numero = NumeroComprobanteIva(c.bcomp, c.ncomp);
        }
        auto m = [](Importe i) { return QVariant(i.Diezmilesimos()); };
        // The first 15 values are common to both books, the next four differ, and the total and
        // FechaReal close the 21 that insertar_ expects. Swapping two amounts would put them in
        // each other's column without any error. Amounts are stored as ten-thousandths.
        Parametros fila{FechaLibroIva(c.fcomp),
                        tcomp,
                        letra,
                        numero,
                        parte.nombre.left(30),
                        parte.cuit,
                        m(v.gravado),
                        m(v.otrosGrav),
                        m(v.NetoGrav()),
                        m(v.NoGravEx()),
                        m(v.otros),
                        m(v.tasa1),
                        m(v.iva1),
                        m(v.tasa2),
                        m(v.iva2)};
        if (ventas) {
            fila.insert(fila.end(),
                        {m(v.ivaNC), m(v.retNoIns), m(v.PercepcionMostrada(p_.libro)), m(v.reten)});
        } else {
            fila.insert(fila.end(),
                        {m(v.tasa3), m(v.Iva3()), m(v.ivaNC), m(v.PercepcionMostrada(p_.libro))});
        }
        fila.push_back(m(v.Total(p_.libro, sumaPercepcion_)));
        fila.push_back(FechaSql(c.fcomp));
        db_->Ejecutar(insertar_, fila);
        ++escritas;
    }
    t.Confirmar();
}

void ArmadoLibroIva::LlenarInforme() {
    const QString nombres =
        NombresColumnas(p_.libro == LibroIva::Ventas ? kColumnasVentas : kColumnasCompras);
    Transaccion t(*db_, TipoTransaccion::Trabajo);
    // Emptying the table first lets a repeated attempt start over without doubling the rows.
    db_->Ejecutar(QStringLiteral("DELETE FROM temporal.Informe"));
    // rowid keeps insertion order among equal voucher dates: rows inserted with days 5, 3 and 5
    // come out as 3, the first 5, then the second 5.
    db_->Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (%1) SELECT %1 FROM "
                                 "temporal.Informe2 ORDER BY FechaReal, rowid")
                      .arg(nombres));
    db_->Ejecutar(QStringLiteral("DELETE FROM temporal.Tasas"));
    // Every rate goes into this table, while FormulasLibroIva stops at the control's last formula.
    for (const FilaTasaIva& f : tasas_.Filas(p_.libro == LibroIva::Compras))
        db_->Ejecutar(QStringLiteral("INSERT INTO temporal.Tasas (Tasa, Importe) VALUES (?, ?)"),
                      {f.tasa.Diezmilesimos(), f.importe.Diezmilesimos()});
    t.Confirmar();
}

FinLibroIva ArmadoLibroIva::Mostrar() {
    cryReport& r = ControlInforme();
    // The control is shared with other reports and this book may set fewer formulas than the one
    // before, so leftovers are cleared first.
    r.Formulas.fill(QString());
    r.WindowTitle = def_.titulo;
    r.WindowLeft = 0;
    r.WindowTop = 0;
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        r.WindowWidth = pantalla->availableGeometry().width();
        r.WindowHeight = pantalla->availableGeometry().height();
    }
    r.WindowState = 0;
    r.DataFiles[0] = gRutaTemporal;
    r.ReportFileName = gCarpetaPrograma + u'/' + kCarpetaReports + u'/' + def_.plantilla;
    r.WindowState = 2;
    for (size_t i = 0; i < formulas_.size() && i < r.Formulas.size(); ++i)
        r.Formulas[i] = formulas_[i];
    r.Destination = 0;
    const FinLibroIva fin =
        Paso([&] { r.PrintReport(); }) ? FinLibroIva::Terminado : FinLibroIva::Abandonado;
    if (fin == FinLibroIva::Abandonado) ProgresoOcultar();
    // Called directly and not through Estado, because Mostrar already runs on the window's thread.
    if (a_.estado) a_.estado(kTextoConfirmar);
    return fin;
}

FinLibroIva ArmadoLibroIva::EscribirTexto() {
    // Names are cut for the narrow text layout.
    if (!Paso([&] {
            Transaccion t(*db_, TipoTransaccion::Trabajo);
            // ProcesarTramo stored up to 30 characters. The cut to 24 touches Informe and leaves
            // Informe2 as it was; repeating it changes nothing more.
            db_->Ejecutar(QStringLiteral("UPDATE temporal.Informe SET Prov = substr(Prov, 1, 24)"));
            t.Confirmar();
        }))
        return FinLibroIva::Abandonado;
    InformeTexto texto;
    texto.datos = gRutaTemporal;
    texto.formulas = formulas_;
    // The text writer receives the rule itself, so it is restarted here as Paso does for other
    // steps.
    regla_.Reiniciar();
    switch (EscribirArchivoSpooler(texto, def_.plantillaMatriz, p_.carpetaSpooler,
                                   def_.prefijoArchivo, &regla_)) {
        case ResultadoSpooler::Escrito:
        // A book without records counts as finished, not as a failure.
        case ResultadoSpooler::SinRegistros:
            return FinLibroIva::Terminado;
        case ResultadoSpooler::Rechazado:
            return FinLibroIva::Rechazado;
        case ResultadoSpooler::Cancelado:
            return FinLibroIva::Abandonado;
    }
    return FinLibroIva::Terminado;
}

}  // namespace

// Both definitions are function statics, so ArmadoLibroIva can keep a reference for the whole run.
// The letter "V" or "C" decides which voucher types enter the book, through the Subdiario of
// TipoComp.
const DefinicionLibroIva& DefinicionLibro(LibroIva libro) {
    static const DefinicionLibroIva ventas{LibroIva::Ventas,
                                           kTituloIvaVentas,
                                           QStringLiteral("V"),
                                           QStringLiteral("IVA VENTAS"),
                                           QStringLiteral("IvaVenta.Rpt"),
                                           QStringLiteral("ivaventa_matriz.rpt"),
                                           QStringLiteral("IVAVENTAS.TXT"),
                                           kOpcSumarPercepcionesVentas,
                                           QStringLiteral("Procesando ")};
    static const DefinicionLibroIva compras{LibroIva::Compras,
                                            kTituloIvaCompras,
                                            QStringLiteral("C"),
                                            QStringLiteral("IVA COMPRAS"),
                                            QStringLiteral("IvaComp.Rpt"),
                                            QStringLiteral("ivacomp_matriz.rpt"),
                                            QStringLiteral("IVACOMPRAS.TXT"),
                                            kOpcSumarPercepcionesCompras,
                                            QStringLiteral("Procesando Asiento ")};
    return libro == LibroIva::Ventas ? ventas : compras;
}

std::vector<QString> FormulasLibroIva(const PedidoLibroIva& pedido, long long comprobantes,
                                      const std::vector<FilaTasaIva>& tasas) {
    const long long hoja = static_cast<long long>(Val(pedido.hoja));
    std::vector<QString> f;
    f.push_back(FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa));
    // DesdeHoja holds the number before the first page: a request for page 5 gives 4.
    f.push_back(QStringLiteral("DesdeHoja = %1").arg(hoja - 1));
    f.push_back(QStringLiteral("TotalRec = %1").arg(comprobantes));
    f.push_back(FormulaTexto(QStringLiteral("TituAsi"), pedido.porComprobante
                                                            ? QStringLiteral("Comprobante")
                                                            : QStringLiteral("Asiento")));
    f.push_back(FormulaTexto(QStringLiteral("Fechas"),
                             QStringLiteral("Desde Fecha: ") + pedido.fechaDesde +
                                 QStringLiteral("    -    Hasta Fecha: ") + pedido.fechaHasta));
    // Formulas 5 and 6 onwards, two per rate, up to the control's last formula (50).
    int k = 0;
    for (const FilaTasaIva& t : tasas) {
        // The sum is the index of the second formula of the next rate: 6 for the first rate, 50
        // for the 23rd and 52 for the 24th, which ends the loop. Rates past the 23rd get no
        // formula.
        if (3 + 2 * (k + 1) + 1 > 50) break;
        ++k;
        f.push_back(FormulaTexto(QStringLiteral("Tasa%1").arg(k),
                                 Formato(t.tasa, QStringLiteral("##,##0.00")) + u'%'));
        f.push_back(FormulaTexto(QStringLiteral("Imp%1").arg(k),
                                 Formato(t.importe, QStringLiteral("##########0.00"))));
    }
    return f;
}

ResultadoLibroIva ArmarLibroIva(const PedidoLibroIva& pedido, const AvisosLibroIva& avisos) {
    ResultadoLibroIva rechazado;
    rechazado.fin = FinLibroIva::Rechazado;
    if (!gDbEjercicio) {
        MsgExclamacion(QStringLiteral("No hay un ejercicio abierto"));
        return rechazado;
    }
    // Held until the function returns, so the work tables stay taken while Mostrar hands them to
    // the report control.
    const TurnoTablasTrabajo turno(kCorridaLibroIva);
    if (!turno) return rechazado;
    ArmadoLibroIva armado(pedido, avisos);
    DetencionCorrida propia;
    // The caller's object lets its window stop the run; without one a local object stands in,
    // because CorrerEnHilo needs one.
    DetencionCorrida& detencion = avisos.detencion ? *avisos.detencion : propia;
    ResultadoLibroIva r;
    try {
        // r and armado are captured by reference and used again below, which relies on the worker
        // having ended when CorrerEnHilo returns.
        CorrerEnHilo(detencion, [&] { r = armado.Ejecutar(); });
    } catch (const CorridaDetenida&) {
        // A statement of the run was interrupted by the stop.
        ProgresoOcultar();
        r = ResultadoLibroIva();
        r.fin = FinLibroIva::Cancelado;
        return r;
    }
    // The worker has already written any spooler text, so a finished run without spooler is the
    // case left for the preview. The result of Mostrar replaces fin, so a preview given up is
    // reported as Abandonado.
    if (r.fin == FinLibroIva::Terminado && !pedido.spooler) r.fin = armado.Mostrar();
    return r;
}
