/*
 * Writes the ledger of the chosen accounts into a work table, a block of rows at a time. Preparar
 * creates the table, reads the accounts with their sums before the from date and sets a cursor;
 * Escribir goes on from that cursor, one transaction per block, and Completar repeats it until
 * nothing is left. Lineas supplies the lines, account by account through the index until enough
 * have been read, then the remaining accounts in one pass. Lines keep offsets into two shared
 * texts, for descriptions and voucher columns. A block that is cancelled or fails puts the cursor
 * back where it began.
 */
#include "armado_mayor.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basedatos.h"
#include "consultas.h"
#include "cotizaciones.h"
#include "formato.h"
#include "mensajes.h"
#include "reintento.h"
#include "renglon_mayor.h"

// The order here, in Col and in the INSERT of Escribir must stay the same: the INSERT names no
// columns, so its parameter ?n goes into the nth column of this list.
const char* const kColumnasMayor =
    "Cuenta TEXT, Nombre TEXT, Acumulado TEXT, AcuUnidad REAL, AcuPreUni REAL, AcuDebe INTEGER, "
    "AcuHaber INTEGER, AcuSaldo INTEGER, NomUnid TEXT, Cheque TEXT, Unidad REAL, PreUni REAL, "
    "TotPreUni REAL, TotPreUni2 REAL, NomUnid2 TEXT, Promedia INTEGER, Fecha TEXT, "
    "MesAMostrar TEXT, Asiento TEXT, Comentario TEXT, TipoComp TEXT, Comprob TEXT, Debe INTEGER, "
    "Haber INTEGER, Saldo INTEGER, NComp TEXT, LComp TEXT, BComp TEXT, Mes TEXT, Trans TEXT, "
    "SaldoMes INTEGER";

