#include "origen_windows.h"

// mdbtools before Qt: its glib headers name nothing that Qt's keywords clash with.
#include <mdbtools.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <vector>

#include "archivo_verificado.h"
#include "archivos.h"
#include "basedatos.h"
#include "clave.h"
#include "constantes.h"
#include "copia_base.h"
#include "esquema.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "lote_escritura.h"
#include "marco_lectura.h"
#include "reintento.h"
#include "tabla_dbase.h"
#include "validacion.h"

namespace {

// The scratch copy of a Jet file, in the program's Temporal folder.
const QString kArchivoCopiaJet = QStringLiteral("frmActuInterfaceAccess") + kExtensionBase;

QString CarpetaTemporalPrograma() {
    const QString carpeta = BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal);
    QDir().mkpath(carpeta);
    return carpeta;
}

TipoJet TipoDeColumna(int tipo) {
    switch (tipo) {
        case MDB_BOOL:
            return TipoJet::SiNo;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return TipoJet::Entero;
        case MDB_MONEY:
            return TipoJet::Moneda;
        case MDB_FLOAT:
        case MDB_DOUBLE:
            return TipoJet::Real;
        case MDB_NUMERIC:
            return TipoJet::Decimal;
        case MDB_DATETIME:
            return TipoJet::Fecha;
        case MDB_TEXT:
        case MDB_MEMO:
            return TipoJet::Texto;
        default:
            return TipoJet::Otro;
    }
}

ClaseColumnaAnio ClaseDeTipoDeclarado(const QString& tipo) {
    // SQLite's own affinity rules, for the types the year's tables declare.
    const QString t = tipo.toUpper();
    if (t.contains(QLatin1String("INT"))) return ClaseColumnaAnio::Entero;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return ClaseColumnaAnio::Real;
    return ClaseColumnaAnio::Texto;
}

// A number's text as the C locale writes it: mdbtools formats some numbers with the process's
// locale, which may write a decimal comma.
QByteArray TextoNumerico(const QByteArray& texto) {
    QByteArray t = texto.trimmed();
    t.replace(',', '.');
    return t;
}

// The columns of a table of an open database: name and declared type, in order.
std::vector<std::pair<QString, QString>> ColumnasDeclaradas(BaseDatos& db, const QString& tabla,
                                                            const QString& esquema) {
    std::vector<std::pair<QString, QString>> c;
    Consulta q =
        db.Preparar(QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?) ORDER BY cid"),
                    {tabla, esquema});
    while (q.Siguiente()) c.emplace_back(q.Texto(0), q.Texto(1));
    return c;
}

// An open Jet file, closed when it goes.
class ArchivoJet {
  public:
    explicit ArchivoJet(const QString& ruta)
        : mdb_(mdb_open(QFile::encodeName(ruta).constData(), MDB_NOFLAGS)) {
        if (!mdb_) return;
        mdb_set_date_fmt(mdb_, "%Y-%m-%d");
        mdb_set_shortdate_fmt(mdb_, "%Y-%m-%d");
        mdb_set_boolean_fmt_numbers(mdb_);
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            mdb_close(mdb_);
            mdb_ = nullptr;
        }
    }
    ~ArchivoJet() {
        if (mdb_) mdb_close(mdb_);
    }
    ArchivoJet(const ArchivoJet&) = delete;
    ArchivoJet& operator=(const ArchivoJet&) = delete;

    bool Abierto() const { return mdb_ != nullptr; }

    // The catalogue entry of a user table, its name matched without regard to case.
    MdbCatalogEntry* Tabla(const QString& nombre) const {
        for (unsigned int i = 0; i < mdb_->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type != MDB_TABLE) continue;
            if (QString::fromUtf8(e->object_name).compare(nombre, Qt::CaseInsensitive) == 0)
                return e;
        }
        return nullptr;
    }
    size_t TamanioEnlace() const { return mdb_->bind_size; }

  private:
    MdbHandle* mdb_;
};

