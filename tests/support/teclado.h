#pragma once
// Window tests, offscreen: a window shown and active, and keys typed into whatever control
// has the focus (a test fails when nothing has it). Fixtures take these by inheriting.

#include <gtest/gtest.h>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

struct TecladoPrueba {
    static void Activar(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static QWidget* Foco() { return QApplication::focusWidget(); }
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = Foco();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, k, m);
    }
    static void Escribir(const QString& texto) {
        QWidget* foco = Foco();
        ASSERT_NE(foco, nullptr);
        QTest::keyClicks(foco, texto);
    }
    // Types the text and Enter.
    static void Campo(const QString& texto) {
        Escribir(texto);
        Tecla(Qt::Key_Return);
    }
};
