/*
 * Works out a statement of the movements of the funds accounts in three layouts: by result centre,
 * by financial account, and by both. Each layout has a Calcular step that fills a work table and
 * an Emitir step that reads it into page rows, so they run in that order and for the same request,
 * after the tables exist and EOAF_CuenTmp holds the list of accounts. Amounts travel in hashes
 * keyed by ClaveTexto of the account number, and Celdas lays them out along one sorted column
 * list. Opening and closing balances come straight from the entry lines through Saldos.
 */
#include "eoaf.h"

#include <QSet>
#include <algorithm>
#include <array>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "formato.h"

namespace {

const QString kCuentasEOAF = QStringLiteral("EOAF_CuenTmp");

// The funds accounts of the run, as an SQL list (fixed text).
QString SqlLista(bool marcadas) {
    // A mark counts in either case and with blanks round it; a null mark does not, since its
    // comparison is never true.
    return marcadas ? QStringLiteral(
                          "SELECT Numero FROM temporal.EOAF_CuenTmp WHERE "
                          "upper(trim(Marca)) = 'X'")
                    : QStringLiteral("SELECT Numero FROM temporal.EOAF_CuenTmp");
}

// The range's ends as stored texts; an open end takes a bound that every date passes.
QVariant DesdeSql(const PedidoEOAF& p) {
    // The ends are compared as text, which sorts like the calendar because the year comes first.
    // Lines with a null date still fail the test.
    return p.desde.isValid() ? FechaSql(p.desde) : QVariant(QStringLiteral("0000-00-00"));
}
QVariant HastaSql(const PedidoEOAF& p) {
    return p.hasta.isValid() ? FechaSql(p.hasta) : QVariant(QStringLiteral("9999-12-31"));
}

Importe Absoluto(const Importe& i) {
    return i < Importe() ? -i : i;
}

void Avisar(const AvisoEOAF& aviso, const QString& texto) {
    if (aviso) aviso(texto);
}

// The columns of the pages by funds account: the list ordered by name, then by number.
std::vector<CuentaEOAF> ColumnasPorNombre(std::vector<CuentaEOAF> cuentas) {
    // The number decides between equal names, so the columns come out in the same order on each
    // run.
    std::stable_sort(cuentas.begin(), cuentas.end(), [](const CuentaEOAF& a, const CuentaEOAF& b) {
        const int c = CompararEspanol(a.nombre, b.nombre);
        return c != 0 ? c < 0 : ClaveTexto(a.numero) < ClaveTexto(b.numero);
    });
    return cuentas;
}

// Takes the same sorted list as Celdas; with another order the headings would stand over the wrong
// amounts.
QStringList Titulos(const std::vector<CuentaEOAF>& cuentas) {
    QStringList t;
    for (const CuentaEOAF& c : cuentas) t << c.nombre;
    return t;
}

// Gives one cell per column, 0 where the account has no amount. An amount keyed by an account
// outside `columnas` is not shown and does not reach the row's total.
std::vector<Importe> Celdas(const std::vector<CuentaEOAF>& columnas,
                            const QHash<QString, Importe>& porCuenta) {
    std::vector<Importe> celdas;
    celdas.reserve(columnas.size());
    for (const CuentaEOAF& c : columnas) celdas.push_back(porCuenta.value(ClaveTexto(c.numero)));
    return celdas;
}

FilaEOAF FilaImportes(const QString& etiqueta, std::vector<Importe> celdas) {
    FilaEOAF f;
    f.etiqueta = etiqueta;
    f.celdas = std::move(celdas);
    f.total = SumaCeldas(f.celdas);
    return f;
}
FilaEOAF FilaNegrita(const QString& etiqueta, std::vector<Importe> celdas, bool importes) {
    FilaEOAF f = FilaImportes(etiqueta, std::move(celdas));
    f.etiquetaNegrita = true;
    f.importesNegrita = importes;
    f.totalNegrita = importes;
    return f;
}
FilaEOAF FilaSubtotal(std::vector<Importe> celdas) {
    FilaEOAF f = FilaImportes(QString(), std::move(celdas));
    f.forma = FilaEOAF::Forma::Subtotal;
    f.importesNegrita = f.totalNegrita = true;
    return f;
}
FilaEOAF FilaForma(FilaEOAF::Forma forma, const QString& etiqueta = {}) {
    FilaEOAF f;
    f.forma = forma;
    f.etiqueta = etiqueta;
    f.etiquetaNegrita = forma == FilaEOAF::Forma::Titulo;
    return f;
}

// Debe - Haber of the listed accounts' lines: the opening balances (the opening entry's lines
// when the range starts on the fiscal year's first day, else the lines before the from-date)
// or the closing ones (the lines up to the to-date). With rates, each date's sum is converted
// at that date's rate.
QHash<QString, Importe> Saldos(BaseDatos& db, const PedidoEOAF& p, bool apertura,
                               const CotizacionesEOAF* cotizaciones) {
    QHash<QString, Importe> saldos;
    QString filtro;
    Parametros valores;
    if (apertura) {
        if (!p.desde.isValid()) return saldos;  // nothing lies before an open start
        // The date test below would miss an opening entry dated on the first day of the year, so
        // the opening balance is then read from that entry itself.
        if (p.desde == p.inicioEjercicio) {
            filtro = QStringLiteral("Asiento = ?");
            valores = {p.asientoApertura};
        } else {
            // Strictly before: the lines of the from-date belong to the movements of the range.
            filtro = QStringLiteral("Fecha < ?");
            valores = {FechaSql(p.desde)};
        }
    } else {
        filtro = QStringLiteral("Fecha <= ?");
        valores = {HastaSql(p)};
    }
    // Rates change by date, so converting needs one sum per account and date. Sums of 100 on a day
    // at rate 4 and 100 on a day at rate 5 give 25 + 20 = 45, which a single total of 200 could
    // not yield.
    const QString porFecha = cotizaciones ? QStringLiteral(", Fecha") : QString();
    // Each listed account's lines through the account index, blank-padded spellings included.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT r.Cuenta, %1 SUM(COALESCE(r.Debe, 0) - COALESCE(r.Haber, 0)) FROM "
                       "(%2) l CROSS JOIN AsiReng r ON %5 WHERE %3 GROUP BY r.Cuenta%4")
            .arg(
                cotizaciones ? QStringLiteral("r.Fecha,") : QStringLiteral("NULL,"),
                SqlLista(p.marcadas), filtro, porFecha,
                CondicionCuentaIgual(QStringLiteral("r.Cuenta"), QStringLiteral("trim(l.Numero)"))),
        valores);
    while (q.Siguiente()) {
        Importe monto = ImporteDe(q, 2);
        if (cotizaciones) monto = cotizaciones->ConvertirMoneda(FechaDeSql(q.Texto(1)), monto);
        // Added, not assigned: the same account can come in several rows, by date or by spelling
        // of its number.
        saldos[ClaveTexto(q.Texto(0))] += monto;
    }
    return saldos;
}

