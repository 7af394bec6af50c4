/*
 * Builds the due-date projection in two phases: one ordered read collects the listed vouchers in
 * memory, then one work transaction writes them to Informe in batches. The table is created and
 * committed beforehand, so an early return or a stop finds it in place and empty. Each row keeps
 * its texts packed in one shared string, filled in the order of the Texto enum and cut apart again
 * when the INSERT is bound.
 */
#include "proyecciones.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"
#include "sentencia.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "Cuenta TEXT, Nombre TEXT, Fecha TEXT, Asiento INTEGER, Detalle TEXT, TComp TEXT, LComp "
    "TEXT, Comprob TEXT, Monto INTEGER, Saldo INTEGER");

// Rows written between two polls of the run.
constexpr size_t kFilasPorSondeo = 4096;

// The text columns of a listed voucher, in the order of the INSERT.
enum Texto { tCuenta, tNombre, tFecha, tDetalle, tTipo, tLetra, tComprob, kTextos };

// A listed voucher as it is written: its texts one after the other in Leidas::textos.
struct Fila {
    // Start of the row's first text in Leidas::textos; the other starts follow from the lengths.
    // It is an offset and not a pointer because the string may move as it grows.
    uint32_t desde = 0;
    std::array<uint32_t, kTextos> largo{};
    long long asiento = 0, monto = 0, saldo = 0;
};

struct Leidas {
    std::vector<Fila> filas;
    std::string textos;
    // Adds up the lengths before `cual` to find where its text starts: with desde 100 and lengths
    // 5, 12 and 8, tFecha (2) starts at 117 and takes 8 bytes. The view points into textos, so it
    // holds only until more text is appended.
    std::string_view Texto(const Fila& f, int cual) const {
        size_t desde = f.desde;
        for (int i = 0; i < cual; ++i) desde += f.largo[static_cast<size_t>(i)];
        return std::string_view(textos).substr(desde, f.largo[static_cast<size_t>(cual)]);
    }
};

// The voucher number "bbbb-nnnnnnnn" of the point of sale and number columns.
void AgregarComprobante(std::string& destino, const SentenciaPreparada& s, int boca, int numero) {
    destino += NumeroComprobante(s.LeerValor(boca), s.LeerValor(numero)).toStdString();
}

}  // namespace

