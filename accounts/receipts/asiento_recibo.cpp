/*
 * Turns the receipt window's texts into a balanced journal entry and its receipt row. Amounts are
 * read and rounded once, and the same values feed the header total, the lines and the receipt row,
 * so the three agree. The writing goes from number and duplicate checks to header, lines, balance
 * test and receipt row, stopping at the first refusal. Some refusals come after rows are already
 * written, so the caller must roll back on them. The counters are settled in a separate call once
 * the applications are saved.
 */
#include "asiento_recibo.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "basedatos.h"
#include "formato.h"
#include "globales.h"
#include "reintento.h"
#include "sentencias_recibo.h"

namespace {

// Rounds each field to cents before anything is added: 10.005 becomes 10.01 and -10.005 becomes
// -10.01. Text that is not a number counts as 0.
Importe ImporteDeTextoCampo(const QString& texto) {
    const auto v = LeerImporte(texto.trimmed());
    return v ? v->Redondear(2, Redondeo::MitadLejosDeCero) : Importe();
}

Importe SumaImportes(const std::array<Importe, 4>& importes) {
    return importes[0] + importes[1] + importes[2] + importes[3];
}

// The extended code is needed because the primary one, SQLITE_CONSTRAINT, also covers NOT NULL,
// CHECK and foreign key failures, which are not duplicates.
bool EsClaveDuplicada(const SQLite::Exception& e) {
    return e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE ||
           e.getExtendedErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// The entry number of a new receipt; 0 when the counters row is missing.
long long NumeroAsientoNuevo(BaseDatos& db) {
    long long n;
    if (gProximoAsientoSiguiente) {
        // An empty counter reads as the entry editor reads it.
        const auto proximo = ProximoNumeroConFila(db, Contador::Asiento);
        // 0 stands for the missing row, and the caller turns it into NumeroAsientoInvalido.
        if (!proximo) return 0;
        n = *proximo;
    } else {
        // This mode numbers from the entries themselves, yet it still demands the counters row, so
        // both modes refuse in the same way.
        if (!db.Valor(QStringLiteral("SELECT 1 FROM Numeros LIMIT 1")).isValid()) return 0;
        // A highest entry of 41 gives 42; a negative result counts as 0 and gives 1.
        n = std::max(MayorAsientoEnUso(db), 0LL) + 1;
    }
    // A counter standing at 0 starts at 1, since returning 0 would be taken for the missing row.
    return n == 0 ? 1 : n;
}

}  // namespace

// The cast drops any fraction, so 12.7 gives 12. Blank, unreadable, zero and negative texts give
// 0, which the save rejects.
long long CabeceraRecibo::Numero() const {
    const auto n = LeerNumero(numero.trimmed());
    return n && *n > 0 ? static_cast<long long>(*n) : 0;
}

// An index outside 0..3 gives 0 instead of reading past the array.
Importe CabeceraRecibo::ImporteCampo(int i) const {
    return i >= 0 && i < 4 ? ImporteDeTextoCampo(importes[i]) : Importe();
}

std::array<Importe, 4> CabeceraRecibo::Importes() const {
    return {ImporteCampo(0), ImporteCampo(1), ImporteCampo(2), ImporteCampo(3)};
}

Importe CabeceraRecibo::Total() const {
    return SumaImportes(Importes());
}

long long CabeceraRecibo::NumeroRetencion() const {
    return static_cast<long long>(Val(numRet));
}

namespace {

// Works on amounts already read, so a save does not parse the texts again. A collection of 100, 5,
// 3 and 2 with all its accounts debits those four and credits the destination 110.
std::vector<RenglonRecibo> RenglonesConImportes(const CabeceraRecibo& c,
                                                const std::array<Importe, 4>& importes) {
    const bool cobro = c.operacion == kCobro;
    std::vector<RenglonRecibo> r;
    auto agregar = [&](const QString& cuenta, const Importe& importe, double unidad, bool debe) {
        RenglonRecibo l;
        l.cuenta = cuenta.trimmed();
        l.unidad = unidad;
        (debe ? l.debe : l.haber) = importe;
        r.push_back(l);
    };
    // The cheque number travels in the first line's unit field; text that is not a number leaves 0
    // there.
    const double cheque = LeerNumero(c.cheque.trimmed()).value_or(0.0);
    // The first line and the destination line are added even when their account is blank; only the
    // withholding lines depend on having one.
    agregar(c.cuentas[0], importes[0], cheque, cobro);
    for (int i = 1; i <= 2; ++i)
        if (!c.cuentas[i].trimmed().isEmpty()) agregar(c.cuentas[i], importes[i], 0, cobro);
    if (cobro && !c.cuentas[3].trimmed().isEmpty()) agregar(c.cuentas[3], importes[3], 0, true);
    // The total takes in all four amounts, including one whose line was left out for lack of an
    // account or because the operation is not a collection. Such an amount leaves the entry
    // unbalanced, and the save refuses it.
    agregar(c.cuentaDest, SumaImportes(importes), 0, !cobro);
    return r;
}

}  // namespace

std::vector<RenglonRecibo> RenglonesRecibo(const CabeceraRecibo& c) {
    return RenglonesConImportes(c, c.Importes());
}

EscrituraRecibo EscribirAsientoYRecibo(BaseDatos& db, const CabeceraRecibo& c,
                                       const Importe& pagado, const QDate& hoy, SentenciasRecibo& s,
                                       OpcionesEscrituraRecibo opciones) {
    EscrituraRecibo e;
    const DatosOperacion* op = Operacion(c.operacion);
    const long long numero = c.Numero();
    const QDate fecha = LeerFecha(c.fecha);
    const QDate fComp = LeerFecha(c.fComp);
    // Checked before any write, and the later code relies on it: `op` is dereferenced for the
    // receipt row and the dates are bound as they are.
    if (!op || numero <= 0 || !fecha.isValid() || !fComp.isValid())
        throw ErrorOperacion(0, QStringLiteral("Recibo sin operación, número o fechas válidos"));
    const QVariant hoySql = FechaSql(hoy);
    TextosRecibo textos;

    // 1. The entry's number.
    long long asiento = c.Existente() ? c.asiento : -1;
    // A changed receipt that carries no valid entry number also gets a new one here.
    if (asiento <= 0) {
        asiento = NumeroAsientoNuevo(db);
        // Set before the checks so that a refusal can name the number it was about.
        e.asiento = asiento;
        if (asiento == 0) {
            e.resultado = EscrituraRecibo::NumeroAsientoInvalido;
            return e;
        }
        SentenciaPreparada& existe = s.Sentencia(db, SentenciasRecibo::ExisteAsiento,
                                                 "SELECT 1 FROM AsiCabeza WHERE Asiento = ?");
        existe.Entero(1, asiento);
        bool existente;
        {
            // The kept statement is reset when this block ends, even if the step throws, so it
            // does not stay open on a row during the writes that follow.
            const ReinicioAlSalir reinicio(existe);
            existente = existe.Paso();
        }
        if (existente) {
            e.resultado = EscrituraRecibo::AsientoExistente;
            return e;
        }
        if (!NumeroEnRango(Contador::Asiento, asiento)) {
            e.resultado = EscrituraRecibo::AsientoFueraDeRango;
            return e;
        }
        // Reached only when the number passed every check, so a refused number is not reported as
        // new.
        e.asientoNuevo = true;
    }
    e.asiento = asiento;

    // 2. A new receipt takes neither a number of its operation nor a voucher already posted.
    if (!c.Existente() && !opciones.numeroLibre) {
        // Limited to new receipts because a changed one would find its own row and be refused.
        if (ExisteRecibo(db, c.operacion, numero)) {
            e.resultado = EscrituraRecibo::ReciboExistente;
            return e;
        }
        if (const auto otro = AsientoConComprobante(db, c.tipoComp, numero)) {
            e.resultado = EscrituraRecibo::ComprobanteExistente;
            e.otroAsiento = *otro;
            return e;
        }
    }

    // 3. Header and lines.
    const std::array<Importe, 4> importes = c.Importes();
    const Importe total = SumaImportes(importes);
    // The withholding certificate takes the place of the receipt number in the entry: receipt 120
    // with certificate 4500 is stored as 4500, and without a certificate as 120.
    const long long nComp = c.NumeroRetencion() != 0 ? c.NumeroRetencion() : numero;
    const QString cuentaDest = c.cuentaDest.trimmed();
    const QString campo = gCodigoCampo.trimmed();
    int cambiadas = 0;
    // The bare parameters take numbers 1 to 10 in order, which is why the day is ?11 and the entry
    // ?12; adding a column before them shifts both. COALESCE keeps a load date already stored.
    if (!e.asientoNuevo)
        cambiadas = db.Ejecutar(
            QStringLiteral("UPDATE AsiCabeza SET CodCampo = ?, Origen = 2, Fecha = ?, FComp = ?, "
                           "FVenc = ?, Detalle = ?, TComp = ?, LComp = '', BComp = 0, NComp = ?, "
                           "JProd = '', JCom = '', Prod = '', Cuenta = ?, Monto = ?, Pagado = ?, "
                           "Modificado = ?11, Carga = COALESCE(Carga, ?11) WHERE Asiento = ?12"),
            {campo, FechaSql(fecha), FechaSql(fComp), FechaSql(fecha), c.detalle,
             c.tipoComp.trimmed(), nComp, cuentaDest, total.Diezmilesimos(), pagado.Diezmilesimos(),
             hoySql, asiento});
    // Zero covers both a new entry, where no update ran, and a loaded entry whose header row is no
    // longer there.
    if (cambiadas == 0) {
        SentenciaPreparada& q = s.Sentencia(
            db, SentenciasRecibo::Cabecera,
            "INSERT INTO AsiCabeza (CodCampo, Origen, Fecha, FComp, FVenc, Detalle, TComp, LComp, "
            "BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Modificado, Carga, Asiento) "
            "VALUES (?1, 2, ?2, ?3, ?4, ?5, ?6, '', 0, ?7, '', '', '', ?8, ?9, ?10, ?11, ?11, "
            "?12)");
        q.Texto(1, textos(campo));
        textos.Fecha(q, 2, fecha);
        textos.Fecha(q, 3, fComp);
        textos.Fecha(q, 4, fecha);
        q.Texto(5, textos(c.detalle));
        q.Texto(6, textos(c.tipoComp.trimmed()));
        q.Entero(7, nComp);
        q.Texto(8, textos(cuentaDest));
        q.Entero(9, total.Diezmilesimos());
        q.Entero(10, pagado.Diezmilesimos());
        textos.Fecha(q, 11, hoy);
        q.Entero(12, asiento);
        q.Ejecutar();
    }

    // The lines are replaced as a whole rather than matched one by one, so a withholding removed
    // on screen leaves no old line behind.
    SentenciaPreparada& borrar =
        s.Sentencia(db, SentenciasRecibo::BorrarRenglones, "DELETE FROM AsiReng WHERE Asiento = ?");
    borrar.Entero(1, asiento);
    borrar.Ejecutar();
    SentenciaPreparada& renglon = s.Sentencia(
        db, SentenciasRecibo::Renglon,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, PreUni, "
        "CAMP, IVA, IB, Debe, Haber, Conciliado) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, '', '', "
        "'', ?8, ?9, 0)");
    // Converted once and bound again for each line, so `textos` must keep this text alive while
    // the loop converts the accounts and dates.
    const std::string_view cuenDesc = textos(c.detalle.left(30));
    Importe debe, haber;
    for (const RenglonRecibo& r : RenglonesConImportes(c, importes)) {
        renglon.Entero(1, asiento);
        textos.Fecha(renglon, 2, fecha);
        textos.Fecha(renglon, 3, fComp);
        textos.Fecha(renglon, 4, fecha);
        renglon.Texto(5, textos(r.cuenta));
        renglon.Texto(6, cuenDesc);
        renglon.Real(7, r.unidad);
        renglon.Entero(8, r.debe.Diezmilesimos());
        renglon.Entero(9, r.haber.Diezmilesimos());
        renglon.Ejecutar();
        debe += r.debe;
        haber += r.haber;
    }
    // In a collection of 100 plus a withholding of 5 with no account, the debits are 100 and the
    // credit 105, so `diferencia` is -5. Header and lines are already written at this point.
    if (debe != haber) {
        e.resultado = EscrituraRecibo::NoBalancea;
        e.diferencia = debe - haber;
        return e;
    }
    // Comes after the balance test, so an unbalanced entry does not move the counter.
    if (e.asientoNuevo && !opciones.contadorAsientoDespues) {
        FijarContador(db, Contador::Asiento, asiento);
        if (!gProximoAsientoSiguiente) RecalcularNumeros(db, kRecalculoAsiento);
    }

    // 4. The receipt's row: a changed receipt keeps the day it was first recorded.
    const Importe& impDisp = importes[0];
    // Reset because the variable still holds the header's count; a leftover 1 would skip the
    // insert of a new receipt.
    cambiadas = 0;
    if (c.Existente())
        cambiadas = db.Ejecutar(
            QStringLiteral("UPDATE FonCabeza SET Asiento = ?, Fecha = ?, FComp = ?, Detalle = ?, "
                           "cuentadisp = ?, CuentaRet1 = ?, CuentaRet2 = ?, CuentaRet3 = ?, "
                           "NUMRET = ?, cuentadest = ?, ImpDisp = ?, ImpRet1 = ?, ImpRet2 = ?, "
                           "ImpRet3 = ?, Moneda = ?, CHEQUE = ?, Banco = ?, ImpCheque = ?, IE = ? "
                           "WHERE TOper = ? AND NumRec = ?"),
            {asiento,
             FechaSql(fecha),
             FechaSql(fComp),
             c.detalle,
             c.cuentas[0].trimmed(),
             c.cuentas[1].trimmed(),
             c.cuentas[2].trimmed(),
             c.cuentas[3].trimmed(),
             c.NumeroRetencion(),
             cuentaDest,
             impDisp.Diezmilesimos(),
             importes[1].Diezmilesimos(),
             importes[2].Diezmilesimos(),
             importes[3].Diezmilesimos(),
             c.moneda,
             c.cheque.trimmed(),
             c.banco,
             impDisp.Diezmilesimos(),
             op->ie,
             c.operacion,
             numero});
    // Also catches a changed receipt with no row under its operation and number: it is inserted
    // with today as its load date.
    if (cambiadas == 0) {
        SentenciaPreparada& q = s.Sentencia(
            db, SentenciasRecibo::Recibo,
            "INSERT INTO FonCabeza (Asiento, Fecha, FComp, Detalle, cuentadisp, CuentaRet1, "
            "CuentaRet2, CuentaRet3, NUMRET, cuentadest, ImpDisp, ImpRet1, ImpRet2, ImpRet3, "
            "Moneda, CHEQUE, Banco, ImpCheque, IE, TOper, NumRec, Carga) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)");
        q.Entero(1, asiento);
        textos.Fecha(q, 2, fecha);
        textos.Fecha(q, 3, fComp);
        q.Texto(4, textos(c.detalle));
        // The four accounts fill parameters 5 to 8; the loop below puts amounts 1 to 3 in
        // parameters 12 to 14, after the financial amount in 11.
        for (int i = 0; i < 4; ++i) q.Texto(5 + i, textos(c.cuentas[i].trimmed()));
        q.Entero(9, c.NumeroRetencion());
        q.Texto(10, textos(cuentaDest));
        q.Entero(11, impDisp.Diezmilesimos());
        for (int i = 1; i <= 3; ++i) q.Entero(11 + i, importes[i].Diezmilesimos());
        q.Entero(15, c.moneda);
        q.Texto(16, textos(c.cheque.trimmed()));
        q.Texto(17, textos(c.banco));
        q.Entero(18, impDisp.Diezmilesimos());
        q.Texto(19, textos(op->ie));
        q.Entero(20, c.operacion);
        q.Entero(21, numero);
        textos.Fecha(q, 22, hoy);
        try {
            q.Ejecutar();
        } catch (const SQLite::Exception& ex) {
            // A duplicate key becomes an ordinary refusal, which also covers the case where the
            // earlier check was skipped through `numeroLibre`. Other database errors go on to the
            // caller.
            if (!EsClaveDuplicada(ex)) throw;
            e.resultado = EscrituraRecibo::ReciboExistente;
        }
    }
    return e;
}

void ActualizarContadoresRecibo(BaseDatos& db, int toper, long long numero, long long asientoNuevo,
                                bool ultimoComprobante) {
    const DatosOperacion* op = Operacion(toper);
    // This path returns without touching the entry counter, so it must not be paired with
    // `contadorAsientoDespues`, which leaves that counter to this function. An unknown operation
    // falls through to the recalculation.
    if (ultimoComprobante && op) {
        FijarContador(db, op->contador, numero);
        return;
    }
    // A changed or deleted receipt leaves the entry counter where it stands.
    long long asiento = asientoNuevo;
    // With no new entry, the counter's present value is passed on, a negative one as 0: a counter
    // at 57 passes 57.
    if (asiento <= 0) asiento = std::max(LeerContador(db, Contador::Asiento), 0LL);
    RecalcularNumeros(db, kRecalculoCtaCte, asiento);
}