// The table is optional. It is used only when it has the columns that the queries of both pages
// name, so a database without one of them prints without these vouchers instead of failing.
bool ExisteMovCon(BaseDatos& db) {
    if (!db.ExisteTabla(QStringLiteral("FonMovCon"))) return false;
    for (const char* c : {"TOper", "NumRec", "Asiento", "Fecha", "CuentaDisp", "Total"})
        if (!db.ExisteColumna(QStringLiteral("FonMovCon"), QString::fromLatin1(c))) return false;
    return true;
}

// The amount of a current-account voucher with its withholdings.
const QString kMontoCabeza =
    QStringLiteral("COALESCE(ImpDisp, 0) + COALESCE(ImpRet1, 0) + COALESCE(ImpRet2, 0)");

}  // namespace

// ---- Parameters, work tables and the list

ParametrosEOAF LeerParametrosEOAF(BaseDatos& db) {
    // Without a parameters row the result keeps its default values. An invalid date leaves its
    // text untouched, and a null opening entry counts as entry 1.
    ParametrosEOAF r;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT EjerFecha1, EjerFecha2, ASIAPER FROM Parametros ORDER BY rowid LIMIT 1"));
    if (!q.Siguiente()) return r;
    r.inicioEjercicio = q.Fecha(0);
    if (r.inicioEjercicio.isValid()) r.fechaD = FormatoFecha(r.inicioEjercicio);
    const QDate fin = q.Fecha(1);
    if (fin.isValid()) r.fechaH = FormatoFecha(fin);
    r.asientoApertura = q.EsNulo(2) ? 1 : q.Entero(2);
    return r;
}

// Recreates the result tables but not EOAF_CuenTmp, so the marks survive between runs. Importe
// holds the integer form of an amount, as Diezmilesimos() gives it.
void CrearTablasInformeEOAF(BaseDatos& db) {
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("CenCos TEXT COLLATE NOCASE, CenCosNom TEXT, CenCosSum TEXT "
                                     "COLLATE NOCASE, Cuenta TEXT COLLATE NOCASE, Nombre TEXT, "
                                     "origen TEXT, Importe INTEGER"));
    CrearTablaTrabajo(db, QStringLiteral("Informe2"),
                      QStringLiteral("TOper INTEGER, CuentaFin TEXT COLLATE NOCASE, CuentaFinNom "
                                     "TEXT, Cuenta TEXT COLLATE NOCASE, Nombre TEXT, origen TEXT, "
                                     "Importe INTEGER"));
    CrearTablaTrabajo(db, QStringLiteral("Total"),
                      QStringLiteral("Cuenta TEXT COLLATE NOCASE, Nombre TEXT, Importe INTEGER"));
    CrearTablaTrabajo(db, QStringLiteral("Informe3"),
                      QStringLiteral("CenCos TEXT COLLATE NOCASE, CenCosNom TEXT, CenCosSum TEXT, "
                                     "Cuenta TEXT COLLATE NOCASE, Nombre TEXT, CueFin TEXT COLLATE "
                                     "NOCASE, CueFinNom TEXT, Importe INTEGER"));
}

