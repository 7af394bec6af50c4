#pragma once
// Appending to a dBASE file of the older DOS systems, beside the reader (tabla_dbase.h): the
// file is opened through the reader (its name found without regard to case, its header checked,
// its code page taken from the language-driver byte) and can be read as the reader reads it
// before records are appended or marked deleted.
//
// Values are formatted here, never by shapelib (its typed writes mangle N and D fields): text in
// the file's code page, every character checked to exist in it; numbers right-aligned with the
// field's decimals, exact from the money type (rounded half away from zero when the field has
// fewer decimals than the value); dates as YYYYMMDD. A value wider than its field is refused,
// never cut: the callers cut what they mean to cut. The bytes go into the record through
// DBFWriteAttributeDirectly.
//
// An interruption leaves the old records readable: appended records are written after the old
// ones and only then, at Confirmar, does the header count them (the records are flushed to the
// disk before the header is rewritten). A write that fails stops every later write into the
// file, so its header keeps the count of the last Confirmar. A file whose header announces a
// production index is refused: appending would leave that index stale.

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "importe.h"
#include "tabla_dbase.h"

class EscritorDbase;

// A value that does not fit its field: the message names the field and why.
class ErrorValorDbase : public ErrorDbase {
  public:
    using ErrorDbase::ErrorDbase;
};

// One record being made: every field blank until set. The setters refuse a value the field
// cannot hold (ErrorValorDbase); nothing reaches the file before EscritorDbase::Agregar.
class RegistroDbase {
  public:
    // C fields take the text; N and F fields a text that is a decimal number (or empty); D
    // fields only the empty text.
    RegistroDbase& Texto(int campo, const QString& texto);
    RegistroDbase& Entero(int campo, long long valor);      // N, F or C (its digits)
    RegistroDbase& Monto(int campo, const Importe& valor);  // N or F
    RegistroDbase& Real(int campo, double valor);           // N or F
    RegistroDbase& Fecha(int campo, const QDate& fecha);    // D; an invalid date is blank
    RegistroDbase& Blanco(int campo);

  private:
    friend class EscritorDbase;
    explicit RegistroDbase(const EscritorDbase& tabla);
    void Fijar(int campo, QByteArray bytes);
    [[noreturn]] void Rechazar(int campo, const QString& motivo) const;
    void Numero(int campo, const Importe& valor);

    const EscritorDbase* tabla_;
    std::vector<QByteArray> campos_;  // the bytes of each field, at most its width
};

class EscritorDbase {
  public:
    // Opens `nombre` in `carpeta` (without regard to case) to be appended to. Throws ErrorDbase:
    // missing, damaged, unwritable, or with a production index.
    static std::unique_ptr<EscritorDbase> Abrir(const QString& carpeta, const QString& nombre);
    // Closes without Confirmar when not confirmed (Cerrar was not called): what was appended
    // since the last Confirmar is not counted by the header.
    ~EscritorDbase();
    EscritorDbase(const EscritorDbase&) = delete;
    EscritorDbase& operator=(const EscritorDbase&) = delete;

    // The reader over the same file: field lookups and the records as they stood at the open.
    TablaDbase& Tabla() { return *tabla_; }
    const TablaDbase& Tabla() const { return *tabla_; }
    QString Nombre() const { return tabla_->Nombre(); }
    int Campo(const QString& nombre) const { return tabla_->Campo(nombre); }
    int Ancho(int campo) const;
    int Decimales(int campo) const;

    RegistroDbase Nuevo() const { return RegistroDbase(*this); }
    // Appends the record after the last one.
    void Agregar(const RegistroDbase& registro);
    // Marks a record deleted (its position in the file, from 0).
    void Borrar(int registro);
    // Records in the file, those appended included.
    int Registros() const;

    // Puts what was appended and deleted on the disk and then counts the new records in the
    // header. Throws ErrorDbase when a write failed.
    void Confirmar();
    // Confirmar, then closes the file.
    void Cerrar();
    // Closes without counting what was appended since the last Confirmar (after a failure
    // elsewhere: the header keeps the count of the records known to be whole).
    void Abandonar();

  private:
    EscritorDbase() = default;
    void ComprobarEscritura(const QString& que) const;

    std::unique_ptr<TablaDbase> tabla_;
};
