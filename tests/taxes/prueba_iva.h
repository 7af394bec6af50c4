#pragma once
// Fixture of the VAT set-up and VAT book tests: a company year 2025 opened as gDbEjercicio with
// the scratch database attached, a small chart with customers and suppliers, the book voucher
// types, the repository's report templates in the program's Reports folder, and helpers to
// write entries and to read the book's work tables back.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <QWidget>
#include <vector>

#include "basedatos.h"
#include "configuracion.h"
#include "constantes.h"
#include "cryReport.h"
#include "entorno.h"
#include "globales.h"
#include "libro_iva.h"
#include "reporte_plantilla.h"
#include "rutas.h"
#include "teclado.h"

// Amounts as the tables store them (ten-thousandths) from pesos with two decimals.
inline long long Pesos(double pesos) {
    return Importe::DesdeDouble(pesos, Redondeo::MitadLejosDeCero).Diezmilesimos();
}

struct LineaPrueba {
    QString cuenta;
    double debe = 0;
    double haber = 0;
    QString iva;
};

class PruebaIva : public EntornoPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ReiniciarControlInforme();
        PrepararBaseTemporal();
        rutaBase = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(rutaBase);
        gNombreEmpresa = QStringLiteral("Acme SA");
        gNombreEjercicio = QStringLiteral("2025");
        gFechaInicioEjercicio = QDate(2025, 1, 1);
        gFechaFinEjercicio = QDate(2025, 12, 31);
        Db().Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES ('2025-01-01', "
            "'2025-12-31', 1)");
        // Customers 1301, 1302 (kind 3); suppliers 2101, 2102 (kind 2); 1401 both (kind 4);
        // VAT accounts 22xx (sales) and 12xx (purchases); results 41xx and 51xx.
        Db().Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1301', 'Cliente Uno', 0, '3'), ('1302', 'Cliente Dos', 0, '3'), "
            "('2101', 'Proveedor Uno', 0, '2'), ('2102', 'Proveedor Dos', 0, '2'), "
            "('1401', 'Cliente y Proveedor', 0, '4'), ('1101', 'Caja', 0, '1'), "
            "('2201', 'IVA Debito Fiscal 21', 0, '9'), ('2202', 'IVA Debito Fiscal 10,5', 0, "
            "'9'), ('2203', 'IVA Debito Fiscal 27', 0, '9'), ('2204', 'IVA Debito 21 bis', 0, "
            "'9'), ('2205', 'IVA NC Compras', 0, '9'), ('2206', 'Ret No Inscriptos', 0, '9'), "
            "('2207', 'Retenciones IVA', 0, '9'), ('2208', 'Devolucion Retenciones', 0, '9'), "
            "('2209', 'Percepcion IVA Ventas', 0, '9'), "
            "('1201', 'IVA Credito Fiscal 21', 0, '9'), ('1202', 'IVA Credito Fiscal 10,5', 0, "
            "'9'), ('1203', 'IVA Credito Fiscal 3', 0, '9'), ('1205', 'IVA Credito Fiscal 5', 0, "
            "'9'), ('1206', 'IVA NC Ventas', 0, '9'), ('1207', 'Percepcion IVA Compras', 0, "
            "'9'), ('1208', 'Retenciones a terceros', 0, '9'), "
            "('4101', 'Ventas', 0, '6'), ('5101', 'Compras', 0, '7')");
        Db().Ejecutar(
            "INSERT INTO Deudores (Numero, CUIT) VALUES ('1301', '30-11111111-1'), "
            "('1302', '30-12222222-2'), ('1401', '30-14444444-4')");
        Db().Ejecutar(
            "INSERT INTO Proveedores (Numero, CUIT) VALUES ('2101', '30-21111111-1'), "
            "('2102', '30-22222222-2'), ('1401', '30-41444444-4')");
        Db().Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
            "('FV', 'Factura de venta', 'V', 'S', '+', 1), "
            "('NV', 'Nota de credito de venta', 'V', 'S', '-', 2), "
            "('CV', 'Venta de contado', 'V', 'S', '', 0), "
            "('FC', 'Factura de compra', 'C', 'N', '-', 2), "
            "('CC', 'Compra de contado', 'C', 'N', '', 0), "
            "('AS', 'Asiento', '', NULL, '', 0)");
        Db().Ejecutar("INSERT INTO DefComp (CobroCo, PagoCo) VALUES ('CV', 'CC')");
        CopiarPlantillas(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../Reports"),
                         QDir(CarpetaPrograma()).filePath(kCarpetaReports));
    }
    void TearDown() override {
        ReiniciarControlInforme();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    BaseDatos& Db() { return *gDbEjercicio; }

    // The sales set-up: DebFiscal1 2201 (21), DebFiscal2 2202 (10,5), DebFiscal3 2203 (27),
    // DebFiscal4 2204 (21), NotaCred1 2205 (21), RetNoInsc 2206, Reten1 2207, DevReten 2208,
    // PerVentas 2209.
    void DatosVentas() {
        Db().Ejecutar(
            "INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal2, DebFiscal3, DebFiscal4, "
            "NotaCred1, RetNoInsc, Reten1, DevReten, PerVentas) VALUES ('2201', '2202', '2203', "
            "'2204', '2205', '2206', '2207', '2208', '2209')");
        Tasa("2201", 21);
        Tasa("2202", 10.5);
        Tasa("2203", 27);
        Tasa("2204", 21);
        Tasa("2205", 21);
    }
    // The purchase set-up: CredFiscal1 1201 (21), CredFiscal2 1202 (10,5), CredFiscal3 1203
    // (10,5), CredFiscal5 1205 (27), NotaCred1 1206 (21), PerCompras 1207, RetTerceros 1208.
    void DatosCompras() {
        Db().Ejecutar(
            "INSERT INTO DatosIvaCompras (CredFiscal1, CredFiscal2, CredFiscal3, CredFiscal5, "
            "NotaCred1, PerCompras, RetTerceros) VALUES ('1201', '1202', '1203', '1205', "
            "'1206', '1207', '1208')");
        Tasa("1201", 21);
        Tasa("1202", 10.5);
        Tasa("1203", 10.5);
        Tasa("1205", 27);
        Tasa("1206", 21);
    }
    void Tasa(const QString& cuenta, double tasa) {
        Db().Ejecutar("INSERT OR REPLACE INTO TasasIva (Cuenta, Tasa) VALUES (?, ?)",
                      {cuenta, tasa});
    }

    // An entry with its header and lines; the voucher date is the entry date unless given
    // (an invalid one stores Null).
    void Asiento(long long numero, const QDate& fecha, const QString& tipo, const QString& cuenta,
                 const std::vector<LineaPrueba>& lineas, const QVariant& fcomp = QVariant(),
                 const QVariant& letra = QStringLiteral("A"), const QVariant& puntoVenta = 1,
                 const QVariant& comprobante = QVariant()) {
        const QVariant voucher = fcomp.isValid() ? fcomp : QVariant(FechaSql(fecha));
        Db().Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, TComp, LComp, BComp, NComp, Cuenta, "
            "Origen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
            {numero, FechaSql(fecha), voucher, tipo, letra, puntoVenta,
             comprobante.isValid() ? comprobante : QVariant(numero), cuenta});
        int orden = 0;
        for (const LineaPrueba& l : lineas)
            Db().Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, IVA, Debe, Haber, ORDEN) VALUES "
                "(?, ?, ?, ?, ?, ?, ?)",
                {numero, FechaSql(fecha), l.cuenta, l.iva, Pesos(l.debe), Pesos(l.haber), ++orden});
    }
    void Ocasional(long long asiento, const QString& nombre, const QString& cuit) {
        Db().Ejecutar("INSERT INTO Ocasionales (Asiento, Nombre, CUIT) VALUES (?, ?, ?)",
                      {asiento, nombre, cuit});
    }

    // A run over the whole fiscal year (or the request given) without a window.
    ResultadoLibroIva Correr(LibroIva libro, PedidoLibroIva p = {}) {
        p.libro = libro;
        if (p.fechaDesde.isEmpty()) p.fechaDesde = QStringLiteral("01/01/2025");
        if (p.fechaHasta.isEmpty()) p.fechaHasta = QStringLiteral("31/12/2025");
        AvisosLibroIva a;
        a.estado = [this](const QString& t) { estados << t; };
        a.cancelado = [this] { return cancelar; };
        return ArmarLibroIva(p, a);
    }

    // Rows of a work table in stored order, each column by name.
    std::vector<QVariantMap> Filas(const QString& tabla = QStringLiteral("Informe")) {
        std::vector<QVariantMap> filas;
        Consulta q =
            Db().Preparar(QStringLiteral("SELECT * FROM temporal.%1 ORDER BY rowid").arg(tabla));
        while (q.Siguiente()) {
            QVariantMap m;
            for (int i = 0; i < q.Columnas(); ++i) m[q.NombreColumna(i)] = q.Valor(i);
            filas.push_back(m);
        }
        return filas;
    }
    // Tasas as "rate=amount" texts in pesos, in stored order.
    QStringList Tasas() {
        QStringList t;
        for (const QVariantMap& f : Filas(QStringLiteral("Tasas")))
            t << QStringLiteral("%1=%2")
                     .arg(f["Tasa"].toLongLong() / 10000.0)
                     .arg(f["Importe"].toLongLong() / 10000.0);
        return t;
    }
    // The formulas handed to the report control, up to the last one given.
    QStringList Formulas() {
        QStringList f;
        for (const QString& x : ControlInforme().Formulas)
            if (!x.isEmpty()) f << x;
        return f;
    }
    QString Spool() const { return Ruta(QStringLiteral("spool")); }

    // Empties a field through the keyboard.
    static void Limpiar(QLineEdit* e) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
    }

    QString rutaBase;
    QStringList estados;
    bool cancelar = false;
};
