/*
 * Copies master records from one dBASE file into one table of the open year. A reader describes
 * its INSERT in a DestinoMaestro and hands ImportarMaestro a preparing function, which runs once
 * on the opened file, finds the column indexes and returns the function that maps a record to a
 * row. That row function is kept after the preparing call has ended, so it captures the indexes by
 * value. The cursor stays in the TablaDbase and the rows go to the batch of the MarcoLectura. The
 * voucher definitions take a path of their own, since they use a single record.
 */
#include "maestros_dos.h"

#include "lectores_importacion.h"
#include "lote_escritura.h"
#include "marco_lectura.h"
#include "tabla_dbase.h"

namespace {

// Where one member of the family writes.
struct DestinoMaestro {
    QString sql;  // INSERT with one parameter per value, the key first
    // Must equal the number of question marks in `sql`; code that changes one has to change the
    // other with it.
    int parametros;
    QString nombreClave;  // names a refused row: "Cuenta 1101"
    // Governs the bar only: the caption's count is given to Avance either way.
    bool progreso;
};

// Appends the current record's row; false when the record is skipped (nothing appended).
using FilaMaestro = std::function<bool(const TablaDbase& t, FilasLote& filas)>;
// Finds the reader's fields in the file (a missing one refuses the file) and gives the
// function that turns a record into a row; it may fit the statement to the file's columns.
using PrepararMaestro = std::function<FilaMaestro(const TablaDbase& t, DestinoMaestro& destino)>;

// `destino` is taken by value because `preparar` may rewrite its statement and parameter count for
// this run alone, without touching the reader's own constant.
void ImportarMaestro(MarcoLectura& marco, const QString& ruta, DestinoMaestro destino,
                     const PrepararMaestro& preparar) {
    marco.ConProgreso(destino.progreso);
    marco.Ejecutar({}, [&] {
        auto t = marco.Abrir(ruta);
        // Comes before the empty-file test, so a file that lacks a field is refused even when it
        // has no records, and before Tabla, which needs the final statement and parameter count.
        const FilaMaestro fila = preparar(*t, destino);
        const int total = t->RegistrosVigentes();
        // Only records not marked deleted are counted, so a file whose records are all deleted
        // also ends here, with nothing put in the batch.
        if (total == 0) return;
        FilasLote& filas =
            marco.Lote().Tabla(destino.sql, destino.parametros, 1, destino.nombreClave);
        // Counts the records read and not the rows appended, so it still reaches `total` when the
        // row function skips some: with 120 live records and 2 skipped, the last count is 120 and
        // 118 rows are appended.
        int k = 0;
        while (t->Siguiente()) {
            ++k;
            marco.Avance(k, total,
                         [&] { return QStringLiteral("%1 de %2 registros...").arg(k).arg(total); });
            // The row is closed only when the function has filled it, so a function that returns
            // false must do so before it appends its first value.
            if (fila(*t, filas)) filas.FinFila();
        }
    });
}

// A shorter text comes back whole. The cut counts UTF-16 units, which for text decoded from a
// single-byte page means one per character.
QString Primeros(const QString& texto, int n) {
    return texto.left(n);
}

}  // namespace

QString TextoDos(const TablaDbase& t, int campo, const QString& defecto) {
    // Numeric and date fields can be Null while their text is not empty: a number of asterisks or
    // the date 00000000 must give `defecto`, not those characters. They therefore ask EsNulo
    // first, at the price of reading the field twice.
    const char tipo = t.TipoCampo(campo);
    if (tipo == 'N' || tipo == 'F' || tipo == 'D')
        return t.EsNulo(campo) ? defecto : t.Texto(campo);
    // Any other field is Null exactly when its text is empty: read once.
    const QString texto = t.Texto(campo);
    return texto.isEmpty() ? defecto : texto;
}

int ImputableDos(const TablaDbase& t, int campo) {
    // Without this test an empty field would compare unlike "S" and turn the account into a
    // summary row.
    if (t.EsNulo(campo)) return 0;
    return t.Texto(campo) == QStringLiteral("S") ? 0 : 1;
}

