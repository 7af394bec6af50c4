#pragma once
// Salted PBKDF2 verifier of the database password.

#include <QByteArray>
#include <QString>

struct VerificadorClave {
    QByteArray sal;
    int iteraciones = 0;
    QByteArray verificador;
};

VerificadorClave CrearVerificador(const QString& clave);
bool ComprobarClave(const QString& clave, const VerificadorClave& v);
