/*
 * Carries the coefficients between the numbers of IB_COEF, the editable texts of temporal.CoefTmp
 * and a lookup by jurisdiction for one year. CrearCoefTmp must run before CargarCoefTmp, whose
 * rows are then read and rewritten by rowid. SumarCoeficientes and TotalCoeficientesValido judge
 * the totals, while GrabarCoeficientesIB stores the rows without checking them. Both readers of
 * IB_COEF match codes through ClaveTexto and keep the first row of a code, so window and process
 * see the same one.
 */
#include "coeficientes.h"

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "formato.h"

namespace {

const QString kPatronCoeficiente = QStringLiteral("##########,###0.0000");
const QString kPatronTotalCoeficientes = QStringLiteral("##########,###0.000");

// A coefficient text as an exact four-decimal value; 0 when it is not a number.
Importe ValorCoeficiente(const QString& texto) {
    // Exact decimals let ten coefficients of 0,1000 add up to exactly 1, which sums of doubles do
    // not guarantee.
    return LeerImporte(texto).value_or(Importe());
}

}  // namespace

void CrearCoefTmp(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("CoefTmp"),
                      QStringLiteral("Codigo TEXT, Nombre TEXT, PA1 TEXT, Ano1 TEXT, PA2 TEXT, "
                                     "Ano2 TEXT"));
    t.Confirmar();
}

void CargarCoefTmp(BaseDatos& db) {
    struct Guardado {
        QString pa1, ano1, pa2, ano2;
    };
    // The stored rows are gathered first, in a block of their own, so that this query is finished
    // before the work transaction starts.
    QHash<QString, Guardado> guardados;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Pcia, pa1, ANO1, pa2, ANO2 FROM IB_COEF ORDER BY Pcia, rowid"));
        // Null and 0 read as "No", any other number as "Sí".
        auto marca = [&](int i) { return q.EsNulo(i) || q.Real(i) == 0 ? kMarcaNo : kMarcaSi; };
        auto coeficiente = [&](int i) { return FormatoCoeficiente(q.EsNulo(i) ? 0 : q.Real(i)); };
        while (q.Siguiente()) {
            const QString clave = ClaveTexto(q.Texto(0));
            // The order by Pcia and rowid makes the row that is kept the same on each run.
            if (guardados.contains(clave)) continue;
            guardados.insert(clave, {marca(1), coeficiente(2), marca(3), coeficiente(4)});
        }
    }
    Transaccion t(db, TipoTransaccion::Trabajo);
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Codigo, Nombre FROM Provincias ORDER BY Codigo"));
    // Provincias decides the rows: an IB_COEF code that it lacks does not reach CoefTmp.
    while (q.Siguiente()) {
        const QString codigo = q.Texto(0);
        // Empty texts set a jurisdiction without a stored row apart from one stored with 0, which
        // shows "0,0000".
        Guardado g{kMarcaNo, QString(), kMarcaNo, QString()};
        if (const auto it = guardados.constFind(ClaveTexto(codigo)); it != guardados.constEnd())
            g = *it;
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.CoefTmp (Codigo, Nombre, PA1, Ano1, PA2, "
                                   "Ano2) VALUES (?, ?, ?, ?, ?, ?)"),
                    {codigo, q.Texto(1), g.pa1, g.ano1, g.pa2, g.ano2});
    }
    t.Confirmar();
}

std::vector<FilaCoefTmp> LeerCoefTmp(BaseDatos& db) {
    std::vector<FilaCoefTmp> filas;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT rowid, Codigo, Nombre, PA1, Ano1, PA2, Ano2 FROM temporal.CoefTmp ORDER BY rowid"));
    while (q.Siguiente())
        filas.push_back(
            {q.Entero(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4), q.Texto(5), q.Texto(6)});
    return filas;
}

void GuardarFilaCoefTmp(BaseDatos& db, const FilaCoefTmp& f) {
    db.Ejecutar(QStringLiteral("UPDATE temporal.CoefTmp SET Codigo = ?, Nombre = ?, PA1 = ?, "
                               "Ano1 = ?, PA2 = ?, Ano2 = ? WHERE rowid = ?"),
                {f.codigo, f.nombre, f.pa1, f.ano1, f.pa2, f.ano2, f.rowid});
}

