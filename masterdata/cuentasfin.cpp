#include "cuentasfin.h"

#include "basedatos.h"
#include "centros.h"

std::optional<QString> LeerCuentaFinanciera(BaseDatos& db, const QString& numero) {
    Consulta c = db.Preparar(QStringLiteral("SELECT Nombre FROM CuentasFin WHERE Numero = ?"),
                             {numero.trimmed()});
    if (!c.Siguiente()) return std::nullopt;
    return c.Texto(0);
}

bool GrabarCuentaFinanciera(BaseDatos& db, const QString& numero, const QString& nombre,
                            bool alta) {
    const Parametros valores{nombre, numero.trimmed()};
    Transaccion t(db);
    const int filas =
        alta ? db.Ejecutar(QStringLiteral("INSERT INTO CuentasFin (Nombre, Numero) VALUES (?,?)"),
                           valores)
             : db.Ejecutar(QStringLiteral("UPDATE CuentasFin SET Nombre = ? WHERE Numero = ?"),
                           valores);
    if (filas == 0) return false;
    t.Confirmar();
    return true;
}

bool BorrarCuentaFinanciera(BaseDatos& db, const QString& numero) {
    Transaccion t(db);
    if (ExistenImputaciones(db, QStringLiteral("CuentaFin"), numero)) return false;
    db.Ejecutar(QStringLiteral("DELETE FROM CuentasFin WHERE Numero = ?"), {numero.trimmed()});
    t.Confirmar();
    return true;
}
