/*
 * Turns typed month and year texts into a fixed form, and keeps the two entry fields in that form
 * when the focus leaves them or a run reads them.
 */
#include "mesanio.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

// Only the form is settled here: "3" gives "03", text gives "00", and "13" stays "13" until
// LeerMesAnio refuses it.
QString NormalizarMes(const QString& texto) {
    const QString t = texto.trimmed();
    bool ok = false;
    const int mes = t.toInt(&ok);
    return QStringLiteral("%1").arg(ok ? mes : 0, 2, 10, QLatin1Char('0'));
}

QString NormalizarAnio(const QString& texto) {
    const QString t = texto.trimmed();
    bool ok = false;
    int anio = t.toInt(&ok);
    if (!ok || anio < 0) return QString();
    // "29" gives "2029", "30" gives "1930", and "150" is only padded, to "0150".
    if (anio < 30)
        anio += 2000;
    else if (anio < 100)
        anio += 1900;
    return QStringLiteral("%1").arg(anio, 4, 10, QLatin1Char('0'));
}

std::optional<MesAnio> LeerMesAnio(const QString& mes, const QString& anio) {
    const int m = NormalizarMes(mes).toInt();
    const QString a = NormalizarAnio(anio);
    if (m < 1 || m > 12 || a.isEmpty()) return std::nullopt;
    return MesAnio{m, a.toInt()};
}

CamposMesAnio::CamposMesAnio(QWidget* ventana) : QObject(ventana) {
    auto campo = [ventana](const char* nombre, const QString& mascara) {
        auto* e = new QLineEdit(ventana);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setInputMask(mascara);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        return e;
    };
    medMes = campo("medMes", QStringLiteral("00; "));
    medYear = campo("medYear", QStringLiteral("0000; "));
    etiquetaMes = new QLabel(QStringLiteral("&Mes:"), ventana);
    etiquetaMes->setBuddy(medMes);
    etiquetaAnio = new QLabel(QStringLiteral("&Año:"), ventana);
    etiquetaAnio->setBuddy(medYear);
}

// Qt calls the filter installed last first, so this one sees FocusOut before FiltroCampos can
// consume it.
void CamposMesAnio::Vigilar() {
    medMes->installEventFilter(this);
    medYear->installEventFilter(this);
}

// Writes the fields back first, so they show the values the run uses.
std::optional<MesAnio> CamposMesAnio::Leer() {
    medMes->setText(NormalizarMes(medMes->text()));
    medYear->setText(NormalizarAnio(medYear->text()));
    return LeerMesAnio(medMes->text(), medYear->text());
}

bool CamposMesAnio::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == medMes) medMes->setText(NormalizarMes(medMes->text()));
        if (objeto == medYear) medYear->setText(NormalizarAnio(medYear->text()));
    }
    // Lets the event go on to the other filters and the field itself.
    return false;
}
