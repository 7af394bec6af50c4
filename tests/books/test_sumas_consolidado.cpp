// The consolidated trial balance over several company/year databases: the accumulation of one
// database (SumasConsolidado, EsCuentaDeOcasionales) and the window frmInfSumasConsolidado with
// its list of years and SumasUnif.Rpt.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "ejercicios_consolidar.h"
#include "frmInfSumasConsolidado.h"
#include "grilla_marcas.h"
#include "prueba_libros.h"
#include "sumas_consolidado.h"

class ConsolidadoPrueba : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        rutaOtra = CrearEjercicio(2, QStringLiteral("Otra Empresa"), QStringLiteral("2025"));
        otra = BaseDatos::Abrir(rutaOtra, kClavePrueba);
        // The open company: its customer and supplier with their records, an account of
        // occasional parties that it knows as a customer (a Deudores record).
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Sumariza) "
            "VALUES ('1390', 'Clientes Varios', 0, '3', '1')");
        db->Ejecutar("UPDATE PlanCuentas SET Sumariza = '1' WHERE Numero = '1301'");
        db->Ejecutar("INSERT INTO Deudores (Numero) VALUES ('1301'), ('1390')");
        db->Ejecutar("INSERT INTO Proveedores (Numero) VALUES ('2101')");
        // The other company: the same customer under another number and spelling, and the
        // occasional-parties account without records.
        otra->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('1305', "
            "'  cliente UNO ', 0, '3'), ('1390', 'Clientes Varios', 0, '3'), ('4101', 'Ventas', "
            "0, '6')");
        otra->Ejecutar("INSERT INTO Deudores (Numero) VALUES ('1305')");
    }
    void TearDown() override {
        otra.reset();
        PruebaLibros::TearDown();
    }
    static void Linea(BaseDatos& b, long long asiento, const QString& fecha, const QString& cuenta,
                      double debe, double haber) {
        b.Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (?, ?, ?, ?, ?)",
            {asiento, fecha, cuenta, P(debe), P(haber)});
    }
    static void Cabeza(BaseDatos& b, long long asiento, const QString& fecha, const QString& cuenta,
                       const QVariant& vence, double monto, double pagado) {
        b.Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, TComp, Cuenta, Monto, Pagado, Origen) "
            "VALUES (?, ?, ?, 'FA', ?, ?, ?, 2)",
            {asiento, fecha, vence, cuenta, P(monto), P(pagado)});
    }
    static PedidoConsolidado Anio() {
        PedidoConsolidado p;
        p.desde = QDate(2025, 1, 1);
        p.hasta = QDate(2025, 12, 31);
        p.corte = QDate(2025, 6, 30);
        return p;
    }
    // "Nombre|SaldoIni|Debe|Haber|Saldo|Pendiente" in pesos (the name trimmed).
    static QStringList Resumen(const SumasConsolidado& s) {
        QStringList r;
        for (const FilaConsolidado& f : s.FilasOrdenadas())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(f.nombre.trimmed())
                     .arg(f.saldoIni.ADouble())
                     .arg(f.debe.ADouble())
                     .arg(f.haber.ADouble())
                     .arg(f.saldo.ADouble())
                     .arg(f.pendiente.ADouble());
        return r;
    }
    std::shared_ptr<BaseDatos> AbrirLectura(const QString& ruta) {
        return BaseDatos::Abrir(ruta, kClavePrueba, true);
    }

    QString rutaOtra;
    std::shared_ptr<BaseDatos> otra;
};

