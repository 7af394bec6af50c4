#include "grilla_recibo.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "frmAAAPrincipal.h"

GrillaRecibo::GrillaRecibo(int columnas, QWidget* padre) : GrillaTeclado(columnas, false, padre) {
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int fila, int columna, int filaAntes, int columnaAntes) {
                if (!cambiando_ && filaEdicion_ >= 0 &&
                    (filaEdicion_ != fila || columnaEdicion_ != columna))
                    ConfirmarEdicion();
                if (columna != columnaAntes || fila != filaAntes) emit Pista(PistaColumna(columna));
            });
    connect(this, &QTableWidget::cellClicked, this, [this](int fila, int columna) {
        if (columna == 0) Marcar(fila);
    });
}

bool GrillaRecibo::Tecla(int tecla) {
    switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            TeclaEnter();
            return true;
        case Qt::Key_F1:
            TeclaF1();
            return true;
        case Qt::Key_F9:
            TeclaF9();
            return true;
        case Qt::Key_Space:
            if (currentColumn() != 0) break;
            Marcar(currentRow());
            return true;
        default:
            break;
    }
    return TeclaPropia(tecla);
}

QString GrillaRecibo::PistaColumna(int) const {
    return QString();
}

void GrillaRecibo::IrA(int fila, int columna) {
    if (fila < 0 || fila >= rowCount()) return;
    if (filaEdicion_ >= 0 && (filaEdicion_ != fila || columnaEdicion_ != columna))
        ConfirmarEdicion();
    setCurrentCell(fila, columna);
}

void GrillaRecibo::MostrarCelda(int fila, int columna, const QString& texto) {
    QTableWidgetItem* it = item(fila, columna);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(fila, columna, it);
    }
    it->setText(texto);
    if (AlineadaDerecha(columna))
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (columna == 0)
        it->setTextAlignment(Qt::AlignCenter);
    const bool escribible = columna == 0 || Escribible(fila, columna);
    it->setBackground(escribible ? palette().base() : palette().window());
}

void GrillaRecibo::FijarAnchos(const int* anchos) {
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, std::max(Pixeles(anchos[c]), horizontalHeader()->sectionSizeHint(c)));
}

void GrillaRecibo::Mover(int fila, int columna) {
    ++cambiando_;
    setCurrentCell(fila, columna);
    --cambiando_;
}

bool GrillaRecibo::ConfirmarEdicion() {
    if (filaEdicion_ < 0) return true;
    const int fila = filaEdicion_;
    const int columna = columnaEdicion_;
    OlvidarEdicion();
    if (fila >= rowCount() || !item(fila, columna)) return true;
    return GuardarCelda(fila, columna, item(fila, columna)->text());
}

bool GrillaRecibo::Tipear(QKeyEvent* k) {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0) return false;
    QTableWidgetItem* it = item(fila, columna);
    if (!it) return false;
    const bool escribible = Escribible(fila, columna);
    const bool enEdicion = EnEdicion(fila, columna);
    auto escribir = [&](const QString& t) {
        filaEdicion_ = fila;
        columnaEdicion_ = columna;
        it->setText(t);
    };
    if (k->key() == Qt::Key_Backspace) {
        if (escribible) {
            QString t = it->text();
            t.chop(1);
            escribir(t);
        }
        return true;
    }
    const QString escrito = k->text();
    if (escrito.size() != 1 || !escrito[0].isPrint()) return false;
    if (!escribible) return true;
    const auto texto =
        Admitir(fila, columna, enEdicion ? it->text() : QString(), it->text(), escrito[0]);
    if (texto) escribir(*texto);
    return true;
}

bool GrillaRecibo::TeclaGrilla(QKeyEvent* k) {
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier && Tecla(k->key())) return true;
    return (m == Qt::NoModifier || m == Qt::ShiftModifier) && Tipear(k);
}

void GrillaRecibo::focusInEvent(QFocusEvent* evento) {
    QTableWidget::focusInEvent(evento);
    setFrameShadow(QFrame::Raised);
    emit Pista(pistaFoco);
    // The hint of the cell the grid stands on, when it has one.
    if (const QString pista = PistaColumna(currentColumn()); !pista.isEmpty()) emit Pista(pista);
}

void GrillaRecibo::focusOutEvent(QFocusEvent* evento) {
    QTableWidget::focusOutEvent(evento);
    setFrameShadow(QFrame::Plain);
    controlSolo_ = false;
    const auto razon = evento->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
        razon == Qt::MenuBarFocusReason)
        return;
    ConfirmarEdicion();
}
