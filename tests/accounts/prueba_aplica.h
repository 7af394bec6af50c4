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
    static QWidget* Foco() { return QApplication::focusWidget(); }
    static QString NombreFoco() { return Foco() ? Foco()->objectName() : QString(); }
    static void Tecla(Qt::Key k) {
        QWidget* foco = Foco();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k);
    }
    static void Enter() { Tecla(Qt::Key_Return); }
    static void Escribir(const QString& texto) {
        QWidget* foco = Foco();
        ASSERT_NE(foco, nullptr);
        QTest::keyClicks(foco, texto);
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
        ASSERT_EQ(Grilla()->currentColumn(), GrillaAplica::kAsiento);
        Escribir(asiento);
        Enter();
        ASSERT_EQ(Grilla()->currentColumn(), GrillaAplica::kImporte) << asiento.toStdString();
        Escribir(importe);
        Enter();
    }
    QString Celda(int fila, int columna) { return Grilla()->item(fila, columna)->text(); }
    // A grid row as "Borra|Asiento|TC|NComp|Detalle|Monto|Pendiente|Importe".
    QString FilaGrilla(int fila) {
        QStringList c;
        for (int i = 0; i < GrillaAplica::kColumnas; ++i) c << Celda(fila, i);
        return c.join(u'|');
    }
    // The applications recorded: "applicant>applied=amount" (carried: "applicant>applied/year").
    QStringList Aplicaciones() {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT CUENTA, APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL ORDER BY APLICANTE, "
            "APLICADO, MONTO");
        while (q.Siguiente())
            r << QStringLiteral("%1:%2>%3=%4")
                     .arg(q.Texto(0))
                     .arg(q.Entero(1))
                     .arg(q.Entero(2))
                     .arg(q.Entero(3) / P);
        Consulta t = db->Preparar(
            "SELECT CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO FROM APLIC_ACTUALPEND ORDER BY "
            "APLICANTE, APLICADO, EJERCICIO, MONTO");
        while (t.Siguiente())
            r << QStringLiteral("%1:%2>%3/%4=%5")
                     .arg(t.Texto(0))
                     .arg(t.Entero(1))
                     .arg(t.Entero(2))
                     .arg(t.Entero(3))
                     .arg(t.Entero(4) / P);
        return r;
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
    // The pending-voucher picker that F1 is about to open picks the row of `asiento` (and
    // year, for a carried one).
    static void ElegirEnPicker(long long asiento, const QVariant& ejercicio = QVariant()) {
        QTimer::singleShot(0, [asiento, ejercicio] {
            auto* b = qobject_cast<frmBuscarCompPendientes*>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr);
            for (int i = 0; i < b->CantidadFilas(); ++i)
                if (b->Fila(i).asiento == asiento &&
                    (ejercicio.isNull() ? !b->Fila(i).transportado
                                        : b->Fila(i).ejercicio == ejercicio))
                    b->grdGrilla->setCurrentCell(i, 1);
            b->Elegir();
        });
    }

    std::unique_ptr<frmActuAplica> w;
};