// A table definition with its columns bound to buffers of their own; freed when it goes.
class TablaJet {
  public:
    TablaJet(MdbCatalogEntry* entrada, size_t enlace) : tabla_(mdb_read_table(entrada)) {
        if (!tabla_) return;
        mdb_read_columns(tabla_);
        buferes_.resize(tabla_->num_cols);
        largos_.assign(tabla_->num_cols, 0);
        for (unsigned int i = 0; i < tabla_->num_cols; ++i) {
            buferes_[i].assign(enlace + 1, '\0');
            mdb_bind_column(tabla_, static_cast<int>(i) + 1, buferes_[i].data(), &largos_[i]);
        }
        mdb_rewind_table(tabla_);
    }
    ~TablaJet() {
        if (tabla_) mdb_free_tabledef(tabla_);
    }
    TablaJet(const TablaJet&) = delete;
    TablaJet& operator=(const TablaJet&) = delete;

    bool Leida() const { return tabla_ != nullptr; }
    unsigned int Columnas() const { return tabla_->num_cols; }
    long long Filas() const { return tabla_->num_rows; }
    QString Nombre(unsigned int i) const { return QString::fromUtf8(Columna(i)->name); }
    TipoJet Tipo(unsigned int i) const { return TipoDeColumna(Columna(i)->col_type); }
    bool Siguiente() { return mdb_fetch_row(tabla_) != 0; }
    QByteArray Texto(unsigned int i) const {
        const int n =
            std::max(0, std::min<int>(largos_[i], static_cast<int>(buferes_[i].size()) - 1));
        return QByteArray(buferes_[i].data(), n);
    }

  private:
    MdbColumn* Columna(unsigned int i) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(tabla_->columns, i));
    }
    MdbTableDef* tabla_;
    std::vector<std::vector<char>> buferes_;
    std::vector<int> largos_;
};

// Why a file of this system is refused, as the end of a sentence that names it.
QString MotivoRechazo(const ArchivoVerificado& v) {
    switch (v.falla) {
        case FallaArchivo::NoEncontrado:
            return QStringLiteral("no existe.");
        case FallaArchivo::NoEsBase:
            return QStringLiteral("no se puede leer como base de datos (%1).").arg(v.detalle);
        case FallaArchivo::Danado:
            if (v.detalle.startsWith(QLatin1String("no pasó"))) return v.detalle + u'.';
            return QStringLiteral("está dañado (%1).").arg(v.detalle);
        default:
            return v.detalle + u'.';
    }
}

// Whether the file holds the one table `tablas` names and nothing else but the password's
// verifier, as the export of master tables writes it.
bool EsArchivoExportado(BaseDatos& db, const QStringList& tablas) {
    if (tablas.size() != 1) return false;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' AND name <> ? COLLATE NOCASE"),
        {QString::fromLatin1(kTablaSeguridad)});
    int n = 0;
    while (q.Siguiente())
        if (++n > 1 || q.Texto(0).compare(tablas.first(), Qt::CaseInsensitive) != 0) return false;
    return n == 1;
}

}  // namespace

QString TextoArchivoRechazado(const QString& ruta, const QString& detalle) {
    return QStringLiteral("El archivo ") + ruta + u' ' + detalle;
}

