/*
 * Appends records to an existing dBASE file and marks records as deleted, through shapelib. A
 * RegistroDbase first gathers the bytes of one record, converted to each field's type and checked
 * against its width; a value that does not fit throws there, before the file is touched.
 * EscritorDbase then writes those bytes and turns write failures into exceptions. The header is
 * written by Confirmar, which Cerrar calls; destroying the writer without Cerrar abandons what was
 * not confirmed.
 */
#include "escritor_dbase.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <stdexcept>

#include "archivos.h"
#include "pagina_codigos.h"
#include "tabla_dbase_interno.h"

namespace {

bool EsNumerico(char tipo) {
    return tipo == 'N' || tipo == 'F';
}

// "-1234.50" with exactly `decimales` digits after the point (none without decimals).
QByteArray TextoNumero(const Importe& valor, int decimales) {
    // Importe keeps four decimals, so rounding is needed just for fields with fewer. For two
    // decimals 12.345 becomes 12.35, held as 123500: 12 before the point, and 3500 cut to 35 after
    // it.
    const Importe r =
        decimales < 4 ? valor.Redondear(decimales, Redondeo::MitadLejosDeCero) : valor;
    const long long v = r.Diezmilesimos();
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
    // counterpart does not fit in a long long.
    const unsigned long long absoluto =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // The sign is written apart because the whole part of -0.50 is 0 and would lose it. It is
    // judged after rounding, so -0.001 with two decimals gives 0.00 without a minus.
    QByteArray t = v < 0 ? QByteArray("-") : QByteArray();
    t += QByteArray::number(absoluto / 10000);
    if (decimales > 0) {
        // The zeros on the left matter: 0.05 leaves a remainder of 500, which must read 0500 to be
        // cut to 05 and not to 50.
        QByteArray fraccion = QByteArray::number(absoluto % 10000).rightJustified(4, '0');
        if (decimales < 4)
            fraccion.truncate(decimales);
        else
            fraccion += QByteArray(decimales - 4, '0');
        t += '.' + fraccion;
    }
    return t;
}

}  // namespace

// ---- RegistroDbase

RegistroDbase::RegistroDbase(const EscritorDbase& tabla)
    : tabla_(&tabla), campos_(static_cast<size_t>(tabla.Tabla().Campos())) {}

// Always throws. Callers count on not coming back, since some of them use an optional value right
// after the check that calls this.
void RegistroDbase::Rechazar(int campo, const QString& motivo) const {
    throw ErrorValorDbase(QStringLiteral("el campo %1 de %2 %3")
                              .arg(tabla_->Tabla().NombreCampo(campo), tabla_->Nombre(), motivo));
}

// Every setter ends here, so this is the common check of index and width. The width counts bytes
// in the file's code page. Shorter values may be stored as they are: shapelib fills the rest of
// the field with blanks.
void RegistroDbase::Fijar(int campo, QByteArray bytes) {
    if (campo < 0 || campo >= static_cast<int>(campos_.size()))
        throw std::out_of_range("campo dBASE");
    const int ancho = tabla_->Ancho(campo);
    if (bytes.size() > ancho)
        Rechazar(campo, QStringLiteral("admite %1 caracteres y el valor \"%2\" tiene %3")
                            .arg(ancho)
                            .arg(PaginaCodigos::De(tabla_->Tabla().Pagina())
                                     .Texto(bytes.constData(), bytes.size()))
                            .arg(bytes.size()));
    campos_[static_cast<size_t>(campo)] = std::move(bytes);
}

// A number too wide is refused, since cutting digits would change the amount. With width 8 and two
// decimals, 12.5 is stored as 12.50 behind three blanks, while 123456.78 needs 9 characters and is
// rejected.
void RegistroDbase::Numero(int campo, const Importe& valor) {
    const int ancho = tabla_->Ancho(campo);
    const QByteArray texto = TextoNumero(valor, tabla_->Decimales(campo));
    if (texto.size() > ancho)
        Rechazar(campo, QStringLiteral("admite %1 caracteres y el valor %2 tiene %3")
                            .arg(ancho)
                            .arg(QString::fromLatin1(texto))
                            .arg(texto.size()));
    Fijar(campo, texto.rightJustified(ancho, ' '));
}

