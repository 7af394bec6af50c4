/*
 * Builds BuscTmp for one account, reads it into memory and lets the user pick one of its rows. The
 * constructor loads the vouchers into filas_ and the voucher types into tipos_; Llenar then shows
 * them so that grid row i stands for filas_[i], and choosing a row relies on that match. Elegir
 * tests the current row against the requested operation and passes it to Responder, which stores
 * the answer in eleccion_ and ends the dialog. BuscarComprobantePendiente runs that round and
 * copies the answer out before the window is destroyed.
 */
#include "frmBuscarCompPendientes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "basedatos.h"
#include "clave_texto.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmBuscar.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Widths in twips of the columns; Detalle and Cuenta take what is left.
constexpr int kAnchos[] = {200, 900, 400, 300, 600, 1100, 2600, 2200, 1300, 900, 900};

// The widths add up to 11400 twips, so the window's minimum width, with its margin of 600, is
// 12000. A column added to kAnchos widens the minimum by itself.
constexpr int SumaAnchos() {
    int ancho = 0;
    for (int a : kAnchos) ancho += a;
    return ancho;
}

// A stored text as a search key: Null stays Null.
QVariant ClaveGuardada(const QString& texto) {
    // A null QString would otherwise become a valid QVariant holding an empty text, and the key
    // could no longer tell Null from empty.
    return texto.isNull() ? QVariant() : QVariant(texto);
}

}  // namespace

frmBuscarCompPendientes::frmBuscarCompPendientes(QWidget* padre, std::shared_ptr<BaseDatos> db,
                                                 const QString& cuentaPedida,
                                                 OperacionPendiente operacion, bool todos)
    : VentanaBuscarComprobantes(
          padre, {.nombre = QStringLiteral("frmBuscarCompPendientes"),
                  .titulo = kTituloBuscarComprobantes,
                  .banderas = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                  .nombreLista = QStringLiteral("Comprobantes"),
                  .columnas = {QString(), QStringLiteral("Asiento"), QStringLiteral("TC"),
                               QStringLiteral("L"), QStringLiteral("Suc."), QStringLiteral("Nro."),
                               QStringLiteral("Detalle"), QStringLiteral("Cuenta"),
                               QStringLiteral("Pendiente"), QStringLiteral("¿Transp.?"),
                               QStringLiteral("Ejercicio")},
                  .anchos = std::vector<int>(std::begin(kAnchos), std::end(kAnchos)),
                  .anchoMinimo = SumaAnchos() + 600,
                  .altoMinimo = 3600,
                  .listaPlana = true,
                  .columnaActual = 1,
                  .largoBuscar = 50,
                  .opciones = {QStringLiteral("&Número"), QStringLiteral("&Detalle")},
                  .msgTextoNoEncontrado = kTextoBusquedaNoEncontrada,
                  .marco = QStringLiteral("Buscar por Número de Comprobante"),
                  .etiquetas = {Etiqueta(QStringLiteral("T.Comp:"), true),
                                Etiqueta(QStringLiteral("Letra/Sucursal/Número:"), true),
                                std::nullopt, std::nullopt}}),
      db_(db ? std::move(db) : gDbEjercicio),
      operacion_(operacion) {
    CursorEspera espera;
    txtLComp->setAccessibleName(QStringLiteral("Letra"));
    txtBComp->setAccessibleName(QStringLiteral("Sucursal"));
    txtNComp->setAccessibleName(QStringLiteral("Número"));
    cmdBuscar2->setAccessibleName(QStringLiteral("Buscar por número de comprobante"));

    const QString cuenta = cuentaPedida.trimmed();
    QString error;
    // Without a database the window still opens, with an empty list and no types.
    if (db_) {
        // ArmarBuscTmp must come first, because LeerBuscTmp reads what it leaves. Its error is
        // kept as text while the loading goes on, so rows that can still be read are shown.
        error = ArmarBuscTmp(*db_, cuenta, todos);
        try {
            filas_ = LeerBuscTmp(*db_);
            Consulta q = db_->Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
            while (q.Siguiente()) tipos_[ClaveTexto(q.Texto(0))] = q.Texto(1).trimmed();
        } catch (...) {
            // A failure while reading replaces an earlier error from the building step, so one
            // message at most appears. Rows read before the types failed stay in filas_.
            error = ErrorActual().descripcion;
        }
    }
    Llenar();
    // The wait cursor is taken off before the message, which waits for the user.
    espera.Restaurar();
    if (!error.isEmpty()) MsgCritico(error);
}

