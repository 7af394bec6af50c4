/*
 * Reads, checks and saves the applications of one voucher, the applicant, to other vouchers of the
 * same account. ArmarApliTmp copies the recorded applications into temporal.ApliTmp, which
 * CrearApliTmp has to create first, and the row functions add, change and remove rows there by
 * rowid. GrabarAplicaciones takes the rows as a vector, not from that table, repeats the checks
 * inside its write transaction and then changes APLIC_ACTUAL (current-year vouchers) and
 * APLIC_ACTUALPEND (carried ones). Amounts are ten-thousandths in the permanent tables and text in
 * the rows, so they pass through Importe in both directions.
 */
#include "aplicaciones.h"

#include <algorithm>
#include <set>

#include "basedatos.h"
#include "formato.h"
#include "recomposicion.h"

QString MensajeImputacionRepetida(long long asiento) {
    return QStringLiteral("Existe más de una imputación para el asiento ") +
           QString::number(asiento);
}

namespace {

const QString kApliTmp = QStringLiteral("ApliTmp");
const QString kColumnasApliTmp = QStringLiteral(
    "Nuevo TEXT(1), Borrar TEXT(1), Asiento TEXT(9), Ejercicio INTEGER, TComp TEXT(2), NComp "
    "TEXT(15), Detalle TEXT(30), Monto TEXT(20), Pendiente TEXT(20), SaldPend TEXT(1), Importe "
    "TEXT(20)");
const QString kPatronMonto = QStringLiteral("############,##0.00");

// Amounts are stored as whole ten-thousandths: 1234500 is 123.45. A Null amount counts as 0, so
// the subtractions below need no Null case.
Importe Monto(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
}

// Val turns the stored text into a number before it is padded, so 7 with the pattern "0000" gives
// "0007" and a Null gives "0000".
QString Digitos(const Consulta& q, int i, const QString& patron) {
    return Formato(q.EsNulo(i) ? 0.0 : Val(q.Texto(i)), patron);
}

// The voucher's identity as the grid shows it: letter (a blank when missing), a blank, the
// point of sale with four digits, "-" and the number with eight.
QString Identidad(const Consulta& q, int letra, int boca, int numero) {
    // Letter A, point of sale 3 and number 1250 give "A 0003-00001250"; without a letter the text
    // starts with two blanks, which keeps its length the same.
    QString l = q.Texto(letra);
    if (l.isEmpty()) l = QStringLiteral(" ");
    return l + u' ' + Digitos(q, boca, QStringLiteral("0000")) + u'-' +
           Digitos(q, numero, QStringLiteral("00000000"));
}

// A voucher's columns from a query whose columns `c`.. are TComp, LComp, BComp, NComp,
// Detalle, Monto, Pagado and PagadoOriginal (0 for a current-year voucher).
void Comprobante(FilaAplicacion& f, const Consulta& q, int c) {
    f.tComp = q.Texto(c);
    f.nComp = Identidad(q, c + 1, c + 2, c + 3);
    f.detalle = q.Texto(c + 4);
    // A carried voucher has payments in two columns, so both are taken off: 1500 with Pagado 200
    // and PagadoOriginal 300 leaves 1000. For a current-year voucher the caller's query selects a
    // literal 0 as the last column.
    const Importe pendiente = Monto(q, c + 5) - Monto(q, c + 6) - Monto(q, c + 7);
    f.monto = Formato(Monto(q, c + 5), kPatronMonto);
    f.pendiente = Formato(pendiente, kPatronMonto);
}

// A recorded application whose voucher is gone: no type, identity nor detail, amounts 0.
void SinComprobante(FilaAplicacion& f) {
    f.tComp.clear();
    f.nComp.clear();
    f.detalle.clear();
    f.monto = Formato(Importe(), kPatronMonto);
    f.pendiente = f.monto;
}

// The amount as stored, exactly ("100", "100,005").
QString ImporteExacto(const Importe& v) {
    return Formato(v, QString());
}

// The order here is the column order of both the INSERT and the UPDATE, whose parameters are
// positional. A new column has to take the same place in all three lists.
Parametros Valores(const FilaAplicacion& f) {
    return {f.nuevo,   f.borrar, f.asiento,   f.ejercicio, f.tComp,  f.nComp,
            f.detalle, f.monto,  f.pendiente, f.saldPend,  f.importe};
}

}  // namespace

