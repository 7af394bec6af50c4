/*
 * Lets the user pick one entry from a list read once from AsiCabeza. The constructor fills filas_,
 * and the model shows that same vector without copying it, so row numbers in the grid, the search
 * and Dato all agree. Keys from every control pass through Tecla, which decides by the control
 * they came from whether to search, choose or leave. The answer travels in the global
 * gParamIntercambio, not in the dialog's result code, and BuscarAsiento2 collects it and empties
 * the global again.
 */
#include "frmBuscarAsientos2.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmBuscarAsientos.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

// Holds a reference to the dialog's rows and emits no change signals: the vector must be filled
// before the view gets the model and stay unchanged afterwards. Titles, data columns and the
// widths set in the dialog share one order of six columns.
class ModeloAsientos2 : public QAbstractTableModel {
  public:
    ModeloAsientos2(const std::vector<frmBuscarAsientos2::Fila>& filas, QObject* padre)
        : QAbstractTableModel(padre), filas_(filas) {}
    int rowCount(const QModelIndex& p) const override {
        // A valid parent means a cell, and cells of a flat table have no children.
        return p.isValid() ? 0 : static_cast<int>(filas_.size());
    }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::AccessibleTextRole)) return {};
        const auto& f = filas_[static_cast<size_t>(i.row())];
        switch (i.column()) {
            case 0:
                return QString::number(f.asiento);
            case 1:
                return f.tipo;
            case 2:
                return f.letra;
            case 3:
                return f.boca;
            case 4:
                return f.numero;
            default:
                return f.detalle;
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override {
        static const char* const kTitulos[] = {"Asiento", "T.Comp",  "Letra",
                                               "Boca",    "Nº Comp", "Observaciones"};
        if (o == Qt::Horizontal && rol == Qt::DisplayRole && s >= 0 && s < 6)
            return QString::fromUtf8(kTitulos[s]);
        return QAbstractTableModel::headerData(s, o, rol);
    }

  private:
    const std::vector<frmBuscarAsientos2::Fila>& filas_;
};

