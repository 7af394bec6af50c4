#include "reporte_datos.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "basedatos.h"
#include "esquema.h"
#include "globales.h"
#include "reporte_error.h"

namespace {
std::shared_ptr<BaseDatos> AbrirLectura(const QString& ruta) {
    try {
        return BaseDatos::Abrir(ruta, gClaveBase, true);
    } catch (const ErrorOperacion& e) {
        if (e.transitorio) throw;
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede abrir el archivo de datos del informe: %1")
                               .arg(e.descripcion));
    } catch (const SQLite::Exception&) {
        throw;  // busy or locked: the retry rule
    }
}
}  // namespace

std::shared_ptr<ArchivoDatos> ArchivoDatos::Abrir(const QString& ruta) {
    std::shared_ptr<ArchivoDatos> a(new ArchivoDatos);
    a->ruta_ = ruta;
    a->db_ = AbrirLectura(ruta);
    return a;
}

ArchivoDatos::~ArchivoDatos() {
    db_.reset();  // closes the private copy before its folder goes
}

void ArchivoDatos::Fijar(const QStringList& tablas) {
    if (copia_) return;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede crear la copia de los datos del informe."));
    const QString destino = dir->filePath(QStringLiteral("datos.db"));
    auto fallar = [&](const QString& detalle) {
        return ErrorInforme(kErrorDatosInforme,
                            QStringLiteral("No se puede copiar el archivo de datos del informe "
                                           "%1: %2")
                                .arg(ruta_, detalle));
    };
    // Only the tables the report reads, each as it was declared and in written order. One
    // transaction of the copy reads them all under one shared lock of the data file: no
    // connection can write it meanwhile.
    try {
        const std::shared_ptr<BaseDatos> copia = BaseDatos::Crear(destino, QString());
        copia->Ejecutar(QStringLiteral("ATTACH DATABASE ? AS origen"), {ruta_});
        {
            Transaccion t(*copia, TipoTransaccion::Trabajo);
            QStringList hechas;
            for (const QString& tabla : tablas) {
                Consulta q = copia->Preparar(
                    QStringLiteral("SELECT name, sql FROM origen.sqlite_master WHERE type = "
                                   "'table' AND name = ? COLLATE NOCASE"),
                    {tabla.trimmed()});
                if (!q.Siguiente()) continue;
                const QString nombre = q.Texto(0);
                const QString crear = q.Texto(1);
                if (hechas.contains(nombre, Qt::CaseInsensitive)) continue;
                hechas << nombre;
                copia->EjecutarScript(crear);
                copia->Ejecutar(QStringLiteral("INSERT INTO main.%1 SELECT * FROM origen.%1 "
                                               "ORDER BY _rowid_")
                                    .arg(CitarNombreSql(nombre)));
            }
            t.Confirmar();
        }
        copia->Separar(QStringLiteral("origen"));
    } catch (const ErrorOperacion& e) {
        throw fallar(e.descripcion);
    } catch (const SQLite::Exception& e) {
        throw fallar(QString::fromUtf8(e.what()));
    }
    db_ = AbrirLectura(destino);
    copia_ = std::move(dir);
}

std::shared_ptr<FuenteDatos> FuenteDatos::Abrir(std::shared_ptr<ArchivoDatos> archivo,
                                                const QString& tabla) {
    std::shared_ptr<FuenteDatos> f(new FuenteDatos);
    f->archivo_ = std::move(archivo);
    BaseDatos& db = f->archivo_->Db();
    const QVariant real =
        db.Valor(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                "COLLATE NOCASE"),
                 {tabla.trimmed()});
    if (!real.isValid())
        throw ErrorInforme(
            kErrorDatosInforme,
            QStringLiteral("No existe la tabla %1 en %2").arg(tabla, f->archivo_->Ruta()));
    f->tabla_ = real.toString();
    auto c = db.Preparar(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {f->tabla_});
    while (c.Siguiente()) f->columnasTabla_ << c.Texto(0);
    f->Preparar();
    return f;
}

bool FuenteDatos::TieneColumna(const QString& columna) const {
    return columnasTabla_.contains(columna.trimmed(), Qt::CaseInsensitive);
}

