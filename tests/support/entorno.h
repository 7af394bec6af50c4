#pragma once
// Test environment: throw-away program and server folders, per-user settings in a temporary
// folder, scripted messages and a recorded program end. Every test of the suite derives its
// fixture from EntornoPrueba.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "mensajes.h"
#include "reintento.h"

// Password used by every test installation.
inline const QString kClavePrueba = QStringLiteral("Clave12345");

// A fake monotonic clock: sleeping moves it forward.
class RelojFalso : public Reloj {
public:
    std::chrono::steady_clock::time_point Ahora() override { return t; }
    void Dormir(std::chrono::milliseconds ms) override { t += ms; }
    void Avanzar(std::chrono::milliseconds ms) { t += ms; }
    std::chrono::steady_clock::time_point t{};
};

class EntornoPrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Program folder (with Reports, Temporal, Imagenes) and server folder (with Sociedad,
    // Backup); gCarpetaPrograma, gRutaServidor and gClaveBase point at them.
    QString CarpetaPrograma() const { return programa_; }
    QString CarpetaServidor() const { return servidor_; }
    QString Ruta(const QString& relativa) const;  // inside the temporary root

    // Builds a company database from the template at `ruta` (password kClavePrueba).
    void CrearBaseEmpresa(const QString& ruta);
    // Creates the routes database and one company and year: RUTAS row, folder and database.
    // Returns the path of the year's database.
    QString CrearEjercicio(int numero, const QString& empresa, const QString& ejercicio);
    // Writes a Conta.txt for that company and year with correct check values.
    void EscribirConta(const QString& empresa, int numero, const QString& codigo = "PUESTO01  ");

    std::shared_ptr<MensajesGuion> mensajes;
    std::vector<int> finales;  // codes passed to TerminarPrograma
    RelojFalso reloj;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString programa_;
    QString servidor_;
};