FinInformeCtaCte ArmarProyecciones(BaseDatos& db, const PedidoProyecciones& p,
                                   const AvanceInforme& avance) {
    {
        // Committed on its own, so that rolling back the rows later does not take the table with
        // it.
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasInforme);
        t.Confirmar();
    }
    // With no accounts in the chart the join below could give no rows, so this case gets its own
    // result.
    if (db.Valor(QStringLiteral("SELECT count(*) FROM PlanCuentas")).toLongLong() == 0)
        return FinInformeCtaCte::SinCuentas;
    const LadosTipos lados = LadosTiposComprobante(db);
    const std::string buscado = p.ventas ? "+" : "-";
    // Whether a stored voucher type is listed, and its trimmed text, once per stored text.
    struct Tipo {
        bool listado = false;
        std::string texto;
    };
    std::unordered_map<std::string, Tipo> tipos;
    // The key is the text as stored, so "FC" and "FC " take two entries with the same outcome. The
    // reference returned stays valid while the map grows, since unordered_map does not move its
    // elements.
    const auto tipoDe = [&](std::string_view guardado) -> const Tipo& {
        auto it = tipos.find(std::string(guardado));
        if (it != tipos.end()) return it->second;
        const QString tipo =
            QString::fromUtf8(guardado.data(), static_cast<qsizetype>(guardado.size())).trimmed();
        const auto lado = lados.constFind(ClaveTipo(tipo));
        const QString signo =
            lado == lados.constEnd() || !lado->has_value() ? QStringLiteral("+") : **lado;
        return tipos
            .emplace(std::string(guardado),
                     Tipo{signo.toStdString() == buscado, tipo.toStdString()})
            .first->second;
    };

    // One ordered read of the vouchers of the chart that are not fully applied, into memory;
    // then written in one work transaction.
    Leidas leidas;
    bool conComprobantes = false;
    {
        // A null date or an empty account text switches its condition off. A null Monto or Pagado
        // drops the voucher, as the <> then gives null. Rows are kept and inserted in the order
        // read, so this ORDER BY also sets the order of Informe.
        SentenciaPreparada q(
            db,
            QStringLiteral(
                "SELECT c.Cuenta, p.Nombre, c.FVenc, c.Asiento, c.Detalle, c.TComp, c.LComp, "
                "c.BComp, c.NComp, c.Monto, c.Pagado FROM AsiCabeza c JOIN PlanCuentas p ON "
                "p.Numero = c.Cuenta WHERE c.Origen = 1 AND c.FVenc IS NOT NULL AND (?1 IS NULL "
                "OR c.FVenc >= ?1) AND (?2 IS NULL OR c.FVenc <= ?2) AND (?3 = '' OR c.Cuenta >= "
                "?3) AND (?4 = '' OR c.Cuenta <= ?4) AND c.Monto <> c.Pagado ORDER BY c.Cuenta, "
                "c.FVenc, c.Asiento"));
        const QVariant desde = FechaSql(p.desde), hasta = FechaSql(p.hasta);
        if (desde.isNull())
            q.Nulo(1);
        else
            q.TextoCopia(1, desde.toString());
        if (hasta.isNull())
            q.Nulo(2);
        else
            q.TextoCopia(2, hasta.toString());
        q.TextoCopia(3, p.cuentaD.trimmed());
        q.TextoCopia(4, p.cuentaH.trimmed());
        // The vouchers out of the chart count as read: only an empty range is "no movements".
        conComprobantes =
            db.Valor(QStringLiteral(
                         "SELECT EXISTS (SELECT 1 FROM AsiCabeza WHERE Origen = 1 AND FVenc IS NOT "
                         "NULL AND (?1 IS NULL OR FVenc >= ?1) AND (?2 IS NULL OR FVenc <= ?2) "
                         "AND (?3 = '' OR Cuenta >= ?3) AND (?4 = '' OR Cuenta <= ?4))"),
                     {desde, hasta, p.cuentaD.trimmed(), p.cuentaH.trimmed()})
                .toLongLong() != 0;
        ConexionTomada tomada(db.Sql());
        std::string bufer;
        while (q.Paso()) {
            const Tipo& tipo = tipoDe(q.LeerTexto(5));
            if (!tipo.listado) continue;
            // The pending amount is worked out first and then both change sign for purchases:
            // Monto 1000 with Pagado 400 gives 1000 and 600 for sales, -1000 and -600 for
            // purchases.
            long long monto = q.LeerNumero(9);
            long long saldo = monto - q.LeerNumero(10);
            if (!p.ventas) {
                monto = -monto;
                saldo = -saldo;
            }
            if (saldo == 0) continue;
            Fila f;
            f.desde = static_cast<uint32_t>(leidas.textos.size());
            f.asiento = q.LeerNumero(3);
            f.monto = monto;
            f.saldo = saldo;
            std::string& t = leidas.textos;
            // Runs one append and records how far the string grew. The calls below must follow the
            // order of the Texto enum, because Leidas::Texto relies on the lengths before each
            // text.
            const auto agregar = [&](int cual, auto&& escribir) {
                const size_t antes = t.size();
                escribir();
                f.largo[static_cast<size_t>(cual)] = static_cast<uint32_t>(t.size() - antes);
            };
            agregar(tCuenta, [&] { t += Recortado(q.LeerTexto(0), bufer); });
            agregar(tNombre, [&] { t += q.LeerTexto(1); });
            agregar(tFecha, [&] { AgregarFechaInforme(t, q.LeerTexto(2)); });
            agregar(tDetalle, [&] { t += q.LeerTexto(4); });
            agregar(tTipo, [&] { t += tipo.texto; });
            agregar(tLetra, [&] { t += q.LeerTexto(6); });
            agregar(tComprob, [&] { AgregarComprobante(t, q, 7, 8); });
            leidas.filas.push_back(f);
        }
    }

    // Polled before the transaction opens, so a stop at this point has nothing to roll back.
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;
    // One work transaction; a stop rolls it back and leaves Informe empty.
    Transaccion t(db, TipoTransaccion::Trabajo);
    SentenciaPreparada insertar(
        db, QStringLiteral("INSERT INTO temporal.Informe (Cuenta, Nombre, Fecha, Asiento, "
                           "Detalle, TComp, LComp, Comprob, Monto, Saldo) VALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?)"));
    // With 10000 rows the polls fall at rows 0, 4096 and 8192, and the last batch holds 1808. With
    // no rows the loop is skipped and an empty transaction is committed.
    for (size_t desde = 0; desde < leidas.filas.size(); desde += kFilasPorSondeo) {
        const Fila& primera = leidas.filas[desde];
        if (!avance(QStringLiteral("Procesando Cuenta %1 - Asiento %2")
                        .arg(QString::fromStdString(std::string(leidas.Texto(primera, tCuenta))))
                        .arg(primera.asiento)))
            return FinInformeCtaCte::Cancelado;
        const size_t hasta = std::min(leidas.filas.size(), desde + kFilasPorSondeo);
        // Taken per batch, so it is released before the next call of `avance`.
        ConexionTomada tomada(db.Sql());
        for (size_t i = desde; i < hasta; ++i) {
            const Fila& f = leidas.filas[i];
            insertar.Texto(1, leidas.Texto(f, tCuenta));
            insertar.Texto(2, leidas.Texto(f, tNombre));
            insertar.Texto(3, leidas.Texto(f, tFecha));
            insertar.Entero(4, f.asiento);
            insertar.Texto(5, leidas.Texto(f, tDetalle));
            insertar.Texto(6, leidas.Texto(f, tTipo));
            insertar.Texto(7, leidas.Texto(f, tLetra));
            insertar.Texto(8, leidas.Texto(f, tComprob));
            insertar.Entero(9, f.monto);
            insertar.Entero(10, f.saldo);
            insertar.Ejecutar();
        }
    }
    t.Confirmar();
    // Listo can come with an empty Informe: a range whose vouchers are all settled, or all of the
    // other side, still has movements.
    return conComprobantes ? FinInformeCtaCte::Listo : FinInformeCtaCte::SinMovimientos;
}