// Recreates the account list as well, which discards the marks and leaves it empty until
// CargarCuentasEOAF runs.
void CrearTablasEOAF(BaseDatos& db) {
    CrearTablaTrabajo(db, kCuentasEOAF,
                      QStringLiteral("Marca TEXT, Numero TEXT COLLATE NOCASE, Nombre TEXT"));
    CrearTablasInformeEOAF(db);
}

void CargarCuentasEOAF(BaseDatos& db) {
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.EOAF_CuenTmp"));
    // Takes the accounts of kind 1 whose IMPUTABLE is 0; a null there leaves the account out.
    // Inserting by number makes the rowid order of ListaCuentasEOAF the number order.
    db.Ejecutar(QStringLiteral(
        "INSERT INTO temporal.EOAF_CuenTmp (Marca, Numero, Nombre) SELECT NULL, Numero, Nombre "
        "FROM PlanCuentas WHERE TipoCuenta = '1' AND IMPUTABLE = 0 ORDER BY Numero"));
}

// The number is trimmed for use as a key and for binding, while the name stays as stored. With
// `marcadas` false the whole list is returned.
std::vector<CuentaEOAF> ListaCuentasEOAF(BaseDatos& db, bool marcadas) {
    std::vector<CuentaEOAF> cuentas;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Numero, Nombre FROM temporal.EOAF_CuenTmp %1 ORDER BY rowid")
            .arg(marcadas ? QStringLiteral("WHERE upper(trim(Marca)) = 'X'") : QString()));
    while (q.Siguiente()) cuentas.push_back({q.Texto(0).trimmed(), q.Texto(1)});
    return cuentas;
}

Importe SumaCeldas(const std::vector<Importe>& celdas) {
    return Importe::Sumar(celdas);
}

// ---- Rates and allocations

CotizacionesEOAF::CotizacionesEOAF(BaseDatos& db, int moneda) {
    // Any other currency leaves the table of rates empty, and Tasa then answers 1, so amounts stay
    // as booked. The check also keeps the column name built below within Moneda1 to Moneda5.
    if (moneda < 1 || moneda > 5) return;
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Fecha, Moneda%1 FROM Cotizaciones WHERE Fecha GLOB "
                                   "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' ORDER BY Fecha")
                        .arg(moneda));
    while (q.Siguiente()) {
        const QDate f = FechaDeSql(q.Texto(0));
        // The pattern lets digits such as 2024-13-40 through, hence the validity test. A null rate
        // is stored as 0, which Tasa turns into 1.
        if (f.isValid()) tasas_[f] = q.EsNulo(1) ? 0.0 : q.Real(1);
    }
}

// Uses the last rate on or before the date. With rates on 1 March (4) and 10 March (5), 5 March
// finds 10 March with upper_bound and steps back to 4; 28 February has nothing before it and gives
// 1. A stored 0 gives 1 too, without looking further back.
double CotizacionesEOAF::Tasa(const QDate& fecha) const {
    if (!fecha.isValid()) return 1;
    auto it = tasas_.upper_bound(fecha);
    if (it == tasas_.begin()) return 1;
    --it;
    return it->second == 0 ? 1 : it->second;
}

// The rate divides: 100 at rate 4 becomes 25. Amounts at rate 1 and zero amounts return untouched
// and so never pass through a double.
Importe CotizacionesEOAF::ConvertirMoneda(const QDate& fecha, const Importe& monto) const {
    const double tasa = Tasa(fecha);
    if (tasa == 1 || monto.EsCero()) return monto;
    return Importe::DesdeDouble(monto.ADouble() / tasa, Redondeo::MitadPar);
}

// Sums the allocations per entry over all dates, not only those of the request, so a voucher
// allocated after the range counts as allocated.
AsignacionesEOAF::AsignacionesEOAF(BaseDatos& db) {
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Asiento, SUM(Monto) FROM FonFinan WHERE Asiento IS NOT NULL GROUP BY Asiento"));
    while (q.Siguiente()) asignado_.insert(q.Entero(0), ImporteDe(q, 1));
}

