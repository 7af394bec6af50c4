#include "controlib.h"

#include <vector>

#include "basedatos.h"
#include "cesion.h"
#include "clave_texto.h"
#include "formato.h"
#include "importe.h"
#include "ingresosbrutos.h"
#include "lecturasib.h"

namespace {

// Entries written in one committed slice.
constexpr size_t kTramoControlIB = 256;

struct Cabecera {
    long long asiento = 0;
    Importe monto;
    QString fecha;
    QString tComp;
    QString comprobante;
    QString jProd;
    QString jCom;
    QString prod;
    Importe importeIB;
};

struct Tasa {
    QString nombre;
    double alicuota = 0;
};

QString ClaveTasa(const QString& provincia, const QString& producto) {
    return ClaveTexto(provincia) + u'\x1f' + ClaveTexto(producto);
}

// The first rate row of each jurisdiction and product.
QHash<QString, Tasa> LeerTasas(BaseDatos& db) {
    QHash<QString, Tasa> tasas;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Provincia, Producto, Nombre, Alicuota FROM IB_Alicuotas ORDER BY Provincia, "
        "Producto"));
    while (q.Siguiente()) {
        const QString clave = ClaveTasa(q.Texto(0), q.Texto(1));
        if (!tasas.contains(clave)) tasas.insert(clave, {q.Texto(2), q.EsNulo(3) ? 0 : q.Real(3)});
    }
    return tasas;
}

QString Comprobante(const Consulta& q, int letra) {
    QString c = q.Texto(letra);
    if (!q.EsNulo(letra + 1)) c += Formato(q.Real(letra + 1), QStringLiteral("0000")) + u'-';
    if (!q.EsNulo(letra + 2)) c += Formato(q.Real(letra + 2), QStringLiteral("00000000"));
    return c;
}

}  // namespace

ResultadoControlIB ArmarInformeControlIB(BaseDatos& db, int mes, int anio,
                                         const AvisosControlIB& avisos) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("Informe"),
                          QStringLiteral("Asiento TEXT, Importe INTEGER, Fecha TEXT, TC TEXT, "
                                         "Comp TEXT, Prod TEXT, Alic TEXT, Art2 INTEGER, Art13 "
                                         "INTEGER"));
        t.Confirmar();
    }
    Cesion cesion(avisos.cancelado);
    // The month's headers with the gross-income amount of their lines, read at once so that no
    // read of the company file stays open while the rows are written.
    std::vector<Cabecera> cabeceras;
    {
        const RangoMesIB rango = RangoDelMes(mes, anio);
        Consulta q = db.Preparar(
            QStringLiteral(
                "SELECT c.Asiento, c.Monto, c.Fecha, c.TComp, c.LComp, c.BComp, c.NComp, c.JProd, "
                "c.JCom, c.Prod, (SELECT SUM(CASE trim(r.IB) WHEN '+' THEN COALESCE(r.Haber, 0) "
                "WHEN '-' THEN -COALESCE(r.Haber, 0) ELSE 0 END) FROM AsiReng r WHERE r.Asiento "
                "= c.Asiento) FROM AsiCabeza c WHERE c.Fecha >= ? AND c.Fecha < ? ORDER BY "
                "c.Asiento, c.TComp, c.Prod"),
            {rango.desde, rango.hasta});
        while (q.Siguiente())
            cabeceras.push_back({q.Entero(0), Importe::DesdeDiezmilesimos(q.Entero(1)),
                                 FormatoFecha(q.Fecha(2)), q.Texto(3), Comprobante(q, 4),
                                 q.Texto(7), q.Texto(8), q.Texto(9),
                                 Importe::DesdeDiezmilesimos(q.Entero(10))});
    }
    if (cabeceras.empty()) return ResultadoControlIB::SinDatos;
    const QHash<QString, Tasa> tasas = LeerTasas(db);
    const QHash<QString, bool> afectaIB = LeerTiposAfectaIB(db);

    // Written a slice of entries at a time, each slice its own committed work transaction; the
    // cancel check (which lets events run) comes between slices, with nothing open.
    const bool escrito = EscribirEnTramos(
        db, cabeceras.size(), kTramoControlIB,
        [&](size_t desde) {
            return !cesion.Cancelado(false, [&] {
                if (avisos.estado)
                    avisos.estado(QStringLiteral("Procesando Asiento ") +
                                  QString::number(cabeceras[desde].asiento));
            });
        },
        [&](size_t desde, size_t hasta) {
            for (size_t i = desde; i < hasta; ++i) {
                const Cabecera& c = cabeceras[i];
                if (!afectaIB.value(ClaveTexto(c.tComp))) continue;
                const Tasa tasa = tasas.value(ClaveTasa(c.jProd, c.prod));
                const bool art2 = ClaveTexto(c.jProd) == ClaveTexto(c.jCom);
                db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Asiento, Importe, Fecha, "
                                           "TC, Comp, Prod, Alic, Art2, Art13) VALUES (?, ?, ?, "
                                           "?, ?, ?, ?, ?, ?)"),
                            {QString::number(c.asiento), c.monto.Diezmilesimos(), c.fecha,
                             c.tComp.trimmed(), c.comprobante, tasa.nombre,
                             FormatoAlicuota(tasa.alicuota) + u'%',
                             art2 ? c.importeIB.Diezmilesimos() : 0LL,
                             art2 ? 0LL : c.importeIB.Diezmilesimos()});
            }
        });
    if (!escrito) {
        VaciarTablasTrabajo(db, {QStringLiteral("Informe")});
        return ResultadoControlIB::Cancelado;
    }
    return ResultadoControlIB::Armado;
}
