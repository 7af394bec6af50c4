#pragma once
// The destination or origin of a backup or an entry package: a folder, typed or chosen with
// "..." (it takes the place of the drive list of removable disks). The field keeps the name of
// the drive list, Drive1. The folder last used is remembered per workstation under a setting
// of its own.
//
// Controls: Drive1 (the folder), cmdExaminar ("...").

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

class SelectorCarpeta : public QWidget {
    Q_OBJECT
  public:
    // `ajuste`: the per-user setting that remembers the folder; `defecto`: the folder proposed
    // while there is none.
    SelectorCarpeta(const QString& ajuste, const QString& defecto, QWidget* padre = nullptr);

    QString Carpeta() const;
    void FijarCarpeta(const QString& carpeta);
    // Remembers the folder in use for the next time.
    void Recordar() const;
    // "...": asks for a folder (tests replace the dialog); an empty answer changes nothing.
    void Examinar();
    std::function<QString(const QString& actual)> elegirCarpeta;

    QLineEdit* Drive1 = nullptr;
    QPushButton* cmdExaminar = nullptr;

  private:
    QString ajuste_;
};

// Settings of the folders: the backups (backup and restore) and the entry packages (export and
// import).
inline const QString kAjusteCarpetaBackup = QStringLiteral("Carpeta Backup");
inline const QString kAjusteCarpetaExportacion = QStringLiteral("Carpeta Exportación");