frmBuscarAsientos2::frmBuscarAsientos2(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre) {
    setObjectName(QStringLiteral("frmBuscarAsientos2"));
    setWindowTitle(kTituloBuscarAsientos);
    // Emptied at the start so that closing the window by any route other than Elegir leaves no
    // earlier answer behind.
    gParamIntercambio.clear();
    CursorEspera espera;
    if (!db) db = gDbEjercicio;
    if (db)
        ConReintento([&] {
            // The retry may run this block again after a partial read; without clearing, the rows
            // already read would appear twice.
            filas_.clear();
            Consulta q = db->Preparar(QStringLiteral(
                "SELECT Asiento, TComp, LComp, BComp, NComp, Detalle FROM AsiCabeza ORDER BY "
                "TComp, LComp, BComp, NComp, Asiento"));
            while (q.Siguiente()) {
                Fila f;
                f.asiento = q.Entero(0);
                f.tipo = q.Texto(1);
                f.letra = q.Texto(2);
                // A NULL point of sale or number stays an empty cell instead of going through the
                // zero-padded format.
                f.boca = q.EsNulo(3) ? QString() : Formato(q.Real(3), QStringLiteral("0000"));
                f.numero = q.EsNulo(4) ? QString() : Formato(q.Real(4), QStringLiteral("00000000"));
                f.detalle = q.Texto(5);
                filas_.push_back(std::move(f));
            }
        });
    modelo_ = new ModeloAsientos2(filas_, this);
    grdGrilla = new QTableView(this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Asientos"));
    grdGrilla->setModel(modelo_);
    grdGrilla->verticalHeader()->hide();
    grdGrilla->horizontalHeader()->setStretchLastSection(true);
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->setTabKeyNavigation(false);
    const int anchos[] = {900, 700, 600, 700, 1200, 3500};
    for (int i = 0; i < 6; ++i) grdGrilla->setColumnWidth(i, Pixeles(anchos[i]));
    grdGrilla->setMinimumSize(Pixeles(8000), Pixeles(3600));
    AplicarFormatoGrilla(grdGrilla);

    auto* lblBusqueda = new QLabel(QStringLiteral("Busqueda"), this);
    lblBusqueda->setObjectName(QStringLiteral("lblBusqueda"));
    optBuscar[0] = new QRadioButton(QStringLiteral("Asiento"), this);
    optBuscar[1] = new QRadioButton(QStringLiteral("Observacion"), this);
    for (int i = 0; i < 2; ++i) optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
    optBuscar[0]->setChecked(true);
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setAccessibleName(QStringLiteral("Texto a buscar"));
    lblBusqueda->setBuddy(txtBuscar);
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one while the focus is
    // elsewhere; here Enter in the list has to choose the row.
    cmdBuscar->setAutoDefault(false);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(lblBusqueda);
    busqueda->addWidget(optBuscar[0]);
    busqueda->addWidget(optBuscar[1]);
    busqueda->addWidget(txtBuscar, 1);
    busqueda->addWidget(cmdBuscar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grdGrilla, 1);
    raiz->addLayout(busqueda);

    setTabOrder(grdGrilla, optBuscar[0]);
    setTabOrder(optBuscar[0], optBuscar[1]);
    setTabOrder(optBuscar[1], txtBuscar);
    setTabOrder(txtBuscar, cmdBuscar);

    AplicarColorFondo(this, gColorFondoFormularios);
    for (QRadioButton* o : optBuscar) AplicarColorFondo(o, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconoBotonBuscar(this);
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
    connect(grdGrilla, &QTableView::doubleClicked, this, [this] { Elegir(); });
    // Must come after all controls exist, since only the children found now get the filter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Starts with a current row, so Enter can answer at once; an empty list has none and
    // FilaActual gives -1.
    if (!filas_.empty()) IrAFila(0);
    grdGrilla->setFocus();
}

frmBuscarAsientos2::~frmBuscarAsientos2() = default;

int frmBuscarAsientos2::FilaActual() const {
    return CantidadFilas() > 0 ? grdGrilla->currentIndex().row() : -1;
}

void frmBuscarAsientos2::IrAFila(int fila) {
    // Out-of-range rows are ignored, which also covers End on an empty list, where the target is 0
    // - 1 = -1.
    if (fila < 0 || fila >= CantidadFilas()) return;
    grdGrilla->setCurrentIndex(modelo_->index(fila, 0));
}

// Tries the rows after the current one, then those before it from nearest to farthest, then the
// current one. With 5 rows and row 2 current the order is 3, 4, 1, 0, 2. So with matches at rows 1
// and 4 only, repeated searches alternate between them. An empty text matches every row and simply
// moves to a neighbour.
bool frmBuscarAsientos2::Buscar() {
    const QString texto = txtBuscar->text();
    const bool porAsiento = optBuscar[0]->isChecked();
    // Matches any part of the value: searching 12 by number finds 12, 112 and 1205.
    auto cumple = [&](int i) {
        const Fila& f = Dato(i);
        return (porAsiento ? QString::number(f.asiento) : f.detalle)
            .contains(texto, Qt::CaseInsensitive);
    };
    const int actual = FilaActual();
    int encontrada = -1;
    for (int i = actual + 1; i < CantidadFilas() && encontrada < 0; ++i)
        if (cumple(i)) encontrada = i;
    for (int i = actual - 1; i >= 0 && encontrada < 0; --i)
        if (cumple(i)) encontrada = i;
    if (encontrada < 0 && actual >= 0 && cumple(actual)) encontrada = actual;
    if (encontrada < 0) {
        MsgInformacion(kMsgNoSeEncontroBusqueda);
        return false;
    }
    IrAFila(encontrada);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmBuscarAsientos2::Elegir() {
    const int fila = FilaActual();
    // Without a current row the answer is empty, the same as leaving with Esc, although the dialog
    // is still accepted.
    gParamIntercambio = fila >= 0 ? QString::number(Dato(fila).asiento) : QString();
    accept();
}

void frmBuscarAsientos2::Salir() {
    gParamIntercambio.clear();
    reject();
}

// Returns true when the key was used up. Home and End are taken over only from the grid, so the
// text field keeps them for its cursor. Enter searches from the options and the button, moves the
// focus on from the text field, and chooses the row from anywhere else, the window itself
// included.
bool frmBuscarAsientos2::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (origen == grdGrilla && (tecla == Qt::Key_Home || tecla == Qt::Key_End)) {
        IrAFila(tecla == Qt::Key_Home ? 0 : CantidadFilas() - 1);
        return true;
    }
    if (!EsEnter(tecla)) return false;
    if (origen == optBuscar[0] || origen == optBuscar[1] || origen == cmdBuscar)
        Buscar();
    else if (origen == txtBuscar)
        MoverFoco(txtBuscar, true);
    else
        Elegir();
    return true;
}

bool frmBuscarAsientos2::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The keypad flag is masked out so that the keypad's Enter, Home and End count as plain
        // keys; combinations with Shift, Ctrl or Alt keep their normal handling.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(w, k->key()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmBuscarAsientos2::keyPressEvent(QKeyEvent* evento) {
    // Catches keys that reach the dialog itself, before QDialog applies its own Enter and Esc
    // handling.
    if ((evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(this, evento->key()))
        return;
    QDialog::keyPressEvent(evento);
}

QString BuscarAsiento2(QWidget* padre, std::shared_ptr<BaseDatos> db) {
    gParamIntercambio.clear();
    frmBuscarAsientos2 b(padre, std::move(db));
    b.exec();
    // Copied before the global is emptied, so the next user of gParamIntercambio does not find
    // this answer in it.
    const QString elegido = gParamIntercambio;
    gParamIntercambio.clear();
    return elegido;
}