namespace {

// Lines read through the index before the rest is read in one pass.
constexpr long long kLineasPorIndiceDefecto = 20000;

// Columns of the INSERT, from 1.
enum Col {
    cCuenta = 1,
    cNombre,
    cAcumulado,
    cAcuUnidad,
    cAcuPreUni,
    cAcuDebe,
    cAcuHaber,
    cAcuSaldo,
    cNomUnid,
    cCheque,
    cUnidad,
    cPreUni,
    cTotPreUni,
    cTotPreUni2,
    cNomUnid2,
    cPromedia,
    cFecha,
    cMesAMostrar,
    cAsiento,
    cComentario,
    cTipoComp,
    cComprob,
    cDebe,
    cHaber,
    cSaldo,
    cNComp,
    cLComp,
    cBComp,
    cMes,
    cTrans,
    cSaldoMes
};

std::string U8(const QString& s) {
    return s.toStdString();
}

// An account number as lines and the chart are matched: blanks around it dropped, letters
// in upper case.
std::string ClaveCuenta(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::string k(s);
    // Only the letters a to z change: " 1.1b " gives "1.1B", and the bytes of accented letters
    // pass through as they are.
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// The accounts by their key, looked up with a view of the stored text.
struct HashClave {
    using is_transparent = void;
    // Stored strings and views go through the same functor, so a view finds its key without a
    // std::string being made for the search.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using IndiceCuentas = std::unordered_map<std::string, int, HashClave, std::equal_to<>>;

// The key of a stored account number without allocating: the text itself when it needs no
// change (the usual case), else its key in `bufer`.
std::string_view VistaClave(std::string_view s, std::string& bufer) {
    // The view returned points into the row's text or into bufer, so it serves only until the next
    // step or the next call with the same buffer.
    bool cambia = !s.empty() && (s.front() == ' ' || s.back() == ' ');
    for (char c : s) cambia = cambia || (c >= 'a' && c <= 'z');
    if (!cambia) return s;
    bufer = ClaveCuenta(s);
    return bufer;
}

// "YYYY-MM-DD..." as yyyymmdd; 0 when it is not a date.
int FechaDeTexto(const unsigned char* t, int n) {
    // Only the first ten characters count, so a time after the day is ignored: "2025-03-14 10:30"
    // gives 20250314.
    if (!t || n < 10 || t[4] != '-' || t[7] != '-') return 0;
    int partes[3] = {0, 0, 0};
    const int desde[3] = {0, 5, 8};
    const int largo[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = desde[p]; i < desde[p] + largo[p]; ++i) {
            if (t[i] < '0' || t[i] > '9') return 0;
            partes[p] = partes[p] * 10 + (t[i] - '0');
        }
    // A well-formed but impossible day gives 0 as well, as "2025-02-30" does.
    if (!QDate::isValid(partes[0], partes[1], partes[2])) return 0;
    return partes[0] * 10000 + partes[1] * 100 + partes[2];
}

// A prepared statement that is finalized when it goes.
class Sentencia {
  public:
    Sentencia(BaseDatos& db, const QString& sql) : db_(db) {
        const QByteArray texto = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db.Sql().getHandle(), texto.constData(),
                                          static_cast<int>(texto.size()), &st_, nullptr);
        // When the preparation fails SQLite leaves st_ null, so nothing is left to finalize even
        // though the destructor does not run after a constructor that throws.
        if (rc != SQLITE_OK) Fallar(rc);
    }
    ~Sentencia() { sqlite3_finalize(st_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    sqlite3_stmt* st() const { return st_; }
    // The next row; false at the end.
    bool Paso() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fallar(rc);
    }
    void Ejecutar() {
        const int rc = sqlite3_step(st_);
        // The reset comes before the check, so the statement can be run again in either case. It
        // keeps the bindings, which is what lets the next row skip the values that have not
        // changed.
        sqlite3_reset(st_);
        if (rc != SQLITE_DONE) Fallar(rc);
    }
    void Reiniciar() { sqlite3_reset(st_); }
    // The bindings skip a value already bound to the parameter: a repeated number, or the
    // same text storage (SQLite reads it at the step, so the text there is the one wanted).
    // An empty view binds the empty text, not Null. The text must outlive the next step.
    void Texto(int i, std::string_view s) {
        // An empty view may carry a null pointer, which SQLite would bind as Null.
        const char* p = s.empty() ? "" : s.data();
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_TEXT && a.p == p && a.n == s.size()) return;
        a = {SQLITE_TEXT, 0, 0, p, s.size()};
        sqlite3_bind_text(st_, i, p, static_cast<int>(s.size()), SQLITE_STATIC);
    }
    void Entero(int i, long long v) {
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_INTEGER && a.i == v) return;
        a = {SQLITE_INTEGER, v, 0, nullptr, 0};
        sqlite3_bind_int64(st_, i, v);
    }
    void Real(int i, double v) {
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_FLOAT && a.d == v) return;
        a = {SQLITE_FLOAT, 0, v, nullptr, 0};
        sqlite3_bind_double(st_, i, v);
    }
    void Nulo(int i) {
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_NULL) return;
        a = {SQLITE_NULL, 0, 0, nullptr, 0};
        sqlite3_bind_null(st_, i);
    }
    void TextoCopia(int i, const QString& s) {
        const QByteArray b = s.toUtf8();
        // The bytes in b go away on return, so SQLite takes its own copy and the slot is cleared:
        // the pointer remembered from an earlier text must not make a later Texto skip its
        // binding.
        atados_[static_cast<size_t>(i)] = {};
        sqlite3_bind_text(st_, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }

    bool EsNulo(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
    long long LeerEntero(int i) const { return sqlite3_column_int64(st_, i); }
    double LeerReal(int i) const { return sqlite3_column_double(st_, i); }
    std::string_view LeerTexto(int i) const {
        // The text is asked for before its length, so the bytes counted are those of the UTF-8
        // form. The view lasts until the next step or reset. Null gives an empty view too, so
        // EsNulo must be asked where the difference matters.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(st_, i)))
                 : std::string_view();
    }
    int Fecha(int i) const {
        return FechaDeTexto(sqlite3_column_text(st_, i), sqlite3_column_bytes(st_, i));
    }

  private:
    [[noreturn]] void Fallar(int rc) {
        throw ErrorSqlite(SQLite::Exception(db_.Sql().getHandle(), rc), db_.Ruta());
    }
    struct Atado {
        int tipo = 0;  // 0: nothing known
        long long i = 0;
        double d = 0;
        const char* p = nullptr;
        size_t n = 0;
    };
    BaseDatos& db_;
    sqlite3_stmt* st_ = nullptr;
    // Indexed by the parameter number itself, so the highest number that fits is 39; the ledger
    // INSERT uses 31.
    std::array<Atado, 40> atados_{};
};

// A chosen account and what its rows repeat. Its position in Datos::cuentas is the number by which
// lines, scan and cursor refer to it, so that vector must keep its order while blocks are being
// written.
struct CuentaMayor {
    std::string numero, nombre, nomUnid, nomUnid2;
    std::string acumulado;  // "(Acumulado hasta dd/mm/yyyy)" or empty
    bool financiera = false;
    bool cheque = false;
    int promedia = 0;
    bool imputable = true;
    // Sums before the "from" date.
    double vUnidad = 0, vPreUni = 0, vImporte = 0;
    long long vDebe = 0, vHaber = 0;
    // Debits and credits are tested apart, so 100 against 100 still counts as an opening although
    // its balance is 0.
    bool ConApertura() const { return vUnidad != 0 || vPreUni != 0 || vDebe != 0 || vHaber != 0; }
};

// The voucher columns of an entry header, kept one after the other in Datos::comprobantes:
// type, voucher column, number, letter and point of sale.
struct Cabecera {
    long long asiento = 0;
    // An offset, not a pointer, because the shared text may move in memory as it grows.
    uint32_t desde = 0;
    // Lengths in bytes, in the order the parts are appended; one byte for each limits a part to
    // 255.
    std::array<uint8_t, 5> largo{};
};

// A line as read. Its texts are kept as offsets and lengths, so the scan can copy and sort lines
// without moving any text.
struct Linea {
    long long rowid = 0;
    long long asiento = 0;
    long long debe = 0, haber = 0;
    double unidad = 0, precio = 0;
    int cuenta = 0;
    int fecha = 0;             // yyyymmdd; 0 without a date
    bool conCabecera = false;  // the entry has a header: its voucher columns are these
    std::array<uint8_t, 5> largo{};
    uint32_t comprobante = 0;  // in Datos::comprobantes
    bool asientoNulo = false;
    uint32_t desc = 0;  // in Datos::textos
    uint32_t largoDesc = 0;
};

struct TextosFecha {
    std::string fecha, mes, mostrar;
};

// Where the writing stands: the account in hand and what is carried along its lines.
struct Cursor {
    int cuenta = 0;
    size_t linea = 0;
    // Set while an account is under way. A block that fills up in the middle leaves it set, and
    // the next one goes on without starting the balances again.
    bool empezada = false;
    // Tells whether the account has had a line written; without one it may get an opening row.
    bool conRenglones = false;
    // saldo starts from the opening balance and runs through the whole account; saldoMes starts
    // from 0 and returns to 0 at each change of month.
    long long saldo = 0, saldoMes = 0;
    int mes = 0;       // yyyymm of the current month
    int fechaMes = 0;  // a date of that month (its key)
    std::optional<PreciosMayor> precios;
    long long filas = 0;
};

}  // namespace

