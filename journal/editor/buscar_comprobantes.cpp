/*
 * Builds a search dialog over a grid from a Forma and runs its two searches: free text against
 * entry number or detail, and a voucher by type, letter, branch and number. Both go through
 * Buscar, which tests rows by their Clave and makes the match current. Key presses and focus
 * changes pass through eventFilter before the controls see them, and Tecla turns Enter into a step
 * to the next field or a search. The dialog ends through Terminar, whose terminado_ flag tells
 * closeEvent whether Descartar is still due. Presentar belongs after the rows are loaded, as it
 * selects the first one.
 */
#include "buscar_comprobantes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "cabecera_asiento.h"
#include "campocuenta.h"
#include "disposicion.h"
#include "frmBuscar.h"
#include "globales.h"
#include "mensajes.h"
#include "rutinas.h"

namespace {

// A stored text equal to a typed one: Null matches nothing; blanks around either and letter
// case do not count.
bool TextoIgual(const QVariant& guardado, const QString& tecleado) {
    // Without this test a Null would become an empty string and match an empty field.
    if (!guardado.isValid() || guardado.isNull()) return false;
    return guardado.toString().trimmed().compare(tecleado.trimmed(), Qt::CaseInsensitive) == 0;
}

// The Null test matters because Null converts to 0 and would match a typed 0.
bool NumeroIgual(const QVariant& guardado, long long tecleado) {
    return guardado.isValid() && !guardado.isNull() && guardado.toLongLong() == tecleado;
}

}  // namespace

VentanaBuscarComprobantes::VentanaBuscarComprobantes(QWidget* padre, const Forma& forma)
    : QDialog(padre),
      columnaActual_(forma.columnaActual),
      msgTextoNoEncontrado_(forma.msgTextoNoEncontrado) {
    setObjectName(forma.nombre);
    setWindowTitle(forma.titulo);
    setWindowFlags(forma.banderas);

    grdGrilla = new QTableWidget(0, static_cast<int>(forma.columnas.size()), this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(forma.nombreLista);
    grdGrilla->setHorizontalHeaderLabels(forma.columnas);
    // anchos may be shorter than columnas; the remaining columns keep Qt's default width.
    for (size_t c = 0; c < forma.anchos.size(); ++c)
        grdGrilla->setColumnWidth(static_cast<int>(c), Pixeles(forma.anchos[c]));
    if (forma.estirarUltima) grdGrilla->horizontalHeader()->setStretchLastSection(true);
    grdGrilla->verticalHeader()->hide();
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets Tab leave the grid for the next control instead of walking through its cells.
    grdGrilla->setTabKeyNavigation(false);
    grdGrilla->setMinimumSize(Pixeles(forma.anchoMinimo), Pixeles(forma.altoMinimo));
    if (forma.listaPlana) grdGrilla->setFrameShadow(QFrame::Plain);
    AplicarFormatoGrilla(grdGrilla);

    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setMaxLength(forma.largoBuscar);
    auto* lblBuscar = new QLabel(QStringLiteral("&Buscar:"), this);
    lblBuscar->setBuddy(txtBuscar);
    // Both buttons have the dialog as parent, which is what makes Qt treat them as exclusive.
    // Index 0 searches by entry number, index 1 by detail; BuscarTexto depends on that order.
    for (int i = 0; i < 2; ++i) {
        optBuscar[i] = new QRadioButton(forma.opciones[i], this);
        optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
    }
    optBuscar[0]->setChecked(true);
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Push buttons in a QDialog are auto-default, so Enter in another control could click this
    // one; Enter is handled in Tecla instead.
    cmdBuscar->setAutoDefault(false);

    // With no text for the box, Check1 is not created, so code using it must test the pointer;
    // BuscarComprobante then always compares the type.
    if (!forma.casillaTipo.isEmpty()) {
        Check1 = new QCheckBox(forma.casillaTipo, this);
        Check1->setObjectName(QStringLiteral("Check1"));
        Check1->setChecked(true);
    }
    auto* marco = new QGroupBox(forma.marco, this);
    marco->setObjectName(QStringLiteral("Frame1"));
    auto campo = [&](const char* nombre, int largo) {
        auto* e = new QLineEdit(marco);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        // The width grows with the length: 2 characters give 600 and 8 give 1500, before Pixeles
        // converts them.
        e->setFixedWidth(Pixeles(300 + 150 * largo));
        return e;
    };
    txtTComp = campo("txtTComp", 2);
    txtLComp = campo("txtLComp", 1);
    txtBComp = campo("txtBComp", 4);
    txtNComp = campo("txtNComp", 8);
    cmdBuscar2 = new QPushButton(QStringLiteral("Buscar"), marco);
    cmdBuscar2->setObjectName(QStringLiteral("cmdBuscar2"));
    cmdBuscar2->setAutoDefault(false);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grdGrilla, 1);
    auto* texto = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(lblBuscar), static_cast<QWidget*>(txtBuscar),
                       static_cast<QWidget*>(optBuscar[0]), static_cast<QWidget*>(optBuscar[1]),
                       static_cast<QWidget*>(cmdBuscar)})
        texto->addWidget(w, w == txtBuscar ? 1 : 0);
    raiz->addLayout(texto);
    if (Check1) raiz->addWidget(Check1);
    auto* comprobante = new QHBoxLayout(marco);
    QLineEdit* const campos[] = {txtTComp, txtLComp, txtBComp, txtNComp};
    for (size_t i = 0; i < std::size(campos); ++i) {
        // A field may have no label. Only a label marked companera becomes the field's buddy, so
        // that its shortcut key moves the focus there.
        if (const auto& e = forma.etiquetas[i]) {
            auto* etiqueta = new QLabel(e->texto, marco);
            if (e->companera) etiqueta->setBuddy(campos[i]);
            comprobante->addWidget(etiqueta);
        }
        comprobante->addWidget(campos[i]);
    }
    comprobante->addStretch();
    comprobante->addWidget(cmdBuscar2);
    raiz->addWidget(marco);

    // setTabOrder links two widgets at a time, so the chain is built pair by pair from the first;
    // Check1 takes its place only when it exists.
    std::vector<QWidget*> orden = {grdGrilla, txtBuscar, optBuscar[0], optBuscar[1], cmdBuscar};
    if (Check1) orden.push_back(Check1);
    orden.insert(orden.end(), {txtTComp, txtLComp, txtBComp, txtNComp, cmdBuscar2});
    for (size_t i = 0; i + 1 < orden.size(); ++i) setTabOrder(orden[i], orden[i + 1]);

    std::vector<QWidget*> fondo = {this, marco, optBuscar[0], optBuscar[1]};
    if (Check1) fondo.push_back(Check1);
    for (QWidget* w : fondo) AplicarColorFondo(w, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconoBotonBuscar(this);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { BuscarTexto(); });
    connect(cmdBuscar2, &QPushButton::clicked, this, [this] { BuscarComprobante(); });
    // Unticking hides the type field but keeps its text; BuscarComprobante ignores that text while
    // the box is off.
    if (Check1) connect(Check1, &QCheckBox::toggled, txtTComp, &QWidget::setVisible);
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });
    FiltroBusqueda::Instalar(txtTComp, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarTiposComp, QStringLiteral("CODIGO"));
    });
    // Qt calls the most recently installed event filter first, so the order of these two steps
    // decides who sees a key first. The loop reaches only widgets that exist by now; one created
    // later needs the filter installed separately.
    FiltroCampos::Instalar(this);
    // Installed last: the window sees keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The size must be settled before it is fixed, and both come before centring, which needs the
