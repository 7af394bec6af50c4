#pragma once
// Fixture of the year-end tests: company "Acme SA" with its year 2024 (number 1, the previous
// year, on its own connection) and 2025 (number 2, open as gDbEjercicio with the scratch
// database attached), the same small chart in both, voucher types with the cash types in
// DefComp, and the program's report templates in the program folder.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <cmath>
#include <memory>

#include "basedatos.h"
#include "cryReport.h"
#include "entorno.h"
#include "globales.h"
#include "lectura.h"
#include "reporte_informe.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"
#include "reporte_visor.h"
#include "rutas.h"

// Records every text a label paints: a run's progress in the status line, each text replaced at
// once by the next.
class FiltroTexto : public QObject {
  public:
    FiltroTexto(QLabel* etiqueta, QStringList& textos)
        : QObject(etiqueta), etiqueta_(etiqueta), textos_(textos) {}

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == etiqueta_ && evento->type() == QEvent::Paint &&
            (textos_.isEmpty() || textos_.last() != etiqueta_->text()))
            textos_ << etiqueta_->text();
        return false;
    }

  private:
    QLabel* etiqueta_;
    QStringList& textos_;
};

// A clock whose every sleep lasts ten seconds: the retry prompt comes at the first busy wait.
class RelojQueSalta : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds) override { t += std::chrono::seconds(10); }
};

// Pesos as stored amounts (ten-thousandths).
inline long long P(double pesos) {
    return std::llround(pesos * 10000);
}

class FinEjercicioPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        rutaAnterior = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2024"));
        rutaActual = CrearEjercicio(2, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(rutaActual);
        CargarRutaEjercicio(2);
        db = gDbEjercicio;
        anterior = BaseDatos::Abrir(rutaAnterior, kClavePrueba);
        gNombreEmpresa = QStringLiteral("Acme SA");
        gNumeroEjercicio = 2;
        gCodigoCampo = QStringLiteral("PUESTO01");
        gProximoAsientoSiguiente = true;
        Parametros(*anterior, "2024-01-01", "2024-12-31");
        Parametros(*db, "2025-01-01", "2025-12-31");
        for (BaseDatos* b : {anterior.get(), db.get()}) {
            Plan(*b);
            b->Ejecutar(
                "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
                "('FV', 'Factura de venta', 'V', 'N', '+', 1), ('FC', 'Factura de compra', 'C', "
                "'N', '-', 2), ('AS', 'Asiento', '', 'N', '', 0), ('RC', 'Cobro contado', '', "
                "'N', '', 0), ('PC', 'Pago contado', '', 'N', '', 0)");
            b->Ejecutar(
                "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('FV', 'FC', "
                "'AS', 'RC', 'PC')");
        }
        ASSERT_GT(CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                                   QDir(CarpetaPrograma()).filePath(QStringLiteral("Reports"))),
                  0);
    }

    void TearDown() override {
        ReiniciarControlInforme();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        anterior.reset();
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        gDbRutas.reset();
        EntornoPrueba::TearDown();
    }

    static void Parametros(BaseDatos& b, const QVariant& desde, const QVariant& hasta) {
        b.Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER, CuentaAper) VALUES (?, ?, "
            "1, '3201')",
            {desde, hasta});
    }

    // 1 summary; 1101 cash, 1301 and 1302 customers, 1401 customer and supplier, 2101
    // supplier, 3101 capital, 3201 results of the year (the opening account), 4101 sales (6),
    // 4201 costs (7), 4301 other (8), 5101 crop (5).
    static void Plan(BaseDatos& b) {
        b.Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1', 'ACTIVO', 1, '1'), ('1101', 'Caja', 0, '1'), ('1301', 'Cliente Uno', 0, '3'), "
            "('1302', 'Cliente Dos', 0, '3'), ('1401', 'Mixto', 0, '4'), "
            "('2101', 'Proveedor Uno', 0, '2'), ('3101', 'Capital', 0, '9'), "
            "('3201', 'Resultados del ejercicio', 0, '9'), ('4101', 'Ventas', 0, '6'), "
            "('4201', 'Costos', 0, '7'), ('4301', 'Otros resultados', 0, '8'), "
            "('5101', 'Cosecha', 0, '5')");
    }

    // An entry header with a voucher.
    static void Cabecera(BaseDatos& b, long long asiento, const QVariant& fecha = "2025-05-02",
                         const QVariant& cuenta = QVariant(), const QVariant& tipo = "AS",
                         long long monto = 0, long long pagado = 0,
                         const QVariant& detalle = "Asiento") {
        b.Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, "
            "NComp, Cuenta, Monto, Pagado, Origen, CodCampo, Carga) VALUES (?, ?, ?, ?, ?, ?, "
            "'A', 1, ?, ?, ?, ?, 1, 'PUESTO01', ?)",
            {asiento, fecha, fecha, fecha, detalle, tipo, asiento, cuenta, monto, pagado, fecha});
    }
    static void Renglon(BaseDatos& b, long long asiento, const QString& cuenta, long long debe,
                        long long haber, const QVariant& fecha = "2025-05-02") {
        b.Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, Debe, Haber) VALUES (?, "
            "?, ?, ?, ?, ?, ?)",
            {asiento, fecha, fecha, fecha, cuenta, debe, haber});
    }

    // The open year's movements: sales of 100 collected in cash (entry 10), 40 paid for costs
    // (11) and a voucher of 25,50 to a customer (12).
    void MovimientosDelEjercicio() {
        Cabecera(*db, 10);
        Renglon(*db, 10, "1101", P(100), 0);
        Renglon(*db, 10, "4101", 0, P(100));
        Cabecera(*db, 11);
        Renglon(*db, 11, "4201", P(40), 0);
        Renglon(*db, 11, "1101", 0, P(40));
        Cabecera(*db, 12);
        Renglon(*db, 12, "1301", P(25.5), 0);
        Renglon(*db, 12, "4101", 0, P(25.5));
    }

    // Every row of every table of a database, in stored order.
    static QString Volcado(BaseDatos& b) {
        QStringList salida;
        QStringList tablas;
        {
            Consulta q = b.Preparar(
                "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
            while (q.Siguiente()) tablas << q.Texto(0);
        }
        for (const QString& t : tablas) {
            salida << "## " + t;
            Consulta q = b.Preparar(QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(t));
            while (q.Siguiente()) {
                QStringList fila;
                for (int i = 0; i < q.Columnas(); ++i)
                    fila << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Valor(i).toString());
                salida << fila.join(u'|');
            }
        }
        return salida.join(u'\n');
    }

    // The rows of a query, each "col|col|...".
    static QStringList Filas(BaseDatos& b, const QString& sql, const ::Parametros& v = {}) {
        return FilasConsulta(b, sql, v);
    }

    QStringList Mostrados() const { return mensajes->Textos(); }

    // The report of the only preview open, as plain text lines.
    QStringList TextoDeLaVista() { return TextoVistaAbierta(Ruta(QStringLiteral("vista.txt"))); }

    static void Mostrar(QWidget* w) {
        w->show();
        Reactivar(w);
    }
    // Back to a window after a modal one closed.
    static void Reactivar(QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QCoreApplication::processEvents();
    }

    // Another workstation holds the year file's write lock while `accion` runs; the retry
    // prompt that follows is answered `respuesta`.
    template <class F>
    void ConArchivoOcupado(const QString& ruta, Respuesta respuesta, F accion) {
        RelojQueSalta salta;
        InstalarReloj(&salta);
        auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
        otro->Ejecutar("BEGIN IMMEDIATE");
        mensajes->Responder(respuesta);
        accion();
        otro->Ejecutar("ROLLBACK");
        InstalarReloj(&reloj);
    }

    QString rutaAnterior;
    QString rutaActual;
    std::shared_ptr<BaseDatos> db;
    std::shared_ptr<BaseDatos> anterior;
};
