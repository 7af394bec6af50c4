/*
 * Reads the VAT accounts set up for sales or purchases and turns each into a display text with its
 * rate, for the cash voucher window and its posting. Both sides go through one loader, driven by a
 * small description of the table and its wording. The text doubles as storage: a usable one starts
 * with the account number, a slot without a usable account starts with "*", and the account is
 * later cut back out of the text. For payments the sales side must load first, because purchases
 * then overwrite all but the retention account.
 */
#include "cuentas_iva_contado.h"

#include "basedatos.h"
#include "contado.h"
#include "formato.h"

namespace {

// The prefix plus a slot number makes a column name, as in DebFiscal1; libro and clase only word
// the messages and are UTF-8 because of their accents.
struct Lado {
    const char* tabla;
    const char* prefijoSlot;  // DebFiscal / CredFiscal
    const char* libro;        // Ventas / Compras
    const char* clase;        // débito fiscal / crédito fiscal
};
const Lado kVentas{"DatosIvaVentas", "DebFiscal", "Ventas", "débito fiscal"};
const Lado kCompras{"DatosIvaCompras", "CredFiscal", "Compras", "crédito fiscal"};

// The name of an account of the chart; nullopt when the chart does not hold it.
std::optional<QString> NombreCuenta(BaseDatos& db, const QString& cuenta) {
    Consulta q = db.Preparar(QStringLiteral("SELECT Nombre FROM PlanCuentas WHERE Numero = ?"),
                             {cuenta});
    if (!q.Siguiente()) return std::nullopt;
    return q.Texto(0);
}

// Cuenta depends on this layout: the number comes first, and the nine spaces keep the name out of
// the first eight characters however short the number is.
QString TextoUsable(const QString& cuenta, const QString& nombre) {
    return cuenta + QString(9, QLatin1Char(' ')) +
           (nombre.isEmpty() ? QStringLiteral("*** Nombre de cuenta inexistente ***") : nombre);
}

QString TextoTasa(double tasa) {
    return Formato(tasa, QString());
}

// Replaces the lists and ctaPer of c for one side. ctaRet is written only for sales, so a
// purchases load leaves its earlier value.
void Cargar(BaseDatos& db, CuentasIvaContado& c, const Lado& lado, bool ventas) {
    const QString libro = QString::fromUtf8(lado.libro);
    const QString clase = QString::fromUtf8(lado.clase);
    const QString enTabla = QStringLiteral(" en la tabla de IVA ") + libro;
    c.textos.clear();
    c.tasas.clear();
    QStringList columnas;
    for (int k = 1; k <= kSlotsIvaContado; ++k)
        columnas << QString::fromLatin1(lado.prefijoSlot) + QString::number(k);
    // Purchases select a literal NULL in place of the retention column, so perceptions sit at
    // index kSlotsIvaContado + 1 on both sides.
    columnas << (ventas ? QStringLiteral("Reten1") : QStringLiteral("NULL"))
             << (ventas ? QStringLiteral("PerVentas") : QStringLiteral("PerCompras"));
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                 .arg(columnas.join(QStringLiteral(", ")),
                                      QString::fromLatin1(lado.tabla)));
    const bool hayFila = q.Siguiente();
    // Without a set-up row the values stay invalid, and the loop below reports each slot as not
    // loaded.
    std::vector<QVariant> valores;
    for (int i = 0; i < columnas.size(); ++i)
        valores.push_back(hayFila ? q.Valor(i) : QVariant());
    auto vacio = [](const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); };

    QStringList tabla;
    // Each slot adds one text and one rate, even when its account is missing, so list index k - 1
    // always means slot k.
    for (int k = 1; k <= kSlotsIvaContado; ++k) {
        const QVariant& v = valores[static_cast<size_t>(k - 1)];
        QString texto;
        QString tasa = QStringLiteral("0");
        if (vacio(v)) {
            texto = QStringLiteral("* Cuenta ") + clase + QLatin1Char(' ') + QString::number(k) +
                    QStringLiteral(" no cargada") + enTabla;
        } else {
            const QString cuenta = v.toString().trimmed();
            if (const auto nombre = NombreCuenta(db, cuenta)) {
                texto = TextoUsable(cuenta, *nombre);
                tasa = TextoTasa(TasaDeCuentaIva(db, cuenta));
            } else {
                texto = QStringLiteral("* Cuenta ") + cuenta +
                        QStringLiteral(" inexistente. Fue definida como ") + clase + QLatin1Char(' ') +
                        QString::number(k) + enTabla;
            }
        }
        tabla << texto;
        c.tasas << tasa;
    }
    // The visible list shrinks to one message with one matching rate, so its indexes no longer
    // stand for slots.
    if (!hayFila) {
        c.textos << QStringLiteral("No hay cuentas de IVA cargadas en la tabla de IVA ") + libro;
        c.tasas = QStringList{QStringLiteral("0")};
    } else {
        c.textos = tabla;
    }
    // The posting reads the VAT accounts by slot: without a set-up row every slot is missing.
    c.textosPorSlot = tabla;

    // Null, blank and not in the chart are told apart because the caller may word each
    // differently.
    auto caption = [&](const QVariant& v, const QString& nulo, const QString& blanco,
                       const QString& inexistente) {
        if (!v.isValid() || v.isNull()) return nulo;
        const QString cuenta = v.toString().trimmed();
        if (cuenta.isEmpty()) return blanco;
        if (const auto nombre = NombreCuenta(db, cuenta)) return TextoUsable(cuenta, *nombre);
        return QStringLiteral("* Cuenta ") + cuenta + inexistente;
    };
    const QVariant& per = valores[static_cast<size_t>(kSlotsIvaContado + 1)];
    if (ventas) {
        const QString ret = QStringLiteral("* Cuenta retenciones 1 no cargada en la tabla de IVA Ventas");
        c.ctaRet = caption(valores[kSlotsIvaContado], ret, ret,
                           QStringLiteral(" inexistente. Fue definida como retenciones 1 en la "
                                          "tabla de IVA Ventas"));
        c.ctaPer = caption(
            per, QStringLiteral("* Cuenta percepciones por ventas no cargada en la tabla de IVA Ventas"),
            QStringLiteral("* Cuenta percepciones por  ventas no cargada en la tabla de IVA Ventas"),
            QStringLiteral(" inexistente. Fue definida como percepciones por ventas en la tabla "
                           "de IVA Ventas"));
    } else {
        const QString falta = QStringLiteral("* Cuenta no cargada");
        c.ctaPer = caption(per, falta, falta,
                           QStringLiteral(" inexistente en el plan de cuentas. Fue definida como "
                                          "percepciones en la tabla de IVA Compras"));
    }
}

}  // namespace

