#pragma once
// The about box `frmAbout`: the program's title, logo and version in a small modal dialog.
// Controls keep their documented names as object names (imgLogo, lblTitle, lblModulo,
// lblVersion, cmdOK).

#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;

struct VersionPrograma {
    int mayor = 0;
    int menor = 0;
    int revision = 0;
};
// The program's version as built.
VersionPrograma VersionDelPrograma();
// "Versión <major>.<minor>.<revision>".
QString TextoVersion(const VersionPrograma& v);

// The program's logo (drawn; used where no other picture is given).
QPixmap LogoTallyra();

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    // `logo`: the main window's logo picture; when null, the logo of the open main window
    // (the top-level window "frmAAAPrincipal", its "imgLogo") or else LogoTallyra().
    explicit frmAbout(QWidget* padre = nullptr, const QPixmap& logo = QPixmap());

    QLabel* imgLogo = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblModulo = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void Form_Load(const QPixmap& logo);
};
