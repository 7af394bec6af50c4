#pragma once
// The general parameters of the company and year (the single row of Parametros) and the
// server folder of this workstation (Conta.txt). A confirmed save ends the program, so that the
// next start loads the new values.
//
// Controls keep their documented names: medEjerFecha1, medEjerFecha2, medREI (name in lblREI),
// medADC (lblADC), txtDomicilio, txtAsiAper, txtLocalidad, medCUIT, txtProvincia,
// medCuentaAper, txtServidor, cmdExaminar, cmdConfirma, cmdModiCuenta, cmdSalir.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

inline const QString kTituloParametros = QStringLiteral("Parámetros del sistema");
inline const QString kTextoFechaIncorrecta = QStringLiteral("La fecha es incorrecta");
inline const QString kTextoCuentaInexistente = QStringLiteral("Cuenta inexistente");
inline const QString kTextoProvinciaInexistente = QStringLiteral("Provincia inexistente");
inline const QString kTextoFechasInvertidas =
    QStringLiteral("La segunda fecha no puede ser inferior a la primera fecha del ejercicio");
inline const QString kTextoCuitIncorrecto = QStringLiteral("El número de C.U.I.T es incorrecto");
inline const QString kTextoReiniciar = QStringLiteral(
    "Los cambios surtirán efecto cuando reinicie el programa. Tallyra se cerrará luego de que "
    "pulse 'Aceptar'");
inline const QString kMascaraFechaVacia = QStringLiteral("  /  /    ");
inline const QString kMascaraCuit = QStringLiteral("  -        - ");

// A CUIT as the masked field shows it: the empty mask passes; otherwise two, eight and one
// digits whose last is the modulo-11 check digit of the first ten.
bool CuitValido(const QString& cuit);

class frmActuParametros : public QWidget {
    Q_OBJECT
  public:
    explicit frmActuParametros(QWidget* padre = nullptr);

    // Shows the stored values (the typed changes are dropped).
    void MostrarParametros();
    // Enter in a field: its check; true when the focus moved on.
    bool Enter(QLineEdit* campo);
    // Esc at window level.
    void Escape();
    // Saves and ends the program; false when a check refused or the user cancelled.
    bool Guardar();

    // The file chooser of cmdExaminar (a file path, empty when cancelled); replaceable in tests.
    void FijarElegirArchivo(std::function<QString()> f) { elegirArchivo_ = std::move(f); }
    void Examinar();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    QLineEdit* Campo(const char* nombre, int largo);
    bool ValidarFecha(QLineEdit* campo);
    bool ValidarCuenta(QLineEdit* campo, QLabel* etiqueta);
    bool ValidarProvincia();
    void FormatearAsiento();
    // Puts a folder in txtServidor, its beginning in sight, and widens the window so that the
    // whole folder shows where the screen has room; its tooltip and accessible description hold
    // it whole.
    void MostrarCarpeta(const QString& carpeta);

    QLineEdit* fecha1_ = nullptr;
    QLineEdit* fecha2_ = nullptr;
    QLineEdit* rei_ = nullptr;
    QLineEdit* adc_ = nullptr;
    QLineEdit* domicilio_ = nullptr;
    QLineEdit* asiAper_ = nullptr;
    QLineEdit* localidad_ = nullptr;
    QLineEdit* cuit_ = nullptr;
    QLineEdit* provincia_ = nullptr;
    QLineEdit* cuentaAper_ = nullptr;
    QLineEdit* servidor_ = nullptr;
    QLabel* lblRei_ = nullptr;
    QLabel* lblAdc_ = nullptr;
    QWidget* confirma_ = nullptr;
    bool activado_ = false;
    std::function<QString()> elegirArchivo_;
};
