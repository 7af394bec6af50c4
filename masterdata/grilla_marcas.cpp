/*
 * Shows the rows of a work table and keeps their marks in step with it. Cargar reads the table
 * into filas_, and Mostrar fills the widget from that copy, so list row i is filas_[i] and values,
 * marks and searches are answered without the database. AlternarMarca and AnularSeleccion write to
 * the table first; once that succeeded, the copy, the mark cells and the counter follow, and
 * MarcasCambiadas is emitted last. marcados_ must equal the number of entries in filas_ that have
 * marcada set.
 */
#include "grilla_marcas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "frmAAAPrincipal.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kMarca = QStringLiteral("X");

// Names cannot be bound as SQL parameters and are put into the statement text, so each statement's
// names are checked here before it is built. An invalid name throws ErrorOperacion.
void ComprobarIdentificador(const QString& nombre) {
    if (!IdentificadorValido(nombre))
        throw ErrorOperacion(0, QStringLiteral("Nombre de tabla o columna no válido: ") + nombre);
}

}  // namespace

GrillaMarcas::GrillaMarcas(std::shared_ptr<BaseDatos> db, const QString& tabla,
                           std::vector<ColumnaMarcas> columnas, QWidget* padre,
                           PalabrasContador palabras)
    : QWidget(padre),
      db_(std::move(db)),
      tabla_(tabla),
      columnas_(std::move(columnas)),
      palabras_(std::move(palabras)) {
    setObjectName(QStringLiteral("GrillaMarcas"));
    // Column 0 holds the mark, so columnas_[i] is list column i + 1.
    grdGrilla = new QTableWidget(0, static_cast<int>(columnas_.size()) + 1, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Lista para seleccionar"));
    QStringList titulos{QStringLiteral("Marca")};
    for (const ColumnaMarcas& c : columnas_) titulos << c.titulo;
    grdGrilla->setHorizontalHeaderLabels(titulos);
    grdGrilla->setColumnWidth(0, Pixeles(600));
    int ancho = 600;
    for (size_t i = 0; i < columnas_.size(); ++i) {
        grdGrilla->setColumnWidth(static_cast<int>(i) + 1, Pixeles(columnas_[i].ancho));
        ancho += columnas_[i].ancho;
    }
    grdGrilla->horizontalHeader()->setStretchLastSection(true);
    grdGrilla->verticalHeader()->hide();
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control instead of walking through the cells.
    grdGrilla->setTabKeyNavigation(false);
    // Widths are added up in twips and converted once: two columns of 1500 give 600 + 3000 = 3600,
    // hence a minimum width of 4000 twips.
    grdGrilla->setMinimumSize(Pixeles(ancho + 400), Pixeles(2400));
    grdGrilla->setFrameShadow(QFrame::Plain);
    AplicarFormatoGrilla(grdGrilla);

    lblContador = new QLabel(this);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    lblContador->setAccessibleName(QStringLiteral("Cantidad seleccionada"));
    cmdAnularSel = new QPushButton(kTextoAnularSeleccion, this);
    cmdAnularSel->setObjectName(QStringLiteral("cmdAnularSel"));
    // Inside a dialog, Enter must not press this button merely because it has the focus.
    cmdAnularSel->setAutoDefault(false);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(grdGrilla, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdAnularSel);
    pie->addSpacing(Pixeles(240));
    pie->addWidget(lblContador, 1);
    raiz->addLayout(pie);

    connect(cmdAnularSel, &QPushButton::clicked, this, [this] { AnularSeleccion(); });
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int) { AlternarMarca(fila); });
    // The filter sees the table's keys before the table does, which lets Space, Home, End and
    // Enter be given other meanings.
    grdGrilla->installEventFilter(this);
    MostrarContador();
}