// For example, "1101" followed by nine spaces and a name gives "1101" after the cut and trim.
// Numbers must fit in eight characters to come back whole.
QString CuentasIvaContado::Cuenta(const QString& texto) {
    if (texto.startsWith(QLatin1Char('*'))) return QString();
    return texto.left(8).trimmed();
}

// alicuota counts from 0, so 0 is slot 1; -1, a line without a rate, gives an empty account, as
// does a slot whose text starts with "*".
QString CuentasIvaContado::CuentaIva(int alicuota) const {
    if (alicuota < 0 || alicuota >= textosPorSlot.size()) return QString();
    return Cuenta(textosPorSlot.at(alicuota));
}

// An account without a rate row and one with a Null rate both give 0, so callers cannot tell them
// from a true zero rate.
double TasaDeCuentaIva(BaseDatos& db, const QString& cuenta) {
    const QVariant v =
        db.Valor(QStringLiteral("SELECT Tasa FROM TasasIva WHERE Cuenta = ? LIMIT 1"), {cuenta.trimmed()});
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

void CargarCuentasIvaVentas(BaseDatos& db, CuentasIvaContado& c) {
    Cargar(db, c, kVentas, true);
}

void CargarCuentasIvaCompras(BaseDatos& db, CuentasIvaContado& c) {
    Cargar(db, c, kCompras, false);
}

CuentasIvaContado CargarCuentasIvaOperacion(BaseDatos& db, int toper) {
    CuentasIvaContado c;
    // The blank operation runs no query and returns the structure as constructed.
    if (toper != kContadoCobro && toper != kContadoPago) return c;
    CargarCuentasIvaVentas(db, c);
    // Payments end up with the purchase slots, rates and perceptions, plus the retention account
    // from sales.
    if (toper == kContadoPago) CargarCuentasIvaCompras(db, c);
    return c;
}
