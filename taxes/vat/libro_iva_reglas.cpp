/*
 * Turns the lines of one voucher into the figures of a VAT book. A line's account is looked up in
 * the destinations built from the set-up list, and its amount goes into the voucher's columns by
 * VAT letter and by that destination, two independent additions. Totals and the listing test are
 * computed from those columns on demand, so they hold only once the lines are in. The amounts and
 * rates per slot then feed the book's rate table, which can also absorb another table. Party
 * lookup is separate and reads only the lines, the chart and the CUIT maps.
 */
#include "libro_iva_reglas.h"

#include <algorithm>

#include "clave_texto.h"
#include "formato.h"

QString PrimeraCuentaDeTipo(const std::vector<RenglonIva>& renglones, const PlanIva& plan,
                            const QString& tipos, QString* nombre) {
    for (const RenglonIva& r : renglones) {
        const QString clave = ClaveTexto(r.cuenta);
        if (clave.isEmpty()) continue;
        const auto it = plan.constFind(clave);
        // The length test matters because contains() is a substring search: an empty kind would
        // match every list, and a kind of "23" would match "234".
        if (it == plan.cend() || it->tipo.size() != 1 || !tipos.contains(it->tipo)) continue;
        if (nombre) *nombre = it->nombre;
        // The stored account is returned, not its key, so callers must apply ClaveTexto again
        // before a lookup.
        return r.cuenta.trimmed();
    }
    if (nombre) nombre->clear();
    return {};
}

QString CuentasDelAsiento(const std::vector<RenglonIva>& renglones, const PlanIva& plan,
                          QString* nombre) {
    return PrimeraCuentaDeTipo(renglones, plan, QStringLiteral("234"), nombre);
}

// The position in the list decides everything, so the order of the accounts must not change.
// Positions 0 to 10 double as rate slots in both books, which is why kRanurasTasa is 11; later
// positions carry no rate. An account named at 3 and again at 7 in sales keeps Iva2 with slot 3,
// and its lines never reach ivaNC.
CuentasLibroIva::CuentasLibroIva(LibroIva libro, const std::vector<QString>& cuentas) {
    const bool ventas = libro == LibroIva::Ventas;
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i) {
        const QString clave = ClaveTexto(cuentas[static_cast<size_t>(i)]);
        if (clave.isEmpty() || destinos_.contains(clave)) continue;
        DestinoIva d;
        if (ventas) {
            // DebFiscal1, DebFiscal2..6, NotaCred1..5, RetNoInsc, Reten1, Reten2, DevReten,
            // PerVentas.
            if (i == 0)
                d = {EfectoIva::Iva1, 0};
            else if (i <= 5)
                d = {EfectoIva::Iva2, i};
            else if (i <= 10)
                d = {EfectoIva::NotaCredito, i};
            else if (i == 11)
                d = {EfectoIva::RetNoInscriptos, -1};
            else if (i <= 13)
                d = {EfectoIva::Retencion, -1};
            else if (i == 14)
                d = {EfectoIva::DevRetencion, -1};
            else
                d = {EfectoIva::Percepcion, -1};
        } else {
            // CredFiscal1, CredFiscal2, CredFiscal3..6, NotaCred1..5, PerCompras, RetTerceros.
            if (i == 0)
                d = {EfectoIva::Iva1, 0};
            else if (i == 1)
                d = {EfectoIva::Iva2, 1};
            else if (i <= 5)
                d = {EfectoIva::Iva3, i};
            else if (i <= 10)
                d = {EfectoIva::NotaCredito, i};
            else if (i == 11)
                d = {EfectoIva::Percepcion, -1};
            else
                d = {EfectoIva::RetTerceros, -1};
        }
        destinos_.insert(clave, d);
    }
}

// The pointer refers to an entry inside the hash, so it must not outlive this object.
const DestinoIva* CuentasLibroIva::Destino(const QString& cuenta) const {
    if (destinos_.isEmpty()) return nullptr;
    const auto it = destinos_.constFind(ClaveTexto(cuenta));
    return it == destinos_.cend() ? nullptr : &*it;
}

