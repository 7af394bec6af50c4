// Times the report engine on a large work table: the first page of the preview (read in
// place, as the report viewer does, and after copying the rows, as the report control's
// preview does), the whole report as plain text and as PDF, and the peak memory of the run.
//
//   tallyra-bench-informes [--filas N] [--sin-pdf]
//
// Targets: first preview page under 1 s, plain text under 10 s, memory under 1 GB for
// 1,000,000 rows.

#include <sys/resource.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "basedatos.h"
#include "globales.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"
#include "reporte_pintor.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {
const char* const kPlantilla = R"([informe]
columnas = 110
fuente = Courier New, 8
[formulas]
Empresa = 'EMPRESA DE PRUEBA S.A.'
[grupo 1]
campo = Cuenta
[encabezado pagina]
linea
  formula Empresa col=1 ancho=50
  texto "Hoja" col=100
  pagina col=105 ancho=6
linea
  suprimir si #primera_pagina
  texto "Transporte" col=3
  suma Importe ambito=anterior importe col=90 ancho=18
[encabezado grupo 1]
linea
  texto "Cuenta:" col=1
  campo Cuenta col=9 ancho=8
  campo Nombre col=18 ancho=40
[detalle]
linea
  campo Fecha col=3 ancho=10
  campo Asiento col=14 ancho=7 formato=0000000
  campo Detalle col=22 ancho=40
  campo Importe importe col=64 ancho=18
  suma Importe ambito=grupo1 importe col=90 ancho=18
[pie grupo 1]
linea
  texto "SALDO FINAL:" col=3
  suma Importe ambito=grupo1 importe col=90 ancho=18
[pie pagina]
linea
  texto "A transportar" col=3
  suma Importe importe col=90 ancho=18
)";

void Salida(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

long MemoriaPicoMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"filas", "Filas de la tabla de trabajo.", "N", "1000000"});
    p.addOption({"sin-pdf", "No escribe el PDF."});
    p.process(app);
    const long long filas = p.value("filas").toLongLong();

    QTemporaryDir dir;
    const QString datos = dir.filePath("Temporal.db");
    const QString plantilla = dir.filePath("Mayor.rpt");
    {
        QFile f(plantilla);
        f.open(QIODevice::WriteOnly);
        f.write(kPlantilla);
    }
    QElapsedTimer t;
    t.start();
    {
        auto db = BaseDatos::Crear(datos, QString());
        db->Ejecutar(
            "CREATE TABLE Informe (Cuenta TEXT, Nombre TEXT, Fecha TEXT, Asiento INTEGER, "
            "Detalle TEXT, Importe INTEGER)");
        Transaccion tr(*db);
        for (long long i = 0; i < filas; ++i) {
            const long long cuenta = 11010000 + i / 1000;
            db->Ejecutar(
                "INSERT INTO Informe VALUES (?, ?, ?, ?, ?, ?)",
                {QString::number(cuenta), QStringLiteral("Cuenta número %1").arg(cuenta),
                 QStringLiteral("2024-%1-%2")
                     .arg(1 + i % 12, 2, 10, QChar('0'))
                     .arg(1 + i % 28, 2, 10, QChar('0')),
                 i + 1, QStringLiteral("Movimiento de prueba %1").arg(i), (i % 7 - 3) * 123456LL});
        }
        tr.Confirmar();
    }
    Salida(
        QStringLiteral("Tabla de %1 filas generada en %2 s").arg(filas).arg(t.elapsed() / 1000.0));

    t.restart();
    {
        VisorInforme visor;
        visor.FijarInforme(Informe::Abrir(plantilla, datos));
        Salida(QStringLiteral("Primera página de la vista (filas leídas en su lugar): %1 s")
                   .arg(t.elapsed() / 1000.0));
    }
    t.restart();
    {
        VisorInforme visor;
        visor.FijarInforme(Informe::Abrir(plantilla, datos, {}, true));
        Salida(QStringLiteral("Primera página de la vista (filas copiadas): %1 s")
                   .arg(t.elapsed() / 1000.0));
        t.restart();
        visor.CompletarPaginas();
        Salida(QStringLiteral("Cuenta de las %1 páginas: %2 s")
                   .arg(visor.PaginasContadas())
                   .arg(t.elapsed() / 1000.0));
        t.restart();
        visor.Ultima();
        Salida(QStringLiteral("Salto a la última página: %1 s").arg(t.elapsed() / 1000.0));
    }

    auto informe = Informe::Abrir(plantilla, datos);
    t.restart();
    EscribirTextoPlano(informe, dir.filePath("MAYOR.TXT"));
    Salida(QStringLiteral("Texto plano (%1 MB): %2 s")
               .arg(QFileInfo(dir.filePath("MAYOR.TXT")).size() / 1048576)
               .arg(t.elapsed() / 1000.0));
    if (!p.isSet("sin-pdf")) {
        t.restart();
        EscribirPdf(informe, dir.filePath("Mayor.pdf"));
        Salida(QStringLiteral("PDF (%1 MB): %2 s")
                   .arg(QFileInfo(dir.filePath("Mayor.pdf")).size() / 1048576)
                   .arg(t.elapsed() / 1000.0));
    }
    Salida(QStringLiteral("Memoria máxima: %1 MB").arg(MemoriaPicoMb()));
    return 0;
}
