#include "clave.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {
constexpr int kIteraciones = 60000;
constexpr int kLargo = 32;

QByteArray Derivar(const QString& clave, const QByteArray& sal, int iteraciones) {
    const QByteArray c = clave.toUtf8();
    QByteArray salida(kLargo, '\0');
    if (PKCS5_PBKDF2_HMAC(c.constData(), c.size(),
                          reinterpret_cast<const unsigned char*>(sal.constData()), sal.size(),
                          iteraciones, EVP_sha256(), kLargo,
                          reinterpret_cast<unsigned char*>(salida.data())) != 1)
        throw std::runtime_error("PBKDF2");
    return salida;
}
}  // namespace

VerificadorClave CrearVerificador(const QString& clave) {
    VerificadorClave v;
    v.sal.resize(16);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(v.sal.data()), v.sal.size()) != 1)
        throw std::runtime_error("RAND_bytes");
    v.iteraciones = kIteraciones;
    v.verificador = Derivar(clave, v.sal, v.iteraciones);
    return v;
}

bool ComprobarClave(const QString& clave, const VerificadorClave& v) {
    if (v.iteraciones <= 0 || v.verificador.size() != kLargo) return false;
    const QByteArray d = Derivar(clave, v.sal, v.iteraciones);
    return CRYPTO_memcmp(d.constData(), v.verificador.constData(), kLargo) == 0;
}
