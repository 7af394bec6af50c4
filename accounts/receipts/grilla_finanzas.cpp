/*
 * Lets the user split an amount of money among result centres and financial accounts in a grid
 * where each change goes to a work table. A row model reads, stores and appends rows through
 * functions bound to the database and the table chosen at construction. Enter carries a row from
 * centre to account to amount: the first two are looked up, replaced by the code found and given
 * their names, and the base class then checks the amount and moves on. The pickers and the mark
 * also rewrite the whole row through CambiarFila, so text still being typed has to be confirmed
 * beforehand.
 */
#include "grilla_finanzas.h"

#include <QHeaderView>
#include <QLabel>

#include "Calculator.h"
#include "aplicaciones_recibo.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "centros.h"
#include "delegados_grilla.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "ventanas.h"

namespace {

using ModeloFinanzas = ModeloTabla<FilaFinanzas>;

// Widths in twips; the centre's name takes what is left.
const std::vector<int> kAnchos = {600, 900, 3000, 700, 2800, 1500};

// The pointers to members turn each field into a read function and, for the typed columns, a write
// function; columns filled by lookups or by the mark get an empty write function. The caller owns
// the returned model until it hands it to the grid.
ModeloFinanzas* CrearModelo(const std::shared_ptr<BaseDatos>& db, const TablaFinanzas& tabla) {
    auto texto = [](QString FilaFinanzas::*campo) {
        return [campo](const FilaFinanzas& f) { return f.*campo; };
    };
    auto escribir = [](QString FilaFinanzas::*campo) {
        return [campo](FilaFinanzas& f, const QString& t) { f.*campo = t; };
    };
    // The order here must match the Columna enum, because the grid addresses these columns by its
    // values.
    std::vector<ModeloFinanzas::Columna> columnas = {
        {QStringLiteral("Borra"), texto(&FilaFinanzas::borrar), {}, {}},
        {QStringLiteral("C.Res."),
         texto(&FilaFinanzas::cenCos),
         escribir(&FilaFinanzas::cenCos),
         {}},
        {QStringLiteral("Centro de Resultados"), texto(&FilaFinanzas::descrip1), {}, {}},
        {QStringLiteral("C. Fin."),
         texto(&FilaFinanzas::cuentaFin),
         escribir(&FilaFinanzas::cuentaFin),
         {}},
        {QStringLiteral("Cuenta Financiera"), texto(&FilaFinanzas::descrip2), {}, {}},
        {QStringLiteral("Importe"),
         texto(&FilaFinanzas::importe),
         escribir(&FilaFinanzas::importe),
         {}},
    };
    ModeloFinanzas::Almacen almacen;
    // The connection and the table are captured by value, so the functions stay valid after the
    // constructor moves its own copies into the members.
    almacen.leer = [db, tabla] { return LeerFilasFinanzas(*db, tabla); };
    almacen.guardar = [db, tabla](const FilaFinanzas& f) { GuardarFilaFinanzas(*db, f, tabla); };
    // Appending gives the row its item number from the database; without it the row in memory
    // would not carry the key its table row was given.
    almacen.agregar = [db, tabla](FilaFinanzas& f) { f.item = AgregarFilaFinanzas(*db, f, tabla); };
    return new ModeloFinanzas(std::move(columnas), std::move(almacen));
}

}  // namespace

// The base is built before the members, so CrearModelo copies db and tabla before they are moved
// from. The two column arguments tell the base where a row's typing starts and which column holds
// the amount.
GrillaFinanzas::GrillaFinanzas(std::shared_ptr<BaseDatos> db, QWidget* padre, TablaFinanzas tabla)
    : GrillaFilas(CrearModelo(db, tabla), kCentro, kImporte, padre),
      db_(std::move(db)),
      tabla_(std::move(tabla)) {
    setObjectName(QStringLiteral("grdGrilla2"));
    setAccessibleName(kTituloGrillaFinanzas);
    auto* marca = new DelegadoCelda(1);
    marca->alineacion = Qt::AlignCenter;
    marca->grisSiBloqueada = false;
    FijarDelegado(kBorra, marca);
    FijarDelegado(kCentro, new DelegadoCelda(6));
    FijarDelegado(kNombreCentro, new DelegadoCelda());
    FijarDelegado(kCuentaFin, new DelegadoCelda(3));
    FijarDelegado(kNombreCuentaFin, new DelegadoCelda());
    FijarDelegado(kImporte, new DelegadoImporte({.signo = false}));
    FijarAnchos(kAnchos);
    horizontalHeader()->setSectionResizeMode(kNombreCentro, QHeaderView::Stretch);
    pistaFoco = kPistaGrillasRecibo;
}

// Only the two columns with a picker have a hint; an empty answer lets the grid's general hint
// stand when it gains the focus.
QString GrillaFinanzas::PistaColumna(int columna) const {
    if (columna == kCentro) return kPistaCentro;
    if (columna == kCuentaFin) return kPistaCuentaFin;
    return QString();
}

Importe GrillaFinanzas::Total(const std::vector<FilaFinanzas>& filas) const {
    return TotalFinanzas(filas);
}

// ---- Keys

bool GrillaFinanzas::TeclaPropia(int tecla) {
    // Reached after the shared keys were tried. Insert counts as consumed even in a column where
    // TeclaInsert does nothing.
    if (tecla != Qt::Key_Insert) return false;
    TeclaInsert();
    return true;
}