bool GrillaMarcas::Cargar() {
    std::vector<Fila> filas;
    const bool leido = ConReintento([&] {
        // The block may run again after a failure; without this, rows read by the failed attempt
        // would appear twice.
        filas.clear();
        ComprobarIdentificador(tabla_);
        QStringList lista{QStringLiteral("rowid"), QStringLiteral("Marca")};
        for (const ColumnaMarcas& c : columnas_) {
            ComprobarIdentificador(c.columna);
            lista << c.columna;
        }
        // The result holds rowid in column 0, Marca in 1 and the shown columns from 2 on, which is
        // why the values are read starting at 2.
        Consulta q = db_->Preparar(QStringLiteral("SELECT %1 FROM temporal.%2 ORDER BY rowid")
                                       .arg(lista.join(QStringLiteral(", ")), tabla_));
        while (q.Siguiente()) {
            Fila f;
            f.rowid = q.Entero(0);
            // Reading is tolerant: a stored " x " also counts as marked, though marks are written
            // as "X".
            f.marcada = q.Texto(1).trimmed().compare(kMarca, Qt::CaseInsensitive) == 0;
            for (int i = 2; i < q.Columnas(); ++i) f.valores << q.Texto(i);
            filas.push_back(std::move(f));
        }
    });
    // A cancelled read empties the list instead of keeping the earlier rows, so the screen does
    // not show rows that may be out of date.
    filas_ = leido ? std::move(filas) : std::vector<Fila>{};
    marcados_ = 0;
    for (const Fila& f : filas_) marcados_ += f.marcada ? 1 : 0;
    Mostrar();
    return leido;
}

void GrillaMarcas::Mostrar() {
    grdGrilla->clearContents();
    grdGrilla->setRowCount(CantidadFilas());
    for (int i = 0; i < CantidadFilas(); ++i) {
        MostrarMarca(i);
        const Fila& f = filas_[static_cast<size_t>(i)];
        for (int c = 0; c < f.valores.size(); ++c)
            grdGrilla->setItem(i, c + 1, new QTableWidgetItem(f.valores[c]));
    }
    if (CantidadFilas() > 0) grdGrilla->setCurrentCell(0, 1);
    MostrarContador();
}

// Puts a new item into the mark column; the table widget owns it and deletes the one it replaces.
// filas_[fila] must already hold the new state, and the row must exist.
void GrillaMarcas::MostrarMarca(int fila) {
    auto* it = new QTableWidgetItem(filas_[static_cast<size_t>(fila)].marcada ? kMarca : QString());
    it->setTextAlignment(Qt::AlignCenter);
    grdGrilla->setItem(fila, 0, it);
}

void GrillaMarcas::MostrarContador() {
    lblContador->setText(TextoContador());
}

QString GrillaMarcas::TextoContador() const {
    // One marked row takes the singular; 0 takes the plural, as 2 does.
    return QString::number(marcados_) + (marcados_ == 1 ? palabras_.singular : palabras_.plural);
}

int GrillaMarcas::FilaActual() const {
    return CantidadFilas() > 0 ? grdGrilla->currentRow() : -1;
}

bool GrillaMarcas::Marcada(int fila) const {
    return fila >= 0 && fila < CantidadFilas() && filas_[static_cast<size_t>(fila)].marcada;
}

bool GrillaMarcas::AlternarMarca(int fila) {
    // A negative row stands for the current one; in an empty list it stays -1 and the next check
    // refuses it.
    if (fila < 0) fila = FilaActual();
    if (fila < 0 || fila >= CantidadFilas()) return false;
    Fila& f = filas_[static_cast<size_t>(fila)];
    const bool nueva = !f.marcada;
    // The table is written before the copy: on a cancelled prompt the method leaves with the copy,
    // the cell and the counter still as they were.
    if (!ConReintento([&] {
            ComprobarIdentificador(tabla_);
            db_->Ejecutar(
                QStringLiteral("UPDATE temporal.%1 SET Marca = ? WHERE rowid = ?").arg(tabla_),
                {nueva ? kMarca : QString(), f.rowid});
        }))
        return false;
    f.marcada = nueva;
    // The count moves by one instead of being taken again over all rows, which holds because the
    // mark has just changed sides.
    marcados_ += nueva ? 1 : -1;
    MostrarMarca(fila);
    MostrarContador();
    emit MarcasCambiadas(marcados_);
    return true;
}

