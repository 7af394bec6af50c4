/*
 * Edits the twelve monthly index values of one year. Leaving the year box, or pressing Enter in
 * it, runs SalirAnio, which sets modo_ to Alta when the year has nothing stored and to Cambio when
 * it has. Grabar and Eliminar then work on anio_, the year that was read, and not on the text in
 * the box. Saving, deleting and Escape all return modo_ to Ninguno and the months to zero.
 */
#include "frmActuIndices.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campodecimal.h"
#include "formato.h"
#include "globales.h"
#include "indices.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kCero = QStringLiteral("0");

}  // namespace

frmActuIndices::frmActuIndices(QWidget* padre)
    : VentanaABM(QStringLiteral("Índices"), 6000, 5400, padre) {
    setObjectName(QStringLiteral("frmActuIndices"));
    medYear = new QLineEdit(this);
    medYear->setObjectName(QStringLiteral("medYear"));
    medYear->setMaxLength(4);
    medYear->setMaximumWidth(70);
    // Blanks are accepted along with digits, so AnioTipeado receives the text exactly as typed.
    medYear->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), medYear));
    auto* g = new QGridLayout;
    auto* ly = new QLabel(QStringLiteral("Año:"), this);
    ly->setBuddy(medYear);
    g->addWidget(ly, 0, 0);
    g->addWidget(medYear, 0, 1);
    for (int i = 0; i < 12; ++i) {
        txtMes[i] = new QLineEdit(this);
        txtMes[i]->setObjectName(QStringLiteral("txtMes_%1").arg(i));
        txtMes[i]->setMaxLength(30);
        FiltroDecimal::Instalar(txtMes[i], true);
        auto* l = new QLabel(NombreMes(i + 1), this);
        l->setBuddy(txtMes[i]);
        // Two columns of six months.
        g->addWidget(l, 1 + i % 6, (i / 6) * 2);
        // July, i = 6, goes in row 1 with its label in column 2 and its box in column 3; row 0
        // belongs to the year.
        g->addWidget(txtMes[i], 1 + i % 6, (i / 6) * 2 + 1);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(g);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    setTabOrder(medYear, txtMes[0]);
    for (int i = 0; i < 11; ++i) setTabOrder(txtMes[i], txtMes[i + 1]);
    setTabOrder(txtMes[11], cmdConfirma);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuIndices::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { txtMes[0]->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuIndices::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuIndices::Eliminar);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);

    QList<QWidget*> vigilados{medYear};
    for (QLineEdit* m : txtMes) vigilados << m;
    PrepararControles({medYear}, vigilados);
    MesesEnCero();
    FijarTamano();
    medYear->setFocus();
}

// Gives -1 for the year box and the buttons, so callers can test for a month.
int frmActuIndices::IndiceMes(QWidget* w) const {
    for (int i = 0; i < 12; ++i)
        if (txtMes[i] == w) return i;
    return -1;
}

void frmActuIndices::MesesEnCero() {
    for (QLineEdit* m : txtMes) m->setText(kCero);
}

void frmActuIndices::SalirAnio() {
    Transicion t(this);
    anio_ = AnioTipeado(medYear->text());
    // Shows the year as it was understood, so the user sees which one is about to be read.
    medYear->setText(QString::number(anio_));
    std::optional<ValoresIndices> valores;
    if (!ConReintento([&] { valores = LeerIndices(DbEjercicio(), anio_); })) {
        // The read was given up: modo_ is unchanged and the user is back at the year.
        medYear->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!valores) {
        modo_ = Modo::Alta;
        MesesEnCero();
        // Row 0 goes with typing values, row 1 with deciding what to do with a stored year, and -1
        // with no year open.
        MostrarFila(0);
        txtMes[0]->setFocus(Qt::TabFocusReason);
        return;
    }
    modo_ = Modo::Cambio;
    for (int i = 0; i < 12; ++i) {
        const auto& v = (*valores)[static_cast<size_t>(i)];
        // A month stored without a value is shown blank, which keeps it distinct from a stored 0.
        txtMes[i]->setText(v ? Formato(*v, QString()) : QString());
    }
    // A stored year is shown locked; Editar unlocks it, and modo_ stays Cambio so that Grabar
    // updates it.
    HabilitarCampos(this, false);
    MostrarFila(1);
    cmdModifica->setFocus(Qt::OtherFocusReason);
}

