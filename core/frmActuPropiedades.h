#pragma once
// The options dialog frmActuPropiedades: the workstation's switches, the program's and the
// grids' fonts, the three background colours, a background picture and a screen design.
// Opened modeless. LeerOpciones fills the controls at load; "Aceptar" (GrabarOpciones) writes
// everything and closes; "Salir" and Esc close without writing.
//
// Controls keep their documented names; arrays are "<name>_<index>": TabStrip1, Frame1_0 ..
// Frame1_3, Check_0 .. Check_13, Letra_0/1, cmdFuenteLetra_0/1, cmdColorLetra_0/1,
// lblColor_0 .. lblColor_2, cmdColor_0 .. cmdColor_2, Image1, cmdCambiar, cmdQuitar, cboSkin,
// cmdBotones_0 ("Aceptar"), cmdBotones_1 ("Salir").

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "opciones.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

inline const QString kTextoReiniciarDiseno = QStringLiteral(
    "Para que los cambios de diseño de pantalla surtan efecto debera reiniciar Tallyra");
inline const QString kDisenoPredeterminado = QStringLiteral("(Diseño predeterminado)");

// Colours of the three samples before any value is read (main border, windows, grids).
inline constexpr std::array<long long, 3> kColoresDiseno = {0x808080, 0xC0C0C0, 0xFFFFFF};

// A stored colour (0xBBGGRR) from a chosen QColor.
long long ColorGuardado(const QColor& c);

class frmActuPropiedades : public QDialog {
    Q_OBJECT
  public:
    explicit frmActuPropiedades(QWidget* padre = nullptr);

    // The choosers of the colour, font and picture buttons; tests replace them. An empty
    // answer means the user cancelled.
    std::function<std::optional<QColor>(const QColor& inicial)> elegirColor;
    std::function<std::optional<QFont>(const QFont& inicial)> elegirFuente;
    std::function<QString()> elegirImagen;

    // Fills the controls from the settings store and Parametros (called by the load).
    void LeerOpciones();
    // Writes every value, updates the run-wide copies and closes. False (window left open)
    // when the user cancelled at the retry prompt.
    bool GrabarOpciones();

    // Current values of the samples (as they would be saved).
    long long ColorMuestra(int i) const { return colores_[i]; }
    const FuenteOpcion& FuenteMuestra(int i) const { return fuentes_[i]; }
    QString RutaImagen() const { return rutaImagen_; }

    QTabBar* TabStrip1 = nullptr;
    std::array<QGroupBox*, 4> Frame1{};
    std::array<QCheckBox*, 14> Check{};
    std::array<QLabel*, 2> Letra{};
    std::array<QPushButton*, 2> cmdFuenteLetra{};
    std::array<QPushButton*, 2> cmdColorLetra{};
    std::array<QLabel*, 3> lblColor{};
    std::array<QPushButton*, 3> cmdColor{};
    QLabel* Image1 = nullptr;
    QPushButton* cmdCambiar = nullptr;
    QPushButton* cmdQuitar = nullptr;
    QComboBox* cboSkin = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void ConstruirControles();
    void Form_Load();
    void MostrarTab(int tab);
    void MostrarImagen();
    bool CargarImagen(const QString& ruta);
    void PintarMuestraColor(int i);
    void PintarMuestraFuente(int i);
    void CambiarColor(int i);
    void CambiarColorLetra(int i);
    void CambiarFuenteLetra(int i);
    void CambiarImagen();
    void QuitarImagen();

    std::array<long long, 3> colores_ = kColoresDiseno;
    std::array<FuenteOpcion, 2> fuentes_{};
    QString rutaImagen_;
    bool cargando_ = false;
};
