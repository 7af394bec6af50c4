#pragma once
// Result centres (CenCos) and the allocation check shared with the financial accounts. Every
// check reads the database when it runs. Keys are stored and sought trimmed.

#include <QString>
#include <optional>

class BaseDatos;

inline const QString kMsgCentroInexistente = QStringLiteral("Centro de resultados inexistente");
inline const QString kMsgCentroCiclo =
    QStringLiteral("Un centro no puede sumarizar en sí mismo ni en un centro que sumariza en él");
inline const QString kMsgCentroConImputaciones =
    QStringLiteral("Existen imputaciones. Baja cancelada");

struct CentroResultado {
    QString numero;
    QString nombre;     // a missing name reads as one blank
    int imputable = 0;  // 0 postable ("Sí"), 1 summary ("No"); missing reads as 0
    QString sumariza;   // missing reads as empty
};

std::optional<CentroResultado> LeerCentro(BaseDatos& db, const QString& numero);
// False when, in change mode, the row no longer exists (nothing written).
bool GrabarCentro(BaseDatos& db, const CentroResultado& centro, bool alta);

// The parent check made when a centre is saved: empty when the parent is blank, or exists and
// is neither the centre itself nor one of the centres that roll up into it (at any depth);
// otherwise kMsgCentroInexistente or kMsgCentroCiclo.
QString ValidarSumarizaCentro(BaseDatos& db, const QString& numero, const QString& sumariza);

// True when an allocation row (FonFinan) names the value in the column, compared trimmed.
// `columna` is one of the code's fixed names "CenCos" or "CuentaFin"; a database without the
// allocation table has none.
bool ExistenImputaciones(BaseDatos& db, const QString& columna, const QString& valor);

// Deletes the centre unless an allocation names it; false (nothing deleted) when one does.
bool BorrarCentro(BaseDatos& db, const QString& numero);
