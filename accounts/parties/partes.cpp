/*
 * Reads, saves and deletes the contact rows of customers and suppliers, and builds the listing
 * that joins them to the chart of accounts. The same functions serve both tables: Tabla and
 * ColumnasParte give the names, and suppliers carry two more columns at the end. For a listing,
 * LeerListadoPartes gathers the rows, CrearInformePartes creates the work table and
 * EscribirInformePartes fills it.
 */
#include "partes.h"

#include <QHash>
#include <QRegularExpression>

#include "basedatos.h"
#include "clave_texto.h"
#include "sentencia.h"

namespace {

QString Tabla(TablaPartes tabla) {
    return tabla == TablaPartes::Deudores ? QStringLiteral("Deudores")
                                          : QStringLiteral("Proveedores");
}

bool EsProveedor(TablaPartes tabla) {
    return tabla == TablaPartes::Proveedores;
}

// The kinds of account each listing takes.
QString CondicionTipos(TablaPartes tabla) {
    return EsProveedor(tabla) ? QStringLiteral("TipoCuenta IN ('2', '4')")
                              : QStringLiteral("TipoCuenta IN ('3', '4')");
}

// The letter a name is listed under: its first character upper-cased and without accents
// (the tilde of Ñ stays, since ñ is a letter of its own).
QString LetraInicial(const QString& texto) {
    const QString t = texto.left(1).toUpper();
    // Ñ must return before the decomposition below, which would reduce it to N. Other letters lose
    // their accent there: "ávila" gives "Á", which splits into "A" and a combining accent, and "A"
    // is kept.
    if (t.isEmpty() || t == QStringLiteral("Ñ")) return t;
    const QString base = t.normalized(QString::NormalizationForm_D);
    return base.isEmpty() ? t : base.left(1);
}

// True when a name's letter lies in the range (blank bounds are open).
bool LetraEnRango(const QString& nombre, const QString& desde, const QString& hasta) {
    const QString letra = LetraInicial(nombre);
    // Both bounds are inclusive, and a name without a first letter is left out as soon as either
    // bound is given. From D to F, "Érica" is compared as E and passes.
    if (!desde.isEmpty() && (letra.isEmpty() || CompararEspanol(letra, desde) < 0)) return false;
    if (!hasta.isEmpty() && (letra.isEmpty() || CompararEspanol(letra, hasta) > 0)) return false;
    return true;
}

// The columns of a party row, as LeerFilaParte reads them.
QString ColumnasParte(TablaPartes tabla) {
    // The order is shared: LeerFilaParte reads by position, and GrabarParte splits this text at
    // each comma and space and pairs the names with its values. A new column has to be added in
    // all three places.
    return QStringLiteral(
               "Numero, Contacto, Domicilio, Localidad, CodPos, Provincia, CUIT, CondIVA, "
               "Telefonos, Telefax, EMAIL") +
           (EsProveedor(tabla) ? QStringLiteral(", CODRET, Inscripto") : QString());
}

DatosParte LeerFilaParte(Consulta& q, TablaPartes tabla) {
    DatosParte p;
    QString* textos[] = {&p.numero,    &p.contacto,  &p.domicilio, &p.localidad,
                         &p.codPos,    &p.provincia, &p.cuit,      &p.condIva,
                         &p.telefonos, &p.telefax,   &p.email};
    for (int i = 0; i < static_cast<int>(std::size(textos)); ++i) *textos[i] = q.Texto(i);
    if (EsProveedor(tabla)) {
        p.codRet = q.Texto(11);
        // Null and numbers outside 0 to 2 become 0, so the result is a usable index for the
        // window's list; a stored 5 is read as 0.
        const long long inscripto = q.EsNulo(12) ? 0 : q.Entero(12);
        p.inscripto = inscripto >= 0 && inscripto <= 2 ? static_cast<int>(inscripto) : 0;
    }
    return p;
}

// The party rows keyed by their trimmed, upper-cased account number; the first row (in number
// order) of each key.
QHash<QString, DatosParte> PartesPorNumero(BaseDatos& db, TablaPartes tabla) {
    QHash<QString, DatosParte> partes;
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM %2 ORDER BY Numero")
                                 .arg(ColumnasParte(tabla), Tabla(tabla)));
    while (q.Siguiente()) {
        DatosParte p = LeerFilaParte(q, tabla);
        const QString clave = ClaveTexto(p.numero);
        if (!partes.contains(clave)) partes.insert(clave, std::move(p));
    }
    return partes;
}

}  // namespace

std::optional<DatosParte> LeerParte(BaseDatos& db, TablaPartes tabla, const QString& numero) {
    // The same match and order as the search in GrabarParte, so if an account has duplicate rows,
    // the one shown is the one updated.
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM %2 WHERE trim(Numero) = ? COLLATE "
                                            "NOCASE ORDER BY Numero LIMIT 1")
                                 .arg(ColumnasParte(tabla), Tabla(tabla)),
                             {numero.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return LeerFilaParte(q, tabla);
}

