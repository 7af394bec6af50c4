/*
 * Decides which typed characters a voucher field takes, and tests dates against a fiscal year kept
 * both as text and as dates. FiltrarTeclaCampo drops shortcuts and non-printing keys, then picks
 * the rule by field kind; amounts go to TeclaImporte, which may edit the field itself. A true
 * result means the key is used up, so the caller must not pass it on to the field.
 */
#include "campos_comprobante.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "basedatos.h"
#include "formato.h"

// ---- The fiscal year

QString MensajeFechaFueraDePeriodo(const QString& desde, const QString& hasta) {
    return QStringLiteral("La fecha no corresponde al período ") + desde + QStringLiteral(" - ") +
           hasta;
}

PeriodoEjercicio PeriodoEjercicio::DeParametros(const QString& ejerFecha1,
                                                const QString& ejerFecha2) {
    // The stored text stays beside the parsed dates so that MensajeFuera can still show a bound
    // that does not parse.
    return {ejerFecha1, ejerFecha2, FechaDeSql(ejerFecha1), FechaDeSql(ejerFecha2)};
}

PeriodoEjercicio PeriodoEjercicio::DeFechas(const QDate& desde, const QDate& hasta) {
    return {FormatoFecha(desde), FormatoFecha(hasta), desde, hasta};
}

bool PeriodoEjercicio::Definido() const {
    return desde.isValid() && hasta.isValid();
}

bool PeriodoEjercicio::Contiene(const QDate& fecha) const {
    return fecha.isValid() && Definido() && fecha >= desde && fecha <= hasta;
}

bool PeriodoEjercicio::Contiene(const QString& fecha) const {
    return Contiene(LeerFecha(fecha));
}

QString PeriodoEjercicio::MensajeFuera() const {
    return MensajeFechaFueraDePeriodo(desde.isValid() ? FormatoFecha(desde) : textoDesde,
                                      hasta.isValid() ? FormatoFecha(hasta) : textoHasta);
}

// ---- Characters

bool EsDigitoAscii(QChar c) {
    return c >= u'0' && c <= u'9';
}

namespace {

// A separator that the field's input mask writes by itself ("/" of a date, "-" of a CUIT).
bool LiteralDeMascara(const QLineEdit* campo, QChar c) {
    // Qt puts the blank character after a semicolon: "99/99/9999;_" gives "99/99/9999".
    const QString mascara = campo->inputMask().section(u';', 0, 0);
    // The listed characters steer a mask instead of appearing in the field, so finding one in the
    // mask does not make it a separator.
    return !mascara.isEmpty() && !c.isLetterOrNumber() && mascara.contains(c) &&
           !QStringLiteral("<>!\\[]{}").contains(c);
}

// A digit of another script (or any other numeric character that is not 0 to 9).
bool NumeroAjeno(QChar c) {
    return c.isNumber() && !EsDigitoAscii(c);
}

bool TeclaImporte(QLineEdit* campo, const ReglaCampo& regla, QChar c) {
    const QString texto = campo->text();
    // A full field consumes every key, a "-" included, unless a selection leaves room by being
    // replaced.
    if (!campo->hasSelectedText() && texto.size() >= campo->maxLength()) return true;
    if (c == u'-') {
        if (regla.menosAdelante) {
            if (!texto.isEmpty() && !texto.contains(u'-')) {
                // With menosAdelante, "12" becomes "-12" wherever the cursor stood; typing goes on
                // at the end.
                campo->setText(u'-' + texto);
                campo->setCursorPosition(static_cast<int>(campo->text().size()));
            }
        } else if (texto.trimmed().isEmpty()) {
            campo->setText(QStringLiteral("-"));
        }
        return true;
    }
    if (c == u'.' || c == u',') {
        // insert() replaces the selection, so a comma inside it must not count: "1,50" with ",50"
        // selected accepts a new comma and becomes "1,".
        QString resto = texto;
        if (campo->hasSelectedText())
            resto.remove(campo->selectionStart(), campo->selectedText().size());
        if (!resto.contains(u',') && (regla.comaEnVacio || !texto.trimmed().isEmpty()))
            campo->insert(QStringLiteral(","));
        return true;
    }
    if (EsDigitoAscii(c)) return false;
    // Even with otrosCaracteres, digits of other scripts are consumed.
    return !(regla.otrosCaracteres && !c.isNumber());
}

}  // namespace

bool FiltrarTeclaCampo(QLineEdit* campo, TipoCampo tipo, const ReglaCampo& regla,
                       const QKeyEvent* k) {
    if (!campo || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString t = k->text();
    // Enter and Backspace carry control characters and arrows carry no text, so they leave here
    // unfiltered.
    if (t.size() != 1 || !t[0].isPrint()) return false;
    const QChar c = t[0];
    switch (tipo) {
        case TipoCampo::Importe:
            return TeclaImporte(campo, regla, c);
        case TipoCampo::Numero:
            // Without letras, a number shares the strict date rule below, where regla.otros adds
            // its extra characters.
            if (regla.letras) return NumeroAjeno(c);
            [[fallthrough]];
        case TipoCampo::Fecha:
            return !(EsDigitoAscii(c) || regla.otros.contains(c) || LiteralDeMascara(campo, c));
        case TipoCampo::Cuenta:
            return NumeroAjeno(c);
        case TipoCampo::Otro:
            break;
    }
    return false;
}
