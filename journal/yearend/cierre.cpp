/*
 * Closes the year by writing entry 9999999 and reporting how it went. GenerarAsientoCierre is the
 * dialogue: it checks the voucher type, asks, and turns the returned state into a message.
 * EscribirAsientoCierre does the database work in one transaction: it deletes the earlier entry,
 * checks that there is something to close, inserts header and lines, then adds up what was
 * written. The value its lambda returns decides between commit and rollback, so each refusal sets
 * the state and returns false.
 */
#include "cierre.h"

#include <QLabel>

#include "asientos.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "estado.h"
#include "fin_ejercicio.h"
#include "globales.h"
#include "mensajes.h"
#include "numeracion.h"
#include "reintento.h"
#include "tipocomp.h"

namespace {

// Expects a query that yields one 0 or 1, as SELECT EXISTS does.
bool Existe(BaseDatos& db, const QString& sql) {
    return db.Valor(sql).toBool();
}

// Parametros.EjerFecha2 when it holds a date, else `hoy`.
QDate FechaCierre(BaseDatos& db, const QDate& hoy) {
    const QVariant v =
        db.Valor(QStringLiteral("SELECT EjerFecha2 FROM Parametros ORDER BY rowid LIMIT 1"));
    // Null, no row and text that is not a valid date all end in an invalid QDate, and so in `hoy`.
    const QDate d = v.isValid() && !v.isNull() ? FechaDeSql(v.toString()) : QDate();
    return d.isValid() ? d : hoy;
}

// Every account's balance in cents over all its lines (each amount taken to the cent; lines
// without account or on an account missing from the chart left out), one line of the closing
// entry per non-zero balance, in account order.
QString SqlRenglonesCierre() {
    // Saldo is in cents and the stored columns in ten-thousandths, hence the * 100. Debits of
    // 150000 and credits of 50000 give 1500 - 500 = 1000 cents, a debit balance, closed with Haber
    // = 100000. Rounding comes before the sum: two debits of 50 make 1 + 1 = 2 cents, where
    // rounding their total of 100 would give 1. Account codes are matched trimmed and without
    // regard to case, and the line stores the chart's spelling.
    return QStringLiteral(
               "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, Debe, Haber, unidad, "
               "PreUni, CAMP, IVA, IB) SELECT ?1, ?2, ?2, ?2, trim(p.Numero), CASE WHEN s.Saldo "
               "< 0 THEN -s.Saldo * 100 ELSE 0 END, CASE WHEN s.Saldo > 0 THEN s.Saldo * 100 "
               "ELSE 0 END, 0, 0, '', '', '' FROM PlanCuentas p JOIN (SELECT trim(Cuenta) AS "
               "Cuenta, SUM(%1 - %2) AS Saldo FROM AsiReng WHERE Asiento <> ?1 AND "
               "trim(COALESCE(Cuenta, '')) <> '' GROUP BY trim(Cuenta) COLLATE NOCASE) s ON "
               "s.Cuenta = trim(p.Numero) COLLATE NOCASE WHERE s.Saldo <> 0 ORDER BY p.Numero")
        .arg(SqlCentavos(QStringLiteral("Debe")), SqlCentavos(QStringLiteral("Haber")));
}

}  // namespace

