#include "informe_ctacte.h"

#include "basedatos.h"
#include "clave_texto.h"
#include "cryReport.h"
#include "formato.h"
#include "ventana_informe.h"

QString FechaInforme(const QString& guardada) {
    const QDate d = FechaDeSql(guardada);
    return d.isValid() ? FormatoFecha(d) : QString();
}

QString ClaveTipo(const QString& codigo) {
    return ClaveTexto(codigo);
}

LadosTipos LadosTiposComprobante(BaseDatos& db) {
    LadosTipos lados;
    Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
    while (q.Siguiente())
        lados.insert(ClaveTipo(q.Texto(0)),
                     q.EsNulo(1) ? std::nullopt : std::optional<QString>(q.Texto(1).trimmed()));
    return lados;
}

void MostrarInformeCtaCte(const QString& titulo, const QString& plantilla,
                          const std::vector<std::pair<QString, QString>>& formulas) {
    cryReport& r = ControlInforme();
    PrepararControlInforme(r, titulo, plantilla);
    size_t i = 1;
    for (const auto& [nombre, valor] : formulas) r.Formulas[i++] = FormulaTexto(nombre, valor);
    r.PrintReport();
}