RegistroDbase& RegistroDbase::Texto(int campo, const QString& texto) {
    const char tipo = tabla_->Tabla().TipoCampo(campo);
    if (EsNumerico(tipo)) {
        // Blank text leaves a numeric field blank, which is not the same as writing a zero.
        if (texto.trimmed().isEmpty()) return Blanco(campo);
        const auto n = ImporteDeTextoDecimal(texto.toLatin1().constData());
        if (!n)
            Rechazar(campo,
                     QStringLiteral("es numérico y el valor \"%1\" no es un número").arg(texto));
        Numero(campo, *n);
        return *this;
    }
    // Date and memo fields accept just empty text here; a real date has to come through Fecha.
    if (tipo == 'D' || tipo == 'M') {
        if (texto.isEmpty()) return Blanco(campo);
        Rechazar(campo, tipo == 'D'
                            ? QStringLiteral("es una fecha y el valor \"%1\" no lo es").arg(texto)
                            : QStringLiteral("es un campo memo, que no se graba"));
    }
    // Blanks at the end are the field's own padding.
    qsizetype largo = texto.size();
    while (largo > 0 && texto.at(largo - 1) == u' ') --largo;
    const PaginaCodigos& pagina = PaginaCodigos::De(tabla_->Tabla().Pagina());
    qsizetype faltante = 0;
    // A character that the code page lacks rejects the whole value instead of being replaced;
    // faltante then gives its position for the message.
    const auto bytes = pagina.BytesExactos(QStringView(texto).left(largo), &faltante);
    if (!bytes)
        Rechazar(campo, QStringLiteral("está en la página de códigos %1, que no tiene el carácter "
                                       "\"%2\" del valor \"%3\"")
                            .arg(pagina.Numero())
                            .arg(texto.at(faltante))
                            .arg(texto));
    // The width is checked after the end blanks are gone, so ABC followed by two blanks fits a
    // field of width 3.
    Fijar(campo, *bytes);
    return *this;
}

RegistroDbase& RegistroDbase::Entero(int campo, long long valor) {
    const char tipo = tabla_->Tabla().TipoCampo(campo);
    if (!EsNumerico(tipo)) {
        if (tipo == 'D')
            Rechazar(campo, QStringLiteral("es una fecha y el valor %1 no lo es").arg(valor));
        // In a character field the digits are stored as text from the left; a memo field is
        // refused by Texto.
        return Texto(campo, QString::number(valor));
    }
    // Times 10000 this gives 9.0e18, just below the 64-bit limit of about 9.22e18, so the product
    // below cannot overflow.
    constexpr long long kMaximo = 900000000000000LL;  // fits in ten-thousandths
    if (valor > kMaximo || valor < -kMaximo)
        Rechazar(campo, QStringLiteral("no admite el valor %1").arg(valor));
    Numero(campo, Importe::DesdeDiezmilesimos(valor * 10000));
    return *this;
}

RegistroDbase& RegistroDbase::Monto(int campo, const Importe& valor) {
    if (!EsNumerico(tabla_->Tabla().TipoCampo(campo)))
        Rechazar(campo, QStringLiteral("no es numérico"));
    Numero(campo, valor);
    return *this;
}

RegistroDbase& RegistroDbase::Real(int campo, double valor) {
    if (!EsNumerico(tabla_->Tabla().TipoCampo(campo)))
        Rechazar(campo, QStringLiteral("no es numérico"));
    try {
        Numero(campo, Importe::DesdeDouble(valor, Redondeo::MitadLejosDeCero));
    } catch (const std::overflow_error&) {
        // An amount beyond the range of Importe is reported as a rejected field value, like the
        // other unsuitable values.
        Rechazar(campo, QStringLiteral("no admite el valor %1").arg(valor));
    }
    return *this;
}

// Written as year, month and day in 8 digits: 5 March 1998 gives 19980305. A character field
// narrower than 8 is refused by Fijar, and an invalid date leaves the field blank.
RegistroDbase& RegistroDbase::Fecha(int campo, const QDate& fecha) {
    const char tipo = tabla_->Tabla().TipoCampo(campo);
    if (EsNumerico(tipo) || tipo == 'M') Rechazar(campo, QStringLiteral("no es una fecha"));
    if (!fecha.isValid()) return Blanco(campo);
    // A date field, or a text field that keeps dates as the DOS systems wrote them.
    Fijar(campo, QByteArray::number(fecha.year()).rightJustified(4, '0') +
                     QByteArray::number(fecha.month()).rightJustified(2, '0') +
                     QByteArray::number(fecha.day()).rightJustified(2, '0'));
    return *this;
}

RegistroDbase& RegistroDbase::Blanco(int campo) {
    Fijar(campo, QByteArray());
    return *this;
}

// ---- EscritorDbase