FormatoArchivoWindows FormatoArchivo(const QString& ruta) {
    // The file may be a year this program has open: read through SQLite's file layer.
    const QByteArray cabecera = LeerPrincipioArchivo(ruta, 32);
    if (cabecera.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FormatoArchivoWindows::Sqlite;
    // Jet 3 and 4 files ("Standard Jet DB") and their successors ("Standard ACE DB").
    const QByteArray jet("\x00\x01\x00\x00Standard Jet DB\0", 20);
    const QByteArray ace("\x00\x01\x00\x00Standard ACE DB\0", 20);
    if (cabecera.startsWith(jet) || cabecera.startsWith(ace)) return FormatoArchivoWindows::Jet;
    return FormatoArchivoWindows::Otro;
}

QVariant ValorJet(TipoJet tipo, const QByteArray& texto, ClaseColumnaAnio clase) {
    if (texto.isEmpty() || tipo == TipoJet::Otro) return {};
    switch (tipo) {
        case TipoJet::Texto:
        case TipoJet::Fecha:
            // A date's text is already "YYYY-MM-DD"; a text into a number column keeps its text
            // (the column's affinity makes a number of a numeric text).
            return QString::fromUtf8(texto);
        case TipoJet::SiNo:
        case TipoJet::Entero: {
            const QByteArray t = TextoNumerico(texto);
            bool ok = false;
            const long long n = t.toLongLong(&ok);
            if (!ok) return QString::fromUtf8(texto);
            if (clase == ClaseColumnaAnio::Real) return static_cast<double>(n);
            if (clase == ClaseColumnaAnio::Texto) return QString::fromLatin1(t);
            return n;
        }
        case TipoJet::Moneda:
        case TipoJet::Decimal:
        case TipoJet::Real: {
            const QByteArray t = TextoNumerico(texto);
            if (clase == ClaseColumnaAnio::Texto) return QString::fromLatin1(t);
            bool ok = false;
            const double d = QLocale::c().toDouble(QString::fromLatin1(t), &ok);
            if (!ok) return QString::fromUtf8(texto);
            if (clase == ClaseColumnaAnio::Real) return d;
            // Into a whole column: currency as ten-thousandths, exact from its text; any
            // other number as a whole number.
            const std::optional<Importe> exacto = ImporteDeTextoDecimal(t.constData());
            if (tipo == TipoJet::Moneda) {
                if (exacto) return exacto->Diezmilesimos();
                return static_cast<long long>(std::llround(d * 10000.0));
            }
            if (exacto) {
                const long long diez = exacto->Diezmilesimos();
                const long long entero = diez / 10000;
                const long long resto = diez % 10000;
                if (resto >= 5000) return entero + 1;
                if (resto <= -5000) return entero - 1;
                return entero;
            }
            return static_cast<long long>(std::llround(d));
        }
        case TipoJet::Otro:
            break;
    }
    return {};
}

OrigenWindows::OrigenWindows(MarcoLectura& marco, const QString& ruta, const QStringList& tablas,
                             const QString& clave)
    : ruta_(ruta) {
    switch (FormatoArchivo(ruta)) {
        case FormatoArchivoWindows::Sqlite: {
            ArchivoVerificado v = AbrirArchivoVerificado(ruta, clave, tablas, true);
            // Another workstation held the file and the user gave up at the retry prompt, which
            // said why: the run ends with nothing more said.
            if (v.falla == FallaArchivo::Ocupado) throw LecturaCancelada{};
            if (!v.Valido()) throw ArchivoRechazado{TextoArchivoRechazado(ruta, MotivoRechazo(v))};
            // A file written by the export of master tables holds the one table asked for; any
            // other file is a year database and holds the company tables.
            if (!EsArchivoExportado(*v.db, tablas)) {
                QString faltan;
                if (JuzgarBase(*v.db, TablasEmpresa(), Comprobacion::Ninguna, &faltan) ==
                    FallaArchivo::FaltanTablas)
                    throw ArchivoRechazado{TextoArchivoRechazado(
                        ruta, QStringLiteral("le faltan las tablas %1.").arg(faltan))};
            }
            Usar(std::move(v.db));
            rutaBase_ = ruta;
            return;
        }
        case FormatoArchivoWindows::Jet:
            jet_ = true;
            try {
                CopiarJet(marco, tablas);
            } catch (const ArchivoRechazado&) {
                throw;
            } catch (const LecturaCancelada&) {
                throw;
            } catch (...) {
                if (DetencionPedida()) throw LecturaCancelada{};
                // The scratch copy failed (a full disk, a value it cannot take).
                throw ArchivoRechazado{TextoArchivoRechazado(
                    ruta, QStringLiteral("no se pudo copiar: %1").arg(ErrorActual().descripcion))};
            }
            return;
        case FormatoArchivoWindows::Otro:
            break;
    }
    throw ArchivoRechazado{TextoArchivoRechazado(
        ruta, QStringLiteral("no es una base de datos de este sistema ni un archivo de Access."))};
}

OrigenWindows::~OrigenWindows() {
    interrumpible_.reset();
    db_.reset();
    if (jet_ && !rutaBase_.isEmpty()) BorrarArchivoBase(rutaBase_);
}

void OrigenWindows::CopiarJet(MarcoLectura& marco, const QStringList& tablas) {
    ArchivoJet archivo(ruta_);
    if (!archivo.Abierto())
        throw ArchivoRechazado{TextoArchivoRechazado(
            ruta_, QStringLiteral("no se pudo leer como archivo de Access."))};
    QStringList faltan;
    for (const QString& t : tablas)
        if (!archivo.Tabla(t)) faltan << t;
    if (!faltan.isEmpty())
        throw ArchivoRechazado{TextoArchivoRechazado(
            ruta_,
            QStringLiteral("no tiene las tablas %1.").arg(faltan.join(QStringLiteral(", "))))};

    rutaBase_ = QDir(CarpetaTemporalPrograma()).filePath(kArchivoCopiaJet);
    BorrarArchivoBase(rutaBase_);
    Usar(BaseDatos::Crear(rutaBase_, QString()));

    for (const QString& nombre : tablas) {
        TablaJet tabla(archivo.Tabla(nombre), archivo.TamanioEnlace());
        if (!tabla.Leida())
            throw ArchivoRechazado{TextoArchivoRechazado(
                ruta_, QStringLiteral("no permite leer la tabla %1.").arg(nombre))};
        // The year's columns that the file's table also has, in the year's order and names.
        struct Copia {
            unsigned int jet;
            TipoJet tipo;
            ClaseColumnaAnio clase;
        };
        std::vector<Copia> copias;
        QStringList definiciones, nombres;
        for (const auto& [columna, tipo] :
             ColumnasDeclaradas(marco.Db(), nombre, QStringLiteral("main"))) {
            for (unsigned int i = 0; i < tabla.Columnas(); ++i) {
                if (tabla.Nombre(i).compare(columna, Qt::CaseInsensitive) != 0) continue;
                copias.push_back({i, tabla.Tipo(i), ClaseDeTipoDeclarado(tipo)});
                definiciones << CitarNombreSql(columna) + u' ' +
                                    (tipo.isEmpty() ? QStringLiteral("TEXT") : tipo);
                nombres << CitarNombreSql(columna);
                break;
            }
        }
        if (copias.empty()) {
            // A table without a column of the year's: an empty table, so that the reader names
            // the fields it misses.
            definiciones << QStringLiteral("SinCampos TEXT");
        }
        const QString destino = CitarNombreSql(nombre);
        db_->EjecutarScript(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(destino, definiciones.join(u',')));
        if (copias.empty()) continue;
        // Entry numbers are looked up when the entries are appended.
        if (nombres.contains(QStringLiteral("Asiento"), Qt::CaseInsensitive))
            db_->EjecutarScript(
                QStringLiteral("CREATE INDEX %1_Asiento ON %1 (Asiento)").arg(destino));

        QStringList marcas;
        for (size_t i = 0; i < copias.size(); ++i) marcas << QStringLiteral("?");
        LoteEscritura lote;
        FilasLote& filas = lote.Tabla(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(destino, nombres.join(u','), marcas.join(u',')),
                                      static_cast<int>(copias.size()));
        const long long total = tabla.Filas();
        long long n = 0;
        while (tabla.Siguiente()) {
            ++n;
            for (const Copia& c : copias)
                filas.Valor(ValorJet(c.tipo, tabla.Texto(c.jet), c.clase));
            filas.FinFila();
            marco.Avance(n, std::max(total, n), [&] {
                return QStringLiteral("Leyendo %1: %2 de %3 registros...")
                    .arg(nombre)
                    .arg(n)
                    .arg(std::max(total, n));
            });
        }
        // The scratch database is this run's own: one transaction, no other workstation.
        Transaccion t(*db_, TipoTransaccion::Trabajo);
        lote.Ejecutar(*db_);
        t.Confirmar();
    }
}

void OrigenWindows::Usar(std::shared_ptr<BaseDatos> db) {
    interrumpible_.reset();
    db_ = std::move(db);
    interrumpible_ = std::make_unique<ConexionInterrumpible>(DetencionActual(), *db_);
}

void OrigenWindows::RechazarLectura() const {
    if (DetencionPedida()) throw LecturaCancelada{};
    throw ArchivoRechazado{TextoArchivoRechazado(
        ruta_, QStringLiteral("no se pudo leer (%1).").arg(ErrorActual().descripcion))};
}

QStringList OrigenWindows::Columnas(const QString& tabla) {
    QStringList c;
    for (const auto& [nombre, tipo] : ColumnasDeclaradas(*db_, tabla, QStringLiteral("main")))
        c << nombre;
    return c;
}

void OrigenWindows::ExigirColumnas(const QString& tabla, const QStringList& columnas) {
    QSet<QString> tiene;
    for (const QString& c : Columnas(tabla)) tiene.insert(c.toLower());
    QStringList faltan;
    for (const QString& c : columnas)
        if (!tiene.contains(c.toLower())) faltan << c;
    if (!faltan.isEmpty())
        throw ArchivoRechazado{
            TextoArchivoRechazado(ruta_, QStringLiteral("no tiene los campos %1 de la tabla %2.")
                                             .arg(faltan.join(QStringLiteral(", ")), tabla))};
}
