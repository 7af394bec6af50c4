/*
 * Turns treasury files of the old DOS system into database rows: cash vouchers, current-account
 * movements, financial allocations and applications. Each reader opens its dBASE files through the
 * run's MarcoLectura, resolves field names to indexes before walking the records, and appends rows
 * to a batch taken from marco.Lote(). Three of them also match records to accounting entries,
 * loading AsiCabeza into memory first so that no query runs per record. The callbacks read
 * whatever record the table currently stands on, so they must take what they need before the walk
 * moves on.
 */
#include "tesoreria_dos.h"

#include <QFileInfo>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "basedatos.h"
#include "defcomp.h"
#include "lectores_importacion.h"
#include "lote_escritura.h"
#include "maestros_dos.h"
#include "marco_lectura.h"
#include "reintento.h"
#include "rutinas.h"
#include "tabla_dbase.h"

namespace {

const QString kArchivoCabecerasContado = QStringLiteral("AFCONTAD.DBF");
const QString kArchivoContrapartes = QStringLiteral("AFCTACON.DBF");
const TitulosLectura kTitulos{QStringLiteral("Importación de datos"), std::nullopt};

// Operation codes from F_TC, as each reader reads them.
int OperacionContado(const QString& tc) {
    return tc.isEmpty() || tc == u"C" ? 0 : 1;
}
// An unknown or blank code gives nullopt, which makes the current-account reader skip the record.
// The values 0, 1 and 2 also index the voucher codes Cobro, PAGO and Trans, so the two orders must
// stay in step.
std::optional<int> OperacionCtaCte(const QString& tc) {
    if (tc == u"C") return 0;
    if (tc == u"P") return 1;
    if (tc == u"T") return 2;
    return std::nullopt;
}
// Unlike the current-account rule, no code is refused: blank counts as "C", and whatever is
// neither "C" nor "P", such as "T", becomes 2.
int OperacionImputacion(const QString& tc) {
    if (tc.isEmpty() || tc == u"C") return 0;
    return tc == u"P" ? 1 : 2;
}

// The field as a whole number, 0 when blank.
long long EnteroDos(const TablaDbase& t, int campo) {
    // Entero rounds a fraction half away from zero (12.5 gives 13) and throws ErrorDbase on text
    // that is no number, so only a blank field, or one made of asterisks, becomes 0.
    return t.Entero(campo).value_or(0);
}
Importe MontoDos(const TablaDbase& t, int campo) {
    return t.ImporteCampo(campo).value_or(Importe());
}
// A voucher number as a key: the number of a numeric field or of a text of digits, else the
// text ("0012" and 12 name one voucher).
QString NumeroClave(const TablaDbase& t, int campo) {
    const char tipo = t.TipoCampo(campo);
    // A blank numeric field gives "0" through EnteroDos, whereas a blank text field fails
    // toLongLong and gives an empty key. Digits too long for a 64-bit integer fail as well and
    // stay as written, leading zeros included.
    if (tipo == 'N' || tipo == 'F') return QString::number(EnteroDos(t, campo));
    const QString texto = t.Texto(campo);
    bool ok = false;
    const long long n = texto.toLongLong(&ok);
    return ok ? QString::number(n) : texto;
}

// Reads the year under the retry rule while the run reads its files; Cancel ends the run.
void LeerDelAnio(const std::function<void()>& paso) {
    // A retry runs `paso` again, so a step has to start from scratch: those that fill a container
    // clear it first. A false result becomes an exception, so callers need not test for a
    // cancelled read.
    if (!ConReintento(paso)) throw LecturaCancelada{};
}

// The automatic-voucher codes (Cobro, PAGO, Trans, CobroCo, PagoCo); empty without a row.
CodigosDefComp CodigosDelAnio(BaseDatos& db) {
    std::optional<CodigosDefComp> c;
    LeerDelAnio([&] { c = LeerDefComp(db); });
    return c.value_or(CodigosDefComp{});
}

// A reader's run: the progress bar on and the take-over's captions; `leer` reads on the
// run's worker.
void EjecutarLectura(MarcoLectura& marco, const std::function<void()>& leer) {
    marco.ConProgreso(true);
    marco.Ejecutar(kTitulos, leer);
}

// The records of `t` whose field `clave` is not Null, in file order: `registro` gets each
// one's ordinal among them (from 1) and the count of the file's live records.
template <class Registro>
void PorRegistro(TablaDbase& t, int clave, Registro registro) {
    // The total includes live records with a Null key, while k does not: with 10 live records of
    // which 2 have a Null key, the last call gets 8 and 10. The walk only moves forward, so `t`
    // must arrive freshly opened and is used up afterwards.
    const int total = t.RegistrosVigentes();
    int k = 0;
    while (t.Siguiente()) {
        if (t.EsNulo(clave)) continue;
        registro(++k, total);
    }
}

// The caption of a record that names its voucher number.
QString TituloPase(int k, int total, const QString& pase) {
    // `pase` comes from the file and is substituted last, so a text such as "%2" inside it is not
    // taken for a placeholder.
    return QStringLiteral("Importando registro %1 de %2 (Pase: %3)...").arg(k).arg(total).arg(pase);
}

// What a reader of a movements file (AFLOW.DBF, AFFINAN.DBF) starts from: the automatic-voucher
// codes and the fields those files open with.
struct InicioMovimientos {
    CodigosDefComp codigos;
    int tc = 0, rec = 0, fecha = 0, fechaRel = 0;
};

// A movements reader's run: the codes are read before the chosen file is opened, the first
// fields looked up in this order; `leer` reads the file.
template <class Leer>
void LeerMovimientos(MarcoLectura& marco, const QString& ruta, Leer leer) {
    EjecutarLectura(marco, [&] {
        InicioMovimientos m;
        m.codigos = CodigosDelAnio(marco.Db());
        auto archivo = marco.Abrir(ruta);
        const TablaDbase& t = *archivo;
        // Campo throws for a missing field, so a file of another kind is refused here, before
        // `leer` adds any row.
        m.tc = t.Campo(QStringLiteral("F_TC"));
        m.rec = t.Campo(QStringLiteral("F_REC"));
        m.fecha = t.Campo(QStringLiteral("F_FECHEMI"));
        m.fechaRel = t.Campo(QStringLiteral("F_FECHREL"));
        leer(*archivo, m);
    });
}

// The year's entries by voucher identity and by type and number, read once. Keys are compared
// as the database compares them; of several entries of one voucher the lowest number wins.
class AsientosDelAnio {
  public:
    explicit AsientosDelAnio(BaseDatos& db) {
        LeerDelAnio([&] {
            // Without clearing, a retry would find entries of the interrupted attempt, and
            // try_emplace would keep them over the fresh ones.
            porComprobante_.clear();
            porTipoNumero_.clear();
            // The ascending order is what makes the lowest number win, because try_emplace ignores
            // a key already present. Entries 15 and 40 with equal type, letter, point of sale and
            // number leave 15 in the map.
            Consulta c = db.Preparar(QStringLiteral(
                "SELECT Asiento, TComp, LComp, BComp, NComp FROM AsiCabeza WHERE Asiento IS NOT "
                "NULL ORDER BY Asiento"));
            while (c.Siguiente()) {
                const Entrada e{c.Entero(0), c.Texto(1)};
                porComprobante_.try_emplace(
                    Clave(e.tipo, c.Texto(2), c.Entero(3), QString::number(c.Entero(4))), e);
                // Letter and point of sale are left out of this key, so vouchers that differ only
                // in these share one slot, again held by the lowest entry. A separate map keeps
                // such keys apart from real vouchers with a blank letter and point 0.
                porTipoNumero_.try_emplace(Clave(e.tipo, {}, 0, QString::number(c.Entero(4))), e);
            }
        });
    }

