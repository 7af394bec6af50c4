/*
 * Holds the database and arithmetic side of the entry editor: message texts, the lines being
 * edited, the grid totals and the tests run on stored entries. Lines go as text into temp.AsieTmp
 * and come back in rowid order; the totals are then worked out from those texts, not from SQL. The
 * table must have been created on the same connection before it is filled, emptied or read. Tests
 * on stored entries query AsiCabeza, AsiReng and the application tables instead. Some of them show
 * messages themselves, while others leave failures to the caller, which matters inside a write
 * transaction.
 */
#include "asientos.h"

#include <algorithm>
#include <cstdlib>

#include "basedatos.h"
#include "cabecera_asiento.h"
#include "consultas.h"
#include "cursorespera.h"
#include "esquema.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"
#include "sentencia.h"

namespace {

const QString kAsieTmp = QStringLiteral("AsieTmp");
const QString kColumnasAsieTmp = QStringLiteral(
    "Cuenta TEXT(8), Nombre TEXT(40), TipoCuenta TEXT(1), CuenDesc TEXT(25), Unidad TEXT(18), "
    "PreUni TEXT(18), Camp TEXT(1), IVA TEXT(1), IB TEXT(1), DH TEXT(1), Debe TEXT(18), "
    "Haber TEXT(18)");

// Half a cent, in ten-thousandths: the most a stored entry may be out by and still balance.
constexpr long long kMedioCentavo = 50;

}  // namespace

// ---- Texts

QString MensajeCuentaEnRenglones(const QString& cuenta) {
    return QStringLiteral("Debe ingresar la cuenta ") + cuenta +
           QStringLiteral(" en los renglones del asiento");
}

QString MensajeIvaCerrado(const QString& fecha, const QString& desde, const QString& hasta) {
    return QStringLiteral(
               "Este movimiento afecta la fechas del I.V.A. Cerrado. No se puede registrar con "
               "la fecha ") +
           fecha + QStringLiteral("\nLas fechas del I.V.A. Cerrado van del ") + desde +
           QStringLiteral(" al ") + hasta;
}

QString MensajeCampania(const QString& cuenta) {
    return QStringLiteral("La cuenta ") + cuenta +
           QStringLiteral(
               " es de Resultado Agrícola. Es obligatorio el ingreso de la Campaña Agrícola. "
               "Si desea que la cuenta no sea de Resultado Agrícola, debe ir a la actualización "
               "del plan de cuentas pulsando las teclas [Control]+[P] y modificar el Tipo de "
               "Cuenta.");
}

QString MensajeNoBalancea(const QString& numero, const Importe& diferencia) {
    return QStringLiteral("Se intenta generar el asiento ") + numero +
           QStringLiteral(" pero no balancea. Diferencia: ") + Formato(diferencia, QString()) +
           QStringLiteral("\nNo se ha grabado el movimiento. Verifique los valores ingresados.");
}

// Only `nuevo` is padded, so 1234 prints as 00001234; `numero` appears just as the caller passes
// it.
QString MensajeNumeroDuplicado(const QString& numero, long long nuevo) {
    return QStringLiteral("El número de asiento ") + numero +
           QStringLiteral(" ya existe. Nuevo número asignado: ") +
           QStringLiteral("%1").arg(nuevo, 8, 10, QLatin1Char('0')) +
           QStringLiteral(". Intente grabar nuevamente");
}

QString MensajeCuentaConciliada(const QString& cuenta) {
    return QStringLiteral("La cuenta ") + cuenta +
           QStringLiteral(" está conciliada. El asiento no puede modificarse");
}

// Pads with zeros on the left but never cuts: 123 gives 0000123, and 12345678 keeps its eight
// digits.
QString NumeroAsientoTexto(long long numero) {
    return QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0'));
}

// ---- AsieTmp

void CrearAsieTmp(BaseDatos& db) {
    CrearTablaTrabajo(db, kAsieTmp, kColumnasAsieTmp, QStringLiteral("temp"));
}

