#pragma once
// "Proceso de Ingresos Brutos": the monthly gross-income tax per jurisdiction for a month and
// year typed, with the other payments of the month subtracted on every page. The run writes
// one page per jurisdiction named by the year's entries into the program's Temporal folder and
// lists those that had movement; "IMPRIMIR" shows the selected one's page in the HTML viewer.
// While the run goes on only "CANCELAR" works.

#include <QDateTime>
#include <functional>

#include "ventanames.h"

class QComboBox;
class QListWidget;
class QProgressBar;

inline const QString kTituloProcesoIB = QStringLiteral("Proceso de Ingresos Brutos");  // 3035
inline const QString kTituloPaginaIB = QStringLiteral("Ingresos Brutos");
inline const QString kMsgNadaParaImprimir = QStringLiteral("No hay nada para imprimir");

class frmInfListIB : public VentanaMesIB {
    Q_OBJECT
  public:
    explicit frmInfListIB(QWidget* padre = nullptr);

    // cmdBotones(0): the whole run, with its messages. False when the month or year was
    // refused, there were no jurisdictions, or the run did not finish.
    bool Procesar();
    // cmdImprimir: the selected jurisdiction's page in the viewer, modally. False when no
    // jurisdiction is selected (after its message).
    bool Imprimir();
    // The page file of a list item.
    static QString ArchivoDeItem(int fila, const QListWidget* lista);

    // The moment the pages show (tests fix it).
    std::function<QDateTime()> ahora = &QDateTime::currentDateTime;

    QComboBox* cboProceso;
    QLineEdit* txtOtros;
    QListWidget* List1;
    QPushButton* cmdImprimir;
    QProgressBar* Barra1;
    QProgressBar* Barra2;

  protected:
    QWidget* SiguienteEnter(QWidget* origen) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool TeclaOtros(const QString& texto);
    void SalirOtros();
    void HabilitarEntrada(bool habilitar);
};
