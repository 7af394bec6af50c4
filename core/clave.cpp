#include "clave.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace {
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

// Derived keys by (password, salt, count): a load opens the same files several times.
QByteArray DerivarRecordado(const QString& clave, const QByteArray& sal, int iteraciones) {
    static std::mutex m;
    static std::map<std::tuple<QString, QByteArray, int>, QByteArray> derivadas;
    const auto llave = std::make_tuple(clave, sal, iteraciones);
    {
        std::lock_guard<std::mutex> l(m);
        if (auto it = derivadas.find(llave); it != derivadas.end()) return it->second;
    }
    const QByteArray d = Derivar(clave, sal, iteraciones);
    std::lock_guard<std::mutex> l(m);
    if (derivadas.size() > 64) derivadas.clear();
    derivadas.emplace(llave, d);
    return d;
}
}  // namespace

bool IteracionesValidas(long long iteraciones) {
    return iteraciones >= kIteracionesMinimas && iteraciones <= kIteracionesMaximas;
}

VerificadorClave CrearVerificador(const QString& clave) {
    VerificadorClave v;
    v.sal.resize(16);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(v.sal.data()), v.sal.size()) != 1)
        throw std::runtime_error("RAND_bytes");
    v.iteraciones = static_cast<int>(kIteracionesMaximas);
    v.verificador = Derivar(clave, v.sal, v.iteraciones);
    return v;
}

bool ComprobarClave(const QString& clave, const VerificadorClave& v) {
    if (!IteracionesValidas(v.iteraciones) || v.verificador.size() != kLargo || v.sal.isEmpty())
        return false;
    const QByteArray d = DerivarRecordado(clave, v.sal, v.iteraciones);
    return CRYPTO_memcmp(d.constData(), v.verificador.constData(), kLargo) == 0;
}
