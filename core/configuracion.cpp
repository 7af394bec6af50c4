/*
 * Keeps the workstation's options as text in one section of a QSettings INI store and turns them
 * into the numbers, flags and font data the program runs with. The functions here open a
 * short-lived Seccion for their work, and ConDefecto stores a default for a missing option while
 * reading it. LeerOpcionesNumericas adds a process-wide cache behind a mutex: kept values are
 * served while the file's stat data stays the same, and writes through Seccion drop them. The
 * option loaders at the end combine these pieces and fill the run-wide globals.
 */
#include "configuracion.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <limits>
#include <map>
#include <mutex>

#include <sys/stat.h>

#include "globales.h"

const std::array<RangoRegistro, 14> kRangosRegistro = {{
    {QStringLiteral("Asiento Desde"), QStringLiteral("0")},
    {QStringLiteral("Asiento Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Cobro Cta. Cte. Desde"), QStringLiteral("0")},
    {QStringLiteral("Cobro Cta. Cte. Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Pago Cta. Cte. Desde"), QStringLiteral("0")},
    {QStringLiteral("Pago Cta. Cte. Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Transferencia Cta. Cte. Desde"), QStringLiteral("0")},
    {QStringLiteral("Transferencia Cta. Cte. Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Cobro Contado Desde"), QStringLiteral("0")},
    {QStringLiteral("Cobro Contado Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Pago Contado Desde"), QStringLiteral("0")},
    {QStringLiteral("Pago Contado Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Retenciones Desde"), QStringLiteral("0")},
    {QStringLiteral("Retenciones Hasta"), QStringLiteral("99999999")},
}};

namespace {

// The numeric options read last (the numbering ranges, read at every save), kept while the
// store's file is the same file, unchanged: its identity, size and modification time. Any
// change of the file (this program's or another's) or a write through Seccion reads it again.
struct OpcionesLeidas {
    // Guards all the fields below; take it before touching them.
    std::mutex m;
    bool validas = false;
    // Encoded path of the file used by the last uncached read. It is empty until the first one, so
    // that call has no state to compare with.
    QByteArray archivo;
    // State of the file that the kept values belong to; meaningful only while validas is true.
    struct stat clave {};
    std::map<QString, long long> valores;
};

// The function-local static is built on first use, which C++ makes thread-safe; after that the
// mutex inside does the guarding.
OpcionesLeidas& Leidas() {
    static OpcionesLeidas l;
    return l;
}

// False for an empty path or a failed stat, in which case st must not be relied on. Callers then
// read the store itself.
bool EstadoArchivo(const QByteArray& archivo, struct stat& st) {
    return !archivo.isEmpty() && ::stat(archivo.constData(), &st) == 0;
}

// Size alone would miss an edit such as "10" to "20", so both timestamps are compared down to the
// nanosecond. Device and inode reveal a file that was replaced by another under the same name.
bool MismoEstado(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The program's section of the store, open for the lifetime of the object; written back
// when it goes out of scope.
class Seccion {
  public:
    Seccion()
        : s_(QSettings::IniFormat, QSettings::UserScope, kOrganizacionConfiguracion,
             kAplicacionConfiguracion) {
        s_.beginGroup(kSeccionConfiguracion);
    }

    // Gives the stored text, or kValorFaltante when the name is absent, so a stored "Error" looks
    // the same as a missing value.
    QString Leer(const QString& nombre) const {
        const QVariant v = s_.value(nombre);
        if (!v.isValid()) return kValorFaltante;
        // An unquoted value with commas, as a hand edit may leave it, reads as a list.
        if (v.metaType().id() == QMetaType::QStringList)
            return v.toStringList().join(QStringLiteral(", "));
        return v.toString();
    }
    void Grabar(const QString& nombre, const QString& valor) {
        // QSettings may hold a new value in memory before the file changes, so the file's state
        // alone would not reveal this write.
        OlvidarOpcionesLeidas();
        s_.setValue(nombre, valor);
    }
    void Borrar(const QString& nombre) {
        OlvidarOpcionesLeidas();
        s_.remove(nombre);
    }
    // Writes only when the value is missing, so reading options that are already stored leaves the
    // numeric cache alone.
    QString ConDefecto(const QString& nombre, const QString& defecto) {
        const QString v = Leer(nombre);
        if (v != kValorFaltante) return v;
        Grabar(nombre, defecto);
        return defecto;
    }
    QString Archivo() const { return s_.fileName(); }

  private:
    QSettings s_;
};

void RangosPorDefecto(Seccion& s) {
    for (const auto& r : kRangosRegistro) s.ConDefecto(r.nombre, r.defecto);
}

QString Bandera(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

QString ArchivoConfiguracion() {
    return Seccion().Archivo();
}

QString LeerValor(const QString& nombre) {
    return Seccion().Leer(nombre);
}

void GrabarValor(const QString& nombre, const QString& valor) {
    Seccion().Grabar(nombre, valor);
}

void BorrarValor(const QString& nombre) {
    Seccion().Borrar(nombre);
}

QString LeerConDefecto(const QString& nombre, const QString& defecto) {
    return Seccion().ConDefecto(nombre, defecto);
}

// Stops at the first character that is not an ASCII digit: " -12abc" gives -12, and "abc" or a
// lone "-" gives 0.
long long NumeroInicial(const QString& texto) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto[i].isSpace()) ++i;
    bool negativo = false;
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) negativo = texto[i++] == u'-';
    long long valor = 0;
    constexpr long long kMaximo = std::numeric_limits<long long>::max();
    for (; i < n && texto[i] >= u'0' && texto[i] <= u'9'; ++i) {
        const int d = texto[i].unicode() - u'0';
        // Tests before multiplying, so valor * 10 + d cannot overflow. With valor at
        // 922337203685477580 a next digit 7 still fits, while 8 makes the whole result 0.
        if (valor > (kMaximo - d) / 10) return 0;
        valor = valor * 10 + d;
    }
    return negativo ? -valor : valor;
}

