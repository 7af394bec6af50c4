#pragma once
// Printer definitions of Spoolex.ini (one section per printer, named in capitals) and the
// reading of the numbers typed in the printer fields.

#include <QString>
#include <QStringList>

class cInifile;

inline const QString kArchivoIniSpoolex = QStringLiteral("Spoolex.ini");
inline const QString kClaveRenglonesPagina = QStringLiteral("RENGLONES POR PAGINA");
inline const QString kClaveRenglonesEncabezado = QStringLiteral("RENGLONES DEL ENCABEZADO");
inline const QString kClaveEntrePaginas = QStringLiteral("RENGLONES ENTRE PAGINAS");
inline const QString kClaveLpt = QStringLiteral("LPT");
inline const QString kClaveComprimida = QStringLiteral("CODIGO LETRA COMPRIMIDA");
inline const QString kClaveNumeroPagina = QStringLiteral("NUMERO DE PAGINA");

// The fields of a definition as text, as the window shows them.
struct DefinicionImpresoraSpoolex {
    QString renglonesPagina;
    QString renglonesEncabezado;
    QString entrePaginas;
    QString lpt;
    QString comprimida;
    bool numeroPagina = false;
};

// A missing file, section or key reads as an empty text.
DefinicionImpresoraSpoolex LeerDefinicion(cInifile& ini, const QString& nombre);
// Writes the six keys: the four numbers as their leading whole number ("0" without one), the
// condensed-print code as typed, the page-number switch as "1" or "0". False when a write
// failed (the keys before it stay written).
bool GrabarDefinicion(cInifile& ini, const QString& nombre, const DefinicionImpresoraSpoolex& d);
// The sections of the file, in file order, empty names left out.
QStringList NombresImpresoras(cInifile& ini);

// A printer name can become a section: not blank, none of [ ] = ; nor a line break.
bool NombreImpresoraValido(const QString& nombre);

// Whether a field holds a number: blanks around, an optional sign, digits and optionally a
// decimal part. An empty field is not a number.
bool EsNumero(const QString& texto);
// The leading whole number of a field (blanks skipped, optional sign); 0 when it has none.
int ValorNumerico(const QString& texto);
