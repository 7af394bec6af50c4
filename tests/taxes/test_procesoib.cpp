// Monthly gross-income process: the figures of the pages written for known entries (the shares
// by coefficient, the 85/15 split, first-year jurisdictions, the signs of the lines), one page
// compared byte for byte with a golden file, and the window's run, list, viewer and messages.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <utility>

#include "frmInfListIB.h"
#include "frmWebReport.h"
#include "paginaib.h"
#include "procesoib.h"
#include "prueba_movimientosib.h"
#include "turno_trabajo.h"

namespace {

const QDateTime kMomento(QDate(2025, 4, 10), QTime(9, 5, 3));

class ProcesoIB : public PruebaMovimientosIB {
  protected:
    QString Carpeta() const { return CarpetaPrograma() + "/Temporal"; }

    ResultadoProcesoIB Correr(int mes, int anio, std::optional<double> otros = std::nullopt) {
        PedidoProcesoIB p;
        p.mes = mes;
        p.anio = anio;
        if (otros) p.otrosPagos = Importe::DesdeDiezmilesimos(Diezmilesimos(*otros));
        p.anioInicio = gFechaInicioEjercicio.year();
        p.anioFin = gFechaFinEjercicio.year();
        p.carpeta = Carpeta();
        p.momento = kMomento;
        listados.clear();
        AvisosProcesoIB a;
        a.conMovimiento = [this](const QString& nombre, const QString& archivo) {
            listados << nombre + "|" + archivo;
        };
        return ProcesarIngresosBrutos(Db(), p, a);
    }
    QStringList Lineas(int pagina) {
        const QByteArray b = LeerBytes(Carpeta() + "/" + ArchivoPaginaIB(pagina));
        QStringList l = QString::fromLatin1(b).split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // The amounts of the n-th row (0: the base, 1: the rates) that starts with `concepto`.
    QStringList Montos(int pagina, const QString& concepto, int cual = 0) {
        static const QRegularExpression re("ALIGN='Right'>\\s*([^<]*)");
        for (const QString& l : Lineas(pagina)) {
            if (!l.startsWith("<TR><TD>" + concepto) && !l.startsWith("<TR><TH>" + concepto))
                continue;
            if (cual-- > 0) continue;
            QStringList r;
            for (auto it = re.globalMatch(l); it.hasNext();) r << it.next().captured(1).trimmed();
            return r;
        }
        return {QStringLiteral("<sin fila>")};
    }
    // Two jurisdictions sharing product "P" at 3,5 %, with coefficients 0,6 and 0,4.
    void DosJurisdicciones(int primerAnioB = 0) {
        Db().Ejecutar(
            "INSERT INTO Provincias (Codigo, Nombre) VALUES ('A', 'Alfa'), ('B', 'Beta')");
        Db().Ejecutar(
            "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES ('A', 'P', "
            "'Producto', 3.5), ('B', 'P', 'Producto', 3.5)");
        Db().Ejecutar(
            "INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES ('A', 0, 0.6, 0, 0), ('B', ?, "
            "0.4, 0, 0)",
            {primerAnioB});
    }

    QStringList listados;
};

TEST_F(ProcesoIB, LaBaseDelArticulo2SeReparteSegunLosCoeficientes) {
    DosJurisdicciones();
    Venta(1, "2025-03-05", "A", "A", "P", 1000);
    Venta(2, "2025-03-20", "B", "b ", "P", 500);  // codes compared trimmed, without case
    Venta(3, "2025-04-01", "A", "A", "P", 7000);  // another month
    ASSERT_EQ(Correr(3, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Producto"), (QStringList{"900,00", "0,00", "900,00"}));
    EXPECT_EQ(Montos(2, "Producto"), (QStringList{"600,00", "0,00", "600,00"}));
    // 3,5 % of each.
    EXPECT_EQ(Montos(1, "Producto", 1), (QStringList{"31,50", "0,00", "31,50"}));
    EXPECT_TRUE(Lineas(1)[11].contains("<TD>0,600</TD><TD>Mes de Marzo de 2025</TD>"));
    EXPECT_EQ(listados, (QStringList{"Alfa|IBTmp1.htm", "Beta|IBTmp2.htm"}));
}

TEST_F(ProcesoIB, UnaJurisdiccionEnSuPrimerAnioQuedaFueraDelReparto) {
    DosJurisdicciones(1);
    Venta(1, "2025-03-05", "A", "A", "P", 1000);
    Venta(2, "2025-03-20", "B", "B", "P", 500);
    ASSERT_EQ(Correr(3, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Producto")[0], "600,00");  // 1000 × 0,6
    EXPECT_EQ(Montos(2, "Producto")[0], "200,00");  // only its own 500, × 0,4
}

TEST_F(ProcesoIB, ElArticulo13Da85AlQueProduceY15AlQueVende) {
    DosJurisdicciones();
    Db().Ejecutar("UPDATE IB_COEF SET ANO1 = 0");  // whatever the coefficients
    Venta(1, "2025-03-05", "A", "B", "P", 1000);
    Venta(2, "2025-03-06", "B", "A", "P", 0.01);  // shares rounded half to even
    ASSERT_EQ(Correr(3, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Producto"), (QStringList{"0,00", "850,00", "850,00"}));
    EXPECT_EQ(Montos(2, "Producto"), (QStringList{"0,00", "150,01", "150,01"}));
    EXPECT_EQ(listados.size(), 2);
}

// What an entry adds to its product's base.
TEST_F(ProcesoIB, LoQueSumaCadaAsiento) {
    const struct {
        const char* caso;
        const char* tipo;
        std::vector<RenglonIB> renglones;
        const char* base;
    } casos[] = {
        {"haber de un renglón +",
         "FV",
         {{"4101", 0, 1000, "+"}, {"1101", 1000, 0, ""}},
         "1.000,00"},
        {"debe de un renglón + resta",
         "FV",
         {{"4101", 0, 1000, "+"}, {"4101", 100, 0, "+"}},
         "900,00"},
        {"haber de un renglón - resta",
         "FV",
         {{"4101", 0, 1000, "+"}, {"4102", 0, 30, "-"}},
         "970,00"},
        {"debe de un renglón - suma", "FV", {{"4102", 30, 0, "-"}}, "30,00"},
        {"sin renglones marcados", "FV", {{"4101", 0, 1000, ""}, {"1101", 1000, 0, ""}}, "0,00"},
        {"tipo que no afecta", "FC", {{"4101", 0, 1000, "+"}}, "0,00"},
        {"tipo sin AfectaIB", "ND", {{"4101", 0, 1000, "+"}}, "0,00"},
        {"tipo inexistente", "ZZ", {{"4101", 0, 1000, "+"}}, "0,00"},
    };
    Db().Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('A', 'Alfa')");
    Db().Ejecutar(
        "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES ('A', 'P', "
        "'Producto', 1)");
    Db().Ejecutar("INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES ('A', 0, 1, 0, 0)");
    for (const auto& c : casos) {
        Db().Ejecutar("DELETE FROM AsiCabeza");
        Db().Ejecutar("DELETE FROM AsiReng");
        Asiento(1, "2025-03-05", c.tipo, "A", "A", "P", {});
        for (const RenglonIB& r : c.renglones)
            Db().Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, IB) VALUES (1, "
                "'2025-03-05', ?, ?, ?, ?)",
                {r.cuenta, Diezmilesimos(r.debe), Diezmilesimos(r.haber), r.ib});
        ASSERT_EQ(Correr(3, 2025).fin, FinProcesoIB::Finalizado) << c.caso;
        EXPECT_EQ(Montos(1, "Producto")[0], c.base) << c.caso;
        // Without a base the jurisdiction still gets its page, but is not listed.
        EXPECT_EQ(listados.size(), QString(c.base) == "0,00" ? 0 : 1) << c.caso;
    }
}

// A page is written whole through a new file: the earlier page of that name is replaced, never
// cut short in place (a second name of the old file keeps its bytes), and a failure says so.
TEST_F(ProcesoIB, LaPaginaSeEscribeEntera) {
    QDir().mkpath(Carpeta());
    const QString ruta = Carpeta() + "/IBTmp1.htm";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pagina anterior");
    }
    std::filesystem::create_hard_link(QFile::encodeName(ruta).toStdString(),
                                      QFile::encodeName(Carpeta() + "/copia.htm").toStdString());
    PaginaIB pagina;
    pagina.Pie();
    QString error;
    ASSERT_TRUE(pagina.Guardar(ruta, &error)) << error.toStdString();
    EXPECT_EQ(LeerBytes(ruta), "</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
    EXPECT_EQ(LeerBytes(Carpeta() + "/copia.htm"), "pagina anterior");
    // A folder where the page should go: nothing written, the reason given.
    QDir().mkpath(Carpeta() + "/IBTmp2.htm");
    EXPECT_FALSE(pagina.Guardar(Carpeta() + "/IBTmp2.htm", &error));
    EXPECT_TRUE(error.startsWith("No se pudo escribir la página " + Carpeta() + "/IBTmp2.htm: "))
        << error.toStdString();
}

// One page as written, byte for byte: names escaped and in Windows-1252, CR LF, a tax of
// 12,345 shown 12,35 and added as shown, the product's total on the summed base a cent below
// the sum of its two taxes, credit balance up to the previous month, the month's withholdings,
// other payments and the balance in favour.
TEST_F(ProcesoIB, PaginaDorada) {
    Db().Ejecutar(
        "INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Buenos Aires & Cía <Sur>'), "
        "('02', 'Córdoba'), ('03', 'Sin movimiento del mes'), ('04', 'Nunca nombrada')");
    Db().Ejecutar(
        "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES "
        "('01', 'P1', 'Comercio <minorista> y más', 1.2345), ('01', 'P2', ' Servicios ', 3.5), "
        "('01', 'P3', 'Sin alícuota', NULL), ('02', 'P1', 'Comercio', 3.5)");
    Db().Ejecutar(
        "INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES ('01', 0, 1, 0, 0), ('02', 0, 0, "
        "0, 0)");
    Db().Ejecutar(
        "INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR) VALUES ('01', '1105', "
        "'1106')");
    Venta(1, "2025-03-02", "01", "01", "P1", 1000);
    Venta(2, "2025-03-03", "01", "02", "P1", 1000);  // 850 here, 150 in 02
    Venta(3, "2025-03-04", "02", "01", "P1", 1000);  // 150 here, 850 in 02
    Asiento(4, "2025-03-05", "FV", "01", "01", "P2",
            {{"1101", 1600, 0, ""},
             {"4101", 0, 2000, "+"},
             {"4102", 0, 300, "-"},
             {"4101", 100, 0, "+"}});
    Venta(5, "2025-01-15", "03", "03", "P1", 500);  // names 03 in another month
    // Credit balance up to February: 30,555 - 10; March's debit is the month's.
    Asiento(6, "2025-01-20", "FC", "", "", "", {{"1106", 0, 10, ""}, {"2101", 10, 0, ""}});
    Asiento(7, "2025-02-28", "FC", "", "", "", {{"1106", 30.555, 0, ""}, {"2101", 0, 30.555, ""}});
    Asiento(8, "2025-03-10", "FC", "", "", "", {{"1106", 1000, 0, ""}, {"2101", 0, 1000, ""}});
    // Withholdings of March only.
    Asiento(9, "2025-03-31", "FC", "", "", "", {{"1105", 5.5, 0, ""}, {"2101", 0, 5.5, ""}});
    Asiento(10, "2025-04-01", "FC", "", "", "", {{"1105", 99, 0, ""}, {"2101", 0, 99, ""}});

    const ResultadoProcesoIB r = Correr(3, 2025, 100);
    ASSERT_EQ(r.fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(r.paginas, 3);
    EXPECT_EQ(listados, (QStringList{"Buenos Aires & Cía <Sur>|IBTmp1.htm", "Córdoba|IBTmp2.htm"}));
    EXPECT_FALSE(QFile::exists(Carpeta() + "/IBTmp4.htm"));

    CompararDorado(LeerBytes(Carpeta() + "/IBTmp1.htm"), "IBTmp1.htm");
    // The figures, as read back.
    EXPECT_EQ(Montos(1, "Comercio &lt;minorista&gt;"),
              (QStringList{"1.000,00", "1.000,00", "2.000,00"}));
    EXPECT_EQ(Montos(1, "Comercio &lt;minorista&gt;", 1), (QStringList{"12,35", "12,35", "24,69"}));
    EXPECT_EQ(Montos(1, "Servicios"), (QStringList{"1.600,00", "0,00", "1.600,00"}));
    EXPECT_EQ(Montos(1, "Impuesto determinado"), (QStringList{"68,35", "12,35", "80,69"}));
    EXPECT_EQ(Montos(1, "Saldo a favor"), QStringList{"20,56"});
    EXPECT_EQ(Montos(1, "Retenciones"), QStringList{"5,50"});
    EXPECT_EQ(Montos(1, "Otros pagos"), QStringList{"100,00"});
    EXPECT_EQ(Montos(1, "Saldo a favor", 1), QStringList{"-45,37"});
    // 02: coefficient 0 and no accounts; the other payments on every page.
    EXPECT_EQ(Montos(2, "Comercio"), (QStringList{"0,00", "1.000,00", "1.000,00"}));
    EXPECT_EQ(Montos(2, "Saldo a favor"), QStringList{"0,00"});
    EXPECT_EQ(Montos(2, "Otros pagos"), QStringList{"100,00"});
    EXPECT_EQ(Montos(2, "Saldo a favor", 1), QStringList{"-65,00"});
    // 03 gets its page with nothing in it.
    EXPECT_EQ(Montos(3, "Comercio"), QStringList{"<sin fila>"});
    EXPECT_EQ(Montos(3, "Saldo a favor", 1), QStringList{"-100,00"});
}

TEST_F(ProcesoIB, UnResultadoCeroEsSaldoAPagarYSinOtrosPagosNoSeResta) {
    DosJurisdicciones();
    Db().Ejecutar("INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR) VALUES ('A', '1105', '')");
    Venta(1, "2025-03-05", "A", "A", "P", 1000);  // A: 600 × 3,5 % = 21,00
    Asiento(2, "2025-03-06", "FC", "", "", "", {{"1105", 1, 0, ""}, {"2101", 0, 1, ""}});
    ASSERT_EQ(Correr(3, 2025, 20).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Saldo a pagar"), QStringList{"0,00"});
    // An empty other-payments field shows nothing and subtracts nothing.
    ASSERT_EQ(Correr(3, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_TRUE(
        Lineas(1).contains("<TR><TD>Otros pagos</TD><TD></TD><TD></TD><TD></TD><TD ALIGN='Right'>" +
                           QString(18, u' ') + "</TD></TR>"));
    EXPECT_EQ(Montos(1, "Saldo a pagar"), QStringList{"20,00"});
}

TEST_F(ProcesoIB, EneroTomaElSaldoAFavorHastaFinDelAnioAnterior) {
    DosJurisdicciones();
    Db().Ejecutar("INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR) VALUES ('A', '', '1106')");
    Venta(1, "2025-01-05", "A", "A", "P", 1000);
    Asiento(2, "2024-12-31", "FC", "", "", "", {{"1106", 7, 0, ""}, {"2101", 0, 7, ""}});
    Asiento(3, "2025-01-01", "FC", "", "", "", {{"1106", 50, 0, ""}, {"2101", 0, 50, ""}});
    ASSERT_EQ(Correr(1, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Saldo a favor"), QStringList{"7,00"});
}

TEST_F(ProcesoIB, ElAnioElegidoEligeLaColumnaDeCoeficientes) {
    DosJurisdicciones();
    Db().Ejecutar("UPDATE IB_COEF SET ANO2 = 0.25 WHERE Pcia = 'A'");
    gFechaInicioEjercicio = QDate(2025, 7, 1);
    gFechaFinEjercicio = QDate(2026, 6, 30);
    Venta(1, "2025-08-05", "A", "A", "P", 1000);
    Venta(2, "2026-02-05", "A", "A", "P", 1000);
    Venta(3, "2024-02-05", "A", "A", "P", 1000);
    ASSERT_EQ(Correr(8, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Producto")[0], "600,00");
    ASSERT_EQ(Correr(2, 2026).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Producto")[0], "250,00");
    // Neither year: coefficient 0 and no first-year jurisdiction.
    Db().Ejecutar("UPDATE IB_COEF SET pa1 = 1, pa2 = 1");
    ASSERT_EQ(Correr(2, 2024).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(Montos(1, "Producto")[0], "0,00");
    EXPECT_TRUE(Lineas(1)[11].contains("<TD>0,000</TD>"));
    EXPECT_TRUE(listados.contains("Alfa|IBTmp1.htm"));
}

TEST_F(ProcesoIB, SinJurisdiccionesNoSeEscribeNada) {
    Venta(1, "2025-03-05", "A", "A", "P", 1000);
    const ResultadoProcesoIB r = Correr(3, 2025);
    EXPECT_EQ(r.fin, FinProcesoIB::SinProvincias);
    EXPECT_TRUE(QDir(Carpeta()).entryList({"*.htm"}).isEmpty());
}

// Pages replace earlier ones of their number whatever the case of the name; higher numbers of
// an earlier run stay, unlisted.
TEST_F(ProcesoIB, LasPaginasReemplazanLasAnteriores) {
    DosJurisdicciones();
    Venta(1, "2025-03-05", "A", "A", "P", 1000);
    Venta(2, "2025-03-05", "B", "B", "P", 1000);
    for (const char* viejo : {"ibtmp1.htm", "IBTmp7.htm"}) {
        QFile f(Carpeta() + "/" + viejo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vieja");
    }
    ASSERT_EQ(Correr(3, 2025).fin, FinProcesoIB::Finalizado);
    EXPECT_EQ(QDir(Carpeta()).entryList({"*.htm"}, QDir::Files, QDir::Name),
              (QStringList{"IBTmp1.htm", "IBTmp2.htm", "IBTmp7.htm"}));
    EXPECT_EQ(Lineas(1)[0], "<HTML>");
    EXPECT_EQ(Lineas(1).size(), 30);  // one product: the 30 lines
    // The work table holds the last page's rates.
    EXPECT_EQ(Filas("SELECT Nombre, Alicuota, Art2, Art13, Total FROM temporal.Alicuotas"),
              QStringList{"Producto|3.5|280000|0|280000"});
}

// ---- The window

class VentanaProcesoIB : public ProcesoIB {
  protected:
    void SetUp() override {
        ProcesoIB::SetUp();
        DosJurisdicciones();
        Venta(1, "2025-03-05", "A", "A", "P", 1000);
        Venta(2, "2025-03-05", "B", "B", "P", 1000);
    }
    static QStringList Items(frmInfListIB& w) {
        QStringList r;
        for (int i = 0; i < w.List1->count(); ++i)
            r << w.List1->item(i)->text() + "|" + frmInfListIB::ArchivoDeItem(i, w.List1);
        return r;
    }
};

TEST_F(VentanaProcesoIB, ElProcesoConSusTeclasListaYMuestraUnaPagina) {
    frmInfListIB w;
    w.ahora = [] { return kMomento; };
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Proceso de Ingresos Brutos - Acme SA  [2025]");
    EXPECT_EQ(SinNombreAccesible(w), QStringList());
    EXPECT_EQ(w.cboProceso->currentText(), "Producto");
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    ASSERT_EQ(Foco(), w.medMes);
    EXPECT_EQ(w.Estado->text(), "Ingresar el Mes de Proceso");
    Campo("3");
    EXPECT_EQ(w.medMes->text(), "03");
    ASSERT_EQ(Foco(), w.medYear);
    Campo("25");
    EXPECT_EQ(w.medYear->text(), "2025");
    ASSERT_EQ(Foco(), w.txtOtros);
    // Digits, a point as the comma, one comma, a minus only first.
    Escribir("1x2.5,3-");
    EXPECT_EQ(w.txtOtros->text(), "12,53");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.txtOtros->text(), "12,53");
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el proceso");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_EQ(Items(w), (QStringList{"Alfa|IBTmp1.htm", "Beta|IBTmp2.htm"}));
    EXPECT_EQ(w.List1->currentRow(), 0);
    EXPECT_EQ(Foco(), w.List1);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    EXPECT_EQ(w.Barra1->value(), 0);
    EXPECT_TRUE(Lineas(1)[8].contains("10/04/2025"));
    EXPECT_EQ(Montos(1, "Otros pagos"), QStringList{"12,53"});

    // Enter on the list goes to IMPRIMIR, which shows the page modally.
    w.List1->setCurrentRow(1);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdImprimir);
    QString titulo;
    QString pagina;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* v = qobject_cast<frmWebReport*>(QApplication::activeModalWidget());
        ASSERT_NE(v, nullptr);
        titulo = v->windowTitle();
        modal = v->isModal();
        pagina = v->Browser->toPlainText();
        v->close();
    });
    Tecla(Qt::Key_Return);
    EXPECT_EQ(titulo, "Ingresos Brutos");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(pagina.contains("Beta"));
    EXPECT_TRUE(pagina.contains("Artículo 13"));
    EXPECT_EQ(QFileInfo(gParamIntercambio).fileName(), "IBTmp2.htm");
}

TEST_F(VentanaProcesoIB, MensajesDeLaVentana) {
    frmInfListIB w;
    Activar(w);
    // Nothing selected.
    QTest::mouseClick(w.cmdImprimir, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"No hay nada para imprimir"});
    mensajes->mostrados.clear();
    // A month outside 1..12, or no year: nothing runs.
    for (const auto& [mes, anio] : {std::pair{"13", "2025"}, {"", "2025"}, {"3", ""}}) {
        w.medMes->setText(mes);
        w.medYear->setText(anio);
        EXPECT_FALSE(w.Procesar());
        EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar el mes y el año"}) << mes << anio;
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        EXPECT_EQ(Foco(), w.medMes);
        mensajes->mostrados.clear();
    }
    EXPECT_TRUE(QDir(Carpeta()).entryList({"*.htm"}).isEmpty());
    // No jurisdictions.
    Db().Ejecutar("DELETE FROM Provincias");
    w.medMes->setText("03");
    w.medYear->setText("2025");
    EXPECT_FALSE(w.Procesar());
    EXPECT_EQ(Mostrados(), QStringList{"No hay provincias para listar"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(w.List1->count(), 0);
}

TEST_F(VentanaProcesoIB, CancelarDetieneElProcesoSinMensaje) {
    frmInfListIB w;
    Activar(w);
    w.medMes->setText("03");
    w.medYear->setText("2025");
    // CANCELAR pressed at the run's first poll once the first jurisdiction is listed.
    bool pulsado = false;
    FijarGanchoEventos([&] {
        if (pulsado || w.List1->count() != 1) return;
        pulsado = true;
        EXPECT_TRUE(w.cmdCancelPrn->isVisible());
        EXPECT_FALSE(w.cmdBotones[0]->isEnabled());
        QTimer::singleShot(0, w.cmdCancelPrn, [&] { w.cmdCancelPrn->click(); });
    });
    EXPECT_FALSE(w.Procesar());
    FijarGanchoEventos({});
    EXPECT_TRUE(pulsado);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Items(w), QStringList{"Alfa|IBTmp1.htm"});
    EXPECT_FALSE(QFile::exists(Carpeta() + "/IBTmp2.htm"));
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    EXPECT_TRUE(w.cmdBotones[0]->isEnabled());
    // Closing the window during a run (at its first poll) cancels it, and the window closes
    // when it stops.
    bool cerrado = false;
    FijarGanchoEventos([&] {
        if (std::exchange(cerrado, true)) return;
        QTimer::singleShot(0, &w, [&] { w.close(); });
    });
    EXPECT_FALSE(w.Procesar());
    FijarGanchoEventos({});
    EXPECT_TRUE(cerrado);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Items(w), QStringList());
    EXPECT_TRUE(Mostrados().isEmpty());
}

// Each run reads the coefficients and voucher types as they stand, also those another
// workstation saved after the window was opened.
TEST_F(VentanaProcesoIB, CadaCorridaLeeLosCoeficientesDelMomento) {
    frmInfListIB w;
    w.medMes->setText("03");
    w.medYear->setText("2025");
    ASSERT_TRUE(w.Procesar());
    EXPECT_EQ(Montos(1, "Producto")[0], "1.200,00");  // (1000 + 1000) × 0,6
    auto otro = OtroPuesto();
    otro->Ejecutar("UPDATE IB_COEF SET ANO1 = 0.75 WHERE Pcia = 'A'");
    otro->Ejecutar("UPDATE TipoComp SET AfectaIB = 'N' WHERE Codigo = 'FV'");
    otro->Ejecutar("UPDATE TipoComp SET AfectaIB = 'S' WHERE Codigo = 'FC'");
    otro->Ejecutar("UPDATE AsiCabeza SET TComp = 'FC' WHERE Asiento = 1");
    ASSERT_TRUE(w.Procesar());
    EXPECT_EQ(Montos(1, "Producto")[0], "750,00");
}

TEST_F(VentanaProcesoIB, EscYEnterEnLosCampos) {
    frmInfListIB w;
    Activar(w);
    Tecla(Qt::Key_Return);  // empty month: "00"
    EXPECT_EQ(w.medMes->text(), "00");
    ASSERT_EQ(Foco(), w.medYear);
    Tecla(Qt::Key_Return);  // empty year stays empty
    EXPECT_EQ(w.medYear->text(), "");
    ASSERT_EQ(Foco(), w.txtOtros);
    Tecla(Qt::Key_Return);  // empty other payments: 0, written with two decimals once left
    EXPECT_EQ(w.txtOtros->text(), "0,00");
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    w.txtOtros->setFocus();
    Escribir("-");
    EXPECT_EQ(w.txtOtros->text(), "-");
    w.cboProceso->setFocus();
    EXPECT_EQ(w.txtOtros->text(), "0,00");  // not a number: 0
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    Tecla(Qt::Key_Escape);  // elsewhere: back to the month
    ASSERT_EQ(Foco(), w.medMes);
    Tecla(Qt::Key_Escape);  // in the month: closes
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