    // The entry of a voucher; 0 when none (or when the type is blank).
    long long PorComprobante(const QString& tipo, const QString& letra, long long punto,
                             const QString& numero) const {
        return Buscar(porComprobante_, tipo, Clave(tipo, letra, punto, numero));
    }
    long long PorTipoNumero(const QString& tipo, const QString& numero) const {
        return Buscar(porTipoNumero_, tipo, Clave(tipo, {}, 0, numero));
    }

  private:
    struct Entrada {
        long long asiento;
        QString tipo;
    };
    using Mapa = std::unordered_map<QString, Entrada>;

    // The 0x1F separator keeps the parts from running together: type "A" with letter "BC" differs
    // from type "AB" with letter "C". The number is only trimmed, so callers must pass it without
    // leading zeros, as NumeroClave does for digits; "0012" would not find 12.
    static QString Clave(const QString& tipo, const QString& letra, long long punto,
                         const QString& numero) {
        const QChar sep(0x1F);
        return ClaveTexto(tipo) + sep + ClaveTexto(letra) + sep + QString::number(punto) + sep +
               numero.trimmed();
    }
    static long long Buscar(const Mapa& m, const QString& tipo, const QString& clave) {
        const auto it = m.find(clave);
        // A blank type names no voucher: the rule of the automatic-voucher codes.
        return it != m.end() && EsTipoDefComp(tipo, it->second.tipo) ? it->second.asiento : 0;
    }

