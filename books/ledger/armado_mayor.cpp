#include "armado_mayor.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "cotizaciones.h"
#include "formato.h"
#include "mensajes.h"
#include "reintento.h"
#include "renglon_mayor.h"
#include "sentencia.h"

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
// A committed slice of a block ends after this many rows or this long, whichever comes first;
// the poll runs between slices, with nothing open.
constexpr long long kFilasPorTramoDefecto = 5000;
constexpr qint64 kMsPorTramo = 50;
// How many lines ahead the writing asks for a line's texts.
constexpr size_t kAdelanto = 8;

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

// The accounts by their key, looked up with a view of the stored text.
struct HashClave {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using IndiceCuentas = std::unordered_map<std::string, int, HashClave, std::equal_to<>>;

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
    bool ConApertura() const { return vUnidad != 0 || vPreUni != 0 || vDebe != 0 || vHaber != 0; }
};

// The voucher columns of an entry header, kept one after the other in Datos::comprobantes:
// type, voucher column, number, letter and point of sale.
struct Cabecera {
    long long asiento = 0;
    uint32_t desde = 0;
    std::array<uint8_t, 5> largo{};
};

// A journal line of the period, kept narrow: a year's lines are held at once.
struct Linea {
    long long asiento = 0;
    long long debe = 0, haber = 0;
    double unidad = 0, precio = 0;
    int cuenta = 0;
    int fecha = 0;  // yyyymmdd; 0 without a date
    // Its entry's header in Datos::cabeceras (its voucher columns), or kSinCabecera, or
    // kAsientoNulo for a line without an entry number (and so without a header).
    int cabecera = -1;
    uint32_t orden = 0;  // its place in the table (the one-pass reading goes in table order)
    uint32_t desc = 0;   // in Datos::textos
    uint32_t largoDesc = 0;
    bool AsientoNulo() const;
};
constexpr int kSinCabecera = -1;
constexpr int kAsientoNulo = -2;
inline bool Linea::AsientoNulo() const {
    return cabecera == kAsientoNulo;
}
static_assert(sizeof(Linea) == 64);

// The lines read in one pass, in one block grown and cut with realloc: a large block is
// mapped, so it grows without a second copy and the tail of written accounts is given back
// to the system as they are committed. Accounts lie from the last to the first, each one's
// lines in order, so the written accounts are always the tail.
class BloqueLineas {
  public:
    BloqueLineas() = default;
    ~BloqueLineas() { std::free(datos_); }
    BloqueLineas(const BloqueLineas&) = delete;
    BloqueLineas& operator=(const BloqueLineas&) = delete;

    Linea* data() { return datos_; }
    size_t size() const { return tam_; }
    Linea& operator[](size_t i) { return datos_[i]; }
    void push_back(const Linea& l) {
        if (tam_ == cap_) Capacidad(std::max<size_t>(1024, cap_ + cap_ / 2));
        datos_[tam_++] = l;
    }
    // Keeps the first `n` lines and gives the rest back.
    void Recortar(size_t n) {
        if (n >= tam_) return;
        tam_ = n;
        Capacidad(n);
    }
    void clear() { Recortar(0); }

  private:
    void Capacidad(size_t n) {
        if (n == 0) {
            std::free(datos_);
            datos_ = nullptr;
            cap_ = 0;
            return;
        }
        void* nuevo = std::realloc(datos_, n * sizeof(Linea));
        if (!nuevo) throw std::bad_alloc();
        datos_ = static_cast<Linea*>(nuevo);
        cap_ = n;
    }
    Linea* datos_ = nullptr;
    size_t tam_ = 0, cap_ = 0;
};
static_assert(std::is_trivially_copyable_v<Linea>);

// A row of frmInfMayor as it is being built: each column Null, a number or a view of a text.
// The loop sets what changes from row to row; the rest stays as the previous row left it.
class FilaMayor {
  public:
    static constexpr int kColumnas = cSaldoMes;

    void Texto(int c, std::string_view s) { Poner(c, SQLITE_TEXT).Vista(s, false); }
    // A text whose storage is used again for the next row: the batch keeps its own copy.
    void TextoPasajero(int c, std::string_view s) { Poner(c, SQLITE_TEXT).Vista(s, true); }
    void Entero(int c, long long i) { Poner(c, SQLITE_INTEGER).i = i; }
    void Real(int c, double d) { Poner(c, SQLITE_FLOAT).d = d; }
    void Nulo(int c) { Poner(c, SQLITE_NULL); }

  private:
    friend class LoteMayor;
    struct Valor {
        const char* p = nullptr;
        size_t n = 0;
        union {
            long long i = 0;
            double d;
        };
        int tipo = SQLITE_NULL;
        bool pasajero = false;
        void Vista(std::string_view s, bool paso) {
            p = s.data();
            n = s.size();
            pasajero = paso;
        }
    };
    Valor& Poner(int c, int tipo) {
        Valor& v = v_[static_cast<size_t>(c)];
        v.tipo = tipo;
        v.pasajero = false;
        return v;
    }
    std::array<Valor, kColumnas + 1> v_{};  // by column, from 1
};

