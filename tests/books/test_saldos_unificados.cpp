// The unified balances by party over several company/year databases: the accumulation
// (SaldosUnificados), its filters and the window frmInfSaldosUnificados with
// SaldosUnificados.Rpt.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "ejercicios_consolidar.h"
#include "formato.h"
#include "frmInfSaldosUnificados.h"
#include "grilla_marcas.h"
#include "prueba_libros.h"
#include "saldos_unificados.h"

class UnificadosPrueba : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        rutaOtra = CrearEjercicio(2, QStringLiteral("Otra Empresa"), QStringLiteral("2025"));
        otra = BaseDatos::Abrir(rutaOtra, kClavePrueba);
        for (BaseDatos* b : {db.get(), otra.get()})
            b->Ejecutar(
                "INSERT INTO TipoComp (Codigo, Nombre) VALUES ('FV', 'Factura'), ('RC', "
                "'Recibo'), ('FA', 'Otra')");
        // The same account in the other year under a new name; another account of the open
        // company's customer name; a summary customer account (left out).
        otra->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('1301', "
            "'Cliente Renombrado', 0, '3'), ('1305', ' cliente renombrado', 0, '4'), ('1306', "
            "'Otro Cliente', 0, '3'), ('13', 'Clientes', 1, '3')");
        // Open year: an invoice of 1.000 due before the cut-off, one due on it, a receipt.
        Entrada(*db, 1, "FV", "2025-03-01", "2025-06-29", "1301", 1000);
        Entrada(*db, 2, "FV", "2025-03-01", "2025-06-30", "1301", 300);
        Entrada(*db, 3, "RC", "2025-08-01", QVariant(), "1301", -200);
        Entrada(*db, 4, "FV", "2026-01-02", "2025-01-01", "1301", 999);  // after the date
        Entrada(*otra, 1, "FV", "2025-02-01", "2025-02-15", "1301", 50);
        Entrada(*otra, 2, "FA", "2025-02-01", "2025-02-15", "1305", 70);
        Entrada(*otra, 3, "FV", "2025-02-01", "2025-02-15", "1306", -5);
    }
    void TearDown() override {
        otra.reset();
        PruebaLibros::TearDown();
    }
    // An entry on a customer account against sales.
    static void Entrada(BaseDatos& b, long long asiento, const QString& tipo, const QString& fecha,
                        const QVariant& vence, const QString& cuenta, double importe) {
        b.Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, TComp, Cuenta, Origen) VALUES "
            "(?, ?, ?, ?, ?, 1)",
            {asiento, fecha, vence, tipo, cuenta});
        const long long d = importe > 0 ? P(importe) : 0, h = importe < 0 ? P(-importe) : 0;
        b.Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (?, ?, ?, ?, "
            "?), (?, ?, '4101', ?, ?)",
            {asiento, fecha, cuenta, d, h, asiento, fecha, h, d});
    }
    SaldosUnificados Ambos(const QString& noIncluir = {}) {
        SaldosUnificados s({QDate(2025, 12, 31), QDate(2025, 6, 30), noIncluir});
        EXPECT_TRUE(s.AcumularEjercicio(*BaseDatos::Abrir(ruta, kClavePrueba, true)));
        EXPECT_TRUE(s.AcumularEjercicio(*BaseDatos::Abrir(rutaOtra, kClavePrueba, true)));
        return s;
    }
    // Filters that leave nothing out.
    static FiltrosUnificados SinFiltrar() {
        FiltrosUnificados f;
        f.mayoresOMenores = false;
        f.desde = Importe::DesdeDiezmilesimos(1);
        f.hasta = Importe::DesdeDiezmilesimos(0);
        return f;
    }
    // The work tables of the open year alone: balances at 31/12/2025, overdue at the cut-off
    // 30/06/2025, nothing filtered out.
    void EscribirAnioAbierto() {
        SaldosUnificados s({QDate(2025, 12, 31), QDate(2025, 6, 30), {}});
        ASSERT_TRUE(s.AcumularEjercicio(*BaseDatos::Abrir(ruta, kClavePrueba, true)));
        s.EscribirInformes(*db, SinFiltrar());
    }
    static QStringList Totales(const SaldosUnificados& s, const FiltrosUnificados& f) {
        QStringList r;
        for (const TotalUnificado& t : s.Totales(f))
            r << QStringLiteral("%1|%2|%3")
                     .arg(t.nombre)
                     .arg(t.saldo.ADouble())
                     .arg(t.pendiente.ADouble());
        return r;
    }
    QString rutaOtra;
    std::shared_ptr<BaseDatos> otra;
};