    Mapa porComprobante_;
    Mapa porTipoNumero_;
};

// ---- Cash vouchers

struct Contraparte {
    QString nombre, cuenta, cuit, cheque;
};

// `numero` must come from NumeroClave on both sides, so that a numeric field in one file matches a
// text field in the other. `tc` is the code's text, not the operation derived from it, so a blank
// type and "C" are different keys.
QString ClaveContraparte(const QString& tc, const QString& numero) {
    return tc + QChar(0x1F) + numero;
}

}  // namespace

void ImportarContadoDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    // Taken once, before the run starts, so that all rows carry the same loading date even if
    // midnight passes meanwhile.
    const QDate hoy = marco.Hoy();
    EjecutarLectura(marco, [&] {
        const QString carpeta = QFileInfo(ruta).path();
        auto lineas = marco.Abrir(ruta);
        auto cabeceras = marco.Abrir(carpeta, kArchivoCabecerasContado);
        auto contrapartes = marco.Abrir(carpeta, kArchivoContrapartes);
        const TablaDbase& l = *lineas;
        const TablaDbase& c = *cabeceras;
        const TablaDbase& p = *contrapartes;

        // The counterparty of each type and number: its first record.
        const int pTc = p.Campo(QStringLiteral("F_TC")), pRec = p.Campo(QStringLiteral("F_REC")),
                  pNombre = p.Campo(QStringLiteral("F_NOMBRE")),
                  pCuenta = p.Campo(QStringLiteral("F_CUENTA")),
                  pCuit = p.Campo(QStringLiteral("F_CUIT")),
                  pCheque = p.Campo(QStringLiteral("F_CHEQUE"));
        std::unordered_map<QString, Contraparte> indice;
        const int totalContrapartes = p.RegistrosVigentes();
        int leidos = 0;
        while (contrapartes->Siguiente()) {
            marco.Avance(++leidos, totalContrapartes);
            if (p.EsNulo(pRec)) continue;
            indice.try_emplace(ClaveContraparte(TextoDos(p, pTc), NumeroClave(p, pRec)),
                               Contraparte{TextoDos(p, pNombre), TextoDos(p, pCuenta),
                                           TextoDos(p, pCuit), TextoDos(p, pCheque)});
        }

        // First pass: the headers.
        const int cTc = c.Campo(QStringLiteral("F_TC")), cRec = c.Campo(QStringLiteral("F_REC")),
                  cFecha = c.Campo(QStringLiteral("F_FECHA")),
                  cFechaRel = c.Campo(QStringLiteral("F_FECHREL")),
                  cDisp = c.Campo(QStringLiteral("F_DISP"));
        // The first number is the count of placeholders, the second the position of NumRec among
        // them, counted from 1. Both, and the order of the calls that fill a row, must change
        // along with the column list.
        FilasLote& filasCabecera = marco.Lote().Tabla(
            QStringLiteral("INSERT INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) "
                           "VALUES (?, ?, ?, ?, ?)"),
            5, 2, QStringLiteral("Comprobante"));
        PorRegistro(*cabeceras, cRec, [&](int k, int total) {
            marco.Avance(k, total, [&] { return TituloPase(k, total, c.Texto(cRec)); });
            filasCabecera.Entero(OperacionContado(TextoDos(c, cTc)))
                .Entero(EnteroDos(c, cRec))
                .Fecha(c.Fecha(cFecha))
                .Fecha(c.Fecha(cFechaRel))
                .Texto(TextoDos(c, cDisp, QStringLiteral("0")))
                .FinFila();
        });

        // Second pass: the lines, with their counterparty when it exists.
        static const char* const kTextos[] = {"F_DISP", "F_CTAGTO", "F_LETRA"};
        // The order is that of the columns Grav, NoGravEx, IVA, Total and RetPer, just as kTextos
        // follows CuentaDisp, CuentaGto and LComp. Rows are filled by looping over these lists, so
        // a reordered entry would put an amount in the wrong column without any error here.
        static const char* const kMontos[] = {"F_GRAV", "F_NGREXE", "F_IVA", "F_TOTAL", "F_RETPER"};
        const int lTc = l.Campo(QStringLiteral("F_TC")), lRec = l.Campo(QStringLiteral("F_REC")),
                  lFecha = l.Campo(QStringLiteral("F_FECHA")),
                  lNumComp = l.Campo(QStringLiteral("F_NUMCOMP")),
                  lComp = l.Campo(QStringLiteral("F_COMP")),
                  lCamp = l.Campo(QStringLiteral("F_CAMP")), lNe = l.Campo(QStringLiteral("F_NE")),
                  lRp = l.Campo(QStringLiteral("F_RP")), lAsi = l.Campo(QStringLiteral("F_ASI"));
        std::array<int, 3> textos{};
        for (size_t i = 0; i < textos.size(); ++i)
            textos[i] = l.Campo(QString::fromLatin1(kTextos[i]));
        std::array<int, 5> montos{};
        for (size_t i = 0; i < montos.size(); ++i)
            montos[i] = l.Campo(QString::fromLatin1(kMontos[i]));
        // There are 25 columns but 24 placeholders, since Alicuota is the literal 0; NumRec is the
        // 18th.
        FilasLote& filasLinea = marco.Lote().Tabla(
            QStringLiteral("INSERT INTO FonMovCon (dd, Fecha, Carga, TOper, CuentaDisp, CuentaGto, "
                           "LComp, BComp, NComp, Camp, Grav, NoGravEx, IVA, Total, RetPer, NE, "
                           "RP, NumRec, Asiento, Alicuota, Detalle, CuentaCon, NombreCon, NumDoc, "
                           "Cheque) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, 0, ?, ?, ?, ?, ?)"),
            24, 18, QStringLiteral("Comprobante"));
        PorRegistro(*lineas, lRec, [&](int k, int total) {
            marco.Avance(k, total, [&] { return TituloPase(k, total, l.Texto(lRec)); });
            const QString tc = TextoDos(l, lTc);
            const QDate fecha = l.Fecha(lFecha);
            filasLinea.Fecha(fecha).Fecha(fecha).Fecha(hoy).Entero(OperacionContado(tc));
            for (int campo : textos) filasLinea.Texto(TextoDos(l, campo));
            filasLinea.Entero(EnteroDos(l, lNumComp))
                .Entero(EnteroDos(l, lComp))
                .Texto(TextoDos(l, lCamp));
            for (int campo : montos) filasLinea.Monto(MontoDos(l, campo));
            filasLinea.Texto(TextoDos(l, lNe))
                .Texto(TextoDos(l, lRp))
                .Entero(EnteroDos(l, lRec))
                .Entero(EnteroDos(l, lAsi));
            const auto it = indice.find(ClaveContraparte(tc, NumeroClave(l, lRec)));
            if (it != indice.end()) {
                const Contraparte& cp = it->second;
                // Detalle gets at most the first 30 characters of the name, NombreCon the whole of
                // it.
                filasLinea.Texto(cp.nombre.left(30))
                    .Texto(cp.cuenta)
                    .Texto(cp.nombre)
                    .Texto(cp.cuit)
                    .Texto(cp.cheque);
            } else {
                // The Nulls fill Detalle, CuentaCon, NombreCon, NumDoc and Cheque, so the row
                // still has its 24 values and a line without a counterparty is imported all the
                // same.
                for (int i = 0; i < 5; ++i) filasLinea.Nulo();
            }
            filasLinea.FinFila();
        });
    });
}

