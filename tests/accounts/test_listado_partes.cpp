// Customer and supplier listings: the rows of Informe read back for each kind of range, the
// reports the windows hand to the preview as plain text, cancelling, and the windows' keys.
#include <QAccessible>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "cryReport.h"
#include "formato.h"
#include "frmInfDeudores.h"
#include "frmInfProveedores.h"
#include "prueba_partes.h"
#include "reporte_texto.h"
#include "reporte_visor.h"
#include "turno_trabajo.h"

namespace {

QString Fuente(const QString& relativa) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(relativa);
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Listados : public PartesPrueba {
  protected:
    void SetUp() override {
        PartesPrueba::SetUp();
        ReiniciarControlInforme();
        // The repository's templates, as the installation copies them.
        for (const char* p : {"Deudor1.Rpt", "Deudor2.Rpt", "Proveed1.Rpt", "Proveed2.Rpt"})
            ASSERT_TRUE(QFile::copy(Fuente(QStringLiteral("../../Reports/") + p),
                                    CarpetaPrograma() + "/Reports/" + p));
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1310', 'Álvarez Hnos', 0, '3'), ('1311', 'Ñandu SA', 0, '3'), "
            "('1312', 'nogal SRL', 0, '3')");
        // A row of an account of kind 9 and one whose account is not in the chart.
        db->Ejecutar(
            "INSERT INTO Deudores (Numero, Domicilio) VALUES ('1399', 'Varios 1'), "
            "('7777', 'Sin cuenta')");
    }
    void TearDown() override {
        ReiniciarControlInforme();
        PartesPrueba::TearDown();
    }
    // Runs the listing as "Aceptar" does, with the order and range typed in the fields.
    static bool Listar(VentanaListadoPartes& w, int orden, const QString& desde,
                       const QString& hasta) {
        w.cboListado->setCurrentIndex(orden);
        (orden == 0 ? w.medCuentaD : w.txtLetraD)->setText(desde);
        (orden == 0 ? w.medCuentaH : w.txtLetraH)->setText(hasta);
        return w.Listar();
    }
    QStringList Informe() {
        return Filas(
            "SELECT Numero, Nombre, Domicilio, Localidad, Pcia, CUIT, Telefonos, Telefax FROM "
            "temporal.Informe ORDER BY rowid");
    }
    QStringList Numeros() {
        QStringList r;
        for (const QString& f : Informe()) r << f.section(u'|', 0, 0);
        return r;
    }
    size_t Vistas() { return ControlInforme().VistasAbiertas().size(); }
};

TEST_F(Listados, LasFilasDelInformePorNumeroYPorNombre) {
    frmInfDeudores w;
    ASSERT_TRUE(Listar(w, 0, "", ""));
    EXPECT_TRUE(Mostrados().isEmpty());
    // Kinds 3 and 4 only; an account without a row is marked; 1399 (kind 9) and 7777 (not in
    // the chart) are not listed.
    EXPECT_EQ(Informe(),
              (QStringList{
                  "1301|Cliente Uno|Mitre 100|Rosario|BA|20-12345678-9|4400000|4400001",
                  "1302|Cliente Dos||||||",
                  "1310|Álvarez Hnos|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "1311|Ñandu SA|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "1312|nogal SRL|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "3101|Proveedor Dos|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
              }));
    EXPECT_EQ(Vistas(), 1u);
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Deudores");
    EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");

    // By name: Spanish order; the province and the fax stay empty.
    ASSERT_TRUE(Listar(w, 1, "", ""));
    EXPECT_EQ(Informe(),
              (QStringList{
                  "1310|Álvarez Hnos|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "1302|Cliente Dos|||<null>|||<null>",
                  "1301|Cliente Uno|Mitre 100|Rosario|<null>|20-12345678-9|4400000|<null>",
                  "1312|nogal SRL|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "1311|Ñandu SA|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "3101|Proveedor Dos|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
              }));
}