// Which lines of an entry count as overdue at the cut-off, by voucher type, as the run reads
// them and writes them to Informe: one customer account per case, one entry each.
TEST_F(UnificadosPrueba, QueLineasCuentanComoVencidas) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Nombre) VALUES ('FC', 'Factura'), ('CV', 'Credito'), "
        "('CC', 'Credito'), ('AD', 'Anticipo'), ('OC', 'Orden'), ('OP', 'Orden'), ('CR', "
        "'Credito'), ('PC', 'Pago')");
    const QString antes = "2025-06-29", enElCorte = "2025-06-30", despues = "2025-07-01";
    struct Caso {
        const char* tipo;
        QString fecha;
        QVariant vence;
        bool cuenta;
    };
    const Caso casos[] = {
        {"FV", antes, antes, true},         {"FC", antes, enElCorte, false},
        {"fv", despues, antes, true},       {"FV", antes, QVariant(), false},
        {"CV", antes, despues, true},       {"CC", enElCorte, antes, false},
        {"AD", despues, despues, true},     {"OC", despues, QVariant(), true},
        {"OP", enElCorte, enElCorte, true}, {"CR", despues, despues, true},
        {"PC", despues, despues, true},     {"RC", despues, despues, true},
        {"FA", antes, antes, false},        {"", antes, antes, false},
    };
    QStringList esperadas;
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        const QString cuenta = QStringLiteral("14%1").arg(n, 2, 10, QChar(u'0'));
        const QString nombre = QStringLiteral("Caso %1 %2").arg(n, 2, 10, QChar(u'0')).arg(c.tipo);
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES (?, ?, 0, "
            "'3')",
            {cuenta, nombre});
        Entrada(*db, 100 + n, c.tipo, c.fecha, c.vence, cuenta, 10);
        esperadas << nombre + (c.cuenta ? "|100000" : "|0");
    }
    EscribirAnioAbierto();
    EXPECT_EQ(Filas("SELECT Nombre, Pendiente FROM temporal.Informe WHERE Nombre LIKE 'Caso %' "
                    "ORDER BY Nombre"),
              esperadas);
}

TEST_F(UnificadosPrueba, UnaFilaPorCuentaYUnTotalPorNombre) {
    SaldosUnificados s = Ambos();
    const FiltrosUnificados todo = SinFiltrar();
    s.EscribirInformes(*db, todo);
    // 1301 in both years: one row, the name of the year added last. Rows the overdue step met
    // only (sales) are left out.
    EXPECT_EQ(Filas("SELECT Cuenta, Nombre, Saldo, Pendiente FROM temporal.Informe ORDER BY rowid"),
              (QStringList{"1|Cliente Renombrado|11500000|8500000",
                           "1| cliente renombrado|700000|0", "2|Otro Cliente|-50000|-50000"}));
    EXPECT_EQ(Filas("SELECT Nombre, VSaldo, VPendiente FROM temporal.Informe2 ORDER BY rowid"),
              (QStringList{"Cliente Renombrado|12200000|8500000", "Otro Cliente|-50000|-50000"}));
    // The excluded account adds neither balance nor overdue amount.
    SaldosUnificados sin = Ambos("1301");
    EXPECT_EQ(Totales(sin, todo), (QStringList{"cliente renombrado|70|0", "Otro Cliente|-5|-5"}));
}

