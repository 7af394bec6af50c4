/*
 * Asks for the dates, first page number, numbering style and print folder of a VAT book, then runs
 * the book while keeping the window responsive to a stop. CargarValores fills the fields,
 * AceptarFecha and SalirFecha keep the dates in order, and Aceptar packs the fields through Pedido
 * and calls ArmarLibroIva. corriendo_ marks a run in progress and detencion_ carries the stop
 * request, so Cancelar and closeEvent only ask for a stop and Aceptar does the tidying up. Every
 * outcome passes through the same restoring steps at the end of Aceptar.
 */
#include "ventana_libro_iva.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <exception>

#include "archivo_spooler.h"
#include "basedatos.h"
#include "consultas.h"
#include "corrida_larga.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "estado.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kMascaraVacia = QStringLiteral("  /  /    ");

// Needed because a blank masked date still displays its slashes, so isEmpty would not detect it. "
// /  /    " and a wholly empty text both count as blank; a single digit anywhere makes it false.
bool EsMascaraVacia(const QString& texto) {
    for (QChar c : texto)
        if (c != u' ' && c != u'/') return false;
    return true;
}

}  // namespace

VentanaLibroIva::VentanaLibroIva(LibroIva libro, const QString& textoSpoolex,
                                 const QString& textoAyuda, QWidget* padre)
    : VentanaAgrega(DefinicionLibro(libro).titulo, padre), libro_(libro) {
    auto campo = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        return e;
    };
    auto etiqueta = [this](const QString& texto, QWidget* compania) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(compania);
        return l;
    };
    medFechaD = campo("medFechaD");
    medFechaH = campo("medFechaH");
    for (QLineEdit* f : {medFechaD, medFechaH}) {
        // The space after the semicolon is the mask's blank character: unfilled positions show as
        // spaces, which is what EsMascaraVacia relies on.
        f->setInputMask(QStringLiteral("99/99/9999; "));
        f->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000000")));
    }
    medHoja = campo("medHoja");
    medHoja->setMaxLength(6);
    // The pattern admits an empty field as well as one to six digits, so code reading the page has
    // to cope with no number at all.
    medHoja->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), medHoja));
    medHoja->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));

    optTipo[0] = new QRadioButton(QStringLiteral("Mostrar el Nº del Asiento"), this);
    optTipo[0]->setObjectName(QStringLiteral("optTipo_0"));
    optTipo[1] = new QRadioButton(QStringLiteral("Mostrar el Nº del Comprobante"), this);
    optTipo[1]->setObjectName(QStringLiteral("optTipo_1"));
    chkSpoolex = new QCheckBox(textoSpoolex, this);
    chkSpoolex->setObjectName(QStringLiteral("chkSpoolex"));
    txtCarpetaSpooler = campo("txtCarpetaSpooler");
    txtCarpetaSpooler->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, u'N')));
    Label2 = new QLabel(textoAyuda, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    fraBotones = new QFrame(this);
    fraBotones->setObjectName(QStringLiteral("fraBotones"));
    auto* botones = new QHBoxLayout(fraBotones);
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(fraBotones);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        botones->addWidget(cmdBotones[i]);
    }
    // Kept outside fraBotones, because Aceptar disables that frame during a run and a button
    // inside it could not be clicked then.
    cmdCancelPrn = new QPushButton(QStringLiteral("CANCELAR"), this);
    cmdCancelPrn->setObjectName(QStringLiteral("cmdCancelPrn"));
    cmdCancelPrn->hide();
    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    Estado->setAccessibleName(QStringLiteral("Estado"));

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha &Desde:"), medFechaD), 0, 0);
    rejilla->addWidget(medFechaD, 0, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha &Hasta:"), medFechaH), 1, 0);
    rejilla->addWidget(medFechaH, 1, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("&Numerar Paginas a partir del Nº:"), medHoja), 2,
                       0);
    rejilla->addWidget(medHoja, 2, 1);
    rejilla->addWidget(optTipo[0], 3, 0, 1, 2);
    rejilla->addWidget(optTipo[1], 4, 0, 1, 2);
    rejilla->addWidget(chkSpoolex, 5, 0, 1, 2);
    rejilla->addWidget(etiqueta(QStringLiteral("&Carpeta de Impresion"), txtCarpetaSpooler), 6, 0);
    rejilla->addWidget(txtCarpetaSpooler, 6, 1);
    rejilla->setColumnStretch(1, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(fraBotones);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(rejilla);
    principal->addWidget(Label2);
    principal->addLayout(pie);
    principal->addWidget(Estado);
    // The window follows its layout's size and cannot be resized by the user, so it adapts by
    // itself when controls are shown or hidden.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    // The links are made from first to last, each call placing its second widget after its first.
    // CANCELAR is left out of this chain.
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, medHoja);
    setTabOrder(medHoja, optTipo[0]);
    setTabOrder(optTipo[0], optTipo[1]);
    setTabOrder(optTipo[1], chkSpoolex);
    setTabOrder(chkSpoolex, txtCarpetaSpooler);
    setTabOrder(txtCarpetaSpooler, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    connect(cmdBotones[0], &QPushButton::clicked, this, &VentanaLibroIva::Aceptar);
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelPrn, &QPushButton::clicked, this, &VentanaLibroIva::Cancelar);

    for (QWidget* w :
         std::initializer_list<QWidget*>{fraBotones, optTipo[0], optTipo[1], chkSpoolex})
        AplicarColorFondo(w, gColorFondoFormularios);
    ConfigurarBotones(this);
    // Colours, fonts, field looks (the dates and the page take the masked look) and the
    // window's key and focus filter.
    PrepararControles({medFechaD, medFechaH, medHoja});

    CargarValores();
    medFechaD->setFocus();
}

