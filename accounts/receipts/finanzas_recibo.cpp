/*
 * Keeps a receipt's allocation rows in a scratch work table while the grid edits them, and moves
 * them to and from the stored FonFinan rows. Loading replaces the table's content with the entry's
 * rows, the grid then adds or updates one row at a time, and the save hands the rows it read back
 * to GrabarFinanzasRecibo. NumFin ties a work row to its stored row: above 0 it is stored,
 * otherwise it is new. Amounts are text in the work table and signed ten-thousandths in FonFinan,
 * where the operation decides the sign. The read, add and update routines also serve the table of
 * a cash line.
 */
#include "finanzas_recibo.h"

#include <array>
#include <span>

#include "basedatos.h"
#include "formato.h"
#include "recibo.h"
#include "sentencias_recibo.h"

namespace {

// The routines below use ITEM, BORRAR, Asiento, NumFin, CenCos, CuentaFin, Descrip1, Descrip2 and
// Importe; the other columns stay null in the rows they add. ITEM is an integer primary key, so
// SQLite numbers a row inserted without it.
const QString kColumnasTabla = QStringLiteral(
    "ITEM INTEGER PRIMARY KEY, BORRAR TEXT, Asiento INTEGER, NumFin INTEGER, TOper INTEGER, "
    "NumRec INTEGER, CenCos TEXT, CuentaFin TEXT, Descrip1 TEXT, Descrip2 TEXT, Monto INTEGER, "
    "Moneda TEXT, TCambio REAL, Fecha TEXT, FComp TEXT, CuentaDisp TEXT, Importe TEXT");

// A row's values as the work table's columns take them, and after them the line's item (an
// insert into a line's table) or the row's key (an update), which the caller sets.
constexpr size_t kValoresFinanzas = 8;
// The values bind by position, so their order has to match the column lists of the INSERT and
// UPDATE statements below.
std::array<ValorFila, kValoresFinanzas + 1> Valores(const FilaFinanzas& f) {
    return {f.borrar,   f.asiento,  f.numFin,  f.cenCos,   f.cuentaFin,
            f.descrip1, f.descrip2, f.importe, ValorFila()};
}

}  // namespace

Importe FilaFinanzas::ImporteAsignado() const {
    // Text that can't be read counts as 0, so GrabarFinanzasRecibo treats such a row like one
    // without an amount: it skips a new row and deletes a stored one.
    return LeerImporte(importe.trimmed()).value_or(Importe());
}

FilaFinanzas FilaFinanzasEnBlanco() {
    return FilaFinanzas{};
}

void CrearTablaFinanzas(BaseDatos& db) {
    CrearTablaTrabajo(db, kTablaFinanzas, kColumnasTabla);
}

void ReiniciarFinanzas(Transaccion& t) {
    BaseDatos& db = t.Db();
    // Built once: every new receipt empties the grid.
    static const QString kVaciar = QStringLiteral("DELETE FROM temporal.%1").arg(kTablaFinanzas);
    // The emptying and the blank row belong to the caller's transaction, so they are kept or
    // undone together.
    db.Ejecutar(kVaciar);
    AgregarFilaFinanzas(db, FilaFinanzasEnBlanco());
}

void ReiniciarFinanzas(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    ReiniciarFinanzas(t);
    t.Confirmar();
}

namespace {

// The row key of the table and the rows of the grid's line.
QString Clave(const TablaFinanzas& t) {
    // In a cash line's table ITEM repeats on the rows of the same line, so rowid is what tells
    // them apart. In the receipt's table ITEM is itself the key.
    return t.linea ? QStringLiteral("rowid") : QStringLiteral("ITEM");
}

}  // namespace

namespace {

// A work table's row read through the column readers given (as Consulta reads them).
template <typename Texto, typename Entero, typename Nulo>
FilaFinanzas FilaLeida(const Texto& texto, const Entero& entero, const Nulo& esNulo) {
    FilaFinanzas f;
    f.item = entero(0);
    f.borrar = texto(1).trimmed();
    // A null entry reads as -1, the value a new row has.
    f.asiento = esNulo(2) ? -1 : entero(2);
    // Null and negative numbers both become 0, "not yet saved". This undoes the -1 that
    // AgregarFilaFinanzas stores for new rows of a cash line.
    f.numFin = esNulo(3) || entero(3) < 0 ? 0 : entero(3);
    f.cenCos = texto(4);
    f.cuentaFin = texto(5);
    f.descrip1 = texto(6);
    f.descrip2 = texto(7);
    f.importe = texto(8);
    return f;
}

// FilaLeida as FilasLeidas takes it.
constexpr auto kFila = [](const auto& texto, const auto& entero, const auto& esNulo) {
    return FilaLeida(texto, entero, esNulo);
};

// FilaLeida picks the columns by index, 0 for the key to 8 for Importe, so a change in this list
// has to be made there too. The filter is pasted right after the table name and must begin with a
// space.
QString SqlLeerFilas(const TablaFinanzas& t, const QString& filtro) {
    return QStringLiteral(
               "SELECT %1, BORRAR, Asiento, NumFin, CenCos, CuentaFin, Descrip1, Descrip2, "
               "Importe FROM temporal.%2%3 ORDER BY %1")
        .arg(Clave(t), t.nombre, filtro);
}

}  // namespace

