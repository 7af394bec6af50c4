/*
 * Builds a report window in one of two layouts, treasury (date range, account range, operation) or
 * entry-number range, and runs the report from it. The constructor creates only the fields of the
 * chosen layout, and the other methods test those pointers to learn which one is in use. Generar
 * copies the widgets' values into a PedidoControl, hands it to Correr together with a polling
 * callback, and then prints, reports that there are no movements, or does nothing. The remaining
 * methods handle the keyboard: Enter, the next field, and the filling of a date when its partner
 * loses focus.
 */
#include "ventana_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "fin_ejercicio.h"
#include "formato.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Blank or non-numeric text yields nullopt rather than zero, so callers can tell a missing number
// from entry 0.
std::optional<long long> NumeroCampo(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (t.isEmpty() || !EsNumerico(t)) return std::nullopt;
    return static_cast<long long>(Val(t));
}

}  // namespace

// The fields of the layout not chosen must stay null: Rango, Seleccion, Tecla and eventFilter rely
// on that to skip them. The same holds for optOrden and chkDesbal when diseno asks for neither.
VentanaControl::VentanaControl(const char* nombre, const QString& titulo, const QString& plantilla,
                               const DisenoControl& diseno, QWidget* padre,
                               std::shared_ptr<BaseDatos> db)
    : VentanaInforme(
          nombre, titulo,
          Variante{diseno.tesoreria ? SalidaFecha::DefectoYEjercicio : SalidaFecha::Formato, false,
                   false},
          padre, std::move(db)),
      plantilla_(plantilla),
      diseno_(diseno) {
    CursorEspera espera;
    auto* campos = new QGridLayout;
    if (diseno.tesoreria) {
        lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
        lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
        medFechaD = CrearCampoFecha("medFechaD", kPistaRangoFechas, true);
        medFechaH = CrearCampoFecha("medFechaH", kPistaRangoFechas);
        medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD, kPistaRangoCuentas);
        medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH, kPistaRangoCuentas);
        cboTipo = new QComboBox(this);
        cboTipo->setObjectName(QStringLiteral("cboTipo"));
        cboTipo->addItems(kOperacionesTesoreria);
        cboTipo->setCurrentIndex(0);
        FijarPista(cboTipo, diseno.pistaTipo);
        const std::pair<QString, QWidget*> filas[] = {
            {QStringLiteral("&Desde Fecha:"), medFechaD},
            {QStringLiteral("&Hasta Fecha:"), medFechaH},
            {QStringLiteral("Desde &Cuenta:"), medCuentaD},
            {QStringLiteral("Hasta C&uenta:"), medCuentaH},
            {QStringLiteral("Tipo de &Operación:"), cboTipo}};
        int fila = 0;
        // The label and its field share a row because fila advances only in the second addWidget.
        for (const auto& [texto, campo] : filas) {
            campos->addWidget(CrearEtiqueta(texto, campo), fila, 0);
            campos->addWidget(campo, fila++, 1);
        }
        // Rows 2 and 3 are the positions of the two account fields in filas; reordering that array
        // means changing these numbers too, or the account names land beside other fields.
        campos->addWidget(lblCuentaD, 2, 2);
        campos->addWidget(lblCuentaH, 3, 2);
        campos->setColumnStretch(2, 1);
        // Read at load: the automatic voucher types and the fiscal year's dates.
        ConReintento([&] {
            if (Db()) tipos_ = LeerTiposTesoreria(*Db());
        });
        CargarDefectos(diseno.fechasAlCargar, false, false);
    } else {
        medAsientoD = CrearCampoAsiento("medAsientoD", kPistaRangoAsientos, true);
        medAsientoH = CrearCampoAsiento("medAsientoH", kPistaRangoAsientos);
        campos->addWidget(CrearEtiqueta(QStringLiteral("&Desde Asiento:"), medAsientoD), 0, 0);
        campos->addWidget(medAsientoD, 0, 1);
        campos->addWidget(CrearEtiqueta(QStringLiteral("&Hasta Asiento:"), medAsientoH), 1, 0);
        campos->addWidget(medAsientoH, 1, 1);
        campos->setColumnStretch(2, 1);
    }

    auto* opciones = new QVBoxLayout;
    if (diseno.ordenes) {
        const QString textos[] = {QStringLiteral("Ordenar por Fecha"),
                                  QStringLiteral("Ordenar por Comprobante"),
                                  QStringLiteral("Ordenar por Asiento")};
        auto* marco = new QFrame(this);
        marco->setObjectName(QStringLiteral("fraOrden"));
        marco->setFrameShape(QFrame::StyledPanel);
        auto* columna = new QVBoxLayout(marco);
        // The index of each button is its OrdenControl value: diseno.ordenInicial picks the button
        // to check, and Orden() casts the index back. The texts must therefore keep the order of
        // the enum.
        for (int i = 0; i < 3; ++i) {
            optOrden[i] = new QRadioButton(textos[i], marco);
            optOrden[i]->setObjectName(QStringLiteral("optOrden_%1").arg(i));
            FijarPista(optOrden[i], kPistaOrden);
            columna->addWidget(optOrden[i]);
        }
        optOrden[static_cast<int>(diseno.ordenInicial)]->setChecked(true);
        opciones->addWidget(marco);
    }
    if (!diseno.textoCheck.isEmpty()) {
        chkDesbal = new QCheckBox(diseno.textoCheck, this);
        chkDesbal->setObjectName(QString::fromLatin1(diseno.nombreCheck));
        if (!diseno.pistaCheck.isEmpty()) FijarPista(chkDesbal, diseno.pistaCheck);
        opciones->addWidget(chkDesbal);
    }

    // Both calls precede the layout below, which places cmdCancelPrn, Agrega and Estado.
    CrearBotones(diseno.textoCancelar);
    CrearEstado();
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addLayout(opciones);
    raiz->addStretch();
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    Preparar();
    // The status line holds the longest hint in the font in use.
    int ancho = 0;
    for (const QString& pista :
         {kPistaRangoAsientos, kPistaRangoFechas, kPistaRangoCuentas, diseno.pistaTipo,
          diseno.pistaCheck, kPistaOrden, kTextoComenzarListadoInforme})
        ancho = std::max(ancho, Estado->fontMetrics().horizontalAdvance(pista));
    // frameWidth counts twice, for the left and right edges, and 12 pixels are spare: a widest
    // hint of 400 with a frame of 1 gives 414.
    Estado->setMinimumWidth(ancho + 2 * Estado->frameWidth() + 12);
    adjustSize();
    Centrar(this);
    PrimerCampo()->setFocus();
}

