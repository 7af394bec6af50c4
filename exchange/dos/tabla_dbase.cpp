/*
 * Opens a dBASE file and walks its live records, giving their fields as text, amounts, numbers or
 * dates. AbrirArchivo first checks the header by hand, then lets shapelib open the file through
 * hooks that run on C streams and keep position and failure in an ArchivoDbase. Siguiente must
 * have returned true before a field is read, since the field readers look at the record under the
 * cursor. They go through Crudo, which refuses the types that cannot be read, and problems with
 * the file or a value are thrown as ErrorDbase.
 */
#include "tabla_dbase.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "archivos.h"
#include "pagina_codigos.h"
#include "tabla_dbase_interno.h"

namespace {

// shapelib asks its hooks to open "<name without extension>.dbf", then ".DBF", then the
// code-page companion ".cpg"/".CPG". The file is opened by the exact path found beforehand and
// no companion is looked for: these hooks hold the path and the mode for the one open that runs
// on this thread.
thread_local QByteArray tRutaApertura;
thread_local bool tAperturaEscritura = false;
// The last message shapelib gave on this thread, cleared before each open so that a failure does
// not show an older text.
thread_local QByteArray tErrorShapelib;

bool EsCompanero(const char* nombre) {
    const size_t n = std::strlen(nombre);
    // The length is tested first, since for a shorter name the pointer would fall before its
    // start.
    return n >= 4 &&
           (std::strcmp(nombre + n - 4, ".cpg") == 0 || std::strcmp(nombre + n - 4, ".CPG") == 0);
}

ArchivoDbase* De(SAFile archivo) {
    // To shapelib the handle is opaque; AbrirHook made it from an ArchivoDbase, and the other
    // hooks get it back here.
    return reinterpret_cast<ArchivoDbase*>(archivo);
}

SAFile AbrirHook(const char* nombre, const char* acceso) {
    // Only the writer updates a file in place; nothing is ever created or truncated.
    const bool escribe = std::strchr(acceso, '+') != nullptr;
    // An update mode is refused unless AbrirArchivo asked for writing, so a table opened for
    // reading cannot get a writable stream.
    if (EsCompanero(nombre) || std::strchr(acceso, 'w') || std::strchr(acceso, 'a') ||
        (escribe && !tAperturaEscritura))
        return nullptr;
    // The name shapelib proposes only serves to turn companions away; the path opened is the one
    // found on disk, whatever the case of its extension.
    std::FILE* f = std::fopen(tRutaApertura.constData(), escribe ? "r+b" : "rb");
    if (!f) return nullptr;
    // The 64 KiB buffer has to be set before the first operation on the stream, as the C library
    // requires.
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    auto* a = new ArchivoDbase;
    a->f = f;
    a->escritura = escribe;
    return reinterpret_cast<SAFile>(a);
}

// A stream that switches between writing and reading must be positioned in between.
void CambiarSentido(ArchivoDbase* a, bool escribir) {
    if (a->escribiendo != escribir) {
        std::fseek(a->f, static_cast<long>(a->posicion), SEEK_SET);
        a->escribiendo = escribir;
    }
}

SAOffset LeerHook(void* p, SAOffset tamanio, SAOffset cantidad, SAFile archivo) {
    ArchivoDbase* a = De(archivo);
    CambiarSentido(a, false);
    const size_t leidos = std::fread(p, tamanio, cantidad, a->f);
    // `posicion` follows the stream without asking for it each time. After a short read the place
    // cannot be worked out from the counts, so ftell is asked.
    if (leidos == cantidad)
        a->posicion += tamanio * cantidad;
    else
        a->posicion = static_cast<SAOffset>(std::ftell(a->f));
    return leidos;
}

// Records reach the disk before the header that counts them: shapelib rewrites the header
// (offset 0) only to update the record count, so that write waits for everything before it.
bool Asentar(ArchivoDbase* a) {
    // Both steps are needed, in this order: fdatasync only covers what the system already has, not
    // bytes still in the stream's own buffer.
    return std::fflush(a->f) == 0 && ::fdatasync(::fileno(a->f)) == 0;
}

void Fallo(ArchivoDbase* a) {
    // Has to be called right after the failing call, while errno still holds its reason. The flag
    // is not cleared again: later writes return 0 and VaciarHook keeps answering -1.
    a->fallo = true;
    a->error = errno;
}

SAOffset EscribirHook(void* p, SAOffset tamanio, SAOffset cantidad, SAFile archivo) {
    ArchivoDbase* a = De(archivo);
    if (!a->escritura || a->fallo) return 0;  // read-only, or nothing more after a failure
    if (a->posicion == 0 && !Asentar(a)) {
        Fallo(a);
        return 0;
    }
    CambiarSentido(a, true);
    const size_t escritos = std::fwrite(p, tamanio, cantidad, a->f);
    if (escritos == cantidad) {
        a->posicion += tamanio * cantidad;
    } else {
        // Recorded before ftell, which could overwrite errno.
        Fallo(a);
        a->posicion = static_cast<SAOffset>(std::ftell(a->f));
    }
    return escritos;
}

SAOffset BuscarHook(SAFile archivo, SAOffset desplazamiento, int desde) {
    ArchivoDbase* a = De(archivo);
    // The seek is left out when the stream is already there. CambiarSentido makes up for it when
    // reading and writing alternate at the same position, so the two depend on each other.
    if (desde == SEEK_SET && desplazamiento == a->posicion) return 0;
    const int r = std::fseek(a->f, static_cast<long>(desplazamiento), desde);
    a->posicion = static_cast<SAOffset>(std::ftell(a->f));
    return static_cast<SAOffset>(r);
}

SAOffset PosicionHook(SAFile archivo) {
    return De(archivo)->posicion;
}

int VaciarHook(SAFile archivo) {
    ArchivoDbase* a = De(archivo);
    if (!a->escritura || a->fallo) return a->fallo ? -1 : 0;
    if (std::fflush(a->f) != 0) Fallo(a);
    return a->fallo ? -1 : 0;
}

int CerrarHook(SAFile archivo) {
    ArchivoDbase* a = De(archivo);
    if (a->escritura && !a->fallo && !Asentar(a)) Fallo(a);
    const int r = std::fclose(a->f);
    delete a;
    return r;
}

int BorrarHook(const char*) {
    return -1;  // nothing is removed from the DOS folder
}

void ErrorHook(const char* mensaje) {
    tErrorShapelib = mensaje;
}

unsigned Leer16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
unsigned long Leer32(const unsigned char* p) {
    // Numbers are stored with the low byte first: 2C 01 00 00 is 300. The top byte is widened
    // before its shift, because 0x80 moved 24 places does not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

QString Danado(const QString& ruta, const QString& motivo) {
    return QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta) +
           QStringLiteral(" está dañado: ") + motivo + u'.';
}

// The name in a field descriptor (up to 11 bytes, ended by a NUL), blanks trimmed.
QString NombreDescriptor(const unsigned char* d) {
    const auto* nombre = reinterpret_cast<const char*>(d);
    return QString::fromLatin1(nombre, static_cast<qsizetype>(strnlen(nombre, 11))).trimmed();
}

// How a message names the field of a descriptor: by its name, or by its place (from 1) when
// it has none.
QString CampoDelDescriptor(const unsigned char* d, qsizetype numero) {
    const QString nombre = NombreDescriptor(d);
    return nombre.isEmpty() ? QStringLiteral("número %1 (sin nombre)").arg(numero) : nombre;
}

// The header read by hand before shapelib reads anything: its counts must fit the file, and
// the fields the record.
struct Encabezado {
    unsigned long registros = 0;
    // Also the offset at which the first record starts.
    unsigned largoEncabezado = 0;
    // Includes the deletion flag, so it is one more than the widths of the fields together.
    unsigned largoRegistro = 0;
    unsigned char byteIdioma = 0;
    bool indiceProduccion = false;
};

Encabezado ComprobarEncabezado(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorDbase(QStringLiteral("No se pudo abrir el archivo ") +
                         QDir::toNativeSeparators(ruta) + QStringLiteral(": ") + f.errorString());
    const qint64 tamanio = f.size();
    const QByteArray cabeza = f.read(32);
    if (cabeza.size() < 32)
        throw ErrorDbase(
            Danado(ruta, QStringLiteral("no tiene el encabezado de un archivo dBASE")));
    const auto* p = reinterpret_cast<const unsigned char*>(cabeza.constData());
    Encabezado e;
    e.registros = Leer32(p + 4);
    e.largoEncabezado = Leer16(p + 8);
    e.largoRegistro = Leer16(p + 10);
    e.byteIdioma = p[29];
    // dBASE IV marks a production index (.MDX) in byte 28, FoxPro a structural one (.CDX) in
    // its lowest bit.
    e.indiceProduccion = (p[28] & 0x01) != 0;
    // The least possible is 33: the 32 fixed bytes and the terminator of the field list.
    if (e.largoEncabezado < 33 || e.largoRegistro < 1 || e.largoEncabezado > tamanio)
        throw ErrorDbase(Danado(ruta, QStringLiteral("su encabezado no es válido")));
    // Computed in 64 bits, since a false count times the record length could overflow. A header of
    // 97 bytes and 10 records of 25 need 347. A longer file is accepted, as bytes may follow the
    // last record.
    const qint64 necesario =
        static_cast<qint64>(e.largoEncabezado) + static_cast<qint64>(e.registros) * e.largoRegistro;
    if (necesario > tamanio)
        throw ErrorDbase(Danado(
            ruta, QStringLiteral("su encabezado declara %1 registros y el archivo no los contiene")
                      .arg(e.registros)));
    // The record count and the cursor of this class are ints, so a larger count could not be
    // walked.
    if (e.registros > static_cast<unsigned long>(std::numeric_limits<int>::max()))
        throw ErrorDbase(Danado(ruta, QStringLiteral("declara demasiados registros")));
    // Field descriptors, 32 bytes each, up to the terminator 0x0D. shapelib takes a field's
    // width from its byte 16 alone, whatever its type: so do we. shapelib places each field
    // right after the one before it, so the record must be exactly the deletion flag and the
    // fields: a longer one would have every record after the first read shifted.
    const QByteArray campos = f.read(e.largoEncabezado - 32);
    // Fields of 8, 40 and 1 bytes bring it to 50, which must be the record length declared.
    unsigned ancho = 1;  // the deletion flag
    // Only whole descriptors are looked at; the lone terminator at the end of an ordinary header
    // is too short to be taken for one.
    for (qsizetype i = 0; i + 32 <= campos.size(); i += 32) {
        const auto* d = reinterpret_cast<const unsigned char*>(campos.constData() + i);
        if (d[0] == 0x0D) break;
        const qsizetype numero = i / 32 + 1;
        if (d[16] == 0)
            throw ErrorDbase(Danado(
                ruta,
                QStringLiteral("el campo %1 tiene largo 0").arg(CampoDelDescriptor(d, numero))));
        ancho += d[16];
        // Tested after each field and not just at the end, so the message can name the first one
        // that goes beyond the record.
        if (ancho > e.largoRegistro)
            throw ErrorDbase(Danado(ruta, QStringLiteral("el campo %1 no cabe en el largo de su "
                                                         "registro")
                                              .arg(CampoDelDescriptor(d, numero))));
    }
    if (ancho != e.largoRegistro)
        throw ErrorDbase(Danado(
            ruta,
            QStringLiteral("su encabezado declara registros de %1 bytes y sus campos ocupan %2")
                .arg(e.largoRegistro)
                .arg(ancho)));
    return e;
}

bool EsBlanco(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

ErrorDbase::ErrorDbase(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}

bool TablaDbase::Existe(const QString& carpeta, const QString& nombre) {
    return QFileInfo(BuscarArchivo(carpeta, nombre)).isFile();
}

std::unique_ptr<TablaDbase> TablaDbase::Abrir(const QString& ruta) {
    const QFileInfo fi(ruta);
    return Abrir(fi.path(), fi.fileName());
}

std::unique_ptr<TablaDbase> TablaDbase::Abrir(const QString& carpeta, const QString& nombre) {
    return AbrirArchivo(carpeta, nombre, false);
}

std::unique_ptr<TablaDbase> TablaDbase::AbrirArchivo(const QString& carpeta, const QString& nombre,
                                                     bool escritura) {
    const QString ruta = BuscarArchivo(carpeta, nombre);
    if (!QFileInfo(ruta).isFile())
        throw ErrorDbase(QStringLiteral("No se encontró el archivo ") + nombre +
                         QStringLiteral(" en la carpeta ") + QDir::toNativeSeparators(carpeta));
    const Encabezado e = ComprobarEncabezado(ruta);

    std::unique_ptr<TablaDbase> t(new TablaDbase);
    t->ruta_ = ruta;
    t->h_ = std::make_unique<ManejadorDbase>();
    SAHooks hooks;
    // The defaults go in first, so that the hooks not replaced below, such as the number
    // conversion, are set too.
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = AbrirHook;
    hooks.FRead = LeerHook;
    hooks.FWrite = EscribirHook;
    hooks.FSeek = BuscarHook;
    hooks.FTell = PosicionHook;
    hooks.FFlush = VaciarHook;
    hooks.FClose = CerrarHook;
    hooks.Remove = BorrarHook;
    hooks.Error = ErrorHook;
    // Path and mode are set just before the open and cleared right after it, because AbrirHook
    // reads them from the thread. Left in place, the write mode could carry over to a later open.
    tRutaApertura = QFile::encodeName(ruta);
    tAperturaEscritura = escritura;
    tErrorShapelib.clear();
    t->h_->dbf = DBFOpenLL(tRutaApertura.constData(), escritura ? "rb+" : "rb", &hooks);
    tRutaApertura.clear();
    tAperturaEscritura = false;
    if (!t->h_->dbf)
        throw ErrorDbase(Danado(ruta, tErrorShapelib.isEmpty()
                                          ? QStringLiteral("no se puede leer como dBASE")
                                          : QString::fromLocal8Bit(tErrorShapelib)));
    t->registros_ = DBFGetRecordCount(t->h_->dbf);
    // shapelib has read the header again by itself; a different count means the file is not as it
    // was checked, and the limits proved above no longer hold.
    if (t->registros_ != static_cast<int>(e.registros))
        throw ErrorDbase(Danado(ruta, QStringLiteral("su encabezado no es válido")));
    t->byteIdioma_ = e.byteIdioma;
    t->indiceProduccion_ = e.indiceProduccion;
    bool reconocido = true;
    // A page that iconv cannot convert is reported as ErrorDbase, like the other failures of
    // opening.
    try {
        t->pagina_ = &PaginaCodigos::De(PaginaDeByteIdioma(e.byteIdioma, &reconocido));
    } catch (const std::runtime_error& ex) {
        throw ErrorDbase(QString::fromUtf8(ex.what()));
    }
    // An unknown driver byte does not stop the opening: the file is read as 850 and this flag
    // tells the caller.
    t->idiomaReconocido_ = reconocido;
    return t;
}

TablaDbase::~TablaDbase() = default;

QString TablaDbase::Nombre() const {
    return QFileInfo(ruta_).fileName();
}

int TablaDbase::Campos() const {
    return DBFGetFieldCount(h_->dbf);
}

QString TablaDbase::NombreCampo(int campo) const {
    char nombre[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(h_->dbf, campo, nombre, nullptr, nullptr);
    return QString::fromLatin1(nombre).trimmed();
}

QStringList TablaDbase::NombresCampos() const {
    QStringList r;
    for (int i = 0; i < Campos(); ++i) r << NombreCampo(i);
    return r;
}

char TablaDbase::TipoCampo(int campo) const {
    return DBFGetNativeFieldType(h_->dbf, campo);
}

int TablaDbase::IndiceCampo(const QString& nombre) const {
    // With two fields of the same name the first wins. The search goes through the names one by
    // one, so callers should find an index once, before walking the records.
    for (int i = 0; i < Campos(); ++i)
        if (NombreCampo(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TablaDbase::Campo(const QString& nombre) const {
    const int i = IndiceCampo(nombre);
    if (i < 0)
        throw ErrorDbase(QStringLiteral("El archivo ") + Nombre() +
                         QStringLiteral(" no tiene el campo ") + nombre);
    return i;
}

int TablaDbase::Pagina() const {
    return pagina_->Numero();
}

int TablaDbase::RegistrosVigentes() const {
    // Goes through the whole file but leaves the cursor alone, so it can be called before or
    // during a walk with Siguiente.
    int n = 0;
    for (int i = 0; i < registros_; ++i)
        if (!DBFIsRecordDeleted(h_->dbf, i)) ++n;
    return n;
}

bool TablaDbase::Siguiente() {
    // At the end the cursor stays on `registros_`, so further calls keep returning false.
    while (actual_ < registros_) {
        ++actual_;
        if (actual_ >= registros_) return false;
        if (!DBFIsRecordDeleted(h_->dbf, actual_)) return true;
    }
    return false;
}

const char* TablaDbase::Crudo(int campo) const {
    ComprobarLegible(campo);
    // The pointer leads into a buffer that shapelib reuses, so the text must be used or copied
    // before another field is read. Blanks around the value are already trimmed, so a field of
    // spaces arrives empty.
    const char* s = DBFReadStringAttribute(h_->dbf, actual_, campo);
    if (!s)
        throw ErrorDbase(
            Danado(ruta_, QStringLiteral("no se pudo leer su registro %1").arg(actual_ + 1)));
    return s;
}

void TablaDbase::ComprobarLegible(int campo) const {
    // Checked when a field is read and not at opening, so a file with a memo field can be used as
    // long as that field is not asked for.
    switch (TipoCampo(campo)) {
        case 'C':
        case 'N':
        case 'F':
        case 'D':
        case 'L':
            return;
        case 'M':
            throw ErrorDbase(QStringLiteral("El campo ") + NombreCampo(campo) +
                             QStringLiteral(" del archivo ") + Nombre() +
                             QStringLiteral(" es un campo memo, que no se puede leer."));
        default: {
            const auto tipo = static_cast<unsigned char>(TipoCampo(campo));
            // A printable type is shown as its letter, any other in two hexadecimal digits, such
            // as 0x01.
            const QString nombreTipo =
                tipo > 0x20 && tipo < 0x7F
                    ? QString(QLatin1Char(static_cast<char>(tipo)))
                    : QStringLiteral("0x%1").arg(tipo, 2, 16, QLatin1Char('0'));
            throw ErrorDbase(
                QStringLiteral("El campo ") + NombreCampo(campo) + QStringLiteral(" del archivo ") +
                Nombre() + QStringLiteral(" es de tipo %1, que no se puede leer.").arg(nombreTipo));
        }
    }
}

bool TablaDbase::NuloEn(int campo, const char* s) const {
    if (*s == '\0') return true;
    const char tipo = TipoCampo(campo);
    // dBASE fills a number with asterisks when it does not fit its width. Only a field made wholly
    // of them is Null: "***" is, while "1**" is not and will be refused as a number.
    if (tipo == 'N' || tipo == 'F') return std::strspn(s, "*") == std::strlen(s);
    if (tipo == 'D') return std::strcmp(s, "00000000") == 0;
    return false;
}

bool TablaDbase::EsNulo(int campo) const {
    return NuloEn(campo, Crudo(campo));
}

QString TablaDbase::Texto(int campo) const {
    const char* s = Crudo(campo);
    return pagina_->Texto(s, static_cast<qsizetype>(std::strlen(s)));
}

void TablaDbase::NoNumerico(int campo, const char* texto) const {
    throw ErrorDbase(QStringLiteral("El campo ") + NombreCampo(campo) +
                     QStringLiteral(" del registro %1 del archivo ").arg(actual_ + 1) + Nombre() +
                     QStringLiteral(" no es un número: \"") +
                     pagina_->Texto(texto, static_cast<qsizetype>(std::strlen(texto))) +
                     QStringLiteral("\""));
}

std::optional<Importe> TablaDbase::ImporteCampo(int campo) const {
    const char* s = Crudo(campo);
    if (NuloEn(campo, s)) return std::nullopt;
    const auto i = ImporteDeTextoDecimal(s);
    if (!i) NoNumerico(campo, s);
    return i;
}

std::optional<double> TablaDbase::Numero(int campo) const {
    const char* s = Crudo(campo);
    if (NuloEn(campo, s)) return std::nullopt;
    // Checked as an amount's text first, so "1e5" or "1,5" are refused like everywhere.
    if (!ImporteDeTextoDecimal(s)) NoNumerico(campo, s);
    QByteArray limpio(s);
    limpio.replace(' ', QByteArray()).replace('\t', QByteArray());
    bool ok = false;
    // Converted from the text and not from the amount, which keeps only four decimals: 0.123456
    // stays as it is instead of becoming 0.1235.
    const double v = limpio.toDouble(&ok);
    if (!ok) NoNumerico(campo, s);
    return v;
}

std::optional<long long> TablaDbase::Entero(int campo) const {
    const auto i = ImporteCampo(campo);
    if (!i) return std::nullopt;
    // Rounded before the division, which would otherwise cut: 2.5 is held as 25000, rounds to
    // 30000 and gives 3, and -2.5 gives -3.
    return i->Redondear(0, Redondeo::MitadLejosDeCero).Diezmilesimos() / 10000;
}

QDate TablaDbase::Fecha(int campo) const {
    const char* s = Crudo(campo);
    // A text that is no date gives an invalid QDate, not an exception as in the numeric readers:
    // an empty field, another length, zeros, a character that is no digit, or a day such as
    // 20240230.
    if (std::strlen(s) != 8 || std::strcmp(s, "00000000") == 0) return {};
    int v[3] = {0, 0, 0};
    const int largo[3] = {4, 2, 2};
    int k = 0;
    // `k` runs on over the three parts: 20240315 gives 2024, 3 and 15.
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < largo[p]; ++i, ++k) {
            if (s[k] < '0' || s[k] > '9') return {};
            v[p] = v[p] * 10 + (s[k] - '0');
        }
    const QDate d(v[0], v[1], v[2]);
    return d.isValid() ? d : QDate();
}

std::optional<Importe> ImporteDeTextoDecimal(const char* texto) {
    // Works on integers throughout, so decimals suffer no binary rounding. "-12.34567" collects
    // 123456 from its first four decimals, the fifth raises it to 123457, and the result is
    // -12.3457.
    const char* p = texto;
    while (EsBlanco(*p)) ++p;
    bool negativo = false;
    if (*p == '-' || *p == '+') negativo = *p++ == '-';
    while (*p == ' ') ++p;  // "- 12.5" as some writers pad it
    __int128 v = 0;
    int enteros = 0;
    int decimales = 0;
    bool redondearArriba = false;
    for (; *p >= '0' && *p <= '9'; ++p, ++enteros) {
        // Tested before multiplying, so the value stays under about 10^20 and the later factor of
        // 10,000 still fits in 128 bits. The exact limit is checked at the end.
        if (v > static_cast<__int128>(std::numeric_limits<long long>::max())) return std::nullopt;
        v = v * 10 + (*p - '0');
    }
    if (*p == '.') {
        ++p;
        for (; *p >= '0' && *p <= '9'; ++p, ++decimales) {
            // Only the fifth decimal decides the rounding; further digits are passed over, so
            // 1.00004999 gives 1.0000.
            if (decimales < 4)
                v = v * 10 + (*p - '0');
            else if (decimales == 4)
                redondearArriba = *p >= '5';
        }
    }
    while (EsBlanco(*p)) ++p;
    // "1e5" and "1,5" stop at the letter or the comma and are refused here, as are "-" and ".",
    // which have no digit. "5." and ".5" are accepted.
    if (*p != '\0' || (enteros == 0 && decimales == 0)) return std::nullopt;
    // Brings the value to ten-thousandths: 12.5 arrives as 125 with one decimal, and three more
    // tens make it 125000.
    for (int i = std::min(decimales, 4); i < 4; ++i) v *= 10;
    // Done before the sign is applied, so halves move away from zero: -0.00005 becomes -0.0001.
    if (redondearArriba) ++v;
    if (negativo) v = -v;
    // Scaling and rounding may have pushed the value past 64 bits; it is then refused, not
    // wrapped.
    if (v > std::numeric_limits<long long>::max() || v < std::numeric_limits<long long>::min())
        return std::nullopt;
    return Importe::DesdeDiezmilesimos(static_cast<long long>(v));
}
