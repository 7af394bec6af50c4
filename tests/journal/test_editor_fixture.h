#pragma once
// Fixture of the entry-editor window tests: a company year 2025 opened as gDbEjercicio with the
// scratch database attached, a small chart with party records, voucher types, jurisdictions and
// products, and the real window shown offscreen and driven with key presses.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "asientos.h"
#include "basedatos.h"
#include "configuracion.h"
#include "editor_asiento.h"
#include "entorno.h"
#include "frmActuAsientos.h"
#include "globales.h"
#include "grilla_asiento.h"
#include "rutas.h"

class EditorPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(ruta);
        db = gDbEjercicio;
        gNombreEmpresa = QStringLiteral("Acme SA");
        gNombreEjercicio = QStringLiteral("2025");
        gCodigoCampo = QStringLiteral("PUESTO01");
        gProximoAsientoSiguiente = true;
        gOrdenarCuentasAsientos = false;
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER, CierreIVA1, CierreIVA2) "
            "VALUES ('2025-01-01', '2025-12-31', 1, '2024-12-01', '2024-12-31')");
        // 1 summary; 1101 cash (cheque units), 1102 bank, 1301 customer, 1399 customer kind
        // without a party record, 2101 supplier, 2202 VAT debit, 4101 sales (kg and price),
        // 4102 services (price unit only), 5101 crop (no units), 5102 cattle (heads).
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Unidad, Unidad2) "
            "VALUES ('1', 'ACTIVO', 1, '1', NULL, NULL), "
            "('1101', 'Caja', 0, '1', 'CHEQUE', NULL), ('1102', 'Banco', 0, '1', NULL, NULL), "
            "('1301', 'Cliente Uno', 0, '3', NULL, NULL), "
            "('1399', 'Deudores varios', 0, '3', NULL, NULL), "
            "('2101', 'Proveedor Uno', 0, '2', NULL, NULL), "
            "('2202', 'IVA Debito Fiscal', 0, '9', NULL, NULL), "
            "('4101', 'Ventas de cereal', 0, '6', 'KG', '$/KG'), "
            "('4102', 'Servicios', 0, '6', NULL, 'HORA'), "
            "('5101', 'Cosecha', 0, '5', NULL, NULL), "
            "('5102', 'Hacienda', 0, '5', 'CAB', NULL)");
        db->Ejecutar("INSERT INTO Deudores (Numero) VALUES ('1301')");
        db->Ejecutar("INSERT INTO Proveedores (Numero) VALUES ('2101')");
        // FV sales book with gross income and current account on the debit side; FC purchase
        // book, no gross income ("N"), credit side; AS plain entry (AfectaIB Null); CC current
        // account without a book.
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
            "('FV', 'Factura de venta', 'V', 'S', '+', 1), "
            "('FC', 'Factura de compra', 'C', 'N', '-', 2), "
            "('AS', 'Asiento', '', NULL, '', 0), "
            "('CC', 'Debito cta cte', '', 'N', '+', 1)");
        db->Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES ('2202')");
        db->Ejecutar(
            "INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Buenos Aires'), ('02', "
            "'Cordoba')");
        db->Ejecutar(
            "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES ('01', "
            "'10', 'Cereales', 1.5), ('02', '20', 'Soja', 2)");
    }

    void TearDown() override {
        w.reset();
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // The window, shown and active, with the number field focused.
    void Abrir() {
        w = std::make_unique<frmActuAsientos>();
        w->hoy = [] { return QDate(2025, 7, 1); };
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // After a modal dialog: the window active again, its focus back where it was.
    void Reactivar() {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
    }

    static QWidget* Foco() { return QApplication::focusWidget(); }
    static QString NombreFoco() { return Foco() ? Foco()->objectName() : QString(); }
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = Foco();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k, m);
    }
    static void Enter() { Tecla(Qt::Key_Return); }
    // Types into the focused control; a masked field is emptied first.
    static void Escribir(const QString& texto) {
        QWidget* foco = Foco();
        ASSERT_NE(foco, nullptr);
        if (auto* e = qobject_cast<QLineEdit*>(foco); e && !e->inputMask().isEmpty()) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            e->setCursorPosition(0);
        }
        QTest::keyClicks(foco, texto);
    }
    // Confirms an account in the current line and leaves the remark with Enter.
    static void ConfirmarCuenta(const QString& cuenta) {
        Escribir(cuenta);
        Enter();
        ASSERT_EQ(NombreFoco(), "txtCuentaDesc");
        Enter();
        ASSERT_EQ(NombreFoco(), "grdGrilla");
    }
    // Types the text and Enter.
    static void Campo(const QString& texto) {
        Escribir(texto);
        Enter();
    }

    // Types an entry number in the focused number field and leaves it with Enter.
    void Numero(const QString& numero) {
        ASSERT_EQ(NombreFoco(), "txtNumero");
        Campo(numero);
    }
    // A new entry numbered `numero` dated `fecha`, the focus left in the voucher date.
    void NuevoConFecha(const QString& numero, const QString& fecha = "15062025") {
        Numero(numero);
        ASSERT_EQ(NombreFoco(), "medFecha");
        Campo(fecha);
        ASSERT_EQ(NombreFoco(), "medFComp");
    }

    GrillaAsiento* Grilla() { return w->grdGrilla; }
    QString Celda(int fila, int columna) { return Grilla()->Texto(fila, columna); }
    const RenglonAsiento& Renglon(int fila) { return Grilla()->Renglon(fila); }
    // Puts the grid's cursor on a cell and gives it the focus.
    void IrA(int fila, int columna) {
        Grilla()->setFocus(Qt::OtherFocusReason);
        Grilla()->IrA(fila, columna);
    }

    // A stored entry: header and lines (amounts in ten-thousandths).
    struct Linea {
        Linea(const QString& c, long long d, long long h, const QVariant& u = 0.0,
              const QString& t = {})
            : cuenta(c), debe(d), haber(h), unidad(u), desc(t) {}
        QString cuenta;
        long long debe = 0;
        long long haber = 0;
        QVariant unidad = 0.0;
        QString desc;
    };
    void Grabado(long long numero, const std::vector<Linea>& lineas, const QString& tipo = "AS",
                 const QVariant& origen = 1, const QString& campo = "PUESTO01",
                 const QString& cuenta = {}) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, "
            "NComp, Cuenta, Monto, Pagado, Origen, Carga, Modificado, CodCampo) VALUES (?, "
            "'2025-05-02', '2025-05-01', '2025-06-01', 'Guardado', ?, 'A', 3, 77, ?, 0, 0, ?, "
            "'2025-05-02', '2025-05-02', ?)",
            {numero, tipo, cuenta, origen, campo});
        for (const Linea& l : lineas)
            db->Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, "
                "Debe, Haber, unidad, PreUni) VALUES (?, '2025-05-02', '2025-05-02', "
                "'2025-05-02', ?, ?, ?, ?, ?, 0)",
                {numero, l.cuenta, l.desc, l.debe, l.haber, l.unidad});
    }

    QStringList Mostrados() const { return mensajes->Textos(); }
    long long Contar(const QString& sql, const Parametros& p = {}) {
        return db->Valor(sql, p).toLongLong();
    }
    // The lines of a stored entry: "account|debit|credit|remark|VAT|IB", in stored order.
    QStringList LineasGrabadas(long long numero) {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT Cuenta, Debe, Haber, CuenDesc, IVA, IB FROM AsiReng WHERE Asiento = ? "
            "ORDER BY rowid",
            {numero});
        while (q.Siguiente())
            r << QStringList{q.Texto(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4), q.Texto(5)}
                     .join(u'|');
        return r;
    }

    QString ruta;
    std::shared_ptr<BaseDatos> db;
    std::unique_ptr<frmActuAsientos> w;
};
