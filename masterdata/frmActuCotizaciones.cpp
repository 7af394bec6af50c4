/*
 * Edits exchange rates as text rows in a grid and stores them one row at a time. Cargar fills the
 * model from the database, and a typed cell records its row in pendiente_. Leaving that row,
 * adding another or closing the window goes through GrabarPendiente, which parses, checks and
 * stores it, or refuses and keeps the row pending. volviendo_ is raised while the code itself
 * changes the model, so that those changes neither mark a row as pending nor start a save.
 */
#include "frmActuCotizaciones.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "basedatos.h"
#include "cotizaciones.h"
#include "delegados_grilla.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "monedas.h"
#include "reintento.h"
#include "rutinas.h"
#include "vista_grilla.h"

namespace {

// A missing rate becomes an empty cell, which keeps it distinct from a rate of 0.
QString TextoTasa(const std::optional<double>& t) {
    return t ? Formato(*t, QString()) : QString();
}

FilaTasas Tasas(const FilaCotizacion& f) {
    FilaTasas r;
    r.id = f.id;
    r.fecha = FormatoFecha(f.fecha);
    for (size_t i = 0; i < 5; ++i) r.tasas[i] = TextoTasa(f.tasas[i]);
    return r;
}

// The grid's rows live in the window until a row is left; removing one deletes its stored row.
ModeloTabla<FilaTasas>* CrearModelo() {
    using Modelo = ModeloTabla<FilaTasas>;
    std::vector<Modelo::Columna> columnas = {{QStringLiteral("Fecha"),
                                              [](const FilaTasas& f) { return f.fecha; },
                                              [](FilaTasas& f, const QString& t) { f.fecha = t; },
                                              {}}};
    // Column c shows tasas[c - 1]. The index is captured by value because the lambdas outlive the
    // loop, and the titles stay blank until Cargar knows the currency names.
    for (size_t i = 0; i < 5; ++i)
        columnas.push_back({QString(),
                            [i](const FilaTasas& f) { return f.tasas[i]; },
                            [i](FilaTasas& f, const QString& t) { f.tasas[i] = t; },
                            {}});
    Modelo::Almacen almacen;
    almacen.quitar = [](const FilaTasas& f) {
        // Id 0 marks a row that was never stored, so there is nothing to delete in the database.
        if (f.id > 0) BorrarCotizacion(DbEjercicio(), f.id);
    };
    return new Modelo(std::move(columnas), std::move(almacen));
}

}  // namespace

frmActuCotizaciones::frmActuCotizaciones(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuCotizaciones"));
    setWindowTitle(CaptionVentana(QStringLiteral("Carga de cotizaciones")));
    tasas_ = CrearModelo();
    grdGrilla = new VistaGrilla(tasas_, true, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Cotizaciones"));
    grdGrilla->verticalHeader()->setDefaultSectionSize(20);
    grdGrilla->FijarDelegado(0, new DelegadoFecha());
    for (int c = 1; c <= 5; ++c)
        grdGrilla->FijarDelegado(
            c,
            new DelegadoImporte(
                {.largo = 13, .decimales = -1, .signo = false, .real = true, .formatear = false}));
    cmdBotones_1 = new QPushButton(this);
    cmdBotones_1->setObjectName(QStringLiteral("cmdBotones_1"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdBotones_1);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grdGrilla, 1);
    principal->addLayout(botones);
    resize(640, 420);

    ConfigurarBotones(this);
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    AplicarFormatoGrilla(grdGrilla);
    connect(cmdBotones_1, &QPushButton::clicked, this, &QWidget::close);

    // A typed cell makes its row pending (not yet while it is typed: that notice changes only
    // what the cell shows); leaving a pending row writes it, and a row that cannot be written
    // keeps the cursor.
    connect(tasas_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& i, const QModelIndex&, const QList<int>& roles) {
                // In Qt an empty role list means that anything may have changed, so it counts as
                // an edit.
                if (!roles.isEmpty() && !roles.contains(Qt::EditRole)) return;
                if (!volviendo_) pendiente_ = i.row();
            });
    // Returning true lets the cursor go. With row 3 pending, moving from column 1 to column 2
    // leaves FilaActual at 3 and nothing is written; moving to row 4 makes it differ from the row
    // being left, and the save decides.
    grdGrilla->salirCelda = [this](int fila, int) {
        if (volviendo_ || pendiente_ < 0 || fila != pendiente_ || grdGrilla->FilaActual() == fila)
            return true;
        return GrabarPendiente();
    };
    // Seen before the grid's own handling and the typing.
    grdGrilla->installEventFilter(this);
    // The button is filtered too, so the function keys also work while it has the focus.
    cmdBotones_1->installEventFilter(this);

    Cargar();
}

