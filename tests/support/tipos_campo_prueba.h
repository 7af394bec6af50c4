#pragma once
// The field kinds of the voucher editors, tested through their windows: typing any character
// (QTest's keyClicks passes only Latin-1 characters on, so a character beyond it goes as a key
// press with its text and no key code of its own), a table of typed keys and the text each
// field keeps, and the window's focus chain over its declared fields.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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

struct CasoTeclas {
    const char* campo;   // the field's object name
    const char* antes;   // its text before typing (the cursor at its end; a masked one's at 0)
    const char* teclas;  // UTF-8
    const char* texto;   // what the field holds (text(): a mask's blanks left out)
};

// Each case in `ventana`: the field focused (`preparar` first, to open it), its text set, the
// keys typed and its text compared; the field is emptied before the next one takes the focus.
inline void ProbarTeclas(QWidget& ventana, std::initializer_list<CasoTeclas> casos,
                         const std::function<void(QLineEdit*)>& preparar = {}) {
    for (const CasoTeclas& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " [" + c.antes + "] " + c.teclas);
        auto* e = ventana.findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        ASSERT_NE(e, nullptr);
        if (preparar) preparar(e);
        e->setFocus(Qt::OtherFocusReason);
        e->setText(QString::fromUtf8(c.antes));
        e->setCursorPosition(e->inputMask().isEmpty() ? static_cast<int>(e->text().size()) : 0);
        TeclearTexto(e, QString::fromUtf8(c.teclas));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.texto));
        e->setText(QString());
    }
}

inline QStringList NombresDe(const std::vector<QWidget*>& controles) {
    QStringList nombres;
    for (QWidget* c : controles) nombres << c->objectName();
    return nombres;
}

// The declared fields after the first, in the order the window's focus chain visits them.
inline QStringList CadenaDeFoco(const std::vector<QWidget*>& orden) {
    QStringList cadena;
    for (QWidget* x = orden.front()->nextInFocusChain(); x && x != orden.front();
         x = x->nextInFocusChain())
        if (std::find(orden.begin(), orden.end(), x) != orden.end()) cadena << x->objectName();
    return cadena;
}
