#pragma once
// A large year for the tests of the long runs: the generated year of ejercicio_generado.h (one
// per test program and name), copied for each case and opened as the program opens a year, with
// the report templates in the program folder. The programming faults reported meanwhile (a
// connection used from another thread ...) are kept in `fallas`.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "entorno.h"
#include "generador.h"

class BaseDatos;

struct DatosEjercicioGrande {
    QString nombre;  // the name the generated copy is kept under in the test program
    OpcionesGenerador opciones;
    QString empresa = QStringLiteral("Empresa Demo S.A.");
    QString ejercicio = QStringLiteral("2025");
    QDate inicio = QDate(2025, 1, 1);
    QDate fin = QDate(2025, 12, 31);
    // Runs on the generated year before it is kept.
    std::function<void(BaseDatos&)> despues;
};

class EjercicioGrande : public EntornoPrueba {
  protected:
    // Call from SetUp (after EntornoPrueba::SetUp) and ASSERT_NO_FATAL_FAILURE it.
    void PrepararEjercicio(const DatosEjercicioGrande& datos);
    void TearDown() override;

    // The year file's bytes, hashed.
    QByteArray Huella() const;

    QString ruta;  // the year file
    QStringList fallas;

  private:
    std::function<void(const QString&)> anterior_;
    bool aviso_ = false;
};
