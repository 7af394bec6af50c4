#pragma once
// The field kinds of the voucher editors: amounts, dates, accounts and numbers, each with one key
// rule and one Enter rule; the fiscal year that the editors test dates against; and the
// declaration by which an editor lists its fields, in their tab order, with the kind of each and
// the exceptions it keeps. The frame (marco_comprobante.h) applies them.

#include <QDate>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

// ---- The fiscal year

inline const QString kMsgFaltanFechasEjercicio =
    QStringLiteral("Falta definir las fechas del ejercicio");

// "La fecha no corresponde al período <desde> - <hasta>"
QString MensajeFechaFueraDePeriodo(const QString& desde, const QString& hasta);

// The year's bounds as Parametros keeps them (EjerFecha1, EjerFecha2; "" when Null) and read.
struct PeriodoEjercicio {
    QString textoDesde;
    QString textoHasta;
    QDate desde;
    QDate hasta;

    static PeriodoEjercicio DeParametros(const QString& ejerFecha1, const QString& ejerFecha2);
    static PeriodoEjercicio DeFechas(const QDate& desde, const QDate& hasta);
    // Both bounds are dates.
    bool Definido() const;
    // A valid date between both bounds, both included; false while the year has no dates.
    bool Contiene(const QDate& fecha) const;
    // The same for a typed date (dd/mm/yyyy).
    bool Contiene(const QString& fecha) const;
    // The refusal of a date outside the year, its bounds written dd/mm/yyyy (as stored when
    // they are not dates).
    QString MensajeFuera() const;
};

// ---- Characters

// 0 to 9 only: a digit of another script is not a digit of an amount or a number.
bool EsDigitoAscii(QChar c);

// ---- Field kinds

enum class TipoCampo {
    Otro,     // text; Enter moves on, Up moves back
    Importe,  // digits, one decimal comma ("." becomes ","), a leading "-"
    Fecha,    // dd/mm/yyyy in a mask; Enter takes a valid date only
    Cuenta,   // a chart account
    Numero,   // digits (a voucher number, a CUIT, a cheque number)
};

// What a field keeps apart from its kind's rule. The defaults are the kind's rule.
struct ReglaCampo {
    // Amount: "-" in front of an amount that has none (by default "-" goes only into an empty
    // field, where it stands alone).
    bool menosAdelante = false;
    // Amount: a comma also into an empty field (by default only after something typed).
    bool comaEnVacio = false;
    // Amount: Enter puts "0" into an empty field before moving on.
    bool ceroConEnter = false;
    // Amount: characters that are not digits (letters) go in as typed; the leave rewrites or
    // zeroes the field.
    bool otrosCaracteres = false;
    // Number: characters allowed besides the digits ("." of cheque numbers).
    QString otros;
    // Number: any character is typed; the field refuses a value that is not a number when it
    // is left.
    bool letras = false;
    // Date: Enter tests the date against the fiscal year.
    bool ejercicio = false;
    // Date with the year test, in a year without dates: the window says so and closes.
    bool sinEjercicioCierra = false;
    // Date: Enter moves on whatever the field holds (the dates are tested when saving).
    bool enterLibre = false;
};

// One field as an editor declares it; the list of declarations is the window's tab order.
struct CampoDeclarado {
    QWidget* control = nullptr;
    TipoCampo tipo = TipoCampo::Otro;
    ReglaCampo regla = {};
};

// The kind's key rule for a character typed in `campo`: true when the key was consumed
// (refused, or put in by the rule itself); false lets the field take it. Enter, arrows,
// Backspace and keys with Ctrl or Alt are not this rule's.
bool FiltrarTeclaCampo(QLineEdit* campo, TipoCampo tipo, const ReglaCampo& regla,
                       const QKeyEvent* k);
