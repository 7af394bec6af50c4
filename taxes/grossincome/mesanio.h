#pragma once
// The month and year of the gross-income reports: the masked fields medMes (two digits) and
// medYear (four), their labels "&Mes:" and "&Año:", their status hints, and what leaving them
// writes: the month with two digits (an empty month as "00"), the year with four, a year below
// 100 taken as a two-digit year (00 to 29 in this century, 30 to 99 in the last one), as the
// date conversion of "01/01/" followed by it reads it. A run refuses a month outside 1 to 12
// or an empty year with kMsgIngresarMesAnio.

#include <QObject>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

inline const QString kMsgIngresarMesAnio = QStringLiteral("Debe ingresar el mes y el año");

struct MesAnio {
    int mes = 0;
    int anio = 0;
};

QString NormalizarMes(const QString& texto);
QString NormalizarAnio(const QString& texto);
// The month and year of a run, read as leaving the fields would write them; nullopt when the
// month is not 1 to 12 or the year is empty.
std::optional<MesAnio> LeerMesAnio(const QString& mes, const QString& anio);

// The two fields of a window, owned by it; their focus look comes from the window's
// FiltroCampos.
class CamposMesAnio : public QObject {
  public:
    explicit CamposMesAnio(QWidget* ventana);
    // Watches the fields' focus; call it after FiltroCampos::Instalar, which takes their focus
    // events.
    void Vigilar();
    // Rewrites both fields as leaving them does and reads them.
    std::optional<MesAnio> Leer();

    QLineEdit* medMes;
    QLineEdit* medYear;
    QLabel* etiquetaMes;
    QLabel* etiquetaAnio;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
