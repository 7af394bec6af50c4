/*
 * Copies the selected rows of SaldosPend into the scratch table INFORME2 and then, sorted by
 * account, into INFORME. The source is read whole before the first write, so the slices can commit
 * one by one and the caller can stop between them. INFORME is dropped at the start and rebuilt
 * only at the end, so it exists only after a run that returns Listo.
 */
#include "informe_transportados.h"

#include <QStringList>

#include "basedatos.h"
#include "formato.h"

namespace {

// Vouchers written in one committed slice.
constexpr size_t kTramoTransportados = 512;

// Shared by both tables, since INFORME is filled from INFORME2 with SELECT *, which matches
// columns by position.
const QString kColumnasInforme = QStringLiteral(
    "CUENTA TEXT, ASIENTO INTEGER, FECHA TEXT, DETALLE TEXT, TCOMP TEXT, LCOMP TEXT, BCOMP "
    "TEXT, NCOMP TEXT, MONTO INTEGER, SALDO INTEGER");

// Pads with zeros to `ancho` digits: 12 with width 4 gives "0012". A null gives an empty text, not
// zeros.
QString Digitos(const FilaMemoria& q, int i, int ancho) {
    return q.EsNulo(i) ? QString() : Formato(q.Real(i), QString(ancho, QLatin1Char('0')));
}

}  // namespace

ResultadoListado ArmarListadoTransportados(BaseDatos& db, const FiltroTransportados& f,
                                           const std::function<bool(long long)>& porFila) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS temporal.INFORME"));
        CrearTablaTrabajo(db, QStringLiteral("INFORME2"), kColumnasInforme);
        t.Confirmar();
    }
    QStringList condiciones{QStringLiteral("Fecha >= ?"), QStringLiteral("Fecha <= ?")};
    // The values are bound by position, so each one must be added in the same order as its
    // condition.
    Parametros valores{FechaSql(f.desde.isValid() ? f.desde : QDate(1900, 1, 1)),
                       FechaSql(f.hasta.isValid() ? f.hasta : QDate(2900, 12, 31))};
    if (!f.desdeCuenta.trimmed().isEmpty()) {
        condiciones << QStringLiteral("Cuenta >= ?");
        valores.push_back(f.desdeCuenta.trimmed());
    }
    // The upper bound is exact, not a prefix: "4" leaves out "41".
    if (!f.hastaCuenta.trimmed().isEmpty()) {
        condiciones << QStringLiteral("Cuenta <= ?");
        valores.push_back(f.hastaCuenta.trimmed());
    }
    // Read into memory, then written a slice at a time; the poll runs between slices, with
    // nothing open.
    const std::vector<FilaMemoria> filas = LeerFilas(db.Preparar(
        QStringLiteral("SELECT Asiento, Cuenta, Fecha, Detalle, TComp, LComp, BComp, NComp, "
                       "Monto, PagadoOriginal FROM SaldosPend WHERE %1 ORDER BY Fecha, Asiento")
            .arg(condiciones.join(QStringLiteral(" AND "))),
        valores));
    const QString insertar = QStringLiteral(
        "INSERT INTO temporal.INFORME2 (CUENTA, ASIENTO, FECHA, DETALLE, TCOMP, LCOMP, BCOMP, "
        "NCOMP, MONTO, SALDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // With 1000 vouchers the slices start at rows 0 and 512, so porFila is asked twice. Without a
    // porFila the writing never stops early.
    const bool escrito = EscribirEnTramos(
        db, filas.size(), kTramoTransportados,
        [&](size_t desde) { return !porFila || porFila(filas[desde].Entero(0)); },
        [&](size_t desde, size_t hasta) {
            for (size_t i = desde; i < hasta; ++i) {
                const FilaMemoria& q = filas[i];
                const long long monto = q.Entero(8);  // Null reads as 0
                const long long original = q.Entero(9);
                // An amount of 1000 with 400 paid before the carry gives a SALDO of 600.
                db.Ejecutar(insertar, {q.Texto(1), q.Entero(0), q.Texto(2), q.Texto(3), q.Texto(4),
                                       q.Texto(5), Digitos(q, 6, 4), Digitos(q, 7, 8), monto,
                                       monto - original});
            }
        });
    // Slices written before the stop are already committed, so no rollback removes them and the
    // table has to be emptied here.
    if (!escrito) {
        VaciarTablasTrabajo(db, {QStringLiteral("INFORME2")});
        return ResultadoListado::Cancelado;
    }
    if (filas.empty()) return ResultadoListado::SinFilas;
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("INFORME"), kColumnasInforme);
    db.Ejecutar(
        QStringLiteral("INSERT INTO temporal.INFORME SELECT * FROM temporal.INFORME2 "
                       "ORDER BY CUENTA, FECHA, ASIENTO"));
    t.Confirmar();
    return ResultadoListado::Listo;
}