// The rows of a slice inserted several at a time: one statement of kFilas rows while the
// batch is full, one row at a time for the rest when it is emptied early. The rows keep their
// order, so their rowids are those of one insert each.
class LoteMayor {
  public:
    static constexpr int kFilas = 16;

    explicit LoteMayor(BaseDatos& db) : uno_(db, Sql(1)), varias_(db, Sql(kFilas)) {}

    // The texts a row points to (other than its passing ones) stay where they are until
    // Vaciar().
    void Agregar(const FilaMayor& f) {
        Ranura& r = ranuras_[static_cast<size_t>(n_)];
        r.fila = f;
        r.propios.clear();
        for (auto& v : r.fila.v_)
            if (v.pasajero) r.propios.append(v.p, v.n);
        size_t desde = 0;
        for (auto& v : r.fila.v_)
            if (v.pasajero) {
                v.p = r.propios.data() + desde;
                desde += v.n;
            }
        if (++n_ == kFilas) Vaciar();
    }
    // Inserts the rows in hand.
    void Vaciar() {
        if (n_ == kFilas) {
            for (int k = 0; k < kFilas; ++k)
                Atar(varias_, k * FilaMayor::kColumnas, ranuras_[static_cast<size_t>(k)].fila);
            varias_.Ejecutar();
        } else {
            for (int k = 0; k < n_; ++k) {
                Atar(uno_, 0, ranuras_[static_cast<size_t>(k)].fila);
                uno_.Ejecutar();
            }
        }
        n_ = 0;
    }

  private:
    static QString Sql(int filas) {
        QString sql = QStringLiteral("INSERT INTO temporal.frmInfMayor VALUES ");
        for (int k = 0; k < filas; ++k) {
            sql += k ? QStringLiteral(", (") : QStringLiteral("(");
            for (int c = 1; c <= FilaMayor::kColumnas; ++c)
                sql += (c > 1 ? QStringLiteral(", ?") : QStringLiteral("?")) +
                       QString::number(k * FilaMayor::kColumnas + c);
            sql += u')';
        }
        return sql;
    }
    static void Atar(SentenciaPreparada& s, int desde, const FilaMayor& f) {
        for (int c = 1; c <= FilaMayor::kColumnas; ++c) {
            const FilaMayor::Valor& v = f.v_[static_cast<size_t>(c)];
            switch (v.tipo) {
                case SQLITE_TEXT:
                    s.Texto(desde + c, std::string_view(v.p, v.n));
                    break;
                case SQLITE_INTEGER:
                    s.Entero(desde + c, v.i);
                    break;
                case SQLITE_FLOAT:
                    s.Real(desde + c, v.d);
                    break;
                default:
                    s.Nulo(desde + c);
            }
        }
    }
    struct Ranura {
        FilaMayor fila;
        std::string propios;  // its passing texts, one after the other
    };
    SentenciaPreparada uno_, varias_;
    std::array<Ranura, kFilas> ranuras_;
    int n_ = 0;
};

struct TextosFecha {
    std::string fecha, mes, mostrar;
};

// Where the writing stands: the account in hand and what is carried along its lines.
struct Cursor {
    int cuenta = 0;
    size_t linea = 0;
    bool empezada = false;
    bool conRenglones = false;
    long long saldo = 0, saldoMes = 0;
    int mes = 0;       // yyyymm of the current month
    int fechaMes = 0;  // a date of that month (its key)
    std::optional<PreciosMayor> precios;
    long long filas = 0;
};

// Where the writing and the one-pass reading stood at the last commit: a failed or cancelled
// slice goes back there (what was read since is dropped and read again).
struct Marca {
    Cursor c;
    std::string clave;
    size_t cabeceras = 0, ordenadas = 0, comprobantes = 0, textos = 0;
    int cuentaLeida = -1;
    long long leidasPorIndice = 0;
    bool escaneado = false;
};

}  // namespace

struct ArmadoMayor::Datos {
    BaseDatos* db;  // the connection the armado works on (UsarConexion)
    PedidoMayor p;
    std::vector<CuentaMayor> cuentas;
    IndiceCuentas indiceCuenta;

    // Headers of the lines read through the index, then every header read in one pass (from
    // `ordenadas` on, by entry number).
    std::vector<Cabecera> cabeceras;
    size_t ordenadas = 0;
    std::string comprobantes;
    std::vector<QString> avisos;  // messages to show once the block is written
    std::string textos;           // the lines' descriptions, one after the other

    // Lines of one account read through the index, or of every remaining account read at once.
    std::vector<Linea> lineasCuenta;
    int cuentaLeida = -1;
    long long leidasPorIndice = 0;
    long long lineasPorIndice = kLineasPorIndiceDefecto;
    bool escaneado = false;
    int primeraEscaneada = 0;
    BloqueLineas escaneo;
    // Per account from primeraEscaneada: where its lines start in escaneo and where they end.
    std::vector<std::pair<size_t, size_t>> rangos;