TEST_F(ConsolidadoPrueba, UnaParteDeDosEmpresasSumaEnUnaFila) {
    Linea(*db, 1, "2024-12-15", "1301", 100, 0);  // opening
    Linea(*db, 2, "2025-03-01", "1301", 500, 0);
    Linea(*db, 3, "2025-04-01", "1301", 0, 200);
    Linea(*db, 9999998, "2025-12-31", "1301", 7, 0);  // inflation adjustment: not a movement
    Linea(*db, 4, "2025-03-01", "4101", 0, 500);      // a result account: no row
    Linea(*db, 5, "2025-03-01", "1101", 200, 0);      // a funds account: no row
    Linea(*otra, 1, "2025-02-01", "1305", 50, 0);
    Linea(*otra, 1, "2025-02-01", "4101", 0, 50);
    // Due the day before the cut-off: overdue; due on it: not.
    Cabeza(*db, 2, "2025-03-01", "1301", "2025-06-29", 20, 5);
    Cabeza(*db, 6, "2025-03-01", "1301", "2025-06-30", 30, 0);

    SumasConsolidado s(Anio());
    ASSERT_TRUE(s.AcumularEjercicio(*AbrirLectura(ruta)));
    ASSERT_TRUE(s.AcumularEjercicio(*AbrirLectura(rutaOtra)));
    EXPECT_EQ(Resumen(s), (QStringList{"cliente UNO|100|550|200|450|15",
                                       "Clientes Varios|0|0|0|0|0", "Proveedor Uno|0|0|0|0|0"}));
    // The party row names the account added last.
    const FilaConsolidado& f = s.Filas().at("CLIENTE UNO");
    EXPECT_EQ(f.cuenta, "1305");
    EXPECT_EQ(f.linea, QStringLiteral("  cliente UNO ").leftJustified(40) + "  1305");
    EXPECT_EQ(f.imputable, "S");
    // Without movements in the period the account writes no Sumariza.
    EXPECT_EQ(s.Filas().at("PROVEEDOR UNO").sumariza, "");

    // An account that is its own party writes its name padded to 40 characters.
    s.EscribirInforme(*db);
    EXPECT_EQ(Filas("SELECT Nombre, Cuenta, Col, SaldoIni, Debe, Haber, Saldo, Pendiente, "
                    "TotSaldo FROM temporal.Informe ORDER BY rowid"),
              (QStringList{
                  QStringLiteral("  cliente UNO ").leftJustified(40) +
                      "|1305|0|1000000|5500000|2000000|4500000|150000|<null>",
                  QStringLiteral("Clientes Varios").leftJustified(40) + "|1390|0|0|0|0|0|0|<null>",
                  QStringLiteral("Proveedor Uno").leftJustified(40) + "|2101|0|0|0|0|0|0|<null>"}));
}

TEST_F(ConsolidadoPrueba, CuentaDeOcasionalesSegunLasTablasDeSuPropiaBase) {
    // In the other company 1390 has no customer record: entry by entry, to the party named on
    // each entry. The open company knows 1390 as a customer, which does not count there.
    EXPECT_TRUE(EsCuentaDeOcasionales(*otra, "1390"));
    EXPECT_FALSE(EsCuentaDeOcasionales(*db, "1390"));
    EXPECT_FALSE(EsCuentaDeOcasionales(*otra, "1305"));
    EXPECT_FALSE(EsCuentaDeOcasionales(*otra, "4101"));
    EXPECT_FALSE(EsCuentaDeOcasionales(*otra, "9999"));

    // Entry 500 has lines on two dates: its opening part (40) counts once.
    Linea(*otra, 500, "2024-12-20", "1390", 40, 0);
    Linea(*otra, 500, "2025-01-10", "1390", 60, 0);
    Linea(*otra, 501, "2025-02-10", "1390", 25, 0);
    Linea(*otra, 502, "2026-02-10", "1390", 0, 9);  // after the period: touches the row only
    // Entry 503 names a party without a name: the account's name, padded to 40.
    Linea(*otra, 503, "2025-03-01", "1390", 0, 5);
    otra->Ejecutar(
        "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (500, '', ' Juan "
        "Pérez '), (502, '', 'JUAN PÉREZ'), (503, '', '   ')");
    Cabeza(*otra, 500, "2025-01-10", "1390", "2025-01-15", 100, 0);
    SumasConsolidado s(Anio());
    ASSERT_TRUE(s.AcumularEjercicio(*AbrirLectura(rutaOtra)));
    EXPECT_EQ(Resumen(s), (QStringList{"cliente UNO|0|0|0|0|0", "Clientes Varios|0|25|5|20|0",
                                       "JUAN PÉREZ|40|60|0|100|100"}));
    EXPECT_EQ(s.Filas().at("CLIENTES VARIOS").nombre,
              QStringLiteral("Clientes Varios").leftJustified(40));
    EXPECT_EQ(s.Filas().at("JUAN PÉREZ").nombre, "JUAN PÉREZ");
    // In the open company 1390 is attributed by account, with no movements: a zero row.
    SumasConsolidado a(Anio());
    ASSERT_TRUE(a.AcumularEjercicio(*AbrirLectura(ruta)));
    EXPECT_EQ(a.Filas().count("CLIENTES VARIOS"), 1u);
}

TEST_F(ConsolidadoPrueba, SinMovimientosPorAsientoNoHayFilaYElRangoLimitaLasCuentas) {
    SumasConsolidado s(Anio());
    ASSERT_TRUE(s.AcumularEjercicio(*AbrirLectura(rutaOtra)));
    EXPECT_EQ(Resumen(s), QStringList{"cliente UNO|0|0|0|0|0"});
    PedidoConsolidado p = Anio();
    p.cuentaD = "2000";
    SumasConsolidado r(p);
    ASSERT_TRUE(r.AcumularEjercicio(*AbrirLectura(ruta)));
    EXPECT_EQ(Resumen(r), QStringList{"Proveedor Uno|0|0|0|0|0"});
    // Stopped at the first account: nothing of that database is added.
    SumasConsolidado c(Anio());
    EXPECT_FALSE(c.AcumularEjercicio(*AbrirLectura(ruta), [](const QString&) { return false; }));
    EXPECT_TRUE(c.Filas().empty());
}

