/*
 * Gives each case its own copy of a generated year and records the programming faults reported
 * meanwhile. PrepararEjercicio first creates an ordinary year, for its route and folders, then
 * puts the generated file in its place before opening it. TearDown takes the hooks out and closes
 * windows and databases before the base fixture removes the folders.
 */
#include "ejercicio_grande.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <utility>

#include "basedatos.h"
#include "corridas_informe.h"
#include "cryReport.h"
#include "ejercicio_generado.h"
#include "globales.h"
#include "reporte_plantilla.h"
#include "rutas.h"
#include "turno_trabajo.h"

void EjercicioGrande::PrepararEjercicio(const DatosEjercicioGrande& datos) {
    PrepararBaseTemporal();
    ruta = CrearEjercicio(1, datos.empresa, datos.ejercicio);
    const QString generado =
        EjercicioGenerado(datos.nombre + QStringLiteral(".db"), datos.opciones, datos.despues);
    // QFile::copy never overwrites, so the year made from the template has to go first.
    ASSERT_TRUE(QFile::remove(ruta));
    ASSERT_TRUE(QFile::copy(generado, ruta));
    AbrirBaseEjercicio(ruta);
    CargarRutaEjercicio(1);
    gNombreEmpresa = datos.empresa;
    gNombreEjercicio = datos.ejercicio;
    gNumeroEjercicio = 1;
    gFechaInicioEjercicio = datos.inicio;
    gFechaFinEjercicio = datos.fin;
    ASSERT_GT(CopiarPlantillas(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../Reports"),
                               QDir(CarpetaPrograma()).filePath(QStringLiteral("Reports"))),
              0);
    // Comes last, with `aviso_`: if an assertion above returns early, TearDown must not install an
    // `anterior_` that was never filled.
    anterior_ = InstalarAvisoFallaProgramacion([this](const QString& f) { fallas << f; });
    aviso_ = true;
}

void EjercicioGrande::TearDown() {
    FijarGanchoEventos({});
    if (std::exchange(aviso_, false)) InstalarAvisoFallaProgramacion(anterior_);
    CerrarVentanasYBases();
    EntornoPrueba::TearDown();
}

QByteArray EjercicioGrande::Huella() const {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
