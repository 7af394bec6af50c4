#include "verificador.h"

#include <QStringEncoder>

namespace {
constexpr long long kSumando = 37;
constexpr long long kFactor = 7;
}  // namespace

QString CodigoVerificador(const QString& texto) {
    if (texto.isEmpty()) return QStringLiteral("0");
    // Characters outside Latin-1 are counted by their '?' replacement, as a single-byte
    // code page would store them.
    QStringEncoder enc(QStringEncoder::Latin1);
    const QByteArray bytes = enc(texto);
    long long suma = 0;
    for (char c : bytes) suma += static_cast<unsigned char>(c) + kSumando;
    return QString::number(suma * kFactor);
}
