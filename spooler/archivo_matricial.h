#pragma once
// The print files that Tallyra leaves for Spoolex (`ArchivoMatricial`) and the print run's
// two passes that lay them out in pages into the page file WRITE.TXT.
//
// A print file is single-byte text with CR LF line ends (LF or CR alone also end a line); its
// name begins with "MAYOR.TXT", "IVACOMPRAS.TXT" or "IVAVENTAS.TXT" (trimmed, any case). Its
// first E lines are the page header; the first of them carries the page number. Every line
// written to the page files ends with CR LF; the bytes of a line pass unchanged.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

inline const QString kArchivoPaginas = QStringLiteral("WRITE.TXT");
inline const QString kArchivoPaginas2 = QStringLiteral("WRITE2.TXT");

// Column in which the page number of a numbered header line ends.
constexpr int kColumnaNumeroPagina = 192;

enum class TipoMatricial { Ninguno, Mayor, IvaCompras, IvaVentas };

TipoMatricial TipoArchivoMatricial(const QString& nombre);
bool EsArchivoImprimible(const QString& nombre);

// The existing entry of the folder whose name matches without regard to case, else the name
// as given, joined to the folder.
QString ArchivoEnCarpeta(const QString& carpeta, const QString& nombre);

// Page settings of a run (taken from the main window's fields).
struct Paginacion {
    int renglonesPagina = 0;      // P
    int renglonesEncabezado = 0;  // E
    int entrePaginas = 0;         // G: blank lines between pages (none when not positive)
    bool totalesIva = false;      // print a VAT book's totals by rate
};

// The first header line padded (or cut) to 192 characters with " Pagina: n" in its last ones.
QByteArray RenglonNumerado(const QByteArray& primero, int pagina);

struct ResultadoPasada {
    bool ok = true;
    QString error;         // the message for the user when !ok
    int anchoMaximo = 0;   // widest line written by pass 1
    int paginas = 0;       // pages laid out
    qint64 renglones = 0;  // lines read
};

// Reads the first E lines of the file (the header has E entries, empty past the file's end).
ResultadoPasada LeerEncabezado(const QString& origen, int renglones, QList<QByteArray>& encabezado);

// Pass 1: numbers the first line; for a VAT book lays out pages of P - 1 lines separated by
// G blank lines and the numbered header, and leaves out the totals by rate unless asked.
ResultadoPasada PrimeraPasada(const QString& origen, const QString& destino, TipoMatricial tipo,
                              const Paginacion& p, const QList<QByteArray>& encabezado);

// Pass 2 of the ledger: pages of exactly P lines, the last a filler as wide as the widest line
// of pass 1; a new page after each "SALDO FINAL:" line; pages after the first start with G
// blank lines and the header as captured.
ResultadoPasada PaginarMayor(const QString& entrada, const QString& salida, const Paginacion& p,
                             const QList<QByteArray>& encabezado, int anchoMaximo);

// The whole layout: header, pass 1 into WRITE.TXT of the folder and, for the ledger, pass 2
// through WRITE2.TXT, which then replaces WRITE.TXT.
ResultadoPasada PaginarArchivo(const QString& carpeta, const QString& origen, TipoMatricial tipo,
                               const Paginacion& p);

// Whether the line holds the marker; `sinMayusculas` compares letters without regard to case.
bool ContieneMarca(QByteArrayView renglon, QByteArrayView marca, bool sinMayusculas);