// Removes the rows and keeps the table, so the schema is unchanged and a statement held by
// LectorAsieTmp stays usable.
void VaciarAsieTmp(BaseDatos& db) {
    db.Ejecutar(QStringLiteral("DELETE FROM temp.AsieTmp"));
}

// Values are bound by position, so their order must follow the column list. All are texts, and a
// swapped pair would be stored without any error.
void AgregarRenglonAsieTmp(BaseDatos& db, const RenglonAsiento& r) {
    db.EjecutarFila(QStringLiteral("INSERT INTO temp.AsieTmp (Cuenta, Nombre, TipoCuenta, "
                                   "CuenDesc, Unidad, PreUni, Camp, IVA, IB, DH, Debe, Haber) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {r.cuenta, r.nombre, r.tipoCuenta, r.cuenDesc, r.unidad, r.preUni, r.camp,
                     r.iva, r.ib, r.dh, r.debe, r.haber});
}

// Prepares a statement for this one read; a caller that reads repeatedly keeps a LectorAsieTmp
// instead.
std::vector<RenglonAsiento> LeerAsieTmp(BaseDatos& db) {
    std::vector<RenglonAsiento> filas;
    LectorAsieTmp(db).Leer(filas);
    return filas;
}

LectorAsieTmp::LectorAsieTmp(BaseDatos& db) : db_(db) {}

LectorAsieTmp::~LectorAsieTmp() = default;

// Replaces the contents of `filas`. If a step throws, `filas` is left with the lines read up to
// then, so a caller that catches the error must not take it for the whole entry.
void LectorAsieTmp::Leer(std::vector<RenglonAsiento>& filas) {
    filas.clear();
    if (!st_)
        st_ = std::make_unique<SentenciaPreparada>(
            db_, QStringLiteral("SELECT Cuenta, Nombre, TipoCuenta, CuenDesc, Unidad, PreUni, "
                                "Camp, IVA, IB, DH, Debe, Haber FROM temp.AsieTmp ORDER BY rowid"));
    SentenciaPreparada& q = *st_;
    // As Consulta reads a text column (AsieTmp holds only texts): Null reads as empty.
    std::string bufer;
    // Copies the column into a QString at once, because the view may point into storage that the
    // next step or the next use of `bufer` overwrites.
    const auto texto = [&](int i) {
        const std::string_view t = q.LeerTextoComoConsulta(i, bufer);
        // The grid's texts are mostly ASCII (accounts, amounts, codes): widened directly.
        if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return (c & 0x80) == 0; })) {
            // Each ASCII byte becomes exactly one UTF-16 unit, so the byte count is also the final
            // length: "0,00" is 4 bytes and 4 units. A text with any byte of 0x80 or above takes
            // the UTF-8 route below, where several bytes may form one character.
            QString r(static_cast<qsizetype>(t.size()), Qt::Uninitialized);
            std::copy(t.begin(), t.end(), reinterpret_cast<char16_t*>(r.data()));
            return r;
        }
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    };
    // Lives until the method returns, so it spans every step and the reset on both ways out.
    ConexionTomada tomada(db_.Sql());
    try {
        // The twelve indexes follow the SELECT list and the field order of RenglonAsiento; a
        // change to one of the three must be made in all of them.
        while (q.Paso())
            filas.push_back({texto(0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6),
                             texto(7), texto(8), texto(9), texto(10), texto(11)});
    } catch (...) {
        // A failed step leaves the statement to be reset (no read lock kept).
        q.Reiniciar();
        throw;
    }
    q.Reiniciar();
}

// ---- Parameters and voucher type

