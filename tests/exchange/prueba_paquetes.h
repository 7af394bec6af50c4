#pragma once
// Fixture of the backup and package tests: company "Acme SA" with its year 2025 loaded as the
// program loads it (Conta.txt, routes, scratch database), a small chart, voucher types with the
// five automatic-voucher codes, the fiscal year 2025 and the program's report templates. A second
// installation's year of the same names is made apart with BaseDeOtraInstalacion.

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "basedatos.h"
#include "carga.h"
#include "carpetas_intercambio.h"
#include "cryReport.h"
#include "entorno.h"
#include "esquema.h"
#include "frmAAAPrincipal.h"
#include "generador.h"
#include "globales.h"
#include "integridad.h"
#include "lectura.h"
#include "paquete_exportacion.h"
#include "reporte_informe.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"
#include "reporte_visor.h"
#include "zip_intercambio.h"

// A clock whose every sleep lasts ten seconds: the retry prompt comes at the first busy wait.
class RelojQueSalta : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds) override { t += std::chrono::seconds(10); }
};

// The large year of the long runs' tests, generated once for the test program: a chart of 300
// accounts, kAsientosGrandes entries of five lines over the fiscal year 2025.
inline constexpr int kAsientosGrandes = 40000;
inline const QString& EjercicioGrande() {
    static QTemporaryDir carpeta;
    static const QString ruta = [] {
        const QString r = carpeta.filePath(QStringLiteral("grande.db"));
        auto b = ::CrearBaseEmpresa(r, kClavePrueba);
        OpcionesGenerador o;
        o.cuentas = 300;
        o.asientos = kAsientosGrandes;
        GenerarEjercicio(*b, o);
        return r;
    }();
    return ruta;
}

class PaquetesPrueba : public EntornoPrueba {
  protected:
    // Whether the loaded year is the large one (EjercicioGrande) instead of the small set-up.
    virtual bool Grande() const { return false; }

