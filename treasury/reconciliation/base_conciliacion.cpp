/*
 * Builds, opens and edits the small database that holds a reconciliation's parameters and its
 * adjustment lists. One fixed table of definitions drives the SQL: the list chosen by the caller
 * gives the table name, and its dated flag decides which columns are read. CrearBaseConciliacion
 * has to come first, since the other database functions work on the connection it returns. Writes
 * pass through one helper that wraps them in a transaction, while reads run directly and let their
 * errors go up.
 */
#include "base_conciliacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <functional>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "reintento.h"
#include "validacion.h"

namespace {

// Table names with blanks are quoted wherever they are written.
const char* const kDdlConciliacion = R"SQL(
CREATE TABLE Campos (FechaD TEXT, FechaH TEXT, Cuenta TEXT, SaldoI INTEGER, SaldoF INTEGER);
CREATE TABLE "Impuesto al cheque" (Concepto TEXT, Importe INTEGER);
CREATE TABLE "IVA" (Concepto TEXT, Importe INTEGER);
CREATE TABLE "Gastos bancarios" (Concepto TEXT, Importe INTEGER);
CREATE TABLE Creditos (Fecha TEXT, Cheque TEXT, Concepto TEXT, Importe INTEGER);
CREATE TABLE Debitos (Fecha TEXT, Cheque TEXT, Concepto TEXT, Importe INTEGER);
)SQL";

// The double quotes make a name such as Gastos bancarios a single SQL identifier. Table names
// cannot be bound as parameters, so they are put into the statement text; they come only from the
// fixed definitions, never from typed text.
QString Tabla(ListaAjuste lista) {
    return u'"' + DefinicionAjuste(lista).tabla + u'"';
}

// A write of the reconciliation database: one transaction under the retry rule.
bool Escribir(BaseDatos& db, const std::function<void()>& cuerpo) {
    // The body reports success whatever number of rows it touched, so a DELETE or UPDATE that
    // matches no row still counts as done. Callers get true only for a confirmed transaction.
    return EscribirConReintento(db, [&] {
               cuerpo();
               return true;
           }) == ResultadoEscritura::Confirmada;
}

}  // namespace

// The entries must stay in the order of the ListaAjuste enum, because DefinicionAjuste uses the
// enum value as an index: Creditos is value 3 and must be the fourth entry. The array is built on
// the first call and lives until the program ends, so references to its entries stay valid.
const std::array<DefinicionListaAjuste, kCantidadListasAjuste>& ListasAjuste() {
    static const std::array<DefinicionListaAjuste, kCantidadListasAjuste> listas{{
        {ListaAjuste::ImpuestoCheque, QStringLiteral("Impuesto al cheque"),
         QStringLiteral("Impuesto al cheque:"), QStringLiteral("Impuesto al cheque"), false, 1},
        {ListaAjuste::Iva, QStringLiteral("IVA"), QStringLiteral("I.V.A."),
         QStringLiteral("I.V.A."), false, 1},
        {ListaAjuste::GastosBancarios, QStringLiteral("Gastos bancarios"),
         QStringLiteral("Gastos bancarios:"), QStringLiteral("Gastos bancarios"), false, 1},
        {ListaAjuste::Creditos, QStringLiteral("Creditos"),
         QStringLiteral("Cheques no contabilizados:"), QStringLiteral("Cheques no contabilizados"),
         true, -1},
        {ListaAjuste::Debitos, QStringLiteral("Debitos"),
         QStringLiteral("Depósitos no contabilizados:"),
         QStringLiteral("Depósitos no contabilizados"), true, 1},
    }};
    return listas;
}

// The index is not checked, so the argument must be one of the five enum values. A new list needs
// its enum value, the count, its definition and its table in the script changed together.
const DefinicionListaAjuste& DefinicionAjuste(ListaAjuste lista) {
    return ListasAjuste()[static_cast<size_t>(lista)];
}

// The inner search gives the folder and the outer one looks for the file inside it. The result is
// also used as the place to create the file, so a path comes back even when nothing exists there
// yet.
QString RutaBaseConciliacion(const QString& carpetaEjercicio) {
    return BuscarArchivo(BuscarArchivo(carpetaEjercicio, kCarpetaTemporal), kArchivoConciliacion);
}

