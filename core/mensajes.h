#pragma once
// The one message service of the program. Every message box goes through MsgBox;
// tests replace the presenter with a scripted one and read what was shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

enum class Icono { Ninguno, Critico, Exclamacion, Informacion, Pregunta };
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar, ReintentarCancelar };
enum class Respuesta { Ninguna = 0, Aceptar, Cancelar, Si, No, Reintentar };

struct Mensaje {
    QString texto;
    Icono icono = Icono::Ninguno;
    Botones botones = Botones::Aceptar;
    Respuesta porDefecto = Respuesta::Ninguna;  // Ninguna: the first button
    QString titulo;                             // empty: the program's title
};

class PresentadorMensajes {
  public:
    virtual ~PresentadorMensajes() = default;
    virtual Respuesta Presentar(const Mensaje& m) = 0;
};

// Shows a message through the installed presenter (a QMessageBox one by default).
Respuesta MsgBox(const Mensaje& m);
Respuesta MsgBox(const QString& texto, Icono icono = Icono::Ninguno,
                 Botones botones = Botones::Aceptar, Respuesta porDefecto = Respuesta::Ninguna);

// Shorthands for the program's styles.
void MsgCritico(const QString& texto);
void MsgExclamacion(const QString& texto);
void MsgInformacion(const QString& texto);
// Yes/No with a question icon; noPorDefecto preselects No (deletions, leaving).
bool MsgPreguntaSi(const QString& texto, bool noPorDefecto = false);

// Like MsgBox with a given title; a failure to show is reported in a plain box and gives
// Respuesta::Ninguna.
Respuesta MensajeSeguro(const QString& texto, Icono icono, Botones botones, const QString& titulo);

// Replaces the presenter; returns the previous one. nullptr restores the default.
std::shared_ptr<PresentadorMensajes> InstalarPresentador(std::shared_ptr<PresentadorMensajes> p);

// Presenter for tests: records each message and answers from a script. A prompt (a message
// with a choice of buttons) that arrives with an empty script is recorded apart, so the test
// fails: a question is answered with its default button, a retry prompt with Cancel (Retry
// could repeat it for ever). A message with the OK button alone needs no script.
class MensajesGuion : public PresentadorMensajes {
  public:
    Respuesta Presentar(const Mensaje& m) override;
    void Responder(Respuesta r) { guion_.push_back(r); }
    std::vector<Mensaje> mostrados;
    std::function<void(const Mensaje&)> alMostrar;  // optional hook
    QStringList Textos() const;
    // Messages that arrived while a transaction or a read was open on a connection (a fault:
    // another workstation would wait for the user, and other windows could act inside it).
    QStringList conTransaccionAbierta;
    // Retry prompts that arrived with an empty script: answered Cancel and recorded.
    QStringList reintentosSinGuion;
    // Other prompts that arrived with an empty script: answered by default and recorded.
    QStringList preguntasSinGuion;

  private:
    std::vector<Respuesta> guion_;
};

Respuesta BotonPorDefecto(const Mensaje& m);
