#pragma once
// Fixture of the receipt tests: the current-account fixture with financial and withholding
// accounts, the automatic voucher types (collection "RC", payment "OP", transfer "TR"), the
// counters (entry 100, collection 11, payment 4), result centres and financial accounts; the
// receipt's logic (EditorRecibo) on the year, or the window shown offscreen and driven with
// key presses. Today is 10/06/2025.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

#include "aplicaciones_recibo.h"
#include "editor_recibo.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "frmActuCtaCte.h"
#include "grilla_ctacte.h"
#include "grilla_finanzas.h"
#include "prueba_cuentas.h"

inline const QDate kHoyRecibos{2025, 6, 10};

class RecibosPrueba : public CuentasPrueba {
  protected:
    void SetUp() override {
        CuentasPrueba::SetUp();
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1101', 'Banco Uno', 0, '1'), ('1102', 'Caja', 0, '1'), "
            "('1150', 'Retención IVA sufrida', 0, '0'), ('1160', 'Retención Ganancias sufrida', "
            "0, '0'), ('2160', 'Retención Ganancias a depositar', 0, '0'), "
            "('2170', 'Otras retenciones', 0, '0'), ('2102', 'Proveedor Dos', 0, '2')");
        db->Ejecutar(
            "INSERT INTO Proveedores (Numero, CODRET, Inscripto) VALUES ('2102', 'R1', 1)");
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, CtaCte) VALUES ('TR', 'Transferencia', ''), "
            "('CC', 'Cobro contado', ''), ('PC', 'Pago contado', '')");
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', 'TR', "
            "'CC', 'PC')");
        db->Ejecutar(
            "INSERT INTO Numeros (ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
            "RETENCION) VALUES (100, 11, 4, 0, 0, 0, 0)");
        db->Ejecutar(
            "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES ('V01', 'Ventas', 0), "
            "('A01', 'Administración', 0), ('G00', 'Generales', 1)");
        db->Ejecutar(
            "INSERT INTO CuentasFin (Numero, Nombre) VALUES ('F01', 'Cobranzas'), ('F02', "
            "'Pagos')");
        // Invoices 10 (100), 11 (50) and 12 (200) of customer 1301, the supplier's invoice 30
        // (500), and invoice 5 carried from year 1 (300, 100 applied there).
        Comprobante(10, "1301", "FV", 100 * P, 0, "Factura diez");
        Comprobante(11, "1301", "FV", 50 * P, 0, "Factura once");
        Comprobante(12, "1301", "FV", 200 * P, 0, "Factura doce");
        Comprobante(30, "2101", "FC", 500 * P, 0, "Compra");
        Transportado(5, 1, "1301", "FV", 300 * P, 100 * P, 0, "Saldo cinco");
        gProximoAsientoSiguiente = true;
        gProximoComprobanteUltimo = false;
    }
    void TearDown() override {
        w.reset();
        ed.reset();
        gProximoAsientoSiguiente = true;
        gProximoComprobanteUltimo = false;
        CuentasPrueba::TearDown();
    }

    // ---- The logic

    // A new receipt of the operation with its proposed number confirmed (add mode).
    EditorRecibo& Nuevo(int toper) {
        ed = std::make_unique<EditorRecibo>(db);
        ed->hoy = [] { return kHoyRecibos; };
        EXPECT_TRUE(ed->ElegirOperacion(toper));
        EXPECT_TRUE(ed->Nuevo());
        EXPECT_EQ(ed->ConfirmarNumero(), EditorRecibo::Confirmacion::Agregar);
        return *ed;
    }
    // Another number confirmed on the same logic.
    EditorRecibo::Confirmacion Confirmar(int toper, const QString& numero) {
        if (!ed) {
            ed = std::make_unique<EditorRecibo>(db);
            ed->hoy = [] { return kHoyRecibos; };
        }
        EXPECT_TRUE(ed->ElegirOperacion(toper));
        EXPECT_TRUE(ed->Nuevo());
        ed->cabecera.numero = numero;
        return ed->ConfirmarNumero();
    }
    // The header of a receipt of `importe` through the bank to `destino`.
    void Cabecera(const QString& destino, const QString& importe,
                  const QString& financiera = QStringLiteral("1101")) {
        CabeceraRecibo& c = ed->cabecera;
        c.cuentas[0] = financiera;
        c.importes[0] = importe;
        c.cuentaDest = destino;
        c.detalle = QStringLiteral("Recibo de prueba");
    }
    // A row of the applications grid naming a current-year voucher, as Enter leaves it.
    void Aplicar(long long asiento, const QString& importe, const QString& cuenta = "1301") {
        auto f = LeerComprobanteCtaCte(*db, cuenta, asiento, false, -1);
        ASSERT_TRUE(f.has_value()) << asiento;
        f->importe = importe;
        AgregarFilaCtaCte(*db, *f);
    }
    void Asignar(const QString& centro, const QString& cuentaFin, const QString& importe) {
        FilaFinanzas f;
        f.cenCos = centro;
        f.cuentaFin = cuentaFin;
        f.importe = importe;
        AgregarFilaFinanzas(*db, f);
    }
    // A saved receipt: confirms, fills and saves; the entry it took.
    long long Guardado(int toper, const QString& destino, const QString& importe) {
        Nuevo(toper);
        Cabecera(destino, importe);
        EXPECT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
        return ed->cabecera.asiento;
    }

    // ---- Reading back

    // Lines of an entry as "account D|H amount" in written order.
    QStringList Renglones(long long asiento) {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT Cuenta, Debe, Haber FROM AsiReng WHERE Asiento = ? ORDER BY rowid", {asiento});
        while (q.Siguiente())
            r << QStringLiteral("%1 %2 %3")
                     .arg(q.Texto(0))
                     .arg(q.Entero(1) != 0 ? "D" : "H")
                     .arg(Formato(Importe::DesdeDiezmilesimos(q.Entero(1) + q.Entero(2)),
                                  "#,##0.00"));
        return r;
    }
    QVariant Campo(const QString& sql, const Parametros& p = {}) { return db->Valor(sql, p); }
    QByteArray Bytes() {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    long long ContadorDe(const char* columna) {
        return db->Valor(QStringLiteral("SELECT %1 FROM Numeros").arg(QLatin1String(columna)))
            .toLongLong();
    }

    // ---- The window

    void Abrir() {
        w = std::make_unique<frmActuCtaCte>();
        w->Editor().hoy = [] { return kHoyRecibos; };
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void Reactivar() {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
    }
    // Chooses the operation in the list as a user does (the number is confirmed at once).
    void Operacion(int indice) {
        w->cboTOper->setFocus(Qt::OtherFocusReason);
        w->cboTOper->setCurrentIndex(indice);
        emit w->cboTOper->activated(indice);
    }
    // From the cleared window (focus in the operation list): Enter to the number, the number
    // typed and confirmed with Enter.
    void Cargar(const QString& numero) {
        ASSERT_EQ(NombreFoco(), "cboTOper");
        Enter();
        ASSERT_EQ(NombreFoco(), "txtNumero");
        w->txtNumero->selectAll();
        Escribir(numero);
        Enter();
    }
    // Types into a field: focus, replace its text, Enter.
    void EnCampo(QLineEdit* campo, const QString& texto) {
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

    std::unique_ptr<EditorRecibo> ed;
    std::unique_ptr<frmActuCtaCte> w;
};
