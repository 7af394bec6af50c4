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

// The working folder (the one asked for, made when missing, or a temporary one), per-user
// settings under it with the Argentine regional values, run-wide values reset, program folder
// Programa and server folder Servidor inside it, the bench password; messages recorded and
// program ends collected. Registers every subsystem. Returns the folder.
struct EntornoBench {
    std::unique_ptr<QTemporaryDir> temporal;
    std::shared_ptr<MensajesRegistrados> mensajes;
    std::vector<int> finales;
};
QString PrepararEntornoBench(const QString& carpetaPedida, EntornoBench& entorno);
