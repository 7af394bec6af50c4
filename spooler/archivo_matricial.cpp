/*
 * Splits a text report into pages of fixed length, working on raw bytes. PaginarArchivo drives the
 * work: LeerEncabezado copies the heading lines from the source, then PrimeraPasada writes the
 * pages file with the first heading line numbered. Types other than Mayor are finished at that
 * point, with page breaks and numbered headings in place. For Mayor, PaginarMayor reads that file
 * again, breaks the pages and closes each with a line as wide as the widest line the first pass
 * measured, and its output then replaces the first file. Both passes stream through a Pasada, so
 * memory use follows the longest line and not the file size.
 */
#include "archivo_matricial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>

namespace {

const QString kPrefijoMayor = QStringLiteral("MAYOR.TXT");
const QString kPrefijoIvaCompras = QStringLiteral("IVACOMPRAS.TXT");
const QString kPrefijoIvaVentas = QStringLiteral("IVAVENTAS.TXT");
constexpr QByteArrayView kMarcaSaldoFinal = "SALDO FINAL:";
constexpr QByteArrayView kMarcaTotalesIva = "Tasas de I.V.A.:";

// The unit for both directions: the reader asks for at least this much at a time, and the writer
// flushes once it holds this much.
constexpr qsizetype kBloque = 1 << 20;

const QString kTextoNoSeLeyo = QStringLiteral("No se pudo leer el archivo %1: %2");
const QString kTextoNoSeEscribio = QStringLiteral("No se pudo escribir el archivo %1: %2");

ResultadoPasada Fallo(const QString& texto, const QString& ruta, const QString& motivo) {
    ResultadoPasada r;
    r.ok = false;
    r.error = texto.arg(QDir::toNativeSeparators(ruta), motivo);
    return r;
}

// Lines of a file read in large blocks. A line handed out stays valid until the next call.
class LectorRenglones {
  public:
    explicit LectorRenglones(QFile& f) : f_(f) {}

    // True when no line is left (or the file could not be read further).
    bool Fin() {
        // Llenar returns true only after adding at least one byte, so this loop cannot spin.
        // Calling Fin may refill the buffer and so invalidates the last line handed out.
        while (ini_ >= fin_)
            if (!Llenar()) return true;
        return false;
    }

    bool Siguiente(QByteArrayView& renglon) {
        for (;;) {
            const char* p = buf_.constData() + ini_;
            const qsizetype n = fin_ - ini_;
            const auto* lf = static_cast<const char*>(n > 0 ? std::memchr(p, '\n', n) : nullptr);
            const qsizetype hasta = lf ? lf - p : n;
            // The CR is searched only up to the first LF, so whichever terminator comes first ends
            // the line.
            const auto* cr =
                static_cast<const char*>(hasta > 0 ? std::memchr(p, '\r', hasta) : nullptr);
            if (cr) {
                const qsizetype k = cr - p;
                // With "abc\r" at the end of the buffer, the LF of a CR LF pair may still be
                // unread. Ending the line now would make that LF look like an extra empty line.
                // After the refill the pointers are stale, so the loop computes them again.
                if (k + 1 >= n && !eof_) {  // a CR at the end of the block: see what follows
                    Llenar();
                    continue;
                }
                renglon = QByteArrayView(p, k);
                ini_ += k + ((k + 1 < n && p[k + 1] == '\n') ? 2 : 1);
                return true;
            }
            if (lf) {
                renglon = QByteArrayView(p, hasta);
                ini_ += hasta + 1;
                return true;
            }
            if (!eof_) {
                Llenar();
                continue;
            }
            // At the end of the file, a last line without a terminator is still delivered. A file
            // that ends in a terminator yields no additional empty line.
            if (n == 0) return false;
            renglon = QByteArrayView(p, n);
            ini_ = fin_;
            return true;
        }
    }

    // A read error ends the lines just as the end of the file does, so callers must ask here after
    // their loop to tell the two apart.
    bool Fallo() const { return fallo_; }

  private:
    // Moves what is left to the front and reads another block; false at the end.
    bool Llenar() {
        if (eof_) return false;
        if (ini_ > 0) {
            std::memmove(buf_.data(), buf_.constData() + ini_, size_t(fin_ - ini_));
            fin_ -= ini_;
            ini_ = 0;
        }
        // The buffer grows only when the unfinished line leaves less than one block of room, so a
        // line longer than a block still ends up contiguous.
        if (buf_.size() - fin_ < kBloque) buf_.resize(fin_ + kBloque);
        const qint64 leidos = f_.read(buf_.data() + fin_, buf_.size() - fin_);
        if (leidos <= 0) {
            fallo_ = leidos < 0;
            eof_ = true;
            return false;
        }
        fin_ += leidos;
        return true;
    }