ParametrosAsientos LeerParametrosAsientos(BaseDatos& db) {
    ParametrosAsientos p;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT EjerFecha1, EjerFecha2, CierreIVA1, CierreIVA2, ASIAPER FROM Parametros ORDER "
        "BY rowid LIMIT 1"));
    if (!q.Siguiente()) return p;
    p.ejerFecha1 = q.Texto(0);
    p.ejerFecha2 = q.Texto(1);
    p.cierreIva1 = q.Texto(2);
    p.cierreIva2 = q.Texto(3);
    // A Null leaves the default of 1 in place.
    if (!q.EsNulo(4)) p.asiAper = q.Entero(4);
    return p;
}

TipoComprobanteAsiento LeerTipoComprobante(BaseDatos& db, const QString& codigo) {
    TipoComprobanteAsiento t;
    const std::optional<DatosTipoComp> d = LeerDatosTipoComp(db, codigo);
    if (!d) return t;
    t.existe = true;
    t.subdiario = d->subdiario;
    t.afectaIB = d->afecta;
    t.ctaCte = d->ctaCte;
    t.dh = d->dh;
    return t;
}

// With a current account the field is enabled and any account and amount already entered are kept;
// only a type without one wipes them.
void CabeceraAsiento::AplicarTipo(const TipoComprobanteAsiento& t) {
    subdiario = t.subdiario;
    afectaIB = t.afectaIB;
    ctaCte = t.ctaCte;
    cuentaHabilitada = t.ctaCte;
    if (!t.ctaCte) {
        cuenta.clear();
        monto = QStringLiteral("0,00");
    }
}

// ---- Totals

Importe ImporteDeTexto(const QString& texto) {
    return LeerImporte(texto).value_or(Importe());
}

TotalesAsiento CalcularTotales(const std::vector<RenglonAsiento>& renglones) {
    TotalesAsiento t;
    for (const RenglonAsiento& r : renglones) {
        t.debe += ImporteDeTexto(r.debe);
        t.haber += ImporteDeTexto(r.haber);
    }
    return t;
}

Importe CalcularMontoComprobante(const std::vector<RenglonAsiento>& renglones,
                                 const QString& cuenta) {
    const QString c = cuenta.trimmed();
    Importe monto;
    // Without this exit, lines with a blank account could match the blank key and be added up.
    if (c.isEmpty()) return monto;  // no counterparty account: no voucher amount
    // Debit and credit are added, not netted: a debit of 100 and a credit of 30 on the account
    // give 130.
    for (const RenglonAsiento& r : renglones)
        if (MismaClave(r.cuenta, c)) monto += ImporteDeTexto(r.debe) + ImporteDeTexto(r.haber);
    return monto;
}

QString TextoTotal(const Importe& v) {
    return Formato(v, QStringLiteral("##########0.00"));
}

QString TextoMonto(const Importe& v) {
    // "##########,##0.00" prints as "#,##0.00" does.
    return FormatoImporte(v);
}

bool CeroADosDecimales(const Importe& v) {
    return v.Redondear(2, Redondeo::MitadLejosDeCero).EsCero();
}

// ---- Stored entries

bool EstaConciliado(BaseDatos& db, long long lAsiento) {
    QStringList cuentas;
    {
        // Confined to this block so that the wait cursor is gone before the messages below are
        // shown.
        CursorEspera espera;
        // When the retries are given up the entry is reported as reconciled, so a state that could
        // not be read blocks the change rather than letting it through.
        if (!ConReintento([&] {
                // The block may run again after a failed attempt; clearing here keeps accounts
                // from a partial read from being reported twice.
                cuentas.clear();
                Consulta q = db.Preparar(
                    QStringLiteral("SELECT Cuenta, Conciliado FROM AsiReng WHERE Asiento = ? AND "
                                   "Conciliado >= 1 AND Conciliado <= 3 ORDER BY rowid"),
                    {lAsiento});
                while (q.Siguiente()) cuentas << q.Texto(0);
            }))
            return true;
    }
    for (const QString& c : cuentas) MsgExclamacion(MensajeCuentaConciliada(c));
    return !cuentas.isEmpty();
}