// ---- FilaAplicacion

long long FilaAplicacion::Numero() const {
    return static_cast<long long>(Val(asiento));
}

long long FilaAplicacion::Ejercicio() const {
    return ejercicio.isNull() || !ejercicio.isValid() ? 0 : ejercicio.toLongLong();
}

// Text that LeerImporte cannot read counts as 0, so such an amount adds nothing to the totals and
// GrabarAplicaciones inserts no row for it.
Importe FilaAplicacion::ImporteAplicado() const {
    return LeerImporte(importe).value_or(Importe());
}

Importe FilaAplicacion::Pendiente() const {
    return LeerImporte(pendiente).value_or(Importe());
}

FilaAplicacion FilaEnBlanco() {
    return FilaAplicacion();
}

// ---- ApliTmp

void CrearApliTmp(BaseDatos& db) {
    CrearTablaTrabajo(db, kApliTmp, kColumnasApliTmp);
}

void VaciarApliTmp(BaseDatos& db) {
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.ApliTmp"));
}

long long AgregarFilaApliTmp(BaseDatos& db, const FilaAplicacion& f) {
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.ApliTmp (Nuevo, Borrar, Asiento, Ejercicio, "
                               "TComp, NComp, Detalle, Monto, Pendiente, SaldPend, Importe) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                Valores(f));
    return db.UltimoId();
}

void GuardarFilaApliTmp(BaseDatos& db, const FilaAplicacion& f) {
    Parametros v = Valores(f);
    v.push_back(f.rowid);
    db.Ejecutar(QStringLiteral("UPDATE temporal.ApliTmp SET Nuevo = ?, Borrar = ?, Asiento = ?, "
                               "Ejercicio = ?, TComp = ?, NComp = ?, Detalle = ?, Monto = ?, "
                               "Pendiente = ?, SaldPend = ?, Importe = ? WHERE rowid = ?"),
                v);
}

void QuitarFilaApliTmp(BaseDatos& db, long long rowid) {
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.ApliTmp WHERE rowid = ?"), {rowid});
}

std::vector<FilaAplicacion> LeerApliTmp(BaseDatos& db) {
    std::vector<FilaAplicacion> filas;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT rowid, Nuevo, Borrar, Asiento, Ejercicio, TComp, NComp, Detalle, "
                       "Monto, Pendiente, SaldPend, Importe FROM temporal.ApliTmp ORDER BY rowid"));
    while (q.Siguiente()) {
        FilaAplicacion f;
        f.rowid = q.Entero(0);
        f.nuevo = q.Texto(1);
        f.borrar = q.Texto(2);
        f.asiento = q.Texto(3);
        f.ejercicio = q.EsNulo(4) ? QVariant() : QVariant(q.Entero(4));
        f.tComp = q.Texto(5);
        f.nComp = q.Texto(6);
        f.detalle = q.Texto(7);
        f.monto = q.Texto(8);
        f.pendiente = q.Texto(9);
        f.saldPend = q.Texto(10);
        f.importe = q.Texto(11);
        filas.push_back(f);
    }
    return filas;
}

void ReiniciarApliTmp(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    VaciarApliTmp(db);
    AgregarFilaApliTmp(db, FilaEnBlanco());
    t.Confirmar();
}

// ---- Reading

