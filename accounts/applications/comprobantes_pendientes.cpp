/*
 * Fills temporal.BuscTmp with the vouchers of one account and reads them back for a picker.
 * ArmarBuscTmp recreates the table, inserts the current-year vouchers and then the carried ones,
 * and adds the party names last; LeerBuscTmp returns the rows in that written order and has to run
 * after it. PuedeElegir does not use the table: it tells from the sign of a voucher type whether
 * an operation may take it.
 */
#include "comprobantes_pendientes.h"

#include <QStringList>
#include <functional>

#include "basedatos.h"
#include "reintento.h"

namespace {

const QString kBuscTmp = QStringLiteral("BuscTmp");
const QString kColumnasBuscTmp = QStringLiteral(
    "ASIENTO INTEGER, EJERCICIO INTEGER, TCOMP TEXT(2), LCOMP TEXT(1), VBCOMP INTEGER, VNCOMP "
    "INTEGER, DETALLE TEXT(50), CUENTA TEXT(50), MONTO INTEGER, PENDIENTE INTEGER, SALDPEND "
    "TEXT(1)");

// An amount column rounded to cents, half away from zero (as the amounts are shown).
QString Centavos(const QString& columna) {
    // Amounts are in ten-thousandths and integer division cuts toward zero, so half a cent is
    // first added on the side of the sign: 12350 gives 124, -12350 gives -124 and 12349 gives 123.
    return QStringLiteral(
               "(CASE WHEN COALESCE(%1, 0) >= 0 THEN (COALESCE(%1, 0) + 50) / 100 ELSE "
               "(COALESCE(%1, 0) - 50) / 100 END)")
        .arg(columna);
}

// Without `todos`: the condition that the amounts, each rounded to cents, leave something.
QString SoloPendientes(bool todos, const QStringList& columnas) {
    if (todos) return {};
    QStringList partes;
    // Each column is rounded before the subtraction, so the filter agrees with the amounts on
    // screen: 1000040 less 1000000 becomes 10000 less 10000 cents, and the voucher is left out
    // although 40 ten-thousandths remain.
    for (const QString& c : columnas) partes << Centavos(c);
    return QStringLiteral(" AND ") + partes.join(QStringLiteral(" - ")) + QStringLiteral(" <> 0");
}

}  // namespace

QString ArmarBuscTmp(BaseDatos& db, const QString& cuenta, bool todos) {
    const QString c = cuenta.trimmed();
    QString error;
    // An exception ends the step it occurs in and not the function, so the rows that one good
    // insert wrote can still get their names.
    auto paso = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            error = ErrorActual().descripcion;
        }
    };
    paso([&] { CrearTablaTrabajo(db, kBuscTmp, kColumnasBuscTmp); });
    // Entries without a counterparty account are no vouchers of any account.
    if (c.isEmpty()) return error;
    // The condition from SoloPendientes starts with " AND " and goes right after the account's
    // placeholder; it adds no parameter of its own.
    paso([&] {
        db.Ejecutar(
            QStringLiteral(
                "INSERT INTO temporal.BuscTmp (ASIENTO, TCOMP, LCOMP, VBCOMP, VNCOMP, DETALLE, "
                "MONTO, PENDIENTE, SALDPEND) SELECT Asiento, TComp, LComp, CAST(BComp AS "
                "INTEGER), CAST(NComp AS INTEGER), Detalle, Monto, COALESCE(Monto, 0) - "
                "COALESCE(Pagado, 0), 'N' FROM AsiCabeza WHERE Cuenta = ?%1 ORDER BY TComp, "
                "LComp, CAST(BComp AS INTEGER), CAST(NComp AS INTEGER), Asiento")
                .arg(SoloPendientes(todos, {QStringLiteral("Monto"), QStringLiteral("Pagado")})),
            {c});
    });
    paso([&] {
        db.Ejecutar(
            QStringLiteral(
                "INSERT INTO temporal.BuscTmp (ASIENTO, EJERCICIO, TCOMP, LCOMP, VBCOMP, VNCOMP, "
                "DETALLE, MONTO, PENDIENTE, SALDPEND) SELECT Asiento, Ejercicio, TComp, LComp, "
                "CAST(BComp AS INTEGER), CAST(NComp AS INTEGER), Detalle, Monto, COALESCE(Monto, "
                "0) - COALESCE(Pagado, 0) - COALESCE(PagadoOriginal, 0), 'S' FROM SaldosPend "
                "WHERE Cuenta = ?%1 ORDER BY TComp, LComp, CAST(BComp AS INTEGER), CAST(NComp AS "
                "INTEGER), Ejercicio, Asiento")
                .arg(SoloPendientes(todos, {QStringLiteral("Monto"), QStringLiteral("Pagado"),
                                            QStringLiteral("PagadoOriginal")})),
            {c});
    });
    // Finds the name through the entry number in AsiCabeza; the outer COALESCE leaves an empty
    // text when there is none. Carried rows are excluded because their entry number belongs to
    // another year and could meet an unrelated current entry, so their CUENTA stays Null.
    paso([&] {
        db.Ejecutar(QStringLiteral(
            "UPDATE temporal.BuscTmp SET CUENTA = COALESCE((SELECT CASE WHEN EXISTS (SELECT 1 "
            "FROM Deudores d WHERE d.Numero = a.Cuenta) OR EXISTS (SELECT 1 FROM Proveedores p "
            "WHERE p.Numero = a.Cuenta) THEN pc.Nombre WHEN o.Asiento IS NOT NULL THEN o.Nombre "
            "ELSE pc.Nombre END FROM AsiCabeza a LEFT JOIN PlanCuentas pc ON pc.Numero = "
            "a.Cuenta LEFT JOIN Ocasionales o ON o.Asiento = a.Asiento WHERE a.Asiento = "
            "BuscTmp.ASIENTO), '') WHERE SALDPEND <> 'S'"));
    });
    return error;
}

std::vector<ComprobantePendiente> LeerBuscTmp(BaseDatos& db) {
    std::vector<ComprobantePendiente> filas;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT ASIENTO, EJERCICIO, TCOMP, LCOMP, VBCOMP, VNCOMP, DETALLE, CUENTA, "
                       "MONTO, PENDIENTE, SALDPEND FROM temporal.BuscTmp ORDER BY rowid"));
    while (q.Siguiente()) {
        ComprobantePendiente f;
        f.asiento = q.Entero(0);
        // The insert of current-year vouchers leaves EJERCICIO out, so it is Null for them.
        f.ejercicio = q.EsNulo(1) ? QVariant() : QVariant(q.Entero(1));
        f.tComp = q.Texto(2);
        f.lComp = q.Texto(3);
        f.bComp = q.EsNulo(4) ? QVariant() : QVariant(q.Entero(4));
        f.nComp = q.EsNulo(5) ? QVariant() : QVariant(q.Entero(5));
        f.detalle = q.Texto(6);
        f.cuenta = q.Texto(7);
        f.monto = Importe::DesdeDiezmilesimos(q.Entero(8));
        f.pendiente = Importe::DesdeDiezmilesimos(q.Entero(9));
        f.transportado = q.Texto(10) == u"S";
        filas.push_back(f);
    }
    return filas;
}

bool PuedeElegir(OperacionPendiente operacion, const QString& ctaCte) {
    const QString d = ctaCte.trimmed();
    switch (operacion) {
        case OperacionPendiente::Cualquiera:
            return true;
        case OperacionPendiente::Cobro:
            return d == u"+";
        case OperacionPendiente::Pago:
            return d == u"-";
        // Transferencia ends here, as would a value outside the enum.
        default:
            return false;
    }
}
