#pragma once
// Fixture of the income-tax withholding tests: the receipt fixture with the regime R1 (2 % for
// registered suppliers, monthly minimum 500, account 2160) of supplier 2102, the VAT-credit
// account 1190 of the purchase set-up, the option "Retenciones a las Ganancias" on, the
// withholding step and the printing installed on the receipt's logic, and the certificate's
// template copied into the program folder. Invoices are dated in June 2025.

#include "archivo_retencion.h"
#include "calculo_retencion.h"
#include "cryReport.h"
#include "frmRetencion.h"
#include "impresion.h"
#include "prueba_recibos.h"
#include "retencion_recibo.h"

class RetencionPrueba : public RecibosPrueba {
  protected:
    void SetUp() override {
        RecibosPrueba::SetUp();
        ReiniciarControlInforme();
        gRetencionesGanancias = true;
        gVistaPreviaComprobantes = true;
        const QString plantilla =
            QStringLiteral(TALLYRA_CARPETA_REPORTS) + QStringLiteral("/RetenImp.Rpt");
        ASSERT_TRUE(QFile::copy(plantilla, CarpetaPrograma() + "/Reports/RetenImp.Rpt"));
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1190', 'IVA Crédito Fiscal', 0, '0'), ('5101', 'Compras', 0, '6')");
        db->Ejecutar("INSERT INTO DatosIvaCompras (CredFiscal1) VALUES ('1190')");
        db->Ejecutar(
            "INSERT INTO Retenciones (Codigo, Concepto, Insc, NoInsc, Minimo, CuentaRet) VALUES "
            "('R1', 'Compraventa de bienes', 2, 4, 5000000, '2160')");
    }
    void TearDown() override {
        ReiniciarControlInforme();
        gRetencionesGanancias = false;
        gVistaPreviaComprobantes = false;
        RecibosPrueba::TearDown();
    }

    // A purchase invoice of `cuenta`: net on 5101 and VAT on 1190 against the supplier.
    void Factura(long long asiento, long long neto, long long iva,
                 const QString& fecha = QStringLiteral("2025-06-05"),
                 const QString& cuenta = QStringLiteral("2102"), long long pagado = 0) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, TComp, LComp, BComp, NComp, "
            "Cuenta, Monto, Pagado, Origen) VALUES (?, ?, ?, 'Compra', 'FC', 'A', 1, ?, ?, ?, ?, "
            "1)",
            {asiento, fecha, fecha, asiento, cuenta, (neto + iva) * P, pagado * P});
        Lineas(*db, asiento, neto, iva, cuenta);
    }
    static void Lineas(BaseDatos& base, long long asiento, long long neto, long long iva,
                       const QString& cuenta) {
        base.Ejecutar(
            "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (?, '5101', ?, 0), (?, "
            "'1190', ?, 0), (?, ?, 0, ?)",
            {asiento, neto * P, asiento, iva * P, asiento, cuenta, (neto + iva) * P});
    }
    // A payment voucher written by hand (no dialog), applied to `aplicado` for `monto`.
    void PagoAMano(long long asiento, const QString& fecha, long long monto, long long pagado) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, TComp, NComp, Cuenta, Monto, Pagado, "
            "Origen) VALUES (?, ?, ?, 'OP', ?, '2102', ?, ?, 2)",
            {asiento, fecha, fecha, asiento, monto * P, pagado * P});
    }
    Importe Calcular(const QString& regimen = QStringLiteral("R1"), int tipo = kInscripto) {
        return CalcularRetencionGanancias(*db, kHoyRecibos, QStringLiteral("2102"), regimen, tipo);
    }

    // A new payment to 2102 with the withholding step and a recording printer installed.
    EditorRecibo& NuevoPago(const QString& importe) {
        Nuevo(kPago);
        InstalarRetencionEImpresion(*ed);
        ed->abrirImpresora = [this] { return superficie; };
        Cabecera(QStringLiteral("2102"), importe);
        return *ed;
    }
    // Answers the withholding dialog once it shows: keeps the proposal, runs `antes` on it and
    // leaves with "Aceptar" (or "Salir").
    void Dialogo(bool aceptar, const std::function<void(frmRetencion*)>& antes = {}) {
        QTimer::singleShot(0, [this, aceptar, antes] {
            auto* d = qobject_cast<frmRetencion*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            propuestas << d->txtMonto->text();
            if (antes) antes(d);
            aceptar ? d->Aceptar() : d->Salir();
        });
    }
    // The archive as "number:account:amount:mark" in number order.
    QStringList Archivo() {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT NUMRET, PROV, IMPORTE, ANULADO, FECHA, ASIENTO FROM Reten_Archivo ORDER BY "
            "NUMRET");
        while (q.Siguiente())
            r << QStringLiteral("%1:%2:%3:%4")
                     .arg(q.Entero(0))
                     .arg(q.Texto(1))
                     .arg(Formato(Importe::DesdeDiezmilesimos(q.Entero(2)), "#,##0.00"))
                     .arg(q.Texto(3));
        return r;
    }

    std::shared_ptr<SuperficieGrabada> superficie = std::make_shared<SuperficieGrabada>();
    QStringList propuestas;
};
