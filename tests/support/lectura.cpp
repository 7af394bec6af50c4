/*
 * Gives tests their results as plain text or simple values: rows of a query, lines of an open
 * report, whether a file can be locked, and the work tables of the scratch database. The helpers
 * share no state; each works on the connection or path it is given, or on the one report view
 * found open.
 */
#include "lectura.h"

#include <sqlite3.h>

#include <QFile>

#include "cryReport.h"
#include "reporte_salida.h"
#include "reporte_visor.h"

bool EscribibleSinEspera(const QString& ruta) {
    sqlite3* db = nullptr;
    bool libre = false;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        // With no timeout, a lock held elsewhere makes BEGIN EXCLUSIVE fail at once instead of
        // waiting.
        sqlite3_busy_timeout(db, 0);
        libre = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (libre) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A failed open can still hand back a handle, so it is closed on both paths; closing null does
    // nothing.
    sqlite3_close(db);
    return libre;
}

QStringList FilasConsulta(BaseDatos& b, const QString& sql, const Parametros& v) {
    QStringList filas;
    Consulta q = b.Preparar(sql, v);
    while (q.Siguiente()) {
        QStringList fila;
        for (int i = 0; i < q.Columnas(); ++i)
            fila << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Valor(i).toString());
        filas << fila.join(u'|');
    }
    return filas;
}

QStringList TextoVistaAbierta(const QString& archivo) {
    const auto vistas = ControlInforme().VistasAbiertas();
    if (vistas.size() != 1) return {QStringLiteral("vistas abiertas: %1").arg(vistas.size())};
    ExportarInforme(vistas[0]->Visor()->informe(), FormatoExportacion::TextoPlano, archivo);
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // A line break at the end of the text leaves an empty last element: "a\r\nb\r\n" gives three.
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
}

void TablaTrabajoGrande(BaseDatos& b, const QString& tabla, const QString& columnas,
                        const QString& columna) {
    CrearTablaTrabajo(b, tabla, columnas);
    b.Ejecutar(QStringLiteral("INSERT INTO temporal.%1 (rowid, %2) VALUES (?, 'anterior')")
                   .arg(tabla, columna),
               {kFilasTablaApartada});
}

int TablasApartadas(BaseDatos& b) {
    return b.Valor(QStringLiteral("SELECT count(*) FROM temporal.sqlite_master WHERE type = "
                                  "'table' AND substr(name, 1, ?) = ?"),
                   {kPrefijoTablaApartada.size(), kPrefijoTablaApartada})
        .toInt();
}