std::unique_ptr<EscritorDbase> EscritorDbase::Abrir(const QString& carpeta, const QString& nombre) {
    const QString ruta = BuscarArchivo(carpeta, nombre);
    const QFileInfo fi(ruta);
    if (fi.isFile() && !fi.isWritable())
        throw ErrorDbase(QStringLiteral("No se puede escribir en el archivo ") +
                         QDir::toNativeSeparators(ruta));
    std::unique_ptr<EscritorDbase> e(new EscritorDbase);
    e->tabla_ = TablaDbase::AbrirArchivo(carpeta, nombre, true);
    if (e->tabla_->IndiceProduccion()) {
        // The name has to be read before Abandonar, which lets go of the table it comes from.
        const QString indice =
            QFileInfo(e->tabla_->Nombre()).completeBaseName() + QStringLiteral(".MDX");
        e->Abandonar();
        throw ErrorDbase(QStringLiteral("El archivo %1 tiene un índice de producción (%2) que "
                                        "quedaría desactualizado: no se graba en él.")
                             .arg(QFileInfo(ruta).fileName(), indice));
    }
    return e;
}

// Also covers leaving by an exception: unless Cerrar ran to its end, the close does not write the
// header.
EscritorDbase::~EscritorDbase() {
    if (tabla_) Abandonar();
}

int EscritorDbase::Ancho(int campo) const {
    // Stays 0 for an index outside the table, because shapelib then returns without filling it in.
    int ancho = 0;
    DBFGetFieldInfo(tabla_->h_->dbf, campo, nullptr, &ancho, nullptr);
    return ancho;
}

int EscritorDbase::Decimales(int campo) const {
    int decimales = 0;
    DBFGetFieldInfo(tabla_->h_->dbf, campo, nullptr, nullptr, &decimales);
    return decimales;
}

// Counts records marked as deleted and those appended but not yet confirmed.
int EscritorDbase::Registros() const {
    return DBFGetRecordCount(tabla_->h_->dbf);
}

// Must follow each shapelib call that writes: DBFUpdateHeader returns nothing, so the mark on the
// file is how its failure shows. The system's reason is added when an error number was kept.
void EscritorDbase::ComprobarEscritura(const QString& que) const {
    const ArchivoDbase* a = tabla_->h_->Archivo();
    if (!a->fallo) return;
    QString motivo = QStringLiteral("No se pudo %1 en el archivo %2").arg(que, Nombre());
    if (a->error) motivo += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(a->error));
    throw ErrorDbase(motivo);
}

void EscritorDbase::Agregar(const RegistroDbase& registro) {
    DBFHandle h = tabla_->h_->dbf;
    // Taken once, before the loop. Writing the first field at this index makes shapelib add the
    // record and raise its count; asking again for each field would start a new record every time.
    const int n = DBFGetRecordCount(h);
    bool ok = true;
    for (int i = 0; i < static_cast<int>(registro.campos_.size()) && ok; ++i)
        // shapelib's signature wants a mutable pointer; it only reads the bytes.
        ok = DBFWriteAttributeDirectly(
            h, n, i, const_cast<char*>(registro.campos_[static_cast<size_t>(i)].constData()));
    // Checked before ok because it can name the system's reason. shapelib holds the current record
    // in memory and writes it when moving to another, so a failure seen here may concern the
    // previous record.
    ComprobarEscritura(QStringLiteral("agregar un registro"));
    if (!ok)
        throw ErrorDbase(QStringLiteral("No se pudo agregar un registro al archivo ") + Nombre());
}

// The index counts from 0, the message from 1. The record is only marked: it keeps its place and
// the record count does not change.
void EscritorDbase::Borrar(int registro) {
    const bool ok = DBFMarkRecordDeleted(tabla_->h_->dbf, registro, 1);
    ComprobarEscritura(QStringLiteral("borrar un registro"));
    if (!ok)
        throw ErrorDbase(
            QStringLiteral("No se pudo borrar el registro %1 del archivo ").arg(registro + 1) +
            Nombre());
}

void EscritorDbase::Confirmar() {
    DBFHandle h = tabla_->h_->dbf;
    // Without changes the header is left alone, its date included.
    if (!h->bUpdated) return;
    const QDate hoy = QDate::currentDate();
    // shapelib takes the year as an offset from 1900, so 2024 is passed as 124.
    DBFSetLastModifiedDate(h, hoy.year() - 1900, hoy.month(), hoy.day());
    // Writes out the record still in memory and then the header with the new record count.
    DBFUpdateHeader(h);
    ComprobarEscritura(QStringLiteral("grabar"));
    h->bUpdated = 0;  // nothing left for the close to count
}

void EscritorDbase::Cerrar() {
    // If this throws, the table is still held and the destructor abandons it.
    Confirmar();
    tabla_.reset();
}

void EscritorDbase::Abandonar() {
    if (!tabla_) return;
    ArchivoDbase* a = tabla_->h_->Archivo();
    // An earlier failure keeps its own error number. The mark must be set before the table is
    // released, as releasing it closes the file.
    if (!a->fallo) {
        a->fallo = true;  // the close writes neither the pending record nor the header
        a->error = 0;
    }
    tabla_.reset();
}
