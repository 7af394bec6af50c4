#include "generador.h"

#include <SQLiteCpp/Statement.h>
#include <QRandomGenerator>
#include <QStringList>

#include <vector>

#include "basedatos.h"

namespace {

std::string U8(const QString& s) {
    return s.toStdString();
}

struct Cuenta {
    QString numero;
    bool imputable;
};

// Summary accounts "10".."59" and postable accounts below them ("100001", ...).
std::vector<Cuenta> Plan(int total) {
    const int sumarias = std::max(1, std::min(50, total / 40));
    std::vector<Cuenta> plan;
    plan.reserve(static_cast<size_t>(total));
    for (int s = 0; s < sumarias; ++s) plan.push_back({QString::number(10 + s), false});
    for (int i = 0; static_cast<int>(plan.size()) < total; ++i)
        plan.push_back({QString::number(10 + i % sumarias) +
                            QStringLiteral("%1").arg(i / sumarias + 1, 4, 10, QLatin1Char('0')),
                        true});
    return plan;
}

}  // namespace

void GenerarEjercicio(BaseDatos& db, const OpcionesGenerador& o) {
    QRandomGenerator rng(o.semilla);
    Transaccion t(db);
    auto& sql = db.Sql();

    db.Ejecutar(QStringLiteral("DELETE FROM Parametros"));
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER, REI, CuentaAper, DOMICILIO, "
            "LOCALIDAD, Provincia, CUIT) VALUES (?, ?, 1, '', '', 'Ruta 5 km 12', 'Pergamino', "
            "'B', '30-12345678-1')"),
        {FechaSql(o.inicio), FechaSql(o.fin)});

    const std::vector<Cuenta> plan = Plan(o.cuentas);
    std::vector<QString> imputables;
    {
        SQLite::Statement ins(
            sql,
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Sumariza, "
            "TipoAjuste, Unidad, Promedia, ImputaAsientos) VALUES (?, ?, ?, ?, ?, 0, ?, 1, 1)");
        for (const Cuenta& c : plan) {
            const QString tipo = QString::number(c.numero.left(2).toInt() % 10);
            ins.bind(1, U8(c.numero));
            ins.bind(2, U8(QStringLiteral("Cuenta %1").arg(c.numero)));
            ins.bind(3, c.imputable ? 0 : 1);
            ins.bind(4, U8(tipo));
            if (c.imputable)
                ins.bind(5, U8(c.numero.left(2)));
            else
                ins.bind(5);
            if (tipo == QStringLiteral("1"))
                ins.bind(6, "CHEQUE");
            else
                ins.bind(6);
            ins.exec();
            ins.reset();
            if (c.imputable) imputables.push_back(c.numero);
        }
    }

    const int dias = static_cast<int>(o.inicio.daysTo(o.fin)) + 1;
    std::vector<std::string> fechas;
    for (int d = 0; d < dias; ++d)
        fechas.push_back(U8(o.inicio.addDays(d).toString(QStringLiteral("yyyy-MM-dd"))));

    SQLite::Statement cab(
        sql,
        "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, TComp, LComp, BComp, NComp, "
        "Monto, Pagado, Origen, Carga, Modificado, CodCampo) VALUES (?, ?, ?, ?, 'FC', 'A', 1, ?, "
        "?, 0, 1, ?, ?, 'BENCH')");
    SQLite::Statement ren(
        sql,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, Cuenta, CuenDesc, Debe, Haber, "
        "Conciliado, ORDEN) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)");
    const int n = std::max(2, o.renglonesPorAsiento);
    std::vector<long long> importes(static_cast<size_t>(n));
    for (int a = 1; a <= o.asientos; ++a) {
        const std::string& fecha =
            fechas[static_cast<size_t>((static_cast<long long>(a - 1) * dias) / o.asientos)];
        // Debit lines first, then credit lines that add up to the same total.
        const int debitos = n / 2;
        long long total = 0;
        for (int i = 0; i < debitos; ++i) {
            importes[static_cast<size_t>(i)] =
                static_cast<long long>(rng.bounded(1, 5000000)) * 100;
            total += importes[static_cast<size_t>(i)];
        }
        long long resto = total;
        for (int i = debitos; i < n; ++i) {
            const long long parte = i + 1 < n ? resto / (n - i) : resto;
            importes[static_cast<size_t>(i)] = parte;
            resto -= parte;
        }
        cab.bind(1, static_cast<int64_t>(a));
        cab.bind(2, fecha);
        cab.bind(3, fecha);
        cab.bind(4, U8(QStringLiteral("Asiento generado %1").arg(a)));
        cab.bind(5, static_cast<int64_t>(a));
        cab.bind(6, static_cast<int64_t>(total));
        cab.bind(7, fecha);
        cab.bind(8, fecha);
        cab.exec();
        cab.reset();
        for (int i = 0; i < n; ++i) {
            const QString& cuenta =
                imputables[rng.bounded(static_cast<quint32>(imputables.size()))];
            ren.bind(1, static_cast<int64_t>(a));
            ren.bind(2, fecha);
            ren.bind(3, fecha);
            ren.bind(4, U8(cuenta));
            ren.bind(5, "Renglon");
            ren.bind(6, static_cast<int64_t>(i < debitos ? importes[static_cast<size_t>(i)] : 0));
            ren.bind(7, static_cast<int64_t>(i < debitos ? 0 : importes[static_cast<size_t>(i)]));
            ren.bind(8, static_cast<int64_t>(i + 1));
            ren.exec();
            ren.reset();
        }
    }
    db.Ejecutar(QStringLiteral(
        "INSERT INTO Monedas (Moneda1, Moneda2) SELECT 'Pesos', 'Dólares' WHERE NOT EXISTS "
        "(SELECT 1 FROM Monedas)"));
    t.Confirmar();
}
