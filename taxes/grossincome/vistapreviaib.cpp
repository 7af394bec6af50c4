#include "vistapreviaib.h"

#include <QGuiApplication>
#include <QScreen>

#include "cryReport.h"
#include "globales.h"

void ImprimirVistaPreviaIB(const QString& titulo, const QString& plantilla) {
    cryReport& r = ControlInforme();
    r.Formulas.fill(QString());
    r.WindowTitle = titulo;
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->geometry() : QRect();
    r.WindowLeft = 0;
    r.WindowTop = 0;
    r.WindowWidth = area.width();
    r.WindowHeight = area.height();
    r.WindowState = 0;
    r.DataFiles[0] = gRutaTemporal;
    r.ReportFileName = gCarpetaPrograma + QStringLiteral("/Reports/") + plantilla;
    r.WindowState = 2;
    r.Formulas[0] = FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa);
    r.Destination = 0;
    r.PrintReport();
}
