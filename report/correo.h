#pragma once
// Mail with an attached report. There is no mail transport in the program: the message is
// written as a standard RFC 5322 file (.eml, MIME multipart with the attachments in base64,
// marked unsent) in the program's Temporal folder and handed to the desktop's mail program,
// where the user sends it. The window says the mail was handed over, not that it was sent.
//
// frmEnviarCorreo controls (objectName): "TxtPara", "TxtAsunto", "txtCuerpo", "cmdEnviar",
// "cmdSalir".

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Address of the maker that closes the footer line of every mail.
inline const QString kWebFabricante = QStringLiteral("www.brenmoorsoftware.com.ar");
inline const QString kPieCorreo =
    QStringLiteral("Correo enviado desde Koval Sistema de Gestion - ") + kWebFabricante;
inline const QString kCorreoEntregado = QStringLiteral(
    "El correo se entregó al programa de correo del equipo. Revíselo y envíelo desde allí.");
inline const QString kCorreoError =
    QStringLiteral("Se produjo un error al intentar enviar el correo");
inline const QString kCorreoSinAsunto =
    QStringLiteral("No ingreso un asunto. ¿Envia el correo sin asunto?");

// The message as RFC 5322 text: `adjuntos` holds file paths joined by ";;". Throws
// ErrorOperacion when an attachment cannot be read.
QByteArray ComponerCorreo(const QString& destinatario, const QString& asunto, const QString& cuerpo,
                          const QString& adjuntos);

// Writes the message into the program's Temporal folder and hands it to the desktop's mail
// program. True when it was handed over; `archivo` receives the message file's path.
bool EnviarCorreo(const QString& destinatario, const QString& asunto, const QString& cuerpo,
                  const QString& adjuntos, QString* archivo = nullptr);

class frmEnviarCorreo : public QDialog {
    Q_OBJECT
  public:
    explicit frmEnviarCorreo(QWidget* padre = nullptr);

    QString ArchivoAdjunto;  // full path of the file to attach
    QString Mailk;           // recipient offered when the window opens

    // "Enviar": true when the mail was handed over (the window then closes).
    bool Enviar();

    QLineEdit* TxtPara;
    QLineEdit* TxtAsunto;
    QPlainTextEdit* txtCuerpo;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool cargado_ = false;
};
