#pragma once
// What every benchmark program shares: a working folder, settings and databases pointed at
// it, messages recorded instead of shown, and one line of output per figure.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "mensajes.h"

inline const QString kClaveBench = QStringLiteral("Bench12345");

// Records every message instead of showing it; answers with the default button.
class MensajesRegistrados : public PresentadorMensajes {
  public:
    Respuesta Presentar(const Mensaje& m) override {
        textos << m.texto;
        return BotonPorDefecto(m);
    }
    QStringList textos;
};

void Salida(const QString& s);

// The folder asked for (made when missing), or a temporary one kept in `temporal`.
QString CarpetaTrabajo(const QString& pedida, std::unique_ptr<QTemporaryDir>& temporal);

// Per-user settings under raiz/config with the Argentine regional values, run-wide values
// reset, program folder raiz/Programa, server folder raiz/Servidor, the bench password;
// messages recorded and program ends collected. Registers every subsystem.
struct EntornoBench {
    std::shared_ptr<MensajesRegistrados> mensajes;
    std::vector<int> finales;
};
void PrepararEntornoBench(const QString& raiz, EntornoBench& entorno);