    std::unordered_map<int, TextosFecha> fechas;
    std::unordered_map<int, double> cotizaciones;
    std::string clave;  // the month key of the last row written

    // The inserts, prepared at the first slice and kept for the run (dropped when a slice fails).
    std::unique_ptr<LoteMayor> lote;

    Cursor c;
    bool preparado = false;
    bool cancelado = false;
    long long filasPorTramo = kFilasPorTramoDefecto;

    Datos(BaseDatos& base, const PedidoMayor& pedido) : db(&base), p(pedido) {}

    Marca Marcar() const {
        return {c,
                clave,
                cabeceras.size(),
                ordenadas,
                comprobantes.size(),
                textos.size(),
                cuentaLeida,
                leidasPorIndice,
                escaneado};
    }
    void Volver(const Marca& m) {
        avisos.clear();
        lote.reset();
        c = m.c;
        clave = m.clave;
        const bool otraLectura = cuentaLeida != m.cuentaLeida || escaneado != m.escaneado;
        if (escaneado && !m.escaneado) {
            escaneado = false;
            escaneo.clear();
            rangos.clear();
        }
        if (otraLectura) {
            // The lines in hand belong to a later account: the marked one is read again.
            lineasCuenta.clear();
            cuentaLeida = -1;
        }
        cabeceras.resize(m.cabeceras);
        ordenadas = m.ordenadas;
        comprobantes.resize(m.comprobantes);
        textos.resize(m.textos);
        leidasPorIndice = m.leidasPorIndice;
    }
    // Writes rows up to `meta` in the open slice; true when it stopped because the slice is
    // over (rows or time) with rows still to write before `meta`.
    bool EscribirTramo(long long meta, const QElapsedTimer* reloj);
    // Escribir and EscribirDurante (`limite` in milliseconds, -1 for none).
    bool Escribir(long long filas, const std::function<bool()>* sondeo, qint64 limite);
    bool EscribirFilas(long long meta, const QElapsedTimer* reloj, LoteMayor& lote);

    QString FiltroFechas(const QString& columna, int& n) const {
        QString w;
        if (p.desde.isValid()) w += QStringLiteral(" AND %1 >= ?%2").arg(columna).arg(++n);
        if (p.hasta.isValid()) w += QStringLiteral(" AND %1 <= ?%2").arg(columna).arg(++n);
        return w;
    }
    void AtarFechas(SentenciaPreparada& s, int desde) {
        if (p.desde.isValid())
            s.TextoCopia(desde++, p.desde.toString(QStringLiteral("yyyy-MM-dd")));
        if (p.hasta.isValid()) s.TextoCopia(desde, p.hasta.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A header's voucher columns from columns desde..desde+3 (TComp, LComp, BComp, NComp).
    void AgregarCabecera(long long asiento, const SentenciaPreparada& s, int desde) {
        auto entero = [&](int i) -> std::optional<long long> {
            if (s.EsNulo(i)) return std::nullopt;
            return s.LeerEntero(i);
        };
        Cabecera cab;
        cab.asiento = asiento;
        cab.desde = static_cast<uint32_t>(comprobantes.size());
        const std::array<size_t, 5> largos =
            AgregarComprobanteMayor(comprobantes, s.LeerTexto(desde), s.LeerTexto(desde + 1),
                                    entero(desde + 2), entero(desde + 3));
        // Each column is kept to 255 bytes.
        if (std::any_of(largos.begin(), largos.end(), [](size_t n) { return n > 255; })) {
            const std::string partes = comprobantes.substr(cab.desde);
            comprobantes.resize(cab.desde);
            size_t parte = 0;
            for (size_t i = 0; i < 5; ++i) {
                comprobantes.append(partes, parte, std::min<size_t>(largos[i], 255));
                parte += largos[i];
            }
        }
        for (size_t i = 0; i < 5; ++i)
            cab.largo[i] = static_cast<uint8_t>(std::min<size_t>(largos[i], 255));
        cabeceras.push_back(cab);
    }
    // Column `i` of a line's voucher (0 type, 1 voucher column, 2 number, 3 letter, 4 point of
    // sale).
    std::string_view Comprobante(const Linea& l, int i) const {
        const Cabecera& c = cabeceras[static_cast<size_t>(l.cabecera)];
        size_t desde = c.desde;
        for (int k = 0; k < i; ++k) desde += c.largo[static_cast<size_t>(k)];
        return std::string_view(comprobantes).substr(desde, c.largo[static_cast<size_t>(i)]);
    }

    // Bring a line's entry header, then its description and voucher texts, towards the cache.
    void AnticiparCabecera(const Linea& l) const {
        if (l.cabecera >= 0) __builtin_prefetch(&cabeceras[static_cast<size_t>(l.cabecera)]);
    }
    void Anticipar(const Linea& l) const {
        __builtin_prefetch(textos.data() + l.desc);
        if (l.cabecera >= 0) {
            const Cabecera& c = cabeceras[static_cast<size_t>(l.cabecera)];
            __builtin_prefetch(comprobantes.data() + c.desde);
        }
    }

    void LeerCuentas();
    void LeerAperturas();
    void LeerPorIndice(int cuenta);
    void Escanear(int desdeCuenta);
    void SoltarEscritas(int cuenta);
    const Linea* Lineas(int cuenta, size_t& cantidad);
    const TextosFecha& Fecha(int fecha);
    double Cotizacion(int fecha);
    // The quoted mode's message for a line without a date (it keeps its own price).
    void SinFecha(const CuentaMayor& cuenta, const Linea& l) {
        avisos.push_back(
            QStringLiteral(
                "Error al leer: No se pudo leer la fecha del movimiento. No se mostrará la "
                "cotización de este movimiento.\nCuenta: ") +
            QString::fromStdString(cuenta.numero) + QStringLiteral("\nAsiento: ") +
            QString::number(l.AsientoNulo() ? -1 : l.asiento));
    }
    int BuscarCabecera(long long asiento);
    size_t pista = 0;  // the header BuscarCabecera found last
};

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
            w << QStringLiteral("Numero <= ?%1").arg(valores.size() + 1);
            valores.push_back(p.cuentaH);
        }
        if (!w.isEmpty()) sql += QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
    }
    sql += QStringLiteral(" ORDER BY Numero");
    SentenciaPreparada s(*db, sql);
    for (size_t i = 0; i < valores.size(); ++i) s.TextoCopia(static_cast<int>(i) + 1, valores[i]);
    const QString acumulado = p.desde.isValid() ? QStringLiteral("(Acumulado hasta ") +
                                                      FormatoFecha(p.desde) + QStringLiteral(")")
                                                : QString();
    while (s.Paso()) {
        if (s.EsNulo(0)) continue;
        CuentaMayor c;
        c.numero = std::string(s.LeerTexto(0));
        c.nombre = std::string(s.LeerTexto(1));
        c.financiera = ClaveTexto(s.LeerTexto(2)) == "1";
        c.promedia = s.EsNulo(3) ? 0 : static_cast<int>(s.LeerEntero(3));
        // A Null mark counts as postable, as everywhere in the chart.
        c.imputable = s.EsNulo(4) || s.LeerEntero(4) == 0;
        c.nomUnid = std::string(s.LeerTexto(5));
        c.nomUnid2 =
            p.modo == ModoMayor::Cotizado ? U8(kTextoCotizacion) : std::string(s.LeerTexto(6));
        c.cheque = EsUnidadCheque(QString::fromStdString(c.nomUnid));
        c.acumulado = U8(acumulado);
        indiceCuenta.emplace(ClaveTexto(c.numero), static_cast<int>(cuentas.size()));
        cuentas.push_back(std::move(c));
    }
}

