#pragma once
// Fixture of the treasury windows: a company year 2025 opened as gDbEjercicio with the scratch
// database attached and its folder as gCarpetaEjercicio, a small chart (1101 Caja, 1102 Banco,
// 1103 Banco Dos, 4101 Ventas), two financial accounts, two result centres, the automatic
// voucher types, the repository's MovFinan.Rpt in the program's Reports folder, and helpers
// that write treasury vouchers, allocations and journal lines directly.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cmath>
#include <memory>
#include <ostream>

#include "basedatos.h"
#include "cryReport.h"
#include "entorno.h"
#include "globales.h"
#include "rutas.h"
#include "teclado.h"

// Texts and lists of texts shown readably when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "{\n";
    for (const QString& s : l) *os << "  \"" << s.toStdString() << "\"\n";
    *os << "}";
}

// Opens the year 2025 of "Acme SA" at `ruta` as the open year (gDbEjercicio, its folder, names
// and dates).
inline std::shared_ptr<BaseDatos> AbrirAnioPrueba(const QString& ruta) {
    AbrirBaseEjercicio(ruta);
    gCarpetaEjercicio = QFileInfo(ruta).absolutePath();
    gNombreEmpresa = QStringLiteral("Acme SA");
    gNombreEjercicio = QStringLiteral("2025");
    gFechaInicioEjercicio = QDate(2025, 1, 1);
    gFechaFinEjercicio = QDate(2025, 12, 31);
    return gDbEjercicio;
}

class TesoreriaPrueba : public EntornoPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        db = AbrirAnioPrueba(ruta);
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES ('2025-01-01', "
            "'2025-12-31', 1)");
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1101', 'Caja', 0, '1'), ('1102', 'Banco', 0, '1'), ('1103', 'Banco Dos', 0, '1'), "
            "('4101', 'Ventas', 0, '6')");
        db->Ejecutar(
            "INSERT INTO CuentasFin (Numero, Nombre) VALUES ('A01', 'Cobranzas'), ('B01', "
            "'Gastos')");
        db->Ejecutar(
            "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES ('101', 'Sueldos', 0), "
            "('102', 'Alquileres', 0)");
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', 'TR', "
            "'CO', 'PC')");
        ReiniciarControlInforme();
        const QDir fuentes = QFileInfo(QStringLiteral(__FILE__)).dir();
        ASSERT_TRUE(QFile::copy(fuentes.filePath(QStringLiteral("../../Reports/MovFinan.Rpt")),
                                CarpetaPrograma() + "/Reports/MovFinan.Rpt"));
    }
    void TearDown() override {
        ReiniciarControlInforme();
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // Pesos as ten-thousandths.
    static long long P(double pesos) { return std::llround(pesos * 10000); }

    // A current-account voucher (0 collection, 1 payment, 2 transfer).
    void Cabeza(int toper, long long numRec, const QString& fecha, const QString& disp,
                const QString& detalle = QStringLiteral("Recibo")) {
        db->Ejecutar(
            "INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, cuentadisp, Detalle) VALUES "
            "(0, ?, ?, ?, ?, ?)",
            {toper, numRec, fecha, disp, detalle});
    }
    // A cash voucher's header and, unless `detalle` is empty, one line.
    void Contado(int toper, long long numRec, const QString& fecha, const QString& disp,
                 const QString& detalle = QStringLiteral("Pago contado")) {
        db->Ejecutar(
            "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) VALUES (?, ?, ?, ?)",
            {toper, numRec, fecha, disp});
        if (!detalle.isEmpty())
            db->Ejecutar(
                "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, "
                "Detalle, Total) VALUES (?, ?, 0, ?, ?, '4101', ?, 0)",
                {toper, numRec, fecha, disp, detalle});
    }
    // An allocation row (the amount signed as the vouchers store it).
    void Finan(int origen, const QString& fecha, int toper, long long numRec, const QString& fin,
               const QString& centro, double monto, const QString& disp) {
        db->Ejecutar(
            "INSERT INTO FonFinan (Origen, Asiento, Fecha, TOper, NumRec, CuentaFin, CenCos, "
            "Moneda, Monto, CuentaDisp) VALUES (?, 0, ?, ?, ?, ?, ?, '0', ?, ?)",
            {origen, fecha, toper, numRec, fin, centro, P(monto), disp});
    }
    // A journal line (with its header when the entry has none).
    void Linea(long long asiento, const QString& cuenta, const QString& fvenc, double debe,
               double haber, QVariant estado = 0, QVariant cheque = 0,
               const QString& comentario = QStringLiteral("Movimiento")) {
        if (!db->Valor("SELECT 1 FROM AsiCabeza WHERE Asiento = ?", {asiento}).isValid())
            db->Ejecutar(
                "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, Origen) VALUES (?, ?, "
                "'Asiento', 1)",
                {asiento, Fecha(fvenc)});
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, FVenc, Cuenta, CuenDesc, Debe, Haber, "
            "Conciliado, unidad) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {asiento, Fecha(fvenc), Fecha(fvenc), cuenta, comentario, P(debe), P(haber), estado,
             cheque});
    }
    // A stored date; Null for an empty text.
    static QVariant Fecha(const QString& f) { return f.isEmpty() ? QVariant() : QVariant(f); }
    QVariant EstadoDe(long long asiento, const QString& cuenta) {
        return db->Valor("SELECT Conciliado FROM AsiReng WHERE Asiento = ? AND Cuenta = ?",
                         {asiento, cuenta});
    }

    QString ruta;
    std::shared_ptr<BaseDatos> db;
};
