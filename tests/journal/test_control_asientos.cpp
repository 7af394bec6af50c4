// The control reports of the entries: VAT codes, gross-income signs, balance and party account,
// their orders and filters, and their windows.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "control_asientos.h"
#include "disposicion.h"
#include "fin_ejercicio.h"
#include "prueba_controles.h"
#include "ventanas_control.h"

namespace {
struct CasoAsiento {
    const char* nombre;
    QVariant tipo;
    std::vector<std::pair<QString, QVariant>> lineas;  // account, code
    QString estado;
};
}  // namespace

TEST_F(ControlesPrueba, IvaPorCaso) {
    const std::vector<CasoAsiento> casos = {
        {"gravado con DebFiscal1", "FV", {{"2301", "G"}, {"4101", "N"}}, kOK},
        {"solo X e Y", "FV", {{"4101", "X"}, {"1301", "Y"}}, kErrFaltaBase},
        {"no gravado y exento sin cuenta de IVA", "FV", {{"4101", "N"}, {"1301", "E"}}, kOK},
        {"g minúscula", "FV", {{"2301", "g"}, {"1301", QVariant()}}, kOK},
        {"gravado sin cuenta de IVA", "FV", {{"4101", "G"}}, kErrFaltaCuentaIva},
        {"sin tipo", QVariant(), {{"4101", "G"}}, kErrTipoNoDefinido},
        {"tipo desconocido", "ZZ", {{"4101", "G"}}, kErrTipoNoDefinido + "ZZ"},
        {"sin subdiario",
         "SN",
         {{"4101", "G"}},
         "Error: el tipo de comprobante SN tiene nulo el tipo de subdiario"},
        {"compras sin configurar", "FC", {{"4201", "G"}}, kOK},
        {"DebFiscal5 del editor", "FV", {{"2305", "G"}, {"4101", "N"}}, kOK},
        {"sin renglones", "FV", {}, kErrFaltaBase},
        {"subdiario en blanco", "NI", {{"4101", QVariant()}}, kOK},
        {"otro libro", "XX", {{"4101", "G"}}, ""},
    };
    long long n = 0;
    QStringList esperado;
    for (const CasoAsiento& c : casos) {
        Asiento(++n, c.tipo);
        for (const auto& [cuenta, codigo] : c.lineas) Linea(n, cuenta, P(10), 0, codigo);
        esperado << QStringLiteral("%1|%2").arg(n).arg(c.estado);
    }
    ASSERT_EQ(GenerarControlIva(*db, {}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    const QStringList filas = Informe("Asiento, Estado");
    ASSERT_EQ(filas.size(), esperado.size());
    for (size_t i = 0; i < casos.size(); ++i) EXPECT_EQ(filas[i], esperado[i]) << casos[i].nombre;

    // Problems only: the "OK" rows go; the empty finding stays.
    ASSERT_EQ(GenerarControlIva(*db, {}, true, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento"), (QStringList{"2", "5", "6", "7", "8", "11", "13"}));
}

TEST_F(ControlesPrueba, IngresosBrutosPorCaso) {
    const std::vector<CasoAsiento> casos = {
        {"afecta con un menos", "FI", {{"4101", "-"}, {"1301", QVariant()}}, kOK},
        {"afecta sin signo", "FI", {{"4101", QVariant()}, {"1301", " "}}, kErrFaltaSignoIB},
        {"no afecta", "FV", {{"4101", QVariant()}}, kOK},
        {"afecta nulo",
         "NI",
         {{"4101", "+"}},
         "Error: el tipo de comprobante NI tiene nulo si afecta I.B."},
        {"sin tipo", QVariant(), {{"4101", "+"}}, kErrTipoNoDefinido},
        {"afecta con un más", "FI", {{"4101", "+"}}, kOK},
    };
    long long n = 0;
    QStringList esperado;
    for (const CasoAsiento& c : casos) {
        Asiento(++n, c.tipo);
        for (const auto& [cuenta, signo] : c.lineas) Linea(n, cuenta, P(10), 0, "N", signo);
        esperado << QStringLiteral("%1|%2").arg(n).arg(c.estado);
    }
    ASSERT_EQ(GenerarControlIngresosBrutos(*db, {}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, Estado"), esperado);
}

TEST_F(ControlesPrueba, BalanceoYCuentas) {
    Asiento(1, "FV", "1301");
    Linea(1, "1301", P(100), 0);
    Linea(1, "4101", 0, P(100));
    Asiento(2, "FV", " ");  // one cent apart
    Linea(2, "1301", P(100.01), 0);
    Linea(2, "4101", 0, P(100));
    Asiento(3, "AS");  // less than half a cent
    Linea(3, "1101", 1000049, 0);
    Linea(3, "3101", 0, P(100));
    Asiento(4, "AS");  // no lines
    Asiento(5, "AS");  // half a cent rounds to one
    Linea(5, "1101", 1000050, 0);
    Linea(5, "3101", 0, P(100));
    Asiento(7, "ZZ");
    Linea(7, "1101", P(1), P(1));
    ASSERT_EQ(GenerarControlBalanceo(*db, {}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, TComp, LComp, BComp, NComp, Balancea"),
              (QStringList{"1|FV|A|1|1|OK", "2|FV|A|1|2|" + kErrNoBalancea, "3|AS|A|1|3|OK",
                           "4|AS|A|1|4|" + kErrSinCuerpo, "5|AS|A|1|5|" + kErrNoBalancea,
                           "7|ZZ|A|1|7|OK"}));
    // Totals that cannot be read (lines taken over without amounts).
    EXPECT_EQ(EstadoBalanceo(true, QVariant(), 0LL), kErrSinSaldo);
    ASSERT_EQ(GenerarControlBalanceo(*db, {}, true, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento"), (QStringList{"2", "4", "5"}));
    // All sound and problems only: an empty listing, still handed over.
    ASSERT_EQ(GenerarControlBalanceo(*db, {1, 1}, true, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_TRUE(Informe("Asiento").isEmpty());

    // Accounts: only types with a current-account effect are listed.
    ASSERT_EQ(GenerarControlCuentas(*db, {}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, Estado"), (QStringList{"1|OK", "2|" + kErrCuentaVacia}));
}

TEST_F(ControlesPrueba, RangosYOrdenes) {
    Asiento(10, "FV", "1301", "2025-03-01", "Diez", 5, "B", 2);
    Asiento(9, "FV", "1301", "2025-04-01", "Nueve", 30, "A", 2);
    Asiento(100, "AS", QVariant(), "2025-03-01", "Cien", 7, "A", 1);
    Asiento(2, "fv", "1301", "2025-02-01", "Dos", 4, "A", 2);
    for (long long n : {2, 9, 10, 100}) Linea(n, "1101", P(1), P(1));
    struct Caso {
        RangoAsientos rango;
        OrdenControl orden;
        QStringList asientos;
    };
    const Caso casos[] = {
        {{}, OrdenControl::Asiento, {"2", "9", "10", "100"}},
        {{}, OrdenControl::Fecha, {"2", "10", "100", "9"}},
        {{}, OrdenControl::Comprobante, {"100", "2", "9", "10"}},
        {{9, std::nullopt}, OrdenControl::Asiento, {"9", "10", "100"}},
        {{std::nullopt, 10}, OrdenControl::Asiento, {"2", "9", "10"}},
        {{9, 10}, OrdenControl::Asiento, {"9", "10"}},
    };
    for (const Caso& c : casos) {
        ASSERT_EQ(GenerarControlBalanceo(*db, c.rango, false, c.orden, Siempre()),
                  ResultadoControl::Listo);
        EXPECT_EQ(Informe("Asiento"), c.asientos) << static_cast<int>(c.orden);
    }
    EXPECT_EQ(GenerarControlIva(*db, {500, std::nullopt}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::SinFilas);
    // A poll that answers false stops the run.
    EXPECT_EQ(GenerarControlCuentas(*db, {}, false, OrdenControl::Asiento,
                                    [](const QString&) { return false; }),
              ResultadoControl::Cancelado);
}

TEST_F(ControlesPrueba, VentanaDeBalanceo) {
    Asiento(1, "FV", "1301");
    Linea(1, "1301", P(100), 0);
    Linea(1, "4101", 0, P(99.99));
    Asiento(2, "AS");
    Linea(2, "1101", P(5), P(5));
    auto v = std::make_unique<frmInfControlBalanceo>();
    Mostrar(v.get());
    EXPECT_EQ(v->windowTitle(), "Control de Balanceo de Asientos - Acme SA  [2025]");
    EXPECT_TRUE(v->optOrden[2]->isChecked());
    EXPECT_EQ(v->chkDesbal->text(), "&Mostrar solamente los asientos desbalanceados");
    EXPECT_EQ(QApplication::focusWidget(), v->medAsientoD);
    EXPECT_EQ(v->Estado->text(), kPistaRangoAsientos);

    // An unknown entry is refused at Enter; a known one moves on.
    QTest::keyClicks(v->medAsientoD, "77");
    QTest::keyClick(v->medAsientoD, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{kMsgAsientoInexistente});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(v->medAsientoD->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), v->medAsientoD);
    QTest::keyClicks(v->medAsientoD, "1");
    QTest::keyClick(v->medAsientoD, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->medAsientoH);
    QTest::keyClick(v->medAsientoH, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    v->chkDesbal->setFocus();
    EXPECT_EQ(v->Estado->text(), kPistaSinBalancear);
    QTest::keyClick(v->chkDesbal, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);

    // From "1" with the upper bound open, problems only.
    v->chkDesbal->setChecked(true);
    mensajes->mostrados.clear();
    EXPECT_TRUE(v->Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Informe("Asiento, Balancea"), QStringList{"1|" + kErrNoBalancea});
    EXPECT_EQ(v->Estado->text(), kTextoComenzarListado);
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), kTituloControlBalanceo);
    const QString texto = TextoDeLaVista().join('\n');
    EXPECT_TRUE(texto.contains("CONTROL DE BALANCEO DE ASIENTOS")) << texto.toStdString();
    EXPECT_TRUE(
        texto.contains(QRegularExpression("0000001 +02/05/2025 +FV A 0001 00000001 +Asiento "
                                          "+Error: el asiento NO BALANCEA")))
        << texto.toStdString();

    // Esc elsewhere goes to the first field; there it closes the window.
    QTest::keyClick(v->optOrden[0], Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->medAsientoD);
    QTest::keyClick(v->medAsientoD, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

// Run by keys on the laptop's screen and on the monitor: Tab from the first field reaches
// "Aceptar", Enter on it runs the report, and the viewer, asked for the whole screen in the
// normal state, keeps its frame (title bar included) inside the screen its window is on.
TEST_F(ControlesPrueba, ElVisorDelControlQuedaDentroDeLaPantalla) {
    Asiento(1, "FV", "1301");
    Linea(1, "1301", P(100), 0);
    Linea(1, "4101", 0, P(99.99));
    const QList<QScreen*> pantallas = QGuiApplication::screens();
    ASSERT_EQ(pantallas.size(), 2);
    for (QScreen* pantalla : pantallas) {
        SCOPED_TRACE(pantalla->name().toStdString());
        auto v = std::make_unique<frmInfControlBalanceo>();
        v->move(pantalla->availableGeometry().topLeft() + QPoint(40, 40));
        Mostrar(v.get());
        ASSERT_EQ(v->screen(), pantalla);
        ASSERT_EQ(QApplication::focusWidget(), v->medAsientoD);
        for (int i = 0; i < 20 && QApplication::focusWidget() != v->cmdBotones[0]; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
        EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
        QTest::keyClick(v->cmdBotones[0], Qt::Key_Return);
        ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
        QWidget* vista = ControlInforme().VistasAbiertas()[0];
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vista));
        EXPECT_EQ(vista->windowTitle(), "Control de Balanceo de Asientos");
        EXPECT_FALSE(vista->isMaximized());
        EXPECT_EQ(vista->screen(), pantalla);
        // The frame as the window system placed it, at the top-left corner asked for.
        const QRect marco = vista->frameGeometry();
        EXPECT_TRUE(pantalla->availableGeometry().contains(marco))
            << marco.x() << "," << marco.y() << " " << marco.width() << "x" << marco.height();
        EXPECT_EQ(marco.topLeft(), pantalla->availableGeometry().topLeft());
        // Nearly the whole screen, as asked.
        EXPECT_GT(marco.width(), pantalla->availableGeometry().width() * 9 / 10);
        EXPECT_GT(marco.height(), pantalla->availableGeometry().height() * 8 / 10);
        EXPECT_TRUE(TextoDeLaVista().join('\n').contains("CONTROL DE BALANCEO DE ASIENTOS"));
        ReiniciarControlInforme();
    }
}

// The entry-code controls hand their result to a maximised preview (the balance control keeps
// a normal window of the screen's size, above).
TEST_F(ControlesPrueba, ElControlDeIvaAbreLaVistaMaximizada) {
    Asiento(1, "FV");
    Linea(1, "2301", P(1), 0, "G");
    auto v = std::make_unique<frmInfControlAsientosIVA>();
    Mostrar(v.get());
    EXPECT_TRUE(v->Aceptar());
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    QWidget* vista = ControlInforme().VistasAbiertas()[0];
    EXPECT_EQ(vista->windowTitle(), "Control de Asientos con I.V.A.");
    EXPECT_TRUE(vista->isMaximized());
    ReiniciarControlInforme();
}

TEST_F(ControlesPrueba, VentanasSinFilasCancelarYReintento) {
    auto v = std::make_unique<frmInfControlAsientosIVA>();
    Mostrar(v.get());
    EXPECT_EQ(v->windowTitle(), "Control de Asientos con I.V.A. - Acme SA  [2025]");
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{kMsgNoHayMovimientos});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());

    Asiento(1, "FV");
    Linea(1, "2301", P(1), 0, "G");
    // "Cancelar impresión" during the run: no report, the window ready again.
    mensajes->mostrados.clear();
    bool visible = false;
    QTimer::singleShot(0, [&] {
        visible = v->cmdCancelPrn->isVisible();
        QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton);
    });
    EXPECT_FALSE(v->Aceptar());
    EXPECT_TRUE(visible);
    EXPECT_EQ(v->cmdCancelPrn->text(), "Cancelar impresión");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_TRUE(v->Agrega->isEnabled());
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());

    // Cancel at the retry prompt ends the run without a report.
    {
        RelojQueSalta salta;
        InstalarReloj(&salta);
        auto otro = BaseDatos::Abrir(rutaActual, kClavePrueba);
        otro->Ejecutar("BEGIN EXCLUSIVE");
        mensajes->Responder(Respuesta::Cancelar);
        EXPECT_FALSE(v->Aceptar());
        otro->Ejecutar("ROLLBACK");
        InstalarReloj(&reloj);
    }
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_EQ(v->Estado->text(), kTextoComenzarListado);

    mensajes->mostrados.clear();
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(Informe("Asiento, Estado"), QStringList{"1|OK"});
}

// More headers than three slices of the run, numbered with gaps: every header is examined once
// with its own lines (lines of numbers without a header count for none), the slices' first
// numbers are the progress messages, and a range starts and ends its slices on its bounds. The
// balance check reads the numbers alone; the VAT check the type and account too.
TEST_F(ControlesPrueba, VariosTramosDeCabeceras) {
    constexpr int kAsientos = 1300;
    db->Ejecutar(QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, TComp, LComp, BComp, "
                                "NComp, Detalle) WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL "
                                "SELECT n + 1 FROM k WHERE n < %1) SELECT 3 * n, '2025-05-02', "
                                "'AS', 'A', 1, n, 'Asiento' FROM k")
                     .arg(kAsientos));
    // Entry 3n: balanced, but none for n a multiple of 97 and one cent short for n a multiple of
    // 89; lines under the numbers 3n + 1, which have no header.
    db->Ejecutar(QStringLiteral(
                     "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) WITH RECURSIVE "
                     "k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1) SELECT 3 * n, "
                     "'2025-05-02', '1101', 1000000, 0 FROM k WHERE n % 97 <> 0 UNION ALL SELECT "
                     "3 * n, '2025-05-02', '3101', 0, CASE WHEN n % 89 = 0 THEN 999900 ELSE "
                     "1000000 END FROM k WHERE n % 97 <> 0 UNION ALL SELECT 3 * n + 1, "
                     "'2025-05-02', '1101', 5, 0 FROM k")
                     .arg(kAsientos));
    const auto esperado = [](int desde, int hasta) {
        QStringList filas;
        for (int n = desde; n <= hasta; ++n)
            filas << QStringLiteral("%1|%2").arg(3 * n).arg(
                n % 97 == 0   ? QStringLiteral("Error: no se encontró el cuerpo del asiento")
                : n % 89 == 0 ? QStringLiteral("Error: el asiento NO BALANCEA")
                              : QStringLiteral("OK"));
        return filas;
    };
    QStringList avisos;
    const SondeoControl anotar = [&](const QString& aviso) {
        avisos << aviso;
        return true;
    };
    ASSERT_EQ(GenerarControlBalanceo(*db, {}, false, OrdenControl::Asiento, anotar),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, Balancea"), esperado(1, kAsientos));
    EXPECT_EQ(avisos, (QStringList{"", "Procesando Asiento 3", "Procesando Asiento 1539",
                                   "Procesando Asiento 3075", ""}));
    // Bounds between headers: from 1,000 (the first header 1,002) to 3,500 (the last 3,498).
    avisos.clear();
    ASSERT_EQ(GenerarControlBalanceo(*db, {1000, 3500}, true, OrdenControl::Asiento, anotar),
              ResultadoControl::Listo);
    QStringList problemas = esperado(334, 1166).filter(QStringLiteral("Error"));
    for (QString& f : problemas) f = f.section(u'|', 0, 0);
    EXPECT_EQ(Informe("Asiento"), problemas);
    EXPECT_EQ(avisos, (QStringList{"", "Procesando Asiento 1002", "Procesando Asiento 2538", ""}));
    // The VAT check over the same headers, each finding naming the header's own type.
    db->Ejecutar("UPDATE AsiCabeza SET TComp = 'A' || Asiento");
    ASSERT_EQ(GenerarControlIva(*db, {}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    const QStringList iva = Informe("Asiento, TComp, Estado");
    ASSERT_EQ(iva.size(), kAsientos);
    const QString sinTipo = QStringLiteral("Error: no está definido el tipo de comprobante: ");
    EXPECT_EQ(iva.front(), "3|A3|" + sinTipo + "A3");
    EXPECT_EQ(iva[512], "1539|A1539|" + sinTipo + "A1539");
    EXPECT_EQ(iva.back(), "3900|A3900|" + sinTipo + "A3900");
}
