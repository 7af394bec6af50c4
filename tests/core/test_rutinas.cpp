/*
 * Checks the helper routines behind the windows: keyboard moves between fields, conversions of
 * dates, amounts and texts, look-ups in a row set or a grid, formatting of windows and grids, and
 * file and document handling. The tests build small widgets or data, call the free functions, and
 * read the outcome back from the widgets, the settings file or the messages that the fixture
 * collects in mensajes. Several helpers take their input from global variables, so a test sets
 * those before the call. The key tests need an active window first, because simulated keys go to
 * whichever widget holds the focus at that moment.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <cmath>

#include "basedatos.h"
#include "configuracion.h"
#include "entorno.h"
#include "globales.h"
#include "rutinas.h"

namespace {

class Rutinas : public EntornoPrueba {
  protected:
    // A key that is not in the group comes back as "<falta>", which keeps it apart from a key
    // stored with an empty value.
    static QString ValorGuardado(const QString& nombre) {
        QSettings ini(ArchivoConfiguracion(), QSettings::IniFormat);
        ini.beginGroup(kSeccionConfiguracion);
        return ini.value(nombre, QStringLiteral("<falta>")).toString();
    }
    // The wait is needed because an application has a focus widget only while one of its windows
    // is active; without it Tecla would find a null focus. A failed ASSERT_TRUE ends this
    // function, not the test that called it.
    static void Activar(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Sends the key to the widget that has the focus now, so a run of calls follows wherever the
    // previous key moved it.
    static void Tecla(Qt::Key k) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k);
    }
};

// A data-entry window: text box, masked date, combo box, text box and a default button.
struct VentanaCampos {
    // Declared first because the members below pass its address as parent while they are
    // initialised. It then owns and deletes them. Their creation order is also Qt's default tab
    // order, which the Enter and Up tests rely on.
    QDialog w;
    QLineEdit* txtNombre = new QLineEdit(&w);
    QLineEdit* medFecha = new QLineEdit(&w);
    QComboBox* cboTipo = new QComboBox(&w);
    QLineEdit* txtImporte = new QLineEdit(&w);
    QPushButton* cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), &w);
    VentanaCampos() {
        txtNombre->setObjectName("txtNombre");
        medFecha->setObjectName("medFecha");
        // The slashes are fixed parts of the mask, so a test may set digits alone: "15032024"
        // reads back as 15/03/2024.
        medFecha->setInputMask("99/99/9999");
        cboTipo->setObjectName("cboTipo");
        cboTipo->addItems({"A", "B", "C"});
        txtImporte->setObjectName("txtImporte");
        cmdAceptar->setDefault(true);
        // Makes a stray Enter visible: if the key reached the default button, the dialog would
        // close and result() would be 1 instead of 0.
        QObject::connect(cmdAceptar, &QPushButton::clicked, &w, &QDialog::accept);
        int y = 0;
        for (QWidget* c : std::initializer_list<QWidget*>{txtNombre, medFecha, cboTipo, txtImporte,
                                                          cmdAceptar}) {
            // y grows before it is used, so the rows start at 30, 60, 90, 120 and 150; the last
            // one ends at 174, inside the height of 220.
            c->setGeometry(10, y += 30, 120, 24);
        }
        w.resize(200, 220);
    }
};

// Takes the place of the desktop when documents are opened. QDesktopServices calls the slot by its
// name as text, so Abrir must remain a slot with that name and a single QUrl argument. The
// addresses are kept in order of arrival.
class Receptor : public QObject {
    Q_OBJECT
  public slots:
    void Abrir(const QUrl& url) { abiertos.push_back(url); }

  public:
    std::vector<QUrl> abiertos;
};

}  // namespace

// ---- Keys and focus

TEST_F(Rutinas, EnterAvanzaYFlechaArribaRetrocedeConTeclasReales) {
    // Sends key events through the installed filter and follows the focus along the whole window.
    // Return and keypad Enter go forward; Up goes back, except in the combo box.
    VentanaCampos v;
    FiltroCampos::Instalar(&v.w);
    Activar(v.w);
    v.txtNombre->setFocus();
    QTest::keyClicks(v.txtNombre, "Juan");

    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v.medFecha);
    EXPECT_TRUE(v.w.isVisible()) << "Enter must not reach the default button";
    EXPECT_EQ(v.w.result(), 0);

    Tecla(Qt::Key_Enter);  // keypad Enter
    EXPECT_EQ(QApplication::focusWidget(), v.cboTipo);

    Tecla(Qt::Key_Down);  // the combo keeps its own arrows
    // Filling an empty combo selects its first item, so the index starts at 0; Down makes it 1 and
    // Up returns it to 0 without moving the focus.
    EXPECT_EQ(v.cboTipo->currentIndex(), 1);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), v.cboTipo);
    EXPECT_EQ(v.cboTipo->currentIndex(), 0);

    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v.txtImporte);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), v.cboTipo);
    // Up does not leave the combo, so the focus is placed on the date by hand to test the next
    // step back.
    v.medFecha->setFocus();
    Tecla(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), v.txtNombre);
    // Text boxes select their text on focus.
    EXPECT_EQ(v.txtNombre->selectedText(), "Juan");
    // The whole of "Juan" is selected at this point, so the letter replaces it and leaves "a", not
    // "Juana".
    Tecla(Qt::Key_A);  // other keys are typed as usual
    EXPECT_EQ(v.txtNombre->text(), "a");
    EXPECT_EQ(QApplication::focusWidget(), v.txtNombre);
}

// Follows the masked field's palette through three states: before it has had the focus, while it
// has it, and after losing it.
TEST_F(Rutinas, CampoConMascaraTomaLosColoresDelFoco) {
    VentanaCampos v;
    FiltroCampos::Instalar(&v.w);
    Activar(v.w);
    // Unfocused look from the start.
    EXPECT_EQ(v.medFecha->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(v.medFecha->palette().color(QPalette::Text), QColor(0x40, 0x40, 0x40));

    v.medFecha->setText("15032024");
    // Starts one field earlier so that the date receives the focus through the Enter key, as it
    // would in use.
    v.txtNombre->setFocus();
    Tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), v.medFecha);
    EXPECT_EQ(v.medFecha->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(v.medFecha->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(v.medFecha->selectedText(), "15/03/2024");

    Tecla(Qt::Key_Return);
    EXPECT_EQ(v.medFecha->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(v.medFecha->palette().color(QPalette::Text), QColor(0x40, 0x40, 0x40));
    EXPECT_FALSE(v.medFecha->hasSelectedText());
}

// Calls the navigation functions directly, with no filter installed. True goes with a key that
// moved the focus; false goes with a key that left it where it was, even Up in a combo box.
TEST_F(Rutinas, NavegarTecladoDirectoSoloEnterYArriba) {
    VentanaCampos v;
    Activar(v.w);
    v.txtNombre->setFocus();
    EXPECT_FALSE(NavegarTeclado(v.txtNombre, Qt::Key_A));
    EXPECT_FALSE(NavegarTeclado(v.txtNombre, Qt::Key_Down));
    EXPECT_EQ(QApplication::focusWidget(), v.txtNombre);
    EXPECT_TRUE(NavegarTeclado(v.txtNombre, Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), v.medFecha);
    EXPECT_TRUE(NavegarTecladoControl(v.medFecha, Qt::Key_Up));
    EXPECT_EQ(QApplication::focusWidget(), v.txtNombre);
    v.cboTipo->setFocus();
    EXPECT_FALSE(EnterComoTabCombo(v.cboTipo, Qt::Key_Up));
    EXPECT_EQ(QApplication::focusWidget(), v.cboTipo);
    EXPECT_TRUE(EnterComoTabCombo(v.cboTipo, Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), v.txtImporte);
}

// ---- Values

TEST_F(Rutinas, ValidarFechaEjercicio) {
    gFechaInicioEjercicio = QDate(2024, 1, 1);
    gFechaFinEjercicio = QDate(2024, 12, 31);
    struct Caso {
        QString entrada;
        bool valida;
        QString salida;
    };
    const Caso casos[] = {
        {"  /  /    ", true, "  /  /    "},  {"//", true, "//"},
        {"01/01/2024", true, "01/01/2024"},  {"31/12/2024", true, "31/12/2024"},
        {"1/6/2024", true, "01/06/2024"},    {"31/12/2023", false, "31/12/2023"},
        {"01/01/2025", false, "01/01/2025"}, {"30/02/2024", false, "30/02/2024"},
        {"12/  /2024", false, "12/  /2024"},
    };
    for (const Caso& c : casos) {
        // Messages pile up in the fixture, so they are cleared to make the count below belong to
        // this entry alone.
        mensajes->mostrados.clear();
        QString fecha = c.entrada;
        EXPECT_EQ(ValidarFechaEjercicio(fecha), c.valida) << c.entrada.toStdString();
        EXPECT_EQ(fecha, c.salida) << c.entrada.toStdString();
        if (c.valida) {
            EXPECT_TRUE(mensajes->mostrados.empty()) << c.entrada.toStdString();
        } else {
            // Must be an ASSERT, since the next lines read element 0.
            ASSERT_EQ(mensajes->mostrados.size(), 1u) << c.entrada.toStdString();
            EXPECT_EQ(mensajes->mostrados[0].texto, "La fecha no corresponde al ejercicio");
            EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        }
    }
}

// Amounts use a point for thousands, a comma for decimals and two decimal places. Input that is
// not a finite number gives a bare "0", which differs from the "0,00" of a real zero.
TEST_F(Rutinas, FormatoImporteYConversiones) {
    EXPECT_EQ(FormatoImporte(0.0), "0,00");
    EXPECT_EQ(FormatoImporte(0), "0,00");
    EXPECT_EQ(FormatoImporte(1234567.5), "1.234.567,50");
    EXPECT_EQ(FormatoImporte(1234.56), "1.234,56");
    EXPECT_EQ(FormatoImporte(-12.3), "-12,30");
    EXPECT_EQ(FormatoImporte(0.005), "0,01");
    EXPECT_EQ(FormatoImporte(std::nan("")), "0");
    EXPECT_EQ(FormatoImporte(INFINITY), "0");
    EXPECT_EQ(FormatoImporte(QString("1.234,5")), "1.234,50");
    EXPECT_EQ(FormatoImporte(QString("abc")), "0");
    // The integer counts ten-thousandths: 12345600 / 10000 = 1234.56.
    EXPECT_EQ(FormatoImporte(Importe::DesdeDiezmilesimos(12345600)), "1.234,56");

    // The second argument replaces only a null variant; a stored 0 is a value and is kept.
    EXPECT_EQ(ValorSiNulo(QVariant(), 5).toInt(), 5);
    EXPECT_EQ(ValorSiNulo(QVariant(QString("x")), 5).toString(), "x");
    EXPECT_EQ(ValorSiNulo(QVariant(0), 5).toInt(), 0);

    EXPECT_EQ(NumeroOCero(QVariant()), "0");
    EXPECT_EQ(NumeroOCero(QString("12,5")), "12,5");
    // The whole text has to be a number: "12abc" gives "0", not its leading 12.
    EXPECT_EQ(NumeroOCero(QString("12abc")), "0");
    EXPECT_EQ(NumeroOCero(QString("")), "0");

    EXPECT_EQ(ValorMoneda("1.234,56"), Importe::DesdeDiezmilesimos(12345600));
    EXPECT_EQ(ValorMoneda("abc"), Importe());
}

TEST_F(Rutinas, NombreMesEInvertirCadena) {
    const char* meses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                           "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(NombreMes(m), meses[m - 1]);
    // Tries both neighbours of the valid range 1 to 12 and a negative number.
    for (int m : {0, 13, -1}) EXPECT_EQ(NombreMes(m), "Error");
    EXPECT_EQ(InvertirCadena("C:\\Datos\\a.txt"), "txt.a\\sotaD\\:C");
    EXPECT_EQ(InvertirCadena(""), "");
}

TEST_F(Rutinas, CaptionYColores) {
    gNombreEmpresa = "Empresa Demo S.A.";
    gNombreEjercicio = "2024";
    EXPECT_EQ(CaptionVentana("Plan de Cuentas"), "Plan de Cuentas - Empresa Demo S.A.  [2024]");
    // The colour number holds red in its lowest byte and blue in its highest, so 0xFF0000 is blue
    // and 0x0000FF is red.
    EXPECT_EQ(ColorDesdeVB(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorDesdeVB(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorDesdeVB(0xC0C0C0), QColor(192, 192, 192));
}

// ---- Look-up in a recordset

TEST_F(Rutinas, BuscarEnRecordsetRestauraLaFilaYComparaSinArmarCriterios) {
    auto db = BaseDatos::Crear(Ruta("busca.db"), QString());
    // A doubled quote inside an SQL text stores a single one, so the codes held are O'Brien and X'
    // OR '1'='1.
    db->EjecutarScript(
        "CREATE TABLE Clientes(Codigo TEXT, Numero INTEGER, Nombre TEXT, Saldo INTEGER, "
        "Alta TEXT);"
        "INSERT INTO Clientes VALUES('A1', 10, 'Acme', 150, '2024-03-01');"
        "INSERT INTO Clientes VALUES('O''Brien', 20, 'Irlandesa', NULL, '2024-04-02');"
        "INSERT INTO Clientes VALUES('X'' OR ''1''=''1', 30, 'Trampa', 7, NULL);");
    // Ordering by rowid fixes the positions: A1 is row 0, O'Brien row 1 and the last insert row 2.
    Consulta q = db->Preparar("SELECT * FROM Clientes ORDER BY rowid");
    TablaFilas rs = TablaFilas::DesdeConsulta(q);
    ASSERT_EQ(rs.CantidadFilas(), 3);
    rs.MoverA(2);

    // Letter case and trailing spaces do not count when texts are compared.
    EXPECT_EQ(BuscarEnRecordset(rs, "Codigo", QString("o'brien  "), "Nombre"), "Irlandesa");
    EXPECT_EQ(rs.FilaActual(), 2);
    // The row exists but its Saldo is NULL, so the answer is "0"; the default "-" is kept for a
    // look-up that finds nothing.
    EXPECT_EQ(BuscarEnRecordset(rs, "Codigo", QString("O'Brien"), "Saldo", "-"), "0");  // Null
    EXPECT_EQ(BuscarEnRecordset(rs, "codigo", QString("Z9"), "Nombre", "ninguno"), "ninguno");
    EXPECT_EQ(rs.FilaActual(), 2);
    // A value that would widen an assembled criterion matches only itself.
    EXPECT_EQ(BuscarEnRecordset(rs, "Codigo", QString("' OR '1'='1"), "Nombre", "no"), "no");
    EXPECT_EQ(BuscarEnRecordset(rs, "Codigo", QString("X' OR '1'='1"), "Nombre"), "Trampa");
    // The value need not be a text: 20 and 20.0 both match the integer column, and a QDate matches
    // the stored text 2024-03-01.
    EXPECT_EQ(BuscarEnRecordset(rs, "Numero", 20, "Codigo"), "O'Brien");
    EXPECT_EQ(BuscarEnRecordset(rs, "Numero", 20.0, "Nombre"), "Irlandesa");
    EXPECT_EQ(BuscarEnRecordset(rs, "Alta", QDate(2024, 3, 1), "Nombre"), "Acme");
    EXPECT_EQ(BuscarEnRecordset(rs, "NoExiste", QString("A1"), "Nombre", "d"), "d");
    EXPECT_EQ(rs.FilaActual(), 2);

    rs.MoverA(3);  // past the end
    // The search covers the rows from the first one wherever the current row is, and the
    // past-the-end position is restored as well.
    EXPECT_EQ(BuscarEnRecordset(rs, "Codigo", QString("A1"), "Numero"), "10");
    EXPECT_TRUE(rs.FinDatos());
    EXPECT_EQ(rs.FilaActual(), 3);

    TablaFilas vacia(QStringList{"Codigo", "Nombre"}, {});
    EXPECT_EQ(BuscarEnRecordset(vacia, "Codigo", QString("A1"), "Nombre", "vacio"), "vacio");
    // With no rows the current row is -1 and stays so.
    EXPECT_EQ(vacia.FilaActual(), -1);
}

// The same look-up over a view: columns are found by their header labels, and the current cell,
// row 2 and column 1, is the same after a hit and after a miss.
TEST_F(Rutinas, BuscarEnRecordsetSobreUnaGrilla) {
    QStandardItemModel modelo(0, 2);
    modelo.setHorizontalHeaderLabels({"Codigo", "Nombre"});
    for (auto [c, n] : {std::pair{"A1", "Acme"}, {"B'2", "Beta"}, {"C3", "Gamma"}})
        modelo.appendRow({new QStandardItem(c), new QStandardItem(n)});
    QTableView grilla;
    grilla.setModel(&modelo);
    grilla.setCurrentIndex(modelo.index(2, 1));
    EXPECT_EQ(BuscarEnRecordset(&grilla, "Codigo", QString("b'2"), "Nombre"), "Beta");
    EXPECT_EQ(grilla.currentIndex(), modelo.index(2, 1));
    EXPECT_EQ(BuscarEnRecordset(&grilla, "Codigo", QString("Q"), "Nombre", "nada"), "nada");
    EXPECT_EQ(grilla.currentIndex(), modelo.index(2, 1));
}

// ---- Window set-up

TEST_F(Rutinas, GrillaSinValoresEscribeLosDefectos) {
    // Proves that the options are absent beforehand; otherwise the values read later might not be
    // the ones AplicarFormatoGrilla wrote.
    for (const QString& n :
         {kOpcLineasRejilla, kOpcRejillaNombre, kOpcRejillaColor, kOpcRejillaFormato})
        ASSERT_EQ(ValorGuardado(n), "<falta>");
    QTableWidget grilla(2, 2);
    AplicarFormatoGrilla(&grilla);

    EXPECT_EQ(ValorGuardado(kOpcLineasRejilla), "Si");
    EXPECT_EQ(ValorGuardado(kOpcRejillaNombre), "Ms Sans Serif");
    EXPECT_EQ(ValorGuardado(kOpcRejillaColor), "0");
    // Two digits give the point size, here 8, and four letters, S or N, switch bold, italic,
    // strike-out and underline in that order.
    EXPECT_EQ(ValorGuardado(kOpcRejillaFormato), "08NNNN");
    EXPECT_TRUE(grilla.showGrid());
    const QFont f = grilla.font();
    EXPECT_EQ(f.family(), "Ms Sans Serif");
    EXPECT_EQ(f.pointSize(), 8);
    EXPECT_FALSE(f.bold() || f.italic() || f.strikeOut() || f.underline());
    EXPECT_EQ(grilla.palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(grilla.palette().color(QPalette::Text), QColor(0, 0, 0));
}

TEST_F(Rutinas, GrillaConValoresDelUsuario) {
    GrabarValor(kOpcLineasRejilla, "No");
    GrabarValor(kOpcRejillaNombre, "Courier New");
    // Decimal 255 is 0x0000FF, with red in the lowest byte, so the text turns red.
    GrabarValor(kOpcRejillaColor, "255");
    // Reads as size 10, bold, italic, no strike-out, underlined.
    GrabarValor(kOpcRejillaFormato, "10SSNS");
    gColorFondoGrillas = 0xC0FFFF;  // light yellow
    QTableView grilla;
    AplicarFormatoGrilla(&grilla);
    EXPECT_FALSE(grilla.showGrid());
    const QFont f = grilla.font();
    EXPECT_EQ(f.family(), "Courier New");
    EXPECT_EQ(f.pointSize(), 10);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.strikeOut());
    EXPECT_TRUE(f.underline());
    EXPECT_EQ(grilla.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(grilla.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
}

namespace {
// One widget for each case that the font and enabling helpers tell apart. As in VentanaCampos, w
// comes first because it is the parent of the rest.
struct VentanaFuentes {
    QWidget w;
    QLabel* lblNombre = new QLabel("Nombre", &w);
    QLabel* Estado = new QLabel("listo", &w);
    QLineEdit* txtNombre = new QLineEdit(&w);
    QLineEdit* medFecha = new QLineEdit(&w);
    QCheckBox* chkActivo = new QCheckBox("Activo", &w);
    QRadioButton* optA = new QRadioButton("A", &w);
    QComboBox* cboTipo = new QComboBox(&w);
    QSpinBox* spin = new QSpinBox(&w);
    QTableWidget* grdDatos = new QTableWidget(1, 1, &w);
    QPushButton* cmdBotones0 = new QPushButton(&w);
    VentanaFuentes() {
        Estado->setObjectName("Estado");
        medFecha->setInputMask("99/99/9999");
        // An editable combo holds a QLineEdit of its own, which must not be mistaken for a text
        // box when fonts are applied.
        cboTipo->setEditable(true);
        cmdBotones0->setObjectName("cmdBotones_0");
    }
};
// Positions matter: index 2 is the family, 3 the size, 4 to 7 bold, italic, strike-out and
// underline, and 8 whether entry fields change too. The flags alternate so that swapping two
// neighbours makes TieneFuenteUsuario fail.
void OpcionesFuente(const QString& afectar) {
    gOpcionesFuente = {"", "0", "Courier New", "12", "True", "False", "True", "False", afectar};
}
bool TieneFuenteUsuario(const QWidget* w) {
    const QFont f = w->font();
    return f.family() == "Courier New" && f.pointSize() == 12 && f.bold() && !f.italic() &&
           f.strikeOut() && !f.underline();
}
}  // namespace

TEST_F(Rutinas, FuenteDelUsuarioSinAfectarCampos) {
    VentanaFuentes v;
    // Taken before the call to compare with afterwards. The font cannot simply be set on w,
    // because Qt passes a parent's font down to its children and the excluded ones would change
    // too.
    const QFont original = v.txtNombre->font();
    auto* dialogoHijo = new QDialog(&v.w);  // a window of its own: not touched
    auto* lblDialogo = new QLabel("otro", dialogoHijo);
    OpcionesFuente("No");
    AplicarFuenteFormulario(&v.w);
    EXPECT_FALSE(TieneFuenteUsuario(lblDialogo));
    EXPECT_TRUE(TieneFuenteUsuario(v.lblNombre));
    EXPECT_TRUE(TieneFuenteUsuario(v.chkActivo));
    EXPECT_TRUE(TieneFuenteUsuario(v.optA));
    EXPECT_FALSE(TieneFuenteUsuario(v.Estado));
    EXPECT_EQ(v.Estado->font(), original);
    EXPECT_EQ(v.txtNombre->font(), original);
    EXPECT_EQ(v.medFecha->font(), original);
    EXPECT_FALSE(TieneFuenteUsuario(v.cmdBotones0));
}

// With "Sí" the text and date boxes join in, while the Estado label, the combo's inner editor and
// the grid still keep their fonts.
TEST_F(Rutinas, FuenteDelUsuarioAfectandoCampos) {
    VentanaFuentes v;
    const QFont original = v.Estado->font();
    OpcionesFuente("Sí");
    AplicarFuenteFormulario(&v.w);
    EXPECT_TRUE(TieneFuenteUsuario(v.lblNombre));
    EXPECT_TRUE(TieneFuenteUsuario(v.txtNombre));
    EXPECT_TRUE(TieneFuenteUsuario(v.medFecha));
    EXPECT_EQ(v.Estado->font(), original);
    EXPECT_FALSE(TieneFuenteUsuario(v.cboTipo->lineEdit()));
    EXPECT_FALSE(TieneFuenteUsuario(v.grdDatos));
}

// A radio button counts as an entry field but a check box does not. The fields have to be disabled
// one by one: disabling w would disable its children with it, including the button and the label
// checked below.
TEST_F(Rutinas, HabilitarCamposTocaSoloLosCamposDeIngreso) {
    VentanaFuentes v;
    HabilitarCampos(&v.w, false);
    for (QWidget* c : std::initializer_list<QWidget*>{v.txtNombre, v.medFecha, v.optA, v.cboTipo,
                                                      v.spin, v.grdDatos})
        EXPECT_FALSE(c->isEnabled()) << c->metaObject()->className();
    EXPECT_TRUE(v.chkActivo->isEnabled());
    EXPECT_TRUE(v.cmdBotones0->isEnabled());
    EXPECT_TRUE(v.lblNombre->isEnabled());
    HabilitarCampos(&v.w, true);
    for (QWidget* c : std::initializer_list<QWidget*>{v.txtNombre, v.medFecha, v.optA, v.cboTipo,
                                                      v.spin, v.grdDatos})
        EXPECT_TRUE(c->isEnabled());
}

TEST_F(Rutinas, BotonesYSusImagenes) {
    QWidget w;
    auto* b0 = new QPushButton(&w);
    b0->setObjectName("cmdBotones_0");
    auto* b1 = new QPushButton(&w);
    b1->setObjectName("cmdBotones_1");
    // Keyed by object name, which is what sets these otherwise identical buttons apart for the
    // helpers.
    std::map<QString, QPushButton*> abm;
    for (const char* n : {"cmdConfirma", "cmdModiCuenta", "cmdSalir", "cmdBorra", "cmdBuscar"}) {
        abm[n] = new QPushButton(&w);
        abm[n]->setObjectName(n);
    }
    ConfigurarBotones(&w);
    IconosBotonesABM(&w);  // cmdModifica and cmdAnula are missing: skipped
    IconoBotonBuscar(&w);  // cmdBuscar2 is missing: skipped
    EXPECT_EQ(b0->text(), "Aceptar");
    EXPECT_EQ(b1->text(), "Salir");
    for (auto& [n, b] : abm) EXPECT_FALSE(b->icon().isNull()) << n.toStdString();
    // The numbered buttons receive a caption only, no icon.
    EXPECT_TRUE(b0->icon().isNull());

    QWidget sinBotones;  // a window without them is left unchanged
    ConfigurarBotones(&sinBotones);
    IconosBotonesABM(&sinBotones);
    IconoBotonBuscar(&sinBotones);
    AplicarSkin(&sinBotones, "Azul");
}

// ---- Files and shell

TEST_F(Rutinas, ExisteArchivo) {
    const QString carpeta = Ruta("Imagenes");
    QDir().mkpath(carpeta + "/Sub");
    QFile f(carpeta + "/Logo.BMP");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(ExisteArchivo(""));
    EXPECT_FALSE(ExisteArchivo("   "));
    EXPECT_TRUE(ExisteArchivo(carpeta + "/Logo.BMP"));
    EXPECT_TRUE(ExisteArchivo(carpeta + "/logo.bmp"));
    EXPECT_TRUE(ExisteArchivo(carpeta + "/*.bmp"));
    EXPECT_TRUE(ExisteArchivo(carpeta + "/L?go.*"));
    EXPECT_FALSE(ExisteArchivo(carpeta + "/*.jpg"));
    EXPECT_FALSE(ExisteArchivo(carpeta + "/Sub"));  // a folder is not a file
    EXPECT_FALSE(ExisteArchivo(carpeta + "/"));
    EXPECT_FALSE(ExisteArchivo(carpeta + "/NoHay/Logo.BMP"));
    EXPECT_FALSE(ExisteArchivo(carpeta + "/Logo.BMP/x"));
    EXPECT_FALSE(ExisteImagen(""));
    EXPECT_TRUE(ExisteImagen(carpeta + "/LOGO.bmp"));
    EXPECT_TRUE(ExisteArchivoDispositivo(carpeta + "/LOGO.bmp"));
    EXPECT_FALSE(ExisteArchivoDispositivo(carpeta + "/NoHay/Logo.BMP"));
    // A folder that does not exist is an ordinary "no", even for ExisteArchivoDispositivo, and
    // shows no message.
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Rutinas, ExisteArchivoDispositivoInformaLaFalla) {
    // Common file systems allow 255 bytes in one name, so 300 characters make the read fail with
    // an error instead of a plain "not found".
    const QString ilegible = Ruta(QString(300, 'x')) + "/a.txt";  // the folder cannot be read
    EXPECT_FALSE(ExisteArchivo(ilegible));
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_FALSE(ExisteArchivoDispositivo(ilegible));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("Error al intentar leer el dispositivo\n"));
    // The first line with its line break is 38 characters long, so a longer text means that a
    // cause follows it.
    EXPECT_GT(mensajes->mostrados[0].texto.size(), 38);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
}

TEST_F(Rutinas, AbrirDocumentoLoEntregaAlEscritorio) {
    Receptor r;
    // Both schemes are routed to the receiver, so opening an address calls its slot and starts no
    // program.
    QDesktopServices::setUrlHandler("https", &r, "Abrir");
    QDesktopServices::setUrlHandler("file", &r, "Abrir");
    const QString archivo = Ruta("Manual.pdf");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    AbrirDocumento("https://example.com/soporte");
    AbrirDocumento(archivo);
    AbrirDocumento("  ");
    // Handlers are registered for the whole process, so they are removed before the checks that
    // could end the test early.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    // Three calls but two addresses: the blank name is ignored. The local path arrives as a file
    // URL.
    ASSERT_EQ(r.abiertos.size(), 2u);
    EXPECT_EQ(r.abiertos[0], QUrl("https://example.com/soporte"));
    EXPECT_EQ(r.abiertos[1], QUrl::fromLocalFile(archivo));
}

// Pins down that these calls return without showing a message or adding anything to finales.
TEST_F(Rutinas, GanchosDeSeguridadNoHacenNada) {
    SegUsuarios();
    SegNiveles();
    SegControlAccesos();
    SegCambiarClave();
    SegCerrarSesion();
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_TRUE(finales.empty());
}

#include "test_rutinas.moc"