std::shared_ptr<BaseDatos> CrearBaseConciliacion(const QString& carpetaEjercicio,
                                                 const QString& clave) {
    const QString ruta = RutaBaseConciliacion(carpetaEjercicio);
    // Describes a failed creation, always with number 0 and the final path, even when the step
    // that failed worked on the temporary file. It returns the error instead of throwing it, so
    // each failing branch shows its own throw.
    auto fallo = [&](const QString& motivo) {
        ErrorOperacion e(0, QStringLiteral("No se pudo crear la base de conciliación '%1': %2")
                                .arg(QDir::toNativeSeparators(ruta), motivo));
        e.archivo = ruta;
        return e;
    };
    if (!QFileInfo::exists(ruta)) {
        const QString carpeta = QFileInfo(ruta).absolutePath();
        if (!QDir().mkpath(carpeta))
            throw fallo(QStringLiteral("no se pudo crear la carpeta ") +
                        QDir::toNativeSeparators(carpeta));
        // The temporary file sits in the same folder as the final one, so putting it in place is a
        // plain rename within one volume. The random id keeps two workstations that create the
        // database at once from building into the same file.
        const QString nueva = ruta + QStringLiteral(".") +
                              QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".nueva");
        try {
            // The connection is local to this block, so it is released before the rename below,
            // and also before the handler deletes the file after an error. Windows generally
            // refuses to rename or delete a file that is still open.
            auto db = BaseDatos::Crear(nueva, clave);
            db->EjecutarScript(QString::fromUtf8(kDdlConciliacion));
        } catch (...) {
            // The error is captured before the cleanup, so that deleting the half-built file
            // cannot disturb the description that is reported.
            const ErrorOperacion e = ErrorActual();
            BorrarArchivoBase(nueva);
            throw fallo(e.descripcion);
        }
        // Another workstation may have put its file in place meanwhile: rename never replaces.
        if (!QFile::rename(nueva, ruta)) {
            BorrarArchivoBase(nueva);
            // A failed rename is an error only if the final file is still absent. If it exists
            // now, another workstation finished first, and the code goes on to open that one.
            if (!QFileInfo::exists(ruta)) throw fallo(QStringLiteral("no se pudo escribir"));
        }
    }
    try {
        // Another workstation may hold the file (its own reconciliation's save): the open and
        // its first read wait under the retry rule; after a Cancel its error goes on as it is.
        std::shared_ptr<BaseDatos> db;
        EsperarOcupado([&] { db = BaseDatos::Abrir(ruta, clave); });
        return db;
    } catch (...) {
        ErrorOperacion e = ErrorActual();
        // A cancelled wait is passed on unwrapped, so the caller still sees its mark; the new
        // error built below does not copy it.
        if (e.cancelado) throw e;
        ErrorOperacion r(e.numero,
                         QStringLiteral("No se pudo abrir la base de conciliación '%1': %2")
                             .arg(QDir::toNativeSeparators(ruta), e.descripcion));
        r.archivo = ruta;
        throw r;
    }
}

std::optional<CamposConciliacion> LeerCamposConciliacion(BaseDatos& db) {
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT FechaD, FechaH, Cuenta, SaldoI, SaldoF FROM Campos ORDER BY rowid LIMIT 1"));
    // A newly created database has no row here, so the empty result tells "nothing saved yet"
    // apart from saved zero balances.
    if (!q.Siguiente()) return std::nullopt;
    CamposConciliacion c;
    c.desde = q.Fecha(0);
    c.hasta = q.Fecha(1);
    c.cuenta = q.Texto(2);
    c.saldoInicial = Importe::DesdeDiezmilesimos(q.Entero(3));
    c.saldoFinal = Importe::DesdeDiezmilesimos(q.Entero(4));
    return c;
}

