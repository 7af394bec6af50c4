#pragma once
// Fixture of the books tests: company "Empresa Demo S.A." with its year "2026" (fiscal year
// 2025) open as gDbEjercicio with the scratch database attached, a small chart, the program's
// report templates in the program folder, and helpers to write entries, read the ledger's
// work table and handle the modal report viewer.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

#include "CR10.h"
#include "armado_mayor.h"
#include "basedatos.h"
#include "cryReport.h"
#include "entorno.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mayor.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"
#include "reporte_visor.h"
#include "rutas.h"

// Pesos as stored amounts (ten-thousandths).
inline long long P(double pesos) {
    return std::llround(pesos * 10000);
}

class PruebaLibros : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta = CrearEjercicio(1, QStringLiteral("Empresa Demo S.A."), QStringLiteral("2026"));
        AbrirBaseEjercicio(ruta);
        CargarRutaEjercicio(1);
        db = gDbEjercicio;
        gNombreEmpresa = QStringLiteral("Empresa Demo S.A.");
        gNombreEjercicio = QStringLiteral("2026");
        gNumeroEjercicio = 1;
        gFechaInicioEjercicio = QDate(2025, 1, 1);
        gFechaFinEjercicio = QDate(2025, 12, 31);
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES ('2025-01-01', "
            "'2025-12-31', 1)");
        // 1 summary, 1101 cash (cheques), 1201 stock (averaging), 1202 stock (not averaging),
        // 1301 customer, 2101 supplier, 4101 sales, 5101 costs.
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Unidad, Unidad2, "
            "Promedia) VALUES ('1', 'ACTIVO', 1, '9', NULL, NULL, 0), ('1101', 'Caja', 0, '1', "
            "'CHEQUE', NULL, 0), ('1201', 'Hacienda', 0, '5', 'Cabezas', 'Precio', 1), "
            "('1202', 'Cereal', 0, '5', 'Toneladas', 'Precio', 0), ('1301', 'Cliente Uno', 0, "
            "'3', NULL, NULL, 0), ('2101', 'Proveedor Uno', 0, '2', NULL, NULL, 0), ('4101', "
            "'Ventas', 0, '6', NULL, NULL, 0), ('5101', 'Costos', 0, '7', NULL, NULL, 0)");
        ASSERT_GT(CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                                   QDir(CarpetaPrograma()).filePath(QStringLiteral("Reports"))),
                  0);
    }

    void TearDown() override {
        ReiniciarControlInforme();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        gDbRutas.reset();
        EntornoPrueba::TearDown();
    }

    // An entry header with its voucher.
    void Cabecera(long long asiento, const QVariant& fecha, const QVariant& tipo = "FA",
                  const QVariant& letra = "A", const QVariant& boca = 1,
                  const QVariant& numero = QVariant()) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, TComp, LComp, BComp, NComp, "
            "Origen) VALUES (?, ?, ?, 'Asiento', ?, ?, ?, ?, 1)",
            {asiento, fecha, fecha, tipo, letra, boca, numero.isValid() ? numero : asiento});
    }
    void Renglon(long long asiento, const QVariant& fecha, const QString& cuenta, long long debe,
                 long long haber, double unidad = 0, double precio = 0,
                 const QVariant& desc = QVariant()) {
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, FComp, Cuenta, CuenDesc, Debe, Haber, unidad, "
            "PreUni) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {asiento, fecha, fecha, cuenta, desc, debe, haber, unidad, precio});
    }
    // A balanced entry of two lines with its header.
    void Asiento(long long asiento, const QString& fecha, const QString& debe, const QString& haber,
                 double importe) {
        Cabecera(asiento, fecha);
        Renglon(asiento, fecha, debe, P(importe), 0);
        Renglon(asiento, fecha, haber, 0, P(importe));
    }

    // The rows of a query, each "col|col|..." (Null as <null>).
    QStringList Filas(const QString& sql, const ::Parametros& v = {}) {
        QStringList filas;
        Consulta q = db->Preparar(sql, v);
        while (q.Siguiente()) {
            QStringList fila;
            for (int i = 0; i < q.Columnas(); ++i)
                fila << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Valor(i).toString());
            filas << fila.join(u'|');
        }
        return filas;
    }
    // Columns of the ledger's work table in written order.
    QStringList Mayor(const QString& columnas) {
        return Filas(
            QStringLiteral("SELECT %1 FROM temporal.frmInfMayor ORDER BY rowid").arg(columnas));
    }

    // The ledger's work table built whole for a request.
    void Armar(const PedidoMayor& p) {
        ArmadoMayor a(*db, p);
        a.Preparar();
        a.Completar();
    }
    static PedidoMayor Anio() {
        PedidoMayor p;
        p.desde = QDate(2025, 1, 1);
        p.hasta = QDate(2025, 12, 31);
        return p;
    }

    QStringList Mostrados() const { return mensajes->Textos(); }

    static void Mostrar(QWidget* w) {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QCoreApplication::processEvents();
    }

    // Runs `paso` on the report viewer once it is open, then closes it. The tries are counted
    // once no run is on its worker.
    static void AlAbrirVisor(std::function<void(CR10*)> paso, int intentos = 400) {
        QTimer::singleShot(0, [paso, intentos] {
            auto* v = qobject_cast<CR10*>(QApplication::activeModalWidget());
            if (!v) {
                if (CorridasEnHilo() > 0)
                    QTimer::singleShot(5, [paso, intentos] { AlAbrirVisor(paso, intentos); });
                else if (intentos > 0)
                    AlAbrirVisor(paso, intentos - 1);
                return;
            }
            paso(v);
            if (v->isVisible()) v->close();
        });
    }
    // The viewer's report as plain-text lines (the whole report: the producer runs to its end).
    QStringList TextoVisor(CR10* v) {
        const QString destino = Ruta(QStringLiteral("visor.txt"));
        ExportarInforme(v->informe(), FormatoExportacion::TextoPlano, destino);
        QFile f(destino);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }

    QString ruta;
    std::shared_ptr<BaseDatos> db;
};
