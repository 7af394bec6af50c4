/*
 * Fills the main window with its three ways of opening forms: the menu tree, the toolbar and a
 * panel of clickable labels, whose contact details can be overridden from an INI file. Entries
 * that open a form by name store it in the kPropiedadFormulario property, and their click calls
 * AbrirFormulario with a check, an opening mode, a window state and sometimes a preparing
 * function. Drop-down menus with form entries call ActualizarDisponibilidad just before they show.
 * The ledger entries share gParamIntercambio, which their preparing function sets or clears. The
 * builders append to what they are given, so calling one twice would duplicate its entries.
 */
#include "menu_principal.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include "accesibilidad.h"
#include "claveinstalacion.h"
#include "compactacion.h"
#include "corrida_larga.h"
#include "frmAcercaDe.h"
#include "globales.h"
#include "rutinas.h"

namespace {

using Chequeo = frmAAAPrincipal::Chequeo;
using Apertura = frmAAAPrincipal::Apertura;
using EstadoVentana = frmAAAPrincipal::EstadoVentana;

// Value that the Mayor-R.E.I. item leaves in gParamIntercambio. It opens the same form,
// frmInfMayor, as the plain Mayor item, so this value is what tells the two requests apart.
const QString kMayorREI = QStringLiteral("Mayor-REI");

// A label that acts as a link: pointing-hand cursor, a left click runs its action.
class EtiquetaEnlace : public QLabel {
  public:
    // The label belongs to padre, which deletes it. The action is taken by value and moved in, so
    // the caller's function object need not outlive the call.
    EtiquetaEnlace(const QString& texto, QWidget* padre, std::function<void()> accion)
        : QLabel(texto, padre), accion_(std::move(accion)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Acts on release, as a button does: pressing on the label and letting go outside its
    // rectangle cancels the click. A disabled label gets no mouse events from Qt, so disabling it
    // is enough to switch the link off.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        // The test of accion_ comes last and matters, because calling an empty std::function
        // throws.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && accion_)
            accion_();
    }

  private:
    // May be empty; a click then does nothing.
    std::function<void()> accion_;
};

// Builds the menu tree with the items' names, captions and actions.
struct Constructor {
    // The builder lives only while the menu is being built, but the window stays. Slots must
    // therefore hold the window itself and never the builder.
    frmAAAPrincipal& v;

    // Static so that the toolbar and the links panel can use it without a builder. Names are read
    // as Latin-1, so an accented UTF-8 literal would come out garbled.
    static void Nombrar(QObject* o, const char* nombre) {
        o->setObjectName(QString::fromLatin1(nombre));
    }

    // Gives the menu and the action that represents it in its parent the same name, so a lookup by
    // name must also state the type, QMenu or QAction, to get the one it wants.
    QMenu* Preparar(QMenu* m, const char* nombre) {
        Nombrar(m, nombre);
        Nombrar(m->menuAction(), nombre);
        // Items follow the registry each time the menu opens.
        frmAAAPrincipal* ventana = &v;
        // aboutToShow is emitted before the menu is painted, so the refreshed state is seen in
        // this very opening. With the window as context object, the connection ends when the
        // window is destroyed.
        QObject::connect(m, &QMenu::aboutToShow, &v,
                         [ventana] { ventana->ActualizarDisponibilidad(); });
        return m;
    }

    // The bar owns the new menu and places it after those already there, so the order of calls is
    // the order on screen.
    QMenu* Menu(QMenuBar* barra, const char* nombre, const QString& caption) {
        return Preparar(barra->addMenu(caption), nombre);
    }

    QMenu* Submenu(QMenu* padre, const char* nombre, const QString& caption) {
        return Preparar(padre->addMenu(caption), nombre);
    }

    // Common part of Item and Comando: caption, object name and shortcut. An empty key sequence,
    // their default, leaves the action without a shortcut.
    static QAction* Accion(QMenu* m, const char* nombre, const QString& caption,
                           const QKeySequence& atajo) {
        QAction* a = m->addAction(caption);
        Nombrar(a, nombre);
        a->setShortcut(atajo);
        return a;
    }

    // Adds an entry that opens a form by name. The choices are fixed here and handed to
    // AbrirFormulario at each trigger; preparar goes along as a function instead of being run now,
    // because it changes shared state that belongs to that one opening.
    QAction* Item(QMenu* m, const char* nombre, const QString& caption, const char* formulario,
                  Chequeo chequeo = Chequeo::Ninguno, Apertura apertura = Apertura::Normal,
                  const QKeySequence& atajo = {}, std::function<void()> preparar = {}) {
        QAction* a = Accion(m, nombre, caption, atajo);
        const QString form = QString::fromLatin1(formulario);
        // Lets other code learn which form an action stands for without triggering it.
        a->setProperty(kPropiedadFormulario, form);
        // Copied to a local pointer because naming v inside the lambda would capture this, the
        // builder, which is gone by the time the user clicks.
        frmAAAPrincipal* ventana = &v;
        // Captures by value: form, the two choices and preparar are locals or parameters that end
        // with this call.
        QObject::connect(a, &QAction::triggered, &v, FueraDeRetencion([=] {
                             ventana->AbrirFormulario(form, chequeo, apertura,
                                                      EstadoVentana::SinCambio, preparar);
                         }));
        return a;
    }

    // Adds an entry that runs a function of its own. Unlike Item it does not set
    // kPropiedadFormulario, so a command that stands for a form has to set it itself, as
    // mnuMiniAccess does.
    QAction* Comando(QMenu* m, const char* nombre, const QString& caption,
                     std::function<void()> accion, const QKeySequence& atajo = {}) {
        QAction* a = Accion(m, nombre, caption, atajo);
        QObject::connect(a, &QAction::triggered, &v, FueraDeRetencion(std::move(accion)));
        return a;
    }

