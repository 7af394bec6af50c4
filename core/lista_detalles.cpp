/*
 * Shows a read-only list in a dialog and hands the chosen text back through gParamIntercambio.
 * Keys reach Tecla by two paths, the grid's event filter and the dialog's own key handler, and
 * from there lead to Elegir or Salir, which settle the answer before they close the dialog.
 */
#include "lista_detalles.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "globales.h"
#include "rutinas.h"

VentanaListaDetalles::VentanaListaDetalles(QWidget* padre, const Forma& forma)
    : QDialog(padre), columnaRespuesta_(forma.columnaRespuesta), vaciaCierra_(forma.vaciaCierra) {
    setObjectName(forma.nombre);
    setWindowTitle(forma.titulo);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    AplicarColorFondo(this, gColorFondoFormularios);

    grdGrilla = new QTableWidget(0, static_cast<int>(forma.columnas.size()), this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(forma.titulo);
    grdGrilla->setHorizontalHeaderLabels(forma.columnas);
    grdGrilla->horizontalHeader()->setStretchLastSection(true);
    grdGrilla->verticalHeader()->hide();
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    AplicarFormatoGrilla(grdGrilla);
    auto* caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(grdGrilla);
    grdGrilla->installEventFilter(this);
    if (forma.dobleClicElige)
        connect(grdGrilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });
}

void VentanaListaDetalles::Llenar(const std::vector<QStringList>& filas) {
    for (const QStringList& textos : filas) {
        const int fila = grdGrilla->rowCount();
        grdGrilla->insertRow(fila);
        for (int c = 0; c < textos.size(); ++c)
            grdGrilla->setItem(fila, c, new QTableWidgetItem(textos.at(c)));
    }
    // Without a current row Elegir would find nothing to answer. On an empty list currentRow stays
    // -1.
    if (grdGrilla->rowCount() > 0) grdGrilla->setCurrentCell(0, columnaRespuesta_);
}

void VentanaListaDetalles::Elegir() {
    const int fila = grdGrilla->currentRow();
    // The item is also null when the row was given fewer texts than the answer column needs.
    const QTableWidgetItem* item = fila >= 0 ? grdGrilla->item(fila, columnaRespuesta_) : nullptr;
    if (item)
        gParamIntercambio = item->text();
    else if (vaciaCierra_)
        gParamIntercambio.clear();
    // Accepted even without an item: gParamIntercambio then keeps the caller's text unless
    // vaciaCierra_ is set.
    accept();
}

void VentanaListaDetalles::Salir() {
    gParamIntercambio.clear();
    reject();
}

bool VentanaListaDetalles::Tecla(int tecla) {
    // A modifier pressed alone must not close an empty list.
    if (tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt) return false;
    // Tested before Enter, so with vaciaCierra_ Enter on an empty list rejects the dialog instead
    // of accepting it.
    if ((vaciaCierra_ && grdGrilla->rowCount() == 0) || tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Elegir();
        return true;
    }
    return false;
}

bool VentanaListaDetalles::eventFilter(QObject* objeto, QEvent* evento) {
    // Keys that Tecla does not take go on to the grid, so the arrows still move the current row.
    if (objeto == grdGrilla && evento->type() == QEvent::KeyPress &&
        Tecla(static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void VentanaListaDetalles::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(evento->key())) return;
    QDialog::keyPressEvent(evento);
}