    void SetUp() override {
        EntornoPrueba::SetUp();
        rutaEjercicio = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        if (Grande()) {
            ASSERT_TRUE(QFile::remove(rutaEjercicio));
            ASSERT_TRUE(QFile::copy(EjercicioGrande(), rutaEjercicio));
            QFile(rutaEjercicio).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            auto b = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
            PrepararEjercicio(*b);
        }
        EscribirConta(QStringLiteral("Acme SA"), 1);
        gDbRutas.reset();
        ASSERT_TRUE(CargarEjercicio());
        db = gDbEjercicio;
        if (Grande()) {
            // The load's deferred check of a large file is not what the long runs' tests look
            // at (its end reads the year on the window's thread while they run).
            QCoreApplication::processEvents();
            CancelarComprobacionDiferida();
        }
        ASSERT_GT(CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                                   QDir(CarpetaPrograma()).filePath(QStringLiteral("Reports"))),
                  0);
        carpeta = Ruta(QStringLiteral("Destino"));
        QDir().mkpath(carpeta);
        mensajes->mostrados.clear();
    }

    void TearDown() override {
        ReiniciarControlInforme();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != VentanaPrincipalSiExiste()) w->close();
        QApplication::processEvents();
        db.reset();
        DescargarVentanaPrincipal();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        gDbRutas.reset();
        EntornoPrueba::TearDown();
    }

    // Chart, voucher types, automatic-voucher codes and the fiscal year 2025.
    static void PrepararEjercicio(BaseDatos& b) {
        b.Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES ('2025-01-01', "
            "'2025-12-31', 1)");
        b.Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1', 'ACTIVO', 1, '1'), ('1101', 'Caja', 0, '1'), ('1102', 'Banco', 0, '1'), "
            "('1301', 'Cliente Uno', 0, '3'), ('2101', 'Proveedor Uno', 0, '2'), "
            "('4101', 'Ventas', 0, '6'), ('5101', 'Gastos', 0, '7')");
        b.Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
            "('FV', 'Factura de venta', 'V', 'N', '+', 1), ('AS', 'Asiento', '', 'N', '', 0), "
            "('RC', 'Recibo', '', 'N', '-', 0), ('OP', 'Orden de pago', '', 'N', '+', 0), "
            "('TR', 'Transferencia', '', 'N', '', 0), ('CC', 'Cobro contado', '', 'N', '', 0), "
            "('PC', 'Pago contado', '', 'N', '', 0)");
        b.Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', "
            "'TR', 'CC', 'PC')");
    }

    // A year of another installation with the same names, ready to import into.
    std::shared_ptr<BaseDatos> BaseDeOtraInstalacion(const QString& nombre = "otra/2025.db") {
        const QString ruta = Ruta(nombre);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        auto b = ::CrearBaseEmpresa(ruta, kClavePrueba);
        PrepararEjercicio(*b);
        b->AdjuntarTrabajo(gRutaTemporal, QStringLiteral("temporal"));
        return b;
    }

    // An entry with two lines: debit `debe` to `cuenta`, credit to 4101.
    static void Asiento(BaseDatos& b, long long numero, const QString& fecha,
                        const QString& tipo = "AS", long long ncomp = 0,
                        const QString& cuenta = "1101", long long importe = 1000000,
                        const QString& detalle = "Asiento") {
        b.Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, "
            "NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen, Carga, CodCampo) VALUES (?, "
            "?, ?, ?, ?, ?, 'A', 3, ?, '', '', '', ?, ?, 0, 1, ?, 'PUESTO01')",
            {numero, fecha, fecha, fecha, detalle, tipo, ncomp, cuenta, importe, fecha});
        for (const auto& [c, debe, haber] :
             {std::tuple<QString, long long, long long>{cuenta, importe, 0},
              std::tuple<QString, long long, long long>{QStringLiteral("4101"), 0, importe}})
            b.Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, "
                "PreUni, CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, 'Renglon', 0, 0, '', "
                "'', '', ?, ?)",
                {numero, fecha, fecha, fecha, c, debe, haber});
    }

    // Entries with every kind of row that hangs on them: 1 ordinary (with an occasional party),
    // 2 a sales invoice of customer 1301, 11 to 13 the three lines of cash collection 15, 20
    // current-account transfer 5, 21 a collection whose receipt is number 30 (the entry's NComp
    // holds a withholding certificate's number) applying to invoice 2 and to a balance carried
    // from 2024, with its certificate 44.
    static void DatosCompletos(BaseDatos& b) {
        Asiento(b, 1, "2025-02-01");
        b.Ejecutar(
            "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (1, '20-12345678-9', "
            "'Juan Perez')");
        Asiento(b, 2, "2025-02-02", "FV", 101, "1301", 5000000, "Factura");
        for (long long a : {11, 12, 13})
            Asiento(b, a, "2025-02-03", "CC", 0, "1101", a * 10000, "000015 Cobro contado");
        b.Ejecutar(
            "INSERT INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) VALUES (0, "
            "15, '2025-02-03', '2025-02-03', '1101')");
        for (long long a : {11, 12, 13}) {
            b.Ejecutar(
                "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, "
                "CuentaGto, Total, Detalle, Carga) VALUES (0, 15, ?, '2025-02-03', '1101', "
                "'4101', ?, 'Venta', '2025-02-03')",
                {a, a * 10000});
            b.Ejecutar(
                "INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, NRO, "
                "CenCos, CuentaFin, Moneda, Monto, CuentaDisp, Carga) VALUES (1, ?, "
                "'2025-02-03', '2025-02-03', 0, 15, 1, '', '001', '0', ?, '1101', "
                "'2025-02-03')",
                {a, a * 10000});
        }
        Asiento(b, 20, "2025-02-04", "TR", 5, "1102", 300000, "Transferencia");
        b.Ejecutar(
            "INSERT INTO FonCabeza (Asiento, Carga, TOper, NumRec, Fecha, FComp, Detalle, "
            "cuentadisp, cuentadest, ImpDisp) VALUES (20, '2025-02-04', 2, 5, '2025-02-04', "
            "'2025-02-04', 'Transferencia', '1101', '1102', 300000)");
        for (int i = 0; i < 2; ++i)
            b.Ejecutar(
                "INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, NRO, "
                "CenCos, CuentaFin, Moneda, Monto, CuentaDisp, Carga) VALUES (0, 20, "
                "'2025-02-04', '2025-02-04', 2, 5, ?, '', '002', '1', 150000, '1101', "
                "'2025-02-04')",
                {i + 1});
        Asiento(b, 21, "2025-02-05", "RC", 900, "1301", 2000000, "Cobranza");
        b.Ejecutar(
            "INSERT INTO FonCabeza (Asiento, Carga, TOper, NumRec, Fecha, FComp, Detalle, "
            "cuentadisp, ImpDisp, NUMRET) VALUES (21, '2025-02-05', 0, 30, '2025-02-05', "
            "'2025-02-05', 'Cobranza', '1101', 2000000, 900)");
        b.Ejecutar(
            "INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, NRO, "
            "CenCos, CuentaFin, Moneda, Monto, CuentaDisp, Carga) VALUES (0, 21, "
            "'2025-02-05', '2025-02-05', 0, 30, 1, '', '001', '1', 2000000, '1101', "
            "'2025-02-05')");
        b.Ejecutar(
            "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES ('1301', "
            "21, 2, 1500000)");
        b.Ejecutar(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, "
            "LComp, BComp, NComp, Monto, PagadoOriginal, Pagado, Origen) VALUES (500, 2024, "
            "'2024-11-30', '1301', 'Saldo 2024', 'FV', 'A', 3, 77, 800000, 0, 500000, 1)");
        b.Ejecutar(
            "INSERT INTO APLIC_ACTUALPEND (CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO) "
            "VALUES ('1301', 21, 500, 2024, 500000)");
        b.Ejecutar(
            "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) "
            "VALUES ('2025-02-05', '1301', 44, 21, 12000, 'N')");
    }

    // The package of the loaded year at the chosen folder, made as the export run makes it
    // (the zip protected with `clave`).
    void HacerPaquete(const SeleccionExportacion& s, const QString& clave = "zip123",
                      const QString& claveBase = kClavePrueba) {
        QDir().mkpath(CarpetaPaquete(carpeta));
        QDir().mkpath(CarpetaTrabajoPaquete());
        const QString base = QDir(CarpetaTrabajoPaquete()).filePath("Exportar.db");
        ASSERT_TRUE(CrearBasePaquete(*db, base, claveBase));
        ASSERT_TRUE(LlenarPaquete(*db, base, s, {}));
        QFile::remove(RutaPaquete(carpeta));
        ASSERT_TRUE(ComprimirArchivo(RutaPaquete(carpeta), base, "Exportar.db", clave).Correcto());
        BorrarArchivoPaquete();
    }
    static SeleccionExportacion Todo() {
        SeleccionExportacion s;
        s.fechaD = QDate(2025, 1, 1);
        s.fechaH = QDate(2025, 12, 31);
        return s;
    }
    void BorrarArchivoPaquete() {
        QFile::remove(QDir(CarpetaTrabajoPaquete()).filePath("Exportar.db"));
    }

    // The package at the chosen folder, opened read-only from a copy.
    std::shared_ptr<BaseDatos> AbrirPaquete(const QString& clave = "zip123") {
        const QString copia = Ruta("paquete-leido.db");
        QFile::remove(copia);
        EXPECT_TRUE(ExtraerArchivo(RutaPaquete(carpeta), "Exportar.db", copia, clave).Correcto());
        return BaseDatos::Abrir(copia, kClavePrueba, true);
    }

    static QStringList Filas(BaseDatos& b, const QString& sql, const ::Parametros& v = {}) {
        return FilasConsulta(b, sql, v);
    }

    static QByteArray Bytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A file's bytes in short (the large year's).
    static QByteArray Huella(const QString& ruta) {
        return QCryptographicHash::hash(Bytes(ruta), QCryptographicHash::Sha256);
    }

    QStringList Mostrados() const { return mensajes->Textos(); }

    // The report of the only preview open, as plain text lines.
    QStringList TextoDeLaVista() { return TextoVistaAbierta(Ruta(QStringLiteral("vista.txt"))); }

    static void Mostrar(QWidget* w) {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QCoreApplication::processEvents();
    }

    QString rutaEjercicio;
    QString carpeta;  // the folder the user chooses for backups and packages
    std::shared_ptr<BaseDatos> db;
};