    // Separators get names too, so that they can be found like the items.
    void Separador(QMenu* m, const char* nombre) { Nombrar(m->addSeparator(), nombre); }
};

// Passed as the preparing function of the plain ledger entries. Without it a kMayorREI left by an
// earlier Mayor-R.E.I. would still be in gParamIntercambio when the ordinary ledger is asked for.
void LimpiarIntercambio1() {
    gParamIntercambio.clear();
}

// Draws a filled circle with a white bold letter in its centre. With the default side of 28 the
// circle is inset one pixel on each edge, so it measures 26 by 26, and the letter is 14 pixels
// high.
QPixmap Imagen(const QColor& fondo, const QString& letra, int lado = 28) {
    QPixmap p(lado, lado);
    // A new QPixmap has undefined content; without this fill the corners around the circle could
    // show garbage.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(fondo);
    g.setPen(Qt::NoPen);
    g.drawEllipse(p.rect().adjusted(1, 1, -1, -1));
    // The circle was drawn without a pen to avoid an outline, but text is drawn with the pen, so
    // one has to be set again.
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(lado / 2);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, letra);
    return p;
}

}  // namespace

// Starts from built-in values and replaces those that the Fabricante group of the installation
// file gives. The result is thus complete whether the file is absent, partial or full.
DatosFabricante LeerDatosFabricante(const QString& carpetaPrograma) {
    DatosFabricante d;
    d.web = QStringLiteral("www.brenmoor.example");
    d.correo = QStringLiteral("soporte@brenmoor.example");
    d.soporte = QStringLiteral("https://www.brenmoor.example/soporte");
    d.cursos = QStringLiteral("https://www.brenmoor.example/cursos");
    d.manuales = QStringLiteral("https://www.brenmoor.example/manuales");
    d.telefono = QStringLiteral("Tel. (011) 5555-0100");
    // Four entries are required: Red1 to Red4 below overwrite positions 0 to 3, and
    // ConstruirEnlaces pairs the same positions with its colours and letters.
    d.redes = {QStringLiteral("https://www.brenmoor.example/red"),
               QStringLiteral("https://www.brenmoor.example/mensajes"),
               QStringLiteral("https://www.brenmoor.example/videos"),
               QStringLiteral("https://www.brenmoor.example/blog")};
    d.novedades = QStringLiteral("Novedades.html");
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    // Also true when the path is a folder; the built-in values then stand as they are.
    if (!QFileInfo(archivo).isFile()) return d;
    QSettings s(archivo, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Fabricante"));
    // Replaces a value only if the file has something other than blanks for it, so a key left as
    // "Telefono=" keeps the default. A value containing a comma must be quoted in the file:
    // QSettings reads an unquoted one as a list, whose toString is empty, and the default stays.
    auto leer = [&](const char* clave, QString& destino) {
        const QString v = s.value(QString::fromLatin1(clave)).toString().trimmed();
        if (!v.isEmpty()) destino = v;
    };
    leer("Web", d.web);
    leer("Correo", d.correo);
    leer("Soporte", d.soporte);
    leer("Cursos", d.cursos);
    leer("Manuales", d.manuales);
    leer("Telefono", d.telefono);
    leer("Red1", d.redes[0]);
    leer("Red2", d.redes[1]);
    leer("Red3", d.redes[2]);
    leer("Red4", d.redes[3]);
    leer("Novedades", d.novedades);
    return d;
}

// Builds the menus from left to right and top to bottom in the order of the calls. Object names
// identify the entries independently of their captions, so a caption can be reworded freely while
// a changed name breaks lookups by it.
void ConstruirMenuPrincipal(frmAAAPrincipal& ventana) {
    Constructor c{ventana};
    QMenuBar* barra = ventana.menuBar();
    // Short names for the arguments of Item, which takes them by position: check, opening mode,
    // shortcut, preparing function. An entry that needs only a shortcut must still spell out the
    // ones before it, hence the runs of "N, Normal".
    const auto F = Chequeo::Fechas;
    const auto CF = Chequeo::ComprobantesYFechas;
    const auto N = Chequeo::Ninguno;
    const auto Normal = Apertura::Normal;
    const auto Modal = Apertura::Modal;
    const auto Ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };

    // Archivo
    QMenu* archivo = c.Menu(barra, "mnuIngresoDeDatos", QStringLiteral("&Archivo"));
    QMenu* plan = c.Submenu(archivo, "mnuPlanDeCuentas", QStringLiteral("&Plan de Cuentas"));
    c.Item(plan, "mnuPCuenGeneral", QStringLiteral("Plan de cuentas &general"),
           "frmActuPlanDeCuentas", N, Normal, Ctrl(Qt::Key_P));
    c.Item(plan, "mnuPCuenResumen", QStringLiteral("Plan de cuentas &resumido"),
           "frmActuPlanDeCuentasReflejo");
    c.Item(plan, "mnuCueFin", QStringLiteral("Cuentas &Financieras"), "frmActuCuentasFinancieras");
    c.Item(plan, "mnuCenCos", QStringLiteral("&Centros de Resultado"),
           "frmActuCentrosDeResultados");
    c.Item(archivo, "mnuProvDefinicion", QStringLiteral("Datos de Proveedores"),
           "frmActuProveedores");
    c.Item(archivo, "mnuDeuDefinicion", QStringLiteral("Datos de Deudores"), "frmActuDeudores");
    c.Item(archivo, "mnuTipoComp", QStringLiteral("Definir Tipos de Comprobante"),
           "frmActuTiposDeComprobante");
    c.Item(archivo, "mnuModeloDeAsi", QStringLiteral("Modelos de Asiento"),
           "frmActuModelosDeAsientos");
    c.Item(archivo, "mnuIndices", QStringLiteral("Indices de Inflación"), "frmActuIndices");
    QMenu* cotiz = c.Submenu(archivo, "mnuCotizaciones", QStringLiteral("Cotizaciones"));
    c.Item(cotiz, "mnuDefinicionDeMonedas", QStringLiteral("Definir Monedas"), "frmActuMonedas");
    c.Item(cotiz, "mnuCargaDeCotizaciones", QStringLiteral("Carga de Cotizaciones"),
           "frmActuCotizaciones");
    c.Item(archivo, "mnuRetenciones", QStringLiteral("Retenciones"), "frmActuRetenciones");
    c.Separador(archivo, "s2");
    c.Item(archivo, "mnuRegContable", QStringLiteral("&Asientos Contables"), "frmActuAsientos", F,
           Normal, Ctrl(Qt::Key_A));
    // Asks for the check of vouchers as well as dates, as does the cash entry that follows; the
    // accounting entries above ask for dates only.
    c.Item(archivo, "mnuCPT", QStringLiteral("Pagos, Cobranzas y Transferencias en Cta.Cte."),
           "frmActuCtaCte", CF);
    c.Item(archivo, "mnuCPTContado", QStringLiteral("Pagos y Cobranzas de Co&ntado"),
           "frmActuContado", CF, Normal, Ctrl(Qt::Key_C));
    c.Item(archivo, "mnuAplicaciones", QStringLiteral("&Aplicaciones entre Comprobantes"),
           "frmActuAplica");
    // Hidden whenever the main window loads. A hidden item's shortcut does not fire, so Ctrl+B
    // is a shortcut of the main window of its own: the one way to the reconciliation.
    c.Item(archivo, "mnuConciliacion", QStringLiteral("Conciliación &bancaria"),
           "frmActuConciliacion", N, Modal, Ctrl(Qt::Key_B))
        ->setVisible(false);
    // The hidden item keeps the same key sequence. If it were ever made visible, two enabled
    // shortcuts would claim Ctrl+B and Qt would report it as ambiguous instead of running either,
    // so one of them would have to go first.
    auto* conciliacion = new QShortcut(Ctrl(Qt::Key_B), &ventana);
    conciliacion->setObjectName(QStringLiteral("atajoConciliacion"));
    // Repeats the item's form, check and modal opening by hand, so a change to one has to be made
    // in the other.
    QObject::connect(conciliacion, &QShortcut::activated, &ventana, [&ventana] {
        ventana.AbrirFormulario(QStringLiteral("frmActuConciliacion"), Chequeo::Ninguno,
                                Apertura::Modal);
    });
    // Last in its menu, after a hidden item. QMenu does not draw a trailing separator unless its
    // collapsing of separators is turned off, so no stray line appears.
    c.Separador(archivo, "s3");

    // Informes
    QMenu* inf = c.Menu(barra, "mnuListados", QStringLiteral("&Informes"));
    QMenu* infPlan = c.Submenu(inf, "mnuInfPlanDeCuentas", QStringLiteral("Plan de Cuentas"));
    c.Item(infPlan, "mnuListadoPCuenGeneral", QStringLiteral("Plan de Cuentas General"),
           "frmInfPlanDeCuentasGlobal");
    c.Item(infPlan, "mnuListadoPCuenResumen", QStringLiteral("Plan de Cuentas Resumido"),
           "frmInfPlanDeCuentasReflejo");
    c.Item(infPlan, "mnuPCuenInt", QStringLiteral("Plan de Cuentas Completo"),
           "frmInfPlanDeCuentasIntegrado");
    QMenu* infFin =
        c.Submenu(inf, "mnuInfCuentasFinancieras", QStringLiteral("Cuentas Financieras"));
    c.Item(infFin, "mnuListadoCenCos", QStringLiteral("Centros de Resultado"),
           "frmInfCentrosDeResultados");
    c.Item(infFin, "mnuListadoCueFin", QStringLiteral("Cuentas Financieras"),
           "frmInfCuentasFinancieras");
    c.Item(inf, "mnuProvListado", QStringLiteral("Datos de Proveedores"), "frmInfProveedores");
    c.Item(inf, "mnuDeuListado", QStringLiteral("Datos de Deudores"), "frmInfDeudores");
    c.Item(inf, "mnuLstTipoComp", QStringLiteral("Tipos de Comprobante"),
           "frmInfTiposDeComprobantes");
    // Shares its form with the next item and differs from it through the preparing function: this
    // one empties gParamIntercambio, the next one puts kMayorREI there.
    c.Item(inf, "mnuMayor", QStringLiteral("Mayor"), "frmInfMayor", F, Normal, Ctrl(Qt::Key_M),
           LimpiarIntercambio1);
    // Asks for a new instance, where the plain ledger uses the normal opening. The empty braces
    // stand for "no shortcut" and are needed to reach the last argument.
    c.Item(inf, "mnuMayorREI", QStringLiteral("Mayor-R.E.I."), "frmInfMayor", F,
           Apertura::NuevaInstancia, {}, [] { gParamIntercambio = kMayorREI; });
    c.Item(inf, "mnuProyecciones", QStringLiteral("Vencimientos de Ventas/Compras"),
           "frmInfProyecciones", F);
    QMenu* bal = c.Submenu(inf, "mnuBalanceGeneral", QStringLiteral("Balances"));
    c.Item(bal, "mnuBalanHiCuenta", QStringLiteral("General"), "frmInfBalanceHistorico", F);
    c.Item(bal, "mnuBalanHiCuentaRes", QStringLiteral("Resumido"), "frmInfBalanceHistoricoResumen",
           F);
    c.Item(bal, "mnuSumasYSaldos", QStringLiteral("Sumas y saldos"), "frmInfSumas", F);
    c.Item(bal, "mnuBalanAjCuenta", QStringLiteral("Ajustado por Inflación"),
           "frmInfBalanceAjustado", F);
    c.Item(bal, "mnuBalanCoCuenta", QStringLiteral("Convertido a Moneda Extranjera"),
           "frmInfBalanceConvertido", F);
    c.Separador(inf, "sep2");
    c.Item(inf, "mnuIngresosBrutos", QStringLiteral("Proceso de Ingresos Brutos"), "frmInfListIB");
    c.Item(inf, "mnuControlIB", QStringLiteral("Controlar Ingresos Brutos"), "frmInfControlIB");
    c.Separador(inf, "sep3");
    QMenu* diarios = c.Submenu(inf, "mnuDiarios", QStringLiteral("Libros Diarios"));
    c.Item(diarios, "mnuDiarioGeneral", QStringLiteral("Diario General"), "frmInfDiario", F);
    c.Item(diarios, "mnuDiarioResumen", QStringLiteral("Diario Resumido"), "frmInfDiarioResumen",
           F);
    c.Item(diarios, "mnuDiarioCopiativo", QStringLiteral("Diario Copiativo"),
           "frmInfDiarioCopiativo", F);
    c.Item(diarios, "mnuDiarioCopiativoRes", QStringLiteral("Diario Copiativo Resumido"),
           "frmInfDiarioResumenCopiativo", F);
    QMenu* iva = c.Submenu(inf, "mnuLibrosDeIva", QStringLiteral("Libros de IVA"));
    // The VAT keys come in pairs: Ctrl+F6 and F2 for the sales book and its accounts, Ctrl+F5 and
    // F1 for purchases.
    c.Item(iva, "mnuIvaVentas", QStringLiteral("Informe de IVA Ventas"), "frmInfIvaVentas", F,
           Normal, Ctrl(Qt::Key_F6));
    c.Item(iva, "mnuIvaCompras", QStringLiteral("Informe de IVA Compras"), "frmInfIvaCompras", F,
           Normal, Ctrl(Qt::Key_F5));
    c.Separador(inf, "sep1");
    c.Item(inf, "mnuMovPendApli", QStringLiteral("Aplicaciones de Comprobantes"),
           "frmInfMovPendApli", F);
    c.Item(inf, "mnuCompSaldos", QStringLiteral("Composición de los Saldos"), "frmInfCompSaldos", F,
           Normal, Ctrl(Qt::Key_S));
    c.Separador(inf, "sep10");
    c.Item(inf, "mnuMovFinan", QStringLiteral("Movimientos Financieros"), "frmInfMovFinan", F);
    // Hidden whenever the main window loads; nothing else opens its window.
    c.Item(inf, "mnuMovRegistrados", QStringLiteral("Movimientos Registrados"), "frmInfMovRegis", F)
        ->setVisible(false);
    c.Item(inf, "mnuPendApli", QStringLiteral("Pend. de aplicación financiera"),
           "frmInfMovPendientes", F);
    c.Item(inf, "mnuEOAF", QStringLiteral("Listado de E.O.A.F."), "frmInfEOAF", F);
    c.Separador(inf, "sep6");
    c.Item(inf, "mnuInfRetenciones", QStringLiteral("Retenciones"), "frmInfRetenciones", F);
    c.Item(inf, "mnuListCotizaciones", QStringLiteral("Cotizaciones de Monedas"),
           "frmInfCotizaciones");
    c.Separador(inf, "sep4");
    QMenu* ctrl = c.Submenu(inf, "mnuControles", QStringLiteral("Controles"));
    // The entries of this submenu leave the check at its default, Ninguno, unlike the reports by
    // period above, which ask for the dates check.
    c.Item(ctrl, "mnuControlComp", QStringLiteral("Comprobantes"), "frmInfControlComp");
    c.Item(ctrl, "mnuControlAsiAutom", QStringLiteral("Asientos automáticos"),
           "frmInfControlAsientos");
    c.Item(ctrl, "mnuControlBalanceo", QStringLiteral("Balanceo de asientos"),
           "frmInfControlBalanceo");
    c.Item(ctrl, "mnuControlAsientosIVA", QStringLiteral("Asientos con IVA"),
           "frmInfControlAsientosIVA");
    c.Item(ctrl, "mnuControlAsientosIB", QStringLiteral("Asientos con Ingresos Brutos"),
           "frmInfControlAsientosIB");
    c.Item(ctrl, "mnuControlCuentaAsientos", QStringLiteral("Cuentas en los asientos"),
           "frmInfControlAsientosCuenta");

    // Herramientas
    QMenu* her = c.Menu(barra, "mnuEstrucSistema", QStringLiteral("&Herramientas"));
    c.Item(her, "mnudefComp", QStringLiteral("Definición de Comprobantes Automaticos"),
           "frmActuDefinirComprobantes");
    QMenu* tIva = c.Submenu(her, "mnuTablasIva", QStringLiteral("I.V.A."));
    // A bare function key, without the Ctrl helper, so it must be given as a whole QKeySequence.
    c.Item(tIva, "mnuTablasIvaVentas", QStringLiteral("Definir Cuentas de IVA Ventas"),
           "frmActuIvaVentas", N, Normal, QKeySequence(Qt::Key_F2));
    c.Item(tIva, "mnuTablasIvaCompras", QStringLiteral("Definir Cuentas de IVA Compras"),
           "frmActuIvaCompras", N, Normal, QKeySequence(Qt::Key_F1));
    QMenu* ib =
        c.Submenu(her, "mnuTablasIngresosBrutos", QStringLiteral("Definicion de Ingresos Brutos"));
    c.Item(ib, "mnuAlicuotasIB", QStringLiteral("Definir Alícuotas"), "frmActuAlicIngresosBrutos");
    c.Item(ib, "mnuTablaIngresosBrutos", QStringLiteral("Definir Tabla de Ingresos Brutos"),
           "frmInfTablaIngresosBrutos");
    c.Item(ib, "mnuCoeficientesIB", QStringLiteral("Definir Coeficientes"), "frmActuCoefIngBrutos");
    c.Item(ib, "mnuCuentasConIB", QStringLiteral("Definir Cuentas Contables"),
           "frmActuIBCuentaCon");
    QMenu* conf = c.Submenu(her, "mnuConfiguracion", QStringLiteral("Configuración"));
    c.Item(conf, "mnuEjercicios", QStringLiteral("Ejercicios"), "frmActuEjercicios", N, Normal,
           Ctrl(Qt::Key_E));
    c.Item(conf, "mnuParametrosdelSistema", QStringLiteral("Parámetros Generales"),
           "frmActuParametros", N, Normal, Ctrl(Qt::Key_O));
    c.Item(conf, "mnuNumComprob", QStringLiteral("Números de Comprobante"), "frmActuNumeros");
    c.Item(conf, "mnuRecomSaldos", QStringLiteral("Recomposición de Saldos"), "frmActuRecomSaldos");
    c.Separador(conf, "s7");
    c.Item(conf, "mnuAsientoDeCierre", QStringLiteral("Asiento de cierre"), "frmActuAsientoCierre");
    c.Item(conf, "mnuAsiAper", QStringLiteral("Asiento de apertura"), "frmActuAsiAper");
    c.Separador(conf, "s5");
    // Two separators in a row show as a single line, because QMenu collapses neighbours by
    // default. Both keep their own names, so an entry put between them would make both visible.
    c.Separador(conf, "s10");
    c.Item(conf, "mnuDefinirNumeracion", QStringLiteral("Definir rangos de numeración"),
           "frmActuDefinirRangos");
    c.Item(conf, "mnuRenumerar", QStringLiteral("Renumerar asientos"), "frmRenumerarAsientos");
    // Opened modally, like the restore and repair entries further down, in contrast to the
    // ordinary renumbering of entries just above.
    c.Item(conf, "mnuRenumerarComp", QStringLiteral("Renumerar comprobantes"),
           "frmRenumerarComprobantes", N, Modal);
    c.Separador(conf, "s6");
    c.Item(conf, "mnuBackup", QStringLiteral("Backup"), "frmBackUp", N, Normal, Ctrl(Qt::Key_U));
    c.Item(conf, "mnuRecuBackUp", QStringLiteral("Recuperar Backup"), "frmRestore", N, Modal);
    // Calls the compacting function directly, with the window as its argument; no form is opened
    // by name, so the action carries no form property.
    c.Comando(conf, "mnuCompactar", QStringLiteral("Compactar base de datos"),
              [&ventana] { CompactarEjercicio(&ventana); });
    c.Item(conf, "mnuRepararBase", QStringLiteral("Reparar base de datos"), "frmErrorBase", N,
           Modal);
    // Goes through AbrirMiniAccess instead of AbrirFormulario, which is why it is a command and
    // not an item.
    QAction* mini = c.Comando(conf, "mnuMiniAccess", QStringLiteral("Mini Access"),
                              [&ventana] { ventana.AbrirMiniAccess(); });
    // Set by hand because Comando does not do it; with it the action can be matched to its form
    // like those made by Item.
    mini->setProperty(kPropiedadFormulario, QStringLiteral("frmMiniAccess"));
    c.Separador(her, "s4");
    QMenu* exp = c.Submenu(her, "mnuExportacion", QStringLiteral("Exportación de información"));
    c.Item(exp, "mnuExportacionDeDatos", QStringLiteral("Exportar"), "frmActuExportar");
    c.Item(exp, "mnuLogExportaciones", QStringLiteral("Log de exportaciones"),
           "frmExportaciones_Log");
    c.Item(her, "mnuImportaciondeDatos", QStringLiteral("Importación de información"),
           "frmActuImportar");
    c.Item(her, "mnuInterfase", QStringLiteral("Interface"), "frmActuInterface", N, Normal,
           QKeySequence(Qt::Key_F3));
    QMenu* tr = c.Submenu(her, "mnuTransportar", QStringLiteral("Transporte de saldos"));
    c.Item(tr, "mnuTraerSaldos", QStringLiteral("Transporte de saldos"), "frmTraerSaldos");
    c.Item(tr, "mnuListTransp", QStringLiteral("Listado"), "frmInfCompTransportados");
    c.Separador(her, "s14");
    c.Item(her, "mnuConfigurarImpresorasMatriciales",
           QStringLiteral("Configurar Impresoras Matriciales"), "frmActuImpresorasMatriciales", N,
           Modal);
    c.Item(her, "mnuColoresDelSistema", QStringLiteral("Opciones"), "frmActuPropiedades");
    QMenu* seg = c.Submenu(her, "mnuUserSec", QStringLiteral("Seguridad"));
    // The security entries call free functions that take no window. As they have no form property,
    // code that goes by that property will not see a form for them.
    c.Comando(seg, "mnuSecLevels", QStringLiteral("Niveles"), [] { SegNiveles(); });
    c.Comando(seg, "mnuSecUsers", QStringLiteral("Usuarios"), [] { SegUsuarios(); });
    c.Comando(seg, "mnuSecAccess", QStringLiteral("Control de accesos"),
              [] { SegControlAccesos(); });
    c.Comando(seg, "mnuSecChangePass", QStringLiteral("Cambiar contraseña"),
              [] { SegCambiarClave(); });

    // Salir: a top-level item that unloads the main window.
    QAction* salir = barra->addAction(QStringLiteral("&Salir"));
    Constructor::Nombrar(salir, "mnuSalir");
    // close() sends a close event first, so the window can still refuse to go.
    QObject::connect(salir, &QAction::triggered, &ventana, [&ventana] { ventana.close(); });

    // Ayuda
    QMenu* ayuda = c.Menu(barra, "mnuAyuda", QStringLiteral("A&yuda"));
    c.Comando(ayuda, "mnuAcercade", QStringLiteral("Acerca de..."),
              [&ventana] { ventana.AbrirAcercaDe(); });
}