// What is left of a voucher: 100 with 30 allocated gives 70, whether the 30 was stored as positive
// or negative. An entry without allocations leaves the whole amount, and one allocated beyond it
// gives a negative rest.
Importe AsignacionesEOAF::PendienteDeAplicar(long long asiento, const Importe& monto) const {
    auto it = asignado_.constFind(asiento);
    if (it == asignado_.constEnd()) return monto;
    return monto - Absoluto(*it);
}

// ---- By result centre

bool CalcularEOAFCentros(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso) {
    // Old rows go first, also when the list is empty and the function returns false, so a page is
    // not built from an earlier run.
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.Informe"));
    if (ListaCuentasEOAF(db, p.marcadas).empty()) return false;
    Avisar(aviso, QStringLiteral("Procesando Cuentas"));
    // One row per funds account and centre (summary centres too), with the amount that
    // allocations of the range gave the pair, signs as stored.
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (CenCos, CenCosNom, CenCosSum, "
                               "Cuenta, Nombre, origen, Importe) SELECT c.Numero, c.Nombre, "
                               "COALESCE(c.Sumariza, ''), l.Numero, l.Nombre, NULL, "
                               "COALESCE(f.Monto, 0) FROM (SELECT rowid AS orden, Numero, Nombre "
                               "FROM temporal.EOAF_CuenTmp WHERE Numero IN (%1)) l CROSS JOIN "
                               "CenCos c LEFT JOIN (SELECT CuentaDisp, CenCos, SUM(Monto) AS "
                               "Monto FROM FonFinan WHERE Fecha BETWEEN ?1 AND ?2 GROUP BY "
                               "CuentaDisp, CenCos) f ON f.CuentaDisp = l.Numero AND f.CenCos = "
                               "c.Numero ORDER BY l.orden, c.Numero")
                    .arg(SqlLista(p.marcadas)),
                {DesdeSql(p), HastaSql(p)});
    return true;
}

