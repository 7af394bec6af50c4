/*
 * Stores and reads the withholding regimes (Retenciones) and their scales of brackets
 * (Reten_Escala). Regimes are found by code, ignoring outer spaces and letter case; a scale is the
 * set of rows sharing a code and an INSNOINS value, each bracket known by its rowid.
 * PrepararEscala leaves a scale with at least one bracket for LeerEscala to return, and
 * GrabarValorEscala then saves one column at a time. No function here opens a transaction, so
 * grouping several writes is up to the caller.
 */
#include "retenciones.h"

#include "basedatos.h"
#include "consultas.h"
#include "formato.h"

namespace {

// Indexed by the value of ColumnaEscala. The order must also match the SELECT in LeerEscala, where
// entry i is read from column i + 1.
const char* const kColumnas[kColumnasEscala] = {"DEMASDE", "HASTA", "IMPORTE", "MASEL",
                                                "EXCEDENTE"};

bool EsTasa(int columna) {
    return columna == static_cast<int>(ColumnaEscala::MasEl);
}

// An absent amount is written as 0, so a regime read with a null minimum and saved again no longer
// has a null there.
QVariant ValorImporte(const std::optional<Importe>& v) {
    return v ? v->Diezmilesimos() : 0LL;
}

// The stored value of a scale column: amounts in ten-thousandths, the rate in percent.
QVariant ValorEscala(int columna, const Importe& valor) {
    // A rate of 2.5 is stored as 2.5, while an amount of 2.5 is stored as 25000.
    if (EsTasa(columna)) return valor.ADouble();
    return valor.Diezmilesimos();
}

// Holds two placeholders, the code and then the type; callers must bind them in that order after
// any of their own.
const QString kCondicionEscala = QStringLiteral("trim(CODRET) = ? COLLATE NOCASE AND INSNOINS = ?");

}  // namespace

// If '06' and ' 06' both exist, the order by Codigo settles which one is returned, and
// GrabarRegimenRetencion picks its row the same way. The code comes back as stored, spaces
// included.
std::optional<RegimenRetencion> LeerRegimenRetencion(BaseDatos& db, const QString& codigo) {
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Codigo, Concepto, Insc, NoInsc, Minimo, CuentaRet, RetMinima FROM "
                       "Retenciones WHERE trim(Codigo) = ? COLLATE NOCASE ORDER BY Codigo LIMIT 1"),
        {codigo.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    RegimenRetencion r;
    r.codigo = q.Texto(0);
    if (!q.EsNulo(1)) r.concepto = q.Texto(1);
    if (!q.EsNulo(2)) r.insc = q.Real(2);
    if (!q.EsNulo(3)) r.noInsc = q.Real(3);
    r.minimo = ImporteNulable(q, 4);
    r.cuentaRet = q.Texto(5);
    r.retMinima = ImporteNulable(q, 6);
    return r;
}