int FuenteDatos::Usar(const QString& columna) {
    for (int i = 0; i < usadas_.size(); ++i)
        if (usadas_[i].compare(columna.trimmed(), Qt::CaseInsensitive) == 0) return reservadas_ + i;
    for (const QString& c : columnasTabla_) {
        if (c.compare(columna.trimmed(), Qt::CaseInsensitive) == 0) {
            usadas_ << c;
            Preparar();
            return reservadas_ + static_cast<int>(usadas_.size()) - 1;
        }
    }
    return -1;
}

void FuenteDatos::Preparar() {
    QString lista;
    for (const QString& c : usadas_) lista += QStringLiteral(", ") + CitarNombreSql(c);
    consulta_ =
        QStringLiteral("SELECT _rowid_%1 FROM %2 WHERE _rowid_ > ? ORDER BY _rowid_ LIMIT ?")
            .arg(lista, CitarNombreSql(tabla_))
            .toUtf8();
    repeticiones_.assign(usadas_.size(), Repeticion{});
}

long long FuenteDatos::TotalFilas() {
    return archivo_->Db()
        .Valor(QStringLiteral("SELECT count(*) FROM %1").arg(CitarNombreSql(tabla_)))
        .toLongLong();
}

std::vector<FilaPtr> FuenteDatos::Leer(long long despuesDe, int maximo, bool enBloque) {
    // The statement is made and finished for each block: nothing stays open between blocks.
    sqlite3* h = archivo_->Db().Sql().getHandle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, consulta_.constData(), static_cast<int>(consulta_.size()), &st,
                                nullptr);
    if (rc != SQLITE_OK) throw SQLite::Exception(h, rc);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> sentencia(st, sqlite3_finalize);
    sqlite3_bind_int64(st, 1, despuesDe);
    sqlite3_bind_int(st, 2, maximo);
    // Each row on its own unless asked: a preview keeps the few rows its page starts hold, not
    // their block.
    std::vector<FilaPtr> filas;
    filas.reserve(maximo);
    std::shared_ptr<std::vector<FilaDatos>> bloque;
    if (enBloque) {
        bloque = std::make_shared<std::vector<FilaDatos>>();
        bloque->reserve(static_cast<size_t>(maximo));
    }
    const int n = static_cast<int>(usadas_.size());
    const ConexionTomada tomada(archivo_->Db().Sql());
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        FilaDatos* f;
        if (bloque) {
            f = &bloque->emplace_back();
        } else {
            filas.push_back(std::make_shared<FilaDatos>());
            f = const_cast<FilaDatos*>(filas.back().get());
        }
        f->rowid = sqlite3_column_int64(st, 0);
        f->valores.resize(reservadas_);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i + 1)) {
                case SQLITE_NULL:
                    f->valores.emplace_back();
                    break;
                case SQLITE_INTEGER:
                    f->valores.emplace_back(
                        static_cast<qlonglong>(sqlite3_column_int64(st, i + 1)));
                    break;
                case SQLITE_FLOAT:
                    f->valores.emplace_back(sqlite3_column_double(st, i + 1));
                    break;
                case SQLITE_BLOB:
                    f->valores.emplace_back(
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i + 1)),
                                   sqlite3_column_bytes(st, i + 1)));
                    break;
                default: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i + 1));
                    const int bytes = sqlite3_column_bytes(st, i + 1);
                    Repeticion& r = repeticiones_[i];
                    // Kept up while at least one text in four repeats (and over the first rows).
                    if (r.lecturas < 64 || r.aciertos * 4 >= r.lecturas) {
                        ++r.lecturas;
                        if (r.valor.isValid() && r.texto.size() == static_cast<size_t>(bytes) &&
                            std::memcmp(r.texto.data(), t, bytes) == 0) {
                            ++r.aciertos;
                            f->valores.push_back(r.valor);
                            break;
                        }
                        r.texto.assign(t, bytes);
                        f->valores.emplace_back(QString::fromUtf8(t, bytes));
                        r.valor = f->valores.back();
                        break;
                    }
                    f->valores.emplace_back(QString::fromUtf8(t, bytes));
                }
            }
        }
        if (completar_) completar_(*f);
    }
    if (rc != SQLITE_DONE) throw SQLite::Exception(h, rc);
    if (bloque)
        for (const FilaDatos& f : *bloque) filas.emplace_back(bloque, &f);
    return filas;
}