void frmActuIndices::Editar() {
    Transicion t(this);
    HabilitarCampos(this, true);
    MostrarFila(0);
    txtMes[0]->setFocus(Qt::OtherFocusReason);
}

void frmActuIndices::Grabar() {
    // Before a year has been read there is nothing to write it under.
    if (modo_ == Modo::Ninguno) return;
    std::array<double, 12> valores{};
    for (int i = 0; i < 12; ++i) {
        const QString t = txtMes[i]->text();
        // A blank month counts as 0, so saving a year turns its months without a value into zeros.
        valores[static_cast<size_t>(i)] = EsNumerico(t) ? CDbl(t) : 0;
    }
    bool grabado = false;
    const bool alta = modo_ == Modo::Alta;
    // When the user gives up, the typed values and the mode remain, and saving can be tried again.
    if (!ConReintento([&] { grabado = GrabarIndices(DbEjercicio(), anio_, valores, alta); }))
        return;
    // A year deleted meanwhile by another workstation is written again.
    if (!grabado && !ConReintento([&] { GrabarIndices(DbEjercicio(), anio_, valores, true); }))
        return;
    Transicion t(this);
    modo_ = Modo::Ninguno;
    MostrarFila(-1);
    MesesEnCero();
    medYear->clear();
    medYear->setFocus(Qt::OtherFocusReason);
}

void frmActuIndices::Eliminar() {
    if (!ConReintento([&] { BorrarIndices(DbEjercicio(), anio_); })) return;
    Transicion t(this);
    modo_ = Modo::Ninguno;
    MesesEnCero();
    medYear->clear();
    // Undoes the locking done by SalirAnio, so the next year can be typed.
    HabilitarCampos(this, true);
    MostrarFila(-1);
    medYear->setFocus(Qt::OtherFocusReason);
}

void frmActuIndices::CampoDejado(QWidget* campo) {
    if (campo == medYear) {
        SalirAnio();
        return;
    }
    const int i = IndiceMes(campo);
    // Keeps a month numeric as soon as it is left, so the user sees the 0 that Grabar would store.
    if (i >= 0 && !EsNumerico(txtMes[i]->text())) txtMes[i]->setText(kCero);
}

bool frmActuIndices::Tecla(QWidget* origen, int tecla) {
    if (origen == medYear) {
        // The window's own keys are off while the year has the focus.
        if (tecla == Qt::Key_Escape) {
            close();
            return true;
        }
        if (EsEnter(tecla)) {
            if (!medYear->text().trimmed().isEmpty()) SalirAnio();
            // Enter is consumed even when the year is blank, and the focus stays where it is.
            return true;
        }
        return false;
    }
    const int i = IndiceMes(origen);
    if (i >= 0 && EsEnter(tecla)) {
        txtMes[i]->deselect();
        if (txtMes[i]->text().trimmed().isEmpty()) txtMes[i]->setText(kCero);
        // December, i = 11, leads to the confirm button. The cast gives both branches a common
        // pointer type, which the conditional needs.
        IrA(i < 11 ? static_cast<QWidget*>(txtMes[i + 1]) : cmdConfirma);
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

void frmActuIndices::Escape(QWidget* origen) {
    Q_UNUSED(origen);
    Transicion t(this);
    modo_ = Modo::Ninguno;
    MostrarFila(-1);
    HabilitarCampos(this, true);
    MesesEnCero();
    // The year text is left in the box, unlike after saving or deleting, so it can be corrected or
    // read again.
    medYear->setFocus(Qt::OtherFocusReason);
}
