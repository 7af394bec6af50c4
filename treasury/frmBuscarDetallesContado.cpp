/*
 * Offers a list of account and name pairs and hands the chosen name back through the global
 * gParamIntercambio. The constructor loads the list once from the database. Keys arrive from the
 * table's event filter or from the dialog itself, and both routes end in Tecla, which sets the
 * global before it closes the dialog.
 */
#include "frmBuscarDetallesContado.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campos_proceso.h"
#include "contado.h"
#include "globales.h"
#include "rutinas.h"

frmBuscarDetallesContado::frmBuscarDetallesContado(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre) {
    setObjectName(QStringLiteral("frmBuscarDetallesContado"));
    setWindowTitle(kTituloNombresContado);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(Pixeles(5400), Pixeles(2400));
    AplicarColorFondo(this, gColorFondoFormularios);

    grdGrilla = new QTableWidget(0, 2, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(kTituloNombresContado);
    grdGrilla->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre")});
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

    // Without a database from the caller the global one is used; if that is null too, the list
    // stays empty.
    if (!db) db = gDbEjercicio;
    std::vector<std::pair<QString, QString>> nombres;
    try {
        if (db) nombres = NombresDeLineas(*db);
    } catch (...) {
        // A failed read leaves an empty list instead of throwing out of the constructor.
        nombres.clear();
    }
    for (const auto& [cuenta, nombre] : nombres) {
        const int fila = grdGrilla->rowCount();
        grdGrilla->insertRow(fila);
        grdGrilla->setItem(fila, 0, new QTableWidgetItem(cuenta));
        grdGrilla->setItem(fila, 1, new QTableWidgetItem(nombre));
    }
    if (grdGrilla->rowCount() > 0) grdGrilla->setCurrentCell(0, 1);
    Centrar(this);
}

// Escape empties gParamIntercambio and rejects. Enter accepts; with no current row it still
// accepts, and the global keeps the text it had.
bool frmBuscarDetallesContado::Tecla(int tecla) {
    if (tecla == Qt::Key_Escape) {
        gParamIntercambio.clear();
        reject();
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    const int fila = grdGrilla->currentRow();
    if (fila >= 0 && grdGrilla->item(fila, 1)) gParamIntercambio = grdGrilla->item(fila, 1)->text();
    accept();
    return true;
}

// Keys typed while the table has the focus reach the table first, so Enter and Escape are taken
// here before it can handle them.
bool frmBuscarDetallesContado::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grdGrilla && evento->type() == QEvent::KeyPress &&
        Tecla(static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void frmBuscarDetallesContado::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(evento->key())) return;
    QDialog::keyPressEvent(evento);
}
