#include "frmActuCotizaciones.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "basedatos.h"
#include "campodecimal.h"
#include "cotizaciones.h"
#include "formato.h"
#include "globales.h"
#include "grillatecleo.h"
#include "mensajes.h"
#include "monedas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

QString TextoTasa(const std::optional<double>& t) {
    return t ? Formato(*t, QString()) : QString();
}

}  // namespace

frmActuCotizaciones::frmActuCotizaciones(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuCotizaciones"));
    setWindowTitle(CaptionVentana(QStringLiteral("Carga de cotizaciones")));
    grdGrilla = new QTableWidget(0, 6, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Cotizaciones"));
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdGrilla->setFrameShadow(QFrame::Plain);
    grdGrilla->verticalHeader()->setDefaultSectionSize(20);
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

    tecleo_ = TecleoGrilla::Instalar(
        grdGrilla, [](int, int columna, const QString& texto, QChar c) -> std::optional<QChar> {
            if (columna == 0) return texto.size() < 10 ? std::optional(c) : std::nullopt;
            if (texto.size() >= 13) return std::nullopt;
            return CaracterDecimal(texto, c, false);
        });
    connect(tecleo_, &TecleoGrilla::Editada, this, [this](int fila, int) { pendiente_ = fila; });
    connect(grdGrilla, &QTableWidget::currentCellChanged, this,
            [this](int fila, int, int anterior, int columnaAnterior) {
                FilaCambiada(fila, anterior, columnaAnterior);
            });
    // Seen before the grid's own handling and the typing.
    grdGrilla->installEventFilter(this);
    cmdBotones_1->installEventFilter(this);

    Cargar();
}

void frmActuCotizaciones::Cargar() {
    std::optional<NombresMonedas> nombres;
    std::vector<FilaCotizacion> filas;
    const bool leido = ConReintento([&] {
        nombres = LeerMonedas(DbEjercicio());
        BorrarCotizacionesSinFecha(DbEjercicio());
        if (LeerCotizaciones(DbEjercicio()).empty()) {
            FilaCotizacion hoy;
            hoy.fecha = QDate::currentDate();
            hoy.tasas.fill(0.0);
            AgregarCotizacion(DbEjercicio(), hoy);
        }
        filas = LeerCotizaciones(DbEjercicio());
    });
    QStringList titulos{QStringLiteral("Fecha")};
    for (int i = 0; i < 5; ++i)
        titulos << (nombres ? (*nombres)[static_cast<size_t>(i)] : QString());
    grdGrilla->setHorizontalHeaderLabels(titulos);
    if (!leido) return;
    volviendo_ = true;
    grdGrilla->setRowCount(0);
    for (const FilaCotizacion& f : filas) {
        const int fila = grdGrilla->rowCount();
        grdGrilla->insertRow(fila);
        PonerFila(fila, f.id, f.fecha, f.tasas);
    }
    volviendo_ = false;
    pendiente_ = -1;
}

void frmActuCotizaciones::PonerFila(int fila, long long id, const QDate& fecha,
                                    const std::array<std::optional<double>, 5>& tasas) {
    auto* f = new QTableWidgetItem(FormatoFecha(fecha));
    f->setData(Qt::UserRole, id);
    grdGrilla->setItem(fila, 0, f);
    for (int i = 0; i < 5; ++i)
        grdGrilla->setItem(fila, i + 1,
                           new QTableWidgetItem(TextoTasa(tasas[static_cast<size_t>(i)])));
}

long long frmActuCotizaciones::Id(int fila) const {
    const QTableWidgetItem* f = grdGrilla->item(fila, 0);
    return f ? f->data(Qt::UserRole).toLongLong() : 0;
}

void frmActuCotizaciones::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (activada_) return;
    activada_ = true;
    grdGrilla->setFocus(Qt::OtherFocusReason);
    if (grdGrilla->rowCount() > 0) grdGrilla->setCurrentCell(0, 0);
}

bool frmActuCotizaciones::GrabarPendiente() {
    const int fila = pendiente_;
    if (fila < 0 || fila >= grdGrilla->rowCount()) {
        pendiente_ = -1;
        return true;
    }
    auto texto = [&](int c) {
        const QTableWidgetItem* i = grdGrilla->item(fila, c);
        return i ? i->text().trimmed() : QString();
    };
    FilaCotizacion f;
    f.id = Id(fila);
    f.fecha = LeerFecha(texto(0));
    if (!f.fecha.isValid()) {
        MsgExclamacion(kMsgFechaCotizacionInvalida);
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        const QString t = texto(i + 1);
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
        repetida = ExisteCotizacion(DbEjercicio(), f.fecha, f.id);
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
    PonerFila(fila, f.id, f.fecha, f.tasas);
    volviendo_ = false;
    pendiente_ = -1;
    return true;
}

void frmActuCotizaciones::FilaCambiada(int actual, int anterior, int columnaAnterior) {
    if (volviendo_ || actual == anterior || pendiente_ < 0 || anterior != pendiente_) return;
    if (GrabarPendiente()) return;
    // The row keeps what was typed and the cursor stays where it was.
    volviendo_ = true;
    grdGrilla->setCurrentCell(anterior, std::max(columnaAnterior, 0));
    volviendo_ = false;
}

void frmActuCotizaciones::BorrarFila() {
    const int fila = grdGrilla->currentRow();
    if (fila < 0) return;
    const long long id = Id(fila);
    if (id > 0 && !ConReintento([&] { BorrarCotizacion(DbEjercicio(), id); })) return;
    volviendo_ = true;
    grdGrilla->removeRow(fila);
    if (pendiente_ == fila)
        pendiente_ = -1;
    else if (pendiente_ > fila)
        --pendiente_;
    if (grdGrilla->rowCount() > 0) grdGrilla->setCurrentCell(0, 0);
    volviendo_ = false;
    tecleo_->Reiniciar();
}

void frmActuCotizaciones::AgregarFila() {
    if (!GrabarPendiente()) return;
    const int fila = grdGrilla->rowCount();
    volviendo_ = true;
    grdGrilla->insertRow(fila);
    std::array<std::optional<double>, 5> ceros;
    ceros.fill(0.0);
    PonerFila(fila, 0, QDate::currentDate(), ceros);
    grdGrilla->setCurrentCell(fila, 0);
    volviendo_ = false;
    pendiente_ = fila;
    tecleo_->Reiniciar();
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
    if (objeto == grdGrilla) {
        if (evento->type() == QEvent::FocusIn) grdGrilla->setFrameShadow(QFrame::Raised);
        if (evento->type() == QEvent::FocusOut) grdGrilla->setFrameShadow(QFrame::Plain);
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(k->key()))
            return true;
        if (objeto == grdGrilla && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter moves to the next cell, then to the next row's date.
            const int fila = grdGrilla->currentRow();
            const int columna = grdGrilla->currentColumn();
            if (columna < 5)
                grdGrilla->setCurrentCell(fila, columna + 1);
            else if (fila + 1 < grdGrilla->rowCount())
                grdGrilla->setCurrentCell(fila + 1, 0);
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
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
