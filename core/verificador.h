#pragma once
#include <QString>

// Check value of a text: the sum over its characters of (Windows-1252 code + addend), times a
// factor, as decimal text ("0" for an empty text). Guards company names in Conta.txt,
// Sociedad.txt and RUTAS, and the workstation code in Conta.txt.
QString CodigoVerificador(const QString& texto);
