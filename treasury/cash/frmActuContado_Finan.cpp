/*
 * Splits the total of one line over allocation rows and keeps the window open while the split
 * exceeds that total. The constructor takes the entry, the item and the total out of the global
 * slots, so the caller must fill them first, and binds the grid to that line's rows. The button,
 * F2, Esc and reject lead to Salir, which commits the cell being edited, sums the rows again and
 * compares the sum with totalLinea before it accepts.
 */
#include "frmActuContado_Finan.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campos_proceso.h"
#include "estado.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "globales.h"
#include "grilla_finanzas.h"
#include "mensajes.h"
#include "recibo.h"
#include "reintento.h"
#include "rutinas.h"

frmActuContado_Finan::frmActuContado_Finan(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuContado_Finan"));
    setWindowTitle(kTituloFinanzasContado);
    resize(Pixeles(10000), Pixeles(4500));
    AplicarColorFondo(this, gColorFondoFormularios);
    if (!db) db = gDbEjercicio;

    asiento = static_cast<long long>(Val(gParamIntercambio));
    // An empty slot means no entry; -1 keeps that case apart from a typed 0.
    if (gParamIntercambio.trimmed().isEmpty()) asiento = -1;
    item = static_cast<long long>(Val(gParamIntercambioExtra[1]));
    totalLinea = LeerImporte(gParamIntercambioExtra[2].trimmed()).value_or(Importe());
    gParamIntercambio.clear();
    gParamIntercambioExtra[1].clear();
    gParamIntercambioExtra[2].clear();

    TablaFinanzas tabla;
    tabla.nombre = QStringLiteral("FinTmpContado");
    tabla.linea = TablaFinanzas::Linea{item, asiento};
    grdGrilla2 = new GrillaFinanzas(db, this, tabla);
    // Read through the window at each call, so the grid holds no copy of the total that could fall
    // behind.
    grdGrilla2->totalLinea = [this] { return totalLinea; };
    grdGrilla2->pistaFoco = QStringLiteral("[F2] Grabar");
    lblImporte = PanelValor("lblImporte", QStringLiteral("Importe del comprobante:"), 1800, this);
    lblTotal = PanelValor("lblTotal", QStringLiteral("Total imputado"), 1800, this);
    for (QLabel* l : {lblImporte, lblTotal}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdGrilla2->lblTotal = lblTotal;
    cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdBotones_1"));
    // A QDialog presses an auto-default button on Enter, which could close the window while the
    // user is typing.
    cmdSalir->setAutoDefault(false);
    Estado = LineaEstado(this);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(EtiquetaCampo(kTituloGrillaFinanzas, this, grdGrilla2));
    raiz->addWidget(grdGrilla2, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdSalir);
    abajo->addStretch();
    abajo->addWidget(EtiquetaCampo(QStringLiteral("Importe del comprobante:"), this, lblImporte));
    abajo->addWidget(lblImporte);
    abajo->addSpacing(Pixeles(500));
    abajo->addWidget(lblTotal);
    abajo->addSpacing(Pixeles(500));
    raiz->addLayout(abajo);
    raiz->addWidget(Estado);

    connect(cmdSalir, &QPushButton::clicked, this, [this] { Salir(); });
    connect(grdGrilla2, &GrillaRecibo::Pista, this,
            [this](const QString& texto) { MostrarEstado(Estado, texto); });
    cmdSalir->installEventFilter(this);
    grdGrilla2->installEventFilter(this);

    // A line without rows gets one empty row.
    ConReintento([&] {
        // The test and the insert run together, so a repeated attempt looks again before adding
        // and does not leave two empty rows.
        if (LeerFilasFinanzas(*db, tabla).empty()) AgregarFilaFinanzas(*db, FilaFinanzas{}, tabla);
    });
    grdGrilla2->Refrescar();
    lblImporte->setText(Formato(totalLinea, kPatronTotal));
    grdGrilla2->Totalizar();
    grdGrilla2->setFocus(Qt::OtherFocusReason);
}

bool frmActuContado_Finan::Salir() {
    if (!grdGrilla2->ConfirmarEdicion()) return false;
    // The pending edit is already stored here, so the sum includes it. Only an excess holds the
    // window: for a line of 100, allocations of 60 or 100 close it and 100.01 does not.
    if (grdGrilla2->Totalizar() > totalLinea) {
        MsgInformacion(kMsgFinanzasSuperanRecibo);
        return false;
    }
    QDialog::accept();
    return true;
}

// QDialog also comes here from the title bar's close button, so closing that way meets the same
// check.
void frmActuContado_Finan::reject() {
    Salir();
}

void frmActuContado_Finan::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F2 || evento->key() == Qt::Key_Escape) {
        Salir();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool frmActuContado_Finan::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F2 || tecla == Qt::Key_Escape) {
            Salir();
            // Consumed here, so the focused grid or button does not act on the key and
            // keyPressEvent does not call Salir a second time.
            return true;
        }
    }
    if (objeto == cmdSalir && evento->type() == QEvent::FocusIn)
        MostrarEstado(Estado, QStringLiteral("Volver a la registración de contado"));
    return QDialog::eventFilter(objeto, evento);
}
