// Test main: a QApplication on the offscreen platform, then every GoogleTest case.
#include <gtest/gtest.h>

#include <QApplication>

#include "basedatos.h"
#include "registro.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistrarSubsistemas();
    // A breach of the transaction rules by the program fails the test that made it.
    InstalarAvisoFallaProgramacion([](const QString& detalle) {
        ADD_FAILURE() << "Falla del programa: " << detalle.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