// ---- Current-account movements

void ImportarMovimientosCtaCteDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const QDate hoy = marco.Hoy();
    LeerMovimientos(marco, ruta, [&](TablaDbase& t, const InicioMovimientos& m) {
        const int desc = t.Campo(QStringLiteral("F_DESC")),
                  monto = t.Campo(QStringLiteral("F_MONTO")),
                  montoRet1 = t.Campo(QStringLiteral("F_MONRE1")),
                  montoRet2 = t.Campo(QStringLiteral("F_MONRE2")),
                  moneda = t.Campo(QStringLiteral("F_MONEDA"));
        static const char* const kCuentas[] = {"F_DISP", "F_RET1", "F_RET2", "F_CUENTA"};
        static const char* const kCheque[] = {"F_NUMCHEQ", "F_BANCO", "F_INGEGR"};
        std::array<int, 4> cuentas{};
        for (size_t i = 0; i < cuentas.size(); ++i)
            cuentas[i] = t.Campo(QString::fromLatin1(kCuentas[i]));
        std::array<int, 3> cheque{};
        for (size_t i = 0; i < cheque.size(); ++i)
            cheque[i] = t.Campo(QString::fromLatin1(kCheque[i]));

        const AsientosDelAnio asientos(marco.Db());
        // Numbers of the transfers already in FonCabeza, extended below with those this run adds.
        // A transfer whose number is in the set is skipped, so neither a second import nor a
        // repeated record duplicates it; codes "C" and "P" have no such test.
        std::unordered_set<long long> transferencias;
        LeerDelAnio([&] {
            transferencias.clear();
            Consulta c =
                marco.Db().Preparar(QStringLiteral("SELECT NumRec FROM FonCabeza WHERE TOper = 2"));
            while (c.Siguiente()) transferencias.insert(c.Entero(0));
        });

        FilasLote& filas = marco.Lote().Tabla(
            QStringLiteral("INSERT INTO FonCabeza (TOper, Asiento, Fecha, FComp, Detalle, Carga, "
                           "NumRec, cuentadisp, CuentaRet1, CuentaRet2, cuentadest, ImpDisp, "
                           "ImpRet1, ImpRet2, Moneda, CHEQUE, Banco, IE, ImpCheque) VALUES (?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            19, 7, QStringLiteral("Comprobante"));
        // Counts the records taken, for the caption only; the bar follows k. If the second of
        // three records has an unknown code, the third is captioned with i = 2 while k = 3.
        int i = 0;
        PorRegistro(t, m.rec, [&](int k, int total) {
            const auto operacion = OperacionCtaCte(TextoDos(t, m.tc));
            const long long numero = EnteroDos(t, m.rec);
            const bool tomado = operacion && !(*operacion == 2 && transferencias.count(numero) > 0);
            if (tomado) ++i;
            marco.Avance(k, total, [&] { return TituloPase(i, total, t.Texto(m.rec)); });
            if (!tomado) return;
            const QString& codigo = m.codigos[static_cast<size_t>(*operacion)];
            // Letter and point of sale are not read from this file, hence the lookup by type and
            // number alone. A record without an entry is dropped, although it has already been
            // counted in i.
            const long long asiento = asientos.PorTipoNumero(codigo, NumeroClave(t, m.rec));
            if (asiento == 0) return;
            // Entered only once the entry is found, so a dropped transfer does not mark its number
            // as present.
            if (*operacion == 2) transferencias.insert(numero);
            const Importe importe = MontoDos(t, monto);
            filas.Entero(*operacion)
                .Entero(asiento)
                .Fecha(t.Fecha(m.fecha))
                .Fecha(t.Fecha(m.fechaRel))
                .Texto(TextoDos(t, desc))
                .Fecha(hoy)
                .Entero(numero);
            for (int campo : cuentas) filas.Texto(TextoDos(t, campo));
            filas.Monto(importe)
                .Monto(MontoDos(t, montoRet1))
                .Monto(MontoDos(t, montoRet2))
                .Entero(EnteroDos(t, moneda));  // an empty currency is position 0
            for (int campo : cheque) filas.Texto(TextoDos(t, campo));
            filas.Monto(importe).FinFila();
        });
    });
}

// ---- Financial allocations

void ImportarImputacionesFinancierasDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const QDate hoy = marco.Hoy();
    LeerMovimientos(marco, ruta, [&](TablaDbase& t, const InicioMovimientos& m) {
        const int disp = t.Campo(QStringLiteral("F_DISP")), nro = t.Campo(QStringLiteral("F_NRO")),
                  cencos = t.Campo(QStringLiteral("F_CENCOS")),
                  cat = t.Campo(QStringLiteral("F_CAT")), base = t.Campo(QStringLiteral("F_BASE")),
                  monto = t.Campo(QStringLiteral("F_MONTO")),
                  moneda = t.Campo(QStringLiteral("F_MONEDA"));
        const AsientosDelAnio asientos(marco.Db());

        FilasLote& filas = marco.Lote().Tabla(
            QStringLiteral("INSERT INTO FonFinan (Fecha, FComp, TOper, NumRec, CuentaDisp, NRO, "
                           "CenCos, CuentaFin, Origen, Asiento, Monto, Moneda, Carga) VALUES (?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            13);
        const QString cero = QStringLiteral("0");
        PorRegistro(t, m.rec, [&](int k, int total) {
            marco.Avance(k, total, [&] {
                return QStringLiteral("Importando registro %1 de %2...").arg(k).arg(total);
            });
            const int operacion = OperacionImputacion(TextoDos(t, m.tc));
            // F_BASE is tested in two ways: for the voucher code any text counts, while Origen is
            // 0 for blank and for "F" alike. A record with F_TC "P" and F_BASE "F" has operacion
            // 1, so it takes code index 4 (PagoCo) and Origen 0.
            const QString deBase = TextoDos(t, base);
            // Without F_BASE the voucher is a current-account one, with it a cash one.
            const size_t codigo =
                deBase.isEmpty() ? (operacion == 0 ? 0 : 1) : (operacion == 0 ? 3 : 4);
            // The entry is searched with no letter and point of sale 0, so one stored under point
            // 3 is not found. A missing entry does not drop the record here: the row is written
            // with Asiento 0.
            filas.Fecha(t.Fecha(m.fecha))
                .Fecha(t.Fecha(m.fechaRel))
                .Entero(operacion)
                .Entero(EnteroDos(t, m.rec))
                .Texto(TextoDos(t, disp, cero))
                .Entero(EnteroDos(t, nro))
                .Texto(TextoDos(t, cencos, cero))
                .Texto(TextoDos(t, cat, cero))
                .Entero(deBase.isEmpty() || deBase == u"F" ? 0 : 1)
                .Entero(asientos.PorComprobante(m.codigos[codigo], {}, 0, NumeroClave(t, m.rec)))
                .Monto(MontoDos(t, monto))
                .Texto(TextoDos(t, moneda, cero))
                .Fecha(hoy)
                .FinFila();
        });
    });
}

// ---- Applications

void ImportarAplicacionesDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    EjecutarLectura(marco, [&] {
        auto archivo = marco.Abrir(ruta);
        const TablaDbase& t = *archivo;
        const int cuenta = t.Campo(QStringLiteral("F_CUENTA")),
                  monto = t.Campo(QStringLiteral("F_MONTO"));
        // Type, letter, point of sale and number of the applying and the applied voucher.
        static const char* const kAplicante[] = {"F_TAPLIC", "F_LAPLIC", "F_NUMAPL", "F_NAPLIC"};
        // asientoDe picks its arguments by position, 0 to 3, so both lists must keep the same
        // order.
        static const char* const kAplicado[] = {"F_TICOM", "F_LCOMP", "F_NUMCOMP", "F_NCOMP"};
        std::array<int, 4> aplicante{}, aplicado{};
        for (size_t i = 0; i < 4; ++i) {
            aplicante[i] = t.Campo(QString::fromLatin1(kAplicante[i]));
            aplicado[i] = t.Campo(QString::fromLatin1(kAplicado[i]));
        }
        const AsientosDelAnio asientos(marco.Db());
        auto asientoDe = [&](const std::array<int, 4>& c) {
            return asientos.PorComprobante(TextoDos(t, c[0]), TextoDos(t, c[1]), EnteroDos(t, c[2]),
                                           NumeroClave(t, c[3]));
        };

        FilasLote& filas =
            marco.Lote().Tabla(QStringLiteral("INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, "
                                              "APLICADO, MONTO) VALUES (?, ?, ?, ?)"),
                               4);
        PorRegistro(*archivo, cuenta, [&](int k, int total) {
            marco.Avance(k, total, [&] {
                return QStringLiteral("Importando movimiento %1 de %2...").arg(k).arg(total);
            });
            // An application needs both ends: if either voucher has no entry the record is
            // dropped, and the applied one is not looked up when the applying one is missing.
            const long long deAplicante = asientoDe(aplicante);
            if (deAplicante == 0) return;
            const long long deAplicado = asientoDe(aplicado);
            if (deAplicado == 0) return;
            filas.Texto(TextoDos(t, cuenta))
                .Entero(deAplicante)
                .Entero(deAplicado)
                .Monto(MontoDos(t, monto))
                .FinFila();
        });
    });
}

void RegistrarLectoresTesoreriaDos() {
    // The text is the key a reader is registered under, separate from the function itself:
    // renaming a function does not change its key, and a new reader needs its own row here.
    const std::pair<const char*, LectorImportacion> lectores[] = {
        {"ImportarContadoDOS", ImportarContadoDOS},
        {"ImportarMovimientosCtaCteDOS", ImportarMovimientosCtaCteDOS},
        {"ImportarImputacionesFinancierasDOS", ImportarImputacionesFinancierasDOS},
        {"ImportarAplicacionesDOS", ImportarAplicacionesDOS},
    };
    for (const auto& [nombre, lector] : lectores)
        RegistrarLectorImportacion(QString::fromLatin1(nombre), lector);
}