// Enter in the amount does not come here, since TeclaEnter sends it to ControlarImporte. The name
// columns just pass the cursor on, and the mark column ignores Enter.
void GrillaFinanzas::EnterCelda(int fila, int columna) {
    switch (columna) {
        case kCentro:
            EnterCentro(fila);
            break;
        case kNombreCentro:
            IrA(fila, kCuentaFin);
            break;
        case kCuentaFin:
            EnterCuentaFin(fila);
            break;
        case kNombreCuentaFin:
            IrA(fila, kImporte);
            break;
        default:
            break;
    }
}

// An empty code leaves the cursor where it is without a message, and so does a cancelled read. A
// code that is missing or takes no allocations is cleared, and the cursor returns to the cell.
void GrillaFinanzas::EnterCentro(int fila) {
    FilaFinanzas f = Fila(fila);
    const QString codigo = f.cenCos.trimmed();
    if (codigo.isEmpty()) return;
    std::optional<CentroFinanzas> centro;
    if (!ConReintento([&] { centro = LeerCentroFinanzas(*db_, codigo); })) return;
    if (!centro || !centro->imputable) {
        MsgExclamacion(centro ? kMsgCentroNoImputable : kMsgCentroInexistente);
        f.cenCos.clear();
        CambiarFila(fila, f);
        IrA(fila, kCentro);
        return;
    }
    // The number from the table replaces the typed text, so the row keeps the stored code in
    // capitals whatever way it was typed.
    f.cenCos = centro->numero.toUpper();
    f.descrip1 = centro->nombre;
    // The cursor advances only when the row was stored; a cancelled retry leaves it on the centre.
    if (CambiarFila(fila, f)) IrA(fila, kCuentaFin);
}

// Works as EnterCentro does, except that existing is enough for an account. The pair found holds
// the code first and the name second.
void GrillaFinanzas::EnterCuentaFin(int fila) {
    FilaFinanzas f = Fila(fila);
    const QString codigo = f.cuentaFin.trimmed();
    if (codigo.isEmpty()) return;
    std::optional<std::pair<QString, QString>> cuenta;
    if (!ConReintento([&] { cuenta = LeerCuentaFinanzas(*db_, codigo); })) return;
    if (!cuenta) {
        MsgExclamacion(kMsgCuentaFinInexistente);
        f.cuentaFin.clear();
        CambiarFila(fila, f);
        IrA(fila, kCuentaFin);
        return;
    }
    f.cuentaFin = cuenta->first.toUpper();
    f.descrip2 = cuenta->second;
    if (CambiarFila(fila, f)) IrA(fila, kImporte);
}

// No amount is refused here: false only means that storing was cancelled, and Enter then stays on
// the row.
bool GrillaFinanzas::ControlarImporte(int fila) {
    FilaFinanzas f = Fila(fila);
    if (!LeerImporte(f.importe.trimmed())) f.importe = QStringLiteral("0");
    return CambiarFila(fila, f);
}

void GrillaFinanzas::TeclaF1() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (fila >= 0 && columna == kImporte && totalLinea) {
        // Confirming first makes a figure still being typed count, so F1 does not overwrite it. A
        // row whose amount is not zero is left alone.
        if (!ConfirmarEdicion() || !Fila(fila).ImporteAsignado().EsCero()) return;
        FilaFinanzas f = Fila(fila);
        // This row adds nothing to the sum because its amount is zero. With a line total of 1000
        // and other unmarked rows of 300 and 250, it proposes 450.
        f.importe = FormatoImporteSinMiles(totalLinea() - TotalFinanzas(Filas()));
        CambiarFila(fila, f);
        Totalizar();
        return;
    }
    if (fila < 0 || (columna != kCentro && columna != kCuentaFin) || !ConfirmarEdicion()) return;
    const QString elegido =
        BuscarGenerico(window(), columna == kCentro ? kSqlBuscarCentros : kSqlBuscarCuentasFin,
                       QStringLiteral("NUMERO"))
            .trimmed();
    // The focus comes back before the answer is examined, so a cancelled picker also returns the
    // user to the grid.
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (elegido.isEmpty()) return;
    // Only the code is written; the name beside it is filled when Enter runs the lookup on the
    // cell.
    FilaFinanzas f = Fila(fila);
    (columna == kCentro ? f.cenCos : f.cuentaFin) = elegido;
    CambiarFila(fila, f);
}

void GrillaFinanzas::TeclaInsert() {
    const int columna = ColumnaActual();
    if (columna != kCentro && columna != kCuentaFin) return;
    const QString nombre = columna == kCentro ? QStringLiteral("frmActuCentrosDeResultados")
                                              : QStringLiteral("frmActuCuentasFinancieras");
    // A window that is not registered is skipped before the edit is touched, so the key then has
    // no effect.
    if (!VentanaRegistrada(nombre)) return;
    ConfirmarEdicion();
    MostrarVentanaModal(CrearVentana(nombre, window()));
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void GrillaFinanzas::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    // The mark is stored with the whole row, and CambiarFila cancels an open edit on it;
    // confirming first keeps what was typed.
    ConfirmarEdicion();
    // This test applies only when the table is bound to a line: a row with entry -1 then gets the
    // message and no mark. Without a line, any existing row can be toggled.
    if (tabla_.linea && Fila(fila).asiento == -1) {
        MsgExclamacion(kMsgImputacionNoAgregadaFinanzas);
        return;
    }
    AlternarMarca(fila);
}
