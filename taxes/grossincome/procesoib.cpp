/*
 * Computes one month's gross-income tax per jurisdiction and writes a numbered HTML page for each.
 * Correr reads the jurisdictions, coefficients and voucher types, LeerMes adds up the month by
 * product and jurisdiction, and Pagina turns those sums into bases, taxes and a final balance.
 * Database steps go through Paso, whose false result ends the run. The outcome travels in r_,
 * which several methods set instead of returning a status, so callers must look at it before going
 * on. Cancellation is polled between steps, and a page already begun is still saved with the lines
 * it has.
 */
#include "procesoib.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <vector>

#include "archivos.h"
#include "basedatos.h"
#include "cesion.h"
#include "clave_texto.h"
#include "coeficientes.h"
#include "ingresosbrutos.h"
#include "lecturasib.h"
#include "paginaib.h"
#include "reintento.h"

namespace {

// Sums of the month keyed by product, then by jurisdiction (keys from ClaveTexto).
using SumasIB = QHash<QString, QHash<QString, Importe>>;

struct ProductoIB {
    QString codigo;  // trimmed
    QString nombre;  // trimmed
    double alicuota = 0;
};

// One rate row, kept unrounded to the page's two decimals. It makes a round trip through the work
// table before it is printed.
struct FilaAlicuota {
    QString nombre;
    double alicuota = 0;
    Importe art2;
    Importe art13;
    Importe total;
};

Importe PorPorcentaje(const Importe& base, double porcentaje) {
    return base.Multiplicar(TasaExacta::DesdeDouble(porcentaje), Redondeo::MitadPar);
}

class Proceso {
  public:
    Proceso(BaseDatos& db, const PedidoProcesoIB& p, const AvisosProcesoIB& a)
        : db_(db), p_(p), a_(a), cesion_(a.cancelado) {
        // The month is the half-open range from desde_ up to but excluding hasta_: for month 12 of
        // 2024 that is 2024-12-01 to 2025-01-01, so a date with a time on the last day still falls
        // inside.
        desde_ = QDate(p.anio, p.mes, 1);
        hasta_ = desde_.addMonths(1);
    }

    ResultadoProcesoIB Correr();

  private:
    // A database step under the retry rule; false (the run is over) when the prompt was
    // cancelled.
    bool Paso(const std::function<void()>& paso) {
        // Each step gets a rule of its own. The rule may run the step again, so a step that fills
        // a container empties it first, or rows from a failed attempt would appear twice.
        ReglaReintento regla;
        return regla.Ejecutar(paso);
    }
    void Estado(const QString& texto) {
        if (a_.estado) a_.estado(texto);
    }
    // Integer per cent, rounded down and capped at 100: 1 of 3 gives 33. A total of 0 gives 0
    // instead of dividing by zero, and the calls with 0 of 1 set a bar back to the start.
    static void Barra(const std::function<void(int)>& barra, qsizetype hechos, qsizetype total) {
        if (barra)
            barra(total > 0 ? static_cast<int>(std::min<qsizetype>(100, hechos * 100 / total)) : 0);
    }
    // A jurisdiction without a loaded coefficient gets a default-constructed CoeficienteIB, not an
    // error.
    CoeficienteIB Coeficiente(const QString& clave) const { return coeficientes_.value(clave); }
    void LeerMes();
    Importe BaseArt2(const QString& jurisdiccion, const QString& producto) const;
    Importe SaldoCuenta(const QString& cuenta, const QDate& desde, const QDate& hasta);
    // One jurisdiction's page; false when the run ends there (`r_` says why).
    bool Pagina(const ProvinciaIB& provincia);
    // Saves the page and records how the run stands. True only when the page was saved and `fin`
    // is Finalizado, so callers can return its result directly to stop the loop in Correr.
    bool Terminar(PaginaIB& pagina, const QString& ruta, FinProcesoIB fin);