std::vector<AplicacionAsiento> AplicacionesDelAsiento(BaseDatos& db, long long asiento) {
    using Papel = AplicacionAsiento::Papel;
    std::vector<AplicacionAsiento> r;
    // The constants 0, 1 and 2 tag each branch with its role and also sort the result, with rowid
    // ordering the rows inside a role. A voucher applied to itself would come out twice, once in
    // each of the first two roles.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT 0, APLICADO, NULL, rowid FROM APLIC_ACTUAL WHERE APLICANTE = ? "
                       "UNION ALL SELECT 1, APLICANTE, NULL, rowid FROM APLIC_ACTUAL WHERE "
                       "APLICADO = ? UNION ALL SELECT 2, APLICADO, EJERCICIO, rowid FROM "
                       "APLIC_ACTUALPEND WHERE APLICANTE = ? ORDER BY 1, 4"),
        {asiento, asiento, asiento});
    while (q.Siguiente()) {
        AplicacionAsiento a;
        // Relies on the enumerators of Papel keeping the values 0, 1 and 2 in the order of the
        // query's branches.
        a.papel = static_cast<Papel>(q.Entero(0));
        a.asiento = q.EsNulo(1) ? 0 : q.Entero(1);
        a.transportado = a.papel == Papel::AplicanteTransportado;
        a.ejercicio = q.EsNulo(2) ? 0 : q.Entero(2);
        r.push_back(a);
    }
    return r;
}

bool AsientoGrabado(BaseDatos& db, long long asiento) {
    // The query yields one row or none, so it is the presence of a value that answers, not its
    // content. Lines without a header count as a stored entry too.
    return db
        .Valor(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM AsiCabeza WHERE "
                              "Asiento = ?) OR EXISTS (SELECT 1 FROM AsiReng WHERE "
                              "Asiento = ?)"),
               {asiento, asiento})
        .isValid();
}

// Taking the transaction rather than the database makes the caller hold one, so the several
// deletes stand or fall together.
void BorrarAsiento(Transaccion& t, long long asiento) {
    BaseDatos& db = t.Db();
    if (db.Ejecutar(QStringLiteral("DELETE FROM AsiCabeza WHERE Asiento = ?"), {asiento}) == 0) {
        // No header: the cascade cannot act, so the rows that hang on the number go here.
        for (const auto& [tabla, columna] : DependientesAsiento())
            if (db.ExisteTabla(tabla))
                db.Ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabla, columna),
                            {asiento});
    }
}

bool AsientoBalancea(BaseDatos& db, long long lAsiento) {
    // The same number is given as both ends of the range, which limits the totals to this entry.
    Consulta q = qryTotalDebeHaberByAsiento(db, lAsiento, lAsiento);
    if (!q.Siguiente() || q.EsNulo(3)) return false;
    // The difference is in ten-thousandths and its sign does not matter: 50 (0.0050) still
    // balances, 51 does not.
    return std::llabs(q.Entero(3)) <= kMedioCentavo;
}

// Turns any exception into a message and false, so the caller cannot tell a failed query from an
// unbalanced entry by the result alone.
bool ConfirmarAsiento(BaseDatos& db, long long lAsiento) {
    try {
        return AsientoBalancea(db, lAsiento);
    } catch (...) {
        MsgCritico(ErrorActual().descripcion);
        return false;
    }
}

bool clsAsientos::ConfirmarAsiento(long long lAsiento) {
    // The connection given at construction wins; otherwise the open year's is looked up at each
    // call, so a year opened later is picked up.
    BaseDatos* db = db_ ? db_.get() : gDbEjercicio.get();
    if (!db) {
        MsgCritico(QStringLiteral("No hay un ejercicio abierto"));
        return false;
    }
    // The leading :: is needed to reach the free function, since the bare name would find this
    // method.
    return ::ConfirmarAsiento(*db, lAsiento);
}
