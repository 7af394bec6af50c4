// The applications report: the rows of Informe with their running balances in both variants,
// the type and entry fields, the marked accounts, the account search and the entry picker.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "cuentas_marcadas.h"
#include "frmBuscarAsientos2.h"
#include "frmInfMovPendApli.h"
#include "prueba_informes_ctacte.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

#include <QFile>
#include <QTimer>

namespace {

class InformeAplicaciones : public InformesCtaCte {
  protected:
    QStringList Informe() {
        return Filas(
            "SELECT CUENTA, ASIENTO, TCOMP, IMPCOMP / 10000, SALDCOMP / 10000, SUBTCOMP / 10000, "
            "ASIAPLI, TAPLI, IMPAPLI / 10000, SALDAPLI / 10000, SUBTAPLI / 10000, PENDIENTE, "
            "PENDIENTE2 FROM temporal.Informe ORDER BY rowid");
    }
    // A credit note of customer 1301 (100) applied to its invoice (30), and one of supplier 2101
    // (50) applied to its invoice (10).
    void NotasDeCreditoDeClienteYProveedor() {
        Comprobante(10, "1301", "NC", 100 * P);
        Comprobante(11, "1301", "FV", 30 * P);
        Comprobante(20, "2101", "NC", 50 * P, 0, "Compra", "A", 1, 20);
        Comprobante(21, "2101", "FV", 10 * P);
        Aplicacion(11, 10, 30 * P);
        Aplicacion(21, 20, 10 * P, "2101");
    }
    // Entry 50 carried from years 1 (100, 10 applied before) and 2 (70), applied by
    // collections 20 (40) and 21 (5) of this year.
    void DosTransportadosConUnNumero() {
        Transportado(50, 1, "1301", "FV", 100 * P, 10 * P);
        Transportado(50, 2, "1301", "FV", 70 * P);
        Comprobante(20, "1301", "RC", 40 * P);
        Comprobante(21, "1301", "RC", 5 * P);
        AplicacionTransportado(20, 50, 1, 40 * P);
        AplicacionTransportado(21, 50, 2, 5 * P);
    }
    // A run by voucher type.
    bool Correr(frmInfMovPendApli& w, const QString& tipo, bool actual = true) {
        w.txtTComp->setText(tipo);
        w.medNumero->setText("0000000");
        w.chkActual->setChecked(actual);
        return w.Aceptar();
    }
};

TEST_F(InformeAplicaciones, SaldosCorridosDeUnComprobanteConDosAplicantes) {
    // A "-" voucher of 100,00 with two "+" applicants of 30,00 and 20,00; another without
    // applications; the applicants of another account's voucher.
    Comprobante(10, "1301", "NC", 100 * P);
    Comprobante(11, "1301", "FV", 30 * P);
    Comprobante(12, "1301", "OP", 20 * P);
    Comprobante(13, "1301", "NC", 70 * P);
    Aplicacion(11, 10, 30 * P);
    Aplicacion(12, 10, 20 * P);
    frmInfMovPendApli w;
    ASSERT_TRUE(Correr(w, "nc"));
    EXPECT_EQ(Informe(), (QStringList{"1301|10|NC|-100|-100|-100|11|FV|30|-70|-70||",
                                      "1301|10|NC|-100|-70|-70|12|OP|20|-50|-50||"}));
    EXPECT_EQ(Filas("SELECT NOMBRE, FCOMP, LCOMP, NCOMP, COMPROB, FAPLI, NAPLI FROM "
                    "temporal.Informe LIMIT 1"),
              QStringList{"Cliente Uno|02/05/2025|A|0001-00000010|NCA000100000010|02/05/2025|"
                          "0001-00000011"});
    EXPECT_EQ(Vistas(), 1u);
    EXPECT_TRUE(Mostrados().isEmpty());

    // The applicant's side: the "+" voucher applies a "-" one; it also applies a carried one.
    Transportado(40, 2, "1301", "FC", 15 * P);
    AplicacionTransportado(11, 40, 2, 5 * P);
    ASSERT_TRUE(Correr(w, "FV"));
    EXPECT_EQ(Informe(), (QStringList{"1301|11|FV|30|30|30|10|NC|-30|0|0||",
                                      "1301|11|FV|30|0|0|40|FC|-5|-5|-5|T|"}));
}

TEST_F(InformeAplicaciones, ComprobantesDeEjerciciosAnteriores) {
    // One entry number carried from two years, each with its own application; the dates of
    // the window play no part.
    DosTransportadosConUnNumero();
    frmInfMovPendApli w;
    w.medFechaD->setText("01/12/2025");
    ASSERT_TRUE(Correr(w, "FV", false));
    EXPECT_EQ(Informe(), (QStringList{"1301|50|FV|90|90|90|20|RC|-40|50|50||T",
                                      "1301|50|FV|70|70|70|21|RC|-5|65|65||T"}));
    // With the current year and a date after the vouchers: nothing listed.
    Comprobante(22, "1301", "FV", 10 * P);
    ASSERT_FALSE(Correr(w, "FV", true));
    EXPECT_EQ(Mostrados(), QStringList{"No hay movimientos"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Informacion);
}

// The printed report: two vouchers carried from two years under one entry number (and one
// date) print under headings of their own, and the account's subtotal is the sum of its
// vouchers' balances, not the last voucher's running figure.
TEST_F(InformeAplicaciones, ElInformeImpresoSeparaLosComprobantesYSumaLaCuenta) {
    DosTransportadosConUnNumero();
    frmInfMovPendApli w;
    ASSERT_TRUE(Correr(w, "FV", false));
    ASSERT_EQ(Vistas(), 1u);
    const QString ruta = Ruta("MovApli.txt");
    EscribirTextoPlano(ControlInforme().VistasAbiertas()[0]->Visor()->informe(), ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    auto con = [&](const QString& texto) {
        QStringList r;
        for (const QString& l : lineas)
            if (l.contains(texto)) r << l.simplified();
        return r;
    };
    // One heading per voucher: its amount beside it (90 and 70), each with its application.
    const QStringList cabeceras = con(QStringLiteral("0000050 FV B"));
    ASSERT_EQ(cabeceras.size(), 2) << lineas.join('\n').toStdString();
    EXPECT_TRUE(cabeceras[0].endsWith("90,00 90,00")) << cabeceras[0].toStdString();
    EXPECT_TRUE(cabeceras[1].endsWith("70,00 70,00")) << cabeceras[1].toStdString();
    EXPECT_EQ(con(QStringLiteral("Aplic.")).size(), 2);
    // 90 - 40 and 70 - 5.
    const QStringList subtotal = con(QStringLiteral("Subtotal de la cuenta"));
    ASSERT_EQ(subtotal.size(), 1);
    EXPECT_TRUE(subtotal[0].endsWith("Subtotal de la cuenta 115,00")) << subtotal[0].toStdString();
}

// This year's vouchers with carried ones of one entry number from two years: a collection
// applies both (each its own year's voucher, in the order applied), and an invoice applied by
// that entry number, which is no voucher of this year, takes the earliest year's.
TEST_F(InformeAplicaciones, AplicacionesDeTransportadosConUnNumeroEnElEjercicioActual) {
    Transportado(60, 1, "1301", "FV", 100 * P, 0, 0, "Saldo uno");
    Transportado(60, 2, "1301", "FV", 70 * P, 0, 0, "Saldo dos");
    Comprobante(30, "1301", "RC", 45 * P);
    Comprobante(31, "1301", "FV", 50 * P);
    AplicacionTransportado(30, 60, 2, 5 * P);
    AplicacionTransportado(30, 60, 1, 40 * P);
    Aplicacion(60, 31, 8 * P);
    frmInfMovPendApli w;
    ASSERT_TRUE(Correr(w, "RC"));
    EXPECT_EQ(Informe(), (QStringList{"1301|30|RC|-45|-45|-45|60|FV|5|-40|-40|T|",
                                      "1301|30|RC|-45|-40|-40|60|FV|40|0|0|T|"}));
    EXPECT_EQ(Filas("SELECT DETAPLI FROM temporal.Informe ORDER BY rowid"),
              (QStringList{"Saldo dos", "Saldo uno"}));
    ASSERT_TRUE(Correr(w, "FV"));
    EXPECT_EQ(Informe(), QStringList{"1301|31|FV|50|50|50|60|FV|8|58|58|T|"});
    EXPECT_EQ(Filas("SELECT DETAPLI FROM temporal.Informe"), QStringList{"Saldo uno"});
}

TEST_F(InformeAplicaciones, UnAsientoYSuTipoDanLasMismasTresListas) {
    // Credit note 40 applied by collection 41, applying invoice 42 and carried invoice 70;
    // the other account's applications and those of other vouchers are left out.
    Transportado(70, 1, "1301", "FV", 60 * P, 0, 0, "Saldo");
    Comprobante(40, "1301", "NC", 100 * P);
    Comprobante(41, "1301", "RC", 30 * P);
    Comprobante(42, "1301", "FV", 50 * P);
    Comprobante(43, "1301", "FV", 20 * P);
    Aplicacion(41, 43, 7 * P);
    Aplicacion(40, 42, 25 * P);
    Aplicacion(41, 40, 30 * P);
    AplicacionTransportado(40, 70, 1, 15 * P);
    Aplicacion(40, 42, 9 * P, "2101");
    // Credit notes and collections are of side "-".
    const QStringList filas{"1301|40|NC|-100|-100|-100|41|RC|-30|-130|-130||",
                            "1301|40|NC|-100|-130|-130|42|FV|25|-105|-105||",
                            "1301|40|NC|-100|-105|-105|70|FV|15|-90|-90|T|"};
    frmInfMovPendApli w;
    ASSERT_TRUE(Correr(w, "NC"));
    EXPECT_EQ(Informe(), filas);
    w.txtTComp->setText("");
    w.medNumero->setText("0000040");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Informe(), filas);
}

TEST_F(InformeAplicaciones, UnaSolaFechaDejaAbiertoElOtroExtremo) {
    Comprobante(10, "1301", "NC", 100 * P);
    Comprobante(11, "1301", "FV", 30 * P);
    Aplicacion(11, 10, 30 * P);
    db->Ejecutar("UPDATE AsiCabeza SET Fecha = '2025-08-01' WHERE Asiento = 10");
    frmInfMovPendApli w;
    struct Caso {
        const char* desde;
        const char* hasta;
        bool listado;
    };
    for (const Caso& c : {Caso{"01/07/2025", "", true}, Caso{"", "31/07/2025", false},
                          Caso{"", "31/08/2025", true}, Caso{"02/08/2025", "", false}}) {
        SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta);
        w.medFechaD->setText(c.desde);
        w.medFechaH->setText(c.hasta);
        EXPECT_EQ(Correr(w, "NC"), c.listado);
    }
}

TEST_F(InformeAplicaciones, TipoYNumeroSeExcluyen) {
    Comprobante(10, "1301", "NC", 100 * P);
    frmInfMovPendApli w;
    Activar(w);
    // A type sets the number to "0000000" when the field is left.
    w.medNumero->setText("0000010");
    w.txtTComp->setFocus();
    Escribir("fv");
    Enter();
    EXPECT_EQ(w.txtTComp->text(), "FV");
    EXPECT_EQ(w.lblTComp->text(), "Factura de venta");
    EXPECT_EQ(Foco(), w.medNumero);
    EXPECT_EQ(w.medNumero->text(), "0000000");
    // A number empties the type when the field is left.
    w.medNumero->selectAll();
    Escribir("10");
    Enter();
    EXPECT_EQ(w.medNumero->text(), "0000010");
    EXPECT_EQ(Foco(), w.grdCuentas->grdGrilla);
    EXPECT_EQ(w.txtTComp->text(), "");
    EXPECT_EQ(w.lblTComp->text(), "");
    // An unknown entry of the current year is refused; of earlier years it is not checked.
    w.medNumero->setFocus();
    w.medNumero->setText("77");
    Enter();
    EXPECT_EQ(w.medNumero->text(), "0000000");
    EXPECT_EQ(Foco(), w.medNumero);
    EXPECT_EQ(Mostrados(), QStringList{"Número de Asiento Inexistente"});
    w.chkActual->setChecked(false);
    w.medNumero->setText("77");
    Enter();
    EXPECT_EQ(w.medNumero->text(), "0000077");
    EXPECT_EQ(Mostrados().size(), 1);
    // An unknown type is refused in the field; with neither type nor number the run is refused.
    w.txtTComp->setFocus();
    Escribir("ZZ");
    Enter();
    EXPECT_EQ(w.txtTComp->text(), "");
    EXPECT_EQ(Foco(), w.txtTComp);
    w.medNumero->setText("0000000");
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(Mostrados(),
              (QStringList{"Número de Asiento Inexistente", "Tipo de comprobante inexistente",
                           "Tipo de comprobante inexistente"}));
    EXPECT_EQ(Foco(), w.txtTComp);
    EXPECT_EQ(Vistas(), 0u);
}

TEST_F(InformeAplicaciones, CuentasMarcadas) {
    NotasDeCreditoDeClienteYProveedor();
    frmInfMovPendApli w;
    auto cuentas = [&] { return Filas("SELECT DISTINCT CUENTA FROM temporal.Informe"); };
    // Customers, suppliers and both; 1399 (other receivables) is not offered.
    EXPECT_EQ(w.grdCuentas->CantidadFilas(), 3);
    EXPECT_EQ(w.grdCuentas->lblContador->text(), "0 cuentas seleccionadas");
    Marcar(w.grdCuentas, "2101");
    EXPECT_EQ(w.grdCuentas->lblContador->text(), "1 cuenta seleccionada");
    ASSERT_TRUE(Correr(w, "NC"));
    EXPECT_EQ(cuentas(), QStringList{"2101"});
    Marcar(w.grdCuentas, "2101");
    EXPECT_EQ(w.grdCuentas->lblContador->text(), "0 cuentas seleccionadas");
    ASSERT_TRUE(Correr(w, "NC"));
    EXPECT_EQ(cuentas(), (QStringList{"1301", "2101"}));
}

// "CANCELAR" during the run leaves no rows and shows nothing; the next run lists in full.
TEST_F(InformeAplicaciones, CanceladoNoDejaFilas) {
    NotasDeCreditoDeClienteYProveedor();
    frmInfMovPendApli w;
    QTimer::singleShot(0, [&w] { QTest::mouseClick(w.cmdCancelPrn, Qt::LeftButton); });
    EXPECT_FALSE(Correr(w, "NC"));
    EXPECT_EQ(w.UltimoFin(), FinInformeCtaCte::Cancelado);
    EXPECT_TRUE(Informe().isEmpty());
    EXPECT_EQ(Vistas(), 0u);
    ASSERT_TRUE(Correr(w, "NC"));
    EXPECT_EQ(Filas("SELECT CUENTA, ASIENTO, ASIAPLI FROM temporal.Informe ORDER BY rowid"),
              (QStringList{"1301|10|11", "2101|20|21"}));
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(InformeAplicaciones, BusquedaDeCuentas) {
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('2130', "
        "'Servicios 1301 SA', 0, '2')");
    frmInfMovPendApli w;
    GrillaMarcas* g = w.grdCuentas;
    BusquedaCuentas* b = w.fraBusquedas;
    auto actual = [&] { return g->Valor(g->FilaActual(), "Numero"); };
    // Rows: 1301, 1302, 2101, 2130. By number only the beginning counts; after the last match
    // the search starts again from the first row, which can itself be found.
    b->txtBuscar->setText("13");
    struct Paso {
        int desde;
        const char* hallada;
    };
    for (const Paso& p : {Paso{0, "1302"}, Paso{1, "1301"}, Paso{3, "1301"}}) {
        g->grdGrilla->setCurrentCell(p.desde, 1);
        QTest::mouseClick(b->cmdBuscar, Qt::LeftButton);
        EXPECT_EQ(actual(), p.hallada) << p.desde;
    }
    // By name: any part of it.
    b->optBuscar[1]->setChecked(true);
    b->txtBuscar->setText("1301");
    g->grdGrilla->setCurrentCell(0, 1);
    EXPECT_EQ(b->Buscar(), 3);
    b->txtBuscar->setText("uno");
    EXPECT_EQ(b->Buscar(), 0);
    EXPECT_EQ(b->Buscar(), 2);
    b->txtBuscar->setText("nadie");
    EXPECT_EQ(b->Buscar(), -1);
    EXPECT_EQ(actual(), "2101");
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(InformeAplicaciones, ElSelectorDeAsientos) {
    Comprobante(30, "1301", "NC", 1 * P, 0, "Nota de ajuste");
    Comprobante(31, "1301", "FV", 1 * P, 0, "Venta mostrador");
    Comprobante(32, "1301", "FV", 1 * P, 0, "Venta con ajuste");
    frmInfMovPendApli w;
    Activar(w);
    QTimer::singleShot(0, [this] {
        auto* s = qobject_cast<frmBuscarAsientos2*>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        // Voucher order: FV 31, FV 32, NC 30.
        ASSERT_EQ(s->CantidadFilas(), 3);
        EXPECT_EQ(s->Dato(0).asiento, 31);
        EXPECT_EQ(s->Dato(2).numero, "00000030");
        s->optBuscar[1]->setChecked(true);
        s->txtBuscar->setText("AJUSTE");
        EXPECT_TRUE(s->Buscar());
        EXPECT_EQ(s->FilaActual(), 1);
        EXPECT_TRUE(s->Buscar());
        EXPECT_EQ(s->FilaActual(), 2);
        s->txtBuscar->setText("no existe");
        EXPECT_FALSE(s->Buscar());
        EXPECT_EQ(s->FilaActual(), 2);
        QTest::keyClick(s->grdGrilla, Qt::Key_Home);
        QTest::keyClick(s->grdGrilla, Qt::Key_Return);
    });
    w.medNumero->setFocus();
    QTest::keyClick(w.medNumero, Qt::Key_F1);
    EXPECT_EQ(w.medNumero->text(), "0000031");
    EXPECT_EQ(Mostrados(), QStringList{"No se encontro la busqueda"});
    EXPECT_TRUE(gParamIntercambio.isEmpty());
}

}  // namespace