std::optional<Aplicante> ArmarApliTmp(BaseDatos& db, const QString& cuenta, long long aplicante) {
    const QString c = cuenta.trimmed();
    Transaccion t(db, TipoTransaccion::Trabajo);
    // The emptying is committed before each return below, so rows of an applicant read earlier do
    // not stay when the new one is not found.
    VaciarApliTmp(db);
    if (c.isEmpty()) {
        // Entries without a counterparty account are no vouchers of any account.
        t.Confirmar();
        return std::nullopt;
    }
    Aplicante a;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT TComp, LComp, BComp, NComp, Monto, Pagado FROM AsiCabeza "
                           "WHERE Asiento = ? AND Cuenta = ?"),
            {aplicante, c});
        if (!q.Siguiente()) {
            t.Confirmar();
            return std::nullopt;
        }
        a.tComp = q.Texto(0);
        a.lComp = q.Texto(1);
        a.bComp = Digitos(q, 2, QStringLiteral("0000"));
        a.nComp = Digitos(q, 3, QStringLiteral("00000000"));
        a.pendiente = Monto(q, 4) - Monto(q, 5);
    }
    // Applications to current-year vouchers, sought among the account's, then to carried ones.
    Consulta q = db.Preparar(
        QStringLiteral(
            "SELECT 0, a.APLICADO, NULL, a.MONTO, c.Asiento IS NOT NULL, c.TComp, c.LComp, "
            "c.BComp, c.NComp, c.Detalle, c.Monto, c.Pagado, 0, a.rowid FROM APLIC_ACTUAL a "
            "LEFT JOIN AsiCabeza c ON c.Asiento = a.APLICADO AND c.Cuenta = ? WHERE a.APLICANTE "
            "= ? UNION ALL SELECT 1, p.APLICADO, p.EJERCICIO, p.MONTO, s.Asiento IS NOT NULL, "
            "s.TComp, s.LComp, s.BComp, s.NComp, s.Detalle, s.Monto, s.Pagado, s.PagadoOriginal, "
            "p.rowid FROM APLIC_ACTUALPEND p LEFT JOIN SaldosPend s ON s.Asiento = p.APLICADO "
            "AND s.Ejercicio = p.EJERCICIO WHERE p.APLICANTE = ? ORDER BY 1, 14"),
        {c, aplicante, aplicante});
    int filas = 0;
    // Both halves of the query return the same 14 columns: 0 tells current-year (0) from carried
    // (1), 1 to 3 are the applied entry, year and amount, 4 tells whether the voucher was found, 5
    // to 12 are in the order Comprobante expects and 13 is the rowid. ORDER BY counts from 1, so
    // its 14 is that rowid. The left joins keep an application whose voucher is not found.
    while (q.Siguiente()) {
        FilaAplicacion f;
        f.nuevo = kNuevaNo;
        f.asiento = QString::number(q.EsNulo(1) ? 0 : q.Entero(1));
        f.ejercicio = q.EsNulo(2) ? QVariant() : QVariant(q.Entero(2));
        if (q.Entero(0) == 1) f.saldPend = QStringLiteral("S");
        // The exact text is needed, not the two-decimal one, because the DELETE in
        // GrabarAplicaciones finds the recorded row by its amount. A stored 1000050 becomes
        // "100,005"; rounded to cents it would no longer match its row.
        f.importe = ImporteExacto(Monto(q, 3));
        if (q.Entero(4))
            Comprobante(f, q, 5);
        else
            SinComprobante(f);
        AgregarFilaApliTmp(db, f);
        ++filas;
    }
    if (filas == 0) AgregarFilaApliTmp(db, FilaEnBlanco());
    t.Confirmar();
    return a;
}

std::optional<FilaAplicacion> LeerComprobanteAplicado(BaseDatos& db, const QString& cuenta,
                                                      long long asiento, bool transportado,
                                                      long long ejercicio) {
    const QString c = cuenta.trimmed();
    if (c.isEmpty()) return std::nullopt;
    // The defaults of FilaAplicacion make this a new row with amount 0. A current-year voucher
    // also keeps the default year -1 and the "N" in saldPend.
    FilaAplicacion f;
    f.asiento = QString::number(asiento);
    if (transportado) {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT TComp, LComp, BComp, NComp, Detalle, Monto, Pagado, "
                           "PagadoOriginal FROM SaldosPend WHERE Asiento = ? AND Ejercicio = ? "
                           "AND Cuenta = ?"),
            {asiento, ejercicio, c});
        if (!q.Siguiente()) return std::nullopt;
        Comprobante(f, q, 0);
        f.saldPend = QStringLiteral("S");
        f.ejercicio = ejercicio;
    } else {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT TComp, LComp, BComp, NComp, Detalle, Monto, Pagado, 0 FROM "
                           "AsiCabeza WHERE Asiento = ? AND Cuenta = ?"),
            {asiento, c});
        if (!q.Siguiente()) return std::nullopt;
        Comprobante(f, q, 0);
    }
    return f;
}

