/*
 * Describes, numbers and looks up current-account receipts. A fixed table ties each operation code
 * to its texts, counter and voucher-type field, and the functions that take a code start from it,
 * so an unknown code gives a neutral result instead of an error. Receipts are read from FonCabeza
 * by operation and number, while AsiCabeza and Reten_Archivo are only probed for a matching entry
 * or withholding. No state is kept between calls beyond constants, and the database comes from the
 * caller each time.
 */
#include "recibo.h"

#include <array>

#include "basedatos.h"
#include "defcomp.h"
#include "formato.h"
#include "reintento.h"

namespace {

// Operacion uses the code as the index, so the rows must stay in the order 0, 1, 2 of kCobro,
// kPago and kTransferencia.
const std::array<DatosOperacion, 3> kOperaciones = {{
    {kCobro, QStringLiteral("C - Cobro"), QStringLiteral("cobro"),
     QStringLiteral("El nro. de cobro "), QStringLiteral("I"), Contador::CobroCtaCte, 0},
    {kPago, QStringLiteral("P - Pago"), QStringLiteral("pago"), QStringLiteral("El nro. de pago "),
     QStringLiteral("E"), Contador::PagoCtaCte, 1},
    {kTransferencia, QStringLiteral("T - Transf."), QStringLiteral("transferencia"),
     QStringLiteral("El nro. de transferencia "), QStringLiteral("E"), Contador::TransCtaCte, 2},
}};

// LeerRecibo reads these columns by position: Asiento is 0, CuentaRet1 to 3 are 8 to 10, ImpRet1
// to 3 are 14 to 16 and IE is 21. Inserting or moving a name here means renumbering the reads
// there.
const QString kColumnasRecibo = QStringLiteral(
    "Asiento, Carga, TOper, NumRec, Fecha, FComp, Detalle, cuentadisp, CuentaRet1, CuentaRet2, "
    "CuentaRet3, NUMRET, cuentadest, ImpDisp, ImpRet1, ImpRet2, ImpRet3, Moneda, CHEQUE, Banco, "
    "ImpCheque, IE");

// Amounts are stored as whole ten-thousandths, so 12.50 is held as 125000. Null reads as zero.
Importe ImporteColumna(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
}

}  // namespace

const DatosOperacion* Operacion(int toper) {
    // The range is checked before the cast, since a negative code turned into size_t would become
    // a huge index.
    if (toper < 0 || toper >= static_cast<int>(kOperaciones.size())) return nullptr;
    return &kOperaciones[static_cast<size_t>(toper)];
}

const QStringList& TextosOperacion() {
    static const QStringList t{kOperaciones[0].texto, kOperaciones[1].texto, kOperaciones[2].texto,
                               QStringLiteral(" ")};
    return t;
}

QString MensajeAsientoGenerado(long long asiento) {
    return QStringLiteral("Se ha generado el asiento nro. ") + QString::number(asiento);
}

QString MensajeAsientoContabilidad(long long asiento) {
    return QStringLiteral("El nro. de asiento de la contabilidad es ") + QString::number(asiento);
}

QString MensajeAsientoExistente(long long asiento) {
    return QStringLiteral("El número de asiento ") + QString::number(asiento) +
           QStringLiteral(" ya existe");
}

QString MensajeReciboExistente(long long numero) {
    return QStringLiteral("El número de comprobante ") + QString::number(numero) +
           QStringLiteral(" ya existe. Intente grabar nuevamente");
}

QString MensajeComprobanteConAsiento(int toper, const QString& numero, long long asiento) {
    const DatosOperacion* op = Operacion(toper);
    // The list text from its fourth character on: " Cobro", " Pago", " Transf.".
    const QString texto = op ? op->texto.mid(3) : QString();
    return QStringLiteral("Ya existe un asiento para el ") + texto + QLatin1Char(' ') + numero +
           QStringLiteral("\nAsiento: ") + QString::number(asiento);
}

QString MensajeReciboFueraDeRango(int toper, const QString& numero) {
    const DatosOperacion* op = Operacion(toper);
    return (op ? op->prefijoRango : QString()) + numero +
           QStringLiteral("  no entra dentro del rango de numeración");
}

QString NumeroReciboTexto(long long numero) {
    // The width of six is a minimum and not a limit, so 1234567 keeps its seven digits.
    if (numero < 0 || numero > 999999)
        return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
    // The digits overwrite a row of zeros from the right: 42 puts 2 and then 4 in the last two
    // places and gives 000042, while 0 leaves the zeros as they are.
    QString texto(6, u'0');
    for (qsizetype i = 5; i >= 0 && numero > 0; --i, numero /= 10)
        texto[i] = QChar(u'0' + static_cast<char16_t>(numero % 10));
    return texto;
}

QString ProponerNumeroRecibo(BaseDatos& db, int toper) {
    const DatosOperacion* op = Operacion(toper);
    if (!op) return QString();
    // A negative counter is raised to 0 and so proposes 000001. No counter is written here, so the
    // same counter value proposes the same number again.
    return NumeroReciboTexto(ProximoEnSeisDigitos(std::max(LeerContador(db, op->contador), 0LL)));
}

