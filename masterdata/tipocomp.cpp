/*
 * Reads, checks, saves and deletes the rows of TipoComp. Saving runs both code checks before it
 * opens a transaction, so a refused value touches no data; deleting looks for a related template
 * inside its transaction. Both call Confirmar only once their statement has run.
 */
#include "tipocomp.h"

#include "basedatos.h"

bool AfectaIngresosBrutos(const QString& afectaIB) {
    return afectaIB.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

bool SubdiarioValido(const QString& texto) {
    const QString t = texto.trimmed();
    // The letter test is case-sensitive after trimming: " C " passes, "c" is refused.
    return t.isEmpty() || t == QLatin1String("C") || t == QLatin1String("V");
}

bool CtaCteValido(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QLatin1String("+") || t == QLatin1String("-");
}

std::optional<TipoComprobante> LeerTipoComp(BaseDatos& db, const QString& codigo) {
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH FROM TipoComp "
                       "WHERE Codigo = ?"),
        {codigo});
    if (!q.Siguiente()) return std::nullopt;
    TipoComprobante t;
    t.codigo = q.Texto(0);
    t.nombre = q.Texto(1);
    t.subdiario = q.Texto(2);
    t.afectaIB = q.Texto(3);
    t.ctaCte = q.Texto(4);
    // A null DH is read as 0, the same value that GrabarTipoComp stores for no side.
    t.dh = q.EsNulo(5) ? 0 : static_cast<int>(q.Entero(5));
    return t;
}

std::optional<QString> NombreTipoComp(BaseDatos& db, const QString& codigo) {
    // Both sides are trimmed, so a code stored with blanks around it is still found.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Nombre FROM TipoComp WHERE trim(Codigo) = ? COLLATE NOCASE"),
        {codigo.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return q.Texto(0);
}

ResultadoTipoComp GrabarTipoComp(BaseDatos& db, const TipoComprobante& tipo, bool alta) {
    if (!SubdiarioValido(tipo.subdiario)) return ResultadoTipoComp::SubdiarioInvalido;
    if (!CtaCteValido(tipo.ctaCte)) return ResultadoTipoComp::CtaCteInvalida;
    const QString ctaCte = tipo.ctaCte.trimmed();
    // The whole || chain is the condition: "+" with dh 2 keeps 2, "+" with dh 3 gives 0, and a
    // blank ctaCte gives 0 whatever dh holds.
    const int dh = ctaCte.isEmpty() || tipo.dh < 0 || tipo.dh > 2 ? 0 : tipo.dh;
    // One list serves both statements, so its order must match both. Codigo comes last because the
    // UPDATE takes it in its WHERE.
    const Parametros valores{
        tipo.nombre,
        tipo.subdiario.trimmed(),
        tipo.afectaIB == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"),
        ctaCte,
        dh,
        tipo.codigo};
    Transaccion t(db);
    const int filas =
        alta ? db.Ejecutar(QStringLiteral("INSERT INTO TipoComp (Nombre, Subdiario, AfectaIB, "
                                          "CtaCte, DH, Codigo) VALUES (?, ?, ?, ?, ?, ?)"),
                           valores)
             : db.Ejecutar(QStringLiteral("UPDATE TipoComp SET Nombre = ?, Subdiario = ?, "
                                          "AfectaIB = ?, CtaCte = ?, DH = ? WHERE Codigo = ?"),
                           valores);
    // An UPDATE that matches no row ends here, before Confirmar.
    if (filas == 0) return ResultadoTipoComp::Inexistente;
    t.Confirmar();
    return ResultadoTipoComp::Grabado;
}

bool TieneModelo(BaseDatos& db, const QString& codigo) {
    return db.Valor(QStringLiteral("SELECT 1 FROM Modelos WHERE Codigo = ? LIMIT 1"), {codigo})
        .isValid();
}

bool BorrarTipoComp(BaseDatos& db, const QString& codigo) {
    Transaccion t(db);
    // The template check shares the transaction with the DELETE, and a code in use leaves before
    // anything is deleted.
    if (TieneModelo(db, codigo)) return false;
    db.Ejecutar(QStringLiteral("DELETE FROM TipoComp WHERE Codigo = ?"), {codigo});
    t.Confirmar();
    return true;
}