// A blank bound is open at its end: only the first bound runs to the last account.
TEST_F(Listados, LosRangosDeCuentaYDeLetra) {
    const struct {
        int orden;
        const char* desde;
        const char* hasta;
        QStringList numeros;
    } casos[] = {
        {0, "1302", "", {"1302", "1310", "1311", "1312", "3101"}},
        {0, "", "1302", {"1301", "1302"}},
        {0, "1305", "1311", {"1310", "1311"}},
        {0, "1302", "1302", {"1302"}},
        {1, "a", "c", {"1310", "1302", "1301"}},  // accents and case do not count
        {1, "N", "", {"1312", "1311", "3101"}},
        {1, "ñ", "ñ", {"1311"}},  // ñ is a letter of its own, after n
        {1, "", "b", {"1310"}},
    };
    frmInfDeudores w;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta);
        ASSERT_TRUE(Listar(w, c.orden, c.desde, c.hasta));
        EXPECT_EQ(Numeros(), c.numeros);
    }
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(Listados, ElListadoDeProveedores) {
    frmInfProveedores w;
    EXPECT_EQ(w.windowTitle(), "Proveedores - Acme SA  [2025]");
    ASSERT_TRUE(Listar(w, 0, "", ""));
    EXPECT_EQ(Informe(),
              (QStringList{
                  "1302|Cliente Dos|** Datos no cargados **|<null>|<null>|<null>|<null>|<null>",
                  "2101|Proveedor Uno||||||",
                  "3101|Proveedor Dos|Belgrano 5|Cordoba|CB|27-22222222-3|351000|351001",
              }));
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Proveedores");
}

TEST_F(Listados, UnRangoVacioLoDiceYNoHayInforme) {
    frmInfDeudores d;
    frmInfProveedores p;
    const struct {
        VentanaListadoPartes* w;
        int orden;
        const char* desde;
        const char* hasta;
        const char* mensaje;
    } casos[] = {
        {&d, 0, "8000", "9000", "No hay deudores entre esos rangos"},
        {&d, 0, "1302", "1301", "No hay deudores entre esos rangos"},
        {&d, 1, "x", "z", "No hay deudores entre esos rangos"},
        {&p, 0, "4000", "", "No hay proveedores entre esos rangos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes->mostrados.clear();
        EXPECT_FALSE(Listar(*c.w, c.orden, c.desde, c.hasta));
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        EXPECT_EQ(Vistas(), 0u);
        EXPECT_EQ(c.w->Estado->text(), "Comenzar con el listado");
    }
}

// A listing stopped before it writes (polls 1 and 2), or while it writes the work table (a
// poll before each account: 3 is the first, 5 the third), by Esc from a range field or by a
// click on CANCELAR: nothing printed, no message, the rows written so far stay in Informe (and
// nothing else changes), "Proceso cancelado" in the status line; the next run completes.
TEST_F(Listados, EscOCancelarDetieneElListado) {
    const struct {
        int sondeo;
        bool tecla;
        int filas;  // rows of Informe once stopped
    } casos[] = {{1, true, 0},  {1, false, 0}, {2, true, 0},
                 {3, false, 0}, {5, true, 2},  {5, false, 2}};
    const QStringList plan = Filas("SELECT * FROM PlanCuentas ORDER BY Numero");
    const QStringList deudores = Filas("SELECT * FROM Deudores ORDER BY Numero");
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.sondeo << (c.tecla ? " Esc" : " clic"));
        frmInfDeudores w;
        Activar(w);
        w.medCuentaH->setFocus(Qt::OtherFocusReason);
        int sondeos = 0;
        bool corriendo = false, abierta = true;
        FijarGanchoEventos([&] {
            if (++sondeos != c.sondeo) return;
            corriendo = w.cmdCancelar->isVisible() && !w.cmdBotones[0]->isEnabled();
            abierta = db->EnTransaccion();
            if (c.tecla)
                QCoreApplication::postEvent(
                    w.medCuentaH, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QTimer::singleShot(0, w.cmdCancelar,
                                   [&w] { QTest::mouseClick(w.cmdCancelar, Qt::LeftButton); });
        });
        const bool listado = Listar(w, 0, "", "");
        FijarGanchoEventos({});
        EXPECT_FALSE(listado);
        ASSERT_GE(sondeos, c.sondeo);
        EXPECT_TRUE(corriendo);
        EXPECT_FALSE(abierta);
        EXPECT_EQ(Vistas(), 0u);
        EXPECT_TRUE(Mostrados().isEmpty());
        if (c.sondeo >= 3) {
            EXPECT_EQ(Informe().size(), c.filas);
        }
        EXPECT_EQ(Filas("SELECT * FROM PlanCuentas ORDER BY Numero"), plan);
        EXPECT_EQ(Filas("SELECT * FROM Deudores ORDER BY Numero"), deudores);
        EXPECT_FALSE(w.cmdCancelar->isVisible());
        EXPECT_TRUE(w.cmdBotones[0]->isEnabled());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Estado->text(), "Proceso cancelado");
        // The next run is not cancelled.
        ASSERT_TRUE(Listar(w, 0, "", ""));
        EXPECT_EQ(Vistas(), 1u);
        EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");
        ControlInforme().CerrarVistas();
    }
}