    QFile& f_;
    QByteArray buf_;
    qsizetype ini_ = 0;
    qsizetype fin_ = 0;
    bool eof_ = false;
    bool fallo_ = false;
};

// Lines written with CR LF through a large buffer.
class EscritorRenglones {
  public:
    // The extra 1024 bytes let the line that crosses the threshold fit without a reallocation,
    // unless it is longer than about that.
    explicit EscritorRenglones(QFile& f) : f_(f) { buf_.reserve(kBloque + 1024); }

    void Renglon(QByteArrayView r) {
        buf_.append(r);
        buf_.append("\r\n", 2);
        if (buf_.size() >= kBloque) Vaciar();
    }
    // A blank line: one blank followed by CR LF.
    void Blanco() { Renglon(QByteArrayView(" ", 1)); }

    // Writes what is left and closes the file; false when anything failed.
    bool Cerrar() {
        Vaciar();
        f_.close();
        return !fallo_ && f_.error() == QFileDevice::NoError;
    }

  private:
    void Vaciar() {
        // A short write counts as a failure. After one, nothing more is written, but the buffer is
        // still emptied so that it does not grow for the rest of the pass.
        if (!fallo_ && !buf_.isEmpty() && f_.write(buf_) != buf_.size()) fallo_ = true;
        buf_.truncate(0);
    }

    QFile& f_;
    QByteArray buf_;
    bool fallo_ = false;
};

// The two files of a pass, opened, with their reader and writer.
class Pasada {
    QFile entrada_;  // declared before the reader and writer that use them
    QFile salida_;

