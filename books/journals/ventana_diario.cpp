/*
 * Serves the four journal windows from one form whose TipoDiario decides which controls exist,
 * their order and how the result is printed. The constructor builds the controls before the frame
 * prepares them and loads their defaults. A control that a kind lacks stays null, and the later
 * methods test that pointer. Generar turns the fields into a PedidoDiario through Pedido, has
 * ArmarDiario build the rows on a worker, then picks the template and prints. Tecla, SiguienteDe
 * and eventFilter shape the keyboard path between the fields.
 */
#include "ventana_diario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "CR10.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "rutinas.h"

namespace {

// Runs while the base class is being constructed, before tipo_ is set, so it takes the kind as a
// parameter. The summarised bound journal gets the same date handling as the unbound ones, which
// is why Copiativo() would be the wrong test here.
VentanaInforme::Variante VarianteDiario(TipoDiario tipo) {
    VentanaInforme::Variante v;
    v.fechas = tipo == TipoDiario::Copiativo ? VentanaInforme::SalidaFecha::DefectoYEjercicio
                                             : VentanaInforme::SalidaFecha::Ejercicio;
    return v;
}

QString TituloVentana(TipoDiario tipo) {
    return tipo == TipoDiario::ResumenCopiativo
               ? kTituloDiarioCopiativo + QStringLiteral(" Resumen")
               : TituloDiario(tipo);
}

// The keys after which a list hands the focus on: any but the focus keys themselves and the
// modifier keys pressed alone.
bool MueveDesdeLista(int tecla) {
    // Shift, Control and the like arrive as key presses of their own; if they counted, pressing
    // Shift before a letter would already move the focus away.
    switch (tecla) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return false;
        default:
            return true;
    }
}

// Decides just whether "Renumerar asiento" exists. The date-first layout and the opening entry
// belong to TipoDiario::Copiativo alone and are tested directly.
bool Copiativo(TipoDiario t) {
    return t == TipoDiario::Copiativo || t == TipoDiario::ResumenCopiativo;
}

std::optional<long long> NumeroDe(const QLineEdit* campo) {
    const QString texto = campo->text().trimmed();
    // A blank field gives no value rather than zero, so an open bound stays distinct from a typed
    // 0.
    if (texto.isEmpty()) return std::nullopt;
    return static_cast<long long>(Val(texto));
}

}  // namespace

VentanaDiario::VentanaDiario(const char* nombre, TipoDiario tipo, QWidget* padre)
    : VentanaInforme(nombre, TituloVentana(tipo), VarianteDiario(tipo), padre), tipo_(tipo) {
    CursorEspera espera;
    ConstruirControles();
    Preparar();
    CargarDefectos(tipo_ == TipoDiario::Copiativo, false, true);
    // Read once per window. Without a connection asientoApertura_ keeps its initial -1, which
    // Generar refuses.
    if (tipo_ == TipoDiario::Copiativo && Db())
        ConReintento([&] { asientoApertura_ = LeerAsientoApertura(*Db()); });
    adjustSize();
    (tipo_ == TipoDiario::Copiativo ? medFechaD : medAsientoD)->setFocus();
}

VentanaDiario::~VentanaDiario() = default;

