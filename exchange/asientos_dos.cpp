/*
 * Imports accounting entries from three dBase files: headers from the chosen file, and lines and
 * occasional parties from two files in the same folder. Each file is read once and its rows go to
 * the batch of the MarcoLectura. The header pass fills a map keyed by entry number; the later
 * passes use it to skip records whose header was not imported and to give lines their voucher
 * date. The line pass also notes each transfer's last debit account, which a closing update writes
 * to the header. The passes therefore have to run in this order.
 */
#include "asientos_dos.h"

#include <QFileInfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "basedatos.h"
#include "defcomp.h"
#include "globales.h"
#include "lote_escritura.h"
#include "maestros_dos.h"
#include "marco_lectura.h"
#include "mensajes.h"
#include "reintento.h"
#include "tabla_dbase.h"

namespace {

const QString kArchivoRenglones = QStringLiteral("SDASIENT.DBF");
const QString kArchivoOcasionales = QStringLiteral("SDASISUJ.DBF");

// What the lines and parties need of their entry.
struct DatosAsiento {
    qint64 diaComprobante = 0;  // the voucher date the lines take, as a day number
    bool transferencia = false;
    QString cuentaDebe;  // transfers: the account of the last line with a debit
};

// Field indexes of the header file; -1 for the optional fields it lacks.
struct CamposCabecera {
    // Fields looked up with IndiceCampo may be absent, and the import tests their index against 0
    // before reading them; those looked up with Campo are read without a test. For the letter,
    // F_LETRA wins when both names exist, F_LCOMP is the fallback, and with neither the column
    // gets a null.
    explicit CamposCabecera(const TablaDbase& t)
        : monas(t.Campo(QStringLiteral("MONAS"))),
          fecha(t.Campo(QStringLiteral("MOFECHA"))),
          vencimiento(t.Campo(QStringLiteral("MOFVENC"))),
          fechaComprobante(t.IndiceCampo(QStringLiteral("MOFIMP"))),
          detalle(t.Campo(QStringLiteral("MODET"))),
          tipo(t.Campo(QStringLiteral("MOTICOM"))),
          letra(t.IndiceCampo(QStringLiteral("F_LETRA")) >= 0
                    ? t.IndiceCampo(QStringLiteral("F_LETRA"))
                    : t.IndiceCampo(QStringLiteral("F_LCOMP"))),
          puntoVenta(t.Campo(QStringLiteral("F_NUMCOMP"))),
          numero(t.Campo(QStringLiteral("MONCOMP"))),
          jurisdiccion(t.Campo(QStringLiteral("MOJPRO"))),
          jurisdiccionComercial(t.Campo(QStringLiteral("MOJCOM"))),
          producto(t.Campo(QStringLiteral("MOPROD"))),
          cuenta(t.IndiceCampo(QStringLiteral("F_CUENTA"))),
          monto(t.IndiceCampo(QStringLiteral("F_MONTO"))),
          pagado(t.IndiceCampo(QStringLiteral("F_SALDO"))) {}
    int monas, fecha, vencimiento, fechaComprobante, detalle, tipo, letra, puntoVenta, numero,
        jurisdiccion, jurisdiccionComercial, producto, cuenta, monto, pagado;
};

struct CamposRenglon {
    explicit CamposRenglon(const TablaDbase& t)
        : monas(t.Campo(QStringLiteral("MONAS"))),
          fecha(t.Campo(QStringLiteral("MOFECHA"))),
          vencimiento(t.Campo(QStringLiteral("ASFV"))),
          cuenta(t.Campo(QStringLiteral("ASCUENTA"))),
          descripcion(t.Campo(QStringLiteral("ASDESCR"))),
          unidad(t.Campo(QStringLiteral("ASUNIDAD"))),
          precio(t.Campo(QStringLiteral("ASPU"))),
          campania(t.Campo(QStringLiteral("ASCAM"))),
          iva(t.Campo(QStringLiteral("ASIVA"))),
          ingresosBrutos(t.Campo(QStringLiteral("ASINGBRU"))),
          debe(t.Campo(QStringLiteral("ASDEBE"))),
          haber(t.Campo(QStringLiteral("ASHABER"))) {}
    int monas, fecha, vencimiento, cuenta, descripcion, unidad, precio, campania, iva,
        ingresosBrutos, debe, haber;
};

// The fallback is returned as it is, even if it is invalid too, so callers chain a further date
// where they need a valid one.
QDate FechaO(const QDate& d, const QDate& otra) {
    return d.isValid() ? d : otra;
}

}  // namespace

