/*
 * Edits the debit and credit account lists of one voucher type, held in two in-memory grids until
 * they are written. SalirCodigo checks the typed code and either loads the stored lists locked or
 * opens blank ones; Editar unlocks a loaded template, and AceptarCuenta and BuscarCuentaEn fill
 * the rows. Grabar commits any open cell editor first and then hands both lists over together with
 * the code. Vaciar is the common way back to the empty window after a write, a delete or Esc.
 * Database work goes through ConReintento, and when that returns false the method stops and leaves
 * the screen as it is.
 */
#include "frmActuModelosDeAsientos.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "delegados_grilla.h"
#include "estado.h"
#include "globales.h"
#include "mensajes.h"
#include "modelos.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"
#include "tipocomp.h"
#include "vista_grilla.h"

namespace {

using ModeloCuentas = ModeloTabla<CuentaModeloGrilla>;

// The rows live in the window until the template is written: the account typed (eight
// characters), its name shown only.
VistaGrilla* CrearGrilla(QWidget* padre, const char* nombre) {
    // The name column has no setter, so a name reaches a row only from code, through PonerFila or
    // FijarFilas.
    std::vector<ModeloCuentas::Columna> columnas = {
        {QStringLiteral("Cuenta"),
         [](const CuentaModeloGrilla& f) { return f.cuenta; },
         [](CuentaModeloGrilla& f, const QString& t) { f.cuenta = t; },
         {}},
        {QStringLiteral("Nombre"), [](const CuentaModeloGrilla& f) { return f.nombre; }, {}, {}},
    };
    auto* g = new VistaGrilla(new ModeloCuentas(std::move(columnas), {}), false, padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->FijarDelegado(0, new DelegadoCuenta(8));
    auto* nombreCuenta = new DelegadoCelda();
    nombreCuenta->grisSiBloqueada = false;
    g->FijarDelegado(1, nombreCuenta);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 90);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setMinimumHeight(180);
    return g;
}

// Closes an open editor without keeping its text, so that a half-typed value can't land on the row
// being replaced. A caller that needs the typed text must confirm it first, as AceptarCuenta does.
void PonerFila(VistaGrilla* g, int fila, const QString& cuenta, const QString& nombre) {
    g->CancelarEdicion();
    static_cast<ModeloCuentas*>(g->Modelo())->CambiarFila(fila, {cuenta, nombre});
}

// With the defaults it appends a blank row, ready for the next account.
void AgregarFila(VistaGrilla* g, const QString& cuenta = {}, const QString& nombre = {}) {
    static_cast<ModeloCuentas*>(g->Modelo())->AgregarFila({cuenta, nombre});
}

}  // namespace

// The unchecked cast holds because CrearGrilla gives both grids a ModeloCuentas; a grid built with
// another model must not be passed here.
ModeloTabla<CuentaModeloGrilla>* frmActuModelosDeAsientos::Filas(VistaGrilla* grilla) {
    return static_cast<ModeloCuentas*>(grilla->Modelo());
}

