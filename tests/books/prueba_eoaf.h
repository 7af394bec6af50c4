#pragma once
// Fixture of the statement of sources and uses of funds: the books fixture with a second funds
// account (1102 Banco), a summary funds account that is never listed, two currencies, two
// summary result centres with three postable ones, two financial accounts, and helpers to
// write treasury vouchers, their allocations and (in a table made on demand, as the treasury
// makes it) the cash vouchers, and to run a layout and read its page.

#include "eoaf.h"
#include "pagina_eoaf.h"
#include "prueba_libros.h"

class PruebaEOAF : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        // The cases start on a year without the cash-voucher tables; CrearContado adds them.
        db->EjecutarScript("DROP TABLE IF EXISTS FonMovCon; DROP TABLE IF EXISTS FonContado;");
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('1102', "
            "'Banco', 0, '1'), ('1100', 'DISPONIBILIDADES', 1, '1')");
        db->Ejecutar("INSERT INTO Monedas (Moneda1, Moneda2) VALUES ('Pesos', 'Dólares')");
        db->Ejecutar(
            "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE, Sumariza) VALUES ('1', "
            "'Administración', 1, NULL), ('101', 'Sueldos', 0, '1'), ('102', 'Alquileres', 0, "
            "'1'), ('2', 'Ventas', 1, NULL), ('201', 'Mostrador', 0, '2')");
        db->Ejecutar(
            "INSERT INTO CuentasFin (Numero, Nombre) VALUES ('A01', 'Cobranzas'), ('B01', "
            "'Gastos')");
    }

    // An allocation of a voucher.
    void Finan(int origen, long long asiento, const QString& fecha, int toper, long long numRec,
               const QString& centro, const QString& fin, double monto, const QString& disp) {
        db->Ejecutar(
            "INSERT INTO FonFinan (Origen, Asiento, Fecha, TOper, NumRec, CenCos, CuentaFin, "
            "Monto, CuentaDisp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {origen, asiento, fecha, toper, numRec, centro, fin, P(monto), disp});
    }
    // A current-account voucher (0 collection, 1 payment, 2 transfer).
    void Cabeza(long long asiento, int toper, long long numRec, const QString& fecha,
                const QString& disp, const QString& dest, double imp, double ret1 = 0) {
        db->Ejecutar(
            "INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, cuentadisp, cuentadest, "
            "ImpDisp, ImpRet1, ImpRet2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {asiento, toper, numRec, fecha, disp, dest, P(imp), P(ret1)});
    }
    // The cash vouchers' tables with the columns the statement reads.
    void CrearContado() {
        db->EjecutarScript(
            "CREATE TABLE FonContado (TOper INTEGER, NumRec INTEGER, Fecha TEXT, CuentaDisp "
            "TEXT COLLATE NOCASE);"
            "CREATE TABLE FonMovCon (TOper INTEGER, NumRec INTEGER, Asiento INTEGER, Fecha "
            "TEXT, LComp TEXT, BComp INTEGER, NComp INTEGER, CuentaDisp TEXT COLLATE NOCASE, "
            "CuentaGto TEXT COLLATE NOCASE, Total INTEGER);");
    }
    // A cash voucher line (with its header).
    void MovCon(int toper, long long numRec, long long asiento, const QString& fecha,
                const QString& disp, double total) {
        db->Ejecutar(
            "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) VALUES (?, ?, ?, ?)",
            {toper, numRec, fecha, disp});
        db->Ejecutar(
            "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Total) "
            "VALUES (?, ?, ?, ?, ?, '5101', ?)",
            {toper, numRec, asiento, fecha, disp, P(total)});
    }

    static PedidoEOAF Pedido(TipoEOAF tipo, const QDate& desde, const QDate& hasta) {
        PedidoEOAF p;
        p.tipo = tipo;
        p.desde = desde;
        p.hasta = hasta;
        p.inicioEjercicio = QDate(2025, 1, 1);
        p.asientoApertura = 1;
        return p;
    }
    // Runs a layout as the window does; `nuevas` makes the list of accounts again (no marks).
    PaginaEOAF Correr(const PedidoEOAF& p, bool nuevas = true) {
        Transaccion t(*db, TipoTransaccion::Trabajo);
        if (nuevas) {
            CrearTablasEOAF(*db);
            CargarCuentasEOAF(*db);
        } else {
            CrearTablasInformeEOAF(*db);
        }
        t.Confirmar();
        switch (p.tipo) {
            case TipoEOAF::Centros:
                EXPECT_TRUE(CalcularEOAFCentros(*db, p));
                return EmitirEOAFCentros(*db, p);
            case TipoEOAF::CuentasFin:
                CalcularEOAFCuentasFin(*db, p);
                return EmitirEOAFCuentasFin(*db, p);
            case TipoEOAF::CentrosCuentasFin:
                break;
        }
        EXPECT_TRUE(CalcularEOAFCentrosCuentasFin(*db, p));
        return EmitirEOAFCentrosCuentasFin(*db, p);
    }

    // A row's cells and total as the page writes them.
    static QStringList Textos(const FilaEOAF& f) {
        QStringList t;
        for (const Importe& i : f.celdas) t << FormatoImporteEOAF(i);
        return t << FormatoImporteEOAF(f.total);
    }
    // The same for the n-th row with that label (nothing when there is none).
    static QStringList Textos(const PaginaEOAF& pg, const QString& etiqueta, int n = 0) {
        for (const FilaEOAF& f : pg.filas)
            if (f.etiqueta == etiqueta && n-- == 0) return Textos(f);
        return {};
    }
    // The labels of the rows that are not rules.
    static QStringList Etiquetas(const PaginaEOAF& pg) {
        QStringList t;
        for (const FilaEOAF& f : pg.filas)
            if (f.forma != FilaEOAF::Forma::Regla) t << f.etiqueta;
        return t;
    }
};