// Fills the toolbar from left to right and returns the drop-down of the years button, which is
// still empty: the caller gets it in order to put entries in. The window owns that menu, so the
// caller must not delete it.
QMenu* ConstruirBarraHerramientas(frmAAAPrincipal& ventana, QToolBar* barra) {
    QStyle* estilo = ventana.style();
    // One button's description. It is read only while the bar is being built, so the tables of
    // these can be local; what a click needs later is copied out by agregar.
    struct Boton {
        const char* clave;
        QString ayuda;
        const char* formulario;
        Chequeo chequeo;
        EstadoVentana estado;
        QStyle::StandardPixmap icono;
        bool separadorDespues;
    };
    const auto F = Chequeo::Fechas;
    const auto CF = Chequeo::ComprobantesYFechas;
    const auto N = Chequeo::Ninguno;
    const auto Max = EstadoVentana::Maximizada;
    const auto Nor = EstadoVentana::Normal;
    // The order here is the order on the bar. Registration forms ask for a maximized window and
    // reports for a normal one. The flag on Aplicaciones draws the line that parts the two groups.
    const Boton botones[] = {
        {"Registracion_Contable", QStringLiteral("Registración contable"), "frmActuAsientos", F,
         Max, QStyle::SP_FileDialogNewFolder, false},
        {"Registracion_CtaCte", QStringLiteral("Registración en cta. cte."), "frmActuCtaCte", CF,
         Max, QStyle::SP_FileDialogContentsView, false},
        {"Registracion_Contado", QStringLiteral("Registración contado"), "frmActuContado", CF, Max,
         QStyle::SP_FileDialogDetailedView, false},
        {"Aplicaciones", QStringLiteral("Aplicaciones"), "frmActuAplica", N, Max,
         QStyle::SP_FileDialogListView, true},
        {"Libro_Mayor", QStringLiteral("Libro mayor"), "frmInfMayor", F, Nor, QStyle::SP_FileIcon,
         false},
        {"Sumas", QStringLiteral("Sumas y saldos"), "frmInfSumas", F, Nor,
         QStyle::SP_FileDialogInfoView, false},
        {"Composicion_Saldos", QStringLiteral("Composición de saldos"), "frmInfCompSaldos", F, Nor,
         QStyle::SP_DirIcon, false},
        {"Movimientos_Aplicados", QStringLiteral("Movimientos aplicados"), "frmInfMovPendApli", F,
         Nor, QStyle::SP_ArrowRight, false},
        {"EOAF", QStringLiteral("Estado de origen y aplicación de fondos"), "frmInfEOAF", F, Nor,
         QStyle::SP_BrowserReload, false},
    };
    // A button that opens its form.
    auto agregar = [&](const Boton& b) {
        // The text is left empty so that only the icon shows, with the tooltip as its explanation.
        // The call to NombrarBotonesSinTexto at the end deals with these buttons.
        QAction* a = barra->addAction(estilo->standardIcon(b.icono), QString());
        Constructor::Nombrar(a, b.clave);
        a->setToolTip(b.ayuda);
        const QString form = QString::fromLatin1(b.formulario);
        a->setProperty(kPropiedadFormulario, form);
        // Copied out of b because b may be an element of a local table or, from botonIva, a
        // temporary; a reference kept in the slot would dangle at the first click.
        const Chequeo chequeo = b.chequeo;
        const EstadoVentana estado = b.estado;
        QObject::connect(
            a, &QAction::triggered, &ventana, FueraDeRetencion([&ventana, form, chequeo, estado] {
                ventana.AbrirFormulario(form, chequeo, frmAAAPrincipal::Apertura::Normal, estado);
            }));
        // The separator is added after the button, so it has to be described on the button to its
        // left.
        if (b.separadorDespues) barra->addSeparator();
        return a;
    };
    for (const Boton& b : botones) agregar(b);

    // The two VAT books, each with its account set-up in the drop-down.
    auto botonIva = [&](const char* clave, const QString& ayuda, const char* libro,
                        const char* claveCuentas, const char* cuentas,
                        QStyle::StandardPixmap icono) {
        // Reuses agregar, so the main part of the button opens the book with the dates check,
        // exactly like the plain buttons.
        QAction* a = agregar({clave, ayuda, libro, F, Nor, icono, false});
        // QAction::setMenu does not take ownership, so the menu needs the window as its parent to
        // be deleted with it.
        auto* menu = new QMenu(&ventana);
        // Same name as the button's action; a search has to give the type to tell them apart.
        Constructor::Nombrar(menu, clave);
        QAction* e = menu->addAction(QStringLiteral("Cuentas"));
        Constructor::Nombrar(e, claveCuentas);
        const QString formCuentas = QString::fromLatin1(cuentas);
        e->setProperty(kPropiedadFormulario, formCuentas);
        QObject::connect(
            e, &QAction::triggered, &ventana,
            FueraDeRetencion([&ventana, formCuentas] { ventana.AbrirFormulario(formCuentas); }));
        // This menu is not made through Preparar, so it needs its own connection to refresh its
        // entry on opening.
        QObject::connect(menu, &QMenu::aboutToShow, &ventana,
                         [&ventana] { ventana.ActualizarDisponibilidad(); });
        a->setMenu(menu);
        // The bar creates the button widget when the action is added, and it can only be reached
        // through widgetForAction. MenuButtonPopup splits it: the main part triggers the action
        // and the arrow opens the menu. The cast gives null, and the mode is skipped, if the
        // widget is not a QToolButton.
        if (auto* tb = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    };
    botonIva("IVA_Compras", QStringLiteral("Subdiario de I.V.A. Compras"), "frmInfIvaCompras",
             "CuentasIvaCompras", "frmActuIvaCompras", QStyle::SP_ArrowDown);
    botonIva("IVA_Ventas", QStringLiteral("Subdiario de I.V.A. Ventas"), "frmInfIvaVentas",
             "CuentasIvaVentas", "frmActuIvaVentas", QStyle::SP_ArrowUp);
    barra->addSeparator();

    // Companies and years, with the years of the current company in the drop-down.
    QAction* ej = barra->addAction(estilo->standardIcon(QStyle::SP_DriveHDIcon), QString());
    Constructor::Nombrar(ej, "Ejercicios");
    ej->setToolTip(QStringLiteral("Sociedades y ejercicios"));
    // Not built with agregar, because a click calls AbrirEjercicios instead of opening a form by
    // name; for the same reason it has no form property.
    QObject::connect(ej, &QAction::triggered, &ventana,
                     FueraDeRetencion([&ventana] { ventana.AbrirEjercicios(); }));
    // Created without entries and without a refresh on opening: whoever receives it from this
    // function is in charge of its content.
    auto* anios = new QMenu(&ventana);
    Constructor::Nombrar(anios, "Ejercicios");
    ej->setMenu(anios);
    if (auto* tb = qobject_cast<QToolButton*>(barra->widgetForAction(ej))) {
        tb->setPopupMode(QToolButton::MenuButtonPopup);
        // Set for this button alone, so that a text given later to its action appears next to the
        // icon. At this point the text is still empty.
        tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    // A second table, because these buttons must come after the VAT and years buttons, which are
    // built by other means. Backup leaves the window state unchanged and is followed by a
    // separator.
    const Boton finales[] = {
        {"Backup", QStringLiteral("Backup"), "frmBackUp", N, EstadoVentana::SinCambio,
         QStyle::SP_DialogSaveButton, true},
        {"Propiedades", QStringLiteral("Propiedades"), "frmActuPropiedades", N, Nor,
         QStyle::SP_FileDialogDetailedView, false},
        {"Parametros", QStringLiteral("Parámetros del sistema"), "frmActuParametros", N, Nor,
         QStyle::SP_ComputerIcon, false},
    };
    for (const Boton& b : finales) agregar(b);
    // Has to come last: it works on the bar as it stands, so a button added afterwards would be
    // left out.
    NombrarBotonesSinTexto(barra);
    return anios;
}

// Creates the labels as children of the panel, with no layout. The headings and the twelve quick
// links get fixed positions here; the logo, title, company name and maker's links are only named
// and sized, and stay at the panel's origin until something moves them.
void ConstruirEnlaces(frmAAAPrincipal& ventana, QWidget* panel, const DatosFabricante& datos) {
    auto etiqueta = [panel](const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, panel);
        Constructor::Nombrar(l, nombre);
        // Without a layout nothing else sizes the label, so it must be fitted to its text by hand,
        // and again after each change of font or picture.
        l->adjustSize();
        return l;
    };
    QLabel* logo = etiqueta("imgLogo", QString());
    logo->setPixmap(LogoTallyra());
    logo->adjustSize();
    QLabel* titulo = etiqueta("lblTitulo", QStringLiteral("Koval Tallyra"));
    QFont ft = titulo->font();
    // Doubles the panel's own font instead of fixing a size, so a 9-point font gives an 18-point
    // title.
    ft.setPointSize(ft.pointSize() * 2);
    ft.setBold(true);
    titulo->setFont(ft);
    titulo->adjustSize();
    QLabel* empresa = etiqueta("lblEmpresa", QStringLiteral("Brenmoor Software"));
    empresa->setAlignment(Qt::AlignCenter);
    // Wider than its text on purpose: centring only has an effect if there is room to spare. The
    // height still comes from the font.
    empresa->resize(Pixeles(4000), empresa->sizeHint().height());

    QLabel* necesita = etiqueta("lblNecesita", QStringLiteral("¿Qué necesita administrar?"));
    necesita->move(Pixeles(240), Pixeles(120));
    // One bold font made from the first heading and reused for the two column headings, so the
    // three match.
    QFont fc = necesita->font();
    fc.setBold(true);
    necesita->setFont(fc);
    necesita->adjustSize();
    QLabel* acceso = etiqueta("lblAccesoRapido_0", QStringLiteral("Acceso Rapido"));
    acceso->setFont(fc);
    acceso->adjustSize();
    acceso->move(Pixeles(240), Pixeles(600));
    QLabel* informes = etiqueta("lblAccesoRapido_1", QStringLiteral("Informes"));
    informes->setFont(fc);
    informes->adjustSize();
    // Column headings sit at height 600 and the links start at 900. The horizontal values 240 and
    // 6000 are the same ones used to place the links.
    informes->move(Pixeles(6000), Pixeles(600));

    struct Enlace {
        QString caption;
        const char* formulario;
        Chequeo chequeo;
        bool vaciarIntercambio;
    };
    const auto F = Chequeo::Fechas;
    const auto CF = Chequeo::ComprobantesYFechas;
    const auto N = Chequeo::Ninguno;
    // The first six go in the left column and the last six in the right. Adding one means changing
    // the array size, the loop limit and the split at six together.
    const Enlace enlaces[12] = {
        {QStringLiteral("Plan de Cuentas General"), "frmActuPlanDeCuentas", N, false},
        {QStringLiteral("Deudores"), "frmActuDeudores", N, false},
        {QStringLiteral("Proveedores"), "frmActuProveedores", N, false},
        {QStringLiteral("Registracion de Asientos"), "frmActuAsientos", N, false},
        {QStringLiteral("Pagos, Cobranzas y Transferencia en Cta. Cte."), "frmActuCtaCte", CF,
         false},
        {QStringLiteral("Pagos y Cobranzas de Contado"), "frmActuContado", CF, false},
        {QStringLiteral("Mayor"), "frmInfMayor", F, true},
        {QStringLiteral("Balance General (Sumas y Saldos)"), "frmInfSumas", F, false},
        {QStringLiteral("Balance General (Historico)"), "frmInfBalanceHistorico", F, false},
        {QStringLiteral("IVA Compras"), "frmInfIvaCompras", F, false},
        {QStringLiteral("IVA Ventas"), "frmInfIvaVentas", F, false},
        {QStringLiteral("Diarios"), "frmInfDiario", F, false},
    };
    for (int i = 0; i < 12; ++i) {
        const Enlace& e = enlaces[i];
        const QString form = QString::fromLatin1(e.formulario);
        const Chequeo chequeo = e.chequeo;
        // Stays empty except for the ledger link, the only one flagged to clear gParamIntercambio.
        std::function<void()> preparar;
        if (e.vaciarIntercambio) preparar = LimpiarIntercambio1;
        // Copies what it needs from the entry, since the table is gone once this function returns.
        // Only the window is held by reference.
        auto* l = new EtiquetaEnlace(e.caption, panel, [&ventana, form, chequeo, preparar] {
            ventana.AbrirFormulario(form, chequeo, frmAAAPrincipal::Apertura::Normal,
                                    EstadoVentana::SinCambio, preparar);
        });
        // The number is the position in the table, so reordering the table also changes which link
        // answers to a given name.
        l->setObjectName(QStringLiteral("lnkInteractivo_%1").arg(i));
        l->setProperty(kPropiedadFormulario, form);
        // A QLabel does not paint its background by default; without this the white set below
        // would have no effect.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        // Given without a group, the colour applies to all of them, so the background stays white
        // for a disabled link too.
        p.setColor(QPalette::Window, Qt::white);
        // Link blue while it can be used; the disabled look otherwise.
        for (auto grupo : {QPalette::Active, QPalette::Inactive})
            p.setColor(grupo, QPalette::WindowText, QColor(0, 0, 0xC0));
        l->setPalette(p);
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        l->adjustSize();
        // The row is the remainder by six. Link 7 goes to the right column, second row: 900 + 1 *
        // 330 = 1230. Link 5 ends the left column at 900 + 5 * 330 = 2550.
        l->move(i < 6 ? Pixeles(240) : Pixeles(6000), Pixeles(900 + (i % 6) * 330));
    }

    // The maker's links column.
    const DatosFabricante d = datos;
    // Like etiqueta, but makes a clickable label. It sets no form property, because these links
    // open documents or addresses and not forms by name.
    auto enlace = [panel](const char* nombre, const QString& texto, std::function<void()> accion) {
        auto* l = new EtiquetaEnlace(texto, panel, std::move(accion));
        Constructor::Nombrar(l, nombre);
        l->adjustSize();
        return l;
    };
    // The web and mail links show the configured value itself as their text. The slots below each
    // hold their own copy of the data, so the caller's object may be gone when the user clicks.
    enlace("lnkBrenmoor_0", d.web, [d] { AbrirDocumento(d.web); });
    enlace("lnkMailSoporte", d.correo, [d] {
        // The subject is percent-encoded because a mailto address cannot hold raw spaces: it
        // becomes "Solicitud%20de%20soporte%20Tecnico". The encoded result is plain ASCII, so
        // reading it as Latin-1 loses nothing.
        AbrirDocumento(QStringLiteral("mailto:") + d.correo + QStringLiteral("?subject=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           QStringLiteral("Solicitud de soporte Tecnico"))));
    });
    enlace("lnkHerramientas", QStringLiteral("Soporte Tecnico en linea"),
           [d] { AbrirDocumento(d.soporte); });
    enlace("lnkCursosOnLine", QStringLiteral("Cursos On Line"), [d] { AbrirDocumento(d.cursos); });
    // Can open two things with one click: the manuals address in any case and then, if the
    // program's folder has it, the local help file.
    enlace("lblManuales", QStringLiteral("Manuales"), [d] {
        AbrirDocumento(d.manuales);
        const QString ayuda = QStringLiteral("Ayuda.chm");
        if (ExisteArchivo(gCarpetaPrograma + u'/' + ayuda))
            AbrirDocumento(gCarpetaPrograma + u'/' + ayuda);
    });
    // The one link in this column that goes back to the window instead of opening a document.
    enlace("lnkRecomendaciones", QStringLiteral("Recomendaciones"),
           [&ventana] { ventana.AbrirRecomendaciones(); });
    // A plain label: the phone number is shown but does nothing when clicked.
    etiqueta("lblTelefono", d.telefono);
    // Colours, letters and d.redes are matched by position, so all three must keep four entries in
    // the same order.
    const QColor colores[4] = {QColor(0x3b, 0x59, 0x98), QColor(0x1d, 0xa1, 0xf2),
                               QColor(0xcc, 0x20, 0x20), QColor(0xf5, 0x7d, 0x00)};
    const QString letras[4] = {QStringLiteral("f"), QStringLiteral("t"), QStringLiteral("▶"),
                               QStringLiteral("b")};
    for (int i = 0; i < 4; ++i) {
        // Only the address is copied into the slot. The cast avoids a signed index into the
        // container.
        const QString destino = d.redes[static_cast<size_t>(i)];
        auto* l = new EtiquetaEnlace(QString(), panel, [destino] { AbrirDocumento(destino); });
        l->setObjectName(QStringLiteral("imgSeguinos_%1").arg(i));
        // The label has no text, so its size comes from the picture. It must be set before
        // adjustSize, which then gives 28 by 28.
        l->setPixmap(Imagen(colores[i], letras[i]));
        l->adjustSize();
    }
}