PaginaEOAF EmitirEOAFCentros(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso) {
    PaginaEOAF pagina;
    pagina.tipo = TipoEOAF::Centros;
    const std::vector<CuentaEOAF> columnas = ColumnasPorNombre(ListaCuentasEOAF(db, p.marcadas));
    pagina.columnas = Titulos(columnas);
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.Total"));

    // The work table: per centre and per summary centre, the amounts by account.
    QHash<QString, QHash<QString, Importe>> porCentro, porSumario;
    {
        // Each row is added twice, under its centre and under the summary centre it names. Centres
        // that name none gather under the empty key, which the final subtotal reads when CenCos
        // has no summary centre.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT CenCos, CenCosSum, Cuenta, Importe FROM temporal.Informe"));
        while (q.Siguiente()) {
            const Importe i = ImporteDe(q, 3);
            const QString cuenta = ClaveTexto(q.Texto(2));
            porCentro[ClaveTexto(q.Texto(0))][cuenta] += i;
            porSumario[ClaveTexto(q.Texto(1))][cuenta] += i;
        }
    }

    // The null rates pointer keeps both balances of this page in the booked amounts; p.moneda
    // plays no part here.
    pagina.filas.push_back(FilaNegrita(QStringLiteral("Saldo Inicial"),
                                       Celdas(columnas, Saldos(db, p, true, nullptr)), false));

    // The amounts follow the Sumariza of each centre, not the rows printed above the subtotal.
    auto subtotal = [&](const QString& sumario) {
        pagina.filas.push_back(
            FilaSubtotal(Celdas(columnas, porSumario.value(ClaveTexto(sumario)))));
    };
    QString sumarioActual;
    bool conSumario = false;
    {
        // Centres are walked by number and a summary centre opens a block, closing the one before.
        // With 1 (summary), 11, 12, 2 (summary) and 21 the rows are: title 1, 11, 12, subtotal of
        // 1, title 2, 21, and the subtotal of 2 after the loop.
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Numero, Nombre, COALESCE(IMPUTABLE, 0) FROM CenCos ORDER BY Numero"));
        while (q.Siguiente()) {
            const QString numero = q.Texto(0);
            if (q.Entero(2) == 1) {
                if (conSumario) subtotal(sumarioActual);
                pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Titulo, q.Texto(1)));
                sumarioActual = numero;
                conSumario = true;
            } else {
                pagina.filas.push_back(FilaImportes(
                    q.Texto(1), Celdas(columnas, porCentro.value(ClaveTexto(numero)))));
            }
        }
    }
    // The last summary centre's subtotal; without any, the centres that name none.
    subtotal(conSumario ? sumarioActual : QString());
    pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Separador));

    // Vouchers of the range without any financial allocation: collections add, payments
    // subtract.
    Avisar(aviso, kTextoEsperaEOAF);
    Avisar(aviso, kTextoPendientesEOAF);
    QHash<QString, Importe> pendientes;
    // Expects the account, the operation and the sum in that order, for both voucher tables. The
    // sign comes from the operation alone: 0 adds, 1 subtracts, whatever the stored sign of the
    // sum.
    auto sumarPendientes = [&](Consulta q) {
        while (q.Siguiente()) {
            const Importe monto = Absoluto(ImporteDe(q, 2));
            pendientes[ClaveTexto(q.Texto(0))] += q.Entero(1) == 0 ? monto : -monto;
        }
    };
    const Parametros rango{DesdeSql(p), HastaSql(p)};
    // A voucher is allocated when an allocation of its origin names its operation and number
    // (kept as one number, NumRec * 4 + TOper, so the look-up is an index search).
    const QString asignados = QStringLiteral(
        "NumRec * 4 + TOper NOT IN (SELECT NumRec * 4 + TOper FROM FonFinan WHERE %1 AND TOper "
        "IS NOT NULL AND NumRec IS NOT NULL)");
    // Number 25 is looked up as 100 for operation 0 and as 101 for operation 1, so the two never
    // meet. The sub-query leaves nulls out because a single null in its list would keep NOT IN
    // from being true for any voucher. Origen 1 ties the allocations to this table.
    if (ExisteMovCon(db))
        sumarPendientes(db.Preparar(
            QStringLiteral("SELECT CuentaDisp, TOper, SUM(Total) FROM FonMovCon WHERE TOper IN "
                           "(0, 1) AND Fecha BETWEEN ?1 AND ?2 AND CuentaDisp IN (%1) AND %2 "
                           "GROUP BY CuentaDisp, TOper")
                .arg(SqlLista(p.marcadas), asignados.arg(QStringLiteral("Origen = 1"))),
            rango));
    // These vouchers match allocations whose Origen is 0 or null, and their amount includes the
    // withholdings, unlike the ImpDisp used on the page by financial account.
    sumarPendientes(db.Preparar(
        QStringLiteral("SELECT CuentaDisp, TOper, SUM(%2) FROM FonCabeza WHERE TOper IN (0, 1) "
                       "AND Fecha BETWEEN ?1 AND ?2 AND CuentaDisp IN (%1) AND %3 GROUP BY "
                       "CuentaDisp, TOper")
            .arg(SqlLista(p.marcadas), kMontoCabeza,
                 asignados.arg(QStringLiteral("COALESCE(Origen, 0) = 0"))),
        rango));
    pagina.filas.push_back(FilaImportes(QStringLiteral("Pendientes de Aplicación Financiera"),
                                        Celdas(columnas, pendientes)));

    // Transfers of the range: received less sent.
    Avisar(aviso, kTextoTransferenciasEOAF);
    QHash<QString, Importe> transferencias;
    // A transfer is read once from each end. Moving 100 from A to B gives A -100 and B 100, so the
    // row's total is 0 when both are listed; with only one listed, its own side remains.
    for (const bool recibidas : {true, false}) {
        const QString cuenta =
            recibidas ? QStringLiteral("CuentaDest") : QStringLiteral("CuentaDisp");
        Consulta q = db.Preparar(
            QStringLiteral("SELECT %1, SUM(%3) FROM FonCabeza WHERE TOper = 2 AND Fecha BETWEEN "
                           "?1 AND ?2 AND %1 IN (%2) GROUP BY %1")
                .arg(cuenta, SqlLista(p.marcadas), kMontoCabeza),
            rango);
        while (q.Siguiente()) {
            const Importe monto = ImporteDe(q, 1);
            transferencias[ClaveTexto(q.Texto(0))] += recibidas ? monto : -monto;
        }
    }
    pagina.filas.push_back(FilaImportes(QStringLiteral("Transferencias entre Cuentas"),
                                        Celdas(columnas, transferencias)));

    FilaEOAF final = FilaNegrita(QStringLiteral("Saldos Finales"),
                                 Celdas(columnas, Saldos(db, p, false, nullptr)), true);
    final.saltoAntes = true;
    pagina.filas.push_back(final);
    return pagina;
}

// ---- By financial account

