/*
 * Maps the account slots of the two VAT books to database columns and window fields, and reads and
 * writes the set-up through that map. The slot list is the one source of order: column names,
 * values read back, accounts and rates to save are matched by position in it. The set-up row is
 * the one with the lowest rowid, for readers and writer alike. Rates live apart in TasasIva, keyed
 * by account and not by slot, so two slots that name the same account share one rate.
 */
#include "datos_iva.h"

#include <QStringList>

#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"

namespace {

RanuraIva R(const char* campo, const char* control, int tasa, int grupo) {
    return {QString::fromLatin1(campo), QString::fromLatin1(control), tasa, grupo};
}

// Gives the columns in slot order, so that value i of a SELECT or of a parameter list belongs to
// slot i. The purchases' flag is not a slot; callers append it last.
QStringList Columnas(LibroIva libro) {
    QStringList c;
    for (const RanuraIva& r : RanurasIva(libro)) c << r.campo;
    return c;
}

}  // namespace

// The lists are built once, on the first call, and live until the program ends, so references to
// them stay valid. Slot position and rate index differ: NotaCred1 of sales is slot 6 but uses rate
// field 4. Moving a slot also shifts what is matched by position elsewhere, such as the slot
// constants of the purchases window.
const std::vector<RanuraIva>& RanurasIva(LibroIva libro) {
    static const std::vector<RanuraIva> ventas = {
        R("DebFiscal1", "medDebFiscal_0", 0, 0),  R("DebFiscal2", "medDebFiscal_1", 1, 0),
        R("DebFiscal3", "medDebFiscal_2", 2, 0),  R("DebFiscal4", "medDebFiscal_3", 3, 0),
        R("DebFiscal5", "medDebFiscal_4", 12, 1), R("DebFiscal6", "medDebFiscal_5", 15, 1),
        R("NotaCred1", "medNotaCred_0", 4, 2),    R("NotaCred2", "medNotaCred_1", 5, 2),
        R("NotaCred3", "medNotaCred_2", 6, 2),    R("NotaCred4", "medNotaCred_3", 13, 3),
        R("NotaCred5", "medNotaCred_4", 14, 3),   R("RetNoInsc", "medRetNoInsc", 7, 4),
        R("Reten1", "medReten_0", 8, 5),          R("Reten2", "medReten_1", 9, 5),
        R("DevReten", "medDevReten", 10, 6),      R("PerVentas", "medPerVentas", 11, 7)};
    static const std::vector<RanuraIva> compras = {
        R("CredFiscal1", "medCredFiscal_0", 0, 0), R("CredFiscal2", "medCredFiscal_1", 1, 0),
        R("CredFiscal3", "medCredFiscal_2", 2, 0), R("CredFiscal4", "medCredFiscal_3", 8, 1),
        R("CredFiscal5", "medCredFiscal_4", 6, 1), R("CredFiscal6", "medCredFiscal_5", 11, 1),
        R("NotaCred1", "medNotaCred_0", 3, 2),     R("NotaCred2", "medNotaCred_1", 4, 2),
        R("NotaCred3", "medNotaCred_2", 7, 3),     R("NotaCred4", "medNotaCred_3", 9, 3),
        R("NotaCred5", "medNotaCred_4", 10, 3),    R("PerCompras", "medPerCompras", 5, 4),
        R("RetTerceros", "medRetTerceros", 12, 5)};
    return libro == LibroIva::Ventas ? ventas : compras;
}

// A title sits at the index that RanuraIva::grupo carries, so the order must follow the group
// numbers above: 0 to 7 for sales, 0 to 5 for purchases.
const QStringList& GruposIva(LibroIva libro) {
    static const QStringList ventas = {QStringLiteral("IVA &Débito Fiscal:"),
                                       QStringLiteral("IVA Débito Fiscal (otras cuentas)"),
                                       QStringLiteral("Nota de &Créd x Compras:"),
                                       QStringLiteral("Nota de Créd x Compras (otras cuentas)"),
                                       QStringLiteral("Retención &No Inscriptos:"),
                                       QStringLiteral("&Retenciones:"),
                                       QStringLiteral("&Devolución Retenciones"),
                                       QStringLiteral("&Percepción:")};
    static const QStringList compras = {QStringLiteral("&IVA Crédito Fiscal"),
                                        QStringLiteral("IVA Crédito Fiscal (otras cuentas)"),
                                        QStringLiteral("&Nota de Créd x Ventas"),
                                        QStringLiteral("Nota de Créd x Ventas (otras cuentas)"),
                                        QStringLiteral("&Percepción:"),
                                        QStringLiteral("Retenciones a Terceros:")};
    return libro == LibroIva::Ventas ? ventas : compras;
}

QString TablaDatosIva(LibroIva libro) {
    return libro == LibroIva::Ventas ? QStringLiteral("DatosIvaVentas")
                                     : QStringLiteral("DatosIvaCompras");
}

