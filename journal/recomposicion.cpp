#include "recomposicion.h"

#include "basedatos.h"
#include "cursorespera.h"
#include "frmMess.h"
#include "sentencia.h"

namespace {

// The new Pagado of the current-year voucher ?1.
const QString kTotalActual = QStringLiteral(
    "COALESCE((SELECT SUM(a.MONTO) FROM APLIC_ACTUAL a WHERE a.APLICANTE = ?1), 0) + "
    "COALESCE((SELECT SUM(a.MONTO) FROM APLIC_ACTUAL a WHERE a.APLICADO = ?1), 0) + "
    "COALESCE((SELECT SUM(p.MONTO) FROM APLIC_ACTUALPEND p WHERE p.APLICANTE = ?1), 0)");

// The new Pagado of the carried voucher being updated.
const QString kTotalTransportado = QStringLiteral(
    "COALESCE((SELECT SUM(p.MONTO) FROM APLIC_ACTUALPEND p WHERE p.APLICADO = "
    "SaldosPend.Asiento AND p.EJERCICIO = SaldosPend.Ejercicio), 0)");

// Every current-year voucher: the sums of all applications are gathered in one pass, then
// joined to the headers.
const QString kTotalesActuales = QStringLiteral(
    "WITH m(Asiento, MONTO) AS (SELECT APLICANTE, MONTO FROM APLIC_ACTUAL UNION ALL SELECT "
    "APLICADO, MONTO FROM APLIC_ACTUAL UNION ALL SELECT APLICANTE, MONTO FROM "
    "APLIC_ACTUALPEND), t(Asiento, Total) AS (SELECT Asiento, SUM(MONTO) FROM m GROUP BY "
    "Asiento) UPDATE AsiCabeza SET Pagado = x.Total FROM (SELECT c.Asiento AS Asiento, "
    "COALESCE(t.Total, 0) AS Total FROM AsiCabeza c LEFT JOIN t ON t.Asiento = c.Asiento) x "
    "WHERE AsiCabeza.Asiento = x.Asiento AND AsiCabeza.Pagado IS NOT x.Total");

// One current-year voucher: the sums are read once, then written where they differ (a voucher
// whose applied amount is already right is not written). Both statements run inside the
// caller's write transaction.
const QString& SumaActual() {
    static const QString kSuma = QStringLiteral("SELECT %1").arg(kTotalActual);
    return kSuma;
}
const QString kEscribirPagado =
    QStringLiteral("UPDATE AsiCabeza SET Pagado = ?2 WHERE Asiento = ?1 AND Pagado IS NOT ?2");

void RecomponerActuales(BaseDatos& db, long long asiento) {
    if (asiento == kTodosLosAsientos) {
        db.Ejecutar(kTotalesActuales);
        return;
    }
    const QVariant total = db.Valor(SumaActual(), {asiento});
    db.Ejecutar(kEscribirPagado, {asiento, total});
}

void RecomponerTransportados(BaseDatos& db, long long asiento, long long ejercicio) {
    QStringList condiciones;
    Parametros valores;
    if (asiento != kTodosLosAsientos) {
        condiciones << QStringLiteral("Asiento = ?");
        valores.push_back(asiento);
    }
    if (ejercicio != kTodosLosEjercicios) {
        condiciones << QStringLiteral("Ejercicio = ?");
        valores.push_back(ejercicio);
    }
    condiciones << QStringLiteral("Pagado IS NOT (%1)").arg(kTotalTransportado);
    db.Ejecutar(QStringLiteral("UPDATE SaldosPend SET Pagado = %1 WHERE %2")
                    .arg(kTotalTransportado, condiciones.join(QStringLiteral(" AND "))),
                valores);
}

// The wait window while the routine runs, when asked for.
class Progreso {
  public:
    Progreso(bool mostrar, long long asiento) : mostrar_(mostrar) {
        if (!mostrar_) return;
        frmMess* m = frmMess::Ventana();
        m->Mensaje(kMsgRecomponiendoSaldos);
        m->Mostrar();
        if (asiento != kTodosLosAsientos) {
            m->Mensaje(MensajeProcesandoAsiento(asiento));
            m->Mostrar();
        }
    }
    ~Progreso() {
        if (mostrar_ && frmMess::Existe()) frmMess::Ventana()->Cerrar();
    }
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;

  private:
    bool mostrar_;
};

}  // namespace

QString MensajeProcesandoAsiento(long long asiento) {
    return QStringLiteral("Procesando Asiento ") + QString::number(asiento);
}

bool RecomponerSaldosPagados(BaseDatos& db, long long asiento, std::optional<long long> ejercicio,
                             bool progreso) {
    CursorEspera espera;
    // Shown before the transaction starts: it lets pending events run once.
    Progreso ventana(progreso, asiento);
    return EscribirConReintento(db, [&](Transaccion& t) {
               RecomponerSaldosPagados(t, asiento, ejercicio);
               return true;
           }) == ResultadoEscritura::Confirmada;
}

void RecomponerSaldosPagados(Transaccion& t, long long asiento,
                             std::optional<long long> ejercicio) {
    if (ejercicio)
        RecomponerTransportados(t.Db(), asiento, *ejercicio);
    else
        RecomponerActuales(t.Db(), asiento);
}

struct RecomposicionActual::Sentencias {
    explicit Sentencias(BaseDatos& db) : suma(db, SumaActual()), escribir(db, kEscribirPagado) {}
    SentenciaPreparada suma, escribir;
};

RecomposicionActual::RecomposicionActual(BaseDatos& db) : s_(std::make_unique<Sentencias>(db)) {}

RecomposicionActual::~RecomposicionActual() = default;

void RecomposicionActual::Recomponer(long long asiento) {
    SentenciaPreparada& suma = s_->suma;
    SentenciaPreparada& escribir = s_->escribir;
    suma.Entero(1, asiento);
    escribir.Entero(1, asiento);
    {
        const ReinicioAlSalir reinicio(suma);
        // The total as the sums give it: a whole number, or a real when a MONTO was one.
        const int tipo = suma.Paso() ? sqlite3_column_type(suma.st(), 0) : SQLITE_NULL;
        if (tipo == SQLITE_INTEGER)
            escribir.Entero(2, suma.LeerEntero(0));
        else if (tipo == SQLITE_FLOAT)
            escribir.Real(2, suma.LeerReal(0));
        else
            escribir.Nulo(2);
    }
    escribir.Ejecutar();
}

bool HayComprobantes(BaseDatos& db) {
    return db
        .Valor(QStringLiteral("SELECT EXISTS (SELECT 1 FROM AsiCabeza) OR EXISTS (SELECT 1 FROM "
                              "SaldosPend)"))
        .toBool();
}