void frmActuCotizaciones::Cargar() {
    std::optional<NombresMonedas> nombres;
    std::vector<FilaCotizacion> filas;
    const bool leido = ConReintento([&] {
        nombres = LeerMonedas(DbEjercicio());
        BorrarCotizacionesSinFecha(DbEjercicio());
        // An empty table gets a row for today with zero rates, so the grid has something to edit.
        // The test is repeated on each attempt, so a retry does not add a second one.
        if (LeerCotizaciones(DbEjercicio()).empty()) {
            FilaCotizacion hoy;
            hoy.fecha = QDate::currentDate();
            hoy.tasas.fill(0.0);
            AgregarCotizacion(DbEjercicio(), hoy);
        }
        // Read again so that a row just added arrives with its stored id.
        filas = LeerCotizaciones(DbEjercicio());
    });
    // Titles are set even when the read failed; they are then blank unless the names had already
    // been read.
    for (int i = 0; i < 5; ++i)
        tasas_->FijarTitulo(i + 1, nombres ? (*nombres)[static_cast<size_t>(i)] : QString());
    if (!leido) return;
    std::vector<FilaTasas> r;
    for (const FilaCotizacion& f : filas) r.push_back(Tasas(f));
    volviendo_ = true;
    tasas_->FijarFilas(std::move(r));
    volviendo_ = false;
    pendiente_ = -1;
}

void frmActuCotizaciones::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Qt sends a show event each time the window is shown again; the flag keeps the cursor from
    // jumping back to the first cell.
    if (activada_) return;
    activada_ = true;
    grdGrilla->setFocus(Qt::OtherFocusReason);
    if (grdGrilla->CantidadFilas() > 0) grdGrilla->IrA(0, 0);
}

bool frmActuCotizaciones::GrabarPendiente() {
    // Text still in an open editor has to reach the model before the row is read.
    if (!grdGrilla->ConfirmarEdicion()) return false;
    // Taken after the edit is confirmed, because confirming can fire dataChanged and set
    // pendiente_.
    const int fila = pendiente_;
    // No pending row, or a number past the end of the grid: nothing to write, so callers may go
    // on.
    if (fila < 0 || fila >= grdGrilla->CantidadFilas()) {
        pendiente_ = -1;
        return true;
    }
    const FilaTasas& tecleada = tasas_->Fila(fila);
    auto texto = [&](int c) {
        // Column 0 is the date and column 3, for example, reads tasas[2].
        return (c == 0 ? tecleada.fecha : tecleada.tasas[static_cast<size_t>(c - 1)]).trimmed();
    };
    FilaCotizacion f;
    f.id = tecleada.id;
    f.fecha = LeerFecha(texto(0));
    if (!f.fecha.isValid()) {
        MsgExclamacion(kMsgFechaCotizacionInvalida);
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        const QString t = texto(i + 1);
        // An empty cell is accepted and leaves that rate unset, while 0 is stored as a number.
        if (t.isEmpty()) continue;
        const auto v = LeerNumero(t);
        if (!v || *v < 0) {
            MsgExclamacion(kMsgCotizacionInvalida);
            return false;
        }
        f.tasas[static_cast<size_t>(i)] = *v;
    }
    bool repetida = false;
    const bool hecho = ConReintento([&] {
        Transaccion t(DbEjercicio());
        // The row's own id is passed along so that saving it under its unchanged date does not
        // count as a repeat.
        repetida = ExisteCotizacion(DbEjercicio(), f.fecha, f.id);
        // Leaves without confirming the transaction; the message waits until the retry block has
        // ended.
        if (repetida) return;
        // A row deleted meanwhile by another workstation is written again.
        if (f.id == 0 || !ActualizarCotizacion(DbEjercicio(), f))
            f.id = AgregarCotizacion(DbEjercicio(), f);
        t.Confirmar();
    });
    if (!hecho) return false;
    if (repetida) {
        MsgExclamacion(kMsgFechaCotizacionRepetida + FormatoFecha(f.fecha));
        return false;
    }
    volviendo_ = true;
    // Puts the stored id and the formatted values back into the grid, so a later save or delete
    // addresses the right row.
    tasas_->CambiarFila(fila, Tasas(f));
    volviendo_ = false;
    pendiente_ = -1;
    return true;
}