// final size.
void VentanaBuscarComprobantes::Presentar(bool fijo) {
    if (CantidadFilas() > 0) grdGrilla->setCurrentCell(0, columnaActual_);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    adjustSize();
    if (fijo) setFixedSize(size());
    CentrarVentana(this);
}

// Gives -1 for an empty grid or when no row is current, which makes Buscar start at row 0.
int VentanaBuscarComprobantes::FilaActual() const {
    return CantidadFilas() > 0 ? grdGrilla->currentRow() : -1;
}

// Looks below the current row first, then upwards from just above it. With five rows and row 2
// current the order is 3, 4, 1, 0, 2, so repeating a search moves to another match if there is
// one. A miss leaves the current row and the focus as they were.
bool VentanaBuscarComprobantes::Buscar(const std::function<bool(const ClaveBusqueda&)>& cumple) {
    const int actual = FilaActual();
    int encontrada = -1;
    for (int i = actual + 1; i < CantidadFilas() && encontrada < 0; ++i)
        if (cumple(Clave(i))) encontrada = i;
    for (int i = actual - 1; i >= 0 && encontrada < 0; --i)
        if (cumple(Clave(i))) encontrada = i;
    // The current row itself last: it alone may be the one sought.
    if (encontrada < 0 && actual >= 0 && cumple(Clave(actual))) encontrada = actual;
    if (encontrada < 0) return false;
    grdGrilla->setCurrentCell(encontrada, columnaActual_);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    return true;
}

bool VentanaBuscarComprobantes::BuscarTexto() {
    const QString texto = txtBuscar->text();
    const bool porNumero = optBuscar[0]->isChecked();
    const bool hallado = Buscar([&](const ClaveBusqueda& f) {
        // The number is searched as text, so typing 12 finds entry 112 as well as 1205. An empty
        // text matches any row and simply moves the selection.
        const QString donde = porNumero ? QString::number(f.asiento) : f.detalle;
        return donde.contains(texto, Qt::CaseInsensitive);
    });
    if (!hallado) MsgInformacion(msgTextoNoEncontrado_);
    return hallado;
}