  public:
    Pasada(const QString& origen, const QString& destino)
        : entrada_(origen), salida_(destino), lector(entrada_), escritor(salida_) {
        // The source is opened first, so a missing or unreadable source leaves an existing
        // destination untruncated. Both files are unbuffered because the reader and writer keep
        // their own large buffers.
        if (!entrada_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            error = Fallo(kTextoNoSeLeyo, origen, entrada_.errorString());
        else if (!salida_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            error = Fallo(kTextoNoSeEscribio, destino, salida_.errorString());
    }
    // `r`, or the failure of reading or writing either file.
    ResultadoPasada Terminar(const ResultadoPasada& r) {
        // The reader is asked first: after a read error the loop ended early, and the output would
        // otherwise pass for a complete one.
        if (lector.Fallo())
            return Fallo(kTextoNoSeLeyo, entrada_.fileName(), entrada_.errorString());
        if (!escritor.Cerrar())
            return Fallo(kTextoNoSeEscribio, salida_.fileName(), salida_.errorString());
        return r;
    }

    LectorRenglones lector;
    EscritorRenglones escritor;
    std::optional<ResultadoPasada> error;  // set when a file could not be opened
};

// Folds only the ASCII letters; other bytes, accented letters among them, must match exactly.
bool LetraIgual(char a, char b) {
    auto mayuscula = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    return mayuscula(a) == mayuscula(b);
}

// G blank lines, the numbered first header line and header lines 2 to E.
void ImprimirEncabezadoPagina(EscritorRenglones& salida, const QList<QByteArray>& encabezado,
                              int pagina, int entrePaginas) {
    for (int i = 0; i < entrePaginas; ++i) salida.Blanco();
    for (qsizetype i = 0; i < encabezado.size(); ++i)
        salida.Renglon(i == 0 ? RenglonNumerado(encabezado[0], pagina) : encabezado[i]);
}

}  // namespace

// Only the start of the trimmed name counts, in any case, so "mayor.txt.2" is Mayor too.
TipoMatricial TipoArchivoMatricial(const QString& nombre) {
    const QString n = nombre.trimmed().toUpper();
    if (n.startsWith(kPrefijoMayor)) return TipoMatricial::Mayor;
    if (n.startsWith(kPrefijoIvaCompras)) return TipoMatricial::IvaCompras;
    if (n.startsWith(kPrefijoIvaVentas)) return TipoMatricial::IvaVentas;
    return TipoMatricial::Ninguno;
}

bool EsArchivoImprimible(const QString& nombre) {
    return TipoArchivoMatricial(nombre) != TipoMatricial::Ninguno;
}

// The exact name wins; otherwise an entry that differs only in case is used, which matters on
// case-sensitive file systems. With no match the exact path is returned, so the result also serves
// for a file about to be created.
QString ArchivoEnCarpeta(const QString& carpeta, const QString& nombre) {
    const QDir dir(carpeta);
    const QString exacta = dir.filePath(nombre);
    if (QFileInfo::exists(exacta)) return exacta;
    const auto entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return exacta;
}

// An empty marker matches every line. With sinMayusculas the marker should be given in capitals,
// since the lowercase form of its last character is looked for only when that character is a
// capital.
bool ContieneMarca(QByteArrayView renglon, QByteArrayView marca, bool sinMayusculas) {
    const qsizetype m = marca.size();
    if (m == 0) return true;
    const char ultimo = marca[m - 1];
    const char* inicio = renglon.data();
    const char* fin = inicio + renglon.size();
    // Look for the marker's last character (a ':' in both markers, rare in a line), then
    // compare what comes before it.
    const char* p = inicio + (m - 1);
    while (p < fin) {
        const auto* hallado = static_cast<const char*>(std::memchr(p, ultimo, size_t(fin - p)));
        const char* otro = nullptr;
        if (sinMayusculas && ultimo >= 'A' && ultimo <= 'Z')
            otro = static_cast<const char*>(std::memchr(p, ultimo - 'A' + 'a', size_t(fin - p)));
        if (otro && (!hallado || otro < hallado)) hallado = otro;
        if (!hallado) return false;
        const char* desde = hallado - (m - 1);
        bool igual = true;
        for (qsizetype i = 0; i < m - 1 && igual; ++i)
            igual = sinMayusculas ? LetraIgual(desde[i], marca[i]) : desde[i] == marca[i];
        if (igual) return true;
        p = hallado + 1;
    }
    return false;
}

// The result ends at kColumnaNumeroPagina whatever the number: page 7 adds 10 characters and page
// 12 adds 11, and the text gives up the difference. Shorter text is padded with blanks first.
QByteArray RenglonNumerado(const QByteArray& primero, int pagina) {
    const QByteArray sufijo = " Pagina: " + QByteArray::number(pagina);
    QByteArray r = primero.left(kColumnaNumeroPagina);
    r.append(kColumnaNumeroPagina - r.size(), ' ');
    r.truncate(std::max<qsizetype>(0, kColumnaNumeroPagina - sufijo.size()));
    return r + sufijo;
}

// On success the list holds exactly the requested number of lines, filled up with empty ones when
// the file is shorter. The lines are copied because each view dies at the next read.
ResultadoPasada LeerEncabezado(const QString& origen, int renglones,
                               QList<QByteArray>& encabezado) {
    encabezado.clear();
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Fallo(kTextoNoSeLeyo, origen, f.errorString());
    LectorRenglones lector(f);
    QByteArrayView renglon;
    while (encabezado.size() < renglones && lector.Siguiente(renglon))
        encabezado << renglon.toByteArray();
    if (lector.Fallo()) return Fallo(kTextoNoSeLeyo, origen, f.errorString());
    while (encabezado.size() < renglones) encabezado << QByteArray();
    return {};
}

ResultadoPasada PrimeraPasada(const QString& origen, const QString& destino, TipoMatricial tipo,
                              const Paginacion& p, const QList<QByteArray>& encabezado) {
    Pasada pasada(origen, destino);
    if (pasada.error) return *pasada.error;
    LectorRenglones& lector = pasada.lector;
    EscritorRenglones& escritor = pasada.escritor;

    const bool mayor = tipo == TipoMatricial::Mayor;
    const bool cortarTotales = !mayor && !p.totalesIva;
    const int P = p.renglonesPagina;
    ResultadoPasada r;
    int pagina = 0;
    qint64 posicion = 0;
    // Lives outside the loop body's inner block because renglon becomes a view into it and is
    // still used after that block ends.
    QByteArray numerado;
    while (!lector.Fin()) {
        // With 66 lines per page and 5 heading lines, page 1 takes 65 source lines. Then posicion
        // goes to 66, the heading is printed and posicion restarts at 5, so later pages take 60.
        // Fin is tested before this, so no heading is printed unless a line follows it.
        if (!mayor && posicion == P - 1) {  // page full
            ++pagina;
            posicion = P;
            continue;
        }
        // For Mayor nothing is printed here; its page breaks are left to PaginarMayor.
        if (posicion >= P) {
            if (!mayor) ImprimirEncabezadoPagina(escritor, encabezado, pagina, p.entrePaginas);
            posicion = p.renglonesEncabezado;
        }
        QByteArrayView renglon;
        lector.Siguiente(renglon);
        ++r.renglones;
        if (pagina == 0 && !encabezado.isEmpty() && renglon == encabezado[0]) {
            pagina = 1;
            numerado = RenglonNumerado(encabezado[0], 1);
            renglon = numerado;
        }
        // The marker's line and all that follows it are left out of the output.
        if (cortarTotales && ContieneMarca(renglon, kMarcaTotalesIva, false)) break;
        r.anchoMaximo = std::max(r.anchoMaximo, int(renglon.size()));
        escritor.Renglon(renglon);
        ++posicion;
    }
    r.paginas = pagina;
    return pasada.Terminar(r);
}

// Pages have P lines, not counting the blank lines between pages: P - 1 of content and the closing
// one. The input must be the first pass's output, and anchoMaximo the width that pass measured.
ResultadoPasada PaginarMayor(const QString& entrada, const QString& salida, const Paginacion& p,
                             const QList<QByteArray>& encabezado, int anchoMaximo) {
    Pasada pasada(entrada, salida);
    if (pasada.error) return *pasada.error;
    LectorRenglones& lector = pasada.lector;
    EscritorRenglones& escritor = pasada.escritor;

    const QByteArray relleno(anchoMaximo, ' ');
    const int P = p.renglonesPagina;
    const int E = p.renglonesEncabezado;
    ResultadoPasada r;
    r.anchoMaximo = anchoMaximo;
    auto cerrarPagina = [&] {
        escritor.Renglon(relleno);
        ++r.paginas;
    };
    auto encabezadoSinNumero = [&] {
        for (int i = 0; i < p.entrePaginas; ++i) escritor.Blanco();
        for (const QByteArray& h : encabezado) escritor.Renglon(h);
    };
    qint64 posicion = 0;
    QByteArrayView renglon;
    while (lector.Siguiente(renglon)) {
        ++r.renglones;
        // The page already has P - 1 lines, so it is closed first and the line just read opens the
        // next one; posicion becomes E + 1 to count the heading and that line.
        if (posicion == P - 1) {
            cerrarPagina();
            encabezadoSinNumero();
            escritor.Renglon(renglon);
            posicion = E + 1;
        } else if (ContieneMarca(renglon, kMarcaSaldoFinal, true)) {
            escritor.Renglon(renglon);
            for (++posicion; posicion <= P - 2; ++posicion) escritor.Blanco();
            cerrarPagina();
            encabezadoSinNumero();
            posicion = E;
        } else {
            escritor.Renglon(renglon);
            ++posicion;
        }
    }
    // The last page is filled and closed in the same way, so even an empty input yields one page.
    for (; posicion <= P - 2; ++posicion) escritor.Blanco();
    cerrarPagina();
    return pasada.Terminar(r);
}

ResultadoPasada PaginarArchivo(const QString& carpeta, const QString& origen, TipoMatricial tipo,
                               const Paginacion& p) {
    QList<QByteArray> encabezado;
    ResultadoPasada r = LeerEncabezado(origen, p.renglonesEncabezado, encabezado);
    if (!r.ok) return r;
    const QString paginas = ArchivoEnCarpeta(carpeta, kArchivoPaginas);
    r = PrimeraPasada(origen, paginas, tipo, p, encabezado);
    if (!r.ok || tipo != TipoMatricial::Mayor) return r;

    const QString paginas2 = ArchivoEnCarpeta(carpeta, kArchivoPaginas2);
    // A second pass is needed because the closing line's width is known only once the whole file
    // has been read.
    const ResultadoPasada r2 = PaginarMayor(paginas, paginas2, p, encabezado, r.anchoMaximo);
    if (!r2.ok) {
        QFile::remove(paginas2);
        return r2;
    }
    QFile viejo(paginas);
    // The old file has to go first, since QFile::rename does not overwrite an existing file.
    if (!viejo.remove()) {
        QFile::remove(paginas2);
        return Fallo(kTextoNoSeEscribio, paginas, viejo.errorString());
    }
    QFile nuevo(paginas2);
    if (!nuevo.rename(paginas)) return Fallo(kTextoNoSeEscribio, paginas, nuevo.errorString());
    return r2;
}