QString TipoCuentaDos(const TablaDbase& t, int campo) {
    // Settled first, since the text of a Null number may be a row of asterisks, which would
    // otherwise be returned as the type.
    if (t.EsNulo(campo)) return QStringLiteral("0");
    const QString texto = t.Texto(campo);
    // By the value, whether the file keeps the type as a number or as a digit.
    const auto n = ImporteDeTextoDecimal(texto.toLatin1().constData());
    if (n) {
        // Amounts are held in ten-thousandths, so 30000 is 3, and the texts "3" and "3.00" both
        // match it. Each test looks at the number read and not at a result, so a 4 that becomes
        // "3" is not turned into "8" afterwards.
        if (*n == Importe::DesdeDiezmilesimos(30000)) return QStringLiteral("8");
        if (*n == Importe::DesdeDiezmilesimos(40000)) return QStringLiteral("3");
        if (*n == Importe::DesdeDiezmilesimos(50000)) return QStringLiteral("9");
    }
    // Reached by the other numbers and by text that is no number, such as a letter; the text is
    // returned unchanged.
    return texto;
}

void ImportarPlanCuentasDOS(MarcoLectura& marco, const QString& ruta, const QString& variante) {
    // For "OPA21" the PLREFLEJO column is not looked for at all, even if the file has it. For the
    // other variants it is optional, because IndiceCampo answers -1 where Campo would throw.
    const bool conReflejo = variante != QStringLiteral("OPA21");
    const DestinoMaestro d{QStringLiteral("INSERT INTO PlanCuentas (Numero, Nombre, Sumariza, "
                                          "TipoCuenta, Unidad, TipoAjuste, IMPUTABLE) VALUES "
                                          "(?, ?, ?, ?, ?, ?, ?)"),
                           7, QStringLiteral("Cuenta"), true};
    ImportarMaestro(
        marco, ruta, d, [&](const TablaDbase& t, DestinoMaestro& destino) -> FilaMaestro {
            // These seven fields are required: Campo throws on the first one missing, before a row
            // is appended.
            const int numero = t.Campo(QStringLiteral("PLNROCTA"));
            const int nombre = t.Campo(QStringLiteral("PLNOMBRE"));
            const int sumariza = t.Campo(QStringLiteral("PLSUMAR"));
            const int tipo = t.Campo(QStringLiteral("PLTIPO"));
            const int unidad = t.Campo(QStringLiteral("PLUFISICA"));
            const int ajuste = t.Campo(QStringLiteral("PLTIPOAJ"));
            const int imputable = t.Campo(QStringLiteral("PLIMPUTAB"));
            // Reflejo only from the files that have the column.
            const int reflejo = conReflejo ? t.IndiceCampo(QStringLiteral("PLREFLEJO")) : -1;
            if (reflejo >= 0) {
                // Statement and count change together here. Reflejo is the last column because the
                // row function appends its value last.
                destino.sql = QStringLiteral(
                    "INSERT INTO PlanCuentas (Numero, Nombre, Sumariza, TipoCuenta, Unidad, "
                    "TipoAjuste, IMPUTABLE, Reflejo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
                destino.parametros = 8;
            }
            return [=](const TablaDbase& t, FilasLote& f) {
                // The values follow the column order of the statement. Every record with an empty
                // number gets the same key, 00000000, and an empty adjustment type becomes 0.
                f.Texto(TextoDos(t, numero, QStringLiteral("00000000")))
                    .Texto(Primeros(TextoDos(t, nombre), 40))
                    .Texto(TextoDos(t, sumariza))
                    .Texto(TipoCuentaDos(t, tipo))
                    .Texto(TextoDos(t, unidad))
                    .Entero(t.Entero(ajuste).value_or(0))
                    .Entero(ImputableDos(t, imputable));
                // Has to test the same condition that extended the statement, or the row would
                // have one value too many or too few.
                if (reflejo >= 0) f.Texto(TextoDos(t, reflejo));
                return true;
            };
        });
}

// Asks for only four of the chart's fields, so a file without PLTIPO or PLUFISICA is accepted here
// although the full chart reader refuses it. The name is passed at its full length, not cut to 40.
void ImportarPlanResumenDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const DestinoMaestro d{QStringLiteral("INSERT INTO PlanCuentasResumen (Numero, Nombre, "
                                          "Sumariza, IMPUTABLE) VALUES (?, ?, ?, ?)"),
                           4, QStringLiteral("Cuenta"), false};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        const int numero = t.Campo(QStringLiteral("PLNROCTA"));
        const int nombre = t.Campo(QStringLiteral("PLNOMBRE"));
        const int sumariza = t.Campo(QStringLiteral("PLSUMAR"));
        const int imputable = t.Campo(QStringLiteral("PLIMPUTAB"));
        return [=](const TablaDbase& t, FilasLote& f) {
            f.Texto(TextoDos(t, numero, QStringLiteral("00000000")))
                .Texto(TextoDos(t, nombre))
                .Texto(TextoDos(t, sumariza))
                .Entero(ImputableDos(t, imputable));
            return true;
        };
    });
}

void ImportarCentrosResultadoDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const DestinoMaestro d{QStringLiteral("INSERT INTO CenCos (Numero, Nombre, Sumariza, "
                                          "IMPUTABLE) VALUES (?, ?, ?, ?)"),
                           4, QStringLiteral("Centro"), true};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        const int numero = t.Campo(QStringLiteral("F_CENCOS"));
        const int nombre = t.Campo(QStringLiteral("F_NOMBRE"));
        const int sumariza = t.Campo(QStringLiteral("F_SUMAR"));
        const int imputable = t.Campo(QStringLiteral("F_IMPUTAB"));
        return [=](const TablaDbase& t, FilasLote& f) {
            // The default key has six zeros here, not the eight of an account number, and the name
            // is cut to 25 characters.
            f.Texto(TextoDos(t, numero, QStringLiteral("000000")))
                .Texto(Primeros(TextoDos(t, nombre), 25))
                .Texto(TextoDos(t, sumariza))
                .Entero(ImputableDos(t, imputable));
            return true;
        };
    });
}

void ImportarCuentasFinancierasDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const DestinoMaestro d{QStringLiteral("INSERT INTO CuentasFin (Numero, Nombre) VALUES (?, ?)"),
                           2, QStringLiteral("Cuenta financiera"), true};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        const int numero = t.Campo(QStringLiteral("F_CAT"));
        const int nombre = t.Campo(QStringLiteral("F_DESC1"));
        return [=](const TablaDbase& t, FilasLote& f) {
            // An empty F_CAT becomes the key "000"; an empty name is passed on as an empty text.
            f.Texto(TextoDos(t, numero, QStringLiteral("000"))).Texto(TextoDos(t, nombre));
            return true;
        };
    });
}

namespace {

// Customers and suppliers share one mapping.
void ImportarPartesDos(MarcoLectura& marco, const QString& ruta, const QString& tabla) {
    // A table name cannot be bound as a parameter, so it is put into the statement's text; the two
    // callers below pass it as a fixed literal.
    const DestinoMaestro d{QStringLiteral("INSERT INTO %1 (Numero, Contacto, Domicilio, "
                                          "Localidad, Provincia, CUIT, CondIVA, Telefonos, "
                                          "Telefax) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(tabla),
                           9, QStringLiteral("Cuenta"), true};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        // Listed in the order of the columns that follow Numero. Values are appended by position,
        // so changing the order of this list or of the statement alone would put them in the wrong
        // columns.
        static const char* const kCampos[] = {"F_CONT", "F_DOM", "F_LOC", "F_PCIA",
                                              "F_CUIT", "F_IVA", "F_TEL", "F_FAX"};
        const int numero = t.Campo(QStringLiteral("F_CUENTA"));
        std::array<int, 8> campos{};
        // All eight indexes are found before the first record is read, so a missing field ends the
        // run with no row appended.
        for (size_t i = 0; i < campos.size(); ++i)
            campos[i] = t.Campo(QString::fromLatin1(kCampos[i]));
        return [=](const TablaDbase& t, FilasLote& f) {
            f.Texto(TextoDos(t, numero, QStringLiteral("00000000")));
            for (int c : campos) f.Texto(TextoDos(t, c));
            return true;
        };
    });
}

}  // namespace

void ImportarDeudoresDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarPartesDos(marco, ruta, QStringLiteral("Deudores"));
}

void ImportarProveedoresDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarPartesDos(marco, ruta, QStringLiteral("Proveedores"));
}

void ImportarTiposComprobanteDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    // The types taken over have no current-account effect and stay out of the gross-income
    // process; the types the year held already keep theirs.
    const DestinoMaestro d{QStringLiteral("INSERT INTO TipoComp (Codigo, Nombre, Subdiario, "
                                          "CtaCte, AfectaIB) VALUES (?, ?, ?, '', 'N')"),
                           3, QStringLiteral("Tipo de comprobante"), false};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        const int codigo = t.Campo(QStringLiteral("F_TIPO"));
        const int nombre = t.Campo(QStringLiteral("F_DENTIPO"));
        const int subdiario = t.Campo(QStringLiteral("F_COMPVENT"));
        return [=](const TablaDbase& t, FilasLote& f) {
            // Three values for five columns: CtaCte and AfectaIB are literals in the statement,
            // which is why its parameter count is 3.
            f.Texto(TextoDos(t, codigo, QStringLiteral("00")))
                .Texto(TextoDos(t, nombre))
                .Texto(TextoDos(t, subdiario));
            return true;
        };
    });
}

