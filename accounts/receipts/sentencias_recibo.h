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
        Propios,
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
    // The place of `clave` for `db` (Para first).
    std::optional<SentenciaPreparada>& Lugar(BaseDatos& db, Clave clave);
    BaseDatos* db_ = nullptr;
    std::array<std::optional<SentenciaPreparada>, kClaves> sentencias_;
    std::optional<RecomposicionActual> recomposicion_;
};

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
