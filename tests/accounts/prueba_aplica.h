#pragma once
// Fixture of the applications-window tests: the window shown offscreen over the current-account
// fixture, driven with key presses, with vouchers of customer 1301 to apply.

#include <QLabel>
#include <QPushButton>

#include "frmActuAplica.h"
#include "frmBuscarCompPendientes.h"
#include "grilla_aplica.h"
#include "prueba_cuentas.h"

class AplicaPrueba : public CuentasPrueba {
  protected:
    void SetUp() override {
        CuentasPrueba::SetUp();
        // Collection 20 of 100 (the usual applicant); invoices 10 (120), 11 (50), 12 (200),
        // 13 (30) and 14 (120, of which 80 applied by 21); the supplier's invoice 30; carried
        // invoices 5 of years 1 (300, 100 applied before) and 2 (60).
        Comprobante(20, "1301", "RC", 100 * P, 0, "Cobranza", "X", 1, 20);
        Comprobante(21, "1301", "RC", 80 * P, 80 * P, "Otra cobranza");
        Comprobante(10, "1301", "FV", 120 * P, 0, "Factura diez", "A", 3, 77);
        Comprobante(11, "1301", "FV", 50 * P, 0, "Factura once");
        Comprobante(12, "1301", "FV", 200 * P, 0, "Factura doce");
        Comprobante(13, "1301", "FV", 30 * P, 0, "Factura trece");
        Comprobante(14, "1301", "FV", 120 * P, 80 * P, "Factura catorce");
        Aplicacion(21, 14, 80 * P);
        Comprobante(30, "2101", "FC", 500 * P, 0, "Compra");
        Transportado(5, 1, "1301", "FV", 300 * P, 100 * P, 0, "Saldo cinco");
        Transportado(5, 2, "1301", "FV", 60 * P, 0, 0, "Saldo cinco bis");
    }
    void TearDown() override {
        w.reset();
        CuentasPrueba::TearDown();
    }

    void Abrir() {
        w = std::make_unique<frmActuAplica>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void Reactivar() {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
    }
    // The account typed and accepted, the focus in the applicant field.
    void Cuenta(const QString& cuenta = QStringLiteral("1301")) {
        ASSERT_EQ(NombreFoco(), "Text_0");
        Escribir(cuenta);
        Enter();
        ASSERT_EQ(NombreFoco(), "Text_1");
    }
    // The applicant typed and read, the focus in the grid.
    void Aplicante(const QString& asiento = QStringLiteral("20")) {
        ASSERT_EQ(NombreFoco(), "Text_1");
        Escribir(asiento);
        Enter();
        ASSERT_EQ(NombreFoco(), "grdGrilla2");
    }
    GrillaAplica* Grilla() { return w->grdGrilla2; }
    void IrA(int fila, int columna) {
        Grilla()->setFocus(Qt::OtherFocusReason);
        Grilla()->IrA(fila, columna);
    }
    // In the grid, on the current row: the applied voucher and the amount, each with Enter.
    void Renglon(const QString& asiento, const QString& importe) {
        ASSERT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
        Escribir(asiento);
        Enter();
        ASSERT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kImporte) << asiento.toStdString();
        Escribir(importe);
        Enter();
    }
    QString Celda(int fila, int columna) { return Grilla()->Texto(fila, columna); }
    // A grid row as "Borra|Asiento|TC|NComp|Detalle|Monto|Pendiente|Importe".
    QString FilaGrilla(int fila) {
        QStringList c;
        for (int i = 0; i < GrillaAplica::kColumnas; ++i) c << Celda(fila, i);
        return c.join(u'|');
    }
    // Every Pagado equals what the application tables give.
    void PagadosCoinciden() {
        EXPECT_EQ(Contar("SELECT count(*) FROM AsiCabeza c WHERE Pagado <> COALESCE((SELECT "
                         "SUM(MONTO) FROM APLIC_ACTUAL WHERE APLICANTE = c.Asiento), 0) + "
                         "COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE APLICADO = "
                         "c.Asiento), 0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND "
                         "WHERE APLICANTE = c.Asiento), 0)"),
                  0);
        EXPECT_EQ(Contar("SELECT count(*) FROM SaldosPend s WHERE Pagado <> COALESCE((SELECT "
                         "SUM(MONTO) FROM APLIC_ACTUALPEND WHERE APLICADO = s.Asiento AND "
                         "EJERCICIO = s.Ejercicio), 0)"),
                  0);
    }
    std::unique_ptr<frmActuAplica> w;
};
