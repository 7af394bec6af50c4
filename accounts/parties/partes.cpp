#include "partes.h"

#include <QHash>
#include <QRegularExpression>

#include "basedatos.h"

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
    if (t.isEmpty() || t == QStringLiteral("Ñ")) return t;
    const QString base = t.normalized(QString::NormalizationForm_D);
    return base.isEmpty() ? t : base.left(1);
}

// True when a name's letter lies in the range (blank bounds are open).
bool LetraEnRango(const QString& nombre, const QString& desde, const QString& hasta) {
    const QString letra = LetraInicial(nombre);
    if (!desde.isEmpty() && (letra.isEmpty() || CompararEspanol(letra, desde) < 0)) return false;
    if (!hasta.isEmpty() && (letra.isEmpty() || CompararEspanol(letra, hasta) > 0)) return false;
    return true;
}

// The party data the listing prints, keyed by the trimmed, upper-cased account number; the
// first row (in number order) of each key.
QHash<QString, DatosParte> PartesPorNumero(BaseDatos& db, TablaPartes tabla) {
    QHash<QString, DatosParte> partes;
    Consulta q = db.Preparar(QStringLiteral("SELECT Numero, Domicilio, Localidad, Provincia, "
                                            "CUIT, Telefonos, Telefax FROM ") +
                             Tabla(tabla) + QStringLiteral(" ORDER BY Numero"));
    while (q.Siguiente()) {
        const QString clave = q.Texto(0).trimmed().toUpper();
        if (partes.contains(clave)) continue;
        DatosParte p;
        p.domicilio = q.Texto(1);
        p.localidad = q.Texto(2);
        p.provincia = q.Texto(3);
        p.cuit = q.Texto(4);
        p.telefonos = q.Texto(5);
        p.telefax = q.Texto(6);
        partes.insert(clave, p);
    }
    return partes;
}

}  // namespace

std::optional<DatosParte> LeerParte(BaseDatos& db, TablaPartes tabla, const QString& numero) {
    const QString sql =
        QStringLiteral(
            "SELECT Numero, Contacto, Domicilio, Localidad, CodPos, Provincia, CUIT, CondIVA, "
            "Telefonos, Telefax, EMAIL%1 FROM %2 WHERE trim(Numero) = ? COLLATE NOCASE ORDER BY "
            "Numero LIMIT 1")
            .arg(EsProveedor(tabla) ? QStringLiteral(", CODRET, Inscripto") : QString(),
                 Tabla(tabla));
    Consulta q = db.Preparar(sql, {numero.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    DatosParte p;
    p.numero = q.Texto(0);
    p.contacto = q.Texto(1);
    p.domicilio = q.Texto(2);
    p.localidad = q.Texto(3);
    p.codPos = q.Texto(4);
    p.provincia = q.Texto(5);
    p.cuit = q.Texto(6);
    p.condIva = q.Texto(7);
    p.telefonos = q.Texto(8);
    p.telefax = q.Texto(9);
    p.email = q.Texto(10);
    if (EsProveedor(tabla)) {
        p.codRet = q.Texto(11);
        const long long inscripto = q.EsNulo(12) ? 0 : q.Entero(12);
        p.inscripto = inscripto >= 0 && inscripto <= 2 ? static_cast<int>(inscripto) : 0;
    }
    return p;
}

void GrabarParte(BaseDatos& db, TablaPartes tabla, const DatosParte& d) {
    Parametros valores{d.contacto, d.domicilio, d.localidad, d.codPos,  d.provincia,
                       d.cuit,     d.condIva,   d.telefonos, d.telefax, d.email};
    QString columnas = QStringLiteral(
        "Contacto, Domicilio, Localidad, CodPos, Provincia, CUIT, CondIVA, Telefonos, Telefax, "
        "EMAIL");
    if (EsProveedor(tabla)) {
        columnas += QStringLiteral(", CODRET, Inscripto");
        valores.push_back(d.codRet);
        valores.push_back(d.inscripto);
    }
    // The stored row of the account, sought again inside the transaction.
    const QVariant rowid = db.Valor(QStringLiteral("SELECT rowid FROM %1 WHERE trim(Numero) = ? "
                                                   "COLLATE NOCASE ORDER BY Numero LIMIT 1")
                                        .arg(Tabla(tabla)),
                                    {d.numero.trimmed()});
    if (rowid.isValid()) {
        QString asignaciones;
        for (const QString& c : columnas.split(QStringLiteral(", ")))
            asignaciones += (asignaciones.isEmpty() ? QString() : QStringLiteral(", ")) + c +
                            QStringLiteral(" = ?");
        valores.push_back(rowid);
        db.Ejecutar(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Tabla(tabla), asignaciones),
            valores);
        return;
    }
    valores.insert(valores.begin(), d.numero.trimmed());
    QString marcas = QStringLiteral("?");
    for (size_t i = 1; i < valores.size(); ++i) marcas += QStringLiteral(", ?");
    db.Ejecutar(QStringLiteral("INSERT INTO %1 (Numero, %2) VALUES (%3)")
                    .arg(Tabla(tabla), columnas, marcas),
                valores);
}

void BorrarParte(BaseDatos& db, TablaPartes tabla, const QString& numero) {
    db.Ejecutar(
        QStringLiteral("DELETE FROM %1 WHERE trim(Numero) = ? COLLATE NOCASE").arg(Tabla(tabla)),
        {numero.trimmed()});
}

bool CuitConMascara(const QString& cuit) {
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
    const QHash<QString, DatosParte> partes = PartesPorNumero(db, tabla);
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
        const auto p = partes.constFind(f.numero.trimmed().toUpper());
        if (p == partes.constEnd()) {
            f.domicilio = kDatosNoCargados;
        } else {
            f.domicilio = p->domicilio;
            f.localidad = p->localidad;
            f.cuit = p->cuit;
            f.telefonos = p->telefonos;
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
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Numero TEXT, Nombre TEXT, Domicilio TEXT, Localidad TEXT, "
                                     "Pcia TEXT, CUIT TEXT, Telefonos TEXT, Telefax TEXT"));
    t.Confirmar();
}

bool EscribirInformePartes(BaseDatos& db, const std::vector<FilaListadoParte>& filas,
                           const std::function<bool(int)>& antes) {
    auto valor = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
    for (size_t i = 0; i < filas.size(); ++i) {
        if (antes && !antes(static_cast<int>(i))) return false;
        const FilaListadoParte& f = filas[i];
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Numero, Nombre, Domicilio, "
                                   "Localidad, Pcia, CUIT, Telefonos, Telefax) VALUES (?, ?, ?, "
                                   "?, ?, ?, ?, ?)"),
                    {f.numero, f.nombre, f.domicilio, valor(f.localidad), valor(f.pcia),
                     valor(f.cuit), valor(f.telefonos), valor(f.telefax)});
    }
    return true;
}