std::optional<FilaDatosIva> LeerFilaDatosIva(BaseDatos& db, LibroIva libro) {
    QStringList columnas = Columnas(libro);
    if (libro == LibroIva::Compras) columnas << kCampoSumaResta;
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                 .arg(columnas.join(QStringLiteral(", ")), TablaDatosIva(libro)));
    if (!q.Siguiente()) return std::nullopt;
    FilaDatosIva f;
    const int n = static_cast<int>(RanurasIva(libro).size());
    for (int i = 0; i < n; ++i) f.cuentas.push_back(q.EsNulo(i) ? QVariant() : q.Valor(i));
    // The flag was appended after the slots, so its column index equals the slot count: 13 for
    // purchases, whose slots are 0 to 12.
    if (libro == LibroIva::Compras) f.sumaResta = q.EsNulo(n) ? QVariant() : q.Valor(n);
    return f;
}

std::vector<QString> CuentasDatosIva(BaseDatos& db, LibroIva libro) {
    // Sized from the slot list before the read, so callers can index by slot even when the table
    // has no row.
    std::vector<QString> cuentas(RanurasIva(libro).size());
    if (const auto fila = LeerFilaDatosIva(db, libro))
        for (size_t i = 0; i < cuentas.size(); ++i)
            cuentas[i] = fila->cuentas[i].toString().trimmed();
    return cuentas;
}

std::optional<QVariant> LeerTasaIva(BaseDatos& db, const QString& cuenta) {
    // SQLite's NOCASE folds the ASCII letters alone, so accounts that differ in the case of an
    // accented letter do not match here.
    Consulta q = db.Preparar(QStringLiteral("SELECT Tasa FROM TasasIva WHERE TRIM(Cuenta) = "
                                            "TRIM(?) COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                             {cuenta});
    if (!q.Siguiente()) return std::nullopt;
    return q.EsNulo(0) ? QVariant() : q.Valor(0);
}

QHash<QString, Importe> TasasIvaPorCuenta(BaseDatos& db) {
    QHash<QString, Importe> tasas;
    Consulta q = db.Preparar(QStringLiteral("SELECT Cuenta, Tasa FROM TasasIva ORDER BY rowid"));
    while (q.Siguiente()) {
        const QString clave = ClaveTexto(q.Texto(0));
        if (tasas.contains(clave)) continue;  // the first row of an account counts
        // A Null rate is stored as a zero amount rather than skipped, so the account counts as
        // seen and a later row cannot supply its rate.
        tasas.insert(clave, q.EsNulo(1)
                                ? Importe()
                                : Importe::DesdeDouble(q.Real(1), Redondeo::MitadLejosDeCero));
    }
    return tasas;
}

bool GrabarDatosIva(BaseDatos& db, LibroIva libro, const DatosIvaEditados& datos) {
    const std::vector<RanuraIva>& ranuras = RanurasIva(libro);
    const QString tabla = TablaDatosIva(libro);
    QStringList columnas = Columnas(libro);
    Parametros valores;
    for (size_t i = 0; i < ranuras.size(); ++i) {
        const QString cuenta = i < datos.cuentas.size() ? datos.cuentas[i] : QString();
        // Accounts missing at the end count as blank, which keeps one value per column. A blank is
        // bound as a non-null empty text; other accounts go in as typed, spaces included, since
        // the readers trim.
        valores.push_back(cuenta.trimmed().isEmpty() ? QString(QStringLiteral("")) : cuenta);
    }
    if (libro == LibroIva::Compras) {
        columnas << kCampoSumaResta;
        valores.push_back(datos.sumaResta.isNull() ? QStringLiteral("") : datos.sumaResta);
    }
    QStringList asignaciones;
    for (const QString& c : columnas) asignaciones << c + QStringLiteral(" = ?");
    // MIN(rowid) of an empty table is NULL and matches nothing, so the update then changes 0 rows
    // and the insert takes over.
    const QString actualizar =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT MIN(rowid) FROM %1)")
            .arg(tabla, asignaciones.join(QStringLiteral(", ")));
    const QString agregar =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabla, columnas.join(QStringLiteral(", ")),
                 QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));

    return EscribirConReintento(db, [&] {
               if (db.Ejecutar(actualizar, valores) == 0) db.Ejecutar(agregar, valores);
               // Slots are handled in order, so the last one wins for a repeated account: with
               // rate 21 in slot 0 and 10.5 in slot 1, the account ends at 10.5.
               for (size_t i = 0; i < ranuras.size() && i < datos.cuentas.size(); ++i) {
                   const QString cuenta = datos.cuentas[i].trimmed();
                   if (cuenta.isEmpty()) continue;
                   const QString texto = i < datos.tasas.size() ? datos.tasas[i] : QString();
                   const double tasa = Importe::DesdeDouble(LeerNumero(texto).value_or(0.0),
                                                            Redondeo::MitadLejosDeCero)
                                           .ADouble();
                   const int cambiadas = db.Ejecutar(
                       QStringLiteral(
                           "UPDATE TasasIva SET Tasa = ? WHERE rowid = (SELECT rowid FROM "
                           "TasasIva WHERE TRIM(Cuenta) = ? COLLATE NOCASE ORDER BY rowid "
                           "LIMIT 1)"),
                       {tasa, cuenta});
                   if (cambiadas == 0)
                       db.Ejecutar(
                           QStringLiteral("INSERT INTO TasasIva (Cuenta, Tasa) VALUES (?, ?)"),
                           {cuenta, tasa});
               }
               return true;
           }) == ResultadoEscritura::Confirmada;
}