// A bound without a field, or whose field holds no number, stays nullopt. The order of the two
// bounds is not checked here.
RangoAsientos VentanaControl::Rango() const {
    RangoAsientos r;
    if (medAsientoD) r.desde = NumeroCampo(medAsientoD);
    if (medAsientoH) r.hasta = NumeroCampo(medAsientoH);
    return r;
}

// Falls back to Asiento when the window has no order buttons or none is checked.
OrdenControl VentanaControl::Orden() const {
    for (int i = 0; i < 3; ++i)
        if (optOrden[i] && optOrden[i]->isChecked()) return static_cast<OrdenControl>(i);
    return OrdenControl::Asiento;
}

bool VentanaControl::SoloProblemas() const {
    return chkDesbal && chkDesbal->isChecked();
}

// False means the date range was refused and Generar must stop. Without date fields it returns
// true and leaves s at its defaults.
bool VentanaControl::Seleccion(SeleccionTesoreria& s) {
    if (!medFechaD) return true;
    if (!LeerRangoFechas(medFechaD, medFechaH, s.desde, s.hasta)) return false;
    s.cuentaD = medCuentaD->text().trimmed();
    s.cuentaH = medCuentaH->text().trimmed();
    // A combo box with no current item reports -1, which becomes 0, "Todas", so tipo stays a valid
    // position in kOperacionesTesoreria.
    s.tipo = cboTipo->currentIndex() < 0 ? 0 : cboTipo->currentIndex();
    return true;
}