// ---- Checks

bool MismoComprobante(const FilaAplicacion& a, const FilaAplicacion& b) {
    return MismoComprobante(a.Referencia(), b.Referencia());
}

// Compares unmarked rows in pairs and keeps the lowest number found, not the first: unmarked rows
// for 12, 7, 12 and 7 return 7. A marked row does not count, so a recorded application can be
// marked and entered again with another amount in the same save.
std::optional<long long> ImputacionRepetida(const std::vector<FilaAplicacion>& filas) {
    std::optional<long long> menor;
    for (size_t i = 0; i < filas.size(); ++i) {
        const FilaAplicacion& a = filas[i];
        if (a.Numero() <= 0 || a.Marcada()) continue;
        for (size_t j = i + 1; j < filas.size(); ++j) {
            const FilaAplicacion& b = filas[j];
            if (!b.Marcada() && MismoComprobante(a, b) && (!menor || a.Numero() < *menor))
                menor = a.Numero();
        }
    }
    return menor;
}

Importe TotalNuevos(const std::vector<FilaAplicacion>& filas) {
    Importe total;
    for (const FilaAplicacion& f : filas)
        if (f.Nueva()) total += f.ImporteAplicado();
    return total;
}

// With `de`, only marked applications to that voucher count, which is what its own pending amount
// gets back; without it they all count, which is what the applicant gets back. Marked applications
// of 300 to entry 5 and 200 to entry 8 give 300 for entry 5 and 500 in total.
Importe Liberado(const std::vector<FilaAplicacion>& filas, const FilaAplicacion* de) {
    Importe total;
    for (const FilaAplicacion& f : filas)
        if (!f.Nueva() && f.Marcada() && (!de || MismoComprobante(f, *de)))
            total += f.ImporteAplicado();
    return total;
}

// ---- Saving

namespace {

// The pending amount of a voucher of the account as the database holds it now.
Importe PendienteActual(BaseDatos& db, const QString& cuenta, const FilaAplicacion& f) {
    Consulta q =
        f.Transportada()
            ? db.Preparar(QStringLiteral("SELECT COALESCE(Monto, 0) - COALESCE(Pagado, 0) - "
                                         "COALESCE(PagadoOriginal, 0) FROM SaldosPend WHERE "
                                         "Asiento = ? AND Ejercicio = ? AND Cuenta = ?"),
                          {f.Numero(), f.Ejercicio(), cuenta})
            : db.Preparar(QStringLiteral("SELECT COALESCE(Monto, 0) - COALESCE(Pagado, 0) FROM "
                                         "AsiCabeza WHERE Asiento = ? AND Cuenta = ?"),
                          {f.Numero(), cuenta});
    // No such voucher in this account means 0 pending, so a positive amount passes for it only as
    // far as marked applications free some.
    return q.Siguiente() ? Monto(q, 0) : Importe();
}

// Returns the first refusal, or nullopt when the rows may be written. Repeated rows are sought
// first because the loop then tests one row at a time: with 100 pending, two rows of 60 for one
// voucher would each pass.
std::optional<GrabacionAplicaciones> ControlarAplicaciones(
    BaseDatos& db, const QString& cuenta, long long aplicante,
    const std::vector<FilaAplicacion>& filas) {
    if (const auto repetido = ImputacionRepetida(filas))
        return GrabacionAplicaciones{GrabacionAplicaciones::Repetida, *repetido};
    for (const FilaAplicacion& f : filas) {
        if (!f.Nueva() || f.Marcada() || f.Numero() <= 0) continue;
        // Marked applications are still recorded at this point, so their amounts are added back to
        // the pending one. With 200 pending and 300 marked for the same voucher, a new row may
        // reach 500.
        if (f.ImporteAplicado() > PendienteActual(db, cuenta, f) + Liberado(filas, &f))
            return GrabacionAplicaciones{GrabacionAplicaciones::SuperaPendiente, f.Numero()};
    }
    FilaAplicacion propio;
    propio.asiento = QString::number(aplicante);
    if (TotalNuevos(filas) > PendienteActual(db, cuenta, propio) + Liberado(filas))
        return GrabacionAplicaciones{GrabacionAplicaciones::SuperaPendiente, 0};
    return std::nullopt;
}

}  // namespace

