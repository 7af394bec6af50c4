// Test main: the program's application object on the offscreen platform, then every GoogleTest
// case. The offscreen desktop has two screens side by side, a laptop's 1366×768 (the primary one)
// and a 1920×1080 monitor, so that windows are laid out and placed as on the smaller of the two.
#include <gtest/gtest.h>

#include "aplicacion.h"
#include "basedatos.h"
#include "registro.h"
#include "vigia_sentencias.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            QByteArrayLiteral("offscreen:configfile=") + TALLYRA_PANTALLAS_PRUEBA);
    AplicacionTallyra app(argc, argv);
    // Every connection reports its statements to the tests' watchers.
    InstalarTrazaSentencias();
    RegistrarSubsistemas();
    // A breach of the transaction rules by the program fails the test that made it.
    InstalarAvisoFallaProgramacion([](const QString& detalle) {
        ADD_FAILURE() << "Falla del programa: " << detalle.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