// Returns true only when ImprimirInforme does; a refused range, an empty report, a cancellation or
// a failed run all give false.
bool VentanaControl::Generar() {
    if (!Db()) return false;
    PedidoControl pedido;
    if (!Seleccion(pedido.seleccion)) return false;
    pedido.rango = Rango();
    pedido.soloProblemas = SoloProblemas();
    pedido.orden = Orden();
    QElapsedTimer reloj;
    // Sondear runs on every call, so a request to stop is not delayed by the throttle, which
    // limits only the text. With progress at 0, 40 and 110 ms, the first and third texts are
    // shown, since the timer starts invalid and restarts at each display.
    const SondeoControl sondeo = [&](const QString& progreso) {
        if (!Sondear()) return false;
        if (!progreso.isEmpty() && (!reloj.isValid() || reloj.elapsed() >= 100)) {
            reloj.start();
            MostrarEstadoTexto(progreso);
        }
        return true;
    };
    // Starting as Cancelado means that neither branch below runs unless Correr delivers another
    // result.
    ResultadoControl r = ResultadoControl::Cancelado;
    const bool leido =
        EnHilo<bool>([&] { return ConReintento([&] { r = Correr(pedido, sondeo); }); });
    PunteroNormal();
    bool impreso = false;
    if (leido && r == ResultadoControl::SinFilas) {
        MostrarEstadoTexto(QString());
        MsgInformacion(kMsgNoHayMovimientos);
    } else if (leido && r == ResultadoControl::Listo) {
        impreso = ImprimirInforme(Titulo(), plantilla_, {}, vistaPrevia);
    }
    MostrarEstadoTexto(kTextoComenzarListado);
    return impreso;
}

// Returns true when the field may be left. A blank or non-numeric field passes, being no bound at
// all. A failed query returns false but keeps the text, while a number not found in AsiCabeza is
// cleared and the focus returns to the field.
bool VentanaControl::AsientoExiste(QLineEdit* campo) {
    const std::optional<long long> n = NumeroCampo(campo);
    if (!n || !Db()) return true;
    bool existe = true;
    {
        // The inner block destroys espera before the message box can open.
        CursorEspera espera;
        if (!ConReintento([&] {
                existe =
                    Db()->Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {*n})
                        .isValid();
            }))
            return false;
    }
    if (existe) return true;
    MsgExclamacion(kMsgAsientoInexistente);
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

// True means the key is consumed. For an entry field whose number is accepted it returns false,
// leaving the key to the caller.
bool VentanaControl::Tecla(QWidget* origen, QKeyEvent* tecla) {
    if (!EnterSolo(tecla)) return false;
    if (origen == medAsientoD || origen == medAsientoH)
        return !AsientoExiste(static_cast<QLineEdit*>(origen));  // refused: consumed
    // Enter on an option, the check box or the operation list moves to the first button without
    // changing the choice.
    const bool opcion = qobject_cast<QRadioButton*>(origen) || origen == chkDesbal;
    if (opcion || (cboTipo && origen == cboTipo)) {
        cmdBotones[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

// Gives the order of the text fields in both layouts; nullptr means that the field has no
// successor here.
QWidget* VentanaControl::SiguienteDe(QLineEdit* campo) {
    if (campo == medAsientoD) return medAsientoH;
    if (campo == medAsientoH) return cmdBotones[0];
    if (campo == medFechaD) return medFechaH;
    if (campo == medFechaH) return medCuentaD;
    if (campo == medCuentaD) return medCuentaH;
    if (campo == medCuentaH) return cboTipo;
    return nullptr;
}

bool VentanaControl::eventFilter(QObject* objeto, QEvent* evento) {
    // Leaving a date field: the other one takes its default when it holds no date.
    if (evento->type() == QEvent::FocusOut && medFechaD &&
        (objeto == medFechaD || objeto == medFechaH)) {
        QLineEdit* otro = objeto == medFechaD ? medFechaH : medFechaD;
        // Leaving medFechaD with medFechaH blank fills medFechaH, and the reverse; the field being
        // left is not touched, and a valid date in the other is kept.
        if (!LeerFecha(otro->displayText()).isValid()) otro->setText(DefectoDe(otro));
    }
    // The event still goes to the base class, so its own handling of the focus change is not lost.
    return VentanaInforme::eventFilter(objeto, evento);
}
