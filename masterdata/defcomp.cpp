/*
 * Keeps the five voucher codes in the first row of a table and compares voucher types with them.
 * GrabarDefComp passes each code through CodigoDefComp, while EsTipoDefComp trims both sides, so
 * padding does not affect a match.
 */
#include "defcomp.h"

#include "basedatos.h"
#include "rutinas.h"

namespace {

const QString kDosBlancos = QStringLiteral("  ");

}  // namespace

QString CodigoDefComp(const QString& texto) {
    // Not trimmed: "cob" gives "CO", but " co" gives " C". A shorter text stays as long as it is.
    return texto.left(2).toUpper();
}

std::optional<CodigosDefComp> LeerDefComp(BaseDatos& db) {
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Cobro, PAGO, Trans, CobroCo, PagoCo FROM DefComp ORDER BY rowid LIMIT 1"));
    if (!q.Siguiente()) return std::nullopt;
    CodigosDefComp c;
    for (int i = 0; i < 5; ++i) {
        const QString v = q.Texto(i);
        c[static_cast<size_t>(i)] = v.isEmpty() ? kDosBlancos : v;
    }
    return c;
}

void GrabarDefComp(BaseDatos& db, const CodigosDefComp& c) {
    Parametros valores;
    for (const QString& s : c) valores.emplace_back(CodigoDefComp(s));
    Transaccion t(db);
    // The update is tried first; a count of 0 means the table is empty, and the row is inserted in
    // the same transaction.
    const int filas = db.Ejecutar(
        QStringLiteral("UPDATE DefComp SET Cobro = ?, PAGO = ?, Trans = ?, CobroCo = ?, "
                       "PagoCo = ? WHERE rowid = (SELECT MIN(rowid) FROM DefComp)"),
        valores);
    if (filas == 0)
        db.Ejecutar(QStringLiteral("INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    valores);
    t.Confirmar();
}

bool EsTipoDefComp(const QString& codigoDefComp, const QString& tipoComprobante) {
    const QString codigo = codigoDefComp.trimmed();
    return !codigo.isEmpty() && MismaClave(codigo, tipoComprobante.trimmed());
}