frmActuModelosDeAsientos::frmActuModelosDeAsientos(QWidget* padre)
    : VentanaABM(QStringLiteral("Modelos de asiento"), 9000, 6000, padre) {
    setObjectName(QStringLiteral("frmActuModelosDeAsientos"));
    txtCodigo = new QLineEdit(this);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(8);
    txtCodigo->setMaximumWidth(90);
    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    grdDebe = CrearGrilla(this, "grdDebe");
    grdHaber = CrearGrilla(this, "grdHaber");
    grdDebe->setAccessibleName(QStringLiteral("Cuentas del debe"));
    grdHaber->setAccessibleName(QStringLiteral("Cuentas del haber"));
    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);

    auto* cabeza = new QHBoxLayout;
    auto* l = new QLabel(QStringLiteral("&Tipo de Comprobante:"), this);
    l->setBuddy(txtCodigo);
    cabeza->addWidget(l);
    cabeza->addWidget(txtCodigo);
    cabeza->addWidget(lblCodigo, 1);
    auto* grillas = new QGridLayout;
    grillas->addWidget(new QLabel(QStringLiteral("Debe"), this), 0, 0);
    grillas->addWidget(new QLabel(QStringLiteral("Haber"), this), 0, 1);
    grillas->addWidget(grdDebe, 1, 0);
    grillas->addWidget(grdHaber, 1, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(cabeza);
    principal->addLayout(grillas, 1);
    principal->addWidget(CrearBotones());
    principal->addWidget(Estado);

    setTabOrder(txtCodigo, grdDebe);
    setTabOrder(grdDebe, grdHaber);
    setTabOrder(grdHaber, cmdConfirma);

    // The lambda copies the pointer g, since the loop variable is gone by the time the callback
    // runs; a reference would dangle.
    for (VistaGrilla* g : {grdDebe, grdHaber}) {
        g->controlSolo = [this, g] { BuscarCuentaEn(g); };
        AplicarFormatoGrilla(g);
    }
    FiltroBusqueda::Instalar(txtCodigo, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarTipoComp, QStringLiteral("CODIGO"));
    });

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuModelosDeAsientos::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, [this] {
        Transicion t(this);
        HabilitarCampos(this, true);
        IrAGrilla(grdDebe);
    });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuModelosDeAsientos::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuModelosDeAsientos::Eliminar);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles({}, {txtCodigo});
    // Gives each grid its first blank row before the window is used; without a current row
    // AceptarCuenta and BuscarCuentaEn return at once.
    LimpiarGrillas();
    FijarTamano();
    txtCodigo->setFocus();
}

// Maps the source of an event to its grid. A Qt item view receives some events itself and others
// through its viewport, so both count; any other object gives null, which callers must test.
VistaGrilla* frmActuModelosDeAsientos::Grilla(QObject* o) const {
    if (o == grdDebe || o == grdDebe->viewport()) return grdDebe;
    if (o == grdHaber || o == grdHaber->viewport()) return grdHaber;
    return nullptr;
}

// Leaves one blank row instead of none, so that IrA(0, 0) has a cell to go to and typing can start
// there.
void frmActuModelosDeAsientos::LimpiarGrillas() {
    for (VistaGrilla* g : {grdDebe, grdHaber}) {
        g->CancelarEdicion();
        Filas(g)->FijarFilas({CuentaModeloGrilla{}});
        g->IrA(0, 0);
    }
}

// Switches the code box back on, which Editar had locked. The code text stays; clearing it is left
// to Vaciar.
void frmActuModelosDeAsientos::Restablecer() {
    txtCodigo->setEnabled(true);
    lblCodigo->clear();
    LimpiarGrillas();
}

// The fields are enabled before the focus moves, because Qt gives no focus to a disabled widget.
// The row -1 goes with neither state of SalirCodigo, which uses 0 while editing and 1 for a stored
// template.
void frmActuModelosDeAsientos::Vaciar(bool borrarCodigo) {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    HabilitarCampos(this, true);
    MostrarFila(-1);
    Restablecer();
    if (borrarCodigo) txtCodigo->clear();
    txtCodigo->setFocus(Qt::OtherFocusReason);
}

// A disabled grid is skipped, so F6 and F7 can't carry the user into one. Without a current row
// (-1) it goes to row 0; otherwise it returns to the row last used, always in the account column.
void frmActuModelosDeAsientos::IrAGrilla(VistaGrilla* grilla) {
    if (!grilla->isEnabled()) return;
    grilla->setFocus(Qt::OtherFocusReason);
    grilla->IrA(std::max(grilla->FilaActual(), 0), 0);
}