long long ProximoEnSeisDigitos(long long contador) {
    // 999998 still gives 999999, and 999999 gives 1. Zero is not a possible result.
    return contador > 999998 || contador < 0 ? 1 : contador + 1;
}

bool ReciboEnRango(int toper, long long numero) {
    const DatosOperacion* op = Operacion(toper);
    return op && NumeroEnRango(op->contador, numero);
}

std::optional<ReciboCtaCte> LeerRecibo(BaseDatos& db, int toper, long long numero) {
    // Built once: every number confirmed in the window is looked up.
    static const QString kSql =
        QStringLiteral("SELECT %1 FROM FonCabeza WHERE TOper = ? AND NumRec = ? LIMIT 1")
            .arg(kColumnasRecibo);
    // The values follow the order of the question marks: the operation first, then the number.
    Consulta q = db.Preparar(kSql, {toper, numero});
    if (!q.Siguiente()) return std::nullopt;
    ReciboCtaCte r;
    // A Null entry becomes -1, which ComprobanteTieneRetenciones rejects without a query.
    r.asiento = q.EsNulo(0) ? -1 : q.Entero(0);
    r.carga = q.Texto(1);
    r.toper = q.EsNulo(2) ? 0 : static_cast<int>(q.Entero(2));
    r.numRec = q.Entero(3);
    r.fecha = FechaDeSql(q.Texto(4));
    r.fComp = FechaDeSql(q.Texto(5));
    r.detalle = q.Texto(6);
    // Account codes are trimmed here and below, while the description, cheque and bank keep their
    // stored spaces.
    r.cuentaDisp = q.Texto(7).trimmed();
    for (int i = 0; i < 3; ++i) r.cuentaRet[i] = q.Texto(8 + i).trimmed();
    r.numRet = q.EsNulo(11) ? 0 : q.Entero(11);
    r.cuentaDest = q.Texto(12).trimmed();
    r.impDisp = ImporteColumna(q, 13);
    for (int i = 0; i < 3; ++i) r.impRet[i] = ImporteColumna(q, 14 + i);
    r.moneda = q.EsNulo(17) ? 0 : static_cast<int>(q.Entero(17));
    r.cheque = q.Texto(18);
    r.banco = q.Texto(19);
    r.impCheque = ImporteColumna(q, 20);
    r.ie = q.Texto(21);
    return r;
}

bool ExisteRecibo(BaseDatos& db, int toper, long long numero) {
    // The query selects the constant 1, so a valid value means that a row exists, whatever its
    // columns hold.
    return db
        .Valor(QStringLiteral("SELECT 1 FROM FonCabeza WHERE TOper = ? AND NumRec = ?"),
               {toper, numero})
        .isValid();
}

QString TipoComprobanteOperacion(BaseDatos& db, int toper) {
    const DatosOperacion* op = Operacion(toper);
    if (!op) return QString();
    const auto codigos = LeerDefComp(db);
    if (!codigos) return QString();
    return (*codigos)[static_cast<size_t>(op->campoDefComp)].trimmed();
}

// When several entries carry the voucher, the lowest numbered one is returned. Passing a receipt's
// own entry as `excluir` keeps it from being reported as its own duplicate.
std::optional<long long> AsientoConComprobante(BaseDatos& db, const QString& tipo, long long numero,
                                               long long excluir) {
    // A blank type, as TipoComprobanteOperacion returns when none is set, must stop here, or it
    // would be compared with entries that have a blank type themselves.
    if (tipo.trimmed().isEmpty()) return std::nullopt;
    const QVariant v = db.Valor(
        QStringLiteral("SELECT Asiento FROM AsiCabeza WHERE NComp = ? AND TComp = ? AND Asiento "
                       "<> ? ORDER BY Asiento LIMIT 1"),
        {numero, tipo.trimmed(), excluir});
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// A stored "1.234" is found by searching for 1234. Blank cheques are excluded so that a search for
// 0 does not pick up receipts that have none.
std::optional<std::pair<int, long long>> BuscarCheque(BaseDatos& db, long long cheque) {
    // The cheque holds digits and points; read as a number the points are left out.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT TOper, NumRec FROM FonCabeza WHERE trim(COALESCE(CHEQUE, '')) <> "
                       "'' AND CAST(replace(trim(CHEQUE), '.', '') AS INTEGER) = ? ORDER BY "
                       "TOper, NumRec LIMIT 1"),
        {cheque});
    if (!q.Siguiente()) return std::nullopt;
    return std::make_pair(static_cast<int>(q.Entero(0)), q.Entero(1));
}

bool ComprobanteTieneRetenciones(BaseDatos& db, long long asiento) {
    if (asiento <= 0) return false;
    return db
        .Valor(QStringLiteral("SELECT 1 FROM Reten_Archivo WHERE ASIENTO = ? LIMIT 1"), {asiento})
        .isValid();
}

QString SqlBuscarRecibos(int toper) {
    const DatosOperacion* op = Operacion(toper);
    return QStringLiteral(
               "SELECT NumRec AS NUMERO, Detalle AS DETALLE FROM FonCabeza WHERE TOper "
               "= %1 ORDER BY NumRec")
        .arg(op ? op->toper : kSinOperacion);
}
