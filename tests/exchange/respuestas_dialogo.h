#pragma once
// Answers the text-input dialogs (frmInputBox) of a test as they open: each answer is typed into
// the dialog's box followed by Enter; an empty optional presses Esc. A dialog that opens with no
// answer left fails the test and is closed with Esc. What each dialog showed is kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>

#include "frmInputBox.h"

class RespuestasDialogo {
  public:
    struct Visto {
        QString titulo;
        QString indicacion;
        bool enmascarado = false;
        // The window it was opened over, and whether typing went to its text box.
        QWidget* sobre = nullptr;
        bool tecladoEnTexto = false;
    };

    RespuestasDialogo() {
        reloj_.setInterval(0);
        QObject::connect(&reloj_, &QTimer::timeout, [this] { Revisar(); });
        reloj_.start();
    }
    ~RespuestasDialogo() { EXPECT_TRUE(cola_.empty()) << "respuestas sin usar: " << cola_.size(); }

    void Responder(const std::optional<QString>& respuesta) { cola_.push_back(respuesta); }
    std::vector<Visto> vistos;

  private:
    void Revisar() {
        auto* d = qobject_cast<frmInputBox*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || revisando_) return;
        revisando_ = true;
        // The dialog itself the active window (a dialog counts as active while its parent is).
        const bool activo = QTest::qWaitFor([d] { return QApplication::activeWindow() == d; });
        revisando_ = false;
        vistos.push_back({d->windowTitle(), d->Label1->text(),
                          d->Text1->echoMode() == QLineEdit::Password, d->parentWidget(),
                          activo && QApplication::focusWidget() == d->Text1});
        if (cola_.empty()) {
            ADD_FAILURE() << "diálogo sin respuesta: " << d->Label1->text().toStdString();
            QTest::keyClick(d->Text1, Qt::Key_Escape);
            return;
        }
        const std::optional<QString> r = cola_.front();
        cola_.pop_front();
        if (!r) {
            QTest::keyClick(d->Text1, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(d->Text1, *r);
        QTest::keyClick(d->Text1, Qt::Key_Return);
    }

    bool revisando_ = false;
    QTimer reloj_;
    std::deque<std::optional<QString>> cola_;
};
