/*
 * Runs a lookup query, shows its rows in a grid and hands one field of the chosen row back to the
 * caller. The two global exchange slots carry everything: BuscarEnConsulta fills them, the
 * constructor takes and empties them, and Terminar writes the answer into the first one. Rows are
 * loaded once into filas_, which then serves the grid, the search and the returned value, so grid
 * row numbers and filas_ row numbers must stay equal. Keys pass through Tecla before the controls
 * get them, which lets Enter choose and Esc leave from wherever the focus is.
 */
#include "frmBuscar.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Display, search and returned value all use this one conversion, so a search matches exactly what
// the grid shows. Null and invalid values become an empty text.
QString TextoCelda(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return Formato(v.toDouble(), QString());
    return v.toString();
}

}  // namespace

frmBuscar::frmBuscar(QWidget* padre, const Parametros& parametros, std::shared_ptr<BaseDatos> db)
    : QDialog(padre) {
    CursorEspera espera;
    // Both slots are copied before being emptied because the first one is also the result slot:
    // left filled, a window closed without a choice would hand the query text back as the answer.
    const QString sql = gParamIntercambio;
    campo_ = gParamIntercambio2;
    gParamIntercambio.clear();
    gParamIntercambio2.clear();

    setObjectName(QStringLiteral("frmBuscar"));
    setWindowTitle(QStringLiteral("Buscar"));

    lblBuscar = new QLabel(QStringLiteral("Busqueda:"), this);
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    lblBuscar->setBuddy(txtBuscar);
    for (int i = 0; i < 2; ++i) {
        optBuscar[i] = new QRadioButton(this);
        optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
    }
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Enter means choosing a row in this window, so the button must not take it as the dialog's
    // automatic default.
    cmdBuscar->setAutoDefault(false);
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Buscar(); });

    grdGrilla = new QTableWidget(this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Resultados de la búsqueda"));
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->verticalHeader()->setVisible(false);
    grdGrilla->setFrameShadow(QFrame::Plain);
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(lblBuscar);
    arriba->addWidget(txtBuscar, 1);
    arriba->addWidget(optBuscar[0]);
    arriba->addWidget(optBuscar[1]);
    arriba->addWidget(cmdBuscar);
    auto* g = new QGridLayout(this);
    g->addLayout(arriba, 0, 0);
    g->addWidget(grdGrilla, 1, 0);

    AplicarColorFondo(this, gColorFondoFormularios);
    for (QRadioButton* o : optBuscar) AplicarColorFondo(o, gColorFondoFormularios);
    QPalette p = grdGrilla->palette();
    p.setColor(QPalette::Base, ColorDesdeVB(gColorFondoGrillas));
    grdGrilla->setPalette(p);
    IconoBotonBuscar(this);
    AplicarFuenteFormulario(this);

    // Needs the grid and both options to exist already, since it fills the one and captions the
    // others.
    Cargar(sql, parametros, db ? db.get() : gDbEjercicio.get());
    optBuscar[0]->setChecked(true);
    // The first two terms are the column widths that Cargar sets; the third is extra width beyond
    // them.
    resize(Pixeles(1200 + 5450 + 900), 400);

    // The window sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// With no database or a blank query filas_ stays empty: the grid gets no columns and both options
// are disabled without a caption.
void frmBuscar::Cargar(const QString& sql, const Parametros& parametros, BaseDatos* db) {
    if (db && !sql.trimmed().isEmpty()) {
        // The whole read sits inside the retry, and filas_ is assigned in one go, so a repeated
        // attempt replaces the rows instead of adding to them.
        ConReintento([&] {
            Consulta c = db->Preparar(sql, parametros);
            filas_ = TablaFilas::DesdeConsulta(c);
        });
    }
    const QStringList columnas = filas_.Columnas();
    grdGrilla->setColumnCount(static_cast<int>(columnas.size()));
    grdGrilla->setHorizontalHeaderLabels(columnas);
    grdGrilla->setRowCount(filas_.CantidadFilas());
    for (int f = 0; f < filas_.CantidadFilas(); ++f)
        for (int c = 0; c < columnas.size(); ++c)
            grdGrilla->setItem(f, c, new QTableWidgetItem(TextoCelda(filas_.Valor(f, c))));
    if (columnas.size() > 0) grdGrilla->setColumnWidth(0, Pixeles(1200));
    if (columnas.size() > 1) grdGrilla->setColumnWidth(1, Pixeles(5450));
    for (int i = 0; i < 2; ++i) {
        // A query with a single column leaves the second option blank and disabled, so Buscar
        // cannot be pointed at a column that does not exist.
        optBuscar[i]->setText(i < columnas.size() ? columnas[i] : QString());
        optBuscar[i]->setEnabled(i < columnas.size());
    }
    // Starting on the first row lets Enter return something at once, without a prior click.
    if (filas_.CantidadFilas() > 0) grdGrilla->setCurrentCell(0, 0);
}

int frmBuscar::FilaActual() const {
    return grdGrilla->currentRow();
}

// A null cell never matches, not even an empty search text; an empty text matches the other cells,
// because contains() is true for it.
bool frmBuscar::Coincide(int fila, int columna, const QString& texto) const {
    const QVariant v = filas_.Valor(fila, columna);
    if (!v.isValid() || v.isNull()) return false;
    return TextoCelda(v).contains(texto, Qt::CaseInsensitive);
}

bool frmBuscar::Buscar() {
    const int columna = optBuscar[0]->isChecked() ? 0 : 1;
    const QString texto = txtBuscar->text();
    const int n = filas_.CantidadFilas();
    const int actual = FilaActual();
    int encontrada = -1;
    // With 5 rows and row 2 current, the order of the tests is 3, 4, then 1, 0, then 2. With no
    // current row (-1) this loop starts at row 0 and covers them all.
    for (int f = actual + 1; f < n && encontrada < 0; ++f)
        if (Coincide(f, columna, texto)) encontrada = f;
    // For a current row of -1 the start is -2, so the backward pass does not run.
    for (int f = std::min(actual, n) - 1; f >= 0 && encontrada < 0; --f)
        if (Coincide(f, columna, texto)) encontrada = f;
    // The current row is the last candidate: a text that only it holds is found, not missed.
    if (encontrada < 0 && actual >= 0 && actual < n && Coincide(actual, columna, texto))
        encontrada = actual;
    if (encontrada < 0) {
        MsgBox(kTextoBusquedaNoEncontrada, Icono::Informacion);
        return false;
    }
    // The column is kept so that the view does not jump sideways; currentColumn() is -1 when there
    // is no current cell, hence the lower limit of 0.
    grdGrilla->setCurrentCell(encontrada, std::max(0, grdGrilla->currentColumn()));
    grdGrilla->scrollTo(grdGrilla->currentIndex());
    grdGrilla->setFocus(Qt::OtherFocusReason);
    return true;
}

// The field is looked up by name, so it may be a column other than the two searched. Without a
// current row or with a negative column index the value stays empty, and Terminar then ends as a
// cancel.
void frmBuscar::Elegir() {
    const int fila = FilaActual();
    const int columna = filas_.Indice(campo_);
    QString valor;
    if (fila >= 0 && fila < filas_.CantidadFilas() && columna >= 0)
        valor = TextoCelda(filas_.Valor(fila, columna));
    Terminar(valor);
}

void frmBuscar::Salir() {
    Terminar(QString());
}

// The flag is set before done() so that a close event arriving from then on leaves the stored
// result alone. An empty result counts as Rejected, which also covers a chosen row whose field is
// empty.
void frmBuscar::Terminar(const QString& resultado) {
    gParamIntercambio = resultado;
    terminado_ = true;
    done(resultado.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void frmBuscar::closeEvent(QCloseEvent* evento) {
    // Reached without Terminar when the window is closed from its frame; the caller must then read
    // an empty value.
    if (!terminado_) gParamIntercambio.clear();
    QDialog::closeEvent(evento);
}

// Returns true when the key is used up. Enter chooses the row even while the text box or the
// search button has the focus; it does not start a search.
bool frmBuscar::Tecla(QObject* objeto, QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Elegir();
            return true;
        case Qt::Key_Escape:
            Salir();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Restricted to the grid so that Home and End still move the cursor in the text box.
            // In the grid they go to the first or last row, where the view by itself would move
            // along the columns.
            if (objeto == grdGrilla && filas_.CantidadFilas() > 0) {
                const int fila = e->key() == Qt::Key_Home ? 0 : filas_.CantidadFilas() - 1;
                grdGrilla->setCurrentCell(fila, std::max(0, grdGrilla->currentColumn()));
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Only used-up keys stop here; focus events are merely observed and go on to their control.
bool frmBuscar::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        case QEvent::KeyPress:
            if (Tecla(objeto, static_cast<QKeyEvent*>(evento))) return true;
            break;
        case QEvent::FocusIn:
            if (objeto == grdGrilla) grdGrilla->setFrameShadow(QFrame::Raised);
            if (objeto == txtBuscar) SeleccionarTexto(txtBuscar);
            break;
        case QEvent::FocusOut:
            if (objeto == grdGrilla) grdGrilla->setFrameShadow(QFrame::Plain);
            if (objeto == txtBuscar) QuitarSeleccion(txtBuscar);
            break;
        default:
            break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Handles keys sent to the dialog itself, which the filter on its children does not see.
void frmBuscar::keyPressEvent(QKeyEvent* evento) {
    if (!Tecla(this, evento)) QDialog::keyPressEvent(evento);
}

// The slots must be set before the window is built, because its constructor reads them. The result
// of exec() is not needed: an empty slot already means that nothing was chosen.
QString BuscarEnConsulta(const QString& sql, const QString& campo, QWidget* padre,
                         const Parametros& parametros) {
    gParamIntercambio = sql;
    gParamIntercambio2 = campo;
    frmBuscar b(padre, parametros);
    b.exec();
    return gParamIntercambio;
}
