// The voucher fields' kinds on a bare field: the key rule of each kind and of its declared
// exceptions (typed keys -> text), and the fiscal year the dates are tested against.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "campos_comprobante.h"
#include "entorno.h"

namespace {

// Feeds single characters through FiltrarTeclaCampo on a bare QLineEdit and compares the resulting
// text, then checks the fiscal year that PeriodoEjercicio builds from two dates. Teclear stands in
// for an event filter: the rule sees the key first and the field gets it only if the rule returns
// false. The expected text therefore shows both what a rule drops and what it writes itself. Each
// table row pairs a TipoCampo with one of the ReglaCampo constants.
class CamposComprobante : public EntornoPrueba {};

// The exceptions the editors declare.
ReglaCampo Con(const std::function<void(ReglaCampo&)>& poner) {
    // Starting from a default rule, each constant states only how it differs from kNinguna.
    ReglaCampo r;
    poner(r);
    return r;
}
const ReglaCampo kRecibo =
    Con([](ReglaCampo& r) { r.menosAdelante = r.comaEnVacio = r.ceroConEnter = true; });
const ReglaCampo kControl = Con([](ReglaCampo& r) { r.otrosCaracteres = true; });
const ReglaCampo kPuntos = Con([](ReglaCampo& r) { r.otros = QStringLiteral("."); });
const ReglaCampo kLetras = Con([](ReglaCampo& r) { r.letras = true; });
const ReglaCampo kNinguna;

// `antes` is the text in the field before typing, and an empty `mascara` means no input mask.
struct Caso {
    TipoCampo tipo;
    ReglaCampo regla;
    const char* mascara;
    const char* antes;
    const char* teclas;  // UTF-8
    const char* texto;
};

// Each key goes through the rule; a key the rule lets pass reaches the field.
QString Teclear(QLineEdit& e, TipoCampo tipo, const ReglaCampo& regla, const QString& teclas) {
    for (QChar c : teclas) {
        // The key code is Key_unknown, so the character can be judged only by the text the event
        // carries.
        QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // A true result means the rule has dealt with the key, by dropping it or by editing the
        // field. sendEvent is synchronous, so the next character meets the updated text.
        if (!FiltrarTeclaCampo(&e, tipo, regla, &k)) QApplication::sendEvent(&e, &k);
    }
    return e.text();
}

TEST_F(CamposComprobante, CadaClaseDejaPasarLoSuyo) {
    // ٣ and ٠ are digits to Unicode, so QChar::isDigit would accept them; here only Otro keeps
    // them. For amounts, "12.5" becomes "12,5", and kRecibo moves a "-" typed after 4,5 to the
    // front. The first masked row drops ٠ and the letter, and its remaining eleven digits fill
    // 20-12345678-9.
    const Caso casos[] = {
        {TipoCampo::Importe, kNinguna, "", "", "12.5", "12,5"},
        {TipoCampo::Importe, kNinguna, "", "", ",", ""},
        {TipoCampo::Importe, kNinguna, "", "", "-3", "-3"},
        {TipoCampo::Importe, kNinguna, "", "4", "-", "4"},
        {TipoCampo::Importe, kNinguna, "", "", "1٣a", "1"},
        {TipoCampo::Importe, kRecibo, "", "", ",5", ",5"},
        {TipoCampo::Importe, kRecibo, "", "", "-", ""},
        {TipoCampo::Importe, kRecibo, "", "4,5", "-", "-4,5"},
        {TipoCampo::Importe, kRecibo, "", "-4", "-", "-4"},
        {TipoCampo::Importe, kControl, "", "", "1a٣", "1a"},
        {TipoCampo::Numero, kNinguna, "", "", "1a٣2-3", "123"},
        {TipoCampo::Numero, kPuntos, "", "", "1.2a٣", "1.2"},
        {TipoCampo::Numero, kLetras, "", "", "1a٣", "1a"},
        {TipoCampo::Numero, kNinguna, "99-99999999-9; ", "", "2٠0a123456789", "20-12345678-9"},
        {TipoCampo::Fecha, kNinguna, "99/99/9999; ", "", "1٣506x2025", "15/06/2025"},
        {TipoCampo::Cuenta, kNinguna, "", "", "11٠0A", "110A"},
        {TipoCampo::Otro, kNinguna, "", "", "a٣", "a٣"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.antes) + " + " + c.teclas);
        QLineEdit e;
        e.setMaxLength(16);
        // The mask goes on before the text, so that setText lays the text out within it.
        if (*c.mascara) e.setInputMask(QString::fromLatin1(c.mascara));
        e.setText(QString::fromUtf8(c.antes));
        // A masked field is typed from its start.
        e.setCursorPosition(e.inputMask().isEmpty() ? static_cast<int>(e.text().size()) : 0);
        EXPECT_EQ(Teclear(e, c.tipo, c.regla, QString::fromUtf8(c.teclas)),
                  QString::fromUtf8(c.texto));
    }
}

TEST_F(CamposComprobante, UnImporteLlenoNoTomaMas) {
    QLineEdit e;
    e.setMaxLength(4);
    e.setText(QStringLiteral("1234"));
    e.setCursorPosition(4);
    // At four of four characters neither the digit nor the comma enters.
    EXPECT_EQ(Teclear(e, TipoCampo::Importe, {}, QStringLiteral("5,")), QStringLiteral("1234"));
    // With the text selected the key replaces it.
    e.selectAll();
    EXPECT_EQ(Teclear(e, TipoCampo::Importe, {}, QStringLiteral("7")), QStringLiteral("7"));
}

// The limits are written yyyy-MM-dd and the tested date dd/MM/yyyy. A null `mensaje` means the
// message is not compared.
struct CasoEjercicio {
    const char* desde;
    const char* hasta;
    const char* fecha;
    bool contiene;
    const char* mensaje;
};

TEST_F(CamposComprobante, ElEjercicioContieneSusFechasYLasDiceEnSuMensaje) {
    // Both end days belong to the year. 30/02/2025 is not a date, so it is outside although its
    // year matches. With a limit missing nothing is contained, and the message leaves that limit
    // blank.
    const CasoEjercicio casos[] = {
        {"2025-01-01", "2025-12-31", "01/01/2025", true,
         "La fecha no corresponde al período 01/01/2025 - 31/12/2025"},
        {"2025-01-01", "2025-12-31", "31/12/2025", true, nullptr},
        {"2025-01-01", "2025-12-31", "31/12/2024", false, nullptr},
        {"2025-01-01", "2025-12-31", "30/02/2025", false, nullptr},
        {"", "", "15/06/2025", false, "La fecha no corresponde al período  - "},
        {"2025-01-01", "", "15/06/2025", false, "La fecha no corresponde al período 01/01/2025 - "},
    };
    for (const CasoEjercicio& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + ".." + c.hasta + " " + c.fecha);
        const PeriodoEjercicio p = PeriodoEjercicio::DeParametros(QString::fromLatin1(c.desde),
                                                                  QString::fromLatin1(c.hasta));
        EXPECT_EQ(p.Contiene(QString::fromLatin1(c.fecha)), c.contiene);
        EXPECT_EQ(p.Definido(), *c.desde && *c.hasta);
        if (c.mensaje) {
            EXPECT_EQ(p.MensajeFuera(), QString::fromUtf8(c.mensaje));
        }
    }
}

}  // namespace