QString FormatoCoeficiente(double coeficiente) {
    return Formato(coeficiente, kPatronCoeficiente);
}

QString NormalizarCoeficiente(const QString& texto) {
    return FormatoCoeficiente(CDbl(texto));
}

TotalesCoeficientes SumarCoeficientes(const std::vector<FilaCoefTmp>& filas) {
    TotalesCoeficientes t;
    for (const FilaCoefTmp& f : filas) {
        // A row marked "Sí" stays out of that year's total only; its other year is judged by its
        // own mark.
        if (f.pa1 != kMarcaSi) t.ano1 += ValorCoeficiente(f.ano1);
        if (f.pa2 != kMarcaSi) t.ano2 += ValorCoeficiente(f.ano2);
    }
    return t;
}

QString FormatoTotalCoeficientes(const Importe& total) {
    return Formato(total, kPatronTotalCoeficientes);
}

bool TotalCoeficientesValido(const Importe& total) {
    // Rounding comes first so that the test agrees with the figure on screen: 0,9996 shows as
    // 1,000 and passes, 0,9994 shows as 0,999 and fails. 10000 ten-thousandths are 1.
    const Importe mostrado = total.Redondear(3, Redondeo::MitadLejosDeCero);
    return mostrado.EsCero() || mostrado == Importe::DesdeDiezmilesimos(10000);
}

void GrabarCoeficientesIB(BaseDatos& db, const std::vector<FilaCoefTmp>& filas) {
    // Opens no transaction of its own: the caller's must cover the deletion and the inserts, or a
    // failure midway would lose the old rows.
    db.Ejecutar(QStringLiteral("DELETE FROM IB_COEF"));
    for (const FilaCoefTmp& f : filas) {
        if (f.codigo.trimmed().isEmpty()) continue;
        db.Ejecutar(QStringLiteral("INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES (?, ?, "
                                   "?, ?, ?)"),
                    {f.codigo, f.pa1 == kMarcaSi ? 1 : 0, CDbl(f.ano1), f.pa2 == kMarcaSi ? 1 : 0,
                     CDbl(f.ano2)});
    }
}

QHash<QString, CoeficienteIB> LeerCoeficientesIB(BaseDatos& db, int anio, int anioInicio,
                                                 int anioFin) {
    QHash<QString, CoeficienteIB> r;
    // The start year wins when the fiscal year lies within one calendar year.
    const char* columnas = anio == anioInicio ? "pa1, ANO1"
                           : anio == anioFin  ? "pa2, ANO2"
                                              : nullptr;
    // For a fiscal year from 2023 to 2024, 2023 reads pa1 and ANO1, 2024 reads pa2 and ANO2, and
    // 2022 gives an empty answer.
    if (!columnas) return r;
    // Column names cannot be bound as parameters, so they go into the text; they come from the two
    // literals above. The mark is column 1 and the coefficient column 2.
    Consulta q = db.Preparar(QStringLiteral("SELECT Pcia, %1 FROM IB_COEF ORDER BY Pcia, rowid")
                                 .arg(QLatin1String(columnas)));
    while (q.Siguiente()) {
        const QString clave = ClaveTexto(q.Texto(0));
        if (r.contains(clave)) continue;
        r.insert(clave, {q.EsNulo(2) ? 0 : q.Real(2), !q.EsNulo(1) && q.Real(1) == 1});
    }
    return r;
}

AniosEjercicioIB LeerAniosEjercicioIB(BaseDatos& db) {
    AniosEjercicioIB a;
    const FechasEjercicio f = LeerFechasEjercicio(db);
    // A missing date leaves -1, which matches no calendar year in LeerCoeficientesIB.
    if (f.inicio.isValid()) a.inicio = f.inicio.year();
    if (f.fin.isValid()) a.fin = f.fin.year();
    return a;
}