void ArmadoMayor::Datos::LeerAperturas() {
    if (!p.desde.isValid() || cuentas.empty()) return;
    // The spellings of the accounts in use, found by a seek on the account index from each one
    // to the next (accounts equal but for case are one, as the index's collation has them);
    // then the sums before the "from" date of each spelling of a chosen account, by a seek on
    // (Cuenta, Fecha): the lines of the year after that date are never read. Each spelling's
    // lines are summed in the index's order, as a grouped pass over the index sums them.
    const LecturaAgrupada lectura(*db);
    std::vector<std::pair<std::string, int>> usadas;
    {
        SentenciaPreparada s(
            *db,
            QStringLiteral("WITH RECURSIVE d(c) AS (SELECT min(Cuenta) FROM AsiReng UNION ALL "
                           "SELECT (SELECT min(Cuenta) FROM AsiReng WHERE Cuenta > d.c) FROM d "
                           "WHERE d.c IS NOT NULL) SELECT c FROM d WHERE c IS NOT NULL"));
        const ConexionTomada tomada(db->Sql());
        while (s.Paso()) {
            const std::string_view cuenta = s.LeerTexto(0);
            auto it = indiceCuenta.find(ClaveTexto(cuenta));
            if (it != indiceCuenta.end()) usadas.emplace_back(cuenta, it->second);
        }
    }
    SentenciaPreparada s(
        *db,
        QStringLiteral("SELECT total(unidad), total(PreUni), sum(Debe), sum(Haber), "
                       "total(unidad * PreUni) FROM AsiReng WHERE Cuenta = ?1 AND Fecha < ?2"));
    s.TextoCopia(2, p.desde.toString(QStringLiteral("yyyy-MM-dd")));
    const ConexionTomada tomada(db->Sql());
    for (const auto& [cuenta, indice] : usadas) {
        s.Reiniciar();
        s.Texto(1, cuenta);
        if (!s.Paso()) continue;
        CuentaMayor& c = cuentas[static_cast<size_t>(indice)];
        c.vUnidad += s.LeerReal(0);
        c.vPreUni += s.LeerReal(1);
        c.vDebe += s.LeerEntero(2);
        c.vHaber += s.LeerEntero(3);
        c.vImporte += s.LeerReal(4);
    }
    for (CuentaMayor& c : cuentas)
        if (!c.ConApertura()) c.acumulado.clear();
}