class VentanaConsolidadoPrueba : public ConsolidadoPrueba {
  protected:
    std::unique_ptr<frmInfSumasConsolidado> Ventana() {
        auto v = std::make_unique<frmInfSumasConsolidado>();
        Mostrar(v.get());
        return v;
    }
    static void Completar(frmInfSumasConsolidado& v) {
        v.medFechaD->setText("01/01/2025");
        v.medFechaH->setText("31/12/2025");
        v.medFechaVencidos->setText("30/06/2025");
    }
};

TEST_F(VentanaConsolidadoPrueba, ListaDeEjerciciosYContador) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Sumas y Saldos Unificados - Empresa Demo S.A.  [2026]");
    EXPECT_EQ(v->medCuentaD->text(), "1");
    EXPECT_EQ(v->medCuentaH->text(), "5101");
    EXPECT_TRUE(EsFechaVacia(v->medFechaD->displayText()));
    GrillaMarcas* g = v->grdEjer;
    ASSERT_EQ(g->CantidadFilas(), 2);
    EXPECT_EQ(g->Valor(0, "Empresa"), "Empresa Demo S.A.");
    EXPECT_EQ(g->Valor(1, "NombreEjercicio"), "2025");
    EXPECT_EQ(g->lblContador->text(), "0 ejercicios seleccionados");
    g->grdGrilla->setFocus();
    g->grdGrilla->setCurrentCell(1, 1);
    QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    EXPECT_EQ(g->lblContador->text(), "1 ejercicio seleccionado");
    QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    EXPECT_FALSE(g->Marcada(1));
    EXPECT_EQ(g->lblContador->text(), "0 ejercicios seleccionados");
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.Sumas_EjerTmp WHERE Marca = 'X'"),
              QStringList{"0"});

    // Nothing picked; then the dates are required first.
    Completar(*v);
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"Debe seleccionar el menos un ejercicio"});
    EXPECT_TRUE(g->grdGrilla->hasFocus());
    mensajes->mostrados.clear();
    v->medFechaVencidos->clear();
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar una fecha válida"});
    EXPECT_TRUE(v->medFechaVencidos->hasFocus());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
}

TEST_F(VentanaConsolidadoPrueba, ImprimeConLasFormulasYSaltaLoQueNoAbre) {
    Linea(*db, 2, "2025-03-01", "1301", 500, 0);
    Linea(*otra, 1, "2025-02-01", "1305", 50, 0);
    // A third year whose file is missing.
    AgregarRuta(*gDbRutas, 3, QStringLiteral("Tercera"), QStringLiteral("2025"));
    auto v = Ventana();
    Completar(*v);
    GrillaMarcas* g = v->grdEjer;
    ASSERT_EQ(g->CantidadFilas(), 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(g->AlternarMarca(i));
    EXPECT_TRUE(v->Aceptar());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados()[0].startsWith("No se pudo abrir el ejercicio Tercera: 2025"))
        << Mostrados()[0].toStdString();
    EXPECT_FALSE(Mostrados()[0].contains(kClavePrueba));
    EXPECT_EQ(Filas("SELECT trim(Nombre), Debe FROM temporal.Informe ORDER BY rowid"),
              (QStringList{"cliente UNO|5500000", "Clientes Varios|0", "Proveedor Uno|0"}));
    const cryReport& r = ControlInforme();
    EXPECT_EQ(r.Formulas[0], "Empresa = 'Empresa Demo S.A.'");
    EXPECT_EQ(r.Formulas[1], "RangoEmpresas = 'Empresa Demo S.A.: 2026 / Otra Empresa: 2025 / '");
    EXPECT_EQ(r.Formulas[2],
              "Rango = 'Desde el 01/01/2025  Hasta el 31/12/2025  /  Desde la Cuenta 1  Hasta la "
              "Cuenta 5101'");
    ASSERT_EQ(r.VistasAbiertas().size(), 1u);
    EXPECT_EQ(r.VistasAbiertas()[0]->windowTitle(), "Sumas y Saldos");
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
}

TEST_F(VentanaConsolidadoPrueba, CancelarTerminaSinInforme) {
    auto v = Ventana();
    Completar(*v);
    ASSERT_TRUE(v->grdEjer->AlternarMarca(0));
    QTimer::singleShot(0, [&] { QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton); });
    EXPECT_FALSE(v->Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
}