std::vector<FilaFinanzas> LeerFilasFinanzas(BaseDatos& db, const TablaFinanzas& t) {
    QString filtro;
    Parametros valores;
    if (t.linea) {
        // An entry of -1 means the line is not posted. Item 3 with entry -1 reads WHERE ITEM = 3;
        // the same item with entry 250 reads WHERE Asiento = 250.
        const bool posteada = t.linea->asiento != -1;
        filtro =
            posteada ? QStringLiteral(" WHERE Asiento = ?") : QStringLiteral(" WHERE ITEM = ?");
        valores.push_back(posteada ? t.linea->asiento : t.linea->item);
    }
    Consulta q = db.Preparar(SqlLeerFilas(t, filtro), valores);
    return FilasLeidas<FilaFinanzas>(q, kFila);
}

std::vector<FilaFinanzas> LeerFilasFinanzas(BaseDatos& db, SentenciasRecibo& s) {
    static const QString kSql = SqlLeerFilas(TablaFinanzas{}, QString());
    // The text has no parameters, because the receipt's grid takes the whole table, so the kept
    // statement can run again without binding.
    SentenciaPreparada& q = s.Sentencia(db, SentenciasRecibo::FilasFinanzas, kSql);
    return FilasLeidas<FilaFinanzas>(q, kFila);
}

long long AgregarFilaFinanzas(BaseDatos& db, const FilaFinanzas& f, const TablaFinanzas& t) {
    if (!t.linea) {
        const QString agregar = QStringLiteral(
            "INSERT INTO temporal.%1 (BORRAR, Asiento, NumFin, CenCos, CuentaFin, Descrip1, "
            "Descrip2, Importe) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Built once for the receipt's own grid, whose every row goes through it.
        static const QString kAgregar = agregar.arg(kTablaFinanzas);
        // This insert has eight placeholders, so the ninth value, meant for a line's item or an
        // update's key, is cut off below. The id returned is the new ITEM.
        const auto valores = Valores(f);
        db.EjecutarFila(t.nombre == kTablaFinanzas ? kAgregar : agregar.arg(t.nombre),
                        std::span(valores).first(kValoresFinanzas));
        return db.UltimoId();
    }
    // The caller's row stays as it was: the copy takes the line's entry, and a NumFin of 0 is
    // stored as -1.
    FilaFinanzas nueva = f;
    nueva.asiento = t.linea->asiento;
    if (nueva.numFin == 0) nueva.numFin = -1;
    auto valores = Valores(nueva);
    valores[kValoresFinanzas] = t.linea->item;
    db.EjecutarFila(QStringLiteral("INSERT INTO temporal.%1 (BORRAR, Asiento, NumFin, CenCos, "
                                   "CuentaFin, Descrip1, Descrip2, Importe, ITEM) VALUES (?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?)")
                        .arg(t.nombre),
                    valores);
    // Here the id is the rowid, the key GuardarFilaFinanzas expects in f.item, since ITEM holds
    // the line's number.
    return db.UltimoId();
}

void GuardarFilaFinanzas(BaseDatos& db, const FilaFinanzas& f, const TablaFinanzas& t) {
    // f.item must be the key that LeerFilasFinanzas or AgregarFilaFinanzas gave for the same
    // table. If no row has that key, the UPDATE changes nothing and raises no SQL error.
    auto valores = Valores(f);
    valores[kValoresFinanzas] = f.item;
    db.EjecutarFila(QStringLiteral("UPDATE temporal.%1 SET BORRAR = ?, Asiento = ?, NumFin = ?, "
                                   "CenCos = ?, CuentaFin = ?, Descrip1 = ?, Descrip2 = ?, "
                                   "Importe = ? WHERE %2 = ?")
                        .arg(t.nombre, Clave(t)),
                    valores);
}

Importe TotalFinanzas(const std::vector<FilaFinanzas>& filas) {
    Importe total;
    for (const FilaFinanzas& f : filas)
        if (!f.Marcada()) total += f.ImporteAsignado();
    return total;
}

void CargarFinanzasCtaCte(BaseDatos& db, long long asiento) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CargarFinanzasCtaCte(t, asiento);
    t.Confirmar();
}

