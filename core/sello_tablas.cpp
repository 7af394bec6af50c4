#include "sello_tablas.h"

#include <utility>

#include "basedatos.h"

SelloTablas::SelloTablas(BaseDatos& db, QStringList tablas) : db_(db), tablas_(std::move(tablas)) {}

void SelloTablas::Vigilar() {
    if (vigilando_ || db_.EnTransaccion()) return;
    try {
        esquemaVigilado_ = db_.VigilarTablas(tablas_);
        vigilando_ = true;
        leido_ = false;
    } catch (...) {
        // Without the watch the cache reads every time; the reads themselves report a busy
        // or damaged file.
    }
}

bool SelloTablas::Vigente() {
    if (!vigilando_) return false;
    const unsigned long long lectura = db_.LecturaAgrupadaAbierta();
    const unsigned long long cambios = db_.CambiosVigilados();
    // Nobody else commits while this connection's read group is open (and its snapshot holds
    // in any journal mode); only its own writes could change the tables.
    if (leido_ && lectura != 0 && lectura == lectura_ && cambios == cambios_) return true;
    // Versions first, then whatever the caller reads: a commit in between makes the stamp
    // older than the rows, and the next call reads them again.
    const long long version = db_.Valor(QStringLiteral("PRAGMA data_version")).toLongLong();
    const long long esquema = db_.Valor(QStringLiteral("PRAGMA schema_version")).toLongLong();
    if (esquema != esquemaVigilado_) {
        // A table may have been dropped with its triggers: no answer from memory until the
        // watch is made again.
        vigilando_ = false;
        leido_ = false;
        return false;
    }
    const bool vigente = leido_ && version == version_ && cambios == cambios_;
    version_ = version;
    cambios_ = cambios;
    lectura_ = lectura;
    leido_ = true;
    return vigente;
}