struct ArmadoMayor::Datos {
    BaseDatos& db;
    PedidoMayor p;
    std::vector<CuentaMayor> cuentas;
    IndiceCuentas indiceCuenta;

    // Headers of the lines read through the index, then every header read in one pass (from
    // `ordenadas` on, by entry number).
    std::vector<Cabecera> cabeceras;
    // Where the sorted headers begin. Those before it were added line by line as accounts were
    // read, so BuscarCabecera must leave them out of its search.
    size_t ordenadas = 0;
    std::string comprobantes;
    std::vector<QString> avisos;  // messages to show once the block is written
    std::string textos;           // the lines' descriptions, one after the other

    // Lines of one account read through the index, or of every remaining account read at once.
    std::vector<Linea> lineasCuenta;
    // The account held in lineasCuenta, -1 for none; it lets a block resume in the middle of an
    // account without reading it again.
    int cuentaLeida = -1;
    long long leidasPorIndice = 0;
    long long lineasPorIndice = kLineasPorIndiceDefecto;
    bool escaneado = false;
    int primeraEscaneada = 0;
    std::vector<Linea> escaneo;
    // Holds one element more than the accounts scanned, so the last account also finds its end in
    // the element after its own.
    std::vector<size_t> inicio;  // per account from primeraEscaneada, into escaneo

    std::unordered_map<int, TextosFecha> fechas;
    std::unordered_map<int, double> cotizaciones;
    std::string clave;  // the month key of the last row written

    Cursor c;
    bool preparado = false;
    bool cancelado = false;

    Datos(BaseDatos& base, const PedidoMayor& pedido) : db(base), p(pedido) {}

