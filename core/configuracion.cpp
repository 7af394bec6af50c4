#include "configuracion.h"

#include <QSettings>
#include <QStringList>
#include <limits>

#include "globales.h"

const std::array<RangoRegistro, 14> kRangosRegistro = {{
    {QStringLiteral("Asiento Desde"), QStringLiteral("0")},
    {QStringLiteral("Asiento Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Cobro Cta. Cte. Desde"), QStringLiteral("0")},
    {QStringLiteral("Cobro Cta. Cte. Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Pago Cta. Cte. Desde"), QStringLiteral("0")},
    {QStringLiteral("Pago Cta. Cte. Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Transferencia Cta. Cte. Desde"), QStringLiteral("0")},
    {QStringLiteral("Transferencia Cta. Cte. Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Cobro Contado Desde"), QStringLiteral("0")},
    {QStringLiteral("Cobro Contado Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Pago Contado Desde"), QStringLiteral("0")},
    {QStringLiteral("Pago Contado Hasta"), QStringLiteral("99999999")},
    {QStringLiteral("Retenciones Desde"), QStringLiteral("0")},
    {QStringLiteral("Retenciones Hasta"), QStringLiteral("99999999")},
}};

namespace {

// The program's section of the store, open for the lifetime of the object; written back
// when it goes out of scope.
class Seccion {
  public:
    Seccion()
        : s_(QSettings::IniFormat, QSettings::UserScope, kOrganizacionConfiguracion,
             kAplicacionConfiguracion) {
        s_.beginGroup(kSeccionConfiguracion);
    }

    QString Leer(const QString& nombre) const {
        const QVariant v = s_.value(nombre);
        if (!v.isValid()) return kValorFaltante;
        // An unquoted value with commas, as a hand edit may leave it, reads as a list.
        if (v.metaType().id() == QMetaType::QStringList)
            return v.toStringList().join(QStringLiteral(", "));
        return v.toString();
    }
    void Grabar(const QString& nombre, const QString& valor) { s_.setValue(nombre, valor); }
    void Borrar(const QString& nombre) { s_.remove(nombre); }
    QString ConDefecto(const QString& nombre, const QString& defecto) {
        const QString v = Leer(nombre);
        if (v != kValorFaltante) return v;
        Grabar(nombre, defecto);
        return defecto;
    }
    QString Archivo() const { return s_.fileName(); }

  private:
    QSettings s_;
};

void RangosPorDefecto(Seccion& s) {
    for (const auto& r : kRangosRegistro) s.ConDefecto(r.nombre, r.defecto);
}

QString Bandera(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

QString ArchivoConfiguracion() {
    return Seccion().Archivo();
}

QString LeerValor(const QString& nombre) {
    return Seccion().Leer(nombre);
}

void GrabarValor(const QString& nombre, const QString& valor) {
    Seccion().Grabar(nombre, valor);
}

void BorrarValor(const QString& nombre) {
    Seccion().Borrar(nombre);
}

QString LeerConDefecto(const QString& nombre, const QString& defecto) {
    return Seccion().ConDefecto(nombre, defecto);
}

long long NumeroInicial(const QString& texto) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto[i].isSpace()) ++i;
    bool negativo = false;
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) negativo = texto[i++] == u'-';
    long long valor = 0;
    constexpr long long kMaximo = std::numeric_limits<long long>::max();
    for (; i < n && texto[i] >= u'0' && texto[i] <= u'9'; ++i) {
        const int d = texto[i].unicode() - u'0';
        if (valor > (kMaximo - d) / 10) return 0;
        valor = valor * 10 + d;
    }
    return negativo ? -valor : valor;
}

long long DigitosIniciales(const QString& texto) {
    const QString t = texto.trimmed();
    return (!t.isEmpty() && t[0] >= u'0' && t[0] <= u'9') ? NumeroInicial(t) : 0;
}

long long LeerOpcionNumerica(const QString& nombre) {
    const QString v = LeerValor(nombre);
    return v == kValorFaltante ? -1 : NumeroInicial(v);
}