// The accounts of one name in Informe follow the order of their numbers as charts write them
// (digits, dots, letters in either case); a line's account counts for the chart's account the
// database finds equal (case, blanks after it), and a line counts at the date of its entry.
TEST_F(UnificadosPrueba, CuentasDeUnNombreEnElOrdenDeSusNumeros) {
    struct Caso {
        const char* cuenta;  // in the chart
        const char* enLinea;
        double importe;
    };
    const Caso casos[] = {{"1.3.b", "1.3.B", 40},
                          {"13", "13", 50},
                          {"1.3.A", "1.3.a", 30},
                          {"1.3.2", "1.3.2 ", 20},
                          {"1.3.10", "1.3.10", 10}};
    long long asiento = 200;
    for (const Caso& c : casos) {
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES (?, 'Grupo "
            "Norte', 0, '3')",
            {QString::fromLatin1(c.cuenta)});
        Entrada(*db, ++asiento, "FA", "2025-04-01", QVariant(), c.enLinea, c.importe);
    }
    // After the balance date; a line without its entry.
    Entrada(*db, ++asiento, "FA", "2026-01-02", QVariant(), "1.3.10", 1000);
    db->Ejecutar(
        "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (999, "
        "'2025-04-01', '13', ?, 0)",
        {P(1000)});
    EscribirAnioAbierto();
    EXPECT_EQ(Filas("SELECT Saldo FROM temporal.Informe WHERE Nombre = 'Grupo Norte' ORDER BY "
                    "rowid"),
              (QStringList{"100000", "200000", "300000", "400000", "500000"}));
    EXPECT_EQ(Filas("SELECT VSaldo FROM temporal.Informe2 WHERE Nombre = 'Grupo Norte'"),
              QStringList{"1500000"});
}