// Reached by Enter and by leaving the box. An empty code keeps the focus here; an unknown one is
// reported and cleared. A known type leads to Alta when it has no template, or to Cambio with the
// stored rows locked.
void frmActuModelosDeAsientos::SalirCodigo() {
    Transicion t(this);
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The results live outside the lambda, which may run more than once: a repeated run sets tipo
    // and hayModelo anew, and modelo is read only when hayModelo is true. Nothing on screen
    // changes until the whole read has succeeded.
    std::optional<TipoComprobante> tipo;
    bool hayModelo = false;
    Modelo modelo;
    const bool leido = ConReintento([&] {
        tipo = LeerTipoComp(DbEjercicio(), codigo);
        // The template is looked up only when the type exists, so an unknown code costs one query.
        hayModelo = tipo && ExisteModelo(DbEjercicio(), codigo);
        if (hayModelo) modelo = LeerModelo(DbEjercicio(), codigo);
    });
    if (!leido) return;
    if (!tipo) {
        MsgExclamacion(kMsgTipoCompInexistente);
        lblCodigo->clear();
        txtCodigo->clear();
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!hayModelo) {
        modo_ = Modo::Alta;
        LimpiarGrillas();
        MostrarFila(0);
        HabilitarCampos(this, true);
        grdDebe->setFocus(Qt::OtherFocusReason);
    } else {
        modo_ = Modo::Cambio;
        for (int i = 0; i < 2; ++i) {
            VistaGrilla* g = i == 0 ? grdDebe : grdHaber;
            const auto& lineas = i == 0 ? modelo.debe : modelo.haber;
            std::vector<CuentaModeloGrilla> filas;
            for (const LineaModelo& l : lineas) filas.push_back({l.cuenta, l.nombre});
            // A side without accounts still needs a row: with two debit lines and no credit line,
            // grdDebe shows two rows and grdHaber one blank row.
            if (filas.empty()) filas.emplace_back();
            // The editor goes first, as it belongs to a row that FijarFilas is about to discard.
            g->CancelarEdicion();
            Filas(g)->FijarFilas(std::move(filas));
            g->IrA(0, 0);
        }
        // A stored template opens locked; Editar is the step that enables it, hence the focus on
        // its button.
        HabilitarCampos(this, false);
        MostrarFila(1);
        cmdModifica->setFocus(Qt::OtherFocusReason);
    }
    grdDebe->IrA(std::max(grdDebe->FilaActual(), 0), 0);
    lblCodigo->setText(tipo->nombre);
}

void frmActuModelosDeAsientos::Editar() {
    Transicion t(this);
    HabilitarCampos(this, true);
    // Comes after the general enabling, which would otherwise have the last word on this box.
    // Locking the code ties the edited rows to the template that was loaded.
    txtCodigo->setEnabled(false);
    MostrarFila(0);
    IrAGrilla(grdDebe);
}

// The blank row that AceptarCuenta adds is part of the result: after three accepted accounts the
// list has four entries, the last one empty.
QStringList frmActuModelosDeAsientos::Cuentas(VistaGrilla* g) const {
    QStringList r;
    for (const CuentaModeloGrilla& f : Filas(g)->Filas()) r << f.cuenta;
    return r;
}

void frmActuModelosDeAsientos::Grabar() {
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        Vaciar(true);
        return;
    }
    // Text still in a cell editor is not in the rows yet, so both grids must confirm before the
    // lists are taken. If either refuses, nothing is written.
    for (VistaGrilla* g : {grdDebe, grdHaber})
        if (!g->ConfirmarEdicion()) return;
    const QStringList debe = Cuentas(grdDebe);
    const QStringList haber = Cuentas(grdHaber);
    if (!ConReintento([&] { GrabarModelo(DbEjercicio(), codigo, debe, haber); })) return;
    Vaciar(true);
}

// Takes only the code, not the rows, so unsaved changes in the grids play no part. On a cancelled
// retry the template stays on screen.
void frmActuModelosDeAsientos::Eliminar() {
    const QString codigo = txtCodigo->text().trimmed();
    if (!ConReintento([&] { BorrarModelo(DbEjercicio(), codigo); })) return;
    Vaciar(true);
}

