#include "reporte_datos.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "basedatos.h"
#include "globales.h"
#include "reporte_error.h"

QString CitarIdentificador(const QString& nombre) {
    return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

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

void ArchivoDatos::Fijar() {
    if (copia_) return;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede crear la copia de los datos del informe."));
    const QString destino = dir->filePath(QStringLiteral("datos.db"));
    try {
        SQLite::Database copia(QFile::encodeName(destino).toStdString(),
                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Backup(copia, db_->Sql()).executeStep(-1);
    } catch (const SQLite::Exception& e) {
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede copiar el archivo de datos del informe "
                                          "%1: %2")
                               .arg(ruta_, QString::fromUtf8(e.what())));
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
    for (const QString& c : usadas_) lista += QStringLiteral(", ") + CitarIdentificador(c);
    consulta_ =
        QStringLiteral("SELECT _rowid_%1 FROM %2 WHERE _rowid_ > ? ORDER BY _rowid_ LIMIT ?")
            .arg(lista, CitarIdentificador(tabla_));
}

long long FuenteDatos::TotalFilas() {
    return archivo_->Db()
        .Valor(QStringLiteral("SELECT count(*) FROM %1").arg(CitarIdentificador(tabla_)))
        .toLongLong();
}

std::vector<FilaPtr> FuenteDatos::Leer(long long despuesDe, int maximo) {
    // One allocation for the block; each row shares it.
    auto bloque = std::make_shared<std::vector<FilaDatos>>();
    bloque->reserve(maximo);
    auto c = archivo_->Db().Preparar(consulta_, {despuesDe, maximo});
    const int n = static_cast<int>(usadas_.size());
    while (c.Siguiente()) {
        FilaDatos& f = bloque->emplace_back();
        f.rowid = c.Entero(0);
        f.valores.reserve(reservadas_ + n);
        f.valores.resize(reservadas_);
        for (int i = 0; i < n; ++i) f.valores.push_back(c.Valor(i + 1));
        if (completar_) completar_(f);
    }
    std::vector<FilaPtr> filas;
    filas.reserve(bloque->size());
    for (const FilaDatos& f : *bloque) filas.emplace_back(bloque, &f);
    return filas;
}
