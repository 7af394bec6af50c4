/*
 * Packs one file into a ZIP archive and extracts one member from an archive with libzip, returning
 * the outcome as an EstadoZip that MostrarErrorZip can show. Compression works in a temporary
 * folder and renames the finished archive into place; extraction writes straight to its
 * destination and deletes it when a step fails. Library errors pass through DeError, which picks
 * the category that decides the message. Compression reports through libzip callbacks that share
 * an EstadoProgreso, while extraction runs its own read loop and calls progreso and cancelado
 * directly.
 */
#include "zip_intercambio.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "archivos.h"
#include "carpetas_intercambio.h"
#include "mensajes.h"
#include "temporales.h"

namespace {

// The library's codes in words.
QString DescripcionCodigo(int codigo) {
    switch (codigo) {
        case ZIP_ER_MULTIDISK:
            return QStringLiteral("El archivo ZIP ocupa varios discos");
        case ZIP_ER_RENAME:
            return QStringLiteral("No se pudo renombrar el archivo temporal");
        case ZIP_ER_CLOSE:
            return QStringLiteral("No se pudo cerrar el archivo ZIP");
        case ZIP_ER_SEEK:
            return QStringLiteral("Error de posicionamiento en el archivo");
        case ZIP_ER_READ:
            return QStringLiteral("Error de lectura");
        case ZIP_ER_WRITE:
            return QStringLiteral("Error de escritura");
        case ZIP_ER_CRC:
            return QStringLiteral("El contenido no coincide con su suma de control");
        case ZIP_ER_NOENT:
            return QStringLiteral("No existe el archivo");
        case ZIP_ER_EXISTS:
            return QStringLiteral("El archivo ya existe");
        case ZIP_ER_OPEN:
            return QStringLiteral("No se puede abrir el archivo");
        case ZIP_ER_TMPOPEN:
            return QStringLiteral("No se pudo crear el archivo temporal");
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
            return QStringLiteral("Los datos comprimidos no son válidos");
        case ZIP_ER_MEMORY:
            return QStringLiteral("No hay memoria suficiente");
        case ZIP_ER_COMPNOTSUPP:
            return QStringLiteral("Método de compresión no admitido");
        case ZIP_ER_EOF:
            return QStringLiteral("El archivo termina antes de lo esperado");
        case ZIP_ER_NOZIP:
            return QStringLiteral("No es un archivo ZIP");
        case ZIP_ER_INCONS:
            return QStringLiteral("El archivo ZIP es inconsistente");
        case ZIP_ER_ENCRNOTSUPP:
            return QStringLiteral("Método de cifrado no admitido");
        case ZIP_ER_NOPASSWD:
            return QStringLiteral("Falta la contraseña");
        case ZIP_ER_WRONGPASSWD:
            return QStringLiteral("La contraseña es incorrecta");
        // Codes not listed share this text; MostrarErrorZip adds the number to results of type
        // Otro, which keeps them apart.
        default:
            return QStringLiteral("Error del archivo ZIP");
    }
}

// Takes an errno value. A used-up quota (EDQUOT) and a file over the size limit (EFBIG) count as a
// full disk, like ENOSPC.
bool EsDiscoLleno(int sistema) {
    return sistema == ENOSPC || sistema == EDQUOT || sistema == EFBIG;
}

EstadoZip Estado(ResultadoZip r, int codigo, const QString& descripcion) {
    EstadoZip e;
    e.resultado = r;
    e.codigo = codigo;
    e.descripcion = descripcion;
    return e;
}

// The outcome of a libzip error; `escribiendo` tells a failed write from a failed read.
EstadoZip DeError(const zip_error_t* error, bool escribiendo) {
    const int codigo = zip_error_code_zip(error);
    const int sistema = zip_error_code_system(error);
    // The system field holds an errno just for errors of type ZIP_ET_SYS. For zlib errors it holds
    // a zlib code, which would give a wrong description if read as an errno.
    const bool errno_sistema = zip_error_system_type(error) == ZIP_ET_SYS;
    QString descripcion = DescripcionCodigo(codigo);
    if (errno_sistema && sistema != 0)
        descripcion += QStringLiteral(" (") + DescripcionErrorSistema(sistema) + u')';
    // Tested before the switch because the cause matters more than the libzip code: ZIP_ER_WRITE
    // with ENOSPC becomes DiscoLleno, while ZIP_ER_WRITE with EACCES ends as Otro.
    if (errno_sistema && EsDiscoLleno(sistema))
        return Estado(ResultadoZip::DiscoLleno, codigo, descripcion);
    switch (codigo) {
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return Estado(ResultadoZip::ClaveIncorrecta, codigo, descripcion);
        // Lack of memory and internal errors are grouped with unsupported methods, and
        // MostrarErrorZip shows them all with the critical message.
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_MEMORY:
        case ZIP_ER_INTERNAL:
            return Estado(ResultadoZip::SinLibreria, codigo, descripcion);
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_MULTIDISK:
        case ZIP_ER_CRC:
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
        case ZIP_ER_EOF:
            return Estado(ResultadoZip::ZipIlegible, codigo, descripcion);
        // These blame the archive only when it is being read. During a write they may concern the
        // source or the destination file, so they end as Otro with their description.
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            if (!escribiendo) return Estado(ResultadoZip::ZipIlegible, codigo, descripcion);
            break;
        default:
            break;
    }
    return Estado(ResultadoZip::Otro, codigo, descripcion);
}

// A failure of the system while writing or reading a file of our own.
EstadoZip DeSistema(int codigo, int sistema) {
    zip_error_t error;
    zip_error_init_with_code(&error, codigo);
    // The caller passes the errno it saved, and it replaces the one the initialisation may have
    // picked up, which a cleanup call could have changed.
    error.sys_err = sistema;
    // Passing true keeps a failed open of our own output file from being reported as an unreadable
    // archive.
    EstadoZip e = DeError(&error, true);
    zip_error_fini(&error);
    return e;
}

// Call it straight after the failure: for codes of system type, zip_error_init_with_code takes the
// current errno.
EstadoZip DeCodigo(int codigo, bool escribiendo) {
    zip_error_t error;
    zip_error_init_with_code(&error, codigo);
    EstadoZip e = DeError(&error, escribiendo);
    zip_error_fini(&error);
    return e;
}

// Discarding drops the pending changes without writing them, so an early return leaves no
// half-made archive. It also suits archives opened for reading.
struct CerrarZip {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, CerrarZip>;

// Lent to libzip as an untyped pointer. It borrows the caller's two functions, so it and they must
// outlive zip_close.
struct EstadoProgreso {
    const ProgresoZip* progreso = nullptr;
    // -1 is no percentage, so even a first 0 is reported.
    int ultimo = -1;
    const CanceladoZip* cancelado = nullptr;
};

// A nonzero answer makes zip_close stop. A null pointer or an empty function means that nobody can
// cancel, and gives 0.
int PreguntarCancelado(zip_t*, void* datos) {
    auto* p = static_cast<EstadoProgreso*>(datos);
    return p->cancelado && *p->cancelado && (*p->cancelado)() ? 1 : 0;
}

void AvisarProgreso(zip_t*, double fraccion, void* datos) {
    auto* p = static_cast<EstadoProgreso*>(datos);
    // Rounds to the nearest whole: 0.456 gives 45.6 + 0.5 = 46.1, cut to 46.
    const int porcentaje = static_cast<int>(fraccion * 100.0 + 0.5);
    // A repeated percentage is dropped, which spares the window needless repaints.
    if (porcentaje == p->ultimo || !p->progreso || !*p->progreso) return;
    p->ultimo = porcentaje;
    (*p->progreso)(porcentaje);
}

// Paths go to libzip and fopen as bytes in the encoding of the file system. The result is a
// temporary that lives until the end of the calling expression, so its constData() must not be
// kept.
QByteArray Ruta8(const QString& ruta) {
    return QFile::encodeName(ruta);
}

// A member of `total` bytes is written into `carpeta` only when it leaves the margin free.
EstadoZip ComprobarEspacio(const QString& carpeta, zip_uint64_t total) {
    const long long libre = EspacioLibre(carpeta);
    if (libre < 0) return {};  // unknown: a full disk is still caught while writing
    // The declared size is an unsigned number from the archive and may exceed a signed 64-bit
    // value. Capping it at 2^62 keeps the conversion positive: a declared 2^63 becomes 2^62.
    const long long declarado =
        static_cast<long long>(std::min<zip_uint64_t>(total, zip_uint64_t(1) << 62));
    const long long necesario = EspacioNecesario(declarado);
    if (libre >= necesario) return {};
    return Estado(ResultadoZip::SinEspacio, ZIP_ER_WRITE,
                  QStringLiteral("Error: No hay espacio suficiente en la carpeta %1 para "
                                 "descomprimir el archivo ZIP: se necesitan %2 MB y hay %3 MB "
                                 "libres.")
                      .arg(QDir::toNativeSeparators(carpeta), Megabytes(necesario, true),
                           Megabytes(libre, false)));
}

}  // namespace

// Builds the archive under a temporary name and moves it over `zip` at the end, so an earlier
// archive of that name stays intact when a step fails or the user cancels. An empty `clave` gives
// an unencrypted member.
EstadoZip ComprimirArchivo(const QString& zip, const QString& archivo, const QString& miembro,
                           const QString& clave, const ProgresoZip& progreso,
                           const CanceladoZip& cancelado) {
    const QFileInfo destino(zip);
    BarrerTemporales(destino.absolutePath(), kTemporalZip);
    // libzip writes the archive into a file of its own beside the one it is told, and renames
    // it on closing: both live in the program's temporary folder until the archive is whole.
    CarpetaTemporal temporal(destino.absolutePath(), kTemporalZip);
    if (!temporal.Valida()) return Estado(ResultadoZip::Otro, ZIP_ER_TMPOPEN, temporal.Error());
    // Being below the destination folder, the finished file normally needs just a rename within
    // one file system, not a copy.
    const QString parcial = temporal.Archivo(destino.fileName());
    int codigo = 0;
    Zip z(zip_open(Ruta8(parcial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!z) return DeCodigo(codigo, true);

    // The range 0, -1 means the whole file. The bytes are read later, inside zip_close, so
    // `archivo` must stay in place and unchanged until then.
    zip_source_t* fuente = zip_source_file(z.get(), Ruta8(archivo).constData(), 0, -1);
    if (!fuente) return DeError(zip_get_error(z.get()), true);
    const zip_int64_t indice =
        zip_file_add(z.get(), miembro.toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it is still
        // ours to free.
        zip_source_free(fuente);
        return DeError(zip_get_error(z.get()), true);
    }
    const auto i = static_cast<zip_uint64_t>(indice);
    if (zip_set_file_compression(z.get(), i, ZIP_CM_DEFLATE, 9) < 0)
        return DeError(zip_get_error(z.get()), true);
    if (!clave.isEmpty() &&
        zip_file_set_encryption(z.get(), i, ZIP_EM_AES_256, clave.toUtf8().constData()) < 0)
        return DeError(zip_get_error(z.get()), true);

    EstadoProgreso estado{&progreso, -1, &cancelado};
    // With a precision of 0.01 libzip calls back about once per percent. `estado` is a local
    // variable, which is enough because the callbacks run inside zip_close, below.
    zip_register_progress_callback_with_state(z.get(), 0.01, AvisarProgreso, nullptr, &estado);
    if (cancelado)
        zip_register_cancel_callback_with_state(z.get(), PreguntarCancelado, nullptr, &estado);
    // The reading, compressing, encrypting and writing happen in this call. When it fails the
    // handle stays open, so the error can still be read from it.
    if (zip_close(z.get()) < 0) {
        // The archive is discarded and its temporary folder removed on the way out.
        if (cancelado && cancelado()) return Estado(ResultadoZip::Cancelado, ZIP_ER_CANCELLED, {});
        return DeError(zip_get_error(z.get()), true);
    }
    // A successful zip_close has already freed the handle; without the release the deleter would
    // free it again.
    z.release();
    // A stop asked while the last bytes went out is still honoured: the whole archive is dropped
    // with its temporary folder and nothing is put in place.
    if (cancelado && cancelado()) return Estado(ResultadoZip::Cancelado, ZIP_ER_CANCELLED, {});
    // The old archive of that name is replaced in one step, only now that the new one is whole.
    QString error;
    if (!RenombrarArchivo(parcial, zip, &error))
        return Estado(ResultadoZip::Otro, ZIP_ER_RENAME,
                      DescripcionCodigo(ZIP_ER_RENAME) + QStringLiteral(" (") + error + u')');
    if (progreso) progreso(100);
    return {};
}

// Extracts one member to `destino`, which exists afterwards only if the result is Correcto,
// barring a file that could not be removed.
EstadoZip ExtraerArchivo(const QString& zip, const QString& miembro, const QString& destino,
                         const QString& clave, const ProgresoZip& progreso,
                         const CanceladoZip& cancelado) {
    // An earlier file goes first, so that a failure before the output is opened can't leave old
    // content to be taken for the new.
    QFile::remove(destino);
    // Tested apart so that a missing archive is reported as Otro, with its own text, and not as an
    // unreadable one.
    if (!QFileInfo(zip).isFile()) return DeCodigo(ZIP_ER_NOENT, false);
    int codigo = 0;
    Zip z(zip_open(Ruta8(zip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!z) return DeCodigo(codigo, false);
    // Has to be set before zip_fopen_index, which uses it to open an encrypted member.
    if (!clave.isEmpty()) zip_set_default_password(z.get(), clave.toUtf8().constData());

    // Case and folders inside the archive are ignored, so "Datos/EJ.DB" is found when "ej.db" is
    // asked for. The name found has no effect on where the file is written.
    const zip_int64_t indice = zip_name_locate(z.get(), miembro.toUtf8().constData(),
                                               ZIP_FL_NOCASE | ZIP_FL_NODIR | ZIP_FL_ENC_GUESS);
    if (indice < 0)
        return Estado(ResultadoZip::Otro, ZIP_ER_NOENT,
                      QStringLiteral("El archivo ZIP no contiene %1").arg(miembro));
    const auto i = static_cast<zip_uint64_t>(indice);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), i, 0, &st) < 0) return DeError(zip_get_error(z.get()), false);
    // The size the archive's directory declares (libzip has checked, with ZIP_CHECKCONS, that
    // the member's local header says the same): what the member is read up to.
    if (!(st.valid & ZIP_STAT_SIZE)) return DeCodigo(ZIP_ER_INCONS, false);
    const zip_uint64_t total = st.size;
    QString carpeta = QFileInfo(destino).absolutePath();
    // The folder the user knows: the one that holds the program's temporary folder.
    if (EsCarpetaTemporal(carpeta)) carpeta = QFileInfo(carpeta).absolutePath();
    // Done before the output is created, so a lack of space costs no writing.
    if (EstadoZip espacio = ComprobarEspacio(carpeta, total); !espacio.Correcto()) return espacio;

    zip_file_t* f = zip_fopen_index(z.get(), i, 0);
    if (!f) return DeError(zip_get_error(z.get()), false);
    std::FILE* salida = std::fopen(Ruta8(destino).constData(), "wb");
    if (!salida) {
        // Saved at once, because zip_fclose may change errno.
        const int sistema = errno;
        zip_fclose(f);
        return DeSistema(ZIP_ER_OPEN, sistema);
    }

    EstadoZip resultado;
    // Asked before the member and after each block, so that even a one-block member sees a stop.
    if (cancelado && cancelado()) resultado = Estado(ResultadoZip::Cancelado, ZIP_ER_CANCELLED, {});
    std::vector<char> bloque(1 << 20);
    zip_uint64_t leidos = 0;
    int ultimo = -1;
    // With total = 10 the first read asks for 11 bytes and gets 10; the next asks for 1, gets 0
    // and ends the loop. An eleventh byte would stop it before the block is written. An empty
    // member asks for 1, gets 0 and leaves an empty file. `leidos` never passes `total`, so the
    // subtraction can't wrap. Reading on until 0 also matters because libzip compares the checksum
    // at the end of the member.
    while (resultado.Correcto()) {
        // One byte past the declared size is asked for, to tell a member that holds more.
        const zip_uint64_t pedido = std::min<zip_uint64_t>(bloque.size(), total - leidos + 1);
        const zip_int64_t n = zip_fread(f, bloque.data(), pedido);
        if (n < 0) {
            resultado = DeError(zip_file_get_error(f), false);
            break;
        }
        if (n == 0) {
            // Less than declared: damaged as well.
            if (leidos != total) resultado = DeCodigo(ZIP_ER_INCONS, false);
            break;
        }
        if (static_cast<zip_uint64_t>(n) > total - leidos) {
            // More than declared: nothing past the declared size is written.
            resultado = DeCodigo(ZIP_ER_INCONS, false);
            break;
        }
        // A short count is a failed write, and errno tells whether the disk is full.
        if (std::fwrite(bloque.data(), 1, static_cast<size_t>(n), salida) !=
            static_cast<size_t>(n)) {
            resultado = DeSistema(ZIP_ER_WRITE, errno);
            break;
        }
        // Reading reports no progress of its own: the bytes written are counted here.
        leidos += static_cast<zip_uint64_t>(n);
        // The test for total > 0 guards the division.
        if (progreso && total > 0) {
            // Cuts downwards, so 100 appears only when the last byte is written: 1 MB of 3 gives
            // 33, and 999 bytes of 1000 give 99.
            const int porcentaje = static_cast<int>(leidos * 100 / total);
            if (porcentaje != ultimo) progreso(ultimo = porcentaje);
        }
        if (cancelado && cancelado()) {
            resultado = Estado(ResultadoZip::Cancelado, ZIP_ER_CANCELLED, {});
            break;
        }
    }
    const int cierre = zip_fclose(f);
    // The first failure is kept; an error on closing counts only if all went well before.
    if (resultado.Correcto() && cierre != 0) resultado = DeCodigo(cierre, false);
    // The close stands first in the condition so that it runs even after a failure. It also
    // flushes the buffer, so a full disk may show up only here.
    if (std::fclose(salida) != 0 && resultado.Correcto())
        resultado = DeSistema(ZIP_ER_WRITE, errno);
    if (!resultado.Correcto()) {
        // Removed after both handles are closed, since some systems refuse to delete an open file.
        QFile::remove(destino);
        return resultado;
    }
    // For an empty member this is the only progress reported.
    if (progreso) progreso(100);
    return resultado;
}

// Shows at most one message. Success and cancellation stay silent, as the user needs no notice of
// either here. There is no default branch, so a compiler can warn when a new result is left out.
void MostrarErrorZip(const EstadoZip& e) {
    switch (e.resultado) {
        case ResultadoZip::Correcto:
        case ResultadoZip::Cancelado:
            return;
        case ResultadoZip::DiscoLleno:
            MsgExclamacion(kTextoDiscoLleno);
            return;
        case ResultadoZip::ZipIlegible:
            MsgExclamacion(kTextoZipIlegible);
            return;
        case ResultadoZip::SinEspacio:
            // The description made by ComprobarEspacio is already a full message with folder and
            // sizes, so no code is added.
            MsgExclamacion(e.descripcion);
            return;
        case ResultadoZip::ClaveIncorrecta:
            MsgExclamacion(kTextoClaveZipIncorrecta);
            return;
        case ResultadoZip::SinLibreria:
            MsgCritico(kTextoSinLibreria);
            return;
        case ResultadoZip::Otro:
            // The number follows the text, as in "No existe el archivo: 9" for ZIP_ER_NOENT.
            MsgExclamacion(e.descripcion + QStringLiteral(": ") + QString::number(e.codigo));
            return;
    }
}
