#include "asiento_rei.h"

#include <stdexcept>
#include <vector>

#include "asientos.h"
#include "basedatos.h"
#include "clave_texto.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "importe.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

struct CuentaAjustable {
    QString numero;
    Importe diferencia;  // restated - historical, in cents
};

// A restated balance rounded once to cents, halves to the even cent, from its exact decimal
// value (-689.120,83497 is -689.120,83; going through ten-thousandths first would give ,84).
// One cent times the balance is the balance in cents: the product rounds once, to a whole
// number of ten-thousandths, that is of cents of the balance.
Importe ACentavos(double pesos) {
    const long long centavos =
        Importe::DesdeDiezmilesimos(100).Multiplicar(pesos, Redondeo::MitadPar).Diezmilesimos();
    long long diezmilesimos = 0;
    if (__builtin_mul_overflow(centavos, 100LL, &diezmilesimos))
        throw std::overflow_error("importe fuera de rango");
    return Importe::DesdeDiezmilesimos(diezmilesimos);
}

}  // namespace

QString MensajeREIGenerado() {
    return QStringLiteral("Asiento R.E.I. ") + QString::number(kAsientoAjuste) +
           QStringLiteral(" generado");
}

QString LeerCuentaREI(BaseDatos& db) {
    return db.Valor(QStringLiteral("SELECT REI FROM Parametros ORDER BY rowid LIMIT 1"))
        .toString()
        .trimmed();
}

FinREI GenerarAsientoREI(BaseDatos& db, const QDate& fechaAsiento, const SaldosREI& saldos,
                         const std::function<void()>& antesDeMostrar,
                         const std::function<void(const std::function<void()>&)>& grabando) {
    auto mostrar = [&](const QString& texto, Icono icono) {
        if (antesDeMostrar) antesDeMostrar();
        MsgBox(texto, icono);
    };
    QString cuentaREI;
    bool existe = false;
    std::vector<CuentaAjustable> cuentas;
    ReglaReintento regla;
    // Reads before the transaction: the R.E.I. account, the entry, the adjustable accounts.
    if (!regla.Ejecutar([&] {
            cuentaREI = LeerCuentaREI(db);
            existe = db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"),
                              {kAsientoAjuste})
                         .isValid();
            cuentas.clear();
            // Summary accounts too: one with lines posted directly to it has no restated row,
            // so those lines are reversed.
            Consulta q = db.Preparar(QStringLiteral(
                "SELECT Numero FROM PlanCuentas WHERE TipoAjuste = 1 ORDER BY Numero"));
            while (q.Siguiente()) cuentas.push_back({q.Texto(0).trimmed(), {}});
        })) {
        return FinREI::Abandonado;
    }
    if (cuentaREI.isEmpty()) {
        mostrar(kTextoFaltaREI, Icono::Informacion);
        return FinREI::SinCuentaREI;
    }
    if (existe) {
        mostrar(kTextoREIExiste, Icono::Exclamacion);
        return FinREI::Existe;
    }
    if (cuentas.empty()) {
        mostrar(kTextoSinAjustables, Icono::Exclamacion);
        return FinREI::SinAjustables;
    }

    // Each amount in cents before the totals, so that the entry balances exactly.
    for (CuentaAjustable& c : cuentas) {
        const QString clave = ClaveTexto(c.numero);
        c.diferencia = ACentavos(saldos.reexpresados.value(clave)) -
                       saldos.historicos.value(clave).Redondear(2, Redondeo::MitadPar);
    }
    const QVariant fecha = FechaSql(fechaAsiento);
    FinREI fin = FinREI::Generado;
    // Header, lines and the balance check: one write transaction.
    const auto cuerpo = [&] {
        fin = FinREI::Generado;
        // Another workstation may have written it since the check above.
        if (db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {kAsientoAjuste})
                .isValid()) {
            fin = FinREI::Existe;
            return false;
        }
        db.Ejecutar(QStringLiteral(
                        "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Carga, Modificado, "
                        "CodCampo, Origen, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, "
                        "Cuenta, Monto, Pagado) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, 'AD', '', 0, 0, "
                        "'', '', '', '', 0, 0)"),
                    {kAsientoAjuste, fecha, fecha, fecha, fecha, fecha, gCodigoCampo, kDetalleREI});
        const QString sqlLinea = QStringLiteral(
            "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, "
            "PreUni, CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, ?, 0, 0, '', '', '', "
            "?, ?)");
        auto linea = [&](const QString& cuenta, Importe debe, Importe haber) {
            db.Ejecutar(sqlLinea, {kAsientoAjuste, fecha, fecha, fecha, cuenta, kDetalleREI,
                                   debe.Diezmilesimos(), haber.Diezmilesimos()});
        };
        Importe debe, haber;
        for (const CuentaAjustable& c : cuentas) {
            if (c.diferencia.EsCero()) continue;
            if (c.diferencia > Importe()) {
                linea(c.numero, c.diferencia, {});
                debe += c.diferencia;
            } else {
                linea(c.numero, {}, -c.diferencia);
                haber -= c.diferencia;
            }
        }
        const Importe contra = debe - haber;
        if (contra < Importe())
            linea(cuentaREI, -contra, {});
        else
            linea(cuentaREI, {}, contra);
        if (!AsientoBalancea(db, kAsientoAjuste)) {
            fin = FinREI::NoBalancea;
            return false;
        }
        return true;
    };
    if (!PuntoSinRetorno()) return FinREI::Abandonado;
    // Past that point a stop waits for the write, and the rule keeps trying within its limit.
    ResultadoEscritura escrito = ResultadoEscritura::Cancelada;
    const auto escribir = [&] { escrito = EscribirConReintento(db, cuerpo, &regla); };
    if (grabando)
        grabando(escribir);
    else
        escribir();
    FinSinRetorno();
    if (escrito == ResultadoEscritura::Cancelada) return FinREI::Abandonado;
    switch (fin) {
        case FinREI::Generado:
            mostrar(MensajeREIGenerado(), Icono::Informacion);
            break;
        case FinREI::Existe:
            mostrar(kTextoREIExiste, Icono::Exclamacion);
            break;
        default:
            mostrar(kTextoREINoGrabado, Icono::Exclamacion);
            break;
    }
    return fin;
}
