#include "controlib.h"

#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "basedatos.h"
#include "cesion.h"
#include "clave_texto.h"
#include "formato.h"
#include "importe.h"
#include "ingresosbrutos.h"
#include "lecturasib.h"
#include "sentencia.h"

namespace {

// Entries written in one committed slice.
constexpr size_t kTramoControlIB = 256;

// An entry of the month; the columns of a listed one (its type counts for gross income) as the
// report writes them, in UTF-8.
struct Cabecera {
    long long asiento = 0;
    bool listada = false;
    long long monto = 0;
    long long importeIB = 0;
    bool art2 = false;
    std::string fecha, tComp, comprobante;
    const struct Tasa* tasa = nullptr;
};

// A rate as the report prints it: the product's name and "1,50%".
struct Tasa {
    std::string nombre, alicuota;
};

std::string TextoTasa(double alicuota) {
    return (FormatoAlicuota(alicuota) + u'%').toStdString();
}

std::string ClaveTasa(std::string_view provincia, std::string_view producto) {
    return ClaveTexto(provincia) + '\x1f' + ClaveTexto(producto);
}

// The first rate row of each jurisdiction and product.
std::unordered_map<std::string, Tasa> LeerTasas(BaseDatos& db) {
    std::unordered_map<std::string, Tasa> tasas;
    SentenciaPreparada q(
        db, QStringLiteral("SELECT Provincia, Producto, Nombre, Alicuota FROM IB_Alicuotas ORDER "
                           "BY Provincia, Producto"));
    std::string b0, b1, b2;
    while (q.Paso()) {
        std::string clave =
            ClaveTasa(q.LeerTextoComoConsulta(0, b0), q.LeerTextoComoConsulta(1, b1));
        if (tasas.count(clave)) continue;
        tasas.emplace(std::move(clave), Tasa{std::string(q.LeerTextoComoConsulta(2, b2)),
                                             TextoTasa(q.EsNulo(3) ? 0 : q.LeerReal(3))});
    }
    return tasas;
}

// A point of sale or number with the pattern's zeros ("0000", "00000000"): a whole number from
// 0 up written by hand, anything else as the pattern formats it.
void AgregarConCeros(std::string& destino, const SentenciaPreparada& q, int i, int ancho) {
    const long long v = q.LeerEntero(i);
    if (sqlite3_column_type(q.st(), i) != SQLITE_INTEGER || v < 0 || v >= 1000000000000000LL) {
        destino +=
            Formato(q.LeerReal(i), QString(static_cast<qsizetype>(ancho), u'0')).toStdString();
        return;
    }
    char t[24];
    const auto [fin, error] = std::to_chars(t, t + sizeof t, v);
    for (int k = static_cast<int>(fin - t); k < ancho; ++k) destino += '0';
    destino.append(t, fin);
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
    // The voucher types that count (the last spelling of a key decides) and the rates.
    std::unordered_set<std::string> afectan;
    {
        const QHash<QString, bool> tipos = LeerTiposAfectaIB(db);
        for (auto it = tipos.cbegin(); it != tipos.cend(); ++it)
            if (it.value()) afectan.insert(it.key().toStdString());
    }
    const std::unordered_map<std::string, Tasa> tasas = LeerTasas(db);
    const Tasa sinTasa{std::string(), TextoTasa(0)};
    // The month's headers with the gross-income amount of their lines, read at once so that no
    // read of the company file stays open while the rows are written.
    std::vector<Cabecera> cabeceras;
    {
        const RangoMesIB rango = RangoDelMes(mes, anio);
        SentenciaPreparada q(
            db,
            QStringLiteral(
                "SELECT c.Asiento, c.Monto, c.Fecha, c.TComp, c.LComp, c.BComp, c.NComp, c.JProd, "
                "c.JCom, c.Prod, (SELECT SUM(CASE trim(r.IB) WHEN '+' THEN COALESCE(r.Haber, 0) "
                "WHEN '-' THEN -COALESCE(r.Haber, 0) ELSE 0 END) FROM AsiReng r WHERE r.Asiento "
                "= c.Asiento) FROM AsiCabeza c WHERE c.Fecha >= ? AND c.Fecha < ? ORDER BY "
                "c.Asiento, c.TComp, c.Prod"));
        q.TextoCopia(1, rango.desde.toString());
        q.TextoCopia(2, rango.hasta.toString());
        ConexionTomada tomada(db.Sql());
        std::string b[6];
        while (q.Paso()) {
            Cabecera c;
            c.asiento = q.LeerEntero(0);
            const std::string_view tComp = q.LeerTextoComoConsulta(3, b[0]);
            c.listada = afectan.count(std::string(ClaveTexto(tComp, b[1]))) != 0;
            if (c.listada) {
                c.monto = q.LeerEntero(1);
                AgregarFechaInforme(c.fecha, q.LeerTextoComoConsulta(2, b[2]));
                c.tComp = Recortado(tComp, b[1]);
                c.comprobante = q.LeerTextoComoConsulta(4, b[2]);
                if (!q.EsNulo(5)) {
                    AgregarConCeros(c.comprobante, q, 5, 4);
                    c.comprobante += '-';
                }
                if (!q.EsNulo(6)) AgregarConCeros(c.comprobante, q, 6, 8);
                const std::string_view jProd = q.LeerTextoComoConsulta(7, b[3]);
                const std::string_view prod = q.LeerTextoComoConsulta(9, b[5]);
                const auto tasa = tasas.find(ClaveTasa(jProd, prod));
                c.tasa = tasa == tasas.end() ? &sinTasa : &tasa->second;
                c.art2 = ClaveTexto(jProd) == ClaveTexto(q.LeerTextoComoConsulta(8, b[4]));
                c.importeIB = q.LeerEntero(10);
            }
            cabeceras.push_back(std::move(c));
        }
    }
    if (cabeceras.empty()) return ResultadoControlIB::SinDatos;

    // Written a slice of entries at a time, each slice its own committed work transaction; the
    // cancel check comes between slices, with nothing open.
    SentenciaPreparada insertar(
        db, QStringLiteral("INSERT INTO temporal.Informe (Asiento, Importe, Fecha, TC, Comp, Prod, "
                           "Alic, Art2, Art13) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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
            ConexionTomada tomada(db.Sql());
            char numero[24];
            for (size_t i = desde; i < hasta; ++i) {
                const Cabecera& c = cabeceras[i];
                if (!c.listada) continue;
                const auto fin = std::to_chars(numero, numero + sizeof numero, c.asiento).ptr;
                insertar.Texto(1, std::string_view(numero, static_cast<size_t>(fin - numero)));
                insertar.Entero(2, c.monto);
                insertar.Texto(3, c.fecha);
                insertar.Texto(4, c.tComp);
                insertar.Texto(5, c.comprobante);
                insertar.Texto(6, c.tasa->nombre);
                insertar.Texto(7, c.tasa->alicuota);
                insertar.Entero(8, c.art2 ? c.importeIB : 0);
                insertar.Entero(9, c.art2 ? 0 : c.importeIB);
                insertar.Ejecutar();
            }
        });
    if (!escrito) {
        VaciarTablasTrabajo(db, {QStringLiteral("Informe")});
        return ResultadoControlIB::Cancelado;
    }
    return ResultadoControlIB::Armado;
}
