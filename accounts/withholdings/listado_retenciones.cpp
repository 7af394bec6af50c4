#include "listado_retenciones.h"

#include <QDate>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "sentencia.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "Cuenta TEXT, Nombre TEXT, Mes INTEGER, Year INTEGER, Fecha TEXT, NumReten INTEGER, NumRec "
    "INTEGER, TComp TEXT, Monto INTEGER");

// Rows written between two polls of the run (a multiple of the rows of one statement).
constexpr size_t kFilasPorSondeo = 4096;

struct Retencion {
    std::string fecha;
    long long numero = 0;
    std::optional<long long> recibo;  // none: the entry is not in AsiCabeza
    long long monto = 0;
};

// Supplier keys looked up as views, without a copy.
struct HashClave {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A row of the listing: the supplier (in Cuentas) and its withholding.
struct Fila {
    size_t cuenta = 0;
    const Retencion* retencion = nullptr;
};

}  // namespace

FinInformeCtaCte ArmarListadoRetenciones(BaseDatos& db, const PedidoRetenciones& p,
                                         const AvanceInforme& avance) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("INFORME"), kColumnasInforme);
        t.Confirmar();
    }
    const QDate inicio(p.anio, p.mes, 1);
    if (!inicio.isValid()) return FinInformeCtaCte::Listo;
    // The month's withholdings by supplier key, each supplier's in number order.
    std::unordered_map<std::string, std::vector<Retencion>, HashClave, std::equal_to<>>
        porProveedor;
    {
        SentenciaPreparada q(
            db, QStringLiteral(
                    "SELECT r.PROV, r.FECHA, r.NUMRET, a.Asiento IS NOT NULL, a.NComp, r.IMPORTE "
                    "FROM Reten_Archivo r LEFT JOIN AsiCabeza a ON a.Asiento = r.ASIENTO WHERE "
                    "r.FECHA >= ?1 AND r.FECHA < ?2 ORDER BY r.NUMRET, r.rowid"));
        q.TextoCopia(1, FechaSql(inicio).toString());
        q.TextoCopia(2, FechaSql(inicio.addMonths(1)).toString());
        ConexionTomada tomada(db.Sql());
        std::string bufer;
        while (q.Paso()) {
            Retencion r;
            AgregarFechaInforme(r.fecha, q.LeerTexto(1));
            r.numero = q.LeerNumero(2);
            if (q.LeerEntero(3) != 0) r.recibo = q.EsNulo(4) ? -1 : q.LeerNumero(4);
            r.monto = q.LeerNumero(5);
            const std::string_view clave = ClaveTexto(q.LeerTexto(0), bufer);
            auto it = porProveedor.find(clave);
            if (it == porProveedor.end()) it = porProveedor.emplace(std::string(clave), 0).first;
            it->second.push_back(std::move(r));
        }
    }
    // The suppliers of the range in account order that have withholdings in the month, each
    // with its rows. The chart's numbers are read from its key index alone and taken as the
    // listing prints and bounds them (trim(Numero): the spaces around dropped; compared as
    // bytes); the name is read only for a supplier found, in the same read.
    struct Cuenta {
        std::string numero, nombre;
    };
    std::vector<Cuenta> cuentas;
    std::vector<Fila> filas;
    if (!porProveedor.empty()) {
        const std::string desde = p.cuentaD.trimmed().toStdString();
        const std::string hasta = p.cuentaH.trimmed().toStdString();
        SentenciaPreparada q(
            db, QStringLiteral("SELECT Numero, rowid FROM PlanCuentas ORDER BY Numero"));
        SentenciaPreparada nombre(db,
                                  QStringLiteral("SELECT Nombre FROM PlanCuentas WHERE rowid = ?"));
        ConexionTomada tomada(db.Sql());
        std::string bufer;
        while (q.Paso()) {
            std::string_view numero = q.LeerTexto(0);
            while (!numero.empty() && numero.front() == ' ') numero.remove_prefix(1);
            while (!numero.empty() && numero.back() == ' ') numero.remove_suffix(1);
            if (numero.empty() || (!desde.empty() && numero < desde) ||
                (!hasta.empty() && numero > hasta))
                continue;
            const auto it = porProveedor.find(ClaveTexto(numero, bufer));
            if (it == porProveedor.end()) continue;
            nombre.Entero(1, q.LeerEntero(1));
            Cuenta c{std::string(numero), {}};
            if (nombre.Paso()) c.nombre = nombre.LeerTexto(0);
            nombre.Reiniciar();
            for (const Retencion& r : it->second) filas.push_back({cuentas.size(), &r});
            cuentas.push_back(std::move(c));
        }
    }
    for (const Cuenta& c : cuentas)
        if (!avance(QStringLiteral("Procesando Cuenta ") + QString::fromStdString(c.numero)))
            return FinInformeCtaCte::Cancelado;

    // Sixteen rows to a statement while as many are left, then one at a time; the rows keep
    // their order (and so their rowids).
    constexpr int kPorSentencia = 16;
    auto sqlInsertar = [](int filas) {
        QString sql = QStringLiteral(
            "INSERT INTO temporal.INFORME (Cuenta, Nombre, Fecha, NumReten, NumRec, Monto) "
            "VALUES ");
        for (int k = 0; k < filas; ++k)
            sql += (k ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, ?, ?)");
        return sql;
    };
    SentenciaPreparada uno(db, sqlInsertar(1));
    SentenciaPreparada varios(db, sqlInsertar(kPorSentencia));
    auto atar = [&](SentenciaPreparada& s, int desde, const Fila& f) {
        const Cuenta& c = cuentas[f.cuenta];
        const Retencion& r = *f.retencion;
        s.Texto(desde + 1, c.numero);
        s.Texto(desde + 2, c.nombre);
        s.Texto(desde + 3, r.fecha);
        s.Entero(desde + 4, r.numero);
        if (r.recibo)
            s.Entero(desde + 5, *r.recibo);
        else
            s.Nulo(desde + 5);
        s.Entero(desde + 6, r.monto);
    };
    // One work transaction; a stop rolls it back and leaves INFORME empty.
    Transaccion t(db, TipoTransaccion::Trabajo);
    for (size_t desde = 0; desde < filas.size(); desde += kFilasPorSondeo) {
        if (!avance(QString())) return FinInformeCtaCte::Cancelado;
        const size_t hasta = std::min(filas.size(), desde + kFilasPorSondeo);
        ConexionTomada tomada(db.Sql());
        size_t i = desde;
        for (; hasta - i >= kPorSentencia; i += kPorSentencia) {
            for (int k = 0; k < kPorSentencia; ++k) atar(varios, k * 6, filas[i + k]);
            varios.Ejecutar();
        }
        for (; i < hasta; ++i) {
            atar(uno, 0, filas[i]);
            uno.Ejecutar();
        }
    }
    t.Confirmar();
    return FinInformeCtaCte::Listo;
}