void frmActuModelosDeAsientos::AceptarCuenta(VistaGrilla* g) {
    const int fila = g->FilaActual();
    if (fila < 0 || !g->ConfirmarEdicion()) return;
    // Read after ConfirmarEdicion, since only then does the row hold what was typed.
    const QString cuenta = Filas(g)->Fila(fila).cuenta.trimmed();
    std::optional<QString> nombre;
    if (!ConReintento([&] { nombre = NombreDe(DbEjercicio(), TablaNombres::PlanCuentas, cuenta); }))
        return;
    // An empty optional means that the account is not in the chart. The cursor returns to the same
    // cell, and the window is activated again because the message took the focus.
    if (!nombre) {
        MsgExclamacion(kMsgCuentaInexistente);
        PonerFila(g, fila, QString(), Filas(g)->Fila(fila).nombre);
        g->IrA(fila, 0);
        activateWindow();
        g->setFocus(Qt::OtherFocusReason);
        return;
    }
    PonerFila(g, fila, cuenta, *nombre);
    // With three rows, Enter on row 2 gives 3 >= 3 and appends row 3 before moving there; Enter on
    // row 0 just moves to row 1.
    if (fila + 1 >= g->CantidadFilas()) AgregarFila(g);
    g->IrA(fila + 1, 0);
}

// Drops the text being typed in favour of the account picked. An empty answer leaves the stored
// row alone; otherwise AceptarCuenta does the rest, so a picked account passes the same check as a
// typed one and its name replaces the old one.
void frmActuModelosDeAsientos::BuscarCuentaEn(VistaGrilla* g) {
    const int fila = g->FilaActual();
    if (fila < 0) return;
    g->CancelarEdicion();
    const QString cuenta = BuscarCuenta(this).trimmed();
    activateWindow();
    g->setFocus(Qt::OtherFocusReason);
    if (cuenta.isEmpty()) return;
    PonerFila(g, fila, cuenta, Filas(g)->Fila(fila).nombre);
    g->IrA(fila, 0);
    AceptarCuenta(g);
}

void frmActuModelosDeAsientos::CampoDejado(QWidget* campo) {
    if (campo == txtCodigo) SalirCodigo();
}

// Only sets the status line; the base class still gets every event. A grid counts when it takes
// the focus itself, not through its viewport.
bool frmActuModelosDeAsientos::eventFilter(QObject* objeto, QEvent* evento) {
    VistaGrilla* g = Grilla(objeto);
    if (g && objeto == g) {
        if (evento->type() == QEvent::FocusIn)
            MostrarEstado(Estado, QStringLiteral("Ingresar el número de la cuenta"));
    } else if (evento->type() == QEvent::FocusIn) {
        // Matched by objectName, so renaming a control silently loses its text. The strings are
        // decoded as UTF-8 because of accents such as the one in "menú".
        static const struct {
            const char* nombre;
            const char* texto;
        } kEstados[] = {
            {"txtCodigo", "Ingresar el Tipo de Comprobante [F1] Buscar - [Esc] Salida"},
            {"cmdConfirma", "Confirmar"},
            {"cmdModiCuenta", "Modificar datos existentes"},
            {"cmdSalir", "Salir"},
            {"cmdModifica", "Modificar Modelo"},
            {"cmdBorra", "Borrar Modelo"},
            {"cmdAnula", "Volver al menú anterior"},
        };
        for (const auto& e : kEstados)
            if (objeto->objectName() == QLatin1String(e.nombre))
                MostrarEstado(Estado, QString::fromUtf8(e.texto));
    }
    return VentanaABM::eventFilter(objeto, evento);
}

// F6 and F7 work from any control. Enter and F1 are taken over only in the account column; from
// the name column they go on to the base class.
bool frmActuModelosDeAsientos::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_F6 || tecla == Qt::Key_F7) {
        IrAGrilla(tecla == Qt::Key_F6 ? grdDebe : grdHaber);
        return true;
    }
    if (origen == txtCodigo && EsEnter(tecla)) {
        SalirCodigo();
        return true;
    }
    if (VistaGrilla* g = Grilla(origen); g && g->ColumnaActual() == 0) {
        if (EsEnter(tecla)) {
            AceptarCuenta(g);
            return true;
        }
        if (tecla == Qt::Key_F1) {
            BuscarCuentaEn(g);
            return true;
        }
    }
    return VentanaABM::Tecla(origen, tecla);
}

// Outside the code box the unsaved rows are dropped but the code stays and gets the focus, so a
// second Esc closes the window.
void frmActuModelosDeAsientos::Escape(QWidget* origen) {
    if (origen == txtCodigo) {
        close();
        return;
    }
    Vaciar(false);
}