void CalcularEOAFCuentasFin(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso) {
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.Informe2"));
    const std::vector<CuentaEOAF> cuentas = ListaCuentasEOAF(db, p.marcadas);
    std::vector<CuentaEOAF> financieras;
    {
        Consulta q =
            db.Preparar(QStringLiteral("SELECT Numero, Nombre FROM CuentasFin ORDER BY Numero"));
        while (q.Siguiente()) financieras.push_back({q.Texto(0).trimmed(), q.Texto(1)});
    }
    // Collections and payments allocated in the range, converted at each date's rate. An
    // allocation whose funds account is not listed, or whose financial account is not in
    // CuentasFin, matches no row and adds nothing.
    const CotizacionesEOAF cotizaciones(db, p.moneda);
    QHash<QString, Importe> importes;  // toper|cuenta|financiera
    // The same key is built for storing and for reading; operation 0, account 111 and financial
    // account 5 give a key of the form 0|111|5.
    auto llave = [](long long toper, const QString& cuenta, const QString& fin) {
        return QString::number(toper) + u'|' + ClaveTexto(cuenta) + u'|' + ClaveTexto(fin);
    };
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT TOper, CuentaDisp, CuentaFin, Fecha, SUM(Monto) FROM FonFinan "
                           "WHERE TOper IN (0, 1) AND Fecha BETWEEN ?1 AND ?2 AND CuentaDisp IN "
                           "(%1) GROUP BY TOper, CuentaDisp, CuentaFin, Fecha")
                .arg(SqlLista(p.marcadas)),
            {DesdeSql(p), HastaSql(p)});
        while (q.Siguiente())
            importes[llave(q.Entero(0), q.Texto(1), q.Texto(2))] +=
                cotizaciones.ConvertirMoneda(FechaDeSql(q.Texto(3)), ImporteDe(q, 4));
    }
    Transaccion t(db, TipoTransaccion::Trabajo);
    // Each account and financial account gets both operations, amounts of 0 included: 3 accounts
    // and 10 financial accounts make 60 rows.
    for (const CuentaEOAF& c : cuentas) {
        Avisar(aviso, QStringLiteral("Procesando Cuenta ") + c.numero);
        for (const CuentaEOAF& f : financieras)
            for (const int toper : {0, 1})
                db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe2 (TOper, CuentaFin, "
                                           "CuentaFinNom, Cuenta, Nombre, origen, Importe) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {toper, f.numero, f.nombre, c.numero, c.nombre,
                             toper == 0 ? QStringLiteral("O") : QStringLiteral("A"),
                             importes.value(llave(toper, c.numero, f.numero)).Diezmilesimos()});
    }
    t.Confirmar();
}

