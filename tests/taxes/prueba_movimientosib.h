#pragma once
// Fixture of the monthly gross-income tests: the year file of PruebaIngresosBrutos with the
// fiscal year 2025, voucher types that count ("FV") and do not ("FC"), and a helper that writes
// an entry with its gross-income header fields and marked lines.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QAccessible>

#include "prueba_ingresosbrutos.h"

// The controls of a window that take the focus and have no accessible name (a screen reader
// could not name them).
inline QStringList SinNombreAccesible(QWidget& ventana) {
    QStringList r;
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || w->window() != &ventana) continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (!i || i->text(QAccessible::Name).trimmed().isEmpty())
            r << w->objectName() + "/" + w->metaObject()->className();
    }
    return r;
}

struct RenglonIB {
    const char* cuenta;
    double debe;
    double haber;
    const char* ib;  // "+", "-" or ""
};

class PruebaMovimientosIB : public PruebaIngresosBrutos {
  protected:
    void SetUp() override {
        PruebaIngresosBrutos::SetUp();
        gFechaInicioEjercicio = QDate(2025, 1, 1);
        gFechaFinEjercicio = QDate(2025, 12, 31);
        Db().Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2025-01-01', '2025-12-31')");
        Db().Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, AfectaIB) VALUES ('FV', 'Factura de venta', "
            "'S'), ('FC', 'Factura de compra', 'N'), ('ND', 'Nota de débito', NULL)");
        Db().Ejecutar("DELETE FROM Provincias");
        Db().Ejecutar("DELETE FROM IB_Alicuotas");
    }

    // An entry: header with its voucher type, jurisdictions and product, and its lines.
    void Asiento(long long numero, const char* fecha, const char* tipo, const char* jProd,
                 const char* jCom, const char* prod, std::initializer_list<RenglonIB> renglones,
                 double monto = 0) {
        auto texto = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        Db().Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, TComp, LComp, BComp, NComp, JProd, JCom, "
            "Prod, Monto) VALUES (?, ?, ?, 'A', 3, ?, ?, ?, ?, ?)",
            {numero, QString::fromUtf8(fecha), texto(tipo), numero * 10, texto(jProd), texto(jCom),
             texto(prod), Diezmilesimos(monto)});
        for (const RenglonIB& r : renglones)
            Db().Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, IB) VALUES (?, ?, ?, "
                "?, ?, ?)",
                {numero, QString::fromUtf8(fecha), QString::fromUtf8(r.cuenta),
                 Diezmilesimos(r.debe), Diezmilesimos(r.haber), QString::fromUtf8(r.ib)});
    }
    // A sale of `importe` whose income line is marked "+".
    void Venta(long long numero, const char* fecha, const char* jProd, const char* jCom,
               const char* prod, double importe, const char* tipo = "FV") {
        Asiento(numero, fecha, tipo, jProd, jCom, prod,
                {{"1101", importe, 0, ""}, {"4101", 0, importe, "+"}}, importe);
    }
    static long long Diezmilesimos(double v) { return std::llround(v * 10000); }

    static QByteArray LeerBytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Compares bytes written with a golden file of tests/taxes/golden (rewritten instead when
    // TALLYRA_ACTUALIZAR_GOLDEN is set).
    static void CompararDorado(const QByteArray& escrito, const QString& nombre) {
        const QString golden =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/") + nombre);
        if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
            QFile f(golden);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(escrito);
        }
        EXPECT_EQ(QString::fromLatin1(escrito).toStdString(),
                  QString::fromLatin1(LeerBytes(golden)).toStdString());
    }
};