void frmBuscarCompPendientes::Llenar() {
    grdGrilla->setRowCount(static_cast<int>(filas_.size()));
    // The table takes ownership of the item given to setItem, so nothing here deletes it.
    auto celda = [&](int fila, int columna, const QString& texto, bool derecha = false) {
        auto* it = new QTableWidgetItem(texto);
        if (derecha) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdGrilla->setItem(fila, columna, it);
    };
    std::vector<ClaveBusqueda> claves;
    for (int i = 0; i < grdGrilla->rowCount(); ++i) {
        const ComprobantePendiente& f = filas_[static_cast<size_t>(i)];
        celda(i, 0, QString());
        celda(i, 1, QString::number(f.asiento), true);
        celda(i, 2, f.tComp);
        celda(i, 3, f.lComp);
        // A Null point of sale or number leaves the cell blank instead of showing zeros; a point
        // of sale of 3 shows as 0003.
        celda(i, 4, f.bComp.isNull() ? QString() : Formato(f.bComp.toDouble(), "0000"), true);
        celda(i, 5, f.nComp.isNull() ? QString() : Formato(f.nComp.toDouble(), "00000000"), true);
        celda(i, 6, f.detalle);
        celda(i, 7, f.cuenta);
        celda(i, 8, Formato(f.pendiente, QStringLiteral("Standard")), true);
        celda(i, 9, f.transportado ? QStringLiteral("S") : QStringLiteral("N"));
        celda(i, 10, f.ejercicio.isNull() ? QString() : f.ejercicio.toString(), true);
        // One key is pushed per row, in row order, so a position in claves is also a row of the
        // grid and of filas_. The raw values go in, not the padded texts of the cells.
        claves.push_back({f.asiento, f.detalle, ClaveGuardada(f.tComp), ClaveGuardada(f.lComp),
                          f.bComp, f.nComp});
    }
    FijarClaves(std::move(claves));
    Presentar(false);
}

void frmBuscarCompPendientes::Elegir() {
    const int fila = FilaActual();
    if (fila < 0) {
        // Nothing to choose: only a lookup for any voucher closes.
        if (operacion_ == OperacionPendiente::Cualquiera) Responder(nullptr);
        return;
    }
    // The type's CtaCte value tells PuedeElegir which side the voucher is on. A type missing from
    // tipos_ gives a null text, and a refusal leaves the dialog open with no answer stored.
    const auto tipo = tipos_.find(ClaveTexto(Fila(fila).tComp));
    const QString direccion = tipo == tipos_.end() ? QString() : tipo->second;
    if (!PuedeElegir(operacion_, direccion)) return;
    Responder(&Fila(fila));
}

void frmBuscarCompPendientes::Descartar() {
    eleccion_ = {};
}

// The answer is emptied first, so a null pointer leaves no earlier choice behind. The fields are
// copied before Terminar, and the year is filled just for a carried voucher.
void frmBuscarCompPendientes::Responder(const ComprobantePendiente* elegido) {
    eleccion_ = {};
    if (elegido) {
        eleccion_.asiento = QString::number(elegido->asiento);
        eleccion_.transportado = elegido->transportado;
        if (elegido->transportado) eleccion_.ejercicio = elegido->ejercicio.toString();
    }
    Terminar(elegido != nullptr);
}

bool frmBuscarCompPendientes::TipoExiste(const QString& tipo) const {
    // The key goes through ClaveTexto as it did when tipos_ was loaded; a different normalisation
    // on either side would make known types look missing.
    return tipos_.find(ClaveTexto(tipo)) != tipos_.end();
}

bool frmBuscarCompPendientes::EnterEnOtro(QWidget*) {
    Elegir();
    return true;
}

void frmBuscarCompPendientes::keyPressEvent(QKeyEvent* evento) {
    // The keypad flag is masked out because Qt sets it for the keypad Enter, which must count as a
    // plain key. With Shift, Ctrl or Alt held, the key goes straight to the base class.
    if ((evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(this, evento->key()))
        return;
    VentanaBuscarComprobantes::keyPressEvent(evento);
}

EleccionPendiente BuscarComprobantePendiente(QWidget* padre, const QString& cuenta,
                                             OperacionPendiente operacion, bool todos,
                                             std::shared_ptr<BaseDatos> db) {
    frmBuscarCompPendientes ventana(padre, std::move(db), cuenta, operacion, todos);
    ventana.exec();
    // Eleccion gives a reference into the local window; returning by value copies it before the
    // window goes away.
    return ventana.Eleccion();
}
