// Times the save of the entry editor (F2: the lines read from the grid's work table, every
// check, the transaction, the counter) for 10,000 entries of 5 lines saved one after another
// into a large generated fiscal year, and prints entries per second. In the same run,
// interleaved in rounds so both see the same disk, a plain SQLite loop does the same work on its
// own connection (prepared statements): it reads the five lines from a work table in its
// connection's temporary database, as the grid's lines are kept, and writes the header, the
// lines taken from them and the counter with one durable commit per entry. Filling its work
// table is timed apart: F2's floor leaves it out, the figure with the grid's fill keeps it. The
// ratio of the two rates, each the median of at least 5 alternating rounds, is the figure that
// holds on a noisy machine (target >= 0.9).
//
//   tallyra-bench-grabar [--carpeta DIR] [--asientos N] [--generados N] [--vueltas N]
//
// Without --carpeta the files live in a temporary folder removed by the run. The entries are
// sales invoices: the gross-income fields, the VAT codes and accounts, the counterparty
// account and its side, the customer lookup and the closed VAT period are all checked, and
// the counter is rebuilt after each save ("Próximo Asiento" = "Ultimo").

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "asientos.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "editor_asiento.h"
#include "esquema.h"
#include "formato.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

constexpr double kObjetivoRazon = 0.9;

// --asientos N entries saved as workstation "PUESTO01  " into Grande.db.
const Grabacion kGrabacion{"asientos", "Entries saved (default 10000).", 10000, "PUESTO01  ",
                           "Grande"};

// Accounts of the generated chart (kinds by their first two digits; kind 5 avoided, it would
// ask for a campaign).
const QString kCliente = QStringLiteral("130001");
const QString kVentas = QStringLiteral("160001");
const QString kIva = QStringLiteral("190001");
const QString kCosto = QStringLiteral("170001");
const QString kStock = QStringLiteral("120001");

void PrepararMaestros(BaseDatos& db) {
    db.Ejecutar(
        QStringLiteral("UPDATE Parametros SET CierreIVA1 = '2024-01-01', CierreIVA2 = "
                       "'2024-12-31'"));
    db.Ejecutar(
        QStringLiteral("INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, "
                       "CtaCte, DH) VALUES ('FV', 'Factura de venta', 'V', 'S', '+', 1)"));
    db.Ejecutar(QStringLiteral("INSERT INTO Deudores (Numero) VALUES (?)"), {kCliente});
    db.Ejecutar(QStringLiteral("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES (?)"), {kIva});
    // The jurisdiction and product the invoices name (the save checks both).
    db.Ejecutar(
        QStringLiteral("INSERT OR IGNORE INTO Provincias (Codigo, Nombre) VALUES ('B', "
                       "'Buenos Aires')"));
    db.Ejecutar(
        QStringLiteral("INSERT OR IGNORE INTO IB_Alicuotas (Provincia, Producto, Nombre, "
                       "Alicuota) VALUES ('B', '1', 'Ventas', 3.5)"));
}

