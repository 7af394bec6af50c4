/*
 * Routes dialogs, the end of the program and file viewing through three replaceable hooks kept in
 * function-local statics. Notices and prompts go to the installed presenter, which is
 * PresentadorQt until another takes its place. The other two hooks start as empty functions, and
 * an empty one means that Qt's own action runs. GuionSpoolex is a presenter without windows: it
 * records each request and answers from queues.
 */
#include "servicios_spoolex.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

const QString kTitulo = QStringLiteral("Spoolex");

// The answer the preselected button would give; GuionSpoolex uses it when its queue is empty.
RespuestaSpoolex PorDefecto(const AvisoSpoolex& a) {
    if (!a.siNo) return RespuestaSpoolex::Aceptar;
    return a.noPorDefecto ? RespuestaSpoolex::No : RespuestaSpoolex::Si;
}

class PresentadorQt : public PresentadorSpoolex {
  public:
    RespuestaSpoolex Mostrar(const AvisoSpoolex& a) override {
        QMessageBox caja(QApplication::activeWindow());
        caja.setWindowTitle(kTitulo);
        caja.setText(a.texto);
        switch (a.icono) {
            case IconoSpoolex::Informacion:
                caja.setIcon(QMessageBox::Information);
                break;
            case IconoSpoolex::Exclamacion:
                caja.setIcon(QMessageBox::Warning);
                break;
            case IconoSpoolex::Pregunta:
                caja.setIcon(QMessageBox::Question);
                break;
        }
        if (!a.siNo) {
            caja.setStandardButtons(QMessageBox::Ok);
            caja.exec();
            return RespuestaSpoolex::Aceptar;
        }
        caja.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // button() finds a button only once setStandardButtons has created it, so the captions
        // come after.
        caja.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
        caja.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        caja.setDefaultButton(a.noPorDefecto ? QMessageBox::No : QMessageBox::Yes);
        // Whatever is not Yes counts as No, closing the box included.
        return caja.exec() == QMessageBox::Yes ? RespuestaSpoolex::Si : RespuestaSpoolex::No;
    }
    std::optional<QString> PedirTexto(const PreguntaTexto& p) override {
        QInputDialog d(QApplication::activeWindow());
        d.setWindowTitle(p.titulo);
        d.setLabelText(p.indicacion);
        d.setTextValue(p.defecto);
        if (auto* campo = d.findChild<QLineEdit*>()) campo->setAccessibleName(p.indicacion);
        d.setOkButtonText(QStringLiteral("Aceptar"));
        d.setCancelButtonText(QStringLiteral("Cancelar"));
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        // An accepted empty field returns an empty text, which differs from the nothing of a
        // cancelled prompt.
        return d.textValue();
    }
};

// Returns a reference so that InstalarPresentadorSpoolex can replace the shared pointer itself.
std::shared_ptr<PresentadorSpoolex>& Presentador() {
    static std::shared_ptr<PresentadorSpoolex> p = std::make_shared<PresentadorQt>();
    return p;
}

std::function<void(int)>& ManejadorFin() {
    static std::function<void(int)> m;
    return m;
}

std::function<bool(const QString&)>& Visor() {
    static std::function<bool(const QString&)> v;
    return v;
}

}  // namespace

RespuestaSpoolex MostrarAviso(const AvisoSpoolex& aviso) {
    return Presentador()->Mostrar(aviso);
}

void AvisoInformacion(const QString& texto) {
    MostrarAviso({texto, IconoSpoolex::Informacion});
}

void AvisoExclamacion(const QString& texto) {
    MostrarAviso({texto, IconoSpoolex::Exclamacion});
}

bool PreguntaSi(const QString& texto, bool noPorDefecto) {
    // True only for Si; an Aceptar queued in a script reads as false.
    return MostrarAviso({texto, IconoSpoolex::Pregunta, true, noPorDefecto}) ==
           RespuestaSpoolex::Si;
}

std::optional<QString> PedirTexto(const QString& indicacion, const QString& titulo,
                                  const QString& defecto) {
    return Presentador()->PedirTexto({indicacion, titulo, defecto});
}

void InstalarPresentadorSpoolex(std::shared_ptr<PresentadorSpoolex> presentador) {
    // The pointer never becomes null, which is why MostrarAviso and PedirTexto use it without a
    // check.
    Presentador() = presentador ? std::move(presentador) : std::make_shared<PresentadorQt>();
}

RespuestaSpoolex GuionSpoolex::Mostrar(const AvisoSpoolex& aviso) {
    // Recorded before an answer is chosen, so notices answered by default are listed too.
    avisos.push_back(aviso);
    if (respuestas_.empty()) return PorDefecto(aviso);
    const RespuestaSpoolex r = respuestas_.front();
    respuestas_.erase(respuestas_.begin());
    return r;
}

std::optional<QString> GuionSpoolex::PedirTexto(const PreguntaTexto& pregunta) {
    preguntas.push_back(pregunta);
    // A script that has run out cancels the prompt; the question's default text is not used.
    if (textos_.empty()) return std::nullopt;
    const QString t = textos_.front();
    textos_.erase(textos_.begin());
    return t;
}

QStringList GuionSpoolex::Textos() const {
    QStringList t;
    for (const AvisoSpoolex& a : avisos) t << a.texto;
    return t;
}

// Returns to its caller in either case: exit() only asks the event loop to stop, so code after the
// call still runs.
void TerminarSpoolex(int codigo) {
    if (ManejadorFin()) {
        ManejadorFin()(codigo);
        return;
    }
    QCoreApplication::exit(codigo);
}

// An empty function brings back the normal exit.
void InstalarFinSpoolex(std::function<void(int)> manejador) {
    ManejadorFin() = std::move(manejador);
}

bool AbrirConVisor(const QString& ruta) {
    if (Visor()) return Visor()(ruta);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

// An empty function brings back the desktop's viewer.
void InstalarVisor(std::function<bool(const QString&)> visor) {
    Visor() = std::move(visor);
}