void ComprobanteIva::SumarLetra(const QString& iva, Importe monto) {
    if (iva.size() != 1) return;
    switch (iva[0].unicode()) {
        case u'G':
            gravado += monto;
            break;
        case u'N':
            noGravado += monto;
            break;
        case u'E':
            exento += monto;
            break;
        case u'X':
            otros -= monto;
            break;
        case u'Z':
            otros += monto;
            break;
        case u'Y':
            otrosGrav -= monto;
            break;
        default:
            break;
    }
}

// Amounts accumulate while the rate is replaced by that of the latest line. A slot belongs to a
// single account, so its lines are expected to bring the same rate.
void ComprobanteIva::SumarCuenta(const DestinoIva& d, Importe monto, Importe tasa) {
    // Destinations without a rate carry -1, which the cast would turn into an index far outside
    // the arrays.
    if (d.ranura >= 0) {
        importeRanura[static_cast<size_t>(d.ranura)] += monto;
        tasaRanura[static_cast<size_t>(d.ranura)] = tasa;
    }
    switch (d.efecto) {
        case EfectoIva::Iva1:
            iva1 += monto;
            tasa1 = tasa;
            break;
        case EfectoIva::Iva2:
            iva2 += monto;
            tasa2 = tasa;
            break;
        case EfectoIva::Iva3:
            // No amount is added here: it is already in the slot, and Iva3() sums the slots when
            // asked.
            tasa3 = tasa;
            break;
        case EfectoIva::NotaCredito:
            ivaNC += monto;
            break;
        case EfectoIva::RetNoInscriptos:
            retNoIns += monto;
            break;
        case EfectoIva::Retencion:
            reten += monto;
            break;
        case EfectoIva::DevRetencion:
            reten -= monto;
            break;
        case EfectoIva::Percepcion:
            percepcion += monto;
            break;
        case EfectoIva::RetTerceros:
            retTerceros += monto;
            break;
    }
}

// Meaningful for purchases only. In sales, slots 2 to 5 hold amounts already counted in iva2, so
// adding this to a sales total would count them twice.
Importe ComprobanteIva::Iva3() const {
    return importeRanura[2] + importeRanura[3] + importeRanura[4] + importeRanura[5];
}

Importe ComprobanteIva::PercepcionMostrada(LibroIva libro) const {
    return libro == LibroIva::Ventas ? percepcion : percepcion + retTerceros;
}

// Sales example: gravado 1000, iva1 210, reten 10 and percepcion 30 give 1230 with sumaPercepcion
// and 1170 without it.
Importe ComprobanteIva::Total(LibroIva libro, bool sumaPercepcion) const {
    Importe t = gravado + otrosGrav + noGravado + exento + otros + iva1 + iva2 + ivaNC;
    if (libro == LibroIva::Ventas)
        t = t - retNoIns - reten;
    else
        t = t + Iva3() + retTerceros;
    return sumaPercepcion ? t + percepcion : t - percepcion;
}

bool ComprobanteIva::SeLista(LibroIva libro, bool sumaPercepcion) const {
    const Importe total = Total(libro, sumaPercepcion);
    if (libro == LibroIva::Ventas) return !total.EsCero();
    // Gravado is tested apart from NetoGrav because the two can differ: gravado 100 with otrosGrav
    // -100 nets to 0 and may total 0, yet the purchase is still listed.
    return !(NetoGrav().EsCero() && noGravado.EsCero() && exento.EsCero() && gravado.EsCero() &&
             otros.EsCero() && total.EsCero());
}

void TasasLibroIva::Agregar(Importe tasa, Importe importe) {
    for (Fila& f : filas_)
        if (f.tasa == tasa) {
            f.importe += importe;
            return;
        }
    filas_.push_back({tasa, importe});
}