bool VentanaBuscarComprobantes::BuscarComprobante() {
    // Runs the step that eventFilter applies when a field loses focus, so that both fields have
    // been through it before they are read.
    SalirCampo(txtBComp);
    SalirCampo(txtNComp);
    const bool conTipo = !Check1 || Check1->isChecked();
    const QString tipo = txtTComp->text();
    const QString letra = txtLComp->text();
    // Branch and number are compared as numbers, so leading zeros make no difference: 0001 finds a
    // stored 1.
    const auto boca = static_cast<long long>(Val(txtBComp->text()));
    const auto numero = static_cast<long long>(Val(txtNComp->text()));
    const bool hallado = Buscar([&](const ClaveBusqueda& f) {
        if (conTipo && !TextoIgual(f.tComp, tipo)) return false;
        return TextoIgual(f.lComp, letra) && NumeroIgual(f.bComp, boca) &&
               NumeroIgual(f.nComp, numero);
    });
    if (!hallado) MsgInformacion(kTextoBusquedaNoEncontrada);
    return hallado;
}

void VentanaBuscarComprobantes::Salir() {
    Descartar();
    Terminar(false);
}

void VentanaBuscarComprobantes::Terminar(bool aceptar) {
    // Set before accept() or reject(), so a close event that follows does not run Descartar again.
    terminado_ = true;
    if (aceptar)
        accept();
    else
        reject();
}

void VentanaBuscarComprobantes::EnterTipo() {
    const QString tipo = txtTComp->text().trimmed();
    // An empty type is let through; an unknown one shows the message and keeps the focus in the
    // field.
    if (!tipo.isEmpty() && !TipoExiste(tipo)) {
        MsgExclamacion(kMsgTipoComprobanteInexistente);
        txtTComp->setFocus(Qt::OtherFocusReason);
        return;
    }
    txtLComp->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key has been dealt with, which makes eventFilter withhold it from the
// control.
bool VentanaBuscarComprobantes::Tecla(QWidget* origen, int tecla) {
    // Taken here because QDialog's own Esc handling would reject the dialog without going through
    // Salir and its Descartar.
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (origen == grdGrilla) {
        if (EsEnter(tecla)) {
            Elegir();
            return true;
        }
        // Moves by row, not by column as the table would. The key is consumed even when the grid
        // is empty.
        if (tecla == Qt::Key_Home || tecla == Qt::Key_End) {
            if (CantidadFilas() > 0)
                grdGrilla->setCurrentCell(tecla == Qt::Key_Home ? 0 : CantidadFilas() - 1,
                                          columnaActual_);
            return true;
        }
        return false;
    }
    if (!EsEnter(tecla)) return false;
    if (origen == optBuscar[0] || origen == optBuscar[1] || origen == cmdBuscar) {
        BuscarTexto();
    } else if (origen == txtBuscar) {
        MoverFoco(txtBuscar, true);
    } else if (origen == txtTComp) {
        EnterTipo();
    } else if (origen == txtLComp) {
        txtBComp->setFocus(Qt::OtherFocusReason);
    } else if (origen == txtBComp) {
        txtNComp->setFocus(Qt::OtherFocusReason);
    } else if (origen == txtNComp) {
        cmdBuscar2->setFocus(Qt::OtherFocusReason);
    } else if (origen == cmdBuscar2) {
        BuscarComprobante();
    } else {
        // Enter on a control not listed above, Check1 among them, is left to EnterEnOtro, whose
        // answer decides whether the control still gets the key.
        return EnterEnOtro(origen);
    }
    return true;
}

bool VentanaBuscarComprobantes::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Ignores widgets whose top-level window is not this dialog.
    if (w && w->window() == this) {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            // The keypad's Enter carries KeypadModifier, so that flag is masked out; combinations
            // with Shift, Ctrl or Alt go on to the control.
            if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(w, k->key()))
                return true;
        } else if (evento->type() == QEvent::FocusIn && w == grdGrilla) {
            grdGrilla->setFrameShadow(QFrame::Raised);
        } else if (evento->type() == QEvent::FocusOut) {
            if (w == grdGrilla) grdGrilla->setFrameShadow(QFrame::Plain);
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Switching to another window or opening a popup menu does not count as leaving the
            // field, so SalirCampo waits for a real move of focus.
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                SalirCampo(w);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaBuscarComprobantes::closeEvent(QCloseEvent* evento) {
    // Closing from the title bar does not pass through Salir, so Descartar is run here unless
    // Terminar has already ended the dialog.
    if (!terminado_) Descartar();
    QDialog::closeEvent(evento);
}
