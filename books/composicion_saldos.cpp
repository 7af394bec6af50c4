#include "composicion_saldos.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "basedatos.h"
#include "consultas.h"
#include "formato.h"
#include "importe.h"

namespace {

Importe Centavos(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i))
        .Redondear(2, Redondeo::MitadLejosDeCero);
}

// A larger page cache on the company file for the run: the headers are read account by account
// through the index, so the same table pages are wanted again and again. The size is put back
// when the run ends.
const char* const kColumnas =
    "Cuenta TEXT, Nombre TEXT, Fecha TEXT, Asiento INTEGER, Pendiente TEXT, Detalle TEXT, "
    "TComp TEXT, LComp TEXT, Comprob TEXT, Monto INTEGER, Saldo INTEGER";

}  // namespace

ResultadoComposicion ArmarComposicionSaldos(
    BaseDatos& db, const PedidoComposicion& p,
    const std::function<bool(const QString&, long long)>& avance) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("INFORME2"), QString::fromLatin1(kColumnas));
        CrearTablaTrabajo(db, QStringLiteral("INFORME"), QString::fromLatin1(kColumnas));
        t.Confirmar();
    }

    struct Cuenta {
        QString numero, nombre;
    };
    std::vector<Cuenta> cuentas;
    {
        QStringList condiciones;
        Parametros v;
        if (!p.cuentaD.trimmed().isEmpty()) {
            condiciones << QStringLiteral("Numero >= ?");
            v.push_back(p.cuentaD.trimmed());
        }
        if (!p.cuentaH.trimmed().isEmpty()) {
            condiciones << QStringLiteral("Numero <= ?");
            v.push_back(p.cuentaH.trimmed());
        }
        const QString donde = condiciones.isEmpty() ? QString()
                                                    : QStringLiteral(" WHERE ") +
                                                          condiciones.join(QStringLiteral(" AND "));
        Consulta q = db.Preparar(QStringLiteral("SELECT Numero, Nombre FROM PlanCuentas") + donde +
                                     QStringLiteral(" ORDER BY Numero"),
                                 v);
        while (q.Siguiente()) cuentas.push_back({q.Texto(0), q.Texto(1)});
    }
    if (cuentas.empty()) return ResultadoComposicion::SinCuentas;
    if (!db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza LIMIT 1")).isValid() &&
        !db.Valor(QStringLiteral("SELECT 1 FROM SaldosPend LIMIT 1")).isValid())
        return ResultadoComposicion::SinMovimientos;

    // The sign of each voucher type and the transfer type, which is never listed.
    QHash<QString, bool> negativos;
    {
        Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
        while (q.Siguiente())
            negativos.insert(q.Texto(0).trimmed().toUpper(), q.Texto(1).trimmed() == u'-');
    }
    const QString transferencia = db.Valor(QStringLiteral("SELECT Trans FROM DefComp LIMIT 1"))
                                      .toString()
                                      .trimmed()
                                      .toUpper();

    // INFORME is INFORME2 by account, date and entry. When the accounts are walked in the
    // table's own order of account numbers (byte order) and every date is text or Null, each
    // account's rows are sorted here and written to both tables as they come; otherwise the
    // table is sorted by SQL at the end.
    bool directo = true;
    for (size_t i = 1; i < cuentas.size() && directo; ++i)
        directo = cuentas[i - 1].numero.toUtf8() < cuentas[i].numero.toUtf8();
    const QString columnas = QStringLiteral(
        " (Cuenta, Nombre, Fecha, Asiento, Pendiente, Detalle, TComp, LComp, Comprob, Monto, "
        "Saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SentenciaRepetida insertar2(db, QStringLiteral("INSERT INTO temporal.INFORME2") + columnas);
    SentenciaRepetida insertar(db, QStringLiteral("INSERT INTO temporal.INFORME") + columnas);
    struct Fila {
        Parametros valores;
        QByteArray fecha;  // coalesce(Fecha, '')
        long long asiento = 0;
    };
    std::vector<Fila> filas;
    const QVariant hasta = FechaSql(p.hasta);
    const CacheAmpliada cache(db, 64 * 1024, {"main"});
    // Each account in one committed work transaction; the poll runs before it, with nothing
    // open. A cancelled run empties what it wrote.
    for (const Cuenta& c : cuentas) {
        if (avance && !avance(c.numero, 0)) {
            VaciarTablasTrabajo(db, {QStringLiteral("INFORME2"), QStringLiteral("INFORME")});
            return ResultadoComposicion::Cancelado;
        }
        Transaccion t(db, TipoTransaccion::Trabajo);
        const ConexionTomada tomada(db.Sql());
        filas.clear();
        // This year's vouchers, then those carried in (any date).
        for (int carried = 0; carried < 2; ++carried) {
            // The account's vouchers, blank-padded spellings of it included.
            const QString cuenta =
                CondicionCuentaIgual(QStringLiteral("Cuenta"), QStringLiteral("?1"));
            Consulta q = db.Preparar(
                carried ? QStringLiteral("SELECT Asiento, Fecha, Detalle, TComp, LComp, BComp, "
                                         "NComp, Monto, Pagado, PagadoOriginal FROM SaldosPend "
                                         "WHERE %1 ORDER BY rowid")
                              .arg(cuenta)
                        : QStringLiteral("SELECT Asiento, Fecha, Detalle, TComp, LComp, BComp, "
                                         "NComp, Monto, Pagado, 0 FROM AsiCabeza WHERE %1 "
                                         "AND (?2 IS NULL OR Fecha IS NULL OR Fecha <= ?2) ORDER "
                                         "BY Asiento")
                              .arg(cuenta),
                carried ? Parametros{c.numero.trimmed()} : Parametros{c.numero.trimmed(), hasta});
            while (q.Siguiente()) {
                const long long asiento = q.EsNulo(0) ? -1 : q.Entero(0);
                const QString tipo = q.Texto(3).trimmed().toUpper();
                if (tipo == transferencia) continue;
                Importe monto = Centavos(q, 7);
                Importe saldo = monto - Centavos(q, 8) - Centavos(q, 9);
                if (saldo.EsCero()) continue;
                if (negativos.value(tipo, false)) {
                    monto = -monto;
                    saldo = -saldo;
                }
                Fila f;
                f.asiento = asiento;
                const QVariant fecha = q.Valor(1);
                if (fecha.typeId() == QMetaType::QString)
                    f.fecha = fecha.toString().toUtf8();
                else if (fecha.isValid() && !fecha.isNull())
                    directo = false;
                f.valores = {c.numero,
                             c.nombre,
                             fecha,
                             asiento,
                             carried ? QStringLiteral("T") : QString(),
                             q.Texto(2),
                             q.Texto(3).trimmed(),
                             q.Texto(4),
                             NumeroComprobante(q.Valor(5), q.Valor(6)),
                             monto.Diezmilesimos(),
                             saldo.Diezmilesimos()};
                insertar2.Ejecutar(f.valores);
                if (directo) filas.push_back(std::move(f));
            }
        }
        if (directo) {
            std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
                if (a.fecha != b.fecha) return a.fecha < b.fecha;
                return a.asiento < b.asiento;
            });
            for (const Fila& f : filas) insertar.Ejecutar(f.valores);
        }
        t.Confirmar();
    }
    if (!directo) {
        Transaccion t(db, TipoTransaccion::Trabajo);
        db.Ejecutar(QStringLiteral("DELETE FROM temporal.INFORME"));
        db.Ejecutar(QStringLiteral(
            "INSERT INTO temporal.INFORME SELECT * FROM temporal.INFORME2 ORDER BY Cuenta, "
            "coalesce(Fecha, ''), Asiento, rowid"));
        t.Confirmar();
    }
    return ResultadoComposicion::Listo;
}