std::vector<long long> LeerOpcionesNumericas(std::initializer_list<QString> nombres) {
    const Seccion s;
    std::vector<long long> r;
    r.reserve(nombres.size());
    for (const QString& nombre : nombres) {
        const QString v = s.Leer(nombre);
        r.push_back(v == kValorFaltante ? -1 : NumeroInicial(v));
    }
    return r;
}

bool EsSi(const QString& valor) {
    return valor == kSi || valor == kSiAcento;
}

void InicializarRangosRegistro() {
    Seccion s;
    RangosPorDefecto(s);
}

void GuardarRutaSistema() {
    Seccion s;
    const QString v = s.Leer(kOpcRutaSistema);
    const QString actual = v == kValorFaltante ? QStringLiteral("0") : v;
    if (actual == gCarpetaPrograma) return;
    s.Borrar(kOpcRutaSistema);
    s.Grabar(kOpcRutaSistema, gCarpetaPrograma);
}

FormatoFuente LeerFormatoFuente(const QString& texto) {
    FormatoFuente f;
    const long long tamano = NumeroInicial(texto.left(2));
    f.tamano = tamano > 0 ? static_cast<int>(tamano) : 8;
    auto marca = [&](qsizetype i) { return i < texto.size() && texto[i] == u'S'; };
    f.negrita = marca(2);
    f.cursiva = marca(3);
    f.tachado = marca(4);
    f.subrayado = marca(5);
    return f;
}

QString EscribirFormatoFuente(const FormatoFuente& f) {
    auto marca = [](bool b) { return b ? u'S' : u'N'; };
    return QStringLiteral("%1").arg(qBound(1, f.tamano, 99), 2, 10, QLatin1Char('0')) +
           marca(f.negrita) + marca(f.cursiva) + marca(f.tachado) + marca(f.subrayado);
}

void LeerOpcionesCarga() {
    Seccion s;
    gProximoAsientoSiguiente = s.ConDefecto(kOpcProximoAsiento, kSiguiente) != kUltimo;
    gProximoComprobanteUltimo = s.ConDefecto(kOpcProximoComprobante, kSiguiente) == kUltimo;
    s.ConDefecto(kOpcRetencionIvaCobros, kNo);
    RangosPorDefecto(s);
    gOpcionesFuente[2] = s.ConDefecto(kOpcFuenteNombre, kFuentePorDefecto);
    gOpcionesFuente[1] = s.ConDefecto(kOpcFuenteColor, kColorPorDefecto);
    const QString formato = s.ConDefecto(kOpcFuenteFormato, kFormatoPorDefecto);
    const FormatoFuente f = LeerFormatoFuente(formato);
    gOpcionesFuente[3] = formato.left(2);
    gOpcionesFuente[4] = Bandera(f.negrita);
    gOpcionesFuente[5] = Bandera(f.cursiva);
    gOpcionesFuente[6] = Bandera(f.tachado);
    gOpcionesFuente[7] = Bandera(f.subrayado);
    gOpcionesFuente[8] = s.ConDefecto(kOpcAfectarCampos, kNo);
}

void LeerOpcionesVentana() {
    Seccion s;
    gRetencionesGanancias = EsSi(s.ConDefecto(kOpcRetencionesGanancias, kNo));
    gVistaPreviaComprobantes = EsSi(s.ConDefecto(kOpcVistaPrevia, kNo));
    gOrdenarCuentasAsientos = EsSi(s.ConDefecto(kOpcOrdenarCuentas, kNo));
}

void LeerOpcionesUsuario() {
    LeerOpcionesCarga();
    LeerOpcionesVentana();
}

OpcionesRejilla LeerOpcionesRejilla() {
    Seccion s;
    OpcionesRejilla o;
    o.mostrarLineas = EsSi(s.ConDefecto(kOpcLineasRejilla, kSi));
    o.nombreFuente = s.ConDefecto(kOpcRejillaNombre, kFuentePorDefecto);
    o.colorFuente = NumeroInicial(s.ConDefecto(kOpcRejillaColor, kColorPorDefecto));
    o.formato = LeerFormatoFuente(s.ConDefecto(kOpcRejillaFormato, kFormatoPorDefecto));
    return o;
}
