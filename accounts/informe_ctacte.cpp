#include "informe_ctacte.h"

#include "basedatos.h"
#include "formato.h"

QString NumeroComprobante(const QVariant& boca, const QVariant& numero) {
    const long long b = boca.isNull() ? 0 : boca.toLongLong();
    const long long n = numero.isNull() ? 0 : std::llabs(numero.toLongLong());
    return QStringLiteral("%1-%2").arg(b, 4, 10, QChar(u'0')).arg(n, 8, 10, QChar(u'0'));
}

QString FechaInforme(const QString& guardada) {
    const QDate d = FechaDeSql(guardada);
    return d.isValid() ? FormatoFecha(d) : QString();
}

QString ClaveTipo(const QString& codigo) {
    return codigo.trimmed().toUpper();
}

LadosTipos LadosTiposComprobante(BaseDatos& db) {
    LadosTipos lados;
    Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
    while (q.Siguiente())
        lados.insert(ClaveTipo(q.Texto(0)),
                     q.EsNulo(1) ? std::nullopt : std::optional<QString>(q.Texto(1).trimmed()));
    return lados;
}
