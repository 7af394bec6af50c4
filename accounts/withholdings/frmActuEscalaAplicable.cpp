#include "frmActuEscalaAplicable.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cifras.h"
#include "formato.h"
#include "globales.h"
#include "grillatecleo.h"
#include "mensajes.h"
#include "reintento.h"
#include "retenciones.h"
#include "rutinas.h"

namespace {

BaseDatos& Db() {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

constexpr int kColumnaTasa = static_cast<int>(ColumnaEscala::MasEl);

QString TextoValor(const std::optional<Importe>& v) {
    return v ? FormatoImporte(*v) : QString();
}

}  // namespace

frmActuEscalaAplicable::frmActuEscalaAplicable(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuEscalaAplicable"));
    setWindowTitle(kTituloEscala);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    grdGrilla = new QTableWidget(0, kColumnasEscala, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(kTituloEscala);
    grdGrilla->setHorizontalHeaderLabels({QStringLiteral("De más de $"), QStringLiteral("Hasta $"),
                                          QStringLiteral("$"), QStringLiteral("Más el %"),
                                          QStringLiteral("Sobre el excedente de $")});
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdGrilla->verticalHeader()->setDefaultSectionSize(20);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdCerrar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grdGrilla, 1);
    principal->addLayout(botones);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    AplicarFormatoGrilla(grdGrilla);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);

    tecleo_ =
        TecleoGrilla::Instalar(grdGrilla, [](int, int columna, const QString& texto, QChar c) {
            return CaracterCifra(texto, c, {columna == kColumnaTasa ? 6 : 13, false, false});
        });
    connect(tecleo_, &TecleoGrilla::Editada, this, [this](int fila, int columna) {
        tecleada_ = std::pair{fila, columna};
    });
    connect(grdGrilla, &QTableWidget::currentCellChanged, this,
            [this](int, int, int filaAnterior, int columnaAnterior) {
                if (!moviendo_ && tecleada_ == std::pair{filaAnterior, columnaAnterior})
                    GuardarCelda(filaAnterior, columnaAnterior);
            });
    // Seen before the grid's own handling and the typing.
    grdGrilla->installEventFilter(this);
    cmdCerrar->installEventFilter(this);

    codigo_ = gParamIntercambio;
    tipo_ = gParamIntercambio2.trimmed() == QStringLiteral("2") ? 2 : 1;
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    Cargar();

    grdGrilla->resizeColumnsToContents();
    int ancho = grdGrilla->verticalHeader()->sizeHint().width() + 2 * grdGrilla->frameWidth() + 24;
    for (int c = 0; c < kColumnasEscala; ++c) {
        grdGrilla->setColumnWidth(c, std::max(grdGrilla->columnWidth(c), 110));
        ancho += grdGrilla->columnWidth(c);
    }
    // At least the documented 7860 by 2010 twips.
    setFixedSize(std::max(ancho, 524), std::max(sizeHint().height(), 200));
}

void frmActuEscalaAplicable::Cargar() {
    std::vector<TramoEscala> tramos;
    if (EscribirConReintento(Db(),
                              [&] {
                                  PrepararEscala(Db(), codigo_, tipo_);
                                  return true;
                              }) != ResultadoEscritura::Confirmada ||
        !ConReintento([&] { tramos = LeerEscala(Db(), codigo_, tipo_); }))
        return;
    moviendo_ = true;
    grdGrilla->setRowCount(0);
    for (const TramoEscala& t : tramos) {
        const int fila = grdGrilla->rowCount();
        grdGrilla->insertRow(fila);
        for (int c = 0; c < kColumnasEscala; ++c) {
            auto* item = new QTableWidgetItem(TextoValor(t.valores[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdGrilla->setItem(fila, c, item);
        }
        grdGrilla->item(fila, 0)->setData(Qt::UserRole, t.rowid);
    }
    moviendo_ = false;
}

long long frmActuEscalaAplicable::Rowid(int fila) const {
    const QTableWidgetItem* item = grdGrilla->item(fila, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frmActuEscalaAplicable::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (activada_) return;
    activada_ = true;
    grdGrilla->setFocus(Qt::OtherFocusReason);
    if (grdGrilla->rowCount() > 0) grdGrilla->setCurrentCell(0, 0);
}

bool frmActuEscalaAplicable::GuardarCelda(int fila, int columna) {
    QTableWidgetItem* item = grdGrilla->item(fila, columna);
    if (!item) return true;
    // A value that is not a number is stored as 0; amounts and the rate keep two decimals.
    const Importe valor = ImporteTecleado(item->text());
    long long rowid = Rowid(fila);
    if (EscribirConReintento(Db(), [&] {
            rowid = GrabarValorEscala(Db(), Rowid(fila), static_cast<ColumnaEscala>(columna), valor,
                                      codigo_, tipo_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return false;
    item->setText(FormatoImporte(valor));
    grdGrilla->item(fila, 0)->setData(Qt::UserRole, rowid);
    tecleada_.reset();
    tecleo_->Reiniciar();
    return true;
}

void frmActuEscalaAplicable::Mover(int fila, int columna) {
    moviendo_ = true;
    grdGrilla->setCurrentCell(fila, columna);
    moviendo_ = false;
}

void frmActuEscalaAplicable::EnterCelda() {
    const int fila = grdGrilla->currentRow();
    const int columna = grdGrilla->currentColumn();
    if (fila < 0 || columna < 0 || !GuardarCelda(fila, columna)) return;
    if (columna + 1 < kColumnasEscala) {
        Mover(fila, columna + 1);
        return;
    }
    if (fila + 1 < grdGrilla->rowCount()) {
        Mover(fila + 1, 0);
        return;
    }
    long long rowid = 0;
    if (EscribirConReintento(Db(), [&] {
            rowid = AgregarTramoEscala(Db(), codigo_, tipo_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    const int nueva = grdGrilla->rowCount();
    grdGrilla->insertRow(nueva);
    for (int c = 0; c < kColumnasEscala; ++c) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdGrilla->setItem(nueva, c, item);
    }
    grdGrilla->item(nueva, 0)->setData(Qt::UserRole, rowid);
    Mover(nueva, 0);
}

void frmActuEscalaAplicable::BorrarTramo() {
    const int fila = grdGrilla->currentRow();
    if (fila < 0 || !MsgPreguntaSi(kMsgBorrarTramo, true)) return;
    const long long rowid = Rowid(fila);
    if (EscribirConReintento(Db(), [&] {
            BorrarTramoEscala(Db(), rowid);
            // A scale always offers a line to type into.
            if (LeerEscala(Db(), codigo_, tipo_).empty()) AgregarTramoEscala(Db(), codigo_, tipo_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    tecleada_.reset();
    Cargar();
    if (grdGrilla->rowCount() > 0) Mover(std::min(fila, grdGrilla->rowCount() - 1), 0);
    tecleo_->Reiniciar();
}

bool frmActuEscalaAplicable::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (k->key()) {
                case Qt::Key_Escape:
                    close();
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    if (objeto != grdGrilla) break;
                    EnterCelda();
                    return true;
                case Qt::Key_F5:
                    if (objeto != grdGrilla) break;
                    BorrarTramo();
                    return true;
                default:
                    break;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmActuEscalaAplicable::closeEvent(QCloseEvent* evento) {
    // A cell typed into and not stored yet is stored as Enter would.
    if (tecleada_) GuardarCelda(tecleada_->first, tecleada_->second);
    QDialog::closeEvent(evento);
}