RenglonAsiento Renglon(const QString& cuenta, const QString& debe, const QString& haber,
                       const QString& iva = {}, const QString& ib = {}) {
    RenglonAsiento r;
    r.cuenta = cuenta;
    r.tipoCuenta = QString::number(cuenta.left(2).toInt() % 10);
    r.cuenDesc = QStringLiteral("Renglon");
    r.debe = debe;
    r.haber = haber;
    r.iva = iva;
    r.ib = ib;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    ProgramaGrabacion programa(argc, argv, kGrabacion);
    gProximoAsientoSiguiente = false;
    if (!programa.PrepararAnio(
            [&](BaseDatos& db, double segundos) {
                PrepararMaestros(db);
                InformarGenerado(DetalleGenerado(programa.generador), segundos, programa.ruta);
            },
            [] { CrearAsieTmp(*gDbEjercicio); }))
        return 1;

    BaseDatos& db = *gDbEjercicio;
    EditorAsiento editor;
    const long long primero =
        db.Valor(QStringLiteral("SELECT MAX(Asiento) FROM AsiCabeza")).toLongLong() + 1;
    const std::vector<RenglonAsiento> renglones = {
        Renglon(kCliente, QStringLiteral("1.210,00"), {}),
        Renglon(kVentas, {}, QStringLiteral("1.000,00"), QStringLiteral("G"), QStringLiteral("+")),
        Renglon(kIva, {}, QStringLiteral("210,00")),
        Renglon(kCosto, QStringLiteral("640,50"), {}),
        Renglon(kStock, {}, QStringLiteral("640,50")),
    };

    // The plain loop: its own connection, the same journal and sync as the program's.
    SQLite::Database& plano = programa.Plano();
    SQLite::Statement cabecera(
        plano,
        "INSERT INTO AsiCabeza (Asiento, Pagado, Carga, Modificado, CodCampo, Origen, Fecha, "
        "FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto) "
        "VALUES (?, 0, '2025-07-01', '2025-07-01', 'PUESTO01', 1, ?, NULL, NULL, ?, 'FV', 'A', 1, "
        "?, 'B', 'B', '1', ?, 12100000)");
    SQLite::Statement renglon(
        plano,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, Debe, Haber, unidad, "
        "PreUni, CAMP, IVA, IB) VALUES (?, ?, ?, ?, ?, 'Renglon', ?, ?, 0, 0, '', ?, ?)");
    SQLite::Statement contador(plano, "UPDATE Numeros SET ASIENTO = ?");
    // The grid's lines as the program keeps them: texts in a table of the connection's own
    // temporary database.
    plano.exec(
        "CREATE TEMP TABLE Renglones (Cuenta TEXT, Nombre TEXT, TipoCuenta TEXT, CuenDesc TEXT, "
        "Unidad TEXT, PreUni TEXT, Camp TEXT, IVA TEXT, IB TEXT, DH TEXT, Debe TEXT, Haber "
        "TEXT)");
    SQLite::Statement agregar(
        plano,
        "INSERT INTO temp.Renglones (Cuenta, Nombre, TipoCuenta, CuenDesc, Unidad, PreUni, Camp, "
        "IVA, IB, DH, Debe, Haber) VALUES (?, '', ?, ?, '', '', '', ?, ?, '', ?, ?)");
    SQLite::Statement leer(plano, "SELECT * FROM temp.Renglones ORDER BY rowid");
    bench::TiempoPorRonda rondasPrevioPlano;
    QElapsedTimer relojPrevio;
    auto previoPlano = [&] {
        relojPrevio.start();
        plano.exec("BEGIN");
        plano.exec("DELETE FROM temp.Renglones");
        for (const RenglonAsiento& r : renglones) {
            agregar.bind(1, r.cuenta.toStdString());
            agregar.bind(2, r.tipoCuenta.toStdString());
            agregar.bind(3, r.cuenDesc.toStdString());
            agregar.bind(4, r.iva.toStdString());
            agregar.bind(5, r.ib.toStdString());
            agregar.bind(6, r.debe.toStdString());
            agregar.bind(7, r.haber.toStdString());
            agregar.exec();
            agregar.reset();
        }
        plano.exec("COMMIT");
        rondasPrevioPlano.Sumar(relojPrevio.nsecsElapsed());
    };
    // "1.210,00" in ten-thousandths (the grid's amounts: thousands' dots, a decimal comma).
    const auto diezmilesimos = [](const std::string& t) {
        long long entero = 0, decimales = 0;
        int digitos = -1;
        for (const char c : t) {
            if (c == ',')
                digitos = 0;
            else if (c >= '0' && c <= '9') {
                if (digitos < 0)
                    entero = entero * 10 + (c - '0');
                else if (digitos < 4) {
                    decimales = decimales * 10 + (c - '0');
                    ++digitos;
                }
            }
        }
        for (; digitos < 4; ++digitos) decimales *= 10;
        return entero * 10000 + decimales;
    };
    struct Linea {
        std::string cuenta, iva, ib;
        long long debe, haber;
    };
    auto grabarPlano = [&](long long numero, int i) {
        previoPlano();
        const std::string fecha =
            QDate(2025, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        std::vector<Linea> lineas;
        while (leer.executeStep()) {
            for (int k = 0; k < leer.getColumnCount(); ++k) (void)leer.getColumn(k).getText();
            lineas.push_back({leer.getColumn(0).getText(), leer.getColumn(7).getText(),
                              leer.getColumn(8).getText(),
                              diezmilesimos(leer.getColumn(10).getText()),
                              diezmilesimos(leer.getColumn(11).getText())});
        }
        leer.reset();
        plano.exec("BEGIN IMMEDIATE");
        cabecera.bind(1, static_cast<int64_t>(numero));
        cabecera.bind(2, fecha);
        cabecera.bind(3, QStringLiteral("Factura %1").arg(i + 1).toStdString());
        cabecera.bind(4, i + 1);
        cabecera.bind(5, kCliente.toStdString());
        cabecera.exec();
        cabecera.reset();
        for (const Linea& l : lineas) {
            renglon.bind(1, static_cast<int64_t>(numero));
            renglon.bind(2, fecha);
            renglon.bind(3, fecha);
            renglon.bind(4, fecha);
            renglon.bind(5, l.cuenta);
            renglon.bind(6, static_cast<int64_t>(l.debe));
            renglon.bind(7, static_cast<int64_t>(l.haber));
            renglon.bind(8, l.iva);
            renglon.bind(9, l.ib);
            renglon.exec();
            renglon.reset();
        }
        contador.bind(1, static_cast<int64_t>(numero));
        contador.exec();
        contador.reset();
        plano.exec("COMMIT");
    };

    const auto tipoFactura = LeerTipoComprobante(db, QStringLiteral("FV"));
    QElapsedTimer reloj;
    bench::TiempoPorRonda rondasGrabar, rondasTotal;
    // Both sides take the next entry number in the order they run, so that each appends its
    // entries at the end of the year's tables (as the counter gives them); a side given a
    // range below the other's would insert into the middle of the entries' tree, splitting
    // more pages at every save.
    long long siguiente = primero;
    long long ultimoNuestro = 0;
    const bench::RondasGrabacion rondas = programa.Grabar(
        [&](int i) {
            const long long numero = siguiente++;
            ultimoNuestro = numero;
            // The header fields as the window keeps them while the user types (not timed).
            CabeceraAsiento& c = editor.cabecera;
            c = CabeceraAsiento();
            c.numero = NumeroAsientoTexto(numero);
            c.fecha = FormatoFecha(QDate(2025, 1, 1).addDays(i % 365));
            c.detalle = QStringLiteral("Factura %1").arg(i + 1);
            c.tComp = QStringLiteral("FV");
            c.AplicarTipo(tipoFactura);
            c.lComp = QStringLiteral("A");
            c.bComp = QStringLiteral("0001");
            c.nComp = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            c.cuenta = kCliente;
            c.jProd = QStringLiteral("B");
            c.jCom = QStringLiteral("B");
            c.prod = QStringLiteral("1");
            QElapsedTimer vuelta;
            vuelta.start();
            // What the grid leaves in the work table while the user types the entry.
            {
                Transaccion t(db, TipoTransaccion::Trabajo);
                VaciarAsieTmp(db);
                for (const RenglonAsiento& r : renglones) AgregarRenglonAsieTmp(db, r);
                t.Confirmar();
            }
            reloj.start();
            const bool ok = editor.Grabar();
            rondasGrabar.Sumar(reloj.nsecsElapsed());
            rondasTotal.Sumar(vuelta.nsecsElapsed());
            return ok;
        },
        [&](int i) { grabarPlano(siguiente++, i); },
        [&] {
            rondasGrabar.CerrarRonda();
            rondasTotal.CerrarRonda();
            // The plain loop's fills of the round before (closed before this round's run).
            if (rondasGrabar.Rondas().size() > 1) rondasPrevioPlano.CerrarRonda();
        });
    rondasPrevioPlano.CerrarRonda();
    const bench::RondasGrabacion rondasF2 = bench::SinPartePlana(rondas, rondasPrevioPlano);
    const int grabados = rondas.nuestros;

    const QString piso = QStringLiteral(
        "SQLite solo (renglones leídos de su tabla de trabajo, mismas escrituras, un commit por "
        "asiento)");
    Salida(QStringLiteral("Grabados: %1 de %2 asientos de %3 renglones")
               .arg(grabados)
               .arg(programa.total)
               .arg(renglones.size()));
    bench::CifraTasaRondas(QStringLiteral("F2 (controles + transacción + contador)"), rondasGrabar,
                           rondasF2, piso, QStringLiteral("asientos"), kObjetivoRazon);
    bench::CifraTasaRondas(QStringLiteral("Con el llenado de AsieTmp"), rondasTotal, rondas,
                           piso + QStringLiteral(" con el llenado de su tabla"),
                           QStringLiteral("asientos"), kObjetivoRazon);
    bench::CifraCpuRondas(QStringLiteral("con el llenado de AsieTmp"), rondas,
                          QStringLiteral("asiento"), bench::kObjetivoCpuGrabacion);
    const bool cuadra = ConfirmarAsiento(db, ultimoNuestro);
    const long long ultimoContador =
        db.Valor(QStringLiteral("SELECT ASIENTO FROM Numeros")).toLongLong();
    Salida(QStringLiteral("Último asiento balanceado: %1; contador: %2")
               .arg(cuadra ? QStringLiteral("sí") : QStringLiteral("no"))
               .arg(ultimoContador));
    const bool bien =
        bench::InformarMensajes(programa.entorno) && grabados == programa.total && cuadra;
    CerrarAnioBench();
    return bien ? 0 : 1;
}