int ArmadoMayor::Datos::BuscarCabecera(long long asiento) {
    // Lines are mostly stored entry after entry: the header found last, or the next one, is
    // tried before the search.
    for (size_t k = pista; k < std::min(pista + 2, cabeceras.size()); ++k) {
        // (the first of equal numbers, as the search would give)
        if (k >= ordenadas && cabeceras[k].asiento == asiento &&
            (k == ordenadas || cabeceras[k - 1].asiento != asiento)) {
            pista = k;
            return static_cast<int>(k);
        }
    }
    auto desde = cabeceras.begin() + static_cast<std::ptrdiff_t>(ordenadas);
    auto it = std::lower_bound(desde, cabeceras.end(), asiento,
                               [](const Cabecera& c, long long a) { return c.asiento < a; });
    if (it == cabeceras.end() || it->asiento != asiento) return kSinCabecera;
    pista = static_cast<size_t>(it - cabeceras.begin());
    return static_cast<int>(pista);
}

void ArmadoMayor::Datos::LeerPorIndice(int cuenta) {
    lineasCuenta.clear();
    int n = 1;
    // The account's lines, its blank-padded spellings included, through the account index (the
    // dates are tested on the rows it gives).
    const QString fechas = FiltroFechas(QStringLiteral("+r.Fecha"), n);
    SentenciaPreparada s(
        *db,
        QStringLiteral("SELECT r.rowid, r.Fecha, r.Asiento, r.Debe, r.Haber, r.unidad, r.PreUni, "
                       "r.CuenDesc, c.Asiento, c.TComp, c.LComp, c.BComp, c.NComp FROM AsiReng r "
                       "LEFT JOIN AsiCabeza c ON c.Asiento = r.Asiento WHERE ") +
            CondicionCuentaIgual(QStringLiteral("r.Cuenta"), QStringLiteral("?1")) + fechas +
            QStringLiteral(" ORDER BY r.Fecha, r.Asiento, r.rowid"));
    const std::string numero = ClaveTexto(cuentas[static_cast<size_t>(cuenta)].numero);
    s.Texto(1, numero);
    AtarFechas(s, 2);
    const ConexionTomada tomada(db->Sql());
    while (s.Paso()) {
        Linea l;
        l.orden = static_cast<uint32_t>(lineasCuenta.size());
        l.fecha = s.Fecha(1);
        if (s.EsNulo(2)) l.cabecera = kAsientoNulo;
        l.asiento = s.LeerEntero(2);
        l.debe = s.LeerEntero(3);
        l.haber = s.LeerEntero(4);
        l.unidad = s.LeerReal(5);
        l.precio = s.LeerReal(6);
        l.cuenta = cuenta;
        const std::string_view d = s.LeerTexto(7);
        l.desc = static_cast<uint32_t>(textos.size());
        l.largoDesc = static_cast<uint32_t>(d.size());
        textos.append(d);
        if (!s.EsNulo(8)) {
            AgregarCabecera(s.LeerEntero(8), s, 9);
            l.cabecera = static_cast<int>(cabeceras.size() - 1);
        }
        lineasCuenta.push_back(l);
    }
    cuentaLeida = cuenta;
    leidasPorIndice += static_cast<long long>(lineasCuenta.size());
}

