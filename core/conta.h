#pragma once
// The workstation's current selection, Conta.txt in the program folder: company, fiscal year,
// server folder and workstation code, with the check values that tie them together.
// Single-byte (Latin-1) text, CR LF lines; keyword in columns 1 to 10, value from column 11.

#include <QString>

// Reads Conta.txt into gNombreEmpresa, gNumeroEjercicio, gCodigoEmpresa, gRutaServidor,
// gCodigoCampo, gCodVer and gCodCla. A keyword that is missing leaves its value as it was.
// When the file does not exist: critical message, program end, false. A file that exists
// but cannot be read leaves every value unchanged (the load's checks then refuse it).
bool LeerConta();

// Rewrites Conta.txt for a newly chosen year (the other values from the run-wide ones) and
// stores the year in "Ejercicio actual". False when the user cancelled the retry prompt.
bool GuardarEjercicioActual(const QString& numero, const QString& empresa, long long verificador);

// Rewrites Conta.txt with another server folder. gRutaServidor keeps the folder in use until
// the next load. False when the user cancelled the retry prompt.
bool GuardarServidor(const QString& carpeta);

// The load's checks: the company name's check value equals CUENTAS, and the workstation
// code's check value equals CODVER.
bool VerificarCodigoCuentas();
bool VerificarCodigoCampo();
