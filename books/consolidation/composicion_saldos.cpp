#include "composicion_saldos.h"

#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "formato.h"
#include "importe.h"
#include "rutinas.h"
#include "sentencia.h"

namespace {

// Hashes std::string keys and looks them up by view.
struct HashTexto {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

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
        std::string numeroUtf8, nombreUtf8;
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
        while (q.Siguiente()) {
            const QString numero = q.Texto(0), nombre = q.Texto(1);
            cuentas.push_back({numero, nombre, numero.toStdString(), nombre.toStdString()});
        }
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
            negativos.insert(ClaveTexto(q.Texto(0)), q.Texto(1).trimmed() == u'-');
    }
    const QString transferencia =
        ClaveTexto(db.Valor(QStringLiteral("SELECT Trans FROM DefComp LIMIT 1")).toString());

    // Every voucher of the range is read by one statement per table (this year's headers, the
    // carried balances) in stored order, stepped straight into compact rows whose texts lie in
    // one block, and put under its account of the chart, matched as the database matches keys
    // (blanks around it dropped, letters without regard to case); then the rows are sorted into
    // the order of the walk: by account, this year's by entry, then the carried ones in
    // written order.
    struct Trozo {
        quint32 desde = 0, largo = 0;
    };
    enum class TipoFecha : quint8 { Nula, Texto, Otra };
    struct Fila {
        int cuenta = 0;
        int tipo = 0;  // into `tipos`
        bool carried = false;
        TipoFecha tipoFecha = TipoFecha::Nula;
        long long asiento = 0;
        long long orden = 0;  // entry (this year) or rowid (carried)
        long long monto = 0, saldo = 0;
        Trozo fecha;  // in `textos`; for TipoFecha::Otra, `desde` is its place in `otras`
        Trozo detalle, letra, comprobante;
    };
    std::vector<Fila> filas;
    std::string textos;
    std::vector<QVariant> otras;  // dates stored as neither text nor Null
    std::vector<std::string> tipos;
    bool directo = true;
    {
        // Keys of the chart by account key, and of what each stored account and voucher type
        // read so far turned out to be.
        std::unordered_map<std::string, int, HashTexto, std::equal_to<>> indice, porCuenta;
        for (size_t i = 0; i < cuentas.size(); ++i)
            indice.insert_or_assign(ClaveTexto(std::string_view(cuentas[i].numeroUtf8)),
                                    static_cast<int>(i));
        struct Tipo {
            int indice = 0;
            bool negativo = false, transferencia = false;
        };
        std::unordered_map<std::string, Tipo, HashTexto, std::equal_to<>> porTipo;
        const auto agregar = [&textos](std::string_view t) {
            Trozo r{static_cast<quint32>(textos.size()), static_cast<quint32>(t.size())};
            textos.append(t);
            return r;
        };
        // A column as a query row reads it into text.
        std::string columna;
        const auto texto = [&columna](const SentenciaPreparada& q, int i) {
            return q.LeerTextoComoConsulta(i, columna);
        };
        const auto centavos = [](const SentenciaPreparada& q, int i) {
            return Importe::DesdeDiezmilesimos(q.LeerNumero(i))
                .Redondear(2, Redondeo::MitadLejosDeCero);
        };
        const QString rango =
            CondicionCuentaEntre(QStringLiteral("Cuenta"),
                                 p.cuentaD.trimmed().isEmpty() ? QString() : QStringLiteral("?1"),
                                 p.cuentaH.trimmed().isEmpty() ? QString() : QStringLiteral("?2"));
        const QByteArray desde = p.cuentaD.trimmed().toUtf8(), hasta = p.cuentaH.trimmed().toUtf8();
        const QByteArray fechaHasta =
            p.hasta.isValid() ? FechaSql(p.hasta).toString().toUtf8() : QByteArray();
        std::string bufer;
        const ConexionTomada tomada(db.Sql());
        for (int carried = 0; carried < 2; ++carried) {
            SentenciaPreparada q(
                db, carried
                        ? QStringLiteral("SELECT Asiento, Fecha, Detalle, TComp, LComp, BComp, "
                                         "NComp, Monto, Pagado, PagadoOriginal, trim(Cuenta), "
                                         "rowid FROM SaldosPend WHERE %1")
                              .arg(rango)
                        : QStringLiteral(
                              "SELECT Asiento, Fecha, Detalle, TComp, LComp, BComp, "
                              "NComp, Monto, Pagado, 0, trim(Cuenta), Asiento FROM "
                              "AsiCabeza WHERE %1 AND coalesce(Monto, 0) <> coalesce(Pagado, 0) "
                              "AND (?3 IS NULL OR Fecha IS NULL OR Fecha <= ?3)")
                              .arg(rango));
            // The carried balances' statement names no more parameters than its range uses.
            const auto de = [](const QByteArray& b) {
                return std::string_view(b.constData(), static_cast<size_t>(b.size()));
            };
            if (!desde.isEmpty() || !hasta.isEmpty() || !carried) q.Texto(1, de(desde));
            if (!hasta.isEmpty() || !carried) q.Texto(2, de(hasta));
            if (!carried) {
                if (fechaHasta.isEmpty())
                    q.Nulo(3);
                else
                    q.Texto(3, de(fechaHasta));
            }
            while (q.Paso()) {
                const std::string_view cuenta = q.LeerTexto(10);
                auto k = porCuenta.find(cuenta);
                if (k == porCuenta.end()) {
                    const auto c = indice.find(ClaveTexto(cuenta, bufer));
                    k = porCuenta.emplace(std::string(cuenta), c == indice.end() ? -1 : c->second)
                            .first;
                }
                if (k->second < 0) continue;
                const std::string_view tipoLeido = texto(q, 3);
                auto t = porTipo.find(tipoLeido);
                if (t == porTipo.end()) {
                    const QString recortado =
                        QString::fromUtf8(tipoLeido.data(),
                                          static_cast<qsizetype>(tipoLeido.size()))
                            .trimmed();
                    const QString clave = ClaveTexto(recortado);
                    tipos.push_back(recortado.toStdString());
                    t = porTipo
                            .emplace(std::string(tipoLeido),
                                     Tipo{static_cast<int>(tipos.size()) - 1,
                                          negativos.value(clave, false), clave == transferencia})
                            .first;
                }
                if (t->second.transferencia) continue;
                Importe monto = centavos(q, 7);
                Importe saldo = monto - centavos(q, 8) - centavos(q, 9);
                if (saldo.EsCero()) continue;
                if (t->second.negativo) {
                    monto = -monto;
                    saldo = -saldo;
                }
                Fila f;
                f.cuenta = k->second;
                f.tipo = t->second.indice;
                f.carried = carried;
                f.asiento = q.EsNulo(0) ? -1 : q.LeerNumero(0);
                f.orden = q.LeerNumero(11);
                switch (sqlite3_column_type(q.st(), 1)) {
                    case SQLITE_NULL:
                        break;
                    case SQLITE_TEXT:
                        f.tipoFecha = TipoFecha::Texto;
                        f.fecha = agregar(q.LeerTexto(1));
                        break;
                    default:
                        f.tipoFecha = TipoFecha::Otra;
                        f.fecha.desde = static_cast<quint32>(otras.size());
                        otras.push_back(q.LeerValor(1));
                        directo = false;
                        break;
                }
                f.detalle = agregar(texto(q, 2));
                f.letra = agregar(texto(q, 4));
                f.comprobante =
                    agregar(NumeroComprobante(q.LeerValor(5), q.LeerValor(6)).toStdString());
                f.monto = monto.Diezmilesimos();
                f.saldo = saldo.Diezmilesimos();
                filas.push_back(f);
            }
        }
    }
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        if (a.cuenta != b.cuenta) return a.cuenta < b.cuenta;
        if (a.carried != b.carried) return !a.carried;
        return a.orden < b.orden;
    });
    const auto vista = [&textos](Trozo t) {
        return std::string_view(textos.data() + t.desde, t.largo);
    };

    // INFORME is INFORME2 by account, date and entry. When the accounts are walked in the
    // table's own order of account numbers (byte order) and every date is text or Null, each
    // account's rows are written to both tables as the walk goes, INFORME's sorted in memory
    // (a missing date sorts as an empty one; rows alike keep INFORME2's order); otherwise the
    // whole table is sorted at the end.
    for (size_t i = 1; i < cuentas.size() && directo; ++i)
        directo = cuentas[i - 1].numeroUtf8 < cuentas[i].numeroUtf8;
    const QString columnas = QStringLiteral(
        " (Cuenta, Nombre, Fecha, Asiento, Pendiente, Detalle, TComp, LComp, Comprob, Monto, "
        "Saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SentenciaPreparada insertar2(db, QStringLiteral("INSERT INTO temporal.INFORME2") + columnas);
    SentenciaPreparada insertar(db, QStringLiteral("INSERT INTO temporal.INFORME") + columnas);
    const auto escribir = [&](SentenciaPreparada& s, const Fila& f) {
        const Cuenta& c = cuentas[static_cast<size_t>(f.cuenta)];
        s.Texto(1, c.numeroUtf8);
        s.Texto(2, c.nombreUtf8);
        switch (f.tipoFecha) {
            case TipoFecha::Nula:
                s.Nulo(3);
                break;
            case TipoFecha::Texto:
                s.Texto(3, vista(f.fecha));
                break;
            case TipoFecha::Otra: {
                const QVariant& v = otras[f.fecha.desde];
                if (v.typeId() == QMetaType::QByteArray) {
                    s.BytesCopia(3, v.toByteArray());
                } else if (v.typeId() == QMetaType::Double) {
                    s.Real(3, v.toDouble());
                } else {
                    s.Entero(3, v.toLongLong());
                }
                break;
            }
        }
        s.Entero(4, f.asiento);
        s.Texto(5, f.carried ? std::string_view("T") : std::string_view());
        s.Texto(6, vista(f.detalle));
        s.Texto(7, tipos[static_cast<size_t>(f.tipo)]);
        s.Texto(8, vista(f.letra));
        s.Texto(9, vista(f.comprobante));
        s.Entero(10, f.monto);
        s.Entero(11, f.saldo);
        s.Ejecutar();
    };
    std::vector<const Fila*> ordenadas;
    // Accounts are written in slices of about kFilasTramo rows, each slice one committed work
    // transaction; the poll runs before each slice (with the slice's first account), with
    // nothing open. A cancelled run empties what it wrote.
    constexpr size_t kFilasTramo = 10000;
    size_t i = 0;
    size_t fila = 0;
    while (i < cuentas.size()) {
        if (avance && !avance(cuentas[i].numero, 0)) {
            VaciarTablasTrabajo(db, {QStringLiteral("INFORME2"), QStringLiteral("INFORME")});
            return ResultadoComposicion::Cancelado;
        }
        Transaccion t(db, TipoTransaccion::Trabajo);
        const ConexionTomada tomada(db.Sql());
        size_t enTramo = 0;
        for (; i < cuentas.size() && enTramo < kFilasTramo; ++i) {
            const size_t primera = fila;
            while (fila < filas.size() && filas[fila].cuenta == static_cast<int>(i))
                escribir(insertar2, filas[fila++]);
            if (directo && fila > primera) {
                ordenadas.clear();
                for (size_t j = primera; j < fila; ++j) ordenadas.push_back(&filas[j]);
                std::stable_sort(ordenadas.begin(), ordenadas.end(),
                                 [&](const Fila* a, const Fila* b) {
                                     if (const int c = vista(a->fecha).compare(vista(b->fecha)))
                                         return c < 0;
                                     return a->asiento < b->asiento;
                                 });
                for (const Fila* f : ordenadas) escribir(insertar, *f);
            }
            enTramo += fila - primera;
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