void ArmadoMayor::Datos::Escanear(int desdeCuenta) {
    // Every entry header, by entry number.
    ordenadas = cabeceras.size();
    {
        SentenciaPreparada s(
            *db,
            QStringLiteral("SELECT Asiento, TComp, LComp, BComp, NComp FROM AsiCabeza ORDER BY "
                           "Asiento"));
        while (s.Paso()) AgregarCabecera(s.LeerEntero(0), s, 1);
    }
    // The lines of the period of the accounts not yet written, in one pass over the table.
    escaneo.clear();
    int n = 0;
    QString fechas = FiltroFechas(QStringLiteral("Fecha"), n);
    if (!fechas.isEmpty()) fechas = QStringLiteral(" WHERE ") + fechas.mid(5);
    SentenciaPreparada s(
        *db, QStringLiteral("SELECT Cuenta, Fecha, Asiento, Debe, Haber, unidad, PreUni, CuenDesc "
                            "FROM AsiReng NOT INDEXED") +
                 fechas);
    AtarFechas(s, 1);
    std::string bufer;
    const size_t cuentasEscaneadas = cuentas.size() - static_cast<size_t>(desdeCuenta);
    std::vector<size_t> cantidades(cuentasEscaneadas, 0);
    uint32_t orden = 0;
    const ConexionTomada tomada(db->Sql());
    while (s.Paso()) {
        const std::string_view cuenta = s.LeerTexto(0);
        auto it = indiceCuenta.find(ClaveTexto(cuenta, bufer));
        if (it == indiceCuenta.end() || it->second < desdeCuenta) continue;
        Linea l;
        l.cuenta = it->second;
        l.orden = orden++;
        l.fecha = s.Fecha(1);
        l.asiento = s.LeerEntero(2);
        if (s.EsNulo(2))
            l.cabecera = kAsientoNulo;
        else
            l.cabecera = BuscarCabecera(l.asiento);
        l.debe = s.LeerEntero(3);
        l.haber = s.LeerEntero(4);
        l.unidad = s.LeerReal(5);
        l.precio = s.LeerReal(6);
        const std::string_view d = s.LeerTexto(7);
        l.desc = static_cast<uint32_t>(textos.size());
        l.largoDesc = static_cast<uint32_t>(d.size());
        textos.append(d);
        escaneo.push_back(l);
        ++cantidades[static_cast<size_t>(l.cuenta - desdeCuenta)];
    }
    // By account, the last account first (a counting sort in place: each line is swapped
    // straight into its account's next free place), then each account's lines by date, entry
    // and table order.
    primeraEscaneada = desdeCuenta;
    rangos.assign(cuentasEscaneadas, {0, 0});
    size_t desde = 0;
    for (size_t k = cuentasEscaneadas; k-- > 0;) {
        rangos[k] = {desde, desde + cantidades[k]};
        desde += cantidades[k];
    }
    std::vector<size_t> siguiente(cuentasEscaneadas);
    for (size_t k = 0; k < cuentasEscaneadas; ++k) siguiente[k] = rangos[k].first;
    for (size_t k = 0; k < cuentasEscaneadas; ++k) {
        while (siguiente[k] < rangos[k].second) {
            Linea& l = escaneo[siguiente[k]];
            const size_t destino = static_cast<size_t>(l.cuenta - desdeCuenta);
            if (destino == k) {
                ++siguiente[k];
            } else {
                std::swap(l, escaneo[siguiente[destino]++]);
                // The next line to go to that account is swapped with the one now at its
                // next free place: bring that one to the cache first.
                const char* proxima = reinterpret_cast<const char*>(
                    escaneo.data() + std::min(siguiente[destino], escaneo.size() - 1));
                __builtin_prefetch(proxima, 1);
                __builtin_prefetch(proxima + sizeof(Linea) - 1, 1);
            }
        }
    }
    // (Lines are mostly stored in date order: an account already in order is left as it is.)
    auto antes = [](const Linea& a, const Linea& b) {
        if (a.fecha != b.fecha) return a.fecha < b.fecha;
        if (a.asiento != b.asiento) return a.asiento < b.asiento;
        return a.orden < b.orden;
    };
    for (const auto& [inicio, fin] : rangos) {
        Linea* const desdeLinea = escaneo.data() + inicio;
        Linea* const hastaLinea = escaneo.data() + fin;
        if (!std::is_sorted(desdeLinea, hastaLinea, antes))
            std::sort(desdeLinea, hastaLinea, antes);
    }
    escaneado = true;
    lineasCuenta.clear();
    lineasCuenta.shrink_to_fit();
}

// Gives back the lines of the accounts written before `cuenta` (the rows are committed).
void ArmadoMayor::Datos::SoltarEscritas(int cuenta) {
    if (!escaneado) return;
    if (cuenta >= static_cast<int>(cuentas.size())) {
        // Every row is written: nothing read is needed any more.
        escaneo.clear();
        rangos = {};
        cabeceras = {};
        comprobantes = {};
        textos = {};
        return;
    }
    if (cuenta <= primeraEscaneada) return;
    escaneo.Recortar(rangos[static_cast<size_t>(cuenta - primeraEscaneada)].second);
}