    // Numbers the parameters from n + 1 and leaves n at the last one used: with n = 1 and only
    // hasta set, the condition ends in ?2. AtarFechas must start at that same number, and it tests
    // the limits in the same order. Once either limit is set, a line whose Fecha is Null is left
    // out, since the comparison is not true for it.
    QString FiltroFechas(const QString& columna, int& n) const {
        QString w;
        if (p.desde.isValid()) w += QStringLiteral(" AND %1 >= ?%2").arg(columna).arg(++n);
        if (p.hasta.isValid()) w += QStringLiteral(" AND %1 <= ?%2").arg(columna).arg(++n);
        return w;
    }
    void AtarFechas(Sentencia& s, int desde) {
        if (p.desde.isValid())
            s.TextoCopia(desde++, p.desde.toString(QStringLiteral("yyyy-MM-dd")));
        if (p.hasta.isValid()) s.TextoCopia(desde, p.hasta.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A header's voucher columns from columns desde..desde+3 (TComp, LComp, BComp, NComp).
    void AgregarCabecera(long long asiento, const Sentencia& s, int desde) {
        // Keeps Null apart from 0: a Null number reaches ArmarComprobanteMayor as an empty
        // optional.
        auto entero = [&](int i) -> std::optional<long long> {
            if (s.EsNulo(i)) return std::nullopt;
            return s.LeerEntero(i);
        };
        const ComprobanteMayor c = ArmarComprobanteMayor(s.LeerTexto(desde), s.LeerTexto(desde + 1),
                                                         entero(desde + 2), entero(desde + 3));
        Cabecera cab;
        cab.asiento = asiento;
        cab.desde = static_cast<uint32_t>(comprobantes.size());
        const std::string* partes[5] = {&c.tipo, &c.columna, &c.numero, &c.letra, &c.boca};
        for (size_t i = 0; i < 5; ++i) {
            const std::string& t = *partes[i];
            // The length has to fit in one byte, so a longer part is cut at 255 bytes.
            const size_t n = std::min<size_t>(t.size(), 255);
            cab.largo[i] = static_cast<uint8_t>(n);
            comprobantes.append(t.data(), n);
        }
        cabeceras.push_back(cab);
    }
    // Column `i` of a line's voucher (0 type, 1 voucher column, 2 number, 3 letter, 4 point of
    // sale).
    std::string_view Comprobante(const Linea& l, int i) const {
        // The parts lie one after the other: with lengths 2, 9 and 8 for the first three, the
        // letter (column 3) starts 19 bytes after the type.
        size_t desde = l.comprobante;
        for (int k = 0; k < i; ++k) desde += l.largo[static_cast<size_t>(k)];
        return std::string_view(comprobantes).substr(desde, l.largo[static_cast<size_t>(i)]);
    }
    void FijarCabecera(Linea& l, size_t cabecera) const {
        const Cabecera& c = cabeceras[cabecera];
        l.conCabecera = true;
        // The offset and lengths are copied, so the line no longer needs its header's place in
        // cabeceras.
        l.comprobante = c.desde;
        l.largo = c.largo;
    }

    void LeerCuentas();
    void LeerAperturas();
    void LeerPorIndice(int cuenta);
    void Escanear(int desdeCuenta);
    const Linea* Lineas(int cuenta, size_t& cantidad);
    const TextosFecha& Fecha(int fecha);
    double Cotizacion(int fecha);
    // The quoted mode's message for a line without a date (it keeps its own price).
    void SinFecha(const CuentaMayor& cuenta, const Linea& l) {
        // Only queued here: Escribir shows the message once the block is committed and drops it if
        // the block is cancelled or fails.
        avisos.push_back(
            QStringLiteral(
                "Error al leer: No se pudo leer la fecha del movimiento. No se mostrará la "
                "cotización de este movimiento.\nCuenta: ") +
            QString::fromStdString(cuenta.numero) + QStringLiteral("\nAsiento: ") +
            QString::number(l.asientoNulo ? -1 : l.asiento));
    }
    int BuscarCabecera(long long asiento) const;
};

// Takes the accounts marked in the work table, or else those between two limits, either of which
// may be empty. The ORDER BY fixes the order in which the ledger is written, and the index built
// alongside turns an account key into its position in that order.
void ArmadoMayor::Datos::LeerCuentas() {
    cuentas.clear();
    indiceCuenta.clear();
    QString sql = QStringLiteral(
        "SELECT Numero, Nombre, TipoCuenta, Promedia, IMPUTABLE, Unidad, Unidad2 FROM "
        "PlanCuentas");
    std::vector<QString> valores;
    if (p.marcadas) {
        sql += QStringLiteral(
            " WHERE Numero IN (SELECT Numero FROM temporal.Mayor_CuenTmp WHERE "
            "upper(trim(Marca)) = 'X')");
    } else {
        QStringList w;
        if (!p.cuentaD.isEmpty()) {
            w << QStringLiteral("Numero >= ?%1").arg(valores.size() + 1);
            valores.push_back(p.cuentaD);
        }
        if (!p.cuentaH.isEmpty()) {
            // The parameter number is taken before the value is added: with only an upper limit,
            // valores is still empty and the condition reads Numero <= ?1.
            w << QStringLiteral("Numero <= ?%1").arg(valores.size() + 1);
            valores.push_back(p.cuentaH);
        }
        if (!w.isEmpty()) sql += QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
    }
    sql += QStringLiteral(" ORDER BY Numero");
    Sentencia s(db, sql);
    for (size_t i = 0; i < valores.size(); ++i) s.TextoCopia(static_cast<int>(i) + 1, valores[i]);
    const QString acumulado = p.desde.isValid() ? QStringLiteral("(Acumulado hasta ") +
                                                      FormatoFecha(p.desde) + QStringLiteral(")")
                                                : QString();
    while (s.Paso()) {
        if (s.EsNulo(0)) continue;
        CuentaMayor c;
        c.numero = std::string(s.LeerTexto(0));
        c.nombre = std::string(s.LeerTexto(1));
        c.financiera = ClaveCuenta(s.LeerTexto(2)) == "1";
        c.promedia = s.EsNulo(3) ? 0 : static_cast<int>(s.LeerEntero(3));
        // A Null mark counts as postable, as everywhere in the chart.
        c.imputable = s.EsNulo(4) || s.LeerEntero(4) == 0;
        c.nomUnid = std::string(s.LeerTexto(5));
        // In the quoted mode the second unit's name gives way to a fixed text, because PreUni then
        // carries the day's rate on dated lines.
        c.nomUnid2 =
            p.modo == ModoMayor::Cotizado ? U8(kTextoCotizacion) : std::string(s.LeerTexto(6));
        c.cheque = EsUnidadCheque(QString::fromStdString(c.nomUnid));
        // Given to every account for now; LeerAperturas clears it where nothing came before the
        // from date.
        c.acumulado = U8(acumulado);
        indiceCuenta.emplace(ClaveCuenta(c.numero), static_cast<int>(cuentas.size()));
        cuentas.push_back(std::move(c));
    }
}

// Sums what each account had before the from date, in one query for the whole table. Without that
// date there is no opening: the sums stay at 0 and the accumulated text is already empty.
void ArmadoMayor::Datos::LeerAperturas() {
    if (!p.desde.isValid() || cuentas.empty()) return;
    // total() gives 0.0 when every value is Null; sum() gives Null in that case, which is then
    // read as 0.
    Sentencia s(
        db, QStringLiteral("SELECT Cuenta, total(unidad), total(PreUni), sum(Debe), sum(Haber), "
                           "total(unidad * PreUni) FROM AsiReng WHERE Fecha < ?1 GROUP BY Cuenta"));
    s.TextoCopia(1, p.desde.toString(QStringLiteral("yyyy-MM-dd")));
    while (s.Paso()) {
        auto it = indiceCuenta.find(ClaveCuenta(s.LeerTexto(0)));
        if (it == indiceCuenta.end()) continue;
        CuentaMayor& c = cuentas[static_cast<size_t>(it->second)];
        // Added, not assigned: the groups follow the text as stored, so "1.1a" and "1.1A" can
        // arrive as two rows for one account.
        c.vUnidad += s.LeerReal(1);
        c.vPreUni += s.LeerReal(2);
        c.vDebe += s.LeerEntero(3);
        c.vHaber += s.LeerEntero(4);
        c.vImporte += s.LeerReal(5);
    }
    for (CuentaMayor& c : cuentas)
        if (!c.ConApertura()) c.acumulado.clear();
}

int ArmadoMayor::Datos::BuscarCabecera(long long asiento) const {
    auto desde = cabeceras.begin() + static_cast<std::ptrdiff_t>(ordenadas);
    // The search is binary and relies on Escanear having appended the headers by entry number. An
    // entry without a header gives -1.
    auto it = std::lower_bound(desde, cabeceras.end(), asiento,
                               [](const Cabecera& c, long long a) { return c.asiento < a; });
    if (it == cabeceras.end() || it->asiento != asiento) return -1;
    return static_cast<int>(it - cabeceras.begin());
}

void ArmadoMayor::Datos::LeerPorIndice(int cuenta) {
    lineasCuenta.clear();
    int n = 1;
    // The account's lines, its blank-padded spellings included, through the account index (the
    // dates are tested on the rows it gives).
    const QString fechas = FiltroFechas(QStringLiteral("+r.Fecha"), n);
    Sentencia s(db, QStringLiteral(
                        "SELECT r.rowid, r.Fecha, r.Asiento, r.Debe, r.Haber, r.unidad, r.PreUni, "
                        "r.CuenDesc, c.Asiento, c.TComp, c.LComp, c.BComp, c.NComp FROM AsiReng r "
                        "LEFT JOIN AsiCabeza c ON c.Asiento = r.Asiento WHERE ") +
                        CondicionCuentaIgual(QStringLiteral("r.Cuenta"), QStringLiteral("?1")) +
                        fechas + QStringLiteral(" ORDER BY r.Fecha, r.Asiento, r.rowid"));
    // Held in a variable of the function because Texto binds it by address and it must outlive the
    // last step.
    const std::string numero = ClaveCuenta(cuentas[static_cast<size_t>(cuenta)].numero);
    s.Texto(1, numero);
    AtarFechas(s, 2);
    const ConexionTomada tomada(db.Sql());
    while (s.Paso()) {
        Linea l;
        l.rowid = s.LeerEntero(0);
        l.fecha = s.Fecha(1);
        l.asientoNulo = s.EsNulo(2);
        l.asiento = s.LeerEntero(2);
        l.debe = s.LeerEntero(3);
        l.haber = s.LeerEntero(4);
        l.unidad = s.LeerReal(5);
        l.precio = s.LeerReal(6);
        l.cuenta = cuenta;
        const std::string_view d = s.LeerTexto(7);
        // Taken before the append, when the size of the text is still the place where this
        // description will start.
        l.desc = static_cast<uint32_t>(textos.size());
        l.largoDesc = static_cast<uint32_t>(d.size());
        textos.append(d);
        // The LEFT JOIN keeps the lines whose entry has no header, with c.Asiento Null. An entry
        // with several lines in the account adds its header once for each of them, which costs
        // space but changes nothing in the rows.
        if (!s.EsNulo(8)) {
            AgregarCabecera(s.LeerEntero(8), s, 9);
            FijarCabecera(l, cabeceras.size() - 1);
        }
        lineasCuenta.push_back(l);
    }
    cuentaLeida = cuenta;
    // Counts towards the limit at which Lineas changes over to the scan.
    leidasPorIndice += static_cast<long long>(lineasCuenta.size());
}

// Loads the lines of the accounts from desdeCuenta on in one reading of the table; from then on
// Lineas only hands out slices of escaneo. The headers come first because each line looks up its
// own as it arrives.
void ArmadoMayor::Datos::Escanear(int desdeCuenta) {
    // Every entry header, by entry number.
    ordenadas = cabeceras.size();
    {
        Sentencia s(
            db, QStringLiteral("SELECT Asiento, TComp, LComp, BComp, NComp FROM AsiCabeza ORDER BY "
                               "Asiento"));
        while (s.Paso()) AgregarCabecera(s.LeerEntero(0), s, 1);
    }
    // The lines of the period of the accounts not yet written, in one pass over the table.
    escaneo.clear();
    int n = 0;
    QString fechas = FiltroFechas(QStringLiteral("Fecha"), n);
    // The five characters dropped are the leading " AND ", so two limits leave " WHERE Fecha >= ?1
    // AND Fecha <= ?2".
    if (!fechas.isEmpty()) fechas = QStringLiteral(" WHERE ") + fechas.mid(5);
    // NOT INDEXED makes SQLite go through the table itself instead of jumping into it from an
    // index on Fecha.
    Sentencia s(db, QStringLiteral("SELECT rowid, Cuenta, Fecha, Asiento, Debe, Haber, unidad, "
                                   "PreUni, CuenDesc FROM AsiReng NOT INDEXED") +
                        fechas);
    AtarFechas(s, 1);
    std::string bufer;
    const ConexionTomada tomada(db.Sql());
    while (s.Paso()) {
        const std::string_view cuenta = s.LeerTexto(1);
        auto it = indiceCuenta.find(VistaClave(cuenta, bufer));
        // Tested before the other columns are read, as a line of an account not chosen or already
        // passed needs none of them.
        if (it == indiceCuenta.end() || it->second < desdeCuenta) continue;
        Linea l;
        l.cuenta = it->second;
        l.rowid = s.LeerEntero(0);
        l.fecha = s.Fecha(2);
        l.asientoNulo = s.EsNulo(3);
        l.asiento = s.LeerEntero(3);
        l.debe = s.LeerEntero(4);
        l.haber = s.LeerEntero(5);
        l.unidad = s.LeerReal(6);
        l.precio = s.LeerReal(7);
        const std::string_view d = s.LeerTexto(8);
        l.desc = static_cast<uint32_t>(textos.size());
        l.largoDesc = static_cast<uint32_t>(d.size());
        textos.append(d);
        // A Null entry number reads as 0, so it is tested first; otherwise the line could take the
        // header of an entry numbered 0.
        const int cabecera = l.asientoNulo ? -1 : BuscarCabecera(l.asiento);
        if (cabecera >= 0) FijarCabecera(l, static_cast<size_t>(cabecera));
        escaneo.push_back(l);
    }
    // By account (a counting pass keeps each account's lines in table order), then each
    // account's lines by date, entry and table order.
    primeraEscaneada = desdeCuenta;
    const size_t cuentasEscaneadas = cuentas.size() - static_cast<size_t>(desdeCuenta);
    // Counts go one place to the right and are then added up: accounts with 2, 0 and 3 lines give
    // 0, 2, 0, 3 and then 0, 2, 2, 5. The second account runs from 2 to 2, that is, empty.
    inicio.assign(cuentasEscaneadas + 1, 0);
    for (const Linea& l : escaneo) ++inicio[static_cast<size_t>(l.cuenta - desdeCuenta) + 1];
    for (size_t k = 1; k < inicio.size(); ++k) inicio[k] += inicio[k - 1];
    {
        std::vector<Linea> porCuenta(escaneo.size());
        // A copy of the starts that advances as lines are placed, so inicio itself still marks the
        // slices afterwards.
        std::vector<size_t> siguiente(inicio.begin(), inicio.end() - 1);
        for (const Linea& l : escaneo)
            porCuenta[siguiente[static_cast<size_t>(l.cuenta - desdeCuenta)]++] = l;
        escaneo.swap(porCuenta);
    }
    for (size_t k = 0; k < cuentasEscaneadas; ++k)
        std::sort(escaneo.begin() + static_cast<std::ptrdiff_t>(inicio[k]),
                  escaneo.begin() + static_cast<std::ptrdiff_t>(inicio[k + 1]),
                  [](const Linea& a, const Linea& b) {
                      // Lines without a date have fecha 0 and come first. The rowid settles the
                      // remaining ties, which std::sort would otherwise leave in an unspecified
                      // order.
                      if (a.fecha != b.fecha) return a.fecha < b.fecha;
                      if (a.asiento != b.asiento) return a.asiento < b.asiento;
                      return a.rowid < b.rowid;
                  });
    escaneado = true;
    lineasCuenta.clear();
    lineasCuenta.shrink_to_fit();
}

// Gives the lines of an account as a pointer and a count. The pointer goes into a vector that the
// next reading replaces, so it must not be kept after asking for another account.
const Linea* ArmadoMayor::Datos::Lineas(int cuenta, size_t& cantidad) {
    if (!escaneado && cuentaLeida != cuenta) {
        // The count is tested before reading, so no account is split between the two ways. With
        // the default of 20,000, accounts of 15,000 and 10,000 lines both come through the index,
        // and the third, at 25,000 read, starts the scan.
        if (leidasPorIndice < lineasPorIndice)
            LeerPorIndice(cuenta);
        else
            Escanear(cuenta);
    }
    if (escaneado) {
        const size_t k = static_cast<size_t>(cuenta - primeraEscaneada);
        cantidad = inicio[k + 1] - inicio[k];
        return escaneo.data() + inicio[k];
    }
    cantidad = lineasCuenta.size();
    return lineasCuenta.data();
}

const TextosFecha& ArmadoMayor::Datos::Fecha(int fecha) {
    auto it = fechas.find(fecha);
    if (it != fechas.end()) return it->second;
    TextosFecha t;
    t.fecha = U8(FechaMayor(fecha));
    const QString clave = ClaveMesMayor(fecha);
    t.mes = U8(clave);
    t.mostrar = U8(MesAMostrarMayor(clave));
    // References to the elements of an unordered_map survive a rehash. The INSERT needs that,
    // since it binds these texts by address while later dates are still being added.
    return fechas.emplace(fecha, std::move(t)).first->second;
}

double ArmadoMayor::Datos::Cotizacion(int fecha) {
    auto it = cotizaciones.find(fecha);
    if (it != cotizaciones.end()) return it->second;
    // Each day is asked for once and its rate kept, however many lines fall on it.
    const double tasa = CotizacionDelDia(db, p.moneda, FechaDeEntera(fecha));
    cotizaciones.emplace(fecha, tasa);
    return tasa;
}

ArmadoMayor::ArmadoMayor(BaseDatos& db, const PedidoMayor& pedido)
    : d_(std::make_unique<Datos>(db, pedido)) {}

ArmadoMayor::~ArmadoMayor() = default;

// Must run before Escribir, which returns false without it. The work table is created in a
// transaction of its own, confirmed before any account is read.
void ArmadoMayor::Preparar() {
    Datos& d = *d_;
    {
        Transaccion t(d.db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(d.db, kTablaMayor, QString::fromLatin1(kColumnasMayor));
        t.Confirmar();
    }
    d.LeerCuentas();
    d.LeerAperturas();
    d.c = Cursor{};
    // Needed along with the clearing of the texts below: lines kept from an earlier run would hold
    // offsets into texts that are now empty.
    d.cuentaLeida = -1;
    d.leidasPorIndice = 0;
    d.escaneado = false;
    d.cabeceras.clear();
    d.comprobantes.clear();
    d.ordenadas = 0;
    d.avisos.clear();
    d.textos.clear();
    d.preparado = true;
    d.cancelado = false;
}

void ArmadoMayor::FijarLineasPorIndice(long long lineas) {
    // With 0 the first account already starts the scan. Preparar leaves this value as it is.
    d_->lineasPorIndice = lineas;
}

bool ArmadoMayor::Cancelado() const {
    return d_->cancelado;
}

bool ArmadoMayor::Completo() const {
    // With no accounts chosen, the ledger is complete as soon as it is prepared.
    return d_->preparado && d_->c.cuenta >= static_cast<int>(d_->cuentas.size());
}

long long ArmadoMayor::FilasEscritas() const {
    return d_->c.filas;
}

int ArmadoMayor::CuentasElegidas() const {
    return static_cast<int>(d_->cuentas.size());
}

int ArmadoMayor::IndiceCuentaActual() const {
    return d_->c.cuenta;
}

QString ArmadoMayor::CuentaActual() const {
    const Datos& d = *d_;
    // Once the last account is done the cursor stands one past the end, where there is no number
    // to give.
    if (d.c.cuenta >= static_cast<int>(d.cuentas.size())) return {};
    return QString::fromStdString(d.cuentas[static_cast<size_t>(d.c.cuenta)].numero);
}

bool ArmadoMayor::Completar(const std::function<bool()>& sondeo) {
    // The loop ends both when nothing is left and when sondeo stops the run, so the cancelled flag
    // is what tells the two apart.
    while (Escribir(kBloqueMayor, sondeo)) {
    }
    return !Cancelado();
}

// Writes rows from where the last block stopped until it has written filas of them or the accounts
// run out, and returns true while accounts remain. An account may be spread over several blocks.
bool ArmadoMayor::Escribir(long long filas, const std::function<bool()>& sondeo) {
    Datos& d = *d_;
    if (!d.preparado || d.cancelado) return false;
    // The state to return to if the block is cancelled or fails. The month key lives outside the
    // cursor, so it is saved apart.
    const Cursor antes = d.c;
    const std::string claveAntes = d.clave;
    try {
        Transaccion t(d.db, TipoTransaccion::Trabajo);
        const ConexionTomada tomada(d.db.Sql());
        Sentencia ins(d.db, QStringLiteral("INSERT INTO temporal.frmInfMayor VALUES (?1, ?2, ?3, "
                                           "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                                           "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, "
                                           "?25, ?26, ?27, ?28, ?29, ?30, ?31)"));
        Cursor& c = d.c;
        // The row count runs on over the blocks: with 500 rows written and filas at 200, this
        // block stops at 700.
        const long long meta = c.filas + filas;
        const bool cotizado = d.p.modo == ModoMayor::Cotizado;
        char asiento[24];
        std::string cheque;
        // Leaves the block before Confirmar with the cursor, month key and messages as if it had
        // not begun. The flag makes later calls return false until Preparar runs again.
        auto cancelar = [&] {
            d.cancelado = true;
            d.avisos.clear();
            d.c = antes;
            d.clave = claveAntes;
            return false;
        };
        while (c.cuenta < static_cast<int>(d.cuentas.size()) && c.filas < meta) {
            // sondeo may be empty; otherwise it is asked before each account and each line, and a
            // false answer stops the run.
            if (sondeo && !sondeo()) return cancelar();
            const CuentaMayor& cu = d.cuentas[static_cast<size_t>(c.cuenta)];
            size_t cantidad = 0;
            const Linea* lineas = d.Lineas(c.cuenta, cantidad);
            // Only for an account that begins here; one carried over from the last block keeps its
            // balances, prices and month.
            if (!c.empezada) {
                c.empezada = true;
                c.conRenglones = false;
                c.linea = 0;
                c.saldo = cu.vDebe - cu.vHaber;
                c.saldoMes = 0;
                c.precios.emplace(cu.promedia != 0, cu.financiera, cu.vUnidad, cu.vPreUni,
                                  cu.vImporte);
                // The first line's month is current from the outset, 20250314 / 100 giving 202503.
                // If that line has no date the month is 0, and the first dated line counts as a
                // change.
                c.mes = cantidad > 0 && lineas[0].fecha > 0 ? lineas[0].fecha / 100 : 0;
                c.fechaMes = 0;
                // Emptied so that an undated line at the start of an account does not take the
                // month of the account before.
                d.clave.clear();
            }
            {
                // What every row of the account carries (bound again in every block).
                ins.Texto(cCuenta, cu.numero);
                ins.Texto(cNombre, cu.nombre);
                ins.Texto(cAcumulado, cu.acumulado);
                ins.Real(cAcuUnidad, cu.vUnidad);
                ins.Real(cAcuPreUni, cu.vPreUni);
                ins.Entero(cAcuDebe, cu.vDebe);
                ins.Entero(cAcuHaber, cu.vHaber);
                ins.Entero(cAcuSaldo, cu.vDebe - cu.vHaber);
                ins.Texto(cNomUnid, cu.nomUnid);
                ins.Texto(cNomUnid2, cu.nomUnid2);
                ins.Entero(cPromedia, cu.promedia);
                ins.Nulo(cTrans);
            }
            while (c.linea < cantidad && c.filas < meta) {
                if (sondeo && !sondeo()) return cancelar();
                const Linea& l = lineas[c.linea];
                // The month changes before the line is added, so the line counts in its own month.
                // A line without a date stays in the current one.
                if (l.fecha > 0 && l.fecha / 100 != c.mes) {
                    c.saldoMes = 0;
                    c.precios->NuevoMes();
                    c.mes = l.fecha / 100;
                }
                // The line's own price goes into the running figures even in the quoted mode,
                // where only the PreUni column takes the day's rate.
                c.precios->Agregar(l.unidad, l.precio);
                // The balances add the same rounded amounts that the row stores, so each balance
                // differs from the one before by exactly the debit and credit shown.
                const long long debe = RedondearCentavos(l.debe);
                const long long haber = RedondearCentavos(l.haber);
                c.saldo += debe - haber;
                c.saldoMes += debe - haber;
                // A line with 0 units leaves the column empty. The string is declared outside the
                // loop because its text must still be there when the INSERT runs.
                cheque =
                    l.unidad == 0 ? std::string() : U8(ColumnaUnidadMayor(l.unidad, cu.cheque));
                ins.Texto(cCheque, cheque);
                ins.Real(cUnidad, l.unidad);
                ins.Real(cPreUni, cotizado && l.fecha > 0 ? d.Cotizacion(l.fecha) : l.precio);
                ins.Real(cTotPreUni, c.precios->TotPreUni());
                ins.Real(cTotPreUni2, c.precios->TotPreUni2());
                if (l.fecha > 0) {
                    const TextosFecha& f = d.Fecha(l.fecha);
                    ins.Texto(cFecha, f.fecha);
                    ins.Texto(cMesAMostrar, f.mostrar);
                    ins.Texto(cMes, f.mes);
                    d.clave = f.mes;
                } else {
                    // A line without a date keeps the previous row's month.
                    ins.Texto(cFecha, std::string_view());
                    // clave holds the month of the last dated row of this account, or nothing if
                    // there was none. The month to show is the key from its sixth character on,
                    // and empty for a shorter key.
                    const std::string_view mes(d.clave);
                    ins.Texto(cMes, mes);
                    ins.Texto(cMesAMostrar, mes.size() > 5 ? mes.substr(5) : std::string_view());
                    if (cotizado) d.SinFecha(cu, l);
                }
                // The longest 64-bit number takes 20 characters with its sign, so 24 are enough,
                // and no terminator is needed because the length goes with the text. A Null entry
                // is written as -1.
                const auto fin = std::to_chars(asiento, asiento + sizeof asiento,
                                               l.asientoNulo ? -1LL : l.asiento);
                ins.Texto(cAsiento,
                          std::string_view(asiento, static_cast<size_t>(fin.ptr - asiento)));
                ins.Texto(cComentario, std::string_view(d.textos).substr(l.desc, l.largoDesc));
                if (l.conCabecera) {
                    ins.Texto(cTipoComp, d.Comprobante(l, 0));
                    ins.Texto(cComprob, d.Comprobante(l, 1));
                    ins.Texto(cNComp, d.Comprobante(l, 2));
                    ins.Texto(cLComp, d.Comprobante(l, 3));
                    ins.Texto(cBComp, d.Comprobante(l, 4));
                } else {
                    // Bindings outlive a row, so these columns must be emptied or the voucher of
                    // the previous line would be written again.
                    for (int col : {cTipoComp, cComprob, cNComp, cLComp, cBComp})
                        ins.Texto(col, std::string_view());
                }
                ins.Entero(cDebe, debe);
                ins.Entero(cHaber, haber);
                ins.Entero(cSaldo, c.saldo);
                ins.Entero(cSaldoMes, c.saldoMes);
                ins.Ejecutar();
                c.conRenglones = true;
                ++c.linea;
                ++c.filas;
            }
            // empezada stays set, so the next block goes on at c.linea. When the account's last
            // line fills the block exactly, the account is closed below instead and the next block
            // opens the following one.
            if (c.linea < cantidad) break;  // the block is full
            // For a postable account with something before the from date and no line in the
            // period. The row always fits: nothing of this account was written since the outer
            // loop found room for one more.
            if (!c.conRenglones && cu.imputable && cu.ConApertura()) {
                // The opening row: its balance and nothing of a line.
                ins.Texto(cCheque, std::string_view());
                ins.Real(cUnidad, 0);
                ins.Real(cPreUni, 0);
                ins.Real(cTotPreUni, 0);
                ins.Nulo(cTotPreUni2);
                ins.Texto(cFecha, std::string_view());
                ins.Nulo(cMesAMostrar);
                ins.Texto(cAsiento, "0");
                ins.Texto(cComentario, std::string_view());
                ins.Texto(cTipoComp, std::string_view());
                ins.Texto(cComprob, std::string_view());
                ins.Entero(cDebe, 0);
                ins.Entero(cHaber, 0);
                ins.Entero(cSaldo, cu.vDebe - cu.vHaber);
                for (int col : {cNComp, cLComp, cBComp, cMes, cSaldoMes}) ins.Nulo(col);
                ins.Ejecutar();
                ++c.filas;
            }
            ++c.cuenta;
            c.empezada = false;
        }
        t.Confirmar();
    } catch (...) {
        d.avisos.clear();
        d.c = antes;
        d.clave = claveAntes;
        throw;
    }
    // Shown after the commit, so no message waits inside the open transaction. The list is emptied
    // first, so the next block does not show them again.
    for (const QString& aviso : std::exchange(d.avisos, {})) MsgExclamacion(aviso);
    return d.c.cuenta < static_cast<int>(d.cuentas.size());
}
