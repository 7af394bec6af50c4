/*
 * Shows the highest numbers in use and writes the user's values into the year's counters. The
 * index 0 to 5 ties each box to its label and its counter. MostrarUltimosNumerosUsados fills the
 * boxes on first activation, and Grabar stores all six in one transaction.
 */
#include "frmActuNumeros.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "configuracion.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "numeracion.h"
#include "reintento.h"

namespace {

// The position must match both Text and kEtiquetas: reordering one alone would write a box's
// number into another counter.
const Contador kContadoresVentana[6] = {Contador::Asiento,      Contador::CobroCtaCte,
                                        Contador::PagoCtaCte,   Contador::TransCtaCte,
                                        Contador::CobroContado, Contador::PagoContado};

}  // namespace

frmActuNumeros::frmActuNumeros(QWidget* padre)
    : VentanaAgrega(QStringLiteral("Números de Comprobante"), padre) {
    setObjectName(QStringLiteral("frmActuNumeros"));
    static const char* const kEtiquetas[6] = {
        "&Asientos",       "&Cobros en Cta. Cte:", "&Pagos en Cta. Cte.:",
        "&Transferencias", "C&obros de Contado:",  "Pa&gos de Contado:"};
    auto* grilla = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        Text[i] = new QLineEdit(this);
        Text[i]->setObjectName(QStringLiteral("Text_%1").arg(i));
        // The same widths as the display formats: eight digits for entries, six for the rest.
        Text[i]->setMaxLength(i == 0 ? 8 : 6);
        auto* l = new QLabel(QString::fromUtf8(kEtiquetas[i]), this);
        l->setBuddy(Text[i]);
        grilla->addWidget(l, i, 0);
        grilla->addWidget(Text[i], i, 1);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addWidget(CrearAgrega());
    for (int i = 0; i < 5; ++i) setTabOrder(Text[i], Text[i + 1]);
    setTabOrder(Text[5], cmdConfirma);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuNumeros::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { Text[0]->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles();
    Text[0]->setFocus();
}

void frmActuNumeros::PrimeraActivacion() {
    MostrarUltimosNumerosUsados();
}

void frmActuNumeros::MostrarUltimosNumerosUsados() {
    ReglaReintento regla;
    for (int i = 0; i < 6; ++i) {
        std::optional<long long> n;
        // Each number is read on its own under one shared retry rule. A cancelled read ends the
        // loop, so the remaining boxes keep their text.
        const bool hecho = regla.Ejecutar([&] {
            if (i == 0) {
                const long long a = MayorAsientoEnUso(DbEjercicio());
                // A negative result means no entry in use; n then stays empty and the box is not
                // touched.
                if (a >= 0) n = a;
            } else {
                n = MayorReciboEnUso(DbEjercicio(), kContadoresVentana[i]);
            }
        });
        if (!hecho) break;
        if (n) {
            CursorEspera espera;
            // Entry 123 shows as 00000123, receipt 45 as 000045.
            Text[i]->setText(Formato(static_cast<double>(*n), i == 0 ? QStringLiteral("00000000")
                                                                     : QStringLiteral("000000")));
        }
    }
    Text[0]->setFocus(Qt::OtherFocusReason);
}

void frmActuNumeros::Grabar() {
    long long valores[6];
    for (int i = 0; i < 6; ++i) valores[i] = DigitosIniciales(Text[i]->text());
    CursorEspera espera;
    const bool hecho = ConReintento([&] {
        // Confirmar comes after the sixth counter, so the counters change together or not at all.
        Transaccion t(DbEjercicio());
        for (int i = 0; i < 6; ++i) FijarContador(DbEjercicio(), kContadoresVentana[i], valores[i]);
        t.Confirmar();
    });
    if (!hecho) return;
    espera.Restaurar();
    close();
}

// Rewrites the box as the number Grabar would store: 00000123 becomes 123, and text after the
// digits is dropped.
void frmActuNumeros::FocoSale(QWidget* control) {
    for (QLineEdit* t : Text)
        if (control == t) t->setText(QString::number(DigitosIniciales(t->text())));
}

bool frmActuNumeros::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        for (QLineEdit* t : Text) {
            if (origen == t) {
                close();
                return true;
            }
        }
        // Esc on a button reloads the numbers and moves the focus to the first box, where the next
        // Esc closes.
        MostrarUltimosNumerosUsados();
        return true;
    }
    return false;  // Enter moves on through the field filter
}