void frmActuCotizaciones::BorrarFila() {
    const int fila = grdGrilla->FilaActual();
    if (fila < 0) return;
    // An open editor is dropped first, since its text belongs to the row about to go.
    grdGrilla->CancelarEdicion();
    volviendo_ = true;
    const bool quitada = tasas_->QuitarFila(fila);
    if (quitada) {
        // Rows below the removed one move up: with row 5 pending, deleting row 2 makes it row 4.
        if (pendiente_ == fila)
            pendiente_ = -1;
        else if (pendiente_ > fila)
            --pendiente_;
        if (grdGrilla->CantidadFilas() > 0) grdGrilla->IrA(0, 0);
    }
    volviendo_ = false;
}

void frmActuCotizaciones::AgregarFila() {
    // pendiente_ remembers a single row, so the earlier one must be written before a new one takes
    // its place.
    if (!GrabarPendiente()) return;
    FilaTasas f;
    f.fecha = FormatoFecha(QDate::currentDate());
    f.tasas.fill(QStringLiteral("0"));
    volviendo_ = true;
    tasas_->AgregarFila(f);
    const int fila = grdGrilla->CantidadFilas() - 1;
    grdGrilla->IrA(fila, 0);
    volviendo_ = false;
    // Marked by hand, because changes made under volviendo_ are not recorded. The new row is thus
    // written when left, even if nothing was typed in it.
    pendiente_ = fila;
}

bool frmActuCotizaciones::Tecla(int tecla) {
    switch (tecla) {
        case Qt::Key_F1:
            MsgInformacion(
                QStringLiteral("Flechas / [Pg.Up] [Pg.Dn] Movimiento\n[F5] Borra "
                               "Imputación\n[F6] Agrega Imputación"));
            return true;
        case Qt::Key_F5:
            BorrarFila();
            return true;
        case Qt::Key_F6:
            AgregarFila();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            return false;
    }
}

bool frmActuCotizaciones::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The keypad flag is masked out so that keypad keys count as pressed without a modifier.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(k->key()))
            return true;
        if (objeto == grdGrilla && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter moves to the next cell, then to the next row's date.
            const int fila = grdGrilla->FilaActual();
            const int columna = grdGrilla->ColumnaActual();
            const QAbstractItemModel* m = grdGrilla->model();
            if (columna < 5)
                grdGrilla->setCurrentIndex(m->index(fila, columna + 1));
            else if (fila + 1 < grdGrilla->CantidadFilas())
                grdGrilla->setCurrentIndex(m->index(fila + 1, 0));
            // On the last rate of the last row neither branch applies: the cursor stays and the
            // key is still consumed.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmActuCotizaciones::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(evento->key())) return;
    QDialog::keyPressEvent(evento);
}

void frmActuCotizaciones::closeEvent(QCloseEvent* evento) {
    // The row being typed is written as when it is left; one that cannot be keeps the window.
    if (!GrabarPendiente()) {
        // An ignored close event makes Qt keep the window open. Esc and the button both arrive
        // here through close().
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
