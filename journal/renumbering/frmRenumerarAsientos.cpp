/*
 * Drives the window that moves a block of journal entries to new numbers. The constructor sets the
 * field labels and the entry lookups, Tecla() walks the fields, and Aceptar() reads the range and
 * hands Renumerar() two callbacks, the free-range check and the move, which both work on db_.
 */
#include "frmRenumerarAsientos.h"
#include "rutinas.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "estado.h"
#include "frmBuscarAsientos.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"

frmRenumerarAsientos::frmRenumerarAsientos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaRenumerar(padre, QStringLiteral("frmRenumerarAsientos"),
                       {QStringLiteral("&Desde el asiento:"), QStringLiteral("&Hasta el asiento:"),
                        QStringLiteral("Renumerar a partir del asiento:")}),
      db_(db ? std::move(db) : gDbEjercicio) {
    for (int i = 0; i < 2; ++i)
        FiltroBusqueda::Instalar(med[i], [this, i](QWidget* padre) {
            const QString r = BuscarAsiento(padre, db_);
            Enfocar(med[i]);
            // An empty result is returned as it is, so a lookup without a choice does not turn
            // into zeros; "123" becomes "0000123".
            return r.isEmpty() ? r : r.rightJustified(7, QLatin1Char('0'));
        });
    Terminar(kTituloRenumerarAsientos);
    med[0]->setFocus();
}

void frmRenumerarAsientos::Aceptar() {
    if (!db_) return;
    const RangoRenumeracion r = Rango();
    if (r.nuevo <= 0) {
        Enfocar(med[2]);
        return;
    }
    // The callbacks hold r by reference, so they are valid only while Aceptar() is running.
    Renumerar(
        r, kMayorAsientoRenumerable, kMsgAsientosExcedidos, QStringLiteral("Controlando asiento "),
        kMsgComienzaRenumeracion, QStringLiteral("Renumerando asiento "),
        [&](const AvanceRenumeracion& avance) { return ControlarRangoLibre(*db_, r, avance); },
        [&](const AvanceRenumeracion& avance) { return RenumerarAsientos(*db_, r, avance); });
}

bool frmRenumerarAsientos::Tecla(QWidget* origen, QKeyEvent* k) {
    // The keypad flag is masked out, otherwise Enter on the numeric keypad would count as a
    // modified key.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int i = origen == med[0] ? 0 : origen == med[1] ? 1 : origen == med[2] ? 2 : -1;
    if (k->key() == Qt::Key_Escape) {
        if (i >= 0) {
            liberarFoco_ = true;
            close();
            liberarFoco_ = false;
        } else {
            Enfocar(med[0]);
        }
        return true;
    }
    if (i >= 0 && EsEnter(k->key())) {
        FormatearCampo(i);
        // A zero new start keeps the focus here; the key still counts as handled.
        if (i == 2 && Numero(2) == 0) return true;
        Enfocar(i < 2 ? static_cast<QWidget*>(med[i + 1]) : cmdBotones[0]);
        return true;
    }
    return false;
}