// Works apart from ImportarMaestro because it takes the first live record alone, ignoring later
// ones, and has to clear the table before it inserts.
void ImportarDefinicionComprobantesDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    marco.ConProgreso(false);
    marco.Ejecutar({}, [&] {
        auto t = marco.Abrir(ruta);
        static const char* const kCampos[] = {"F_C", "F_P", "F_T", "F_CC", "F_PC"};
        std::array<int, 5> campos{};
        for (size_t i = 0; i < campos.size(); ++i)
            campos[i] = t->Campo(QString::fromLatin1(kCampos[i]));
        marco.Titulo(QStringLiteral("Importando..."));
        // Returns before the DELETE, so a file without live records leaves the definitions the
        // year holds in place.
        if (!t->Siguiente()) return;
        // Must go ahead of the insert: after it, it would remove the new row as well.
        marco.Lote().Sentencia(QStringLiteral("DELETE FROM DefComp"));
        FilasLote& f = marco.Lote().Tabla(
            QStringLiteral("INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES (?, "
                           "?, ?, ?, ?)"),
            5);
        // An empty definition is passed as one blank, not as an empty text.
        for (int c : campos) f.Texto(TextoDos(*t, c, QStringLiteral(" ")));
        f.FinFila();
    });
}

void ImportarProvinciasDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const DestinoMaestro d{QStringLiteral("INSERT INTO Provincias (Codigo, Nombre) VALUES (?, ?)"),
                           2, QStringLiteral("Provincia"), false};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        const int codigo = t.Campo(QStringLiteral("F_PCIA"));
        const int nombre = t.Campo(QStringLiteral("F_DENPCIA"));
        return [=](const TablaDbase& t, FilasLote& f) {
            // Provinces use a two-digit default, so a record without a code gets "00".
            f.Texto(TextoDos(t, codigo, QStringLiteral("00"))).Texto(TextoDos(t, nombre));
            return true;
        };
    });
}

void ImportarCotizacionesDOS(MarcoLectura& marco, const QString& ruta, const QString&) {
    const DestinoMaestro d{QStringLiteral("INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2, "
                                          "Moneda3, Moneda4, Moneda5) VALUES (?, ?, ?, ?, ?, ?)"),
                           6, QStringLiteral("Fecha"), true};
    ImportarMaestro(marco, ruta, d, [](const TablaDbase& t, DestinoMaestro&) -> FilaMaestro {
        const int fecha = t.Campo(QStringLiteral("MOF"));
        std::array<int, 5> monedas{};
        // The loop counts from 0 and the fields from 1: MOF1 to MOF5 fill Moneda1 to Moneda5 in
        // that order.
        for (size_t i = 0; i < monedas.size(); ++i)
            monedas[i] = t.Campo(QStringLiteral("MOF%1").arg(i + 1));
        return [=](const TablaDbase& t, FilasLote& f) {
            // A record without a date (or with a text that is no date) adds no rate.
            const QDate dia = t.Fecha(fecha);
            // Leaves before anything is appended, as ImportarMaestro needs of a skipped record;
            // the record still counts in the progress.
            if (!dia.isValid()) return false;
            f.Fecha(dia);
            // An empty rate becomes 0.0, while a text that is no number makes Numero throw. Rates
            // are passed as doubles, so decimals beyond the four of an amount are kept.
            for (int c : monedas) f.Real(t.Numero(c).value_or(0.0));
            return true;
        };
    });
}

void RegistrarLectoresMaestrosDos() {
    // The readers share one signature so that they fit this list, which is why those with no use
    // for the variant take it too. The names are plain text: renaming a function does not change
    // the key it is registered under.
    const std::pair<const char*, LectorImportacion> lectores[] = {
        {"ImportarPlanCuentasDOS", ImportarPlanCuentasDOS},
        {"ImportarPlanResumenDOS", ImportarPlanResumenDOS},
        {"ImportarCentrosResultadoDOS", ImportarCentrosResultadoDOS},
        {"ImportarCuentasFinancierasDOS", ImportarCuentasFinancierasDOS},
        {"ImportarDeudoresDOS", ImportarDeudoresDOS},
        {"ImportarProveedoresDOS", ImportarProveedoresDOS},
        {"ImportarTiposComprobanteDOS", ImportarTiposComprobanteDOS},
        {"ImportarDefinicionComprobantesDOS", ImportarDefinicionComprobantesDOS},
        {"ImportarProvinciasDOS", ImportarProvinciasDOS},
        {"ImportarCotizacionesDOS", ImportarCotizacionesDOS},
    };
    for (const auto& [nombre, lector] : lectores)
        RegistrarLectorImportacion(QString::fromLatin1(nombre), lector);
}