// Unlike NumeroInicial it refuses a sign: "-5" gives 0 here and -5 there, while "12-3" gives 12 in
// both.
long long DigitosIniciales(const QString& texto) {
    const QString t = texto.trimmed();
    return (!t.isEmpty() && t[0] >= u'0' && t[0] <= u'9') ? NumeroInicial(t) : 0;
}

// Opens the store on each call, without the cache. A stored "-1" gives the same result as a
// missing option.
long long LeerOpcionNumerica(const QString& nombre) {
    const QString v = LeerValor(nombre);
    return v == kValorFaltante ? -1 : NumeroInicial(v);
}

void OlvidarOpcionesLeidas() {
    OpcionesLeidas& l = Leidas();
    std::lock_guard<std::mutex> g(l.m);
    // The path is left in place, so the next read can still take the file's state beforehand and
    // keep its values again.
    l.validas = false;
    l.valores.clear();
}

// Holds the cache's mutex for the whole call, file reading included. Results come in the order of
// nombres, -1 standing for a missing one.
std::vector<long long> LeerOpcionesNumericas(std::initializer_list<QString> nombres) {
    OpcionesLeidas& l = Leidas();
    std::lock_guard<std::mutex> g(l.m);
    std::vector<long long> r;
    r.reserve(nombres.size());
    // The file's state before the store reads it: the values are kept only when the file
    // stood still from here until they were read.
    struct stat antes {};
    const bool conAntes = EstadoArchivo(l.archivo, antes);
    if (l.validas && conAntes && MismoEstado(antes, l.clave)) {
        for (const QString& nombre : nombres) {
            const auto v = l.valores.find(nombre);
            // One name not kept yet discards the partial result, and the whole set is read again
            // from the store.
            if (v == l.valores.end()) break;
            r.push_back(v->second);
        }
        if (r.size() == nombres.size()) return r;
        r.clear();
    }
    // Must stay read-only: Grabar and Borrar take the mutex already held here, and std::mutex
    // cannot be locked twice by one thread.
    const Seccion s;
    for (const QString& nombre : nombres) {
        const QString v = s.Leer(nombre);
        r.push_back(v == kValorFaltante ? -1 : NumeroInicial(v));
    }
    const QByteArray archivo = QFile::encodeName(s.Archivo());
    struct stat despues {};
    if (archivo == l.archivo && conAntes && EstadoArchivo(archivo, despues) &&
        MismoEstado(antes, despues)) {
        // Values of the same file state accumulate across calls asking for different names; those
        // of an older state are dropped first.
        if (!l.validas || !MismoEstado(despues, l.clave)) l.valores.clear();
        l.clave = despues;
        l.validas = true;
        size_t i = 0;
        for (const QString& nombre : nombres) l.valores[nombre] = r[i++];
    } else {
        // Another file, or one that changed meanwhile: kept from the next reading.
        l.archivo = archivo;
        // With an existing, unchanged file, the first call learns the path, the second keeps the
        // values and the third is served from memory.
        l.validas = false;
        l.valores.clear();
    }
    return r;
}

