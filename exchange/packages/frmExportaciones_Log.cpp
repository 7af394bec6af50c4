/*
 * Shows the rows of EXPORTACIONES in a read-only grid filling the window. The constructor builds
 * the grid and calls Cargar, which reads the table into memory under the retry rule and only then
 * fills the cells; it can be called again later to refresh the same grid.
 */
#include "frmExportaciones_Log.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campos_proceso.h"
#include "formato.h"
#include "globales.h"
#include "reintento.h"
#include "rutinas.h"

frmExportaciones_Log::frmExportaciones_Log(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmExportaciones_Log"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Log de Exportaciones"));
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Exportaciones realizadas"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Proceso"), QStringLiteral("Desde Fecha"),
                                        QStringLiteral("Hasta Fecha"),
                                        QStringLiteral("Observaciones")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(DBGrid1);
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFormatoGrilla(DBGrid1);
    // The rows must be in the grid before the next call, because the column widths are computed
    // from the cells' contents.
    Cargar();
    DBGrid1->resizeColumnsToContents();
    resize(Pixeles(7200), Pixeles(4200));
    Centrar(this);
}

void frmExportaciones_Log::Cargar() {
    // Without a database the grid keeps its headings and no rows.
    if (!db_) return;
    std::vector<QStringList> filas;
    ConReintento([&] {
        // A retry runs this whole block again, so rows collected by an interrupted attempt are
        // dropped first; otherwise they would appear twice.
        filas.clear();
        Consulta q = db_->Preparar(QStringLiteral(
            "SELECT PROCESO, FECHAD, FECHAH, OBS FROM EXPORTACIONES ORDER BY rowid"));
        // A value that does not read as a date is shown as its stored text instead of as an empty
        // cell.
        auto fecha = [&](int i) {
            const QDate d = q.Fecha(i);
            return d.isValid() ? FormatoFecha(d) : q.Texto(i);
        };
        while (q.Siguiente()) filas.push_back({fecha(0), fecha(1), fecha(2), q.Texto(3)});
    });
    // The grid is touched only after the read has succeeded, so a read that is still being retried
    // never leaves it half filled. Rows beyond the new count are removed; the table owns the items
    // and deletes those that setItem replaces.
    DBGrid1->setRowCount(static_cast<int>(filas.size()));
    for (int f = 0; f < static_cast<int>(filas.size()); ++f)
        for (int c = 0; c < 4; ++c)
            DBGrid1->setItem(f, c, new QTableWidgetItem(filas[static_cast<size_t>(f)][c]));
}

void frmExportaciones_Log::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}