// Builds opening balance, sources, uses, closing balance and the difference between them, all
// converted at the rate of each date. The financial rows come from Informe2, already converted;
// balances, pending vouchers and transfers are read and converted here, so the request must be the
// one used for CalcularEOAFCuentasFin.
PaginaEOAF EmitirEOAFCuentasFin(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso) {
    PaginaEOAF pagina;
    pagina.tipo = TipoEOAF::CuentasFin;
    const std::vector<CuentaEOAF> columnas = ColumnasPorNombre(ListaCuentasEOAF(db, p.marcadas));
    pagina.columnas = Titulos(columnas);
    const CotizacionesEOAF cotizaciones(db, p.moneda);
    const AsignacionesEOAF asignaciones(db);
    const Parametros rango{DesdeSql(p), HastaSql(p)};
    const bool conMovCon = ExisteMovCon(db);

    // Informe2 by operation, financial account and funds account.
    std::vector<CuentaEOAF> financieras;
    {
        Consulta q =
            db.Preparar(QStringLiteral("SELECT Numero, Nombre FROM CuentasFin ORDER BY Numero"));
        while (q.Siguiente()) financieras.push_back({q.Texto(0).trimmed(), q.Texto(1)});
    }
    std::array<QHash<QString, QHash<QString, Importe>>, 2> informe;  // [toper][financiera][cuenta]
    {
        // The operation is used as the array index, so the query must admit 0 and 1 only.
        Consulta q =
            db.Preparar(QStringLiteral("SELECT TOper, CuentaFin, Cuenta, Importe FROM "
                                       "temporal.Informe2 WHERE TOper IN (0, 1)"));
        while (q.Siguiente())
            informe[static_cast<size_t>(q.Entero(0))][ClaveTexto(q.Texto(1))]
                   [ClaveTexto(q.Texto(2))] += ImporteDe(q, 3);
    }

    const std::vector<Importe> inicial = Celdas(columnas, Saldos(db, p, true, &cotizaciones));
    pagina.filas.push_back(FilaNegrita(QStringLiteral("Saldo Inicial"), inicial, false));

    // Vouchers of the range by the funds account in `cuenta`: the part not yet allocated of
    // each, converted at its date's rate.
    auto pendientes = [&](const QString& tabla, const QString& cuenta, const QString& monto,
                          int toper) {
        // `tabla`, `cuenta` and `monto` are SQL texts, and the operation is the third bound value.
        // Rows are read voucher by voucher, not summed, because each has its own entry to look up
        // and its own date: 100 with 30 allocated at rate 2 adds 35.
        QHash<QString, Importe> r;
        Consulta q = db.Preparar(
            QStringLiteral("SELECT %2, Fecha, Asiento, %3 FROM %1 WHERE TOper = ?3 AND Fecha "
                           "BETWEEN ?1 AND ?2 AND %2 IN (%4)")
                .arg(tabla, cuenta, monto, SqlLista(p.marcadas)),
            {rango[0], rango[1], toper});
        while (q.Siguiente()) {
            const Importe pendiente = asignaciones.PendienteDeAplicar(q.EsNulo(2) ? 0 : q.Entero(2),
                                                                      Absoluto(ImporteDe(q, 3)));
            r[ClaveTexto(q.Texto(0))] +=
                cotizaciones.ConvertirMoneda(FechaDeSql(q.Texto(1)), pendiente);
        }
        return r;
    };
    auto pendientesVouchers = [&](int toper) {
        QHash<QString, Importe> r =
            pendientes(QStringLiteral("FonCabeza"), QStringLiteral("CuentaDisp"),
                       QStringLiteral("ImpDisp"), toper);
        if (conMovCon) {
            const QHash<QString, Importe> contado =
                pendientes(QStringLiteral("FonMovCon"), QStringLiteral("CuentaDisp"),
                           QStringLiteral("Total"), toper);
            for (auto it = contado.cbegin(); it != contado.cend(); ++it) r[it.key()] += it.value();
        }
        return r;
    };

    // One block: the rows of the financial accounts, their subtotal, the pending vouchers and
    // the transfers, and the block's total per account (kept in Total).
    auto bloque = [&](int toper) {
        const bool origen = toper == 0;
        pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Regla));
        pagina.filas.push_back(
            FilaForma(FilaEOAF::Forma::Titulo,
                      origen ? QStringLiteral("ORIGENES") : QStringLiteral("APLICACIONES")));
        // Amounts from Informe2 keep their stored signs in both blocks; only the pending vouchers
        // and transfers are given a sign below.
        const auto& porFin = informe[static_cast<size_t>(toper)];
        QHash<QString, Importe> subtotal;
        for (const CuentaEOAF& f : financieras) {
            const QHash<QString, Importe> fila = porFin.value(ClaveTexto(f.numero));
            for (auto it = fila.cbegin(); it != fila.cend(); ++it) subtotal[it.key()] += it.value();
            pagina.filas.push_back(FilaImportes(f.nombre, Celdas(columnas, fila)));
        }
        // Starts as the subtotal and gets the pending vouchers and transfers added below, after
        // the subtotal row has taken its copy.
        std::vector<Importe> total = Celdas(columnas, subtotal);
        pagina.filas.push_back(FilaSubtotal(total));
        pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Separador));

        Avisar(aviso, kTextoEsperaEOAF);
        Avisar(aviso, kTextoPendientesEOAF);
        std::vector<Importe> pend = Celdas(columnas, pendientesVouchers(toper));
        Avisar(aviso, kTextoTransferenciasEOAF);
        // Operation 2 is a transfer: the receiving account counts it as a source, the sending
        // account as a use, so one between listed accounts enters both blocks.
        std::vector<Importe> trans =
            Celdas(columnas,
                   pendientes(QStringLiteral("FonCabeza"),
                              origen ? QStringLiteral("CuentaDest") : QStringLiteral("CuentaDisp"),
                              QStringLiteral("(") + kMontoCabeza + u')', 2));
        for (size_t i = 0; i < columnas.size(); ++i) {
            // Uses subtract.
            if (!origen) {
                // The minus is applied to the absolute value, so a negative input stays negative
                // instead of turning into a source. With a subtotal of -80, pending 20 and
                // transfers 5 the total is -80 - 20 - 5 = -105.
                pend[i] = -Absoluto(pend[i]);
                trans[i] = -Absoluto(trans[i]);
            }
            total[i] += pend[i] + trans[i];
        }
        pagina.filas.push_back(
            FilaImportes(QStringLiteral("Pendientes de Aplicación Financiera"), pend));
        pagina.filas.push_back(FilaImportes(QStringLiteral("Transferencias entre Cuentas"), trans));
        pagina.filas.push_back(FilaNegrita(
            origen ? QStringLiteral("TOTAL ORIGENES") : QStringLiteral("TOTAL APLICACIONES"), total,
            true));

        Transaccion t(db, TipoTransaccion::Trabajo);
        // Each block replaces the rows of the one before, so after the page is built Total holds
        // those of the uses.
        db.Ejecutar(QStringLiteral("DELETE FROM temporal.Total"));
        for (size_t i = 0; i < columnas.size(); ++i)
            db.Ejecutar(
                QStringLiteral(
                    "INSERT INTO temporal.Total (Cuenta, Nombre, Importe) VALUES (?, ?, ?)"),
                {columnas[i].numero, columnas[i].nombre, total[i].Diezmilesimos()});
        t.Confirmar();
        return total;
    };
    const std::vector<Importe> origenes = bloque(0);
    const std::vector<Importe> aplicaciones = bloque(1);

    pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Regla));
    const std::vector<Importe> final = Celdas(columnas, Saldos(db, p, false, &cotizaciones));
    FilaEOAF filaFinal = FilaNegrita(QStringLiteral("Saldo Final"), final, false);
    filaFinal.totalNegrita = true;
    pagina.filas.push_back(filaFinal);
    pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Regla));

    // Opening + sources + uses - closing: 0 wherever the statement agrees with the books.
    std::vector<Importe> diferencia(columnas.size());
    // Uses carry their sign and are therefore added, as with 100 + 50 + (-30) - 120 = 0.
    for (size_t i = 0; i < columnas.size(); ++i)
        diferencia[i] = inicial[i] + origenes[i] + aplicaciones[i] - final[i];
    FilaEOAF filaDif = FilaNegrita(QStringLiteral("Diferencia"), diferencia, true);
    filaDif.saltoAntes = true;
    pagina.filas.push_back(filaDif);
    return pagina;
}

