#include "composicion_saldos.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "formato.h"
#include "importe.h"
#include "rutinas.h"

namespace {

Importe Centavos(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i))
        .Redondear(2, Redondeo::MitadLejosDeCero);
}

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

    // Every voucher of the range is read by one statement per table (this year's headers, the
    // carried balances) and put under its account of the chart, matched as the database
    // matches keys (blanks around it dropped, letters without regard to case); then each
    // account's rows are written in the order of the walk: this year's by entry, then the
    // carried ones in written order.
    struct Fila {
        QVariant fecha;
        long long asiento = 0;
        long long orden = 0;  // entry (this year) or rowid (carried)
        bool carried = false;
        QString detalle, tipo, letra, comprobante;
        long long monto = 0, saldo = 0;
    };
    std::vector<std::vector<Fila>> porCuenta(cuentas.size());
    bool directo = true;
    {
        QHash<QString, int> indice;
        for (size_t i = 0; i < cuentas.size(); ++i)
            indice.insert(ClaveTexto(cuentas[i].numero), static_cast<int>(i));
        const QString rango =
            CondicionCuentaEntre(QStringLiteral("Cuenta"),
                                 p.cuentaD.trimmed().isEmpty() ? QString() : QStringLiteral("?1"),
                                 p.cuentaH.trimmed().isEmpty() ? QString() : QStringLiteral("?2"));
        const QVariant hasta = FechaSql(p.hasta);
        // The carried balances' statement names no more parameters than its range uses.
        Parametros rangoCarried;
        if (!p.cuentaH.trimmed().isEmpty())
            rangoCarried = {p.cuentaD.trimmed(), p.cuentaH.trimmed()};
        else if (!p.cuentaD.trimmed().isEmpty())
            rangoCarried = {p.cuentaD.trimmed()};
        const ConexionTomada tomada(db.Sql());
        for (int carried = 0; carried < 2; ++carried) {
            Consulta q = db.Preparar(
                carried
                    ? QStringLiteral("SELECT Asiento, Fecha, Detalle, TComp, LComp, BComp, "
                                     "NComp, Monto, Pagado, PagadoOriginal, trim(Cuenta), "
                                     "rowid FROM SaldosPend WHERE %1")
                          .arg(rango)
                    : QStringLiteral(
                          "SELECT Asiento, Fecha, Detalle, TComp, LComp, BComp, "
                          "NComp, Monto, Pagado, 0, trim(Cuenta), Asiento FROM "
                          "AsiCabeza WHERE %1 AND coalesce(Monto, 0) <> coalesce(Pagado, 0) AND "
                          "(?3 IS NULL OR Fecha IS NULL OR Fecha <= ?3)")
                          .arg(rango),
                carried ? rangoCarried
                        : Parametros{p.cuentaD.trimmed(), p.cuentaH.trimmed(), hasta});
            while (q.Siguiente()) {
                const auto k = indice.constFind(ClaveTexto(q.Texto(10)));
                if (k == indice.constEnd()) continue;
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
                f.asiento = q.EsNulo(0) ? -1 : q.Entero(0);
                f.orden = q.Entero(11);
                f.carried = carried;
                f.fecha = q.Valor(1);
                if (f.fecha.typeId() != QMetaType::QString && f.fecha.isValid() &&
                    !f.fecha.isNull())
                    directo = false;
                f.detalle = q.Texto(2);
                f.tipo = q.Texto(3).trimmed();
                f.letra = q.Texto(4);
                f.comprobante = NumeroComprobante(q.Valor(5), q.Valor(6));
                f.monto = monto.Diezmilesimos();
                f.saldo = saldo.Diezmilesimos();
                porCuenta[static_cast<size_t>(*k)].push_back(std::move(f));
            }
        }
    }
    for (auto& filas : porCuenta)
        std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
            if (a.carried != b.carried) return !a.carried;
            return a.orden < b.orden;
        });

    // INFORME is INFORME2 by account, date and entry. When the accounts are walked in the
    // table's own order of account numbers (byte order) and every date is text or Null, each
    // account's rows are copied sorted as they are written; otherwise the whole table is
    // sorted at the end.
    for (size_t i = 1; i < cuentas.size() && directo; ++i)
        directo = cuentas[i - 1].numero.toUtf8() < cuentas[i].numero.toUtf8();
    const QString columnas = QStringLiteral(
        " (Cuenta, Nombre, Fecha, Asiento, Pendiente, Detalle, TComp, LComp, Comprob, Monto, "
        "Saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SentenciaRepetida insertar2(db, QStringLiteral("INSERT INTO temporal.INFORME2") + columnas);
    // An account's rows of INFORME2 (rowids from ?1 to ?2: the table is new) into INFORME.
    SentenciaRepetida copiar(db, QStringLiteral("INSERT INTO temporal.INFORME SELECT * FROM "
                                                "temporal.INFORME2 WHERE rowid BETWEEN ?1 AND ?2 "
                                                "ORDER BY coalesce(Fecha, ''), Asiento, rowid"));
    long long escritas = 0;
    // Accounts are written in slices of about kFilasTramo rows, each slice one committed work
    // transaction; the poll runs before each slice (with the slice's first account), with
    // nothing open. A cancelled run empties what it wrote.
    constexpr size_t kFilasTramo = 10000;
    size_t i = 0;
    while (i < cuentas.size()) {
        if (avance && !avance(cuentas[i].numero, 0)) {
            VaciarTablasTrabajo(db, {QStringLiteral("INFORME2"), QStringLiteral("INFORME")});
            return ResultadoComposicion::Cancelado;
        }
        Transaccion t(db, TipoTransaccion::Trabajo);
        const ConexionTomada tomada(db.Sql());
        size_t enTramo = 0;
        for (; i < cuentas.size() && enTramo < kFilasTramo; ++i) {
            std::vector<Fila>& filas = porCuenta[i];
            if (filas.empty()) continue;
            const Cuenta& c = cuentas[i];
            for (const Fila& f : filas)
                insertar2.Ejecutar({c.numero, c.nombre, f.fecha, f.asiento,
                                    f.carried ? QStringLiteral("T") : QString(), f.detalle, f.tipo,
                                    f.letra, f.comprobante, f.monto, f.saldo});
            const auto n = static_cast<long long>(filas.size());
            if (directo) copiar.Ejecutar({escritas + 1, escritas + n});
            escritas += n;
            enTramo += filas.size();
            std::vector<Fila>().swap(filas);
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