ResultadoCierre EscribirAsientoCierre(BaseDatos& db, const QString& tipo, const QDate& hoy,
                                      const std::function<void(const QString&)>& avance) {
    ResultadoCierre r;
    const ResultadoEscritura escrito = EscribirConReintento(db, [&] {
        // The body may run again after a failed attempt, so nothing found by the earlier one may
        // stay in `r`.
        r = ResultadoCierre{};
        // The earlier closing entry goes first (its lines with the header's cascade, lines
        // without a header directly); a refusal below rolls the deletion back.
        db.Ejecutar(QStringLiteral("DELETE FROM AsiCabeza WHERE Asiento = ?"), {kAsientoCierre});
        db.Ejecutar(QStringLiteral("DELETE FROM AsiReng WHERE Asiento = ?"), {kAsientoCierre});
        // These three checks must follow the deletion: otherwise the earlier closing entry would
        // itself count as an entry with movements, and a year with nothing else in it would pass.
        if (!Existe(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM PlanCuentas)"))) {
            r.estado = ResultadoCierre::SinCuentas;
            return false;
        }
        if (!Existe(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM AsiCabeza)"))) {
            r.estado = ResultadoCierre::SinAsientos;
            return false;
        }
        if (!Existe(db,
                    QStringLiteral(
                        "SELECT EXISTS (SELECT 1 FROM AsiReng WHERE Debe <> 0 OR Haber <> 0)"))) {
            r.estado = ResultadoCierre::SinMovimientos;
            return false;
        }

        // `fecha` dates the entry in its three date columns, and `carga` records the day of
        // loading. With EjerFecha2 at 31 December and a run on 10 February, the entry is dated 31
        // December and Carga and Modificado hold 10 February.
        const QVariant fecha = FechaSql(FechaCierre(db, hoy));
        const QVariant carga = FechaSql(hoy);
        db.Ejecutar(
            QStringLiteral(
                "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, "
                "BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen, Carga, "
                "Modificado, CodCampo) VALUES (?, ?, ?, ?, ?, ?, '', 0, 0, '', '', '', '', 0, 0, "
                "1, ?, ?, ?)"),
            {kAsientoCierre, fecha, fecha, fecha, kDetalleCierre, tipo, carga, carga,
             gCodigoCampo});
        // Each account's balance is closed by the one statement below; the accounts are told
        // in number order as the run reaches them.
        if (avance) {
            Consulta cuentas =
                db.Preparar(QStringLiteral("SELECT trim(Numero) FROM PlanCuentas ORDER BY Numero"));
            while (cuentas.Siguiente())
                avance(QStringLiteral("Procesando Cuenta ") + cuentas.Texto(0));
        }
        // ?1 serves twice, as the number of the new lines and as the entry left out of the sums;
        // ?2 fills the three dates.
        db.Ejecutar(SqlRenglonesCierre(), {kAsientoCierre, fecha});

        // The totals are read back from the table, so the check covers what was really stored. An
        // aggregate without GROUP BY returns exactly one row, and COALESCE turns the Null sums of
        // an entry without lines into 0.
        Consulta t = db.Preparar(QStringLiteral("SELECT COALESCE(SUM(Debe), 0), "
                                                "COALESCE(SUM(Haber), 0), count(*) FROM AsiReng "
                                                "WHERE Asiento = ?"),
                                 {kAsientoCierre});
        t.Siguiente();
        r.debe = Importe::DesdeDiezmilesimos(t.Entero(0));
        r.haber = Importe::DesdeDiezmilesimos(t.Entero(1));
        r.renglones = static_cast<int>(t.Entero(2));
        // The sides can differ when some lines of the year were left out of the sums, for example
        // those on an account the chart lacks, or when the year's own entries do not balance.
        r.estado = CeroADosDecimales(r.debe - r.haber) ? ResultadoCierre::Generado
                                                       : ResultadoCierre::NoBalancea;
        return r.estado == ResultadoCierre::Generado;
    });
    // A cancelled prompt leaves nothing written, whatever the last attempt had found.
    if (escrito == ResultadoEscritura::Cancelada) r = ResultadoCierre{};
    return r;
}

bool GenerarAsientoCierre(BaseDatos& db, const QString& tipo, QLabel* estado, const QDate& hoy,
                          const std::function<void()>& enfocarTipo) {
    const QString codigo = tipo.trimmed().toUpper();
    bool existe = false;
    // An empty code skips the lookup and is told as nonexistent below. A lookup that did not
    // complete returns at once, so a read failure is not mistaken for an unknown type.
    if (!codigo.isEmpty() &&
        !ConReintento([&] { existe = NombreTipoComp(db, codigo).has_value(); }))
        return false;
    if (!existe) {
        MsgExclamacion(kMsgTipoCompInexistente);
        if (enfocarTipo) enfocarTipo();
        return false;
    }
    if (!MsgPreguntaSi(kMsgGenerarCierre)) return false;

    ResultadoCierre r;
    {
        // The inner block ends the wait cursor before any message box opens.
        CursorEspera espera;
        MostrarEstado(estado, kMsgEspere);
        r = EscribirAsientoCierre(db, codigo, hoy,
                                  [estado](const QString& texto) { MostrarEstado(estado, texto); });
        // Replaces the last "Procesando Cuenta" text left by the progress callback.
        MostrarEstado(estado,
                      r.estado == ResultadoCierre::Cancelado ? QString() : kTextoComenzarListado);
    }
    switch (r.estado) {
        case ResultadoCierre::SinCuentas:
            MsgInformacion(kMsgNoHayCuentas);
            return false;
        case ResultadoCierre::SinAsientos:
            MsgExclamacion(kMsgNoHayAsientosRegistrados);
            return false;
        case ResultadoCierre::SinMovimientos:
            MsgExclamacion(kMsgNoHayMovimientos);
            return false;
        case ResultadoCierre::NoBalancea:
            MsgExclamacion(kMsgCierreNoBalancea);
            return false;
        case ResultadoCierre::Cancelado:
            return false;
        case ResultadoCierre::Generado:
            MsgInformacion(kMsgCierreGenerado);
            return true;
    }
    return false;
}