// ---- By result centre and financial account

bool CalcularEOAFCentrosCuentasFin(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso) {
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.Informe3"));
    const std::vector<CuentaEOAF> cuentas = ListaCuentasEOAF(db, p.marcadas);
    if (cuentas.empty()) return false;
    // The whole list is handled by one statement, so the message names just the last account.
    Avisar(aviso, QStringLiteral("Procesando Cuenta ") + cuentas.back().numero);
    // One row per postable centre and financial account with the sum over the listed funds
    // accounts; Cuenta and Nombre name the last account of the list.
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe3 (CenCos, CenCosNom, CenCosSum, "
                               "Cuenta, Nombre, CueFin, CueFinNom, Importe) SELECT c.Numero, "
                               "c.Nombre, '', ?3, ?4, k.Numero, k.Nombre, COALESCE(f.Monto, 0) "
                               "FROM CenCos c CROSS JOIN CuentasFin k LEFT JOIN (SELECT CenCos, "
                               "CuentaFin, SUM(Monto) AS Monto FROM FonFinan WHERE Fecha BETWEEN "
                               "?1 AND ?2 AND CuentaDisp IN (%1) GROUP BY CenCos, CuentaFin) f ON "
                               "f.CenCos = c.Numero AND f.CuentaFin = k.Numero WHERE "
                               "COALESCE(c.IMPUTABLE, 0) = 0 ORDER BY c.Numero, k.Numero")
                    .arg(SqlLista(p.marcadas)),
                {DesdeSql(p), HastaSql(p), cuentas.back().numero, cuentas.back().nombre});
    return true;
}

// The request is not used: range and accounts were settled when CalcularEOAFCentrosCuentasFin
// filled Informe3, and the page draws its rows from that table and CenCos.
PaginaEOAF EmitirEOAFCentrosCuentasFin(BaseDatos& db, const PedidoEOAF&) {
    PaginaEOAF pagina;
    pagina.tipo = TipoEOAF::CentrosCuentasFin;
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.Total"));
    // Columns: the financial accounts of the work table by name; cells by centre.
    std::vector<CuentaEOAF> columnas;
    QHash<QString, QHash<QString, Importe>> porCentro;
    QHash<QString, Importe> subtotal;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT CenCos, CueFin, CueFinNom, Importe FROM temporal.Informe3 ORDER BY rowid"));
        QSet<QString> vistas;
        while (q.Siguiente()) {
            const QString fin = ClaveTexto(q.Texto(1));
            // A financial account recurs for each centre; the set lets it become a column only
            // once. With 2 centres and 3 financial accounts, six rows give three columns.
            if (!vistas.contains(fin)) {
                vistas.insert(fin);
                columnas.push_back({q.Texto(1).trimmed(), q.Texto(2)});
            }
            porCentro[ClaveTexto(q.Texto(0))][fin] += ImporteDe(q, 3);
            subtotal[fin] += ImporteDe(q, 3);
        }
    }
    // Sorted before the headings and cells are made, since both follow this order.
    columnas = ColumnasPorNombre(std::move(columnas));
    pagina.columnas = Titulos(columnas);
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Numero, Nombre, COALESCE(IMPUTABLE, 0) FROM CenCos ORDER BY Numero"));
    // One amount row per centre; a summary centre has no cells and a total of 0,00.
    while (q.Siguiente()) {
        // The work table has rows for postable centres only, so a summary centre has nothing to
        // look up.
        if (q.Entero(2) == 1)
            pagina.filas.push_back(FilaImportes(q.Texto(1), {}));
        else
            pagina.filas.push_back(FilaImportes(
                q.Texto(1), Celdas(columnas, porCentro.value(ClaveTexto(q.Texto(0))))));
    }
    pagina.filas.push_back(FilaSubtotal(Celdas(columnas, subtotal)));
    pagina.filas.push_back(FilaForma(FilaEOAF::Forma::Separador));
    return pagina;
}
