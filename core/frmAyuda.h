#pragma once
// `frmAyuda`: a fixed panel of ten one-line labels that scroll in both directions; the main
// window's "Recomendaciones" link fills it with the ten recommendations and shows it modally.
// Object names: Picture1 (the panel), Label1_0 .. Label1_9, VScroll1, Picture2 (the bottom
// strip) and HScroll1.

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QScrollBar;

class frmAyuda : public QDialog {
    Q_OBJECT
  public:
    explicit frmAyuda(QWidget* padre = nullptr);

    static constexpr int kLineas = 10;

    // Writes one label's text; the label keeps its size to the text on one line.
    void FijarTexto(int indice, const QString& texto);
    // Caption "Recomendaciones" and the ten texts. `correoSoporte`: the maker's support mailbox
    // of the installation, named in the backup request.
    void CargarRecomendaciones(const QString& correoSoporte = QString());
    // The ten texts, in label order.
    static std::array<QString, kLineas> TextosRecomendaciones(const QString& correoSoporte);

    // Creates the window, fills it, shows it modally and unloads it when closed.
    static void MostrarRecomendaciones(QWidget* padre, const QString& correoSoporte);

    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    std::array<QLabel*, kLineas> Label1{};
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void Form_Load();
    void AjustarRangoHorizontal();
    void VScroll1_Change(int valor);
    void HScroll1_Change(int valor);
    QWidget* area_ = nullptr;  // the visible part of the panel
};
