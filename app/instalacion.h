#pragma once
// Making a new installation: the counterpart of an installer. Lays out the program and
// server folders, the routes database, the template and test databases, the database
// password setting and one demo company with one fiscal year and its Conta.txt.

#include <QString>

struct OpcionesInstalacion {
    QString carpetaPrograma;
    QString carpetaServidor;
    QString clave;  // database password: 10 letters and digits
    QString empresa = QStringLiteral("Empresa Demo S.A.");
    QString ejercicio = QStringLiteral("2026");
    int numeroEjercicio = 1;
    QString codigoPuesto = QStringLiteral("PUESTO01");
    // Report templates copied into the program's Reports folder; empty: the Reports folder
    // beside the running program, else the one of the source tree.
    QString carpetaPlantillas;
};

// True when `clave` is 10 letters and digits.
bool ClaveValida(const QString& clave);
// A random 10-character password of letters and digits.
QString GenerarClave();

// Makes the installation; refuses (returns false with `error`) when either folder exists and
// is not empty, or on any failure.
bool CrearInstalacion(const OpcionesInstalacion& o, QString* error);

// Sets the maintenance password of an existing installation: `carpetaPrograma` must hold its
// Instalacion.ini and `clave` be 7 digits. Only a salted verifier is stored. False with `error`
// otherwise.
bool FijarClaveMantenimiento(const QString& carpetaPrograma, const QString& clave, QString* error);