// The reports handed to the preview, as plain text, with the company's name.
TEST_F(Listados, LosInformesDeLaVistaPrevia) {
    frmInfDeudores d;
    frmInfProveedores p;
    const struct {
        VentanaListadoPartes* w;
        int orden;
        const char* golden;
    } casos[] = {{&d, 0, "Deudor1"}, {&d, 1, "Deudor2"}, {&p, 0, "Proveed1"}, {&p, 1, "Proveed2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        ControlInforme().CerrarVistas();
        ASSERT_TRUE(Listar(*c.w, c.orden, "", ""));
        ASSERT_EQ(Vistas(), 1u);
        VistaPreviaInforme* vista = ControlInforme().VistasAbiertas()[0];
        const QString ruta = Ruta(QString::fromLatin1(c.golden) + ".txt");
        EscribirTextoPlano(vista->Visor()->informe(), ruta);
        // The day the report is made is the one varying line.
        QByteArray texto = Leer(ruta);
        texto.replace(FormatoFecha(QDate::currentDate()).toLatin1(), "dd/mm/aaaa");
        const QString golden = Fuente(QStringLiteral("golden/%1.txt").arg(c.golden));
        if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
            QDir().mkpath(QFileInfo(golden).path());
            QFile f(golden);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto);
        }
        EXPECT_EQ(QString::fromLatin1(texto).toStdString(),
                  QString::fromLatin1(Leer(golden)).toStdString());
    }
}

TEST_F(Listados, TeclasDeLaVentana) {
    frmInfDeudores w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Deudores - Acme SA  [2025]");
    EXPECT_EQ(w.cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(w.cmdBotones[1]->text(), "Salir");
    EXPECT_FALSE(w.cmdCancelar->isVisible());
    for (QWidget* c : {static_cast<QWidget*>(w.cboListado), static_cast<QWidget*>(w.medCuentaD),
                       static_cast<QWidget*>(w.txtLetraH)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(Foco(), w.cboListado);
    EXPECT_EQ(w.cboListado->currentText(), "Número de Cuenta");
    EXPECT_TRUE(w.medCuentaD->isEnabled());
    EXPECT_FALSE(w.txtLetraD->isEnabled());
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medCuentaD);
    EXPECT_EQ(w.Estado->text(), "Ingresar el rango de impresión");
    Campo("1301");
    ASSERT_EQ(Foco(), w.medCuentaH);
    Campo("1302");
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Numeros(), (QStringList{"1301", "1302"}));
    EXPECT_EQ(Vistas(), 1u);

    // "Nombre" swaps the enabled fields; Enter goes to the letters.
    Activar(w);
    w.cboListado->setFocus();
    Tecla(Qt::Key_Down);
    EXPECT_EQ(w.cboListado->currentText(), "Nombre");
    EXPECT_FALSE(w.medCuentaD->isEnabled());
    EXPECT_TRUE(w.txtLetraD->isEnabled());
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtLetraD);
    Campo("n");
    ASSERT_EQ(Foco(), w.txtLetraH);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    // Esc on a button goes back to the choice; in a field it closes the window.
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(Foco(), w.cboListado);
    EXPECT_TRUE(w.isVisible());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
