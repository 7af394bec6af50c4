/*
 * Writes or deletes one master row inside a Transaccion, which is confirmed only when the write
 * touched a row or the in-use check allowed the delete.
 */
#include "filamaestra.h"

bool GrabarFila(BaseDatos& db, bool alta, const QString& sqlAlta, const QString& sqlCambio,
                const Parametros& valores) {
    Transaccion t(db);
    if (db.Ejecutar(alta ? sqlAlta : sqlCambio, valores) == 0) return false;
    t.Confirmar();
    return true;
}

bool BorrarFila(BaseDatos& db, const QString& sqlBorrar, const QString& codigo,
                const std::function<bool()>& enUso) {
    Transaccion t(db);
    // Asked inside the transaction, so the check and the delete belong together.
    if (enUso()) return false;
    db.Ejecutar(sqlBorrar, {codigo.trimmed()});
    t.Confirmar();
    return true;
}
