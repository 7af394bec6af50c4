#pragma once
// Fixture of the current-account tests: a company year 2025 (year number 3) opened as
// gDbEjercicio with the scratch database attached, a chart with a customer, a supplier and an
// account of other receivables, voucher types of both sides, and helpers that write vouchers,
// carried vouchers and applications and read the applied amounts back.

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <ostream>

#include "basedatos.h"
#include "entorno.h"
#include "frmBuscarCompPendientes.h"
#include "globales.h"
#include "rutas.h"
#include "teclado.h"

// Texts readable in the failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

// Each sleep of the retry rule jumps past its limit, so a busy file reaches the prompt at once.
class RelojQueSalta : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds) override { t += std::chrono::seconds(10); }
};

// Ten-thousandths of one peso.
inline constexpr long long P = 10000;

class CuentasPrueba : public EntornoPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta = CrearEjercicio(3, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(ruta);
        db = gDbEjercicio;
        gNombreEmpresa = QStringLiteral("Acme SA");
        gNombreEjercicio = QStringLiteral("2025");
        gNumeroEjercicio = 3;
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES ('2025-01-01', "
            "'2025-12-31', 1)");
        // 1301 customer, 1302 customer without vouchers, 2101 supplier, 1399 other
        // receivables (no party record), 4101 sales, 1 a summary account.
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1', 'ACTIVO', 1, '1'), ('1301', 'Cliente Uno', 0, '3'), "
            "('1302', 'Cliente Dos', 0, '4'), ('2101', 'Proveedor Uno', 0, '2'), "
            "('1399', 'Deudores varios', 0, '9'), ('4101', 'Ventas', 0, '6')");
        db->Ejecutar("INSERT INTO Deudores (Numero) VALUES ('1301'), ('1302')");
        db->Ejecutar("INSERT INTO Proveedores (Numero) VALUES ('2101')");
        // "+" add to the current account (sales invoice, payment), "-" subtract from it
        // (purchase invoice, collection, credit note); AS has no effect on it.
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, CtaCte) VALUES ('FV', 'Factura de venta', "
            "'+'), ('FC', 'Factura de compra', '-'), ('RC', 'Recibo de cobro', '-'), ('OP', "
            "'Orden de pago', '+'), ('NC', 'Nota de credito', '-'), ('AS', 'Asiento', '')");
    }

    void TearDown() override {
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // A current-year voucher (amounts in ten-thousandths).
    void Comprobante(long long asiento, const QString& cuenta, const QString& tipo, long long monto,
                     long long pagado = 0, const QString& detalle = QStringLiteral("Comprobante"),
                     const QVariant& letra = QStringLiteral("A"), const QVariant& boca = 1,
                     const QVariant& numero = QVariant()) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, TComp, LComp, BComp, NComp, "
            "Cuenta, Monto, Pagado, Origen) VALUES (?, '2025-05-02', '2025-05-02', ?, ?, ?, ?, ?, "
            "?, ?, ?, 1)",
            {asiento, detalle, tipo, letra, boca, numero.isValid() ? numero : QVariant(asiento),
             cuenta, monto, pagado});
    }
    // A voucher carried from year `ejercicio`.
    void Transportado(long long asiento, long long ejercicio, const QString& cuenta,
                      const QString& tipo, long long monto, long long pagadoOriginal = 0,
                      long long pagado = 0, const QString& detalle = QStringLiteral("Saldo")) {
        db->Ejecutar(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, PagadoOriginal, Pagado) VALUES (?, ?, '2024-11-02', ?, ?, ?, "
            "'B', 2, ?, ?, ?, ?)",
            {asiento, ejercicio, cuenta, detalle, tipo, asiento, monto, pagadoOriginal, pagado});
    }
    void Aplicacion(long long aplicante, long long aplicado, const QVariant& monto,
                    const QString& cuenta = QStringLiteral("1301")) {
        db->Ejecutar(
            "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES (?, ?, ?, ?)",
            {cuenta, aplicante, aplicado, monto});
    }
    void AplicacionTransportado(long long aplicante, long long aplicado, long long ejercicio,
                                const QVariant& monto,
                                const QString& cuenta = QStringLiteral("1301")) {
        db->Ejecutar(
            "INSERT INTO APLIC_ACTUALPEND (CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO) VALUES "
            "(?, ?, ?, ?, ?)",
            {cuenta, aplicante, aplicado, ejercicio, monto});
    }

    long long Pagado(long long asiento) {
        return db->Valor("SELECT Pagado FROM AsiCabeza WHERE Asiento = ?", {asiento}).toLongLong();
    }
    long long PagadoTransportado(long long asiento, long long ejercicio) {
        return db
            ->Valor("SELECT Pagado FROM SaldosPend WHERE Asiento = ? AND Ejercicio = ?",
                    {asiento, ejercicio})
            .toLongLong();
    }
    long long Contar(const QString& sql, const Parametros& p = {}) {
        return db->Valor(sql, p).toLongLong();
    }
    // Every Pagado of the year as "entry=amount" (carried: "entry/year=amount").
    QStringList Pagados() {
        QStringList r;
        Consulta q = db->Preparar("SELECT Asiento, Pagado FROM AsiCabeza ORDER BY Asiento");
        while (q.Siguiente()) r << QStringLiteral("%1=%2").arg(q.Entero(0)).arg(q.Entero(1));
        Consulta t = db->Preparar(
            "SELECT Asiento, Ejercicio, Pagado FROM SaldosPend ORDER BY Asiento, Ejercicio");
        while (t.Siguiente())
            r << QStringLiteral("%1/%2=%3").arg(t.Entero(0)).arg(t.Entero(1)).arg(t.Entero(2));
        return r;
    }

    // The rows of a query, each as its columns joined by "|" (Null as "<null>").
    QStringList Filas(const QString& sql, const Parametros& p = {}) {
        QStringList r;
        Consulta q = db->Preparar(sql, p);
        while (q.Siguiente()) {
            QStringList c;
            for (int i = 0; i < q.Columnas(); ++i)
                c << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Texto(i));
            r << c.join(u'|');
        }
        return r;
    }

    QStringList Mostrados() const { return mensajes->Textos(); }

    // ---- Windows driven with keys
    static QString NombreFoco() { return Foco() ? Foco()->objectName() : QString(); }
    static void Enter() { Tecla(Qt::Key_Return); }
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

    QString ruta;
    std::shared_ptr<BaseDatos> db;
};