void GrabarParte(BaseDatos& db, TablaPartes tabla, const DatosParte& d) {
    // The columns after Numero, in the order of the values.
    const QStringList columnas = ColumnasParte(tabla).split(QStringLiteral(", ")).mid(1);
    Parametros valores{d.contacto, d.domicilio, d.localidad, d.codPos,  d.provincia,
                       d.cuit,     d.condIva,   d.telefonos, d.telefax, d.email};
    if (EsProveedor(tabla)) {
        valores.push_back(d.codRet);
        valores.push_back(d.inscripto);
    }
    // The stored row of the account, sought again inside the transaction.
    const QVariant rowid = db.Valor(QStringLiteral("SELECT rowid FROM %1 WHERE trim(Numero) = ? "
                                                   "COLLATE NOCASE ORDER BY Numero LIMIT 1")
                                        .arg(Tabla(tabla)),
                                    {d.numero.trimmed()});
    if (rowid.isValid()) {
        // The rowid goes last, for the mark in the WHERE clause. Numero is not among the updated
        // columns, so it stays as stored.
        valores.push_back(rowid);
        db.Ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                        .arg(Tabla(tabla), columnas.join(QStringLiteral(" = ?, "))),
                    valores);
        return;
    }
    // The number goes first, matching the column order. The marks are one for Numero plus one for
    // each other column: 11 for customers, 13 for suppliers.
    valores.insert(valores.begin(), d.numero.trimmed());
    db.Ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                    .arg(Tabla(tabla), ColumnasParte(tabla),
                         QStringLiteral(", ?").repeated(columnas.size())),
                valores);
}

void BorrarParte(BaseDatos& db, TablaPartes tabla, const QString& numero) {
    // Removes every row that matches, duplicates included; an account without a row changes
    // nothing.
    db.Ejecutar(
        QStringLiteral("DELETE FROM %1 WHERE trim(Numero) = ? COLLATE NOCASE").arg(Tabla(tabla)),
        {numero.trimmed()});
}

bool CuitConMascara(const QString& cuit) {
    // Tests only the shape, two, eight and one positions between hyphens. Spaces count as unfilled
    // positions, so a half-typed number or an empty mask passes, but an empty text does not.
    static const QRegularExpression forma(QStringLiteral("^[0-9 ]{2}-[0-9 ]{8}-[0-9 ]$"));
    return forma.match(cuit).hasMatch();
}

std::vector<FilaListadoParte> LeerListadoPartes(BaseDatos& db, TablaPartes tabla,
                                                OrdenListado orden, const QString& desde,
                                                const QString& hasta) {
    const bool porNombre = orden == OrdenListado::PorNombre;
    QString sql = QStringLiteral(
                      "SELECT Numero, Nombre FROM PlanCuentas WHERE Numero IS NOT "
                      "NULL AND ") +
                  CondicionTipos(tabla);
    Parametros parametros;
    // In number order the bounds go into the query. In name order they are applied row by row
    // below, because they compare initial letters stripped of accents.
    if (!porNombre) {
        if (!desde.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND Numero >= ?");
            parametros.push_back(desde.trimmed());
        }
        if (!hasta.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND Numero <= ?");
            parametros.push_back(hasta.trimmed());
        }
        sql += QStringLiteral(" ORDER BY Numero");
    } else {
        sql += QStringLiteral(" ORDER BY Nombre COLLATE ES, Numero");
    }
    // Loaded whole beforehand, so each account costs a hash lookup instead of a query.
    const QHash<QString, DatosParte> partes = PartesPorNumero(db, tabla);
    // Only the first letter of a bound counts: "Castro" to "Díaz" lists all the names from C to D.
    // A blank bound gives an empty letter, which leaves that side open.
    const QString letraD = LetraInicial(desde.trimmed());
    const QString letraH = LetraInicial(hasta.trimmed());
    std::vector<FilaListadoParte> filas;
    Consulta q = db.Preparar(sql, parametros);
    while (q.Siguiente()) {
        const QString nombre = q.Texto(1);
        if (porNombre && !LetraEnRango(nombre, letraD, letraH)) continue;
        FilaListadoParte f;
        f.numero = q.Texto(0);
        f.nombre = nombre;
        const auto p = partes.constFind(ClaveTexto(f.numero));
        // An account without contact data is still listed, with the notice in the address column
        // and the other fields unset.
        if (p == partes.constEnd()) {
            f.domicilio = kDatosNoCargados;
        } else {
            f.domicilio = p->domicilio;
            f.localidad = p->localidad;
            f.cuit = p->cuit;
            f.telefonos = p->telefonos;
            // The listing by name leaves these two unset, and they are written as Null.
            if (!porNombre) {
                f.pcia = p->provincia;
                f.telefax = p->telefax;
            }
        }
        filas.push_back(std::move(f));
    }
    return filas;
}

void CrearInformePartes(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    // The insert in EscribirInformePartes names these same columns, so both have to change
    // together.
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Numero TEXT, Nombre TEXT, Domicilio TEXT, Localidad TEXT, "
                                     "Pcia TEXT, CUIT TEXT, Telefonos TEXT, Telefax TEXT"));
    t.Confirmar();
}

bool EscribirInformePartes(BaseDatos& db, const std::vector<FilaListadoParte>& filas,
                           const std::function<bool(int)>& antes) {
    // Keeps a missing value as Null in the work table, distinct from an empty text.
    auto valor = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
    Transaccion t(db, TipoTransaccion::Trabajo);
    SentenciaPreparada insertar(
        db, QStringLiteral("INSERT INTO temporal.Informe (Numero, Nombre, Domicilio, Localidad, "
                           "Pcia, CUIT, Telefonos, Telefax) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    bool completo = true;
    for (size_t i = 0; i < filas.size(); ++i) {
        // Called with the zero-based index before the row is written: a false at index 3 leaves
        // rows 0, 1 and 2. With no callback all the rows are written.
        if (antes && !antes(static_cast<int>(i))) {
            completo = false;
            break;
        }
        const FilaListadoParte& f = filas[i];
        insertar.Ejecutar({f.numero, f.nombre, f.domicilio, valor(f.localidad), valor(f.pcia),
                           valor(f.cuit), valor(f.telefonos), valor(f.telefax)});
    }
    // A stopped listing keeps the rows written so far.
    t.Confirmar();
    return completo;
}
