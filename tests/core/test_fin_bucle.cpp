// Every way the program ends is the same end, also while a run works on a worker: the event loop
// ended from outside (its last window closed) stops the run and ends through the program's end,
// and a lost display (the window system's library ends the process with exit from inside a
// message the run waits for) ends the process instead of leaving it waiting for the run. Tried
// in a child process, with the program's own end; the year is free afterwards.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>

#include "basedatos.h"
#include "carga.h"
#include "entorno.h"
#include "fin_hijo.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "rutas.h"
#include "vigia_sentencias.h"

namespace {

// A statement of some hundreds of millions of steps unless a stop interrupts it.
const char* const kConsultaLarga =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 500000000) "
    "SELECT count(*) FROM c WHERE x < 0";

const char* const kComo = "TALLYRA_FIN_COMO";

class FinConCorrida : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta = CrearEjercicio(1, "Empresa", "2026");
        AbrirBaseEjercicio(ruta);
    }
    QString ruta;
};


}  // namespace

// The child's side: a run begins on a worker and, as its long statement begins, the event loop
// is ended from outside ("bucle"), or the run shows a message and the display goes away while it
// is on screen ("pantalla": Qt's window-system library calls exit(1) then).
TEST_F(FinConCorrida, DISABLED_HijoTerminaConUnaCorrida) {
    if (!EsHijo()) GTEST_SKIP();
    const QString como = qEnvironmentVariable(kComo);
    AnotarEnHijo(QStringLiteral("RAIZ ") + QFileInfo(CarpetaPrograma()).absolutePath());
    AnotarEnHijo(QStringLiteral("RUTA ") + ruta);
    AnotarProgramaEnHijo(*mensajes, nullptr);
    if (como == QLatin1String("pantalla")) {
        const auto anotar = mensajes->alMostrar;
        mensajes->alMostrar = [anotar](const Mensaje& m) {
            anotar(m);
            std::exit(1);
        };
    }
    VigiaSentencias vigia(QStringLiteral("WITH RECURSIVE"), [] {
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    DetencionCorrida detencion;
    QTimer::singleShot(0, qApp, [&] {
        try {
            CorrerEnHilo(detencion, [&] {
                if (como == QLatin1String("pantalla")) {
                    MsgInformacion(QStringLiteral("El archivo MAYOR.TXT ya esta listo para imprimir"));
                    AnotarEnHijo(QStringLiteral("SIGUE"));
                    return;
                }
                DbEjercicio().Valor(QString::fromLatin1(kConsultaLarga));
                AnotarEnHijo(QStringLiteral("SIGUE"));
            });
            AnotarEnHijo(QStringLiteral("CORRIDA TERMINADA"));
        } catch (const CorridaDetenida&) {
            AnotarEnHijo(QStringLiteral("CORRIDA DETENIDA"));
        }
    });
    BuclePrincipal();
    AnotarEnHijo(QStringLiteral("SIN FIN"));
    std::_Exit(4);
}

// The event loop ended from outside while the run's statement runs: the run is stopped, says so
// to its window, and the program ends through its end with the loop's code; the display lost
// while a message of the run is on screen: the process ends with exit's code and does not stay
// waiting for the run. Either way the year is free and sound at once.
TEST(FinConCorridaEnHijo, ElProcesoTerminaYDejaElEjercicio) {
    for (const char* como : {"bucle", "pantalla"}) {
        SCOPED_TRACE(como);
        const FinEnHijo f =
            CorrerEnHijo(QStringLiteral("FinConCorrida.DISABLED_HijoTerminaConUnaCorrida"),
                         {QStringLiteral("%1=%2").arg(QString::fromLatin1(kComo),
                                                      QString::fromLatin1(como))});
        ASSERT_TRUE(f.termino) << "el programa no terminó:\n"
                               << f.lineas.join('\n').toStdString() << '\n'
                               << f.salida.toStdString();
        if (QLatin1String(como) == QLatin1String("bucle")) {
            EXPECT_EQ(f.estado, 0) << f.salida.toStdString();
            EXPECT_TRUE(f.Con("CORRIDA").contains("DETENIDA"))
                << f.lineas.join('\n').toStdString();
            EXPECT_EQ(f.lineas.last(), "FIN 0");
        } else {
            EXPECT_EQ(f.estado, 1) << f.salida.toStdString();
            EXPECT_EQ(f.Con("MENSAJE"),
                      QStringList{"El archivo MAYOR.TXT ya esta listo para imprimir"});
        }
        EXPECT_FALSE(f.lineas.contains("SIGUE"));
        EXPECT_FALSE(f.lineas.contains("SIN FIN"));
        ASSERT_EQ(f.Con("RUTA").size(), 1) << f.salida.toStdString();
        const QString ruta = f.Con("RUTA").first();
        {
            auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
            otra->Ejecutar("PRAGMA busy_timeout = 0");
            otra->Ejecutar("BEGIN EXCLUSIVE");
            otra->Ejecutar("ROLLBACK");
            EXPECT_EQ(otra->ComprobarIntegridad(), "");
        }
        // The child's folders go with it.
        if (const QString raiz = f.Con("RAIZ").value(0); !raiz.isEmpty())
            QDir(raiz).removeRecursively();
    }
}
