#pragma once
// Spoolex's own services, each replaceable by tests: message boxes and the text prompt, the
// end of the program, and opening a file with the desktop's default viewer.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class IconoSpoolex { Informacion, Exclamacion, Pregunta };
enum class RespuestaSpoolex { Aceptar, Si, No };

struct AvisoSpoolex {
    QString texto;
    IconoSpoolex icono = IconoSpoolex::Informacion;
    bool siNo = false;          // Yes and No buttons instead of OK
    bool noPorDefecto = false;  // with siNo: No preselected
};

struct PreguntaTexto {
    QString indicacion;
    QString titulo;
    QString defecto;
};

class PresentadorSpoolex {
  public:
    virtual ~PresentadorSpoolex() = default;
    virtual RespuestaSpoolex Mostrar(const AvisoSpoolex& aviso) = 0;
    // The typed text, or nothing when cancelled.
    virtual std::optional<QString> PedirTexto(const PreguntaTexto& pregunta) = 0;
};

// Through the installed presenter (Qt dialogs by default, titled "Spoolex").
RespuestaSpoolex MostrarAviso(const AvisoSpoolex& aviso);
void AvisoInformacion(const QString& texto);
void AvisoExclamacion(const QString& texto);
// Yes/No question; true for Yes.
bool PreguntaSi(const QString& texto, bool noPorDefecto);
std::optional<QString> PedirTexto(const QString& indicacion, const QString& titulo,
                                  const QString& defecto = QString());

// Replaces the presenter; nullptr restores the default.
void InstalarPresentadorSpoolex(std::shared_ptr<PresentadorSpoolex> presentador);

// Presenter for tests: records what was shown and answers from scripts (the default button,
// and a cancelled prompt, when a script runs out).
class GuionSpoolex : public PresentadorSpoolex {
  public:
    RespuestaSpoolex Mostrar(const AvisoSpoolex& aviso) override;
    std::optional<QString> PedirTexto(const PreguntaTexto& pregunta) override;
    void Responder(RespuestaSpoolex r) { respuestas_.push_back(r); }
    void Escribir(const QString& texto) { textos_.push_back(texto); }
    QStringList Textos() const;
    std::vector<AvisoSpoolex> avisos;
    std::vector<PreguntaTexto> preguntas;

  private:
    std::vector<RespuestaSpoolex> respuestas_;
    std::vector<QString> textos_;
};

// Every way Spoolex ends goes through here; tests install a handler that records.
void TerminarSpoolex(int codigo = 0);
void InstalarFinSpoolex(std::function<void(int)> manejador);

// Opens a file with the desktop's default viewer; false when it could not be started.
bool AbrirConVisor(const QString& ruta);
void InstalarVisor(std::function<bool(const QString&)> visor);