bool GuardarCamposConciliacion(BaseDatos& db, const CamposConciliacion& c) {
    // The delete and the insert share one transaction, so a failure between them cannot leave the
    // table without its row.
    return Escribir(db, [&] {
        db.Ejecutar(QStringLiteral("DELETE FROM Campos"));
        db.Ejecutar(QStringLiteral("INSERT INTO Campos (FechaD, FechaH, Cuenta, SaldoI, SaldoF) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {FechaSql(c.desde), FechaSql(c.hasta), c.cuenta, c.saldoInicial.Diezmilesimos(),
                     c.saldoFinal.Diezmilesimos()});
    });
}

std::array<Importe, kCantidadListasAjuste> SumasAjustes(BaseDatos& db) {
    std::array<Importe, kCantidadListasAjuste> sumas{};
    // Each sum is stored under its list's enum value. In SQL the sum of no rows is Null, which
    // coalesce turns into 0; rows with a Null amount are skipped by sum.
    for (const DefinicionListaAjuste& d : ListasAjuste())
        sumas[static_cast<size_t>(d.lista)] = Importe::DesdeDiezmilesimos(
            db.Valor(QStringLiteral("SELECT coalesce(sum(Importe), 0) FROM %1").arg(Tabla(d.lista)))
                .toLongLong());
    return sumas;
}

std::vector<FilaAjuste> LeerAjustes(BaseDatos& db, ListaAjuste lista) {
    // Lists without dates select two Nulls in place of Fecha and Cheque, so the column positions
    // read below are the same for both kinds. For IVA the statement becomes SELECT rowid, NULL,
    // NULL, Concepto, Importe FROM "IVA" ORDER BY rowid.
    const bool fechada = DefinicionAjuste(lista).fechada;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT rowid, %1, Concepto, Importe FROM %2 ORDER BY rowid")
            .arg(fechada ? QStringLiteral("Fecha, Cheque") : QStringLiteral("NULL, NULL"),
                 Tabla(lista)));
    std::vector<FilaAjuste> filas;
    while (q.Siguiente()) {
        FilaAjuste f;
        f.rowid = q.Entero(0);
        f.fecha = q.Fecha(1);
        f.cheque = q.Texto(2);
        f.concepto = q.Texto(3);
        if (!q.EsNulo(4)) f.importe = Importe::DesdeDiezmilesimos(q.Entero(4));
        filas.push_back(std::move(f));
    }
    return filas;
}

bool AgregarAjuste(BaseDatos& db, ListaAjuste lista, long long* rowid) {
    long long nuevo = 0;
    const bool hecho = Escribir(db, [&] {
        db.Ejecutar(QStringLiteral("INSERT INTO %1 (Importe) VALUES (0)").arg(Tabla(lista)));
        // The id is taken inside the transaction, right after the insert on the same connection.
        // It reaches the caller only once the write is confirmed, so after a cancel the caller's
        // variable keeps its old value.
        nuevo = db.UltimoId();
    });
    if (hecho && rowid) *rowid = nuevo;
    return hecho;
}

bool BorrarAjuste(BaseDatos& db, ListaAjuste lista, long long rowid) {
    return Escribir(db, [&] {
        db.Ejecutar(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Tabla(lista)), {rowid});
    });
}

bool ModificarAjuste(BaseDatos& db, ListaAjuste lista, long long rowid, ColumnaAjuste columna,
                     const QVariant& valor) {
    // A column name cannot be a bound parameter, so the switch maps the enum to fixed names and
    // only the value and the rowid are bound. Fecha and Cheque must be used only with the dated
    // lists, as the other tables lack those columns.
    QString nombre;
    // Only a date is converted here. An amount must arrive already scaled, so 12.50 is passed as
    // 125000.
    QVariant v = valor;
    switch (columna) {
        case ColumnaAjuste::Fecha:
            nombre = QStringLiteral("Fecha");
            v = FechaSql(valor.toDate());
            break;
        case ColumnaAjuste::Cheque:
            nombre = QStringLiteral("Cheque");
            break;
        case ColumnaAjuste::Concepto:
            nombre = QStringLiteral("Concepto");
            break;
        case ColumnaAjuste::Importe:
            nombre = QStringLiteral("Importe");
            break;
    }
    return Escribir(db, [&] {
        db.Ejecutar(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(Tabla(lista), nombre),
            {v, rowid});
    });
}