bool GrillaMarcas::AnularSeleccion() {
    if (!ConReintento([&] {
            ComprobarIdentificador(tabla_);
            // There is no WHERE, so rows added to the table after the last Cargar lose their marks
            // too.
            db_->Ejecutar(QStringLiteral("UPDATE temporal.%1 SET Marca = ''").arg(tabla_));
        }))
        return false;
    const int actual = FilaActual();
    for (Fila& f : filas_) f.marcada = false;
    marcados_ = 0;
    for (int i = 0; i < CantidadFilas(); ++i) MostrarMarca(i);
    if (actual >= 0) grdGrilla->setCurrentCell(actual, 1);
    MostrarContador();
    emit MarcasCambiadas(marcados_);
    return true;
}

// The result indexes columnas_ and Fila::valores; the list column is one higher. Case is ignored,
// and -1 means the column is not shown.
int GrillaMarcas::IndiceColumna(const QString& columna) const {
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].columna.compare(columna, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// An unknown column or a row outside the list gives an empty string, which the caller cannot tell
// from an empty value.
QString GrillaMarcas::Valor(int fila, const QString& columna) const {
    const int c = IndiceColumna(columna);
    if (c < 0 || fila < 0 || fila >= CantidadFilas()) return {};
    return filas_[static_cast<size_t>(fila)].valores.value(c);
}

QStringList GrillaMarcas::ValoresMarcados(const QString& columna) const {
    QStringList valores;
    const int c = IndiceColumna(columna);
    // An unknown column gives the same empty list as having no marked row.
    if (c < 0) return valores;
    for (const Fila& f : filas_)
        if (f.marcada) valores << f.valores.value(c);
    return valores;
}

bool GrillaMarcas::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grdGrilla) {
        switch (evento->type()) {
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(evento);
                // Keys of the numeric pad carry KeypadModifier, so it is masked out; otherwise the
                // pad's Enter would be ignored here. Combinations with Shift, Ctrl or Alt go on to
                // the table.
                if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) break;
                switch (k->key()) {
                    case Qt::Key_Space:
                        AlternarMarca();
                        return true;
                    case Qt::Key_Home:
                    case Qt::Key_End:
                        if (CantidadFilas() > 0)
                            grdGrilla->setCurrentCell(
                                k->key() == Qt::Key_Home ? 0 : CantidadFilas() - 1, 1);
                        // The key is consumed even in an empty list, so the table's own handling
                        // of Home and End does not run.
                        return true;
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                        emit Enter();
                        return true;
                    default:
                        break;
                }
                break;
            }
            case QEvent::FocusIn:
                grdGrilla->setFrameShadow(QFrame::Raised);
                break;
            case QEvent::FocusOut:
                grdGrilla->setFrameShadow(QFrame::Plain);
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

int GrillaMarcas::Buscar(const QString& columna, const QString& texto, bool alComienzo) {
    const int n = CantidadFilas();
    const int actual = FilaActual();
    for (int i = 1; i <= n; ++i) {
        // With 5 rows and row 3 current, the rows tried are 4, 0, 1, 2, 3. With no current row
        // (-1) the search starts at 0, and with no rows the loop is not entered, so there is no
        // division by zero. An empty text matches the first row tried.
        const int fila = (actual + i) % n;
        const QString valor = Valor(fila, columna);
        if (alComienzo ? valor.startsWith(texto, Qt::CaseInsensitive)
                       : valor.contains(texto, Qt::CaseInsensitive)) {
            grdGrilla->setCurrentCell(fila, 1);
            return fila;
        }
    }
    return -1;
}
