#pragma once
// The statements a receipt's save runs on the year file, each prepared at its first use and kept
// for the next saves of the same connection: the receipt editor holds them for its life, so a
// save neither looks its statements up nor binds its values through QVariant. They must go
// before the connection they were used with.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recomposicion.h"
#include "sentencia.h"

class SentenciasRecibo {
  public:
    enum Clave {
        ExisteAsiento,
        Cabecera,
        BorrarRenglones,
        Renglon,
        Recibo,
        Pendiente,
        QuitarAplicacion,
        Aplicar,
        Finanzas,
        FilasCtaCte,
        FilasFinanzas,
        NumeroTomado,
        kClaves
    };
    // The statement `clave` (text `sql`) on `db`, prepared at its first use; a change of
    // connection finalizes the statements of the former one first.
    SentenciaPreparada& Sentencia(BaseDatos& db, Clave clave, const char* sql);
    SentenciaPreparada& Sentencia(BaseDatos& db, Clave clave, const QString& sql);
    // The recomposition of current-year vouchers on `db` (the same rule for its connection).
    RecomposicionActual& Recomposicion(BaseDatos& db);

  private:
    void Para(BaseDatos& db);
    BaseDatos* db_ = nullptr;
    std::array<std::optional<SentenciaPreparada>, kClaves> sentencias_;
    std::optional<RecomposicionActual> recomposicion_;
};

// The rows of a query, each made by `hacer(texto, entero, esNulo)` from column readers that read
// as Consulta reads: through Consulta, or through a statement the save keeps (reset once read).
template <typename Fila, typename Hacer>
std::vector<Fila> FilasLeidas(Consulta& q, const Hacer& hacer) {
    std::vector<Fila> filas;
    while (q.Siguiente())
        filas.push_back(hacer([&](int i) { return q.Texto(i); }, [&](int i) { return q.Entero(i); },
                              [&](int i) { return q.EsNulo(i); }));
    return filas;
}
template <typename Fila, typename Hacer>
std::vector<Fila> FilasLeidas(SentenciaPreparada& q, const Hacer& hacer) {
    std::string bufer;
    const auto texto = [&](int i) { return TextoDeUtf8(q.LeerTextoComoConsulta(i, bufer)); };
    std::vector<Fila> filas;
    filas.reserve(8);
    const ReinicioAlSalir reinicio(q);
    while (q.Paso())
        filas.push_back(hacer(
            texto, [&](int i) { return q.LeerNumero(i); }, [&](int i) { return q.EsNulo(i); }));
    return filas;
}

// A list of entry numbers as the JSON array that json_each() reads ("[12,15]"): a statement
// takes a receipt's vouchers in one value.
QByteArray ListaJson(std::span<const long long> numeros);

// The UTF-8 texts bound while a save's statements run, kept until it goes (a statement reads
// its texts when it runs).
class TextosRecibo {
  public:
    // A text (a null one as '').
    std::string_view operator()(const QString& s);
    // Binds a date as every statement binds one (FechaSql): Null when it is not valid. A
    // save binds a few dates many times: each one's text is made once.
    void Fecha(SentenciaPreparada& q, int i, const QDate& d);

  private:
    std::deque<QByteArray> textos_;
    std::vector<std::pair<QDate, std::string_view>> fechas_;
};