// The comparison is exact: "SI", "si" and the missing-value word all count as no.
bool EsSi(const QString& valor) {
    return valor == kSi || valor == kSiAcento;
}

void InicializarRangosRegistro() {
    Seccion s;
    RangosPorDefecto(s);
}

void GuardarRutaSistema() {
    Seccion s;
    const QString v = s.Leer(kOpcRutaSistema);
    const QString actual = v == kValorFaltante ? QStringLiteral("0") : v;
    if (actual == gCarpetaPrograma) return;
    s.Borrar(kOpcRutaSistema);
    s.Grabar(kOpcRutaSistema, gCarpetaPrograma);
}

// Works by position: "10SNNN" gives size 10 and bold. A one-digit size shifts the flags, so
// "8SNNN" reads as size 8 without bold. Only a capital S sets a flag.
FormatoFuente LeerFormatoFuente(const QString& texto) {
    FormatoFuente f;
    const long long tamano = NumeroInicial(texto.left(2));
    f.tamano = tamano > 0 ? static_cast<int>(tamano) : 8;
    auto marca = [&](qsizetype i) { return i < texto.size() && texto[i] == u'S'; };
    f.negrita = marca(2);
    f.cursiva = marca(3);
    f.tachado = marca(4);
    f.subrayado = marca(5);
    return f;
}

QString EscribirFormatoFuente(const FormatoFuente& f) {
    auto marca = [](bool b) { return b ? u'S' : u'N'; };
    // The clamp to 1..99 and the zero padding keep the size two characters wide, as
    // LeerFormatoFuente expects: 8 bold gives "08SNNN", and 120 is written as 99.
    return QStringLiteral("%1").arg(qBound(1, f.tamano, 99), 2, 10, QLatin1Char('0')) +
           marca(f.negrita) + marca(f.cursiva) + marca(f.tachado) + marca(f.subrayado);
}

void LeerOpcionesCarga() {
    Seccion s;
    // Any text other than kUltimo counts as "next", both here and for the voucher below, though
    // the two globals hold opposite senses.
    gProximoAsientoSiguiente = s.ConDefecto(kOpcProximoAsiento, kSiguiente) != kUltimo;
    gProximoComprobanteUltimo = s.ConDefecto(kOpcProximoComprobante, kSiguiente) == kUltimo;
    // Called for its side effect: the default gets stored if missing, and the value is not used
    // here.
    s.ConDefecto(kOpcRetencionIvaCobros, kNo);
    RangosPorDefecto(s);
    gOpcionesFuente[2] = s.ConDefecto(kOpcFuenteNombre, kFuentePorDefecto);
    gOpcionesFuente[1] = s.ConDefecto(kOpcFuenteColor, kColorPorDefecto);
    const QString formato = s.ConDefecto(kOpcFuenteFormato, kFormatoPorDefecto);
    const FormatoFuente f = LeerFormatoFuente(formato);
    // The slot takes the size as text, leading zero included: "08NNNN" leaves "08" here and
    // "False" in slots 4 to 7.
    gOpcionesFuente[3] = formato.left(2);
    gOpcionesFuente[4] = Bandera(f.negrita);
    gOpcionesFuente[5] = Bandera(f.cursiva);
    gOpcionesFuente[6] = Bandera(f.tachado);
    gOpcionesFuente[7] = Bandera(f.subrayado);
    gOpcionesFuente[8] = s.ConDefecto(kOpcAfectarCampos, kNo);
}

void LeerOpcionesVentana() {
    Seccion s;
    gRetencionesGanancias = EsSi(s.ConDefecto(kOpcRetencionesGanancias, kNo));
    gVistaPreviaComprobantes = EsSi(s.ConDefecto(kOpcVistaPrevia, kNo));
    gOrdenarCuentasAsientos = EsSi(s.ConDefecto(kOpcOrdenarCuentas, kNo));
}

void LeerOpcionesUsuario() {
    LeerOpcionesCarga();
    LeerOpcionesVentana();
}

OpcionesRejilla LeerOpcionesRejilla() {
    Seccion s;
    OpcionesRejilla o;
    o.mostrarLineas = EsSi(s.ConDefecto(kOpcLineasRejilla, kSi));
    o.nombreFuente = s.ConDefecto(kOpcRejillaNombre, kFuentePorDefecto);
    // A colour text without a leading number becomes 0.
    o.colorFuente = NumeroInicial(s.ConDefecto(kOpcRejillaColor, kColorPorDefecto));
    o.formato = LeerFormatoFuente(s.ConDefecto(kOpcRejillaFormato, kFormatoPorDefecto));
    return o;
}
