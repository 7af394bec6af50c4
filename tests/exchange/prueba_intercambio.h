#pragma once
// Fixture of the exchange tests: company "Acme SA" with its year 2025 loaded as the program
// loads it (Conta.txt, routes, scratch database), a small chart, voucher types with the five
// automatic-voucher codes, the fiscal year 2025 and the program's report templates. A second
// installation's year of the same names is made apart with BaseDeOtraInstalacion.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include "basedatos.h"
#include "carga.h"
#include "cryReport.h"
#include "entorno.h"
#include "esquema.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "reporte_informe.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"
#include "reporte_visor.h"

// A clock whose every sleep lasts ten seconds: the retry prompt comes at the first busy wait.
class RelojQueSalta : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds) override { t += std::chrono::seconds(10); }
};

class IntercambioPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        rutaEjercicio = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        {
            auto b = BaseDatos::Abrir(rutaEjercicio, kClavePrueba);
            PrepararEjercicio(*b);
        }
        EscribirConta(QStringLiteral("Acme SA"), 1);
        gDbRutas.reset();
        ASSERT_TRUE(CargarEjercicio());
        db = gDbEjercicio;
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

    // The rows of a query, each "col|col|...".
    static QStringList Filas(BaseDatos& b, const QString& sql, const ::Parametros& v = {}) {
        QStringList filas;
        Consulta q = b.Preparar(sql, v);
        while (q.Siguiente()) {
            QStringList fila;
            for (int i = 0; i < q.Columnas(); ++i)
                fila << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Valor(i).toString());
            filas << fila.join(u'|');
        }
        return filas;
    }

    static QByteArray Bytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList Mostrados() const { return mensajes->Textos(); }

    // The report of the only preview open, as plain text lines.
    QStringList TextoDeLaVista() {
        const auto vistas = ControlInforme().VistasAbiertas();
        if (vistas.size() != 1) return {QStringLiteral("vistas abiertas: %1").arg(vistas.size())};
        const QString ruta = Ruta(QStringLiteral("vista.txt"));
        ExportarInforme(vistas[0]->Visor()->informe(), FormatoExportacion::TextoPlano, ruta);
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }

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