VentanaLibroIva::~VentanaLibroIva() = default;

// Keeps the fiscal year's limits as text, both for the initial dates and for SalirFecha to fall
// back on. They are cleared first, so with no database, or a read that is given up, the dates
// start blank and there is no fallback.
void VentanaLibroIva::CargarValores() {
    ejerFecha1_.clear();
    ejerFecha2_.clear();
    if (gDbEjercicio) {
        ConReintento([&] {
            const FechasEjercicio f = LeerFechasEjercicio(*gDbEjercicio);
            // Each limit is taken by itself: a year with a start but no end fills the first date
            // and leaves the second blank.
            if (f.inicio.isValid()) ejerFecha1_ = FormatoFecha(f.inicio);
            if (f.fin.isValid()) ejerFecha2_ = FormatoFecha(f.fin);
        });
    }
    medFechaD->setText(ejerFecha1_);
    medFechaH->setText(ejerFecha2_);
    medHoja->clear();
    // The two options share a parent, so checking this one unchecks the other.
    optTipo[0]->setChecked(true);
    chkSpoolex->setChecked(false);
    txtCarpetaSpooler->setText(LeerCarpetaSpooler(DefinicionLibro(libro_).seccionSpooler));
}

PedidoLibroIva VentanaLibroIva::Pedido() const {
    PedidoLibroIva p;
    p.libro = libro_;
    // displayText keeps the blanks of the mask, whereas text would strip them and shift the
    // characters: a day typed as "1 " would lose its second position.
    p.fechaDesde = medFechaD->displayText();
    p.fechaHasta = medFechaH->displayText();
    p.hoja = medHoja->text();
    // Reading one option is enough, since the pair is exclusive: unchecked here means the entry
    // number is shown.
    p.porComprobante = optTipo[1]->isChecked();
    p.spooler = chkSpoolex->isChecked();
    p.carpetaSpooler = txtCarpetaSpooler->text();
    return p;
}

