#include "reporte_datos.h"

#include <QDir>
#include <QTemporaryDir>

#include "basedatos.h"
#include "globales.h"
#include "reporte_error.h"

QString CitarIdentificador(const QString& nombre) {
    return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

FuenteDatos::~FuenteDatos() {
    db_.reset();  // closes the private copy before its folder goes
}

std::shared_ptr<FuenteDatos> FuenteDatos::Abrir(const QString& archivo, const QString& tabla) {
    std::shared_ptr<FuenteDatos> f(new FuenteDatos);
    f->archivo_ = archivo;
    try {
        f->db_ = BaseDatos::Abrir(archivo, gClaveBase, true);
    } catch (const ErrorOperacion& e) {
        if (e.transitorio) throw;
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede abrir el archivo de datos del informe: %1")
                               .arg(e.descripcion));
    }
    const QVariant real = f->db_->Valor(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                       "COLLATE NOCASE"),
        {tabla});
    if (!real.isValid())
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No existe la tabla %1 en %2").arg(tabla, archivo));
    f->tabla_ = real.toString();
    auto c = f->db_->Preparar(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {f->tabla_});
    while (c.Siguiente()) f->columnasTabla_ << c.Texto(0);
    return f;
}

bool FuenteDatos::TieneColumna(const QString& columna) const {
    return columnasTabla_.contains(columna.trimmed(), Qt::CaseInsensitive);
}

int FuenteDatos::Usar(const QString& columna) {
    for (int i = 0; i < usadas_.size(); ++i)
        if (usadas_[i].compare(columna.trimmed(), Qt::CaseInsensitive) == 0) return i;
    for (const QString& c : columnasTabla_) {
        if (c.compare(columna.trimmed(), Qt::CaseInsensitive) == 0) {
            if (copia_) return -1;
            usadas_ << c;
            return static_cast<int>(usadas_.size()) - 1;
        }
    }
    return -1;
}

QString FuenteDatos::Consulta() const {
    QString lista;
    for (const QString& c : usadas_) lista += QStringLiteral(", ") + CitarIdentificador(c);
    return QStringLiteral("SELECT _rowid_%1 FROM %2 WHERE _rowid_ > ? ORDER BY _rowid_ LIMIT ?")
        .arg(lista, CitarIdentificador(copia_ ? QStringLiteral("datos") : tabla_));
}

void FuenteDatos::Fijar() {
    if (copia_) return;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede crear la copia de los datos del informe."));
    auto copia = BaseDatos::Crear(dir->filePath(QStringLiteral("datos.db")), QString());
    copia->EjecutarScript(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"));
    QString columnas, lista;
    for (const QString& c : usadas_) {
        columnas += (columnas.isEmpty() ? QString() : QStringLiteral(", ")) + CitarIdentificador(c);
        lista += QStringLiteral(", ") + CitarIdentificador(c);
    }
    copia->Ejecutar(QStringLiteral("CREATE TABLE datos (%1)")
                        .arg(columnas.isEmpty() ? QStringLiteral("sinColumnas") : columnas));
    copia->Adjuntar(archivo_, QStringLiteral("origen"));
    copia->Ejecutar(QStringLiteral("INSERT INTO datos (rowid%1) SELECT _rowid_%1 FROM origen.%2")
                        .arg(lista, CitarIdentificador(tabla_)));
    copia->Separar(QStringLiteral("origen"));
    db_ = std::move(copia);
    copia_ = std::move(dir);
}

long long FuenteDatos::TotalFilas() {
    return db_
        ->Valor(QStringLiteral("SELECT count(*) FROM %1")
                    .arg(CitarIdentificador(copia_ ? QStringLiteral("datos") : tabla_)))
        .toLongLong();
}

std::vector<FilaPtr> FuenteDatos::Leer(long long despuesDe, int maximo) {
    std::vector<FilaPtr> filas;
    filas.reserve(maximo);
    auto c = db_->Preparar(Consulta(), {despuesDe, maximo});
    const int n = static_cast<int>(usadas_.size());
    while (c.Siguiente()) {
        auto f = std::make_shared<FilaDatos>();
        f->rowid = c.Entero(0);
        f->valores.reserve(n);
        for (int i = 0; i < n; ++i) f->valores.push_back(c.Valor(i + 1));
        filas.push_back(std::move(f));
    }
    return filas;
}