void CargarFinanzasCtaCte(Transaccion& t, long long asiento) {
    BaseDatos& db = t.Db();
    // The stored rows are gathered before the work table is emptied. An entry of 0 or less, as a
    // new receipt has, skips the query and ends with the blank row.
    std::vector<FilaFinanzas> filas;
    if (asiento > 0) {
        // The names come from subqueries, so a row whose centre or account is not found still
        // loads, with an empty name; an inner join would drop it.
        Consulta q = db.Preparar(
            QStringLiteral(
                "SELECT f.NumFin, f.CenCos, f.CuentaFin, f.Monto, (SELECT c.Nombre FROM CenCos c "
                "WHERE c.Numero = trim(f.CenCos)), (SELECT x.Nombre FROM CuentasFin x WHERE "
                "x.Numero = trim(f.CuentaFin)) FROM FonFinan f WHERE f.Asiento = ? ORDER BY "
                "f.NumFin"),
            {asiento});
        while (q.Siguiente()) {
            FilaFinanzas f;
            f.asiento = asiento;
            f.numFin = q.Entero(0);
            f.cenCos = q.Texto(1).trimmed();
            f.cuentaFin = q.Texto(2).trimmed();
            // The stored sign is removed for display: a payment kept as -1500000 ten-thousandths
            // shows as 150. GrabarFinanzasRecibo puts the sign back from the operation.
            const long long monto = q.EsNulo(3) ? 0 : q.Entero(3);
            f.importe =
                FormatoImporteSinMiles(Importe::DesdeDiezmilesimos(monto < 0 ? -monto : monto));
            f.descrip1 = q.Texto(4);
            f.descrip2 = q.Texto(5);
            filas.push_back(std::move(f));
        }
    }
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.%1").arg(kTablaFinanzas));
    if (filas.empty()) filas.push_back(FilaFinanzasEnBlanco());
    for (const FilaFinanzas& f : filas) AgregarFilaFinanzas(db, f);
}

std::optional<CentroFinanzas> LeerCentroFinanzas(BaseDatos& db, const QString& numero) {
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Numero, Nombre, IMPUTABLE FROM CenCos WHERE Numero = ?"),
                    {numero.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    // IMPUTABLE works in reverse of its name: 1 refuses allocations, another value such as 0
    // accepts them, and null refuses.
    return CentroFinanzas{q.Texto(0).trimmed(), q.Texto(1), !q.EsNulo(2) && q.Entero(2) != 1};
}

std::optional<std::pair<QString, QString>> LeerCuentaFinanzas(BaseDatos& db,
                                                              const QString& numero) {
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Numero, Nombre FROM CuentasFin WHERE Numero = ?"),
                    {numero.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return std::make_pair(q.Texto(0).trimmed(), q.Texto(1));
}

void GrabarFinanzasRecibo(BaseDatos& db, const ReciboFinanzas& r,
                          const std::vector<FilaFinanzas>& filas, SentenciasRecibo& s) {
    const QVariant fecha = FechaSql(r.fecha);
    const QVariant fComp = FechaSql(r.fComp);
    const QString moneda = QString::number(r.moneda);
    TextosRecibo textos;
    for (const FilaFinanzas& f : filas) {
        Importe monto = f.ImporteAsignado();
        // The typed sign is dropped first, so the operation alone decides it: 150 is written as
        // 1500000 for a collection and as -1500000 for a payment.
        if (monto < Importe()) monto = -monto;
        if (r.toper != kCobro) monto = -monto;
        const bool quitar = f.Marcada() || monto.EsCero();
        if (f.numFin > 0) {
            if (quitar) {
                db.Ejecutar(QStringLiteral("DELETE FROM FonFinan WHERE NumFin = ?"), {f.numFin});
                continue;
            }
            const int cambiadas = db.Ejecutar(
                QStringLiteral("UPDATE FonFinan SET Origen = 0, Asiento = ?, Fecha = ?, FComp = "
                               "?, TOper = ?, NumRec = ?, CenCos = ?, CuentaFin = ?, Moneda = ?, "
                               "Monto = ?, CuentaDisp = ? WHERE NumFin = ?"),
                {r.asiento, fecha, fComp, r.toper, r.numRec, f.cenCos.trimmed(),
                 f.cuentaFin.trimmed(), moneda, monto.Diezmilesimos(), r.cuentaDisp.trimmed(),
                 f.numFin});
            // No changed row means the stored one is gone, so control falls through to the insert
            // below, which leaves NumFin out and so doesn't reuse the old one.
            if (cambiadas > 0) continue;
        } else if (quitar) {
            // A new row that is marked or has no amount was not stored, so there is nothing to
            // delete.
            continue;
        }
        SentenciaPreparada& q =
            s.Sentencia(db, SentenciasRecibo::Finanzas,
                        "INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, "
                        "CenCos, CuentaFin, Moneda, Monto, CuentaDisp) VALUES (0, ?1, ?2, ?3, ?4, "
                        "?5, ?6, ?7, ?8, ?9, ?10)");
        // All ten parameters are bound again for each row, so the reused statement carries nothing
        // over from the row before.
        q.Entero(1, r.asiento);
        textos.Fecha(q, 2, r.fecha);
        textos.Fecha(q, 3, r.fComp);
        q.Entero(4, r.toper);
        q.Entero(5, r.numRec);
        q.Texto(6, textos(f.cenCos.trimmed()));
        q.Texto(7, textos(f.cuentaFin.trimmed()));
        q.Texto(8, textos(moneda));
        q.Entero(9, monto.Diezmilesimos());
        q.Texto(10, textos(r.cuentaDisp.trimmed()));
        q.Ejecutar();
    }
}
