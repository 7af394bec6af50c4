#pragma once
// A dBASE III/IV file of the older DOS systems, read through shapelib: opened read-only by its
// exact path (the name found in its folder without regard to case), its header checked against
// the file's size and its fields against its record length before any record is read (a field
// of width 0 or a record longer or shorter than its fields is refused), records walked in file
// order with the deleted ones skipped, fields found by name without regard to case, text converted
// from the code page of the file's language-driver byte. Blank fields read as Null. The reader
// never writes into the file's folder (no index, no code-page file); EscritorDbase
// (escritor_dbase.h) opens a file through this class to append to it.
//
// Values are taken from the field's text as shapelib gives it (blanks trimmed at both ends)
// and copied at once: shapelib reuses one buffer for every field it reads. Only character,
// number, float, date and logical fields are read; reading a memo or any other field is
// refused with ErrorDbase (the table opens: fields a reader does not read do not matter).
// - Texto: the converted text; Null reads as the empty text.
// - ImporteCampo, Numero, Entero: "[-]digits[.digits]" (blanks around allowed); amounts exact
//   to ten-thousandths (further digits rounded half away from zero). A field made only of '*'
//   (shapelib's Null for numbers) is Null. Any other text is refused with ErrorDbase.
// - Fecha: "YYYYMMDD"; "00000000" or blank is Null; a text that is no valid date gives an
//   invalid QDate (callers decide: EsFecha tells a date from Null and from garbage).

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

#include "importe.h"

class PaginaCodigos;

// A dBASE file that cannot be read as the import needs it: missing, unreadable, damaged, a
// field missing, a value that is not a number. Mensaje() is the text the user is shown.
class ErrorDbase : public std::runtime_error {
  public:
    explicit ErrorDbase(const QString& mensaje);
    const QString& Mensaje() const { return mensaje_; }

  private:
    QString mensaje_;
};

struct ManejadorDbase;  // shapelib's handle (tabla_dbase_interno.h)

class TablaDbase {
  public:
    // Opens `nombre` in `carpeta`, the name matched without regard to case.
    static std::unique_ptr<TablaDbase> Abrir(const QString& carpeta, const QString& nombre);
    // Opens the file of a full path (its name matched in its folder without regard to case).
    static std::unique_ptr<TablaDbase> Abrir(const QString& ruta);
    // True when a file of that name (without regard to case) is in the folder.
    static bool Existe(const QString& carpeta, const QString& nombre);

    ~TablaDbase();
    TablaDbase(const TablaDbase&) = delete;
    TablaDbase& operator=(const TablaDbase&) = delete;

    const QString& Ruta() const { return ruta_; }
    QString Nombre() const;  // the file's name as found, such as "SDMOVIM.DBF"

    // Records in the header, deleted ones included (the progress counts them all).
    int Registros() const { return registros_; }
    // Records that are not deleted (one pass over the deletion flags).
    int RegistrosVigentes() const;
    int Campos() const;
    QString NombreCampo(int campo) const;
    QStringList NombresCampos() const;
    char TipoCampo(int campo) const;  // 'C', 'N', 'F', 'D', 'L', 'M' ...
    // Index of a field by name without regard to case; -1 when the file lacks it.
    int IndiceCampo(const QString& nombre) const;
    bool TieneCampo(const QString& nombre) const { return IndiceCampo(nombre) >= 0; }
    // As IndiceCampo; a missing field is refused ("El archivo X no tiene el campo Y").
    int Campo(const QString& nombre) const;

    // The page the text is read in, the header's language-driver byte and whether that byte
    // names one of the three pages (when not, the text is read as 850).
    int Pagina() const;
    unsigned char ByteIdioma() const { return byteIdioma_; }
    bool IdiomaReconocido() const { return idiomaReconocido_; }
    // The header announces a production index (an .MDX or .CDX kept in step with the records).
    bool IndiceProduccion() const { return indiceProduccion_; }

    // Moves to the next record that is not deleted; false at the end. Starts before the first.
    bool Siguiente();
    // The current record's position in the file, from 0; the number of records walked is
    // Registro() + 1.
    int Registro() const { return actual_; }

    bool EsNulo(int campo) const;
    QString Texto(int campo) const;
    std::optional<Importe> ImporteCampo(int campo) const;
    std::optional<double> Numero(int campo) const;
    std::optional<long long> Entero(int campo) const;  // the number rounded half away from 0
    QDate Fecha(int campo) const;
    // True when the field holds a valid YYYYMMDD date.
    bool EsFecha(int campo) const { return Fecha(campo).isValid(); }

  private:
    friend class EscritorDbase;
    TablaDbase() = default;
    static std::unique_ptr<TablaDbase> AbrirArchivo(const QString& carpeta, const QString& nombre,
                                                    bool escritura);
    // The field's text as shapelib gives it (trimmed), valid until the next read.
    const char* Crudo(int campo) const;
    // Only fields whose bytes are their value's text are read (character, number, float, date,
    // logical); any other is refused with ErrorDbase naming field and file: a memo field holds
    // the block of its text in another file, other types hold binary values.
    void ComprobarLegible(int campo) const;
    bool NuloEn(int campo, const char* texto) const;
    [[noreturn]] void NoNumerico(int campo, const char* texto) const;

    std::unique_ptr<ManejadorDbase> h_;
    QString ruta_;
    int registros_ = 0;
    int actual_ = -1;
    unsigned char byteIdioma_ = 0;
    bool idiomaReconocido_ = true;
    bool indiceProduccion_ = false;
    const PaginaCodigos* pagina_ = nullptr;
};

// Shared by the dBASE reader and writers: the exact amount of a decimal text such as
// "-1234.5678" (blanks around allowed); nullopt when it is not one.
std::optional<Importe> ImporteDeTextoDecimal(const char* texto);