void GrabarRegimenRetencion(BaseDatos& db, const RegimenRetencion& r) {
    // Follows the order of the SET list below. The update appends the rowid at the end and the
    // insert puts the code in front, so a new column has to be added in all three places.
    Parametros valores{
        r.concepto.value_or(QString()), r.insc.value_or(0), r.noInsc.value_or(0),
        ValorImporte(r.minimo),         r.cuentaRet,        ValorImporte(r.retMinima)};
    const QVariant rowid =
        db.Valor(QStringLiteral("SELECT rowid FROM Retenciones WHERE trim(Codigo) = ? COLLATE "
                                "NOCASE ORDER BY Codigo LIMIT 1"),
                 {r.codigo.trimmed()});
    if (rowid.isValid()) {
        valores.push_back(rowid);
        // Codigo is not among the updated columns: an existing row keeps its stored spelling.
        db.Ejecutar(QStringLiteral("UPDATE Retenciones SET Concepto = ?, Insc = ?, NoInsc = ?, "
                                   "Minimo = ?, CuentaRet = ?, RetMinima = ? WHERE rowid = ?"),
                    valores);
        return;
    }
    valores.insert(valores.begin(), r.codigo.trimmed());
    db.Ejecutar(QStringLiteral("INSERT INTO Retenciones (Codigo, Concepto, Insc, NoInsc, Minimo, "
                               "CuentaRet, RetMinima) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                valores);
}

// Removes every row whose code matches, where reading and saving take only the first.
void BorrarRegimenRetencion(BaseDatos& db, const QString& codigo) {
    db.Ejecutar(QStringLiteral("DELETE FROM Retenciones WHERE trim(Codigo) = ? COLLATE NOCASE"),
                {codigo.trimmed()});
}

// The rate is rounded to two decimals like an amount: 3.456 becomes 3.46.
double TasaTecleada(const QString& texto) {
    return ImporteTecleado(texto).ADouble();
}

// Text that cannot be read counts as zero. Halves round away from zero, so 10.125 gives 10.13 and
// -10.125 gives -10.13.
Importe ImporteTecleado(const QString& texto) {
    const std::optional<Importe> valor = LeerImporte(texto);
    if (!valor) return Importe();
    return valor->Redondear(2, Redondeo::MitadLejosDeCero);
}

void PrepararEscala(BaseDatos& db, const QString& codigo, int tipo) {
    QString vacia;
    for (const char* c : kColumnas)
        vacia += (vacia.isEmpty() ? QString() : QStringLiteral(" AND ")) +
                 QStringLiteral("typeof(%1) NOT IN ('integer', 'real')").arg(QLatin1String(c));
    // Deletes brackets with no number in any of the five columns, in all scales and not just this
    // one. It must come before the check below; otherwise a scale made only of blank brackets
    // would pass the check and then be left with none.
    db.Ejecutar(QStringLiteral("DELETE FROM Reten_Escala WHERE ") + vacia);
    const QVariant hay = db.Valor(QStringLiteral("SELECT 1 FROM Reten_Escala WHERE ") +
                                      kCondicionEscala + QStringLiteral(" LIMIT 1"),
                                  {codigo.trimmed(), tipo});
    if (!hay.isValid()) AgregarTramoEscala(db, codigo, tipo);
}

// Brackets come in rowid order, not sorted by their amounts. Null columns stay unset, so a blank
// cell differs from a zero.
std::vector<TramoEscala> LeerEscala(BaseDatos& db, const QString& codigo, int tipo) {
    Consulta q = db.Preparar(QStringLiteral("SELECT rowid, DEMASDE, HASTA, IMPORTE, MASEL, "
                                            "EXCEDENTE FROM Reten_Escala WHERE ") +
                                 kCondicionEscala + QStringLiteral(" ORDER BY rowid"),
                             {codigo.trimmed(), tipo});
    std::vector<TramoEscala> tramos;
    while (q.Siguiente()) {
        TramoEscala t;
        t.rowid = q.Entero(0);
        for (int i = 0; i < kColumnasEscala; ++i) {
            if (!EsTasa(i)) {
                t.valores[i] = ImporteNulable(q, i + 1);
            } else if (!q.EsNulo(i + 1)) {
                t.valores[i] = Importe::DesdeDouble(q.Real(i + 1), Redondeo::MitadLejosDeCero);
            }
        }
        tramos.push_back(t);
    }
    return tramos;
}

// The caller must keep the returned rowid: if the bracket is gone or now belongs to another scale,
// the value goes into a new row holding just that column, and later saves have to aim at it.
long long GrabarValorEscala(BaseDatos& db, long long rowid, ColumnaEscala columna,
                            const Importe& valor, const QString& codigo, int tipo) {
    const int i = static_cast<int>(columna);
    const QString nombre = QLatin1String(kColumnas[i]);
    const QVariant v = ValorEscala(i, valor);
    // The bracket's rowid may have been taken by a row of another scale since it was read.
    if (db.Ejecutar(
            QStringLiteral("UPDATE Reten_Escala SET %1 = ? WHERE rowid = ? AND ").arg(nombre) +
                kCondicionEscala,
            {v, rowid, codigo.trimmed(), tipo}) > 0)
        return rowid;
    db.Ejecutar(QStringLiteral("INSERT INTO Reten_Escala (CODRET, INSNOINS, %1) VALUES (?, ?, ?)")
                    .arg(nombre),
                {codigo.trimmed(), tipo, v});
    // Has to follow the insert directly, since another insert on the connection would change the
    // id.
    return db.UltimoId();
}

// Sets only the key columns; until a number is saved in it, the next PrepararEscala may delete the
// bracket as blank.
long long AgregarTramoEscala(BaseDatos& db, const QString& codigo, int tipo) {
    db.Ejecutar(QStringLiteral("INSERT INTO Reten_Escala (CODRET, INSNOINS) VALUES (?, ?)"),
                {codigo.trimmed(), tipo});
    return db.UltimoId();
}

// Matches on the rowid alone, without the scale's code and type, so the caller must pass one that
// is still current.
void BorrarTramoEscala(BaseDatos& db, long long rowid) {
    db.Ejecutar(QStringLiteral("DELETE FROM Reten_Escala WHERE rowid = ?"), {rowid});
}
