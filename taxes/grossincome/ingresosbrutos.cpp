/*
 * Reads and writes the jurisdictions, product rates and accounts in SQLite, and fills the work
 * table of the rates listing. Lookups by code trim both the given and the stored text and ignore
 * case. The writers find a rowid by that same rule, then update or delete that single row, or
 * insert one when saving finds none. They open no transaction of their own, while the two Informe
 * routines each do. For a listing, CrearInformeTablaIB must run before EscribirInformeTablaIB,
 * which only appends the rows LeerTablaIB returned.
 */
#include "ingresosbrutos.h"

#include "basedatos.h"
#include "formato.h"
#include "importe.h"

namespace {

// The first row of a pair: codes compared trimmed, without regard to case.
const QString kDondeAlicuota = QStringLiteral(
    " FROM IB_Alicuotas WHERE trim(Provincia) = ? COLLATE NOCASE AND trim(Producto) = ? "
    "COLLATE NOCASE ORDER BY Provincia, Producto LIMIT 1");

// The rowid of the first row a query gives; nullopt when it gives none.
std::optional<long long> PrimeraFila(BaseDatos& db, const QString& sql, const Parametros& p) {
    // An invalid QVariant is taken as "no row", so it must be checked before the conversion, which
    // would turn it into rowid 0.
    const QVariant v = db.Valor(sql, p);
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// Shares kDondeAlicuota with BuscarAlicuotaIB, so a save or delete acts on the row the search
// shows. Changing the filter or the order for one alone would break that.
std::optional<long long> FilaAlicuota(BaseDatos& db, const QString& provincia,
                                      const QString& producto) {
    return PrimeraFila(db, QStringLiteral("SELECT rowid") + kDondeAlicuota,
                       {provincia.trimmed(), producto.trimmed()});
}

// Filters and orders as BuscarProvinciaIB does; keep the two queries in step so that the
// jurisdiction found is also the one renamed.
std::optional<long long> FilaProvincia(BaseDatos& db, const QString& codigo) {
    return PrimeraFila(db,
                       QStringLiteral("SELECT rowid FROM Provincias WHERE trim(Codigo) = ? "
                                      "COLLATE NOCASE ORDER BY Codigo LIMIT 1"),
                       {codigo.trimmed()});
}

std::optional<long long> FilaCuentasIB(BaseDatos& db, const QString& provincia) {
    return PrimeraFila(db,
                       QStringLiteral("SELECT rowid FROM IB_Cuentas WHERE trim(Provincia) = ? "
                                      "COLLATE NOCASE LIMIT 1"),
                       {provincia.trimmed()});
}

// Gives both account columns one form: " 1105 " is stored as "1105", and "" or a few blanks as
// kCuentaIBVacia.
QString CuentaGuardada(const QString& cuenta) {
    const QString t = cuenta.trimmed();
    return t.isEmpty() ? kCuentaIBVacia : t;
}

}  // namespace

// Returns the code as the table has it, not as it was asked for: searching "ba" can give "BA".
std::optional<ProvinciaIB> BuscarProvinciaIB(BaseDatos& db, const QString& codigo) {
    Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, Nombre FROM Provincias WHERE "
                                            "trim(Codigo) = ? COLLATE NOCASE ORDER BY Codigo "
                                            "LIMIT 1"),
                             {codigo.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return ProvinciaIB{q.Texto(0), q.Texto(1)};
}

std::optional<AlicuotaIB> BuscarAlicuotaIB(BaseDatos& db, const QString& provincia,
                                           const QString& producto) {
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Provincia, Producto, Nombre, Alicuota") + kDondeAlicuota,
                    {provincia.trimmed(), producto.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    AlicuotaIB a{q.Texto(0), q.Texto(1), q.Texto(2), std::nullopt};
    // A Null rate stays nullopt, so the caller can tell a missing rate from a rate of 0.
    if (!q.EsNulo(3)) a.alicuota = q.Real(3);
    return a;
}

// An empty text and nullopt differ here: the first means the product exists with no name, the
// second that no jurisdiction has it.
std::optional<QString> NombreProductoIB(BaseDatos& db, const QString& producto) {
    Consulta q = db.Preparar(QStringLiteral("SELECT Nombre FROM IB_Alicuotas WHERE "
                                            "trim(Producto) = ? COLLATE NOCASE ORDER BY "
                                            "Provincia, Producto LIMIT 1"),
                             {producto.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return q.Texto(0);
}

// Saves the jurisdiction and then the rate. With neither on file, "ba" adds "BA" to Provincias and
// "ba" to IB_Alicuotas; the two still match because every lookup ignores case. The name of an
// existing jurisdiction is overwritten even when the new one is blank.
void GrabarAlicuotaIB(BaseDatos& db, const AlicuotaTecleada& a) {
    const QString nombreProvincia = a.nombreProvincia.trimmed();
    if (const auto fila = FilaProvincia(db, a.provincia))
        db.Ejecutar(QStringLiteral("UPDATE Provincias SET Nombre = ? WHERE rowid = ?"),
                    {nombreProvincia, *fila});
    else
        db.Ejecutar(QStringLiteral("INSERT INTO Provincias (Codigo, Nombre) VALUES (?, ?)"),
                    {a.provincia.trimmed().toUpper(), nombreProvincia});

    // An update changes the name and rate only, so the stored spelling of both codes survives a
    // save typed in another case.
    if (const auto fila = FilaAlicuota(db, a.provincia, a.producto))
        db.Ejecutar(
            QStringLiteral("UPDATE IB_Alicuotas SET Nombre = ?, Alicuota = ? WHERE rowid = ?"),
            {a.nombre, a.alicuota, *fila});
    else
        db.Ejecutar(QStringLiteral("INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, "
                                   "Alicuota) VALUES (?, ?, ?, ?)"),
                    {a.provincia.trimmed(), a.producto.trimmed(), a.nombre, a.alicuota});
}

// Does nothing when the pair has no row, and removes one row at most per call.
void BorrarAlicuotaIB(BaseDatos& db, const QString& provincia, const QString& producto) {
    if (const auto fila = FilaAlicuota(db, provincia, producto))
        db.Ejecutar(QStringLiteral("DELETE FROM IB_Alicuotas WHERE rowid = ?"), {*fila});
}

// Rounds before converting to double, so what is stored is already a two-decimal rate: "2,345"
// gives 2.35 and "-2,345" gives -2.35.
double LeerAlicuota(const QString& texto) {
    const std::optional<Importe> valor = LeerImporte(texto);
    if (!valor) return 0;
    return valor->Redondear(2, Redondeo::MitadLejosDeCero).ADouble();
}

QString FormatoAlicuota(double alicuota) {
    return Formato(alicuota, QStringLiteral("###,##0.00"));
}

// nullopt means the jurisdiction has no row; a row with Null columns still gives a result, filled
// with blanks.
std::optional<CuentasIB> LeerCuentasIB(BaseDatos& db, const QString& provincia) {
    Consulta q = db.Preparar(QStringLiteral("SELECT CUERET, CUESFAVOR FROM IB_Cuentas WHERE "
                                            "trim(Provincia) = ? COLLATE NOCASE LIMIT 1"),
                             {provincia.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return CuentasIB{q.EsNulo(0) ? kCuentaIBVacia : q.Texto(0),
                     q.EsNulo(1) ? kCuentaIBVacia : q.Texto(1)};
}

// An update sets CUERET and CUESFAVOR alone, so the other columns of the row keep their values.
void GrabarCuentasIB(BaseDatos& db, const QString& provincia, const CuentasIB& cuentas) {
    const QString ret = CuentaGuardada(cuentas.retenciones);
    const QString favor = CuentaGuardada(cuentas.saldoAFavor);
    if (const auto fila = FilaCuentasIB(db, provincia))
        db.Ejecutar(
            QStringLiteral("UPDATE IB_Cuentas SET CUERET = ?, CUESFAVOR = ? WHERE rowid = ?"),
            {ret, favor, *fila});
    else
        db.Ejecutar(QStringLiteral("INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR) VALUES "
                                   "(?, ?, ?)"),
                    {provincia.trimmed(), ret, favor});
}

void BorrarCuentasIB(BaseDatos& db, const QString& provincia) {
    if (const auto fila = FilaCuentasIB(db, provincia))
        db.Ejecutar(QStringLiteral("DELETE FROM IB_Cuentas WHERE rowid = ?"), {*fila});
}

// Numbered parameters let each bound be used twice while being bound once. Both bounds are
// inclusive and compare as text: with BA, C and CA on file, "B" to "C" gives BA and C, since CA
// sorts after C. Bounds in reverse order match nothing and give an empty vector. A Null
// jurisdiction is left out as a blank one is, because comparing Null is not true in SQL.
std::vector<FilaTablaIB> LeerTablaIB(BaseDatos& db, const QString& desde, const QString& hasta) {
    // The bounds compare with the column's own rule (without regard to case).
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Provincia, Producto, Nombre, Alicuota FROM IB_Alicuotas WHERE "
                       "trim(Provincia) <> '' AND (?1 = '' OR Provincia >= ?1) AND (?2 = '' OR "
                       "Provincia <= ?2) ORDER BY Provincia, Producto"),
        {desde.trimmed(), hasta.trimmed()});
    std::vector<FilaTablaIB> filas;
    while (q.Siguiente())
        filas.push_back({q.Texto(0), q.Texto(1), q.Texto(2),
                         q.EsNulo(3) ? QStringLiteral("  0,00 %")
                                     : FormatoAlicuota(q.Real(3)) + QStringLiteral(" %")});
    return filas;
}

// Starting from a new table keeps the rows of an earlier listing out of this one. The creation is
// confirmed in its own transaction, before any row is written.
void CrearInformeTablaIB(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Provincia TEXT, Producto TEXT, Nombre TEXT, Alicuota TEXT"));
    t.Confirmar();
}

void EscribirInformeTablaIB(BaseDatos& db, const std::vector<FilaTablaIB>& filas,
                            const std::function<void(const QString&)>& progreso) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    for (const FilaTablaIB& f : filas) {
        // Called for each row, so a jurisdiction with five products is reported five times. It
        // runs inside the open transaction and should therefore be quick.
        if (progreso) progreso(f.provincia);
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Provincia, Producto, Nombre, "
                                   "Alicuota) VALUES (?, ?, ?, ?)"),
                    {f.provincia, f.producto, f.nombre, f.alicuota});
    }
    t.Confirmar();
}