const Linea* ArmadoMayor::Datos::Lineas(int cuenta, size_t& cantidad) {
    if (!escaneado && cuentaLeida != cuenta) {
        if (leidasPorIndice < lineasPorIndice)
            LeerPorIndice(cuenta);
        else
            Escanear(cuenta);
    }
    if (escaneado) {
        const auto [inicio, fin] = rangos[static_cast<size_t>(cuenta - primeraEscaneada)];
        cantidad = fin - inicio;
        return escaneo.data() + inicio;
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
    return fechas.emplace(fecha, std::move(t)).first->second;
}

double ArmadoMayor::Datos::Cotizacion(int fecha) {
    auto it = cotizaciones.find(fecha);
    if (it != cotizaciones.end()) return it->second;
    const double tasa = CotizacionDelDia(*db, p.moneda, FechaDeEntera(fecha));
    cotizaciones.emplace(fecha, tasa);
    return tasa;
}

ArmadoMayor::ArmadoMayor(BaseDatos& db, const PedidoMayor& pedido)
    : d_(std::make_unique<Datos>(db, pedido)) {}

ArmadoMayor::~ArmadoMayor() = default;

void ArmadoMayor::Preparar() {
    Datos& d = *d_;
    d.lote.reset();
    {
        Transaccion t(*d.db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(*d.db, kTablaMayor, QString::fromLatin1(kColumnasMayor));
        t.Confirmar();
    }
    d.LeerCuentas();
    d.LeerAperturas();
    d.c = Cursor{};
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
    d_->lineasPorIndice = lineas;
}

bool ArmadoMayor::Cancelado() const {
    return d_->cancelado;
}

bool ArmadoMayor::Completo() const {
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
    if (d.c.cuenta >= static_cast<int>(d.cuentas.size())) return {};
    return QString::fromStdString(d.cuentas[static_cast<size_t>(d.c.cuenta)].numero);
}

bool ArmadoMayor::Completar(const std::function<bool()>& sondeo) {
    while (Escribir(kBloqueMayor, sondeo)) {
    }
    return !Cancelado();
}

namespace {
// The text template prints an account's name, its "Acumulado" caption and its opening balance in
// the account's heading only, which the report takes from the account's first row: the later
// rows of the text file leave them Null.
void CabezaSoloEnLaPrimera(FilaMayor& f) {
    f.Nulo(cNombre);
    f.Nulo(cAcumulado);
    f.Nulo(cAcuSaldo);
}
}  // namespace

bool ArmadoMayor::Datos::EscribirTramo(long long meta, const QElapsedTimer* reloj) {
    if (!lote) lote = std::make_unique<LoteMayor>(*db);
    const bool pausa = EscribirFilas(meta, reloj, *lote);
    lote->Vaciar();
    return pausa;
}

bool ArmadoMayor::Datos::EscribirFilas(long long meta, const QElapsedTimer* reloj,
                                       LoteMayor& lote) {
    // The row in hand; every column Null until set.
    FilaMayor ins;
    Datos& d = *this;
    Cursor& c = d.c;
    const long long inicioTramo = c.filas;
    const bool cotizado = d.p.modo == ModoMayor::Cotizado;
    // For the text file only the columns its template prints are bound; the rest stay Null.
    const bool todas = !d.p.spoolex;
    char asiento[24];
    std::string cheque;
    // The clock is read every few rows.
    auto tramoCumplido = [&] {
        const long long hechas = c.filas - inicioTramo;
        return hechas >= d.filasPorTramo ||
               (reloj && hechas % 32 == 0 && reloj->elapsed() >= kMsPorTramo);
    };
    while (c.cuenta < static_cast<int>(d.cuentas.size()) && c.filas < meta) {
        if (tramoCumplido()) return true;
        const CuentaMayor& cu = d.cuentas[static_cast<size_t>(c.cuenta)];
        // The rows in the batch point into what was read: they go in before more is read.
        lote.Vaciar();
        size_t cantidad = 0;
        const Linea* lineas = d.Lineas(c.cuenta, cantidad);
        if (!c.empezada) {
            c.empezada = true;
            c.conRenglones = false;
            c.linea = 0;
            c.saldo = cu.vDebe - cu.vHaber;
            c.saldoMes = 0;
            c.precios.emplace(cu.promedia != 0, cu.financiera, cu.vUnidad, cu.vPreUni, cu.vImporte);
            c.mes = cantidad > 0 && lineas[0].fecha > 0 ? lineas[0].fecha / 100 : 0;
            c.fechaMes = 0;
            d.clave.clear();
        }
        {
            // What every row of the account carries (bound again in every block).
            ins.Texto(cCuenta, cu.numero);
            ins.Texto(cNombre, cu.nombre);
            ins.Texto(cAcumulado, cu.acumulado);
            ins.Entero(cAcuSaldo, cu.vDebe - cu.vHaber);
            if (!todas && c.conRenglones) CabezaSoloEnLaPrimera(ins);
            if (todas) {
                ins.Real(cAcuUnidad, cu.vUnidad);
                ins.Real(cAcuPreUni, cu.vPreUni);
                ins.Entero(cAcuDebe, cu.vDebe);
                ins.Entero(cAcuHaber, cu.vHaber);
                ins.Texto(cNomUnid, cu.nomUnid);
                ins.Texto(cNomUnid2, cu.nomUnid2);
                ins.Entero(cPromedia, cu.promedia);
            }
            ins.Nulo(cTrans);
        }
        while (c.linea < cantidad && c.filas < meta) {
            if (tramoCumplido()) return true;
            // The lines are in account order and their texts in table order: what a later line
            // reads is asked for ahead.
            if (c.linea + 2 * kAdelanto < cantidad)
                d.AnticiparCabecera(lineas[c.linea + 2 * kAdelanto]);
            if (c.linea + kAdelanto < cantidad) d.Anticipar(lineas[c.linea + kAdelanto]);
            const Linea& l = lineas[c.linea];
            if (l.fecha > 0 && l.fecha / 100 != c.mes) {
                c.saldoMes = 0;
                c.precios->NuevoMes();
                c.mes = l.fecha / 100;
            }
            c.precios->Agregar(l.unidad, l.precio);
            // The stored amounts as they are: the report rounds each figure once where it
            // prints it, so totals and balances are those of the exact amounts.
            c.saldo += l.debe - l.haber;
            c.saldoMes += l.debe - l.haber;
            cheque = l.unidad == 0 ? std::string() : U8(ColumnaUnidadMayor(l.unidad, cu.cheque));
            ins.TextoPasajero(cCheque, cheque);
            if (todas) ins.Real(cUnidad, l.unidad);
            ins.Real(cPreUni, cotizado && l.fecha > 0 ? d.Cotizacion(l.fecha) : l.precio);
            ins.Real(cTotPreUni, c.precios->TotPreUni());
            ins.Real(cTotPreUni2, c.precios->TotPreUni2());
            if (l.fecha > 0) {
                const TextosFecha& f = d.Fecha(l.fecha);
                ins.Texto(cFecha, f.fecha);
                if (todas) {
                    ins.Texto(cMesAMostrar, f.mostrar);
                    ins.Texto(cMes, f.mes);
                }
                d.clave = f.mes;
            } else {
                // A line without a date keeps the previous row's month.
                ins.Texto(cFecha, std::string_view());
                if (todas) {
                    const std::string_view mes(d.clave);
                    ins.TextoPasajero(cMes, mes);
                    ins.TextoPasajero(cMesAMostrar,
                                      mes.size() > 5 ? mes.substr(5) : std::string_view());
                }
                if (cotizado) d.SinFecha(cu, l);
            }
            const auto fin = std::to_chars(asiento, asiento + sizeof asiento,
                                           l.AsientoNulo() ? -1LL : l.asiento);
            ins.TextoPasajero(cAsiento,
                              std::string_view(asiento, static_cast<size_t>(fin.ptr - asiento)));
            ins.Texto(cComentario, std::string_view(d.textos).substr(l.desc, l.largoDesc));
            const bool conCabecera = l.cabecera >= 0;
            auto comprobante = [&](int i) {
                return conCabecera ? d.Comprobante(l, i) : std::string_view();
            };
            ins.Texto(cTipoComp, comprobante(0));
            ins.Texto(cComprob, comprobante(1));
            if (todas) {
                ins.Texto(cNComp, comprobante(2));
                ins.Texto(cLComp, comprobante(3));
                ins.Texto(cBComp, comprobante(4));
                ins.Entero(cSaldoMes, c.saldoMes);
            }
            ins.Entero(cDebe, l.debe);
            ins.Entero(cHaber, l.haber);
            ins.Entero(cSaldo, c.saldo);
            lote.Agregar(ins);
            if (!todas && !c.conRenglones) CabezaSoloEnLaPrimera(ins);
            c.conRenglones = true;
            ++c.linea;
            ++c.filas;
        }
        if (c.linea < cantidad) break;  // the block is full
        if (!c.conRenglones && cu.imputable && cu.ConApertura()) {
            // The opening row: its balance and nothing of a line.
            ins.Texto(cCheque, std::string_view());
            if (todas) ins.Real(cUnidad, 0);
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
            lote.Agregar(ins);
            ++c.filas;
        }
        ++c.cuenta;
        c.empezada = false;
    }
    return false;
}

void ArmadoMayor::FijarFilasPorTramo(long long filas) {
    d_->filasPorTramo = std::max(1LL, filas);
}

bool ArmadoMayor::Escribir(long long filas, const std::function<bool()>& sondeo) {
    return d_->Escribir(filas, sondeo ? &sondeo : nullptr, -1);
}

bool ArmadoMayor::EscribirDurante(long long filas, qint64 ms) {
    return d_->Escribir(filas, nullptr, std::max<qint64>(0, ms));
}

void ArmadoMayor::UsarConexion(BaseDatos& db) {
    d_->lote.reset();
    d_->db = &db;
}

void ArmadoMayor::SoltarConexion() {
    d_->lote.reset();
}

bool ArmadoMayor::Datos::Escribir(long long filas, const std::function<bool()>* sondeo,
                                  qint64 limite) {
    Datos& d = *this;
    if (!d.preparado || d.cancelado) return false;
    const long long meta = d.c.filas + filas;
    Marca marca = d.Marcar();
    QElapsedTimer total;
    total.start();
    try {
        for (;;) {
            QElapsedTimer reloj;
            reloj.start();
            bool pausa = false;
            {
                Transaccion t(*d.db, TipoTransaccion::Trabajo);
                const ConexionTomada tomada(d.db->Sql());
                pausa = d.EscribirTramo(meta, sondeo || limite >= 0 ? &reloj : nullptr);
                t.Confirmar();
            }
            marca = d.Marcar();
            d.SoltarEscritas(d.c.cuenta);
            for (const QString& aviso : std::exchange(d.avisos, {})) MsgExclamacion(aviso);
            if (!pausa) break;
            // The time of the block is over: the rest goes in the next one.
            if (limite >= 0 && total.elapsed() >= limite) break;
            if (sondeo && !(*sondeo)()) {
                // Cancelled: the rows of the run go, nothing else.
                d.cancelado = true;
                VaciarTablasTrabajo(*d.db, {kTablaMayor});
                return false;
            }
        }
    } catch (...) {
        d.Volver(marca);
        throw;
    }
    return d.c.cuenta < static_cast<int>(d.cuentas.size());
}
