/*
 * Turns three dBASE files into rows of a write batch, in passes that depend on each other. The
 * header pass fills a map from entry number to voucher date and transfer flag; the line and party
 * passes look their records up in it and skip numbers it lacks. The line pass also notes a debit
 * account per transfer, which the last step puts into the header rows. A single progress count
 * runs on through the passes. The entry function first settles the voucher codes and a possible
 * question, so that a refusal ends the run before any file is opened.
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
    // Falls back to today when the header gives no usable date, so the lines get a real date even
    // then.
    qint64 diaComprobante = 0;  // the voucher date the lines take, as a day number
    bool transferencia = false;
    // Stays empty until a line with a debit other than zero and an account turns up; empty means
    // that the header keeps its own account.
    QString cuentaDebe;  // transfers: the account of the last line with a debit
};

// Field indexes of the header file; -1 for the optional fields it lacks.
struct CamposCabecera {
    // Fields looked up with Campo are read later without a test, while those from IndiceCampo may
    // be negative and must be tested with >= 0 before each read. The letter takes F_LETRA when the
    // file has it and F_LCOMP otherwise, so it is -1 just when both are absent.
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

// The result is still invalid when both dates are, so a caller that needs a real day must pass a
// valid second date.
QDate FechaO(const QDate& d, const QDate& otra) {
    return d.isValid() ? d : otra;
}

// One run of the take-over, in the steps the reader follows: the codes of DefComp, the
// headers, the lines, the occasional parties and the transfers' counterparty.
class ImportacionAsientosDos {
  public:
    // A blank transfer code, the third of the set, is reduced to an empty string, which
    // SinTransferencia tests. Today's date is taken once here, so a run that passes midnight still
    // stamps its rows with one day.
    ImportacionAsientosDos(MarcoLectura& marco, const CodigosDefComp& codigos)
        : marco_(marco),
          codigos_(codigos),
          transferencia_(codigos[2].trimmed().isEmpty() ? QString() : codigos[2]),
          hoy_(marco.Hoy()),
          codigoCampo_(gCodigoCampo.trimmed()) {}

    // Whether DefComp defines no transfer voucher type.
    bool SinTransferencia() const { return transferencia_.isEmpty(); }

    // Opens the three files of the chosen header file's folder and reads them into the batch.
    void Leer(const QString& ruta) {
        marco_.Titulo(QStringLiteral("Espere, por favor.."));
        const QString carpeta = QFileInfo(ruta).path();
        // The chosen file may have any name, whereas the other two are looked for under fixed
        // names beside it.
        cabeceras_ = marco_.Abrir(ruta);
        renglones_ = marco_.Abrir(carpeta, kArchivoRenglones);
        ocasionales_ = marco_.Abrir(carpeta, kArchivoOcasionales);
        cantidad_ = cabeceras_->RegistrosVigentes();
        // The units differ by file: headers advance by one per record read, the other two by
        // record position. With 100 current headers, 400 line records and 20 party records the
        // total is 520; lines run from 101 to 500 and parties from 501 on. The cast makes the sum
        // 64-bit.
        total_ =
            cantidad_ + static_cast<long long>(renglones_->Registros()) + ocasionales_->Registros();
        // The order matters: the headers fill the map that both following passes search, and the
        // lines must have set their debit accounts before the transfers are completed. Each pass
        // also starts its progress where the one before it ended.
        CopiarCabeceras();
        CopiarRenglones();
        CopiarOcasionales();
        ContrapartidaTransferencias();
        // Brings the progress to its end even if the last records were skipped or the files are
        // empty.
        marco_.Avance(total_, total_);
    }

  private:
    // Headers, in file order: one AsiCabeza row per record with an entry number.
    void CopiarCabeceras() {
        const CamposCabecera c(*cabeceras_);
        FilasLote& filas = marco_.Lote().Tabla(
            QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, FComp, Detalle, TComp, "
                           "LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, "
                           "Origen, Carga, Modificado, CodCampo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            19, 1, QStringLiteral("Asiento"));
        // Room for one map entry per current header, so the map need not rehash while it grows.
        asientos_.reserve(static_cast<size_t>(cantidad_));
        long long importados = 0;
        TablaDbase& t = *cabeceras_;
        while (t.Siguiente()) {
            ++vistos_;
            // A header without a number moves the progress but gets no row and no map entry. The
            // text counts numbered headers, so 3 such records among 100 make it end at 97 of 100.
            const std::optional<long long> monas = t.Entero(c.monas);
            if (!monas) {
                marco_.Avance(vistos_, total_);
                continue;
            }
            const long long numero = *monas;
            ++importados;
            marco_.Avance(vistos_, total_, [&] {
                return QStringLiteral("Importando registro %1 de %2 (Asiento %3)...")
                    .arg(importados)
                    .arg(cantidad_)
                    .arg(numero);
            });
            const QDate fecha = t.Fecha(c.fecha);
            const QDate vencimiento = FechaO(t.Fecha(c.vencimiento), fecha);
            // Due date and voucher date each fall back to the entry date, the latter also when the
            // file has no MOFIMP field. If the entry date is missing too, they stay invalid in the
            // header row.
            const QDate fechaComprobante =
                c.fechaComprobante >= 0 ? FechaO(t.Fecha(c.fechaComprobante), fecha) : fecha;
            const QString tipo = TextoDos(t, c.tipo);
            bool automatico = false;
            // The transfer code is one of these codes, so an entry of a defined transfer type is
            // marked as generated as well.
            for (const QString& codigo : codigos_) automatico |= EsTipoDefComp(codigo, tipo);
            const bool esTransferencia = EsTipoDefComp(transferencia_, tipo);

            // Values are bound by position: the chain down to FinFila must supply 19, in the order
            // of the column list. Adding or moving a column means changing the list, the question
            // marks, the count and this chain together.
            filas.Entero(numero)
                .Fecha(fecha)
                .Fecha(vencimiento)
                .Fecha(fechaComprobante)
                .Texto(TextoDos(t, c.detalle))
                .Texto(tipo);
            TextoSiHay(filas, t, c.letra);
            filas.Entero(t.Entero(c.puntoVenta).value_or(0))
                .Entero(t.Entero(c.numero).value_or(0))
                .Texto(TextoDos(t, c.jurisdiccion))
                .Texto(TextoDos(t, c.jurisdiccionComercial))
                .Texto(TextoDos(t, c.producto));
            TextoSiHay(filas, t, c.cuenta);
            // An amount whose field is absent or holds no number is stored as zero, unlike the
            // optional texts, which become Null.
            filas.Monto(c.monto >= 0 ? t.ImporteCampo(c.monto).value_or(Importe()) : Importe())
                .Monto(c.pagado >= 0 ? t.ImporteCampo(c.pagado).value_or(Importe()) : Importe())
                .Entero(automatico ? 2 : 1)
                .Fecha(hoy_)
                .Fecha(hoy_)
                .Texto(codigoCampo_)
                .FinFila();

            // When a number repeats, the first header decides the date and the transfer flag for
            // the lines, and the number enters the transfer list once.
            const auto [it, nuevo] = asientos_.try_emplace(numero);
            if (nuevo) {
                it->second.diaComprobante = FechaO(fechaComprobante, hoy_).toJulianDay();
                it->second.transferencia = esTransferencia;
                if (esTransferencia) transferencias_.push_back(numero);
            }
        }
    }

    // Lines, wherever they stand in their file: one AsiReng row per line of a copied entry
    // with an account.
    void CopiarRenglones() {
        const CamposRenglon r(*renglones_);
        FilasLote& filas = marco_.Lote().Tabla(
            QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, FVenc, FComp, Cuenta, CuenDesc, "
                           "unidad, PreUni, CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?)"),
            13);
        // Position reached by the headers; adding the record position to it keeps the progress
        // moving forward across files.
        const long long base = vistos_;
        TablaDbase& t = *renglones_;
        while (t.Siguiente()) {
            // Registro counts from 0, the progress and its text from 1.
            const long long k = t.Registro() + 1;
            marco_.Avance(base + k, total_, [&] {
                return QStringLiteral("Importando renglones (registro %1 de %2)...")
                    .arg(k)
                    .arg(t.Registros());
            });
            const std::optional<long long> monas = t.Entero(r.monas);
            if (!monas) continue;
            const auto it = asientos_.find(*monas);
            // Lines of entries that were not copied are dropped here, so no line row is left
            // without its header.
            if (it == asientos_.end()) continue;
            const QString cuenta = TextoDos(t, r.cuenta);
            // Leaving before the debit is looked at means that a line without an account cannot
            // blank the transfer's counterparty.
            if (cuenta.isEmpty()) continue;
            const QDate fecha = t.Fecha(r.fecha);
            const Importe debe = t.ImporteCampo(r.debe).value_or(Importe());
            // Thirteen values in column order. The due date falls back to the line's own date,
            // while the voucher date comes from the header through the map.
            filas.Entero(*monas)
                .Fecha(fecha)
                .Fecha(FechaO(t.Fecha(r.vencimiento), fecha))
                .Fecha(QDate::fromJulianDay(it->second.diaComprobante))
                .Texto(cuenta)
                .Texto(TextoDos(t, r.descripcion))
                .Real(t.Numero(r.unidad).value_or(0.0))
                .Real(t.Numero(r.precio).value_or(0.0))
                .Texto(TextoDos(t, r.campania))
                .Texto(TextoDos(t, r.iva))
                .Texto(TextoDos(t, r.ingresosBrutos))
                .Monto(debe)
                .Monto(t.ImporteCampo(r.haber).value_or(Importe()))
                .FinFila();
            // Each further debit overwrites the one before: debits on accounts 1101 and then 1205
            // leave 1205. A negative debit counts too, since just zero is excluded.
            if (it->second.transferencia && !debe.EsCero()) it->second.cuentaDebe = cuenta;
        }
        // Set to the full record count, not to the last record seen, so skipped records at the end
        // do not shift the next pass.
        vistos_ = base + t.Registros();
    }

    // Occasional parties: the first record of each copied entry.
    void CopiarOcasionales() {
        TablaDbase& t = *ocasionales_;
        const int sujetoAsiento = t.Campo(QStringLiteral("F_MONAS"));
        const int sujetoCuit = t.Campo(QStringLiteral("F_CUIT"));
        const int sujetoNombre = t.Campo(QStringLiteral("F_NOMBRE"));
        FilasLote& filas = marco_.Lote().Tabla(
            QStringLiteral("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, ?, ?)"), 3,
            1, QStringLiteral("Asiento"));
        const long long base = vistos_;
        std::unordered_set<long long> conOcasional;
        while (t.Siguiente()) {
            const long long k = t.Registro() + 1;
            marco_.Avance(base + k, total_, [&] {
                return QStringLiteral("Importando ocasionales (registro %1 de %2)...")
                    .arg(k)
                    .arg(t.Registros());
            });
            const std::optional<long long> monas = t.Entero(sujetoAsiento);
            // The insert stands last on purpose: it runs just for numbers of copied entries, and
            // its false result marks a second party record of the same entry.
            if (!monas || !asientos_.count(*monas) || !conOcasional.insert(*monas).second) continue;
            // Names are cut to 25 characters; the CUIT is stored at the length read.
            filas.Entero(*monas)
                .Texto(TextoDos(t, sujetoCuit))
                .Texto(TextoDos(t, sujetoNombre).left(25))
                .FinFila();
        }
    }

    // A transfer entry's counterparty is the account of its last debit line.
    void ContrapartidaTransferencias() {
        // The account is the first parameter and the entry number the second, the reverse of the
        // inserts.
        FilasLote& filas = marco_.Lote().Tabla(
            QStringLiteral("UPDATE AsiCabeza SET Cuenta = ? WHERE Asiento = ?"), 2);
        for (long long n : transferencias_) {
            // The lookup cannot add an entry, because a number joins the list only after its map
            // entry was made.
            const QString& cuenta = asientos_[n].cuentaDebe;
            if (!cuenta.isEmpty()) filas.Texto(cuenta).Entero(n).FinFila();
        }
    }

    // The text of an optional field, or Null when the file lacks it.
    static void TextoSiHay(FilasLote& filas, TablaDbase& t, int campo) {
        // Null still takes the column's place in the row; skipping the value would shift those
        // that follow.
        if (campo >= 0)
            filas.Texto(TextoDos(t, campo));
        else
            filas.Nulo();
    }

    MarcoLectura& marco_;
    const CodigosDefComp codigos_;
    const QString transferencia_;
    const QDate hoy_;
    const QString codigoCampo_;
    // Empty until Leer opens them; the copying steps dereference them unchecked.
    std::unique_ptr<TablaDbase> cabeceras_, renglones_, ocasionales_;
    int cantidad_ = 0;
    long long total_ = 0;
    long long vistos_ = 0;
    // Holds the copied entry numbers with their data; the line and party passes treat a number
    // missing here as not imported.
    std::unordered_map<long long, DatosAsiento> asientos_;
    std::vector<long long> transferencias_;
};

}  // namespace

QString PreguntaTransferenciasDos() {
    return QStringLiteral(
        "Para poder importar correctamente los asientos que corresponden a las transferencias "
        "hechas en el Brum, debe tener definido el comprobante que corresponde a las "
        "transferencias en 'Definición de Comprobantes'. Si continúa sin definir esa opción, "
        "la relación entre el comprobante de transferencia de fondos y el asiento contable que "
        "le corresponde perderán la relación.\n¿Continúa de todos modos?");
}

void ImportarAsientosDOS(MarcoLectura& marco, const QString& ruta, const QString& variante) {
    std::optional<CodigosDefComp> definicion;
    // When the codes could not be read the run ends here, with nothing changed.
    if (!ConReintento([&] { definicion = LeerDefComp(marco.Db()); })) return;
    // A missing definition is replaced by default codes, which leave the transfer type undefined
    // and so lead to the question below.
    ImportacionAsientosDos importacion(marco, definicion.value_or(CodigosDefComp{}));
    // The variant is tested before the question is put, so other variants go on silently without a
    // transfer type.
    if (importacion.SinTransferencia() && variante == QStringLiteral("MOLT6") &&
        !MsgPreguntaSi(PreguntaTransferenciasDos(), true))
        return;
    marco.ConProgreso(true);
    marco.Ejecutar({QStringLiteral("Importación de datos"), QStringLiteral("Interface")},
                   [&] { importacion.Leer(ruta); });
}
