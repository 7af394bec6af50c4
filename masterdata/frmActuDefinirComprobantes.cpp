/*
 * Edits the voucher type codes of five automatic vouchers, loading them from the fiscal-year
 * database on first activation and writing them back together. Aceptar does the checking: Enter
 * runs it for one box and moves on, while MostrarDefiniciones runs it for the five boxes without
 * moving the focus between them. Database work goes through ConReintento, and a false result ends
 * the operation with the window still open.
 */
#include "frmActuDefinirComprobantes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "defcomp.h"
#include "frmActuTiposDeComprobante.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"
#include "tipocomp.h"

namespace {

// Fills a rejected box to its full length of two characters. Aceptar trims the text first, so this
// counts as blank the next time.
const QString kDosBlancos = QStringLiteral("  ");

}  // namespace

frmActuDefinirComprobantes::frmActuDefinirComprobantes(QWidget* padre)
    : VentanaAgrega(QStringLiteral("Definición de comprobantes"), padre) {
    setObjectName(QStringLiteral("frmActuDefinirComprobantes"));
    static const char* const kEtiquetas[5] = {
        "Tipo de Comprobante para Cobros en Cta. Cte", "Tipo de Comprobante para Pagos en Cta Cte",
        "Tipo de Comprobante para Transferencias", "Tipo de Comprobante para Cobros de Contado",
        "Tipo de Comprobante para Pagos de Contado"};
    auto* g = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        medCodComp[i] = new QLineEdit(this);
        medCodComp[i]->setObjectName(QStringLiteral("medCodComp_%1").arg(i));
        medCodComp[i]->setMaxLength(2);
        medCodComp[i]->setMaximumWidth(60);
        lblCodComp[i] = new QLabel(this);
        lblCodComp[i]->setObjectName(QStringLiteral("lblCodComp_%1").arg(i));
        lblCodComp[i]->setMinimumWidth(160);
        auto* l = new QLabel(QString::fromUtf8(kEtiquetas[i]), this);
        l->setBuddy(medCodComp[i]);
        g->addWidget(l, i, 0);
        g->addWidget(medCodComp[i], i, 1);
        g->addWidget(lblCodComp[i], i, 2);
        // The code picked in the search is trimmed here, so padding from the table does not reach
        // the box.
        FiltroBusqueda::Instalar(medCodComp[i], [](QWidget* p) {
            return BuscarGenerico(p, kSqlBuscarTipoComp, QStringLiteral("CODIGO")).trimmed();
        });
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(g);
    principal->addWidget(CrearAgrega());
    for (int i = 0; i < 4; ++i) setTabOrder(medCodComp[i], medCodComp[i + 1]);
    setTabOrder(medCodComp[4], cmdConfirma);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuDefinirComprobantes::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { medCodComp[0]->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);

    // The boxes are masked fields: they take the focus colours.
    PrepararControles({medCodComp[0], medCodComp[1], medCodComp[2], medCodComp[3], medCodComp[4]});
    medCodComp[0]->setFocus();
}

// Gives -1 for a widget that is not one of the boxes, such as a button; Tecla depends on that to
// tell them apart.
int frmActuDefinirComprobantes::Indice(QWidget* w) const {
    for (int i = 0; i < 5; ++i)
        if (medCodComp[i] == w) return i;
    return -1;
}

void frmActuDefinirComprobantes::PrimeraActivacion() {
    MostrarDefiniciones();
}

bool frmActuDefinirComprobantes::Aceptar(int i, bool mover) {
    QLineEdit* caja = medCodComp[i];
    // Enter in box 2 leads to box 3, and in box 4 to the write button. With mover false it does
    // nothing, which lets a load check the boxes in a row.
    auto seguir = [&] {
        if (!mover) return;
        if (i < 4)
            medCodComp[i + 1]->setFocus(Qt::TabFocusReason);
        else
            cmdConfirma->setFocus(Qt::TabFocusReason);
    };
    const QString codigo = caja->text().trimmed();
    if (codigo.isEmpty()) {
        lblCodComp[i]->clear();
        seguir();
        return true;
    }
    std::optional<QString> nombre;
    // Two outcomes are kept apart: false here means the lookup was not completed, so the box keeps
    // its text, while an empty nombre means the code does not exist.
    if (!ConReintento([&] { nombre = NombreTipoComp(DbEjercicio(), codigo); })) return false;
    if (!nombre) {
        MsgExclamacion(kMsgTipoCompInexistente);
        caja->setText(kDosBlancos);
        lblCodComp[i]->clear();
        if (mover) caja->setFocus(Qt::OtherFocusReason);
        return false;
    }
    caja->setText(caja->text().toUpper());
    lblCodComp[i]->setText(*nombre);
    seguir();
    return true;
}

void frmActuDefinirComprobantes::MostrarDefiniciones() {
    std::optional<CodigosDefComp> codigos;
    if (!ConReintento([&] { codigos = LeerDefComp(DbEjercicio()); })) return;
    // With no definitions stored, the boxes and the focus stay as they are.
    if (!codigos) return;
    for (int i = 0; i < 5; ++i) medCodComp[i]->setText((*codigos)[static_cast<size_t>(i)]);
    // A stored code whose type no longer exists gives the message and is blanked on screen only;
    // the database changes when Grabar runs.
    for (int i = 0; i < 5; ++i) Aceptar(i, false);
    cmdConfirma->setFocus(Qt::OtherFocusReason);
}

void frmActuDefinirComprobantes::Grabar() {
    CodigosDefComp c;
    // The text goes over untrimmed, so a box blanked by Aceptar is passed as two blanks.
    for (int i = 0; i < 5; ++i) c[static_cast<size_t>(i)] = medCodComp[i]->text();
    if (!ConReintento([&] { GrabarDefComp(DbEjercicio(), c); })) return;
    close();
}

bool frmActuDefinirComprobantes::Tecla(QWidget* origen, int tecla) {
    const int i = Indice(origen);
    if (tecla == Qt::Key_Escape) {
        // Escape closes from the first box only. From another box or a button it reads the stored
        // codes again, dropping unsaved changes.
        if (i == 0) {
            close();
            return true;
        }
        MostrarDefiniciones();
        // Must follow MostrarDefiniciones, which ends by giving the focus to the write button.
        medCodComp[0]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (i < 0) return false;
    if (EsTeclaEnter(tecla)) {
        Aceptar(i);
        return true;
    }
    if (tecla == Qt::Key_Insert) {
        // Runs modally on top of this window, so afterwards the window is activated again and the
        // focus returns to the box where Insert was pressed.
        frmActuTiposDeComprobante tipos(this);
        tipos.exec();
        activateWindow();
        origen->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}