QString PreguntaTransferenciasDos() {
    return QStringLiteral(
        "Para poder importar correctamente los asientos que corresponden a las transferencias "
        "hechas en el Brum, debe tener definido el comprobante que corresponde a las "
        "transferencias en 'Definición de Comprobantes'. Si continúa sin definir esa opción, "
        "la relación entre el comprobante de transferencia de fondos y el asiento contable que "
        "le corresponde perderán la relación.\n¿Continúa de todos modos?");
}

// The voucher codes are read and the question is asked before the import proper starts, so that
// giving up here leaves no file opened and no row queued.
void ImportarAsientosDOS(MarcoLectura& marco, const QString& ruta, const QString& variante) {
    std::optional<CodigosDefComp> definicion;
    // When the read does not succeed the import ends here. A read that succeeds but finds no
    // definition goes on with default codes.
    if (!ConReintento([&] { definicion = LeerDefComp(marco.Db()); })) return;
    const CodigosDefComp codigos = definicion.value_or(CodigosDefComp{});
    // The third code is the transfers' one. A code made only of blanks counts as undefined, but a
    // defined one is kept untrimmed, just as it appears in codigos.
    const QString transferencia = codigos[2].trimmed().isEmpty() ? QString() : codigos[2];
    // Only the MOLT6 variant asks; the others continue without a transfer code and without a word.
    if (transferencia.isEmpty() && variante == QStringLiteral("MOLT6") &&
        !MsgPreguntaSi(PreguntaTransferenciasDos(), true))
        return;

    // Taken once, so that all the headers of one import carry the same load date.
    const QDate hoy = marco.Hoy();
    const QString codigoCampo = gCodigoCampo.trimmed();
    marco.ConProgreso(true);
    marco.Ejecutar({QStringLiteral("Importación de datos"), QStringLiteral("Interface")}, [&] {
        marco.Titulo(QStringLiteral("Espere, por favor.."));
        const QString carpeta = QFileInfo(ruta).path();
        auto cabeceras = marco.Abrir(ruta);
        auto renglones = marco.Abrir(carpeta, kArchivoRenglones);
        auto ocasionales = marco.Abrir(carpeta, kArchivoOcasionales);
        const CamposCabecera c(*cabeceras);
        const CamposRenglon r(*renglones);
        const int sujetoAsiento = ocasionales->Campo(QStringLiteral("F_MONAS"));
        const int sujetoCuit = ocasionales->Campo(QStringLiteral("F_CUIT"));
        const int sujetoNombre = ocasionales->Campo(QStringLiteral("F_NOMBRE"));

        // Headers are counted one by one as they are read, so their share of the total is the
        // current records. The other two files advance by position, so their share is all their
        // records. With 100 headers, 400 lines and 20 parties the total is 520: lines start after
        // 100 and parties after 500.
        const int cantidad = cabeceras->RegistrosVigentes();
        const long long total =
            cantidad + static_cast<long long>(renglones->Registros()) + ocasionales->Registros();
        LoteEscritura& lote = marco.Lote();
        // The number after each statement is its count of placeholders. The values of a row are
        // added in column order, so adding a column means changing the text, the count and the
        // chain of calls together.
        FilasLote& filasCabecera = lote.Tabla(
            QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, FComp, Detalle, TComp, "
                           "LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, "
                           "Origen, Carga, Modificado, CodCampo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            19, 1, QStringLiteral("Asiento"));
        FilasLote& filasRenglon = lote.Tabla(
            QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, FVenc, FComp, Cuenta, CuenDesc, "
                           "unidad, PreUni, CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?)"),
            13);
        FilasLote& filasOcasional = lote.Tabla(
            QStringLiteral("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, ?, ?)"), 3,
            1, QStringLiteral("Asiento"));
        // Its parameters run account first and entry second, the reverse of the inserts, where the
        // entry leads.
        FilasLote& filasTransferencia =
            lote.Tabla(QStringLiteral("UPDATE AsiCabeza SET Cuenta = ? WHERE Asiento = ?"), 2);

        // Headers, in file order.
        std::unordered_map<long long, DatosAsiento> asientos;
        asientos.reserve(static_cast<size_t>(cantidad));
        // Holds each transfer once, in file order, so the closing update need not walk the whole
        // map.
        std::vector<long long> transferencias;
        long long vistos = 0;
        long long importados = 0;
        long long numero = 0;
        while (cabeceras->Siguiente()) {
            ++vistos;
            const std::optional<long long> monas = cabeceras->Entero(c.monas);
            // A header without a number is not imported, but it still moves the progress bar.
            // After one such record among three, the bar stands at 3 while the text says record 2.
            if (!monas) {
                marco.Avance(vistos, total);
                continue;
            }
            numero = *monas;
            ++importados;
            marco.Avance(vistos, total, [&] {
                return QStringLiteral("Importando registro %1 de %2 (Asiento %3)...")
                    .arg(importados)
                    .arg(cantidad)
                    .arg(numero);
            });
            // Missing dates fall back on the entry's date. An entry of 5 March with no due date
            // and a voucher date of 2 March gets 5 March, 5 March and 2 March. If the entry's own
            // date is invalid as well, the fallback stays invalid.
            const QDate fecha = cabeceras->Fecha(c.fecha);
            const QDate vencimiento = FechaO(cabeceras->Fecha(c.vencimiento), fecha);
            const QDate fechaComprobante = c.fechaComprobante >= 0
                                               ? FechaO(cabeceras->Fecha(c.fechaComprobante), fecha)
                                               : fecha;
            const QString tipo = TextoDos(*cabeceras, c.tipo);
            bool automatico = false;
            // A match with any defined code makes the entry automatic, stored as 2 in Origen;
            // otherwise it gets 1. The transfer code is one of these codes, so when it is defined
            // a transfer is automatic too.
            for (const QString& codigo : codigos) automatico |= EsTipoDefComp(codigo, tipo);
            const bool esTransferencia = EsTipoDefComp(transferencia, tipo);

            filasCabecera.Entero(numero)
                .Fecha(fecha)
                .Fecha(vencimiento)
                .Fecha(fechaComprobante)
                .Texto(TextoDos(*cabeceras, c.detalle))
                .Texto(tipo);
            // Both branches add exactly one value. Skipping the missing field instead of adding a
            // null would shift each later value one column to the left.
            if (c.letra >= 0)
                filasCabecera.Texto(TextoDos(*cabeceras, c.letra));
            else
                filasCabecera.Nulo();
            // Unreadable or blank numbers become 0 rather than null.
            filasCabecera.Entero(cabeceras->Entero(c.puntoVenta).value_or(0))
                .Entero(cabeceras->Entero(c.numero).value_or(0))
                .Texto(TextoDos(*cabeceras, c.jurisdiccion))
                .Texto(TextoDos(*cabeceras, c.jurisdiccionComercial))
                .Texto(TextoDos(*cabeceras, c.producto));
            // For a transfer this account is provisional: the closing update replaces it when the
            // entry has a debit line.
            if (c.cuenta >= 0)
                filasCabecera.Texto(TextoDos(*cabeceras, c.cuenta));
            else
                filasCabecera.Nulo();
            // An absent field and an empty one both give a zero amount, never a null.
            filasCabecera
                .Monto(c.monto >= 0 ? cabeceras->ImporteCampo(c.monto).value_or(Importe())
                                    : Importe())
                .Monto(c.pagado >= 0 ? cabeceras->ImporteCampo(c.pagado).value_or(Importe())
                                     : Importe())
                .Entero(automatico ? 2 : 1)
                .Fecha(hoy)
                .Fecha(hoy)
                .Texto(codigoCampo)
                .FinFila();

            // If a number repeats, its later headers still queue their rows above, but the lines
            // take the date and the transfer mark of the first. This also keeps the list of
            // transfers free of duplicates.
            const auto [it, nuevo] = asientos.try_emplace(numero);
            if (nuevo) {
                // The voucher date has already fallen back on the entry's date, so today is used
                // only when both are invalid. The lines may then carry a date that their header
                // lacks.
                it->second.diaComprobante = FechaO(fechaComprobante, hoy).toJulianDay();
                it->second.transferencia = esTransferencia;
                if (esTransferencia) transferencias.push_back(numero);
            }
        }

        // Lines, wherever they stand in their file.
        const long long baseRenglones = vistos;
        while (renglones->Siguiente()) {
            // The position in the file, not a count of lines read, so records passed over still
            // advance the bar.
            const long long k = renglones->Registro() + 1;
            marco.Avance(baseRenglones + k, total, [&] {
                return QStringLiteral("Importando renglones (registro %1 de %2)...")
                    .arg(k)
                    .arg(renglones->Registros());
            });
            const std::optional<long long> monas = renglones->Entero(r.monas);
            if (!monas) continue;
            // A lookup that does not insert: a line of an entry that was not imported must not
            // create one in the map, and is dropped.
            const auto it = asientos.find(*monas);
            if (it == asientos.end()) continue;
            const QString cuenta = TextoDos(*renglones, r.cuenta);
            // A line without an account is not imported, and so cannot supply a transfer's account
            // either.
            if (cuenta.isEmpty()) continue;
            const QDate fecha = renglones->Fecha(r.fecha);
            const Importe debe = renglones->ImporteCampo(r.debe).value_or(Importe());
            // The due date falls back on the line's own date, while the voucher date comes from
            // the header; the line file has no say in it.
            filasRenglon.Entero(*monas)
                .Fecha(fecha)
                .Fecha(FechaO(renglones->Fecha(r.vencimiento), fecha))
                .Fecha(QDate::fromJulianDay(it->second.diaComprobante))
                .Texto(cuenta)
                .Texto(TextoDos(*renglones, r.descripcion))
                .Real(renglones->Numero(r.unidad).value_or(0.0))
                .Real(renglones->Numero(r.precio).value_or(0.0))
                .Texto(TextoDos(*renglones, r.campania))
                .Texto(TextoDos(*renglones, r.iva))
                .Texto(TextoDos(*renglones, r.ingresosBrutos))
                .Monto(debe)
                .Monto(renglones->ImporteCampo(r.haber).value_or(Importe()))
                .FinFila();
            // Each debit overwrites the one before. With lines A debit 100, B credit 150 and C
            // debit 50, the transfer ends with C; the credit line changes nothing.
            if (it->second.transferencia && !debe.EsCero()) it->second.cuentaDebe = cuenta;
        }

        // Occasional parties: the first record of each entry.
        const long long baseOcasionales = baseRenglones + renglones->Registros();
        std::unordered_set<long long> conOcasional;
        while (ocasionales->Siguiente()) {
            const long long k = ocasionales->Registro() + 1;
            marco.Avance(baseOcasionales + k, total, [&] {
                return QStringLiteral("Importando ocasionales (registro %1 de %2)...")
                    .arg(k)
                    .arg(ocasionales->Registros());
            });
            const std::optional<long long> monas = ocasionales->Entero(sujetoAsiento);
            // The order of the tests matters: the number is known to exist before it is used, and
            // the insertion comes last. It fails for a number already present, which is what drops
            // the second and later parties of an entry.
            if (!monas || !asientos.count(*monas) || !conOcasional.insert(*monas).second) continue;
            // The name is cut to its first 25 characters; the tax number is stored as read.
            filasOcasional.Entero(*monas)
                .Texto(TextoDos(*ocasionales, sujetoCuit))
                .Texto(TextoDos(*ocasionales, sujetoNombre).left(25))
                .FinFila();
        }

        // A transfer entry's counterparty is the account of its last debit line.
        for (long long n : transferencias) {
            // Indexing cannot create an entry here, since each number in the list was added
            // together with its place in the map.
            const QString& cuenta = asientos[n].cuentaDebe;
            // A transfer without a debit line keeps the account its header brought.
            if (!cuenta.isEmpty()) filasTransferencia.Texto(cuenta).Entero(n).FinFila();
        }
        // Fills the bar whatever the position of the last record read.
        marco.Avance(total, total);
    });
}
