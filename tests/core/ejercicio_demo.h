#pragma once
// A loaded fiscal year of the demo installation's company ("Empresa Demo S.A.", year "2026"
// from 01/01/2026 to 31/12/2026), whose name fills the captions as a real one does; no
// message shown yet.
#include "basedatos.h"
#include "carga.h"
#include "entorno.h"
#include "globales.h"

class EjercicioDemo : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        const QString ruta = CrearEjercicio(1, "Empresa Demo S.A.", "2026");
        {
            auto db = BaseDatos::Abrir(ruta, kClavePrueba);
            db->Ejecutar(
                "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', "
                "'2026-12-31')");
        }
        EscribirConta("Empresa Demo S.A.", 1);
        gDbRutas.reset();
        ASSERT_TRUE(CargarEjercicio());
        mensajes->mostrados.clear();
    }
};
