#pragma once
// Typing any character, as a keyboard of another script sends it: QTest's keyClicks passes
// only Latin-1 characters on, so a character beyond it goes as a key press with its text and
// no key code of its own.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

inline void TeclearTexto(QWidget* control, const QString& texto) {
    for (QChar c : texto) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(control, c.toLatin1());
            continue;
        }
        QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &pulsada);
        QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &soltada);
    }
}