GrabacionAplicaciones GrabarAplicaciones(BaseDatos& db, const QString& cuenta, long long aplicante,
                                         const std::vector<FilaAplicacion>& filas) {
    const QString c = cuenta.trimmed();
    GrabacionAplicaciones resultado;
    const ResultadoEscritura escrito = EscribirConReintento(db, [&](Transaccion& t) {
        // The lambda may run again after a failed attempt, so a refusal left by the earlier one is
        // cleared here, and the two sets below start empty each time.
        resultado = {};
        if (const auto rechazo = ControlarAplicaciones(db, c, aplicante, filas)) {
            resultado = *rechazo;
            return false;
        }
        // Sets, because several rows may name one voucher (a marked one and its replacement) and
        // it needs recomposing once. Carried vouchers are told apart by entry number and year
        // together.
        std::set<long long> actuales;
        std::set<std::pair<long long, long long>> transportados;
        for (const FilaAplicacion& f : filas) {
            const long long aplicado = f.Numero();
            const long long monto = f.ImporteAplicado().Diezmilesimos();
            // Two kinds of row write something: a recorded one that is marked, and a new one that
            // is not. A recorded row left unmarked and a new row that is marked pass both branches
            // by. The DELETE for carried vouchers compares the year with IS, so a Null year
            // matches a Null one.
            if (!f.Nueva() && f.Marcada()) {
                // The application was shown whatever account its row names: it goes likewise.
                if (f.Transportada())
                    db.Ejecutar(QStringLiteral("DELETE FROM APLIC_ACTUALPEND WHERE APLICANTE = ? "
                                               "AND APLICADO = ? AND EJERCICIO IS ? AND "
                                               "COALESCE(MONTO, 0) = ?"),
                                {aplicante, aplicado, f.ejercicio, monto});
                else
                    db.Ejecutar(QStringLiteral("DELETE FROM APLIC_ACTUAL WHERE APLICANTE = ? AND "
                                               "APLICADO = ? AND COALESCE(MONTO, 0) = ?"),
                                {aplicante, aplicado, monto});
            } else if (f.Nueva() && !f.Marcada() && aplicado > 0 && monto != 0) {
                // A new row whose amount was emptied (0) applies nothing.
                if (f.Transportada())
                    db.Ejecutar(QStringLiteral("INSERT INTO APLIC_ACTUALPEND (CUENTA, APLICANTE, "
                                               "APLICADO, EJERCICIO, MONTO) VALUES (?, ?, ?, ?, "
                                               "?)"),
                                {c, aplicante, aplicado, f.Ejercicio(), monto});
                else
                    db.Ejecutar(QStringLiteral("INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, "
                                               "APLICADO, MONTO) VALUES (?, ?, ?, ?)"),
                                {c, aplicante, aplicado, monto});
            }
            // Rows that wrote nothing reach this point too, so each voucher named in the grid is
            // recomposed, not just those that changed.
            if (aplicado <= 0) continue;
            if (f.Transportada())
                transportados.emplace(aplicado, f.Ejercicio());
            else
                actuales.insert(aplicado);
        }
        // The applicant's own balance depends on these applications, so it joins the current-year
        // set. The recomposing waits until the deletes and inserts are all done, as one voucher
        // may have had both. The nullopt stands for a current-year voucher, the year for a carried
        // one.
        actuales.insert(aplicante);
        for (long long a : actuales) RecomponerSaldosPagados(t, a, std::nullopt);
        for (const auto& [a, e] : transportados) RecomponerSaldosPagados(t, a, e);
        return true;
    });
    if (escrito == ResultadoEscritura::Cancelada)
        resultado.resultado = GrabacionAplicaciones::Cancelada;
    return resultado;
}
