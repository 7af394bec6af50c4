#include "reporte_valor.h"

#include <QDate>
#include <stdexcept>

#include "formato.h"
#include "reporte_plantilla.h"

namespace {
bool EsEntero(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

bool EsDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A date pattern (days, years or months without number digits) rather than a number pattern.
bool PatronDeFecha(const QString& f) {
    if (f.contains(u'#') || f.contains(u'0')) return false;
    return f.contains(u'd', Qt::CaseInsensitive) || f.contains(u'y', Qt::CaseInsensitive) ||
           f.contains(QLatin1String("mm"), Qt::CaseInsensitive);
}
}  // namespace

ImporteLeido LeerImporteValor(const QVariant& v) {
    ImporteLeido r;
    if (v.isNull() || !v.isValid()) return r;
    if (EsEntero(v)) {
        r.estado = ImporteLeido::Estado::Valido;
        r.importe = Importe::DesdeDiezmilesimos(v.toLongLong());
        return r;
    }
    if (v.typeId() == QMetaType::Double) {
        try {
            r.importe = Importe::DesdeDouble(v.toDouble(), Redondeo::MitadLejosDeCero);
            r.estado = ImporteLeido::Estado::Valido;
        } catch (const std::overflow_error&) {
            r.estado = ImporteLeido::Estado::NoNumero;
        }
        return r;
    }
    const QString t = v.toString();
    if (t.trimmed().isEmpty() && v.typeId() == QMetaType::QString) return r;
    const auto leido = LeerImporte(t);
    r.estado = leido ? ImporteLeido::Estado::Valido : ImporteLeido::Estado::NoNumero;
    if (leido) r.importe = *leido;
    return r;
}

NumeroLeido LeerNumeroValor(const QVariant& v) {
    NumeroLeido r;
    if (v.isNull() || !v.isValid()) return r;
    if (EsEntero(v)) {
        r.estado = NumeroLeido::Estado::Entero;
        r.entero = v.toLongLong();
        return r;
    }
    if (v.typeId() == QMetaType::Double) {
        r.estado = NumeroLeido::Estado::Real;
        r.real = v.toDouble();
        return r;
    }
    const QString t = v.toString();
    if (t.trimmed().isEmpty() && v.typeId() == QMetaType::QString) return r;
    const auto leido = LeerNumero(t);
    r.estado = leido ? NumeroLeido::Estado::Real : NumeroLeido::Estado::NoNumero;
    r.real = leido.value_or(0);
    return r;
}

bool EsValorNumerico(const QVariant& v) {
    return EsEntero(v) || v.typeId() == QMetaType::Double;
}

bool EsValorVacio(const QVariant& v) {
    return v.isNull() || !v.isValid() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

int CompararValores(const QVariant& a, const QVariant& b) {
    const bool na = EsValorNumerico(a), nb = EsValorNumerico(b);
    if (na || nb) {
        const auto x = a.isNull() ? NumeroLeido{NumeroLeido::Estado::Entero} : LeerNumeroValor(a);
        const auto y = b.isNull() ? NumeroLeido{NumeroLeido::Estado::Entero} : LeerNumeroValor(b);
        const bool okx =
            x.estado == NumeroLeido::Estado::Entero || x.estado == NumeroLeido::Estado::Real;
        const bool oky =
            y.estado == NumeroLeido::Estado::Entero || y.estado == NumeroLeido::Estado::Real;
        if (okx && oky) {
            if (x.estado == NumeroLeido::Estado::Entero && y.estado == NumeroLeido::Estado::Entero)
                return x.entero < y.entero ? -1 : (x.entero > y.entero ? 1 : 0);
            const double p = x.ADouble(), q = y.ADouble();
            return p < q ? -1 : (p > q ? 1 : 0);
        }
    }
    auto texto = [](const QVariant& v) {
        QString s = v.isNull() ? QString() : v.toString();
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return s;
    };
    return QString::compare(texto(a), texto(b), Qt::CaseInsensitive);
}

QDate FechaIsoInforme(const QString& s) {
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    if (s.size() > 10 && s[10] != u' ' && s[10] != u'T') return {};
    int n[3] = {0, 0, 0};
    const int desde[3] = {0, 5, 8}, largo[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = desde[k]; i < desde[k] + largo[k]; ++i) {
            if (!EsDigito(s[i])) return {};
            n[k] = n[k] * 10 + (s[i].unicode() - u'0');
        }
    return QDate(n[0], n[1], n[2]);
}

QString SinControlesInforme(QString s) {
    for (QChar& c : s)
        if (c.unicode() < 32 || c.unicode() == 127) c = u' ';
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

QString TextoValorInforme(const QVariant& v, const ElementoPlantilla& e,
                          std::optional<double>* numero, bool* esNumero, bool* invalido) {
    *esNumero = false;
    *invalido = false;
    if (v.isNull() || !v.isValid()) return {};
    QString t;
    if (e.importe) {
        const ImporteLeido imp = LeerImporteValor(v);
        if (imp.estado == ImporteLeido::Estado::Vacio) return {};
        if (imp.estado == ImporteLeido::Estado::NoNumero) {
            *invalido = true;
            return {};
        }
        *esNumero = true;
        if (e.blancoSiCero && imp.importe.EsCero()) return {};
        *numero = imp.importe.ADouble();
        t = Formato(imp.importe, e.formato.isEmpty() ? QStringLiteral("#,##0.00") : e.formato);
    } else if (EsValorNumerico(v)) {
        *esNumero = true;
        const double d = v.toDouble();
        if (e.blancoSiCero && d == 0.0) return {};
        *numero = d;
        if (!e.formato.isEmpty())
            t = Formato(d, e.formato);
        else if (v.typeId() == QMetaType::Double)
            t = Formato(d, QString());
        else
            t = QString::number(v.toLongLong());
    } else {
        const QString s = v.toString();
        const QDate f = FechaIsoInforme(s);
        if (f.isValid())
            t = FormatoFecha(f, e.formato.isEmpty() || !PatronDeFecha(e.formato)
                                    ? QStringLiteral("dd/mm/yyyy")
                                    : e.formato);
        else
            t = SinControlesInforme(s);
    }
    if (t.size() > e.ancho) t = *esNumero ? QString(e.ancho, u'*') : t.left(e.ancho);
    return t;
}
