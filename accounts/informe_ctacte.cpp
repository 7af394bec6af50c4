#include "informe_ctacte.h"

#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"
#include "sentencia.h"

QString FechaInforme(const QString& guardada) {
    const QDate d = FechaDeSql(guardada);
    return d.isValid() ? FormatoFecha(d) : QString();
}

QString ClaveTipo(const QString& codigo) {
    return ClaveTexto(codigo);
}

LadosTipos LadosTiposComprobante(BaseDatos& db) {
    LadosTipos lados;
    Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
    while (q.Siguiente())
        lados.insert(ClaveTipo(q.Texto(0)),
                     q.EsNulo(1) ? std::nullopt : std::optional<QString>(q.Texto(1).trimmed()));
    return lados;
}

void AgregarFechaInforme(std::string& destino, std::string_view guardada) {
    const int f = FechaDeTexto(reinterpret_cast<const unsigned char*>(guardada.data()),
                               static_cast<int>(guardada.size()));
    if (f == 0) return;
    const int anio = f / 10000, mes = f / 100 % 100, dia = f % 100;
    if (anio < 1000) {  // the pattern's own padding
        destino += FormatoFecha(QDate(anio, mes, dia)).toStdString();
        return;
    }
    const auto d = [](int v) { return static_cast<char>('0' + v); };
    const char t[10] = {d(dia / 10), d(dia % 10),          '/',
                        d(mes / 10), d(mes % 10),          '/',
                        d(anio / 1000), d(anio / 100 % 10), d(anio / 10 % 10),
                        d(anio % 10)};
    destino.append(t, sizeof t);
}

std::string_view Recortado(std::string_view texto, std::string& bufer) {
    // A text that starts and ends with a printable ASCII character is its own trim.
    const auto firme = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    };
    if (texto.empty() || (firme(texto.front()) && firme(texto.back()))) return texto;
    bufer = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()))
                .trimmed()
                .toStdString();
    return bufer;
}
