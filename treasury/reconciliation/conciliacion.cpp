/*
 * Reads an account's ledger lines for the reconciliation, computes the reconciled total and the
 * remaining difference, and changes the state of single lines. The lines that are read keep their
 * stored values, and CambiarEstadoConciliacion later compares them with the table to notice a
 * change made elsewhere. The opening entry's number is passed in by the caller and left out of
 * both the lines and the total.
 */
#include "conciliacion.h"

#include <cmath>

#include "basedatos.h"
#include "formato.h"

// A Null ASIAPER gives entry number 1.
long long AsientoAperturaConciliacion(BaseDatos& db) {
    const QVariant v =
        db.Valor(QStringLiteral("SELECT ASIAPER FROM Parametros ORDER BY rowid LIMIT 1"));
    return v.isNull() ? 1 : v.toLongLong();
}

std::vector<LineaConciliacion> LeerLineasConciliacion(BaseDatos& db, const QString& cuenta,
                                                      const QDate& desde, const QDate& hasta,
                                                      bool soloConciliados,
                                                      long long asientoApertura) {
    // Reconciled lines are limited to the period from desde to hasta, while pending ones have no
    // lower limit, so older items still open keep appearing. The numbered placeholders let both
    // variants take the same four values, even though the pending one does not use ?3.
    const QString condicion = soloConciliados
                                  ? QStringLiteral("FVenc >= ?3 AND FVenc <= ?2 AND Conciliado = 1")
                                  : QStringLiteral("FVenc <= ?2 AND Conciliado <> 1");
    Consulta q = db.Preparar(
        QStringLiteral("SELECT rowid, Asiento, NULL, FVenc, unidad, CuenDesc, Debe, Haber, "
                       "Conciliado FROM AsiReng WHERE Cuenta = ?1 AND %1 AND Asiento <> ?4 ORDER "
                       "BY FVenc, Asiento, rowid")
            .arg(condicion),
        {cuenta, FechaSql(hasta), FechaSql(desde), asientoApertura});
    std::vector<LineaConciliacion> lineas;
    while (q.Siguiente()) {
        LineaConciliacion l;
        l.rowid = q.Entero(0);
        l.asiento = q.Entero(1);
        l.cuenta = cuenta;  // the same account for every line (compared without regard to case)
        // The date is kept as the stored text besides the parsed one, because the later update
        // compares that text exactly.
        l.fvencGuardado = q.Texto(3);
        l.fvenc = FechaDeSql(l.fvencGuardado);
        l.unidad = q.Valor(4);
        l.cuendesc = q.Texto(5);
        l.debe = Importe::DesdeDiezmilesimos(q.Entero(6));
        l.haber = Importe::DesdeDiezmilesimos(q.Entero(7));
        if (!q.EsNulo(8)) l.estado = static_cast<int>(q.Entero(8));
        lineas.push_back(std::move(l));
    }
    return lineas;
}

// Debits minus credits of the reconciled lines up to hasta, with no lower date: debits of 500 and
// credits of 650 give -150.
Importe TotalConciliado(BaseDatos& db, const QString& cuenta, const QDate& hasta,
                        long long asientoApertura) {
    Consulta q = db.Preparar(QStringLiteral("SELECT coalesce(sum(Debe), 0), coalesce(sum(Haber), "
                                            "0) FROM AsiReng WHERE Cuenta = ? AND FVenc <= ? AND "
                                            "Conciliado = 1 AND Asiento <> ?"),
                             {cuenta, FechaSql(hasta), asientoApertura});
    if (!q.Siguiente()) return {};
    return Importe::DesdeDiezmilesimos(q.Entero(0)) - Importe::DesdeDiezmilesimos(q.Entero(1));
}

// With balances of 1000 and 1200 and a reconciled total of -150, the start is 1200 - 1000 - 150 =
// 50. An IVA sum of 20 is added and a Creditos sum of 30 subtracted, which leaves 40.
Importe DiferenciaConciliacion(const Importe& saldoInicial, const Importe& saldoFinal,
                               const Importe& totalConciliado,
                               const std::array<Importe, kCantidadListasAjuste>& ajustes) {
    Importe d = saldoFinal - saldoInicial + totalConciliado;
    for (const DefinicionListaAjuste& l : ListasAjuste()) {
        const Importe& suma = ajustes[static_cast<size_t>(l.lista)];
        d += l.signo < 0 ? -suma : suma;
    }
    return d;
}

CambioEstado CambiarEstadoConciliacion(BaseDatos& db, LineaConciliacion& linea, int nuevo) {
    int cambiadas = 0;
    const ResultadoEscritura hecho = EscribirConReintento(db, [&] {
        // The WHERE clause repeats the values the line had when it was read, so the update touches
        // the row only if nobody has changed it since. IS is used where a value may be Null,
        // because = never matches Null.
        cambiadas = db.Ejecutar(
            QStringLiteral("UPDATE AsiReng SET Conciliado = ? WHERE rowid = ? AND Asiento = ? AND "
                           "Cuenta IS ? AND FVenc IS ? AND Debe = ? AND Haber = ? AND "
                           "Conciliado IS ?"),
            {nuevo, linea.rowid, linea.asiento, linea.cuenta, linea.fvencGuardado,
             linea.debe.Diezmilesimos(), linea.haber.Diezmilesimos(),
             linea.estado ? QVariant(*linea.estado) : QVariant()});
        // If no row matched, the write is refused and reported as changed at another workstation.
        return cambiadas == 1;
    });
    if (hecho == ResultadoEscritura::Cancelada) return CambioEstado::Cancelado;
    if (hecho == ResultadoEscritura::Rechazada) return CambioEstado::EnOtroPuesto;
    // The line in memory follows only after a confirmed write, so the next change of the same line
    // compares against the new state.
    linea.estado = nuevo;
    return CambioEstado::Cambiado;
}

// Null and 0 show as empty, and text that is not a number is shown trimmed. A whole number such as
// 1234.0 shows as 1234; below 1e15 a double holds whole numbers exactly and the cast cannot
// overflow. Other numbers, such as 12.5, go through Formato.
QString TextoChequeConciliacion(const QVariant& unidad) {
    if (unidad.isNull()) return {};
    bool ok = false;
    const double v = unidad.toDouble(&ok);
    if (!ok) return unidad.toString().trimmed();
    if (v == 0) return {};
    if (std::trunc(v) == v && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return Formato(v, QString());
}