TEST_F(UnificadosPrueba, Filtros) {
    const SaldosUnificados s = Ambos();
    auto monto = [](double pesos) { return Importe::DesdeDiezmilesimos(P(pesos)); };
    struct Caso {
        const char* nombre;
        FiltrosUnificados f;
        QStringList filas;
    };
    FiltrosUnificados mayores;
    FiltrosUnificados menores;
    menores.mayores = false;
    FiltrosUnificados entre;
    entre.mayoresOMenores = false;
    FiltrosUnificados pendiente = entre;
    pendiente.pendienteD = monto(-10);
    pendiente.pendienteH = monto(0);
    FiltrosUnificados soloUno = entre;
    soloUno.pendienteD = monto(-10);
    FiltrosUnificados rango = entre;
    rango.desde = monto(-5);
    rango.hasta = monto(1000);
    FiltrosUnificados excluido = entre;
    excluido.excluidos = {" OTRO cliente "};
    const Caso casos[] = {
        {"mayor a 0", mayores, {"Cliente Renombrado|1220|850"}},
        {"menores a 0", menores, {"Otro Cliente|-5|-5"}},
        {"De 0 A 0", entre, {"Cliente Renombrado|1220|850", "Otro Cliente|-5|-5"}},
        {"pendiente entre -10 y 0", pendiente, {"Cliente Renombrado|1220|850"}},
        {"pendiente con un campo", soloUno, {"Cliente Renombrado|1220|850", "Otro Cliente|-5|-5"}},
        {"De -5 A 1000", rango, {"Cliente Renombrado|1220|850"}},
        {"nombre excluido", excluido, {"Cliente Renombrado|1220|850"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Totales(s, c.f), c.filas) << c.nombre;
}

// A cut-off that is not a date keeps its text when left (the run refuses it); an excluded
// account that the chart lacks is said on Enter and keeps its text.
TEST_F(UnificadosPrueba, CorteInvalidoYCuentaExcluidaConservanLoTecleado) {
    frmInfSaldosUnificados v;
    Mostrar(&v);
    v.medFechaH->setText("31/12/2025");
    v.medFechaVencidos->setFocus();
    v.medFechaVencidos->setText("31/02/2025");
    QTest::keyClick(v.medFechaVencidos, Qt::Key_Tab);
    EXPECT_EQ(v.medFechaVencidos->text(), "31/02/2025");
    EXPECT_TRUE(Mostrados().isEmpty());
    v.medFechaVencidos->setFocus();
    QTest::keyClick(v.medFechaVencidos, Qt::Key_Return);
    EXPECT_EQ(v.medFechaVencidos->text(), "31/02/2025");
    EXPECT_FALSE(v.medFechaVencidos->hasFocus());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_FALSE(v.Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar una fecha"});
    EXPECT_TRUE(v.medFechaVencidos->hasFocus());
    mensajes->mostrados.clear();

    v.txtNoIncluir->setFocus();
    v.txtNoIncluir->setText("777");
    QTest::keyClick(v.txtNoIncluir, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(v.txtNoIncluir->text(), "777");
    EXPECT_FALSE(v.txtNoIncluir->hasFocus());
    EXPECT_TRUE(v.lblNoIncluir->text().isEmpty());
}

TEST_F(UnificadosPrueba, VentanaValidaEImprime) {
    frmInfSaldosUnificados v;
    Mostrar(&v);
    EXPECT_EQ(v.windowTitle(), "Saldos Unificados - Empresa Demo S.A.  [2026]");
    EXPECT_TRUE(v.Frame2[0]->isVisible());
    EXPECT_FALSE(v.Frame2[1]->isVisible());
    // A balance date left empty takes today's date.
    v.medFechaH->setFocus();
    v.medFechaH->clear();
    QTest::keyClick(v.medFechaH, Qt::Key_Return);
    EXPECT_TRUE(v.medFechaVencidos->hasFocus());
    EXPECT_EQ(v.medFechaH->text(), FormatoFecha(QDate::currentDate()));
    // The cut-off is required, then a numeric amount.
    EXPECT_FALSE(v.Aceptar());
    v.medFechaVencidos->setText("30/06/2025");
    v.txtSaldo->setText("abc");
    EXPECT_FALSE(v.Aceptar());
    EXPECT_TRUE(v.txtSaldo->hasFocus());
    // A typed "." is the decimal comma.
    v.txtSaldo->clear();
    QTest::keyClicks(v.txtSaldo, "0.5");
    EXPECT_EQ(v.txtSaldo->text(), "0,5");
    EXPECT_FALSE(v.Aceptar());
    EXPECT_EQ(Mostrados(),
              (QStringList{"Debe ingresar una fecha", "Debe ingresar un valor correcto",
                           "Debe seleccionar el menos un ejercicio"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Informacion);
    mensajes->mostrados.clear();

    // The excluded account shows its name; an unknown one is refused on leaving.
    v.txtNoIncluir->setFocus();
    v.txtNoIncluir->setText("1301");
    QTest::keyClick(v.txtNoIncluir, Qt::Key_Tab);
    EXPECT_EQ(v.lblNoIncluir->text(), "Cliente Uno");
    v.txtNoIncluir->setFocus();
    v.txtNoIncluir->setText("777");
    QTest::keyClick(v.txtNoIncluir, Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_TRUE(v.lblNoIncluir->text().isEmpty());
    v.txtNoIncluir->clear();
    mensajes->mostrados.clear();

    v.medFechaH->setText("31/12/2025");
    v.optListado[1]->setChecked(true);
    EXPECT_TRUE(v.Frame2[1]->isVisible());
    for (int i = 0; i < v.grdEjer->CantidadFilas(); ++i) ASSERT_TRUE(v.grdEjer->AlternarMarca(i));
    EXPECT_TRUE(v.Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas("SELECT Nombre, VSaldo FROM temporal.Informe2 ORDER BY rowid"),
              (QStringList{"Cliente Renombrado|12200000", "Otro Cliente|-50000"}));
    const cryReport& r = ControlInforme();
    EXPECT_EQ(r.Formulas[0], "Empresa = 'Empresa Demo S.A.'");
    EXPECT_TRUE(r.Formulas[1].isEmpty());
    ASSERT_EQ(r.VistasAbiertas().size(), 1u);
    EXPECT_EQ(r.VistasAbiertas()[0]->windowTitle(), "Saldos Unificados");
}
