/*
 * Extends the year-end company with the data the control reports examine, and lets a test write
 * accounting rows straight into the tables. Each writing helper inserts one row in one table and
 * checks nothing, so balance and matching numbers are up to the test. Asiento and Linea are tied
 * by the entry number, Contado and LineaContado by operation type and voucher number. Once a
 * report has filled temporal.Informe, Informe reads it back.
 */
#pragma once
// Fixture of the control reports: the year-end fixture's company with voucher types for every
// finding, the sales VAT set-up (no purchase set-up), the automatic voucher types CO, PA, TR
// (current account) and RC, PC (cash), and helpers for entries, receipts and cash vouchers.

#include "control_tesoreria.h"
#include "prueba_fin_ejercicio.h"

class ControlesPrueba : public FinEjercicioPrueba {
  protected:
    void SetUp() override {
        FinEjercicioPrueba::SetUp();
        // The base fixture already put a row here with FV, FC and AS as the current account types;
        // without the delete there would be two rows. RC and PC need no insert below, since the
        // base adds them to TipoComp.
        db->Ejecutar("DELETE FROM DefComp");
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
            "('FI', 'Factura con IB', 'V', 'S', '+', 1), ('SN', 'Sin libro', NULL, 'N', '', 0), "
            "('NI', 'Sin IB', ' ', NULL, '', 0), ('XX', 'Otro libro', 'Q', 'N', '', 0), "
            "('CO', 'Cobro', '', 'N', '-', 2), ('PA', 'Pago', '', 'N', '+', 1), "
            "('TR', 'Transferencia', '', 'N', '', 0)");
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('CO', 'PA', 'TR', "
            "'RC', 'PC')");
        // Neither account is in the chart that Plan inserts.
        db->Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal5) VALUES ('2301', '2305')");
    }

    // Writes the header only, with zero amounts. An omitted ncomp takes the entry number:
    // Asiento(12, "FV") becomes voucher A, 1, 12 dated 2025-05-02.
    void Asiento(long long n, const QVariant& tipo, const QVariant& cuenta = QVariant(),
                 const QVariant& fecha = "2025-05-02", const QVariant& detalle = "Asiento",
                 const QVariant& ncomp = QVariant(), const QVariant& lcomp = "A",
                 const QVariant& bcomp = 1) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, TComp, LComp, BComp, NComp, Cuenta, "
            "Monto, Pagado, Origen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1)",
            {n, fecha, detalle, tipo, lcomp, bcomp, ncomp.isValid() ? ncomp : QVariant(n), cuenta});
    }
    // The date is fixed to Asiento's default, so a header given another date will differ from its
    // lines. Amounts are in ten-thousandths: P(100) is 1000000.
    void Linea(long long n, const QString& cuenta, const QVariant& debe, const QVariant& haber,
               const QVariant& iva = QVariant(), const QVariant& ib = QVariant()) {
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, IVA, IB) VALUES (?, "
            "'2025-05-02', ?, ?, ?, ?, ?)",
            {n, cuenta, debe, haber, iva, ib});
    }
    void Recibo(int toper, long long numero, const QVariant& asiento, const QString& destino,
                long long importe, const QVariant& fecha = "2025-05-02", const QVariant& moneda = 0,
                const QString& disp = "1101") {
        db->Ejecutar(
            "INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, cuentadisp, cuentadest, "
            "ImpDisp, ImpRet1, ImpRet2, Moneda) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?)",
            {asiento, toper, numero, fecha, disp, destino, importe, moneda});
    }
    // Carries no entry number; that is given on each LineaContado.
    void Contado(int toper, long long numero, const QVariant& fecha = "2025-05-02",
                 const QString& disp = "1101") {
        db->Ejecutar(
            "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) VALUES (?, ?, ?, ?)",
            {toper, numero, fecha, disp});
    }
    void LineaContado(int toper, long long numero, const QVariant& asiento, const QString& gasto,
                      long long total, const QString& disp = "1101") {
        db->Ejecutar(
            "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Total) "
            "VALUES (?, ?, ?, '2025-05-02', ?, ?, ?)",
            {toper, numero, asiento, disp, gasto, total});
    }

    static SondeoControl Siempre() {
        return [](const QString&) { return true; };
    }
    // The column list is pasted into the SELECT, so SQL expressions work too; each row comes back
    // as "col|col".
    QStringList Informe(const QString& columnas) {
        return Filas(
            *db, QStringLiteral("SELECT %1 FROM temporal.Informe ORDER BY rowid").arg(columnas));
    }
};