void VentanaLibroIva::Aceptar() {
    // Events are still handled during a run, so a second call has to be turned away before it
    // touches the shared state.
    if (corriendo_) return;
    // A date left outside the fiscal year has had its message; it keeps the run from starting.
    for (QLineEdit* f : {medFechaD, medFechaH}) {
        QString texto = f->displayText();
        const QDate d = LeerFecha(texto);
        // A blank date passes. Any other must parse and lie between the limits, first and last day
        // included; when either limit is unknown, no filled-in date passes and the run does not
        // start.
        const bool valida =
            EsMascaraVacia(texto) ||
            (d.isValid() && gFechaInicioEjercicio.isValid() && gFechaFinEjercicio.isValid() &&
             d >= gFechaInicioEjercicio && d <= gFechaFinEjercicio);
        if (!valida) {
            f->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Raised before the controls change, so that a close or cancel arriving from now on is treated
    // as a stop request. The stop state is reset next, or a request left from an earlier run would
    // end this one at once.
    corriendo_ = true;
    detencion_.Reiniciar();
    canceladaVisible_ = false;
    cmdCancelPrn->setEnabled(true);
    cmdCancelPrn->show();
    fraBotones->setEnabled(false);
    AvisosLibroIva avisos;
    avisos.estado = [this](const QString& t) { MostrarEstado(Estado, t); };
    // The run keeps a pointer to the member that Cancelar sets, which is how a click here reaches
    // the book being built.
    avisos.detencion = &detencion_;
    // A stop asked past the point of no return waits for the write (DetencionCorrida); the
    // window says meanwhile that the step cannot be interrupted.
    avisos.ininterrumpible = [this](bool empieza) {
        // The object lives exactly as long as the step: made when the step begins, destroyed when
        // it ends.
        if (empieza)
            ininterrumpible_ = std::make_unique<PasoIninterrumpible>(
                cmdCancelPrn, [this](const QString& t) { MostrarEstado(Estado, t); });
        else
            ininterrumpible_.reset();
    };
    std::exception_ptr falla;
    {
        // Esc from any control stops the book, as CANCELAR does.
        const CorridaLarga corrida(this, [this] { Cancelar(); }, cmdCancelPrn);
        CursorEspera espera;
        // Starts from an empty result, otherwise a carpetaRechazada left from the previous run
        // would send the focus to the folder field again.
        resultado_ = ResultadoLibroIva();
        try {
            // The folder is kept for the next time whatever the run does; one that cannot be
            // kept is said at once and the book is not run. The file is written through to the
            // disk: on a worker.
            const QString seccion = DefinicionLibro(libro_).seccionSpooler;
            // Copied out of the widget first, because the worker must not touch widgets; it works
            // on these two local strings.
            const QString carpeta = txtCarpetaSpooler->text();
            bool guardada = false;
            // The return value comes back through the captured guardada, which is read only after
            // the call has returned.
            CorrerEnHilo(detencion_, [&] { guardada = GuardarCarpetaSpooler(seccion, carpeta); });
            if (!guardada) {
                resultado_.fin = FinLibroIva::Rechazado;
                resultado_.carpetaRechazada = true;
            } else if (detencion_.Pedida()) {
                resultado_.fin = FinLibroIva::Cancelado;
            } else {
                // The fields are read at this point, after the folder step, and the run works on
                // that copy.
                resultado_ = ArmarLibroIva(Pedido(), avisos);
            }
        } catch (const CorridaDetenida&) {
            resultado_.fin = FinLibroIva::Cancelado;
        } catch (...) {
            // Said once the window is idle again; the window stays open.
            resultado_.fin = FinLibroIva::Abandonado;
            falla = std::current_exception();
        }
    }
    // An exception can skip the call that ends an uninterruptible step, so the object is released
    // here whatever happened; releasing an empty pointer does nothing.
    ininterrumpible_.reset();
    // A stopped run has had its progress hidden by Cancelar, but after a failure nobody has done
    // so yet.
    if (falla) ProgresoOcultar();
    // Enabled before CANCELAR is hidden, so that these buttons can receive the focus when Qt moves
    // it off the hidden button.
    fraBotones->setEnabled(true);
    detencion_.Reiniciar();
    cmdCancelPrn->hide();
    corriendo_ = false;
    // After the focus has left the hidden CANCELAR; no control's hint replaces it until the
    // next run.
    if (resultado_.fin == FinLibroIva::Cancelado) {
        MostrarEstado(Estado, kTextoProcesoCancelado);
        canceladaVisible_ = true;
    }
    if (resultado_.carpetaRechazada) txtCarpetaSpooler->setFocus(Qt::OtherFocusReason);
    // Comes last, with corriendo_ already false, so closing the window while the message is up is
    // no longer taken for a stop request.
    MostrarExcepcion(falla);
}

void VentanaLibroIva::Cancelar() {
    if (!corriendo_) return;
    // Past the point of no return the stop waits for the write (DetencionCorrida::Pedir).
    detencion_.Pedir();
    if (!detencion_.Diferida()) ProgresoOcultar();
}

// Enter on a wrong date gives the message, blanks the field and still moves on. That move makes
// the focus leave, so SalirFecha then puts the fiscal limit in the blank. A blank date takes the
// same path without a message.
void VentanaLibroIva::AceptarFecha(QLineEdit* campo) {
    const QString texto = campo->displayText();
    if (!EsMascaraVacia(texto) && !LeerFecha(texto).isValid()) {
        MsgExclamacion(kTextoFechaIncorrectaIva);
        campo->clear();
    }
    // Read again because the field may just have been cleared; only a date that parses is
    // rewritten in the standard form.
    const QDate d = LeerFecha(campo->displayText());
    if (d.isValid()) campo->setText(FormatoFecha(d));
    (campo == medFechaD ? medFechaH : medHoja)->setFocus(Qt::TabFocusReason);
}

bool VentanaLibroIva::SalirFecha(QLineEdit* campo) {
    QString texto = campo->displayText();
    const QString& fiscal = campo == medFechaD ? ejerFecha1_ : ejerFecha2_;
    // A blank or unreadable date is replaced by the fiscal start or end, according to the field.
    // This precedes the check, so the check sees the replacement; without a known limit the text
    // is checked as typed.
    if (!LeerFecha(texto).isValid() && !fiscal.isEmpty()) texto = fiscal;
    const bool ok = ValidarFechaEjercicio(texto);
    // A blank goes back as an empty string, leaving the mask to draw its own slashes.
    campo->setText(EsMascaraVacia(texto) ? QString() : texto);
    // A rejected date takes the focus back, but that alone does not block a run, which is why
    // Aceptar tests both dates again.
    if (!ok) campo->setFocus(Qt::OtherFocusReason);
    return ok;
}

bool VentanaLibroIva::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        // Esc works in two stages: from the other controls it returns to the first date, and from
        // there, or from the page field, it closes the window.
        if (origen == medFechaD || origen == medHoja)
            close();
        else
            medFechaD->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!EsTeclaEnter(tecla)) return false;
    if (origen == medFechaD || origen == medFechaH) {
        AceptarFecha(static_cast<QLineEdit*>(origen));
        return true;
    }
    if (origen == medHoja) {
        // Enter on a blank page is swallowed and the focus stays, so Enter cannot skip this field.
        if (medHoja->text().isEmpty()) return true;
        // Pads the number to six digits: 12 becomes 000012.
        medHoja->setText(Formato(Val(medHoja->text()), QStringLiteral("000000")));
        // Goes to whichever option is checked, so passing through with Enter leaves the choice as
        // it was.
        optTipo[0]->isChecked() ? optTipo[0]->setFocus(Qt::TabFocusReason)
                                : optTipo[1]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == optTipo[0] || origen == optTipo[1] || origen == chkSpoolex) {
        // Enter here neither toggles nor selects; it goes straight to the accept button, past the
        // folder field.
        cmdBotones[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (auto* boton = qobject_cast<QPushButton*>(origen)) {
        // A disabled button still consumes the key, so Enter goes no further.
        if (boton->isEnabled()) boton->click();
        return true;
    }
    return false;
}

void VentanaLibroIva::FocoEntra(QWidget* control) {
    // A stopped run's "Proceso cancelado" stays until the next run.
    if (canceladaVisible_) return;
    // Controls with no branch below, such as the folder field, leave the previous hint showing.
    if (control == medFechaD || control == medFechaH)
        MostrarEstado(Estado, kHintFechas);
    else if (control == medHoja)
        MostrarEstado(Estado, kHintHoja);
    else if (control == optTipo[0] || control == optTipo[1])
        MostrarEstado(Estado, kHintTipo);
    else if (control == cmdBotones[0])
        MostrarEstado(Estado, kTextoConfirmar);
    else if (control == cmdBotones[1])
        MostrarEstado(Estado, QStringLiteral("Salir"));
}

void VentanaLibroIva::FocoSale(QWidget* control) {
    if (control == medFechaD || control == medFechaH) {
        // The result can be ignored because SalirFecha has already called the focus back when the
        // date fails.
        SalirFecha(static_cast<QLineEdit*>(control));
    } else if (control == medHoja) {
        // The same padding as on Enter, so leaving with Tab or the mouse gives the same page text.
        medHoja->setText(Formato(Val(medHoja->text()), QStringLiteral("000000")));
    }
}

void VentanaLibroIva::closeEvent(QCloseEvent* evento) {
    if (corriendo_) {
        // The run holds this window; it stops at its next step and the window stays.
        Cancelar();
        // The close request is not remembered: once the run has stopped, the window has to be
        // closed again.
        evento->ignore();
        return;
    }
    VentanaAgrega::closeEvent(evento);
}

void VentanaLibroIva::showEvent(QShowEvent* evento) {
    VentanaAgrega::showEvent(evento);
    // A window can be shown more than once; centring it just the first time leaves it where the
    // user has moved it since.
    if (centrada_) return;
    centrada_ = true;
    CentrarVentana(this);
}