    BaseDatos& db_;
    const PedidoProcesoIB& p_;
    const AvisosProcesoIB& a_;
    Cesion cesion_;
    QDate desde_;
    QDate hasta_;
    // Also carries failures out of LeerMes and SaldoCuenta, which return no success flag.
    ResultadoProcesoIB r_;
    QSet<QString> nombradas_;  // jurisdictions some entry of the year names
    QHash<QString, CoeficienteIB> coeficientes_;
    QHash<QString, bool> afectaIB_;  // voucher type -> counts for gross income
    SumasIB art2_;                   // product -> producing jurisdiction -> amount
    SumasIB art13_;                  // product -> jurisdiction -> its 85 % and 15 % shares
};

// The order matters: the coefficient and voucher-type tables must be filled before LeerMes and
// Pagina use them, because a key absent from them reads as a default value and would change the
// figures silently.
ResultadoProcesoIB Proceso::Correr() {
    std::vector<ProvinciaIB> provincias;
    if (!Paso([&] {
            provincias.clear();
            Consulta q = db_.Preparar(
                QStringLiteral("SELECT Codigo, Nombre FROM Provincias ORDER BY Codigo"));
            while (q.Siguiente()) provincias.push_back({q.Texto(0), q.Texto(1)});
        }))
        return {FinProcesoIB::Interrumpido, {}, 0};
    if (provincias.empty()) {
        // Dropping a leftover work table is a courtesy here: a failure is ignored, since the
        // result is SinProvincias either way.
        try {
            db_.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS temporal.Alicuotas"));
        } catch (...) {
        }
        return {FinProcesoIB::SinProvincias, {}, 0};
    }
    if (!Paso([&] {
            Transaccion t(db_, TipoTransaccion::Trabajo);
            // The amount columns are INTEGER because they hold ten-thousandths, which keeps the
            // four decimals exact.
            CrearTablaTrabajo(db_, QStringLiteral("Alicuotas"),
                              QStringLiteral("Nombre TEXT, Alicuota REAL, Art2 INTEGER, Art13 "
                                             "INTEGER, Total INTEGER"));
            t.Confirmar();
        }))
        return {FinProcesoIB::Interrumpido, {}, 0};
    Barra(a_.barraJurisdicciones, 0, 1);
    Barra(a_.barraProductos, 0, 1);
    if (!Paso([&] {
            // Taken from all the entries, not just the month's, so a jurisdiction without sales
            // this month still gets its page.
            nombradas_.clear();
            Consulta q = db_.Preparar(
                QStringLiteral("SELECT JProd FROM AsiCabeza UNION SELECT JCom FROM AsiCabeza"));
            while (q.Siguiente()) nombradas_.insert(ClaveTexto(q.Texto(0)));
        }) ||
        !Paso(
            [&] { coeficientes_ = LeerCoeficientesIB(db_, p_.anio, p_.anioInicio, p_.anioFin); }) ||
        !Paso([&] { afectaIB_ = LeerTiposAfectaIB(db_); }))
        return {FinProcesoIB::Interrumpido, {}, 0};
    LeerMes();
    if (r_.fin != FinProcesoIB::Finalizado) return r_;

    for (qsizetype i = 0; i < static_cast<qsizetype>(provincias.size()); ++i) {
        if (cesion_.Cancelado(true)) {
            r_.fin = FinProcesoIB::Cancelado;
            return r_;
        }
        const ProvinciaIB& provincia = provincias[static_cast<size_t>(i)];
        // A jurisdiction that no entry names is skipped without using up a page number, but the
        // bar still advances for it. When Pagina returns false, r_ already holds the reason.
        if (nombradas_.contains(ClaveTexto(provincia.codigo)) && !Pagina(provincia)) return r_;
        Barra(a_.barraJurisdicciones, i + 1, static_cast<qsizetype>(provincias.size()));
    }
    Barra(a_.barraJurisdicciones, 0, 1);
    Barra(a_.barraProductos, 0, 1);
    return r_;
}

// The month's entries whose voucher type counts, summed by product and jurisdiction.
void Proceso::LeerMes() {
    struct Venta {
        long long asiento;
        QString tipo, produce, comercializa, producto;  // keys
        Importe importe;
    };
    // Read at once, so that no read of the company file stays open while the month is summed.
    std::vector<Venta> ventas;
    if (!Paso([&] {
            ventas.clear();
            // One row per entry. Lines marked "-" are added as Debe - Haber, which subtracts their
            // Haber: a "+" line with Haber 100 and a "-" line with Haber 30 give 70. Nulls count
            // as 0, and lines with another mark are left out.
            Consulta q = db_.Preparar(
                QStringLiteral(
                    "SELECT c.Asiento, c.TComp, c.JProd, c.JCom, c.Prod, SUM(CASE trim(r.IB) WHEN "
                    "'+' THEN COALESCE(r.Haber, 0) - COALESCE(r.Debe, 0) ELSE COALESCE(r.Debe, "
                    "0) - COALESCE(r.Haber, 0) END) FROM AsiCabeza c JOIN AsiReng r ON "
                    "r.Asiento = c.Asiento WHERE c.Fecha >= ? AND c.Fecha < ? AND trim(r.IB) IN "
                    "('+', '-') GROUP BY c.Asiento ORDER BY c.Asiento"),
                {FechaSql(desde_), FechaSql(hasta_)});
            while (q.Siguiente())
                ventas.push_back({q.Entero(0), ClaveTexto(q.Texto(1)), ClaveTexto(q.Texto(2)),
                                  ClaveTexto(q.Texto(3)), ClaveTexto(q.Texto(4)),
                                  Importe::DesdeDiezmilesimos(q.Entero(5))});
        })) {
        r_.fin = FinProcesoIB::Interrumpido;
        return;
    }
    art2_.clear();
    art13_.clear();
    for (const Venta& v : ventas) {
        if (cesion_.Cancelado(false, [&] {
                Estado(QStringLiteral("Procesando Asiento ") + QString::number(v.asiento));
            })) {
            r_.fin = FinProcesoIB::Cancelado;
            return;
        }
        // A voucher type missing from the table reads as false, so its entries do not count.
        if (!afectaIB_.value(v.tipo)) continue;
        // The keys are compared, not the stored texts. An entry goes to exactly one of the two
        // sums, never to both.
        if (v.produce == v.comercializa) {
            art2_[v.producto][v.produce] += v.importe;
        } else {
            // An entry of 1000.00 produced in A and sold in B adds 850.00 to A and 150.00 to B.
            // Each share is rounded on its own.
            QHash<QString, Importe>& producto = art13_[v.producto];
            producto[v.produce] += v.importe.Multiplicar(0.85, Redondeo::MitadPar);
            producto[v.comercializa] += v.importe.Multiplicar(0.15, Redondeo::MitadPar);
        }
    }
}

// The base before the coefficient, which Pagina applies. With sales of 100 in A, 200 in B and 50
// in C, where C is in its first year, the pages of A and B both start from 300 and that of C from
// 50. A product without sales gives zero.
Importe Proceso::BaseArt2(const QString& jurisdiccion, const QString& producto) const {
    const bool primerAnio = Coeficiente(jurisdiccion).primerAnio;
    Importe base;
    const QHash<QString, Importe> porJurisdiccion = art2_.value(producto);
    for (auto it = porJurisdiccion.constBegin(); it != porJurisdiccion.constEnd(); ++it) {
        // A first-year jurisdiction stays out of the sharing: its sales count on its own page
        // only, and its page counts only its own sales.
        if (it.key() != jurisdiccion && (primerAnio || Coeficiente(it.key()).primerAnio)) continue;
        base += it.value();
    }
    return base;
}

// Debe - Haber of the lines of an account over the entries dated in [desde, hasta) (from the
// first entry when `desde` is null). Accounts are stored without blanks at either end, so the
// index on the lines' account serves.
Importe Proceso::SaldoCuenta(const QString& cuenta, const QDate& desde, const QDate& hasta) {
    // No account set for the jurisdiction means a zero balance, without a query.
    if (cuenta.isEmpty()) return {};
    Importe saldo;
    if (!Paso([&] {
            saldo = Importe::DesdeDiezmilesimos(
                db_.Valor(QStringLiteral("SELECT COALESCE(SUM(COALESCE(r.Debe, 0) - "
                                         "COALESCE(r.Haber, 0)), 0) FROM AsiReng r JOIN "
                                         "AsiCabeza c ON c.Asiento = r.Asiento WHERE r.Cuenta = "
                                         "? AND c.Fecha < ? AND (? IS NULL OR c.Fecha >= ?)"),
                          {cuenta, FechaSql(hasta), FechaSql(desde), FechaSql(desde)})
                    .toLongLong());
        }))
        r_.fin = FinProcesoIB::Interrumpido;
    return saldo;
}

// A failed save overrides the reason passed in: even a cancelled run then ends as Interrumpido,
// with the error text.
bool Proceso::Terminar(PaginaIB& pagina, const QString& ruta, FinProcesoIB fin) {
    QString error;
    if (!pagina.Guardar(ruta, &error)) {
        r_.fin = FinProcesoIB::Interrumpido;
        r_.error = error;
        return false;
    }
    r_.fin = fin;
    return fin == FinProcesoIB::Finalizado;
}

bool Proceso::Pagina(const ProvinciaIB& provincia) {
    const QString jurisdiccion = ClaveTexto(provincia.codigo);
    // Counted before anything is read, so the total includes a page whose reading or saving then
    // fails.
    const int numero = ++r_.paginas;
    const QString archivo = ArchivoPaginaIB(numero);
    const QString ruta = QDir(p_.carpeta).filePath(archivo);
    // An earlier page of that number under a name of another case goes; one of this name is
    // replaced whole when the new page is written.
    const QString anterior = BuscarArchivo(p_.carpeta, archivo);
    if (anterior != ruta) QFile::remove(anterior);
    Estado(QStringLiteral("Procesando Jurisdicción ") + provincia.codigo.trimmed());

    std::optional<CuentasIB> cuentas;
    std::vector<ProductoIB> productos;
    if (!Paso([&] { cuentas = LeerCuentasIB(db_, provincia.codigo); }) || !Paso([&] {
            productos.clear();
            Consulta q = db_.Preparar(
                QStringLiteral("SELECT Producto, Nombre, Alicuota FROM IB_Alicuotas WHERE "
                               "trim(Provincia) = ? COLLATE NOCASE ORDER BY Provincia, Producto"),
                {provincia.codigo.trimmed()});
            while (q.Siguiente())
                productos.push_back(
                    {q.Texto(0).trimmed(), q.Texto(1).trimmed(), q.EsNulo(2) ? 0 : q.Real(2)});
        })) {
        // No page has been started yet, so this exit writes no file, unlike the later ones, which
        // go through Terminar.
        r_.fin = FinProcesoIB::Interrumpido;
        return false;
    }
    const CoeficienteIB coeficiente = Coeficiente(jurisdiccion);

    PaginaIB pagina;
    pagina.Cabecera(numero, p_.momento, provincia.codigo, provincia.nombre, coeficiente.coeficiente,
                    p_.mes, p_.anio);
    Barra(a_.barraProductos, 0, 1);
    bool movimiento = false;
    std::vector<FilaAlicuota> filas;
    for (qsizetype i = 0; i < static_cast<qsizetype>(productos.size()); ++i) {
        // A stop here saves a page with the bases written so far and no rate rows.
        if (cesion_.Cancelado(true)) return Terminar(pagina, ruta, FinProcesoIB::Cancelado);
        const ProductoIB& producto = productos[static_cast<size_t>(i)];
        const QString clave = ClaveTexto(producto.codigo);
        const Importe b2 = BaseArt2(jurisdiccion, clave);
        const Importe b13 = art13_.value(clave).value(jurisdiccion);
        // Tested before the coefficient is applied, so a coefficient of zero does not hide
        // movement. As b2 includes the sales shared among jurisdictions, one can show movement
        // without a sale of its own.
        movimiento = movimiento || !b2.EsCero() || !b13.EsCero();
        const Importe a2 = b2.Multiplicar(coeficiente.coeficiente, Redondeo::MitadPar);
        pagina.Base(producto.nombre, a2, b13);
        // The total is worked out from the summed bases, not from the two rounded taxes, so it may
        // differ from their sum in the last decimal.
        filas.push_back({producto.nombre, producto.alicuota, PorPorcentaje(a2, producto.alicuota),
                         PorPorcentaje(b13, producto.alicuota),
                         PorPorcentaje(a2 + b13, producto.alicuota)});
        Barra(a_.barraProductos, i + 1, static_cast<qsizetype>(productos.size()));
    }

    // The products' taxes go through the work table, and the page is written from it.
    if (!Paso([&] {
            Transaccion t(db_, TipoTransaccion::Trabajo);
            // The table serves every page of the run, so the previous jurisdiction's rows must go
            // first.
            db_.Ejecutar(QStringLiteral("DELETE FROM temporal.Alicuotas"));
            for (const FilaAlicuota& f : filas)
                db_.Ejecutar(QStringLiteral("INSERT INTO temporal.Alicuotas (Nombre, Alicuota, "
                                            "Art2, Art13, Total) VALUES (?, ?, ?, ?, ?)"),
                             {f.nombre, f.alicuota, f.art2.Diezmilesimos(), f.art13.Diezmilesimos(),
                              f.total.Diezmilesimos()});
            t.Confirmar();
            filas.clear();
            Consulta q = db_.Preparar(QStringLiteral(
                "SELECT Nombre, Alicuota, Art2, Art13, Total FROM temporal.Alicuotas ORDER BY "
                "rowid"));
            while (q.Siguiente())
                filas.push_back({q.Texto(0), q.EsNulo(1) ? 0 : q.Real(1),
                                 Importe::DesdeDiezmilesimos(q.Entero(2)),
                                 Importe::DesdeDiezmilesimos(q.Entero(3)),
                                 Importe::DesdeDiezmilesimos(q.Entero(4))});
        }))
        return Terminar(pagina, ruta, FinProcesoIB::Interrumpido);
    pagina.TituloAlicuotas();
    Importe t2, t13, tt;
    for (const FilaAlicuota& f : filas) {
        pagina.Alicuota(f.nombre, f.alicuota, f.art2, f.art13, f.total);
        // Adding rounded figures makes the column agree with what is printed: two taxes of 10.0050
        // show as 10.01 each and total 20.02, not 20.01. For the same reason tt can differ from t2
        // + t13.
        t2 += ComoSeMuestra(f.art2);
        t13 += ComoSeMuestra(f.art13);
        tt += ComoSeMuestra(f.total);
    }
    pagina.Impuesto(t2, t13, tt);

    // Without an accounts record both names stay empty, and SaldoCuenta then returns zero.
    const QString saldoAFavor = cuentas ? cuentas->saldoAFavor.trimmed() : QString();
    const QString retenciones = cuentas ? cuentas->retenciones.trimmed() : QString();
    if (cesion_.Cancelado(true)) return Terminar(pagina, ruta, FinProcesoIB::Cancelado);
    // The credit covers everything before the month's first day, while the withholdings below
    // cover the month alone.
    const Importe sf = ComoSeMuestra(SaldoCuenta(saldoAFavor, QDate(), desde_));
    // SaldoCuenta returns zero on failure as well, so without this check a failed read would be
    // printed as a real balance of zero.
    if (r_.fin != FinProcesoIB::Finalizado) return Terminar(pagina, ruta, r_.fin);
    if (cesion_.Cancelado(true)) return Terminar(pagina, ruta, FinProcesoIB::Cancelado);
    const Importe ret = ComoSeMuestra(SaldoCuenta(retenciones, desde_, hasta_));
    if (r_.fin != FinProcesoIB::Finalizado) return Terminar(pagina, ruta, r_.fin);
    std::optional<Importe> otros;
    if (p_.otrosPagos) otros = ComoSeMuestra(*p_.otrosPagos);
    // Tax 1000.00 less credit 200.00, withholdings 150.00 and other payments 50.00 leaves 600.00
    // to pay. All the terms are already rounded, so the printed subtraction is exact.
    pagina.Saldos(sf, ret, otros, tt - sf - ret - otros.value_or(Importe()));
    pagina.Pie();
    if (!Terminar(pagina, ruta, FinProcesoIB::Finalizado)) return false;
    // A jurisdiction without a name is listed by its code.
    if (movimiento && a_.conMovimiento)
        a_.conMovimiento(
            provincia.nombre.trimmed().isEmpty() ? provincia.codigo.trimmed() : provincia.nombre,
            archivo);
    return true;
}

}  // namespace

QString ArchivoPaginaIB(int numero) {
    return QStringLiteral("IBTmp%1.htm").arg(numero);
}

ResultadoProcesoIB ProcesarIngresosBrutos(BaseDatos& db, const PedidoProcesoIB& pedido,
                                          const AvisosProcesoIB& avisos) {
    // The process keeps references to the request and the notices, which is enough because it
    // lives only for this call.
    return Proceso(db, pedido, avisos).Correr();
}