void VentanaDiario::ConstruirControles() {
    // Creation, grid rows and tab order each branch on this flag; a change to one must be made in
    // all three or the focus will not follow the screen.
    const bool fechasPrimero = tipo_ == TipoDiario::Copiativo;
    if (fechasPrimero) {
        medFechaD = CrearCampoFecha("medFechaD", {}, true);
        medFechaH = CrearCampoFecha("medFechaH");
    }
    medAsientoD = CrearCampoAsiento("medAsientoD", {}, true);
    medAsientoH = CrearCampoAsiento("medAsientoH", {}, true);
    if (!fechasPrimero) {
        medFechaD = CrearCampoFecha("medFechaD", {}, true);
        medFechaH = CrearCampoFecha("medFechaH");
    }
    if (tipo_ == TipoDiario::General || tipo_ == TipoDiario::Copiativo) {
        cboOrden = new QComboBox(this);
        cboOrden->setObjectName(QStringLiteral("cboOrden"));
        cboOrden->addItems(OrdenesDiario(tipo_));
        cboOrden->setCurrentIndex(0);
    }
    cboPapel = new QComboBox(this);
    cboPapel->setObjectName(QStringLiteral("cboPapel"));
    cboPapel->addItems({QStringLiteral("A4"), QStringLiteral("Legal")});
    cboPapel->setCurrentIndex(0);
    chkDescAdicional =
        new QCheckBox(QStringLiteral("Mostrar la Descripcion Adicional de la Cuenta"), this);
    chkDescAdicional->setObjectName(QStringLiteral("chkDescAdicional"));
    if (Copiativo(tipo_)) {
        medRenum = new QLineEdit(this);
        medRenum->setObjectName(QStringLiteral("medRenum"));
        medRenum->setMaxLength(7);
        // Seven digits at most, matching the width that FormatearRenumerar writes.
        medRenum->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,7}")), medRenum));
        medRenum->setFixedWidth(
            medRenum->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    }
    CrearBotones();

    auto* rango = new QGridLayout;
    int fila = 0;
    // The label uses the current row and the field then advances it, so both share a row and an
    // absent control leaves no gap.
    auto agregar = [&](const QString& etiqueta, QWidget* w) {
        rango->addWidget(CrearEtiqueta(etiqueta, w), fila, 0);
        rango->addWidget(w, fila++, 1);
    };
    auto asientos = [&] {
        agregar(QStringLiteral("Nº Asiento &Desde:"), medAsientoD);
        agregar(QStringLiteral("Nº Asiento &Hasta:"), medAsientoH);
    };
    auto fechas = [&] {
        agregar(QStringLiteral("&Fecha Desde:"), medFechaD);
        agregar(QStringLiteral("F&echa Hasta:"), medFechaH);
    };
    if (fechasPrimero) {
        fechas();
        asientos();
    } else {
        asientos();
        fechas();
    }
    if (cboOrden) agregar(QStringLiteral("Tipo de &Orden:"), cboOrden);
    agregar(QStringLiteral("Hoja &Carta / A4"), cboPapel);
    rango->addWidget(chkDescAdicional, fila++, 0, 1, 3);
    if (medRenum) agregar(QStringLiteral("&Renumerar asiento:"), medRenum);
    // Column 2 holds no field of its own, just the end of the check box's span, and takes the
    // spare width.
    rango->setColumnStretch(2, 1);

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    raiz->addLayout(pie);

    QList<QWidget*> orden;
    if (fechasPrimero) orden << medFechaD << medFechaH;
    orden << medAsientoD << medAsientoH;
    if (!fechasPrimero) orden << medFechaD << medFechaH;
    if (cboOrden) orden << cboOrden;
    orden << cboPapel << chkDescAdicional;
    if (medRenum) orden << medRenum;
    orden << cmdBotones[0] << cmdBotones[1];
    // Links each control to the one before it. The general journal lists nine controls, so eight
    // links are made, from medAsientoD to cmdBotones[1].
    for (qsizetype i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
}

QWidget* VentanaDiario::SiguienteDe(QLineEdit* campo) {
    // A date field can display its mask while holding no date, so the displayed text is tested as
    // well as the plain one.
    const bool vacio = campo->text().trimmed().isEmpty() || EsFechaVacia(campo->displayText());
    switch (tipo_) {
        case TipoDiario::General:
            return nullptr;
        case TipoDiario::Resumen:
            if (campo == medFechaH && vacio) return cmdBotones[0];
            return nullptr;
        case TipoDiario::Copiativo:
            // Without an end date the focus jumps past the entry range, order, paper and check box
            // straight to renumbering.
            if (campo == medFechaH) return vacio ? medRenum : static_cast<QWidget*>(medAsientoD);
            if (campo == medAsientoH) return vacio ? medFechaD : static_cast<QWidget*>(cboOrden);
            return nullptr;
        case TipoDiario::ResumenCopiativo:
            if (campo == medFechaH) return medAsientoD;
            // This kind has no order list, so the paper list takes its place. The cast is needed
            // because the two pointer types of the conditional have no common type.
            if (campo == medAsientoH) return vacio ? medFechaD : static_cast<QWidget*>(cboPapel);
            return nullptr;
    }
    return nullptr;
}

void VentanaDiario::FormatearRenumerar() {
    // A value of 42 becomes 0000042, and formatting that again changes nothing. This matters
    // because Enter formats the field and the focus change that follows formats it once more.
    // Callers must have checked that medRenum exists.
    medRenum->setText(Formato(Val(medRenum->text().trimmed()), QStringLiteral("0000000")));
}

bool VentanaDiario::Tecla(QWidget* origen, QKeyEvent* k) {
    if (medRenum && origen == medRenum && SinModificadores(k)) {
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (EsEnter(k->key())) {
            if (!medRenum->text().trimmed().isEmpty()) {
                FormatearRenumerar();
                cmdBotones[0]->setFocus(Qt::TabFocusReason);
            }
            // Enter is consumed even when the field is blank, which is what keeps the focus there.
            return true;
        }
    }
    if (origen == chkDescAdicional && EnterSolo(k)) {
        MoverFoco(origen, true);
        return true;
    }
    // The order and paper lists take every key, then the focus moves on.
    auto* lista = qobject_cast<QComboBox*>(origen);
    // The null test comes first because cboOrden is null in the summarised kinds and would
    // otherwise equal a failed cast. While reenviando_ is set, the key falls through to the list
    // instead of being sent again without end.
    if (lista && (lista == cboOrden || lista == cboPapel) && !reenviando_ &&
        MueveDesdeLista(k->key())) {
        // Enter is not passed to the list; it just moves the focus.
        if (!EsEnter(k->key())) {
            reenviando_ = true;
            QCoreApplication::sendEvent(lista, k);
            reenviando_ = false;
        }
        MoverFoco(lista, true);
        return true;
    }
    return false;
}

bool VentanaDiario::eventFilter(QObject* objeto, QEvent* evento) {
    if (medRenum && objeto == medRenum && evento->type() == QEvent::FocusOut) FormatearRenumerar();
    // The event still goes to the frame, so formatting does not replace its own handling of the
    // focus loss.
    return VentanaInforme::eventFilter(objeto, evento);
}

bool VentanaDiario::Pedido(PedidoDiario& p) {
    p.tipo = tipo_;
    // On failure p is only partly filled and must not be used.
    if (!LeerRangoFechas(medFechaD, medFechaH, p.desde, p.hasta)) return false;
    p.asientoD = NumeroDe(medAsientoD);
    p.asientoH = NumeroDe(medAsientoH);
    // A list with no selection has index -1, which becomes 0, the first order; so does a kind
    // without the list.
    p.orden = cboOrden ? std::max(0, cboOrden->currentIndex()) : 0;
    // Depends on the order in which ConstruirControles adds the papers: 0 is A4, 1 is Legal.
    p.legal = cboPapel->currentIndex() == 1;
    p.descAdicional = chkDescAdicional->isChecked();
    p.renumerar = medRenum ? static_cast<long long>(Val(medRenum->text().trimmed())) : 0;
    p.asientoApertura = asientoApertura_;
    return true;
}

bool VentanaDiario::Generar() {
    if (tipo_ == TipoDiario::Copiativo && asientoApertura_ <= 0) {
        PunteroNormal();
        MsgExclamacion(kTextoFaltaAsientoApertura);
        return false;
    }
    PedidoDiario p;
    if (!Pedido(p) || !Db()) return false;
    // Stays empty when no count was produced, which is different from a journal of zero rows.
    std::optional<long long> filas;
    // The work tables are built on the run's worker while the window answers.
    if (!EnHilo<bool>([&] {
            return ConReintento(
                [&] { filas = ArmarDiario(*Db(), p, [this] { return Sondear(); }); });
        }))
        return false;
    if (!filas) return false;
    PunteroNormal();
    // An empty bound journal is still printed; the other three kinds, the summarised bound one
    // included, stop with a message.
    if (*filas == 0 && tipo_ != TipoDiario::Copiativo) {
        MsgInformacion(kTextoNoHayAsientos);
        return false;
    }
    const QString plantilla = PlantillaDiario(tipo_, p.legal, p.descAdicional);
    const QString titulo = FormulaTexto(QStringLiteral("Titulo"), TituloLibroDiario(tipo_));
    // The general journal sets its title formula on a local viewer and returns true after
    // PrintReport; the others return the result of ImprimirInforme.
    if (tipo_ == TipoDiario::General) {
        CR10 visor(this);
        PrepararVisorInforme(visor, TituloDiario(tipo_), plantilla, QStringLiteral("Informe"));
        visor.Formulas[1] = titulo;
        visor.PrintReport();
        return true;
    }
    return ImprimirInforme(TituloDiario(tipo_), plantilla, {titulo});
}