void TasasLibroIva::Sumar(const ComprobanteIva& c) {
    // Unused slots keep rate 0 and are skipped here. Slots sharing a rate merge into one row: 210
    // in slot 0 and -21 in slot 6, both at 21, leave 189.
    for (size_t i = 0; i < kRanurasTasa; ++i)
        if (c.tasaRanura[i] > Importe()) Agregar(c.tasaRanura[i], c.importeRanura[i]);
}

void TasasLibroIva::Sumar(const TasasLibroIva& otras) {
    for (const Fila& f : otras.filas_) Agregar(f.tasa, f.importe);
}

std::vector<TasasLibroIva::Fila> TasasLibroIva::Filas(bool ordenadasPorTasa) const {
    std::vector<Fila> v;
    // Zero rows are dropped from the copy only; filas_ keeps them, so a rate that returns to a
    // nonzero sum retains its place.
    for (const Fila& f : filas_)
        if (!f.importe.EsCero()) v.push_back(f);
    if (ordenadasPorTasa)
        std::stable_sort(v.begin(), v.end(),
                         [](const Fila& a, const Fila& b) { return a.tasa < b.tasa; });
    return v;
}

namespace {
// Name from the chart and CUIT from the customer or supplier rows, in the book's order.
bool ParteDeCuenta(const QString& cuenta, const QHash<QString, QString>& primero,
                   const QHash<QString, QString>& segundo, const PlanIva& plan, ParteIva& p) {
    const QString clave = ClaveTexto(cuenta);
    if (clave.isEmpty()) return false;
    // The first map holding the account wins, even if its CUIT is empty; the second is not tried
    // for a better one. An account missing from the chart still counts as found, with an empty
    // name.
    for (const QHash<QString, QString>* filas : {&primero, &segundo}) {
        const auto it = filas->constFind(clave);
        if (it == filas->cend()) continue;
        const auto c = plan.constFind(clave);
        p.nombre = c == plan.cend() ? QString() : c->nombre;
        p.cuit = *it;
        return true;
    }
    return false;
}
}  // namespace

ParteIva ParteDelComprobante(LibroIva libro, const QString& cuentaCabecera,
                             const OcasionalIva& ocasional,
                             const std::vector<RenglonIva>& renglones, const PartesIva& partes,
                             bool buscarCuentaEnAsiento) {
    const bool ventas = libro == LibroIva::Ventas;
    if (ocasional.existe && (ventas || !ocasional.cuit.trimmed().isEmpty()))
        return {ocasional.nombre, ocasional.cuit};
    QString cuenta = cuentaCabecera.trimmed();
    if (cuenta.isEmpty() && buscarCuentaEnAsiento)
        cuenta = CuentasDelAsiento(renglones, partes.plan);
    // Runs whether or not the search option is on. For purchases the option widens the choice:
    // with it, kind 3 also qualifies; without it, only 2 and 4 do. A header account that is filled
    // in but unknown to both maps does not trigger this search.
    if (cuenta.isEmpty())
        cuenta = PrimeraCuentaDeTipo(renglones, partes.plan,
                                     ventas ? QStringLiteral("234") : QStringLiteral("24"));
    ParteIva p;
    const bool hallada =
        ventas ? ParteDeCuenta(cuenta, partes.deudores, partes.proveedores, partes.plan, p)
               : ParteDeCuenta(cuenta, partes.proveedores, partes.deudores, partes.plan, p);
    if (!hallada && !ventas && ocasional.existe) return {ocasional.nombre, ocasional.cuit};
    return p;
}

QString FechaLibroIva(const QDate& fecha) {
    return fecha.isValid() ? FormatoFecha(fecha, QStringLiteral("dd/mm/yy")) : QString();
}

QString NumeroComprobanteIva(const QVariant& puntoVenta, const QVariant& numero) {
    auto parte = [](const QVariant& v, const char* patron) {
        // Null is kept apart from zero: a Null part stays empty while 0 is formatted as zeros. The
        // hyphen is added regardless, so two Null parts give "-".
        if (!v.isValid() || v.isNull()) return QString();
        return Formato(v.toDouble(), QString::fromLatin1(patron));
    };
    return parte(puntoVenta, "0000") + u'-' + parte(numero, "00000000");
}
