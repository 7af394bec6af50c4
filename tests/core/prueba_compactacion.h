#pragma once
// A year open in the main window, compacted from the window's menu.
#include <QAction>
#include <QString>

#include "basedatos.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"

class CompactacionEnVentana : public EntornoPrueba {
  protected:
    void TearDown() override {
        mensajes->alMostrar = {};
        DescargarVentanaPrincipal();
        gDbEjercicio.reset();
        gDbRutas.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }
    // The menu command, with the notice and the question answered.
    void Compactar() {
        mensajes->Responder(Respuesta::Aceptar);
        mensajes->Responder(Respuesta::Si);
        QAction* a = principal_->findChild<QAction*>("mnuCompactar");
        ASSERT_NE(a, nullptr);
        a->trigger();
    }

    QString ruta_;
    frmAAAPrincipal* principal_ = nullptr;
};
