// Test main: a QApplication on the offscreen platform, then every GoogleTest case.
#include <gtest/gtest.h>

#include <QApplication>

#include "registro.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistrarSubsistemas();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
