/*
 * Gathers the heading's text and the descriptions of the entry's lines into a work table, then
 * lists the distinct non-blank ones for the user to pick from. The constructor does all the
 * loading. Afterwards keys reaching the grid or the dialog go through Tecla, which ends in Elegir
 * or Salir. The result travels in the global gParamIntercambio, where an empty text means nothing
 * was chosen.
 */
#include "frmBuscarDetallesDelAsiento.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "rutinas.h"

namespace {

// Runs one step and drops any exception it throws. Each loading step is wrapped on its own, so a
// failure in one still lets the following ones run and the dialog opens with whatever could be
// read.
template <typename F>
void Ignorando(F paso) {
    try {
        paso();
    } catch (...) {
    }
}

}  // namespace

frmBuscarDetallesDelAsiento::frmBuscarDetallesDelAsiento(const QString& detalleCabecera,
                                                         QWidget* padre,
                                                         std::shared_ptr<BaseDatos> db)
    : QDialog(padre) {
    setObjectName(QStringLiteral("frmBuscarDetallesDelAsiento"));
    setWindowTitle(kTituloDetalles);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(4620), Pixeles(1365) + 60);
    AplicarColorFondo(this, gColorFondoFormularios);

    grdGrilla = new QTableWidget(0, 1, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Detalles"));
    grdGrilla->setHorizontalHeaderLabels({QStringLiteral("Detalle")});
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
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });

    // Cleared before anything else, so closing the window by its title bar also leaves an empty
    // result.
    gParamIntercambio.clear();
    if (!db) db = gDbEjercicio;
    // Without a database the grid stays empty, and Tecla then treats nearly every key as a request
    // to leave.
    if (!db) return;
    BaseDatos& b = *db;
    Ignorando([&] {
        CrearTablaTrabajo(b, QStringLiteral("DETALLES"), QStringLiteral("DETALLE TEXT(40)"));
    });
    Ignorando([&] {
        b.Ejecutar(QStringLiteral("INSERT INTO temporal.DETALLES (DETALLE) VALUES (?)"),
                   {detalleCabecera});
    });
    Ignorando([&] {
        b.Ejecutar(
            QStringLiteral("INSERT INTO temporal.DETALLES (DETALLE) SELECT "
                           "COALESCE(CuenDesc, '') FROM temp.AsieTmp ORDER BY rowid"));
    });
    Ignorando([&] {
        // Grouping merges repeated descriptions: "Venta", "Venta" and a blank one give a single
        // row, "Venta".
        Consulta q = b.Preparar(QStringLiteral(
            "SELECT DETALLE FROM temporal.DETALLES WHERE trim(DETALLE) <> '' GROUP BY DETALLE "
            "ORDER BY DETALLE COLLATE ES"));
        while (q.Siguiente()) {
            const int fila = grdGrilla->rowCount();
            grdGrilla->insertRow(fila);
            grdGrilla->setItem(fila, 0, new QTableWidgetItem(q.Texto(0)));
        }
    });
    if (grdGrilla->rowCount() > 0) grdGrilla->setCurrentCell(0, 0);
}

void frmBuscarDetallesDelAsiento::Elegir() {
    const int fila = grdGrilla->currentRow();
    gParamIntercambio =
        fila >= 0 && grdGrilla->item(fila, 0) ? grdGrilla->item(fila, 0)->text() : QString();
    accept();
}

void frmBuscarDetallesDelAsiento::Salir() {
    gParamIntercambio.clear();
    reject();
}

bool frmBuscarDetallesDelAsiento::Tecla(int tecla) {
    // Modifiers pressed alone are let through first; otherwise holding Shift over an empty grid
    // would close the dialog.
    if (tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt) return false;
    if (grdGrilla->rowCount() == 0 || tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Elegir();
        return true;
    }
    return false;
}

bool frmBuscarDetallesDelAsiento::eventFilter(QObject* objeto, QEvent* evento) {
    // Returning true keeps Enter and Esc from the table's own handling, while arrows and other
    // unclaimed keys still reach it.
    if (objeto == grdGrilla && evento->type() == QEvent::KeyPress &&
        Tecla(static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void frmBuscarDetallesDelAsiento::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(evento->key())) return;
    QDialog::keyPressEvent(evento);
}
