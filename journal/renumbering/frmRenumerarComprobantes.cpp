/*
 * Drives the window that renumbers the receipts of one kind of treasury voucher. The choice in
 * cboTipo governs the rest: Clase() translates its index, and both the lookup and Aceptar() go
 * through ExigirClase() before they use it. The event filter locks the list once a real kind has
 * been left, and VolverALista() unlocks it and empties the number fields, so numbers typed for one
 * kind are not carried over to another.
 */
#include "frmRenumerarComprobantes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "estado.h"
#include "frmBuscar.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"

frmRenumerarComprobantes::frmRenumerarComprobantes(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaRenumerar(
          padre, QStringLiteral("frmRenumerarComprobantes"),
          {QStringLiteral("&Desde el comprobante:"), QStringLiteral("&Hasta el comprobante:"),
           QStringLiteral("Renumerar a partir del número:")}),
      db_(db ? std::move(db) : gDbEjercicio) {
    cboTipo = new QComboBox(this);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    cboTipo->addItems(TextosClasesComprobante());
    // No kind is selected at the start, so Clase() gives nullopt until the user picks one.
    cboTipo->setCurrentIndex(-1);
    campos->addWidget(EtiquetaCampo(QStringLiteral("Tipo de &Operación:"), this, cboTipo), 0, 0);
    campos->addWidget(cboTipo, 0, 1, 1, 2, Qt::AlignLeft);
    setTabOrder(cboTipo, med[0]);
    for (int i = 0; i < 2; ++i)
        FiltroBusqueda::Instalar(med[i],
                                 [this, i](QWidget* padre) { return BuscarComprobante(padre, i); });
    Terminar(kTituloRenumerarComprobantes);
    cboTipo->setFocus();
}

std::optional<ClaseComprobante> frmRenumerarComprobantes::Clase() const {
    return ClaseComprobanteDeIndice(cboTipo->currentIndex());
}

bool frmRenumerarComprobantes::ExigirClase() {
    if (Clase()) return true;
    liberarFoco_ = true;
    MsgExclamacion(kPistaTipoOperacion);
    // Enabled before Enfocar(), since a disabled widget cannot take the focus.
    cboTipo->setEnabled(true);
    Enfocar(cboTipo);
    liberarFoco_ = false;
    return false;
}

QString frmRenumerarComprobantes::BuscarComprobante(QWidget* padre, int campo) {
    if (!ExigirClase()) return {};
    const ClaseComprobante c = *Clase();
    QString sql;
    if (!ConReintento([&] { sql = SqlBuscarComprobantes(*db_, c); })) return {};
    QString r;
    // The text is empty when the year lacks the kind's table or columns; no lookup opens then, and
    // the focus still returns to the field.
    if (!sql.isEmpty()) {
        // The query has one placeholder, for TOper, which c.tOper fills.
        r = BuscarEnConsulta(sql, QStringLiteral("NUMERO"), padre, {c.tOper}).trimmed();
        LimpiarIntercambio();
    }
    activateWindow();
    Enfocar(med[campo]);
    if (r.isEmpty()) return {};
    return QString::number(static_cast<long long>(Val(r))).rightJustified(7, QLatin1Char('0'));
}

void frmRenumerarComprobantes::VolverALista() {
    liberarFoco_ = true;
    cboTipo->setEnabled(true);
    Enfocar(cboTipo);
    for (QLineEdit* m : med) m->clear();
    liberarFoco_ = false;
}

void frmRenumerarComprobantes::Aceptar() {
    if (!db_ || !ExigirClase()) return;
    const ClaseComprobante c = *Clase();
    const RangoRenumeracion r = Rango();
    if (r.nuevo <= 0) {
        Enfocar(med[2]);
        return;
    }
    Renumerar(
        r, kMayorComprobanteRenumerable, kMsgComprobantesExcedidos,
        QStringLiteral("Controlando %1 ").arg(c.texto),
        QStringLiteral("¿") + kTextoComenzarProceso + QStringLiteral("?"),
        QStringLiteral("Renumerando %1 ").arg(c.texto),
        [&](const AvanceRenumeracion& avance) {
            return ControlarRangoLibreComprobantes(*db_, c, r, avance);
        },
        [&](const AvanceRenumeracion& avance) {
            return RenumerarComprobantes(*db_, c, r, avance);
        });
}

bool frmRenumerarComprobantes::Tecla(QWidget* origen, QKeyEvent* k) {
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // Only Escape is handled here; false leaves the other keys to the caller.
    if (k->key() != Qt::Key_Escape) return false;
    if (origen == cboTipo) {
        close();
        return true;
    }
    VolverALista();
    return true;
}

bool frmRenumerarComprobantes::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == cboTipo) {
        if (evento->type() == QEvent::FocusIn) MostrarEstado(Estado, kPistaTipoOperacion);
        // A real kind stays fixed once the list is left.
        if (evento->type() == QEvent::FocusOut && Clase()) {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Opening the drop-down list or switching to another window also takes the focus from
            // cboTipo. Neither counts as leaving it, or the list would be disabled while the user
            // is still choosing.
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                cboTipo->setEnabled(false);
        }
    }
    return VentanaRenumerar::eventFilter(objeto, evento);
}
